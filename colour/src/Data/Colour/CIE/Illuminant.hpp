#pragma once
// The white points of the CIE standard illuminants (1931 standard observer). Each is held as
// two exact decimal fractions and converted into the coordinate type at each use, x first;
// `e` divides one by three once and uses the quotient for both coordinates.
#include "Data/Colour/CIE/Chromaticity.hpp"

namespace qz::Data::Colour::CIE::Illuminant {

using Chromaticity::Chromaticity;

#define QZ_ILLUMINANT(name, xn, xd, yn, yd)                                                        \
    template <qz::Fractional T>                                                                    \
    Chromaticity<T> name() {                                                                       \
        T x = Num::rat<T>(xn, xd);                                                                 \
        T y = Num::rat<T>(yn, yd);                                                                 \
        return {std::move(x), std::move(y)};                                                       \
    }
QZ_ILLUMINANT(a, 44757, 100000, 8149, 20000)
QZ_ILLUMINANT(b, 17421, 50000, 35161, 100000)
QZ_ILLUMINANT(c, 15503, 50000, 988, 3125)
QZ_ILLUMINANT(d50, 34567, 100000, 717, 2000)
QZ_ILLUMINANT(d55, 16621, 50000, 34743, 100000)
QZ_ILLUMINANT(d65, 31271, 100000, 16451, 50000)
QZ_ILLUMINANT(d75, 14951, 50000, 6297, 20000)
QZ_ILLUMINANT(f1, 3131, 10000, 33727, 100000)
QZ_ILLUMINANT(f2, 4651, 12500, 37529, 100000)
QZ_ILLUMINANT(f3, 4091, 10000, 3943, 10000)
QZ_ILLUMINANT(f4, 22009, 50000, 40329, 100000)
QZ_ILLUMINANT(f5, 31379, 100000, 34531, 100000)
QZ_ILLUMINANT(f6, 3779, 10000, 7767, 20000)
QZ_ILLUMINANT(f7, 7823, 25000, 32933, 100000)
QZ_ILLUMINANT(f8, 8647, 25000, 287, 800)
QZ_ILLUMINANT(f9, 37417, 100000, 37281, 100000)
QZ_ILLUMINANT(f10, 34609, 100000, 17993, 50000)
QZ_ILLUMINANT(f11, 9513, 25000, 37713, 100000)
QZ_ILLUMINANT(f12, 8739, 20000, 40441, 100000)
#undef QZ_ILLUMINANT

template <qz::Fractional T>
Chromaticity<T> e() {
    const T t = Num::dvd(Num::lit<T>(1), Num::lit<T>(3));
    return {t, t};
}

} // namespace qz::Data::Colour::CIE::Illuminant
