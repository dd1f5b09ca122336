// The internal helper types, through the module's header alone: byte counts with the machine
// integer's equality, order and arithmetic, and the box of a byte array under construction.
#include "Data/Text/Short/Internal.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <type_traits>

namespace internal_types_test_cpp {

namespace I = qz::Data::Text::Short::Internal;
using I::B;
using I::MBA;
using qz::Int;

TEST(ShortTextInternalTypes, ByteCountsCountAsInt) {
    static_assert(std::is_same_v<decltype(B::unB), Int>);
    static_assert(qz::Num<B>);
    EXPECT_EQ(B{3} + B{4}, B{7});
    EXPECT_EQ(B{3} - B{4}, B{-1});
    EXPECT_EQ(B{3} * B{4}, B{12});
    EXPECT_EQ(-B{5}, B{-5});
    EXPECT_LT(B{-1}, B{0});
    EXPECT_GT(B{2}, B{1});
    EXPECT_NE(B{2}, B{1});
    EXPECT_EQ(B{}, B{0});
    // The generic arithmetic takes them.
    EXPECT_EQ(qz::plus(B{3}, B{4}), B{7});
    EXPECT_EQ(qz::minus(B{3}, B{4}), B{-1});
    EXPECT_EQ(qz::times(B{-3}, B{4}), B{-12});
    EXPECT_EQ(qz::negate(B{5}), B{-5});
    EXPECT_EQ(qz::abs(B{-5}), B{5});
    EXPECT_EQ(qz::signum(B{-5}), B{-1});
    EXPECT_EQ(qz::signum(B{0}), B{0});
    EXPECT_EQ(qz::fromInteger<B>(qz::Orvik::Num::Integer::Integer(42)), B{42});
    // Past the range they wrap round as Int does, in the operators and the table alike.
    const B top{std::numeric_limits<Int>::max()};
    const B bottom{std::numeric_limits<Int>::min()};
    EXPECT_EQ(top + B{1}, bottom);
    EXPECT_EQ(qz::plus(top, B{1}), bottom);
    EXPECT_EQ(bottom - B{1}, top);
    EXPECT_EQ(-bottom, bottom);
    EXPECT_EQ(qz::negate(bottom), bottom);
    EXPECT_EQ(top * B{2}, B{-2});
}

TEST(ShortTextInternalTypes, AFillLoopWritesThroughTheBox) {
    static_assert(std::is_same_v<decltype(MBA::unMBA), qz::Word8*>);
    const I::ShortText t = I::detail::create(B{3}, [](MBA m) {
        I::detail::copyTo(m, B{0}, reinterpret_cast<const qz::Word8*>("ab"), B{2});
        m.unMBA[2] = 'c';
    });
    EXPECT_EQ(t.view(), "abc");
    const I::ShortText u = I::detail::createUptoN(B{4}, [](MBA m) {
        m.unMBA[0] = 'z';
        return B{1};
    });
    EXPECT_EQ(u.view(), "z");
    EXPECT_TRUE(I::detail::create(B{0}, [](MBA) {}).sameArray(I::ShortText()));
}

} // namespace internal_types_test_cpp
