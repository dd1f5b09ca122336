// The samplers: derived draws, simple deviates, categorical, binomial, shuffles, the ziggurat
// and the gamma family; draw counts, scripted words into every branch, exact messages, and
// goodness of fit from fixed seeds.
#include "Fixtures.hpp"
#include "System/Random/MWC/Distributions.hpp"

#include "Data/Vector.hpp"
#include "Data/Vector/Unboxed.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <list>
#include <numeric>
#include <string>
#include <vector>

namespace distributions_test_cpp {
// A vector type of the caller's own, known to the samplers only through its generic-vector table.
struct Weights {
    std::vector<qz::Double> xs;
};
} // namespace distributions_test_cpp

template <>
struct qz::Data::Vector::Generic::VectorInstance<distributions_test_cpp::Weights> {
    static qz::Int basicLength(const distributions_test_cpp::Weights& v) noexcept { return static_cast<qz::Int>(v.xs.size()); }
    static auto basicUnsafeIndexM(const distributions_test_cpp::Weights& v, qz::Int i) {
        return qz::Data::Stream::Monadic::Box{v.xs[static_cast<std::size_t>(i)]};
    }
};

namespace distributions_test_cpp {

using namespace ranvik_test;
using namespace qz::System::Random::MWC::Distributions;
using qz::Double;
namespace SF = qz::Numeric::SpecFunctions::Internal;
namespace Dist = qz::System::Random::MWC::Distributions;
using DVec = qz::Data::Vector::Unboxed::Vector<Double>;
using IVec = qz::Data::Vector::Unboxed::Vector<qz::Int>;

const Double nan = std::numeric_limits<Double>::quiet_NaN();
const Double inf = std::numeric_limits<Double>::infinity();
const std::string prefix = "System.Random.MWC.Distributions.";

DVec dvec(std::vector<Double> xs) { return DVec::fromList(xs); }
Scripted script(std::vector<Word64> w64, std::vector<Word32> w32 = {}) {
    Scripted s;
    s.w64.assign(w64.begin(), w64.end());
    s.w32.assign(w32.begin(), w32.end());
    return s;
}

TEST(DerivedDraws, UnitDoublesAndRanges) {
    Scripted s = script({0, ~Word64{0} - 1023, ~Word64{0} - 1024, 0});
    EXPECT_EQ(uniformUnitDouble(s), 0.0);
    EXPECT_EQ(uniformUnitDouble(s), 1.0);
    EXPECT_LT(uniformUnitDouble(s), 1.0);
    EXPECT_EQ(uniformPositiveUnitDouble(s), 0x1p-65);
    // 0 and infinity take no word.
    Scripted t = script({0x8000000000000000ULL | (Word64{1} << 62), Word64{1} << 62});
    EXPECT_EQ(uniformDoubleInRange(0, t), 0);
    EXPECT_EQ(uniformDoubleInRange(inf, t), inf);
    EXPECT_EQ(t.n64, 0);
    EXPECT_EQ(uniformDoubleInRange(8, t), 8 * 0.25);
    EXPECT_EQ(uniformDoubleInRange(8, t), 8 - 8 * 0.25);
    // [0, 2]: mask 3, a 3 is drawn again.
    Scripted r = script({3, 7, 6});
    EXPECT_EQ(uniformIntInRange(2, 0, r), 2);
    EXPECT_EQ(r.n64, 3);
    Scripted w = script({5});
    EXPECT_EQ(uniformIntInRange(INT64_MAX, INT64_MIN, w), INT64_MIN + 5);
}

TEST(SimpleDeviates, Values) {
    Scripted s = script({0, ~Word64{0}, 0, ~Word64{0}, wordFor(0.5)});
    EXPECT_EQ(exponential(1, s), 65 * std::log(2.0));
    const Double z = exponential(3, s);
    EXPECT_EQ(z, 0.0);
    EXPECT_TRUE(std::signbit(z));
    EXPECT_TRUE(bernoulli(1, s));
    EXPECT_FALSE(bernoulli(1, s)); // U = 1
    EXPECT_EQ(truncatedExp(2, {1.5, 1.5}, s), 1.5);
    Counting c;
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(bernoulli(0, c));
    EXPECT_EQ(c.n64, 200);
}

TEST(SimpleDeviates, Geometric) {
    Scripted s = script({~Word64{0}, wordFor(0.3)});
    EXPECT_EQ(geometric0(1, s), 0);
    EXPECT_EQ(geometric1(1, s), 1);
    EXPECT_EQ(s.n64, 0);
    EXPECT_EQ(geometric0(0.25, s), 0); // U = 1
    Scripted again = script({wordFor(0.3)});
    const Double u = uniformPositiveUnitDouble(again);
    EXPECT_EQ(geometric1(0.25, s), static_cast<qz::Int>(std::floor(std::log(u) / std::log(0.75))) + 1);
    for (Double p : {0.0, 1.5, -0.1, nan}) {
        SCOPED_TRACE(p);
        Scripted t;
        EXPECT_EQ(errorOf([&] { geometric0(p, t); }), prefix + "geometric0: probability out of [0,1] range");
        EXPECT_EQ(errorOf([&] { geometric1(p, t); }), prefix + "geometric0: probability out of [0,1] range");
        EXPECT_EQ(t.n64, 0);
    }
    // ln(1 - p) is 0 for tiny p: the quotient is infinite and the result the largest Int; at
    // U = 1 it is NaN and the result 0.
    Scripted t = script({wordFor(0.5), ~Word64{0}});
    EXPECT_EQ(geometric0(1e-300, t), INT64_MAX);
    EXPECT_EQ(geometric0(1e-300, t), 0);
    // geometric1 keeps the largest Int rather than wrapping to a negative count.
    Scripted w = script({wordFor(0.5)});
    EXPECT_EQ(geometric1(1e-300, w), INT64_MAX);
}

TEST(SimpleDeviates, ErrorsCarryTheCallSite) {
    Scripted s;
    try {
        geometric0(2, s);
        FAIL();
    } catch (const qz::ErrorCall& e) {
        auto frames = e.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 1u);
        // The site is the call of pkgError in this module, not the sampler's caller.
        EXPECT_EQ(frames[0].first, "pkgError");
        EXPECT_EQ(frames[0].second.srcLocPackage, "ranvik");
        EXPECT_EQ(frames[0].second.srcLocModule, "System.Random.MWC.Distributions");
        EXPECT_EQ(frames[0].second.srcLocFile, "System/Random/MWC/Distributions.cpp");
        EXPECT_GT(frames[0].second.srcLocStartLine, 0);
    }
}

// Each sampler as an action of a primitive monad: building it draws nothing, every run draws
// afresh the words the direct call draws, and a parameter error comes when it runs.
TEST(SimpleDeviates, AsActionsOfAPrimitiveMonad) {
    using qz::IOm;
    using qz::STm;
    Gen g = create(), h = create();
    auto z = standard<IOm>(g);
    auto n = normal<STm>(1, 2, g);
    auto k = binomial<IOm>(100, 0.3, g);
    auto x = gamma<IOm>(0.5, 2, g);
    auto c = categorical<IOm>(dvec({1, 2, 3}), g);
    auto p = uniformPermutation<IVec, IOm>(5, g);
    auto d = dirichlet<IOm>(std::vector<Double>{1, 2}, g);
    auto b = bernoulli<IOm>(0.5, g);
    auto gm = geometric1<IOm>(0.25, g);
    EXPECT_EQ(words(g), words(h));
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(z(), standard(h));
        EXPECT_EQ(n(), normal(1, 2, h));
        EXPECT_EQ(k(), binomial(100, 0.3, h));
        EXPECT_EQ(x(), gamma(0.5, 2, h));
        EXPECT_EQ(c(), categorical(dvec({1, 2, 3}), h));
        EXPECT_EQ(p().toList(), uniformPermutation<IVec>(5, h).toList());
        EXPECT_EQ(d(), dirichlet(std::vector<Double>{1, 2}, h));
        EXPECT_EQ(b(), bernoulli(0.5, h));
        EXPECT_EQ(gm(), geometric1(0.25, h));
        EXPECT_EQ(words(g), words(h));
    }
    auto bad = chiSquare<IOm>(0, g);
    EXPECT_EQ(errorOf([&] { bad(); }), prefix + "chiSquare: number of degrees of freedom must be positive");
    EXPECT_EQ(words(g), words(h));
}

TEST(Categorical, Choices) {
    Counting c;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(categorical(dvec({0, 2.5, 0}), c), 1);
    EXPECT_EQ(categorical(dvec({0, 0, 0}), c), 0);
    EXPECT_EQ(categorical(dvec({1, inf, inf, 3}), c), 1);
    EXPECT_EQ(categorical(dvec({1e308, 1e308, 1e308}), c), 1); // the sums overflow at index 1
    EXPECT_EQ(c.n64, 53);
    // Boxed vectors serve as well, and any type of the generic vector class.
    EXPECT_EQ(categorical(qz::Data::Vector::Vector<Double>::fromList({0, 0, 1}), c), 2);
    EXPECT_EQ(categorical(Weights{{0, 0, 0, 4}}, c), 3);
    EXPECT_EQ(logCategorical(Weights{{-inf, 0}}, c), 1);

    Scripted s;
    EXPECT_EQ(errorOf([&] { categorical(dvec({}), s); }), prefix + "categorical: empty weights!");
    EXPECT_EQ(errorOf([&] { logCategorical(dvec({}), s); }), prefix + "logCategorical: empty weights!");
    EXPECT_EQ(s.n64, 0);
    struct Case {
        std::vector<Double> w;
    } bad[] = {{{1, nan, 1}}, {{inf, -inf}}, {{-1}}};
    for (const Case& b : bad) {
        Scripted t = script({wordFor(0.5)});
        EXPECT_EQ(errorOf([&] { categorical(dvec(b.w), t); }), prefix + "categorical: bad weights!");
        EXPECT_EQ(t.n64, 1);
    }
    Scripted one = script({~Word64{0}});
    EXPECT_EQ(categorical(dvec({-1}), one), 0); // U = 1 meets the negative total
    Scripted t = script({wordFor(0.5)});
    EXPECT_EQ(errorOf([&] { logCategorical(dvec({-inf, -inf}), t); }), prefix + "categorical: bad weights!");
}

TEST(Categorical, Frequencies) {
    Counting c;
    std::vector<long> counts(2, 0), counts3(3, 0);
    for (int i = 0; i < 40000; ++i) ++counts[static_cast<std::size_t>(logCategorical(dvec({0, std::log(3.0)}), c))];
    EXPECT_GT(chiSquarePValue(counts, {0.25, 0.75}), 1e-4);
    for (int i = 0; i < 30000; ++i) ++counts3[static_cast<std::size_t>(categorical(dvec({1, 2, 3}), c))];
    EXPECT_GT(chiSquarePValue(counts3, {1 / 6.0, 2 / 6.0, 3 / 6.0}), 1e-4);
}

TEST(Binomial, InversionAndSetup) {
    EXPECT_EQ(invertBinomial(10, 0.2, 0.5), 2);
    // A u beyond every probability stops at n.
    EXPECT_EQ(invertBinomial(5, 0.5, 2.0), 5);
    EXPECT_EQ(Dist::detail::powBySquaring(0.5, 0), 1.0);
    EXPECT_EQ(Dist::detail::powBySquaring(3, 5), 243);
    EXPECT_EQ(errorOf([] { Dist::detail::powBySquaring(2, -1); }), "Negative exponent");
    const Dist::detail::Btpe b = Dist::detail::btpeSetup(100, 0.3);
    EXPECT_EQ(b.M, 30);
    EXPECT_EQ(b.p1, 6.5);
    EXPECT_EQ(b.xL, 24);
    EXPECT_EQ(b.xR, 37);
    EXPECT_NEAR(b.c, 0.58653863, 1e-8);
    EXPECT_NEAR(b.lamL, 0.30991735, 1e-8);
    EXPECT_NEAR(b.lamR, 0.29214680, 1e-8);
    EXPECT_NEAR(b.p2, 14.12500220, 1e-8);
    EXPECT_NEAR(b.p3, 16.01756685, 1e-8);
    EXPECT_NEAR(b.p4, 18.02525140, 1e-8);
}

TEST(Binomial, ChecksAndDrawCounts) {
    Scripted s;
    for (Double p : {0.5, nan, 2.0})
        EXPECT_EQ(errorOf([&] { binomial(0, p, s); }), prefix + "binomial: number of trials must be positive");
    for (Double p : {-0.1, 1.1, nan})
        EXPECT_EQ(errorOf([&] { binomial(5, p, s); }), prefix + "binomial: probability must be >= 0 and <= 1");
    EXPECT_EQ(binomial(7, 0, s), 0);
    EXPECT_EQ(binomial(7, 1, s), 7);
    EXPECT_EQ(s.n64, 0);
    // Mean 5: inversion, one word.
    Counting c;
    binomial(10, 0.5, c);
    EXPECT_EQ(c.n64, 1);
    // Mean exactly 10: rejection, two words per trial.
    for (int i = 0; i < 100; ++i) {
        Counting d;
        for (int k = 0; k < i; ++k) d.g.uniformWord32();
        const qz::Int y = binomial(20, 0.5, d);
        EXPECT_TRUE(y >= 0 && y <= 20);
        EXPECT_EQ(d.n64 % 2, 0);
    }
    // Mirrored: n minus a draw at 1 - p from the same state.
    for (qz::Int n : {12, 100, 1000}) {
        Gen a = restore(save(c.g)), b = restore(save(c.g));
        EXPECT_EQ(binomial(n, 0.7, a), n - binomial(n, 1 - 0.7, b));
    }
}

// The exact binomial probabilities, through the log-factorial.
std::vector<Double> binomialPmf(qz::Int n, Double p) {
    std::vector<Double> out;
    for (qz::Int k = 0; k <= n; ++k)
        out.push_back(std::exp(SF::logFactorial(n) - SF::logFactorial(k) - SF::logFactorial(n - k) +
                               static_cast<Double>(k) * std::log(p) + static_cast<Double>(n - k) * std::log1p(-p)));
    return out;
}

TEST(Binomial, Frequencies) {
    struct Case {
        qz::Int n;
        Double p;
    } cases[] = {{100, 0.3}, {20, 0.5}, {15, 0.2}, {60, 0.9}, {1000, 0.02}};
    Gen g = create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<long> counts(static_cast<std::size_t>(c.n + 1), 0);
        for (int i = 0; i < 30000; ++i) ++counts[static_cast<std::size_t>(binomial(c.n, c.p, g))];
        EXPECT_GT(chiSquarePValue(counts, binomialPmf(c.n, c.p)), 1e-4);
    }
}

TEST(Shuffles, DrawsAndExchanges) {
    using MV = IVec::Mutable;
    // Nothing to do for 0 or 1 elements: no draw, the same vector back.
    Scripted s;
    const IVec one = IVec::fromList({7});
    EXPECT_EQ(uniformShuffle(one, s).data(), one.data());
    EXPECT_EQ(uniformPermutation<IVec>(0, s).size(), 0u);
    EXPECT_EQ(uniformPermutation<IVec>(1, s).toList(), std::vector<qz::Int>{0});
    EXPECT_EQ(s.n64, 0);
    EXPECT_EQ(errorOf([&] { uniformPermutation<IVec>(-1, s); }), prefix + "uniformPermutation: size must be >=0");
    // Two elements: the low bit of one word decides.
    for (Word64 w : {Word64{2}, Word64{3}}) {
        Scripted t = script({w});
        MV mv = MV::basicUnsafeNew(2);
        mv.basicUnsafeWrite(0, 10);
        mv.basicUnsafeWrite(1, 20);
        uniformShuffleM(mv, t);
        EXPECT_EQ(mv.basicUnsafeRead(0), w == 3 ? 20 : 10);
        EXPECT_EQ(t.n64, 1);
    }
    // Three elements: mask 3 rejects a 3, then the last two exchange by one more word.
    Scripted t = script({3, 2, 1});
    const IVec v = IVec::fromList({1, 2, 3});
    EXPECT_EQ(uniformShuffle(v, t).toList(), (std::vector<qz::Int>{3, 1, 2}));
    EXPECT_EQ(t.n64, 3);
    EXPECT_EQ(v.toList(), (std::vector<qz::Int>{1, 2, 3}));
    // Boxed vectors of any element.
    using BV = qz::Data::Vector::Vector<std::string>;
    Scripted u = script({1, 1});
    EXPECT_EQ(uniformShuffle(BV::fromList({"a", "b", "c"}), u)[0], "b");
}

TEST(Shuffles, PermutationsAreUniform) {
    Gen g = create();
    std::vector<long> counts(6, 0);
    for (int i = 0; i < 30000; ++i) {
        auto p = uniformPermutation<IVec>(3, g).toList();
        ASSERT_EQ(p[0] + p[1] + p[2], 3);
        ++counts[static_cast<std::size_t>(p[0] * 2 + (p[1] > p[2] ? 1 : 0))];
    }
    EXPECT_GT(chiSquarePValue(counts, std::vector<Double>(6, 1 / 6.0)), 1e-4);
    auto big = uniformPermutation<IVec>(1000, g).toList();
    std::vector<qz::Int> sorted = big;
    std::sort(sorted.begin(), sorted.end());
    std::vector<qz::Int> iota(1000);
    std::iota(iota.begin(), iota.end(), 0);
    EXPECT_EQ(sorted, iota);
}

TEST(Ziggurat, Tables) {
    const DVec& b = blocks();
    const DVec& r = ratios();
    ASSERT_EQ(b.size(), 129u);
    ASSERT_EQ(r.size(), 128u);
    EXPECT_EQ(b[0], 3.7130862467425505);
    EXPECT_EQ(b[1], 3.442619855899);
    EXPECT_EQ(b[2], 3.2230849845811416);
    EXPECT_EQ(b[3], 3.0832288582168683);
    EXPECT_EQ(b[64], 1.5330878776740433);
    EXPECT_EQ(b[126], 0.36287143109703196);
    EXPECT_EQ(b[127], 0.27232086481396467);
    EXPECT_EQ(b[128], 0.0);
    EXPECT_EQ(r[0], 0.9271586026096681);
    EXPECT_EQ(r[1], 0.9362302895738892);
    EXPECT_EQ(r[126], 0.7504610213889943);
    EXPECT_EQ(r[127], 0.0);
    for (std::size_t i = 0; i < 128; ++i) {
        EXPECT_LT(r[i], 1.0);
        EXPECT_GT(b[i], b[i + 1]);
    }
}

TEST(Ziggurat, Paths) {
    // Fast path; the index is the low seven bits of the 32-bit word.
    for (Word32 w : {Word32{5}, Word32{0x85}}) {
        Scripted s = script({wordFor(0.75)}, {w});
        EXPECT_EQ(standard(s), 0.5 * blocks()[5]);
        EXPECT_EQ(s.n64 + s.n32, 2);
    }
    // Tail: block 0 with |u| = 0.98; the first pair is rejected, the second accepted, and only
    // the pairs are drawn again.
    {
        Scripted s = script({wordFor(0.01), wordFor(0.001), wordFor(0.5), wordFor(0.5), wordFor(0.5)}, {0});
        Scripted pair1 = script({wordFor(0.001), wordFor(0.5)});
        const Double x1 = std::log(uniformPositiveUnitDouble(pair1)) / zigguratR;
        const Double y1 = std::log(uniformPositiveUnitDouble(pair1));
        ASSERT_TRUE(x1 * x1 > -2 * y1);
        Scripted pair2 = script({wordFor(0.5)});
        const Double x2 = std::log(uniformPositiveUnitDouble(pair2)) / zigguratR;
        const Double z = standard(s);
        EXPECT_EQ(z, x2 - zigguratR); // u < 0
        EXPECT_LE(z, -zigguratR);
        EXPECT_EQ(s.n64, 5);
        EXPECT_EQ(s.n32, 1);
    }
    // Wedge of block 127 (blocks[128] = 0 makes e above 1): a small c fails and the attempt
    // restarts from a new u and word; a c near 1 succeeds.
    {
        Scripted s = script({wordFor(0.75), wordFor(0.01), wordFor(0.75), ~Word64{0}}, {127, 127});
        EXPECT_EQ(standard(s), 0.5 * blocks()[127]);
        EXPECT_EQ(s.n64, 4);
        EXPECT_EQ(s.n32, 2);
    }
    // U = 1 gives u = 1, which never takes the fast path; in a wedge it makes d = 1, which no
    // c accepts, so the attempt restarts.
    {
        Scripted s = script({~Word64{0}, ~Word64{0}, wordFor(0.75)}, {9, 5});
        EXPECT_EQ(standard(s), 0.5 * blocks()[5]);
        EXPECT_EQ(s.n64, 3);
        EXPECT_EQ(s.n32, 2);
    }
    Scripted s = script({wordFor(0.75), wordFor(0.75)}, {5, 5});
    EXPECT_EQ(normal(2, 0, s), 2.0);
    EXPECT_EQ(normal(1, -2, s), 1 - 2 * (0.5 * blocks()[5]));
}

TEST(Ziggurat, NormalCdf) {
    Gen g = create();
    const std::vector<Double> edges{-3, -2, -1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2, 3};
    std::vector<Double> probs;
    auto phi = [](Double x) { return 0.5 * SF::erfc(-x / std::sqrt(2.0)); };
    Double prev = 0;
    for (Double e : edges) {
        probs.push_back(phi(e) - prev);
        prev = phi(e);
    }
    probs.push_back(1 - prev);
    std::vector<long> counts(probs.size(), 0);
    for (int i = 0; i < 200000; ++i) {
        const Double z = standard(g);
        std::size_t k = 0;
        while (k < edges.size() && z > edges[k]) ++k;
        ++counts[k];
    }
    EXPECT_GT(chiSquarePValue(counts, probs), 1e-4);
}

TEST(Gamma, ChecksAndDraws) {
    for (Double a : {0.0, -1.0, -inf}) {
        Scripted s;
        EXPECT_EQ(errorOf([&] { gamma(a, 1, s); }), prefix + "gamma: negative alpha parameter");
        EXPECT_EQ(s.n64 + s.n32, 0);
    }
    Scripted s;
    EXPECT_TRUE(std::isnan(gamma(nan, 1, s)));
    for (qz::Int k : {0, -3}) {
        Scripted t;
        EXPECT_EQ(errorOf([&] { chiSquare(k, t); }), prefix + "chiSquare: number of degrees of freedom must be positive");
        EXPECT_EQ(t.n64, 0);
    }
    // For one state: chiSquare k is twice gamma (k/2) 1; beta is x / (x + y) of two gammas.
    Counting c;
    for (int i = 0; i < 20; ++i) {
        for (qz::Int k : {1, 2, 5}) {
            Gen a = restore(save(c.g)), b = restore(save(c.g));
            const Double g1 = gamma(static_cast<Double>(k) / 2, 1, b);
            EXPECT_EQ(chiSquare(k, a), g1 + g1);
        }
        Gen a = restore(save(c.g)), b = restore(save(c.g));
        const Double x = gamma(2.5, 1, b), y = gamma(0.5, 1, b);
        EXPECT_EQ(beta(2.5, 0.5, a), x / (x + y));
        // Shape 0.5 takes one more unit draw than shape 1.5 from the same state, and scales
        // by y^2.
        Counting p, q;
        p.g = restore(save(c.g));
        q.g = restore(save(c.g));
        const Double h = gamma(0.5, 1, p), full = gamma(1.5, 1, q);
        EXPECT_EQ(p.n64, q.n64 + 1);
        const Double y2 = uniformPositiveUnitDouble(q);
        EXPECT_DOUBLE_EQ(h, ((std::pow(y2, 1.0 / 0.5) * (1.5 - 0.3333333333333333)) * (full / (1.5 - 0.3333333333333333))));
        c.g.uniformWord64();
    }
    // beta with a bad second shape fails after the first gamma's draws.
    Counting d;
    EXPECT_EQ(errorOf([&] { beta(2, -1, d); }), prefix + "gamma: negative alpha parameter");
    EXPECT_GT(d.n64, 0);
}

TEST(Gamma, Dirichlet) {
    Counting c;
    EXPECT_TRUE(dirichlet(std::vector<Double>{}, c).empty());
    EXPECT_EQ(c.draws(), 0);
    EXPECT_EQ(dirichlet(std::vector<Double>{3.0}, c), std::vector<Double>{1.0});
    auto xs = dirichlet(std::list<Double>{1, 2, 3, 0.5}, c);
    ASSERT_EQ(xs.size(), 4u);
    Double sum = 0;
    for (Double x : xs) {
        EXPECT_GE(x, 0);
        sum += x;
    }
    EXPECT_NEAR(sum, 1, 1e-12);
    Counting d;
    EXPECT_EQ(errorOf([&] { dirichlet(std::vector<Double>{1, 0, 2}, d); }), prefix + "gamma: negative alpha parameter");
    EXPECT_GT(d.n64, 0);
    // Any traversable structure, through its class tables: an optional shape.
    Counting e;
    EXPECT_EQ(dirichlet(std::optional<Double>{}, e), std::nullopt);
    EXPECT_EQ(e.draws(), 0);
    EXPECT_EQ(dirichlet(std::optional<Double>{3.0}, e), std::optional<Double>{1.0});
    EXPECT_GT(e.draws(), 0);
    Counting f;
    EXPECT_EQ(errorOf([&] { dirichlet(std::optional<Double>{-1.0}, f); }), prefix + "gamma: negative alpha parameter");
    EXPECT_EQ(f.draws(), 0);
}

TEST(Gamma, CdfAndMoments) {
    Gen g = create();
    for (Double a : {0.5, 1.0, 2.5, 9.0}) {
        SCOPED_TRACE(a);
        const std::vector<Double> edges{0.25 * a, 0.5 * a, 0.75 * a, a, 1.25 * a, 1.5 * a, 2 * a, 3 * a};
        std::vector<Double> probs;
        Double prev = 0;
        for (Double e : edges) {
            const Double cdf = SF::incompleteGamma(a, e / 2); // scale 2
            probs.push_back(cdf - prev);
            prev = cdf;
        }
        probs.push_back(1 - prev);
        std::vector<long> counts(probs.size(), 0);
        Double sum = 0;
        const int n = 40000;
        for (int i = 0; i < n; ++i) {
            const Double x = gamma(a, 2, g);
            sum += x;
            std::size_t k = 0;
            while (k < edges.size() && x > edges[k]) ++k;
            ++counts[k];
        }
        EXPECT_GT(chiSquarePValue(counts, probs), 1e-4);
        EXPECT_NEAR(sum / n, 2 * a, 6 * 2 * std::sqrt(a / n));
    }
}

} // namespace distributions_test_cpp
