// Combined transfer functions through the class tables: the right operand's transfer runs
// first and the left operand's inverse first; gamma products group as the combinations do.
#include "Data/Colour/RGBSpace.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace transfer_order_test_cpp {

using TF = qz::Data::Colour::RGBSpace::TransferFunction<double>;

TF shift(double k, double g) {
    return TF{[k](const double& x) { return x + k; }, [k](const double& x) { return x - k; }, g};
}
TF scale(double k, double g) {
    return TF{[k](const double& x) { return x * k; }, [k](const double& x) { return x / k; }, g};
}

TEST(ColourTransferOrder, CombinationsRunInTheirOrder) {
    const TF c = qz::append(shift(1, 0.1), scale(2, 0.2));
    EXPECT_EQ(c.transfer(3), 7);        // (3 · 2) + 1
    EXPECT_EQ(c.transferInverse(7), 3); // (7 - 1) / 2
    const TF d = qz::sconcat(qz::NonEmpty<TF>{scale(2, 0.1), {shift(1, 0.2), scale(3, 0.3)}});
    EXPECT_EQ(d.transfer(1), 2 * (1 + 3 * 1.0));
    EXPECT_EQ(d.transferInverse(8), (8 / 2.0 - 1) / 3);
    EXPECT_EQ(d.transferGamma, 0.1 * (0.2 * 0.3));
    const TF m = qz::mconcat(std::vector<TF>{shift(5, 1), scale(10, 1)});
    EXPECT_EQ(m.transfer(1), 15);
    EXPECT_EQ(m.transferInverse(15), 1);
}

TEST(ColourTransferOrder, RepetitionGroupsItsGammas) {
    const double g = 0.1;
    ASSERT_NE(((g * g) * (g * g)) * g, (((g * g) * g) * g) * g);
    struct Case {
        int n;
        double gamma;
    };
    const Case cases[] = {
        {1, g}, {2, g * g}, {3, (g * g) * g}, {5, ((g * g) * (g * g)) * g}, {6, ((g * g) * (g * g)) * (g * g)},
        {7, ((g * g) * (g * g)) * ((g * g) * g)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const TF r = qz::stimes(c.n, shift(1, g));
        EXPECT_EQ(r.transferGamma, c.gamma);
        EXPECT_EQ(r.transfer(0), c.n);
        EXPECT_EQ(r.transferInverse(c.n), 0);
    }
}

TEST(ColourTransferOrder, RepetitionTakesWholeNumberCounts) {
    using Integer = colour_fixtures::Integer;
    const TF r = qz::stimes(Integer::IS(3), qz::Data::Colour::RGBSpace::powerTransferFunction(2.0));
    EXPECT_EQ(r.transferGamma, 8);
    EXPECT_EQ(r.transfer(2), 256);
    const TF n = qz::stimes(qz::Orvik::Num::Natural::naturalFromWord(5), shift(1, 0.1));
    EXPECT_EQ(n.transferGamma, ((0.1 * 0.1) * (0.1 * 0.1)) * 0.1);
    EXPECT_EQ(n.transfer(0), 5);
    for (const Integer& k : {Integer::IS(0), Integer::IS(-3)})
        EXPECT_EQ(colour_fixtures::errorOf([&] { qz::stimes(k, shift(1, 0.1)); }), "stimes: positive multiplier expected");
    EXPECT_EQ(colour_fixtures::errorOf([] { qz::stimes(qz::Orvik::Num::Natural::naturalFromWord(0), shift(1, 0.1)); }),
              "stimes: positive multiplier expected");
}

// Combinations share their operands' functions: many of them chained cost one step each to
// build (copying each operand's whole chain made this quadratic), and repetition doubles.
TEST(ColourTransferOrder, LongChainsShareTheirOperands) {
    // Applying the chain nests a call per combination: fewer under a sanitizer's larger frames.
    const int n = static_cast<int>(qz_test::deepSize(20000, 1000));
    const std::vector<TF> many(static_cast<std::size_t>(n), shift(1, 1.0));
    const TF all = qz::mconcat(many);
    EXPECT_EQ(all.transfer(0), n);
    EXPECT_EQ(all.transferInverse(n), 0);
    const TF halves = qz::sconcat(qz::NonEmpty<TF>{shift(1, 1.0), std::vector<TF>(static_cast<std::size_t>(n - 1), shift(1, 1.0))});
    EXPECT_EQ(halves.transfer(0), n);
    const TF doubled = qz::stimes(1 << 20, shift(1, 1.0));
    EXPECT_EQ(doubled.transferGamma, 1.0);
    EXPECT_EQ(doubled.transfer(0), 1 << 20);
}

} // namespace transfer_order_test_cpp
