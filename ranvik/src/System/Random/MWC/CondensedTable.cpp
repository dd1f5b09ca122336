#include "System/Random/MWC/CondensedTable.hpp"

#include "Data/Stream/Monadic/Error.hpp"
#include "Data/Vector/Generic/Mutable.hpp"
#include "Numeric/SpecFunctions/Internal.hpp"
#include "System/Random/MWC/Distributions.hpp"
#include "qz/Exception.hpp"

#include <algorithm>
#include <cmath>

namespace qz::System::Random::MWC::CondensedTable {

namespace {
ErrorCall moduleError(const std::string& function, const std::string& message) {
    return ErrorCall("System.Random.MWC.CondensedTable." + function + ": " + message,
                     CallStack().push("error", SrcLoc{"ranvik", "System.Random.MWC.CondensedTable",
                                                      "./System/Random/MWC/CondensedTable", 278, 5, 278, 10}));
}
} // namespace

void pkgError(const std::string& function, const std::string& message) { throw moduleError(function, message); }

namespace detail {

// Each failure is one constant: every raise carries the same text and frame.
void emptyTable() {
    static const ErrorCall e = moduleError("tableFromIntWeights", "empty table");
    throw e;
}
void emptyOutcomes() {
    static const ErrorCall e = moduleError("tableFromProbabilities", "empty vector of outcomes");
    throw e;
}
void noPositiveWeights() {
    static const ErrorCall e = moduleError("tableFromWeights", "no positive weights");
    throw e;
}

Word32 probabilityWeight(Double p) noexcept {
    const Double x = p * 4294967296.0;
    if (x > 4294967295.0) return 4294967295u;
    return static_cast<Word32>(std::nearbyint(x));
}

void correctWeights(Word32* w, Int n) {
    constexpr Int target = Int{1} << 32;
    Int delta = -target;
    for (Int i = 0; i < n; ++i) delta += w[i];
    if (delta == 0) return;
    const Int sign = delta < 0 ? 1 : -1; // the unit each visited weight moves by
    // One pass in order over the weights of at least `limit`; true when the sum is reached.
    auto pass = [&](Word32 limit) {
        for (Int i = 0; i < n; ++i) {
            if (w[i] < limit) continue;
            w[i] = static_cast<Word32>(static_cast<Int>(w[i]) + sign);
            delta += sign;
            if (delta == 0) return true;
        }
        return false;
    };
    if (pass(255)) return;
    // Every later pass visits the weights still at least 1, each by one unit. Whole passes
    // that leave some distance are applied at once: raising weights keeps all n of them in
    // play; lowering them drops each weight from the passes once it reaches 0, in order of
    // size, so the passes are counted off between those drops.
    const Int dist = delta < 0 ? -delta : delta;
    if (sign > 0) {
        const Int whole = (dist - 1) / n;
        for (Int i = 0; i < n; ++i) w[i] = static_cast<Word32>(w[i] + whole);
        delta += whole * n;
    } else {
        std::vector<Word32> sorted;
        for (Int i = 0; i < n; ++i)
            if (w[i] >= 1) sorted.push_back(w[i]);
        std::sort(sorted.begin(), sorted.end());
        Int lowered = 0, left = delta; // passes done in bulk; distance still to go
        std::size_t next = 0;          // the first weight still above `lowered`
        for (;;) {
            while (next < sorted.size() && sorted[next] <= lowered) ++next;
            const Int active = static_cast<Int>(sorted.size() - next);
            const Int k = std::min<Int>(sorted[next] - lowered, (left - 1) / active);
            if (k == 0) break;
            lowered += k;
            left -= k * active;
        }
        for (Int i = 0; i < n; ++i) w[i] = w[i] > lowered ? static_cast<Word32>(w[i] - lowered) : 0;
        delta = left;
    }
    // The distance left is at most one pass over the weights still in play.
    while (!pass(1)) {
    }
}

} // namespace detail

IntTable tableFromProbabilitiesInt(const Int* outcomes, const Double* probabilities, Int n) {
    bool any = false;
    for (Int i = 0; i < n && !any; ++i) any = probabilities[i] > 0;
    if (!any) detail::emptyOutcomes();
    std::vector<Int> at;
    std::vector<Word32> w;
    detail::keepWeights(n, [&](Int i) { return probabilities[i]; }, at, w);
    return detail::layOut<Data::Vector::Unboxed::VectorF, Int>(
        static_cast<Int>(at.size()), [&](Int j) { return outcomes[at[static_cast<std::size_t>(j)]]; }, w);
}

namespace {
constexpr Double cutOff = 0x1p-33;

[[noreturn]] void tableError(const char* function, const char* message) { throw moduleError(function, message); }

IntTable certain(Int k) {
    const Double one = 1.0;
    return tableFromProbabilitiesInt(&k, &one, 1);
}

// ⌊lambda⌋ by truncation and a step down; NaN, infinities and values from 2^63 up give -2^63.
Int floorLambda(Double lambda) noexcept {
    if (!(lambda > -0x1p63 && lambda < 0x1p63)) return INT64_MIN;
    Int m = static_cast<Int>(lambda);
    if (static_cast<Double>(m) > lambda) --m;
    return m;
}
} // namespace

IntTable tablePoisson(Double lambda) {
    if (lambda < 0) tableError("tablePoisson", "negative lambda");
    std::vector<Int> ks;
    std::vector<Double> ps;
    auto walkUp = [&](Int k, Double p) {
        while (!(p < cutOff)) {
            ks.push_back(k);
            ps.push_back(p);
            p = (p * lambda) / static_cast<Double>(k + 1);
            k = k + 1;
        }
    };
    if (lambda < 22.8) {
        walkUp(0, std::exp(-lambda));
    } else {
        const Int m = floorLambda(lambda);
        const Double pm = std::exp((static_cast<Double>(m) * std::log(lambda) - lambda) -
                                   Numeric::SpecFunctions::Internal::logFactorial(m));
        // Far out, m·ln lambda and ln m! cancel to noise. A mode probability that is not below
        // 1 (it is about 1/sqrt(2π·lambda) in truth) would walk up for ever, or for billions of
        // steps at exactly 1.
        if (!(pm < 1)) tableError("tablePoisson", "lambda too large");
        walkUp(m, pm);
        if (pm < cutOff) {
            using namespace Data::Stream::Monadic;
            emptyStreamError(ErrorSite::tail,
                             CallStack().push("tail", SrcLoc{"vector", "Data.Vector.Fusion.Bundle.Monadic",
                                                             "src/Data/Vector/Fusion/Bundle/Monadic", 274, 51, 274, 57}));
        }
        Double p = (pm / lambda) * static_cast<Double>(m);
        for (Int k = m - 1; !(p < cutOff); --k) {
            ks.push_back(k);
            ps.push_back(p);
            p = (p / lambda) * static_cast<Double>(k);
        }
    }
    return tableFromProbabilitiesInt(ks.data(), ps.data(), static_cast<Int>(ks.size()));
}

IntTable tableBinomial(Int n, Double p) {
    if (n <= 0) tableError("tableBinomial", "non-positive number of tries");
    if (p == 0) return certain(0);
    if (p == 1) return certain(n);
    if (!(p > 0 && p < 1)) tableError("tableBinomial", "probability is out of range");
    Int count;
    if (__builtin_add_overflow(n, 1, &count)) Data::Vector::Generic::Mutable::checkNewLength(n, 2 * sizeof(Double));
    Data::Vector::Generic::Mutable::checkNewLength(count, sizeof(Int) + sizeof(Double));
    const Double h = p / (1 - p);
    std::vector<Int> ks(static_cast<std::size_t>(count));
    std::vector<Double> ps(static_cast<std::size_t>(count));
    Double pk = Distributions::detail::powBySquaring(1 - p, n);
    for (Int k = 0; k <= n; ++k) {
        ks[static_cast<std::size_t>(k)] = k;
        ps[static_cast<std::size_t>(k)] = pk;
        pk = ((pk * static_cast<Double>(n - k)) * h) / static_cast<Double>(k + 1);
    }
    return tableFromProbabilitiesInt(ks.data(), ps.data(), count);
}

const Data::Typeable::TyCon& condensedTableTyCon() {
    namespace T = Data::Typeable;
    static const T::TyCon c = T::mkTyCon(U"ranvik", U"System.Random.MWC.CondensedTable", U"CondensedTable", 0,
                                         T::KindRep(T::KindRepFun{T::typeArrowsKindRep(1), T::typeArrowsKindRep(1)}));
    return c;
}

} // namespace qz::System::Random::MWC::CondensedTable
