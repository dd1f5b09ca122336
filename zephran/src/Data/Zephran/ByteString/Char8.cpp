#include "Data/Zephran/ByteString/Char8.hpp"

namespace qz::Data::Zephran::ByteString::Char8 {

const FastSet::FastSet& iso8859_15Exclusions() {
    static const FastSet::FastSet s = FastSet::charClass(U"\u00a7\u00a9\u00ab-\u00b3\u00b6\u00b7\u00b9\u00bb\u00bf\u00d7\u00f7");
    return s;
}

namespace detail {
std::shared_ptr<const String> name(const char32_t* prefix, Char c) {
    String s = prefix;
    s += c;
    return std::make_shared<const String>(std::move(s));
}
std::shared_ptr<const String> name(const char32_t* s) { return std::make_shared<const String>(s); }
} // namespace detail

Parser<std::optional<Char>> peekChar() {
    return Zephran::Internal::Types::fmapP([](const std::optional<Word8>& b) { return b ? std::optional<Char>(*b) : std::nullopt; },
                                           Internal::peekWord8());
}

ByteString packChars(std::u32string_view s) {
    std::vector<Word8> v;
    v.reserve(s.size());
    for (Char c : s) v.push_back(static_cast<Word8>(c & 0xFF));
    return Data::ByteString::pack(v);
}

} // namespace qz::Data::Zephran::ByteString::Char8
