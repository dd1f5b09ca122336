// The type-representation records of Natural and of its two constructors, by their rendered
// names and kinds.
#include "Orvik/Num/Natural/Typeable.hpp"

#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace natural_typeable_test_cpp {

namespace T = qz::Data::Typeable;
using qz::Orvik::Num::Natural::Natural;
using qz::Orvik::Num::Natural::naturalTyCon;
using qz::Orvik::Num::Natural::nbTyCon;
using qz::Orvik::Num::Natural::nsTyCon;

// Converts the rendered text to UTF-8, so the expectations can be written as plain char literals.
std::string shown(const T::SomeTypeRep& r) { return qz::toUtf8(T::showTypeRep(r)); }

TEST(NaturalTypeable, RecordsNameTheTypeAndItsConstructors) {
    // Each row pairs a record with its rendered name and kind. The leading tick marks a
    // constructor promoted to the type level, and its kind is the type of that constructor, so 'NS
    // goes from Word# to Natural.
    struct Case {
        const T::TyCon& con;
        const char* name;
        const char* kind;
    } cases[] = {
        {naturalTyCon(), "Natural", "Type"},
        {nsTyCon(), "'NS", "Word# -> Natural"},
        {nbTyCon(), "'NB", "ByteArray# -> Natural"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qz::toUtf8(T::tyConPackage(c.con)), "orvik-bignum");
        EXPECT_EQ(qz::toUtf8(T::tyConModule(c.con)), "Orvik.Num.Natural");
        EXPECT_EQ(qz::toUtf8(T::tyConName(c.con)), c.name);
        // With no kind arguments to supply, the empty list given to mkTrCon below is the matching
        // one.
        EXPECT_EQ(T::tyConKindArgs(c.con), 0);
        T::SomeTypeRep r = T::mkTrCon(c.con, {});
        EXPECT_EQ(shown(r), c.name);
        EXPECT_EQ(shown(T::typeRepKind(r)), c.kind);
    }
    // Equality must tell the records apart, though they share package and module.
    EXPECT_FALSE(nsTyCon() == nbTyCon());
    EXPECT_FALSE(nsTyCon() == naturalTyCon());
}

TEST(NaturalTypeable, TheTypeIsTypeable) {
    const T::SomeTypeRep& n = T::someTypeRep<Natural>();
    EXPECT_EQ(shown(n), "Natural");
    EXPECT_TRUE(T::typeRepTyCon(n) == naturalTyCon());
    EXPECT_EQ(shown(T::typeRepKind(n)), "Type");
    // An optional is represented as Maybe applied to its element, a vector as the bracketed list
    // type.
    EXPECT_EQ(shown(T::someTypeRep<std::optional<Natural>>()), "Maybe Natural");
    EXPECT_EQ(shown(T::someTypeRep<std::vector<Natural>>()), "[Natural]");
    EXPECT_EQ(shown(T::typeOf(Natural(7))), "Natural");
    // The kind of a type-level number is this same type.
    T::SomeTypeRep three = T::instantiateKindRep({}, T::KindRepTypeLitS{T::TypeLitSort::TypeLitNat, "3"});
    EXPECT_TRUE(T::typeRepKind(three) == n);
}

} // namespace natural_typeable_test_cpp
