#pragma once
// Rendering and reading of non-empty lists in their infix form, "1 :| [2,3]": the constructor
// is infixr 5, so both sides are at precedence 6 and the whole needs parentheses above 5.
#include "qz/NonEmpty.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"

#include <span>
#include <vector>

template <qz::Show A>
struct qz::ShowInstance<qz::NonEmpty<A>> : ShowDefaults<qz::NonEmpty<A>> {
    static void showsPrec(Int d, const qz::NonEmpty<A>& x, String& out) {
        if (d > 5) out += U'(';
        ShowInstance<A>::showsPrec(6, x.head, out);
        out += U" :| ";
        qz::showList<A>(std::span<const A>(x.tail), out);
        if (d > 5) out += U')';
    }
};

template <qz::Read A>
struct qz::ReadInstance<qz::NonEmpty<A>> : ReadDefaults<qz::NonEmpty<A>> {
    static ReadS<qz::NonEmpty<A>> readsPrec(Int d, std::u32string_view s) {
        return qz::parens(
            [](Int p, std::u32string_view in) {
                ReadS<qz::NonEmpty<A>> out;
                if (p > 5) return out;
                for (auto& [h, r1] : ReadInstance<A>::readsPrec(6, in)) {
                    auto r2 = qz::expectP(Lexeme::Kind::Symbol, U":|", r1);
                    if (!r2) continue;
                    for (auto& [t, r3] : qz::readList<A>(*r2))
                        out.emplace_back(qz::NonEmpty<A>{h, std::vector<A>(t.begin(), t.end())}, r3);
                }
                return out;
            },
            d, s);
    }
};
