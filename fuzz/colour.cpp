// The colour readers on untrusted text: the Read forms of colours, colours with opacity, RGB
// triples, chromaticities and gamuts; the hexadecimal web form; the colour keywords. Every
// parse leaves a rest that is a suffix of the input; a colour, triple, chromaticity or gamut
// read shows as text that reads back to a value showing the same; the hexadecimal reader
// accepts exactly six hexadecimal digits after an optional "#" and shows them back in lower
// case; a keyword is found exactly when it is one of the 147.
#include "common.hpp"

#include "Data/Colour.hpp"
#include "Data/Colour/Names.hpp"
#include "Data/Colour/RGB.hpp"
#include "Data/Colour/SRGB.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include <cctype>
#include <string>

namespace colour_cpp {

using namespace qz;
namespace DC = qz::Data::Colour;
using Rational = qz::Lomen::Real::Rational;

using qz_fuzz::isSuffix;

template <class T>
void roundTrip(std::u32string_view s, Int prec, const char* name, bool exact) {
    ReadS<T> rs;
    try {
        rs = readsPrec<T>(prec, s);
    } catch (const ArithException&) {
        return; // a ratio with a zero denominator, as n % 0 raises
    }
    for (const auto& [x, rest] : rs) {
        qz_fuzz::require(isSuffix(rest, s), std::string(name) + ": the rest is not a suffix of the input");
        const String shown = show(x);
        const std::optional<T> back = readMaybe<T>(shown);
        qz_fuzz::require(back.has_value(), std::string(name) + ": " + toUtf8(shown) + " does not read back");
        if (exact) qz_fuzz::require(show(*back) == shown, std::string(name) + ": " + toUtf8(shown) + " reads back differently");
    }
}

bool isHexDigit(char32_t c) { return c < 128 && std::isxdigit(static_cast<int>(c)); }

void hex(std::u32string_view s) {
    const auto rs = DC::SRGB::sRGB24reads<double>(s);
    const std::size_t at = !s.empty() && s[0] == U'#' ? 1 : 0;
    bool six = s.size() >= at + 6;
    for (std::size_t i = at; six && i < at + 6; ++i) six = isHexDigit(s[i]);
    qz_fuzz::require(rs.size() == (six ? 1u : 0u), "sRGB24reads: accepted a text it should not, or the reverse");
    if (!six) return;
    qz_fuzz::require(rs[0].second == s.substr(at + 6), "sRGB24reads: wrong rest");
    String want = U"#";
    for (std::size_t i = at; i < at + 6; ++i) want.push_back(static_cast<char32_t>(std::tolower(static_cast<int>(s[i]))));
    qz_fuzz::require(DC::SRGB::sRGB24show(rs[0].first) == want, "sRGB24show: " + toUtf8(want) + " does not show back");
}

void keyword(std::u32string_view s) {
    const auto c = DC::Names::readColourName<MaybeF, double>(s);
    bool listed = false;
    for (const auto& k : DC::Names::detail::keywords) listed = listed || k.name == s;
    qz_fuzz::require(c.has_value() == listed, "readColourName: " + toUtf8(s));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    const std::uint8_t sel = in.byte();
    const String s = fromUtf8(in.rest());
    const Int prec = (sel >> 4) % 12;
    switch (sel % 8) {
    case 0: roundTrip<DC::Colour<double>>(s, prec, "Colour", true); break;
    case 1: roundTrip<DC::AlphaColour<double>>(s, prec, "AlphaColour", false); break;
    case 2: roundTrip<DC::RGB::RGB<double>>(s, prec, "RGB", true); break;
    case 3: roundTrip<DC::CIE::Chromaticity::Chromaticity<Rational>>(s, prec, "Chromaticity", true); break;
    case 4: roundTrip<DC::RGB::RGBGamut>(s, prec, "RGBGamut", true); break;
    case 5: roundTrip<Rational>(s, prec, "Rational", true); break;
    case 6: hex(s); break;
    default: keyword(s); break;
    }
    return 0;
}

} // namespace colour_cpp
