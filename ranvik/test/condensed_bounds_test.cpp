// A table assembled by hand whose thresholds promise more entries than its levels hold: draws
// that land inside the levels are answered, the others raise the vector index error rather
// than read past a level.
#include "Fixtures.hpp"
#include "System/Random/MWC/CondensedTable.hpp"

#include <gtest/gtest.h>

namespace condensed_bounds_test_cpp {

using namespace ranvik_test;
namespace CT = qz::System::Random::MWC::CondensedTable;
using IVec = qz::Data::Vector::Unboxed::Vector<Int>;

TEST(CondensedTableBounds, ThresholdsBeyondTheLevels) {
    const Word64 full = Word64{1} << 32;
    // aa claims 256 entries and holds 2; dd is reached from nc and holds 1.
    const CT::IntTable t{full - 256, IVec::fromList({7, 8}), full - 256, IVec::fromList({}), full - 256,
                         IVec::fromList({}), IVec::fromList({9})};
    struct Case {
        Word32 w;
        Int want;           // when no error
        std::string error;  // else the message
    };
    const Case cases[] = {
        {0, 7, ""},
        {(1u << 24) + 5, 8, ""},
        {2u << 24, 0, "index out of bounds (2,2)"},
        {0xfeffffffu, 0, "index out of bounds (254,2)"},
        {0xffffff00u, 9, ""},
        {0xffffff01u, 0, "index out of bounds (1,1)"},
        {0xffffffffu, 0, "index out of bounds (255,1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        Scripted s;
        s.w32.push_back(c.w);
        if (c.error.empty()) {
            EXPECT_EQ(CT::genFromTable(t, s), c.want);
        } else {
            EXPECT_EQ(errorOf([&] { CT::genFromTable(t, s); }), c.error);
        }
        EXPECT_EQ(s.n32, 1);
    }
}

} // namespace condensed_bounds_test_cpp
