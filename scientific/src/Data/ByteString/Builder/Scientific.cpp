#include "Data/ByteString/Builder/Scientific.hpp"

#include <cstring>
#include <string>

namespace qz::Data::ByteString::Builder::Scientific {

Internal::Builder formatScientificBuilder(FPFormat fmt, std::optional<Int> decs, const Data::Scientific::Scientific& x) {
    // One buffer per thread, whose room outlives the call: a number's text costs no allocation.
    thread_local std::string s;
    s.clear();
    Data::Scientific::detail::formatInto(
        s, fmt, decs, x, "Data.ByteString.Builder.Scientific.formatScientificBuilder/doFmt/Exponent: []");
    Internal::Builder b = Internal::Builder::encoded(s.size(), [](Word8* p) { std::memcpy(p, s.data(), s.size()); });
    if (s.capacity() > 4096) std::string().swap(s); // a huge fixed-form text is not kept
    return b;
}

Internal::Builder scientificBuilder(const Data::Scientific::Scientific& x) {
    return formatScientificBuilder(FPFormat::Generic, std::nullopt, x);
}

} // namespace qz::Data::ByteString::Builder::Scientific
