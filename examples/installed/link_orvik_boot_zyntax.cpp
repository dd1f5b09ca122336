// link_orvik_boot_zyntax: compares and renders the type-variable binders at every flag
// orvik-boot-zyntax compiles them for once (none, a specificity, a visibility), so that a
// program built by another compiler than the libraries' finds each of them under its name.
#include "Orvik/Internal/Zyntax/Syntax.hpp"

#include <compare>
#include <cstdio>
#include <string>
#include <type_traits>

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("link_orvik_boot_zyntax: %s\n", what);
        ++failures;
    }
}

namespace S = qz::Orvik::Internal::Zyntax::Syntax;

// Each binder form at one flag: equal to itself, ordered by name, then flag, then kind; a
// plain binder before a kinded one; each rendered as its constructor applied to its fields.
// hi is a flag above lo, but for the unit flag.
template <class F>
void binders(F lo, F hi, const char32_t* loShown, const char* name) {
    const S::Name a = S::mkName(U"a"), b = S::mkName(U"b");
    const S::Kind star = S::ConT{S::mkName(U"Type")}, other = S::ConT{S::mkName(U"Other")};
    const S::PlainTV<F> pa{a, lo}, pb{b, lo}, paHi{a, hi};
    check(pa == S::PlainTV<F>{a, lo} && !(pa == pb), name);
    check((pa <=> pb) == std::strong_ordering::less &&
              (pb <=> pa) == std::strong_ordering::greater &&
              (pa <=> pa) == std::strong_ordering::equal,
          name);
    if constexpr (!std::is_same_v<F, qz::Unit>)
        check(!(pa == paHi) && (pa <=> paHi) == std::strong_ordering::less, name);
    const S::KindedTV<F> ka{a, lo, star}, kaOther{a, lo, other};
    check(ka == S::KindedTV<F>{a, lo, star} && !(ka == kaOther), name);
    check((ka <=> kaOther) != std::strong_ordering::equal && (ka <=> kaOther) == (star <=> other),
          name);
    const S::TyVarBndr<F> tp = pa, tk = ka;
    check(tp == S::TyVarBndr<F>(pa) && !(tp == tk), name);
    check((tp <=> tk) == std::strong_ordering::less && (tk <=> tp) == std::strong_ordering::greater,
          name);
    check((tp <=> S::TyVarBndr<F>(pb)) == std::strong_ordering::less, name);
    check(qz::show(tp) == std::u32string(U"PlainTV a ") + loShown, name);
    check(qz::show(tk) == std::u32string(U"KindedTV a ") + loShown + U" (ConT Type)", name);
}

} // namespace

int main() {
    binders(qz::Unit{}, qz::Unit{}, U"()", "no flag");
    binders(S::Specificity::SpecifiedSpec, S::Specificity::InferredSpec, U"SpecifiedSpec",
            "specificity");
    binders(S::BndrVis::BndrReq, S::BndrVis::BndrInvis, U"BndrReq", "visibility");
    if (failures == 0) std::printf("link_orvik_boot_zyntax: ok\n");
    return failures == 0 ? 0 : 1;
}
