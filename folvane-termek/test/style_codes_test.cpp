// The escape text of every style is the control-code library's SGR code of its SGR list, which
// begins with Reset and adds one command per set attribute, in field order.
#include "Folvane/Render/Terminal.hpp"
#include "Data/Text/Internal.hpp"
#include "System/Console/ANSI/Codes.hpp"

#include <gtest/gtest.h>

namespace style_codes_test_cpp {

using namespace qz::Folvane::Render::Terminal;
namespace Types = qz::System::Console::ANSI::Types;
namespace Codes = qz::System::Console::ANSI::Codes;

TEST(StyleCodes, EscapeTextIsTheSgrCodeOfTheList) {
    struct Case {
        AnsiStyle style;
        std::vector<Types::SGR> sgrs;
    };
    using Types::SGR;
    const Case cases[] = {
        {AnsiStyle{}, {SGR::reset()}},
        {Internal::colorDull(Color::Green),
         {SGR::reset(), SGR::setColor(Types::ConsoleLayer::Foreground, Types::ColorIntensity::Dull, Types::Color::Green)}},
        {qz::append(underlined, qz::append(bgColor(Color::Magenta), italicized)),
         {SGR::reset(), SGR::setColor(Types::ConsoleLayer::Background, Types::ColorIntensity::Vivid, Types::Color::Magenta),
          SGR::setItalicized(true), SGR::setUnderlining(Types::Underlining::SingleUnderline)}},
        {qz::append(bold, color(Color::Black)),
         {SGR::reset(), SGR::setColor(Types::ConsoleLayer::Foreground, Types::ColorIntensity::Vivid, Types::Color::Black),
          SGR::setConsoleIntensity(Types::ConsoleIntensity::BoldIntensity)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Internal::styleToRawText(c.style).view()));
        // The commands have no equality of their own; each one's code stands for it.
        const std::vector<Types::SGR> got = Internal::stylesToSgrs(c.style);
        ASSERT_EQ(got.size(), c.sgrs.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(Codes::setSGRCode(std::vector<Types::SGR>{got[i]}), Codes::setSGRCode(std::vector<Types::SGR>{c.sgrs[i]}));
        EXPECT_EQ(qz::Data::Text::Internal::pack(Codes::setSGRCode(c.sgrs)), Internal::styleToRawText(c.style));
    }
    const Color all[] = {Color::Black, Color::Red, Color::Green, Color::Yellow, Color::Blue, Color::Magenta, Color::Cyan, Color::White};
    const Types::Color lib[] = {Types::Color::Black, Types::Color::Red,     Types::Color::Green, Types::Color::Yellow,
                                Types::Color::Blue,  Types::Color::Magenta, Types::Color::Cyan,  Types::Color::White};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Internal::convertColor(all[i]), lib[i]);
}

} // namespace style_codes_test_cpp
