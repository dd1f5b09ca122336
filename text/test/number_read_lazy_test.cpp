/*
 * Checks that the lazy text number readers give the same value, error message and leftover bytes
 * as the strict ones, however the input is split into chunks. A string is cut into pieces by
 * chunkings, built into a chunked text by ofPieces, read by both families, and the two results
 * meet in expectSame. Other tests compare node and array identity, to pin down that the leftover
 * text shares the input's storage. Passing a tail that throws when forced shows how far a reader
 * looks ahead. The strict readers serve as the reference, so a mistake common to both families
 * would not show in the comparisons.
 */
#include "Data/Text/Lazy/Read.hpp"
#include "Data/Text/Read.hpp"
#include "lazy_text_util.hpp"
#include "number_read_cases.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace number_read_lazy_test_cpp {

namespace LR = qz::Data::Text::Lazy::Read;
namespace SR = qz::Data::Text::Read;
namespace I = qz::Orvik::Num::Integer;
using lazy_text_test::chunkBytes;
using lazy_text_test::failing;
using lazy_text_test::RestDemanded;
using lazy_text_test::utf8;
using number_read_cases::sameDouble;
using qz::Double;
using qz::Int;
using qz::Int8;
using qz::Word;
using qz::Word8;
using LText = qz::Data::Text::Lazy::Text;
using SText = qz::Data::Text::Internal::Text;
using Integer = I::Integer;

// The text of the given pieces as chunks (empty pieces dropped), followed by tail.
LText ofPieces(const std::vector<std::string>& pieces, qz::Lazy<LText> tail = qz::Lazy<LText>::ready(LText())) {
    std::vector<std::string> ps;
    for (const auto& p : pieces)
        if (!p.empty()) ps.push_back(p);
    // With no piece left there is no chunk to hang the tail on, so the tail itself is forced and
    // returned.
    if (ps.empty()) return tail.force();
    // Built from the back, because a chunk needs its successor when it is made. For {"12", "34"}
    // this makes "34" followed by the tail, and the loop then puts "12" in front.
    LText out = qz::Data::Text::Lazy::Chunk(SText(ps.back()), std::move(tail));
    for (std::size_t i = ps.size() - 1; i > 0; --i) out = qz::Data::Text::Lazy::Chunk(SText(ps[i - 1]), std::move(out));
    return out;
}

// A UTF-8 continuation byte has the form 10xxxxxx, so masking with 0xC0 gives 0x80 for it. In
// "\xd9\xa5" index 1 is no boundary, since 0xA5 & 0xC0 is 0x80. The end of the string counts as a
// boundary, which also stops the loops that search forward for one.
bool boundary(const std::string& s, std::size_t i) { return i == s.size() || (Word8(s[i]) & 0xC0) != 0x80; }

// Every chunking of s into two or three pieces cut at character boundaries (every one when s
// is short, two-piece cuts only when it is long), and one chunk per character.
std::vector<std::vector<std::string>> chunkings(const std::string& s) {
    // The uncut string comes first. For "" it is followed by an empty list of pieces, and ofPieces
    // turns both into the empty text.
    std::vector<std::vector<std::string>> out{{s}};
    std::vector<std::string> ones;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i + 1;
        while (!boundary(s, j)) ++j;
        ones.push_back(s.substr(i, j - i));
        i = j;
    }
    out.push_back(ones);
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (!boundary(s, i)) continue;
        out.push_back({s.substr(0, i), s.substr(i)});
        // Three-piece cuts grow with the square of the length, hence the limit of 40 bytes. "123"
        // gives five entries: [123], [1][2][3], [1][23], [1][2][3] again, and [12][3].
        if (s.size() > 40) continue;
        for (std::size_t j = i + 1; j < s.size(); ++j)
            if (boundary(s, j)) out.push_back({s.substr(0, i), s.substr(i, j - i), s.substr(j)});
    }
    return out;
}

// A lazy result and a strict one agree: the same message, or the same value and rest bytes.
template <class A, class Same>
void expectSame(const LR::ReadResult<A>& l, const SR::ReadResult<A>& s, Same same, const std::string& what) {
    // Must be fatal, because the lines below take left() or right() from both results on the
    // strength of this one check. It leaves this helper only; the calling test goes on with its
    // next comparison.
    ASSERT_EQ(l.isRight(), s.isRight()) << what;
    if (l.isLeft()) {
        EXPECT_EQ(l.left(), s.left()) << what;
        return;
    }
    EXPECT_TRUE(same(l.right().first, s.right().first)) << what;
    // The rests are compared as joined bytes, since the lazy one may be spread over several
    // chunks.
    EXPECT_EQ(utf8(l.right().second), std::string(s.right().second.view())) << what;
}

// Shows where the cuts fall in a failure message: {"1", "2x"} becomes "[1][2x]".
std::string describe(const std::vector<std::string>& pieces) {
    std::string d;
    for (const auto& p : pieces) d += "[" + p + "]";
    return d;
}

// Serves the integral types. The Double comparisons pass sameDouble instead, because == calls a
// NaN unequal to itself and the two zeros equal.
const auto eq = [](const auto& a, const auto& b) { return a == b; };

TEST(NumberReadLazy, IntegralReadersAgreeWithStrictForEveryChunking) {
    for (const std::string& in : number_read_cases::integralInputs()) {
        // One strict text serves as the reference for all chunkings of the same input.
        const SText st(in);
        for (const auto& pieces : chunkings(in)) {
            const LText lt = ofPieces(pieces);
            const std::string d = describe(pieces);
            expectSame<Int>(LR::decimal<Int>(lt), SR::decimal<Int>(st), eq, d);
            expectSame<Int>(LR::hex<Int>(lt), SR::hex<Int>(st), eq, d);
            expectSame<Int>(LR::hexadecimal<Int>(lt), SR::hexadecimal<Int>(st), eq, d);
            // The 8-bit targets make wrapping easy to reach, so it must come out the same when the
            // digits of one number lie in different chunks.
            expectSame<Int8>(LR::signed_(LR::decimal<Int8>)(lt), SR::signed_(SR::decimal<Int8>)(st), eq, d);
            expectSame<Word8>(LR::signed_(LR::hexadecimal<Word8>)(lt), SR::signed_(SR::hexadecimal<Word8>)(st), eq, d);
            expectSame<Word>(LR::decimal<Word>(lt), SR::decimal<Word>(st), eq, d);
            expectSame<Integer>(LR::signed_(LR::decimal<Integer>)(lt), SR::signed_(SR::decimal<Integer>)(st), eq, d);
            expectSame<Integer>(LR::signed_(LR::hexadecimal<Integer>)(lt), SR::signed_(SR::hexadecimal<Integer>)(st),
                                eq, d);
        }
    }
}

TEST(NumberReadLazy, FractionalReadersAgreeWithStrictForEveryChunking) {
    for (const auto& c : number_read_cases::fracCases()) {
        const SText st(c.in);
        for (const auto& pieces : chunkings(c.in)) {
            const LText lt = ofPieces(pieces);
            // Some inputs are long, so the label is cut to 80 bytes; the comparison itself uses
            // the whole text.
            const std::string d = describe(pieces).substr(0, 80);
            expectSame<Double>(LR::double_(lt), SR::double_(st), sameDouble, d);
            expectSame<Double>(LR::rational<Double>(lt), SR::rational<Double>(st), sameDouble, d);
        }
    }
    // A sign must be followed directly by a digit, and a point or exponent marker cannot begin a
    // number. The message must stay the same when the cut falls between the sign and what follows.
    for (const char* in : {"", "+", "-", "-x", "+-5", "--5", ".5", "-.5", "e5", " 1"})
        for (const auto& pieces : chunkings(in)) {
            EXPECT_EQ(LR::double_(ofPieces(pieces)).left(), U"input does not start with a digit");
            EXPECT_EQ(LR::rational<Double>(ofPieces(pieces)).left(), U"input does not start with a digit");
        }
}

TEST(NumberReadLazy, ExponentWrappingToMinimumRaises) {
    // The digits are 2^63, one more than the largest Int, so the accumulated exponent wraps to the
    // minimum. Negating the minimum gives the minimum again, so the exponent stays negative and
    // the reader raises.
    for (const auto& pieces : chunkings("1e-9223372036854775808")) {
        for (auto reader : {LR::double_, LR::rational<Double>}) {
            try {
                reader(ofPieces(pieces));
                // Reached only when the reader returned normally. An exception of another type is
                // not caught here and fails the test by itself.
                ADD_FAILURE() << describe(pieces);
            } catch (const qz::ErrorCall& e) {
                EXPECT_EQ(e.message(), "Negative exponent");
            }
        }
    }
}

// The rest shares the input: the stopping chunk sliced in place, the later chunks the input's own.
TEST(NumberReadLazy, RestSharesTheInputsChunks) {
    // Kept under its own name so that the node at the end of the rest can be compared with it.
    const LText later = ofPieces({"tail"});
    const LText t = qz::Data::Text::Lazy::Chunk(SText("12ab"), later);
    const auto r = LR::decimal<Int>(t);
    const LText& rest = r.right().second;
    EXPECT_EQ(rest.chunk().array.data(), t.chunk().array.data());
    // The two digits of "12ab" are skipped by moving the offset; the array is the same one.
    EXPECT_EQ(rest.chunk().offset, t.chunk().offset + 2);
    EXPECT_TRUE(rest.rest().sameNode(later));
    // Stopping at a chunk boundary hands back the next chunk itself.
    const LText u = qz::Data::Text::Lazy::Chunk(SText("12"), later);
    // The digits fill the whole first chunk, so the reader has to look at the "t" of the next one
    // before it can stop.
    EXPECT_TRUE(LR::decimal<Int>(u).right().second.sameNode(later));
    EXPECT_TRUE(LR::double_(u).right().second.sameNode(later));
    // Here the number runs on through both chunks to the end of the text: the value is 1234 and
    // nothing is left over.
    EXPECT_TRUE(LR::decimal<Int>(ofPieces({"12", "34"})).right().second.isEmpty());
    EXPECT_EQ(LR::decimal<Int>(ofPieces({"12", "34"})).right().first, 1234);
}

// A text moved in and held nowhere else lends its first node to the rest, its read bytes
// dropped in place; a text the caller keeps is never changed, and its rest is a node of its own.
TEST(NumberReadLazy, MovedInputLendsItsNodeToTheRest) {
    using Read = std::function<LText(LText)>;
    // The parameter is moved on into the reader. Without that move the wrapper's own t would still
    // hold the node while the reader ran, and the node would not be held by the reader alone.
    auto restOf = [](auto reader) { return Read([reader](LText t) { return reader(std::move(t)).right().second; }); };
    const struct {
        const char* name;
        Read read;
        const char* in;
        const char* rest;
    } cases[] = {
        {"decimal", restOf(LR::decimal<Int>), "12 x", " x"},
        {"hex", restOf(LR::hex<Word8>), "fF;", ";"},
        {"hexadecimal", restOf(LR::hexadecimal<Int>), "0x1f.", "."},
        {"signed", restOf(LR::signed_(LR::decimal<Int8>)), "-5;", ";"},
        {"Integer", restOf(LR::decimal<Integer>), "123456789012345678901234567890z", "z"},
        {"double", restOf(LR::double_), "1.5e3 a", " a"},
        {"rational", restOf(LR::rational<Double>), "-2.25 a", " a"},
    };
    const LText later = ofPieces({"!"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Passing kept by name copies the handle, so the first node has two holders during the
        // read and must come back unchanged. Both texts share later, which means that only the
        // first node is solely owned in the second half.
        const LText kept = qz::Data::Text::Lazy::Chunk(SText(c.in), later);
        const LText r = c.read(kept);
        EXPECT_EQ(kept.chunk().view(), c.in);
        EXPECT_NE(&r.chunk(), &kept.chunk());
        EXPECT_EQ(r.chunk().view(), c.rest);
        LText sole = qz::Data::Text::Lazy::Chunk(SText(c.in), later);
        // The address is taken before the move and afterwards only compared. An equal address
        // shows that the rest sits in the very node that held the input's first chunk.
        const SText* cell = &sole.chunk();
        const LText s = c.read(std::move(sole));
        EXPECT_EQ(&s.chunk(), cell);
        EXPECT_EQ(s.chunk().view(), c.rest);
        EXPECT_TRUE(s.rest().sameNode(later));
    }
}

// Reading evaluates the chunks it reaches and no more: the chunks of the number, and the next
// one only where the number, a point, a marker or a sign ends a chunk.
TEST(NumberReadLazy, OnlyReachedChunksAreEvaluated) {
    // The tail throws RestDemanded when forced, so a read that returns a value has stayed within
    // the listed pieces.
    auto t = [](std::vector<std::string> pieces) { return ofPieces(pieces, failing()); };
    EXPECT_EQ(LR::decimal<Int>(t({"12x"})).right().first, 12);
    EXPECT_EQ(LR::decimal<Integer>(t({"1", "2x"})).right().first, Integer::IS(12));
    EXPECT_TRUE(LR::decimal<Int>(t({"x"})).isLeft());
    EXPECT_EQ(LR::hexadecimal<Int>(t({"0x1fg"})).right().first, 31);
    EXPECT_EQ(LR::hexadecimal<Int>(t({"0", "x", "1f."})).right().first, 31);
    EXPECT_EQ(LR::signed_(LR::decimal<Int>)(t({"-", "5;"})).right().first, -5);
    // The expected value is written as a product because the comparison is exact: 1.5 * (1.0 /
    // 10.0) rounds to a different double from the literal 0.15.
    EXPECT_EQ(LR::double_(t({"1", ".", "5", "e", "-", "1 "})).right().first, 1.5 * (1.0 / 10.0));
    EXPECT_EQ(LR::rational<Double>(t({"1.5x"})).right().first, 1.5);
    // The exponent reaches the end of its chunk, so the "x" chunk is evaluated to end it; the tail
    // behind that chunk is not.
    EXPECT_EQ(LR::double_(t({"1e5", "x"})).right().second.chunk().view(), "x");
    // Everything that decides the number lies in the first chunk: a point, marker or sign that
    // starts no part, up to its last byte.
    EXPECT_EQ(LR::double_(t({"25.5e+x"})).right().second.chunk().view(), "e+x");
    // A point without a digit after it belongs to the rest, so 7 is the whole number and ".x;" is
    // left.
    EXPECT_EQ(LR::rational<Double>(t({"7.x;"})).right().second.chunk().view(), ".x;");
    EXPECT_EQ(LR::double_(t({"-4e-;"})).right().first, -4.0);
    using Pieces = std::vector<std::vector<std::string>>;
    // Each text breaks off where a further byte could still change the result: another digit, a
    // point, a marker, or the first digit after a sign. The reader therefore has to force the
    // tail.
    for (const auto& pieces : Pieces{{"12"}, {"0"}, {"1."}, {"1e"}, {"1e-"}, {"1.5e2"}, {"-"}}) {
        SCOPED_TRACE(describe(pieces));
        EXPECT_THROW(LR::double_(t(pieces)), RestDemanded);
        EXPECT_THROW(LR::rational<Double>(t(pieces)), RestDemanded);
    }
    // "0" might be the start of a "0x" prefix, and "1e" is a run of two hex digits that could go
    // on.
    for (const auto& pieces : Pieces{{"0"}, {"1e"}, {"0x"}, {"0X1"}}) {
        SCOPED_TRACE(describe(pieces));
        EXPECT_THROW(LR::hexadecimal<Int>(t(pieces)), RestDemanded);
    }
    EXPECT_THROW(LR::decimal<Int>(t({"12"})), RestDemanded);
}

// Runs over very many chunks are walked in a loop, not by nesting a step per chunk.
TEST(NumberReadLazy, RunsOverManyChunks) {
    const Int n = 200000;
    const LText ones = ofPieces({"x"});
    LText t = ones;
    for (Int i = 0; i < n; ++i) t = qz::Data::Text::Lazy::Chunk(SText("7"), std::move(t));
    // 256 divides 10^8, so the last eight digits settle the value modulo 256. The nineteen sevens
    // of the product fit in 64 bits and end in the same 77777777, which gives 113.
    EXPECT_EQ(LR::decimal<Word8>(t).right().first, Word8(7 * 1111111111111111111ull));
    EXPECT_EQ(utf8(LR::decimal<Int>(t).right().second), "x");
    EXPECT_EQ(I::integerLog2(LR::decimal<Integer>(t).right().first), I::integerLog2(*I::fromString(std::string(n, '7'))));
    // A number of 200000 digits lies far beyond the largest finite double.
    EXPECT_EQ(LR::double_(t).right().first, std::numeric_limits<Double>::infinity());
    auto [head, rest] = LR::spanAscii_(qz::Data::Text::ReadParts::isDigit, t);
    // The head keeps one chunk for each input chunk and does not join them; the rest is the node
    // the loop started from.
    EXPECT_EQ(lazy_text_test::chunkSizes(head.force()).size(), std::size_t(n));
    EXPECT_TRUE(rest.force().sameNode(ones));
}

TEST(NumberReadLazy, SpanAsciiSlicesPerChunk) {
    // The span ends inside the second chunk, so that chunk is split in two: "34" goes to the head
    // and "x5" to the rest, both slices of one array.
    const LText t = ofPieces({"12", "34x5", "6"});
    auto [head, rest] = LR::spanAscii_(qz::Data::Text::ReadParts::isDigit, t);
    EXPECT_EQ(chunkBytes(head.force()), (std::vector<std::string>{"12", "34"}));
    EXPECT_EQ(chunkBytes(rest.force()), (std::vector<std::string>{"x5", "6"}));
    EXPECT_EQ(head.force().chunk().array.data(), t.chunk().array.data());
    EXPECT_EQ(head.force().rest().chunk().array.data(), t.rest().chunk().array.data());
    EXPECT_EQ(rest.force().chunk().array.data(), t.rest().chunk().array.data());
    EXPECT_EQ(rest.force().chunk().offset, t.rest().chunk().offset + 2);
    EXPECT_TRUE(rest.force().rest().sameNode(t.rest().rest()));
    // The very first byte fails the predicate, so the head is empty and the rest is the whole
    // text.
    auto [h2, r2] = LR::spanAscii_(qz::Data::Text::ReadParts::isDigit, ofPieces({"x1"}));
    EXPECT_TRUE(h2.force().isEmpty());
    EXPECT_EQ(chunkBytes(r2.force()), (std::vector<std::string>{"x1"}));
    // Each byte passes, so the rest is what follows the last chunk: the empty text.
    auto [h3, r3] = LR::spanAscii_(qz::Data::Text::ReadParts::isDigit, ofPieces({"1", "2"}));
    EXPECT_EQ(chunkBytes(h3.force()), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(r3.force().isEmpty());
    auto [h4, r4] = LR::spanAscii_(qz::Data::Text::ReadParts::isDigit, LText());
    EXPECT_TRUE(h4.force().isEmpty() && r4.force().isEmpty());
    // A later chunk whose first byte fails adds no chunk to the head.
    auto [h5, r5] = LR::spanAscii_(qz::Data::Text::ReadParts::isDigit, ofPieces({"12", "x"}));
    EXPECT_EQ(chunkBytes(h5.force()), (std::vector<std::string>{"12"}));
    EXPECT_EQ(chunkBytes(r5.force()), (std::vector<std::string>{"x"}));
}

// Random texts over the characters that matter, cut at random: lazy and strict agree.
TEST(NumberReadLazy, RandomTextsAgreeWithStrict) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937_64 rng(104);
    // The three extra zeros make leading zeros and "0x" prefixes come up more often.
    const std::string alphabet = "0123456789000+-.eExX aF";
    for (int round = 0; round < 4000; ++round) {
        std::string in;
        const int len = int(rng() % 24);
        for (int i = 0; i < len; ++i) in.push_back(alphabet[rng() % alphabet.size()]);
        // These two bytes encode one non-ASCII digit (U+0665), which the readers must leave in the
        // rest and the cutting below must not split.
        if (rng() % 8 == 0) in += "\xd9\xa5";
        std::vector<std::string> pieces;
        for (std::size_t i = 0; i < in.size();) {
            // A piece takes one to four bytes, and is lengthened when it would end inside a
            // character.
            std::size_t j = std::min(in.size(), i + 1 + std::size_t(rng() % 4));
            while (!boundary(in, j)) ++j;
            pieces.push_back(in.substr(i, j - i));
            i = j;
        }
        const SText st(in);
        const LText lt = ofPieces(pieces);
        const std::string d = describe(pieces);
        expectSame<Int>(LR::signed_(LR::decimal<Int>)(lt), SR::signed_(SR::decimal<Int>)(st), eq, d);
        expectSame<Integer>(LR::hexadecimal<Integer>(lt), SR::hexadecimal<Integer>(st), eq, d);
        // With the digits of 2^63 in the text an exponent could wrap to the minimum, and the
        // reader would raise where a result is expected. Only the integral comparisons above are
        // made for such a text.
        const bool minimum = in.find("9223372036854775808") != std::string::npos;
        if (minimum) continue;
        expectSame<Double>(LR::double_(lt), SR::double_(st), sameDouble, d);
        expectSame<Double>(LR::rational<Double>(lt), SR::rational<Double>(st), sameDouble, d);
    }
}

} // namespace number_read_lazy_test_cpp
