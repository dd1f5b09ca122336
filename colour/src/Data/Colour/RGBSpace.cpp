/*
 * Holds the exact sRGB gamut with its XYZ matrices, and joins them with a caller's gamut into
 * direct conversions. The shared values are function-local statics, each built on first use from
 * the one before, so initialization order across files doesn't matter.
 */
#include "Data/Colour/RGBSpace.hpp"

#include "Data/Colour/CIE/Illuminant.hpp"

namespace qz::Data::Colour::SRGB::Linear {

const RGB::RGBGamut& sRGBGamut() {
    using Num::ratio;
    using CIE::Chromaticity::Chroma;
    static const RGB::RGBGamut g{{Chroma(ratio(16, 25), ratio(33, 100)), Chroma(ratio(3, 10), ratio(3, 5)),
                                  Chroma(ratio(3, 20), ratio(3, 50))},
                                 CIE::Illuminant::d65<Num::Rational>()};
    return g;
}

} // namespace qz::Data::Colour::SRGB::Linear

namespace qz::Data::Colour::RGBSpace::detail {

const Matrix::Matrix<Num::Rational>& srgbToXyz() {
    static const Matrix::Matrix<Num::Rational> m = RGB::rgb2xyz(SRGB::Linear::sRGBGamut());
    return m;
}
const Matrix::Matrix<Num::Rational>& xyzToSrgb() {
    static const Matrix::Matrix<Num::Rational> m = Matrix::inverse(srgbToXyz());
    return m;
}

// The right factor acts first: g's linear RGB to XYZ, then XYZ to linear sRGB.
Matrix::Matrix<Num::Rational> gamutToReference(const RGBGamut& g) { return Matrix::matrixMult(xyzToSrgb(), RGB::rgb2xyz(g)); }
Matrix::Matrix<Num::Rational> referenceToGamut(const RGBGamut& g) { return Matrix::matrixMult(RGB::xyz2rgb(g), srgbToXyz()); }

} // namespace qz::Data::Colour::RGBSpace::detail
