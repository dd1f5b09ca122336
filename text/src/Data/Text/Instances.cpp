// Equality, ordering, the semigroup and monoid of strict text, reading, copies and length
// comparison.
#include "Data/Text.hpp"

#include "Data/Text/Internal/CharSteps.hpp"
#include "qz/Exception.hpp"

#include <cstring>

namespace qz::Data::Text {

namespace {

// The sign of the byte comparison of the common prefix: skipped when both texts start at
// the same address, since their common prefix is then the same memory.
int commonPrefixOrder(const Text& a, const Text& b) noexcept {
    const Int m = a.length < b.length ? a.length : b.length;
    if (m <= 0 || a.bytes() == b.bytes()) return 0;
    return std::memcmp(a.bytes(), b.bytes(), static_cast<std::size_t>(m));
}

} // namespace

Text sconcat(const std::vector<Text>& ts) {
    if (ts.empty()) return empty();
    Text r = ts.back();
    for (std::size_t i = ts.size() - 1; i-- > 0;) r = append(ts[i], r);
    return r;
}

std::vector<std::pair<Text, std::u32string_view>> readsPrec(Int d, std::u32string_view s) {
    std::vector<std::pair<Text, std::u32string_view>> out;
    for (auto& [str, rest] : ReadInstance<String>::readsPrec(d, s)) out.emplace_back(pack(str), rest);
    return out;
}

Text unpackCStringLen(const char* addr, Int n) {
    Array::MutableByteArray m = Array::new_(n);
    Array::copyFromPointer(m, 0, addr, n);
    return Text(Array::unsafeFreeze(std::move(m)), 0, n);
}

Text copy(const Text& t) {
    if (t.length <= 0) return empty();
    Array::MutableByteArray m = Array::new_(t.length);
    Array::copyI(t.length, m, 0, t.array, t.offset);
    return Text(Array::unsafeFreeze(std::move(m)), 0, t.length);
}

Ordering compare(const Text& a, const Text& b) {
    const int d = commonPrefixOrder(a, b);
    if (d < 0) return Ordering::LT;
    if (d > 0) return Ordering::GT;
    return a.length < b.length ? Ordering::LT : a.length > b.length ? Ordering::GT : Ordering::EQ;
}

Text max(const Text& a, const Text& b) { return compare(a, b) == Ordering::GT ? a : b; }
Text min(const Text& a, const Text& b) { return compare(a, b) != Ordering::GT ? a : b; }

Ordering compareLength(const Text& t, Int n) {
    const Int c = t.length;
    if (n < 0) return Ordering::GT;
    if (c < n) return Ordering::LT;
    // n <= c here, so 4 * n cannot overflow unless n is above 2^61: then c >> 2 is smaller.
    Int four;
    if (!__builtin_mul_overflow(n, Int(4), &four) && (c >> 2) > four) return Ordering::GT;
    if (c == 0 && n == 0) return Ordering::EQ;
    Int k = 0;
    const Word8* p = t.bytes();
    const Word8* e = p + c;
    while (p < e) {
        if (k > n) return Ordering::GT;
        p += Internal::CharSteps::widthOfLead(*p);
        ++k;
    }
    return k < n ? Ordering::LT : k > n ? Ordering::GT : Ordering::EQ;
}

} // namespace qz::Data::Text

namespace qz::Data::Text::Internal {

std::strong_ordering operator<=>(const Text& a, const Text& b) noexcept {
    const int d = commonPrefixOrder(a, b);
    if (d < 0) return std::strong_ordering::less;
    if (d > 0) return std::strong_ordering::greater;
    return a.length <=> b.length;
}

} // namespace qz::Data::Text::Internal
