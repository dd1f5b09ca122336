// The invariant checker's types and constructors carry type representations under its module,
// and its results combine through the semigroup and monoid tables.
#include "Data/HashMap/Internal/Debug.hpp"

#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace debug_instances_test_cpp {

using namespace qz;
namespace T = qz::Data::Typeable;
namespace D = qz::Data::HashMap::Internal::Debug;

// Converts to UTF-8 so that representations can be compared with ordinary string literals.
std::string shown(const T::SomeTypeRep& r) { return qz::toUtf8(T::showTypeRep(r)); }

TEST(DebugTypeable, TypesAreNamedUnderTheCheckersModule) {
    EXPECT_EQ(shown(T::someTypeRep<D::SubHashPath>()), "SubHashPath");
    EXPECT_EQ(shown(T::someTypeRep<D::Error<Int>>()), "Error Int");
    EXPECT_EQ(shown(T::someTypeRep<D::Validity<Char>>()), "Validity Char");
    // A vector is shown as a list, with brackets around the element type.
    EXPECT_EQ(shown(T::someTypeRep<std::vector<D::Validity<Int>>>()), "[Validity Int]");
    // Both are applied to Int, so the constructor alone must keep them apart.
    EXPECT_FALSE(T::someTypeRep<D::Error<Int>>() == T::someTypeRep<D::Validity<Int>>());
    // Drops the argument Int and leaves the bare constructor, which must equal the one the checker
    // hands out.
    EXPECT_TRUE(T::typeRepTyCon(T::someTypeRep<D::Validity<Int>>()) == D::validityTyCon());
}

TEST(DebugTypeable, ConstructorsAndTheirKinds) {
    const T::SomeTypeRep i = T::someTypeRep<Int>();
    // The tables below index these two by position, so the order in which the constructors are
    // listed is part of what is tested.
    const auto& e = D::errorConTyCons();
    const auto& v = D::validityConTyCons();
    struct Case {
        T::TyCon con;
        // The types that fill the constructor's kind variables: none for a constructor without a
        // type parameter, one for those of Error and Validity.
        std::vector<T::SomeTypeRep> kindArgs;
        // A leading quote marks a data constructor promoted to a type, which is how 'SubHashPath
        // differs from the type SubHashPath.
        const char* name;
        const char* kind;
    };
    // A data constructor's kind lists its fields as arrows ending in its type. In e[6] and e[9]
    // the leading Int is the key type, taken from i; in e[2], e[7] and e[8] it is a size and would
    // stay Int for any key.
    const Case cases[] = {
        {D::subHashPathTyCon(), {}, "SubHashPath", "Type"},
        {D::errorTyCon(), {}, "Error", "Type -> Type"},
        {D::validityTyCon(), {}, "Validity", "Type -> Type"},
        {D::subHashPathConTyCon(), {}, "'SubHashPath", "Word -> Int -> SubHashPath"},
        {e[0], {i}, "'INV1_internal_Empty", "Error Int"},
        {e[1], {i}, "'INV2_Bitmap_unexpected_1_bits", "Word -> Error Int"},
        {e[2], {i}, "'INV3_bad_BitmapIndexed_size", "Int -> Error Int"},
        {e[3], {i}, "'INV4_bitmap_array_size_mismatch", "Word -> Int -> Error Int"},
        {e[4], {i}, "'INV5_BitmapIndexed_invalid_single_subtree", "Error Int"},
        {e[5], {i}, "'INV6_misplaced_hash", "Word -> Error Int"},
        {e[6], {i}, "'INV7_key_hash_mismatch", "Int -> Word -> Error Int"},
        {e[7], {i}, "'INV8_bad_Full_size", "Int -> Error Int"},
        {e[8], {i}, "'INV9_Collision_size", "Int -> Error Int"},
        {e[9], {i}, "'INV10_Collision_duplicate_key", "Int -> Word -> Error Int"},
        {v[0], {i}, "'Invalid", "Error Int -> SubHashPath -> Validity Int"},
        {v[1], {i}, "'Valid", "Validity Int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qz::toUtf8(T::tyConPackage(c.con)), "kolvar");
        EXPECT_EQ(qz::toUtf8(T::tyConModule(c.con)), "Data.HashMap.Internal.Debug");
        EXPECT_EQ(qz::toUtf8(T::tyConName(c.con)), c.name);
        // The number of kind arguments must match before mkTrCon is given them below.
        EXPECT_EQ(T::tyConKindArgs(c.con), static_cast<Int>(c.kindArgs.size()));
        EXPECT_EQ(shown(T::typeRepKind(T::mkTrCon(c.con, c.kindArgs))), c.kind);
    }
}

TEST(DebugTables, ValidityCombinesThroughTheClassTables) {
    using V = D::Validity<Int>;
    // Checked at compile time, so a missing table entry stops the build and not just this test.
    static_assert(qz::Monoid<V> && qz::Semigroup<V>);
    // Two different violations, so that each combination below shows which one was kept.
    const V bad = D::Invalid<Int>{D::INV9_Collision_size{1}, {0, 0}};
    const V bad2 = D::Invalid<Int>{D::INV1_internal_Empty{}, {1, 5}};
    const V ok = D::Valid{};
    EXPECT_EQ(qz::mempty<V>(), ok);
    EXPECT_EQ(qz::mappend(bad, ok), bad);
    EXPECT_EQ(qz::append(ok, bad2), bad2);
    // The leftmost violation wins. Swapping the operands would give bad2, so the operation is not
    // commutative.
    EXPECT_EQ(qz::append(bad, bad2), bad);
    EXPECT_EQ(qz::mconcat(std::vector<V>{}), ok);
    EXPECT_EQ(qz::mconcat(std::vector<V>{ok, bad2, bad}), bad2);
    // The head and the tail are given separately: ok is skipped in both, and bad comes before
    // bad2.
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<V>{ok, {ok, bad, bad2}}), bad);
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<V>{ok, {}}), ok);
    EXPECT_EQ(qz::stimes(Int{3}, bad), bad);
    // An invalid result stays as it is whatever is appended after it, while a valid one gives way
    // to its right operand.
    EXPECT_TRUE(qz::absorbs(bad));
    EXPECT_FALSE(qz::absorbs(ok));
    // Zero is rejected as well, although mempty exists and could have served as the result.
    for (Int n : {Int{0}, Int{-1}}) {
        try {
            (void)qz::stimes(n, ok);
            FAIL() << n;
        } catch (const ErrorCall& e) {
            EXPECT_EQ(e.message(), "stimes: positive multiplier expected");
        }
    }
}

} // namespace debug_instances_test_cpp
