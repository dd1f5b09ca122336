// Integers rendered into the lazy builder: digits against std::to_chars and GMP, exact chunk
// boundaries, errors with their call stacks, and the generic forms over the numeric classes.
#include "Data/Text/Internal/Builder.hpp"
#include "Data/Text/Lazy/Builder/Int.hpp"
#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"
#include "qz/Num.hpp"
#include "text_core_helpers.hpp"

#include <gmp.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace builder_int_test_cpp {

using textcore::caught;

namespace B = qz::Data::Text::Internal::Builder;
namespace BI = qz::Data::Text::Lazy::Builder::Int;
namespace LZ = qz::Data::Text::Internal::Lazy;
namespace I = qz::Orvik::Num::Integer;
using B::Builder;
using qz::Int;
using qz::Word64;
using Integer = I::Integer;

std::vector<std::string> chunksOf(const Builder& b, Int first = 112) {
    std::vector<std::string> r;
    for (LZ::Text t = B::toLazyTextWith(first, b); t.isChunk();) {
        const auto& c = t.chunk();
        r.emplace_back(reinterpret_cast<const char*>(c.array.data() + c.offset), std::size_t(c.length));
        LZ::Text n = t.rest();
        t = std::move(n);
    }
    return r;
}
std::string render(const Builder& b) {
    std::string s;
    for (const std::string& c : chunksOf(b)) s += c;
    return s;
}
template <class T>
std::string toChars(T v, int base = 10) {
    char buf[80];
    auto r = std::to_chars(buf, buf + sizeof buf, v, base);
    return std::string(buf, r.ptr);
}
// A prefix of n one-byte characters, written in one reservation.
Builder prefix(Int n) { return B::writeN(n, [n](qz::Data::Text::Array::MArray& a, Int o) { std::fill_n(a.data() + o, n, 'x'); }); }

std::string gmpString(const Integer& x, int base) {
    mpz_t z;
    mpz_init_set_str(z, I::toString(x).c_str(), 10);
    char* s = mpz_get_str(nullptr, base, z);
    std::string r(s);
    void (*freeFn)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &freeFn);
    freeFn(s, r.size() + 1);
    mpz_clear(z);
    return r;
}
Integer pow2(qz::Word k) { return I::integerShiftL(Integer::IS(1), k); }
Integer pow10(int k) {
    Integer r = Integer::IS(1);
    for (int i = 0; i < k; ++i) r = I::integerMul(r, Integer::IS(10));
    return r;
}

void expectHexError(const qz::ErrorCall& e, int line) {
    EXPECT_EQ(e.message(), "Data.Text.Lazy.Builder.Int.hexadecimal: applied to negative number");
    auto frames = e.callStack().getCallStack();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].first, "error");
    EXPECT_EQ(frames[0].second,
              (qz::SrcLoc{"text", "Data.Text.Lazy.Builder.Int", "Data/Text/Lazy/Builder/Int", line, 19, line, 24}));
}

// ---- digit counting ---------------------------------------------------------------------------

TEST(Blocks, TheDecimalAndHexadecimalBlocks) {
    namespace B = qz::Data::Text::Lazy::Builder::Int;
    namespace I = qz::Orvik::Num::Integer;
    EXPECT_EQ(I::toString(B::decimalBlock().power), "1000000000000000000");
    EXPECT_EQ(B::decimalBlock().digits, 18);
    EXPECT_EQ(I::toString(B::hexBlock().power), "1152921504606846976");
    EXPECT_EQ(B::hexBlock().digits, 15);
    EXPECT_EQ(&B::decimalBlock(), &B::decimalBlock()); // made once and shared
    EXPECT_EQ((B::T{I::Integer::IS(16), 1}), (B::T{I::Integer::IS(16), 1}));
}

TEST(DecimalDigitCount, EveryPowerOfTenBoundaryAndTheCarriedCount) {
    Word64 p = 1;
    for (Int j = 0; j <= 19; ++j) {
        EXPECT_EQ(BI::decimalDigitCount(1, p), j + 1) << p;
        if (j > 0) { EXPECT_EQ(BI::decimalDigitCount(1, p - 1), j) << p - 1; }
        if (j < 19) p *= 10;
    }
    EXPECT_EQ(BI::decimalDigitCount(1, UINT64_MAX), 20);
    EXPECT_EQ(BI::decimalDigitCount(20, 5), 20);
    EXPECT_EQ(BI::decimalDigitCount(39, 1000000000000ULL), 51);
}

// The writer behind a layout's exponent: the exact text, its length, and no byte written past it.
TEST(SignedDecimalWriter, EveryLengthInBothSignsWritesExactlyItsText) {
    std::vector<qz::Int64> values{0, INT64_MIN, INT64_MAX, INT64_MIN + 1};
    for (qz::Int64 p = 1;; p *= 10) {
        for (qz::Int64 v : {p - 1, p, p + 1}) {
            values.push_back(v);
            values.push_back(-v);
        }
        if (p == 1000000000000000000LL) break; // 10^18, the last power of ten in range
    }
    for (qz::Int64 v = -1100; v <= 1100; ++v) values.push_back(v);
    for (const qz::Int64 v : values) {
        char want[24];
        const auto wantLen = static_cast<Int>(std::to_chars(want, want + sizeof want, v).ptr - want);
        qz::Word8 got[32];
        std::memset(got, '#', sizeof got);
        ASSERT_EQ(BI::writeSignedDecimal(got + 4, v), wantLen) << v;
        ASSERT_EQ(BI::signedDecimalLength(v), wantLen) << v;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(got + 4), static_cast<std::size_t>(wantLen)),
                  std::string(want, static_cast<std::size_t>(wantLen)))
            << v;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(got), 4), "####") << v;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(got + 4 + wantLen), static_cast<std::size_t>(28 - wantLen)),
                  std::string(static_cast<std::size_t>(28 - wantLen), '#'))
            << v;
    }
}

// Eight digits come from a fixed-point fraction scaled by 100 three times: where the fraction
// is nearest the next integer (every group of trailing 9s) and at the top of the range, each
// byte is its digit.
TEST(EightDigits, ValuesWhoseFractionNearsTheNextPairAreExact) {
    namespace D = qz::Data::Text::Internal::Builder::Int::Digits;
    auto check = [](Word64 x) {
        char want[9];
        Word64 r = x;
        for (int i = 7; i >= 0; --i, r /= 10) want[i] = static_cast<char>('0' + r % 10);
        const Word64 w = D::eightDigits(x);
        char got[8];
        std::memcpy(got, &w, 8);
        ASSERT_EQ(std::string(got, 8), std::string(want, 8)) << x;
    };
    for (Word64 a = 0; a < 1000000; ++a) check(a * 100 + 99);
    for (Word64 a = 0; a < 10000; ++a) check(a * 10000 + 9999);
    for (Word64 a = 0; a < 100; ++a) check(a * 1000000 + 999999);
    for (Word64 x = 0; x < 100000; ++x) check(x);
    for (Word64 x = 99900000; x < 100000000; ++x) check(x);
}

// ---- machine decimal --------------------------------------------------------------------------

TEST(DecimalBuilder, EveryEightAndSixteenBitValueMatchesToChars) {
    for (int v = -32768; v <= 32767; ++v) {
        ASSERT_EQ(render(BI::decimal(qz::Int16(v))), toChars(v));
        if (v >= 0) { ASSERT_EQ(render(BI::decimal(qz::Word16(v))), toChars(v)); }
        if (v >= -128 && v <= 127) { ASSERT_EQ(render(BI::decimal(qz::Int8(v))), toChars(v)); }
        if (v >= 0 && v <= 255) { ASSERT_EQ(render(BI::decimal(qz::Word8(v))), toChars(v)); }
    }
}

TEST(DecimalBuilder, RandomWideValuesMatchToChars) {
    std::mt19937_64 rng(22);
    for (int i = 0; i < 200000; ++i) {
        const Word64 w = rng() >> (rng() % 64);
        const Int s = static_cast<Int>(rng()) >> (rng() % 64);
        ASSERT_EQ(render(BI::decimal(w)), toChars(w));
        ASSERT_EQ(render(BI::decimal(s)), toChars(s));
        ASSERT_EQ(render(BI::decimal(static_cast<qz::Int32>(s))), toChars(static_cast<qz::Int32>(s)));
        ASSERT_EQ(render(BI::decimal(static_cast<qz::Word32>(w))), toChars(static_cast<qz::Word32>(w)));
    }
}

TEST(DecimalBuilder, EveryLengthAtItsBoundariesInBothSigns) {
    // The digits are made in words and shifted by the length: each length's first and last
    // values, and their neighbours, with and without the sign.
    Word64 p = 1;
    for (int k = 0; k < 20; ++k, p *= 10) {
        // The last two are beyond the 64-bit range for the top length, which ends at UINT64_MAX.
        const std::vector<Word64> values =
            k < 19 ? std::vector<Word64>{p - 1, p, p + 1, 2 * p - 1, 10 * p - 1} : std::vector<Word64>{p - 1, p, p + 1};
        for (Word64 w : values) {
            ASSERT_EQ(render(BI::decimal(w)), toChars(w)) << w;
            if (w <= Word64(INT64_MAX)) {
                ASSERT_EQ(render(BI::decimal(Int(w))), toChars(Int(w))) << w;
                ASSERT_EQ(render(BI::decimal(-Int(w))), toChars(-Int(w))) << w;
            }
        }
    }
    ASSERT_EQ(render(BI::decimal(UINT64_MAX)), "18446744073709551615");
}

TEST(DecimalBuilder, ExtremesOfEveryType) {
    EXPECT_EQ(render(BI::decimal(INT64_MIN)), "-9223372036854775808");
    EXPECT_EQ(render(BI::decimal(INT64_MIN + 1)), "-9223372036854775807");
    EXPECT_EQ(render(BI::decimal(INT64_MAX)), "9223372036854775807");
    EXPECT_EQ(render(BI::decimal(qz::Int32(INT32_MIN))), "-2147483648");
    EXPECT_EQ(render(BI::decimal(qz::Int16(INT16_MIN))), "-32768");
    EXPECT_EQ(render(BI::decimal(qz::Int8(-128))), "-128");
    EXPECT_EQ(render(BI::decimal(UINT64_MAX)), "18446744073709551615");
    EXPECT_EQ(render(BI::decimal(qz::Word32(UINT32_MAX))), "4294967295");
    EXPECT_EQ(render(BI::decimal(Word64(1000000))), "1000000");
    EXPECT_EQ(render(BI::decimal(Word64(100000000000000005ULL))), "100000000000000005");
}

// One reservation of the exact length: in place with room, else a fresh buffer, emitting what
// was written only when there is some.
TEST(DecimalBuilder, ANumberIsOneReservationAndNeverSplit) {
    struct Case {
        Int first, used;
        Builder number;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {7, 3, BI::decimal(Int(-123)), {"xxx-123"}},
        {6, 3, BI::decimal(Int(-123)), {"xxx", "-123"}},
        {3, 0, BI::decimal(Int(-123)), {"-123"}},
        {23, 3, BI::decimal(INT64_MIN), {"xxx-9223372036854775808"}},
        {22, 3, BI::decimal(INT64_MIN), {"xxx", "-9223372036854775808"}},
        {4, 3, BI::decimal(Word64(7)), {"xxx7"}},
        {3, 3, BI::decimal(Word64(7)), {"xxx", "7"}},
        {0, 0, BI::decimal(Word64(7)), {"7"}},
        {5, 3, BI::decimal(qz::Word8(255)), {"xxx", "255"}},
    };
    for (const Case& c : cases) {
        Builder b = c.used ? B::append(prefix(c.used), c.number) : c.number;
        EXPECT_EQ(chunksOf(b, c.first), c.want) << c.first << " " << c.used;
    }
    // The fresh buffer is 112 bytes: the number leaves 112 - n free.
    EXPECT_EQ(chunksOf(B::append(B::append(prefix(3), BI::decimal(Int(-123))), prefix(108)), 6),
              (std::vector<std::string>{"xxx", "-123" + std::string(108, 'x')}));
    // A builder runs any number of times with the same text.
    Builder twice = BI::decimal(Int(4242));
    EXPECT_EQ(render(B::append(twice, twice)), "42424242");
}

// ---- machine hexadecimal ----------------------------------------------------------------------

TEST(HexadecimalBuilder, DigitsOfEveryTypeMatchToChars) {
    for (int v = 0; v <= 65535; ++v) {
        ASSERT_EQ(render(BI::hexadecimal(qz::Word16(v))), toChars(v, 16));
        if (v <= 32767) { ASSERT_EQ(render(BI::hexadecimal(qz::Int16(v))), toChars(v, 16)); }
        if (v <= 255) { ASSERT_EQ(render(BI::hexadecimal(qz::Word8(v))), toChars(v, 16)); }
        if (v <= 127) { ASSERT_EQ(render(BI::hexadecimal(qz::Int8(v))), toChars(v, 16)); }
    }
    std::mt19937_64 rng(16);
    for (int i = 0; i < 100000; ++i) {
        const Word64 w = rng() >> (rng() % 64);
        ASSERT_EQ(render(BI::hexadecimal(w)), toChars(w, 16));
        ASSERT_EQ(render(BI::hexadecimal(static_cast<Int>(w >> 1))), toChars(w >> 1, 16));
    }
    EXPECT_EQ(render(BI::hexadecimal(Word64(1) << 63)), "8000000000000000");
    EXPECT_EQ(render(BI::hexadecimal(INT64_MAX)), "7fffffffffffffff");
    EXPECT_EQ(render(BI::hexadecimal(qz::Int8(127))), "7f");
    EXPECT_EQ(render(BI::hexadecimal(qz::Word32(43981))), "abcd");
}

TEST(HexadecimalBuilder, NegativeSignedValuesRaiseTheSharedError) {
    expectHexError(caught([] { BI::hexadecimal(Int(-1)); }), 158);
    expectHexError(caught([] { BI::hexadecimal(INT64_MIN); }), 158);
    expectHexError(caught([] { BI::hexadecimal(qz::Int8(-128)); }), 158);
    expectHexError(caught([] { BI::hexadecimal(qz::Int32(-5)); }), 158);
    expectHexError(caught([] { BI::integer(16, Integer::IS(-1)); }), 158);
    expectHexError(caught([] { BI::hexInteger(Integer::IS(-1)); }), 167);
    expectHexError(caught([] { BI::hexInteger(I::integerNegate(pow2(70))); }), 167);
}

// Every digit needs 4 free bytes although it writes one, so a number may straddle chunks.
TEST(HexadecimalBuilder, EveryDigitIsACharacterStep) {
    EXPECT_EQ(chunksOf(B::append(prefix(3), BI::hexadecimal(Word64(2748))), 8),
              (std::vector<std::string>{"xxxab", "c"}));
    EXPECT_EQ(chunksOf(BI::hexadecimal(Word64(255)), 3), (std::vector<std::string>{"ff"}));
    EXPECT_EQ(chunksOf(B::append(prefix(3), BI::hexadecimal(Word64(255))), 7), (std::vector<std::string>{"xxxf", "f"}));
    EXPECT_EQ(chunksOf(B::append(prefix(3), BI::hexadecimal(Word64(15))), 7), (std::vector<std::string>{"xxxf"}));
    EXPECT_EQ(chunksOf(BI::hexadecimal(UINT64_MAX)), (std::vector<std::string>{std::string(16, 'f')}));
}

// The digit words of every length: the text first, then zero bytes to the end of the third
// word (a piece is copied as whole words, so what follows its text must not depend on the
// value). Each length's first and last values, a decimal one also with its leading '0' place.
TEST(DigitWords, EveryLengthHoldsItsDigitsThenZeros) {
    namespace D = qz::Data::Text::Internal::Builder::Int::Digits;
    auto bytesOf = [](const D::Words& w) {
        std::string s(24, '\0');
        std::memcpy(s.data(), w.w, 24);
        return s;
    };
    auto padded = [](std::string text) { return text + std::string(24 - text.size(), '\0'); };
    Word64 p = 1;
    for (unsigned k = 1; k <= 20; ++k, p *= 10) {
        for (Word64 v : {p, k == 20 ? UINT64_MAX : 10 * p - 1}) {
            ASSERT_EQ(bytesOf(D::decimalWords(v, k)), padded(toChars(v))) << v;
            if (k < 20) { ASSERT_EQ(bytesOf(D::decimalWords(v, k + 1)), padded("0" + toChars(v))) << v; }
        }
    }
    for (unsigned k = 1; k <= 16; ++k) {
        const Word64 first = Word64(1) << (4 * (k - 1)), last = k == 16 ? UINT64_MAX : (Word64(1) << (4 * k)) - 1;
        for (Word64 v : {first, last, Word64(first | 0xA5A5A5A5A5A5A5A5ULL >> (64 - 4 * k))})
            ASSERT_EQ(bytesOf(D::hexWords(v, k)), padded(toChars(v, 16))) << v;
    }
}

// A stream of numbers of scattered lengths in one list, run through many buffers of the shared
// arrays: every chunk is what the room rules give, worked out here one piece at a time (a
// decimal needs its whole length free, a hexadecimal digit 4 bytes), and every chunk keeps its
// bytes after the whole run has written the buffers after it.
TEST(NumberStream, ChunksFollowTheRoomRulesOverManyBuffers) {
    struct Model {
        Int free;
        std::string cur;
        std::vector<std::string> chunks;
        void cut() {
            if (!cur.empty()) chunks.push_back(cur);
            cur.clear();
            free = 112;
        }
        void reservation(const std::string& s) {
            if (free < Int(s.size())) cut();
            cur += s;
            free -= Int(s.size());
        }
        void characters(const std::string& s) {
            for (char c : s) {
                if (free < 4) cut();
                cur += c;
                free -= 1;
            }
        }
    };
    std::mt19937_64 rng(33);
    for (Int first : {Int(112), Int(1), Int(50), Int(300)}) {
        for (int kind = 0; kind < 3; ++kind) { // decimal, hexadecimal, both in turn
            Model want{first, {}, {}};
            Builder b;
            for (int i = 0; i < 6000; ++i) {
                const Int v = static_cast<Int>(rng()) >> (rng() % 64);
                if (kind == 0 || (kind == 2 && i % 2 == 0)) {
                    b = B::append(std::move(b), BI::decimal(v));
                    want.reservation(toChars(v));
                } else {
                    b = B::append(std::move(b), BI::hexadecimal(static_cast<Word64>(v)));
                    want.characters(toChars(static_cast<Word64>(v), 16));
                }
            }
            want.cut();
            // Every chunk held until the run is over, then read.
            std::vector<qz::Data::Text::Internal::Text> held;
            for (LZ::Text t = B::toLazyTextWith(first, b); t.isChunk();) {
                held.push_back(t.chunk());
                LZ::Text n = t.rest();
                t = std::move(n);
            }
            std::vector<std::string> got;
            for (const auto& c : held) got.emplace_back(reinterpret_cast<const char*>(c.array.data() + c.offset), std::size_t(c.length));
            ASSERT_EQ(got, want.chunks) << "first " << first << " kind " << kind;
        }
    }
}

// ---- big integers -------------------------------------------------------------------------------

TEST(IntegerBuilder, BigValuesMatchGmpInBothBases) {
    std::mt19937_64 rng(10);
    std::vector<Integer> values = {pow2(63), I::integerNegate(pow2(63)), I::integerNegate(I::integerAdd(pow2(63), Integer::IS(1))),
                                   pow2(64), I::integerNegate(pow2(64)), pow10(36), I::integerAdd(pow10(36), Integer::IS(5)),
                                   pow10(18), I::integerSub(pow10(36), Integer::IS(1)), pow2(60), pow2(120)};
    for (int i = 0; i < 300; ++i) {
        Integer x = Integer::IS(static_cast<Int>(rng() >> 1));
        const int limbs = static_cast<int>(rng() % 40);
        for (int l = 0; l < limbs; ++l) x = I::integerAdd(I::integerShiftL(x, 64), I::integerFromWord(rng() >> (rng() % 64)));
        values.push_back(rng() % 2 ? I::integerNegate(x) : x);
    }
    for (const Integer& x : values) {
        ASSERT_EQ(render(BI::integer(10, x)), gmpString(x, 10));
        ASSERT_EQ(render(BI::decimal(x)), gmpString(x, 10));
        // Base 16 refuses a negative value of machine size, but writes a bigger one with its sign.
        if (x.isIS() && I::integerIsNegative(x)) {
            EXPECT_THROW(BI::integer(16, x), qz::ErrorCall);
        } else {
            ASSERT_EQ(render(BI::integer(16, x)), gmpString(x, 16));
        }
        if (!I::integerIsNegative(x)) { ASSERT_EQ(render(BI::hexInteger(x)), gmpString(x, 16)); }
        if (!I::integerIsNegative(x)) { ASSERT_EQ(render(BI::hexadecimal(x)), gmpString(x, 16)); }
    }
    EXPECT_EQ(render(BI::integer(10, pow10(36))), "1" + std::string(36, '0'));
    EXPECT_EQ(render(BI::integer(16, pow2(64))), "1" + std::string(16, '0'));
    EXPECT_EQ(render(BI::integer(16, I::integerNegate(pow2(64)))), "-1" + std::string(16, '0'));
    EXPECT_EQ(render(BI::hexInteger(Integer::IS(0))), "0");
    EXPECT_EQ(render(BI::integer(10, Integer::IS(INT64_MIN))), "-9223372036854775808");
}

// A small value takes the machine renderers; a big one writes its leading block (up to 18
// decimal digits, counted from the right) in one reservation and every later digit as a
// character step, as does every hexadecimal character and the sign of a big value.
TEST(IntegerBuilder, LeadingBlockIsOneReservationAndTheRestAreCharacterSteps) {
    const std::string twoTo64 = "18446744073709551616";
    EXPECT_EQ(chunksOf(B::append(prefix(3), BI::integer(10, pow2(64))), 4),
              (std::vector<std::string>{"xxx", twoTo64}));
    EXPECT_EQ(chunksOf(B::append(prefix(3), BI::integer(10, pow2(64))), 5), (std::vector<std::string>{"xxx18", twoTo64.substr(2)}));
    EXPECT_EQ(chunksOf(B::append(prefix(3), BI::integer(10, pow2(64))), 9),
              (std::vector<std::string>{"xxx184", twoTo64.substr(3)}));
    EXPECT_EQ(chunksOf(B::append(prefix(3), BI::integer(10, I::integerNegate(pow2(64)))), 9),
              (std::vector<std::string>{"xxx-18", twoTo64.substr(2)}));
    // IS values: one reservation for the whole text, sign included.
    EXPECT_EQ(chunksOf(B::append(prefix(3), BI::integer(10, Integer::IS(INT64_MIN))), 22),
              (std::vector<std::string>{"xxx", "-9223372036854775808"}));
    const std::string hex = "10000000000000000";
    EXPECT_EQ(chunksOf(B::append(prefix(3), BI::integer(16, pow2(64))), 9), (std::vector<std::string>{"xxx100", hex.substr(3)}));
    EXPECT_EQ(chunksOf(B::append(prefix(3), BI::integer(16, I::integerNegate(pow2(64)))), 7),
              (std::vector<std::string>{"xxx-", hex}));
}

// A huge value's digits are made as the chunks are demanded: the first chunk costs a small
// part of the conversion, and the whole text, made piece by piece, is the exact rendering.
TEST(IntegerBuilder, DigitsAreMadeAsTheChunksAreConsumed) {
    Integer x = Integer::IS(3);
    for (int i = 0; i < 18; ++i) x = I::integerMul(x, x); // 3^(2^18): 125,080 digits
    x = I::integerAdd(x, Integer::IS(7));
    for (const Integer& v : {x, I::integerNegate(x)}) {
        for (int base : {10, 16}) {
            SCOPED_TRACE(base);
            const std::string expected = gmpString(v, base);
            const std::uint64_t before = BI::detail::bigIntegerDigitsRendered();
            LZ::Text t = B::toLazyText(BI::integer(base, v));
            ASSERT_TRUE(t.isChunk());
            const std::uint64_t first = BI::detail::bigIntegerDigitsRendered() - before;
            EXPECT_GT(first, 0u);
            EXPECT_LT(first, expected.size() / 20);
            std::string got;
            for (; t.isChunk();) {
                const auto& c = t.chunk();
                got.append(reinterpret_cast<const char*>(c.array.data() + c.offset), std::size_t(c.length));
                LZ::Text n = t.rest();
                t = std::move(n);
            }
            EXPECT_EQ(got, expected);
            const std::size_t digits = expected.size() - (expected[0] == '-' ? 1 : 0);
            EXPECT_EQ(BI::detail::bigIntegerDigitsRendered() - before, digits);
        }
    }
    // Zero-padded parts: a power of ten, and a value whose lower half is all zeros.
    for (int k : {18 * 128, 18 * 129, 18 * 1024 + 5}) EXPECT_EQ(render(BI::integer(10, pow10(k))), "1" + std::string(std::size_t(k), '0'));
    const Integer halves = I::integerAdd(I::integerMul(pow10(18 * 512), Integer::IS(42)), Integer::IS(1));
    EXPECT_EQ(render(BI::integer(10, halves)), "42" + std::string(18 * 512 - 1, '0') + "1");
}

TEST(IntegerBuilder, OtherBasesAreRefused) {
    for (Int base : {Int(0), Int(2), Int(8), Int(-10), Int(36)}) {
        EXPECT_EQ(caught([base] { BI::integer(base, pow2(70)); }).message(),
                  "Data.Text.Lazy.Builder.Int.integer: unsupported base " + std::to_string(base) + " (only 10 and 16)");
        EXPECT_THROW(BI::integer(base, Integer::IS(5)), qz::ErrorCall);
    }
}

// ---- generic forms ------------------------------------------------------------------------------

// A type reached only through the class tables, with T's arithmetic.
template <class T>
struct Wrapped {
    T v;
    friend bool operator==(const Wrapped&, const Wrapped&) = default;
    friend auto operator<=>(const Wrapped& a, const Wrapped& b) { return a.v <=> b.v; }
};
// A 7-bit two's-complement integer: the literals 128 and 100 wrap (to 0 and -28).
struct Int7 {
    qz::Int8 v;
    static Int7 wrap(Int x) { return {static_cast<qz::Int8>(((x % 128) + 128 + 64) % 128 - 64)}; }
    friend bool operator==(const Int7&, const Int7&) = default;
    friend auto operator<=>(const Int7& a, const Int7& b) { return a.v <=> b.v; }
};

} // namespace builder_int_test_cpp

namespace qz {
template <class T>
struct NumInstance<builder_int_test_cpp::Wrapped<T>> {
    using W = builder_int_test_cpp::Wrapped<T>;
    static W plus(const W& a, const W& b) { return {qz::plus(a.v, b.v)}; }
    static W minus(const W& a, const W& b) { return {qz::minus(a.v, b.v)}; }
    static W times(const W& a, const W& b) { return {qz::times(a.v, b.v)}; }
    static W negate(const W& a) { return {qz::negate(a.v)}; }
    static W abs(const W& a) { return {qz::abs(a.v)}; }
    static W signum(const W& a) { return {qz::signum(a.v)}; }
    static W fromInteger(const Orvik::Num::Integer::Integer& i) { return {qz::fromInteger<T>(i)}; }
};
template <class T>
struct RealInstance<builder_int_test_cpp::Wrapped<T>> {
    static Lomen::Real::Rational toRational(const builder_int_test_cpp::Wrapped<T>& a) { return qz::toRational(a.v); }
};
template <class T>
struct IntegralInstance<builder_int_test_cpp::Wrapped<T>> : IntegralDefaults<builder_int_test_cpp::Wrapped<T>> {
    using W = builder_int_test_cpp::Wrapped<T>;
    static std::pair<W, W> quotRem(const W& a, const W& b) {
        auto [q, r] = qz::quotRem(a.v, b.v);
        return {{q}, {r}};
    }
    static Orvik::Num::Integer::Integer toInteger(const W& a) { return qz::toInteger(a.v); }
};
template <>
struct NumInstance<builder_int_test_cpp::Int7> : NumDefaults<builder_int_test_cpp::Int7> {
    using W = builder_int_test_cpp::Int7;
    static W plus(W a, W b) { return W::wrap(Int(a.v) + b.v); }
    static W times(W a, W b) { return W::wrap(Int(a.v) * b.v); }
    static W negate(W a) { return W::wrap(-Int(a.v)); }
    static W abs(W a) { return W::wrap(a.v < 0 ? -Int(a.v) : a.v); }
    static W signum(W a) { return W::wrap(a.v > 0 ? 1 : a.v < 0 ? -1 : 0); }
    static W fromInteger(const Orvik::Num::Integer::Integer& i) { return W::wrap(Orvik::Num::Integer::integerToInt(i) & 127); }
};
template <>
struct RealInstance<builder_int_test_cpp::Int7> {
    static Lomen::Real::Rational toRational(builder_int_test_cpp::Int7 a) { return Lomen::Real::Rational(Orvik::Num::Integer::Integer::IS(a.v)); }
};
template <>
struct IntegralInstance<builder_int_test_cpp::Int7> : IntegralDefaults<builder_int_test_cpp::Int7> {
    using W = builder_int_test_cpp::Int7;
    static std::pair<W, W> quotRem(W a, W b) { return {W::wrap(a.v / b.v), W::wrap(a.v % b.v)}; }
    static Orvik::Num::Integer::Integer toInteger(W a) { return Orvik::Num::Integer::Integer::IS(a.v); }
};
} // namespace qz

namespace builder_int_test_cpp {

TEST(GenericDecimal, AgreesWithTheMachineRenderersOnEveryValue) {
    for (int v = -32768; v <= 32767; ++v) {
        ASSERT_EQ(render(BI::decimal(Wrapped<qz::Int16>{qz::Int16(v)})), toChars(v));
        if (v >= -128 && v <= 127) { ASSERT_EQ(render(BI::decimal(Wrapped<qz::Int8>{qz::Int8(v)})), toChars(v)); }
        if (v >= 0) { ASSERT_EQ(render(BI::decimal(Wrapped<qz::Word16>{qz::Word16(v)})), toChars(v)); }
    }
    std::mt19937_64 rng(105);
    for (int i = 0; i < 20000; ++i) {
        const Int s = static_cast<Int>(rng()) >> (rng() % 64);
        ASSERT_EQ(render(BI::decimal(Wrapped<Int>{s})), toChars(s));
    }
    for (Int s : {INT64_MIN, INT64_MIN + 1, INT64_MAX, Int(-128), Int(-129), Int(-127), Int(-1), Int(0), Int(9), Int(10)})
        EXPECT_EQ(render(BI::decimal(Wrapped<Int>{s})), toChars(s));
    EXPECT_EQ(render(BI::decimal(Wrapped<qz::Word64>{UINT64_MAX})), "18446744073709551615");
}

TEST(GenericDecimal, ValuesBeyondSixtyFourBitsCountThroughTenToTheNineteen) {
    std::vector<Integer> values = {pow10(19), I::integerSub(pow10(19), Integer::IS(1)), pow2(64), pow10(38),
                                   I::integerSub(pow10(38), Integer::IS(1)), I::integerNegate(pow10(57)),
                                   I::integerNegate(I::integerAdd(pow2(63), Integer::IS(1))), I::integerNegate(pow2(200))};
    for (const Integer& x : values) { EXPECT_EQ(render(BI::decimal(Wrapped<Integer>{x})), gmpString(x, 10)); }
}

// One reservation per value, whichever route the value takes.
TEST(GenericDecimal, OneReservationPerValue) {
    EXPECT_EQ(chunksOf(B::append(prefix(3), BI::decimal(Wrapped<Int>{-128})), 6), (std::vector<std::string>{"xxx", "-128"}));
    EXPECT_EQ(chunksOf(B::append(prefix(3), BI::decimal(Wrapped<Int>{-128})), 7), (std::vector<std::string>{"xxx-128"}));
    EXPECT_EQ(chunksOf(B::append(prefix(3), BI::decimal(Wrapped<Int>{-127})), 6), (std::vector<std::string>{"xxx", "-127"}));
    EXPECT_EQ(chunksOf(B::append(prefix(3), BI::decimal(Wrapped<Int>{7})), 3), (std::vector<std::string>{"xxx", "7"}));
}

// On a type narrower than 8 bits the literal 128 wraps to 0; small negatives must not come out
// as "-05", nor two-digit values go wrong on a wrapped 100.
TEST(GenericDecimal, NarrowTypesRenderEveryValue) {
    for (int v = -64; v <= 63; ++v) EXPECT_EQ(render(BI::decimal(Int7{qz::Int8(v)})), toChars(v)) << v;
}

TEST(GenericHexadecimal, DigitsErrorsAndCharacterSteps) {
    auto hex = BI::hexadecimalGeneric<Wrapped<Int>>();
    for (Int v : {Int(0), Int(9), Int(10), Int(15), Int(16), Int(255), Int(4096), Int(43981), INT64_MAX})
        EXPECT_EQ(render(hex(Wrapped<Int>{v})), toChars(v, 16));
    EXPECT_EQ(render(BI::hexadecimal(Wrapped<Integer>{pow2(100)})), "1" + std::string(25, '0'));
    expectHexError(caught([&] { hex(Wrapped<Int>{-1}); }), 158);
    expectHexError(caught([] { BI::hexadecimal(Wrapped<Integer>{I::integerNegate(pow2(100))}); }), 158);
    EXPECT_EQ(chunksOf(B::append(prefix(3), hex(Wrapped<Int>{2748})), 8), (std::vector<std::string>{"xxxab", "c"}));
    for (int v = 0; v <= 63; ++v) { EXPECT_EQ(render(BI::hexadecimal(Int7{qz::Int8(v)})), toChars(v, 16)); }
}

} // namespace builder_int_test_cpp
