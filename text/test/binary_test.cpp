#include "Data/Binary.hpp"
#include "Data/Text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using qz::Int64;
using qz::Word8;
using qz::Data::Text::Text;
using Bytes = std::vector<Word8>;
using StrictBS = qz::Data::ByteString::ByteString;
namespace G = qz::Data::Binary::Get;
namespace C = qz::Data::Binary::Class;
namespace L = qz::Data::ByteString::Lazy;

Bytes count(Int64 n) {
    Bytes b(8);
    for (int j = 7; j >= 0; --j, n >>= 8) b[static_cast<std::size_t>(j)] = static_cast<Word8>(n);
    return b;
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes utf8(std::string_view s) { return Bytes(s.begin(), s.end()); }
template <class T>
Bytes enc(const T& x) {
    return L::unpack(qz::Data::Binary::encode(x));
}
Text txt(std::string_view s) { return Text(s); }

struct Outcome {
    bool ok;
    Int64 offset;
    std::string message;
    std::optional<Text> value;
    Bytes rest;
};

// Whole input at once.
Outcome whole(const Bytes& input) {
    auto r = G::runGetOrFail(C::get<Text>(), L::pack(input));
    if (r.isLeft()) return {false, std::get<1>(r.left()), std::get<2>(r.left()), std::nullopt, L::unpack(std::get<0>(r.left()))};
    return {true, std::get<1>(r.right()), "", std::get<2>(r.right()), L::unpack(std::get<0>(r.right()))};
}

// Fed in pieces of `piece` bytes, then ended.
Outcome pieces(const Bytes& input, std::size_t piece) {
    G::Decoder<Text> d = G::runGetIncremental(C::get<Text>());
    std::size_t i = 0;
    while (d.isPartial() && i < input.size()) {
        std::size_t n = std::min(piece, input.size() - i);
        d = G::pushChunk(d, StrictBS(input.data() + i, n));
        i += n;
    }
    d = G::pushEndOfInput(d);
    Bytes tail(input.begin() + static_cast<std::ptrdiff_t>(i), input.end());
    auto rest = [&](const StrictBS& s) { return cat({Bytes(s.begin(), s.end()), tail}); };
    if (d.isFail()) return {false, d.fail().offset, d.fail().message, std::nullopt, rest(d.fail().input)};
    return {true, d.done().offset, "", d.done().value, rest(d.done().input)};
}

// Every way of running agrees; the whole-input outcome is returned.
Outcome decode(const Bytes& input, std::initializer_list<std::size_t> sizes = {1, 2, 4096}) {
    Outcome w = whole(input);
    for (std::size_t piece : sizes) {
        Outcome p = pieces(input, piece);
        EXPECT_EQ(p.ok, w.ok) << "piece " << piece;
        EXPECT_EQ(p.offset, w.offset) << "piece " << piece;
        EXPECT_EQ(p.message, w.message) << "piece " << piece;
        EXPECT_EQ(p.rest, w.rest) << "piece " << piece;
        if (p.ok && w.ok) {
            EXPECT_TRUE(*p.value == *w.value) << "piece " << piece;
        }
    }
    return w;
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
    Text slice(whole.arr, whole.off + 1, 2);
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
