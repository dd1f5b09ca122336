// How both builders hand their text to the output: the byte-string builder's writes, the room
// each asks for and where it lets a buffer end; the text builder's chunks.
#include "Data/ByteString/Builder/Scientific.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Lazy/Builder/Scientific.hpp"
#include "fixtures.hpp"

#include <algorithm>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace builder_pieces_test_cpp {

using namespace st;
namespace S = qz::Data::Scientific;
namespace BB = qz::Data::ByteString::Builder;
namespace BI = qz::Data::ByteString::Builder::Internal;
namespace TB = qz::Data::Text::Lazy::Builder::Scientific;
namespace TI = qz::Data::Text::Internal::Builder;
using F = S::FPFormat;
using Chunks = std::vector<std::string>;

std::string fmt(F f, std::optional<Int> d, const Scientific& s) { return narrow(S::formatScientific(f, d, s)); }
std::string rep(std::size_t n, char c) { return std::string(n, c); }

// ---- byte-string builder ----------------------------------------------------------------

// One signal of a run: the bytes written into its buffer, and the room asked for (0: done).
struct Signal {
    std::string bytes;
    Int minSize;
    bool operator==(const Signal&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Signal& s) {
    return o << '{' << '"' << s.bytes << "\", " << s.minSize << '}';
}

// Runs b through buffers of the given sizes (the last one repeated), each at least as large as
// the room the signal before asked for.
std::vector<Signal> trace(const BI::Builder& b, const std::vector<std::size_t>& sizes) {
    BI::BuildStep step = BI::runBuilder(b);
    std::vector<Signal> out;
    std::size_t want = 0;
    for (std::size_t i = 0; i < 64; ++i) {
        const std::size_t n = std::max(sizes[std::min(i, sizes.size() - 1)], want);
        std::vector<qz::Word8> buf(n);
        const BI::BuildSignal s = step(BI::BufferRange{buf.data(), buf.data() + n});
        out.push_back({std::string(reinterpret_cast<const char*>(buf.data()), std::size_t(s.op - buf.data())),
                       s.tag == BI::BuildSignal::Tag::Done ? 0 : s.minSize});
        if (s.tag == BI::BuildSignal::Tag::Done) return out;
        EXPECT_EQ(s.tag, BI::BuildSignal::Tag::BufferFull);
        if (s.tag != BI::BuildSignal::Tag::BufferFull) return out;
        want = std::size_t(s.minSize);
        step = s.next;
    }
    ADD_FAILURE() << "no end";
    return out;
}

BB::Builder prefixed(std::size_t n, const BB::Builder& b) {
    return BB::byteString(qz::Data::ByteString::ByteString(rep(n, 'p'))) + b;
}

Chunks byteChunks(std::size_t first, std::size_t size, const BB::Builder& b) {
    Chunks out;
    for (const auto& c : qz::Data::ByteString::Lazy::toChunks(BI::toLazyByteStringWith(first, size, b)))
        out.emplace_back(reinterpret_cast<const char*>(c.data()), c.size());
    return out;
}

// Values at the ends of the ranges the builders lay out on their own (one-word coefficients,
// fixed forms from 10^-32 to 10^40, exponents up to 2^61 and 2^62) and just past them.
std::vector<Scientific> edgeValues() {
    const Int limit = Int(1) << 62;
    return {sci(0, 3), sci(1, -33), sci(1, -34), sci(-7, -33), sci(1, 39), sci(1, 40), sci(123, 37), sci(123, 38),
            sci(INT64_MIN, 0), sci(INT64_MAX, 0), sci(INT64_MIN, -19), sci(1, 3000000000), sci(-1, -3000000000),
            sci(1, limit), sci(1, limit + 1), sci(-25, -limit), sci(-25, -limit - 1), sci(3, limit / 2),
            sci(3, limit / 2 + 1), sci(-3, -limit / 2), sci(-3, -limit / 2 - 1), sci(100, 5), sci(1000, -3),
            sci(9999999, 0), sci(10000000, 0), sci(1, -1), sci(12, -3), sci("9223372036854775808", -5)};
}
// The fixed form of the huge exponents above would take gigabytes.
bool fixedIsSmall(F f, const Scientific& s) {
    return f != F::Fixed || (s.base10Exponent > -1000 && s.base10Exponent < 1000);
}

TEST(BuilderPieces, ByteWritesAndTheRoomTheyAskFor) {
    struct Case {
        Scientific s;
        F f;
        std::optional<Int> d;
        std::size_t prefix;
        std::vector<std::size_t> sizes;
        std::vector<Signal> want;
    };
    const std::string z14 = rep(14, '0'), z15 = rep(15, '0');
    const std::vector<Case> cases = {
        // characters and runs of zeros: as many as fit, then a request for 1 byte
        {sci(1, -30), F::Fixed, {}, 0, {16}, {{"0." + z14, 1}, {z15 + "1", 0}}},
        {sci(-4, -1), F::Fixed, 0, 0, {1}, {{"-", 1}, {"0", 0}}},
        {sci(0, 0), F::Exponent, {}, 0, {3}, {{"0.0", 1}, {"e0", 0}}},
        {sci(0, 0), F::Exponent, 3, 0, {4}, {{"0.00", 1}, {"0e0", 0}}},
        // 'e' with its exponent asks for 21 bytes, the exponent after ".0e" for 20
        {sci(-12345, -2), F::Exponent, {}, 0, {16}, {{"-1.2345", 21}, {"e2", 0}}},
        {sci(15, -1), F::Exponent, {}, 0, {24}, {{"1.5e0", 0}}},
        {sci(15, -1), F::Exponent, {}, 0, {23}, {{"1.5", 21}, {"e0", 0}}},
        {sci(5, 0), F::Exponent, {}, 0, {24}, {{"5.0e0", 0}}},
        {sci(5, 0), F::Exponent, {}, 0, {23}, {{"5.0e", 20}, {"0", 0}}},
        {sci(-5, 0), F::Exponent, {}, 0, {16}, {{"-5.0e", 20}, {"0", 0}}},
        {sci(1, 7), F::Generic, {}, 0, {4}, {{"1.0e", 20}, {"7", 0}}},
        // the first digit and its point go together
        {sci(15, -1), F::Exponent, {}, 15, {16}, {{rep(15, 'p'), 2}, {"1.5", 21}, {"e0", 0}}},
        {sci(125, -2), F::Exponent, 2, 0, {1}, {{"", 2}, {"1.", 1}, {"2", 1}, {"5", 21}, {"e0", 0}}},
        // the longest exponents fill the room asked for exactly
        {sci(1, INT64_MIN), F::Generic, {}, 0, {24}, {{"1.0e-9223372036854775808", 0}}},
        {sci(1, INT64_MIN), F::Generic, {}, 0, {23}, {{"1.0e", 20}, {"-9223372036854775808", 0}}},
        {sci(-12, INT64_MIN + 1), F::Exponent, {}, 0, {24}, {{"-1.2", 21}, {"e-9223372036854775806", 0}}},
        {sci(12, INT64_MAX - 1), F::Exponent, {}, 0, {24}, {{"1.2e9223372036854775807", 0}}},
        {sci(12, INT64_MAX - 1), F::Exponent, {}, 0, {23}, {{"1.2", 21}, {"e9223372036854775807", 0}}},
        {sci("123456789012345678901234", 0), F::Exponent, {}, 0, {27},
         {{"1.23456789012345678901234", 21}, {"e23", 0}}},
        {sci(987654321, -3), F::Exponent, 4, 0, {8}, {{"9.8765", 21}, {"e5", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt(c.f, c.d, c.s) + " after " + std::to_string(c.prefix) + " bytes");
        const BB::Builder b = BB::Scientific::formatScientificBuilder(c.f, c.d, c.s);
        EXPECT_EQ(trace(c.prefix == 0 ? b : prefixed(c.prefix, b), c.sizes), c.want);
    }
}

TEST(BuilderPieces, ByteWritesThatDoNotFitResumeInTheNextBuffer) {
    // The request, and the step that resumes it, whatever buffer it is given, as often as it
    // is run.
    const BB::Builder b = BB::Scientific::formatScientificBuilder(F::Exponent, {}, sci(-12345, -2));
    std::vector<qz::Word8> buf(16);
    const BI::BuildSignal s = BI::runBuilder(b)(BI::BufferRange{buf.data(), buf.data() + 16});
    ASSERT_EQ(s.tag, BI::BuildSignal::Tag::BufferFull);
    EXPECT_EQ(s.minSize, 21);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf.data()), std::size_t(s.op - buf.data())), "-1.2345");
    for (int i = 0; i < 2; ++i) {
        std::vector<qz::Word8> next(21);
        const BI::BuildSignal t = s.next(BI::BufferRange{next.data(), next.data() + 21});
        ASSERT_EQ(t.tag, BI::BuildSignal::Tag::Done);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(next.data()), std::size_t(t.op - next.data())), "e2");
    }
    // A long fixed-form text is no single write: it fills each buffer.
    const BB::Builder tiny = BB::Scientific::formatScientificBuilder(F::Fixed, {}, sci(1, -30));
    const BI::BuildSignal u = BI::runBuilder(tiny)(BI::BufferRange{buf.data(), buf.data() + 16});
    ASSERT_EQ(u.tag, BI::BuildSignal::Tag::BufferFull);
    EXPECT_EQ(u.minSize, 1);
    EXPECT_EQ(u.op, buf.data() + 16);
}

TEST(BuilderPieces, ByteChunks) {
    EXPECT_EQ(byteChunks(16, 16, BB::Scientific::formatScientificBuilder(F::Fixed, {}, sci(1, -30))),
              (Chunks{"0." + rep(14, '0'), rep(15, '0') + "1"}));
    EXPECT_EQ(byteChunks(16, 16, BB::Scientific::formatScientificBuilder(F::Exponent, {}, sci(-12345, -2))),
              (Chunks{"-1.2345", "e2"}));
    EXPECT_EQ(byteChunks(16, 16, prefixed(15, BB::Scientific::formatScientificBuilder(F::Exponent, {}, sci(15, -1)))),
              (Chunks{rep(15, 'p'), "1.5", "e0"}));
    // 1e1000000 and 1e-1000000 in fixed form, 1,000,003 and 1,000,002 bytes, in buffers of 4096
    for (const auto& [s, text] : std::vector<std::pair<Scientific, std::string>>{
             {sci(1, 1000000), "1" + rep(1000000, '0') + ".0"}, {sci(1, -1000000), "0." + rep(999999, '0') + "1"}}) {
        const Chunks cs = byteChunks(4096, 4096, BB::Scientific::formatScientificBuilder(F::Fixed, {}, s));
        ASSERT_EQ(cs.size(), 245u);
        std::string all;
        for (std::size_t i = 0; i < cs.size(); ++i) {
            EXPECT_EQ(cs[i].size(), i + 1 < cs.size() ? 4096u : text.size() - 244 * 4096);
            all += cs[i];
        }
        EXPECT_EQ(all, text);
    }
}

// Every value, every format, every buffer size: the same bytes; requests only of the sizes of
// the writes above, a request for one byte only at a full buffer, a larger one only where that
// much is not free.
TEST(BuilderPieces, ByteRequestsForEveryBufferSize) {
    std::mt19937_64 g(37112);
    std::vector<std::pair<Scientific, std::optional<Int>>> values;
    for (int i = 0; i < 80; ++i) {
        const int digits = 1 + int(g() % 24);
        std::string c = std::to_string(1 + g() % 9);
        for (int k = 1; k < digits; ++k) c.push_back(char('0' + g() % 10));
        if (g() % 3 == 0) c.insert(0, "-");
        const std::optional<Int> d = g() % 2 ? std::optional<Int>() : std::optional<Int>(Int(g() % 8) - 1);
        values.push_back({sci(c.c_str(), Int(g() % 61) - 30), d});
    }
    for (const Scientific& s : edgeValues()) values.push_back({s, std::nullopt});
    values.push_back({sci(0, 3), 4});
    for (const auto& [s, d] : values) {
        for (F f : {F::Exponent, F::Fixed, F::Generic}) {
            if (!fixedIsSmall(f, s)) continue;
            const std::string want = fmt(f, d, s);
            SCOPED_TRACE(want);
            const BB::Builder b = BB::Scientific::formatScientificBuilder(f, d, s);
            for (std::size_t n = 1; n <= want.size() + 22; ++n) {
                BI::BuildStep step = BI::runBuilder(b);
                std::string got;
                std::size_t size = n;
                for (int guard = 0; guard < 200; ++guard) {
                    std::vector<qz::Word8> buf(size);
                    const BI::BuildSignal sig = step(BI::BufferRange{buf.data(), buf.data() + size});
                    got.append(reinterpret_cast<const char*>(buf.data()), std::size_t(sig.op - buf.data()));
                    if (sig.tag == BI::BuildSignal::Tag::Done) break;
                    ASSERT_EQ(sig.tag, BI::BuildSignal::Tag::BufferFull);
                    const std::size_t room = std::size_t(buf.data() + size - sig.op);
                    ASSERT_TRUE(sig.minSize == 1 || sig.minSize == 2 || sig.minSize == 20 || sig.minSize == 21)
                        << sig.minSize;
                    if (sig.minSize == 1) {
                        ASSERT_EQ(room, 0u);
                    }
                    ASSERT_LT(room, std::size_t(sig.minSize));
                    size = std::max(n, std::size_t(sig.minSize));
                    step = sig.next;
                }
                ASSERT_EQ(got, want) << "buffers of " << n;
            }
        }
    }
}

// ---- text builder -----------------------------------------------------------------------

Chunks textChunks(const TI::Builder& b) {
    Chunks out;
    for (const auto& c : qz::Data::Text::Lazy::toChunks(TI::toLazyText(b))) out.emplace_back(c.view());
    return out;
}
TI::Builder xs(std::size_t n) { return TI::fromString(std::u32string(n, U'x')); }

TEST(BuilderPieces, TextChunks) {
    struct Case {
        std::size_t prefix;
        Scientific s;
        F f;
        std::optional<Int> d;
        Chunks want;
    };
    const std::vector<Case> cases = {
        // the exponent number is one reservation of its length
        {105, sci(5, 0), F::Exponent, {}, {rep(105, 'x') + "5.0e0"}},
        {104, sci(-15, -11), F::Generic, {}, {rep(104, 'x') + "-1.5e-10"}},
        {88, sci(1, INT64_MIN), F::Generic, {}, {rep(88, 'x') + "1.0e-9223372036854775808"}},
        {89, sci(100, INT64_MAX), F::Generic, {}, {rep(89, 'x') + "1.0e9223372036854775809"}},
        {106, sci(5, 0), F::Exponent, {}, {rep(106, 'x') + "5.0", "e0"}},
        // the zeros of zero's decimals and those before a small value's digits are one text
        {105, sci(0, 0), F::Exponent, 3, {rep(105, 'x') + "0.000", "e0"}},
        {79, sci(1, -30), F::Fixed, {}, {rep(79, 'x') + "0." + rep(29, '0'), "1"}},
        {0, sci(1, -200), F::Fixed, {}, {"0.", rep(199, '0'), "1"}},
        {0, sci(-1, -200), F::Fixed, {}, {"-0.", rep(199, '0'), "1"}},
        {0, sci(0, 0), F::Exponent, 200, {"0.", rep(200, '0'), "e0"}},
        {0, sci(1, -1000000), F::Fixed, {}, {"0.", rep(999999, '0'), "1"}},
        // other characters need 4 free bytes each
        {106, sci(15, -1), F::Fixed, 3, {rep(106, 'x') + "1.5", "00"}},
        {106, sci(12345, -4), F::Fixed, {}, {rep(106, 'x') + "1.2", "345"}},
        {105, sci(1, -3), F::Fixed, 3, {rep(105, 'x') + "0.00", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt(c.f, c.d, c.s) + " after " + std::to_string(c.prefix) + " characters");
        const TI::Builder b = TB::formatScientificBuilder(c.f, c.d, c.s);
        EXPECT_EQ(textChunks(c.prefix == 0 ? b : xs(c.prefix) + b), c.want);
    }
    // The same characters as formatScientific, in one buffer and after any prefix.
    for (const Scientific& s : edgeValues()) {
        for (F f : {F::Exponent, F::Fixed, F::Generic}) {
            if (!fixedIsSmall(f, s)) continue;
            const std::string want = fmt(f, {}, s);
            SCOPED_TRACE(want);
            for (std::size_t prefix : {0, 100, 105, 109}) {
                std::string got;
                for (const std::string& c : textChunks(xs(prefix) + TB::formatScientificBuilder(f, {}, s))) got += c;
                EXPECT_EQ(got, rep(prefix, 'x') + want);
            }
        }
    }
    // The digits of a fixed-form integer part go one character at a time: 109 to a buffer.
    const Chunks cs = textChunks(TB::formatScientificBuilder(F::Fixed, {}, sci(1, 1000000)));
    ASSERT_EQ(cs.size(), 9175u);
    std::string all;
    for (std::size_t i = 0; i < cs.size(); ++i) {
        EXPECT_EQ(cs[i].size(), i + 1 < cs.size() ? 109u : 37u);
        all += cs[i];
    }
    EXPECT_EQ(all, "1" + rep(1000000, '0') + ".0");
}

} // namespace builder_pieces_test_cpp
