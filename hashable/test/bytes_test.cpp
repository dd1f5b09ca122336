// Text, byte strings and byte arrays: Rule S for strict values, Rule L for chunked ones.
#include "Data/Hashable.hpp"
#include "Data/Hashable/XXH3.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "System/OsString/Internal.hpp"
#include "test_util.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace bytes_test_cpp {

using namespace qz;
using namespace qz::Data::Hashable::Class;
using hashable_test::D;
using hashable_test::W;
using StrictText = qz::Data::Text::Internal::Text;
using LazyText = qz::Data::Text::Internal::Lazy::Text;
using ByteString = qz::Data::ByteString::ByteString;
using LazyBytes = qz::Data::ByteString::Lazy::ByteString;
using Short = qz::Data::ByteString::Short::ShortByteString;
using ByteArray = qz::Data::Array::Byte::ByteArray;
using PosixString = qz::System::OsString::Internal::Types::PosixString;
using WindowsString = qz::System::OsString::Internal::Types::WindowsString;
using OsString = qz::System::OsString::Internal::Types::OsString;

namespace {

ByteArray byteArrayOf(std::string_view s) {
    auto m = Data::Primitive::ByteArray::newByteArray(static_cast<Int>(s.size()));
    // Copies by index up to s.size(), so zero bytes inside the view are kept.
    for (std::size_t i = 0; i < s.size(); ++i)
        Data::Primitive::ByteArray::writeByteArray<Word8>(m, static_cast<Int>(i), static_cast<Word8>(s[i]));
    return Data::Primitive::ByteArray::unsafeFreezeByteArray(m);
}

// A lazy text of the given chunks, in order.
LazyText lazyText(const std::vector<std::string>& chunks) {
    LazyText t;
    // Built from the back, because each Chunk takes the text that follows it. An empty vector
    // gives the empty lazy text.
    for (auto it = chunks.rbegin(); it != chunks.rend(); ++it)
        t = Data::Text::Internal::Lazy::Chunk(StrictText(*it), std::move(t));
    return t;
}
LazyBytes lazyBytes(const std::vector<std::string>& chunks) {
    std::vector<ByteString> cs;
    for (const auto& c : chunks) cs.emplace_back(c);
    return Data::ByteString::Lazy::fromChunks(cs);
}

// Every way of cutting s into chunks at the given points.
std::vector<std::vector<std::string>> chunkings(const std::string& s) {
    std::vector<std::vector<std::string>> out;
    // The empty string is handled apart because size() - 1 would wrap around. It gives one
    // chunking with no chunks.
    const std::size_t cuts = s.empty() ? 0 : s.size() - 1;
    // Bit i of mask set means a cut after byte i, so n bytes give 2^(n-1) chunkings. For "abcdef"
    // that is 32, and mask 5 (bits 0 and 2) gives "a", "bc", "def". The shift needs fewer than 32
    // cuts, so keep s short.
    for (unsigned mask = 0; mask < (1u << cuts); ++mask) {
        std::vector<std::string> cs;
        std::string cur;
        for (std::size_t i = 0; i < s.size(); ++i) {
            cur.push_back(s[i]);
            // The i < cuts test rules out a cut after the last byte, so the final chunk is left in
            // cur for the push after the loop.
            if (i < cuts && (mask >> i & 1u)) {
                cs.push_back(cur);
                cur.clear();
            }
        }
        if (!cur.empty()) cs.push_back(cur);
        out.push_back(cs);
    }
    return out;
}

} // namespace

TEST(Bytes, StrictReferenceValues) {
    const StrictText abc("abc");
    // Plain hash seeds XXH3 with 0 and mixes in no length, whereas hashWithSalt seeds it with
    // hashInt(salt, byte count).
    EXPECT_EQ(hash(abc), W(0x78af5f94892f3950ULL));
    EXPECT_EQ(hashInt(D, 3), W(0xa9819cfaf6b838cdULL)); // the seed of hashWithSalt D
    EXPECT_EQ(hashWithSalt(D, abc), W(0x742489a02e0bb096ULL));
    EXPECT_EQ(hash(StrictText()), W(0x2d06800538d394c2ULL));
    EXPECT_EQ(hashWithSalt(D, StrictText()), W(0xe6d62b524162cb92ULL));
    // The other strict byte types holding the same bytes agree under both methods.
    for (Int s : {D, Int(0), Int(-5)}) {
        // Zero and a negative salt are tried as well, since the salt takes part as a 64-bit
        // pattern and its sign must not matter to the agreement between types.
        EXPECT_EQ(hashWithSalt(s, ByteString("abc")), hashWithSalt(s, abc));
        EXPECT_EQ(hashWithSalt(s, Short("abc")), hashWithSalt(s, abc));
        EXPECT_EQ(hashWithSalt(s, byteArrayOf("abc")), hashWithSalt(s, abc));
    }
    EXPECT_EQ(hash(ByteString("abc")), W(0x78af5f94892f3950ULL));
    EXPECT_EQ(hash(Short("abc")), W(0x78af5f94892f3950ULL));
    EXPECT_EQ(hash(byteArrayOf("abc")), W(0x78af5f94892f3950ULL));
    EXPECT_NE(hash(abc), hashWithSalt(D, abc)); // hash is not hashWithSalt defaultSalt here
}

TEST(Bytes, EmptyStrictValuesHashTheSaltAlone) {
    for (Int s : {D, Int(0), Int(1), Int(-1)}) {
        // With a count of 0, the product and the byte swap in mixHash are both 0, so the seed is
        // just the finalised salt. Length 0 passes the negative-length check and no byte is read
        // from the null address.
        const Int expected = W(Data::Hashable::XXH3::xxh3_64bit_withSeed_ptr(nullptr, 0, static_cast<Word64>(hashInt(s, 0))));
        EXPECT_EQ(hashWithSalt(s, StrictText()), expected);
        EXPECT_EQ(hashWithSalt(s, ByteString()), expected);
        EXPECT_EQ(hashWithSalt(s, Short()), expected);
        EXPECT_EQ(hashWithSalt(s, ByteArray()), expected);
    }
    // This is the digest of no bytes under seed 0. Salt 0 gives the same value for empty input,
    // because mixHash(0, 0) is 0.
    EXPECT_EQ(hash(ByteString()), W(0x2d06800538d394c2ULL));
    EXPECT_EQ(hash(ByteArray()), W(0x2d06800538d394c2ULL));
}

// Rule S over the raw bytes, whatever they encode; the expected values are XXH3-64 of the
// bytes, seeded with 0 and with mixHash(salt, byte count), computed with libxxhash itself.
TEST(Bytes, NativeStringsHashTheirRawBytes) {
    struct Case {
        const char* what;
        Short bytes;
        std::uint64_t hash, withD, with0;
    } cases[] = {
        {"empty", Short(), 0x2d06800538d394c2ULL, 0xe6d62b524162cb92ULL, 0x2d06800538d394c2ULL},
        {"/usr/bin", Short("/usr/bin"), 0x4c23b517b8305f9cULL, 0x733aba737b4d9de5ULL, 0x5ce6116845b715daULL},
        {"not UTF-8", Short{0xff, 0x00, 0x80}, 0x2a8aedc0894ed6eeULL, 0x4cb5d0ced0783e82ULL, 0xd929631adb0ccf4aULL},
        // C:\€ as 16-bit units, low byte first
        {"UTF-16LE", Short{0x43, 0x00, 0x3a, 0x00, 0x5c, 0x00, 0xac, 0x20}, 0xcd74cb9896a1226eULL, 0xea4dbc47a284b52eULL,
         0x72ef0a02bcdd9367ULL},
    };
    // The three wrappers must agree on the same bytes, including odd byte counts and bytes that
    // are not valid text. The third case has a zero in the middle, so a hash that stopped at a
    // zero byte would fail here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PosixString p{c.bytes};
        const WindowsString w{c.bytes};
        const OsString o{c.bytes};
        EXPECT_EQ(hash(p), W(c.hash));
        EXPECT_EQ(hash(w), W(c.hash));
        EXPECT_EQ(hash(o), W(c.hash));
        EXPECT_EQ(hashWithSalt(D, p), W(c.withD));
        EXPECT_EQ(hashWithSalt(D, w), W(c.withD));
        EXPECT_EQ(hashWithSalt(D, o), W(c.withD));
        EXPECT_EQ(hashWithSalt(0, p), W(c.with0));
        EXPECT_EQ(hashWithSalt(0, w), W(c.with0));
        for (Int s : {D, Int(0), Int(-5)}) EXPECT_EQ(hashWithSalt(s, p), hashWithSalt(s, c.bytes));
    }
    // Building from 16-bit units must give the eight bytes of the last case: the unit 0x20ac is
    // stored as ac 20, whatever the byte order of the machine.
    EXPECT_EQ(hash(WindowsString::fromUnits(u"C:\\\u20ac")), W(0xcd74cb9896a1226eULL));
}

TEST(Bytes, SlicesHashOnlyTheirOwnBytes) {
    const StrictText whole("xxabcyy");
    // Offset 2 and length 3 select "abc" inside the larger array. Neither the x and y bytes around
    // it nor the offset may reach the hash, or equal texts would hash differently.
    const StrictText slice(whole.array, 2, 3);
    EXPECT_EQ(hash(slice), hash(StrictText("abc")));
    EXPECT_EQ(hashWithSalt(D, slice), hashWithSalt(D, StrictText("abc")));
    const ByteString bs("xxabcyy");
    EXPECT_EQ(hashWithSalt(7, bs.unsafeSlice(2, 3)), hashWithSalt(7, ByteString("abc")));
}

TEST(Bytes, LengthInTheSeedCountsUtf8Bytes) {
    const StrictText e(std::u32string_view(U"\u00e9"));
    // One character but two bytes in UTF-8. The seed is therefore hashInt(D, 2); counting
    // characters would give hashInt(D, 1) and break the agreement with the byte string below.
    ASSERT_EQ(e.length, 2);
    const std::string utf8 = "\xc3\xa9";
    EXPECT_EQ(hashWithSalt(D, e), W(Data::Hashable::XXH3::xxh3_64bit_withSeed_ptr(utf8.data(), 2, static_cast<Word64>(hashInt(D, 2)))));
    EXPECT_EQ(hashWithSalt(D, e), hashWithSalt(D, ByteString(utf8)));
}

TEST(Bytes, LazyReferenceValues) {
    // For lazy values hash equals hashWithSalt with D, unlike the strict types, so both lines
    // expect the same number.
    EXPECT_EQ(hash(lazyText({"abc"})), W(0xe11b858016edb1e6ULL));
    EXPECT_EQ(hashWithSalt(D, lazyText({"ab", "c"})), W(0xe11b858016edb1e6ULL));
    // Rule L written out: the bytes, then the total as 8 little-endian bytes, seeded with D.
    const unsigned char stream[] = {0x61, 0x62, 0x63, 3, 0, 0, 0, 0, 0, 0, 0};
    // The 11 bytes are the 3 of content plus the 8 of the total. The salt is the seed as it
    // stands, with no length mixed into it.
    EXPECT_EQ(W(Data::Hashable::XXH3::xxh3_64bit_withSeed_ptr(stream, 11, static_cast<Word64>(D))), W(0xe11b858016edb1e6ULL));
    // By the same rule an empty lazy value still feeds its total, eight zero bytes, so its hash
    // differs from that of an empty strict value.
    EXPECT_EQ(hashWithSalt(D, LazyText()), W(0x6d9efdc5005ce6afULL));
    EXPECT_EQ(hashWithSalt(D, LazyBytes()), W(0x6d9efdc5005ce6afULL));
    EXPECT_EQ(hash(LazyBytes()), W(0x6d9efdc5005ce6afULL));
    // Strict and lazy forms of the same content differ.
    EXPECT_NE(hashWithSalt(D, lazyText({"abc"})), hashWithSalt(D, StrictText("abc")));
    EXPECT_NE(hash(lazyText({"abc"})), hash(StrictText("abc")));
}

TEST(Bytes, RechunkingNeverChangesALazyHash) {
    const std::string s = "h\xc3\xa9llo, w\xc3\xb6rld";
    const Int refText = hashWithSalt(D, lazyText({s}));
    // Covers all 32 ways to cut six bytes, each compared with the single chunk. The second check
    // ties lazy text to lazy bytes cut in the same places.
    for (const auto& cs : chunkings("abcdef")) {
        for (Int salt : {D, Int(0), Int(123)}) {
            EXPECT_EQ(hashWithSalt(salt, lazyBytes(cs)), hashWithSalt(salt, lazyBytes({"abcdef"})));
            EXPECT_EQ(hashWithSalt(salt, lazyText(cs)), hashWithSalt(salt, lazyBytes(cs)));
        }
    }
    // Chunks cut between characters of a multi-byte text.
    EXPECT_EQ(hashWithSalt(D, lazyText({"h\xc3\xa9", "llo, ", "w\xc3\xb6rld"})), refText);
    // Byte chunks may even split a character, here between c3 and a9 and between c3 and b6. The 14
    // bytes and their total are unchanged, so the hash must still match the text.
    EXPECT_EQ(hashWithSalt(D, lazyBytes({"h\xc3", "\xa9llo, w\xc3", "\xb6rld"})), refText);
}

TEST(Bytes, LazyTailsAreDemandedInOrder) {
    int demanded = 0;
    // The tail is given as a function that counts its runs. Building the value must not run it,
    // the first hash runs it once, and the second must reuse its result.
    LazyText t = Data::Text::Internal::Lazy::Chunk(StrictText("ab"), [&demanded] {
        ++demanded;
        return Data::Text::Internal::Lazy::Chunk(StrictText("c"), LazyText());
    });
    EXPECT_EQ(demanded, 0);
    EXPECT_EQ(hash(t), W(0xe11b858016edb1e6ULL));
    EXPECT_EQ(demanded, 1);
    EXPECT_EQ(hash(t), W(0xe11b858016edb1e6ULL)); // the rest is shared, not recomputed
    EXPECT_EQ(demanded, 1);
}

TEST(Bytes, LongLazyValuesAgreeWithTheirStrictConcatenationStream) {
    // A fixed seed and plain remainders, not a library distribution, keep the data the same on
    // every run. The letters are ASCII, so each chunk is valid as text and as bytes.
    std::mt19937_64 g(3);
    std::string all;
    std::vector<std::string> chunks;
    for (int i = 0; i < 200; ++i) {
        std::string c(1 + g() % 300, '\0');
        for (auto& ch : c) ch = static_cast<char>('a' + g() % 26);
        all += c;
        chunks.push_back(c);
    }
    std::string stream = all;
    const Word64 n = all.size();
    // Appends the total low byte first, as Rule L feeds it: 300 (0x12c) would add 2c, 01 and six
    // zeros. The one-shot hash of this buffer is then a reference for the chunked hashes,
    // independent of how the content was cut.
    for (int i = 0; i < 8; ++i) stream.push_back(static_cast<char>(n >> (8 * i)));
    const Int expected = W(Data::Hashable::XXH3::xxh3_64bit_withSeed_ptr(stream.data(), static_cast<Int>(stream.size()), 99));
    EXPECT_EQ(hashWithSalt(99, lazyBytes(chunks)), expected);
    EXPECT_EQ(hashWithSalt(99, lazyText(chunks)), expected);
}

TEST(Bytes, ByteArrayHelpers) {
    const auto ba = byteArrayOf("zabc");
    // These helpers seed with the default salt directly and mix in no length, unlike hashWithSalt
    // on a whole array. Offset 1 skips the z, so all three sources present the bytes "abc".
    EXPECT_EQ(hashByteArray(ba, 1, 3), W(Data::Hashable::XXH3::xxh3_64bit_withSeed_ptr("abc", 3, static_cast<Word64>(D))));
    EXPECT_EQ(hashPtr("abc", 3), hashByteArray(ba, 1, 3));
    const StrictText t("zabc");
    EXPECT_EQ(hashByteArray(t.array, 1, 3), hashByteArray(ba, 1, 3));
}

}  // namespace bytes_test_cpp
