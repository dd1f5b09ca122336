#pragma once
// Type representations (Typeable) and data descriptions (Data) of names, types and binders and
// of everything they hold, for generic traversals over syntax trees. Only includers of this
// header pay for them.
//
// One helper serves every constructor struct: its conName names the constructor and its
// members() lists the fields in declaration order, so gfoldl visits them left to right and
// gunfold rebuilds the struct from them. A sum (Type's node variant, NameFlavour, TyLit,
// TyVarBndr) numbers its constructors in the variant's order from 1. The fields are positional:
// no constructor has field labels.
//
// Unit has its description here too, as the flags of binders hold it: its one constructor
// "()". The uniques and literals of trees hold Integers, described with Integer itself.
#include "Data/Data.hpp"
#include "Data/Typeable.hpp"
#include "Orvik/Internal/Zyntax/Syntax.hpp"

#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Orvik::Internal::Zyntax::Syntax::DataOf {

namespace DD = qz::Data::Data_;
namespace DT = qz::Data::Typeable;

template <class... F>
struct Fields {};

// A constructor struct's name and members: conName and members() where the struct declares
// them; the name structs declare neither, so they are listed here (as other libraries list
// their own record structs, with QZ_SYNTAX_DATA_CON inside this namespace).
template <class C>
struct Con {
    static std::string name() { return C::conName; }
    static auto members(const C& c) { return c.members(); }
};
#define QZ_SYNTAX_DATA_CON(C, NAME, ...)                                                                             \
    template <>                                                                                                      \
    struct Con<C> {                                                                                                  \
        static std::string name() { return NAME; }                                                                   \
        static auto members([[maybe_unused]] const C& c) { return std::tie(__VA_ARGS__); }                           \
    };
QZ_SYNTAX_DATA_CON(OccName, "OccName", c.occString)
QZ_SYNTAX_DATA_CON(ModName, "ModName", c.modString)
QZ_SYNTAX_DATA_CON(PkgName, "PkgName", c.pkgString)
QZ_SYNTAX_DATA_CON(NameS, "NameS", )
QZ_SYNTAX_DATA_CON(NameQ, "NameQ", c.module)
QZ_SYNTAX_DATA_CON(NameU, "NameU", c.unique)
QZ_SYNTAX_DATA_CON(NameL, "NameL", c.unique)
QZ_SYNTAX_DATA_CON(NameG, "NameG", c.nameSpace, c.package, c.module)
QZ_SYNTAX_DATA_CON(Name, "Name", c.occ, c.flavour)

template <class C>
struct FieldsOf {
    template <class... R>
    static Fields<std::decay_t<R>...> of(std::tuple<R...>);
    using type = decltype(of(Con<C>::members(std::declval<const C&>())));
};

// The curried function that takes the fields Rest after those in Have and builds T from C.
template <class T, class C, class Have, class... Rest>
struct Curried;
template <class T, class C, class... Have>
struct Curried<T, C, std::tuple<Have...>> {
    using type = T;
};
template <class T, class C, class... Have, class F, class... Rest>
struct Curried<T, C, std::tuple<Have...>, F, Rest...> {
    using type = std::function<typename Curried<T, C, std::tuple<Have..., F>, Rest...>::type(F)>;
};
template <class T, class C, class... Have, class... Rest>
auto curried(std::tuple<Have...> have, Fields<Rest...>) -> typename Curried<T, C, std::tuple<Have...>, Rest...>::type {
    if constexpr (sizeof...(Rest) == 0) {
        return T(std::apply([](auto&&... f) { return C{std::move(f)...}; }, std::move(have)));
    } else {
        return [have = std::move(have)]<class F, class... Tail>(Fields<F, Tail...>) {
            return typename Curried<T, C, std::tuple<Have...>, F, Tail...>::type([have](F f) {
                return curried<T, C>(std::tuple_cat(have, std::tuple<F>(std::move(f))), Fields<Tail...>{});
            });
        }(Fields<Rest...>{});
    }
}

template <class Ctag, class T, class K, class Acc>
App<Ctag, T> foldFields(K&, Acc acc) {
    return acc;
}
template <class Ctag, class T, class K, class Acc, class F, class... Fs>
App<Ctag, T> foldFields(K& k, Acc acc, const F& f, const Fs&... fs) {
    return foldFields<Ctag, T>(k, k(std::move(acc), f), fs...);
}

// gfoldl over one constructor value: z of the curried constructor, then k per field.
template <class Ctag, class T, class C, class K, class Z>
App<Ctag, T> foldCon(K& k, Z& z, const C& c) {
    using Fs = typename FieldsOf<C>::type;
    if constexpr (std::is_same_v<Fs, Fields<>>) {
        return z(T(c));
    } else {
        return std::apply(
            [&](const auto&... fs) {
                auto acc = z(curried<T, C>(std::tuple<>{}, Fs{}));
                return foldFields<Ctag, T>(k, std::move(acc), fs...);
            },
            Con<C>::members(c));
    }
}
// gunfold of one constructor: z of the curried constructor, then k per field type.
template <class Ctag, class T, class K, class Acc>
App<Ctag, T> unfoldFields(K&, Acc acc, Fields<>) {
    return acc;
}
template <class Ctag, class T, class K, class Acc, class F, class... Fs>
App<Ctag, T> unfoldFields(K& k, Acc acc, Fields<F, Fs...>) {
    return unfoldFields<Ctag, T>(k, k(std::type_identity<F>{}, std::move(acc)), Fields<Fs...>{});
}
template <class Ctag, class T, class C, class K, class Z>
App<Ctag, T> unfoldCon(K& k, Z& z) {
    using Fs = typename FieldsOf<C>::type;
    if constexpr (std::is_same_v<Fs, Fields<>>) return z(T(C{}));
    else return unfoldFields<Ctag, T>(k, z(curried<T, C>(std::tuple<>{}, Fs{})), Fs{});
}

// The description of a sum T whose constructors are Alts, in order, named Meta::name.
template <class T, class Meta, class... Alts>
struct Sum {
    static const DD::DataType& dataType() {
        static const DD::DataType t = DD::mkDataType(Meta::name, [] {
            return std::vector<DD::Constr>{DD::mkConstr(dataType(), wide(Con<Alts>::name()), {}, DD::Fixity::Prefix)...};
        });
        return t;
    }
    static String wide(const std::string& n) { return String(n.begin(), n.end()); }
    static const DD::Constr& constr(std::size_t i) {
        static const std::vector<DD::Constr> cs = DD::dataTypeConstrs(dataType());
        return cs[i];
    }
    template <class Ctag, class K, class Z>
    static App<Ctag, T> unfoldAt(K& k, Z& z, std::size_t i) {
        using Table = App<Ctag, T> (*)(K&, Z&);
        static constexpr Table table[] = {&unfoldCon<Ctag, T, Alts, K, Z>...};
        return table[i](k, z);
    }
};

} // namespace qz::Orvik::Internal::Zyntax::Syntax::DataOf

// ---- Typeable ----

QZ_TYPEABLE(qz::Orvik::Internal::Zyntax::Syntax::Name, "orvik-boot-zyntax", "Orvik.Internal.Zyntax.Syntax", "Name")
QZ_TYPEABLE(qz::Orvik::Internal::Zyntax::Syntax::OccName, "orvik-boot-zyntax", "Orvik.Internal.Zyntax.Syntax", "OccName")
QZ_TYPEABLE(qz::Orvik::Internal::Zyntax::Syntax::ModName, "orvik-boot-zyntax", "Orvik.Internal.Zyntax.Syntax", "ModName")
QZ_TYPEABLE(qz::Orvik::Internal::Zyntax::Syntax::PkgName, "orvik-boot-zyntax", "Orvik.Internal.Zyntax.Syntax", "PkgName")
QZ_TYPEABLE(qz::Orvik::Internal::Zyntax::Syntax::NameFlavour, "orvik-boot-zyntax", "Orvik.Internal.Zyntax.Syntax", "NameFlavour")
QZ_TYPEABLE(qz::Orvik::Internal::Zyntax::Syntax::NameSpace, "orvik-boot-zyntax", "Orvik.Internal.Zyntax.Syntax", "NameSpace")
QZ_TYPEABLE(qz::Orvik::Internal::Zyntax::Syntax::Type, "orvik-boot-zyntax", "Orvik.Internal.Zyntax.Syntax", "Type")
QZ_TYPEABLE(qz::Orvik::Internal::Zyntax::Syntax::TyLit, "orvik-boot-zyntax", "Orvik.Internal.Zyntax.Syntax", "TyLit")
QZ_TYPEABLE(qz::Orvik::Internal::Zyntax::Syntax::Specificity, "orvik-boot-zyntax", "Orvik.Internal.Zyntax.Syntax", "Specificity")
QZ_TYPEABLE(qz::Orvik::Internal::Zyntax::Syntax::BndrVis, "orvik-boot-zyntax", "Orvik.Internal.Zyntax.Syntax", "BndrVis")

namespace qz::Data::Typeable {
inline const TyCon& tyVarBndrTyCon() {
    static const TyCon c = mkTyCon(U"orvik-boot-zyntax", U"Orvik.Internal.Zyntax.Syntax", U"TyVarBndr", 0, typeArrowsKindRep(1));
    return c;
}
template <Typeable F>
struct TypeableInstance<qz::Orvik::Internal::Zyntax::Syntax::TyVarBndr<F>> {
    static SomeTypeRep typeRep() { return applyTyCon<F>(tyVarBndrTyCon()); }
};
} // namespace qz::Data::Typeable

// ---- Data ----

namespace qz::Data::Data_ {

namespace SynData = qz::Orvik::Internal::Zyntax::Syntax::DataOf;

// Unit: the one constructor "()".
template <>
struct DataInstance<Unit> : DataDefaults<Unit> {
    static const DataType& type() {
        static const DataType t = mkDataType(U"Unit", [] { return std::vector<Constr>{unitConstr()}; });
        return t;
    }
    static const Constr& unitConstr() {
        static const Constr c = mkConstr(type(), U"()", {}, Fixity::Prefix);
        return c;
    }
    template <class C, class K, class Z>
    static App<C, Unit> gfoldl(K&&, Z&& z, Unit) {
        return z(Unit{});
    }
    template <class C, class K, class Z>
    static App<C, Unit> gunfold(K&&, Z&& z, const Constr&) {
        return z(Unit{});
    }
    static Constr toConstr(Unit) { return unitConstr(); }
    static DataType dataTypeOf(Unit) { return type(); }
};

namespace detail {
// Enumerations: constructors without fields, numbered as declared; gunfold builds the last one
// for an index the type does not list. Other libraries declare theirs with QZ_SYNTAX_ENUM_DATA
// inside qz::Data::Data_.
template <class E, std::size_t N>
struct EnumData : DataDefaults<E> {
    static const DataType& type(const char32_t* name, std::array<const char32_t*, N> names) {
        static const DataType t = mkDataType(name, [names] {
            std::vector<Constr> cs;
            for (const char32_t* n : names) cs.push_back(mkConstr(type(nullptr, names), n, {}, Fixity::Prefix));
            return cs;
        });
        return t;
    }
};
} // namespace detail

#define QZ_SYNTAX_ENUM_DATA(E, NAME, N, ...)                                                                         \
    template <>                                                                                                      \
    struct DataInstance<E> : detail::EnumData<E, N> {                                                                \
        static const DataType& type() { return detail::EnumData<E, N>::type(NAME, {__VA_ARGS__}); }                  \
        template <class C, class K, class Z>                                                                         \
        static App<C, E> gfoldl(K&&, Z&& z, E x) {                                                                   \
            return z(x);                                                                                             \
        }                                                                                                            \
        template <class C, class K, class Z>                                                                         \
        static App<C, E> gunfold(K&&, Z&& z, const Constr& c) {                                                      \
            const Int i = constrIndex(c);                                                                            \
            return z(static_cast<E>(i >= 1 && i <= N ? i - 1 : N - 1));                                              \
        }                                                                                                            \
        static Constr toConstr(E x) { return indexConstr(type(), static_cast<Int>(x) + 1); }                         \
        static DataType dataTypeOf(E) { return type(); }                                                             \
    };
QZ_SYNTAX_ENUM_DATA(qz::Orvik::Internal::Zyntax::Syntax::NameSpace, U"Orvik.Internal.Zyntax.Syntax.NameSpace", 3, U"VarName", U"DataName",
                    U"TcClsName")
QZ_SYNTAX_ENUM_DATA(qz::Orvik::Internal::Zyntax::Syntax::Specificity, U"Orvik.Internal.Zyntax.Syntax.Specificity", 2, U"SpecifiedSpec",
                    U"InferredSpec")
QZ_SYNTAX_ENUM_DATA(qz::Orvik::Internal::Zyntax::Syntax::BndrVis, U"Orvik.Internal.Zyntax.Syntax.BndrVis", 2, U"BndrReq", U"BndrInvis")

namespace detail {
// A value whose constructors are the alternatives of the variant View gives for it.
template <class T, class S, class View>
struct SumData : DataDefaults<T> {
    template <class C, class K, class Z>
    static App<C, T> gfoldl(K&& k, Z&& z, const T& x) {
        return std::visit([&](const auto& c) { return SynData::foldCon<C, T>(k, z, c); }, View{}(x));
    }
    template <class C, class K, class Z>
    static App<C, T> gunfold(K&& k, Z&& z, const Constr& c) {
        Int i = constrIndex(c);
        if (i < 1 || i > maxConstrIndex(S::dataType())) gunfoldMismatch("a syntax tree", c);
        return S::template unfoldAt<C>(k, z, static_cast<std::size_t>(i - 1));
    }
    static Constr toConstr(const T& x) { return S::constr(View{}(x).index()); }
    static DataType dataTypeOf(const T&) { return S::dataType(); }
};
// The variant itself (a variant, or a struct derived from one).
template <class V>
struct AsVariant {
    template <class T>
    const V& operator()(const T& x) const {
        return x;
    }
};
struct TypeView {
    const auto& operator()(const qz::Orvik::Internal::Zyntax::Syntax::Type& t) const { return t.node().v; }
};
// A single constructor struct seen as a one-alternative sum.
template <class T>
struct OneView {
    std::variant<T> operator()(const T& x) const { return x; }
};
#define QZ_SYNTAX_DATA_META(ID, NAME)                                                                                \
    struct ID {                                                                                                      \
        static constexpr const char32_t* name = NAME;                                                                \
    };
QZ_SYNTAX_DATA_META(TypeMeta, U"Orvik.Internal.Zyntax.Syntax.Type")
QZ_SYNTAX_DATA_META(TyLitMeta, U"Orvik.Internal.Zyntax.Syntax.TyLit")
QZ_SYNTAX_DATA_META(TyVarBndrMeta, U"Orvik.Internal.Zyntax.Syntax.TyVarBndr")
QZ_SYNTAX_DATA_META(NameMeta, U"Orvik.Internal.Zyntax.Syntax.Name")
QZ_SYNTAX_DATA_META(OccNameMeta, U"Orvik.Internal.Zyntax.Syntax.OccName")
QZ_SYNTAX_DATA_META(ModNameMeta, U"Orvik.Internal.Zyntax.Syntax.ModName")
QZ_SYNTAX_DATA_META(PkgNameMeta, U"Orvik.Internal.Zyntax.Syntax.PkgName")
QZ_SYNTAX_DATA_META(NameFlavourMeta, U"Orvik.Internal.Zyntax.Syntax.NameFlavour")
#undef QZ_SYNTAX_DATA_META
} // namespace detail

namespace SynTree = qz::Orvik::Internal::Zyntax::Syntax;

template <>
struct DataInstance<SynTree::Type>
    : detail::SumData<SynTree::Type,
                      SynData::Sum<SynTree::Type, detail::TypeMeta, SynTree::ForallT, SynTree::ForallVisT, SynTree::AppT, SynTree::AppKindT,
                                   SynTree::SigT, SynTree::VarT, SynTree::ConT, SynTree::PromotedT, SynTree::InfixT, SynTree::UInfixT,
                                   SynTree::PromotedInfixT, SynTree::PromotedUInfixT, SynTree::ParensT, SynTree::TupleT,
                                   SynTree::UnboxedTupleT, SynTree::UnboxedSumT, SynTree::ArrowT, SynTree::MulArrowT, SynTree::EqualityT,
                                   SynTree::ListT, SynTree::PromotedTupleT, SynTree::PromotedNilT, SynTree::PromotedConsT, SynTree::StarT,
                                   SynTree::ConstraintT, SynTree::LitT, SynTree::WildCardT, SynTree::ImplicitParamT>,
                      detail::TypeView> {};
template <>
struct DataInstance<SynTree::TyLit>
    : detail::SumData<SynTree::TyLit, SynData::Sum<SynTree::TyLit, detail::TyLitMeta, SynTree::NumTyLit, SynTree::StrTyLit, SynTree::CharTyLit>,
                      detail::AsVariant<std::variant<SynTree::NumTyLit, SynTree::StrTyLit, SynTree::CharTyLit>>> {};
template <Data F>
struct DataInstance<SynTree::TyVarBndr<F>>
    : detail::SumData<SynTree::TyVarBndr<F>,
                      SynData::Sum<SynTree::TyVarBndr<F>, detail::TyVarBndrMeta, SynTree::PlainTV<F>, SynTree::KindedTV<F>>,
                      detail::AsVariant<std::variant<SynTree::PlainTV<F>, SynTree::KindedTV<F>>>> {};
template <>
struct DataInstance<SynTree::NameFlavour>
    : detail::SumData<SynTree::NameFlavour,
                      SynData::Sum<SynTree::NameFlavour, detail::NameFlavourMeta, SynTree::NameS, SynTree::NameQ, SynTree::NameU,
                                   SynTree::NameL, SynTree::NameG>,
                      detail::AsVariant<SynTree::NameFlavour>> {};
template <>
struct DataInstance<SynTree::Name>
    : detail::SumData<SynTree::Name, SynData::Sum<SynTree::Name, detail::NameMeta, SynTree::Name>, detail::OneView<SynTree::Name>> {};
template <>
struct DataInstance<SynTree::OccName>
    : detail::SumData<SynTree::OccName, SynData::Sum<SynTree::OccName, detail::OccNameMeta, SynTree::OccName>, detail::OneView<SynTree::OccName>> {};
template <>
struct DataInstance<SynTree::ModName>
    : detail::SumData<SynTree::ModName, SynData::Sum<SynTree::ModName, detail::ModNameMeta, SynTree::ModName>, detail::OneView<SynTree::ModName>> {};
template <>
struct DataInstance<SynTree::PkgName>
    : detail::SumData<SynTree::PkgName, SynData::Sum<SynTree::PkgName, detail::PkgNameMeta, SynTree::PkgName>, detail::OneView<SynTree::PkgName>> {};

} // namespace qz::Data::Data_
