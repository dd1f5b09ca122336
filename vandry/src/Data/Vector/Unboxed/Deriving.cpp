#include "Data/Vector/Unboxed/Deriving.hpp"

#include "Data/Char.hpp"
#include "Orvik/Internal/Zyntax/Data.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

#include <optional>
#include <string>

namespace qz::Data::Vector::Unboxed::Deriving {

namespace {

using namespace Language::Lomen::Zyntax::Syntax;
using Binding = std::pair<Pat, Exp>;

const qz::String vectorUnit = U"" QZ_VECTOR_UNIT_ID;

Name unboxedBase(const char32_t* occ) { return mkNameG(NameSpace::TcClsName, vectorUnit, U"Data.Vector.Unboxed.Base", occ); }
// MVector and Vector each name two things: a type family in the Unboxed module and a class in a
// Generic module. Only the module string tells them apart, so the helpers must not be swapped.
Name mutableClass() { return mkNameG(NameSpace::TcClsName, vectorUnit, U"Data.Vector.Generic.Mutable.Base", U"MVector"); }
Name immutableClass() { return mkNameG(NameSpace::TcClsName, vectorUnit, U"Data.Vector.Generic.Base", U"Vector"); }
Name mutableMethod(const char32_t* occ) { return mkNameG_v(vectorUnit, U"Data.Vector.Generic.Mutable.Base", occ); }
Name immutableMethod(const char32_t* occ) { return mkNameG_v(vectorUnit, U"Data.Vector.Generic.Base", occ); }
const Name& liftMName() {
    static const Name n = mkNameG_v(U"orvik-internal", U"Orvik.Internal.Base", U"liftM");
    return n;
}

Q<Binding> freshVar(String base) {
    return QM::fmap([](Name n) { return Binding{VarP{n}, VarE{n}}; }, newName(std::move(base)));
}
// Wraps only the pattern half. With mvec, the pair becomes the pattern MV_T1 mvec and the
// expression mvec, so a forwarded call receives the inner representation vector.
Binding throughCon(const Name& con, Binding b) { return {ConP{con, {}, {std::move(b.first)}}, std::move(b.second)}; }

// The suffix is checked before any fresh name is drawn. An empty suffix passes the loop and yields
// the constructors MV_ and V_.
Q<Common> makeCommon(const qz::String& suffix) {
    for (qz::Char c : suffix) {
        if (!validSuffixChar(c)) {
            String lit = U"\"";
            showLitString(suffix, lit);
            lit += U'"';
            return fail<Common>(toUtf8(lit) + " is not a valid constructor suffix!");
        }
    }
    Name mvName = mkName(U"MV_" + suffix);
    Name vName = mkName(U"V_" + suffix);
    return QM::bind(freshVar(U"idx"), [=](Binding i) {
        return QM::bind(freshVar(U"len"), [=](Binding n) {
            return QM::bind(freshVar(U"mvec"), [=](Binding mv) {
                return QM::bind(freshVar(U"mvec'"), [=](Binding mv_) {
                    return QM::fmap(
                        [=](Binding v) {
                            // Positional initialisation: the five pairs share one type, so
                            // swapping two of them would still compile and would bind the wrong
                            // variables.
                            return Common{mvName, vName, i, n, throughCon(mvName, mv), throughCon(mvName, mv_), throughCon(vName, v)};
                        },
                        freshVar(U"vec"));
                });
            });
        });
    });
}

Exp liftThrough(Exp e, Exp body) { return InfixE{std::move(e), VarE{liftMName()}, std::move(body)}; }

// How a forwarded call's result is adapted.
struct Adapt {
    // Wrap suits a method that returns a vector directly, Lift one whose result sits inside a
    // monad. Both need a value in the optional, because forwardMethod dereferences it unchecked;
    // the three helpers below keep that rule.
    enum Kind { Plain, Wrap, Lift } kind = Plain;
    std::optional<Exp> with;
};
Adapt plain() { return {}; }
Adapt wrap(const Name& con) { return {Adapt::Wrap, Exp(ConE{con})}; }
Adapt lift(Exp e) { return {Adapt::Lift, std::move(e)}; }

// The same method name stands on both sides: the clause defines it for the user's type, while the
// call works on unwrapped vectors and converted elements. For bindings mv, i and a lifted fromRep,
// basicUnsafeRead gets the patterns (MV_T1 mvec) idx and the body fromRep `liftM` basicUnsafeRead
// mvec idx.
void forwardMethod(std::vector<Dec>& out, const Name& m, const std::vector<Binding>& bindings, const Adapt& adapt) {
    std::vector<Pat> pats;
    Exp call = VarE{m};
    for (const Binding& b : bindings) {
        pats.push_back(b.first);
        call = AppE{std::move(call), b.second};
    }
    if (adapt.kind == Adapt::Wrap) call = AppE{*adapt.with, std::move(call)};
    if (adapt.kind == Adapt::Lift) call = liftThrough(*adapt.with, std::move(call));
    out.emplace_back(PragmaD{InlineP{m, Inline::Inline, RuleMatch::FunLike, AllPhases{}}});
    out.emplace_back(FunD{m, {Clause{std::move(pats), NormalB{std::move(call)}, {}}}});
}

Type applied(Type head, std::initializer_list<Type> args) {
    for (const Type& a : args) head = AppT{std::move(head), a};
    return head;
}

struct Shape {
    Cxt cxts;
    Type typ;
    Type rep;
};
// cxts => typ -> rep, or typ -> rep; only the plain arrow, outermost.
std::optional<Shape> matchSignature(const Type& t) {
    // An arrow a -> b is the tree AppT{AppT{ArrowT, a}, b}, so the outer argument is the
    // representation and the inner one the user's type. The result side is not inspected.
    const auto arrowOf = [](const Type& x, Cxt cxts) -> std::optional<Shape> {
        const auto* outer = std::get_if<AppT>(&x.node().v);
        if (!outer) return std::nullopt;
        const auto* inner = std::get_if<AppT>(&outer->fun.node().v);
        if (!inner || !std::holds_alternative<ArrowT>(inner->fun.node().v)) return std::nullopt;
        return Shape{std::move(cxts), inner->arg, outer->arg};
    };
    // One forall layer is looked through and its binders are dropped; only the context is kept. A
    // second forall inside it is no application and gives no match.
    if (const auto* f = std::get_if<ForallT>(&t.node().v)) return arrowOf(f->body, f->context);
    return arrowOf(t, {});
}

// The expression half of val already applies toRep, so element arguments need no special treatment
// below, whereas fromRep arrives bare and is lifted over the results that carry an element.
std::vector<Dec> assemble(const Common& c, const Exp& fromRep, const Binding& val, const Shape& s) {
    const Name unbox = unboxedBase(U"Unbox");
    const Name mvFamily = unboxedBase(U"MVector");
    const Name vFamily = unboxedBase(U"Vector");
    const Bang lazyBang{SourceUnpackedness::NoSourceUnpackedness, SourceStrictness::NoSourceStrictness};
    const Type sVar = VarT{mkName(U"s")};
    const Exp mvCon = ConE{c.mvName};
    const Exp vCon = ConE{c.vName};

    std::vector<Dec> m;
    m.reserve(26);
    const auto mm = [&](const char32_t* occ, std::vector<Binding> bs, Adapt a) { forwardMethod(m, mutableMethod(occ), bs, a); };
    mm(U"basicLength", {c.mv}, plain());
    mm(U"basicUnsafeSlice", {c.i, c.n, c.mv}, wrap(c.mvName));
    mm(U"basicOverlaps", {c.mv, c.mv_}, plain());
    mm(U"basicUnsafeNew", {c.n}, lift(mvCon));
    mm(U"basicInitialize", {c.mv}, plain());
    mm(U"basicUnsafeReplicate", {c.n, val}, lift(mvCon));
    mm(U"basicUnsafeRead", {c.mv, c.i}, lift(fromRep));
    mm(U"basicUnsafeWrite", {c.mv, c.i, val}, plain());
    mm(U"basicClear", {c.mv}, plain());
    mm(U"basicSet", {c.mv, val}, plain());
    mm(U"basicUnsafeCopy", {c.mv, c.mv_}, plain());
    mm(U"basicUnsafeMove", {c.mv, c.mv_}, plain());
    mm(U"basicUnsafeGrow", {c.mv, c.n}, lift(mvCon));

    std::vector<Dec> v;
    v.reserve(14);
    const auto vm = [&](const char32_t* occ, std::vector<Binding> bs, Adapt a) { forwardMethod(v, immutableMethod(occ), bs, a); };
    // The lifted constructor is that of the result, not of the argument: freezing unwraps MV_ and
    // rewraps in V_, thawing does the reverse.
    vm(U"basicUnsafeFreeze", {c.mv}, lift(vCon));
    vm(U"basicUnsafeThaw", {c.v}, lift(mvCon));
    vm(U"basicLength", {c.v}, plain());
    vm(U"basicUnsafeSlice", {c.i, c.n, c.v}, wrap(c.vName));
    vm(U"basicUnsafeIndexM", {c.v, c.i}, lift(fromRep));
    vm(U"basicUnsafeCopy", {c.mv, c.v}, plain());
    vm(U"elemseq", {c.v, val}, plain());

    std::vector<Dec> out;
    out.reserve(5);
    out.emplace_back(InstanceD{std::nullopt, s.cxts, applied(ConT{unbox}, {s.typ}), {}});
    out.emplace_back(NewtypeInstD{{}, std::nullopt, applied(ConT{mvFamily}, {sVar, s.typ}), std::nullopt,
                                  NormalC{c.mvName, {BangType{lazyBang, applied(ConT{mvFamily}, {sVar, s.rep})}}}, {}});
    out.emplace_back(InstanceD{std::nullopt, s.cxts, applied(ConT{mutableClass()}, {ConT{mvFamily}, s.typ}), std::move(m)});
    out.emplace_back(NewtypeInstD{{}, std::nullopt, applied(ConT{vFamily}, {s.typ}), std::nullopt,
                                  NormalC{c.vName, {BangType{lazyBang, applied(ConT{vFamily}, {s.rep})}}}, {}});
    out.emplace_back(InstanceD{std::nullopt, s.cxts, applied(ConT{immutableClass()}, {ConT{vFamily}, s.typ}), std::move(v)});
    return out;
}

} // namespace

const ::qz::Data::Typeable::TyCon& commonConTyCon() {
    namespace Ty = ::qz::Data::Typeable;
    static const Ty::TyCon c = [] {
        const Ty::TyCon nameCon = Ty::typeRepTyCon(Ty::someTypeRep<Name>());
        // Patterns and expressions have no representation of their own yet; their constructors
        // live beside Name's, so they are named the same way.
        const auto sibling = [&](const char32_t* occ) {
            return Ty::KindRep(Ty::KindRepTyConApp{Ty::mkTyCon(Ty::tyConPackage(nameCon), Ty::tyConModule(nameCon), occ, 0, Ty::KindRep()), {}});
        };
        const Ty::KindRep name = Ty::KindRepTyConApp{nameCon, {}};
        const Ty::KindRep binding = Ty::KindRepTyConApp{Ty::TyCons::Tuple2(), {sibling(U"Pat"), sibling(U"Exp")}};
        Ty::KindRep kind = Ty::KindRepTyConApp{Ty::typeRepTyCon(Ty::someTypeRep<Common>()), {}};
        // The kind grows from the result outwards, so the last arrow added is the leftmost: five
        // pairs first, then the two names. Both counts have to follow the fields of Common.
        for (int field = 0; field < 5; ++field) kind = Ty::KindRepFun{binding, kind};
        kind = Ty::KindRepFun{name, Ty::KindRepFun{name, kind}};
        return Ty::mkTyCon(U"vandry", U"Data.Vector.Unboxed.Deriving", U"'Common", 0, std::move(kind));
    }();
    return c;
}

bool validSuffixChar(qz::Char c) noexcept {
    if (c == U'_' || c == U'\'' || c == U'#') return true;
    // Cuts off the top of the range before the character tables are consulted, so 0x10FFFE and
    // anything above it is rejected.
    if (c >= 0x10FFFE) return false;
    return Data::Char::isAlpha(c) || Data::Char::isNumber(c);
}

Q<std::vector<Dec>> derivingUnbox(const qz::String& suffix, Q<Type> signature, Q<Exp> toRep, Q<Exp> fromRep) {
    return QM::bind(makeCommon(suffix), [=](Common common) {
        return QM::bind(toRep, [=](Exp to) {
            return QM::bind(fromRep, [=](Exp from) {
                return QM::bind(freshVar(U"val"), [=](Binding val) {
                    Binding element{val.first, AppE{to, val.second}};
                    // The signature runs last, so its shape is judged only after both conversion
                    // quotes have succeeded and val has been named.
                    return QM::bind(signature, [=](Type sig) -> Q<std::vector<Dec>> {
                        std::optional<Shape> shape = matchSignature(sig);
                        if (!shape) return fail<std::vector<Dec>>("Expecting a type of the form: cxts => typ -> rep");
                        return {assemble(common, from, element, *shape)};
                    });
                });
            });
        });
    });
}

} // namespace qz::Data::Vector::Unboxed::Deriving
