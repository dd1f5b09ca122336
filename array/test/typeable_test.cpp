// Type representations of the array types, their constructors and the array classes.
#include "Data/Array/Base.hpp"
#include "Data/Array/IO/Internals.hpp"
#include "Data/Array/Storable/Internals.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace typeable_test_cpp {

using namespace qz;
namespace T = qz::Data::Typeable;
namespace AB = qz::Data::Array::Base;
namespace AIO = qz::Data::Array::IO::Internals;
namespace AS = qz::Data::Array::Storable::Internals;

namespace {
// Both helpers turn the library's text into UTF-8, so that the expectations can be plain narrow
// literals.
std::string shown(const T::SomeTypeRep& r) { return toUtf8(T::showTypeRep(r)); }
std::string u8(const std::u32string& s) { return toUtf8(s); }
} // namespace

TEST(Typeable, ArrayTypesRenderAndCarryTheirNames) {
    EXPECT_EQ(shown(T::someTypeRep<AB::UArray<Int, Char>>()), "UArray Int Char");
    EXPECT_EQ(shown(T::someTypeRep<AIO::IOUArray<Int, Bool>>()), "IOUArray Int Bool");
    // A pair prints in tuple form with no space after the comma, and its own parentheses are
    // enough when it stands as an argument.
    EXPECT_EQ(shown(T::someTypeRep<AS::StorableArray<std::pair<Int, Int>, Double>>()),
              "StorableArray (Int,Int) Double");
    // std::optional shows as Maybe, and an applied type in argument position is wrapped in
    // parentheses.
    EXPECT_EQ(shown(T::someTypeRep<std::optional<AB::UArray<Int, Int>>>()), "Maybe (UArray Int Int)");

    struct Case {
        const T::TyCon& con;
        const char* module;
        const char* name;
        const char* kind;
    };
    // The kinds of array types end in Type and those of the two classes in Constraint. STUArray
    // takes one Type more than UArray. The classes take the array type itself first, hence the
    // leading (Type -> Type -> Type).
    const Case cases[] = {
        {AB::uArrayTyCon(), "Data.Array.Base", "UArray", "Type -> Type -> Type"},
        {AB::stuArrayTyCon(), "Data.Array.Base", "STUArray", "Type -> Type -> Type -> Type"},
        {AIO::ioUArrayTyCon(), "Data.Array.IO.Internals", "IOUArray", "Type -> Type -> Type"},
        {AS::storableArrayTyCon(), "Data.Array.Storable.Internals", "StorableArray", "Type -> Type -> Type"},
        {AB::iArrayTyCon(), "Data.Array.Base", "IArray", "(Type -> Type -> Type) -> Type -> Constraint"},
        {AB::mArrayTyCon(), "Data.Array.Base", "MArray",
         "(Type -> Type -> Type) -> Type -> (Type -> Type) -> Constraint"},
    };
    for (const Case& c : cases) {
        // EXPECT lets the loop go on after a mismatch, so the row's name is added to tell which
        // constructor failed.
        EXPECT_EQ(u8(T::tyConPackage(c.con)), "array") << c.name;
        EXPECT_EQ(u8(T::tyConModule(c.con)), c.module) << c.name;
        EXPECT_EQ(u8(T::tyConName(c.con)), c.name);
        // The empty list supplies no kind arguments: these kinds have no variables to fill in.
        EXPECT_EQ(shown(T::typeRepKind(T::mkTrCon(c.con, {}))), c.kind) << c.name;
    }
}

// Here the data constructors stand as types, marked by the leading quote in their names. The kind
// of each is its function type, from its fields to the finished array.
TEST(Typeable, ConstructorsAsTypesHaveTheirFieldKinds) {
    const T::SomeTypeRep i = T::someTypeRep<Int>();
    const T::SomeTypeRep c = T::someTypeRep<Char>();
    const T::SomeTypeRep w = T::someTypeRep<Word8>();
    struct Case {
        const T::TyCon& con;
        // The arguments fill the variables of the constructor's kind in order: {w, i, c} for
        // 'STUArray puts Word8 in MutableByteArray# Word8 and gives STUArray Word8 Int Char.
        std::vector<T::SomeTypeRep> kindArgs;
        const char* name;
        const char* kind;
    };
    const Case cases[] = {
        {AB::uArrayConTyCon(), {i, c}, "'UArray", "Int -> Int -> Int -> ByteArray# -> UArray Int Char"},
        {AB::stuArrayConTyCon(), {w, i, c}, "'STUArray",
         "Int -> Int -> Int -> MutableByteArray# Word8 -> STUArray Word8 Int Char"},
        {AIO::ioUArrayConTyCon(), {i, c}, "'IOUArray", "STUArray RealWorld Int Char -> IOUArray Int Char"},
        {AS::storableArrayConTyCon(), {i, c}, "'StorableArray",
         "Int -> Int -> Int -> ForeignPtr Char -> StorableArray Int Char"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(u8(T::tyConName(k.con)), k.name);
        // The declared count must match the list handed to mkTrCon below: three for 'STUArray, two
        // for the others.
        EXPECT_EQ(T::tyConKindArgs(k.con), static_cast<Int>(k.kindArgs.size())) << k.name;
        EXPECT_EQ(shown(T::typeRepKind(T::mkTrCon(k.con, k.kindArgs))), k.kind) << k.name;
    }
}

TEST(Typeable, DistinctTypesHaveDistinctRepresentations) {
    // The same type asked for twice must compare equal; the next two pairs differ only in the
    // constructor, then only in the last argument.
    EXPECT_TRUE(T::sameTypeRep(T::someTypeRep<AB::UArray<Int, Int>>(), T::someTypeRep<AB::UArray<Int, Int>>()));
    EXPECT_FALSE(T::sameTypeRep(T::someTypeRep<AB::UArray<Int, Int>>(), T::someTypeRep<AIO::IOUArray<Int, Int>>()));
    EXPECT_FALSE(T::sameTypeRep(T::someTypeRep<AB::UArray<Int, Int>>(), T::someTypeRep<AB::UArray<Int, Word>>()));
}

}  // namespace typeable_test_cpp
