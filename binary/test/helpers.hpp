#pragma once
#include "runs.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace binary_test {

inline ByteString bs(const Bytes& b) { return ByteString(b); }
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
// An 8-byte big-endian count.
inline Bytes count(qz::Int64 n) {
    Bytes b(8);
    for (int j = 7; j >= 0; --j, n >>= 8) b[static_cast<std::size_t>(j)] = static_cast<qz::Word8>(n);
    return b;
}

// A decoded value of any type, compared by its type's ==. The runs below take decoders mapped to
// this one result type, so they are compiled once rather than once for every type the tests
// decode, which kept the tests' build cost growing with each type.
struct Boxed {
    std::shared_ptr<void> p;
    bool (*eq)(const void*, const void*);
    bool operator==(const Boxed& o) const { return eq(p.get(), o.p.get()); }
};
template <class T, class Eq = std::equal_to<T>>
Boxed box(T v) {
    return Boxed{std::make_shared<T>(std::move(v)),
                 [](const void* a, const void* b) { return Eq{}(*static_cast<const T*>(a), *static_cast<const T*>(b)); }};
}
template <class T, class Eq = std::equal_to<T>>
G::Get<Boxed> boxed(const G::Get<T>& g) {
    return G::fmapG([](T v) { return box<T, Eq>(std::move(v)); }, g);
}
template <class T>
Outcome<T> unboxed(Outcome<Boxed>&& w) {
    Outcome<T> o{w.ok, w.offset, std::move(w.message), std::nullopt, std::move(w.rest)};
    if (w.value) o.value.emplace(std::move(*static_cast<T*>(w.value->p.get())));
    return o;
}

// A run that agrees with the whole-input run w in every respect.
inline void expectSameOutcome(const Outcome<Boxed>& p, const Outcome<Boxed>& w, const std::string& how) {
    EXPECT_EQ(p.ok, w.ok) << how;
    EXPECT_EQ(p.offset, w.offset) << how;
    EXPECT_EQ(p.message, w.message) << how;
    EXPECT_EQ(p.rest, w.rest) << how;
    if (p.ok && w.ok) {
        EXPECT_TRUE(*p.value == *w.value) << how;
    }
}

// Whole-input and piecewise runs (by default 1, 3 and 4096 bytes, each fed both ways) agree in
// every respect.
inline Outcome<Boxed> decodeBoxedAllWays(const G::Get<Boxed>& g, const Bytes& input,
                                         std::initializer_list<std::size_t> sizes) {
    Outcome<Boxed> w = whole(g, input);
    for (std::size_t piece : sizes) {
        for (bool moved : {false, true}) {
            Outcome<Boxed> p = pieces(g, input, piece, moved);
            std::string how = "piece " + std::to_string(piece) + (moved ? " moved" : "");
            expectSameOutcome(p, w, how);
        }
    }
    return w;
}

template <class T>
Outcome<T> decodeAllWays(const G::Get<T>& g, const Bytes& input,
                         std::initializer_list<std::size_t> sizes = {1, 3, 4096}) {
    return unboxed<T>(decodeBoxedAllWays(boxed(g), input, sizes));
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

// The checks of expectCodec and expectFail over the boxed decoder g, compiled once.
inline void expectBoxedCodec(const Bytes& encoded, const Boxed& x, const G::Get<Boxed>& g, const Bytes& expected) {
    EXPECT_EQ(encoded, expected);
    Outcome<Boxed> o = decodeBoxedAllWays(g, expected, {1, 3, 4096});
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_TRUE(*o.value == x);
    EXPECT_EQ(o.offset, static_cast<qz::Int64>(expected.size()));
}
inline void expectBoxedFail(const G::Get<Boxed>& g, const Bytes& input, qz::Int64 offset, const std::string& message) {
    Outcome<Boxed> o = decodeBoxedAllWays(g, input, {1, 3, 4096});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.offset, offset);
    EXPECT_EQ(o.message, message);
}

// Encodes x, checks the bytes, and decodes them back every way.
template <class T>
void expectCodec(const T& x, const Bytes& expected) {
    expectBoxedCodec(enc(x), box(x), boxed(C::get<T>()), expected);
}

template <class T>
void expectFail(const Bytes& input, qz::Int64 offset, const std::string& message) {
    expectBoxedFail(boxed(C::get<T>()), input, offset, message);
}

} // namespace binary_test
