#include "Data/ByteString/Builder/Scientific.hpp"

#include <string>

namespace qz::Data::ByteString::Builder::Scientific {

Internal::Builder formatScientificBuilder(FPFormat fmt, std::optional<Int> decs, const Data::Scientific::Scientific& x) {
    std::string s;
    Data::Scientific::detail::formatInto(
        s, fmt, decs, x, "Data.ByteString.Builder.Scientific.formatScientificBuilder/doFmt/Exponent: []");
    return Internal::Builder::literal(reinterpret_cast<const Word8*>(s.data()), s.size());
}

Internal::Builder scientificBuilder(const Data::Scientific::Scientific& x) {
    return formatScientificBuilder(FPFormat::Generic, std::nullopt, x);
}

} // namespace qz::Data::ByteString::Builder::Scientific
