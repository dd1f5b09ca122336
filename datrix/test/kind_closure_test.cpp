// Closing a match over kinds across rounds: a later round's kind equalities are kept though it
// renames nothing, and an equality found twice is kept once, where it first appeared.
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace kind_closure_test_cpp {

using namespace datrix_fixtures;

TEST(KindClosure, LaterRoundsKeepTheirEqualities) {
    using R = std::vector<std::pair<Name, Name>>;
    // b :: j, j :: * against a :: k, k :: v: round one renames j to k, round two equates v with *.
    KindMap inner = *binderKindMap({kv(U"b", V(U"j")), pv(U"j")});
    KindMap outer = *binderKindMap({kv(U"a", V(U"k")), kv(U"k", V(U"v"))});
    auto [m, cs] = closeMatchOverKinds(inner, outer, matchTypeArguments({V(U"a")}, {V(U"b")}));
    EXPECT_EQ(qz::Data::Map::toAscList(m), (R{{nm(U"b"), nm(U"a")}, {nm(U"j"), nm(U"k")}}));
    EXPECT_EQ(cs, (Cxt{eq(V(U"v"), star())}));
    // The same equality already in the match: once, in its first place.
    auto [m2, cs2] = closeMatchOverKinds(inner, outer, matchTypeArguments({V(U"a"), V(U"w"), V(U"v")}, {V(U"b"), C(U"X"), star()}));
    EXPECT_EQ(qz::Data::Map::toAscList(m2), (R{{nm(U"b"), nm(U"a")}, {nm(U"j"), nm(U"k")}}));
    EXPECT_EQ(cs2, (Cxt{eq(V(U"w"), C(U"X")), eq(V(U"v"), star())}));
    // Entries whose kinds are unknown on either side take no part.
    auto [m3, cs3] = closeMatchOverKinds(inner, KindMap{}, matchTypeArguments({V(U"a")}, {V(U"b")}));
    EXPECT_EQ(qz::Data::Map::toAscList(m3), (R{{nm(U"b"), nm(U"a")}}));
    EXPECT_TRUE(cs3.empty());
}

} // namespace kind_closure_test_cpp
