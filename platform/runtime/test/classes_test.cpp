/*
 * Runs the class functions (fmap, ap, bind, the folds, traverse and their relatives) over
 * containers, wrappers and actions, and checks them against the algebraic laws and fixed results.
 * The law templates take sample values of one instance and compare both sides of each law; a test
 * then calls its template once per instance. Actions and infinite lists cannot be compared
 * directly, so both sides usually pass through obs, which turns them into plain values. Later
 * tests pin down what laws leave open: effect order, early stopping, ties, error texts, and
 * folding long inputs on a small stack.
 */
#include "Control/Applicative.hpp"
#include "Data/Functor/Compose.hpp"
#include "Data/Functor/Const.hpp"
#include "Data/Functor/Identity.hpp"
#include "Data/Functor/Product.hpp"
#include "Data/Functor/Sum.hpp"
#include "Data/Monoid.hpp"
#include "qz/Exception.hpp"
#include "qz/Foldable.hpp"
#include "qz/Foldable1.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/List.hpp"
#include "qz/Monad.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Traversable.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>


#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace classes_test_cpp {

using namespace qz;
namespace DF = qz::Data::Functor;
using DF::Compose::Compose;
using DF::Const::Const;
using DF::Identity::Identity;
using DF::Product::Product;
using DF::Sum::Sum;
using Control::Applicative::WrappedMonad;
using Control::Applicative::ZipList;
using Str = std::string;

// What a test compares: actions are run, lazy lists taken (at most 50 elements), wrappers
// opened.
template <class T>
auto obs(const T& x) {
    // Fallback for types that already have a usable ==, such as vectors, optionals, pairs and
    // Either. The overloads below are more specialized, so overload resolution prefers them where
    // they match.
    return x;
}
// The cut at 50 lets an infinite list such as iterate(inc, 0) be compared at all. The price is
// that two lists which first differ at the 51st element count as equal.
template <class A>
std::vector<A> obs(const List<A>& xs) {
    return xs.take(50);
}
// Calling the action runs its effects again each time obs is applied, so a sample action should
// give the same result on each run.
template <class A>
A obs(const IO<A>& m) {
    return m();
}
template <class A>
A obs(const ST<A>& m) {
    return m();
}
template <class A>
std::vector<A> obs(const ZipList<A>& xs) {
    return xs.getZipList.take(50);
}
// Opens the wrapper and then observes what was inside. Inside this body ordinary lookup finds just
// the obs overloads declared above it, so an overload for a wrapped action type has to stand
// before this one.
template <class M, class A>
auto obs(const WrappedMonad<M, A>& x) {
    return obs(x.unwrapMonad);
}
template <class A>
A obs(const Data::Monoid::Dual<A>& x) {
    return x.getDual;
}
template <class A, class B>
A obs(const Const<A, B>& x) {
    return x.getConst;
}
// Opens one layer and leaves the nested value to its own ==. The inner layers are not passed to
// obs, so a lazy or action layer in a Compose would need handling at the place of comparison.
template <class F, class G, class A>
auto obs(const Compose<F, G, A>& x) {
    return x.getCompose;
}
template <class F, class G, class A>
auto obs(const Product<F, G, A>& x) {
    return std::pair(x.first, x.second);
}
// Puts the held side in its slot and leaves the other slot empty, so InL({1, 2}) reads as ({1, 2},
// nothing). An InL can therefore never equal an InR, and the conditional has one result type for
// both cases.
template <class F, class G, class A>
auto obs(const Sum<F, G, A>& x) {
    return x.isInL() ? std::pair(std::optional(x.inL()), std::optional<App<G, A>>()) : std::pair(std::optional<App<F, A>>(), std::optional(x.inR()));
}

// The two functions do not commute: inc(dbl(3)) is 7 while dbl(inc(3)) is 8. A composition applied
// in the wrong order therefore shows up in the laws.
const auto inc = [](int x) { return x + 1; };
const auto dbl = [](int x) { return x * 2; };

// ---------------------------------------------------------------------------------------------
// Functor: fmap id = id; fmap (f . g) = fmap f . fmap g

template <class T>
void functorLaws(const char* name, const std::vector<T>& xs) {
    // Adds the instance name to failure messages until the function returns; without it a failing
    // line would not tell which instance broke the law.
    SCOPED_TRACE(name);
    for (const T& x : xs) {
        EXPECT_EQ(obs(fmap([](int a) { return a; }, x)), obs(x));
        // One pass with the composed function against two passes. For {1, 2, 3} both sides give
        // {3, 5, 7}.
        EXPECT_EQ(obs(fmap([](int a) { return inc(dbl(a)); }, x)), obs(fmap(inc, fmap(dbl, x))));
        // replace has to agree with mapping a constant function: {1, 2, 3} becomes {7, 7, 7},
        // while an empty structure stays empty.
        EXPECT_EQ(obs(replace(7, x)), obs(fmap([](int) { return 7; }, x)));
    }
}

// The type is named in each call because a braced list of samples cannot be deduced. Where a type
// has an empty or failed form, a sample usually covers it, since that is where a mapping must
// leave the value alone.
TEST(Classes, FunctorLaws) {
    functorLaws<std::optional<int>>("Maybe", {std::nullopt, 3});
    functorLaws<std::vector<int>>("list", {{}, {1, 2, 3}});
    // The last sample is 0, 1, 2, ... without end, so fmap has to stay lazy here: a mapping that
    // walked the whole list first would never return.
    functorLaws<List<int>>("lazy list", {{}, List<int>::fromVector({4, 5}), iterate<int>(inc, 0)});
    functorLaws<NonEmpty<int>>("NonEmpty", {{1, {}}, {1, {2, 3}}});
    functorLaws<Either<Str, int>>("Either", {Left<Str>{"e"}, Right<int>{2}});
    functorLaws<std::pair<Str, int>>("pair", {{"w", 1}});
    functorLaws<Identity<int>>("Identity", {{5}});
    functorLaws<Data::Monoid::Dual<int>>("Dual", {{5}});
    functorLaws<IO<int>>("IO", {IO<int>([] { return 9; })});
    functorLaws<ST<int>>("ST", {ST<int>{[] { return 9; }}});
    functorLaws<Const<Str, int>>("Const", {{"c"}});
    // The function must pass through both layers and skip the gap: doubling and then adding one
    // turns {1, nothing, 3} into {3, nothing, 7}.
    functorLaws<Compose<ListF, MaybeF, int>>("Compose", {{{1, std::nullopt, 3}}});
    functorLaws<Product<ListF, MaybeF, int>>("Product", {{{1, 2}, 3}, {{}, std::nullopt}});
    functorLaws<Sum<ListF, MaybeF, int>>("Sum", {Sum<ListF, MaybeF, int>::InL({1, 2}), Sum<ListF, MaybeF, int>::InR(4)});
    functorLaws<ZipList<int>>("ZipList", {{List<int>::fromVector({1, 2})}, {repeat(3)}});
    functorLaws<WrappedMonad<MaybeM, int>>("WrappedMonad", {{std::nullopt}, {2}});
}

// ---------------------------------------------------------------------------------------------
// Applicative: pure id <*> v = v; u <*> pure y = pure ($ y) <*> u; pure f <*> pure x = pure (f x)

template <class F, class T, class U>
void applicativeLaws(const char* name, const std::vector<T>& vs, const std::vector<U>& us) {
    // F comes first and must be named by the caller, because pure<F>(5) has no argument from which
    // the structure could be deduced. T and U are the same structure holding ints and functions.
    SCOPED_TRACE(name);
    using Fn = std::function<int(int)>;
    // Fn gives the functions one common type; two lambdas have different types and could not share
    // a container.
    for (const T& v : vs) EXPECT_EQ(obs(ap(pure<F>(Fn([](int a) { return a; })), v)), obs(v));
    for (const U& u : us) {
        // Interchange: applying u to a pure 5 must equal applying a pure "call me with 5" to u.
        // For u = {inc, dbl} both sides are {6, 10}.
        auto lhs = ap(u, pure<F>(5));
        auto rhs = ap(pure<F>(std::function<int(Fn)>([](const Fn& f) { return f(5); })), u);
        EXPECT_EQ(obs(lhs), obs(rhs));
    }
    EXPECT_EQ(obs(ap(pure<F>(Fn(inc)), pure<F>(1))), obs(pure<F>(2)));
    // Not in the heading above: liftA2 must match mapping a curried function and then applying.
    // Subtraction exposes swapped arguments or swapped effect order: {1, 2} with itself gives {0,
    // -1, 1, 0}, and a swap would give {0, 1, -1, 0}.
    for (const T& v : vs) EXPECT_EQ(obs(liftA2([](int a, int b) { return a - b; }, v, v)), obs(ap(fmap([](int a) { return Fn([a](int b) { return a - b; }); }, v), v)));
}

TEST(Classes, ApplicativeLaws) {
    using Fn = std::function<int(int)>;
    applicativeLaws<MaybeF, std::optional<int>, std::optional<Fn>>("Maybe", {std::nullopt, 3}, {std::nullopt, Fn(dbl)});
    applicativeLaws<ListF, std::vector<int>, std::vector<Fn>>("list", {{}, {1, 2}}, {{}, {Fn(inc), Fn(dbl)}});
    // With the infinite sample on both sides of liftA2 and ap, the results must come out step by
    // step; neither side may try to finish a list before giving its first 50 elements.
    applicativeLaws<LazyListF, List<int>, List<Fn>>("lazy list", {List<int>::fromVector({1, 2}), iterate<int>(inc, 0)},
                                                    {List<Fn>::fromVector({Fn(inc), Fn(dbl)})});
    applicativeLaws<NonEmptyF, NonEmpty<int>, NonEmpty<Fn>>("NonEmpty", {{1, {2}}}, {{Fn(inc), {Fn(dbl)}}});
    // The samples cover a failure and a success on both the function side and the value side.
    applicativeLaws<Partial<EitherF, Str>, Either<Str, int>, Either<Str, Fn>>("Either", {Left<Str>{"l"}, Right<int>{1}},
                                                                           {Left<Str>{"f"}, Right<Fn>{Fn(inc)}});
    // The identity law requires pure to add nothing to the output: the result for ("a", 1) must
    // still carry "a".
    applicativeLaws<Partial<PairF, Str>, std::pair<Str, int>, std::pair<Str, Fn>>("writer pair", {{"a", 1}}, {{"f", Fn(inc)}});
    applicativeLaws<DF::Identity::IdentityF, Identity<int>, Identity<Fn>>("Identity", {{3}}, {{Fn(dbl)}});
    applicativeLaws<IOm, IO<int>, IO<Fn>>("IO", {IO<int>([] { return 4; })}, {IO<Fn>([] { return Fn(dbl); })});
    applicativeLaws<Partial<DF::Const::ConstF, Str>, Const<Str, int>, Const<Str, Fn>>("Const", {{"x"}}, {{"u"}});
    // The identity law on {1, 2, 3} needs pure to repeat its value for as long as the other list
    // goes on; a pure of one element would cut the result to {1}. The cut in obs keeps comparisons
    // of such repeated values finite.
    applicativeLaws<Control::Applicative::ZipListF, ZipList<int>, ZipList<Fn>>("ZipList", {{List<int>::fromVector({1, 2, 3})}, {repeat(2)}},
                                                                             {{List<Fn>::fromVector({Fn(inc), Fn(dbl)})}});
    applicativeLaws<DF::Compose::ComposeF<ListF, MaybeF>, Compose<ListF, MaybeF, int>, Compose<ListF, MaybeF, Fn>>(
        "Compose", {{{1, std::nullopt}}}, {{{Fn(inc), std::nullopt}}});
    applicativeLaws<DF::Product::ProductF<ListF, MaybeF>, Product<ListF, MaybeF, int>, Product<ListF, MaybeF, Fn>>(
        "Product", {{{1, 2}, 3}}, {{{Fn(inc)}, std::nullopt}});
    applicativeLaws<Control::Applicative::WrappedMonadF<MaybeM>, WrappedMonad<MaybeM, int>, WrappedMonad<MaybeM, Fn>>(
        "WrappedMonad", {{std::nullopt}, {1}}, {{Fn(inc)}});
}

// Effects of `*>` and liftA2 run left to right; `*>` keeps the second value, `<*` the first.
TEST(Classes, ApplicativeSequencing) {
    std::string log;
    // Makes an action that appends its letter when run, not when made. The log is captured by
    // reference, so it must outlive the actions; c and v are copied, because say has returned by
    // the time an action runs.
    auto say = [&log](char c, int v) { return IO<int>([&log, c, v] { log += c; return v; }); };
    // C++ does not fix the order in which the two arguments are built. That does not matter here,
    // because building writes nothing; the log shows just the order in which then_ runs them.
    EXPECT_EQ(then_(say('a', 1), say('b', 2))(), 2);
    EXPECT_EQ(before(say('c', 3), say('d', 4))(), 3);
    EXPECT_EQ(log, "abcd");
    // The second list is walked once for each element of the first, whose values are dropped: two
    // elements give {7, 8} twice.
    EXPECT_EQ(then_(std::vector<int>{1, 2}, std::vector<int>{7, 8}), (std::vector<int>{7, 8, 7, 8}));
    EXPECT_EQ(then_(std::pair<Str, int>("a", 1), std::pair<Str, int>("b", 2)), (std::pair<Str, int>("ab", 2)));
    // For Maybe, alt takes the first side that holds a value, so an empty first side falls through
    // to the second.
    EXPECT_EQ(alt(std::optional<int>(), std::optional<int>(2)), std::optional<int>(2));
    EXPECT_EQ(alt(std::optional<int>(1), std::optional<int>(2)), std::optional<int>(1));
    EXPECT_EQ(mplus(std::vector<int>{1}, std::vector<int>{2}), (std::vector<int>{1, 2}));
    // The list form of fail has no place for the message and gives the empty list.
    EXPECT_EQ((fail<ListF, int>(Str("no"))), std::vector<int>{});
    // Zip lists are not appended: the first list keeps its positions and the second supplies those
    // beyond its end. With two elements in the first, 7 and 8 are passed over and 9 and 10 follow.
    EXPECT_EQ(obs(alt(ZipList<int>{List<int>::fromVector({1, 2})}, ZipList<int>{List<int>::fromVector({7, 8, 9, 10})})),
              (std::vector<int>{1, 2, 9, 10}));
    // Plain lazy lists are appended, and the second one is infinite, so alt must not try to reach
    // its end: the first three are 1, 5, 6.
    EXPECT_EQ(alt(List<int>::fromVector({1}), iterate<int>(inc, 5)).take(3), (std::vector<int>{1, 5, 6}));
}

// ---------------------------------------------------------------------------------------------
// Monad: (m >>= f) >>= g = m >>= (\x -> f x >>= g); return a >>= f = f a; m >>= return = m

template <class F, class T, class Fn, class Gn>
void monadLaws(const char* name, const std::vector<T>& ms, Fn f, Gn g) {
    // F is needed for pure alone; the sample type and both continuations are given separately, so
    // f and g may each change the shape in their own way.
    SCOPED_TRACE(name);
    for (const T& m : ms) {
        // The inner lambda holds f and g by reference, and a lazy list or an action may call it
        // after bind has returned. This works because obs forces both sides within the same
        // statement, while f and g are still alive.
        EXPECT_EQ(obs(bind(bind(m, f), g)), obs(bind(m, [&](int x) { return bind(f(x), g); })));
        EXPECT_EQ(obs(bind(m, [](int x) { return pure<F>(x); })), obs(m));
    }
    // Left identity is tried at the single value 3, so f should give something telling there or at
    // least agree with itself: for Maybe below, f(3) is 9.
    EXPECT_EQ(obs(bind(pure<F>(3), f)), obs(f(3)));
}

TEST(Classes, MonadLaws) {
    // f fails for values up to 2. The sample 4 runs through to 12 and then 11, and the empty
    // sample must never reach f.
    monadLaws<MaybeF, std::optional<int>>("Maybe", {std::nullopt, 4}, [](int x) { return x > 2 ? std::optional(x * 3) : std::nullopt; },
                                          [](int x) { return std::optional(x - 1); });
    // f gives x % 3 copies of x, so results of different lengths are joined: {1, 2, 3} becomes {1,
    // 2, 2}, with 3 contributing nothing, and g then gives {1, -1, 2, -2, 2, -2}.
    monadLaws<ListF, std::vector<int>>("list", {{}, {1, 2, 3}}, [](int x) { return std::vector<int>(static_cast<std::size_t>(x % 3), x); },
                                       [](int x) { return std::vector<int>{x, -x}; });
    // On 0, 1, 2, ... f gives an empty list for each multiple of 3, the very first element
    // included. bind has to step over these empty pieces, on demand, until it finds the next
    // element.
    monadLaws<LazyListF, List<int>>("lazy list", {List<int>::fromVector({1, 2, 3}), iterate<int>(inc, 0)},
                                    [](int x) { return List<int>::fromVector(std::vector<int>(static_cast<std::size_t>(x % 3), x)); },
                                    [](int x) { return List<int>::fromVector({x, -x}); });
    monadLaws<NonEmptyF, NonEmpty<int>>("NonEmpty", {{1, {2}}}, [](int x) { return NonEmpty<int>{x, {x + 10}}; },
                                        [](int x) { return NonEmpty<int>{-x, {}}; });
    // Three paths: a failure present from the start, one raised by f (1 gives "small"), and a
    // success, where 5 passes f unchanged and g makes it 6.
    monadLaws<Partial<EitherF, Str>, Either<Str, int>>(
        "Either", {Left<Str>{"no"}, Right<int>{1}, Right<int>{5}},
        [](int x) { return x > 2 ? Either<Str, int>(Right<int>{x}) : Either<Str, int>(Left<Str>{"small"}); },
        [](int x) { return Either<Str, int>(Right<int>{x + 1}); });
    // The outputs show the order of joining: ("a", 1) gives ("afg", 4) under either grouping, by
    // way of 2 and then 4.
    monadLaws<Partial<PairF, Str>, std::pair<Str, int>>("writer pair", {{"a", 1}}, [](int x) { return std::pair<Str, int>("f", x + 1); },
                                                        [](int x) { return std::pair<Str, int>("g", x * 2); });
    monadLaws<DF::Identity::IdentityF, Identity<int>>("Identity", {{1}}, [](int x) { return Identity<int>{x + 1}; },
                                                     [](int x) { return Identity<int>{x * 2}; });
    monadLaws<Data::Monoid::DualF, Data::Monoid::Dual<int>>("Dual", {{1}}, [](int x) { return Data::Monoid::Dual<int>{x + 1}; },
                                                           [](int x) { return Data::Monoid::Dual<int>{x * 2}; });
    // The continuations copy x into the action they return, because that action runs after the
    // continuation itself has ended. Both groupings give (2 + 1) * 5 = 15.
    monadLaws<IOm, IO<int>>("IO", {IO<int>([] { return 2; })}, [](int x) { return IO<int>([x] { return x + 1; }); },
                            [](int x) { return IO<int>([x] { return x * 5; }); });
    monadLaws<STm, ST<int>>("ST", {ST<int>{[] { return 2; }}}, [](int x) { return ST<int>{[x] { return x + 1; }}; },
                            [](int x) { return ST<int>{[x] { return x * 5; }}; });
}

// ---------------------------------------------------------------------------------------------
// Every monad tag of the runtime through the class functions, with no table written for it.

TEST(Classes, MonadTagsAreTheirOwnInstances) {
    // Checked at compile time, so a tag that stops meeting its concept breaks the build instead of
    // a test. The last assertion is negative: IOm must not count as an Alternative.
    static_assert(Monad<IOm> && Monad<STm> && Monad<LazySTm> && Monad<MaybeM> && Monad<IdentityM>);
    static_assert(Monad<MaybeF> && Monad<DF::Identity::IdentityF> && !Alternative<IOm>);
    EXPECT_EQ(fmap(dbl, IO<int>([] { return 21; }))(), 42);
    EXPECT_EQ(fmap(dbl, ST<int>{[] { return 4; }})(), 8);
    EXPECT_EQ(fmap(dbl, LazyST<int>{[] { return 5; }})(), 10);
    EXPECT_EQ(bind(LazyST<int>{[] { return 5; }}, [](int x) { return LazyST<int>{[x] { return x + 1; }}; })(), 6);
    EXPECT_EQ((liftA2([](int a, int b) { return a * b; }, ST<int>{[] { return 6; }}, ST<int>{[] { return 7; }}))(), 42);
    EXPECT_EQ(pure<MaybeM>(3), std::optional<int>(3));
    EXPECT_EQ(pure<IdentityM>(3), Identity<int>{3});
    std::vector<int> xs{1, 2, 3};
    // Counts how many element actions have really run, which tells building the traversal apart
    // from running it.
    int runs = 0;
    auto io = traverse<IOm>([&runs](int x) { return IO<int>([&runs, x] { ++runs; return x * x; }); }, xs);
    // traverse returned one action for the whole list and nothing has run yet. The call on the
    // next line runs all three, which is why the count is then 3.
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(io(), (std::vector<int>{1, 4, 9}));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ((traverse<STm>([](int x) { return ST<int>{[x] { return -x; }}; }, xs))(), (std::vector<int>{-1, -2, -3}));
    EXPECT_EQ((traverse<LazySTm>([](int x) { return LazyST<int>{[x] { return -x; }}; }, xs))(), (std::vector<int>{-1, -2, -3}));
    EXPECT_EQ((traverse<MaybeM>([](int x) { return std::optional(x); }, xs)), std::optional(xs));
    EXPECT_EQ((traverse<IdentityM>([](int x) { return Identity<int>{x + 1}; }, xs)).runIdentity, (std::vector<int>{2, 3, 4}));
    // A table-only applicative used where code takes a tag with static members.
    using Z = AsTag<ListF>;
    // The static members must give the same results as the class functions; for liftA2 the first
    // list is the outer loop: 1+10, 1+20, 2+10, 2+20.
    EXPECT_EQ(Z::liftA2([](int a, int b) { return a + b; }, std::vector<int>{1, 2}, std::vector<int>{10, 20}),
              (std::vector<int>{11, 21, 12, 22}));
    EXPECT_EQ(Z::bind(std::vector<int>{1, 2}, [](int x) { return std::vector<int>{x, x}; }), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(Z::pure(1), std::vector<int>{1});
    static_assert(Monad<Z>);
}

TEST(Classes, MonadFailOfIOAndMaybe) {
    static_assert(MonadFail<IOm> && MonadFail<MaybeM> && MonadFail<MaybeF> && MonadFail<ListF>);
    // The Maybe form of fail drops the message and gives an empty value.
    EXPECT_EQ((fail<MaybeM, int>(std::string("no"))), std::nullopt);
    // The action raises when it runs, not when it is made.
    IO<int> io = fail<IOm, int>(std::string("no parse"));
    // FAIL returns from the test without throwing, so it marks the case where the action ended
    // normally. An exception of another type would pass this handler and be reported by the test
    // framework.
    try {
        io();
        FAIL() << "no error";
    } catch (const qz::IOException& e) {
        EXPECT_STREQ(e.what(), "user error (no parse)");
    }
}

// An action type with no TagOf, known only through the tag a caller names.
template <class A>
struct Box {
    // The single field is the whole action: a Box has no effect of its own, so tests can open a
    // result through value and compare it.
    A value;
    bool operator==(const Box&) const = default;
};
// Holds what the class functions get from this tag: how to name the action type for an element
// type, how to wrap a value and how to chain. The tests below pass it explicitly, because a Box
// gives them no way to find it.
struct BoxM {
    template <class A>
    using apply = Box<A>;
    template <class A>
    static Box<std::decay_t<A>> pure(A&& a) {
        // The decayed type makes an int variable yield Box<int> and not a Box of a reference,
        // while forwarding still moves from temporaries.
        return {std::forward<A>(a)};
    }
    template <class A, class K>
    static auto bind(Box<A> m, K&& k) {
        // The box is taken by value so that its content can be moved into k. The result is
        // whatever k returns, so k has to return a Box for the chain to go on.
        return k(std::move(m.value));
    }
};

TEST(Classes, NamedApplicativeNeedsNoTagOfTheActions) {
    const std::vector<int> xs{1, 2, 3};
    const auto tenfold = [](int x) { return Box<int>{x * 10}; };
    EXPECT_EQ(traverse<BoxM>(tenfold, xs).value, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(mapM<BoxM>(tenfold, xs).value, (std::vector<int>{10, 20, 30}));
    // forM takes the structure first and the function second. The structure is a Maybe here, so
    // the result is a Box holding a Maybe.
    EXPECT_EQ(forM<BoxM>(std::optional<int>(4), tenfold).value, std::optional<int>(40));
    // With no elements the function is never called and there is no action to start from, so the
    // empty result has to come from the pure of the named tag.
    EXPECT_EQ(traverse<BoxM>(tenfold, std::vector<int>{}).value, std::vector<int>{});
    EXPECT_EQ(sequenceA<BoxM>(std::vector<Box<int>>{{1}, {2}}).value, (std::vector<int>{1, 2}));
    EXPECT_EQ(sequence<BoxM>(std::vector<Box<int>>{{3}}).value, (std::vector<int>{3}));
    // The project's tags, named: the list applicative takes every combination, Maybe's monad
    // tag stands for the Maybe functor of the results.
    EXPECT_EQ(traverse<ListF>([](int x) { return std::vector<int>{x, -x}; }, std::vector<int>{1, 2}),
              (std::vector<std::vector<int>>{{1, 2}, {1, -2}, {-1, 2}, {-1, -2}}));
    // The lengths are x % 2, so 2 yields no choices. One element without choices leaves no
    // combination at all, and the result is an empty outer list, not a list with an empty list in
    // it.
    EXPECT_EQ(traverse<ListF>([](int x) { return std::vector<int>(x % 2, x); }, xs), std::vector<std::vector<int>>{});
    // 1 and 2 succeed, 3 does not, and that one failure makes the whole result empty.
    EXPECT_EQ(traverse<MaybeM>([](int x) { return x < 3 ? std::optional(x) : std::nullopt; }, xs), std::nullopt);
    EXPECT_EQ(sequenceA<MaybeF>(std::vector<std::optional<int>>{1, 2}), std::optional(std::vector<int>{1, 2}));
}

// ---------------------------------------------------------------------------------------------
// Foldable: foldr f z = appEndo (foldMap (Endo . f)) z = foldr f z . toList; the rest agree
// with the list of elements.

template <class T>
void foldableLaws(const char* name, const T& t, const std::vector<int>& want) {
    // want holds the elements that t should yield, in order. It serves as the reference: most
    // folds over t are compared with the same fold over this plain vector.
    SCOPED_TRACE(name);
    // Builds a string in which nesting and order can be read off: {3, 1, 4} folds to "(3(1(4z)))".
    // A numeric step could hide a wrong order behind an equal result.
    auto f = [](int x, Str acc) { return "(" + std::to_string(x) + acc + ")"; };
    Str viaFoldr = foldr(f, Str("z"), t);
    // Turns each element into a function on the accumulator and joins them by composition;
    // applying the joined function to "z" must give the right fold. The inner lambda copies f and
    // x because it is called after the mapping has returned.
    Data::Monoid::Endo<Str> e = foldMap([&f](int x) { return Data::Monoid::Endo<Str>{[f, x](Str a) { return f(x, std::move(a)); }}; }, t);
    EXPECT_EQ(viaFoldr, e.appEndo("z"));
    EXPECT_EQ(viaFoldr, foldr(f, Str("z"), toList(t)));
    EXPECT_EQ(toList(t), want);
    // The left fold nests the other way: {3, 1, 4} gives "(((z3)1)4)".
    EXPECT_EQ(foldl([](Str acc, int x) { return "(" + acc + std::to_string(x) + ")"; }, Str("z"), t),
              foldl([](Str acc, int x) { return "(" + acc + std::to_string(x) + ")"; }, Str("z"), want));
    EXPECT_EQ(foldr_(f, Str("z"), t), viaFoldr);
    // Multiplying before adding makes the result depend on order: {3, 1} gives 10, while {1, 3}
    // would give 6.
    EXPECT_EQ(foldl_([](int a, int x) { return a * 3 + x; }, 0, t), foldl_([](int a, int x) { return a * 3 + x; }, 0, want));
    // A step whose second parameter is a Lazy gets the rest of the fold deferred. Forcing it each
    // time, as here, has to reproduce the ordinary right fold.
    EXPECT_EQ(foldr([&f](const int& x, Lazy<Str> rest) { return f(x, *rest); }, Lazy<Str>::ready("z"), t), viaFoldr);
    EXPECT_EQ(foldMap([](int x) { return std::to_string(x); }, t), foldMap([](int x) { return std::to_string(x); }, want));
    EXPECT_EQ(foldMap_([](int x) { return Data::Monoid::Sum<int>{x}; }, t).getSum, sum(want));
    EXPECT_EQ(length(t), static_cast<Int>(want.size()));
    EXPECT_EQ(null(t), want.empty());
    EXPECT_EQ(sum(t), sum(want));
    EXPECT_EQ(product(t), product(want));
    EXPECT_EQ(elem(3, t), elem(3, want));
    EXPECT_EQ(any([](int x) { return x > 2; }, t), any([](int x) { return x > 2; }, want));
    EXPECT_EQ(all([](int x) { return x > 0; }, t), all([](int x) { return x > 0; }, want));
    EXPECT_EQ(find([](int x) { return x % 2 == 0; }, t), find([](int x) { return x % 2 == 0; }, want));
    // These four have no start value and raise an error on an empty structure, so they run just
    // when there are elements. EmptyStructureErrors covers the other case.
    if (!want.empty()) {
        // Subtraction tells the two groupings apart: for {3, 1, 4}, foldr1 gives 3 - (1 - 4) = 6
        // and foldl1 gives (3 - 1) - 4 = -2.
        EXPECT_EQ(foldr1([](int x, int a) { return x - a; }, t), foldr1([](int x, int a) { return x - a; }, want));
        EXPECT_EQ(foldl1([](int a, int x) { return a - x; }, t), foldl1([](int a, int x) { return a - x; }, want));
        EXPECT_EQ(maximum(t), maximum(want));
        EXPECT_EQ(minimum(t), minimum(want));
    }
}

// Each call states the elements its structure should yield. A pair yields its second part alone, a
// Const or a Left yields nothing although it holds a string, and a Product yields its first part's
// elements before its second's.
TEST(Classes, FoldableLaws) {
    foldableLaws("list", std::vector<int>{3, 1, 4, 1, 5}, {3, 1, 4, 1, 5});
    foldableLaws("empty list", std::vector<int>{}, {});
    foldableLaws("lazy list", List<int>::fromVector({2, 7, 1}), {2, 7, 1});
    foldableLaws("NonEmpty", NonEmpty<int>{9, {2, 6}}, {9, 2, 6});
    foldableLaws("Maybe", std::optional<int>(4), {4});
    foldableLaws("Nothing", std::optional<int>(), {});
    foldableLaws("Right", Either<Str, int>(Right<int>{8}), {8});
    foldableLaws("Left", Either<Str, int>(Left<Str>{"x"}), {});
    foldableLaws("pair", std::pair<Str, int>("w", 6), {6});
    foldableLaws("Identity", Identity<int>{5}, {5});
    foldableLaws("Dual", Data::Monoid::Dual<int>{5}, {5});
    foldableLaws("Const", Const<Str, int>{"c"}, {});
    // The gap in the inner layer is passed over, so four outer entries give three elements.
    foldableLaws("Compose", Compose<ListF, MaybeF, int>{{1, std::nullopt, 3, 2}}, {1, 3, 2});
    foldableLaws("Product", Product<ListF, MaybeF, int>{{1, 2}, 3}, {1, 2, 3});
    foldableLaws("Sum", Sum<ListF, MaybeF, int>::InL({4, 5}), {4, 5});
    foldableLaws("ZipList", ZipList<int>{List<int>::fromVector({6, 1})}, {6, 1});
}

// maximum keeps the earlier of equal elements, minimum too; the by-comparison forms keep the
// later maximum and the earlier minimum.
TEST(Classes, ExtremaTies) {
    using P = std::pair<int, char>;
    // Compares by k and leaves the tag out, so equal keys can still be told apart afterwards. It
    // offers just >= and <=, which are thus the comparisons maximum and minimum can use on it.
    struct Key {
        int k;
        char tag;
        bool operator>=(const Key& o) const { return k >= o.k; }
        bool operator<=(const Key& o) const { return k <= o.k; }
    };
    // Two ties: b and c share the largest key, a and d the smallest. The tag in each result shows
    // which of the two was kept.
    std::vector<Key> ks{{1, 'a'}, {3, 'b'}, {3, 'c'}, {1, 'd'}};
    EXPECT_EQ(maximum(ks).tag, 'b');
    EXPECT_EQ(minimum(ks).tag, 'a');
    std::vector<P> ps{{1, 'a'}, {3, 'b'}, {3, 'c'}, {1, 'd'}};
    // Looks at the numbers alone. Comparing whole pairs would break the ties by letter and leave
    // nothing to observe.
    auto byFirst = [](const P& x, const P& y) { return compare(x.first, y.first); };
    EXPECT_EQ(maximumBy(byFirst, ps).second, 'c');
    EXPECT_EQ(minimumBy(byFirst, ps).second, 'a');
    NonEmpty<Key> ne{{1, 'a'}, {{3, 'b'}, {3, 'c'}, {1, 'd'}}};
    // Foldable1's are the Max and Min semigroups': the later maximum, the earlier minimum.
    EXPECT_EQ(Data::Foldable1::maximum(ne).tag, 'c');
    EXPECT_EQ(Data::Foldable1::minimum(ne).tag, 'a');
}

TEST(Classes, EmptyStructureErrors) {
    // One row of the table: a label for failure messages, the call that must raise, and the exact
    // text expected from it.
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* message;
    };
    const std::vector<int> none;
    const auto sub = [](int a, int b) { return a - b; };
    // The closures refer to none and sub by reference; both are declared above and outlive the
    // loop below. Each row should name its own function in the message, whatever structure it was
    // given.
    const std::vector<Case> cases{
        {"foldr1 list", [&] { (void)foldr1(sub, none); }, "foldr1: empty structure"},
        {"foldl1 list", [&] { (void)foldl1(sub, none); }, "foldl1: empty structure"},
        {"maximum list", [&] { (void)maximum(none); }, "maximum: empty structure"},
        {"minimum list", [&] { (void)minimum(none); }, "minimum: empty structure"},
        {"foldr1 lazy list", [&] { (void)foldr1(sub, List<int>()); }, "foldr1: empty structure"},
        {"maximum Nothing", [&] { (void)maximum(std::optional<int>()); }, "maximum: empty structure"},
        {"minimum Left", [&] { (void)minimum(Either<Str, int>(Left<Str>{"l"})); }, "minimum: empty structure"},
        {"foldl1 Const", [&] { (void)foldl1(sub, Const<Str, int>{"c"}); }, "foldl1: empty structure"},
        {"foldr1 Compose", [&] { (void)foldr1(sub, Compose<ListF, MaybeF, int>{{std::nullopt}}); }, "foldr1: empty structure"},
        {"maximumBy", [&] { (void)maximumBy([](int a, int b) { return compare(a, b); }, none); }, "maximumBy: empty structure"},
        {"minimumBy", [&] { (void)minimumBy([](int a, int b) { return compare(a, b); }, none); }, "minimumBy: empty structure"},
    };
    // ADD_FAILURE records a failure and carries on, so one row that does not raise leaves the
    // remaining rows to be checked. An exception other than ErrorCall is not caught here and ends
    // the test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const ErrorCall& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// Folds that can decide early stop on an infinite lazy list.
TEST(Classes, EarlyStopOnInfiniteLists) {
    // The numbers 0, 1, 2, ... without end. A fold that tried to see all of them would hang, so
    // returning at all is part of what is tested.
    const List<int> nat = iterate<int>(inc, 0);
    EXPECT_TRUE(any([](int x) { return x == 100000; }, nat));
    EXPECT_FALSE(all([](int x) { return x < 10; }, nat));
    // 31 * 31 is 961 and 32 * 32 is 1024, so the search ends at 32.
    EXPECT_EQ(find([](int x) { return x * x > 1000; }, nat), std::optional<int>(32));
    EXPECT_TRUE(elem(77, nat));
    EXPECT_FALSE(null(nat));
    // Two things must be lazy here: fmap over the infinite list and and_, which stops at the first
    // false, reached at 5.
    EXPECT_FALSE(and_(fmap([](int x) { return x < 5; }, nat)));
    EXPECT_TRUE(or_(fmap([](int x) { return x > 5; }, nat)));
    // The lazy right fold: a step that does not force the rest ends the fold there.
    int forced = 0;
    // The step forces the rest for 0 to 9, ten times, and returns at 10 without forcing, so the
    // start value -1 is never reached. The 10 is then handed back unchanged through the ten
    // waiting steps.
    const int first = foldr([&forced](const int& x, Lazy<int> rest) { return x >= 10 ? x : (++forced, *rest); }, Lazy<int>([] { return -1; }), nat);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(forced, 10);
    // The rest stays deferred: take(3) of a lazily built list looks at three elements.
    int looked = 0;
    // The tail captures rest by value and forces it when somebody asks for it. Forcing it inside
    // the step would make the fold run down the infinite list and never return.
    List<int> ys = foldr(
        [&looked](const int& x, Lazy<List<int>> rest) {
            ++looked;
            return List<int>::cons(x * 2, List<int>::defer([rest] { return *rest; }));
        },
        Lazy<List<int>>::ready(List<int>()), nat);
    EXPECT_EQ(ys.take(3), (std::vector<int>{0, 2, 4}));
    // Taking three elements must not look at a fourth to decide whether to go on. The counter is
    // read after take, since the elements are looked at on demand.
    EXPECT_EQ(looked, 3);
    // Finite structures give the lazy fold too, with the start value when nothing stops it.
    EXPECT_EQ(foldr([](const int& x, Lazy<int> rest) { return x + *rest; }, Lazy<int>::ready(100), std::vector<int>{1, 2}), 103);
    EXPECT_EQ(foldr([](const int& x, Lazy<int> rest) { return x + *rest; }, Lazy<int>::ready(100), std::optional<int>()), 100);
}

// ---------------------------------------------------------------------------------------------
// Traversable: identity, composition and naturality, per instance.

// An applicative transformation from Maybe to lists (Nothing to [], Just x to [x]).
template <class A>
std::vector<A> maybeToList(const std::optional<A>& x) {
    return x ? std::vector<A>{*x} : std::vector<A>{};
}

template <class F, class T>
void traversableLaws(const char* name, const T& t) {
    // F names the functor of T, which lets the code below write the structure's type as App<F,
    // int>. An ASSERT that fails in here leaves this helper alone; the test goes on with the next
    // instance.
    SCOPED_TRACE(name);
    using DF::Identity::IdentityF;
    // identity: traverse Identity = Identity
    EXPECT_EQ(obs(traverse<IdentityF>([](int x) { return Identity<int>{x}; }, t).runIdentity), obs(t));
    // composition: traverse (Compose . fmap g . f) = Compose . fmap (traverse g) . traverse f
    auto f = [](int x) { return x % 5 == 4 ? std::optional<int>() : std::optional<int>(x + 1); };
    auto g = [](int x) { return std::vector<int>{x, -x}; };
    using C = DF::Compose::ComposeF<MaybeF, ListF>;
    // One walk with the composed applicative. The next statement does the same in two walks: first
    // with f, then with g over the result if there is one.
    auto lhs = traverse<C>([&](int x) { return Compose<MaybeF, ListF, int>{fmap(g, f(x))}; }, t);
    auto inner = fmap([&](const App<F, int>& y) { return traverse<ListF>(g, y); }, traverse<MaybeF>(f, t));
    // Must stop on a mismatch, because the code below opens both sides after testing just one of
    // them.
    ASSERT_EQ(lhs.getCompose.has_value(), inner.has_value());
    if (inner) {
        // For {1, 2, 3}, f gives {2, 3, 4} and g offers two choices for each, so both sides hold 8
        // lists. Equal sizes are required because the loop indexes both sides by one counter.
        ASSERT_EQ(lhs.getCompose->size(), inner->size());
        // Entry by entry, because obs does not reach into a vector: entries such as lazy lists
        // have to be observed singly.
        for (std::size_t i = 0; i < inner->size(); ++i) EXPECT_EQ(obs((*lhs.getCompose)[i]), obs((*inner)[i]));
    }
    // naturality: maybeToList . traverse f = traverse (maybeToList . f)
    auto viaT = maybeToList(traverse<MaybeF>(f, t));
    auto direct = traverse<ListF>([&](int x) { return maybeToList(f(x)); }, t);
    ASSERT_EQ(viaT.size(), direct.size());
    for (std::size_t i = 0; i < direct.size(); ++i) EXPECT_EQ(obs(viaT[i]), obs(direct[i]));
    // sequenceA . fmap pure = pure
    auto seq = sequenceA<MaybeF>(fmap([](int x) { return std::optional<int>(x); }, t));
    ASSERT_TRUE(seq.has_value());
    EXPECT_EQ(obs(*seq), obs(t));
}

TEST(Classes, TraversableLaws) {
    traversableLaws<ListF>("list", std::vector<int>{1, 2, 3});
    // 4 is the value at which f fails, so this sample checks that composition and naturality also
    // hold for a failed traversal.
    traversableLaws<ListF>("list with a failure", std::vector<int>{1, 4, 3});
    traversableLaws<LazyListF>("lazy list", List<int>::fromVector({5, 6}));
    traversableLaws<NonEmptyF>("NonEmpty", NonEmpty<int>{1, {2}});
    traversableLaws<MaybeF>("Maybe", std::optional<int>(2));
    traversableLaws<MaybeF>("Nothing", std::optional<int>());
    traversableLaws<Partial<EitherF, Str>>("Either", Either<Str, int>(Right<int>{1}));
    // A Left has no elements: the function is not called, and the structure must come back wrapped
    // by the applicative's pure.
    traversableLaws<Partial<EitherF, Str>>("Left", Either<Str, int>(Left<Str>{"l"}));
    traversableLaws<Partial<PairF, Str>>("pair", std::pair<Str, int>("w", 2));
    traversableLaws<DF::Identity::IdentityF>("Identity", Identity<int>{3});
    traversableLaws<Data::Monoid::DualF>("Dual", Data::Monoid::Dual<int>{3});
    traversableLaws<Partial<DF::Const::ConstF, Str>>("Const", Const<Str, int>{"k"});
    traversableLaws<DF::Compose::ComposeF<ListF, MaybeF>>("Compose", Compose<ListF, MaybeF, int>{{1, std::nullopt, 2}});
    traversableLaws<DF::Product::ProductF<ListF, MaybeF>>("Product", Product<ListF, MaybeF, int>{{1, 2}, 3});
    traversableLaws<DF::Sum::SumF<ListF, MaybeF>>("Sum", Sum<ListF, MaybeF, int>::InR(2));
    traversableLaws<Control::Applicative::ZipListF>("ZipList", ZipList<int>{List<int>::fromVector({1, 2})});
}

// f is applied once per element, in order; a failure at Maybe or Either stops the walk there.
TEST(Classes, TraverseOrderAndShortCircuit) {
    std::vector<int> seen;
    // Records the element before deciding, so the one that fails is recorded too and seen shows
    // exactly which elements were visited.
    auto f = [&seen](int x) {
        seen.push_back(x);
        return x == 3 ? Either<Str, int>(Left<Str>{"three"}) : Either<Str, int>(Right<int>{x});
    };
    // No applicative is named here; it is found from the type that f returns. The walk ends at 3,
    // so 4 and 5 never appear in seen.
    auto r = traverse(f, std::vector<int>{1, 2, 3, 4, 5});
    EXPECT_EQ(r.left(), "three");
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // The next walk records into the same vector, so the earlier entries have to go first.
    seen.clear();
    using EitherStr = Partial<EitherF, Str>;
    EXPECT_EQ(traverse_<EitherStr>(f, std::vector<int>{1, 2, 3, 4}).left(), "three");
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // The writer applicative appends outputs in element order.
    auto w = traverse([](int x) { return std::pair<Str, int>(std::to_string(x), x * x); }, std::vector<int>{1, 2, 3});
    EXPECT_EQ(w.first, "123");
    EXPECT_EQ(w.second, (std::vector<int>{1, 4, 9}));
    // The list applicative gives every combination, the first element's choices outermost.
    auto all = traverse([](int x) { return std::vector<int>{x, x * 10}; }, std::vector<int>{1, 2});
    EXPECT_EQ(all, (std::vector<std::vector<int>>{{1, 2}, {1, 20}, {10, 2}, {10, 20}}));
    // traverse at Const is foldMap.
    auto k = traverse<Partial<DF::Const::ConstF, Str>>([](int x) { return Const<Str, int>{std::to_string(x)}; }, NonEmpty<int>{1, {2, 3}});
    EXPECT_EQ(k.getConst, "123");
    EXPECT_EQ(mapM<MaybeF>([](int x) { return std::optional<int>(x); }, std::vector<int>{4}), std::optional(std::vector<int>{4}));
    EXPECT_EQ(sequence(std::vector<std::optional<int>>{1, std::nullopt}), std::nullopt);
    EXPECT_EQ(forM(std::vector<int>{1}, [](int x) { return std::optional(x + 1); }), std::optional(std::vector<int>{2}));
}

TEST(Classes, EffectfulFolds) {
    std::string log;
    // Calling say just builds the action; the log changes when it runs. That is what the two
    // checks around act() tell apart.
    auto say = [&log](int x) { return IO<Unit>([&log, x] { log += std::to_string(x); return Unit{}; }); };
    auto act = mapM_<IOm>(say, std::vector<int>{1, 2, 3});
    EXPECT_EQ(log, "");
    act();
    EXPECT_EQ(log, "123");
    // The trailing call runs the action at once. The log is not cleared, so these entries follow
    // the earlier "123".
    for_<IOm>(List<int>::fromVector({4, 5}), say)();
    sequenceA_<IOm>(std::vector<IO<Unit>>{say(6), say(7)})();
    EXPECT_EQ(log, "1234567");
    EXPECT_EQ(traverse_<MaybeF>([](int x) { return x < 3 ? std::optional(x) : std::nullopt; }, std::vector<int>{1, 2}), std::optional(Unit{}));
    EXPECT_EQ(traverse_<MaybeF>([](int x) { return x < 3 ? std::optional(x) : std::nullopt; }, std::vector<int>{1, 5}), std::nullopt);
    // Results are dropped but effects are not: 2 offers two choices and 3 offers three, which
    // leaves 2 * 3 = 6 units.
    EXPECT_EQ(traverse_<ListF>([](int x) { return std::vector<int>(static_cast<std::size_t>(x), x); }, std::vector<int>{2, 3}).size(), 6u);
    // foldlM goes left to right from the start value, foldrM right to left.
    auto step = [](Str acc, int x) { return std::optional<Str>(acc + std::to_string(x)); };
    EXPECT_EQ(foldlM<MaybeF>(step, Str("z"), std::vector<int>{1, 2, 3}), std::optional<Str>("z123"));
    // Begins with the last element: "z" becomes "z3", then "z32", then "z321".
    EXPECT_EQ(foldrM<MaybeF>([](int x, Str acc) { return std::optional<Str>(acc + std::to_string(x)); }, Str("z"), std::vector<int>{1, 2, 3}),
              std::optional<Str>("z321"));
    EXPECT_EQ(foldlM<MaybeF>([](int acc, int x) { return x == 2 ? std::nullopt : std::optional(acc + x); }, 0, std::vector<int>{1, 2, 3}), std::nullopt);
    log.clear();
    // Both order and value are checked: the sum is 6 in any order, so it is the log that proves
    // the effects run from the last element to the first.
    auto io = foldrM<IOm>([&log](int x, int acc) { return IO<int>([&log, x, acc] { log += std::to_string(x); return acc + x; }); }, 0, std::vector<int>{1, 2, 3});
    EXPECT_EQ(io(), 6);
    EXPECT_EQ(log, "321");
    // Each step branches: 1 and 2 give 3 and 2; then 3 with 3 gives 6 and 9, and 2 with 3 gives 5
    // and 6, in that order.
    EXPECT_EQ(foldlM<ListF>([](int acc, int x) { return std::vector<int>{acc + x, acc * x}; }, 1, std::vector<int>{2, 3}), (std::vector<int>{6, 9, 5, 6}));
    EXPECT_EQ(concatMap([](int x) { return std::vector<int>(static_cast<std::size_t>(x), x); }, std::vector<int>{1, 2}), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(concat(std::vector<Str>{"ab", "", "c"}), "abc");
    EXPECT_EQ(fold(NonEmpty<Str>{"x", {"y"}}), "xy");
    EXPECT_EQ(asum<MaybeF>(std::vector<std::optional<int>>{std::nullopt, 2, 3}), std::optional<int>(2));
    EXPECT_TRUE(notElem(9, std::vector<int>{1}));
}

TEST(Classes, Foldable1) {
    namespace F1 = Data::Foldable1;
    NonEmpty<int> ne{1, {2, 3}};
    auto show = [](int x) { return std::to_string(x); };
    // There is no start value, so the last element is turned into one by show: 3 becomes "3", then
    // "(23)", then "(1(23))". The left form on the next line starts from the first element
    // instead.
    EXPECT_EQ(F1::foldrMap1(show, [](int x, Str a) { return "(" + std::to_string(x) + a + ")"; }, ne), "(1(23))");
    EXPECT_EQ(F1::foldlMap1(show, [](Str a, int x) { return "(" + a + std::to_string(x) + ")"; }, ne), "((12)3)");
    EXPECT_EQ(F1::foldlMap1_(show, [](Str a, int x) { return a + std::to_string(x); }, ne), "123");
    EXPECT_EQ(F1::foldrMap1_(show, [](int x, Str a) { return std::to_string(x) + a; }, ne), "123");
    EXPECT_EQ(F1::foldMap1([](int x) { return Data::Semigroup::Max<int>{x}; }, ne).getMax, 3);
    EXPECT_EQ(F1::foldMap1_(show, ne), "123");
    EXPECT_EQ(F1::fold1(NonEmpty<Str>{"a", {"b"}}), "ab");
    EXPECT_EQ(F1::toNonEmpty(ne), ne);
    EXPECT_EQ(F1::head(ne), 1);
    EXPECT_EQ(F1::last(ne), 3);
    // 1 - (2 - 3) is 2, and the left form gives (1 - 2) - 3 = -4.
    EXPECT_EQ(F1::foldr1([](int x, int a) { return x - a; }, ne), 2);
    EXPECT_EQ(F1::foldl1([](int a, int x) { return a - x; }, ne), -4);
    EXPECT_EQ(F1::head(Identity<int>{7}), 7);
    EXPECT_EQ(F1::last(std::pair<Str, int>("w", 4)), 4);
    EXPECT_EQ(F1::toNonEmpty(Identity<int>{7}), (NonEmpty<int>{7, {}}));
}

// ---------------------------------------------------------------------------------------------
// A million elements on a thread with a 256 KB stack: folds and traversals are loops.

using qz_test::onSmallStack;

TEST(Classes, MillionElementsOnASmallStack) {
    // A 256 KB stack holds fewer than 3,000 nested calls of even the smallest frame.
    constexpr int n = static_cast<int>(qz_test::deepSize(1'000'000, 20'000));
    // Holds 0 to n - 1, so the expected sums can be written as formulas. 64-bit elements are used
    // because the sum for a million of them does not fit in 32 bits.
    std::vector<std::int64_t> xs(n);
    for (int i = 0; i < n; ++i) xs[i] = i;
    // Filled in by the lambda and checked after it has finished. lazyHit also reports trouble: it
    // should end as 50, and -2 or -3 tells which later step went wrong.
    std::int64_t total = 0, right = 0, traversed = 0, ioSum = 0, listed = 0, lazyHit = -1;
    bool maybeFailed = false;
    onSmallStack([&] {
        total = sum(xs);
        right = foldr([](std::int64_t x, std::int64_t acc) { return x - acc; }, std::int64_t{0}, xs);
        auto t = traverse([](std::int64_t x) { return std::optional<std::int64_t>(x + 1); }, xs);
        traversed = t ? foldl_([](std::int64_t a, std::int64_t x) { return a + x; }, std::int64_t{0}, *t) : -1;
        // Fails at the last element alone, so the walk has to go through the whole input before
        // giving up.
        maybeFailed = !traverse([](std::int64_t x) { return x == n - 1 ? std::nullopt : std::optional<std::int64_t>(x); }, xs);
        // Both building this action and running it with io() have to do without nesting one call
        // per element.
        auto io = traverse<IOm>([](std::int64_t x) { return IO<std::int64_t>([x] { return x; }); }, xs);
        ioSum = sum(io());
        List<std::int64_t> l = List<std::int64_t>::fromVector(xs);
        listed = foldr([](std::int64_t x, std::int64_t acc) { return acc + x; }, std::int64_t{0}, l);
        // The deferred fold does nest while it forces the rest, but it stops at 50, so the depth
        // stays small.
        lazyHit = foldr([](const std::int64_t& x, Lazy<std::int64_t> rest) { return x == 50 ? x : *rest; }, Lazy<std::int64_t>::ready(-1), l);
        using EitherStr = Partial<EitherF, Str>;
        auto e = mapM_<EitherStr>([](std::int64_t x) { return Either<Str, std::int64_t>(Right<std::int64_t>{x}); }, l);
        if (e.isLeft()) lazyHit = -2;
        auto ioAll = mapM_<IOm>([](std::int64_t) { return IO<Unit>([] { return Unit{}; }); }, xs);
        ioAll();
        auto acc = foldlM<IOm>([](std::int64_t a, std::int64_t x) { return IO<std::int64_t>([a, x] { return a + x; }); }, std::int64_t{0}, xs);
        if (acc() != total) lazyHit = -3;
    });
    // The product is formed in 64 bits; for a million elements it is about 10 to the 12th, too
    // large for int.
    EXPECT_EQ(total, std::int64_t{n} * (n - 1) / 2);
    // For n = 4: 0 - (1 - (2 - (3 - 0))) is -2, which is -n / 2. The formula holds for an even n.
    EXPECT_EQ(right, -std::int64_t{n} / 2); // 0 - (1 - (2 - ...)) over an even count
    EXPECT_EQ(traversed, total + n);
    EXPECT_TRUE(maybeFailed);
    EXPECT_EQ(ioSum, total);
    EXPECT_EQ(listed, total);
    EXPECT_EQ(lazyHit, 50);
}

// A lazy outer layer maps on demand, after fmap has returned: the mapping it keeps owns its
// function.
TEST(Classes, ReturnIsTheMonadsPure) {
    // Each result must be what pure gives for the same tag. For Either, Partial fixes the Left
    // type, so the tag takes just the value type.
    EXPECT_EQ(qz::return_<qz::MaybeF>(3), std::optional<int>(3));
    EXPECT_EQ(qz::return_<ListF>(4), std::vector<int>{4});
    EXPECT_EQ((qz::return_<qz::Partial<qz::EitherF, std::string>>(5).right()), 5);
}

TEST(Classes, ComposeOverALazyListMapsOnDemand) {
    // The lambda returns the mapped value and so ends the life of k, addK and c before a single
    // element has been asked for.
    auto mapped = [] {
        int k = 10;
        auto addK = [k](int x) { return x + k; };
        // An infinite outer list of one-element lists: {1}, {2}, {3}, and so on. Mapping it
        // eagerly would never finish.
        const Compose<LazyListF, ListF, int> c{iterate<std::vector<int>>([](const std::vector<int>& v) { return std::vector<int>{v[0] + 1}; },
                                                                        std::vector<int>{1})};
        return qz::fmap(addK, c);
    }();
    // addK is applied here, after its scope is gone. Had fmap kept a reference to it, this line
    // would read a dead object; with its own copy the first three are 1, 2 and 3 plus 10.
    const auto firstThree = mapped.getCompose.take(3);
    EXPECT_EQ(firstThree, (std::vector<std::vector<int>>{{11}, {12}, {13}}));
}

} // namespace classes_test_cpp
