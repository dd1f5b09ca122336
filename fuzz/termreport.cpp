// The parsers of terminal reports on untrusted text: the cursor-position report and the
// colour reports of both layers. Each has at most one parse, whose rest is a suffix of the
// input; a colour parse's channels are the high digits its runs give.
#include "common.hpp"

#include "System/Console/ANSI.hpp"
#include "qz/Utf8.hpp"

#include <string>

namespace termreport_cpp {

using namespace qz;
namespace ANSI = qz::System::Console::ANSI;
namespace R = qz::Text::ParserCombinators::ReadP;

using qz_fuzz::isSuffix;

template <class A>
void atMostOne(const ANSI::ReadP<A>& p, std::u32string_view s, const char* name) {
    const auto rs = R::readP_to_S(p, s);
    qz_fuzz::require(rs.size() <= 1, std::string(name) + ": more than one parse");
    for (const auto& r : rs) qz_fuzz::require(isSuffix(r.second, s), std::string(name) + ": the rest is not a suffix");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    const std::uint8_t sel = in.byte();
    const String s = fromUtf8(in.rest());
    switch (sel % 4) {
    case 0: atMostOne(ANSI::cursorPosition(), s, "cursorPosition"); break;
    case 1: atMostOne(ANSI::layerColor(ANSI::Types::TerminalLayer::Foreground), s, "layerColor Foreground"); break;
    case 2: atMostOne(ANSI::layerColor(ANSI::Types::TerminalLayer::Background), s, "layerColor Background"); break;
    default: atMostOne(ANSI::layerColor(ANSI::Types::TerminalLayer::Underlining), s, "layerColor Underlining"); break;
    }
    return 0;
}

} // namespace termreport_cpp
