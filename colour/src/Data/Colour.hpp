#pragma once
// Colours and colours with opacity as values, with their text forms: a `Colour` is written as
// the linear constructor applied to its stored channels ("Data.Colour.SRGB.Linear.rgb r g b",
// parenthesised above precedence 10), an `AlphaColour` as "transparent" when its alpha is 0,
// else as its colour with the alpha divided out, " `withOpacity` " and the alpha
// (parenthesised above precedence 9). Reading accepts these forms, the unqualified "rgb" too,
// and yields the transparent form's parses before the opacity form's.
#include "Data/Colour/Internal.hpp"
#include "Data/Colour/SRGB/Linear.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"

#include <string_view>

namespace qz::Data::Colour {

using Internal::AlphaColour;
using Internal::alphaChannel;
using Internal::alphaColourConvert;
using Internal::atop;
using Internal::black;
using Internal::blend;
using Internal::Colour;
using Internal::colourChannel;
using Internal::colourConvert;
using Internal::darken;
using Internal::dissolve;
using Internal::opaque;
using Internal::over;
using Internal::quantize;
using Internal::transparent;
using Internal::withOpacity;

inline constexpr std::u32string_view linearConstructorQualifiedName = U"Data.Colour.SRGB.Linear.rgb";
inline constexpr std::u32string_view linearConstructorName = U"rgb";

namespace detail {
// After white space, the longest run of identifier characters (letters, numbers, "._'"): the
// rest when the run is the linear constructor's name, plain or qualified.
std::optional<std::u32string_view> linearConstructor(std::u32string_view s);
} // namespace detail

} // namespace qz::Data::Colour

namespace qz {

template <class A>
    requires qz::Show<A>
struct ShowInstance<Data::Colour::Colour<A>> : ShowDefaults<Data::Colour::Colour<A>> {
    static void showsPrec(Int d, const Data::Colour::Colour<A>& c, String& out) {
        if (d > 10) out.push_back(U'(');
        out.append(Data::Colour::linearConstructorQualifiedName);
        out.push_back(U' ');
        qz::showsPrec(11, c.red.value, out);
        out.push_back(U' ');
        qz::showsPrec(11, c.green.value, out);
        out.push_back(U' ');
        qz::showsPrec(11, c.blue.value, out);
        if (d > 10) out.push_back(U')');
    }
};
template <class A>
    requires qz::Show<A> && qz::Fractional<A>
struct ShowInstance<Data::Colour::AlphaColour<A>> : ShowDefaults<Data::Colour::AlphaColour<A>> {
    static void showsPrec(Int d, const Data::Colour::AlphaColour<A>& ac, String& out) {
        if (ac.alpha.value == Data::Colour::Num::lit<A>(0)) {
            out.append(U"transparent");
            return;
        }
        if (d > 9) out.push_back(U'(');
        ShowInstance<Data::Colour::Colour<A>>::showsPrec(10, Data::Colour::colourChannel(ac), out);
        out.append(U" `withOpacity` ");
        qz::showsPrec(10, ac.alpha.value, out);
        if (d > 9) out.push_back(U')');
    }
};

template <class A>
    requires qz::Read<A>
struct ReadInstance<Data::Colour::Colour<A>> : ReadDefaults<Data::Colour::Colour<A>> {
    using C = Data::Colour::Colour<A>;
    static ReadS<C> readsPrec(Int d, std::u32string_view s) {
        return readParen(
            d > 10,
            [](std::u32string_view in) {
                ReadS<C> out;
                auto r = Data::Colour::detail::linearConstructor(in);
                if (!r) return out;
                for (auto& [x, r1] : ReadInstance<A>::readsPrec(11, *r))
                    for (auto& [y, r2] : ReadInstance<A>::readsPrec(11, r1))
                        for (auto& [z, r3] : ReadInstance<A>::readsPrec(11, r2))
                            out.emplace_back(Data::Colour::Internal::RGB(x, y, std::move(z)), r3);
                return out;
            },
            s);
    }
};
template <class A>
    requires qz::Read<A> && qz::Fractional<A>
struct ReadInstance<Data::Colour::AlphaColour<A>> : ReadDefaults<Data::Colour::AlphaColour<A>> {
    using C = Data::Colour::AlphaColour<A>;
    static ReadS<C> readsPrec(Int d, std::u32string_view s) {
        ReadS<C> out;
        for (auto& [lx, rest] : qz::lex(s))
            if (lx == U"transparent") out.emplace_back(Data::Colour::transparent<A>(), rest);
        auto opacity = readParen(
            d > 9,
            [](std::u32string_view in) {
                ReadS<C> res;
                for (auto& [c, r1] : ReadInstance<Data::Colour::Colour<A>>::readsPrec(10, in)) {
                    auto t1 = expectP(Lexeme::Kind::Punc, U"`", r1);
                    if (t1) t1 = expectP(Lexeme::Kind::Ident, U"withOpacity", *t1);
                    if (t1) t1 = expectP(Lexeme::Kind::Punc, U"`", *t1);
                    if (!t1) continue;
                    for (auto& [a, r2] : ReadInstance<A>::readsPrec(10, *t1))
                        res.emplace_back(Data::Colour::withOpacity(c, a), r2);
                }
                return res;
            },
            s);
        for (auto& p : opacity) out.push_back(std::move(p));
        return out;
    }
};

} // namespace qz
