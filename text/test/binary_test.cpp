#include "Data/Text.hpp"
#include "../../binary/test/helpers.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace binary_test_cpp {

namespace {

using namespace binary_test;
using qz::Int64;
using qz::Data::Text::Text;
using StrictBS = qz::Data::ByteString::ByteString;
namespace L = qz::Data::ByteString::Lazy;

Bytes utf8(std::string_view s) { return Bytes(s.begin(), s.end()); }
Text txt(std::string_view s) { return Text(s); }

using Outcome = binary_test::Outcome<Text>;

// Every way of running agrees; the whole-input outcome is returned.
Outcome decode(const Bytes& input, std::initializer_list<std::size_t> sizes = {1, 2, 4096}) {
    return decodeAllWays(C::get<Text>(), input, sizes);
}

TEST(TextBinary, LengthThenUtf8Bytes) {
    struct Case {
        std::string_view utf8;
        Bytes expected;
    };
    const Case cases[] = {
        {"", count(0)},
        {"ab", cat({count(2), {0x61, 0x62}})},
        {"\xC3\xA9", cat({count(2), {0xC3, 0xA9}})},
        {"a\xF0\x9D\x84\x9E", cat({count(5), {0x61, 0xF0, 0x9D, 0x84, 0x9E}})},
    };
    for (const Case& c : cases) {
        Text t = txt(c.utf8);
        EXPECT_EQ(enc(t), c.expected) << c.utf8;
        // The same bytes as the byte string of the text's UTF-8.
        EXPECT_EQ(enc(StrictBS(utf8(c.utf8))), c.expected) << c.utf8;
        Outcome o = decode(cat({c.expected, {0x07}}));
        ASSERT_TRUE(o.ok) << o.message;
        EXPECT_TRUE(*o.value == t) << c.utf8;
        EXPECT_EQ(o.offset, static_cast<Int64>(c.expected.size()));
        EXPECT_EQ(o.rest, Bytes({0x07}));
    }
}

TEST(TextBinary, SlicesLongTextsAndLists) {
    // Only the slice's own bytes are written, not the rest of its array.
    Text whole = txt("xaby");
    Text slice(whole.array, whole.offset + 1, 2);
    EXPECT_EQ(enc(slice), cat({count(2), {0x61, 0x62}}));
    // A text longer than one output chunk.
    std::string big;
    for (int j = 0; j < 3000; ++j) big += "z\xE2\x82\xAC";
    Text t = txt(big);
    Bytes expected = cat({count(static_cast<Int64>(big.size())), utf8(big)});
    EXPECT_EQ(enc(t), expected);
    // (Feeding it byte by byte would only test the byte-string reader's chunk gathering.)
    Outcome o = decode(expected, {1000, 4096});
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_TRUE(*o.value == t);
    // Lists: the count, then each text.
    std::vector<Text> ts{txt(""), txt("ab")};
    Bytes list = cat({count(2), count(0), count(2), {0x61, 0x62}});
    EXPECT_EQ(L::unpack(qz::Data::Binary::Put::runPut(C::putList(ts))), list);
    EXPECT_EQ(enc(ts), list);
    std::vector<Text> back = qz::Data::Binary::decode<std::vector<Text>>(L::pack(list));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0] == ts[0]);
    EXPECT_TRUE(back[1] == ts[1]);
    EXPECT_EQ(L::unpack(qz::Data::Binary::Put::runPut(C::putList(std::vector<Text>{}))), count(0));
}

TEST(TextBinary, InvalidUtf8Fails) {
    struct Case {
        Bytes bytes;
        const char* byte; // as the message shows it
    };
    const Case cases[] = {
        {{0xFF}, "ff"},
        {{0x61, 0x80, 0x62}, "80"},             // stray continuation byte
        {{0xC0, 0x80}, "c0"},                   // overlong form
        {{0xED, 0xA0, 0x80}, "ed"},             // surrogate
        {{0xF4, 0x90, 0x80, 0x80}, "f4"},       // above U+10FFFF
        {{0x61, 0xE2, 0x41}, "e2"},             // sequence broken off by an ASCII byte
        {{0xE2, 0x82}, "82"},                   // cut off by the end: its last byte is named
        {{0x61, 0xF0, 0x9F, 0x98}, "98"},
        {{0xC3}, "c3"},
    };
    for (const Case& c : cases) {
        Int64 n = static_cast<Int64>(c.bytes.size());
        // The byte string is consumed; what follows it is left unread.
        Outcome o = decode(cat({count(n), c.bytes, {0x01, 0x02}}));
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, std::string("Cannot decode byte '\\x") + c.byte + "': Data.Text.Encoding: Invalid UTF-8 stream");
        EXPECT_EQ(o.offset, 8 + n);
        EXPECT_EQ(o.rest, Bytes({0x01, 0x02}));
    }
}

TEST(TextBinary, CountsFromInput) {
    // A count of zero or less is the empty text, after only the count.
    for (Int64 n : {Int64(0), Int64(-1), INT64_MIN}) {
        Outcome o = decode(cat({count(n), {0x61}}));
        ASSERT_TRUE(o.ok) << o.message;
        EXPECT_TRUE(qz::Data::Text::null(*o.value));
        EXPECT_EQ(o.offset, 8);
        EXPECT_EQ(o.rest, Bytes({0x61}));
    }
    // More bytes promised than present, and input ending inside the count.
    Outcome o = decode(cat({count(Int64(1) << 40), {0x61, 0x62}}));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, "not enough bytes");
    EXPECT_EQ(o.offset, 8);
    Outcome shortCount = decode({0, 0, 0});
    EXPECT_FALSE(shortCount.ok);
    EXPECT_EQ(shortCount.message, "not enough bytes");
    EXPECT_EQ(shortCount.offset, 0);
}

} // namespace

}  // namespace binary_test_cpp
