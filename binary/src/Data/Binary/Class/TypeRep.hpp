#pragma once
// Binary instances of the runtime's type representations: runtime representations of values
// (RuntimeRep, with VecCount, VecElem and TypeLitSort), kinds (KindRep), type constructors
// (TyCon) and type representations (SomeTypeRep, TypeRep<A>).
//
//   RuntimeRep   tag byte (0 VecRep, 1 TupleRep, 2 SumRep, 3 BoxedRep Lifted, 4 BoxedRep
//                Unlifted, 5 IntRep, 6 WordRep, 7 Int64Rep, 8 Word64Rep, 9 AddrRep, 10 FloatRep,
//                11 DoubleRep, 12..17 Int8Rep, Word8Rep, Int16Rep, Word16Rep, Int32Rep,
//                Word32Rep), then the fields
//   KindRep      tag byte (0 TyConApp, 1 Var, 2 App, 3 Fun, 4 TYPE, 5 type literal), then the
//                fields; the static literal form is written as the other literal form
//   TyCon        package, module and name as strings, kind-argument count, kind
//   type rep     0: TYPE ('BoxedRep 'Lifted); 1: constructor, count, kind arguments;
//                2: function part, argument part
//
// Reading a type representation checks every application's kinds. Readers refuse nesting deeper
// than maxTypeRepNesting levels (constructors, kinds and runtime representations together), so
// crafted input cannot exhaust the stack of the readers or of code that walks the results.
#include "Data/Binary/Class.hpp"
#include "Data/Typeable.hpp"

#include <functional>
#include <string>

namespace qz::Data::Binary::Class {

namespace Ty = qz::Data::Typeable;

// The representation of TYPE ('BoxedRep 'Lifted): the single byte 0 in the encoding below.
using Ty::typeRepOfType;

// The class's own type constructors: Binary (Type -> Constraint), its dictionary constructor
// 'C:Binary (forall t. (t -> Put) -> Get t -> ([t] -> Put) -> Binary t) and the two generic
// classes ((Type -> Type) -> Constraint), all of module Data.Binary.Class.
const Ty::TyCon& binaryTyCon();
const Ty::TyCon& binaryConTyCon();
const Ty::TyCon& gBinaryPutTyCon();
const Ty::TyCon& gBinaryGetTyCon();

inline constexpr int maxTypeRepNesting = 512;
std::string typeRepNestingMessage();

// ---- small enumerations -------------------------------------------------------------------------

// The stored byte is the constructor's position. Reading a position past the last constructor
// on its own raises the runtime's enumeration range error ("toEnum{VecCount}: ..."), as any use
// of such a value would; inside a RuntimeRep's VecRep the position is kept and the error comes
// when the field is asked for.
template <>
struct BinaryInstance<Ty::VecCount> : BinaryDefaults<Ty::VecCount> {
    static Put put(Ty::VecCount c);
    static Get<Ty::VecCount> get();
};
template <>
struct BinaryInstance<Ty::VecElem> : BinaryDefaults<Ty::VecElem> {
    static Put put(Ty::VecElem e);
    static Get<Ty::VecElem> get();
};
template <>
struct BinaryInstance<Ty::TypeLitSort> : BinaryDefaults<Ty::TypeLitSort> {
    static Put put(Ty::TypeLitSort s);
    static Get<Ty::TypeLitSort> get();
};

// ---- runtime representations, kinds, constructors ---------------------------------------------

template <>
struct BinaryInstance<Ty::RuntimeRep> : BinaryDefaults<Ty::RuntimeRep> {
    static Put put(const Ty::RuntimeRep& r);
    static Get<Ty::RuntimeRep> get();
};
template <>
struct BinaryInstance<Ty::KindRep> : BinaryDefaults<Ty::KindRep> {
    static Put put(const Ty::KindRep& k);
    static Get<Ty::KindRep> get();
};
template <>
struct BinaryInstance<Ty::TyCon> : BinaryDefaults<Ty::TyCon> {
    static Put put(const Ty::TyCon& c);
    static Get<Ty::TyCon> get();
};

// The package, module and name of a constructor; the function builds it from its kind-argument
// count and kind.
using TyConMaker = std::function<Ty::TyCon(Int, Ty::KindRep)>;
Get<TyConMaker> getTyConNames();

// ---- type representations --------------------------------------------------------------------

Put putTypeRep(const Ty::SomeTypeRep& r);
Get<Ty::SomeTypeRep> getSomeTypeRep();

template <>
struct BinaryInstance<Ty::SomeTypeRep> : BinaryDefaults<Ty::SomeTypeRep> {
    static Put put(const Ty::SomeTypeRep& r) { return putTypeRep(r); }
    static Get<Ty::SomeTypeRep> get() { return getSomeTypeRep(); }
};

// "Orviki.Zyntax.Binary: Type mismatch" with the decoded and the expected type.
std::string typeMismatchMessage(const Ty::SomeTypeRep& decoded, const Ty::SomeTypeRep& expected);
// A representation read and compared with `expected`.
Get<Ty::SomeTypeRep> getExpectedTypeRep(Ty::SomeTypeRep expected);

// The representation of A, checked on reading against typeRep<A>().
template <Ty::Typeable A>
struct BinaryInstance<Ty::TypeRep<A>> : BinaryDefaults<Ty::TypeRep<A>> {
    static Put put(const Ty::TypeRep<A>& r) { return putTypeRep(r.some()); }
    static Get<Ty::TypeRep<A>> get() {
        return G::fmapG<Ty::SomeTypeRep>([](Ty::SomeTypeRep r) { return Ty::TypeRep<A>(std::move(r)); },
                                        getExpectedTypeRep(Ty::someTypeRep<A>()));
    }
};

} // namespace qz::Data::Binary::Class
