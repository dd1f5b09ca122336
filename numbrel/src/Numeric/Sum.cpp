#include "Numeric/Sum.hpp"

#include "Numeric/Numbrel/Internal/ShowFields.hpp"

#include "Data/Typeable.hpp"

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

namespace qz::Numeric::Sum {

namespace {
namespace Ty = qz::Data::Typeable;
using Ty::KindRep;

KindRep arrow(KindRep a, KindRep b) { return Ty::KindRepFun{std::move(a), std::move(b)}; }
KindRep con(const Ty::TyCon& c, std::vector<KindRep> args = {}) { return Ty::KindRepTyConApp{c, std::move(args)}; }
KindRep dbl() { return con(Ty::TyCons::Double()); }
KindRep of(const Ty::SomeTypeRep& r) { return con(Ty::typeRepTyCon(r)); }
// The unboxed vectors' families, as the kinds of the vector constructors name them.
const Ty::TyCon& mvectorFamily() {
    static const Ty::TyCon c = Ty::mkTyCon(U"vector", U"Data.Vector.Unboxed.Base", U"MVector", 0,
                                           arrow(KindRep(), Ty::typeArrowsKindRep(1)));
    return c;
}
const Ty::TyCon& vectorFamily() {
    static const Ty::TyCon c = Ty::mkTyCon(U"vector", U"Data.Vector.Unboxed.Base", U"Vector", 0, Ty::typeArrowsKindRep(1));
    return c;
}
KindRep pairOfDoubles() { return con(Ty::TyCons::Tuple2(), {dbl(), dbl()}); }
KindRep tripleOfDoubles() { return con(Ty::TyCons::Tuple3(), {dbl(), dbl(), dbl()}); }
// forall s. MVector s fields -> MVector s state
KindRep mvectorCon(KindRep fields, KindRep state) {
    KindRep s = Ty::KindRepVar{0};
    return arrow(con(mvectorFamily(), {s, std::move(fields)}), con(mvectorFamily(), {s, std::move(state)}));
}
KindRep vectorCon(KindRep fields, KindRep state) {
    return arrow(con(vectorFamily(), {std::move(fields)}), con(vectorFamily(), {std::move(state)}));
}
} // namespace

#define QZ_SUM_TYCON(FN, NAME, NKV, KIND)                                                          \
    const Ty::TyCon& FN() {                                                                        \
        static const Ty::TyCon c = Ty::mkTyCon(U"numbrel", U"Numeric.Sum", NAME, NKV, KIND);       \
        return c;                                                                                  \
    }

QZ_SUM_TYCON(summationTyCon, U"Summation", 0, arrow(KindRep(), con(Ty::TyCons::Constraint())))
QZ_SUM_TYCON(kahanSumConTyCon, U"'KahanSum", 0, arrow(dbl(), arrow(dbl(), of(Ty::someTypeRep<KahanSum>()))))
QZ_SUM_TYCON(kbnSumConTyCon, U"'KBNSum", 0, arrow(dbl(), arrow(dbl(), of(Ty::someTypeRep<KBNSum>()))))
QZ_SUM_TYCON(kb2SumConTyCon, U"'KB2Sum", 0, arrow(dbl(), arrow(dbl(), arrow(dbl(), of(Ty::someTypeRep<KB2Sum>())))))
QZ_SUM_TYCON(mvKahanSumConTyCon, U"'MV_KahanSum", 1, mvectorCon(pairOfDoubles(), of(Ty::someTypeRep<KahanSum>())))
QZ_SUM_TYCON(vKahanSumConTyCon, U"'V_KahanSum", 0, vectorCon(pairOfDoubles(), of(Ty::someTypeRep<KahanSum>())))
QZ_SUM_TYCON(mvKBNSumConTyCon, U"'MV_KBNSum", 1, mvectorCon(pairOfDoubles(), of(Ty::someTypeRep<KBNSum>())))
QZ_SUM_TYCON(vKBNSumConTyCon, U"'V_KBNSum", 0, vectorCon(pairOfDoubles(), of(Ty::someTypeRep<KBNSum>())))
QZ_SUM_TYCON(mvKB2SumConTyCon, U"'MV_KB2Sum", 1, mvectorCon(tripleOfDoubles(), of(Ty::someTypeRep<KB2Sum>())))
QZ_SUM_TYCON(vKB2SumConTyCon, U"'V_KB2Sum", 0, vectorCon(tripleOfDoubles(), of(Ty::someTypeRep<KB2Sum>())))

#undef QZ_SUM_TYCON

} // namespace qz::Numeric::Sum
