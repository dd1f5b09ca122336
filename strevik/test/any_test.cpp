// The erased AnyStream: the same Steps as the fused pipelines it was made from, random
// pipelines built at run time against a list model, states above the inline size, and fmap.
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <random>

namespace any_test_cpp {

using namespace strevik_fixtures;
using AS = SM::AnyStream<BoxM, Int>;

// The comparison covers the whole step sequence and not just the elements, so an erased layer that
// swallowed or added a skip would fail even with the right values. The fixed seed makes each run
// draw the same 200 cases.
TEST(Any, ErasedStepsMatchTheFusedOnes) {
    std::mt19937_64 gen(57);
    for (int round = 0; round < 200; ++round) {
        std::vector<Entry> es;
        const int n = static_cast<int>(gen() % 12);
        // A nonzero remainder of 4 gives a yield, so about one entry in four is a skip.
        for (int i = 0; i < n; ++i) es.push_back(gen() % 4 ? Y(static_cast<Int>(gen() % 10)) : K);
        // k runs from -1 to 4, so take also meets a negative and a zero count; m runs from 0 to 3.
        const Int k = static_cast<Int>(gen() % 6) - 1, m = static_cast<Int>(gen() % 4);
        SCOPED_TRACE(round);
        auto base = script(es);
        auto f = [m](Int x) { return x * m + 1; };
        // The divisor m + 2 lies between 2 and 5, so the remainder is defined for every m drawn.
        auto p = [m](Int x) { return x % (m + 2) != 0; };
        auto fused = SM::take(k, SM::filter(p, SM::map(f, SM::zipWith(std::plus<Int>(), base, SM::drop(m, base)))));
        // Same pipeline as fused, with an erasure after every stage below take, both zip inputs
        // included.
        auto erased = SM::take(k, SM::anyStream(SM::filter(p, SM::anyStream(SM::map(f, SM::anyStream(SM::zipWith(std::plus<Int>(), SM::anyStream(base),
                                                                                                                   SM::anyStream(SM::drop(m, base)))))))));
        EXPECT_EQ(steps(erased), steps(fused));
        // Here the inner streams are erased too, so the outer state has to carry an erased stream.
        // The running sums of base are not negative, so x % 3 gives 0 to 2 copies: with m = 1, a
        // sum of 5 becomes 6, 6 and a sum of 3 becomes nothing.
        auto nested = SM::concatMap([m](Int x) { return SM::anyStream(SM::replicate(x % 3, x + m)); }, SM::anyStream(SM::scanl1(std::plus<Int>(), base)));
        auto nestedFused = SM::concatMap([m](Int x) { return SM::replicate(x % 3, x + m); }, SM::scanl1(std::plus<Int>(), base));
        EXPECT_EQ(steps(nested), steps(nestedFused));
    }
}

// One stage of a pipeline chosen at run time, applied to the erased stream and to a list.
struct Stage {
    // Selects the same case in applyStage and in model, so the two switches must keep their
    // numbering in step. The random test draws 0 to 7, and 7 lands in default, the uniq stage.
    int op;
    Int arg;
};
AS applyStage(const Stage& s, AS in) {
    switch (s.op) {
    // The lambdas copy s.arg instead of holding the reference s: the caller's Stage is a loop
    // local that is gone by the time the stream is consumed.
    case 0: return SM::anyStream(SM::map([a = s.arg](Int x) { return x + a; }, std::move(in)));
    case 1: return SM::anyStream(SM::filter([a = s.arg](Int x) { return (x + a) % 3 != 0; }, std::move(in)));
    case 2: return SM::anyStream(SM::take(s.arg, std::move(in)));
    case 3: return SM::anyStream(SM::drop(s.arg, std::move(in)));
    case 4: return SM::anyStream(SM::cons(s.arg, std::move(in)));
    case 5: return SM::anyStream(SM::postscanl(std::plus<Int>(), s.arg, std::move(in)));
    // An arg of 0 or 3 gives zero copies and empties the stream, while 4 gives one copy of each
    // element.
    case 6: return SM::anyStream(SM::concatMap([a = s.arg](Int x) { return SM::replicate(a % 3, x); }, std::move(in)));
    default: return SM::anyStream(SM::uniq(std::move(in)));
    }
}
// Computes on a plain vector what applyStage's stage of the same number should yield, in loops
// that use none of the stream code.
std::vector<Int> model(const Stage& s, std::vector<Int> xs) {
    std::vector<Int> out;
    switch (s.op) {
    case 0: for (Int x : xs) out.push_back(x + s.arg); break;
    case 1: for (Int x : xs) if ((x + s.arg) % 3 != 0) out.push_back(x); break;
    case 2: for (std::size_t i = 0; i < xs.size() && static_cast<Int>(i) < s.arg; ++i) out.push_back(xs[i]); break;
    case 3: for (std::size_t i = 0; i < xs.size(); ++i) if (static_cast<Int>(i) >= s.arg) out.push_back(xs[i]); break;
    case 4: out.push_back(s.arg); out.insert(out.end(), xs.begin(), xs.end()); break;
    // The start value itself is not emitted: arg 2 over 1, 3 gives 3, 6.
    case 5: { Int acc = s.arg; for (Int x : xs) out.push_back(acc += x); } break;
    case 6: for (Int x : xs) for (Int j = 0; j < s.arg % 3; ++j) out.push_back(x); break;
    // Only neighbouring repeats are dropped, so 1, 1, 2, 1 becomes 1, 2, 1. The i == 0 test must
    // come first, because out is still empty then and has no back().
    default: for (std::size_t i = 0; i < xs.size(); ++i) if (i == 0 || xs[i] != out.back()) out.push_back(xs[i]); break;
    }
    return out;
}

TEST(Any, RandomPipelinesAgreeWithAListModel) {
    std::mt19937_64 gen(5701);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::vector<Int> xs;
        // Values from 0 to 4 make equal neighbours likely, which gives the uniq stage something to
        // drop.
        for (int i = static_cast<int>(gen() % 10); i > 0; --i) xs.push_back(static_cast<Int>(gen() % 5));
        AS s = SM::anyStream(SM::fromList(xs));
        std::vector<Int> want = xs;
        for (int depth = static_cast<int>(gen() % 6); depth > 0; --depth) {
            // Braced initialisers are evaluated left to right, so op is drawn before arg and the
            // sequence of cases stays reproducible.
            Stage st{static_cast<int>(gen() % 8), static_cast<Int>(gen() % 5)};
            s = applyStage(st, std::move(s));
            want = model(st, std::move(want));
        }
        EXPECT_EQ(elems(s), want);
        EXPECT_EQ(elems(s), want); // a stream value runs again from its initial state
    }
}

TEST(Any, LargeStatesLiveOnTheHeap) {
    struct Big {
        Int xs[8];
        Int i;
    };
    // Guards the premise of the test: if the inline buffer grew to hold nine Ints, the build would
    // stop here instead of the test quietly covering inline states.
    static_assert(!AS::state_type::fitsInline<Big>);
    auto step = [](const Big& b) {
        using St = SM::Step<Big, Int>;
        // Advances a copy and leaves b as it was, so a state that is still held can be stepped
        // again with the same result. The stream ends at i = 3, before the zero-filled rest of xs.
        Big n = b;
        ++n.i;
        return Box<St>{b.i < 3 ? St::yield(b.xs[b.i], n) : St::done()};
    };
    auto big = SM::anyStream(SM::Stream<BoxM, Big, decltype(step)>{step, Big{{4, 5, 6}, 0}});
    auto copy = big;
    EXPECT_EQ(elems(copy), (std::vector<Int>{4, 5, 6}));
    std::vector<AS> many{big, SM::anyStream(ints({1})), big};
    // Assignment replaces a Big state with one of another type. many[2] was built from the same
    // big as many[0], so its elements show that the replaced state was not shared destructively.
    many[0] = many[1];
    EXPECT_EQ(elems(many[0]), (std::vector<Int>{1}));
    EXPECT_EQ(elems(many[2]), (std::vector<Int>{4, 5, 6}));
    auto strs = SM::anyStream(SM::fromList(std::vector<std::string>{"a", "b"}));
    auto strs2 = strs;
    EXPECT_EQ(SM::toList(strs2).unBox, (std::vector<std::string>{"a", "b"}));
}

TEST(Any, FunctorInstance) {
    AS s = SM::anyStream(script({Y(1), K, Y(2)}));
    EXPECT_EQ(steps(qz::fmap([](Int x) { return x * 3; }, s)), "Y3 K Y6 D");
    // Replacing, like mapping, touches yields only; the skip stays in its place.
    EXPECT_EQ(steps(qz::FunctorInstance<SM::StreamF<BoxM>>::replace(Int(0), s)), "Y0 K Y0 D");
    // Erasing an already erased stream must not change its steps.
    EXPECT_EQ(steps(SM::anyStream(s)), steps(s));
    static_assert(std::is_same_v<qz::App<SM::StreamF<BoxM>, Int>, AS>);
    static_assert(std::is_same_v<qz::TagOf<AS>, SM::StreamF<BoxM>>);
}

TEST(Any, StepFunctor) {
    using St = SM::Step<int, Int>;
    using StF = qz::FunctorInstance<SM::StepF<int>>;
    // The factory takes the element first and the state second, the reverse of the template
    // arguments. Mapping turns element 1 into 2 and leaves state 7 alone.
    EXPECT_EQ(StF::fmap([](Int x) { return x + 1; }, St::yield(1, 7)), (SM::Step<int, Int>::yield(2, 7)));
    EXPECT_EQ(StF::fmap([](Int x) { return x + 1; }, St::skip(7)), St::skip(7));
    EXPECT_EQ(StF::fmap([](Int x) { return x + 1; }, St::done()), St::done());
    // The element type may change from Int to string while the state type stays int.
    EXPECT_EQ(StF::replace(std::string("y"), St::yield(1, 7)), (SM::Step<int, std::string>::yield("y", 7)));
}

TEST(Any, BoxTables) {
    EXPECT_EQ(qz::fmap([](Int x) { return x + 1; }, Box<Int>{1}).unBox, 2);
    EXPECT_EQ(qz::ApplicativeInstance<BoxM>::pure(Int(3)).unBox, 3);
    EXPECT_EQ(qz::ApplicativeInstance<BoxM>::liftA2(std::plus<Int>(), Box<Int>{1}, Box<Int>{2}).unBox, 3);
    // then_ keeps the second value, and before, further down, keeps the first.
    EXPECT_EQ(qz::ApplicativeInstance<BoxM>::then_(Box<Int>{1}, Box<Int>{2}).unBox, 2);
    EXPECT_EQ(qz::MonadInstance<BoxM>::bind(Box<Int>{4}, [](Int x) { return Box<Int>{x * 2}; }).unBox, 8);
    EXPECT_EQ(qz::ApplicativeInstance<BoxM>::before(Box<Int>{1}, Box<Int>{2}).unBox, 1);
    EXPECT_EQ(qz::FunctorInstance<BoxM>::replace(Int(5), Box<Int>{1}).unBox, 5);
    EXPECT_EQ(SM::unBox(Box<Int>{6}), 6);
    // A stream's monad is deduced from its step function.
    auto step = [](Int i) {
        using St = SM::Step<Int, Int>;
        return Box<St>{i < 2 ? St::yield(i, i + 1) : St::done()};
    };
    SM::Stream deduced{step, Int(0)};
    static_assert(std::is_same_v<SM::MonadT<decltype(deduced)>, BoxM>);
    EXPECT_EQ(elems(deduced), (std::vector<Int>{0, 1}));
    // The monad is named explicitly here. The first step is already done, so length is an optional
    // holding 0, which is different from an empty optional.
    auto built = SM::stream<qz::MaybeM>([](Int) { return std::optional(SM::Step<Int, Int>::done()); }, Int(0));
    EXPECT_EQ(SM::length(built), std::optional<Int>(0));
    EXPECT_EQ(SM::liftBox<qz::MaybeM>(Box<Int>{2}), std::optional<Int>(2));
}

} // namespace any_test_cpp
