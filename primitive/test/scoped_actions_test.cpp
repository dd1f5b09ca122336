// Contents lent to a function that gives an action: the action runs while the array is held,
// once, and the lending operation gives its result.
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/PrimArray.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace scoped_actions_test_cpp {

using namespace qz;
namespace PP = qz::Data::Primitive::PrimArray;
namespace BA = qz::Data::Primitive::ByteArray;

// Each array is a temporary, so the call's own hold is the only one the action can rely on.
TEST(ScopedActions, ContentsStayHeldWhileTheActionRuns) {
    int runs = 0;
    int b = BA::withByteArrayContents(BA::byteArrayFromList<Word8>({5, 6}), [&](const std::byte* q) {
        return IO<int>([&runs, q] { return ++runs, static_cast<int>(q[1]); });
    });
    EXPECT_EQ(b, 6);
    EXPECT_EQ(runs, 1);
    int mb = BA::withMutableByteArrayContents(BA::newByteArray(2), [&](std::byte* q) {
        return ST<int>{[&runs, q] {
            ++runs;
            q[0] = std::byte{7};
            return static_cast<int>(q[0]);
        }};
    });
    EXPECT_EQ(mb, 7);
    EXPECT_EQ(runs, 2);
    Int p = PP::withPrimArrayContents(PP::primArrayFromList<Int>(std::vector<Int>{10, 20, 30}),
                                      [&](const Int* q) { return IO<Int>([&runs, q] { return ++runs, q[0] + q[2]; }); });
    EXPECT_EQ(p, 40);
    EXPECT_EQ(runs, 3);
    Int mp = PP::withMutablePrimArrayContents(PP::newPrimArray<Int>(2), [&](Int* q) {
        return IO<Int>([&runs, q] {
            ++runs;
            q[1] = 9;
            return q[1];
        });
    });
    EXPECT_EQ(mp, 9);
    EXPECT_EQ(runs, 4);
    // A plain result is given as it is.
    EXPECT_EQ(PP::withPrimArrayContents(PP::primArrayFromList<Int>(std::vector<Int>{1, 2}), [](const Int* q) { return q[1]; }), 2);
}

} // namespace scoped_actions_test_cpp
