#pragma once
#include "Data/Binary.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace binary_test {

using Bytes = std::vector<qz::Word8>;
using qz::Data::ByteString::ByteString;
using LBS = qz::Data::ByteString::Lazy::ByteString;
namespace G = qz::Data::Binary::Get;
namespace P = qz::Data::Binary::Put;
namespace C = qz::Data::Binary::Class;

inline Bytes toBytes(const LBS& l) { return qz::Data::ByteString::Lazy::unpack(l); }
inline Bytes toBytes(const ByteString& s) { return Bytes(s.begin(), s.end()); }
inline ByteString bs(const Bytes& b) { return ByteString(b); }
inline LBS lazy(const Bytes& b) { return qz::Data::ByteString::Lazy::pack(b); }
inline LBS lazyChunks(const std::vector<Bytes>& cs) {
    std::vector<ByteString> v;
    for (const Bytes& c : cs) v.push_back(ByteString(c));
    return qz::Data::ByteString::Lazy::fromChunks(v);
}
inline Bytes run(const P::Put& p) { return toBytes(P::runPut(p)); }
template <class T>
Bytes enc(const T& x) {
    return toBytes(qz::Data::Binary::encode(x));
}
inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// An 8-byte big-endian count.
inline Bytes count(qz::Int64 n) {
    Bytes b(8);
    for (int j = 7; j >= 0; --j, n >>= 8) b[static_cast<std::size_t>(j)] = static_cast<qz::Word8>(n);
    return b;
}

// The outcome of a run, comparable across the two ways of running.
template <class T>
struct Outcome {
    bool ok;
    qz::Int64 offset;
    std::string message;
    std::optional<T> value;
    Bytes rest;
};

template <class T>
Outcome<T> whole(const G::Get<T>& g, const Bytes& input) {
    auto r = G::runGetOrFail(g, lazy(input));
    if (r.isLeft()) return {false, std::get<1>(r.left()), std::get<2>(r.left()), std::nullopt, toBytes(std::get<0>(r.left()))};
    return {true, std::get<1>(r.right()), "", std::get<2>(r.right()), toBytes(std::get<0>(r.right()))};
}

// Feeds the input in pieces of `piece` bytes, then ends it; `moved` feeds through the form that
// gives up the previous state.
template <class T>
Outcome<T> pieces(const G::Get<T>& g, const Bytes& input, std::size_t piece, bool moved = false) {
    G::Decoder<T> d = G::runGetIncremental(g);
    std::size_t i = 0;
    while (d.isPartial() && i < input.size()) {
        std::size_t n = std::min(piece, input.size() - i);
        if (moved) d = G::pushChunk(std::move(d), ByteString(input.data() + i, n));
        else d = G::pushChunk(d, ByteString(input.data() + i, n));
        i += n;
    }
    d = G::pushEndOfInput(d);
    Bytes tail(input.begin() + static_cast<std::ptrdiff_t>(i), input.end());
    if (d.isFail()) return {false, d.fail().offset, d.fail().message, std::nullopt, cat({toBytes(d.fail().input), tail})};
    return {true, d.done().offset, "", d.done().value, cat({toBytes(d.done().input), tail})};
}

// Whole-input and piecewise runs (by default 1, 3 and 4096 bytes, each fed both ways) agree in
// every respect.
template <class T>
Outcome<T> decodeAllWays(const G::Get<T>& g, const Bytes& input,
                         std::initializer_list<std::size_t> sizes = {1, 3, 4096}) {
    Outcome<T> w = whole(g, input);
    for (std::size_t piece : sizes) {
        for (bool moved : {false, true}) {
            Outcome<T> p = pieces(g, input, piece, moved);
            std::string how = "piece " + std::to_string(piece) + (moved ? " moved" : "");
            EXPECT_EQ(p.ok, w.ok) << how;
            EXPECT_EQ(p.offset, w.offset) << how;
            EXPECT_EQ(p.message, w.message) << how;
            EXPECT_EQ(p.rest, w.rest) << how;
            if (p.ok && w.ok) {
                EXPECT_TRUE(*p.value == *w.value) << how;
            }
        }
    }
    return w;
}

// Input of a few kilobytes fed one byte at a time must cost time linear in its length (a
// decoder that re-gathered everything per byte would make these runs take seconds); also fed in
// pieces that end inside and beyond a short element, and whole.
template <class T>
Outcome<T> decodeLongAllWays(const G::Get<T>& g, const Bytes& input) {
    return decodeAllWays(g, input, {1, 7, 100, 300, 4096});
}

template <class T>
Outcome<T> decodeAs(const Bytes& input) {
    return decodeAllWays(C::get<T>(), input);
}

// Encodes x, checks the bytes, and decodes them back every way.
template <class T>
void expectCodec(const T& x, const Bytes& expected) {
    EXPECT_EQ(enc(x), expected);
    Outcome<T> o = decodeAs<T>(expected);
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_TRUE(*o.value == x);
    EXPECT_EQ(o.offset, static_cast<qz::Int64>(expected.size()));
}

template <class T>
void expectFail(const Bytes& input, qz::Int64 offset, const std::string& message) {
    Outcome<T> o = decodeAs<T>(input);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.offset, offset);
    EXPECT_EQ(o.message, message);
}

} // namespace binary_test
