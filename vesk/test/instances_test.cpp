// Instances for the standard wrappers, functor combinators, ratios, versions and opaque values.
#include "Control/Applicative.hpp"
#include "Control/Vesk.hpp"
#include "helpers.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace instances_test_cpp {

using namespace qz;
using namespace qz::Control::Vesk;
namespace Sg = qz::Data::Semigroup;
namespace Mo = qz::Data::Monoid;
using qz::Data::Functor::Compose::Compose;
using qz::Data::Functor::Compose::ComposeF;
using qz::Data::Functor::Const::Const;
using qz::Data::Functor::Identity::Identity;
using qz::Data::Functor::Identity::IdentityF;
using qz::Control::Applicative::ZipList;
using qz::Data::Ratio::Ratio;
using FProduct = qz::Data::Functor::Product::Product<ListF, MaybeF, Lazy<int>>;
using FSum = qz::Data::Functor::Sum::Sum<ListF, MaybeF, Lazy<int>>;

namespace {

using vesk_test::failure;
using vesk_test::Log;

// An element reduction that records the elements it is given.
struct Recorder {
    // A pointer, because the call operator is const and must still append. The vector belongs to
    // the caller and has to outlive the calls; null is acceptable only where the reduction is
    // never called.
    std::vector<int>* seen;
    void operator()(const int& x) const { seen->push_back(x); }
};
// Passed where a walk must ignore its element reduction: a call throws, which either fails the
// test directly or shows up in the text returned by failure.
const auto mustNotRun = [](const auto&) { throw std::logic_error("reduction used"); };

// Has no NFData instance, so putting it in a parameter shows whether a table demands one there.
struct NoInstance {};
// A functor tag that maps every argument to NoInstance, and so one without NFData1.
struct NoTag {
    template <class A>
    using apply = NoInstance;
};

} // namespace

// Which instances exist, and with which contexts.
static_assert(NFData<Identity<int>> && !NFData<Identity<NoInstance>>);
// Only the payload, the first parameter, needs an instance. The second names a type of which Const
// holds no value.
static_assert(NFData<Const<int, NoInstance>> && !NFData<Const<NoInstance, int>>);
// Arg stores both a key and a value, so the value's type needs an instance too.
static_assert(NFData<Sg::Arg<int, int>> && !NFData<Sg::Arg<int, NoInstance>>);
static_assert(NFData<Compose<ListF, MaybeF, int>> && !NFData<Compose<ListF, MaybeF, NoInstance>>);
// The lifted table of a composition needs a lifted table from the inner functor as well, which
// NoTag can't give.
static_assert(NFData1<ComposeF<ListF, MaybeF>> && !NFData1<ComposeF<ListF, NoTag>>);
// With the payload type fixed, liftRnf reduces the payload by its own rnf. That is why the payload
// type still needs an instance at this level.
static_assert(NFData1<Partial<Data::Functor::Const::ConstF, int>> && !NFData1<Partial<Data::Functor::Const::ConstF, NoInstance>>);
static_assert(NFData2<Data::Functor::Const::ConstF> && NFData2<Sg::ArgF>);
// A proxy carries no value of its parameter, so the parameter's type is free.
static_assert(NFData<Data::Proxy::Proxy<NoInstance>> && NFData1<Data::Proxy::ProxyF>);
static_assert(NFData<Data::Void::Void> && NFData<Data::Version::Version> && NFData<Ratio<int>>);
static_assert(NFData<qz::Fingerprint> && NFData<std::thread::id> && NFData<qz::Data::Unique::Unique>);
// A stable name identifies a value without reducing it, so the type it names needs no instance.
static_assert(NFData<qz::System::Mem::StableName::StableName<NoInstance>> &&
              NFData1<qz::System::Mem::StableName::StableNameF>);
static_assert(NFData<Data::Fixed::Pico> && NFData1<Data::Fixed::FixedF>);
static_assert(NFData<Data::Typeable::SomeTypeRep> && NFData<Data::Typeable::TypeRep<Int>> && NFData<Data::Typeable::TyCon>);
// First may hold an element and therefore needs its instance, while All has a fixed content and no
// parameter.
static_assert(NFData<Mo::First<int>> && !NFData<Mo::First<NoInstance>> && NFData<Mo::All>);
static_assert(NFData<ZipList<int>> && !NFData<ZipList<NoInstance>> && NFData1<qz::Control::Applicative::ZipListF>);
static_assert(NFData<qz::System::Exit::ExitCode> && NFData<qz::ThreadId>);
static_assert(NFData<qz::Data::Array::Byte::ByteArray> && NFData<qz::Data::Array::Byte::MutableByteArray>);

// Each row gives a value with numbered deferred parts, the numbers that must be logged, and the
// failure text. A bad part logs before it throws, so its number comes last: Arg with ok(1), bad(2)
// logs 1, 2, while bad(1), ok(2) logs only 1.
TEST(Instances, PayloadsAndFieldsInOrder) {
    struct Case {
        const char* name;
        std::function<void(Log&)> run;
        // The exact sequence of logged ids, so it fixes the order of the walk and the place where
        // it stops.
        std::vector<int> evaluated;
        // The text of the exception, or "no failure" when the reduction returns.
        std::string failure;
    };
    // In the Compose row the list holds 1, an empty optional, a failing 3 and 4. The empty one
    // adds nothing and the failure ends the walk, so 1 and 3 are logged and 4 is not.
    std::vector<Case> cases = {
        {"Identity", [](Log& l) { rnf(Identity<Lazy<int>>{l.bad(1)}); }, {1}, "component 1"},
        {"Solo", [](Log& l) { rnf(Data::Tuple::MkSolo(l.bad(1))); }, {1}, "component 1"},
        {"Down", [](Log& l) { rnf(Data::Ord::Down<Lazy<int>>{l.bad(1)}); }, {1}, "component 1"},
        {"Dual", [](Log& l) { rnf(Mo::Dual<Lazy<int>>{l.bad(1)}); }, {1}, "component 1"},
        {"monoid Sum", [](Log& l) { rnf(Mo::Sum<Lazy<int>>{l.bad(1)}); }, {1}, "component 1"},
        {"monoid Product", [](Log& l) { rnf(Mo::Product<Lazy<int>>{l.ok(1)}); }, {1}, "no failure"},
        {"monoid First, Just", [](Log& l) { rnf(Mo::First<Lazy<int>>{l.bad(1)}); }, {1}, "component 1"},
        {"monoid Last, Nothing", [](Log&) { rnf(Mo::Last<Lazy<int>>{std::nullopt}); }, {}, "no failure"},
        {"All and Any", [](Log&) { rnf(Mo::All{false}), rnf(Mo::Any{true}); }, {}, "no failure"},
        {"Min", [](Log& l) { rnf(Sg::Min<Lazy<int>>{l.bad(1)}); }, {1}, "component 1"},
        {"Max", [](Log& l) { rnf(Sg::Max<Lazy<int>>{l.ok(1)}); }, {1}, "no failure"},
        {"First", [](Log& l) { rnf(Sg::First<Lazy<int>>{l.bad(1)}); }, {1}, "component 1"},
        {"Last", [](Log& l) { rnf(Sg::Last<Lazy<int>>{l.bad(1)}); }, {1}, "component 1"},
        {"WrappedMonoid", [](Log& l) { rnf(Sg::WrappedMonoid<std::vector<Lazy<int>>>{{l.ok(1), l.bad(2)}}); }, {1, 2}, "component 2"},
        {"Const, payload only", [](Log& l) { rnf(Const<Lazy<int>, Lazy<int>>{l.bad(1)}); }, {1}, "component 1"},
        {"Compose, inner structure walked",
         [](Log& l) { rnf(Compose<ListF, MaybeF, Lazy<int>>{{{l.ok(1)}, std::nullopt, {l.bad(3)}, {l.ok(4)}}}); },
         {1, 3},
         "component 3"},
        {"Arg, key then value", [](Log& l) { rnf(Sg::Arg<Lazy<int>, Lazy<int>>{l.ok(1), l.bad(2)}); }, {1, 2}, "component 2"},
        {"Arg, failing key stops", [](Log& l) { rnf(Sg::Arg<Lazy<int>, Lazy<int>>{l.bad(1), l.ok(2)}); }, {1}, "component 1"},
        {"functor Sum, InL", [](Log& l) { rnf(FSum::InL({l.ok(1), l.bad(2)})); }, {1, 2}, "component 2"},
        {"functor Sum, InR", [](Log& l) { rnf(FSum::InR(l.bad(5))); }, {5}, "component 5"},
        {"functor Product, left then right", [](Log& l) { rnf(FProduct::Pair({l.ok(1), l.ok(2)}, l.bad(3))); }, {1, 2, 3}, "component 3"},
        {"Ratio, numerator fails first", [](Log& l) { rnf(Ratio<Lazy<int>>{l.bad(1), l.ok(2)}); }, {1}, "component 1"},
        {"Ratio, denominator after numerator", [](Log& l) { rnf(Ratio<Lazy<int>>{l.ok(1), l.bad(2)}); }, {1, 2}, "component 2"},
        {"ZipList, every element in order",
         [](Log& l) { rnf(ZipList<Lazy<int>>{List<Lazy<int>>::fromVector({l.ok(1), l.bad(2), l.ok(3)})}); },
         {1, 2},
         "component 2"},
        // The spine cell after a head is computed only once that head is reduced.
        {"ZipList, head before the rest of the spine",
         [](Log& l) {
             // The deferred tail logs 10 when its cell is computed. The expected 1, 10, 2 means
             // head, next cell, next head; computing the whole spine first would give 10, 1, 2.
             auto rest = List<Lazy<int>>::defer([&l] {
                 l.order.push_back(10);
                 return List<Lazy<int>>::cons(l.ok(2), List<Lazy<int>>());
             });
             rnf(ZipList<Lazy<int>>{List<Lazy<int>>::cons(l.ok(1), rest)});
         },
         {1, 10, 2},
         "no failure"},
        {"ZipList, empty", [](Log&) { rnf(ZipList<Lazy<int>>{}); }, {}, "no failure"},
        {"Proxy is not looked into", [](Log&) { rnf(Data::Proxy::Proxy<Lazy<int>>{}); }, {}, "no failure"},
        {"Version", [](Log&) { rnf(Data::Version::Version{{1, 2}, {U"x"}}); }, {}, "no failure"},
    };
    for (const Case& c : cases) {
        // A fresh log for each row keeps ids from earlier rows out of the comparison.
        Log log;
        EXPECT_EQ(failure([&] { c.run(log); }), c.failure) << c.name;
        EXPECT_EQ(log.order, c.evaluated) << c.name;
    }
}

// The elements are plain ints with nothing to defer, so what is observed is which elements the
// walk passes to the supplied function, and in what order.
TEST(Instances, LiftedReductionsGetTheRightElements) {
    struct Case {
        const char* name;
        std::function<void(const Recorder&)> run;
        std::vector<int> seen;
    };
    // The two Arg rows differ in the form used: for key 1 and value 2, liftRnf passes only 2 to
    // the function, while liftRnf2 passes 1 and then 2. Ratio has one parameter for both parts, so
    // its single function sees numerator and denominator.
    std::vector<Case> cases = {
        {"Identity", [](const Recorder& r) { liftRnf(r, Identity<int>{7}); }, {7}},
        {"Solo", [](const Recorder& r) { liftRnf(r, Data::Tuple::MkSolo(7)); }, {7}},
        {"Min", [](const Recorder& r) { liftRnf(r, Sg::Min<int>{7}); }, {7}},
        {"Down", [](const Recorder& r) { liftRnf(r, Data::Ord::Down<int>{7}); }, {7}},
        {"Dual", [](const Recorder& r) { liftRnf(r, Mo::Dual<int>{7}); }, {7}},
        {"monoid Sum", [](const Recorder& r) { liftRnf(r, Mo::Sum<int>{7}); }, {7}},
        {"monoid Product", [](const Recorder& r) { liftRnf(r, Mo::Product<int>{7}); }, {7}},
        {"monoid First, Just", [](const Recorder& r) { liftRnf(r, Mo::First<int>{7}); }, {7}},
        {"monoid Last, Nothing", [](const Recorder& r) { liftRnf(r, Mo::Last<int>{std::nullopt}); }, {}},
        {"WrappedMonoid", [](const Recorder& r) { liftRnf(r, Sg::WrappedMonoid<int>{7}); }, {7}},
        {"Compose: g's walk inside f's",
         [](const Recorder& r) { liftRnf(r, Compose<ListF, MaybeF, int>{{{1}, std::nullopt, {3}}}); },
         {1, 3}},
        {"functor Sum, InR", [](const Recorder& r) { liftRnf(r, qz::Data::Functor::Sum::Sum<ListF, MaybeF, int>::InR(4)); }, {4}},
        {"functor Product",
         [](const Recorder& r) { liftRnf(r, qz::Data::Functor::Product::Product<ListF, MaybeF, int>::Pair({1, 2}, 3)); },
         {1, 2, 3}},
        {"Ratio", [](const Recorder& r) { liftRnf(r, Ratio<int>{1, 2}); }, {1, 2}},
        {"ZipList", [](const Recorder& r) { liftRnf(r, ZipList<int>{List<int>::fromVector({4, 5, 6})}); }, {4, 5, 6}},
        {"Arg: the value only", [](const Recorder& r) { liftRnf(r, Sg::Arg<int, int>{1, 2}); }, {2}},
        {"Arg, both", [](const Recorder& r) { liftRnf2(r, r, Sg::Arg<int, int>{1, 2}); }, {1, 2}},
        {"Const: the first function", [](const Recorder& r) { liftRnf2(r, mustNotRun, Const<int, int>{9}); }, {9}},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that each row starts empty. The Recorder points to it and is
        // used only during the call.
        std::vector<int> seen;
        c.run(Recorder{&seen});
        EXPECT_EQ(seen, c.seen) << c.name;
    }
}

TEST(Instances, IgnoredReductionsAreNeverCalled) {
    Log log;
    // Const has no element: liftRnf reduces the payload with its own rnf, not the function.
    liftRnf(mustNotRun, Const<Lazy<int>, int>{log.ok(1)});
    EXPECT_EQ(log.order, (std::vector<int>{1}));
    // The payload's own failure comes out, not the "reduction used" text, which shows again that
    // the function was not called.
    EXPECT_EQ(failure([&] { liftRnf(mustNotRun, Const<Lazy<int>, int>{log.bad(2)}); }), "component 2");
    // Proxy: neither function nor value is touched.
    liftRnf(mustNotRun, Data::Proxy::Proxy<int>{});
    // Functor Sum: only the side present is walked.
    liftRnf(Recorder{nullptr}, qz::Data::Functor::Sum::Sum<ListF, MaybeF, int>::InR(std::nullopt));
    // The 2 was logged by the failing payload before it threw. Proxy and Sum added nothing: the
    // side present in the Sum is an empty optional, so the Recorder with the null pointer is never
    // called.
    EXPECT_EQ(log.order, (std::vector<int>{1, 2}));
}

// Exit codes, byte arrays and thread identities: nothing past the value itself to reduce.
TEST(Instances, ExitCodesByteArraysAndThreadsAreWhnfOnly) {
    namespace B = qz::Data::Array::Byte;
    rnf(qz::System::Exit::ExitCode(qz::System::Exit::ExitSuccess{}));
    rnf(qz::System::Exit::exitCodeOf(3));
    // The argument is a temporary, so the result is kept in an object of its own before it is
    // read.
    const qz::System::Exit::ExitCode c = force(qz::System::Exit::exitCodeOf(-9));
    // std::get throws if the code is not a failure, so this checks the alternative as well as the
    // number, sign included.
    EXPECT_EQ(std::get<qz::System::Exit::ExitFailure>(c).code, -9);
    const B::ByteArray empty;
    EXPECT_EQ(force(empty).size(), 0);
    rnf(qz::myThreadId());
}

// The ids rise across the calls, so one comparison at the end covers them all. An element skipped,
// or reduced in the wrong order, would break the sequence.
TEST(Instances, OneAndTwoParameterShortcuts) {
    Log log;
    rnf1(Identity<Lazy<int>>{log.ok(1)});
    rnf2(Sg::Arg<Lazy<int>, Lazy<int>>{log.ok(2), log.ok(3)});
    // Only 4 can be logged here, since Const has no value of its second type to reduce.
    rnf2(Const<Lazy<int>, Lazy<int>>{log.ok(4)});
    // The optional is the outer layer and Identity the inner one, so the walk has to go through
    // both to reach 5.
    rnf1(Compose<MaybeF, IdentityF, Lazy<int>>{Identity<Lazy<int>>{log.ok(5)}});
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3, 4, 5}));
    // force and vesk go through the same instances.
    Identity<Lazy<int>> id{log.ok(6)};
    // The value was already computed inside force; the second force on the payload only reads it.
    EXPECT_EQ(force(id).runIdentity.force(), 6);
    // The failure comes from the first argument, before vesk can return the 0.
    EXPECT_EQ(failure([&] { (void)vesk(Sg::Max<Lazy<int>>{log.bad(7)}, 0); }), "component 7");
}

// The first part uses deferred elements to check order and failures. The second uses plain ints
// and two recorders to see what the index and element reductions receive.
TEST(Instances, ArrayWalkBoundsThenElementsInStorageOrder) {
    namespace A = qz::Data::Array::Base;
    using LazyArray = A::Array<Int, Lazy<int>>;
    struct Case {
        const char* name;
        std::function<void(Log&)> run;
        std::vector<int> evaluated;
        std::string failure;
    };
    // Bounds are inclusive: 10 to 12 gives three elements. In the "never written" row index 1 has
    // no entry, so the walk reduces element 0, fails on the gap and never reaches element 2.
    // Bounds 1 to 0 give an empty array.
    std::vector<Case> cases = {
        {"all elements", [](Log& l) { rnf(A::listArray<LazyArray>({10, 12}, {l.ok(0), l.ok(1), l.ok(2)})); }, {0, 1, 2}, "no failure"},
        {"failing element at position 3",
         [](Log& l) { rnf(A::listArray<LazyArray>({0, 4}, {l.ok(0), l.ok(1), l.ok(2), l.bad(3), l.ok(4)})); },
         {0, 1, 2, 3},
         "component 3"},
        {"element never written",
         [](Log& l) { rnf(A::array<LazyArray>({0, 2}, {{0, l.ok(0)}, {2, l.ok(2)}})); },
         {0},
         "MArray: undefined array element"},
        {"no elements", [](Log&) { rnf(A::listArray<LazyArray>({1, 0}, {})); }, {}, "no failure"},
    };
    for (const Case& c : cases) {
        Log log;
        EXPECT_EQ(failure([&] { c.run(log); }), c.failure) << c.name;
        EXPECT_EQ(log.order, c.evaluated) << c.name;
    }

    // The index reduction sees the lower and the upper bound, also for an empty array; the
    // element reduction sees the elements in storage order.
    std::vector<int> bounds, elems;
    auto a = A::listArray<A::Array<Int, int>>({3, 5}, {30, 40, 50});
    // The lower bound lies above the upper one, so there are no elements, yet both bounds must
    // still be passed, in this order.
    liftRnf2(Recorder{&bounds}, Recorder{&elems}, A::listArray<A::Array<Int, int>>({5, 4}, {}));
    EXPECT_EQ(bounds, (std::vector<int>{5, 4}));
    EXPECT_TRUE(elems.empty());
    // The recorders only append, so the bounds of the empty array have to be dropped before the
    // next comparison.
    bounds.clear();
    liftRnf2(Recorder{&bounds}, Recorder{&elems}, a);
    EXPECT_EQ(bounds, (std::vector<int>{3, 5}));
    EXPECT_EQ(elems, (std::vector<int>{30, 40, 50}));
    elems.clear();
    // The one-function form passes only elements to the recorder; the bounds 3 and 5 must not
    // appear among them.
    liftRnf(Recorder{&elems}, a);
    EXPECT_EQ(elems, (std::vector<int>{30, 40, 50}));
    // As with the other containers, the element type has to bring its own instance.
    static_assert(NFData<A::Array<Int, Lazy<int>>> && !NFData<A::Array<Int, NoInstance>>);
}

TEST(Instances, OpaqueValuesOnlyToWeakHeadNormalForm) {
    // What refers to a deferred value leaves it deferred: a stable name made from a failing
    // one, a proxy of its type; the lifted forms ignore an element reduction that would force
    // it, and Fixed's ignores one that throws.
    Log log;
    // Forcing this would both log 1 and throw, so any accidental evaluation in the calls below
    // leaves two traces.
    const Lazy<int> target = log.bad(1);
    const auto name = qz::System::Mem::StableName::makeStableName(target);
    // Unlike mustNotRun, this does what a real element reduction might do. It would fail on target
    // if a lifted form applied it.
    const auto forcing = [](const Lazy<int>& x) { (void)x.force(); };
    const Data::Proxy::Proxy<Lazy<int>> proxy{};
    EXPECT_EQ(failure([&] {
                  rnf(name);
                  liftRnf(forcing, name);
                  rnf(proxy);
                  liftRnf(forcing, proxy);
                  liftRnf(mustNotRun, Data::Fixed::Centi{Orvik::Num::Integer::Integer(-3)});
              }),
              "no failure");
    EXPECT_TRUE(log.order.empty());
    // The log alone shows that nothing ran; this also checks that the deferred value itself is
    // still unevaluated after being named.
    EXPECT_FALSE(target.isEvaluated());
    // Values with nothing deferred inside: deep evaluation returns, leaves each as it was, and
    // vesk goes on to its second argument (each logs its number once it is reached).
    const qz::Fingerprint fp{1, 2};
    const auto unique = qz::Data::Unique::newUnique();
    const Data::Fixed::Milli milli{Orvik::Num::Integer::Integer(1500)};
    const auto rep = Data::Typeable::typeRep<Int>();
    const auto some = Data::Typeable::someTypeRep<std::vector<Bool>>();
    const auto con = Data::Typeable::typeRepTyCon(Data::Typeable::someTypeRep<Int>());
    // The second argument is itself deferred and logs its id when vesk brings it to weak head
    // normal form; the star then reads the number. Ids start at 2 because 1 belongs to the target
    // that must stay deferred.
    EXPECT_EQ(*vesk(fp, log.ok(2)), 2);
    EXPECT_EQ(*vesk(std::this_thread::get_id(), log.ok(3)), 3);
    // A default thread id stands for no running thread and must be accepted like a real one.
    EXPECT_EQ(*vesk(std::thread::id{}, log.ok(4)), 4);
    EXPECT_EQ(*vesk(unique, log.ok(5)), 5);
    EXPECT_EQ(*vesk(milli, log.ok(6)), 6);
    EXPECT_EQ(*vesk(rep, log.ok(7)), 7);
    EXPECT_EQ(*vesk(some, log.ok(8)), 8);
    EXPECT_EQ(*vesk(con, log.ok(9)), 9);
    // Eight calls, eight ids in order: none of the opaque first arguments stopped vesk from
    // reaching its second.
    EXPECT_EQ(log.order, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(force(fp), (qz::Fingerprint{1, 2}));
    EXPECT_TRUE(force(unique) == unique);
    EXPECT_TRUE(force(milli) == (Data::Fixed::Milli{Orvik::Num::Integer::Integer(1500)}));
    // The expected representation is built anew, so this compares by type and not with the object
    // that was forced.
    EXPECT_TRUE(force(rep) == Data::Typeable::typeRep<Int>());
    EXPECT_TRUE(force(some) == Data::Typeable::someTypeRep<std::vector<Bool>>());
    EXPECT_TRUE(force(con) == Data::Typeable::typeRepTyCon(Data::Typeable::someTypeRep<Int>()));
}

}  // namespace instances_test_cpp
