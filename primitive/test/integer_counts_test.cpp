// stimes of the three array kinds takes its multiplier of any whole-number type: a machine
// integer, an Integer or a Natural, through the generic operation and the module's own.
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/PrimArray.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace integer_counts_test_cpp {

using namespace qz;
namespace PA = qz::Data::Primitive::Array;
namespace PS = qz::Data::Primitive::SmallArray;
namespace PP = qz::Data::Primitive::PrimArray;
using qz::Orvik::Num::Integer::Integer;
using qz::Orvik::Num::Natural::Natural;
using qz_test::errorOf;
using V = std::vector<Int>;

// Reads either kind of array by index into a vector, so one form of expected value serves both.
template <class Arr>
V elems(const Arr& a) {
    V out;
    for (Int i = 0; i < a.size(); ++i) out.push_back(a[i]);
    return out;
}

// Covers both ways in, the generic qz::stimes and the module's own, with Integer and Natural
// multipliers. Elements repeat as a block: 3 times {1, 2} is {1, 2, 1, 2, 1, 2}.
TEST(IntegerCounts, BoxedAndSmallArraysRepeatByAnyWholeNumber) {
    const auto a = PA::arrayFromList<Int>({1, 2});
    const auto s = PS::smallArrayFromList<Int>({1, 2});
    EXPECT_EQ(elems(qz::stimes(Integer(3), a)), (V{1, 2, 1, 2, 1, 2}));
    EXPECT_EQ(elems(qz::stimes(Natural(2), a)), (V{1, 2, 1, 2}));
    EXPECT_EQ(elems(PA::stimes(Integer(2), a)), (V{1, 2, 1, 2}));
    EXPECT_EQ(elems(qz::stimes(Integer(3), s)), (V{1, 2, 1, 2, 1, 2}));
    EXPECT_EQ(elems(PS::stimes(Natural(1), s)), (V{1, 2}));
    // rep() is compared, not the elements: a multiplier of 0 has to return the same shared
    // representation as the empty array.
    EXPECT_EQ(qz::stimes(Integer(0), a).rep(), PA::emptyArray<Int>().rep());
    EXPECT_EQ(qz::stimes(Natural(0), s).rep(), PS::emptySmallArray<Int>().rep());
    EXPECT_EQ(errorOf([&] { qz::stimes(Integer(-1), a); }), "Data.Primitive.Array.stimes: negative multiplier");
    EXPECT_EQ(errorOf([&] { qz::stimes(Integer(-1), s); }), "Data.Primitive.SmallArray.stimes: negative multiplier");
    // A count past a machine integer: nothing to repeat gives the empty array, something does
    // not fit.
    const Integer huge(std::string_view("100000000000000000000"));
    // 10^20 is beyond the largest 64-bit Int, about 9.2 * 10^18, so the multiplier cannot just be
    // narrowed. The empty array has to be recognised before the overflow is reported.
    EXPECT_EQ(qz::stimes(huge, PA::emptyArray<Int>()).rep(), PA::emptyArray<Int>().rep());
    EXPECT_EQ(errorOf([&] { qz::stimes(huge, a); }), "Data.Primitive.Array.stimes: size overflow");
}

TEST(IntegerCounts, PrimitiveArraysRepeatByAnyWholeNumber) {
    const auto p = PP::primArrayFromList<Int>({7, 8});
    EXPECT_EQ(PP::primArrayToList(qz::stimes(Integer(2), p)), (V{7, 8, 7, 8}));
    EXPECT_EQ(PP::primArrayToList(qz::stimes(Natural(3), p)), (V{7, 8, 7, 8, 7, 8}));
    EXPECT_EQ(PP::primArrayToList(PP::stimes(Integer(1), p)), (V{7, 8}));
    // Checks the size alone; unlike the boxed cases it does not ask for a shared empty array.
    EXPECT_EQ(PP::sizeofPrimArray(qz::stimes(Integer(0), p)), 0);
    // Errors for primitive arrays carry the byte-array module's name, not that of PrimArray. The
    // expected texts here therefore differ from the boxed ones.
    EXPECT_EQ(errorOf([&] { qz::stimes(Integer(-2), p); }), "Data.Array.Byte.stimes: negative multiplier");
    EXPECT_EQ(errorOf([&] { qz::stimes(Integer(std::string_view("100000000000000000000")), p); }), "Data.Array.Byte.stimes: size overflow");
}

} // namespace integer_counts_test_cpp
