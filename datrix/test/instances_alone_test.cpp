// Each module header brings every class table of its types, whatever else a file includes
// first: Language/Lomen/Zyntax/Datatype.hpp alone gives the model types their run-time type
// identity, data descriptions and generic descriptions (they once came only with
// Datatype/Data.hpp and Datatype/Generic.hpp).
#include "Language/Lomen/Zyntax/Datatype.hpp"

#include <gtest/gtest.h>

namespace instances_alone_test_cpp {

namespace DT = qz::Language::Lomen::Zyntax::Datatype;
namespace DD = qz::Data::Data_;

static_assert(DD::Data<DT::DatatypeInfo> && DD::Data<DT::ConstructorInfo> && DD::Data<DT::FieldStrictness> && DD::Data<DT::ConstructorVariant>);
static_assert(qz::Generic<DT::DatatypeInfo> && qz::Generic<DT::ConstructorInfo> && qz::Generic<DT::FieldStrictness> && qz::Generic<DT::ConstructorVariant>);

TEST(InstancesAlone, FieldStrictnessIsDescribedThroughItsTable) {
    const DT::FieldStrictness f{DT::Unpackedness::NoUnpack, DT::Strictness::Strict};
    EXPECT_EQ(DD::showConstr(DD::toConstr(f)), U"FieldStrictness");
}

} // namespace instances_alone_test_cpp
