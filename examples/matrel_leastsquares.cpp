// matrel_leastsquares: fits y = a + b t + c t^2 by least squares to the heights of a ball
// tossed upward (measured every 0.1 s, with some noise). Builds the design matrix with
// generate, decomposes it by QR (modified Gram-Schmidt), solves R beta = Q^T y by back
// substitution and prints the factors, the coefficients (c estimates -g/2), the residual norm
// and how far Q^T Q is from the identity.
#include "Statistics/Matrix.hpp"
#include "Statistics/Matrix/Algorithms.hpp"
#include "qz/Utf8.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

namespace M = qz::Statistics::Matrix;
using qz::Int;

namespace {
void print(const char* name, const M::Matrix& m) {
    std::printf("%s =\n%s", name, qz::toUtf8(M::debug(m)).c_str());
}
} // namespace

int main() {
    // Height in metres at t = 0, 0.1, ..., 1.1 s.
    const std::vector<double> heights = {1.01, 2.38, 3.72, 4.91,  6.01,  7.04,
                                         7.92, 8.75, 9.47, 10.06, 10.59, 11.03};
    const Int n = static_cast<Int>(heights.size());
    const M::Matrix a =
        M::generate(n, 3, [](Int i, Int j) { return std::pow(0.1 * static_cast<double>(i), j); });
    const M::Vector y = M::Vector::fromList(heights);

    const auto [q, r] = M::Algorithms::qr(a);
    print("R", r);

    // beta = R^-1 Q^T y, R upper triangular.
    const M::Vector qty = M::multiplyV(M::transpose(q), y);
    std::vector<double> beta(3);
    for (Int i = 2; i >= 0; --i) {
        double s = qty.index(i);
        for (Int k = i + 1; k < 3; ++k)
            s -= M::unsafeIndex(r, i, k) * beta[static_cast<std::size_t>(k)];
        beta[static_cast<std::size_t>(i)] = s / M::unsafeIndex(r, i, i);
    }
    std::printf("fit: y = %.4f + %.4f t %+.4f t^2   (g estimate %.3f m/s^2)\n", beta[0], beta[1],
                beta[2], -2 * beta[2]);

    const M::Vector fitted = M::multiplyV(a, M::Vector::fromList(beta));
    std::vector<double> residuals;
    for (Int i = 0; i < n; ++i) residuals.push_back(y.index(i) - fitted.index(i));
    std::printf("residual norm: %.6f\n", M::norm(M::Vector::fromList(residuals)));

    const M::Matrix qtq = M::multiply(M::transpose(q), q);
    double worst = 0;
    for (Int i = 0; i < 3; ++i)
        for (Int j = 0; j < 3; ++j)
            worst = std::max(worst, std::fabs(M::unsafeIndex(qtq, i, j) - (i == j ? 1.0 : 0.0)));
    std::printf("max |Q^T Q - I|: %.3g\n", worst);
    print("Q^T Q", qtq);
    return 0;
}
