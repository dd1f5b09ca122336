// Category and the arrow classes: their laws on the function arrow, on Kleisli arrows over
// optional values and IO, and on an arrow that takes every default.
#include "qz/Arrow.hpp"
#include "qz/Category.hpp"
#include "qz/IO.hpp"
#include "qz/Monad.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace arrow_test_cpp {

using namespace qz;

// An arrow that defines only id, compose, arr, first, left and app: everything else comes from
// the defaults.
template <class A, class B>
struct Fwd {
    std::function<B(const A&)> run;
};
struct FwdF {
    template <class A, class B>
    using apply2 = Fwd<A, B>;
};

} // namespace arrow_test_cpp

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
    template <class A, class B, class C>
    static arrow_test_cpp::Fwd<A, C> compose(arrow_test_cpp::Fwd<B, C> f, arrow_test_cpp::Fwd<A, B> g) {
        return {[f, g](const A& a) { return f.run(g.run(a)); }};
    }
};
template <>
struct qz::ArrowInstance<arrow_test_cpp::FwdF> : qz::ArrowDefaults<arrow_test_cpp::FwdF> {
    template <class A, class F>
    static auto arr(F f) {
        return arrow_test_cpp::Fwd<A, std::decay_t<std::invoke_result_t<F&, const A&>>>{std::move(f)};
    }
    template <class D, class B, class C>
    static arrow_test_cpp::Fwd<std::pair<B, D>, std::pair<C, D>> first(arrow_test_cpp::Fwd<B, C> f) {
        return {[f](const std::pair<B, D>& p) { return std::pair<C, D>(f.run(p.first), p.second); }};
    }
};
template <>
struct qz::ArrowChoiceInstance<arrow_test_cpp::FwdF> : qz::ArrowChoiceDefaults<arrow_test_cpp::FwdF> {
    template <class D, class B, class C>
    static arrow_test_cpp::Fwd<Either<B, D>, Either<C, D>> left(arrow_test_cpp::Fwd<B, C> f) {
        return {[f](const Either<B, D>& e) -> Either<C, D> {
            if (e.isLeft()) return Left<C>{f.run(e.left())};
            return Right<D>{e.right()};
        }};
    }
};
template <>
struct qz::ArrowApplyInstance<arrow_test_cpp::FwdF> {
    template <class B, class C>
    static arrow_test_cpp::Fwd<std::pair<arrow_test_cpp::Fwd<B, C>, B>, C> app() {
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
template <class A, class B>
B runArrow(const Fwd<A, B>& f, const std::type_identity_t<A>& a) {
    return f.run(a);
}
template <class A, class B>
std::optional<B> runArrow(const Kleisli<MaybeM, A, B>& f, const std::type_identity_t<A>& a) {
    return f.runKleisli(a);
}
template <class A, class B>
B runArrow(const Kleisli<IOm, A, B>& f, const std::type_identity_t<A>& a) {
    return f.runKleisli(a)();
}

using IP = std::pair<Int, Int>;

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
        EXPECT_EQ(runArrow(compose(sq, compose(dbl, inc)), x), runArrow(compose(compose(sq, dbl), inc), x));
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
        EXPECT_EQ(runArrow(andThen(first<Int>(inc), idG), p), runArrow(andThen(idG, first<Int>(inc)), p));
        // second, split and fanout against their pure meaning.
        EXPECT_EQ(runArrow(second<Int>(inc), p), IP(p.first, p.second + 1));
        EXPECT_EQ(runArrow(split(inc, dbl), p), IP(p.first + 1, p.second * 2));
        EXPECT_EQ(runArrow(fanout(inc, dbl), p.first), IP(p.first + 1, p.first * 2));
    }
    // first (first f) >>> arr assoc = arr assoc >>> first f
    using Nest = std::pair<IP, Int>;
    auto assoc = arr<P, Nest>([](const Nest& n) { return std::pair<Int, IP>(n.first.first, IP(n.first.second, n.second)); });
    Nest n{{1, 2}, 3};
    EXPECT_EQ(runArrow(andThen(first<Int>(first<Int>(inc)), assoc), n), runArrow(andThen(assoc, first<IP>(inc)), n));
}

template <class P>
void checkChoiceLaws() {
    using E = Either<Int, std::string>;
    auto inc = arr<P, Int>([](Int n) { return n + 1; });
    auto dbl = arr<P, Int>([](Int n) { return n * 2; });
    auto len = arr<P, std::string>([](const std::string& s) { return Int(s.size()); });
    const E inputs[] = {Left<Int>{5}, Right<std::string>{"abc"}};
    for (const E& e : inputs) {
        SCOPED_TRACE(e.isLeft() ? "Left" : "Right");
        auto pureLeft = arr<P, E>([](const E& x) -> E {
            if (x.isLeft()) return Left<Int>{x.left() + 1};
            return x;
        });
        // left (arr f) = arr (left f); left (f >>> g) = left f >>> left g.
        EXPECT_EQ(runArrow(left<std::string>(inc), e), runArrow(pureLeft, e));
        EXPECT_EQ(runArrow(left<std::string>(andThen(inc, dbl)), e), runArrow(andThen(left<std::string>(inc), left<std::string>(dbl)), e));
        // +++ and ||| against their pure meaning.
        auto sides = runArrow(splitEither(inc, len), e);
        using EI = Either<Int, Int>;
        EXPECT_EQ(sides, e.isLeft() ? EI(Left<Int>{6}) : EI(Right<Int>{3}));
        EXPECT_EQ(runArrow(fanin(inc, len), e), e.isLeft() ? 6 : 3);
        // leftApp, through app only, is left.
        EXPECT_EQ(runArrow(leftApp<std::string>(inc), e), runArrow(left<std::string>(inc), e));
    }
    // f >>> arr Left = arr Left >>> left f
    using EI = Either<Int, Int>;
    auto toLeft = arr<P, Int>([](Int n) -> EI { return Left<Int>{n}; });
    EXPECT_EQ(runArrow(andThen(inc, toLeft), 4), runArrow(andThen(toLeft, left<Int>(inc)), 4));
    EXPECT_EQ(runArrow(right<Int>(inc), EI(Right<Int>{4})), EI(Right<Int>{5}));
    EXPECT_EQ(runArrow(right<Int>(inc), EI(Left<Int>{4})), EI(Left<Int>{4}));
    // app applies the arrow of the pair to its second component.
    EXPECT_EQ(runArrow(app<P, Int, Int>(), std::pair<App2<P, Int, Int>, Int>(dbl, 21)), 42);
}

TEST(Arrow, LawsOnEveryInstance) {
    {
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
        SCOPED_TRACE("Kleisli IO");
        checkArrowLaws<KleisliF<IOm>>();
        checkChoiceLaws<KleisliF<IOm>>();
    }
}

TEST(Arrow, KleisliOverOptionalStopsAtTheFirstFailure) {
    int calls = 0;
    auto half = kleisli<MaybeM, Int>([](Int n) { return n % 2 == 0 ? std::optional<Int>(n / 2) : std::nullopt; });
    auto counted = kleisli<MaybeM, Int>([&](Int n) {
        ++calls;
        return std::optional<Int>(n);
    });
    EXPECT_EQ(andThen(half, half).runKleisli(12), std::optional<Int>(3));
    EXPECT_EQ(andThen(half, counted).runKleisli(3), std::nullopt);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(split(half, counted).runKleisli(IP(3, 8)), std::nullopt);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(fanout(counted, half).runKleisli(5), std::nullopt);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fanout(half, half).runKleisli(8), std::optional<IP>(IP(4, 4)));
}

TEST(Arrow, KleisliOverIoRunsEffectsInOrderWhenTheActionRuns) {
    std::vector<std::string> log;
    auto say = [&log](std::string tag) {
        return kleisli<IOm, Int>([&log, tag](Int n) {
            return IO<Int>([&log, tag, n] {
                log.push_back(tag + std::to_string(n));
                return n + 1;
            });
        });
    };
    IO<IP> act = split(say("f"), say("g")).runKleisli(IP(1, 2));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(act(), IP(2, 3));
    EXPECT_EQ(log, (std::vector<std::string>{"f1", "g2"}));
    log.clear();
    EXPECT_EQ(fanout(say("f"), say("g")).runKleisli(5)(), IP(6, 6));
    EXPECT_EQ(andThen(say("a"), say("b")).runKleisli(0)(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"f5", "g5", "a0", "b1"}));
    log.clear();
    using E = Either<Int, Int>;
    EXPECT_EQ(splitEither(say("l"), say("r")).runKleisli(E(Right<Int>{9}))(), E(Right<Int>{10}));
    EXPECT_EQ(log, (std::vector<std::string>{"r9"}));
}

TEST(Arrow, LoopFeedsTheSecondOutputBack) {
    // loop f b: f sees, deferred, the second output it returns.
    using Fed = std::pair<Lazy<Int>, Lazy<Int>>;
    Closure<Fed(const std::pair<Int, Lazy<Int>>&)> f = [](const std::pair<Int, Lazy<Int>>& in) {
        Lazy<Int> d = in.second;
        return Fed(Lazy<Int>([d] { return d.force() * 2; }), Lazy<Int>::ready(in.first + 1));
    };
    Closure<Lazy<Int>(const Int&)> g = loop(f);
    EXPECT_EQ(g(3).force(), 8);
    EXPECT_EQ(g(10).force(), 22);
    // Demanding the fed-back value before f has returned it cannot end.
    Closure<std::pair<Int, Lazy<Int>>(const std::pair<Int, Lazy<Int>>&)> eager = [](const std::pair<Int, Lazy<Int>>& in) {
        return std::pair<Int, Lazy<Int>>(in.second.force(), Lazy<Int>::ready(in.first));
    };
    EXPECT_THROW(loop(eager)(1), NonTermination);
}

} // namespace arrow_test_cpp
