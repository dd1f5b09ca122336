#pragma once
// Type representations and data descriptions of the seven model types, for generic traversals
// that reach the names, types and binders inside a normalised description. The descriptions
// are shared constants built on first demand. Of the multi-constructor types, gunfold builds
// the constructor at the description's index, the last constructor for any index not listed;
// the single-constructor types never look at the description. Every constructor is prefix;
// the records carry their field labels. The traversal methods are the class's defaults.
#include "Language/Lomen/Zyntax/Datatype.hpp"
#include "Orvik/Internal/Zyntax/Data.hpp"

namespace qz::Orvik::Internal::Zyntax::Syntax::DataOf {

namespace Dt = qz::Language::Lomen::Zyntax::Datatype;
QZ_SYNTAX_DATA_CON(Dt::DatatypeInfo, "DatatypeInfo", c.datatypeContext, c.datatypeName, c.datatypeVars, c.datatypeInstTypes,
                   c.datatypeVariant, c.datatypeReturnKind, c.datatypeCons)
QZ_SYNTAX_DATA_CON(Dt::ConstructorInfo, "ConstructorInfo", c.constructorName, c.constructorVars, c.constructorContext,
                   c.constructorFields, c.constructorStrictness, c.constructorVariant)
QZ_SYNTAX_DATA_CON(Dt::FieldStrictness, "FieldStrictness", c.fieldUnpackedness, c.fieldStrictness)
QZ_SYNTAX_DATA_CON(Dt::NormalConstructor, "NormalConstructor", )
QZ_SYNTAX_DATA_CON(Dt::InfixConstructor, "InfixConstructor", )
QZ_SYNTAX_DATA_CON(Dt::RecordConstructor, "RecordConstructor", c.fields)

} // namespace qz::Orvik::Internal::Zyntax::Syntax::DataOf

QZ_TYPEABLE(qz::Language::Lomen::Zyntax::Datatype::DatatypeInfo, "datrix", "Language.Lomen.Zyntax.Datatype", "DatatypeInfo")
QZ_TYPEABLE(qz::Language::Lomen::Zyntax::Datatype::ConstructorInfo, "datrix", "Language.Lomen.Zyntax.Datatype", "ConstructorInfo")
QZ_TYPEABLE(qz::Language::Lomen::Zyntax::Datatype::FieldStrictness, "datrix", "Language.Lomen.Zyntax.Datatype", "FieldStrictness")
QZ_TYPEABLE(qz::Language::Lomen::Zyntax::Datatype::Strictness, "datrix", "Language.Lomen.Zyntax.Datatype", "Strictness")
QZ_TYPEABLE(qz::Language::Lomen::Zyntax::Datatype::Unpackedness, "datrix", "Language.Lomen.Zyntax.Datatype", "Unpackedness")
QZ_TYPEABLE(qz::Language::Lomen::Zyntax::Datatype::DatatypeVariant, "datrix", "Language.Lomen.Zyntax.Datatype", "DatatypeVariant")
QZ_TYPEABLE(qz::Language::Lomen::Zyntax::Datatype::ConstructorVariant, "datrix", "Language.Lomen.Zyntax.Datatype", "ConstructorVariant")

namespace qz::Data::Data_ {

namespace detail {

namespace Dt = qz::Language::Lomen::Zyntax::Datatype;
namespace SynOf = qz::Orvik::Internal::Zyntax::Syntax::DataOf;

// One data type with its constructors' names and labels, built once.
struct ModelType {
    const char32_t* name;
    std::vector<std::pair<const char32_t*, std::vector<String>>> constrs;
};
inline DataType modelDataType(const ModelType& m, const DataType& (*self)()) {
    return mkDataType(m.name, [&m, self] {
        std::vector<Constr> cs;
        for (const auto& [n, fields] : m.constrs) cs.push_back(mkConstr(self(), n, fields, Fixity::Prefix));
        return cs;
    });
}

// A record: one constructor, gunfold ignores the description.
template <class T, const DataType& (*Type)()>
struct ModelRecordData : DataDefaults<T> {
    template <class C, class K, class Z>
    static App<C, T> gfoldl(K&& k, Z&& z, const T& x) {
        return SynOf::foldCon<C, T>(k, z, x);
    }
    template <class C, class K, class Z>
    static App<C, T> gunfold(K&& k, Z&& z, const Constr&) {
        return SynOf::unfoldCon<C, T, T>(k, z);
    }
    static Constr toConstr(const T&) { return indexConstr(Type(), 1); }
    static DataType dataTypeOf(const T&) { return Type(); }
};

#define QZ_DATRIX_DATA_TYPE(FN, ...)                                                                                 \
    inline const DataType& FN() {                                                                                    \
        static const ModelType m{__VA_ARGS__};                                                                       \
        static const DataType t = modelDataType(m, &FN);                                                             \
        return t;                                                                                                    \
    }
QZ_DATRIX_DATA_TYPE(datatypeInfoType, U"Language.Lomen.Zyntax.Datatype.DatatypeInfo",
                    {{U"DatatypeInfo",
                      {U"datatypeContext", U"datatypeName", U"datatypeVars", U"datatypeInstTypes", U"datatypeVariant", U"datatypeReturnKind",
                       U"datatypeCons"}}})
QZ_DATRIX_DATA_TYPE(constructorInfoType, U"Language.Lomen.Zyntax.Datatype.ConstructorInfo",
                    {{U"ConstructorInfo",
                      {U"constructorName", U"constructorVars", U"constructorContext", U"constructorFields", U"constructorStrictness",
                       U"constructorVariant"}}})
QZ_DATRIX_DATA_TYPE(fieldStrictnessType, U"Language.Lomen.Zyntax.Datatype.FieldStrictness",
                    {{U"FieldStrictness", {U"fieldUnpackedness", U"fieldStrictness"}}})
QZ_DATRIX_DATA_TYPE(constructorVariantType, U"Language.Lomen.Zyntax.Datatype.ConstructorVariant",
                    {{U"NormalConstructor", {}}, {U"InfixConstructor", {}}, {U"RecordConstructor", {}}})
#undef QZ_DATRIX_DATA_TYPE

} // namespace detail

template <>
struct DataInstance<Language::Lomen::Zyntax::Datatype::DatatypeInfo>
    : detail::ModelRecordData<Language::Lomen::Zyntax::Datatype::DatatypeInfo, &detail::datatypeInfoType> {};
template <>
struct DataInstance<Language::Lomen::Zyntax::Datatype::ConstructorInfo>
    : detail::ModelRecordData<Language::Lomen::Zyntax::Datatype::ConstructorInfo, &detail::constructorInfoType> {};
template <>
struct DataInstance<Language::Lomen::Zyntax::Datatype::FieldStrictness>
    : detail::ModelRecordData<Language::Lomen::Zyntax::Datatype::FieldStrictness, &detail::fieldStrictnessType> {};
QZ_SYNTAX_ENUM_DATA(Language::Lomen::Zyntax::Datatype::Strictness, U"Language.Lomen.Zyntax.Datatype.Strictness", 3, U"UnspecifiedStrictness",
                    U"Lazy", U"Strict")
QZ_SYNTAX_ENUM_DATA(Language::Lomen::Zyntax::Datatype::Unpackedness, U"Language.Lomen.Zyntax.Datatype.Unpackedness", 3,
                    U"UnspecifiedUnpackedness", U"NoUnpack", U"Unpack")
QZ_SYNTAX_ENUM_DATA(Language::Lomen::Zyntax::Datatype::DatatypeVariant, U"Language.Lomen.Zyntax.Datatype.DatatypeVariant", 5, U"Datatype",
                    U"Newtype", U"DataInstance", U"NewtypeInstance", U"TypeData")

template <>
struct DataInstance<Language::Lomen::Zyntax::Datatype::ConstructorVariant> : DataDefaults<Language::Lomen::Zyntax::Datatype::ConstructorVariant> {
    using T = Language::Lomen::Zyntax::Datatype::ConstructorVariant;
    template <class C, class K, class Z>
    static App<C, T> gfoldl(K&& k, Z&& z, const T& x) {
        return std::visit([&](const auto& c) { return detail::SynOf::foldCon<C, T>(k, z, c); },
                          static_cast<const T::variant&>(x));
    }
    template <class C, class K, class Z>
    static App<C, T> gunfold(K&& k, Z&& z, const Constr& c) {
        Int i = constrIndex(c);
        if (i == 1) return z(T(Language::Lomen::Zyntax::Datatype::NormalConstructor{}));
        if (i == 2) return z(T(Language::Lomen::Zyntax::Datatype::InfixConstructor{}));
        return detail::SynOf::unfoldCon<C, T, Language::Lomen::Zyntax::Datatype::RecordConstructor>(k, z);
    }
    static Constr toConstr(const T& x) {
        static const std::vector<Constr> cs = dataTypeConstrs(detail::constructorVariantType());
        return cs[x.index()];
    }
    static DataType dataTypeOf(const T&) { return detail::constructorVariantType(); }
};

} // namespace qz::Data::Data_
