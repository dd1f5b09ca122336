/*
 * Reads a ratio such as "3 % 4" by pairing every reading of the left integer with every reading of
 * the right one; makeRatio reduces each pair, so "6 % 4" gives 3 % 2.
 */
#include "Lomen/Real.hpp"

namespace qz {

ReadS<Lomen::Real::Rational> ReadInstance<Lomen::Real::Rational>::readsPrec(Int d, std::u32string_view s) {
    using Lomen::Real::Integer;
    using Lomen::Real::Rational;
    return parens(
        [](Int p, std::u32string_view in) {
            ReadS<Rational> out;
            if (p > 7) return out;
            for (auto& [n, r1] : ReadInstance<Integer>::readsPrec(8, in)) {
                auto pct = expectP(Lexeme::Kind::Symbol, U"%", r1);
                // Drops only this reading of n; others may still be followed by a percent sign.
                if (!pct) continue;
                for (auto& [m, r2] : ReadInstance<Integer>::readsPrec(8, *pct))
                    out.emplace_back(Lomen::Real::makeRatio(n, m), r2);
            }
            return out;
        },
        d, s);
}

} // namespace qz
