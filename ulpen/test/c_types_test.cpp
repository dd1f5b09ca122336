// The C interop types through the class tables: CDouble and CFloat are IEEE types and
// approximately comparable as double and float are, the C integer and pointer types and the
// other scalars compare by equality under both methods.
#include "Data/AEq.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <complex>
#include <cstdint>
#include <functional>
#include <tuple>

namespace c_types_test_cpp {

namespace F = qz::Foreign::C::Types;
namespace I = qz::Numeric::IEEE;
using qz::Data::AEq::AEq;
using qz::Data::AEq::approxEq;
using qz::Data::AEq::identical;

static_assert(I::IEEE<F::CDouble> && I::IEEE<F::CFloat>);
static_assert(AEq<F::CDouble> && AEq<F::CFloat> && AEq<std::complex<F::CFloat>> && AEq<std::complex<F::CDouble>>);
static_assert(AEq<F::CChar> && AEq<F::CSChar> && AEq<F::CUChar> && AEq<F::CShort> && AEq<F::CUShort> && AEq<F::CInt>);
static_assert(AEq<F::CUInt> && AEq<F::CLong> && AEq<F::CULong> && AEq<F::CLLong> && AEq<F::CULLong> && AEq<F::CPtrdiff>);
static_assert(AEq<F::CSize> && AEq<F::CWchar> && AEq<F::CSigAtomic> && AEq<F::CIntPtr> && AEq<F::CUIntPtr>);
static_assert(AEq<F::CIntMax> && AEq<F::CUIntMax> && AEq<F::CClock> && AEq<F::CTime>);
static_assert(AEq<bool> && AEq<qz::Char> && AEq<qz::Word8> && AEq<qz::Int16> && AEq<void (*)()> && AEq<const int*>);
// No complex instance over other element types.
static_assert(!AEq<std::complex<long double>>);

TEST(AEqCTypes, SameAsTheirTypes) {
    const F::CDouble one = 1.0;
    EXPECT_TRUE(approxEq(one, F::CDouble(1.0 + 0x1p-27)));
    EXPECT_FALSE(approxEq(one, F::CDouble(1.0 + 0x1p-26)));
    EXPECT_TRUE(approxEq(F::CFloat(1.0f), F::CFloat(1.0f + 0x1p-12f)));
    EXPECT_FALSE(identical(F::CFloat(0.0f), F::CFloat(-0.0f)));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(I::nan<F::CFloat>()), 0xffc00000u);
    EXPECT_EQ(I::sameSignificandBits(F::CDouble(1.0), F::CDouble(1.5)), 1);
    // Integral types: both methods are ==.
    EXPECT_TRUE(identical(F::CInt(3), F::CInt(3)));
    EXPECT_FALSE(approxEq(F::CULong(3), F::CULong(4)));
    EXPECT_TRUE(approxEq(std::tuple<F::CInt, F::CDouble>{1, 2.0}, std::tuple<F::CInt, F::CDouble>{1, 2.0 + 1e-12}));
}

} // namespace c_types_test_cpp
