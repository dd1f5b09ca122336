// ranvik_tails [TRIALS [SEED]]: two simulations with a multiply-with-carry generator seeded
// with SEED (default 2026), so every run prints the same figures, each checked against the
// exact probability from a special function:
//  - normal tails: standard normal draws (Box-Muller from uniform doubles) beyond t, against
//    P(Z > t) = erfc(t / sqrt 2) / 2;
//  - binomial counts: heads in 20 tosses of a coin with P(heads) = 0.3 at most k, against
//    P(X <= k) = I_{0.7}(20 - k, k + 1), the regularised incomplete beta function.
// The last column is the difference in standard errors of the estimate: about 19 rows in 20
// lie within 2, and a 3 now and then is chance, not a fault.
#include "Numeric/SpecFunctions.hpp"
#include "System/Random/MWC.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace MWC = qz::System::Random::MWC;
namespace SF = qz::Numeric::SpecFunctions;
using qz::Double;

namespace {
void row(const char* what, long hits, long trials, Double exact) {
    Double seen = static_cast<Double>(hits) / static_cast<Double>(trials);
    Double se = std::sqrt(exact * (1 - exact) / static_cast<Double>(trials));
    std::printf("  %-9s %9.6f  %9.6f  %+10.6f  %+6.2f\n", what, seen, exact, seen - exact, (seen - exact) / se);
}
void header(const char* first) {
    std::printf("  %-9s %9s  %9s  %10s  %6s\n", first, "simulated", "exact", "difference", "in SE");
}
} // namespace

int main(int argc, char** argv) {
    long trials = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200000;
    unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 2026;
    if (trials < 1) {
        std::fprintf(stderr, "usage: ranvik_tails [TRIALS [SEED]]  (TRIALS >= 1)\n");
        return 2;
    }
    MWC::Gen g = MWC::initialize(std::vector<qz::Word32>{static_cast<qz::Word32>(seed)});

    // Uniform doubles are strictly inside (0, 1), so the logarithm is always finite.
    const std::vector<Double> ts = {0.5, 1.0, 2.0, 3.0};
    std::vector<long> beyond(ts.size());
    for (long i = 0; i < trials; ++i) {
        Double u1 = MWC::uniform<Double>(g), u2 = MWC::uniform<Double>(g);
        Double z = std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
        for (std::size_t j = 0; j < ts.size(); ++j) beyond[j] += z > ts[j];
    }
    std::printf("%ld normal draws, seed %lu: P(Z > t)\n", trials, seed);
    header("t");
    for (std::size_t j = 0; j < ts.size(); ++j) {
        char label[16];
        std::snprintf(label, sizeof label, "%.1f", ts[j]);
        row(label, beyond[j], trials, SF::erfc(ts[j] / std::numbers::sqrt2) / 2);
    }

    const int n = 20;
    const Double p = 0.3;
    std::vector<long> counts(n + 1);
    for (long i = 0; i < trials; ++i) {
        int heads = 0;
        for (int k = 0; k < n; ++k) heads += MWC::uniform<Double>(g) < p;
        ++counts[heads];
    }
    std::printf("\n%ld runs of %d tosses, P(heads) = %.1f: P(X <= k)\n", trials, n, p);
    header("k");
    long atMost = 0;
    for (int k = 0; k <= 10; ++k) {
        atMost += counts[k];
        if (k % 2 == 1) continue; // every other k keeps the table short
        char label[16];
        std::snprintf(label, sizeof label, "%d", k);
        row(label, atMost, trials, SF::incompleteBeta(n - k, k + 1, 1 - p));
    }
    return 0;
}
