#pragma once
// Hue, saturation and lightness views of an RGB triple, and the triple of given ones. Hue in
// degrees; the constructor accepts any hue and wraps it.
#include "Data/Colour/RGB.hpp"

namespace qz::Data::Colour::RGBSpace::HSL {

// The coordinates of one `hslsv`, shared: each is computed when first forced.
template <class A>
    requires qz::Fractional<A> && std::totally_ordered<A>
std::tuple<qz::Lazy<A>, qz::Lazy<A>, qz::Lazy<A>> hslView(const RGB::RGB<A>& c) {
    const auto all = RGB::hslsv(c);
    return {std::get<0>(all), std::get<1>(all), std::get<2>(all)};
}
template <class A>
    requires qz::Fractional<A> && std::totally_ordered<A>
A saturation(const RGB::RGB<A>& c) {
    return RGB::detail::Cylinder<A>(c).hslSaturation();
}
template <class A>
    requires qz::Fractional<A> && std::totally_ordered<A>
A lightness(const RGB::RGB<A>& c) {
    return RGB::detail::Cylinder<A>(c).lightness();
}
template <qz::RealFrac A>
RGB::RGB<A> hsl(const A& h, const A& s, const A& l) {
    using namespace Num;
    const A one = lit<A>(1);
    const A q = l < rat<A>(1, 2) ? mul(l, add(one, s)) : sub(add(l, s), mul(l, s));
    const A p = sub(mul(lit<A>(2), l), q);
    const A hk = dvd(h, lit<A>(360));
    const A third = dvd(lit<A>(1), lit<A>(3));
    const A tr = RGB::mod1(add(hk, third));
    const A tg = RGB::mod1(hk);
    const A tb = RGB::mod1(sub(hk, third));
    const A sixth = dvd(lit<A>(1), lit<A>(6));
    const A half = dvd(lit<A>(1), lit<A>(2));
    const A twoThirds = dvd(lit<A>(2), lit<A>(3));
    auto component = [&](const A& t) {
        if (t < sixth) return add(p, mul(mul(sub(q, p), lit<A>(6)), t));
        if (t < half) return q;
        if (t < twoThirds) return add(p, mul(mul(sub(q, p), lit<A>(6)), sub(twoThirds, t)));
        return p;
    };
    A r = component(tr);
    A g = component(tg);
    A b = component(tb);
    return {std::move(r), std::move(g), std::move(b)};
}

} // namespace qz::Data::Colour::RGBSpace::HSL
