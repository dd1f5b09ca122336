// The direct scoped cell forms given a function that gives an action: the action runs while
// the cell is held, once, and the form gives the action's result.
#include "Data/Primitive/Kessa.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace scoped_actions_test_cpp {

using namespace qz;
using namespace qz::Data::Primitive::Kessa;

TEST(ScopedKessaActions, TheActionRunsWhileTheCellIsHeld) {
    int runs = 0;
    // The fresh cell of withKessaST, with an input/output and a lazy state-thread action.
    EXPECT_EQ(withKessaST(Int{3}, [&](const Kessa<Int>& c) {
                  return IO<Int>([&runs, c] {
                      ++runs;
                      writeKessa(c, readKessa(c) * 5);
                      return readKessa(c);
                  });
              }),
              15);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(withKessaST(Int{4}, [&](const Kessa<Int>& c) { return LazyST<Int>{[&runs, c] { return ++runs, readKessa(c) + 1; }}; }), 5);
    EXPECT_EQ(runs, 2);

    // A pinned temporary cell: the call's hold is the only one while the action reads it.
    std::optional<Int> seen = withPtrKessa(newPinnedKessa<Int>(41), [&](Int* p) { return IO<Int>([&runs, p] { return ++runs, *p + 1; }); });
    EXPECT_EQ(seen, std::optional<Int>(42));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(withPtrKessa(newKessa<Int>(1), [&](Int*) { return IO<Int>([&runs] { return ++runs, Int{0}; }); }), std::nullopt);
    EXPECT_EQ(runs, 3); // a movable cell lends no address

    Int32 poked = withStorableKessa<Int32>(-5, [&](const Kessa<Int32>& c, Int32* p) {
        return IO<Int32>([&runs, c, p] { return ++runs, *p + readKessa(c); });
    });
    EXPECT_EQ(poked, -10);
    EXPECT_EQ(runs, 4);
    bool aligned = withAlignedStorableKessa<Double>(2.5, [&](const Kessa<Double>& c, Double* p) {
        return ST<bool>{[&runs, c, p] { return ++runs, reinterpret_cast<std::uintptr_t>(p) % alignof(Double) == 0 && readKessa(c) == 2.5; }};
    });
    EXPECT_TRUE(aligned);
    EXPECT_EQ(runs, 5);
}

} // namespace scoped_actions_test_cpp
