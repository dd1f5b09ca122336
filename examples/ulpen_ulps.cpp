// ulpen_ulps [X...]: the doubles next to each X (by default 1, 0.1, 1e16 and the smallest normal),
// stepped one unit in the last place with predIEEE and succIEEE, the gap on each side, and how
// many leading significand bits the neighbours share with X; then 0.1 + 0.2 against 0.3 under
// ==, approxEq (~==) and identical (===), and a few pairs where the three answers differ.
#include "Data/AEq.hpp"
#include "Numeric/IEEE.hpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace I = qz::Numeric::IEEE;
namespace A = qz::Data::AEq;

namespace {
void compare(const char* what, double a, double b) {
    std::printf("  %-22s %-5s %-5s %-5s %3lld bits\n", what, a == b ? "yes" : "no", A::approxEq(a, b) ? "yes" : "no",
                A::identical(a, b) ? "yes" : "no", static_cast<long long>(I::sameSignificandBits(a, b)));
}
} // namespace

int main(int argc, char** argv) {
    std::vector<double> xs;
    for (int i = 1; i < argc; ++i) {
        char* end = nullptr;
        xs.push_back(std::strtod(argv[i], &end));
        if (end == argv[i] || *end != '\0') {
            std::fprintf(stderr, "usage: ulpen_ulps [X...]  (X a decimal number, not '%s')\n", argv[i]);
            return 2;
        }
    }
    if (xs.empty()) xs = {1.0, 0.1, 1e16, I::minNormal<double>()};

    // The gaps below and above differ at powers of two, where the exponent changes.
    std::printf("%-24s %-24s %-24s %-10s %-10s\n", "x", "predIEEE", "succIEEE", "gap below", "gap above");
    for (double x : xs) {
        const double lo = I::predIEEE(x), hi = I::succIEEE(x);
        std::printf("%-24.17g %-24.17g %-24.17g %-10.3g %-10.3g\n", x, lo, hi, x - lo, hi - x);
        std::printf("  shared significand bits with x: below %lld, above %lld\n",
                    static_cast<long long>(I::sameSignificandBits(x, lo)), static_cast<long long>(I::sameSignificandBits(x, hi)));
    }

    const double sum = 0.1 + 0.2;
    std::printf("\n0.1 + 0.2 = %.17g, 0.3 = %.17g: %s ulp apart\n", sum, 0.3, I::predIEEE(sum) == 0.3 ? "one" : "not one");
    std::printf("  %-22s %-5s %-5s %-5s %s\n", "pair", "==", "~==", "===", "shared");
    compare("0.1 + 0.2, 0.3", sum, 0.3);
    // approxEq asks for 27 of the 53 significand bits to agree.
    compare("1, 1 + 2^-30", 1.0, 1.0 + 0x1p-30);
    compare("1, 1 + 2^-20", 1.0, 1.0 + 0x1p-20);
    // Both below epsilon: approximately equal however far apart in ulps.
    compare("1e-20, -3e-18", 1e-20, -3e-18);
    // == and === disagree on the zeros and on NaN.
    compare("0, -0", 0.0, -0.0);
    const double nan = I::nan<double>();
    compare("NaN, NaN", nan, nan);
    return 0;
}
