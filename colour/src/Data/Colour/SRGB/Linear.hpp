#pragma once
// The reference space of `Colour`: linear light with the sRGB (BT.709) primaries and the D65
// white point.
#include "Data/Colour/Internal.hpp"
#include "Data/Colour/RGB.hpp"

namespace qz::Data::Colour::SRGB::Linear {

using Internal::Colour;

template <class A>
Colour<A> rgb(A r, A g, A b) {
    return Internal::RGB(std::move(r), std::move(g), std::move(b));
}
template <class A>
RGB::RGB<A> toRGB(const Colour<A>& c) {
    return {c.red.value, c.green.value, c.blue.value};
}
// Primaries (0.64, 0.33), (0.30, 0.60), (0.15, 0.06); white point d65.
const RGB::RGBGamut& sRGBGamut();

} // namespace qz::Data::Colour::SRGB::Linear
