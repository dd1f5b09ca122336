// Dirichlet deviates over structures of several kinds: each goes through its own traversal and
// left fold where it has class tables, the draws in element order, the total summed from the
// left, and the result keeps the shape.
#include "Fixtures.hpp"
#include "System/Random/MWC/Distributions.hpp"

#include "Data/Vector.hpp"
#include "qz/List.hpp"

#include <gtest/gtest.h>

#include <list>
#include <optional>
#include <vector>

namespace dirichlet_structures_test_cpp {

using namespace ranvik_test;
using namespace qz::System::Random::MWC::Distributions;
using qz::Double;
namespace Dist = qz::System::Random::MWC::Distributions;

static_assert(Dist::detail::TraversableShapes<std::vector<Double>>);
static_assert(Dist::detail::TraversableShapes<qz::Data::Vector::Vector<Double>>);
static_assert(Dist::detail::TraversableShapes<qz::List<Double>>);
static_assert(!Dist::detail::TraversableShapes<std::list<Double>>);

const std::vector<Double> shapes{2.5, 0.5, 1.0, 7.0, 0.25};

// What a Dirichlet draw from this state must give: the gamma deviates one after another, each
// over ((0 + g1) + g2) + ..., compared to the last bit.
std::vector<Double> expected(const Gen& from) {
    Gen g = restore(save(from));
    std::vector<Double> gs;
    for (Double a : shapes) gs.push_back(gamma(a, 1, g));
    Double total = 0.0;
    for (Double x : gs) total = total + x;
    for (Double& x : gs) x = x / total;
    return gs;
}

template <class T>
std::vector<Double> toVector(const T& t) {
    return qz::foldr([](Double x, std::vector<Double> acc) {
        acc.insert(acc.begin(), x);
        return acc;
    }, std::vector<Double>{}, t);
}

TEST(Dirichlet, EveryStructureDrawsInOrderAndSumsFromTheLeft) {
    Gen g = create();
    for (int round = 0; round < 4; ++round) {
        const std::vector<Double> want = expected(g);
        {
            Gen h = restore(save(g));
            EXPECT_EQ(dirichlet(shapes, h), want);
        }
        {
            Gen h = restore(save(g));
            EXPECT_EQ(toVector(dirichlet(qz::Data::Vector::Vector<Double>::fromList(shapes), h)), want);
        }
        {
            Gen h = restore(save(g));
            EXPECT_EQ(toVector(dirichlet(qz::List<Double>::fromVector(shapes), h)), want);
        }
        {
            Gen h = restore(save(g));
            const std::list<Double> got = dirichlet(std::list<Double>(shapes.begin(), shapes.end()), h);
            EXPECT_EQ(std::vector<Double>(got.begin(), got.end()), want);
        }
        g.uniformWord64();
    }
}

TEST(Dirichlet, BadShapeAfterDrawsAndEmptyStructures) {
    const std::string msg = "System.Random.MWC.Distributions.gamma: negative alpha parameter";
    Counting c;
    EXPECT_EQ(errorOf([&] { dirichlet(qz::List<Double>::fromVector({1.5, 2.0, -1.0}), c); }), msg);
    EXPECT_GT(c.n64, 0);
    Counting d;
    EXPECT_EQ(errorOf([&] { dirichlet(qz::Data::Vector::Vector<Double>::fromList({0.0, 2.0}), d); }), msg);
    EXPECT_EQ(d.draws(), 0);
    Counting e;
    EXPECT_TRUE(toVector(dirichlet(qz::List<Double>{}, e)).empty());
    EXPECT_TRUE(toVector(dirichlet(qz::Data::Vector::Vector<Double>::fromList({}), e)).empty());
    EXPECT_EQ(e.draws(), 0);
}

} // namespace dirichlet_structures_test_cpp
