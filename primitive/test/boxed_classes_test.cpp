// Boxed and small arrays through the generic operations of their class tables: the functor to
// monad tower, folds, traversals, zips, fixed points (and Kleisli loops over them), monoids,
// list conversion and the lifted comparisons, renderings and readings.
#include "Control/Arrow.hpp"
#include "Control/Monad/Fix.hpp"
#include "Control/Monad/Zip.hpp"
#include "Data/Functor/Classes.hpp"
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "qz/Exception.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/IsList.hpp"
#include "qz/Lazy.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Read.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Show.hpp"
#include "qz/Traversable.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace boxed_classes_test_cpp {

using namespace qz;
namespace PA = qz::Data::Primitive::Array;
namespace PS = qz::Data::Primitive::SmallArray;
namespace Fix = qz::Control::Monad::Fix;
namespace Zip = qz::Control::Monad::Zip;
namespace C = qz::Data::Functor::Classes;
using qz_test::errorOf;

// Describes the boxed module to the typed tests: the tag that selects its class instances, the
// array template, and the fragments its error messages are made of. The test bodies reach these
// through TypeParam, so SmallMod has to offer the same member names or the suite stops compiling.
struct BoxedMod {
    using Tag = PA::ArrayF;
    template <class A>
    using Arr = PA::Array<A>;
    static constexpr const char* module = "Data.Primitive.Array";
    // The two modules report list length errors under different function names, so the name is
    // kept as data and joined to the module name by message().
    static constexpr const char* fromListN = "fromListN";
    // Compared character for character with the raised text, so the differing wording and capitals
    // of the two modules matter.
    static constexpr const char* emptyText = "empty array";
};
struct SmallMod {
    using Tag = PS::SmallArrayF;
    template <class A>
    using Arr = PS::SmallArray<A>;
    static constexpr const char* module = "Data.Primitive.SmallArray";
    static constexpr const char* fromListN = "smallArrayFromListN";
    static constexpr const char* emptyText = "Empty SmallArray";
};

// The fixture has no state of its own; it exists to carry the module type. The test bodies are
// instantiated once per type in Modules, so another array module would be covered by adding its
// descriptor to that list.
template <class M>
class BoxedClasses : public ::testing::Test {};
using Modules = ::testing::Types<BoxedMod, SmallMod>;
TYPED_TEST_SUITE(BoxedClasses, Modules);

// M cannot be deduced from the argument, and a braced list gives no A either, so callers name
// both, as in arr<M, Int>({1, 2}). Construction goes through the IsList instance, which means a
// broken fromList fails nearly the whole suite.
template <class M, class A>
typename M::template Arr<A> arr(std::vector<A> xs) {
    return IsListInstance<typename M::template Arr<A>>::fromList(xs);
}
// Converts back to a list so that results can be compared with a plain vector and element order is
// part of the comparison.
template <class T>
auto elems(const T& t) {
    return IsListInstance<T>::toList(t);
}
// Joins the parts in the form the modules raise: "Data.Primitive.Array", "foldr1" and "empty
// array" give "Data.Primitive.Array.foldr1: empty array".
std::string message(const char* module, const char* fn, const char* problem) {
    return std::string(module) + "." + fn + ": " + problem;
}

TYPED_TEST(BoxedClasses, TheTowerOfClassesHolds) {
    using Tag = typename TypeParam::Tag;
    // These checks run at compile time, so a lost instance stops the build instead of failing one
    // test at run time.
    static_assert(Traversable<Tag> && MonadFail<Tag> && MonadPlus<Tag>);
    static_assert(Zip::MonadZip<Tag> && Fix::MonadFix<Tag>);
    static_assert(C::Ord1<Tag> && C::Show1<Tag> && C::Read1<Tag>);
    static_assert(Monoid<typename TypeParam::template Arr<std::string>> && Semigroup<typename TypeParam::template Arr<Int>>);
    static_assert(IsList<typename TypeParam::template Arr<Int>>);
    // The loop over Kleisli arrows needs a fixed point in the underlying monad, which is why it
    // belongs with the MonadFix check above.
    static_assert(ArrowLoop<Control::Arrow::KleisliF<Tag>>);
}

TYPED_TEST(BoxedClasses, FunctorAndFoldsReachTheArrayOperations) {
    using M = TypeParam;
    auto xs = arr<M, Int>({1, 2, 3});
    // The step turns an Int into a string, so fmap has to produce an array of another element
    // type; the assertion below pins that type.
    auto shown = qz::fmap([](Int x) { return std::to_string(x * 10); }, xs);
    static_assert(std::is_same_v<decltype(shown), typename M::template Arr<std::string>>);
    EXPECT_EQ(elems(shown), (std::vector<std::string>{"10", "20", "30"}));
    EXPECT_EQ(elems(qz::replace(std::string("k"), xs)), (std::vector<std::string>{"k", "k", "k"}));

    // The step writes its own parentheses, so the text shows how the calls nested. A right fold
    // leaves z innermost at the right end, and the left fold further down leaves it innermost at
    // the left.
    auto nest = [](Int x, std::string acc) { return "(" + std::to_string(x) + acc + ")"; };
    EXPECT_EQ(qz::foldr(nest, std::string("z"), xs), "(1(2(3z)))");
    EXPECT_EQ(qz::foldr_(nest, std::string("z"), xs), "(1(2(3z)))");
    auto snoc = [](std::string acc, Int x) { return "(" + acc + std::to_string(x) + ")"; };
    EXPECT_EQ(qz::foldl(snoc, std::string("z"), xs), "(((z1)2)3)");
    EXPECT_EQ(qz::foldl_(snoc, std::string("z"), xs), "(((z1)2)3)");
    EXPECT_EQ(qz::foldr1([](Int x, Int acc) { return x - acc; }, xs), 2);  // 1 - (2 - 3)
    EXPECT_EQ(qz::foldl1([](Int acc, Int x) { return acc - x; }, xs), -4); // (1 - 2) - 3
    // The lazy right fold stops where the step does not ask for the rest; the start value
    // that would raise is never reached.
    Lazy<Int> never([]() -> Int { throw std::runtime_error("the end was reached"); });
    // At 1 the step forces the rest; at 2 it answers 2 without forcing. The result is 1 + 2 = 3,
    // and neither the element 3 nor the raising start value is evaluated. Taking the rest as a
    // Lazy is what lets the step decline it.
    EXPECT_EQ(qz::foldr([](Int x, const Lazy<Int>& rest) { return x == 2 ? x : x + rest.force(); }, never, xs), 3);

    EXPECT_EQ(qz::length(xs), 3);
    EXPECT_FALSE(qz::null(xs));
    EXPECT_TRUE(qz::null(arr<M, Int>({})));
    EXPECT_EQ(qz::length(arr<M, Int>({})), 0);
    EXPECT_EQ(qz::toList(xs), (std::vector<Int>{1, 2, 3}));
    EXPECT_TRUE(qz::elem(Int{3}, xs));
    EXPECT_FALSE(qz::elem(Int{4}, xs));
    EXPECT_EQ(qz::maximum(arr<M, Int>({2, 7, 1})), 7);
    EXPECT_EQ(qz::minimum(arr<M, Int>({2, 7, 1})), 1);
    EXPECT_EQ(qz::sum(xs), 6);
    EXPECT_EQ(qz::product(arr<M, Int>({2, 3, 4})), 24);
    // The empty string in the middle is the identity of the string monoid and leaves no mark on
    // the result.
    EXPECT_EQ(qz::fold(arr<M, std::string>({"ab", "", "c"})), "abc");
    EXPECT_EQ(qz::foldMap([](Int x) { return std::to_string(x) + ";"; }, xs), "1;2;3;");
    EXPECT_EQ(qz::foldMap_([](Int x) { return std::to_string(x) + ";"; }, xs), "1;2;3;");
    // The folds built on each.
    EXPECT_TRUE(qz::any([](Int x) { return x > 2; }, xs));
    EXPECT_FALSE(qz::all([](Int x) { return x > 2; }, xs));
    // Both 2 and 3 satisfy the test; the expected 2 shows that the match with the lowest index is
    // returned.
    EXPECT_EQ(qz::find([](Int x) { return x > 1; }, xs), std::optional<Int>(2));
}

// The monoid folds are built lazily: f is not applied past a part that absorbs the rest, so
// an element that would raise there is never reached.
TYPED_TEST(BoxedClasses, MonoidFoldsStopAtAnAbsorbingPart) {
    using M = TypeParam;
    namespace DM = qz::Data::Monoid;
    const auto xs = arr<M, Int>({1, 2, 3, 4});
    std::vector<Int> calls;
    // For 1 the function gives an empty First and for 2 it gives 20. A First that holds a value
    // ignores what follows, so the fold can end there and calls stays at {1, 2}.
    auto first = qz::foldMap([&calls](Int x) -> DM::First<Int> {
        // Recorded before the throw, so an unwanted call on 4 would be seen in the list as well as
        // raised.
        calls.push_back(x);
        if (x == 4) throw std::runtime_error("reached");
        return {x >= 2 ? std::optional<Int>(x * 10) : std::nullopt};
    }, xs);
    EXPECT_EQ(first.getFirst, std::optional<Int>(20));
    EXPECT_EQ(calls, (std::vector<Int>{1, 2}));
    calls.clear();
    // A true Any decides the whole result: 1 and 2 give false, 3 gives true, and 4 is not visited.
    auto any = qz::foldMap([&calls](Int x) {
        calls.push_back(x);
        if (x == 4) throw std::runtime_error("reached");
        return DM::Any{x == 3};
    }, xs);
    EXPECT_TRUE(any.getAny);
    EXPECT_EQ(calls, (std::vector<Int>{1, 2, 3}));
    // Nothing absorbs: every element, in order.
    EXPECT_FALSE(qz::foldMap([](Int x) { return DM::Any{x > 9}; }, xs).getAny);
    // Here the parts are already monoid values and no function is applied, so this checks the
    // combined result and not how far the fold went.
    EXPECT_EQ(qz::fold(arr<M, DM::All>({DM::All{true}, DM::All{false}, DM::All{true}})).getAll, false);
    // The leading empty First is passed over, and 5 then wins over 6.
    EXPECT_EQ(qz::fold(arr<M, DM::First<Int>>({DM::First<Int>{std::nullopt}, DM::First<Int>{5}, DM::First<Int>{6}})).getFirst,
              std::optional<Int>(5));
}

// Of two equal elements maximum keeps the later (the element max), minimum the earlier.
TYPED_TEST(BoxedClasses, MaximumKeepsTheLaterOfEqualElements) {
    using M = TypeParam;
    // Equality and ordering look at key and leave tag out, so two elements can be equal and still
    // be told apart in the result.
    struct Keyed {
        Int key;
        Int tag;
        bool operator==(const Keyed& o) const { return key == o.key; }
        auto operator<=>(const Keyed& o) const { return key <=> o.key; }
    };
    // The greatest key, 3, stands at tags 1 and 3, and the smallest, 1, at tags 0 and 4. Expecting
    // tags 3 and 0 therefore tests the tie rule as well as the ordering.
    const auto xs = arr<M, Keyed>({{1, 0}, {3, 1}, {2, 2}, {3, 3}, {1, 4}});
    EXPECT_EQ(qz::maximum(xs).tag, 3);
    EXPECT_EQ(qz::minimum(xs).tag, 0);
}

TYPED_TEST(BoxedClasses, FoldsOfAnEmptyArrayRaiseTheModulesMessages) {
    using M = TypeParam;
    const auto none = arr<M, Int>({});
    // There is no element to pass to it, so it serves only to give the two folds a step of the
    // right type.
    auto minus = [](Int a, Int b) { return a - b; };
    // The name does double duty as the trace label and as the function part of the expected
    // message, so it must be spelt as the module reports it.
    struct Case {
        const char* fn;
        // Each lambda has its own type; std::function gives them a common one so that they fit in
        // one table.
        std::function<void()> run;
    } cases[] = {
        {"foldr1", [&] { (void)qz::foldr1(minus, none); }},
        {"foldl1", [&] { (void)qz::foldl1(minus, none); }},
        {"maximum", [&] { (void)qz::maximum(none); }},
        {"minimum", [&] { (void)qz::minimum(none); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fn);
        EXPECT_EQ(errorOf(c.run), message(M::module, c.fn, M::emptyText));
    }
}

TYPED_TEST(BoxedClasses, TraversalsRunTheirEffectsInIndexOrder) {
    using M = TypeParam;
    using Tag = typename M::Tag;
    auto xs = arr<M, Int>({1, 2, 3});
    // Succeeds on even numbers and halves them. Over {2, 4, 6} the traversal gives {1, 2, 3},
    // while over {1, 2, 3} the odd 1 is enough to make the whole result empty.
    auto half = [](Int x) { return x % 2 == 0 ? std::optional<Int>(x / 2) : std::nullopt; };
    auto evens = qz::traverse(half, arr<M, Int>({2, 4, 6}));
    // The nesting is turned inside out: an optional holding one array, not an array of optionals.
    static_assert(std::is_same_v<decltype(evens), std::optional<typename M::template Arr<Int>>>);
    ASSERT_TRUE(evens);
    EXPECT_EQ(elems(*evens), (std::vector<Int>{1, 2, 3}));
    EXPECT_FALSE(qz::traverse(half, xs));
    // With no elements there is no step that could fail, so the result is present and holds an
    // empty array.
    auto none = qz::traverse(half, arr<M, Int>({}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(qz::null(*none));

    // Either: the first failure in index order is the result.
    auto check = [](Int x) -> Either<std::string, Int> {
        if (x < 0) return Left<std::string>{"bad " + std::to_string(x)};
        return Right<Int>{x * 2};
    };
    // Both -2 and -3 are refused by check, so the text "bad -2" tells which failure was kept.
    auto failed = qz::traverse(check, arr<M, Int>({1, -2, -3}));
    ASSERT_TRUE(failed.isLeft());
    EXPECT_EQ(failed.left(), "bad -2");
    auto doubled = qz::mapM(check, xs);
    ASSERT_TRUE(doubled.isRight());
    EXPECT_EQ(elems(doubled.right()), (std::vector<Int>{2, 4, 6}));

    auto justs = arr<M, std::optional<Int>>({std::optional<Int>(5), std::optional<Int>(6)});
    // The applicative is named explicitly through its tag, MaybeF, while the elements themselves
    // are plain std::optional values.
    auto gathered = qz::sequenceA<MaybeF>(justs);
    ASSERT_TRUE(gathered);
    EXPECT_EQ(elems(*gathered), (std::vector<Int>{5, 6}));

    // IO: one action that runs the elements' actions in turn, each time it is run.
    std::vector<Int> ran;
    // The inner action takes x by value because it runs after the outer call has returned, when
    // that parameter no longer exists. It takes ran by reference, so the vector must outlive the
    // action.
    auto act = qz::traverse([&ran](Int x) { return IO<Int>([&ran, x] { ran.push_back(x); return -x; }); }, xs);
    // Building the traversal must not perform the effects; ran stays empty until act is called.
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(elems(act()), (std::vector<Int>{-1, -2, -3}));
    EXPECT_EQ(ran, (std::vector<Int>{1, 2, 3}));
    (void)Tag{};
}

TYPED_TEST(BoxedClasses, ApplicativeMonadAndAlternativeAreTheListForms) {
    using M = TypeParam;
    using Tag = typename M::Tag;
    using Fn = std::function<Int(Int)>;
    // The tag has to be written out, since an Int alone does not tell which array type to build.
    EXPECT_EQ(elems(qz::pure<Tag>(Int{5})), (std::vector<Int>{5}));
    // The two lambdas have different types, so the element type is std::function to let one array
    // hold both.
    auto fs = arr<M, Fn>({[](Int x) { return x + 10; }, [](Int x) { return x * 100; }});
    auto xs = arr<M, Int>({1, 2});
    // The functions vary slowest: adding 10 to 1 and 2 gives 11 and 12, then multiplying by 100
    // gives 100 and 200.
    EXPECT_EQ(elems(qz::ap(fs, xs)), (std::vector<Int>{11, 12, 100, 200}));
    EXPECT_EQ(elems(qz::liftA2([](Int a, Int b) { return a * 10 + b; }, xs, arr<M, Int>({7, 8, 9}))),
              (std::vector<Int>{17, 18, 19, 27, 28, 29}));
    // The right array is repeated once per element on the left; the left values themselves are
    // dropped.
    EXPECT_EQ(elems(qz::then_(xs, arr<M, std::string>({"a", "b"}))), (std::vector<std::string>{"a", "b", "a", "b"}));
    // Each left element is repeated as many times as the right array is long, here three, so the
    // right array contributes its length and not its values.
    EXPECT_EQ(elems(qz::before(xs, arr<M, std::string>({"a", "b", "c"}))), (std::vector<Int>{1, 1, 1, 2, 2, 2}));

    // bind: the results of the last element are computed first, the concatenation is in order.
    std::vector<Int> asked;
    // Returns x copies of x, so the parts for {1, 0, 2} are {1}, {} and {2, 2}. The zero checks
    // that an empty part adds nothing to the concatenation.
    auto k = [&](Int x) {
        asked.push_back(x);
        // Parentheses select the vector constructor that takes a count and a value; braces would
        // ask for a list of two elements.
        return arr<M, Int>(std::vector<Int>(static_cast<std::size_t>(x), x));
    };
    EXPECT_EQ(elems(qz::bind(arr<M, Int>({1, 0, 2}), k)), (std::vector<Int>{1, 2, 2}));
    // A step with side effects can observe this order, so changing it would change behaviour even
    // though the resulting array stayed the same.
    EXPECT_EQ(asked, (std::vector<Int>{2, 0, 1}));

    // The failure text does not survive: the result is simply an array with no elements.
    EXPECT_TRUE(qz::null(qz::fail<Tag, Int>(U"no")));
    EXPECT_TRUE(qz::null(qz::empty<Tag, Int>()));
    EXPECT_TRUE(qz::null(qz::mzero<Tag, Int>()));
    EXPECT_EQ(elems(qz::alt(xs, arr<M, Int>({3}))), (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(elems(qz::mplus(arr<M, Int>({3}), xs)), (std::vector<Int>{3, 1, 2}));
    EXPECT_TRUE(qz::null(qz::some(arr<M, Int>({}))));
    // Unlike some, many also accepts zero repetitions, so over an empty array it gives one result,
    // the empty list, where some gives none.
    auto manyNone = qz::many(arr<M, Int>({}));
    ASSERT_EQ(qz::length(manyNone), 1);
    EXPECT_TRUE(manyNone[0].empty());
    // A non-empty array could repeat without end, so some and many raise here instead of starting
    // a construction that would not finish.
    EXPECT_EQ(errorOf([&] { (void)qz::some(xs); }), message(M::module, "some", "infinite arrays are not well defined"));
    EXPECT_EQ(errorOf([&] { (void)qz::many(xs); }), message(M::module, "many", "infinite arrays are not well defined"));
}

TYPED_TEST(BoxedClasses, ZipsStopAtTheShorterArray) {
    using M = TypeParam;
    auto xs = arr<M, Int>({1, 2, 3});
    auto ys = arr<M, std::string>({"a", "b"});
    // The 3 in xs has no partner in ys and is dropped without an error.
    auto ps = Zip::mzip(xs, ys);
    EXPECT_EQ(elems(ps), (std::vector<std::pair<Int, std::string>>{{1, "a"}, {2, "b"}}));
    EXPECT_EQ(elems(Zip::mzipWith([](Int x, const std::string& s) { return s + std::to_string(x); }, xs, ys)),
              (std::vector<std::string>{"a1", "b2"}));
    // Unzipping gives back the paired part only: firsts is {1, 2}, not the original {1, 2, 3}.
    auto [firsts, seconds] = Zip::munzip(ps);
    EXPECT_EQ(elems(firsts), (std::vector<Int>{1, 2}));
    EXPECT_EQ(elems(seconds), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(qz::null(Zip::mzip(xs, arr<M, std::string>({}))));
}

TYPED_TEST(BoxedClasses, MfixTiesEachElementToItself) {
    using M = TypeParam;
    using Tag = typename M::Tag;
    using P = std::pair<Int, Lazy<Int>>;
    // Each element's second component reads the first component of that very element.
    auto f = [](const Lazy<P>& self) {
        // The deferred parts copy self, so they keep their own handle after this function returns.
        // Reading self directly here, outside the Lazy, would make the function strict, the case
        // tested at the end.
        return arr<M, P>({P(1, Lazy<Int>([self] { return self->first * 10; })), P(2, Lazy<Int>([self] { return self->first * 100; }))});
    };
    auto r = Fix::mfix<Tag, P>(f);
    static_assert(std::is_same_v<decltype(r), typename M::template Arr<P>>);
    ASSERT_EQ(qz::length(r), 2);
    EXPECT_EQ(r[0].first, 1);
    EXPECT_EQ(r[0].second.force(), 10);
    EXPECT_EQ(r[1].first, 2);
    // The value is 2 * 100, taken from the second slot's own pair. If the slots shared the first
    // slot's fixed point, it would be 100.
    EXPECT_EQ(r[1].second.force(), 200);
    EXPECT_TRUE(qz::null(Fix::mfix<Tag, P>([](const Lazy<P>&) { return arr<M, P>({}); })));
    // A function that needs its argument to decide the length.
    auto strict = [](const Lazy<P>& self) { return arr<M, P>(std::vector<P>(static_cast<std::size_t>(self->first), P(0, Lazy<Int>::ready(0)))); };
    // strict reads self->first to size its vector, before there is an array to supply that value,
    // so mfix has to raise. The sentence does not follow the module, function and problem pattern,
    // so message() is not used for it.
    EXPECT_EQ(errorOf([&] { (void)Fix::mfix<Tag, P>(strict); }), std::string("mfix for ") + M::module + " applied to strict function.");
}

TYPED_TEST(BoxedClasses, KleisliLoopFeedsEachResultItsOwnSecondOutput) {
    using M = TypeParam;
    using Tag = typename M::Tag;
    using In = std::pair<Int, Lazy<Int>>;
    using Out = std::pair<Lazy<Int>, Lazy<Int>>;
    Control::Arrow::Kleisli<Tag, In, Out> k{[](const In& in) {
        // Copied out without being forced: the fed back value is not known while this function
        // runs, and the deferred outputs need a handle that outlives the reference.
        Lazy<Int> d = in.second;
        // In each pair the first part is the visible output and the second is the value fed back
        // to that same result.
        return arr<M, Out>({Out(Lazy<Int>([d] { return d.force() + 1; }), Lazy<Int>::ready(in.first * 10)),
                            Out(Lazy<Int>([d] { return d.force() * 2; }), Lazy<Int>::ready(7))});
    }};
    // With input 3 the first result feeds back 3 * 10 = 30 and outputs 30 + 1 = 31. The second
    // feeds back 7 and outputs 7 * 2 = 14, so the two feedback values must not mix.
    auto looped = loop(k).runKleisli(3);
    ASSERT_EQ(qz::length(looped), 2);
    EXPECT_EQ(looped[0].force(), 31);
    EXPECT_EQ(looped[1].force(), 14);
}

TYPED_TEST(BoxedClasses, MonoidAndSemigroupConcatenate) {
    using M = TypeParam;
    using A = typename M::template Arr<Int>;
    EXPECT_TRUE(qz::null(qz::mempty<A>()));
    auto xs = arr<M, Int>({1, 2});
    EXPECT_EQ(elems(qz::mappend(xs, arr<M, Int>({3}))), (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(elems(qz::append(arr<M, Int>({3}), xs)), (std::vector<Int>{3, 1, 2}));
    EXPECT_EQ(elems(qz::mconcat(std::vector<A>{xs, arr<M, Int>({}), arr<M, Int>({9})})), (std::vector<Int>{1, 2, 9}));
    EXPECT_TRUE(qz::null(qz::mconcat(std::vector<A>{})));
    // NonEmpty takes its first element apart from the rest, here xs followed by {5} and xs again,
    // which gives {1, 2}, {5}, {1, 2} in a row.
    EXPECT_EQ(elems(qz::sconcat(NonEmpty<A>{xs, {arr<M, Int>({5}), xs}})), (std::vector<Int>{1, 2, 5, 1, 2}));
    EXPECT_EQ(elems(qz::sconcat(NonEmpty<A>{xs, {}})), (std::vector<Int>{1, 2}));
    EXPECT_EQ(elems(qz::stimes(3, xs)), (std::vector<Int>{1, 2, 1, 2, 1, 2}));
    // Zero repetitions give the empty array; a negative count is the one that raises.
    EXPECT_TRUE(qz::null(qz::stimes(0, xs)));
    EXPECT_EQ(errorOf([&] { (void)qz::stimes(-1, xs); }), message(M::module, "stimes", "negative multiplier"));
    // A fold of many arrays into one through the monoid.
    EXPECT_EQ(elems(qz::foldMap([](Int x) { return arr<M, Int>({x, x}); }, std::vector<Int>{4, 5})), (std::vector<Int>{4, 4, 5, 5}));
}

TYPED_TEST(BoxedClasses, ListConversionChecksTheCount) {
    using M = TypeParam;
    using L = IsListInstance<typename M::template Arr<Int>>;
    static_assert(std::is_same_v<typename L::Item, Int>);
    EXPECT_EQ(L::toList(L::fromList({4, 5, 6})), (std::vector<Int>{4, 5, 6}));
    EXPECT_EQ(L::toList(L::fromListN(2, {4, 5})), (std::vector<Int>{4, 5}));
    // Three elements against a size of 2, and below against a size of 4: a mismatch raises in both
    // directions, with no cutting and no padding.
    EXPECT_EQ(errorOf([] { (void)L::fromListN(2, {4, 5, 6}); }), message(M::module, M::fromListN, "list length greater than specified size"));
    EXPECT_EQ(errorOf([] { (void)L::fromListN(4, {4, 5, 6}); }), message(M::module, M::fromListN, "list length less than specified size"));
    EXPECT_TRUE(L::toList(L::fromList({})).empty());
}

TYPED_TEST(BoxedClasses, LiftedClassesUseTheElementOperations) {
    using M = TypeParam;
    using Tag = typename M::Tag;
    auto ns = arr<M, Int>({1, 2, 3});
    auto ss = arr<M, std::string>({"1", "2", "3"});
    std::vector<Int> visited;
    // The two sides have different element types, so the comparison has to come from the caller;
    // liftEq cannot fall back on an equality of the elements. Recording x shows the order of
    // visits.
    auto sameText = [&visited](Int x, const std::string& s) {
        visited.push_back(x);
        return std::to_string(x) == s;
    };
    EXPECT_TRUE(C::liftEq<Tag>(sameText, ns, ss));
    EXPECT_EQ(visited, (std::vector<Int>{3, 2, 1})); // from the last index down
    visited.clear();
    // The arrays differ at the last index, where the comparison begins, so a single visit to 3
    // settles it.
    EXPECT_FALSE(C::liftEq<Tag>(sameText, ns, arr<M, std::string>({"1", "2", "4"})));
    EXPECT_EQ(visited, (std::vector<Int>{3}));
    EXPECT_FALSE(C::liftEq<Tag>(sameText, ns, arr<M, std::string>({"1"})));

    auto byText = [](Int x, const std::string& s) { return qz::compare(std::to_string(x), s); };
    // The left side is {1, 2, 3} throughout. The first differing position decides, so {"1", "3"}
    // is the greater side although it is shorter; when one side is a prefix of the other, the
    // shorter one is less.
    struct Case {
        std::vector<std::string> right;
        Ordering want;
    } cases[] = {
        {{"1", "2", "3"}, EQ}, {{"1", "2", "3", "0"}, LT}, {{"1", "2"}, GT}, {{"1", "3"}, LT}, {{"0", "9", "9"}, GT}, {{}, GT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.right));
        EXPECT_EQ(C::liftCompare<Tag>(byText, ns, arr<M, std::string>(c.right)), c.want);
    }

    // Rendering: the list renderer, whatever the precedence; the element renderer is not used.
    auto sp = [](Int, const Int&, String& out) { out += U"?"; };
    auto sl = [](const std::vector<Int>& xs, String& out) {
        out += U"<";
        // The separator goes before each element except the first, which gives "<1|2|3>" with none
        // at the ends.
        for (std::size_t i = 0; i < xs.size(); ++i) out += (i ? U"|" : U"") + fromUtf8(std::to_string(xs[i]));
        out += U">";
    };
    String shown;
    // Precedence 11 is where an applied constructor would normally be put in parentheses; the
    // expected text has none added.
    C::liftShowsPrec<Tag>(sp, sl, 11, ns, shown);
    EXPECT_EQ(toUtf8(shown), "<1|2|3>");
    auto standard = [](const std::vector<Int>& xs, String& out) { qz::showList<Int>(xs, out); };
    String listed;
    C::liftShowsPrec<Tag>(sp, standard, 0, arr<M, Int>({}), listed);
    EXPECT_EQ(toUtf8(listed), "[]");

    // Reading: the list reader, after "fromList", "fromListN" and a count, or alone.
    auto rp = [](Int d, std::u32string_view s) { return qz::readsPrec<Int>(d, s); };
    auto rl = [](std::u32string_view s) { return qz::readList<Int>(s); };
    // want lists the possible parses, each with the text left over, so an empty list means that
    // nothing could be read.
    struct ReadCase {
        const char32_t* text;
        Int prec;
        std::vector<std::pair<std::vector<Int>, std::string>> want;
    } reads[] = {
        {U"[1,2] x", 11, {{{1, 2}, " x"}}},
        {U"fromList [4,5]", 10, {{{4, 5}, ""}}},
        {U" (fromListN 2 [7,8])", 11, {{{7, 8}, ""}}},
        {U"fromList [1]", 11, {}},
        {U"fromListN [1]", 0, {}},
    };
    // "[1,2] x" leaves " x" unread. "fromList [4,5]" is accepted at precedence 10 but the same
    // form fails at 11 unless parenthesised, as the third case is. "fromListN [1]" fails because
    // its count is missing.
    for (const ReadCase& c : reads) {
        SCOPED_TRACE(toUtf8(c.text));
        std::vector<std::pair<std::vector<Int>, std::string>> got;
        for (auto& [a, rest] : C::liftReadsPrec<Tag>(rp, rl, c.prec, c.text)) got.emplace_back(elems(a), toUtf8(String(rest)));
        EXPECT_EQ(got, c.want);
    }
    // A well-formed text whose count disagrees with its list, 1 against two elements, raises
    // instead of giving no parse.
    EXPECT_EQ(errorOf([&] { (void)C::liftReadsPrec<Tag>(rp, rl, 0, U"fromListN 1 [1,2]"); }),
              message(M::module, M::fromListN, "list length greater than specified size"));
}

} // namespace boxed_classes_test_cpp
