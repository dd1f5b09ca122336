/*
 * Checks builders at two levels: the lazy byte string they produce, and the signals their build
 * steps return when driven by hand. Tests of content flatten the output with run, while tests of
 * layout look at chunk sizes and compare data pointers to tell copied bytes from shared ones. At
 * the lower level, drive plays the consumer: it offers a range, takes the bytes up to the returned
 * position, obeys the signal and carries on with the next step until one reports the end. The
 * layout tests depend on a first buffer of 4080 bytes, later ones of 32752, and a copy limit of
 * 8160.
 */
#include "Data/ByteString/Builder.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace builder_test_cpp {

namespace BS = qz::Data::ByteString;
namespace L = qz::Data::ByteString::Lazy;
namespace B = qz::Data::ByteString::Builder;
namespace BI = qz::Data::ByteString::Builder::Internal;
namespace P = qz::Data::ByteString::Builder::Prim;
using B::Builder;
using BI::BufferRange;
using BI::BuildSignal;
using BI::BuildStep;
using qz::Word8;
using Bytes = std::vector<Word8>;

namespace {

// Flattening hides the chunk boundaries, so a test that uses this result says nothing about how
// the output was divided.
Bytes run(const Builder& b) { return L::unpack(B::toLazyByteString(b)); }
Bytes str(std::string_view s) { return Bytes(s.begin(), s.end()); }
BS::ByteString bs(std::string_view s) { return BS::ByteString(s); }

std::vector<std::size_t> chunkSizes(const L::ByteString& l) {
    std::vector<std::size_t> out;
    for (const auto& c : L::toChunks(l)) out.push_back(c.size());
    return out;
}

// Drives a build step by hand through buffers of `size` free bytes (more when a step asks
// for it), each followed by guard bytes that no step may touch.
struct Driven {
    // The whole output in order, both what was written into buffers and what came as inserted
    // chunks.
    Bytes bytes;
    // One entry for each step run, such as "full 8", "insert 9000" or "done".
    std::vector<std::string> signals;
};
// Each round runs one step in a fresh buffer and replaces it by its continuation. The size grows
// when a step asks for more and stays grown: starting at 1, an 8-byte write gives "full 8", and
// every later buffer then has at least 8 bytes.
Driven drive(BuildStep step, std::size_t size) {
    Driven d;
    constexpr std::size_t guard = 16;
    // The limit turns a step that keeps asking for buffers without finishing into a test failure
    // instead of an endless loop.
    for (int rounds = 0; rounds < 1000000; ++rounds) {
        std::size_t n = size;
        auto buf = std::make_unique<Word8[]>(n + guard);
        std::memset(buf.get(), 0xEE, n + guard);
        Word8* p = buf.get();
        BuildSignal s = step(BufferRange{p, p + n});
        for (std::size_t i = n; i < n + guard; ++i)
            if (buf[i] != 0xEE) ADD_FAILURE() << "wrote past the end of a " << n << "-byte range";
        EXPECT_GE(s.op, p);
        EXPECT_LE(s.op, p + n);
        // Copied out now because the buffer is freed at the end of the round, and before the
        // switch because an inserted chunk belongs after the bytes written in the same step.
        d.bytes.insert(d.bytes.end(), p, s.op);
        switch (s.tag) {
        case BuildSignal::Tag::Done: d.signals.push_back("done"); return d;
        case BuildSignal::Tag::BufferFull:
            d.signals.push_back("full " + std::to_string(s.minSize));
            size = std::max<std::size_t>(size, static_cast<std::size_t>(s.minSize));
            break;
        case BuildSignal::Tag::InsertChunk:
            d.signals.push_back("insert " + std::to_string(s.chunk.size()));
            d.bytes.insert(d.bytes.end(), s.chunk.begin(), s.chunk.end());
            break;
        }
        step = std::move(s.next);
    }
    ADD_FAILURE() << "no end";
    return d;
}

// A protocol-level builder like a text copy: copies its bytes across as many ranges as it
// takes, asking each time for at least one more byte, then continues with k.
Builder copyingStep(std::string text) {
    // The position travels as an argument and is captured by value, so a continuation can be run
    // again and copy the same bytes. With "protocol!" and ranges of 4 bytes, it copies 4, 4 and 1,
    // and k receives the 3 bytes that are left.
    return Builder::builder([text = std::move(text)](const BuildStep& k, BufferRange r) -> BuildSignal {
        struct Loop {
            static BuildSignal go(std::shared_ptr<const std::string> t, std::size_t pos, BuildStep k, BufferRange r) {
                std::size_t room = static_cast<std::size_t>(r.ope - r.op), left = t->size() - pos;
                // An exact fit counts as finished: k gets an empty range and decides for itself
                // whether it needs another buffer.
                if (left <= room) {
                    std::memcpy(r.op, t->data() + pos, left);
                    return k(BufferRange{r.op + left, r.ope});
                }
                std::memcpy(r.op, t->data() + pos, room);
                // The range is full at this point, so its end is reported as the position reached.
                // If room was 0, nothing was copied and the same position is tried again.
                return BI::bufferFull(1, r.ope, [t, pos, room, k](BufferRange r2) { return go(t, pos + room, k, r2); });
            }
        };
        return Loop::go(std::make_shared<const std::string>(text), 0, k, r);
    });
}

} // namespace

// The Host rows expect the least significant byte first and 8 bytes for a word, so they hold on a
// little-endian 64-bit platform.
TEST(Builder, FixedWidthWritersByteForByte) {
    struct Case {
        const char* name;
        Builder b;
        Bytes bytes;
    };
    // Floating-point rows compare bit patterns, not values. -0.0 differs from 0.0 in the top bit
    // alone, and the double NaN has its quiet bit clear, so a writer that did arithmetic on it
    // could turn the expected 7F F0 into 7F F8.
    const Case cases[] = {
        {"word8", B::word8(0xAB), {0xAB}},
        {"int8 -1", B::int8(-1), {0xFF}},
        {"word16BE", B::word16BE(0x0102), {0x01, 0x02}},
        {"word16LE", B::word16LE(0x0102), {0x02, 0x01}},
        {"word16Host", B::word16Host(0x0102), {0x02, 0x01}},
        {"int16BE -2", B::int16BE(-2), {0xFF, 0xFE}},
        {"int16LE -2", B::int16LE(-2), {0xFE, 0xFF}},
        {"word32BE", B::word32BE(0x0A0B0C0D), {0x0A, 0x0B, 0x0C, 0x0D}},
        {"word32LE", B::word32LE(0x0A0B0C0D), {0x0D, 0x0C, 0x0B, 0x0A}},
        {"int32BE min", B::int32BE(INT32_MIN), {0x80, 0, 0, 0}},
        {"int32Host -1", B::int32Host(-1), {0xFF, 0xFF, 0xFF, 0xFF}},
        {"word64BE 1", B::word64BE(1), {0, 0, 0, 0, 0, 0, 0, 1}},
        {"word64LE", B::word64LE(0x0102030405060708ULL), {8, 7, 6, 5, 4, 3, 2, 1}},
        {"word64Host", B::word64Host(0x0102030405060708ULL), {8, 7, 6, 5, 4, 3, 2, 1}},
        {"wordHost", B::wordHost(1), {1, 0, 0, 0, 0, 0, 0, 0}},
        {"int64BE min", B::int64BE(INT64_MIN), {0x80, 0, 0, 0, 0, 0, 0, 0}},
        {"int64LE -2", B::int64LE(-2), {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"intHost 258", B::intHost(258), {2, 1, 0, 0, 0, 0, 0, 0}},
        {"floatBE 1.0", B::floatBE(1.0f), {0x3F, 0x80, 0x00, 0x00}},
        {"floatLE 1.0", B::floatLE(1.0f), {0x00, 0x00, 0x80, 0x3F}},
        {"floatHost -2.0", B::floatHost(-2.0f), {0x00, 0x00, 0x00, 0xC0}},
        {"doubleBE -0.0", B::doubleBE(-0.0), {0x80, 0, 0, 0, 0, 0, 0, 0}},
        {"doubleBE 1.5", B::doubleBE(1.5), {0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
        {"doubleLE inf", B::doubleLE(std::numeric_limits<double>::infinity()), {0, 0, 0, 0, 0, 0, 0xF0, 0x7F}},
        {"doubleBE NaN payload", B::doubleBE(std::bit_cast<double>(0x7FF0000000000123ULL)),
         {0x7F, 0xF0, 0, 0, 0, 0, 0x01, 0x23}},
        {"floatBE NaN payload", B::floatBE(std::bit_cast<float>(0xFFC00001U)), {0xFF, 0xC0, 0x00, 0x01}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.b), c.bytes) << c.name;
}

TEST(Builder, CharactersAndDecimalNumbers) {
    struct Case {
        const char* name;
        Builder b;
        Bytes bytes;
    };
    // The code points sit on both sides of each change in UTF-8 length: 7F and 80, 7FF and 800,
    // FFFF and 10000. The 7 and 8 variants keep the low bits, so E9 becomes 69 and 141 becomes 41.
    // The smallest int64 has no positive counterpart in 64 bits, so its digits cannot come from
    // simply negating it.
    const Case cases[] = {
        {"U+0000", B::charUtf8(0), {0x00}},
        {"U+007F", B::charUtf8(0x7F), {0x7F}},
        {"U+0080", B::charUtf8(0x80), {0xC2, 0x80}},
        {"U+07FF", B::charUtf8(0x7FF), {0xDF, 0xBF}},
        {"U+0800", B::charUtf8(0x800), {0xE0, 0xA0, 0x80}},
        {"U+D800", B::charUtf8(0xD800), {0xED, 0xA0, 0x80}}, // surrogates are encoded as they are
        {"U+FFFF", B::charUtf8(0xFFFF), {0xEF, 0xBF, 0xBF}},
        {"U+10000", B::charUtf8(0x10000), {0xF0, 0x90, 0x80, 0x80}},
        {"U+10FFFF", B::charUtf8(0x10FFFF), {0xF4, 0x8F, 0xBF, 0xBF}},
        {"stringUtf8", B::stringUtf8(U"a\u00E9\u20AC\U0001F600"),
         {'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}},
        {"stringUtf8 empty", B::stringUtf8(U""), {}},
        {"char7", B::char7(U'\u00E9'), {0x69}},
        {"char8", B::char8(U'\u0141'), {0x41}},
        {"string7", B::string7(U"a\u00FF"), {'a', 0x7F}},
        {"string8", B::string8(U"a\u00FF\u0100"), {'a', 0xFF, 0x00}},
        {"intDec 0", B::intDec(0), str("0")},
        {"intDec -1", B::intDec(-1), str("-1")},
        {"int64Dec min", B::int64Dec(INT64_MIN), str("-9223372036854775808")},
        {"int64Dec max", B::int64Dec(INT64_MAX), str("9223372036854775807")},
        {"word64Dec max", B::word64Dec(UINT64_MAX), str("18446744073709551615")},
        {"wordDec 1000", B::wordDec(1000), str("1000")},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.b), c.bytes) << c.name;
    // A hundred characters of two bytes each, to check a string much longer than those in the
    // table.
    std::u32string many(100, U'\u00E9');
    EXPECT_EQ(run(B::stringUtf8(many)).size(), 200u);
}

TEST(Builder, CompositionKeepsOrderAndSharedValuesUnchanged) {
    Builder ab = B::word8('a') + B::word8('b');
    EXPECT_EQ(run(ab), str("ab"));
    EXPECT_EQ(run(B::empty() + ab), str("ab"));
    EXPECT_EQ(run(ab + B::empty()), str("ab"));
    // 0x7979 is "yy" in ASCII, and the empty builder in the middle must leave no trace.
    EXPECT_EQ(run(B::mconcat({B::word8('x'), ab, B::empty(), B::word16BE(0x7979)})), str("xabyy"));
    EXPECT_TRUE(run(B::mconcat({})).empty());
    EXPECT_TRUE(B::toLazyByteString(B::empty()).isEmpty());

    // Appending in place must never change another holder's value, inline or program.
    for (std::size_t len : {1u, 14u, 15u, 16u, 300u}) {
        Builder base = B::byteStringCopy(BS::replicate(static_cast<qz::Int>(len), 'q'));
        Builder copy = base;
        // This append comes before base is used again. If it wrote into storage that base still
        // reads, the '!' would show up in base and in front of the '?' of other.
        copy += B::word8('!');
        Builder other = base + B::word8('?');
        EXPECT_EQ(run(base), Bytes(len, 'q')) << len;
        Bytes bang(len, 'q');
        bang.push_back('!');
        EXPECT_EQ(run(copy), bang) << len;
        bang.back() = '?';
        EXPECT_EQ(run(other), bang) << len;
        // The same through assignment over a builder that held a value of its own.
        Builder assigned = B::word8('x') + B::word8('y');
        // Nothing of the old "xy" may remain: for a length of 1 the result after the next append
        // is "q=".
        assigned = base;
        assigned += B::word8('=');
        bang.back() = '=';
        EXPECT_EQ(run(assigned), bang) << len;
        EXPECT_EQ(run(base), Bytes(len, 'q')) << len;
        // Now the source of the assignment grows, which must leave the assigned builder as it was.
        base += B::word8('#');
        EXPECT_EQ(run(assigned), bang) << len;
    }
    // Output not yet produced still sees the builder as it was when it was run.
    Builder growing = Builder::literal(Bytes(100, 'g').data(), 100);
    // The vector that supplied the literal bytes was a temporary and is gone by now, so the
    // builder has to hold its own copy. No chunk of pending is demanded until after the append
    // below.
    L::ByteString pending = B::toLazyByteString(growing);
    growing += B::word8('+');
    EXPECT_EQ(L::unpack(pending), Bytes(100, 'g'));
    EXPECT_EQ(run(growing).size(), 101u);

    // A builder appended to itself.
    Builder twice = B::stringUtf8(U"0123456789abcdefghij");
    // Source and target are one object, so the append has to take in the old contents once, 20
    // bytes becoming 40, even though the target changes while it is being read.
    twice += twice;
    EXPECT_EQ(run(twice), str("0123456789abcdefghij0123456789abcdefghij"));
    Builder big = B::byteStringCopy(BS::replicate(400, 'z'));
    big += big;
    EXPECT_EQ(run(big), Bytes(800, 'z'));
    Bytes lit(300, 'l');
    Builder literal = Builder::literal(lit.data(), lit.size()); // too large to copy: referenced
    literal += literal;
    // The operand moved from is also the target. It must still double, from 600 to 1200 bytes,
    // rather than be emptied before it is read.
    literal += std::move(literal);
    EXPECT_EQ(run(literal), Bytes(1200, 'l'));
}

TEST(Builder, ByteStringsUpTo8160BytesAreCopiedLongerOnesInserted) {
    // 8160 and 8161 lie on the two sides of the copy limit, and 0 checks that an empty string adds
    // nothing between the two marker bytes.
    for (qz::Int n : {0, 1, 64, 65, 8160, 8161, 40000}) {
        BS::ByteString s = BS::replicate(n, 0x5A);
        L::ByteString out = B::toLazyByteString(B::word8(1) + B::byteString(s) + B::word8(2));
        Bytes expect{1};
        expect.insert(expect.end(), static_cast<std::size_t>(n), 0x5A);
        expect.push_back(2);
        EXPECT_EQ(L::unpack(out), expect) << n;
        bool shared = false;
        // A chunk that starts at the address of s was inserted without copying. Empty chunks are
        // left out because their address proves nothing.
        for (const auto& c : L::toChunks(out)) shared |= !c.empty() && c.data() == s.data();
        EXPECT_EQ(shared, n > 8160) << n;
    }
    // Explicit copy and insert, and the threshold variant.
    BS::ByteString s = bs("abc");
    L::ByteString ins = B::toLazyByteString(B::byteStringInsert(s));
    ASSERT_EQ(L::toChunks(ins).size(), 1u);
    // Three bytes are far below the copy limit, so the equal address shows that an explicit insert
    // ignores it.
    EXPECT_EQ(ins.chunk().data(), s.data());
    BS::ByteString huge = BS::replicate(100000, 'h');
    EXPECT_EQ(L::toStrict(B::toLazyByteString(B::byteStringCopy(huge))), huge);
    EXPECT_NE(B::toLazyByteString(B::byteStringCopy(huge)).chunk().data(), huge.data());
    // The string has 3 bytes and the threshold is 2, so it is inserted.
    EXPECT_EQ(B::toLazyByteString(B::byteStringThreshold(2, s)).chunk().data(), s.data());

    // Lazy byte strings chunk by chunk: small chunks copied, large ones inserted.
    BS::ByteString large = BS::replicate(9000, 'L');
    L::ByteString lz = L::fromChunks({bs("small"), large, bs("tail")});
    L::ByteString out = B::toLazyByteString(B::lazyByteString(lz));
    EXPECT_EQ(out, lz);
    std::vector<std::size_t> sizes = chunkSizes(out);
    // Inserting the large chunk closes the one being filled, which is why "small" ends up alone in
    // 5 bytes and "tail" starts a new chunk of 4.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{5, 9000, 4}));
    EXPECT_EQ(L::toChunks(out)[1].data(), large.data());
    EXPECT_EQ(L::unpack(B::toLazyByteString(B::lazyByteStringCopy(lz))), L::unpack(lz));
    // The first chunk is "small", which lazyByteString would have copied, so the shared address
    // tells the two functions apart.
    EXPECT_EQ(B::toLazyByteString(B::lazyByteStringInsert(lz)).chunk().data(), lz.chunk().data());

    namespace SBS = qz::Data::ByteString::Short;
    EXPECT_EQ(run(B::shortByteString(SBS::ShortByteString{1, 2, 3})), (Bytes{1, 2, 3}));
}

TEST(Builder, FlushEndsTheCurrentChunk) {
    // The first flush cuts after two bytes. The second has nothing behind it and must not produce
    // an empty chunk at the end.
    L::ByteString out = B::toLazyByteString(B::word8(1) + B::word8(2) + B::flush() + B::word8(3) + B::flush());
    EXPECT_EQ(chunkSizes(out), (std::vector<std::size_t>{2, 1}));
    EXPECT_EQ(L::unpack(out), (Bytes{1, 2, 3}));
    EXPECT_TRUE(B::toLazyByteString(B::flush()).isEmpty());
}

TEST(Builder, ToLazyByteStringChunksAMillionWords) {
    Builder b;
    // The multiplier spreads i over several bytes and the -7 makes the first value negative, so
    // swapped bytes or a lost sign would show.
    for (qz::Int i = 0; i < 1000000; ++i) b += B::int64BE(i * 0x0101010101LL - 7);
    L::ByteString out = B::toLazyByteString(b);
    std::vector<std::size_t> sizes = chunkSizes(out);
    ASSERT_GE(sizes.size(), 2u);
    EXPECT_EQ(sizes.front(), 4080u); // the first buffer is small
    std::size_t total = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        total += sizes[i];
        // Both buffer sizes are multiples of 8, so no space is lost at their ends. Of the 8000000
        // bytes, 4080 go into the first chunk and 244 chunks of 32752 follow, which leaves 4432
        // for the last one, exempt here.
        if (i > 0 && i + 1 < sizes.size()) {
            EXPECT_EQ(sizes[i], 32752u) << i;
        }
    }
    EXPECT_EQ(total, 8000000u);
    BS::ByteString flat = L::toStrict(out);
    for (qz::Int i = 0; i < 1000000; ++i) {
        std::uint64_t v = 0;
        // Reads the 8 bytes back with the most significant first, the order in which int64BE wrote
        // them.
        for (int k = 0; k < 8; ++k) v = v << 8 | flat.data()[i * 8 + k];
        // Stops at the first wrong word instead of reporting up to a million of them.
        ASSERT_EQ(static_cast<qz::Int>(v), i * 0x0101010101LL - 7) << i;
    }
}

TEST(Builder, ChunksAreProducedOnDemand) {
    int runs = 0;
    // The counter is captured by reference and goes up each time the deferred part is expanded, so
    // it shows when and how often that happens.
    Builder lazyPart = Builder::defer([&] {
        ++runs;
        return B::byteString(BS::replicate(50000, 'd'));
    });
    Builder b = B::byteStringCopy(BS::replicate(70000, 'c')) + lazyPart;
    EXPECT_EQ(runs, 0);
    L::ByteString out = B::toLazyByteString(b);
    EXPECT_EQ(runs, 0); // nothing runs until the first chunk is demanded
    // The first 4080 bytes all come from the 70000 copied ones, so demanding this chunk does not
    // reach the deferred part.
    EXPECT_EQ(out.chunk().size(), 4080u);
    EXPECT_EQ(runs, 0);
    // The length needs every chunk, 70000 + 50000 bytes, and so forces the deferred part.
    EXPECT_EQ(L::length(out), 120000);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(L::length(B::toLazyByteString(b)), 120000);
    EXPECT_EQ(runs, 2); // computed again by every run
}

TEST(Builder, EveryOperationSurvivesTinyBuffers) {
    namespace SBS = qz::Data::ByteString::Short;
    BS::ByteString medium = BS::replicate(100, 'm'); // kept by reference, copied when run
    BS::ByteString large = BS::replicate(9000, 'L');
    // Puts fixed writes, referenced and inserted strings, a hand-written step, a flush and a
    // deferred builder next to each other, so that each has to hand over correctly to the next at
    // any buffer position.
    Builder b = B::word64BE(0x1122334455667788ULL) + B::byteString(medium) + copyingStep("protocol!") +
                B::lazyByteString(L::fromChunks({bs("lz1"), large, bs("lz2")})) + B::flush() +
                Builder::defer([] { return B::stringUtf8(U"deferred\u00E9"); }) +
                B::shortByteString(SBS::ShortByteString{9, 8, 7}) + B::int64Dec(-12345);
    // The flush ends a chunk but adds no byte, so "deferred" directly follows "lz2" in the
    // expected output.
    Bytes expect{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    expect.insert(expect.end(), 100, 'm');
    for (char c : std::string("protocol!lz1")) expect.push_back(static_cast<Word8>(c));
    expect.insert(expect.end(), 9000, 'L');
    for (char c : std::string("lz2deferred\xC3\xA9")) expect.push_back(static_cast<Word8>(c));
    expect.insert(expect.end(), {9, 8, 7});
    for (char c : std::string("-12345")) expect.push_back(static_cast<Word8>(c));

    EXPECT_EQ(run(b), expect);
    // The different sizes move the buffer ends across the operations. Below 8 the opening word
    // does not fit, and drive stays at the larger size it asks for.
    for (std::size_t size = 0; size <= 17; ++size) {
        Driven d = drive(BI::runBuilder(b), size == 0 ? 1 : size);
        EXPECT_EQ(d.bytes, expect) << size;
        EXPECT_EQ(d.signals.back(), "done");
    }
    // A buffer with no room at all: the step must ask for more without writing.
    BuildSignal s = BI::runBuilder(B::word8(1))(BufferRange{nullptr, nullptr});
    EXPECT_EQ(s.tag, BuildSignal::Tag::BufferFull);
    EXPECT_EQ(s.op, nullptr);
}

TEST(Builder, StepsAreValuesThatCanRunAgain) {
    Builder b = B::byteStringCopy(BS::replicate(30, 'r')) + copyingStep("0123456789");
    BuildStep first = BI::runBuilder(b);
    Word8 buf[16];
    BuildSignal s = first(BufferRange{buf, buf + 16});
    ASSERT_EQ(s.tag, BuildSignal::Tag::BufferFull);
    // The continuation may be run twice with the same result: it holds no hidden progress.
    Driven once = drive(s.next, 8), again = drive(s.next, 5);
    EXPECT_EQ(once.bytes, again.bytes);
    // The first range took 16 of the 30 bytes, so 14 remain ahead of the digits.
    Bytes tail(14, 'r');
    for (char c : std::string("0123456789")) tail.push_back(static_cast<Word8>(c));
    EXPECT_EQ(once.bytes, tail);
}

TEST(Builder, ProtocolStepsWithLargeRequestsAndContinuations) {
    // A step that needs 50000 contiguous bytes: the driver must supply a buffer that large.
    Builder needy = Builder::builder([](const BuildStep& k, BufferRange r) -> BuildSignal {
        // k is captured by value because this closure may be returned as the continuation and run
        // after the present call has ended.
        auto write = [k](BufferRange r2) -> BuildSignal {
            std::memset(r2.op, 'N', 50000);
            return k(BufferRange{r2.op + 50000, r2.ope});
        };
        // The first buffer of 4080 bytes is too small, so this run takes the request below. It
        // returns r.op unchanged because nothing has been written yet.
        if (r.ope - r.op >= 50000) return write(r);
        return BI::bufferFull(50000, r.op, write);
    });
    L::ByteString out = B::toLazyByteString(B::word8('<') + needy + B::word8('>'));
    Bytes expect{'<'};
    expect.insert(expect.end(), 50000, 'N');
    expect.push_back('>');
    EXPECT_EQ(L::unpack(out), expect);

    // runBuilderWith hands over to the caller's continuation with the rest of the range.
    Word8 buf[32];
    Word8* seen = nullptr;
    BuildStep k = [&](BufferRange r) {
        seen = r.op;
        return BI::done(r.op);
    };
    // The word takes 4 bytes and "xy" takes 2, so the continuation must start at offset 6 of the
    // same buffer.
    BuildSignal s = BI::runBuilderWith(B::word32BE(7) + copyingStep("xy"), k)(BufferRange{buf, buf + 32});
    EXPECT_EQ(s.tag, BuildSignal::Tag::Done);
    EXPECT_EQ(seen, buf + 6);
    // An empty builder passes the range on untouched, so the position is still the start of the
    // buffer.
    EXPECT_EQ(BI::runBuilderWith(B::empty(), k)(BufferRange{buf, buf + 1}).op, buf);
}

TEST(Builder, ByteStringCopyStepFillsRangesExactly) {
    BS::ByteString ten = bs("0123456789");
    Word8 buf[3][4];
    // Starts at -1, a value no range can give, so the check at the end also shows that the
    // continuation was reached.
    std::ptrdiff_t leftAtEnd = -1;
    BuildStep k = [&](BufferRange r) {
        leftAtEnd = r.ope - r.op;
        return BI::done(r.op);
    };
    BuildStep step = BI::byteStringCopyStep(ten, k);
    std::string got;
    // Ten bytes over three ranges of 4 are copied as 4, 4 and 2. The last range finishes the
    // string and hands its 2 free bytes to k.
    for (int i = 0; i < 3; ++i) {
        BuildSignal s = step(BufferRange{buf[i], buf[i] + 4});
        got.append(reinterpret_cast<char*>(buf[i]), static_cast<std::size_t>(s.op - buf[i]));
        if (i < 2) {
            ASSERT_EQ(s.tag, BuildSignal::Tag::BufferFull);
            EXPECT_EQ(s.minSize, 1);
            // The range has to be filled to its end before more room is requested, since copied
            // bytes may be cut anywhere.
            EXPECT_EQ(s.op, buf[i] + 4);
            step = s.next;
        } else {
            EXPECT_EQ(s.tag, BuildSignal::Tag::Done);
        }
    }
    EXPECT_EQ(got, "0123456789");
    EXPECT_EQ(leftAtEnd, 2);
    // No room at all: nothing copied, one more byte requested at the same position.
    BuildSignal s = BI::byteStringCopyStep(ten, k)(BufferRange{buf[0], buf[0]});
    EXPECT_EQ(s.tag, BuildSignal::Tag::BufferFull);
    EXPECT_EQ(s.minSize, 1);
    EXPECT_EQ(s.op, buf[0]);
}

TEST(Builder, Primitives) {
    auto escape = P::condB<Word8>([](Word8 w) { return w == '"'; },
                                  P::boundedPrim<Word8>(2, [](const Word8&, Word8* p) {
                                      p[0] = '\\';
                                      p[1] = '"';
                                      return p + 2;
                                  }),
                                  P::liftFixedToBounded(P::word8()));
    // The bound has to cover whichever branch is taken: 2 for the escaped quote and 1 for a plain
    // byte.
    EXPECT_EQ(escape.sizeBound, 2);
    EXPECT_EQ(run(P::primMapListBounded(escape, str("a\"b"))), str("a\\\"b"));
    EXPECT_EQ(run(P::primFixed(P::word8(), Word8{0x42})), (Bytes{0x42}));
    EXPECT_EQ(run(P::primBounded(P::int64Dec(), qz::Int64{-42})), str("-42"));
    EXPECT_EQ(run(P::primBounded(P::word64Dec(), qz::Word64{42})), str("42"));
    // A primitive that writes nothing is valid and gives an empty output.
    EXPECT_TRUE(run(P::primBounded(P::emptyB<Word8>(), Word8{1})).empty());
    EXPECT_EQ(run(P::primMapListFixed(P::word8(), Bytes{1, 2})), (Bytes{1, 2}));
    // A fixed writer of two bytes, most significant first: always its size, alone, in a list
    // and lifted to a bounded writer of that bound.
    auto be16 = P::fixedPrim<qz::Word16>(2, [](const qz::Word16& w, Word8* p) {
        p[0] = static_cast<Word8>(w >> 8);
        p[1] = static_cast<Word8>(w);
    });
    EXPECT_EQ(be16.size, 2);
    EXPECT_EQ(run(P::primFixed(be16, qz::Word16{0x0102})), (Bytes{0x01, 0x02}));
    // Each element takes its full two bytes, zeros included, so three words give six bytes.
    EXPECT_EQ(run(P::primMapListFixed(be16, std::vector<qz::Word16>{0xABCD, 0x0000, 0x00FF})), (Bytes{0xAB, 0xCD, 0x00, 0x00, 0x00, 0xFF}));
    auto lifted = P::liftFixedToBounded(be16);
    EXPECT_EQ(lifted.sizeBound, 2);
    EXPECT_EQ(run(B::word8('<') + P::primBounded(lifted, qz::Word16{0xFFFE}) + B::word8('>')), (Bytes{'<', 0xFF, 0xFE, '>'}));
    // A bounded writer with a large bound that writes less than it.
    auto wide = P::boundedPrim<int>(64, [](const int& n, Word8* p) {
        std::memset(p, 'w', static_cast<std::size_t>(n));
        return p + n;
    });
    // The bound of 64 is just the room requested. What counts is the pointer returned, so ']' must
    // come straight after the three bytes written, and the call with 0 adds nothing.
    EXPECT_EQ(run(B::word8('[') + P::primBounded(wide, 3) + P::primBounded(wide, 0) + B::word8(']')), str("[www]"));
}

TEST(Builder, DeepChainsRunAndFreeWithoutRecursion) {
    // Prepending to a large builder references it: a chain of programs far deeper than any
    // stack could follow by recursion.
    const int depth = static_cast<int>(qz_test::deepSize(300000, 100000));
    Builder chain = B::byteStringCopy(BS::replicate(300, 'x'));
    // Each round puts its byte in front, so the output counts down from depth - 1 to 0 before the
    // 'x' bytes begin.
    for (int i = 0; i < depth; ++i) chain = B::word8(static_cast<Word8>(i)) + chain;
    L::ByteString out = B::toLazyByteString(chain);
    EXPECT_EQ(L::length(out), depth + 300);
    // The byte holds the counter modulo 256: for a depth of 300000 the first one is 299999 mod
    // 256, which is 223.
    EXPECT_EQ(L::index(out, 0), static_cast<Word8>(depth - 1));
    EXPECT_EQ(L::index(out, depth - 1), 0);
    // The length above has already forced the whole output, so it must outlive the chain.
    // Releasing one link from inside the destructor of another would use stack for every level.
    chain = Builder(); // the chain is freed here
    EXPECT_EQ(L::index(out, depth), 'x');
}

}  // namespace builder_test_cpp
