// The unit monoid through the generic class operations, and the type representations of the
// module's classes, types and constructors.
#include "Control/Vesk.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tables_test_cpp {

namespace VK = qz::Control::Vesk;
namespace T = qz::Data::Typeable;
using qz::Int;
using VUnit = VK::Unit;

// Both classes must hold for the unit type, or the generic operations below would have no table to
// go through.
static_assert(qz::Monoid<VUnit> && qz::Semigroup<VUnit>);

// The type has a single value, so the results can't differ; what is checked is that every generic
// operation finds its table, and that stimes rejects multipliers below 1.
TEST(VeskTables, UnitThroughTheGenericOperations) {
    EXPECT_EQ(VK::runUnit(qz::mempty<VUnit>()), qz::Unit{});
    EXPECT_EQ(qz::mappend(VUnit{}, VUnit{}), VUnit{});
    EXPECT_EQ(qz::append(VUnit{}, VUnit{}), VUnit{});
    EXPECT_EQ(qz::mconcat(std::vector<VUnit>{VUnit{}, VUnit{}, VUnit{}}), VUnit{});
    // The value is a head followed by a tail of one element.
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<VUnit>{VUnit{}, {VUnit{}}}), VUnit{});
    for (Int n : {Int{1}, Int{2}, Int{7}, Int{1000}}) EXPECT_EQ(qz::stimes(n, VUnit{}), VUnit{}) << n;
    for (Int n : {Int{0}, Int{-3}}) {
        SCOPED_TRACE(n);
        try {
            (void)qz::stimes(n, VUnit{});
            // Reached only if no exception was thrown. It records the failure and lets the loop go
            // on to the next multiplier.
            ADD_FAILURE() << "stimes accepted " << n;
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), "stimes: positive multiplier expected");
        }
    }
}

TEST(VeskTables, TypeRepresentations) {
    // Turns the runtime's text into UTF-8 so that it can be compared with ordinary string
    // literals.
    auto shown = [](const T::SomeTypeRep& r) { return qz::toUtf8(T::showTypeRep(r)); };
    EXPECT_EQ(shown(T::someTypeRep<VUnit>()), "Unit");
    // A vector is shown as a list, with the element type in brackets.
    EXPECT_EQ(shown(T::someTypeRep<std::vector<VUnit>>()), "[Unit]");
    struct Case {
        // A reference, so the rows don't copy the constructors.
        const T::TyCon& con;
        const char* name;
        const char* kind;
    };
    const Case cases[] = {
        {VK::nfDataTyCon(), "NFData", "Type -> Constraint"},
        {VK::nfData1TyCon(), "NFData1", "(Type -> Type) -> Constraint"},
        {VK::nfData2TyCon(), "NFData2", "(Type -> Type -> Type) -> Constraint"},
        {VK::gnfDataTyCon(), "GNFData", "Type -> (Type -> Type) -> Constraint"},
        {VK::zeroTyCon(), "Zero", "Type"},
        {VK::oneTyCon(), "One", "Type"},
        {VK::rnfArgsTyCon(), "RnfArgs", "Type -> Type -> Type"},
        {VK::unitTyCon(), "Unit", "Type"},
        {VK::unitConTyCon(), "'Unit", "() -> Unit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qz::toUtf8(T::tyConPackage(c.con)), "vesk");
        EXPECT_EQ(qz::toUtf8(T::tyConModule(c.con)), "Control.Vesk");
        EXPECT_EQ(qz::toUtf8(T::tyConName(c.con)), c.name);
        // These constructors take no kind arguments, hence the empty list.
        EXPECT_EQ(shown(T::typeRepKind(T::mkTrCon(c.con, {}))), c.kind);
    }
    // The walk's argument constructors, at the element type Int.
    const T::SomeTypeRep i = T::someTypeRep<Int>();
    // Here the list carries Int for the element type, and it appears in the resulting kind. The
    // constructor without a field gives its result type directly.
    EXPECT_EQ(shown(T::typeRepKind(T::mkTrCon(VK::rnfArgs0ConTyCon(), {i}))), "RnfArgs Zero Int");
    // This one takes the element reduction, so its kind starts with a function from Int to unit.
    EXPECT_EQ(shown(T::typeRepKind(T::mkTrCon(VK::rnfArgs1ConTyCon(), {i}))), "(Int -> ()) -> RnfArgs One Int");
    // The leading tick marks a data constructor used at the type level, as with 'Unit above.
    EXPECT_EQ(qz::toUtf8(T::tyConName(VK::rnfArgs1ConTyCon())), "'RnfArgs1");
}

} // namespace tables_test_cpp
