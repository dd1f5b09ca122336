#pragma once
// CIE 1931 XYZ, luminance, lightness L* and L*a*b* of colours, against a chosen white point;
// and chromaticities as an affine space. The BT.709 (sRGB) matrices are exact rationals,
// computed once and converted into each channel type once.
#include "Data/Colour/CIE/Chromaticity.hpp"
#include "Data/Colour/CIE/Illuminant.hpp"
#include "Data/Colour/RGBSpace.hpp"
#include "qz/Floating.hpp"

#include <tuple>

namespace qz::Data::Colour::CIE {

using Internal::Colour;

inline const Matrix::Matrix<Num::Rational>& rgb7092xyz() { return RGBSpace::detail::srgbToXyz(); }
inline const Matrix::Matrix<Num::Rational>& xyz2rgb709() { return RGBSpace::detail::xyzToSrgb(); }

namespace detail {
template <qz::Fractional A>
decltype(auto) toXyzAs() {
    // Converted at every call; a machine float's conversion is pure, so its copy is kept.
    if constexpr (MachineFloat<A>) {
        static const Matrix::Matrix<A> m = RGBSpace::detail::convertMatrix<A>(rgb7092xyz());
        return (m);
    } else {
        return RGBSpace::detail::convertMatrix<A>(rgb7092xyz());
    }
}
template <qz::Fractional A>
decltype(auto) fromXyzAs() {
    if constexpr (MachineFloat<A>) {
        static const Matrix::Matrix<A> m = RGBSpace::detail::convertMatrix<A>(xyz2rgb709());
        return (m);
    } else {
        return RGBSpace::detail::convertMatrix<A>(xyz2rgb709());
    }
}
// (6/29)^3, the threshold of the cube-root branch.
template <qz::Fractional A>
A labThreshold() {
    const A u = Num::dvd(Num::lit<A>(6), Num::lit<A>(29));
    return Num::mul(Num::mul(u, u), u);
}
template <qz::Floating A>
A cubeRoot(const A& t) {
    return qz::powerFloating(t, Num::dvd(Num::lit<A>(1), Num::lit<A>(3)));
}
} // namespace detail

template <qz::Fractional A>
Colour<A> cieXYZ(const A& x, const A& y, const A& z) {
    auto v = RGBSpace::detail::three(Matrix::mult(detail::fromXyzAs<A>(), std::vector<A>{x, y, z}),
                                     "Data/Colour/CIE:52:3-31|[r, g, b]");
    return Internal::RGB(v[0], v[1], v[2]);
}
template <qz::Fractional A>
std::tuple<A, A, A> cieXYZView(const Colour<A>& c) {
    auto v = RGBSpace::detail::three(
        Matrix::mult(detail::toXyzAs<A>(), std::vector<A>{c.red.value, c.green.value, c.blue.value}),
        "Data/Colour/CIE:61:3-31|[x, y, z]");
    return {v[0], v[1], v[2]};
}
template <qz::Fractional A>
std::tuple<A, A, A> toCIEXYZ(const Colour<A>& c) {
    return cieXYZView(c);
}
template <qz::Fractional A>
A luminance(const Colour<A>& c) {
    return std::get<1>(cieXYZView(c));
}
template <qz::Fractional A>
Colour<A> chromaColour(const Chromaticity::Chromaticity<A>& ch, const A& lum) {
    auto [x, y, z] = Chromaticity::chromaCoords(ch);
    const A s = Num::dvd(lum, y);
    // x scaled before z: the arguments of a call are evaluated in the compiler's order.
    const A sx = Num::mul(s, x);
    const A sz = Num::mul(s, z);
    return cieXYZ(sx, lum, sz);
}
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
A lightness(const Chromaticity::Chromaticity<A>& w, const Colour<A>& c) {
    using namespace Num;
    const Colour<A> white = chromaColour(w, FractionalInstance<A>::fromRational(ratio(1, 1)));
    const A t = dvd(luminance(c), luminance(white));
    if (detail::labThreshold<A>() < t) return sub(mul(lit<A>(116), detail::cubeRoot(t)), lit<A>(16));
    const A v = dvd(lit<A>(29), lit<A>(3));
    return mul(mul(mul(v, v), v), t);
}
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
std::tuple<A, A, A> cieLABView(const Chromaticity::Chromaticity<A>& w, const Colour<A>& c) {
    using namespace Num;
    const A l = lightness(w, c);
    auto [x, y, z] = cieXYZView(c);
    auto [xn, yn, zn] = cieXYZView(chromaColour(w, FractionalInstance<A>::fromRational(ratio(1, 1))));
    const A k = detail::labThreshold<A>();
    auto f = [&](const A& t) {
        if (k < t) return detail::cubeRoot(t);
        return add(mul(dvd(lit<A>(841), lit<A>(108)), t), dvd(lit<A>(4), lit<A>(29)));
    };
    const A fx = f(dvd(x, xn)), fy = f(dvd(y, yn)), fz = f(dvd(z, zn));
    return {l, mul(lit<A>(500), sub(fx, fy)), mul(lit<A>(200), sub(fy, fz))};
}
template <class A>
    requires std::totally_ordered<A> && qz::Floating<A>
Colour<A> cieLAB(const Chromaticity::Chromaticity<A>& w, const A& l, const A& a, const A& b) {
    using namespace Num;
    auto [xn, yn, zn] = cieXYZView(chromaColour(w, FractionalInstance<A>::fromRational(ratio(1, 1))));
    const A fy = dvd(add(l, lit<A>(16)), lit<A>(116));
    const A fx = add(fy, dvd(a, lit<A>(500)));
    const A fz = sub(fy, dvd(b, lit<A>(200)));
    const A d = dvd(lit<A>(6), lit<A>(29));
    auto g = [&](const A& t) {
        if (t > d) return mul(mul(t, t), t);
        return mul(mul(sub(t, dvd(lit<A>(16), lit<A>(116))), lit<A>(3)), mul(d, d));
    };
    const A x = mul(xn, g(fx));
    const A y = mul(yn, g(fy));
    const A z = mul(zn, g(fz));
    return cieXYZ(x, y, z);
}

// The base weighted by one minus the weights' sum, then each point by its weight, summed
// from the left coordinate by coordinate.
template <qz::Num A>
Chromaticity::Chromaticity<A> affineCombo(const std::vector<std::pair<A, Chromaticity::Chromaticity<A>>>& ws, const Chromaticity::Chromaticity<A>& c0) {
    using namespace Num;
    A total = lit<A>(0);
    for (const auto& w : ws) total = add(total, w.first);
    const A w0 = sub(lit<A>(1), total);
    Chromaticity::Chromaticity<A> acc{mul(w0, c0.x), mul(w0, c0.y)};
    for (const auto& [w, c] : ws) acc = {add(acc.x, mul(w, c.x)), add(acc.y, mul(w, c.y))};
    return acc;
}

} // namespace qz::Data::Colour::CIE

namespace qz::Data::Colour::Internal {

// Chromaticities are points of an affine space over their coordinate type.
template <qz::Num A>
struct AffineSpaceInstance<CIE::Chromaticity::Chromaticity<A>> {
    using Scalar = A;
    using P = CIE::Chromaticity::Chromaticity<A>;
    static P affineCombo(const std::vector<std::pair<A, P>>& ws, const P& z) { return CIE::affineCombo(ws, z); }
};

} // namespace qz::Data::Colour::Internal
