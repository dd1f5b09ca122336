// The byte streams of the UTF-16 and UTF-32 encoders: their size hint is twice the character
// stream's, and a hint whose double leaves the 64-bit range raises "overflow" before any byte.
#include "Data/Text/Internal/Encoding/Fusion/Common.hpp"
#include "Data/Text/Internal/Fusion/Types.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace restream_hint_test_cpp {

namespace FC = qz::Data::Text::Internal::Encoding::Fusion::Common;
namespace FT = qz::Data::Text::Internal::Fusion::Types;
namespace Size = qz::Data::Text::Internal::Fusion::Size;
using qz::Char;
using qz::Int;

// Builds a stream that ends at its first step and carries the given hint. Having no characters is
// enough, because only the hint is under test.
auto nothing(Size::Size hint) {
    return FT::makeStream<Char>([](Int) -> FT::Step<Int, Char> { return FT::Done; }, Int(0), hint);
}

// Runs the same hint checks on one encoder, with name added to the messages to tell which one
// failed. Both bounds of a range are doubled, while an unknown size stays unknown.
template <class Restream>
void checkFamilyMember(const char* name, Restream restream) {
    SCOPED_TRACE(name);
    EXPECT_EQ(restream(nothing(Size::Between{3, 10})).size, Size::Size(Size::Between{6, 20}));
    EXPECT_EQ(restream(nothing(Size::Unknown{})).size, Size::Size(Size::Unknown{}));
    // 2^62 is the smallest bound whose double, 2^63, no longer fits in a signed 64-bit integer.
    // One less doubles to 2^63 - 2, which still fits.
    const Int big = Int(1) << 62;
    EXPECT_EQ(restream(nothing(Size::Between{0, big - 1})).size, Size::Size(Size::Between{0, 2 * (big - 1)}));
    // In the first hint only the upper bound overflows; in the second both do.
    for (Size::Size hint : {Size::Size(Size::Between{0, big}), Size::Size(Size::Between{big, INT64_MAX})}) {
        try {
            // The result is never stepped, so the error has to come from the call itself.
            restream(nothing(hint));
            ADD_FAILURE() << "no overflow";
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(std::string(e.message()), "overflow");
        }
    }
}

TEST(RestreamHint, TwiceTheCharactersHintOrOverflow) {
    // The generic lambdas turn each encoder into an object that can be passed as an argument and
    // called with a moved stream.
    checkFamilyMember("restreamUtf16LE", [](auto s) { return FC::restreamUtf16LE(std::move(s)); });
    checkFamilyMember("restreamUtf16BE", [](auto s) { return FC::restreamUtf16BE(std::move(s)); });
    checkFamilyMember("restreamUtf32LE", [](auto s) { return FC::restreamUtf32LE(std::move(s)); });
    checkFamilyMember("restreamUtf32BE", [](auto s) { return FC::restreamUtf32BE(std::move(s)); });
}

} // namespace restream_hint_test_cpp
