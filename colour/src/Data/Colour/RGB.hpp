#pragma once
// RGB triples and gamuts. `RGB` is the exchange type of the colour library: three values of
// one type, red, green, blue (channel values of any RGB space, 16-bit terminal colours, the
// primaries of a gamut). An `RGBGamut` fixes an RGB space by the exact chromaticities of its
// primaries and white point; `rgb2xyz` and `xyz2rgb` are its matrices to and from CIE XYZ, in
// exact rational arithmetic, so the rows of `rgb2xyz` add up exactly to the white point's XYZ.
// The cylindrical views `hslsv`, `hue` and `mod1` live here too (see RGBSpace/HSL.hpp).
#include "Data/Colour/CIE/Chromaticity.hpp"
#include "Data/Colour/Matrix.hpp"
#include "qz/Lazy.hpp"
#include "qz/PatternMatchFail.hpp"
#include "qz/RealFrac.hpp"
#include "qz/Tag.hpp"

#include <algorithm>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace qz::Data::Colour::RGB {

using CIE::Chromaticity::Chromaticity;
using Num::Rational;

template <class A>
struct RGB {
    A channelRed;
    A channelGreen;
    A channelBlue;
    friend bool operator==(const RGB& x, const RGB& y) {
        return x.channelRed == y.channelRed && x.channelGreen == y.channelGreen && x.channelBlue == y.channelBlue;
    }
};

template <class F, class A>
auto uncurryRGB(F&& f, const RGB<A>& c) {
    return f(c.channelRed, c.channelGreen, c.channelBlue);
}
template <class F, class A>
auto curryRGB(F&& f, A r, A g, A b) {
    return f(RGB<A>{std::move(r), std::move(g), std::move(b)});
}

// The constructor tag of RGB, for the Functor and Applicative tables (RGB/Functor.hpp).
struct RGBF {
    template <class A>
    using apply = RGB<A>;
};

template <class F, class A>
auto fmap(F&& f, const RGB<A>& c) -> RGB<std::decay_t<std::invoke_result_t<F&, const A&>>> {
    return {f(c.channelRed), f(c.channelGreen), f(c.channelBlue)};
}
template <class A>
RGB<A> pure(const A& x) {
    return {x, x, x};
}
template <class F, class A, class B>
auto liftA2(F&& f, const RGB<A>& x, const RGB<B>& y)
    -> RGB<std::decay_t<std::invoke_result_t<F&, const A&, const B&>>> {
    return {f(x.channelRed, y.channelRed), f(x.channelGreen, y.channelGreen), f(x.channelBlue, y.channelBlue)};
}

struct RGBGamut {
    RGB<Chromaticity<Rational>> primaries;
    Chromaticity<Rational> whitePoint;
    friend bool operator==(const RGBGamut& x, const RGBGamut& y) {
        return x.primaries == y.primaries && x.whitePoint == y.whitePoint;
    }
};
inline RGBGamut mkRGBGamut(RGB<Chromaticity<Rational>> p, Chromaticity<Rational> w) {
    return {std::move(p), std::move(w)};
}

// Rows x, y, z; one column per primary.
template <qz::Fractional A>
Matrix::Matrix<A> primaryMatrix(const RGB<Chromaticity<A>>& p) {
    using CIE::Chromaticity::chromaZ;
    return {{p.channelRed.x, p.channelGreen.x, p.channelBlue.x},
            {p.channelRed.y, p.channelGreen.y, p.channelBlue.y},
            {chromaZ(p.channelRed), chromaZ(p.channelGreen), chromaZ(p.channelBlue)}};
}
Matrix::Matrix<Rational> rgb2xyz(const RGBGamut& g);
Matrix::Matrix<Rational> xyz2rgb(const RGBGamut& g);

// ---- hue, saturation, lightness, value ----------------------------------------------------------

// x folded into [0, 1): the fraction of x, plus one when negative.
template <qz::RealFrac A>
A mod1(const A& x) {
    A f = qz::properFraction<Num::Integer>(x).second;
    if (f < Num::lit<A>(0)) return Num::add(f, Num::lit<A>(1));
    return f;
}

namespace detail {
// The extremes of a triple, computed once and shared by the coordinates that need them; each
// coordinate is computed only when asked for, so a hue that cannot be found (a NaN channel)
// or a division by zero in one saturation leaves the other coordinates to be had.
template <class A>
struct Cylinder {
    RGB<A> c;
    A mx, mn;
    bool grey;
    explicit Cylinder(const RGB<A>& t) : c(t), mx(maxOf3(t)), mn(minOf3(t)), grey(mx == mn) {}
    static A maxOf3(const RGB<A>& t) {
        auto maxOf = [](const A& x, const A& y) -> const A& { return x <= y ? y : x; };
        return maxOf(maxOf(t.channelRed, t.channelGreen), t.channelBlue);
    }
    static A minOf3(const RGB<A>& t) {
        auto minOf = [](const A& x, const A& y) -> const A& { return x <= y ? x : y; };
        return minOf(minOf(t.channelRed, t.channelGreen), t.channelBlue);
    }
    A hue() const {
        using namespace Num;
        const A zero = lit<A>(0);
        if (grey) return zero;
        const A &r = c.channelRed, &g = c.channelGreen, &b = c.channelBlue;
        int o;
        if (mx == r) o = 0;
        else if (mx == g) o = 1;
        else if (mx == b) o = 2;
        else patError("Data/Colour/RGB:114:3-31|Just o");
        const A* ring[5] = {&r, &g, &b, &r, &g};
        const A& y = *ring[o + 1];
        const A& z = *ring[o + 2];
        const A h0 = add(mul(lit<A>(120), lit<A>(o)), dvd(mul(lit<A>(60), sub(y, z)), sub(mx, mn)));
        return h0 < zero ? add(h0, lit<A>(360)) : h0;
    }
    A lightness() const {
        if (grey) return mx;
        return Num::dvd(Num::add(mx, mn), Num::lit<A>(2));
    }
    A hslSaturation() const {
        using namespace Num;
        if (grey) return lit<A>(0);
        const A sum = add(mx, mn);
        return lightness() <= rat<A>(1, 2) ? dvd(sub(mx, mn), sum) : dvd(sub(mx, mn), sub(lit<A>(2), sum));
    }
    A hsvSaturation() const {
        if (grey) return Num::lit<A>(0);
        return Num::dvd(Num::sub(mx, mn), mx);
    }
    A value() const { return mx; }
};
} // namespace detail

// (hue, HSL saturation, lightness, HSV saturation, value). The extremes and the grey test are
// computed at once; each coordinate when it is first forced, so the hue of a triple none of
// whose channels equals its maximum (a NaN), which raises the pattern-match failure of the
// position search, or a saturation that divides by zero leaves the others to be had.
template <class A>
    requires qz::Fractional<A> && std::totally_ordered<A>
std::tuple<qz::Lazy<A>, qz::Lazy<A>, qz::Lazy<A>, qz::Lazy<A>, qz::Lazy<A>> hslsv(const RGB<A>& c) {
    auto y = std::make_shared<const detail::Cylinder<A>>(c);
    return {qz::Lazy<A>([y] { return y->hue(); }), qz::Lazy<A>([y] { return y->hslSaturation(); }),
            qz::Lazy<A>([y] { return y->lightness(); }), qz::Lazy<A>([y] { return y->hsvSaturation(); }),
            qz::Lazy<A>([y] { return y->value(); })};
}
template <class A>
    requires qz::Fractional<A> && std::totally_ordered<A>
A hue(const RGB<A>& c) {
    return detail::Cylinder<A>(c).hue();
}

} // namespace qz::Data::Colour::RGB

namespace qz {

template <class A>
struct TagOfTrait<Data::Colour::RGB::RGB<A>> {
    using type = Data::Colour::RGB::RGBF;
};

template <class A>
    requires qz::Show<A>
struct ShowInstance<Data::Colour::RGB::RGB<A>> : ShowDefaults<Data::Colour::RGB::RGB<A>> {
    static void showsPrec(Int d, const Data::Colour::RGB::RGB<A>& c, String& out) {
        showRecord(d, U"RGB", out, recordField(U"channelRed", c.channelRed), recordField(U"channelGreen", c.channelGreen),
                   recordField(U"channelBlue", c.channelBlue));
    }
};
template <class A>
    requires qz::Read<A>
struct ReadInstance<Data::Colour::RGB::RGB<A>> : ReadDefaults<Data::Colour::RGB::RGB<A>> {
    using C = Data::Colour::RGB::RGB<A>;
    static ReadS<C> readsPrec(Int d, std::u32string_view s) {
        return parens(
            [](Int p, std::u32string_view in) {
                ReadS<C> out;
                if (p > 11) return out;
                auto r = expectP(Lexeme::Kind::Ident, U"RGB", in);
                if (r) r = expectP(Lexeme::Kind::Punc, U"{", *r);
                if (!r) return out;
                auto field = [](std::u32string_view name, std::u32string_view at) -> std::optional<std::u32string_view> {
                    auto f = expectP(Lexeme::Kind::Ident, name, at);
                    if (f) f = expectP(Lexeme::Kind::Punc, U"=", *f);
                    return f;
                };
                auto fr = field(U"channelRed", *r);
                if (!fr) return out;
                for (auto& [x, r1] : ReadInstance<A>::readsPrec(0, *fr)) {
                    auto c1 = expectP(Lexeme::Kind::Punc, U",", r1);
                    auto fg = c1 ? field(U"channelGreen", *c1) : std::nullopt;
                    if (!fg) continue;
                    for (auto& [y, r2] : ReadInstance<A>::readsPrec(0, *fg)) {
                        auto c2 = expectP(Lexeme::Kind::Punc, U",", r2);
                        auto fb = c2 ? field(U"channelBlue", *c2) : std::nullopt;
                        if (!fb) continue;
                        for (auto& [z, r3] : ReadInstance<A>::readsPrec(0, *fb))
                            if (auto end = expectP(Lexeme::Kind::Punc, U"}", r3)) out.emplace_back(C{x, y, std::move(z)}, *end);
                    }
                }
                return out;
            },
            d, s);
    }
};

template <>
struct ShowInstance<Data::Colour::RGB::RGBGamut> : ShowDefaults<Data::Colour::RGB::RGBGamut> {
    static void showsPrec(Int d, const Data::Colour::RGB::RGBGamut& g, String& out);
};
template <>
struct ReadInstance<Data::Colour::RGB::RGBGamut> : ReadDefaults<Data::Colour::RGB::RGBGamut> {
    static ReadS<Data::Colour::RGB::RGBGamut> readsPrec(Int d, std::u32string_view s);
};

} // namespace qz

// The Functor and Applicative tables of RGB triples: wherever a triple can be named, so can they.
#include "Data/Colour/RGB/Functor.hpp"
