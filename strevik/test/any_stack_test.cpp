// Erased streams stacked on erased streams, as a program builds a pipeline one stage at a time
// (s = anyStream(map(f, s)), s = anyStream(cons(x, s)) in a loop): every element comes out right
// however deep the stack, a step copies no state chain (a counting state shows the copies of the
// innermost state growing with the elements, not with elements times depth), and stepping,
// copying and releasing a stack 100,000 deep stays within the C++ stack.
#include "fixtures.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace any_stack_test_cpp {

using namespace strevik_fixtures;
using AS = SM::AnyStream<BoxM, Int>;

// A state that counts its copies (moves are free), kept inline but not trivially copyable.
std::atomic<long> copies{0};
struct Counted {
    Int i;
    explicit Counted(Int v) noexcept : i(v) {}
    Counted(const Counted& o) noexcept : i(o.i) { copies.fetch_add(1, std::memory_order_relaxed); }
    Counted(Counted&& o) noexcept = default;
    Counted& operator=(const Counted& o) noexcept {
        i = o.i;
        copies.fetch_add(1, std::memory_order_relaxed);
        return *this;
    }
    Counted& operator=(Counted&&) noexcept = default;
};
static_assert(AS::state_type::fitsInline<Counted> && !SM::detail::trivialCopy<Counted>);

// 0, 1, ..., n - 1 over a Counted state, its step taking the state as the caller gives it.
template <class M = BoxM>
auto counted(Int n) {
    auto step = [n](Counted c) {
        using St = SM::Step<Counted, Int>;
        const Int i = c.i;
        if (i >= n) return qz::pure<M>(St::done());
        c.i = i + 1;
        return qz::pure<M>(St::yield(i, std::move(c)));
    };
    return SM::Stream<M, Counted, decltype(step)>{step, Counted(0)};
}

template <class M = BoxM>
SM::AnyStream<M, Int> mapStack(Int n, int depth) {
    SM::AnyStream<M, Int> s = SM::anyStream(counted<M>(n));
    for (int i = 0; i < depth; ++i) s = SM::anyStream(SM::map([](Int x) { return x + 1; }, std::move(s)));
    return s;
}

struct StackCase {
    const char* name;
    int depth;
    Int n; // elements of the counting stream at the bottom
};

TEST(AnyStack, MapStacksCopyNoChain) {
    // Each element passes through every layer; the bottom state is copied a bounded number of
    // times per element whatever the depth (a step that copied the chain below it would copy
    // it once per layer).
    for (const StackCase& c : {StackCase{"shallow", 1, 40}, StackCase{"300 deep", 300, 40}, StackCase{"20000 deep", static_cast<int>(qz_test::deepSize(20000, 5000)), 40}}) {
        SCOPED_TRACE(c.name);
        AS s = mapStack(c.n, c.depth);
        std::vector<Int> want;
        for (Int i = 0; i < c.n; ++i) want.push_back(i + c.depth);
        copies = 0;
        EXPECT_EQ(SM::toList(s).unBox, want);
        EXPECT_LE(copies.load(), 2 * (c.n + 1));
        copies = 0;
        EXPECT_EQ(SM::foldl_([](Int a, Int x) { return a + x; }, Int(0), std::move(s)).unBox, c.n * (c.n - 1) / 2 + c.n * c.depth);
        EXPECT_LE(copies.load(), 2 * (c.n + 1));
    }
}

TEST(AnyStack, ConsAndSnocStacks) {
    // Every layer adds an element, which the layers above pass on: the steps grow with the
    // square of the depth, the copies of the bottom state only with the elements.
    for (const StackCase& c : {StackCase{"300 deep", 300, 5}, StackCase{"2000 deep", static_cast<int>(qz_test::deepSize(2000, 600)), 5}}) {
        SCOPED_TRACE(c.name);
        AS front = SM::anyStream(counted(c.n));
        AS back = SM::anyStream(counted(c.n));
        AS both = SM::anyStream(counted(c.n));
        std::vector<Int> wantFront, wantBack, wantBoth;
        for (Int i = 0; i < c.depth; ++i) {
            front = SM::anyStream(SM::cons(1000 + i, std::move(front)));
            back = SM::anyStream(SM::snoc(std::move(back), 1000 + i));
            both = SM::anyStream(SM::append(SM::anyStream(ints({-i})), std::move(both)));
        }
        for (Int i = c.depth - 1; i >= 0; --i) wantFront.push_back(1000 + i);
        for (Int i = c.depth - 1; i >= 0; --i) wantBoth.push_back(-i);
        for (Int i = 0; i < c.n; ++i) {
            wantFront.push_back(i);
            wantBack.push_back(i);
            wantBoth.push_back(i);
        }
        for (Int i = 0; i < c.depth; ++i) wantBack.push_back(1000 + i);
        copies = 0;
        EXPECT_EQ(elems(front), wantFront);
        EXPECT_EQ(elems(back), wantBack);
        EXPECT_EQ(elems(both), wantBoth);
        EXPECT_LE(copies.load(), 3 * 2 * (c.n + 1));
    }
}

TEST(AnyStack, CopiesShareTheChainAndStayIndependent) {
    // A copy of a deep stream shares its boxed states; stepping one copy from a state it gives
    // up must not move anything out of a box the other still holds.
    AS s = mapStack(6, 500);
    copies = 0;
    AS t = s;
    EXPECT_EQ(copies.load(), 0);
    const std::vector<Int> want{500, 501, 502, 503, 504, 505};
    EXPECT_EQ(SM::toList(std::move(t)).unBox, want);
    EXPECT_EQ(elems(s), want);
    EXPECT_EQ(steps(s), "Y500 Y501 Y502 Y503 Y504 Y505 D");
    // The same state stepped twice, once kept and once given up, gives the same step.
    auto kept = s.step(s.s0).unBox;
    auto again = s.step(SM::AnyState<BoxM, Int>(s.s0)).unBox;
    ASSERT_TRUE(kept.isYield() && again.isYield());
    EXPECT_EQ(kept.x(), again.x());
    EXPECT_EQ(steps(SM::Stream<BoxM, SM::AnyState<BoxM, Int>, SM::AnyStep<BoxM, Int>>{s.step, kept.s()}),
              "Y501 Y502 Y503 Y504 Y505 D");
    // Two threads consuming copies of one stack at once.
    std::vector<Int> r1, r2;
    std::thread a([&] { r1 = SM::toList(AS(s)).unBox; });
    std::thread b([&] { r2 = SM::toList(AS(s)).unBox; });
    a.join();
    b.join();
    EXPECT_EQ(r1, want);
    EXPECT_EQ(r2, want);
}

TEST(AnyStack, HundredThousandDeepOnASmallStack) {
    // Building, copying, stepping to the end and releasing a stack of 100,000 erased layers,
    // over Box and over IO, from a thread whose stack holds a few thousand frames.
    constexpr int depth = static_cast<int>(qz_test::deepSize(100000, 20000));
    std::vector<Int> boxed, io;
    std::size_t steps = 0;
    qz_test::onSmallStack([&] {
        AS s = mapStack(3, depth);
        AS copy = s;
        boxed = SM::toList(std::move(copy)).unBox;
        auto st = s.step(s.s0).unBox;
        steps = st.isYield() ? 1 : 0;
        auto ios = mapStack<qz::IOm>(3, depth);
        io = SM::toList(ios)();
    });
    EXPECT_EQ(boxed, (std::vector<Int>{depth, depth + 1, depth + 2}));
    EXPECT_EQ(io, (std::vector<Int>{depth, depth + 1, depth + 2}));
    EXPECT_EQ(steps, 1u);
}

} // namespace any_stack_test_cpp
