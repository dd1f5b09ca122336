// The word mixer, the integer mixers and seeded XXH3: one-shot, streaming and the C helpers.
#include "Data/Hashable/FFI.hpp"
#include "Data/Hashable/LowLevel.hpp"
#include "Data/Hashable/Mix.hpp"
#include "Data/Hashable/XXH3.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Text/Array.hpp"
#include "qz/Exception.hpp"
#include "test_util.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace lowlevel_test_cpp {

using namespace qz;
using namespace qz::Data::Hashable;
using hashable_test::D;
using hashable_test::W;

namespace {

// Copies the bytes one element at a time, so index i in the vector is byte offset i in the array.
// m is local and is not written again after the freeze, which the unsafe freeze relies on.
Data::Array::Byte::ByteArray byteArrayOf(const std::vector<Word8>& bytes) {
    auto m = Data::Primitive::ByteArray::newByteArray(static_cast<Int>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        Data::Primitive::ByteArray::writeByteArray<Word8>(m, static_cast<Int>(i), bytes[i]);
    return Data::Primitive::ByteArray::unsafeFreezeByteArray(m);
}

// The generator is taken by reference, so successive calls carry on one sequence. With the fixed
// seeds used below, the inputs are the same on each run.
std::vector<Word8> randomBytes(std::mt19937_64& g, std::size_t n) {
    std::vector<Word8> v(n);
    // Each byte is the low 8 bits of one 64-bit draw, so n bytes advance the generator by n steps.
    for (auto& b : v) b = static_cast<Word8>(g());
    return v;
}

} // namespace

TEST(Mix, ReferenceValues) {
    struct Case {
        Word a, b, expected;
    };
    // The pairs (0, 1) and (1, 0) pin the argument order: salt first, then the word.
    // 0xcbf29ce484222325 is the default salt's bit pattern, so the last three rows are the words
    // 0, 1 and -1 hashed under that salt.
    const Case cases[] = {
        {0, 0, 0},
        {0, 1, 0xe01f8b1e4cad3696ULL},
        {1, 0, 0xb456bcfc34c2cb2cULL}, // not symmetric
        {0xcbf29ce484222325ULL, 0, 0xefd01f60ba992926ULL},
        {0xcbf29ce484222325ULL, 1, 0xd4497e6a56ebbba9ULL},
        {0xcbf29ce484222325ULL, 0xffffffffffffffffULL, 0x9cb76b846591c006ULL},
    };
    for (const auto& c : cases) EXPECT_EQ(Mix::mixHash(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(Mix, ZeroWordIsTheFinaliserOfTheSalt) {
    // MurmurHash3's 64-bit finaliser written out on its own.
    auto fmix = [](Word x) {
        // The arithmetic is unsigned and wraps. Shifts and multiplications map 0 to 0, so fmix(0)
        // is 0, in line with the {0, 0, 0} row above.
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        x *= 0xc4ceb9fe1a85ec53ULL;
        x ^= x >> 33;
        return x;
    };
    // The top-bit word tells a logical shift from an arithmetic one: 2^63 >> 33 must be 2^30, not
    // a run of ones from the sign bit.
    for (Word a : {Word(1), Word(2), Word(0xdeadbeef), Word(0x8000000000000000ULL), ~Word(0)})
        EXPECT_EQ(Mix::mixHash(a, 0), fmix(a));
}

TEST(LowLevel, IntegerMixersAgreeOnTheSameBits) {
    // The same 64 bits in two readings: 0xcbf29ce484222325 is 14695981039346656037 unsigned, and
    // subtracting 2^64 gives the negative number.
    EXPECT_EQ(LowLevel::defaultSalt, -3750763034362895579);
    EXPECT_EQ(LowLevel::defaultSalt, W(0xcbf29ce484222325ULL));
    for (Int s : {Int(0), D, Int(-1), Int(42)}) {
        // Int -1 and the all-ones word share one bit pattern, so signedness must not change the
        // result.
        EXPECT_EQ(LowLevel::hashInt(s, -1), LowLevel::hashWord64(s, 0xffffffffffffffffULL));
        EXPECT_EQ(LowLevel::hashInt64(s, -1), LowLevel::hashInt(s, -1));
        // hashInt is mixHash on the reinterpreted bits, with the result read back as a signed
        // integer.
        EXPECT_EQ(LowLevel::hashInt(s, 7), W(Mix::mixHash(static_cast<Word>(s), 7)));
    }
    EXPECT_EQ(LowLevel::hashInt(D, 1), W(0xd4497e6a56ebbba9ULL));
}

TEST(XXH3, OneShotReferenceValues) {
    // The number 5 gives different hashes through w64 and w32, because one feeds 8 bytes and the
    // other 4, and the length is part of what XXH3 hashes.
    EXPECT_EQ(XXH3::xxh3_64bit_withSeed_w64(5, 0xcbf29ce484222325ULL), 0x8dfd8f070fa0d9a8ULL);
    EXPECT_EQ(XXH3::xxh3_64bit_withSeed_w32(5, 0xcbf29ce484222325ULL), 0x3f26f79d7fef04f2ULL);
    // A null pointer is accepted when the length is 0, and gives the hash of the empty input.
    EXPECT_EQ(XXH3::xxh3_64bit_withSeed_ptr(nullptr, 0, 0), 0x2d06800538d394c2ULL);
    const char abc[] = "abc";
    // The length 3 leaves out the literal's terminating zero byte.
    EXPECT_EQ(XXH3::xxh3_64bit_withSeed_ptr(abc, 3, 0), 0x78af5f94892f3950ULL);
    EXPECT_EQ(XXH3::xxh3_64bit_withSeed_ptr(abc, 3, 0xa9819cfaf6b838cdULL), 0x742489a02e0bb096ULL);
}

TEST(XXH3, WordsAreHashedLittleEndian) {
    const std::uint64_t v = 0x0123456789abcdefULL;
    // The bytes of v, lowest first. The first four make up 0x89abcdef, so the same array also
    // serves the 32-bit check with length 4.
    const std::array<Word8, 8> le{0xef, 0xcd, 0xab, 0x89, 0x67, 0x45, 0x23, 0x01};
    for (Word64 seed : {Word64(0), Word64(0xcbf29ce484222325ULL), Word64(99)}) {
        EXPECT_EQ(XXH3::xxh3_64bit_withSeed_w64(v, seed), XXH3::xxh3_64bit_withSeed_ptr(le.data(), 8, seed));
        EXPECT_EQ(XXH3::xxh3_64bit_withSeed_w32(0x89abcdefU, seed), XXH3::xxh3_64bit_withSeed_ptr(le.data(), 4, seed));
        // The iterators are not convertible to Word8, so the braces pick the vector's
        // iterator-pair constructor and copy all 8 bytes.
        auto ba = byteArrayOf({le.begin(), le.end()});
        EXPECT_EQ(XXH3::xxh3_64bit_withSeed_w64(v, seed), XXH3::xxh3_64bit_withSeed_ba(ba, 0, 8, seed));
    }
}

TEST(XXH3, RangesOfByteArraysAndByteStrings) {
    // 'x' and 'y' are guards around "abc": an offset or length that is off by one would pull one
    // of them in or drop a letter, and change the hash.
    std::vector<Word8> bytes{'x', 'a', 'b', 'c', 'y'};
    auto ba = byteArrayOf(bytes);
    const Data::ByteString::ByteString bs("abc");
    EXPECT_EQ(XXH3::xxh3_64bit_withSeed_ba(ba, 1, 3, 0), 0x78af5f94892f3950ULL);
    EXPECT_EQ(XXH3::xxh3_64bit_withSeed_bs(bs, 0), 0x78af5f94892f3950ULL);
    // A zero-length range is the empty input whatever the offset.
    for (Int off : {0, 2, 5}) EXPECT_EQ(XXH3::xxh3_64bit_withSeed_ba(ba, off, 0, 0), 0x2d06800538d394c2ULL);
    // The salted low-level form is the same hash read as a machine integer.
    EXPECT_EQ(LowLevel::hashByteArrayWithSalt(ba, 1, 3, 7), W(XXH3::xxh3_64bit_withSeed_ba(ba, 1, 3, 7)));
    // The pointer form has no offset argument, so the caller moves the pointer to 'a' itself.
    EXPECT_EQ(LowLevel::hashPtrWithSalt(bytes.data() + 1, 3, 7), W(XXH3::xxh3_64bit_withSeed_ba(ba, 1, 3, 7)));
}

TEST(XXH3, RangesOutsideTheArrayRaise) {
    auto ba = byteArrayOf({1, 2, 3, 4});
    struct Case {
        Int off, len;
    };
    // The cases are, in order: negative offset, negative length, length past the end, offset plus
    // length past the end (3 + 2 > 4), an empty range starting beyond the end, and a sum that
    // overflows. For the last, a check that computed 1 + INT64_MAX would overflow, so the length
    // has to be compared with the room left.
    for (auto c : {Case{-1, 1}, Case{0, -1}, Case{0, 5}, Case{3, 2}, Case{5, 0}, Case{1, INT64_MAX}}) {
        EXPECT_THROW(XXH3::xxh3_64bit_withSeed_ba(ba, c.off, c.len, 0), ErrorCall) << c.off << "+" << c.len;
        EXPECT_THROW(LowLevel::hashByteArrayWithSalt(ba, c.off, c.len, 0), ErrorCall);
    }
    // The counterpart of {5, 0} above: offset 4 is exactly the end, so the empty range is valid.
    EXPECT_NO_THROW(XXH3::xxh3_64bit_withSeed_ba(ba, 4, 0, 0));
    // Null is fine for length 0, but a negative length is refused on the pointer form too.
    EXPECT_THROW(XXH3::xxh3_64bit_withSeed_ptr(nullptr, -1, 0), ErrorCall);
    auto st = XXH3::xxh3_64bit_createState();
    XXH3::xxh3_64bit_reset_withSeed(st, 0);
    EXPECT_THROW(XXH3::xxh3_64bit_update_ba(st, ba, 2, 3), ErrorCall);
    // EXPECT_THROW checks just the type, so the call is repeated by hand to compare the text. The
    // message names the called function, the offset, the length after a plus sign and the array
    // size.
    try {
        XXH3::xxh3_64bit_withSeed_ba(ba, 3, 2, 0);
        ADD_FAILURE() << "no error raised";
    } catch (const ErrorCall& e) {
        EXPECT_STREQ(e.message().c_str(),
                     "Data.Hashable.XXH3.xxh3_64bit_withSeed_ba: range [3, +2) outside an array of 4 bytes");
    }
}

// The text library's arrays feed the stream exactly as the primitive ones do, range checks included.
TEST(XXH3, TextArraysFeedTheStreamLikeByteArrays) {
    const std::vector<Word8> bytes{'x', 'a', 'b', 'c', 'y'};
    auto m = Data::Text::Array::new_(static_cast<Int>(bytes.size()));
    // The bytes have to be in place before the freeze, because the frozen array is the one that is
    // hashed.
    std::memcpy(m.data(), bytes.data(), bytes.size());
    const Data::Text::Array::ByteArray ta = Data::Text::Array::unsafeFreeze(std::move(m));
    auto st = XXH3::xxh3_64bit_createState();
    XXH3::xxh3_64bit_reset_withSeed(st, 0);
    // "ab" and "c" arrive in two pieces, followed by an empty range at the very end, which must be
    // accepted and add nothing.
    XXH3::xxh3_64bit_update_ba(st, ta, 1, 2);
    XXH3::xxh3_64bit_update_ba(st, ta, 3, 1);
    XXH3::xxh3_64bit_update_ba(st, ta, 5, 0);
    EXPECT_EQ(XXH3::xxh3_64bit_digest(st), 0x78af5f94892f3950ULL); // "abc"
    // {3, 3} would end at 6 in an array of 5 bytes, and {6, 0} is empty but starts beyond the end.
    for (auto [off, len] : std::vector<std::pair<Int, Int>>{{-1, 1}, {0, -1}, {3, 3}, {6, 0}}) {
        try {
            XXH3::xxh3_64bit_update_ba(st, ta, off, len);
            ADD_FAILURE() << off << "+" << len;
        } catch (const ErrorCall& e) {
            EXPECT_EQ(e.message(), "Data.Hashable.XXH3.xxh3_64bit_update_ba: range [" + std::to_string(off) + ", +" +
                                       std::to_string(len) + ") outside an array of 5 bytes");
        }
    }
    EXPECT_EQ(XXH3::xxh3_64bit_digest(st), 0x78af5f94892f3950ULL); // a refused range adds nothing
}

TEST(XXH3, StateRecord) {
    EXPECT_EQ(FFI::unsafe_xxh3_sizeof_state(), 576);
    auto st = XXH3::xxh3_64bit_createState();
    // XXH3 declares its state with 64-byte alignment, so the address must be a multiple of 64.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(st.address()) % 64, 0u);
}

TEST(XXH3, StreamAgreesWithOneShotAtEverySplit) {
    std::mt19937_64 g(20240611);
    // Lengths around xxHash's internal block and buffer sizes.
    for (std::size_t n : {0u, 1u, 3u, 16u, 17u, 128u, 129u, 240u, 241u, 256u, 1024u, 1100u}) {
        const auto bytes = randomBytes(g, n);
        const auto ba = byteArrayOf(bytes);
        // Drawn from the same generator after the bytes, so the seed differs from length to length
        // yet is repeatable.
        const Word64 seed = g();
        const Word64 whole = XXH3::xxh3_64bit_withSeed_ptr(bytes.data(), static_cast<Int>(n), seed);
        auto st = XXH3::xxh3_64bit_createState();
        // The bound is inclusive: cut 0 makes the first piece empty and cut n the second, giving n
        // + 1 splits. For n = 0 there is one round with two empty updates.
        for (std::size_t cut = 0; cut <= n; ++cut) {
            // One state serves all rounds. Without the reset, the bytes of the previous round
            // would still be in the stream.
            XXH3::xxh3_64bit_reset_withSeed(st, seed);
            XXH3::xxh3_64bit_update_ba(st, ba, 0, static_cast<Int>(cut));
            XXH3::xxh3_64bit_update_ba(st, ba, static_cast<Int>(cut), static_cast<Int>(n - cut));
            // ASSERT stops at the first mismatch, as one fault could otherwise report over a
            // thousand splits.
            ASSERT_EQ(XXH3::xxh3_64bit_digest(st), whole) << "n=" << n << " cut=" << cut;
        }
        // Three pieces, one byte string among them.
        if (n >= 3) {
            XXH3::xxh3_64bit_reset_withSeed(st, seed);
            XXH3::xxh3_64bit_update_ba(st, ba, 0, 1);
            // The middle piece leaves out the first and last byte, so for n = 3 it is a single
            // byte.
            XXH3::xxh3_64bit_update_bs(st, Data::ByteString::ByteString(bytes.data() + 1, n - 2));
            XXH3::xxh3_64bit_update_ba(st, ba, static_cast<Int>(n - 1), 1);
            EXPECT_EQ(XXH3::xxh3_64bit_digest(st), whole);
        }
    }
}

TEST(XXH3, StreamOfSmallPieces) {
    const Word64 s = 0xcbf29ce484222325ULL;
    const auto ba = byteArrayOf({0x61, 0x62, 0x63});
    auto st = XXH3::xxh3_64bit_createState();
    XXH3::xxh3_64bit_reset_withSeed(st, s);
    XXH3::xxh3_64bit_update_ba(st, ba, 0, 2);
    XXH3::xxh3_64bit_update_ba(st, ba, 2, 1);
    const Word64 split = XXH3::xxh3_64bit_digest(st);
    EXPECT_EQ(split, XXH3::xxh3_64bit_digest(st)); // digesting does not disturb the stream
    EXPECT_EQ(split, XXH3::xxh3_64bit_withSeed_ba(ba, 0, 3, s));

    // Words are fed as 4 or 8 little-endian bytes.
    XXH3::xxh3_64bit_reset_withSeed(st, s);
    XXH3::xxh3_64bit_update_w32(st, 5);
    const Word64 w32 = XXH3::xxh3_64bit_digest(st);
    XXH3::xxh3_64bit_reset_withSeed(st, s);
    XXH3::xxh3_64bit_update_w64(st, 5);
    const Word64 w64 = XXH3::xxh3_64bit_digest(st);
    EXPECT_EQ(w32, 0x3f26f79d7fef04f2ULL);
    EXPECT_EQ(w64, 0x8dfd8f070fa0d9a8ULL);

    // Going on after a digest gives the hash of the longer input.
    XXH3::xxh3_64bit_update_ba(st, ba, 0, 3);
    const std::array<Word8, 11> all{5, 0, 0, 0, 0, 0, 0, 0, 0x61, 0x62, 0x63};
    EXPECT_EQ(XXH3::xxh3_64bit_digest(st), XXH3::xxh3_64bit_withSeed_ptr(all.data(), 11, s));
}

TEST(XXH3, CHelpers) {
    const std::uint8_t bytes[] = {9, 0x61, 0x62, 0x63};
    // The helper is given no array size, so the caller must keep the range inside the buffer: here
    // 1 + 3 ends exactly at the fourth byte.
    EXPECT_EQ(qz_XXH3_64bits_withSeed_offset(bytes, 1, 3, 0), 0x78af5f94892f3950ULL);
    EXPECT_EQ(qz_XXH3_64bits_withSeed_offset(nullptr, 0, 0, 0), 0x2d06800538d394c2ULL);
    EXPECT_EQ(qz_XXH3_64bits_withSeed_u64(5, 0xcbf29ce484222325ULL), 0x8dfd8f070fa0d9a8ULL);
    EXPECT_EQ(qz_XXH3_64bits_withSeed_u32(5, 0xcbf29ce484222325ULL), 0x3f26f79d7fef04f2ULL);
}

// Byte hashing agrees with the xxhsum tool (XXH3 64-bit, seed 0) on random inputs.
TEST(XXH3, AgreesWithXxhsum) {
    // A machine without the tool skips the test instead of failing it.
    if (std::system("command -v xxhsum >/dev/null 2>&1") != 0) GTEST_SKIP() << "xxhsum is not installed";
    std::mt19937_64 g(7);
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/qz-hashable-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/input";
    for (std::size_t n : {0u, 1u, 7u, 64u, 200u, 1000u, 5000u}) {
        const auto bytes = randomBytes(g, n);
        {
            // The inner block destroys the stream, which flushes and closes the file before xxhsum
            // opens it.
            std::ofstream f(path, std::ios::binary);
            f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(n));
        }
        FILE* p = popen(("xxhsum -H3 " + path + " 2>/dev/null").c_str(), "r");
        ASSERT_NE(p, nullptr);
        char line[256] = {};
        ASSERT_NE(std::fgets(line, sizeof line, p), nullptr);
        pclose(p);
        // "XXH3 (<path>) = <16 hex digits>"
        const std::string out(line);
        // Searching from the end finds the separator before the digits, whatever the path
        // contains.
        const auto eq = out.rfind("= ");
        ASSERT_NE(eq, std::string::npos) << out;
        // The digits start two characters after the match, and taking 16 of them drops the
        // trailing newline.
        const Word64 expected = std::stoull(out.substr(eq + 2, 16), nullptr, 16);
        EXPECT_EQ(XXH3::xxh3_64bit_withSeed_ptr(bytes.data(), static_cast<Int>(n), 0), expected) << "n=" << n;
        EXPECT_EQ(XXH3::xxh3_64bit_withSeed_ba(byteArrayOf(bytes), 0, static_cast<Int>(n), 0), expected);
    }
    // rmdir removes only an empty directory, so the file has to go first.
    std::remove(path.c_str());
    rmdir(dir);
}

}  // namespace lowlevel_test_cpp
