// Every standard illuminant's white point, exactly: the decimal coordinates in hundred-
// thousandths as exact rationals, and at double precision the doubles nearest to them.
#include "Data/Colour/CIE/Illuminant.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace illuminants_test_cpp {

namespace Il = qz::Data::Colour::CIE::Illuminant;
using colour_fixtures::q;
using Rational = colour_fixtures::Rational;
template <class A>
using Chroma = qz::Data::Colour::CIE::Chromaticity::Chromaticity<A>;

TEST(ColourIlluminants, EveryWhitePoint) {
    struct Case {
        const char* name;
        // Both pointers are instantiations of the same function template, so one row checks the
        // exact and the rounded form against the same pair of integers.
        Chroma<Rational> (*exact)();
        Chroma<double> (*approx)();
        qz::Int x, y; // in hundred-thousandths
    };
    // The row for d65 holds 31271 and 32902, which stand for x = 0.31271 and y = 0.32902.
    const Case cases[] = {
        {"a", Il::a<Rational>, Il::a<double>, 44757, 40745},       {"b", Il::b<Rational>, Il::b<double>, 34842, 35161},
        {"c", Il::c<Rational>, Il::c<double>, 31006, 31616},       {"d50", Il::d50<Rational>, Il::d50<double>, 34567, 35850},
        {"d55", Il::d55<Rational>, Il::d55<double>, 33242, 34743}, {"d65", Il::d65<Rational>, Il::d65<double>, 31271, 32902},
        {"d75", Il::d75<Rational>, Il::d75<double>, 29902, 31485}, {"f1", Il::f1<Rational>, Il::f1<double>, 31310, 33727},
        {"f2", Il::f2<Rational>, Il::f2<double>, 37208, 37529},    {"f3", Il::f3<Rational>, Il::f3<double>, 40910, 39430},
        {"f4", Il::f4<Rational>, Il::f4<double>, 44018, 40329},    {"f5", Il::f5<Rational>, Il::f5<double>, 31379, 34531},
        {"f6", Il::f6<Rational>, Il::f6<double>, 37790, 38835},    {"f7", Il::f7<Rational>, Il::f7<double>, 31292, 32933},
        {"f8", Il::f8<Rational>, Il::f8<double>, 34588, 35875},    {"f9", Il::f9<Rational>, Il::f9<double>, 37417, 37281},
        {"f10", Il::f10<Rational>, Il::f10<double>, 34609, 35986}, {"f11", Il::f11<Rational>, Il::f11<double>, 38052, 37713},
        {"f12", Il::f12<Rational>, Il::f12<double>, 43695, 40441},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Chroma<Rational> w = c.exact();
        // Equality over rationals leaves no tolerance: a coordinate off by one in the fifth
        // decimal place fails.
        EXPECT_EQ(w.x, q(c.x, 100000));
        EXPECT_EQ(w.y, q(c.y, 100000));
        // The double nearest to the decimal, which the decimal literal also is.
        const Chroma<double> d = c.approx();
        // Both integers are exact as doubles, so the division rounds only once and gives the
        // double nearest to the decimal; multiplying by 0.00001 would round twice and could miss
        // it.
        EXPECT_EQ(d.x, static_cast<double>(c.x) / 100000);
        EXPECT_EQ(d.y, static_cast<double>(c.y) / 100000);
    }
    // This point is checked apart from the table because 1/3 is not a whole number of
    // hundred-thousandths.
    EXPECT_EQ(Il::e<Rational>().x, q(1, 3));
    EXPECT_EQ(Il::e<Rational>().y, q(1, 3));
}

} // namespace illuminants_test_cpp
