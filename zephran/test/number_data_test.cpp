// A generic walk over Number descends into its field: the field's own data description (the
// integer's or the double's) is there with Number's header alone.
#include "Data/Zephran/Number.hpp"

#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace number_data_test_cpp {

namespace N = qz::Data::Zephran::Number;
namespace DD = qz::Data::Data_;
using N::Number;

// Each value's constructor and data type, then its fields', depth first.
struct Describe {
    template <class T>
    std::vector<std::string> operator()(const T& x) const {
        std::vector<std::string> out{qz::toUtf8(DD::showConstr(DD::toConstr(x))) + ":" + qz::toUtf8(DD::dataTypeName(DD::dataTypeOf(x)))};
        for (const std::vector<std::string>& inner : DD::gmapQ<std::vector<std::string>>(*this, x))
            out.insert(out.end(), inner.begin(), inner.end());
        return out;
    }
};
// The number of values in a value, itself included.
struct Count {
    template <class T>
    int operator()(const T& x) const {
        std::vector<int> inner = DD::gmapQ<int>(*this, x);
        return 1 + std::accumulate(inner.begin(), inner.end(), 0);
    }
};

TEST(NumberData, AGenericWalkVisitsTheField) {
    static_assert(DD::Data<qz::Orvik::Num::Integer::Integer> && DD::Data<qz::Orvik::Num::Natural::Natural>);
    struct Case {
        Number x;
        std::vector<std::string> described;
    } cases[] = {
        {N::I{qz::Orvik::Num::Integer::integerFromInt(-7)}, {"I:Data.Zephran.Number.Number", "-7:Prelude.Integer"}},
        {N::D{1.5}, {"D:Data.Zephran.Number.Number", "1.5:Prelude.Double"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.described.front());
        EXPECT_EQ(Describe{}(c.x), c.described);
        EXPECT_EQ(Count{}(c.x), 2);
    }
    // A list of numbers: the list's cells, each number and its field.
    std::vector<Number> xs{N::I{qz::Orvik::Num::Integer::integerFromInt(1)}, N::D{2.0}};
    EXPECT_EQ(Count{}(xs), 3 + 2 * 2);
}

} // namespace number_data_test_cpp
