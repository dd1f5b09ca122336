// The walk's arity tags and carried arguments, and NFData1's superclass: a constructor with
// only an NFData1 instance reduces its applications to types with NFData.
#include "Control/Vesk.hpp"
#include "helpers.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace arity_tags_test_cpp {

template <class A>
struct Box {
    A v;
};
struct BoxF {
    template <class A>
    using apply = Box<A>;
};
struct NoNF {};

} // namespace arity_tags_test_cpp

template <class A>
struct qz::TagOfTrait<arity_tags_test_cpp::Box<A>> {
    using type = arity_tags_test_cpp::BoxF;
};
template <>
struct qz::Control::Vesk::NFData1Instance<arity_tags_test_cpp::BoxF> {
    template <class R, class A>
    static void liftRnf(const R& r, const arity_tags_test_cpp::Box<A>& b) {
        r(b.v);
    }
};

namespace arity_tags_test_cpp {

namespace VK = qz::Control::Vesk;
namespace G = qz::Generics;
namespace T = qz::Data::Typeable;
using qz::Lazy;
using vesk_test::Log;

TEST(NFData1Superclass, AnApplicationHasNFDataThroughLiftRnf) {
    static_assert(VK::NFData<Box<int>>);
    static_assert(VK::NFData<Box<Box<Lazy<int>>>>);
    static_assert(!VK::NFData<Box<NoNF>>);
    static_assert(VK::NFData<std::vector<int>> && VK::NFData<int*>);
    Log log;
    Box<Box<Lazy<int>>> b{{log.ok(1)}};
    VK::rnf(b);
    EXPECT_EQ(log.order, (std::vector<int>{1}));
    EXPECT_EQ(vesk_test::failure([&] { VK::rnf(Box<Lazy<int>>{log.bad(2)}); }), "component 2");
}

TEST(ArityTags, CarriedArgumentsSelectTheWalk) {
    static_assert(std::is_same_v<VK::RnfArgs<VK::Zero, int>, VK::RnfArgs0>);
    static_assert(std::is_same_v<VK::RnfArgs<VK::One, int>, std::function<void(const int&)>>);
    static_assert(std::is_empty_v<VK::RnfArgs0>);
    static_assert(VK::GNFData<VK::Zero, G::K1<G::R, Lazy<int>, int>>);
    static_assert(VK::GNFData<VK::One, G::Par1<Lazy<int>>>);

    std::vector<std::string> seen;
    auto record = [&](const std::string& s) { seen.push_back(s); };
    // RnfArgs1 has no box: what it gives is the function itself.
    EXPECT_EQ(&VK::RnfArgs1(record), &record);
    VK::grnf(VK::RnfArgs1(record), G::Par1<std::string>{"par"});
    VK::grnf(VK::RnfArgs<VK::One, std::string>(record), G::Rec1<qz::ListF, std::string>{{"r1", "r2"}});
    EXPECT_EQ(seen, (std::vector<std::string>{"par", "r1", "r2"}));

    Log log;
    VK::grnf(VK::rnfArgs0, G::K1<G::R, Lazy<int>, int>{log.ok(3)});
    EXPECT_EQ(log.order, (std::vector<int>{3}));

    auto shown = [](const T::SomeTypeRep& r) { return qz::toUtf8(T::showTypeRep(r)); };
    EXPECT_EQ(shown(T::someTypeRep<VK::Zero>()), "Zero");
    EXPECT_EQ(shown(T::someTypeRep<VK::One>()), "One");
}

} // namespace arity_tags_test_cpp
