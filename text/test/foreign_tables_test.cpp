// The code-unit count of the foreign-memory interface: its constructor as a type.
#include "Data/Text/Foreign.hpp"

#include <gtest/gtest.h>

namespace foreign_tables_test_cpp {

namespace F = qz::Data::Text::Foreign;
namespace Ty = qz::Data::Typeable;

TEST(ForeignTables, ConstructorRepresentation) {
    const Ty::TyCon& con = F::i8ConTyCon();
    EXPECT_EQ(Ty::tyConName(con), U"'I8");
    EXPECT_EQ(Ty::tyConModule(con), U"Data.Text.Foreign");
    EXPECT_EQ(Ty::tyConPackage(con), U"text");
    EXPECT_EQ(Ty::showTypeRep(Ty::mkTrCon(con, {})), U"'I8");
    // The kind of the constructor's representation is the constructor's own type, from Int to I8.
    EXPECT_EQ(Ty::showTypeRep(Ty::typeRepKind(Ty::mkTrCon(con, {}))), U"Int -> I8");
    EXPECT_EQ(Ty::showTypeRep(Ty::someTypeRep<F::I8>()), U"I8");
    // The type and its constructor share the name I8; the tick marks the constructor when shown,
    // and the two TyCons must stay unequal.
    EXPECT_FALSE(Ty::typeRepTyCon(Ty::someTypeRep<F::I8>()) == con);
}

} // namespace foreign_tables_test_cpp
