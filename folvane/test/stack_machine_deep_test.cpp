// Long chains of style-stack steps, in either nesting and through recursion in the bound
// function, run and are freed in small stack; pushing and popping a style leaves the styles
// beneath it where they are.
#include "Folvane/Render/Util/StackMachine.hpp"

#include "qz/Traversable.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stack_machine_deep_test_cpp {
namespace SM = qz::Folvane::Render::Util::StackMachine;
using qz::Unit;

// A count as output: appending adds.
struct Cnt {
    long n = 0;
    friend bool operator==(const Cnt&, const Cnt&) = default;
};
} // namespace stack_machine_deep_test_cpp

template <>
struct qz::MonoidInstance<stack_machine_deep_test_cpp::Cnt> {
    using Cnt = stack_machine_deep_test_cpp::Cnt;
    static Cnt mempty() { return {0}; }
    static Cnt mappend(const Cnt& a, const Cnt& b) { return {a.n + b.n}; }
};

namespace stack_machine_deep_test_cpp {
using M = SM::StackMachineM<Cnt, int>;
using Step = SM::StackMachine<Cnt, int, long>;

Step count(long w) {
    return qz::then_(SM::writeOutput<int>(Cnt{w}), qz::pure<M>(w));
}
// k more steps through the bound function, each writing 1 and pushing its number.
Step pushMore(long k) {
    return qz::bind(qz::then_(SM::pushStyle<Cnt, int>(static_cast<int>(k)), count(1)), [k](long x) {
        return k == 1 ? qz::pure<M>(x) : qz::fmap([x](long y) { return x + y; }, pushMore(k - 1));
    });
}
Step popOn(long k, long acc) {
    return qz::bind(SM::unsafePopStyle<Cnt, int>(), [k, acc](int s) {
        return k == 1 ? qz::then_(SM::writeOutput<int>(Cnt{1}), qz::pure<M>(acc + s)) : popOn(k - 1, acc + s);
    });
}

// Long enough to overflow a small stack if anything nested a call per step.
constexpr long n = qz_test::deepSize(100'000, 20'000);

TEST(StackMachineDeep, LongChainsRunAndFreeInSmallStack) {
    struct Case {
        const char* name;
        std::function<Step()> make;
        SM::Styles<int> start;
        long result;
        long out;
        std::size_t depth; // of the final stack
    } cases[] = {
        {"mapM_ of writes",
         [] {
             std::vector<int> xs(static_cast<std::size_t>(n), 1);
             return qz::fmap([](Unit) { return 0L; }, qz::mapM_<M>([](int x) { return SM::writeOutput<int>(Cnt{x}); }, xs));
         },
         {}, 0, n, 0},
        {"bind, left-nested",
         [] {
             Step m = qz::pure<M>(0L);
             for (long i = 0; i < n; ++i) m = qz::bind(std::move(m), [](long x) { return qz::then_(SM::writeOutput<int>(Cnt{2}), qz::pure<M>(x + 1)); });
             return m;
         },
         {9}, n, 2 * n, 1},
        {"liftA2, left-nested",
         [] {
             Step m = qz::pure<M>(0L);
             for (long i = 0; i < n; ++i) m = qz::liftA2([](long a, long b) { return a + b; }, std::move(m), count(1));
             return m;
         },
         {}, n, n, 0},
        {"liftA2, right-nested",
         [] {
             Step m = qz::pure<M>(0L);
             for (long i = 0; i < n; ++i) m = qz::liftA2([](long a, long b) { return a + b; }, count(1), std::move(m));
             return m;
         },
         {}, n, n, 0},
        {"*> and <*, both nestings",
         [] {
             Step m = count(1);
             for (long i = 0; i < n; ++i) m = i % 2 ? qz::then_(count(1), std::move(m)) : qz::before(std::move(m), count(5));
             return m;
         },
         {}, 1, 1 + (n / 2) + 5 * ((n + 1) / 2), 0},
        {"fmap, nested",
         [] {
             Step m = count(3);
             for (long i = 0; i < n; ++i) m = qz::fmap([](long x) { return x + 1; }, std::move(m));
             return m;
         },
         {}, n + 3, 3, 0},
        {"recursion through bind, pushing", [] { return pushMore(n); }, {}, n, n, static_cast<std::size_t>(n)},
        {"tail recursion through bind, popping",
         [] { return qz::then_(qz::mapM_<M>([](int x) { return SM::pushStyle<Cnt, int>(x); }, std::vector<int>(static_cast<std::size_t>(n), 2)), popOn(n, 0)); },
         {4}, 2 * n, 1, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        qz_test::onSmallStack([&] {
            Step m = c.make();
            auto [x, w, s] = m.run(c.start);
            EXPECT_EQ(x, c.result);
            EXPECT_EQ(w.n, c.out);
            EXPECT_EQ(s.size(), c.depth);
            // A step runs again the same way, from a copy too.
            Step again = m;
            m = Step{};
            EXPECT_EQ(SM::execStackMachine(c.start, again).first.n, c.out);
        });
        // Made and dropped without running.
        qz_test::onSmallStack([&] { (void)c.make(); });
    }
}

TEST(StackMachineDeep, OutputWithoutMonoidThroughLongMapping) {
    struct Note {
        std::string s;
    };
    qz_test::onSmallStack([] {
        auto m = qz::fmap([](Unit) { return 0L; }, SM::writeOutput<int>(Note{"w"}));
        for (long i = 0; i < n; ++i) m = qz::fmap([](long x) { return x + 1; }, std::move(m));
        auto [x, w, s] = m.run({3});
        EXPECT_EQ(x, n);
        EXPECT_EQ(w.s, "w");
        EXPECT_EQ(s, (SM::Styles<int>{3}));
    });
}

// A style that counts the copies and moves made of any style.
struct Tracked {
    int v;
    std::shared_ptr<long> moves;
    Tracked(int x, std::shared_ptr<long> m) : v(x), moves(std::move(m)) {}
    Tracked(const Tracked& o) : v(o.v), moves(o.moves) { ++*moves; }
    Tracked(Tracked&& o) noexcept : v(o.v), moves(o.moves) { ++*moves; }
    Tracked& operator=(const Tracked& o) {
        v = o.v;
        moves = o.moves;
        ++*moves;
        return *this;
    }
    Tracked& operator=(Tracked&& o) noexcept {
        v = o.v;
        moves = o.moves;
        ++*moves;
        return *this;
    }
};

TEST(StackMachineDeep, PushAndPopLeaveTheRestInPlace) {
    using TM = SM::StackMachineM<Cnt, Tracked>;
    auto moves = std::make_shared<long>(0);
    const int k = 4000;
    std::vector<int> xs;
    for (int i = 1; i <= k; ++i) xs.push_back(i);
    auto pushes = qz::mapM_<TM>([moves](int x) { return SM::pushStyle<Cnt, Tracked>(Tracked(x, moves)); }, xs);
    *moves = 0;
    auto [u, w, s] = pushes.run({});
    (void)u;
    // Each push handles its own style a few times, however deep the stack beneath it.
    EXPECT_LT(*moves, 8L * k);
    ASSERT_EQ(s.size(), std::size_t(k));
    // Top first: the last pushed.
    EXPECT_EQ(s[0].v, k);
    EXPECT_EQ(s[std::size_t(k) - 1].v, 1);
    int expect = k;
    for (const Tracked& t : s) EXPECT_EQ(t.v, expect--);

    std::vector<int> ys(static_cast<std::size_t>(k), 0);
    auto pops = qz::mapM<TM>([](int) { return qz::fmap([](Tracked t) { return t.v; }, SM::unsafePopStyle<Cnt, Tracked>()); }, ys);
    *moves = 0;
    auto [popped, w2, rest] = pops.run(std::move(s));
    EXPECT_LT(*moves, 8L * k);
    EXPECT_TRUE(rest.empty());
    ASSERT_EQ(popped.size(), std::size_t(k));
    for (int i = 0; i < k; ++i) EXPECT_EQ(popped[std::size_t(i)], k - i);
}

} // namespace stack_machine_deep_test_cpp
