#pragma once
// Hue, saturation and value views of an RGB triple, and the triple of given ones. Hue in
// degrees; the sector of the constructor is reduced modulo 6 by flooring, so any hue works.
#include "Data/Colour/RGB.hpp"

namespace qz::Data::Colour::RGBSpace::HSV {

// The coordinates of one `hslsv`, shared: each is computed when first forced.
template <class A>
    requires qz::Fractional<A> && std::totally_ordered<A>
std::tuple<qz::Lazy<A>, qz::Lazy<A>, qz::Lazy<A>> hsvView(const RGB::RGB<A>& c) {
    const auto all = RGB::hslsv(c);
    return {std::get<0>(all), std::get<3>(all), std::get<4>(all)};
}
template <class A>
    requires qz::Fractional<A> && std::totally_ordered<A>
A saturation(const RGB::RGB<A>& c) {
    return RGB::detail::Cylinder<A>(c).hsvSaturation();
}
template <class A>
    requires qz::Fractional<A> && std::totally_ordered<A>
A value(const RGB::RGB<A>& c) {
    return RGB::detail::Cylinder<A>(c).value();
}
template <qz::RealFrac A>
RGB::RGB<A> hsv(const A& h, const A& s, const A& v) {
    using namespace Num;
    const A one = lit<A>(1);
    const A h60 = dvd(h, lit<A>(60));
    const Integer sector = Orvik::Num::Integer::integerMod(qz::floor<Integer>(h60), Integer::IS(6));
    const A f = RGB::mod1(h60);
    const A p = mul(v, sub(one, s));
    auto q = [&] { return mul(v, sub(one, mul(f, s))); };
    auto t = [&] { return mul(v, sub(one, mul(sub(one, f), s))); };
    switch (Orvik::Num::Integer::integerToInt(sector)) {
    case 0: return {v, t(), p};
    case 1: return {q(), v, p};
    case 2: return {p, v, t()};
    case 3: return {p, q(), v};
    case 4: return {t(), p, v};
    default: return {v, p, q()};
    }
}

} // namespace qz::Data::Colour::RGBSpace::HSV
