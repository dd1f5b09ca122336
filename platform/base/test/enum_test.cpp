#include "qz/Enum.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <string>

namespace enum_test_cpp {

template <class F>
std::string messageOf(F f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        return e.message();
    }
    return "no error";
}

TEST(EnumErrors, NameTheTypeTheTagAndTheBounds) {
    EXPECT_EQ(messageOf([] { qz::toEnumError("FPFormat", 3, {0, 2}); }),
              "Enum.toEnum{FPFormat}: tag (3) is outside of bounds (0,2)");
    EXPECT_EQ(messageOf([] { qz::toEnumError("T", -1, {-5, 7}); }), "Enum.toEnum{T}: tag (-1) is outside of bounds (-5,7)");
    EXPECT_EQ(messageOf([] { qz::succError("FPFormat"); }), "Enum.succ{FPFormat}: tried to take `succ' of maxBound");
    EXPECT_EQ(messageOf([] { qz::predError("FPFormat"); }), "Enum.pred{FPFormat}: tried to take `pred' of minBound");
}

} // namespace enum_test_cpp
