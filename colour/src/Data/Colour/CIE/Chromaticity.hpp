/*
 * Holds a chromaticity as its x and y alone and computes z whenever it is asked for, so the three
 * cannot drift apart. The factories store their arguments unchecked, and the accessors return
 * references into the point. The Show and Read instances at the end use the same constructor word
 * and the same precedence limits, so a change to one needs the matching change in the other.
 */
#pragma once
// A point of the CIE xy chromaticity diagram; z is derived as (1 - x) - y. No invariant is
// enforced. Text form "mkChromaticity x y", each coordinate at precedence 11.
#include "Data/Colour/Num.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"

#include <tuple>
#include <utility>

namespace qz::Data::Colour::CIE::Chromaticity {

inline constexpr Int app_prec = 10;
inline constexpr Int infix_prec = 9;

template <class A>
struct Chromaticity {
    A x;
    A y;
    friend bool operator==(const Chromaticity& p, const Chromaticity& q) { return p.x == q.x && p.y == q.y; }
    // With floating coordinates a NaN makes a point unequal even to itself, and both operators
    // agree on that.
    friend bool operator!=(const Chromaticity& p, const Chromaticity& q) { return p.x != q.x || !(p.y == q.y); }
};

template <class A>
Chromaticity<A> Chroma(A x, A y) {
    return {std::move(x), std::move(y)};
}
template <class A>
Chromaticity<A> mkChromaticity(A x, A y) {
    return {std::move(x), std::move(y)};
}
template <class A>
const A& chromaX(const Chromaticity<A>& c) {
    return c.x;
}
template <class A>
const A& chromaY(const Chromaticity<A>& c) {
    return c.y;
}
template <qz::Fractional A>
A chromaZ(const Chromaticity<A>& c) {
    // For x = 0.3127 and y = 0.3290 this is 0.6873 - 0.3290 = 0.3583. Subtracting x first fixes
    // how floating types round.
    return Num::sub(Num::sub(Num::lit<A>(1), c.x), c.y);
}
template <qz::Fractional A>
std::tuple<A, A, A> chromaCoords(const Chromaticity<A>& c) {
    return {c.x, c.y, chromaZ(c)};
}
template <qz::Fractional B, qz::Real A>
Chromaticity<B> chromaConvert(const Chromaticity<A>& c) {
    // Only x and y are converted; z is later derived in B, so it can round differently from a
    // converted z.
    B x = qz::realToFrac<B>(c.x);
    B y = qz::realToFrac<B>(c.y);
    return {std::move(x), std::move(y)};
}

} // namespace qz::Data::Colour::CIE::Chromaticity

namespace qz {

template <class A>
    requires qz::Show<A>
struct ShowInstance<Data::Colour::CIE::Chromaticity::Chromaticity<A>>
    : ShowDefaults<Data::Colour::CIE::Chromaticity::Chromaticity<A>> {
    static void showsPrec(Int d, const Data::Colour::CIE::Chromaticity::Chromaticity<A>& c, String& out) {
        // Brackets appear only where the surrounding precedence exceeds 10, as at 11 for an
        // argument; readsPrec hands the same test to readParen.
        if (d > 10) out.push_back(U'(');
        out.append(U"mkChromaticity ");
        qz::showsPrec(11, c.x, out);
        out.push_back(U' ');
        qz::showsPrec(11, c.y, out);
        if (d > 10) out.push_back(U')');
    }
};

template <class A>
    requires qz::Read<A>
struct ReadInstance<Data::Colour::CIE::Chromaticity::Chromaticity<A>>
    : ReadDefaults<Data::Colour::CIE::Chromaticity::Chromaticity<A>> {
    using C = Data::Colour::CIE::Chromaticity::Chromaticity<A>;
    static ReadS<C> readsPrec(Int d, std::u32string_view s) {
        return readParen(
            d > 10,
            [](std::u32string_view in) {
                ReadS<C> out;
                auto r = expectP(Lexeme::Kind::Ident, U"mkChromaticity", in);
                // An empty list means no parse; it is not an error.
                if (!r) return out;
                // Every parse of x is continued by every parse of y on the text left over. x is
                // copied because several y may follow it, while each y is used once and can be
                // moved.
                for (auto& [x, r1] : ReadInstance<A>::readsPrec(11, *r))
                    for (auto& [y, r2] : ReadInstance<A>::readsPrec(11, r1)) out.emplace_back(C{x, std::move(y)}, r2);
                return out;
            },
            s);
    }
};

} // namespace qz
