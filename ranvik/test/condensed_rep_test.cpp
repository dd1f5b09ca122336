// The type representations of the tables the builders return: the table's constructor applied
// to the vector constructor and the outcome type.
#include "System/Random/MWC/CondensedTable.hpp"

#include <gtest/gtest.h>

namespace condensed_rep_test_cpp {

namespace Ty = qz::Data::Typeable;
namespace CT = qz::System::Random::MWC::CondensedTable;

TEST(CondensedTableRep, TablesOfTheBuilders) {
    const Ty::SomeTypeRep unboxed = Ty::someTypeRep<CT::IntTable>();
    EXPECT_EQ(qz::show(unboxed), U"CondensedTable Vector Int");
    const Ty::TyCon con = Ty::typeRepTyCon(unboxed);
    EXPECT_EQ(Ty::tyConName(con), U"CondensedTable");
    EXPECT_EQ(Ty::tyConModule(con), U"System.Random.MWC.CondensedTable");
    using Boxed = CT::CondensedTable<qz::Data::Vector::VectorF, qz::Int>;
    const Ty::SomeTypeRep boxed = Ty::someTypeRep<Boxed>();
    EXPECT_EQ(qz::show(boxed), U"CondensedTable Vector Int");
    // The two vector constructors are told apart by their modules.
    EXPECT_FALSE(unboxed == boxed);
    EXPECT_EQ(Ty::tyConModule(Ty::typeRepTyCon(Ty::someTypeRep<qz::Data::Vector::Unboxed::VectorF>())), U"Data.Vector.Unboxed.Base");
    EXPECT_EQ(Ty::tyConModule(Ty::typeRepTyCon(Ty::someTypeRep<qz::Data::Vector::VectorF>())), U"Data.Vector");
    using BoxedDoubles = CT::CondensedTable<qz::Data::Vector::VectorF, qz::Double>;
    EXPECT_FALSE(boxed == Ty::someTypeRep<BoxedDoubles>());
}

} // namespace condensed_rep_test_cpp
