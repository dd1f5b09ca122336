#include "Data/Zephran/ByteString/Char8.hpp"

#include <algorithm>
#include <string>

namespace qz::Data::Zephran::ByteString::Char8 {

const FastSet::FastSet& iso8859_15Exclusions() {
    static const FastSet::FastSet s = FastSet::charClass(U"\u00a7\u00a9\u00ab-\u00b3\u00b6\u00b7\u00b9\u00bb\u00bf\u00d7\u00f7");
    return s;
}

namespace detail {
Numbers::Integer f(const ByteString& s) {
    const Word8* p = s.data();
    const Int n = static_cast<Int>(s.size());
    // Digits, as decimal8 hands them over, are one decimal number.
    if (std::all_of(p, p + n, isDigit_w8)) return Numbers::foldDigits<Numbers::Integer, false>(nullptr, p, n);
    // Any byte counts (b - 48) mod 256, 0 to 255, in its digit's place: the number is the sum of
    // the numbers spelled by the counts' units, tens and hundreds, times 1, 10 and 100.
    std::string places[3];
    for (std::string& d : places) d.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        const unsigned v = static_cast<Word8>(p[i] - 48);
        places[0][i] = static_cast<char>('0' + v % 10);
        places[1][i] = static_cast<char>('0' + v / 10 % 10);
        places[2][i] = static_cast<char>('0' + v / 100);
    }
    namespace I = Orvik::Num::Integer;
    const auto value = [&](int k) { return Data::Text::ReadParts::integerFromDecimal(places[k]); };
    return I::integerAdd(value(0), I::integerMul(I::integerAdd(value(1), I::integerMul(value(2), Numbers::Integer::IS(10))),
                                                 Numbers::Integer::IS(10)));
}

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
