// The exponent layout handed an empty digit list: without a count it stops with its message and
// the call-stack entry of the error call in the floating-point module; with a count the list is
// rounded first, zeros standing in for the missing digits, so it writes zeros.
#include "Data/Text/Internal/Builder.hpp"
#include "Data/Text/Lazy/Builder/RealFloat.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace realfloat_layout_errors_test_cpp {

namespace RF = qz::Data::Text::Lazy::Builder::RealFloat;
namespace B = qz::Data::Text::Internal::Builder;
namespace LZ = qz::Data::Text::Internal::Lazy;

std::string rendered(const B::Builder& b) {
    std::string s;
    for (LZ::Text t = B::toLazyText(b); t.isChunk();) {
        const auto& c = t.chunk();
        s.append(reinterpret_cast<const char*>(c.array.data() + c.offset), std::size_t(c.length));
        LZ::Text n = t.rest();
        t = std::move(n);
    }
    return s;
}

std::string displayed(const std::optional<qz::Int>& decs) {
    try {
        return rendered(RF::doFmt(RF::FPFormat::Exponent, decs, RF::Digits{{}, 3}));
    } catch (const qz::ErrorCall& e) {
        return e.displayException();
    }
}

TEST(RealFloatLayoutErrors, EmptyDigitsInTheExponentLayout) {
    EXPECT_EQ(displayed(std::nullopt),
              "formatRealFloat/doFmt/Exponent/Nothing: []\nCallStack (from HasCallStack):\n"
              "  error, called at Data/Text/Lazy/Builder/RealFloat:82:0 in text:Data.Text.Lazy.Builder.RealFloat");
    for (auto [decs, want] : {std::pair<qz::Int, const char*>{2, "0.00e2"}, {0, "0.0e2"}, {-4, "0.0e2"}, {5, "0.00000e2"}})
        EXPECT_EQ(displayed(decs), want) << decs;
}

} // namespace realfloat_layout_errors_test_cpp
