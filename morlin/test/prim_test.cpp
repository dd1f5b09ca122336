// The parser core: return, bind, fail, zero, the applicative forms and the runners.
#include "fixtures.hpp"

namespace prim_test_cpp {
using namespace morlin_fixtures;

TEST(Prim, ReturnAndBind) {
    auto p = Prim::parserBind(ch(U'a'), [](Char c) { return Prim::parserReturn<S, Unit, qz::IdentityM>(Int(c) + 1); });
    auto o = runOn(p, "ab");
    EXPECT_TRUE(o.consumed);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(*o.value, Int(U'a') + 1);
    EXPECT_EQ(o.rest(), "b");
}

} // namespace prim_test_cpp
