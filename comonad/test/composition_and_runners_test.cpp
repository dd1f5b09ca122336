// Co-Kleisli composition in both directions, the transformers' run functions and listens.
#include "Control/Comonad.hpp"
#include "Control/Comonad/Env.hpp"
#include "Control/Comonad/Store.hpp"
#include "Control/Comonad/Traced.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace composition_and_runners_test_cpp {

using qz::Int;
using qz::NonEmpty;
namespace C = qz::Control::Comonad;
namespace Env = qz::Control::Comonad::Trans::Env;
namespace Store = qz::Control::Comonad::Trans::Store;
namespace Traced = qz::Control::Comonad::Trans::Traced;
using L = std::vector<Int>;

Int sumNE(const NonEmpty<Int>& s) {
    Int t = s.head;
    for (Int x : s.tail) t += x;
    return t;
}
Int headTimesTen(const NonEmpty<Int>& s) { return s.head * 10; }
Int lengthNE(const NonEmpty<Int>& s) { return Int(s.tail.size()) + 1; }

// f =>= g runs f over every suffix first; g =<= f is the same composition written the other way.
TEST(CoKleisli, ComposesInBothDirections) {
    NonEmpty<Int> xs{1, {2, 3}};
    // sums of suffixes: 6 5 3; then their head times ten
    EXPECT_EQ(C::cokleisliThen(sumNE, headTimesTen)(xs), 60);
    // heads times ten of suffixes: 10 20 30; then their sum
    EXPECT_EQ(C::cokleisliThen(headTimesTen, sumNE)(xs), 60);
    EXPECT_EQ(C::cokleisliThen(lengthNE, sumNE)(xs), 3 + 2 + 1);
    EXPECT_EQ(C::cokleisliThen(sumNE, lengthNE)(xs), 3);
    EXPECT_EQ(C::cokleisliAfter(sumNE, lengthNE)(xs), C::cokleisliThen(lengthNE, sumNE)(xs));
    EXPECT_EQ(C::cokleisliAfter(lengthNE, sumNE)(xs), C::cokleisliThen(sumNE, lengthNE)(xs));
    // extract is the identity of both
    auto ex = [](const NonEmpty<Int>& s) { return C::extract(s); };
    EXPECT_EQ(C::cokleisliThen(ex, sumNE)(xs), sumNE(xs));
    EXPECT_EQ(C::cokleisliAfter(ex, sumNE)(xs), sumNE(xs));
}

TEST(ComonadRunners, EnvTAndStoreTComeApart) {
    Env::EnvT<std::string, qz::NonEmptyF, Int> w{"env", NonEmpty<Int>{1, {2}}};
    auto [e, lower] = Env::runEnvT(w);
    EXPECT_EQ(e, "env");
    EXPECT_EQ(lower, (NonEmpty<Int>{1, {2}}));
    EXPECT_EQ(Env::lowerEnvT(w), (NonEmpty<Int>{1, {2}}));

    auto s = Store::store([](const Int& x) { return x * x; }, Int{3});
    auto [f, p] = Store::runStore(s);
    EXPECT_EQ(p, 3);
    EXPECT_EQ(f(5), 25);
    auto s2 = Store::seek(Int{7}, s);
    auto [acc, p2] = Store::runStoreT(s2);
    EXPECT_EQ(p2, 7);
    EXPECT_EQ(acc.runIdentity(4), 16);
}

// listens h pairs each value with h of the offset it was read at.
TEST(ComonadRunners, ListensPairsTheValueWithTheMappedOffset) {
    auto t = Traced::traced<L>([](const L& m) { return Int(m.size()); });
    auto heard = Traced::listens([](const L& m) { return m.empty() ? Int{-1} : m.front(); }, t);
    EXPECT_EQ(C::extract(heard), (std::pair<Int, Int>{0, -1}));
    EXPECT_EQ(Traced::trace(L{8, 9}, heard), (std::pair<Int, Int>{2, 8}));
}

} // namespace composition_and_runners_test_cpp
