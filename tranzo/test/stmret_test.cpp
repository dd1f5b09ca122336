// The box of the transactional fixed point's answer carries its type representation.
#include "Control/Monad/STM.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace stmret_test_cpp {

using namespace qz;
namespace Ty = qz::Data::Typeable;
namespace MS = qz::Control::Monad::STM;

std::string shown(const Ty::SomeTypeRep& r) { return toUtf8(Ty::showTypeRep(r)); }

TEST(STMret, TypeAndConstructorCarryTheirRepresentations) {
    static_assert(Ty::Typeable<MS::STMret<Int>>);
    EXPECT_EQ(shown(Ty::someTypeRep<MS::STMret<Int>>()), "STMret Int");
    // Nesting checks how representations print as arguments: an application such as STMret [Bool]
    // gains parentheses inside Maybe, while the bracketed list needs none.
    EXPECT_EQ(shown(Ty::someTypeRep<std::optional<MS::STMret<std::vector<Bool>>>>()), "Maybe (STMret [Bool])");
    struct Case {
        const Ty::TyCon& con;
        const char* name;
        const char* kindAtInt; // kind variable 0, where there is one, at Int
    };
    const Case cases[] = {
        {MS::stmRetTyCon(), "STMret", "Type -> Type"},
        {MS::stmRetConTyCon(), "'STMret", "State# RealWorld -> Int -> STMret Int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toUtf8(Ty::tyConPackage(c.con)), "tranzo");
        EXPECT_EQ(toUtf8(Ty::tyConModule(c.con)), "Control.Monad.STM");
        EXPECT_EQ(toUtf8(Ty::tyConName(c.con)), c.name);
        // The parentheses make a vector of that many copies of the Int representation, one for
        // each kind variable. A constructor without kind variables gets an empty vector and keeps
        // its plain kind, as "Type -> Type" for the type. The promoted data constructor has its
        // variable filled with Int, which gives "State# RealWorld -> Int -> STMret Int".
        std::vector<Ty::SomeTypeRep> kindArgs(static_cast<std::size_t>(Ty::tyConKindArgs(c.con)), Ty::someTypeRep<Int>());
        EXPECT_EQ(shown(Ty::typeRepKind(Ty::mkTrCon(c.con, kindArgs))), c.kindAtInt);
    }
}

} // namespace stmret_test_cpp
