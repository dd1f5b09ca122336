// The instances kept in their own headers: the hash map and the exception handler.
#include "Data/Functor/Invariant/Handler.hpp"
#include "Data/Functor/Invariant/HashMap.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace outside_test_cpp {

namespace I = qz::Data::Functor::Invariant;
namespace HM = qz::Data::HashMap::Internal;
using namespace invariant_fixtures;
using qz::Int;

// Maps a hash map and an exception handler with show as the forward function and a backward
// function that must stay unused, since both hold the mapped type only as a result. The outcome is
// read back by key lookup or by running the handler.
TEST(InvariantOutside, HashMapMapsEveryValue) {
    auto m = HM::fromList(std::vector<std::pair<Int, Int>>{{1, 10}, {2, 20}});
    auto s = I::invmap(show, Never<Int>{}, m);
    EXPECT_EQ(HM::lookup(Int(1), s), std::optional<std::string>("10"));
    EXPECT_EQ(HM::lookup(Int(2), s), std::optional<std::string>("20"));
    EXPECT_EQ(HM::size(s), 2);
}

TEST(InvariantOutside, HandlerMapsItsResultAndKeepsItsType) {
    using H = qz::Control::Monad::Catch::Handler<qz::IOm, qz::IO<Int>>;
    H h = H::of<qz::ErrorCall>([](const qz::ErrorCall&) { return qz::IO<Int>([] { return Int(7); }); });
    auto m = I::invmap(show, Never<Int>{}, h);
    auto hit = m.tryHandle(qz::SomeExceptionValue::of(qz::ErrorCall("boom")));
    ASSERT_TRUE(hit);
    // tryHandle only selects the action; this call runs it, and 7 comes out as "7".
    EXPECT_EQ((*hit)(), "7");
    // Mapping the result must not widen the match: an arithmetic exception still finds no handler.
    EXPECT_FALSE(m.tryHandle(qz::SomeExceptionValue::of(qz::ArithException(qz::ArithException::Kind::DivideByZero))));
}

} // namespace outside_test_cpp
