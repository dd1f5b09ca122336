// Category and the arrow classes: their laws on the function arrow, on Kleisli arrows over
// optional values, lists and IO, and on an arrow that takes every default; ArrowMonad.
#include "Control/Arrow.hpp"
#include "qz/Arrow.hpp"
#include "qz/Category.hpp"
#include "qz/IO.hpp"
#include "qz/Monad.hpp"
#include "qz/Traversable.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace arrow_test_cpp {

using namespace qz;
using Control::Arrow::ArrowMonad;
using Control::Arrow::ArrowMonadF;
using Control::Arrow::Kleisli;
using Control::Arrow::kleisli;
using Control::Arrow::KleisliF;

// An arrow that defines only id, compose, arr, first, left and app: everything else comes from
// the defaults.
template <class A, class B>
struct Fwd {
    // The input comes in by const reference, so an arrow can run many times on the same value. Fwd
    // is an aggregate, so braces around a lambda are enough to build one.
    std::function<B(const A&)> run;
};
// The tag stands for the arrow without its two types: apply2 turns tag, A and B into Fwd<A, B>,
// and the Tag2OfTrait specialisation below goes the other way.
struct FwdF {
    template <class A, class B>
    using apply2 = Fwd<A, B>;
};

} // namespace arrow_test_cpp

// Specialisations of qz templates can't be declared inside arrow_test_cpp, so that namespace is
// closed here and reopened after the instances. They must come before the first use of Fwd with
// the qz functions, which would otherwise instantiate the primary templates.
template <class A, class B>
struct qz::Tag2OfTrait<arrow_test_cpp::Fwd<A, B>> {
    using type = arrow_test_cpp::FwdF;
};
template <>
struct qz::CategoryInstance<arrow_test_cpp::FwdF> {
    template <class A>
    static arrow_test_cpp::Fwd<A, A> id() {
        return {[](const A& a) { return a; }};
    }
    // Composition is right to left: g takes the A and f takes g's result. The lambda holds copies
    // of both arrows, so the composite does not depend on the lifetime of its parts.
    template <class A, class B, class C>
    static arrow_test_cpp::Fwd<A, C> compose(arrow_test_cpp::Fwd<B, C> f, arrow_test_cpp::Fwd<A, B> g) {
        return {[f, g](const A& a) { return f.run(g.run(a)); }};
    }
};
template <>
struct qz::ArrowInstance<arrow_test_cpp::FwdF> : qz::ArrowDefaults<arrow_test_cpp::FwdF> {
    // A can't be deduced from a callable, so callers name it, as in arr<P, Int>(f). The output
    // type is worked out from calling f, and the decay makes it a plain value type even if f
    // returns a reference.
    template <class A, class F>
    static auto arr(F f) {
        return arrow_test_cpp::Fwd<A, std::decay_t<std::invoke_result_t<F&, const A&>>>{std::move(f)};
    }
    // D, the type carried along, leads the parameter list: callers write first<Int>(f) and leave B
    // and C to be deduced from f.
    template <class D, class B, class C>
    static arrow_test_cpp::Fwd<std::pair<B, D>, std::pair<C, D>> first(arrow_test_cpp::Fwd<B, C> f) {
        // Only the first component goes through f; the second is copied across. With f adding 1,
        // (7, -1) becomes (8, -1).
        return {[f](const std::pair<B, D>& p) { return std::pair<C, D>(f.run(p.first), p.second); }};
    }
};
template <>
struct qz::ArrowChoiceInstance<arrow_test_cpp::FwdF> : qz::ArrowChoiceDefaults<arrow_test_cpp::FwdF> {
    template <class D, class B, class C>
    static arrow_test_cpp::Fwd<Either<B, D>, Either<C, D>> left(arrow_test_cpp::Fwd<B, C> f) {
        // The return type is spelled out because the two branches return different types, Left<C>
        // and Right<D>, and both must convert to Either<C, D>.
        return {[f](const Either<B, D>& e) -> Either<C, D> {
            if (e.isLeft()) return Left<C>{f.run(e.left())};
            // f is not run on a Right. The value is still rebuilt, since Either<B, D> and
            // Either<C, D> are different types when B and C differ.
            return Right<D>{e.right()};
        }};
    }
};
template <>
struct qz::ArrowApplyInstance<arrow_test_cpp::FwdF> {
    // There is no argument to deduce from, so both types are named by the caller, as in app<P,
    // Int, Int>().
    template <class B, class C>
    static arrow_test_cpp::Fwd<std::pair<arrow_test_cpp::Fwd<B, C>, B>, C> app() {
        // The arrow to run arrives as data in the pair, and is run on the value that sits beside
        // it.
        return {[](const std::pair<arrow_test_cpp::Fwd<B, C>, B>& p) { return p.first.run(p.second); }};
    }
};

namespace arrow_test_cpp {

// Running an arrow of each kind on one input, as a value that compares: the function's
// result, the optional result, the IO action's result after running it.
template <class A, class B>
B runArrow(const Closure<B(const A&)>& f, const std::type_identity_t<A>& a) {
    return f(a);
}
// In these overloads std::type_identity_t keeps the input out of deduction, so A and B come from
// the arrow alone. That lets a plain literal such as 4 be passed where A is Int.
template <class A, class B>
B runArrow(const Fwd<A, B>& f, const std::type_identity_t<A>& a) {
    return f.run(a);
}
template <class A, class B>
std::optional<B> runArrow(const Kleisli<MaybeM, A, B>& f, const std::type_identity_t<A>& a) {
    return f.runKleisli(a);
}
template <class A, class B>
std::optional<B> runArrow(const Kleisli<MaybeF, A, B>& f, const std::type_identity_t<A>& a) {
    return f.runKleisli(a);
}
template <class A, class B>
std::vector<B> runArrow(const Kleisli<ListF, A, B>& f, const std::type_identity_t<A>& a) {
    return f.runKleisli(a);
}
template <class A, class B>
B runArrow(const Kleisli<IOm, A, B>& f, const std::type_identity_t<A>& a) {
    // Two calls are needed: runKleisli(a) only gives the IO action, and the trailing call performs
    // it.
    return f.runKleisli(a)();
}

using IP = std::pair<Int, Int>;

// What the arrow of tag P lifted from the pure function f gives on a.
template <class P, class F, class A>
auto pureRun(F f, const A& a) {
    // The expected value goes through the same arrow kind as the value under test, so both sides
    // of a comparison have the same type: a plain value, an optional or a vector, depending on P.
    return runArrow(arr<P, A>(std::move(f)), a);
}

// Arrows can't be compared with each other, so each law is checked by running both sides on the
// same sample inputs. The laws are therefore sampled, not proved.
template <class P>
void checkArrowLaws() {
    auto inc = arr<P, Int>([](Int n) { return n + 1; });
    auto dbl = arr<P, Int>([](Int n) { return n * 2; });
    auto sq = arr<P, Int>([](Int n) { return n * n; });
    auto fst = arr<P, IP>([](const IP& p) { return p.first; });
    const Int inputs[] = {-3, 0, 7};
    const IP pairs[] = {{-3, 4}, {0, 0}, {7, -1}};
    for (Int x : inputs) {
        SCOPED_TRACE(x);
        // Category: identity on both sides, associativity.
        EXPECT_EQ(runArrow(compose(id<P, Int>(), inc), x), runArrow(inc, x));
        EXPECT_EQ(runArrow(compose(inc, id<P, Int>()), x), runArrow(inc, x));
        // With x = 7 both groupings go 7, 8, 16, 256. The three functions don't commute, so a
        // wrong order of composition would show up as a different number.
        EXPECT_EQ(runArrow(compose(sq, compose(dbl, inc)), x), runArrow(compose(compose(sq, dbl), inc), x));
        // andThen takes its arrows in running order and compose in the reverse: 7 gives 16 both
        // ways, while doubling before adding would give 15.
        EXPECT_EQ(runArrow(andThen(inc, dbl), x), runArrow(compose(dbl, inc), x));
        // arr id = id; arr (g . f) = arr f >>> arr g.
        EXPECT_EQ(runArrow(arr<P, Int>([](Int n) { return n; }), x), runArrow(id<P, Int>(), x));
        EXPECT_EQ(runArrow(arr<P, Int>([](Int n) { return (n + 1) * 2; }), x), runArrow(andThen(inc, dbl), x));
        EXPECT_EQ(runArrow(returnA<P, Int>(), x), runArrow(id<P, Int>(), x));
    }
    for (const IP& p : pairs) {
        SCOPED_TRACE(p.first);
        // first (arr f) = arr (first f)
        EXPECT_EQ(runArrow(first<Int>(inc), p), runArrow(arr<P, IP>([](const IP& q) { return IP(q.first + 1, q.second); }), p));
        // first (f >>> g) = first f >>> first g
        EXPECT_EQ(runArrow(first<Int>(andThen(inc, dbl)), p), runArrow(andThen(first<Int>(inc), first<Int>(dbl)), p));
        // first f >>> arr fst = arr fst >>> f
        EXPECT_EQ(runArrow(andThen(first<Int>(inc), fst), p), runArrow(andThen(fst, inc), p));
        // first f >>> arr (id *** g) = arr (id *** g) >>> first f
        auto idG = arr<P, IP>([](const IP& q) { return IP(q.first, q.second * 2); });
        // The two arrows touch different components, so their order can't matter: (7, -1) ends as
        // (8, -2) on both sides.
        EXPECT_EQ(runArrow(andThen(first<Int>(inc), idG), p), runArrow(andThen(idG, first<Int>(inc)), p));
        // second, split and fanout against their pure meaning.
        EXPECT_EQ(runArrow(second<Int>(inc), p), pureRun<P>([](const IP& q) { return IP(q.first, q.second + 1); }, p));
        // split gives each component its own arrow: (-3, 4) becomes (-2, 8).
        EXPECT_EQ(runArrow(split(inc, dbl), p), pureRun<P>([](const IP& q) { return IP(q.first + 1, q.second * 2); }, p));
        // fanout gives one input to both arrows: 7 becomes (8, 14).
        EXPECT_EQ(runArrow(fanout(inc, dbl), p.first), pureRun<P>([](Int n) { return IP(n + 1, n * 2); }, p.first));
    }
    // first (first f) >>> arr assoc = arr assoc >>> first f
    using Nest = std::pair<IP, Int>;
    // Regroups ((a, b), c) as (a, (b, c)), so the component that inc works on is first in both
    // shapes.
    auto assoc = arr<P, Nest>([](const Nest& n) { return std::pair<Int, IP>(n.first.first, IP(n.first.second, n.second)); });
    Nest n{{1, 2}, 3};
    // From ((1, 2), 3) both sides reach (2, (2, 3)). After the regrouping the carried part is a
    // pair, which is why the right side says first<IP> where the left nests first<Int>.
    EXPECT_EQ(runArrow(andThen(first<Int>(first<Int>(inc)), assoc), n), runArrow(andThen(assoc, first<IP>(inc)), n));
}

// P needs more than a choice instance: leftApp and app are used here too, so it must also support
// application.
template <class P>
void checkChoiceLaws() {
    using E = Either<Int, std::string>;
    auto inc = arr<P, Int>([](Int n) { return n + 1; });
    auto dbl = arr<P, Int>([](Int n) { return n * 2; });
    auto len = arr<P, std::string>([](const std::string& s) { return Int(s.size()); });
    // One input for each side, so every law in the loop is seen both where the arrow runs and
    // where the value is passed by.
    const E inputs[] = {Left<Int>{5}, Right<std::string>{"abc"}};
    for (const E& e : inputs) {
        SCOPED_TRACE(e.isLeft() ? "Left" : "Right");
        auto pureLeft = arr<P, E>([](const E& x) -> E {
            if (x.isLeft()) return Left<Int>{x.left() + 1};
            return x;
        });
        // left (arr f) = arr (left f); left (f >>> g) = left f >>> left g.
        EXPECT_EQ(runArrow(left<std::string>(inc), e), runArrow(pureLeft, e));
        // Left 5 goes to 6 and then 12 whether the arrows are joined before or after left; Right
        // "abc" comes out unchanged.
        EXPECT_EQ(runArrow(left<std::string>(andThen(inc, dbl)), e), runArrow(andThen(left<std::string>(inc), left<std::string>(dbl)), e));
        // +++ and ||| against their pure meaning.
        using EI = Either<Int, Int>;
        // Each side has its own arrow and keeps its side: Left 5 becomes Left 6, and Right "abc"
        // becomes Right 3.
        EXPECT_EQ(runArrow(splitEither(inc, len), e), pureRun<P>(
                                                          [](const E& x) -> EI {
                                                              if (x.isLeft()) return Left<Int>{x.left() + 1};
                                                              return Right<Int>{Int(x.right().size())};
                                                          },
                                                          e));
        // fanin drops the side, so both arrows must end in the same type: Left 5 gives 6 and Right
        // "abc" gives 3, both plain Int.
        EXPECT_EQ(runArrow(fanin(inc, len), e), pureRun<P>([](const E& x) { return x.isLeft() ? x.left() + 1 : Int(x.right().size()); }, e));
        // leftApp, through app only, is left.
        EXPECT_EQ(runArrow(leftApp<std::string>(inc), e), runArrow(left<std::string>(inc), e));
    }
    // f >>> arr Left = arr Left >>> left f
    using EI = Either<Int, Int>;
    // Without the stated return type the arrow's output would be Left<Int>, not the Either that
    // left<Int>(inc) takes as its input.
    auto toLeft = arr<P, Int>([](Int n) -> EI { return Left<Int>{n}; });
    EXPECT_EQ(runArrow(andThen(inc, toLeft), 4), runArrow(andThen(toLeft, left<Int>(inc)), 4));
    auto pureRight = [](const EI& x) -> EI {
        if (x.isLeft()) return x;
        return Right<Int>{x.right() + 1};
    };
    // Right 4 becomes Right 5, and on the next line Left 4 stays as it is. Both sides hold Int, so
    // the comparison also depends on the side being kept.
    EXPECT_EQ(runArrow(right<Int>(inc), EI(Right<Int>{4})), pureRun<P>(pureRight, EI(Right<Int>{4})));
    EXPECT_EQ(runArrow(right<Int>(inc), EI(Left<Int>{4})), pureRun<P>(pureRight, EI(Left<Int>{4})));
    // app applies the arrow of the pair to its second component.
    EXPECT_EQ(runArrow(app<P, Int, Int>(), std::pair<App2<P, Int, Int>, Int>(dbl, 21)), pureRun<P>([](Int) { return Int(42); }, Int(0)));
}

TEST(Arrow, LawsOnEveryInstance) {
    {
        // Each kind of arrow has its own block, so its trace label ends with the block and a
        // failure is reported under the right kind.
        SCOPED_TRACE("function");
        checkArrowLaws<FunctionF>();
        checkChoiceLaws<FunctionF>();
    }
    {
        SCOPED_TRACE("defaults");
        checkArrowLaws<FwdF>();
        checkChoiceLaws<FwdF>();
    }
    {
        SCOPED_TRACE("Kleisli Maybe");
        checkArrowLaws<KleisliF<MaybeM>>();
        checkChoiceLaws<KleisliF<MaybeM>>();
    }
    {
        // Optional values are checked a second time because MaybeM and MaybeF are separate tags,
        // each with its own Kleisli type.
        SCOPED_TRACE("Kleisli Maybe table");
        checkArrowLaws<KleisliF<MaybeF>>();
        checkChoiceLaws<KleisliF<MaybeF>>();
    }
    {
        SCOPED_TRACE("Kleisli list");
        checkArrowLaws<KleisliF<ListF>>();
        checkChoiceLaws<KleisliF<ListF>>();
    }
    {
        SCOPED_TRACE("Kleisli IO");
        checkArrowLaws<KleisliF<IOm>>();
        checkChoiceLaws<KleisliF<IOm>>();
    }
}

TEST(Arrow, KleisliOverOptionalStopsAtTheFirstFailure) {
    int calls = 0;
    auto half = kleisli<MaybeM, Int>([](Int n) { return n % 2 == 0 ? std::optional<Int>(n / 2) : std::nullopt; });
    // Counts how often it is reached, which shows whether a failure before it really cut the chain
    // short.
    auto counted = kleisli<MaybeM, Int>([&](Int n) {
        ++calls;
        return std::optional<Int>(n);
    });
    EXPECT_EQ(andThen(half, half).runKleisli(12), std::optional<Int>(3));
    EXPECT_EQ(andThen(half, counted).runKleisli(3), std::nullopt);
    EXPECT_EQ(calls, 0);
    // split runs the arrow of the first component first: half fails on 3 before counted sees the
    // 8.
    EXPECT_EQ(split(half, counted).runKleisli(IP(3, 8)), std::nullopt);
    EXPECT_EQ(calls, 0);
    // Here counted comes first and has already run when half fails on 5. The result is empty, but
    // the call still counts, so calls goes to 1.
    EXPECT_EQ(fanout(counted, half).runKleisli(5), std::nullopt);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fanout(half, half).runKleisli(8), std::optional<IP>(IP(4, 4)));
}

TEST(Arrow, KleisliOverIoRunsEffectsInOrderWhenTheActionRuns) {
    std::vector<std::string> log;
    // Logs its tag with the input and returns the input plus one, so the log shows both the order
    // of effects and the value each arrow was given. The inner action captures tag and n by value
    // because it runs after the call that built it has returned.
    auto say = [&log](std::string tag) {
        return kleisli<IOm, Int>([&log, tag](Int n) {
            return IO<Int>([&log, tag, n] {
                log.push_back(tag + std::to_string(n));
                return n + 1;
            });
        });
    };
    IO<IP> act = split(say("f"), say("g")).runKleisli(IP(1, 2));
    // Building the combined action must have no effects; the log fills only when act is called.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(act(), IP(2, 3));
    EXPECT_EQ(log, (std::vector<std::string>{"f1", "g2"}));
    log.clear();
    EXPECT_EQ(fanout(say("f"), say("g")).runKleisli(5)(), IP(6, 6));
    EXPECT_EQ(andThen(say("a"), say("b")).runKleisli(0)(), 2);
    // The log was last cleared before the fanout, so it covers two runs. f and g both received 5,
    // while b received 1, the result of a on 0.
    EXPECT_EQ(log, (std::vector<std::string>{"f5", "g5", "a0", "b1"}));
    log.clear();
    using E = Either<Int, Int>;
    // Only the arrow for the side that is present runs: Right 9 leaves "r9" in the log and nothing
    // from "l".
    EXPECT_EQ(splitEither(say("l"), say("r")).runKleisli(E(Right<Int>{9}))(), E(Right<Int>{10}));
    EXPECT_EQ(log, (std::vector<std::string>{"r9"}));
}

TEST(Arrow, KleisliZeroAndPlusOfAMonadPlus) {
    // Lists: every result of both arrows, f's first; the zero arrow has none.
    auto around = kleisli<ListF, Int>([](Int n) { return std::vector<Int>{n - 1, n + 1}; });
    auto twice = kleisli<ListF, Int>([](Int n) { return std::vector<Int>{n * 2}; });
    // On 5, around gives 4 and 6, then twice adds 10.
    EXPECT_EQ(plusArrow(around, twice).runKleisli(5), (std::vector<Int>{4, 6, 10}));
    // The extra parentheses keep the commas between the template arguments from being read as
    // separators of macro arguments.
    EXPECT_EQ((zeroArrow<KleisliF<ListF>, Int, Int>().runKleisli(5)), std::vector<Int>{});
    EXPECT_EQ(plusArrow(zeroArrow<KleisliF<ListF>, Int, Int>(), twice).runKleisli(5), std::vector<Int>{10});
    // split of list arrows: every combination, the first arrow's results outermost.
    EXPECT_EQ(split(around, around).runKleisli(IP(0, 10)), (std::vector<IP>{{-1, 9}, {-1, 11}, {1, 9}, {1, 11}}));
    // Optional values: the first arrow that succeeds.
    auto half = kleisli<MaybeF, Int>([](Int n) { return n % 2 == 0 ? std::optional<Int>(n / 2) : std::nullopt; });
    auto neg = kleisli<MaybeF, Int>([](Int n) { return std::optional<Int>(-n); });
    // half succeeds on 8, so neg's answer of -8 is not taken. On 7 half fails and neg gives -7.
    EXPECT_EQ(plusArrow(half, neg).runKleisli(8), std::optional<Int>(4));
    EXPECT_EQ(plusArrow(half, neg).runKleisli(7), std::optional<Int>(-7));
    EXPECT_EQ((zeroArrow<KleisliF<MaybeF>, Int, Int>().runKleisli(1)), std::nullopt);
}

TEST(Arrow, LoopFeedsTheSecondOutputBack) {
    // loop f b: f sees, deferred, the second output it returns.
    using Fed = std::pair<Lazy<Int>, Lazy<Int>>;
    Closure<Fed(const std::pair<Int, Lazy<Int>>&)> f = [](const std::pair<Int, Lazy<Int>>& in) {
        Lazy<Int> d = in.second;
        // The first output reads d only inside a deferred computation. The second output, already
        // known, can then be returned before anything asks for it.
        return Fed(Lazy<Int>([d] { return d.force() * 2; }), Lazy<Int>::ready(in.first + 1));
    };
    Closure<Lazy<Int>(const Int&)> g = loop(f);
    // For input 3 the second output is 4, which comes back as d, so the first output is 8. For 10
    // it is 11, then 22.
    EXPECT_EQ(g(3).force(), 8);
    EXPECT_EQ(g(10).force(), 22);
    // Demanding the fed-back value before f has returned it cannot end.
    Closure<std::pair<Int, Lazy<Int>>(const std::pair<Int, Lazy<Int>>&)> eager = [](const std::pair<Int, Lazy<Int>>& in) {
        // Forces the fed-back value while the pair that supplies it is still being built, so the
        // value depends on itself and NonTermination is thrown.
        return std::pair<Int, Lazy<Int>>(in.second.force(), Lazy<Int>::ready(in.first));
    };
    EXPECT_THROW(loop(eager)(1), NonTermination);
}

TEST(Arrow, KleisliOfAFixedInputIsAFunctorApplicativeAndMonad) {
    auto half = kleisli<MaybeF, Int>([](Int n) { return n % 2 == 0 ? std::optional<Int>(n / 2) : std::nullopt; });
    auto shown = fmap([](Int n) { return std::to_string(n); }, half);
    EXPECT_EQ(shown.runKleisli(8), std::optional<std::string>("4"));
    EXPECT_EQ(shown.runKleisli(7), std::nullopt);
    using KF = Partial<KleisliF<MaybeF>, Int>;
    // The input type is fixed to Int by KF. An arrow made by pure ignores its input, so the 3 has
    // no effect on the result.
    EXPECT_EQ(ApplicativeInstance<KF>::pure(std::string("p")).runKleisli(3), std::optional<std::string>("p"));
    auto neg = kleisli<MaybeF, Int>([](Int n) { return std::optional<Int>(-n); });
    // Both arrows receive the same 6: half gives 3 and neg gives -6. On 5 half fails, and the
    // whole result is empty.
    EXPECT_EQ(liftA2([](Int a, Int b) { return IP(a, b); }, half, neg).runKleisli(6), std::optional<IP>(IP(3, -6)));
    EXPECT_EQ(liftA2([](Int a, Int b) { return IP(a, b); }, half, neg).runKleisli(5), std::nullopt);
    // bind hands the same input to the arrow that the function returns.
    auto then = bind(half, [](Int h) { return kleisli<MaybeF, Int>([h](Int n) { return std::optional<IP>(IP(h, n)); }); });
    // half turns 10 into 5, which reaches the function as h, while the arrow it returns is run on
    // the original 10. Hence (5, 10), not (5, 5).
    EXPECT_EQ(then.runKleisli(10), std::optional<IP>(IP(5, 10)));
    EXPECT_EQ(then.runKleisli(9), std::nullopt);
    // Over IO the operands' effects run left to right, when the action runs.
    std::vector<std::string> log;
    // Unlike the helper of the same name in the IO test above, this one returns its input
    // unchanged, so results can be read straight from the input.
    auto say = [&log](std::string tag) {
        return kleisli<IOm, Int>([&log, tag](Int n) {
            return IO<Int>([&log, tag, n] {
                log.push_back(tag + std::to_string(n));
                return n;
            });
        });
    };
    // The left arrow yields a function and the right one its argument. Wrapping the inner lambda
    // in Closure gives that function a type that can be named. Both arrows get 2, so the result is
    // 2 * 10 + 2 = 22.
    auto ab = ApplicativeInstance<Partial<KleisliF<IOm>, Int>>::ap(fmap([](Int a) { return Closure<Int(const Int&)>([a](const Int& b) { return a * 10 + b; }); }, say("a")), say("b"));
    IO<Int> act = ab.runKleisli(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(act(), 22);
    // The result of "c" is ignored, yet its effect still comes first. "d" is given the same input
    // 4, and its result is the one returned.
    EXPECT_EQ(bind(say("c"), [&](Int) { return say("d"); }).runKleisli(4)(), 4);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2", "c4", "d4"}));
}

TEST(Arrow, KleisliLoopTakesTheFixedPointOfTheAction) {
    using Fed = std::pair<Lazy<Int>, Lazy<Int>>;
    using In = std::pair<Int, Lazy<Int>>;
    // The action gives its second output at once and reads the fed-back value only later.
    std::vector<Int> ran;
    // Logs its plain input each time the action runs, which lets the test tell building the loop
    // from running it.
    Kleisli<IOm, In, Fed> io{[&ran](const In& in) {
        return IO<Fed>([&ran, in] {
            ran.push_back(in.first);
            Lazy<Int> d = in.second;
            return Fed(Lazy<Int>([d] { return d.force() * 2; }), Lazy<Int>::ready(in.first + 1));
        });
    }};
    auto looped = loop(io);
    IO<Lazy<Int>> act = looped.runKleisli(3);
    EXPECT_TRUE(ran.empty());
    // For 3 the second output is 4 and the first doubles it to 8. The next call runs the action
    // afresh, hence two entries in ran.
    EXPECT_EQ(act().force(), 8);
    EXPECT_EQ(act().force(), 8);
    EXPECT_EQ(ran, (std::vector<Int>{3, 3})); // once per run
    Kleisli<Data::Functor::Identity::IdentityF, In, Fed> pure{[](const In& in) {
        Lazy<Int> d = in.second;
        return Data::Functor::Identity::Identity<Fed>{Fed(Lazy<Int>([d] { return d.force() + 100; }), Lazy<Int>::ready(in.first * 3))};
    }};
    // The fed-back value is 5 * 3 = 15, and adding 100 gives 115.
    EXPECT_EQ(loop(pure).runKleisli(5).runIdentity.force(), 115);
    // A failing action fails the loop; demanding the value before the action has given it is a
    // loop of its own.
    Kleisli<MaybeF, In, std::pair<Int, Lazy<Int>>> none{[](const In&) { return std::optional<std::pair<Int, Lazy<Int>>>(); }};
    EXPECT_EQ(loop(none).runKleisli(1), std::nullopt);
    // The force happens while the optional is being built, before there is a second output to feed
    // back. It must stay inside the arrow itself: moved into a deferred computation, it would no
    // longer throw here.
    Kleisli<MaybeF, In, std::pair<Int, Lazy<Int>>> eager{
        [](const In& in) { return std::optional<std::pair<Int, Lazy<Int>>>(std::pair<Int, Lazy<Int>>(in.second.force(), Lazy<Int>::ready(1))); }};
    EXPECT_THROW(loop(eager).runKleisli(1), NonTermination);
    // Checked at compile time: the ArrowLoop concept must reject the list tag.
    static_assert(!ArrowLoop<KleisliF<ListF>>); // lists have no fixed point here
    // The monad tags of Maybe and Identity are the same monads, with the same fixed points.
    Kleisli<MaybeM, In, Fed> just{[](const In& in) {
        Lazy<Int> d = in.second;
        return std::optional<Fed>(Fed(Lazy<Int>([d] { return d.force() - 1; }), Lazy<Int>::ready(in.first + 7)));
    }};
    // The second output is 2 + 7 = 9, and the first takes 1 from it, giving 8.
    EXPECT_EQ(loop(just).runKleisli(2)->force(), 8);
    EXPECT_EQ(loop(Kleisli<MaybeM, In, Fed>{[](const In&) { return std::optional<Fed>(); }}).runKleisli(2), std::nullopt);
    // Reuses the arrow named pure above and only rewraps its result through the other Identity
    // tag, so 115 is expected again. It is captured by reference and must outlive this arrow.
    Kleisli<IdentityM, In, Fed> same{[&pure](const In& in) { return IdentityM::pure(pure.runKleisli(in).runIdentity); }};
    EXPECT_EQ(loop(same).runKleisli(5).runIdentity.force(), 115);
}

TEST(Category, FunctionsFromOneTypeAreAFunctorApplicativeAndMonad) {
    using Reader = Partial<FunctionF, std::string>;
    Closure<Int(const std::string&)> size = [](const std::string& s) { return Int(s.size()); };
    auto shown = fmap([](Int n) { return std::to_string(n) + "!"; }, size);
    EXPECT_EQ(shown("abc"), "3!");
    EXPECT_EQ(ApplicativeInstance<Reader>::pure(Int(7))("ignored"), 7);
    auto both = liftA2([](Int n, const std::string& s) { return s + std::to_string(n); }, size,
                       Closure<std::string(const std::string&)>([](const std::string& s) { return s + ":"; }));
    // Both functions read "ab": size gives 2 and the other gives "ab:". The combining function
    // puts the text first, although the number is its first argument.
    EXPECT_EQ(both("ab"), "ab:2");
    // bind passes the one argument to both functions.
    auto k = [](Int n) { return Closure<std::string(const std::string&)>([n](const std::string& s) { return s.substr(0, std::size_t(n - 1)); }); };
    // size gives 4 for "abcd"; k(4) then reads the same string and keeps its first three
    // characters.
    EXPECT_EQ(bind(size, k)("abcd"), "abc");
    // Traversing into functions: one function giving the structure of the results.
    auto f = traverse<Reader>([](Int i) { return Closure<Int(const std::string&)>([i](const std::string& s) { return i * Int(s.size()); }); },
                              std::vector<Int>{1, 2, 3});
    // Every function in the result is given "xy", of length 2, so 1, 2, 3 become 2, 4, 6.
    EXPECT_EQ(f("xy"), (std::vector<Int>{2, 4, 6}));
}

TEST(ArrowMonad, MonadOverAnArrowApply) {
    using FM = ArrowMonadF<FunctionF>;
    // An ArrowMonad value is an arrow from Unit, so passing unit is what gets the result out.
    auto run = [](const auto& m) { return m.runArrowMonad(unit); };
    auto three = ApplicativeInstance<FM>::pure(Int(3));
    EXPECT_EQ(run(three), 3);
    EXPECT_EQ(run(fmap([](Int n) { return n * 2; }, three)), 6);
    // Subtraction shows the order of the operands: 3 - 10 is -7, and swapped operands would give
    // 7.
    EXPECT_EQ(run(liftA2([](Int a, Int b) { return a - b; }, three, ApplicativeInstance<FM>::pure(Int(10)))), -7);
    // Left identity and associativity of bind.
    auto k = [](Int n) { return ApplicativeInstance<FM>::pure(std::to_string(n)); };
    auto h = [](const std::string& s) { return ApplicativeInstance<FM>::pure(Int(s.size())); };
    EXPECT_EQ(run(bind(three, k)), run(k(3)));
    // Both groupings go from 12345 to "12345" to its length, 5.
    EXPECT_EQ(run(bind(bind(ApplicativeInstance<FM>::pure(Int(12345)), k), h)),
              run(bind(ApplicativeInstance<FM>::pure(Int(12345)), [&](Int n) { return bind(k(n), h); })));
}

TEST(ArrowMonad, OverKleisliIoRunsEffectsInOrder) {
    using P = KleisliF<IOm>;
    using AM = ArrowMonadF<P>;
    std::vector<std::string> log;
    // The arrow ignores its Unit input; the tag to log and the value to return are fixed when it
    // is built. The action copies tag and v but refers to log, which must outlive it.
    auto say = [&log](std::string tag, Int v) {
        return ArrowMonad<P, Int>{kleisli<IOm, Unit>([&log, tag, v](Unit) {
            return IO<Int>([&log, tag, v] {
                log.push_back(tag);
                return v;
            });
        })};
    };
    auto both = liftA2([](Int a, Int b) { return a * 10 + b; }, say("x", 1), say("y", 2));
    // The next action depends on the earlier result: 1 * 10 + 2 = 12 makes the tag "z12" and the
    // return value 13. The tag in the log thus proves that bind passed the combined value on.
    auto chained = MonadInstance<AM>::bind(both, [&](Int n) { return say("z" + std::to_string(n), n + 1); });
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(chained.runArrowMonad.runKleisli(unit)(), 13);
    EXPECT_EQ(log, (std::vector<std::string>{"x", "y", "z12"}));
}

TEST(ArrowMonad, AlternativeOverAnArrowPlus) {
    using P = KleisliF<ListF>;
    using AM = ArrowMonadF<P>;
    // An arrow from Unit into lists is in effect just a list, so the alternative can be checked as
    // plain concatenation.
    auto values = [](std::vector<Int> xs) { return ArrowMonad<P, Int>{kleisli<ListF, Unit>([xs](Unit) { return xs; })}; };
    auto both = AlternativeInstance<AM>::alt(values({1, 2}), values({3}));
    EXPECT_EQ(both.runArrowMonad.runKleisli(unit), (std::vector<Int>{1, 2, 3}));
    // empty takes no argument to deduce from, so its element type is named. Its arrow gives no
    // results at all.
    EXPECT_EQ(AlternativeInstance<AM>::empty<Int>().runArrowMonad.runKleisli(unit), std::vector<Int>{});
}

} // namespace arrow_test_cpp
