#include "Numeric/Sum.hpp"

#include "Numeric/Numbrel/Internal/ShowFields.hpp"

#include <algorithm>

namespace qz::Numeric::Sum {

namespace {

constexpr std::size_t leafMost = 256;

double leaf(const double* p, std::size_t n) noexcept {
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i) s = s + p[i];
    return s;
}

// K plain sums of neighbouring leaves, each from +0.0 in index order, run side by side: each
// is the same chain of additions as on its own, so the results are the same to the bit, but a
// chain no longer waits on the one before it. The leaves of one node differ in length by at
// most one; the longer ones finish after the common part.
template <std::size_t K>
void leaves(const double* const (&p)[K], const std::size_t (&n)[K], double (&out)[K]) noexcept {
    std::size_t common = n[0];
    for (std::size_t k = 1; k < K; ++k) common = std::min(common, n[k]);
    double s[K] = {};
    for (std::size_t i = 0; i < common; ++i)
        for (std::size_t k = 0; k < K; ++k) s[k] = s[k] + p[k][i];
    for (std::size_t k = 0; k < K; ++k)
        for (std::size_t i = common; i < n[k]; ++i) s[k] = s[k] + p[k][i];
    for (std::size_t k = 0; k < K; ++k) out[k] = s[k];
}

double node(const double* p, std::size_t n) noexcept {
    if (n <= leafMost) return leaf(p, n);
    const std::size_t h = n >> 1, r = n - h;
    if (r <= leafMost) {
        // Two leaves.
        double s[2];
        leaves<2>({p, p + h}, {h, r}, s);
        return s[0] + s[1];
    }
    if (h > leafMost && r <= 2 * leafMost) {
        // Two nodes of two leaves each.
        const std::size_t h0 = h >> 1, h1 = r >> 1;
        double s[4];
        leaves<4>({p, p + h0, p + h, p + h + h1}, {h0, h - h0, h1, r - h1}, s);
        return (s[0] + s[1]) + (s[2] + s[3]);
    }
    const double a = node(p, h);
    return a + node(p + h, r);
}

} // namespace

double pairwiseSum(std::span<const double> v) noexcept { return node(v.data(), v.size()); }

} // namespace qz::Numeric::Sum

namespace qz {
using Numeric::Numbrel::Internal::showFields;

void ShowInstance<Numeric::Sum::KahanSum>::showsPrec(Int d, const Numeric::Sum::KahanSum& k, String& out) {
    showFields(d, U"KahanSum", {k.s, k.c}, out);
}
void ShowInstance<Numeric::Sum::KBNSum>::showsPrec(Int d, const Numeric::Sum::KBNSum& k, String& out) {
    showFields(d, U"KBNSum", {k.s, k.c}, out);
}
void ShowInstance<Numeric::Sum::KB2Sum>::showsPrec(Int d, const Numeric::Sum::KB2Sum& k, String& out) {
    showFields(d, U"KB2Sum", {k.s, k.c, k.cc}, out);
}
} // namespace qz
