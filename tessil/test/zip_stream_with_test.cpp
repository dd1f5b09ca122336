// zipStreamWith: the pairwise combination of two streams, the shorter one deciding the length.
#include "Data/Tessil.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zip_stream_with_test_cpp {

namespace T = qz::Data::Tessil::Internal;
namespace SM = qz::Data::Stream::Monadic;
using qz::Int;

// A stream over script: a negative entry is a Skip, others Yield.
auto scripted(std::vector<Int> script) {
    auto step = [script](Int i) {
        using St = SM::Step<Int, Int>;
        if (i >= static_cast<Int>(script.size())) return SM::Box<St>{St::done()};
        if (script[i] < 0) return SM::Box<St>{St::skip(i + 1)};
        return SM::Box<St>{St::yield(script[i], i + 1)};
    };
    return SM::Stream<SM::BoxM, Int, decltype(step)>{step, 0};
}

TEST(ZipStreamWith, CombinesPairsAcrossSkips) {
    auto minus = [](Int a, Int b) { return a - b; };
    EXPECT_EQ(SM::unBox(SM::toList(T::zipStreamWith(minus, scripted({10, -1, 20, 30}), scripted({-1, 1, 2})))), (std::vector<Int>{9, 18}));
    EXPECT_TRUE(SM::unBox(SM::toList(T::zipStreamWith(minus, scripted({}), scripted({1})))).empty());
}

} // namespace zip_stream_with_test_cpp
