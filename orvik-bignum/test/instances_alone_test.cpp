// Each module header brings every class table of its types, whatever else a file includes
// first: Orvik/Num/Integer.hpp and Natural.hpp alone give their types run-time type identity
// (Integer's once came only with the syntax trees' data descriptions, Natural's only with
// Natural/Typeable.hpp), beside rendering, reading and formatting.
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"

#include <gtest/gtest.h>

namespace instances_alone_test_cpp {

using qz::Orvik::Num::Integer::Integer;
using qz::Orvik::Num::Natural::Natural;
namespace TY = qz::Data::Typeable;

static_assert(TY::Typeable<Integer> && TY::Typeable<Natural>);
static_assert(qz::Show<Integer> && qz::Read<Integer> && qz::Show<Natural> && qz::Read<Natural>);
static_assert(qz::Text::Printf::PrintfArg<Integer> && qz::Text::Printf::PrintfArg<Natural>);

TEST(InstancesAlone, IntegerAndNaturalNameTheirTypes) {
    EXPECT_EQ(TY::showTypeRep(TY::typeRep<Integer>().some()), U"Integer");
    EXPECT_EQ(TY::tyConModule(TY::typeRepTyCon(TY::typeRep<Integer>().some())), U"Orvik.Num.Integer");
    EXPECT_EQ(TY::showTypeRep(TY::typeRep<Natural>().some()), U"Natural");
}

} // namespace instances_alone_test_cpp
