/*
 * Computes log-gamma from rational approximations chosen by range, and x log(x/np) + np - x in a
 * form that keeps its digits when x is close to np. The two functions are independent, hold no
 * state and signal out-of-domain arguments by returning infinity or NaN.
 */
#include "Numeric/SpecFunctions/Extra.hpp"

#include "Numeric/Numbrel/Constants.hpp"

#include <cmath>

namespace qz::Numeric::SpecFunctions::Extra {

using namespace qz::Numeric::Numbrel::Constants;

double logGammaAS245(double x) noexcept {
    if (x <= 0) return m_pos_inf;
    if (x > 1e308) return m_pos_inf;
    if (x < 1.5) {
        const auto p1 = [](double y) {
            return (((3.13060547623 * y + 11.1667541262) * y - 21.9698958928) * y - 24.4387534237) * y - 2.66685511495;
        };
        const auto q1 = [](double y) {
            return (((y + 15.234687407) * y + 31.4690115749) * y + 11.9400905721) * y + 0.607771387771;
        };
        if (x < 0.5) {
            // Uses log Gamma(x) = log Gamma(x + 1) - log x; y - 1 is x, so 0.25 is evaluated at
            // 1.25.
            const double y = x + 1;
            return (-std::log(x)) + (x * p1(y)) / q1(y);
        }
        return ((x - 1) * p1(x)) / q1(x);
    }
    if (x < 4) {
        const double p = (((4.16438922228 * x + 78.6994924154) * x + 137.519416416) * x - 142.046296688) * x - 78.3359299449;
        const double q = (((x + 43.3400022514) * x + 263.505074721) * x + 313.399215894) * x + 47.066876606;
        // The factor x - 2 makes the result exactly zero at 2.
        return ((x - 2) * p) / q;
    }
    if (x < 12) {
        const double p = (((-2296.6072978 * x - 40262.1119975) * x + 27464.7644705) * x + 230661.510616) * x - 212159.572323;
        const double q = (((x - 570.691009324) * x - 24235.7409629) * x - 146025.937511) * x - 116328.495004;
        return p / q;
    }
    const double y = std::log(x);
    const double B = ((x * (y - 1)) - y * 0.5) + 0.918938533204673;
    // At this threshold the dropped correction, about 1/(12x), is 2.8e-8 beside a B near 4.2e7.
    if (x > 3000000) return B;
    const double r = 1 / x, s = r * r;
    return B + (r * ((0.0692910599291889 * s + 0.4917317610505968) * s + 0.279195317918525)) /
                   ((s + 6.012459259764103) * s + 3.350343815022304);
}

double bd0(double x, double np) noexcept {
    if (std::isinf(x)) return m_NaN();
    if (std::isinf(np) || np == 0) return m_NaN();
    // A NaN would never let the series' sums become equal.
    if (std::isnan(x) || std::isnan(np)) return m_NaN();
    const double d = x - np;
    const double total = x + np;
    // When x + np overflows the series' v is 0 or NaN and its terms are infinite: the direct
    // formula is accurate there, since x and np are far from cancelling in relative terms.
    if (std::isfinite(total) && std::fabs(d) < total * 0.1) {
        const double v = d / total;
        // With log(x/np) = 2 atanh(v), the leading 2xv - d collapses to d * v, avoiding the
        // cancelling subtraction. For x = 11, np = 10, v is 1/21 and s goes from 0.04762 to
        // 0.04841.
        double s = d * v;
        double e = (x + x) * v;
        const double w = v * v;
        e = e * w;
        for (double j = 1;; j = j + 1) {
            const double s2 = s + e / (j + j + 1);
            // As |v| < 0.1, e shrinks over a hundredfold per pass, so s settles quickly.
            if (s2 == s) return s2;
            e = e * w;
            s = s2;
        }
    }
    return x * std::log(x / np) - d;
}

} // namespace qz::Numeric::SpecFunctions::Extra
