// The lazy right fold forced to its end over a long structure, and its rest forced after the
// structure is gone.
#include "qz/Exception.hpp"
#include "qz/Foldable.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Thread.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lazy_fold_test_cpp {

using qz::Lazy;
using qz::List;
using qz::NonEmpty;
using I64 = std::int64_t;

constexpr I64 n = qz_test::deepSize(1000000, 100000);

std::vector<I64> upTo(I64 k) {
    std::vector<I64> xs(static_cast<std::size_t>(k));
    for (I64 i = 0; i < k; ++i) xs[static_cast<std::size_t>(i)] = i;
    return xs;
}

// The lazy sum of t's elements (0 .. n - 1), every step forcing the rest before it adds.
template <class T>
I64 lazySum(const T& t) {
    return qz::foldr([](const I64& x, Lazy<I64> r) { return x + *r; }, Lazy<I64>::ready(7), t);
}
// The lazy list of t's last three elements: every earlier step forces the rest at once, nested.
template <class T>
List<I64> lastThree(const T& t) {
    return qz::foldr([](const I64& x, Lazy<List<I64>> r) { return x < n - 3 ? *r : List<I64>::cons(x, List<I64>::defer([r] { return *r; })); },
                     Lazy<List<I64>>::ready(List<I64>()), t);
}

TEST(LazyRightFold, ForcedToTheEndOfAMillionElements) {
    const std::vector<I64> xs = upTo(n);
    const List<I64> l = List<I64>::fromVector(xs);
    const NonEmpty<I64> ne{0, std::vector<I64>(xs.begin() + 1, xs.end())};
    const I64 sum = n * (n - 1) / 2 + 7;
    EXPECT_EQ(lazySum(l), sum);
    EXPECT_EQ(lazySum(xs), sum);
    EXPECT_EQ(lazySum(ne), sum);
    // The list is walked after the fold.
    const std::vector<I64> last{n - 3, n - 2, n - 1};
    EXPECT_EQ(lastThree(l).toVector(), last);
    EXPECT_EQ(lastThree(xs).toVector(), last);
}

TEST(LazyRightFold, DeepForcingKeepsTheThreadsIdentity) {
    // The steps near the end run on a fresh stack, still as the calling thread: the same id,
    // the same masking state. (Under a sanitizer the steps move to a fresh stack every 1,024.)
    constexpr I64 k = qz_test::deepSize(100000, 20000);
    const std::vector<I64> xs = upTo(k);
    const qz::ThreadId me = qz::myThreadId();
    bool sameThread = false;
    qz::MaskingState inner = qz::MaskingState::Unmasked;
    const I64 total = qz::mask_([&] {
        return qz::foldr(
            [&](const I64& x, Lazy<I64> r) {
                if (x + 1 == k) {
                    sameThread = qz::myThreadId() == me;
                    inner = qz::getMaskingState();
                }
                return x + *r;
            },
            Lazy<I64>::ready(0), xs);
    });
    EXPECT_EQ(total, k * (k - 1) / 2);
    EXPECT_TRUE(sameThread);
    EXPECT_EQ(inner, qz::MaskingState::MaskedInterruptible);
}

TEST(LazyRightFold, AValueThatNeedsItselfIsALoopEvenOnAFreshStack) {
    // The last step asks for the value the whole fold is computing: "<<loop>>", not a wait for
    // a thread that waits for this one. (Deep enough to leave the thread's own stack; the loop
    // unwinds every level, so not a million; under a sanitizer, which moves to a fresh stack
    // every 1,024 nested steps, a fifth of that.)
    constexpr I64 k = qz_test::deepSize(100000, 20000);
    const std::vector<I64> xs = upTo(k);
    auto whole = std::make_shared<std::optional<Lazy<I64>>>();
    whole->emplace([whole, &xs] {
        return qz::foldr([whole](const I64& x, Lazy<I64> r) { return x + 1 == k ? ***whole : x + *r; }, Lazy<I64>::ready(0), xs);
    });
    EXPECT_THROW((void)(*whole)->force(), qz::NonTermination);
    EXPECT_THROW((void)(*whole)->force(), qz::NonTermination); // kept, like any failure
    whole->reset();
}

// An element that wipes itself when destroyed, so that a read of a destroyed one shows.
struct Wiped {
    I64 v;
    explicit Wiped(I64 x) : v(x) {}
    Wiped(const Wiped&) = default;
    Wiped& operator=(const Wiped&) = default;
    ~Wiped() { v = -1; }
};

// The fold's result walked after the structure it came from is destroyed: a lazy list of the
// elements doubled.
template <class T>
List<I64> doubledLazily(const T& t) {
    return qz::foldr([](const Wiped& x, Lazy<List<I64>> r) { return List<I64>::cons(2 * x.v, List<I64>::defer([r] { return *r; })); },
                     Lazy<List<I64>>::ready(List<I64>()), t);
}

TEST(LazyRightFold, TheRestOutlivesTheStructure) {
    const std::vector<I64> want{2, 4, 6, 8};
    struct Case {
        const char* name;
        std::function<List<I64>()> make;
    };
    const std::vector<Case> cases{
        {"vector", [] { return doubledLazily(std::vector<Wiped>{Wiped(1), Wiped(2), Wiped(3), Wiped(4)}); }},
        {"vector, by name", [] {
             const std::vector<Wiped> xs{Wiped(1), Wiped(2), Wiped(3), Wiped(4)};
             return doubledLazily(xs);
         }},
        {"vector, moved in", [] {
             std::vector<Wiped> xs{Wiped(1), Wiped(2), Wiped(3), Wiped(4)};
             return qz::foldr([](const Wiped& x, Lazy<List<I64>> r) { return List<I64>::cons(2 * x.v, List<I64>::defer([r] { return *r; })); },
                              Lazy<List<I64>>::ready(List<I64>()), std::move(xs));
         }},
        {"non-empty list", [] {
             const NonEmpty<Wiped> xs{Wiped(1), {Wiped(2), Wiped(3), Wiped(4)}};
             return doubledLazily(xs);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List<I64> l = c.make();
        EXPECT_EQ(l.toVector(), want);
    }
    // A rest kept past the fold and forced later reads the fold's own elements.
    std::optional<Lazy<I64>> kept;
    {
        const std::vector<Wiped> xs{Wiped(1), Wiped(2), Wiped(3)};
        EXPECT_EQ(qz::foldr(
                      [&kept](const Wiped& x, Lazy<I64> r) {
                          if (!kept) kept = r;
                          return x.v;
                      },
                      Lazy<I64>::ready(100), xs),
                  1);
    }
    EXPECT_EQ(kept->force(), 2);
    // The empty structure gives the seed, forced or not.
    EXPECT_EQ(qz::foldr([](const Wiped&, Lazy<I64> r) { return *r; }, Lazy<I64>::ready(5), std::vector<Wiped>{}), 5);
}

// foldr1 with a step that takes the rest deferred: it stops where the step ignores the rest (an
// endless list too), reads each element once, and forced to the end over a long structure it
// gives the strict fold's value without running out of stack.
TEST(LazyFold, RightFoldOfOneWithADeferredRest) {
    auto nats = qz::iterate<I64>([](I64 k) { return k + 1; }, 1);
    int steps = 0;
    auto firstOverThree = [&steps](const I64& x, Lazy<I64> rest) -> I64 {
        ++steps;
        return x > 3 ? x : *rest;
    };
    EXPECT_EQ(qz::foldr1(firstOverThree, nats), 4);
    EXPECT_EQ(steps, 4);
    auto minus = [](const I64& x, Lazy<I64> rest) -> I64 { return x - *rest; };
    EXPECT_EQ(qz::foldr1(minus, List<I64>::fromVector({10, 4, 3})), 10 - (4 - 3));
    EXPECT_EQ(qz::foldr1(minus, std::vector<I64>{7}), 7);
    EXPECT_EQ(qz::foldr1(minus, NonEmpty<I64>{1, {2, 3}}), 1 - (2 - 3));
    EXPECT_EQ(qz::foldr1([](const I64& x, Lazy<I64> r) { return x + *r; }, upTo(n)), (n - 1) * n / 2);
    try {
        (void)qz::foldr1(minus, List<I64>());
        ADD_FAILURE() << "no error";
    } catch (const qz::ErrorCall& e) {
        EXPECT_STREQ(e.what(), "foldr1: empty structure");
    }
}

} // namespace lazy_fold_test_cpp
