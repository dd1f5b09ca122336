#include "Numeric/Sum.hpp"

#include "Numeric/Numbrel/Internal/ShowFields.hpp"

namespace qz::Numeric::Sum {

double pairwiseSum(std::span<const double> v) noexcept {
    const std::size_t n = v.size();
    if (n <= 256) {
        double s = 0.0;
        for (const double x : v) s = s + x;
        return s;
    }
    const std::size_t h = n >> 1;
    const double a = pairwiseSum(v.first(h));
    return a + pairwiseSum(v.subspan(h));
}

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
