/*
 * Holds the parts of the samplers that need no generator: the error raisers, the binomial
 * arithmetic and the ziggurat tables. Random values arrive as plain arguments, so nothing here
 * draws a word. For the rejection method btpeSetup fills one Btpe, which btpeAccept then reads for
 * each candidate; small means go through invertBinomial, which starts from powBySquaring. The
 * normal sampler's two tables are built together on first use and shared from then on.
 */
#include "System/Random/MWC/Distributions.hpp"

#include "Numeric/SpecFunctions/Internal.hpp"
#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"

#include <cmath>
#include <string>
#include <string_view>

namespace qz::System::Random::MWC::Distributions {

void pkgError(const std::string& function, const std::string& message, std::source_location where) {
    const int line = static_cast<int>(where.line()), col = static_cast<int>(where.column());
    // The file as the package names it, without the directories it was built in.
    std::string_view file = where.file_name();
    // The last "/src/" counts: "/a/src/System/X.cpp" becomes "System/X.cpp", and a path without
    // one stays whole.
    if (const auto cut = file.rfind("/src/"); cut != std::string_view::npos) file.remove_prefix(cut + 5);
    qz::error("System.Random.MWC.Distributions." + function + ": " + message,
              CallStack().push("pkgError", SrcLoc{"ranvik", "System.Random.MWC.Distributions", std::string(file),
                                                  line, col, line, col}));
}

namespace detail {

void geometricRange() { pkgError("geometric0", "probability out of [0,1] range"); }
void categoricalEmpty(const char* function) { pkgError(function, "empty weights!"); }
void categoricalBad() { pkgError("categorical", "bad weights!"); }
void binomialTrials() { pkgError("binomial", "number of trials must be positive"); }
void binomialProbability() {
    pkgError("binomial", "probability must be >= 0 and <= 1");
}
void permutationSize() { pkgError("uniformPermutation", "size must be >=0"); }
void gammaShape() { pkgError("gamma", "negative alpha parameter"); }
void chiSquareDegrees() {
    pkgError("chiSquare", "number of degrees of freedom must be positive");
}

Double powBySquaring(Double x, Int e) {
    if (e < 0) qz::error("Negative exponent");
    if (e == 0) return 1;
    // An e of 0 has returned already, as it would never leave this loop. With e = 6, x becomes x^2
    // and e 3, z takes x^2, then x becomes x^4 and e 1, giving x^4·x^2.
    while ((e & 1) == 0) {
        x = x * x;
        e >>= 1;
    }
    if (e == 1) return x;
    Double z = x;
    e >>= 1;
    x = x * x;
    for (;;) {
        while ((e & 1) == 0) {
            x = x * x;
            e >>= 1;
        }
        if (e == 1) return x * z;
        z = x * z;
        e >>= 1;
        x = x * x;
    }
}

Btpe btpeSetup(Int n, Double p) {
    namespace SF = Numeric::SpecFunctions::Internal;
    Btpe b{};
    const Double nd = static_cast<Double>(n);
    b.n = n;
    b.p = p;
    b.q = 1 - p;
    const Double np = nd * p;
    const Double npq = np * b.q;
    b.fM = np + p;
    b.M = floorToInt(b.fM);
    const Double Md = static_cast<Double>(b.M);
    // Ends in .5 as xM does, so xL and xR are whole: n = 100, p = 0.3 gives M = 30, p1 = 6.5, xL =
    // 24, xR = 37.
    b.p1 = std::floor(2.195 * std::sqrt(npq) - 4.6 * b.q) + 0.5;
    b.xM = Md + 0.5;
    b.xL = b.xM - b.p1;
    b.xR = b.xM + b.p1;
    b.c = 0.134 + 20.5 / (15.3 + Md);
    const Double aL = (b.fM - b.xL) / (b.fM - b.xL * p);
    b.lamL = aL * (1 + 0.5 * aL);
    const Double aR = (b.xR - b.fM) / (b.xR * b.q);
    b.lamR = aR * (1 + 0.5 * aR);
    // p1 to p4 are cumulative, so one uniform value in [0, p4] picks the region: centre, its
    // sides, left tail or right tail.
    b.p2 = b.p1 * ((b.c + 1) + b.c);
    b.p3 = b.p2 + b.c / b.lamL;
    b.p4 = b.p3 + b.c / b.lamR;
    b.lnMn = SF::logFactorial(b.M) + SF::logFactorial(n - b.M);
    b.lnPQ = std::log(p / b.q);
    return b;
}

// The right side is ln(P(y) / P(M)), about 0 at y = M. y must lie in 0..n; btpe tests the tail
// candidates for that first.
bool btpeAccept(const Btpe& b, Int y, Double v) {
    namespace SF = Numeric::SpecFunctions::Internal;
    const Double rhs = ((b.lnMn - SF::logFactorial(y)) - SF::logFactorial(b.n - y)) + static_cast<Double>(y - b.M) * b.lnPQ;
    return std::log(v) <= rhs;
}

} // namespace detail

Int invertBinomial(Int n, Double p, Double u) {
    const Double q = 1 - p;
    const Double s = p / q;
    const Double a = (static_cast<Double>(n) + 1) * s;
    Double r = detail::powBySquaring(q, n);
    Int x = 0;
    while (r < u && x < n) {
        u = u - r;
        x = x + 1;
        // P(x) / P(x-1) = s·(n - x + 1)/x = a/x - s. For n = 2, p = 0.5, u = 0.6: r = 0.25 leaves
        // u = 0.35, r becomes 0.5 and the result is 1.
        r = r * (a / static_cast<Double>(x) - s);
    }
    return x;
}

namespace {
using ZigTable = Data::Vector::Unboxed::Vector<Double>;
// Built once: the recurrence from (r, f(r)), 126 steps, with the C library's exp, log and sqrt.
struct Ziggurat {
    ZigTable blocks, ratios;
    Ziggurat() {
        constexpr Double r = zigguratR;
        constexpr Double v = 9.91256303526217e-3;
        // The exponent is -r²/2, so it has to change together with r.
        const Double fr = std::exp(-5.925815736115027);
        auto bs = ZigTable::Mutable::basicUnsafeNew(129);
        // Width of a rectangle of height f(r) and area v, standing for the base strip and the
        // tail; it exceeds r, so ratios[0] is below 1.
        bs.basicUnsafeWrite(0, v / fr);
        bs.basicUnsafeWrite(1, r);
        Double x = r, g = fr;
        for (Int k = 2; k < 128; ++k) {
            // Solves x·(f(h) - f(x)) = v for h, which gives each block the same area v.
            const Double h = std::sqrt(-(2 * std::log(v / x + g)));
            bs.basicUnsafeWrite(k, h);
            x = h;
            g = std::exp(-(0.5 * h * h));
        }
        // Set rather than computed: v / x + g is about 1 here, and rounding above 1 would take the
        // root of a negative number. It makes ratios[127] 0, so that block never passes the quick
        // test.
        bs.basicUnsafeWrite(128, 0.0);
        auto rs = ZigTable::Mutable::basicUnsafeNew(128);
        for (Int i = 0; i < 128; ++i) rs.basicUnsafeWrite(i, bs.basicUnsafeRead(i + 1) / bs.basicUnsafeRead(i));
        blocks = ZigTable::basicUnsafeFreeze(bs);
        ratios = ZigTable::basicUnsafeFreeze(rs);
    }
};
const Ziggurat& ziggurat() {
    // `standard` keeps raw pointers into these tables, so they must stay in place and unchanged
    // once built.
    static const Ziggurat z;
    return z;
}
} // namespace

const ZigTable& blocks() { return ziggurat().blocks; }
const ZigTable& ratios() { return ziggurat().ratios; }

} // namespace qz::System::Random::MWC::Distributions
