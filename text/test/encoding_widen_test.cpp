// The loops that widen UTF-16 units and Latin-1 bytes into UTF-8, each one this processor
// runs, against plain reference conversions; and the decoders built on them with surrogates
// and high bytes at every offset of a window.
#include "Data/Text/Encoding.hpp"
#include "Data/Text/Internal/Encoding/Widen.hpp"
#include "encoding_test_util.hpp"

#include <gtest/gtest.h>

#include <iterator>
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
    if (W::avx2()) ks.push_back(W::avx2());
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

// The lenient decoding of UTF-16 bytes the plain way.
std::vector<Word8> referenceUtf16(const std::vector<Word8>& b, bool be) {
    // One position at a time: a unit, a pair, or an error that gives up one byte only.
    auto unit = [&](std::size_t i) { return be ? Word16((b[i] << 8) | b[i + 1]) : Word16(b[i] | (b[i + 1] << 8)); };
    std::vector<Word8> out;
    std::size_t i = 0;
    while (i < b.size()) {
        if (i + 1 < b.size() && (unit(i) < 0xD800 || unit(i) > 0xDFFF)) {
            putUtf8(unit(i), out);
            i += 2;
        } else if (i + 3 < b.size() && unit(i) >= 0xD800 && unit(i) <= 0xDBFF && unit(i + 2) >= 0xDC00 &&
                   unit(i + 2) <= 0xDFFF) {
            putUtf8(0x10000 + ((Word32(unit(i)) - 0xD800) << 10) + (unit(i + 2) - 0xDC00), out);
            i += 4;
        } else {
            putUtf8(0xFFFD, out);
            i += 1;
        }
    }
    return out;
}

// The block at p the plain way: characters one after another from the start, ending before a
// lead of a longer character or a pair that the 64th byte would begin.
W::PairBlock referenceBlock(const Word8* p) {
    Word64 bad = 0;
    Int j = 0;
    while (j < 64) {
        const Word8 b = p[j];
        if (b < 0x80) {
            ++j;
        } else if (b >= 0xE0 && b <= 0xF4) {
            break;
        } else if (b >= 0xC2 && b <= 0xDF && (p[j + 1] & 0xC0) == 0x80) {
            if (j == 63) break;
            j += 2;
        } else {
            bad |= Word64(1) << j;
            ++j;
        }
    }
    return {j, bad};
}

const Word8 fffd[3] = {0xEF, 0xBF, 0xBD};

// What replaceBlocks3 writes and takes, block by block the plain way.
struct RunResult {
    std::vector<Word8> out;
    Int taken, clean;
};
RunResult referenceRun(const Word8* p, Int n, Int room, Int clean) {
    RunResult r{{}, 0, clean};
    while (r.clean < 64 && n - r.taken >= 80 && room - Int(r.out.size()) >= 3 * 64 + 32) {
        const W::PairBlock b = referenceBlock(p + r.taken);
        if (b.covered == 0) break;
        for (Int j = 0; j < b.covered; ++j) {
            if (b.bad >> j & 1) {
                r.out.insert(r.out.end(), fffd, fffd + 3);
                r.clean = 0;
            } else {
                r.out.push_back(p[r.taken + j]);
                ++r.clean;
            }
        }
        r.taken += b.covered;
    }
    return r;
}

RunResult kernelRun(const W::Kernels& k, const Word8* p, Int n, Int room, Int clean, std::vector<Word8>& buf) {
    // A guard behind the room that must stay untouched.
    buf.assign(std::size_t(room) + 64, 0xAA);
    Word8* q = buf.data();
    RunResult r{{}, 0, clean};
    r.taken = k.replaceBlocks3(p, n, fffd, q, room, r.clean);
    r.out.assign(buf.data(), q);
    return r;
}

// Text of one- and two-byte characters, with a three-byte one now and then when `longer`.
std::vector<Word8> pairText(std::size_t n, bool longer, std::mt19937& g) {
    std::vector<Word8> v;
    while (v.size() < n) {
        const unsigned c = g() % 16;
        if (c < 10) v.push_back(Word8(0x61 + g() % 26));
        else if (c < 15 || !longer) putUtf8(0xC0 + g() % 0x100, v);
        else putUtf8(0x20AC, v);
    }
    v.resize(n);
    return v;
}

// The bytes that break a block: one that starts nothing, a stray continuation byte, a pair's
// lead with no second byte, leads of longer characters, an overlong lead and an invalid byte.
const Word8 breakers[] = {0xFF, 0x80, 0xBF, 0xC3, 0xC2, 0xDF, 0xE0, 0xE2, 0xF0, 0xF4, 0xC1, 0xC0, 0xF5};

} // namespace

TEST(EncodingWiden, KernelsRunWhereTheProcessorHasThem) {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    EXPECT_EQ(W::ssse3() != nullptr, __builtin_cpu_supports("ssse3") != 0);
    EXPECT_EQ(W::avx2() != nullptr, avx2);
    EXPECT_STREQ(W::chosen().name, avx2 ? "avx2" : W::ssse3() ? "ssse3" : "portable");
#else
    EXPECT_STREQ(W::chosen().name, "portable");
#endif
}

// Every breaking byte at every position of a block and just behind it (where it decides
// whether a pair's lead in the last byte belongs to the block), with the block at every
// alignment, in text of pairs and in text with longer characters.
TEST(EncodingWiden, PairBlockKernelsAgreeWithReference) {
    std::mt19937 g(17);
    for (bool longer : {false, true}) {
        const std::vector<Word8> base = pairText(200, longer, g);
        for (const W::Kernels* k : runnable()) {
            for (std::size_t align = 0; align < 32; ++align) {
                for (std::size_t at = 0; at <= 64; ++at) {
                    for (Word8 b : breakers) {
                        std::vector<Word8> in(base);
                        // The block starts at a character boundary.
                        std::size_t from = align;
                        while ((in[from] & 0xC0) == 0x80) ++from;
                        in[from + at] = b;
                        const W::PairBlock want = referenceBlock(in.data() + from);
                        const W::PairBlock got = k->pairBlock(in.data() + from);
                        ASSERT_EQ(got.covered, want.covered) << k->name << " " << align << " " << at << " " << int(b);
                        ASSERT_EQ(got.bad, want.bad) << k->name << " " << align << " " << at << " " << int(b);
                    }
                }
            }
        }
    }
    // Random bytes of every class, dense and sparse.
    for (const W::Kernels* k : runnable()) {
        for (int round = 0; round < 4000; ++round) {
            std::vector<Word8> in = pairText(65, round % 2, g);
            const unsigned every = 1 + g() % 12;
            for (auto& x : in)
                if (g() % every == 0) x = Word8(g());
            ASSERT_EQ(k->pairBlock(in.data()).covered, referenceBlock(in.data()).covered) << k->name << " round " << round;
            ASSERT_EQ(k->pairBlock(in.data()).bad, referenceBlock(in.data()).bad) << k->name << " round " << round;
        }
    }
}

// Runs of blocks: a breaking byte at every position of three blocks, every alignment, and the
// ways a run stops (too little input, too little room, a long run of good bytes, a block that
// covers nothing).
TEST(EncodingWiden, ReplaceBlocksKernelsAgreeWithReference) {
    std::mt19937 g(19);
    std::vector<Word8> buf;
    const std::vector<Word8> base = pairText(400, false, g);
    for (const W::Kernels* k : runnable()) {
        for (std::size_t align = 0; align < 32; ++align) {
            for (std::size_t at = 0; at < 3 * 64 + 2; ++at) {
                for (Word8 b : {Word8(0xFF), Word8(0x80), Word8(0xC3), Word8(0xE2)}) {
                    std::vector<Word8> in(base);
                    in[align + 9] = 0xFF;
                    in[align + at] = b;
                    const Word8* p = in.data() + align;
                    const Int n = Int(in.size() - align) - 50;
                    const RunResult want = referenceRun(p, n, 4096, 0);
                    const RunResult got = kernelRun(*k, p, n, 4096, 0, buf);
                    ASSERT_EQ(got.taken, want.taken) << k->name << " " << align << " " << at << " " << int(b);
                    ASSERT_EQ(got.clean, want.clean) << k->name << " " << align << " " << at << " " << int(b);
                    ASSERT_EQ(got.out, want.out) << k->name << " " << align << " " << at << " " << int(b);
                }
            }
        }
        for (int round = 0; round < 3000; ++round) {
            std::vector<Word8> in = pairText(std::size_t(g() % 700), round % 4 == 0, g);
            const unsigned every = 1 + g() % (round % 3 ? 10 : 200);
            for (auto& x : in)
                if (g() % every == 0) x = breakers[g() % std::size(breakers)];
            in.resize(in.size() + 1, 0x61);
            const Int n = Int(in.size()) - 1;
            const Int room = round % 5 == 0 ? Int(g() % 1000) : 4096;
            const Int clean = round % 7 == 0 ? Int(g() % 70) : 0;
            const RunResult want = referenceRun(in.data(), n, room, clean);
            const RunResult got = kernelRun(*k, in.data(), n, room, clean, buf);
            ASSERT_EQ(got.taken, want.taken) << k->name << " round " << round;
            ASSERT_EQ(got.clean, want.clean) << k->name << " round " << round;
            ASSERT_EQ(got.out, want.out) << k->name << " round " << round;
            for (std::size_t j = std::size_t(room); j < buf.size(); ++j) ASSERT_EQ(buf[j], 0xAA) << k->name << " round " << round;
        }
    }
}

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
                    ASSERT_EQ(bytesOf(t), referenceUtf16(in, be)) << cls << " " << at << " " << kind << " " << be;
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

// Every pattern of invalid bytes in a group of eight, at every offset of a block, through the
// decoders that replace each with three bytes: on 80 bytes or more these spread whole groups,
// reading one shuffle row per pattern.
TEST(EncodingWiden, ReplacingDecodersSpreadEveryPatternOfBadBytes) {
    namespace E = qz::Data::Text::Encoding;
    namespace Err = qz::Data::Text::Encoding::Error;
    if (!W::avx2()) GTEST_SKIP() << "no AVX2 on this processor: its spread is not run here";
    const std::vector<Word8> snowman = u8(U"\u2603");
    for (unsigned m = 1; m < 256; ++m) {
        for (std::size_t at = 0; at < 72; ++at) {
            std::vector<Word8> in(100, 0x61);
            in[0] = 0x80;
            for (std::size_t k = 0; k < 8; ++k)
                if (m >> k & 1) in[at + k] = 0xFF;
            std::vector<Word8> lenient, replaced;
            for (Word8 b : in) {
                if (b < 0x80) {
                    lenient.push_back(b);
                    replaced.push_back(b);
                } else {
                    lenient.insert(lenient.end(), {0xEF, 0xBF, 0xBD});
                    replaced.insert(replaced.end(), snowman.begin(), snowman.end());
                }
            }
            ASSERT_EQ(bytesOf(E::decodeUtf8Lenient(bsOf(in))), lenient) << "pattern " << m << " at " << at;
            ASSERT_EQ(bytesOf(E::decodeUtf8With(Err::replace(Char(0x2603)), bsOf(in))), replaced) << "pattern " << m << " at " << at;
        }
    }
}

} // namespace encoding_widen_test_cpp
