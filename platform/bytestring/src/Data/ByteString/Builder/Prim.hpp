#pragma once
// Fixed-size and bounded writers ("primitives") and builders made from them. A fixed
// primitive always writes exactly `size` bytes; a bounded one writes at most `sizeBound`
// bytes and returns the position after its last byte. A primitive applied to a value at
// construction encodes it straight into the builder's literal bytes, as one group that is
// never split across output chunks.
#include "Data/ByteString/Builder/Internal.hpp"

#include <algorithm>
#include <functional>
#include <vector>

extern "C" {
std::uint8_t* qz_bytes_int64_dec(std::int64_t x, std::uint8_t* p);
std::uint8_t* qz_bytes_word64_dec(std::uint64_t x, std::uint8_t* p);
}

namespace qz::Data::ByteString::Builder::Prim {

using Internal::Builder;

template <class A>
struct FixedPrim {
    Int size;
    std::function<void(const A&, Word8*)> run;
};

template <class A>
struct BoundedPrim {
    Int sizeBound;
    std::function<Word8*(const A&, Word8*)> run;
};

template <class A, class F>
FixedPrim<A> fixedPrim(Int size, F f) {
    return FixedPrim<A>{size, std::move(f)};
}
template <class A, class F>
BoundedPrim<A> boundedPrim(Int bound, F f) {
    return BoundedPrim<A>{bound, std::move(f)};
}
template <class A>
BoundedPrim<A> liftFixedToBounded(FixedPrim<A> p) {
    Int n = p.size;
    return BoundedPrim<A>{n, [run = std::move(p.run), n](const A& x, Word8* q) {
                              run(x, q);
                              return q + n;
                          }};
}
// The primitive that writes nothing.
template <class A>
BoundedPrim<A> emptyB() {
    return BoundedPrim<A>{0, [](const A&, Word8* q) { return q; }};
}
// condB p a b: a for values where p holds, b otherwise; bound is the larger of the two.
template <class A, class P>
BoundedPrim<A> condB(P p, BoundedPrim<A> a, BoundedPrim<A> b) {
    Int bound = std::max(a.sizeBound, b.sizeBound);
    return BoundedPrim<A>{bound, [p = std::move(p), ra = std::move(a.run), rb = std::move(b.run)](const A& x, Word8* q) {
                              return p(x) ? ra(x, q) : rb(x, q);
                          }};
}

template <class A>
Builder primFixed(const FixedPrim<A>& p, const A& x) {
    std::size_t n = static_cast<std::size_t>(std::max<Int>(p.size, 0));
    return Builder::encoded(n, [&](Word8* q) { p.run(x, q); });
}
template <class A>
Builder primBounded(const BoundedPrim<A>& p, const A& x) {
    std::size_t n = static_cast<std::size_t>(std::max<Int>(p.sizeBound, 0));
    return Builder::encodedBounded(n, [&](Word8* q) { return p.run(x, q); });
}
template <class A>
Builder primMapListFixed(const FixedPrim<A>& p, const std::vector<A>& xs) {
    Builder b;
    for (const A& x : xs) b += primFixed(p, x);
    return b;
}
template <class A>
Builder primMapListBounded(const BoundedPrim<A>& p, const std::vector<A>& xs) {
    Builder b;
    for (const A& x : xs) b += primBounded(p, x);
    return b;
}

// Single-byte and decimal primitives.
inline FixedPrim<Word8> word8() {
    return FixedPrim<Word8>{1, [](const Word8& w, Word8* q) { *q = w; }};
}
inline BoundedPrim<Int64> int64Dec() {
    return BoundedPrim<Int64>{20, [](const Int64& x, Word8* q) { return qz_bytes_int64_dec(x, q); }};
}
inline BoundedPrim<Word64> word64Dec() {
    return BoundedPrim<Word64>{20, [](const Word64& x, Word8* q) { return qz_bytes_word64_dec(x, q); }};
}

} // namespace qz::Data::ByteString::Builder::Prim
