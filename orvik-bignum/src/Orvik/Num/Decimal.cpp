#include "Orvik/Num/Decimal.hpp"

#include "qz/Exception.hpp"

#include <cstring>
#include <mutex>
#include <vector>

namespace qz::Orvik::Num::Decimal {

namespace BN = qz::Orvik::Num::BigNat;
namespace WA = qz::Orvik::Num::WordArray;

namespace {

constexpr Word kChunk = 10000000000000000000ull; // 10^19, the largest power of ten in a word
constexpr Int kChunkDigits = 19;

// Below these sizes the quadratic loops beat splitting.
constexpr Int kToDecimalBaseLimbs = 30;
constexpr Int kFromDecimalBaseDigits = 19 * 40;

// Division of a two-word value by 10^19 with a precomputed reciprocal (10^19 has its top
// bit set, so it is already normalised): a few multiplications instead of a divide.
constexpr Word kChunkInv = static_cast<Word>(~static_cast<unsigned __int128>(0) / kChunk);

inline Word divChunk(Word u1, Word u0, Word& rem) noexcept {
    unsigned __int128 q = static_cast<unsigned __int128>(kChunkInv) * u1;
    q += (static_cast<unsigned __int128>(u1 + 1) << 64) | u0;
    Word q1 = static_cast<Word>(q >> 64);
    Word q0 = static_cast<Word>(q);
    Word r = u0 - q1 * kChunk;
    if (r > q0) {
        --q1;
        r += kChunk;
    }
    if (r >= kChunk) {
        ++q1;
        r -= kChunk;
    }
    rem = r;
    return q1;
}

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The 19 digits of w < 10^19, zero-padded, ending at end.
inline void write19(Word w, char* end) noexcept {
    for (int k = 0; k < 9; ++k) {
        Word t = w % 100;
        w /= 100;
        end -= 2;
        std::memcpy(end, kPairs + 2 * t, 2);
    }
    *--end = static_cast<char>('0' + w);
}

// Process-wide powers 10^(19 * 2^i), built by squaring when first needed and kept.
class Powers {
public:
    // The powers whose limb count is at most `limbs` (at least the first one).
    std::vector<BigNat_u> upTo(Int limbs) {
        std::lock_guard<std::mutex> lock(mu_);
        if (table_.empty()) table_.push_back(BN::bigNatFromWord(kChunk));
        while (table_.back().size() <= limbs) table_.push_back(BN::bigNatSqr(table_.back()));
        std::vector<BigNat_u> out;
        for (const auto& p : table_) {
            if (p.size() > limbs && !out.empty()) break;
            out.push_back(p);
        }
        return out;
    }

private:
    std::mutex mu_;
    std::vector<BigNat_u> table_;
};

Powers& powers() {
    static Powers* p = new Powers(); // never destroyed: conversions may run during exit
    return *p;
}

// Writes exactly `width` digits of the value of x's limbs ending at end (zero-padded);
// the value has at most `width` digits.
void baseToDecimal(const Word* limbs, Int n, char* end, Int width) {
    std::vector<Word> x(limbs, limbs + n);
    char* start = end - width;
    char* p = end;
    while (n > 0) {
        Word r = 0;
        for (Int i = n - 1; i >= 0; --i) x[static_cast<std::size_t>(i)] = divChunk(r, x[static_cast<std::size_t>(i)], r);
        if (x[static_cast<std::size_t>(n - 1)] == 0) --n;
        if (p - start >= kChunkDigits) {
            write19(r, p);
            p -= kChunkDigits;
        } else {
            char tmp[kChunkDigits];
            write19(r, tmp + kChunkDigits);
            Int k = p - start;
            std::memcpy(start, tmp + kChunkDigits - k, static_cast<std::size_t>(k));
            p = start;
        }
    }
    std::memset(start, '0', static_cast<std::size_t>(p - start));
}

void toDecimalRec(const BigNat_u& x, const std::vector<BigNat_u>& pw, Int i, char* end, Int width) {
    Int n = x.size();
    if (n < kToDecimalBaseLimbs) {
        baseToDecimal(x.data(), n, end, width);
        return;
    }
    // Split near the square root so both halves shrink geometrically.
    while (i > 0 && pw[static_cast<std::size_t>(i)].size() * 2 > n + 1) --i;
    auto [q, r] = BN::bigNatQuotRem(x, pw[static_cast<std::size_t>(i)]);
    Int d = kChunkDigits << i;
    toDecimalRec(r, pw, i - 1 < 0 ? 0 : i - 1, end, d);
    toDecimalRec(q, pw, i, end - d, width - d);
}

Word parseChunk(const char* s, Int len) noexcept {
    Word w = 0;
    for (Int k = 0; k < len; ++k) w = w * 10 + static_cast<Word>(s[k] - '0');
    return w;
}

BigNat_u baseFromDecimal(const char* s, Int len) {
    Int limbs = (len + kChunkDigits - 1) / kChunkDigits;
    WA::MutableWordArray m = WA::newWordArray(limbs);
    Word* r = m.data();
    Int used = 0;
    Int first = len % kChunkDigits == 0 ? kChunkDigits : len % kChunkDigits;
    for (Int at = 0; at < len;) {
        Int take = at == 0 ? first : kChunkDigits;
        Word carry = parseChunk(s + at, take);
        at += take;
        for (Int j = 0; j < used; ++j) {
            unsigned __int128 t = static_cast<unsigned __int128>(r[j]) * kChunk + carry;
            r[j] = static_cast<Word>(t);
            carry = static_cast<Word>(t >> 64);
        }
        if (carry != 0) r[used++] = carry;
    }
    WA::mwaSetSize(m, used);
    return WA::unsafeFreeze(std::move(m));
}

BigNat_u fromDecimalRec(const char* s, Int len, const std::vector<BigNat_u>& pw) {
    if (len <= kFromDecimalBaseDigits) return baseFromDecimal(s, len);
    Int i = 0;
    while (static_cast<std::size_t>(i + 1) < pw.size() && (kChunkDigits << (i + 1)) < len) ++i;
    Int d = kChunkDigits << i;
    BigNat_u hi = fromDecimalRec(s, len - d, pw);
    BigNat_u lo = fromDecimalRec(s + len - d, d, pw);
    return BN::bigNatAdd(BN::bigNatMul(hi, pw[static_cast<std::size_t>(i)]), lo);
}

int digitValue(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// Digits of a power-of-two base, packed from the least significant digit up.
std::optional<BigNat_u> fromPowerOfTwoBase(std::string_view s, int bitsPerDigit, int base) {
    Word bits = static_cast<Word>(s.size()) * static_cast<Word>(bitsPerDigit);
    Int limbs = static_cast<Int>(bits / 64 + 1);
    WA::MutableWordArray m = WA::newWordArray(limbs);
    WA::mwaFill(m, 0, 0, limbs);
    Word pos = 0;
    for (std::size_t k = s.size(); k-- > 0;) {
        int v = digitValue(s[k]);
        if (v >= base) return std::nullopt;
        Word w = static_cast<Word>(v);
        m[static_cast<Int>(pos / 64)] |= w << (pos % 64);
        if (pos % 64 + static_cast<Word>(bitsPerDigit) > 64)
            m[static_cast<Int>(pos / 64 + 1)] |= w >> (64 - pos % 64);
        pos += static_cast<Word>(bitsPerDigit);
    }
    WA::mwaTrimZeroes(m);
    return WA::unsafeFreeze(std::move(m));
}

} // namespace

void appendBigNatDecimal(const BigNat_u& a, std::string& out) {
    Int n = a.size();
    if (n == 0) {
        out.push_back('0');
        return;
    }
    // An upper bound on the digit count: bits * log10(2) rounded up, plus one.
    Word bits = BN::bigNatLog2(a) + 1;
    if (bits > static_cast<Word>(INT64_MAX / 1234)) throwOverflow();
    Int width = static_cast<Int>((bits * 1234) >> 12) + 1;
    std::size_t base = out.size();
    out.resize(base + static_cast<std::size_t>(width));
    char* start = out.data() + base;
    if (n < kToDecimalBaseLimbs) {
        baseToDecimal(a.data(), n, start + width, width);
    } else {
        std::vector<BigNat_u> pw = powers().upTo((n + 1) / 2);
        toDecimalRec(a, pw, static_cast<Int>(pw.size()) - 1, start + width, width);
    }
    Int zeros = 0;
    while (zeros < width - 1 && start[zeros] == '0') ++zeros;
    out.erase(base, static_cast<std::size_t>(zeros));
}

std::string bigNatToDecimal(const BigNat_u& a) {
    std::string out;
    appendBigNatDecimal(a, out);
    return out;
}

std::optional<BigNat_u> bigNatFromDecimal(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    Int len = static_cast<Int>(digits.size());
    if (len <= kFromDecimalBaseDigits) return baseFromDecimal(digits.data(), len);
    // The low part of each split is 19 * 2^i digits, the largest such length below the
    // text's; 10^(19 * 2^i) has about 2^i limbs.
    std::vector<BigNat_u> pw = powers().upTo(len / kChunkDigits + 1);
    return fromDecimalRec(digits.data(), len, pw);
}

std::optional<BigNat_u> bigNatFromDigits(std::string_view digits, int base) {
    if (digits.empty()) return std::nullopt;
    switch (base) {
    case 10: return bigNatFromDecimal(digits);
    case 16: return fromPowerOfTwoBase(digits, 4, 16);
    case 8: return fromPowerOfTwoBase(digits, 3, 8);
    default: return std::nullopt;
    }
}

} // namespace qz::Orvik::Num::Decimal
