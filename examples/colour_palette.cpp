// colour_palette [NAME...]: prints colour keywords (all 147, or the ones named) with their
// sRGB hexadecimal form, linear RGB, L*a*b* against D65 and the nearest of the terminal's
// sixteen colours. On a terminal each line is styled: the name bold, the hexadecimal form in
// that nearest colour; otherwise the same text comes out plain.
#include "Data/Colour/CIE.hpp"
#include "Data/Colour/Names.hpp"
#include "Data/Colour/SRGB.hpp"
#include "Folvane/Internal/Algebra.hpp"
#include "Folvane/Render/Terminal.hpp"
#include "System/Console/ANSI.hpp"
#include "qz/Utf8.hpp"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace DC = qz::Data::Colour;
namespace T = qz::Folvane::Render::Terminal;
namespace F = qz::Folvane::Internal;
using Doc = F::Doc<T::AnsiStyle>;

// The terminal colour whose usual sRGB value (0 or 128 per channel for dull, 0 or 255 for
// vivid) is nearest in L*a*b*.
T::AnsiStyle nearestStyle(const DC::Internal::Colour<double>& c) {
    const auto white = DC::CIE::Illuminant::d65<double>();
    auto [l, a, b] = DC::CIE::cieLABView(white, c);
    double best = 1e300;
    T::AnsiStyle style;
    for (int vivid = 0; vivid < 2; ++vivid)
        for (int k = 0; k < 8; ++k) {
            const qz::Word8 on = vivid ? 255 : 128;
            const auto ref = DC::SRGB::sRGB24<double>(k & 1 ? on : 0, k & 2 ? on : 0, k & 4 ? on : 0);
            auto [l2, a2, b2] = DC::CIE::cieLABView(white, ref);
            const double d = (l - l2) * (l - l2) + (a - a2) * (a - a2) + (b - b2) * (b - b2);
            if (d < best) {
                best = d;
                const auto colour = static_cast<T::Color>(k);
                style = vivid ? T::color(colour) : T::colorDull(colour);
            }
        }
    return style;
}

Doc text(const std::string& s) { return F::prettyText<T::AnsiStyle>(F::StrictText(std::string_view(s))); }

} // namespace

int main(int argc, char** argv) {
    std::vector<std::u32string> names;
    for (int i = 1; i < argc; ++i) names.push_back(qz::fromUtf8(argv[i]));
    if (names.empty())
        for (const auto& k : DC::Names::detail::keywords) names.emplace_back(k.name);
    std::vector<Doc> lines;
    int status = 0;
    for (const auto& name : names) {
        const auto c = DC::Names::readColourName<qz::MaybeF, double>(name);
        if (!c) {
            std::fprintf(stderr, "colour_palette: unknown colour name %s\n", qz::toUtf8(name).c_str());
            status = 1;
            continue;
        }
        auto [l, a, b] = DC::CIE::cieLABView(DC::CIE::Illuminant::d65<double>(), *c);
        char buf[160];
        std::snprintf(buf, sizeof buf, "  linear %.4f %.4f %.4f  L*a*b* %6.2f %7.2f %7.2f", c->red.value, c->green.value,
                      c->blue.value, l, a, b);
        std::string padded = qz::toUtf8(name);
        padded.resize(22, ' ');
        lines.push_back(F::hcat<T::AnsiStyle>({F::annotate(T::bold, text(padded)),
                                                F::annotate(nearestStyle(*c), text(qz::toUtf8(DC::SRGB::sRGB24show(*c)))), text(buf)}));
    }
    const Doc doc = F::vsep(std::move(lines));
    const auto& out = qz::System::IO::stdout();
    if (qz::System::Console::ANSI::hSupportsANSI(out)) T::hPutDoc(out, doc);
    else T::hPutDoc(out, F::unAnnotate<T::AnsiStyle>(doc));
    qz::System::IO::hPutChar(out, U'\n');
    qz::System::IO::hFlush(out);
    return status;
}
