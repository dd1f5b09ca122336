// ranvik_moments [DRAWS [SEED]]: the mean and spread of deviates drawn by the samplers from a
// multiply-with-carry generator seeded with SEED (default 2026), beside their exact values:
//  - gamma with shapes 0.5, 2.5 and 9 and scale 2: mean a·b, standard deviation sqrt(a)·b;
//  - beta(2, 5): mean 2/7, standard deviation sqrt(10 / (49·8));
//  - Poisson of mean 7.5 through a condensed table, and binomial 40 0.3 by BTPE.
// The last column is the mean's difference in standard errors (sd / sqrt(draws)): about 19
// rows in 20 lie within 2.
#include "System/Random/MWC.hpp"
#include "System/Random/MWC/CondensedTable.hpp"
#include "System/Random/MWC/Distributions.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace MWC = qz::System::Random::MWC;
namespace D = qz::System::Random::MWC::Distributions;
namespace CT = qz::System::Random::MWC::CondensedTable;
using qz::Double;

namespace {
template <class Draw>
void row(const char* what, long draws, Double mean, Double sd, Draw&& draw) {
    Double sum = 0, sumSq = 0;
    for (long i = 0; i < draws; ++i) {
        const Double x = draw();
        sum += x;
        sumSq += x * x;
    }
    const Double n = static_cast<Double>(draws);
    const Double m = sum / n;
    const Double s = std::sqrt((sumSq - n * m * m) / (n - 1));
    std::printf("  %-16s %9.5f %9.5f  %9.5f %9.5f  %+6.2f\n", what, m, mean, s, sd, (m - mean) / (sd / std::sqrt(n)));
}
} // namespace

int main(int argc, char** argv) {
    const long draws = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200000;
    const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 2026;
    if (draws < 2) {
        std::fprintf(stderr, "usage: ranvik_moments [DRAWS [SEED]]  (DRAWS >= 2)\n");
        return 2;
    }
    MWC::Gen g = MWC::initialize(std::vector<qz::Word32>{static_cast<qz::Word32>(seed)});
    std::printf("%ld draws each, seed %lu\n", draws, seed);
    std::printf("  %-16s %9s %9s  %9s %9s  %6s\n", "deviate", "mean", "exact", "sd", "exact", "in SE");
    for (Double a : {0.5, 2.5, 9.0}) {
        char label[32];
        std::snprintf(label, sizeof label, "gamma %.1f 2", a);
        row(label, draws, a * 2, std::sqrt(a) * 2, [&] { return D::gamma(a, 2, g); });
    }
    row("beta 2 5", draws, 2.0 / 7, std::sqrt(10.0 / (49 * 8)), [&] { return D::beta(2, 5, g); });
    const CT::IntTable poisson = CT::tablePoisson(7.5);
    row("poisson 7.5", draws, 7.5, std::sqrt(7.5), [&] { return static_cast<Double>(CT::genFromTable(poisson, g)); });
    row("binomial 40 0.3", draws, 12, std::sqrt(40 * 0.3 * 0.7), [&] { return static_cast<Double>(D::binomial(40, 0.3, g)); });
    return 0;
}
