#include "Data/Text/Lazy/Builder/Int.hpp"

#include "Data/Char.hpp"
#include "Orvik/Num/Decimal.hpp"
#include "qz/CallStack.hpp"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qz::Data::Text::Lazy::Builder::Int {

namespace I = Orvik::Num::Integer;
namespace IB = Internal::Builder;

namespace {

// The writers behind writeSignedDecimal and the minimum's bounded step.
qz::Int writePositive(Word8* p, Word64 v, Word64 n) noexcept {
    writeDecimalDigits(p + n - 1, v);
    return static_cast<qz::Int>(n);
}
qz::Int writeNegative(Word8* p, Word64 magnitude, Word64 n) noexcept {
    p[0] = '-';
    writeDecimalDigits(p + n, magnitude);
    return static_cast<qz::Int>(n + 1);
}
// The minimum's magnitude does not fit: its quotient by 10 and the last digit 8 go apart.
qz::Int writeMinimum(Word8* p, Word64, Word64) noexcept {
    constexpr Word64 q = 922337203685477580ULL;
    p[0] = '-';
    writeDecimalDigits(p + 18, q);
    p[19] = '8';
    return 20;
}


} // namespace

const T& decimalBlock() {
    static const T block{Integer::IS(1000000000000000000), 18};
    return block;
}
const T& hexBlock() {
    static const T block{Integer::IS(qz::Int(1) << 60), 15};
    return block;
}

qz::Int signedDecimalLength(Int64 v) noexcept {
    if (v >= 0) return decimalDigitCount(1, static_cast<Word64>(v));
    if (v == INT64_MIN) return 20;
    return decimalDigitCount(2, static_cast<Word64>(-v));
}

qz::Int detail::writeSignedDecimalLong(Word8* p, Int64 v) noexcept {
    // Counts and other values of four digits or more: up to seven as one word, the length from
    // comparisons made side by side.
    const Word64 sign = static_cast<Word64>(v >> 63); // all ones when negative
    const Word64 magnitude = (static_cast<Word64>(v) ^ sign) - sign;
    if (magnitude < 10000000) [[likely]] {
        qz::Int k;
        Word64 digits;
        if (magnitude < 10000) {
            // Four digits: the two pairs in 16-bit lanes, then their digits.
            k = 4;
            const Word64 hundreds = (magnitude * 5243) >> 19; // magnitude / 100 below 43699
            Word64 x = hundreds | (magnitude - hundreds * 100) << 16;
            const Word64 tens = ((x * 103) >> 10) & 0x000F000FULL; // x / 10 in each lane
            x = tens | (x - tens * 10) << 8;
            digits = x + 0x30303030ULL;
        } else {
            k = 5 + qz::Int(magnitude >= 100000) + qz::Int(magnitude >= 1000000);
            digits = Internal::Builder::Int::Digits::eightDigits(magnitude) >> (8 * (8 - k));
        }
        const qz::Int n = k + static_cast<qz::Int>(sign & 1);
        detail::storeExact(p, (digits << (8 & sign)) | ('-' & sign), n);
        return n;
    }
    if (v >= 0) return writePositive(p, static_cast<Word64>(v), static_cast<Word64>(decimalDigitCount(1, static_cast<Word64>(v))));
    if (v == INT64_MIN) return writeMinimum(p, 0, 0);
    const Word64 j = static_cast<Word64>(-v);
    return writeNegative(p, j, static_cast<Word64>(decimalDigitCount(1, j)));
}

namespace {

ErrorCall hexError(int line) {
    return ErrorCall("Data.Text.Lazy.Builder.Int.hexadecimal: applied to negative number",
                     CallStack().push("error", SrcLoc{"text", "Data.Text.Lazy.Builder.Int", "Data/Text/Lazy/Builder/Int", line,
                                                      19, line, 24}));
}

constexpr char hexDigits[] = "0123456789abcdef";

[[noreturn]] void badBase(qz::Int base) {
    errorWithoutStackTrace("Data.Text.Lazy.Builder.Int.integer: unsupported base " + std::to_string(base) +
                           " (only 10 and 16)");
}

} // namespace

const ErrorCall& hexNegativeError() {
    static const ErrorCall e = hexError(158);
    return e;
}
const ErrorCall& hexIntegerNegativeError() {
    static const ErrorCall e = hexError(167);
    return e;
}

namespace {

thread_local std::uint64_t renderedDigits = 0;

// Digits of a big magnitude, produced piece by piece as a run reaches them, most significant
// first, so that the first chunks of a huge number come out without converting all of it.
//
// Decimal: the magnitude is split as the Part's chunk lists do, by the powers 10^18^(2^k)
// obtained by squaring, but depth first: a stack holds the parts still to write, the most
// significant on top, each with the number of 18-digit blocks it stands for (2^k) and whether
// it is the leading part (no leading zeros) or a later one (zero-padded to its full width).
// The top part is split by the power one level down until it spans at most 2^leafLevel
// blocks; that part is converted at once and handed out. The first piece costs the top
// divisions (a few times one division of the whole number); each later one the divisions
// below it, so the whole costs what one conversion by halves does.
class DecimalPieces : public IB::Source {
public:
    explicit DecimalPieces(Integer magnitude) {
        // Below 2^7654 (fewer than 2,304 digits) the magnitude is one leaf: no powers needed.
        if (I::integerLog2(magnitude) < 7654) {
            parts_.push_back(Part{std::move(magnitude), 0, false});
            return;
        }
        // P_k = 10^(18 * 2^k), until the first that exceeds the magnitude.
        powers_.push_back(I::integerFromWord64(1000000000000000000ULL));
        while (!I::integerGt(powers_.back(), magnitude)) powers_.push_back(I::integerMul(powers_.back(), powers_.back()));
        parts_.push_back(Part{std::move(magnitude), static_cast<int>(powers_.size()) - 1, false});
    }
    bool next(Builder& out) override {
        while (!parts_.empty()) {
            Part top = std::move(parts_.back());
            parts_.pop_back();
            if (top.level <= leafLevel) {
                out = render(top);
                return true;
            }
            auto [q, r] = I::integerQuotRem(top.value, powers_[static_cast<std::size_t>(top.level - 1)]);
            parts_.push_back(Part{std::move(r), top.level - 1, true});
            if (top.padded || !I::integerEq(q, I::integerFromInt(0))) parts_.push_back(Part{std::move(q), top.level - 1, top.padded});
            else parts_.back().padded = false;
        }
        return false;
    }

private:
    // 2^7 blocks: 2,304 digits, a little over half of a default chunk.
    static constexpr int leafLevel = 7;
    struct Part {
        Integer value;
        int level;   // stands for 2^level blocks of 18 digits when padded
        bool padded; // false: the leading part, without leading zeros
    };
    static Builder render(const Part& part) {
        std::string digits = part.value.isIS() ? std::to_string(part.value.smallInt()) : std::string();
        if (!part.value.isIS()) Orvik::Num::Decimal::appendBigNatDecimal(part.value.bigNat(), digits);
        if (part.padded) {
            const std::size_t width = std::size_t(18) << part.level;
            if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
        }
        renderedDigits += digits.size();
        if (part.padded) return IB::fromUtf8Chars(std::move(digits));
        // The leading block (up to 18 digits, counted from the right) in one reservation
        // through the machine renderer, every later digit a character step.
        const std::size_t lead = (digits.size() - 1) % 18 + 1;
        Word64 leading = 0;
        for (std::size_t i = 0; i < lead; ++i) leading = leading * 10 + static_cast<Word64>(digits[i] - '0');
        return IB::append(positive(leading), IB::fromUtf8Chars(digits.substr(lead)));
    }
    std::vector<Integer> powers_;
    std::vector<Part> parts_;
};

// Hexadecimal: runs of limbs from the most significant, 16 digits each, the first run
// without leading zeros.
class HexPieces : public IB::Source {
public:
    explicit HexPieces(Integer magnitude) : x_(std::move(magnitude)), left_(x_.bigNat().size()) {}
    bool next(Builder& out) override {
        if (left_ == 0) return false;
        const Orvik::Num::BigNat::BigNat_u& m = x_.bigNat();
        std::string digits;
        const qz::Int first = left_ - 1;
        const qz::Int stop = std::max<qz::Int>(0, left_ - limbsPerPiece);
        if (first == m.size() - 1) {
            const Word top = m[first];
            int shift = 60;
            while ((top >> shift) == 0) shift -= 4;
            for (; shift >= 0; shift -= 4) digits.push_back(hexDigits[(top >> shift) & 15]);
        } else {
            appendLimb(m[first], digits);
        }
        for (qz::Int i = first - 1; i >= stop; --i) appendLimb(m[i], digits);
        left_ = stop;
        renderedDigits += digits.size();
        out = IB::fromUtf8Chars(std::move(digits));
        return true;
    }

private:
    static constexpr qz::Int limbsPerPiece = 128;
    static void appendLimb(Word limb, std::string& out) {
        char d[16];
        for (int k = 0; k < 16; ++k) d[k] = hexDigits[(limb >> (60 - 4 * k)) & 15];
        out.append(d, 16);
    }
    Integer x_; // a big magnitude: at least one limb, the top one non-zero
    qz::Int left_;
};

template <class Pieces>
Builder pieces(Integer magnitude) {
    return IB::fromSource([magnitude = std::move(magnitude)](bool) { return std::make_unique<Pieces>(magnitude); });
}

} // namespace

std::uint64_t detail::bigIntegerDigitsRendered() noexcept { return renderedDigits; }

// A value beyond qz::Int: the sign, then the magnitude's digits, produced as the run reaches
// them (DecimalPieces, HexPieces).
Builder integer(qz::Int base, const Integer& x) {
    if (base != 10 && base != 16) badBase(base);
    if (x.isIS()) return base == 10 ? boundedDecimal(x.smallInt()) : hexadecimal<qz::Int>(x.smallInt());
    const bool negative = x.isIN();
    Integer magnitude = negative ? I::integerNegate(x) : x;
    Builder digits = base == 10 ? pieces<DecimalPieces>(std::move(magnitude)) : pieces<HexPieces>(std::move(magnitude));
    return negative ? IB::append(IB::singleton(U'-'), std::move(digits)) : digits;
}

Builder hexInteger(const Integer& x) {
    if (I::integerIsNegative(x)) throw hexIntegerNegativeError();
    return integer(16, x);
}

namespace detail {
Builder writeN(qz::Int n, IB::WriterN f) { return IB::writeN(n, std::move(f)); }
Builder digitString(std::u32string s) { return IB::fromString(std::move(s)); }
void throwError(const ErrorCall& e) { throw e; }
qz::Char hexDigitChar(qz::Int code) { return Data::Char::chr(code); }
} // namespace detail

} // namespace qz::Data::Text::Lazy::Builder::Int
