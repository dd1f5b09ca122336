// Each module header brings every class table of its types, whatever else a file includes
// first: Text/Morlin/Prim.hpp alone gives the parser transformer its state, reader and error
// tables, and Text/Morlin/Pos.hpp gives source positions their generic description (they once
// came only with Text/Morlin/Instances.hpp and Text/Morlin/Pos/Data.hpp).
#include "Text/Morlin/Pos.hpp"
#include "Text/Morlin/Prim.hpp"

#include <gtest/gtest.h>

#include <string>

namespace instances_alone_test_cpp {

using qz::Int;
using SM = qz::Control::Monad::Trans::State::Strict::StateTm<Int, qz::IdentityM>;
using P = qz::Text::Morlin::Prim::MorlinTm<std::u32string, qz::Unit, SM>;
namespace TP = qz::Text::Morlin::Pos;

static_assert(qz::Control::Monad::State::Class::MonadState<P>);
static_assert(qz::Data::Typeable::Typeable<TP::SourcePos> && qz::Data::Data_::Data<TP::SourcePos>);

TEST(InstancesAlone, SourcePosIsDescribedThroughItsTable) {
    const TP::SourcePos p(U"f", 2, 3);
    EXPECT_EQ(qz::Data::Data_::showConstr(qz::Data::Data_::toConstr(p)), U"SourcePos");
}

} // namespace instances_alone_test_cpp
