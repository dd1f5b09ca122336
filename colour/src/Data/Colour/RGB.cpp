/*
 * Derives a gamut's exact matrices to and from CIE XYZ, and prints and parses gamuts. The matrix
 * from XYZ is the inverse of the one to XYZ, so both need primaries whose matrix can be inverted.
 * The text form is a mkRGBGamut application, and reader and writer agree on its order: primaries,
 * then white point.
 */
#include "Data/Colour/RGB.hpp"

namespace qz::Data::Colour::RGB {

// Each column of the primaries' matrix scaled so that RGB (1, 1, 1) maps to the white point
// at luminance 1.
Matrix::Matrix<Rational> rgb2xyz(const RGBGamut& g) {
    using namespace Num;
    const Matrix::Matrix<Rational> m = primaryMatrix(g.primaries);
    const Rational& xw = g.whitePoint.x;
    const Rational& yw = g.whitePoint.y;
    const Rational zw = CIE::Chromaticity::chromaZ(g.whitePoint);
    const std::vector<Rational> w = {xw / yw, lit<Rational>(1), zw / yw};
    // Solves m * s = w for the amount of each primary that together make the white. With white x =
    // y = 3/10, w is (1, 1, 4/3).
    const std::vector<Rational> s = Matrix::mult(Matrix::inverse(m), w);
    // Transposed so that row j holds primary j's column and one factor scales it.
    Matrix::Matrix<Rational> t = Matrix::transpose(m);
    for (std::size_t j = 0; j < t.size(); ++j)
        for (Rational& e : t[j]) e = s[j] * e;
    return Matrix::transpose(t);
}
Matrix::Matrix<Rational> xyz2rgb(const RGBGamut& g) { return Matrix::inverse(rgb2xyz(g)); }

} // namespace qz::Data::Colour::RGB

namespace qz {

void ShowInstance<Data::Colour::RGB::RGBGamut>::showsPrec(Int d, const Data::Colour::RGB::RGBGamut& g, String& out) {
    // Application binds at 10, so only an argument position (11) needs parentheses.
    if (d > 10) out.push_back(U'(');
    out.append(U"mkRGBGamut ");
    qz::showsPrec(11, g.primaries, out);
    out.push_back(U' ');
    qz::showsPrec(11, g.whitePoint, out);
    if (d > 10) out.push_back(U')');
}

ReadS<Data::Colour::RGB::RGBGamut> ReadInstance<Data::Colour::RGB::RGBGamut>::readsPrec(Int d, std::u32string_view s) {
    using namespace Data::Colour::RGB;
    using P = RGB<Chromaticity<Rational>>;
    return readParen(
        d > 10,
        [](std::u32string_view in) {
            ReadS<RGBGamut> out;
            auto r = expectP(Lexeme::Kind::Ident, U"mkRGBGamut", in);
            if (!r) return out;
            for (auto& [p, r1] : ReadInstance<P>::readsPrec(11, *r))
                for (auto& [w, r2] : ReadInstance<Chromaticity<Rational>>::readsPrec(11, r1))
                    out.emplace_back(mkRGBGamut(p, w), r2);
            return out;
        },
        s);
}

} // namespace qz
