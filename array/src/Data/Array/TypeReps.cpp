// The type constructors of the array types and classes, and of the array constructors used as
// types. Kind variables are numbered in the order the constructor's type quantifies them.
#include "Data/Array/Base.hpp"
#include "Data/Array/IO/Internals.hpp"
#include "Data/Array/Storable/Internals.hpp"

namespace qz::Data::Array {

namespace {
using Typeable::KindRep;
using Typeable::KindRepFun;
using Typeable::KindRepTyConApp;
using Typeable::KindRepVar;
using Typeable::TyCon;
namespace TyCons = Typeable::TyCons;

constexpr const char32_t* package = U"array";

KindRep var(Int i) { return KindRepVar{i}; }
KindRep con(const TyCon& c, std::vector<KindRep> args = {}) { return KindRepTyConApp{c, std::move(args)}; }
KindRep arrows(std::initializer_list<KindRep> args, KindRep res) {
    KindRep k = std::move(res);
    for (auto it = std::rbegin(args); it != std::rend(args); ++it) k = KindRepFun{*it, std::move(k)};
    return k;
}
} // namespace

#define QZ_ARRAY_TYCON(FN, MODULE, NAME, NKV, KIND)                                                \
    const TyCon& FN() {                                                                            \
        static const TyCon c = Typeable::mkTyCon(package, MODULE, NAME, NKV, KIND);                \
        return c;                                                                                  \
    }

namespace Base {
QZ_ARRAY_TYCON(uArrayTyCon, U"Data.Array.Base", U"UArray", 0, Typeable::typeArrowsKindRep(2))
QZ_ARRAY_TYCON(stuArrayTyCon, U"Data.Array.Base", U"STUArray", 0, Typeable::typeArrowsKindRep(3))
// forall i e. i -> i -> Int -> ByteArray# -> UArray i e
QZ_ARRAY_TYCON(uArrayConTyCon, U"Data.Array.Base", U"'UArray", 2,
               arrows({var(0), var(0), con(TyCons::Int()), con(TyCons::ByteArrayPrim())},
                      con(uArrayTyCon(), {var(0), var(1)})))
// forall s i e. i -> i -> Int -> MutableByteArray# s -> STUArray s i e
QZ_ARRAY_TYCON(stuArrayConTyCon, U"Data.Array.Base", U"'STUArray", 3,
               arrows({var(1), var(1), con(TyCons::Int()), con(TyCons::MutableByteArrayPrim(), {var(0)})},
                      con(stuArrayTyCon(), {var(0), var(1), var(2)})))
QZ_ARRAY_TYCON(iArrayTyCon, U"Data.Array.Base", U"IArray", 0,
               arrows({Typeable::typeArrowsKindRep(2), KindRep()}, con(TyCons::Constraint())))
QZ_ARRAY_TYCON(mArrayTyCon, U"Data.Array.Base", U"MArray", 0,
               arrows({Typeable::typeArrowsKindRep(2), KindRep(), Typeable::typeArrowsKindRep(1)},
                      con(TyCons::Constraint())))
} // namespace Base

namespace IO::Internals {
QZ_ARRAY_TYCON(ioUArrayTyCon, U"Data.Array.IO.Internals", U"IOUArray", 0, Typeable::typeArrowsKindRep(2))
// forall i e. STUArray RealWorld i e -> IOUArray i e
QZ_ARRAY_TYCON(ioUArrayConTyCon, U"Data.Array.IO.Internals", U"'IOUArray", 2,
               arrows({con(Base::stuArrayTyCon(), {con(TyCons::RealWorld()), var(0), var(1)})},
                      con(ioUArrayTyCon(), {var(0), var(1)})))
} // namespace IO::Internals

namespace Storable::Internals {
QZ_ARRAY_TYCON(storableArrayTyCon, U"Data.Array.Storable.Internals", U"StorableArray", 0,
               Typeable::typeArrowsKindRep(2))
// forall i e. i -> i -> Int -> ForeignPtr e -> StorableArray i e
QZ_ARRAY_TYCON(storableArrayConTyCon, U"Data.Array.Storable.Internals", U"'StorableArray", 2,
               arrows({var(0), var(0), con(TyCons::Int()), con(TyCons::ForeignPtr(), {var(1)})},
                      con(storableArrayTyCon(), {var(0), var(1)})))
} // namespace Storable::Internals

#undef QZ_ARRAY_TYCON

} // namespace qz::Data::Array
