// Orvik/Num/WordArray.hpp alone: a size it cannot allocate raises an arithmetic exception
// the caller can catch by its type.
#include "Orvik/Num/WordArray.hpp"

#include <gtest/gtest.h>

namespace wordarray_alone_test_cpp {

namespace WA = qz::Orvik::Num::WordArray;

TEST(WordArrayAlone, UnrepresentableSizesRaiseOverflow) {
    for (qz::Int n : {qz::Int(-1), qz::Int(1) << 61}) {
        try {
            WA::newWordArray(n);
            ADD_FAILURE() << n << " limbs allocated";
        } catch (const qz::ArithException& e) {
            EXPECT_EQ(e.kind(), qz::ArithException::Kind::Overflow) << n;
        }
    }
}

} // namespace wordarray_alone_test_cpp
