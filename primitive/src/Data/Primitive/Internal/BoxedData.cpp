/*
 * Builds the type representations and generic descriptions behind the Typeable and Data instances
 * of the arrays, one set per flavor. Each accessor keeps its value in a function-local static, so
 * it is built on the first call and the returned reference stays valid for later callers.
 * Constructor representations are assembled from the type representations, while a data type and
 * its fromList constructor refer to each other. The remaining functions raise the failures of
 * gunfold and toConstr and do not return.
 */
#include "Data/Primitive/Internal/BoxedData.hpp"

namespace qz::Data::Primitive::Internal::Boxed {
namespace T = Typeable;
namespace D = Data_;

namespace {
// The bare word, raised with error at the given line and columns of the boxed module.
[[noreturn]] void bareError(const char* word, int line, int col) {
    // The location always names the ArrayFlavor module, so only that flavor's failures may come
    // through here. The end column is col + 5, the length of "error" and not of the word raised:
    // 832, 10 spans columns 10 to 15.
    const FlavorInfo& fl = ArrayFlavor::info();
    SrcLoc loc{"primitive", fl.module, fl.file, line, col, line, col + 5};
    error(word, CallStack().push("error", loc));
}

T::KindRep var(Int i) { return T::KindRepVar{i}; }
T::KindRep con(const T::TyCon& c, std::vector<T::KindRep> args = {}) { return T::KindRepTyConApp{c, std::move(args)}; }
// The runtime's array of `arity` type arguments (Array#, MutableArray#, ...), an unlifted type.
T::TyCon runtimeArray(const char32_t* name, int arity) {
    // The kind is built from the result outwards. With arity 2 the unlifted result is wrapped
    // twice, giving argument -> (argument -> unlifted).
    T::KindRep k = T::KindRepTYPE{T::RuntimeRep::BoxedRep(T::Levity::Unlifted)};
    for (int i = 0; i < arity; ++i) k = T::KindRepFun{T::KindRep(), std::move(k)};
    return T::mkTyCon(U"orvik-prim", U"Orvik.Prim", name, 0, std::move(k));
}
// The constructor that wraps the runtime array prim in the type of ty: forall a. prim a -> ty a,
// or forall s a. prim s a -> ty s a.
T::TyCon wrapper(const char32_t* module, const char32_t* name, const T::TyCon& prim, const T::TyCon& ty, int arity) {
    // Both sides of the arrow share the variables, numbered from 0, so arity 2 gives prim 0 1 ->
    // ty 0 1. The same arity tells mkTyCon how many variables are quantified.
    std::vector<T::KindRep> vars;
    for (int i = 0; i < arity; ++i) vars.push_back(var(i));
    return T::mkTyCon(U"primitive", module, name, arity, T::KindRepFun{con(prim, vars), con(ty, vars)});
}
} // namespace

const T::TyCon& DataNames<ArrayFlavor>::conTyCon() {
    // prim must be declared before c, whose initialiser reads it. The tick in the constructor's
    // name keeps it apart from the type of the same name and module.
    static const T::TyCon prim = runtimeArray(U"Array#", 1);
    static const T::TyCon c = wrapper(U"Data.Primitive.Array", U"'Array", prim, tyCon(), 1);
    return c;
}
const T::TyCon& DataNames<ArrayFlavor>::mutableConTyCon() {
    static const T::TyCon prim = runtimeArray(U"MutableArray#", 2);
    static const T::TyCon c = wrapper(U"Data.Primitive.Array", U"'MutableArray", prim, mutableTyCon(), 2);
    return c;
}
const T::TyCon& DataNames<SmallFlavor>::conTyCon() {
    static const T::TyCon prim = runtimeArray(U"SmallArray#", 1);
    static const T::TyCon c = wrapper(U"Data.Primitive.SmallArray", U"'SmallArray", prim, tyCon(), 1);
    return c;
}
const T::TyCon& DataNames<SmallFlavor>::mutableConTyCon() {
    static const T::TyCon prim = runtimeArray(U"SmallMutableArray#", 2);
    static const T::TyCon c = wrapper(U"Data.Primitive.SmallArray", U"'SmallMutableArray", prim, mutableTyCon(), 2);
    return c;
}

const T::TyCon& DataNames<ArrayFlavor>::tyCon() {
    static const T::TyCon c = T::mkTyCon(U"primitive", U"Data.Primitive.Array", U"Array", 0, T::typeArrowsKindRep(1));
    return c;
}
const T::TyCon& DataNames<ArrayFlavor>::mutableTyCon() {
    static const T::TyCon c = T::mkTyCon(U"primitive", U"Data.Primitive.Array", U"MutableArray", 0, T::typeArrowsKindRep(2));
    return c;
}
const D::DataType& DataNames<ArrayFlavor>::dataType() {
    // The constructor list is passed as a function because fromListConstr calls dataType in its
    // own initialiser. Building the list here would re-enter this static while it is still being
    // initialised.
    static const D::DataType t = D::mkDataType(U"Data.Primitive.Array.Array", [] { return std::vector<D::Constr>{fromListConstr()}; });
    return t;
}
const D::Constr& DataNames<ArrayFlavor>::fromListConstr() {
    static const D::Constr c = D::mkConstr(dataType(), U"fromList", {}, D::Fixity::Prefix);
    return c;
}
const D::DataType& DataNames<ArrayFlavor>::mutableDataType() {
    static const D::DataType t = D::mkNoRepType(U"Data.Primitive.Array.MutableArray");
    return t;
}
void DataNames<ArrayFlavor>::gunfoldError() { bareError("gunfold", 832, 10); }
void DataNames<ArrayFlavor>::mutableToConstrError() { bareError("toConstr", 836, 16); }
void DataNames<ArrayFlavor>::mutableGunfoldError() { bareError("gunfold", 837, 17); }

const T::TyCon& DataNames<SmallFlavor>::tyCon() {
    static const T::TyCon c = T::mkTyCon(U"primitive", U"Data.Primitive.SmallArray", U"SmallArray", 0, T::typeArrowsKindRep(1));
    return c;
}
const T::TyCon& DataNames<SmallFlavor>::mutableTyCon() {
    // Two parameters, state before element: typeRep applies RealWorld first and the element type
    // second.
    static const T::TyCon c =
        T::mkTyCon(U"primitive", U"Data.Primitive.SmallArray", U"SmallMutableArray", 0, T::typeArrowsKindRep(2));
    return c;
}
const D::DataType& DataNames<SmallFlavor>::dataType() {
    // The same deferred list as for ArrayFlavor, for the same cycle with fromListConstr.
    static const D::DataType t =
        D::mkDataType(U"Data.Primitive.SmallArray.SmallArray", [] { return std::vector<D::Constr>{fromListConstr()}; });
    return t;
}
const D::Constr& DataNames<SmallFlavor>::fromListConstr() {
    static const D::Constr c = D::mkConstr(dataType(), U"fromList", {}, D::Fixity::Prefix);
    return c;
}
const D::DataType& DataNames<SmallFlavor>::mutableDataType() {
    static const D::DataType t = D::mkNoRepType(U"Data.Primitive.SmallArray.SmallMutableArray");
    return t;
}
// This flavor reports through die, which is given the function and type names, instead of a bare
// word with a source position.
void DataNames<SmallFlavor>::gunfoldError() { die(SmallFlavor::info(), "gunfold", "SmallArray"); }
void DataNames<SmallFlavor>::mutableToConstrError() { die(SmallFlavor::info(), "toConstr", "SmallMutableArray"); }
void DataNames<SmallFlavor>::mutableGunfoldError() { die(SmallFlavor::info(), "gunfold", "SmallMutableArray"); }

} // namespace qz::Data::Primitive::Internal::Boxed
