// The flipped and monadic traversal forms (forM_, sequence_, bifor_, bimapM), the lazy state
// thread's runner and conversion, and interruptible.
#include "qz/Bifoldable.hpp"
#include "qz/Bitraversable.hpp"
#include "qz/Foldable.hpp"
#include "qz/IO.hpp"
#include "qz/Thread.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace flipped_and_state_forms_test_cpp {

using namespace qz;

// Both forms only build an IO action here; the pushes happen when that action is called with ().
// The checks on seen before and after each call rest on that split.
TEST(FlippedForms, ForMAndSequenceRunEffectsInOrder) {
    std::vector<int> seen;
    // The inner lambda copies x because it runs later, after the callback that received x has
    // returned; seen is taken by reference so that the pushes reach the test's vector.
    auto act = forM_<IOm>(std::vector<int>{1, 2, 3}, [&](int x) { return IO<Unit>([&seen, x] { seen.push_back(x); return unit; }); });
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(act(), unit);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    std::vector<IO<Unit>> acts{IO<Unit>([&] { seen.push_back(4); return unit; }), IO<Unit>([&] { seen.push_back(5); return unit; })};
    EXPECT_EQ(sequence_<IOm>(acts)(), unit);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    // 1 gives a value but 2 gives an empty optional, and one empty result makes the whole
    // traversal empty.
    EXPECT_EQ(forM_<MaybeM>(std::vector<int>{1, 2}, [](int x) { return x > 1 ? std::optional<int>() : std::optional<int>(x); }), std::nullopt);
}

TEST(FlippedForms, BiforAndBimapMCoverBothSides) {
    std::vector<std::string> seen;
    auto left = [&](int x) { return IO<Unit>([&seen, x] { seen.push_back("L" + std::to_string(x)); return unit; }); };
    auto right = [&](const std::string& s) { return IO<Unit>([&seen, s] { seen.push_back("R" + s); return unit; }); };
    EXPECT_EQ((bifor_<IOm>(std::pair<int, std::string>(1, "a"), left, right)()), unit);
    EXPECT_EQ(seen, (std::vector<std::string>{"L1", "Ra"}));

    // Fails on odd input, so one function gives both cases below: 4 gives 2, 3 gives nothing.
    auto half = [](int x) { return x % 2 ? std::optional<int>() : std::optional<int>(x / 2); };
    auto len = [](const std::string& s) { return std::optional<int>(int(s.size())); };
    EXPECT_EQ((bimapM<MaybeM>(half, len, std::pair<int, std::string>(4, "abc"))), (std::optional<std::pair<int, int>>({2, 3})));
    // len would still give 3 for "abc", but the empty left side alone empties the whole pair.
    EXPECT_EQ((bimapM<MaybeM>(half, len, std::pair<int, std::string>(3, "abc"))), std::nullopt);
}

TEST(LazyStateThread, StrictToLazyRunsTheSameAction) {
    int runs = 0;
    // Each run raises the count, so a first run gives 7 and a second would give 14; the result
    // therefore also shows how often the action ran.
    ST<int> st{[&] { return ++runs * 7; }};
    LazyST<int> lazy = strictToLazyST(st);
    // Converting must not run the action; only runLazyST does.
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(runLazyST(lazy), 7);
    EXPECT_EQ(runs, 1);
}

// interruptible lifts an interruptible mask for its action only; an uninterruptible one stays.
TEST(Interruptible, LiftsOnlyTheInterruptibleMask) {
    EXPECT_EQ(interruptible([] { return getMaskingState(); }), MaskingState::Unmasked);
    mask_([] {
        EXPECT_EQ(interruptible([] { return getMaskingState(); }), MaskingState::Unmasked);
        // The unmasked state must end with the inner call, leaving the enclosing mask in force.
        EXPECT_EQ(getMaskingState(), MaskingState::MaskedInterruptible);
        return unit;
    });
    uninterruptibleMask_([] {
        EXPECT_EQ(interruptible([] { return getMaskingState(); }), MaskingState::MaskedUninterruptible);
        return unit;
    });
}

} // namespace flipped_and_state_forms_test_cpp
