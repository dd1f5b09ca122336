/*
 * Converts the model types to and from plain sums and products of std::variant and std::tuple, and
 * pairs them with constructor and field names, so that generic code can handle them without
 * knowing the types. The enumerations share EnumGeneric, which maps a value to the variant
 * alternative with the same number; ConstructorVariant and the records have conversions of their
 * own. A value goes out through from and comes back through to, and the constructors table is read
 * beside it. Values, alternatives and names are tied together by position alone, so a reordering
 * in one place has to be repeated in the others.
 */
#pragma once
// Generic descriptions of the seven model types: each enumeration a choice between constructors without
// fields, ConstructorVariant a choice whose last constructor holds the selector names, each
// record its fields in declaration order, every field lazy and unannotated.
#include "Language/Lomen/Zyntax/Datatype.hpp"
#include "qz/Generic.hpp"

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>
#include <variant>

namespace qz::Language::Lomen::Zyntax::Datatype::detail {

// Declared without a body: the default third argument produces the sequence 0 to N - 1, and the
// specialization below deduces it as the pack I.
template <class E, std::size_t N, class = std::make_index_sequence<N>>
struct EnumGeneric;
template <class E, std::size_t N, std::size_t... I>
struct EnumGeneric<E, N, std::index_sequence<I...>> {
    template <std::size_t>
    using Nullary = std::tuple<>;
    using Rep = std::variant<Nullary<I>...>;
    // Uses the enumerator's number directly as the table index, so the enumerators must run from 0
    // to N - 1 without gaps, in the order of the constructors table.
    static Rep from(E e) {
        // Built on the first call for each enumeration; later calls copy an entry out of it.
        static const std::array<Rep, N> reps{Rep(std::in_place_index<I>)...};
        return reps[static_cast<std::size_t>(e)];
    }
    // The inverse of from: alternative 2 gives back the enumerator whose value is 2.
    static E to(const Rep& r) { return static_cast<E>(r.index()); }
};

// Entries are matched to the elements of the Rep of DatatypeInfo by position, so a field added to
// the record needs an entry here, an element in Rep and an argument in from, at the same place in
// all three.
inline constexpr qz::FieldInfo datatypeInfoFields[] = {{"datatypeContext"}, {"datatypeName"},       {"datatypeVars"}, {"datatypeInstTypes"},
                                                       {"datatypeVariant"}, {"datatypeReturnKind"}, {"datatypeCons"}};
inline constexpr qz::FieldInfo constructorInfoFields[] = {{"constructorName"},   {"constructorVars"},       {"constructorContext"},
                                                          {"constructorFields"}, {"constructorStrictness"}, {"constructorVariant"}};
inline constexpr qz::FieldInfo fieldStrictnessFields[] = {{"fieldUnpackedness"}, {"fieldStrictness"}};
// A single entry without a label, because the payload of RecordConstructor is described by
// position.
inline constexpr qz::FieldInfo positionalField[] = {{}};

} // namespace qz::Language::Lomen::Zyntax::Datatype::detail

namespace qz {

template <>
struct GenericInstance<Language::Lomen::Zyntax::Datatype::Unpackedness>
    : Language::Lomen::Zyntax::Datatype::detail::EnumGeneric<Language::Lomen::Zyntax::Datatype::Unpackedness, 3> {
    // The array size and the argument N above must both equal the number of enumerators.
    static constexpr std::array<ConstructorInfo, 3> constructors{{{"UnspecifiedUnpackedness", {}}, {"NoUnpack", {}}, {"Unpack", {}}}};
};
template <>
struct GenericInstance<Language::Lomen::Zyntax::Datatype::Strictness>
    : Language::Lomen::Zyntax::Datatype::detail::EnumGeneric<Language::Lomen::Zyntax::Datatype::Strictness, 3> {
    static constexpr std::array<ConstructorInfo, 3> constructors{{{"UnspecifiedStrictness", {}}, {"Lazy", {}}, {"Strict", {}}}};
};
template <>
struct GenericInstance<Language::Lomen::Zyntax::Datatype::DatatypeVariant>
    : Language::Lomen::Zyntax::Datatype::detail::EnumGeneric<Language::Lomen::Zyntax::Datatype::DatatypeVariant, 5> {
    // variantNames in Instances.cpp lists the same five names in the same order; a change to the
    // enumeration has to reach both tables and the loop bound in readsPrec.
    static constexpr std::array<ConstructorInfo, 5> constructors{
        {{"Datatype", {}}, {"Newtype", {}}, {"DataInstance", {}}, {"NewtypeInstance", {}}, {"TypeData", {}}}};
};
template <>
struct GenericInstance<Language::Lomen::Zyntax::Datatype::ConstructorVariant> {
    using T = Language::Lomen::Zyntax::Datatype::ConstructorVariant;
    using Name = Language::Lomen::Zyntax::Datatype::Name;
    using Rep = std::variant<std::tuple<>, std::tuple<>, std::tuple<std::vector<Name>>>;
    static Rep from(const T& v) {
        // The first two alternatives of Rep have the same type, so the index has to be named
        // explicitly. This relies on the variant declaring its alternatives in the order normal,
        // infix, record.
        if (v.index() == 0) return Rep(std::in_place_index<0>);
        if (v.index() == 1) return Rep(std::in_place_index<1>);
        return Rep(std::in_place_index<2>, std::get<2>(v).fields);
    }
    // Takes r by value so that the list of selector names can be moved out of it rather than
    // copied.
    static T to(Rep r) {
        if (r.index() == 0) return Language::Lomen::Zyntax::Datatype::NormalConstructor{};
        if (r.index() == 1) return Language::Lomen::Zyntax::Datatype::InfixConstructor{};
        return Language::Lomen::Zyntax::Datatype::RecordConstructor{std::get<0>(std::get<2>(std::move(r)))};
    }
    static constexpr std::array<ConstructorInfo, 3> constructors{
        {{"NormalConstructor", {}}, {"InfixConstructor", {}}, {"RecordConstructor", Language::Lomen::Zyntax::Datatype::detail::positionalField}}};
};
template <>
struct GenericInstance<Language::Lomen::Zyntax::Datatype::FieldStrictness> {
    using T = Language::Lomen::Zyntax::Datatype::FieldStrictness;
    using Rep = std::tuple<Language::Lomen::Zyntax::Datatype::Unpackedness, Language::Lomen::Zyntax::Datatype::Strictness>;
    static Rep from(const T& x) { return Rep(x.fieldUnpackedness, x.fieldStrictness); }
    // make_from_tuple passes the elements to T in tuple order, so Rep must follow the order in
    // which T takes its fields.
    static T to(Rep r) { return std::make_from_tuple<T>(std::move(r)); }
    static constexpr std::array<ConstructorInfo, 1> constructors{
        {{"FieldStrictness", Language::Lomen::Zyntax::Datatype::detail::fieldStrictnessFields, {}, true}}};
};
template <>
struct GenericInstance<Language::Lomen::Zyntax::Datatype::ConstructorInfo> {
    using T = Language::Lomen::Zyntax::Datatype::ConstructorInfo;
    using Rep = std::tuple<Language::Lomen::Zyntax::Datatype::Name, std::vector<Language::Lomen::Zyntax::Datatype::TyVarBndrUnit>,
                           Language::Lomen::Zyntax::Datatype::Cxt, std::vector<Language::Lomen::Zyntax::Datatype::Type>,
                           std::vector<Language::Lomen::Zyntax::Datatype::FieldStrictness>, Language::Lomen::Zyntax::Datatype::ConstructorVariant>;
    // The context and the fields are both assigned from a std::vector<Type> in Subst.cpp, so the
    // compiler may not notice if these two change places.
    static Rep from(const T& x) {
        return Rep(x.constructorName, x.constructorVars, x.constructorContext, x.constructorFields, x.constructorStrictness, x.constructorVariant);
    }
    static T to(Rep r) { return std::make_from_tuple<T>(std::move(r)); }
    // Unqualified, ConstructorInfo means the descriptor type of namespace qz here, not the model
    // record T of the same name.
    static constexpr std::array<ConstructorInfo, 1> constructors{
        {{"ConstructorInfo", Language::Lomen::Zyntax::Datatype::detail::constructorInfoFields, {}, true}}};
};
template <>
struct GenericInstance<Language::Lomen::Zyntax::Datatype::DatatypeInfo> {
    using T = Language::Lomen::Zyntax::Datatype::DatatypeInfo;
    using Rep = std::tuple<Language::Lomen::Zyntax::Datatype::Cxt, Language::Lomen::Zyntax::Datatype::Name,
                           std::vector<Language::Lomen::Zyntax::Datatype::TyVarBndrUnit>, std::vector<Language::Lomen::Zyntax::Datatype::Type>,
                           Language::Lomen::Zyntax::Datatype::DatatypeVariant, Language::Lomen::Zyntax::Datatype::Kind,
                           std::vector<Language::Lomen::Zyntax::Datatype::ConstructorInfo>>;
    // Copies the fields, since x is const; to receives its tuple by value and can move them on.
    static Rep from(const T& x) {
        return Rep(x.datatypeContext, x.datatypeName, x.datatypeVars, x.datatypeInstTypes, x.datatypeVariant, x.datatypeReturnKind, x.datatypeCons);
    }
    static T to(Rep r) { return std::make_from_tuple<T>(std::move(r)); }
    static constexpr std::array<ConstructorInfo, 1> constructors{
        {{"DatatypeInfo", Language::Lomen::Zyntax::Datatype::detail::datatypeInfoFields, {}, true}}};
};

} // namespace qz
