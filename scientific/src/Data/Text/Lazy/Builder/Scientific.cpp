#include "Data/Text/Lazy/Builder/Scientific.hpp"

#include <string>

namespace qz::Data::Text::Lazy::Builder::Scientific {

TextBuilder formatScientificBuilder(FPFormat fmt, std::optional<Int> decs, const Data::Scientific::Scientific& x) {
    thread_local std::string s;
    s.clear();
    Data::Scientific::detail::formatInto(
        s, fmt, decs, x, "Data.Text.Lazy.Builder.Scientific.formatScientificBuilder/doFmt/Exponent: []");
    TextBuilder b = Internal::Builder::fromAscii(s);
    if (s.capacity() > 4096) std::string().swap(s); // a huge fixed-form text is not kept
    return b;
}

TextBuilder scientificBuilder(const Data::Scientific::Scientific& x) {
    return formatScientificBuilder(FPFormat::Generic, std::nullopt, x);
}

} // namespace qz::Data::Text::Lazy::Builder::Scientific
