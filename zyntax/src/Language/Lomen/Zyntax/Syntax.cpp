#include "Language/Lomen/Zyntax/Syntax.hpp"

namespace qz::Language::Lomen::Zyntax::Syntax {

Name mkNameS(String occ) { return Name{OccName{std::move(occ)}, NameS{}}; }

namespace {
Name global(NameSpace ns, String package, String module, String occ) {
    return Name{OccName{std::move(occ)}, NameG{ns, PkgName{std::move(package)}, ModName{std::move(module)}}};
}
} // namespace

Name mkNameG_v(String package, String module, String occ) {
    return global(NameSpace::VarName, std::move(package), std::move(module), std::move(occ));
}
Name mkNameG_d(String package, String module, String occ) {
    return global(NameSpace::DataName, std::move(package), std::move(module), std::move(occ));
}
Name mkNameG_tc(String package, String module, String occ) {
    return global(NameSpace::TcClsName, std::move(package), std::move(module), std::move(occ));
}

const String& nameBase(const Name& n) { return n.occ.occString; }
std::optional<String> nameModule(const Name& n) {
    if (const NameG* g = std::get_if<NameG>(&n.flavour)) return g->module.modString;
    return std::nullopt;
}
std::optional<String> namePackage(const Name& n) {
    if (const NameG* g = std::get_if<NameG>(&n.flavour)) return g->package.pkgString;
    return std::nullopt;
}

bool operator==(const Exp& a, const Exp& b) { return a.n_ == b.n_ || a.n_->v == b.n_->v; }
bool operator==(const ConE& a, const ConE& b) { return a.name == b.name; }
bool operator==(const VarE& a, const VarE& b) { return a.name == b.name; }
bool operator==(const AppE& a, const AppE& b) { return a.fun == b.fun && a.arg == b.arg; }
bool operator==(const InfixE& a, const InfixE& b) { return a.left == b.left && a.op == b.op && a.right == b.right; }
bool operator==(const LitE& a, const LitE& b) { return a.lit == b.lit; }
bool operator==(const ListE& a, const ListE& b) { return a.items == b.items; }
bool operator==(const TupE& a, const TupE& b) { return a.items == b.items; }

Exp integerLitE(const Integer& i) { return LitE{IntegerL{i}}; }
const Name& unitConName() {
    static const Name n = mkNameG_d(U"lomen-prim", U"Lomen.Tuple", U"()");
    return n;
}
Exp wordLitE(Word w) { return LitE{IntegerL{Orvik::Num::Integer::integerFromWord(w)}}; }

} // namespace qz::Language::Lomen::Zyntax::Syntax

namespace qz {

namespace S = Language::Lomen::Zyntax::Syntax;

void ShowInstance<S::Name>::showsPrec(Int, const S::Name& n, String& out) {
    if (const S::NameG* g = std::get_if<S::NameG>(&n.flavour)) {
        out += g->module.modString;
        out += U'.';
    }
    out += n.occ.occString;
}

void ShowInstance<S::Lit>::showsPrec(Int d, const S::Lit& l, String& out) {
    if (d > 10) out += U'(';
    if (const S::IntegerL* i = std::get_if<S::IntegerL>(&l)) {
        out += U"IntegerL ";
        qz::showsPrec(11, i->value, out);
    } else {
        out += U"CharL ";
        qz::showsPrec(11, std::get<S::CharL>(l).value, out);
    }
    if (d > 10) out += U')';
}

namespace {
void showMaybe(Int d, const std::optional<S::Exp>& e, String& out) {
    if (!e) {
        out += U"Nothing";
        return;
    }
    if (d > 10) out += U'(';
    out += U"Just ";
    ShowInstance<S::Exp>::showsPrec(11, *e, out);
    if (d > 10) out += U')';
}
} // namespace

void ShowInstance<S::Exp>::showsPrec(Int d, const S::Exp& e, String& out) {
    if (d > 10) out += U'(';
    std::visit(
        [&out](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, S::ConE>) {
                out += U"ConE ";
                ShowInstance<S::Name>::showsPrec(11, c.name, out);
            } else if constexpr (std::is_same_v<C, S::VarE>) {
                out += U"VarE ";
                ShowInstance<S::Name>::showsPrec(11, c.name, out);
            } else if constexpr (std::is_same_v<C, S::AppE>) {
                out += U"AppE ";
                ShowInstance<S::Exp>::showsPrec(11, c.fun, out);
                out += U' ';
                ShowInstance<S::Exp>::showsPrec(11, c.arg, out);
            } else if constexpr (std::is_same_v<C, S::InfixE>) {
                out += U"InfixE ";
                showMaybe(11, c.left, out);
                out += U' ';
                ShowInstance<S::Exp>::showsPrec(11, c.op, out);
                out += U' ';
                showMaybe(11, c.right, out);
            } else if constexpr (std::is_same_v<C, S::LitE>) {
                out += U"LitE ";
                ShowInstance<S::Lit>::showsPrec(11, c.lit, out);
            } else if constexpr (std::is_same_v<C, S::ListE>) {
                out += U"ListE [";
                for (std::size_t i = 0; i < c.items.size(); ++i) {
                    if (i) out += U',';
                    ShowInstance<S::Exp>::showsPrec(0, c.items[i], out);
                }
                out += U']';
            } else {
                out += U"TupE [";
                for (std::size_t i = 0; i < c.items.size(); ++i) {
                    if (i) out += U',';
                    showMaybe(0, c.items[i], out);
                }
                out += U']';
            }
        },
        e.node().v);
    if (d > 10) out += U')';
}

} // namespace qz
