// Tagged and Solo fold their one value alone, without the monoid's operations, and the primed
// fold is mempty <> that value; a negative zero shows which.
#include "Data/Foldable/WithIndex.hpp"
#include "Data/Functor/WithIndex/Instances.hpp"
#include "WithIndex.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace single_value_test_cpp {

namespace FW = qz::WithIndex;
using qz::Unit;
using D = qz::Data::Monoid::Sum<double>;

TEST(SingleValueFolds, TheValueAloneAndMemptyFirstWhenStrict) {
    auto val = [](Unit, double x) { return D{x}; };
    const qz::Data::Tagged::Tagged<int, double> t{-0.0};
    const qz::Data::Tuple::Solo<double> s{-0.0};
    struct Case {
        const char* name;
        double got;
        bool negative;
    } cases[] = {
        {"Tagged ifoldMap", FW::ifoldMap<D>(val, t).getSum, true},
        {"Solo ifoldMap", FW::ifoldMap<D>(val, s).getSum, true},
        {"Tagged ifoldMap'", FW::ifoldMap_<D>(val, t).getSum, false},
        {"Solo ifoldMap'", FW::ifoldMap_<D>(val, s).getSum, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, 0.0);
        EXPECT_EQ(std::signbit(c.got), c.negative);
    }
    EXPECT_EQ(FW::ifoldr([](Unit, double x, std::string acc) { return acc + std::to_string(int(x)); }, std::string("z"),
                         qz::Data::Tuple::Solo<double>{7}),
              "z7");
}

} // namespace single_value_test_cpp
