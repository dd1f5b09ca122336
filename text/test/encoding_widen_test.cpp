// The loops that widen UTF-16 units and Latin-1 bytes into UTF-8, each one this processor
// runs, against plain reference conversions; and the decoders built on them with surrogates
// and high bytes at every offset of a window.
#include "Data/Text/Encoding.hpp"
#include "Data/Text/Internal/Encoding/Widen.hpp"
#include "encoding_test_util.hpp"

#include <gtest/gtest.h>

#include <random>

namespace encoding_widen_test_cpp {

using namespace enctest;
namespace W = qz::Data::Text::Internal::Encoding::Widen;
using qz::Word16;
using qz::Word32;
using qz::Word64;

namespace {

std::vector<const W::Kernels*> runnable() {
    std::vector<const W::Kernels*> ks{&W::portable()};
    if (W::ssse3()) ks.push_back(W::ssse3());
    return ks;
}

void putUtf8(Word32 c, std::vector<Word8>& out) {
    if (c < 0x80) {
        out.push_back(Word8(c));
    } else if (c < 0x800) {
        out.push_back(Word8(0xC0 | (c >> 6)));
        out.push_back(Word8(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(Word8(0xE0 | (c >> 12)));
        out.push_back(Word8(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(Word8(0x80 | (c & 0x3F)));
    } else {
        out.push_back(Word8(0xF0 | (c >> 18)));
        out.push_back(Word8(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(Word8(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(Word8(0x80 | (c & 0x3F)));
    }
}

std::vector<Word8> unitBytes(const std::vector<Word16>& units, bool be) {
    std::vector<Word8> b;
    for (Word16 u : units) {
        b.push_back(Word8(be ? u >> 8 : u));
        b.push_back(Word8(be ? u : u >> 8));
    }
    return b;
}

// A unit of the given class: ASCII, below 0x800, three bytes, high or low surrogate.
Word16 unitOf(int cls, std::mt19937& g) {
    switch (cls) {
    case 0: return Word16(g() % 0x80);
    case 1: return Word16(0x80 + g() % (0x800 - 0x80));
    case 2: return Word16(g() % 2 ? 0x800 + g() % (0xD800 - 0x800) : 0xE000 + g() % 0x2000);
    case 3: return Word16(0xD800 + g() % 0x400);
    default: return Word16(0xDC00 + g() % 0x400);
    }
}

// The lenient decoding of UTF-16 units the plain way.
std::vector<Word8> referenceUtf16(const std::vector<Word16>& u, bool oddByte) {
    std::vector<Word8> out;
    for (std::size_t i = 0; i < u.size(); ++i) {
        if (u[i] < 0xD800 || u[i] > 0xDFFF) {
            putUtf8(u[i], out);
        } else if (u[i] <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            putUtf8(0x10000 + ((Word32(u[i]) - 0xD800) << 10) + (u[i + 1] - 0xDC00), out);
            ++i;
        } else {
            putUtf8(0xFFFD, out);
        }
    }
    if (oddByte) putUtf8(0xFFFD, out);
    return out;
}

} // namespace

TEST(EncodingWiden, Utf16KernelsAgreeWithReference) {
    std::mt19937 g(7);
    for (const W::Kernels* k : runnable()) {
        for (int round = 0; round < 3000; ++round) {
            const std::size_t n = g() % 80;
            // Mostly one class per input, as text runs are, with other classes mixed in.
            const int main = int(g() % 3);
            std::vector<Word16> units;
            for (std::size_t i = 0; i < n; ++i) units.push_back(unitOf(g() % 6 == 0 ? int(g() % 5) : main, g));
            for (bool be : {false, true}) {
                const std::vector<Word8> in = unitBytes(units, be);
                std::size_t stop = 0;
                while (stop < n && (units[stop] < 0xD800 || units[stop] > 0xDFFF)) ++stop;
                std::vector<Word8> want;
                for (std::size_t i = 0; i < stop; ++i) putUtf8(units[i], want);
                // Room for three bytes per unit and 16, then a guard that must stay untouched.
                std::vector<Word8> out(3 * n + 16 + 32, 0xAA);
                Word8* q = out.data();
                const Int taken = (be ? k->utf16be : k->utf16le)(in.data(), Int(n), q);
                ASSERT_EQ(taken, Int(stop)) << k->name << " round " << round;
                ASSERT_EQ(std::vector<Word8>(out.data(), q), want) << k->name << " round " << round;
                for (std::size_t j = 3 * n + 16; j < out.size(); ++j) ASSERT_EQ(out[j], 0xAA) << k->name;
            }
        }
    }
}

TEST(EncodingWiden, Latin1KernelsAgreeWithReference) {
    std::mt19937 g(11);
    for (const W::Kernels* k : runnable()) {
        for (int round = 0; round < 3000; ++round) {
            const std::size_t n = g() % 100;
            const unsigned highEvery = 1 + g() % 9;
            std::vector<Word8> in;
            for (std::size_t i = 0; i < n; ++i) in.push_back(Word8(g() % highEvery == 0 ? 0x80 + g() % 0x80 : g() % 0x80));
            std::vector<Word8> want;
            for (Word8 b : in) putUtf8(b, want);
            std::vector<Word8> out(2 * n + 16 + 32, 0xAA);
            Word8* q = out.data();
            ASSERT_EQ(k->latin1(in.data(), Int(n), q), Int(n)) << k->name;
            ASSERT_EQ(std::vector<Word8>(out.data(), q), want) << k->name << " round " << round;
            for (std::size_t j = 2 * n + 16; j < out.size(); ++j) ASSERT_EQ(out[j], 0xAA) << k->name;
        }
    }
}

TEST(EncodingWiden, Replace3KernelsAgreeWithReference) {
    std::mt19937_64 g(5);
    const Word8 rep[3] = {0xEF, 0xBF, 0xBD};
    for (const W::Kernels* k : runnable()) {
        for (int round = 0; round < 3000; ++round) {
            const Int n = Int(g() % 65);
            std::vector<Word8> in(std::size_t(n) + 16);
            for (auto& b : in) b = Word8(g());
            // Sparse, dense and no bad bytes, limited to the n bytes.
            Word64 bad = round % 3 == 0 ? g() & g() : round % 3 == 1 ? g() | g() : 0;
            if (n < 64) bad &= (Word64(1) << n) - 1;
            std::vector<Word8> want;
            for (Int i = 0; i < n; ++i) {
                if (bad >> i & 1) want.insert(want.end(), rep, rep + 3);
                else want.push_back(in[std::size_t(i)]);
            }
            std::vector<Word8> out(std::size_t(3 * n + 32 + 32), 0xAA);
            Word8* q = out.data();
            k->replace3(in.data(), n, bad, rep, q);
            ASSERT_EQ(std::vector<Word8>(out.data(), q), want) << k->name << " round " << round;
            for (std::size_t j = std::size_t(3 * n + 32); j < out.size(); ++j) ASSERT_EQ(out[j], 0xAA) << k->name;
        }
    }
}

TEST(EncodingWiden, Utf8ToUtf16KernelsAgreeWithReference) {
    std::mt19937 g(13);
    for (const W::Kernels* k : runnable()) {
        for (int round = 0; round < 4000; ++round) {
            // Characters of one main width with others mixed in; four-byte ones now and then.
            const int main = int(g() % 3);
            std::vector<Word32> chars;
            const std::size_t count = g() % 60;
            for (std::size_t i = 0; i < count; ++i) {
                const int cls = g() % 7 == 0 ? int(g() % 4) : main;
                chars.push_back(cls == 0 ? g() % 0x80
                                : cls == 1 ? 0x80 + g() % 0x780
                                : cls == 2 ? (g() % 2 ? 0x800 + g() % 0xD000 : 0xE000 + g() % 0x2000)
                                           : 0x10000 + g() % 0x100000);
            }
            std::vector<Word8> in;
            std::vector<std::size_t> starts;
            for (Word32 c : chars) {
                starts.push_back(in.size());
                putUtf8(c, in);
            }
            starts.push_back(in.size());
            // Cut anywhere, also inside a character.
            const std::size_t n = in.empty() ? 0 : g() % (in.size() + 1);
            in.resize(n + 16, 0);
            for (bool be : {false, true}) {
                std::vector<Word8> want;
                std::size_t taken = 0;
                for (std::size_t c = 0; c < chars.size() && starts[c + 1] <= n && chars[c] < 0x10000; ++c) {
                    want.push_back(Word8(be ? chars[c] >> 8 : chars[c]));
                    want.push_back(Word8(be ? chars[c] : chars[c] >> 8));
                    taken = starts[c + 1];
                }
                std::vector<Word8> out(2 * n + 16 + 32, 0xAA);
                Word8* q = out.data();
                ASSERT_EQ((be ? k->toUtf16be : k->toUtf16le)(in.data(), Int(n), q), Int(taken)) << k->name << " round " << round;
                ASSERT_EQ(std::vector<Word8>(out.data(), q), want) << k->name << " round " << round;
                for (std::size_t j = 2 * n + 16; j < out.size(); ++j) ASSERT_EQ(out[j], 0xAA) << k->name;
            }
        }
    }
}

// A surrogate (lone, or the first or second half of a pair) or a cut-off unit at every offset
// of a 64-unit window, in text of each width, through both byte orders.
TEST(EncodingWiden, Utf16DecodingWithSurrogatesAtEveryOffset) {
    std::mt19937 g(3);
    for (int cls = 0; cls < 3; ++cls) {
        std::vector<Word16> base;
        for (int i = 0; i < 100; ++i) base.push_back(unitOf(cls, g));
        for (std::size_t at = 0; at < 64 + 2; ++at) {
            for (int kind = 0; kind < 4; ++kind) {
                std::vector<Word16> u = base;
                if (kind == 0) u[at] = 0xD83D;                    // a high surrogate alone
                if (kind == 1) u[at] = 0xDE00;                    // a low surrogate alone
                if (kind == 2) u[at] = 0xD83D, u[at + 1] = 0xDE00; // a pair
                if (kind == 3) u.resize(at);                      // the end, plus an odd byte
                for (bool be : {false, true}) {
                    std::vector<Word8> in = unitBytes(u, be);
                    if (kind == 3) in.push_back(0x41);
                    const Text t = (be ? qz::Data::Text::Encoding::decodeUtf16BEWith : qz::Data::Text::Encoding::decodeUtf16LEWith)(
                        Err::lenientDecode, bsOf(in));
                    ASSERT_EQ(bytesOf(t), referenceUtf16(u, kind == 3)) << cls << " " << at << " " << kind << " " << be;
                }
            }
        }
    }
}

TEST(EncodingWiden, Latin1DecodingWithHighBytesAtEveryOffset) {
    for (std::size_t len : {31u, 32u, 33u, 64u, 100u, 200u}) {
        for (std::size_t at = 0; at < std::min<std::size_t>(len, 64 + 8); ++at) {
            for (Word8 high : {Word8(0x80), Word8(0xE9), Word8(0xFF)}) {
                std::vector<Word8> in(len, 0x61);
                in[at] = high;
                if (at + 40 < len) in[at + 40] = 0xC0;
                std::vector<Word8> want;
                for (Word8 b : in) putUtf8(b, want);
                ASSERT_EQ(bytesOf(qz::Data::Text::Encoding::decodeLatin1(bsOf(in))), want) << len << " " << at;
            }
        }
    }
}

} // namespace encoding_widen_test_cpp
