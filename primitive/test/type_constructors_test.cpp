// The type representations of the read tag, the element class and its storable wrapper, and
// the constructors of boxed and small arrays: package, module, name and kind of each.
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/Internal/Read.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "Data/Primitive/Types.hpp"
#include "Data/Typeable.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace type_constructors_test_cpp {

namespace Ty = qz::Data::Typeable;
namespace B = qz::Data::Primitive::Internal::Boxed;
namespace R = qz::Data::Primitive::Internal::Read;
namespace T = qz::Data::Primitive::Types;

// Converts the shown text to UTF-8 so that it can be compared with plain string literals.
std::string shown(const Ty::SomeTypeRep& r) {
    return qz::toUtf8(Ty::showTypeRep(r));
}

TEST(TypeConstructors, PackageModuleNameAndKind) {
    // These two representations serve as kind arguments in the table: the state type and the
    // element type.
    const Ty::SomeTypeRep realWorld = Ty::mkTrCon(Ty::TyCons::RealWorld(), {});
    const Ty::SomeTypeRep intRep = Ty::someTypeRep<qz::Int>();
    struct Case {
        const Ty::TyCon& con;
        // In the names below, a leading tick marks a data constructor used as a type, as
        // 'FromListTag, whose kind is Tag.
        const char* module;
        const char* name;
        // The types put in for the variables of a constructor's kind, in order. With {intRep} the
        // kind of 'PrimStorable reads Int -> PrimStorable Int. The mutable arrays take the state
        // first and then the element, so swapping the two would change the expected text.
        std::vector<Ty::SomeTypeRep> kindArgs;
        const char* kind;
    } cases[] = {
        {R::tagTyCon(), "Data.Primitive.Internal.Read", "Tag", {}, "Type"},
        {R::fromListTagTyCon(), "Data.Primitive.Internal.Read", "'FromListTag", {}, "Tag"},
        {R::fromListNTagTyCon(), "Data.Primitive.Internal.Read", "'FromListNTag", {}, "Tag"},
        {T::primTyCon(), "Data.Primitive.Types", "Prim", {}, "Type -> Constraint"},
        {T::primStorableTyCon(), "Data.Primitive.Types", "PrimStorable", {}, "Type -> Type"},
        {T::primStorableConTyCon(), "Data.Primitive.Types", "'PrimStorable", {intRep}, "Int -> PrimStorable Int"},
        {B::DataNames<B::ArrayFlavor>::conTyCon(), "Data.Primitive.Array", "'Array", {intRep}, "Array# Int -> Array Int"},
        {B::DataNames<B::ArrayFlavor>::mutableConTyCon(), "Data.Primitive.Array", "'MutableArray", {realWorld, intRep},
         "MutableArray# RealWorld Int -> MutableArray RealWorld Int"},
        {B::DataNames<B::SmallFlavor>::conTyCon(), "Data.Primitive.SmallArray", "'SmallArray", {intRep},
         "SmallArray# Int -> SmallArray Int"},
        {B::DataNames<B::SmallFlavor>::mutableConTyCon(), "Data.Primitive.SmallArray", "'SmallMutableArray", {realWorld, intRep},
         "SmallMutableArray# RealWorld Int -> SmallMutableArray RealWorld Int"},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows share the same expectations.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(c.con)), "primitive");
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(c.con)), c.module);
        EXPECT_EQ(qz::toUtf8(Ty::tyConName(c.con)), c.name);
        // The kind is asked of the constructor after its kind arguments are applied, so a row with
        // arguments shows concrete types instead of variables.
        EXPECT_EQ(shown(Ty::typeRepKind(Ty::mkTrCon(c.con, c.kindArgs))), c.kind);
    }
}

TEST(TypeConstructors, TypesNameTheirConstructors) {
    // These start from C++ types instead of constructors, which checks that each type leads to the
    // right constructor and arguments.
    EXPECT_EQ(shown(Ty::someTypeRep<R::Tag>()), "Tag");
    EXPECT_EQ(shown(Ty::someTypeRep<T::PrimStorable<qz::Word16>>()), "PrimStorable Word16");
    EXPECT_EQ(shown(Ty::someTypeRep<qz::Data::Primitive::Array::Array<qz::Char>>()), "Array Char");
    // The C++ type has only the element as its parameter, yet its representation also shows
    // RealWorld as the state argument.
    EXPECT_EQ(shown(Ty::someTypeRep<qz::Data::Primitive::SmallArray::SmallMutableArray<qz::Int>>()),
              "SmallMutableArray RealWorld Int");
}

} // namespace type_constructors_test_cpp
