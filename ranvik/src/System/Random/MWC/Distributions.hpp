#pragma once
// Non-uniform samplers over any stateful generator (the multiply-with-carry Gen among them):
// Bernoulli, exponential, geometric, categorical, binomial, normal (ziggurat), gamma and its
// family, and uniform shuffles and permutations.
//
//   Gen g = create();
//   Double z = standard(g);
//   Int k = binomial(100, 0.3, g);
//   qz::IO<Double> act = normal<qz::IOm>(0, 1, g);   // draws when run
//
// Each sampler takes its parameters and the generator last, and draws only through the
// generator's `uniformWord64` (and, for the ziggurat's block index, `uniformWord32`); the words
// it draws and their order are part of its contract, as are its results to the last bit.
// Parameter errors come before the first draw and read
// "System.Random.MWC.Distributions.<function>: <text>", with the call site.
#include "Control/Monad/Primitive.hpp"
#include "Data/Vector/Generic.hpp"
#include "Data/Vector/Unboxed.hpp"
#include "System/Random/Internal.hpp"
#include "qz/Monad.hpp"
#include "qz/Traversable.hpp"
#include "qz/Types.hpp"

#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

namespace qz::System::Random::MWC::Distributions {

using Random::Internal::StatefulGen;

// Raises "System.Random.MWC.Distributions." + function + ": " + message, with the calling site.
[[noreturn]] void pkgError(const std::string& function, const std::string& message,
                           std::source_location where = std::source_location::current());

// ---------------------------------------------------------------------------------------
// Derived draws

// The double nearest to one 64-bit word, over 2^64: [0, 1], exactly 1 from 2^64 - 1024 up.
template <StatefulGen G>
Double uniformUnitDouble(G& g) {
    return static_cast<Double>(Random::Internal::uniformWord64(g)) * 0x1p-64;
}
// The same plus 2^-65: (0, 1].
template <StatefulGen G>
Double uniformPositiveUnitDouble(G& g) {
    return uniformUnitDouble(g) + 0x1p-65;
}
// Between the bounds inclusive: words masked to the distance's width, drawn again while above
// it; the sum is taken on unsigned words.
template <StatefulGen G>
Int uniformIntInRange(Int a, Int b, G& g) {
    const Int base = a < b ? a : b;
    const Word64 r = a < b ? static_cast<Word64>(b) - static_cast<Word64>(a) : static_cast<Word64>(a) - static_cast<Word64>(b);
    const Word64 mask = ~Word64{0} >> std::countl_zero(r | 1);
    for (;;) {
        const Word64 x = Random::Internal::uniformWord64(g) & mask;
        if (x <= r) return static_cast<Int>(static_cast<Word64>(base) + x);
    }
}
// In [0, h]: 0 and an infinite h take no word; otherwise one word gives x in [0, 0.5] from its
// low 63 bits, and its top bit chooses h·x or h - h·x.
template <StatefulGen G>
Double uniformDoubleInRange(Double h, G& g) {
    if (h == 0 || std::isinf(h)) return h;
    const Word64 w = Random::Internal::uniformWord64(g);
    const Double x = static_cast<Double>(w & 0x7fffffffffffffffULL) * 0x1p-64;
    return (w >> 63) != 0 ? h * x : h - h * x;
}

namespace detail {
// ⌊x⌋ as an Int; beyond the Int range (and NaN) the nearer end of it, so that a caller's range
// test rejects the value without an undefined conversion.
inline Int floorToInt(Double x) noexcept {
    const Double f = std::floor(x);
    if (!(f >= -0x1p63)) return INT64_MIN;
    if (f >= 0x1p63) return INT64_MAX;
    return static_cast<Int>(f);
}
} // namespace detail

// ---------------------------------------------------------------------------------------
// Simple deviates

// True exactly when U < p; p is not checked.
template <StatefulGen G>
bool bernoulli(Double p, G& g) {
    return uniformPositiveUnitDouble(g) < p;
}
// -(ln U / b); b is not checked.
template <StatefulGen G>
Double exponential(Double b, G& g) {
    const Double x = uniformPositiveUnitDouble(g);
    return -(std::log(x) / b);
}
// a - ln((1 - U) + U·e^(-s·(b - a))) / s; nothing is checked.
template <StatefulGen G>
Double truncatedExp(Double s, std::pair<Double, Double> ab, G& g) {
    const Double d = s * (ab.second - ab.first);
    const Double u = uniformPositiveUnitDouble(g);
    return ab.first - std::log((1 - u) + u * std::exp(-d)) / s;
}

namespace detail {
[[noreturn]] void geometricRange();
// ⌊q⌋ of ln U / ln(1 - p), which is >= 0 or -0: a quotient that is not finite or reaches 2^63
// gives the largest Int, NaN gives 0.
inline Int geometricFloor(Double q) noexcept {
    if (q != q) return 0;
    if (!std::isfinite(q) || q >= 0x1p63) return INT64_MAX;
    return floorToInt(q);
}
} // namespace detail

// Failures before the first success: p = 1 gives 0 without a draw; p outside (0, 1] (NaN
// included) raises the "geometric0" error.
template <StatefulGen G>
Int geometric0(Double p, G& g) {
    if (p == 1) return 0;
    if (!(p > 0 && p < 1)) detail::geometricRange();
    const Double q = std::log(1 - p);
    const Double u = uniformPositiveUnitDouble(g);
    return detail::geometricFloor(std::log(u) / q);
}
// Trials up to the first success: geometric0 plus one, with its checks and message.
template <StatefulGen G>
Int geometric1(Double p, G& g) {
    // geometric0's largest Int (a p so small that ln(1 - p) is 0) stays the largest: one more
    // would wrap to a negative count.
    const Int n = geometric0(p, g);
    return n == INT64_MAX ? n : n + 1;
}

// ---------------------------------------------------------------------------------------
// Categorical

template <class V>
concept DoubleVector = !requires { typename V::template apply<int>; } && // not a monad tag
                       requires(const V& v, Int i) {
    { Data::Vector::Generic::VectorInstance<V>::basicLength(v) } -> std::convertible_to<Int>;
    { Data::Vector::Generic::VectorInstance<V>::basicUnsafeIndexM(v, i).unBox } -> std::convertible_to<Double>;
};
namespace detail {
// A weight vector read through its generic-vector table, as any vector type of the class is.
template <class V>
Int weightCount(const V& v) {
    return Data::Vector::Generic::VectorInstance<V>::basicLength(v);
}
template <class V>
Double weightAt(const V& v, Int i) {
    return static_cast<Double>(Data::Vector::Generic::VectorInstance<V>::basicUnsafeIndexM(v, i).unBox);
}
} // namespace detail

namespace detail {
// The smallest i whose running sum (left to right) reaches total·u; -1 when none does (a
// comparison with NaN is false).
template <class At>
Int pickCumulative(Int n, At at, Double u) {
    std::vector<Double> c(static_cast<std::size_t>(n));
    Double sum = 0;
    for (Int i = 0; i < n; ++i) c[static_cast<std::size_t>(i)] = sum = sum + at(i);
    const Double p = sum * u;
    for (Int i = 0; i < n; ++i)
        if (c[static_cast<std::size_t>(i)] >= p) return i;
    return -1;
}
[[noreturn]] void categoricalEmpty(const char* function);
[[noreturn]] void categoricalBad();
} // namespace detail

// An index drawn with probability proportional to its weight; one word.
template <DoubleVector V, StatefulGen G>
Int categorical(const V& weights, G& g) {
    const Int n = detail::weightCount(weights);
    if (n == 0) detail::categoricalEmpty("categorical");
    const Double u = uniformPositiveUnitDouble(g);
    const Int i = detail::pickCumulative(n, [&](Int k) { return detail::weightAt(weights, k); }, u);
    if (i < 0) detail::categoricalBad();
    return i;
}
// The same for natural logarithms of weights: each is exponentiated against the largest.
template <DoubleVector V, StatefulGen G>
Int logCategorical(const V& logWeights, G& g) {
    const Int n = detail::weightCount(logWeights);
    if (n == 0) detail::categoricalEmpty("logCategorical");
    Double m = detail::weightAt(logWeights, 0);
    for (Int i = 1; i < n; ++i) {
        const Double x = detail::weightAt(logWeights, i);
        if (x >= m) m = x;
    }
    const Double u = uniformPositiveUnitDouble(g);
    const Int i = detail::pickCumulative(n, [&](Int k) { return std::exp(detail::weightAt(logWeights, k) - m); }, u);
    if (i < 0) detail::categoricalBad();
    return i;
}

// ---------------------------------------------------------------------------------------
// Binomial

// The inversion walk for a given uniform value u: r = q^n, then r·(a/x - s) per step while
// r < u, u losing r each time. The walk stops at n when u exceeds the floating total.
Int invertBinomial(Int n, Double p, Double u);

namespace detail {
// x^e by repeated squaring: the powers of the set bits of e, lowest first, each next one the
// left factor. e = 0 gives 1; a negative e raises "Negative exponent".
Double powBySquaring(Double x, Int e);

// The rejection method's constants for one call, p in (0, 1/2] and n·p >= 10.
struct Btpe {
    Int n, M;
    Double p, q, xM, xL, xR, c, lamL, lamR, p1, p2, p3, p4, fM;
    Double lnMn; // ln M! + ln (n - M)!
    Double lnPQ; // ln (p / q)
};
Btpe btpeSetup(Int n, Double p);
// ln v <= ln M! + ln (n-M)! - ln y! - ln (n-y)! + (y - M)·ln(p/q), summed left to right.
bool btpeAccept(const Btpe& b, Int y, Double v);
[[noreturn]] void binomialTrials();
[[noreturn]] void binomialProbability();

template <StatefulGen G>
Int btpe(const Btpe& b, G& g) {
    for (;;) {
        const Double u = uniformDoubleInRange(b.p4, g);
        Double v = uniformPositiveUnitDouble(g);
        Int y;
        if (u <= b.p1) return floorToInt((b.xM - b.p1 * v) + u);
        if (u <= b.p2) {
            const Double x = b.xL + (u - b.p1) / b.c;
            v = (v * b.c + 1) - std::fabs(x - b.xM) / b.p1;
            if (v > 1 || v <= 0) continue;
            y = floorToInt(x);
        } else if (u <= b.p3) {
            y = floorToInt(b.xL + std::log(v) / b.lamL);
            if (y < 0) continue;
            v = v * (u - b.p2) * b.lamL;
        } else {
            y = floorToInt(b.xR - std::log(v) / b.lamR);
            if (y > b.n) continue;
            v = v * (u - b.p3) * b.lamR;
        }
        if (btpeAccept(b, y, v)) return y;
    }
}

template <StatefulGen G>
Int binomialSample(Int n, Double p, G& g) {
    if (static_cast<Double>(n) * p < 10) return invertBinomial(n, p, uniformPositiveUnitDouble(g));
    return btpe(btpeSetup(n, p), g);
}
} // namespace detail

// Successes in n trials of probability p: inversion for means below 10, else BTPE with the
// exact log-factorial test; probabilities above 1/2 are mirrored.
template <StatefulGen G>
Int binomial(Int n, Double p, G& g) {
    if (n <= 0) detail::binomialTrials();
    if (p < 0 || p > 1) detail::binomialProbability();
    if (p == 0) return 0;
    if (p == 1) return n;
    if (p <= 0.5) return detail::binomialSample(n, p, g);
    if (p > 0.5) return n - detail::binomialSample(n, 1 - p, g);
    detail::binomialProbability();
}

// ---------------------------------------------------------------------------------------
// Shuffles and permutations

// Forward Fisher-Yates: for i = 0 .. n-2, j uniform in [i, n-1], then i and j exchange.
template <class MV, StatefulGen G>
void uniformShuffleM(const MV& mv, G& g) {
    const Int n = mv.basicLength();
    for (Int i = 0; i + 1 < n; ++i) {
        const Int j = uniformIntInRange(i, n - 1, g);
        auto a = mv.basicUnsafeRead(i);
        auto b = mv.basicUnsafeRead(j);
        mv.basicUnsafeWrite(i, b);
        mv.basicUnsafeWrite(j, a);
    }
}
// A shuffled copy; a vector of length 0 or 1 is returned itself, with no draw.
template <class V, StatefulGen G>
V uniformShuffle(const V& v, G& g) {
    const Int n = v.basicLength();
    if (n <= 1) return v;
    auto mv = V::Mutable::basicUnsafeNew(n);
    mv.basicUnsafeCopy(v.basicUnsafeThaw());
    uniformShuffleM(mv, g);
    return V::basicUnsafeFreeze(mv);
}

namespace detail {
[[noreturn]] void permutationSize();
}
// 0 .. n-1 in random order, as a vector of Ints of the caller's type V.
template <class V, StatefulGen G>
V uniformPermutation(Int n, G& g) {
    if (n < 0) detail::permutationSize();
    auto mv = V::Mutable::basicUnsafeNew(n);
    for (Int i = 0; i < n; ++i) mv.basicUnsafeWrite(i, i);
    return uniformShuffle(V::basicUnsafeFreeze(mv), g);
}

// ---------------------------------------------------------------------------------------
// Normal deviates: the 128-block ziggurat

// The block edges, 129 entries: v / f(r), r, 126 by recurrence, 0. Built once, on first use.
const Data::Vector::Unboxed::Vector<Double>& blocks();
// ratios[i] = blocks[i+1] / blocks[i], 128 entries.
const Data::Vector::Unboxed::Vector<Double>& ratios();
inline constexpr Double zigguratR = 3.442619855899;

template <StatefulGen G>
Double standard(G& g) {
    static const Double* const bs = blocks().data();
    static const Double* const rs = ratios().data();
    for (;;) {
        const Double U = uniformPositiveUnitDouble(g);
        const Double u = (U + U) - 1;
        const Word32 i = Random::Internal::uniformWord32(g) & 127;
        if (rs[i] > std::fabs(u)) return u * bs[i];
        if (i == 0) {
            for (;;) {
                const Double x = std::log(uniformPositiveUnitDouble(g)) / zigguratR;
                const Double y = std::log(uniformPositiveUnitDouble(g));
                if (!(x * x > -2 * y)) return u < 0 ? x - zigguratR : zigguratR - x;
            }
        }
        const Double x = u * bs[i];
        const Double xx = x * x;
        const Double d = std::exp(-(0.5 * (bs[i] * bs[i] - xx)));
        const Double e = std::exp(-(0.5 * (bs[i + 1] * bs[i + 1] - xx)));
        const Double c = uniformPositiveUnitDouble(g);
        if (e + c * (d - e) < 1) return x;
    }
}
// m + s·z, z drawn as by `standard`; nothing is checked.
template <StatefulGen G>
Double normal(Double m, Double s, G& g) {
    return m + s * standard(g);
}

// ---------------------------------------------------------------------------------------
// Gamma, chi-square, beta, Dirichlet

namespace detail {
[[noreturn]] void gammaShape();
[[noreturn]] void chiSquareDegrees();
} // namespace detail

// Marsaglia and Tsang's squeeze and rejection; a shape below 1 draws at shape + 1 and scales
// by y^(1/a) with one more unit draw. A shape of 0 or less raises before any draw.
template <StatefulGen G>
Double gamma(Double a, Double b, G& g) {
    if (0 >= a) detail::gammaShape();
    const Double a1 = a < 1 ? a + 1 : a;
    const Double d = a1 - 0.3333333333333333;
    const Double c = 1 / std::sqrt(d * 9.0);
    for (;;) {
        Double x, t;
        do {
            x = standard(g);
            t = c * x + 1;
        } while (t <= 0);
        const Double v = (t * t) * t;
        const Double u = uniformPositiveUnitDouble(g);
        const Double x2 = x * x;
        if (u > 1 - 0.0331 * (x2 * x2) && std::log(u) > 0.5 * x2 + d * (1 - v + std::log(v))) continue;
        if (a < 1) {
            const Double y = uniformPositiveUnitDouble(g);
            return ((std::pow(y, 1.0 / a) * d) * v) * b;
        }
        return (d * v) * b;
    }
}
// Twice a gamma deviate of shape k/2.
template <StatefulGen G>
Double chiSquare(Int k, G& g) {
    if (k <= 0) detail::chiSquareDegrees();
    const Double x = gamma(static_cast<Double>(k) * 0.5, 1, g);
    return x + x;
}
// x / (x + y) for gamma deviates of the two shapes, drawn in that order.
template <StatefulGen G>
Double beta(Double a, Double b, G& g) {
    const Double x = gamma(a, 1, g);
    const Double y = gamma(b, 1, g);
    return x / (x + y);
}
namespace detail {
template <class T>
concept TraversableShapes = requires { typename TagOfTrait<T>::type; } && Traversable<TagOf<T>>;
} // namespace detail

// One gamma deviate per shape, drawn through the structure's traversal in its order, each
// divided by the strict left fold of their sum; the quotients keep its shape. Any structure
// of the Traversable class serves (lists, optional values, ...).
template <class T, StatefulGen G>
    requires detail::TraversableShapes<T>
T dirichlet(const T& shapes, G& g) {
    using Data::Functor::Identity::Identity;
    const T drawn =
        qz::traverse<IdentityM>([&](Double a) { return Identity<Double>{gamma(a, 1, g)}; }, shapes).runIdentity;
    const Double total = qz::foldl_([](Double acc, Double x) { return acc + x; }, 0.0, drawn);
    return qz::fmap([total](Double x) { return x / total; }, drawn);
}
// Containers without class tables whose elements are doubles iterating in order (linked
// lists, arrays): the same draws, total and quotients, in place.
template <class C, StatefulGen G>
    requires(!detail::TraversableShapes<C>) && requires(C& c) {
        { *c.begin() } -> std::convertible_to<Double&>;
    }
C dirichlet(C shapes, G& g) {
    for (auto& x : shapes) x = gamma(x, 1, g);
    Double total = 0.0;
    for (const auto& x : shapes) total += x;
    for (auto& x : shapes) x = x / total;
    return shapes;
}

// ---------------------------------------------------------------------------------------
// The samplers as actions of a primitive monad M (IO, ST and transformers over them): the
// action draws when it is run, afresh on every run, and raises a parameter error then. The
// generator, and for uniformShuffleM the vector, must outlive the action.

namespace PM = Control::Monad::Primitive;

template <PM::PrimMonad M, StatefulGen G>
auto bernoulli(Double p, G& g) {
    return PM::primitive<M>([p, &g] { return bernoulli(p, g); });
}
template <PM::PrimMonad M, StatefulGen G>
auto exponential(Double b, G& g) {
    return PM::primitive<M>([b, &g] { return exponential(b, g); });
}
template <PM::PrimMonad M, StatefulGen G>
auto truncatedExp(Double s, std::pair<Double, Double> ab, G& g) {
    return PM::primitive<M>([s, ab, &g] { return truncatedExp(s, ab, g); });
}
template <PM::PrimMonad M, StatefulGen G>
auto geometric0(Double p, G& g) {
    return PM::primitive<M>([p, &g] { return geometric0(p, g); });
}
template <PM::PrimMonad M, StatefulGen G>
auto geometric1(Double p, G& g) {
    return PM::primitive<M>([p, &g] { return geometric1(p, g); });
}
template <PM::PrimMonad M, DoubleVector V, StatefulGen G>
auto categorical(V weights, G& g) {
    return PM::primitive<M>([weights = std::move(weights), &g] { return categorical(weights, g); });
}
template <PM::PrimMonad M, DoubleVector V, StatefulGen G>
auto logCategorical(V logWeights, G& g) {
    return PM::primitive<M>([logWeights = std::move(logWeights), &g] { return logCategorical(logWeights, g); });
}
template <PM::PrimMonad M, StatefulGen G>
auto binomial(Int n, Double p, G& g) {
    return PM::primitive<M>([n, p, &g] { return binomial(n, p, g); });
}
template <PM::PrimMonad M, class MV, StatefulGen G>
auto uniformShuffleM(MV mv, G& g) {
    return PM::primitive_<M>([mv = std::move(mv), &g] { uniformShuffleM(mv, g); });
}
template <PM::PrimMonad M, class V, StatefulGen G>
    requires requires(const V& v) { v.basicLength(); }
auto uniformShuffle(V v, G& g) {
    return PM::primitive<M>([v = std::move(v), &g] { return uniformShuffle(v, g); });
}
template <class V, PM::PrimMonad M, StatefulGen G>
auto uniformPermutation(Int n, G& g) {
    return PM::primitive<M>([n, &g] { return uniformPermutation<V>(n, g); });
}
template <PM::PrimMonad M, StatefulGen G>
auto standard(G& g) {
    return PM::primitive<M>([&g] { return standard(g); });
}
template <PM::PrimMonad M, StatefulGen G>
auto normal(Double m, Double s, G& g) {
    return PM::primitive<M>([m, s, &g] { return normal(m, s, g); });
}
template <PM::PrimMonad M, StatefulGen G>
auto gamma(Double a, Double b, G& g) {
    return PM::primitive<M>([a, b, &g] { return gamma(a, b, g); });
}
template <PM::PrimMonad M, StatefulGen G>
auto chiSquare(Int k, G& g) {
    return PM::primitive<M>([k, &g] { return chiSquare(k, g); });
}
template <PM::PrimMonad M, StatefulGen G>
auto beta(Double a, Double b, G& g) {
    return PM::primitive<M>([a, b, &g] { return beta(a, b, g); });
}
template <PM::PrimMonad M, class T, StatefulGen G>
auto dirichlet(T shapes, G& g) {
    return PM::primitive<M>([shapes = std::move(shapes), &g] { return dirichlet(shapes, g); });
}

} // namespace qz::System::Random::MWC::Distributions
