#include "Data/Text/Lazy/Builder/Scientific.hpp"

#include <string>

namespace qz::Data::Text::Lazy::Builder::Scientific {

TextBuilder formatScientificBuilder(FPFormat fmt, std::optional<Int> decs, const Data::Scientific::Scientific& x) {
    std::string s;
    Data::Scientific::detail::formatInto(
        s, fmt, decs, x, "Data.Text.Lazy.Builder.Scientific.formatScientificBuilder/doFmt/Exponent: []");
    return Internal::Builder::fromAscii(s);
}

TextBuilder scientificBuilder(const Data::Scientific::Scientific& x) {
    return formatScientificBuilder(FPFormat::Generic, std::nullopt, x);
}

} // namespace qz::Data::Text::Lazy::Builder::Scientific
