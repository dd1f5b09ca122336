// The two-argument lifted order and list rendering, sequence, and the array's indexM.
#include "fixtures.hpp"

#include "Data/HashMap/Internal/Array.hpp"
#include "Data/HashMap/Internal/Instances.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

#include <optional>
#include <string>
#include <vector>

namespace lifted_classes_test_cpp {

using namespace qz;
namespace HMI = qz::Data::HashMap::Internal;
namespace Arr = qz::Data::HashMap::Internal::Array;
using IM = HMI::HashMap<Int, Int>;
using SM = HMI::HashMap<Int, std::string>;

IM im(std::initializer_list<std::pair<Int, Int>> xs) { return HMI::fromList(std::vector<std::pair<Int, Int>>(xs)); }
SM sm(std::initializer_list<std::pair<Int, std::string>> xs) { return HMI::fromList(std::vector<std::pair<Int, std::string>>(xs)); }

// The values of two maps of different value types, compared by a caller's order.
TEST(LiftedClasses, LiftCompare2UsesBothCallersOrders) {
    auto byKey = [](Int a, Int b) { return qz::compare(a, b); };
    auto bySize = [](Int v, const std::string& s) { return qz::compare(v, Int(s.size())); };
    EXPECT_EQ(HMI::liftCompare2(byKey, bySize, im({{1, 3}, {2, 1}}), sm({{1, "abc"}, {2, "x"}})), EQ);
    EXPECT_EQ(HMI::liftCompare2(byKey, bySize, im({{1, 3}}), sm({{1, "ab"}})), GT);
    // with the values mapped to their sizes, the order is the plain order of the mapped maps
    EXPECT_EQ(HMI::liftCompare2(byKey, bySize, im({{1, 2}}), sm({{1, "ab"}, {2, "y"}})), HMI::compare(im({{1, 2}}), im({{1, 2}, {2, 1}})));
    EXPECT_EQ(HMI::liftCompare2(byKey, bySize, im({{1, 2}, {2, 1}}), sm({{1, "ab"}})), HMI::compare(im({{1, 2}, {2, 1}}), im({{1, 2}})));
    EXPECT_NE(HMI::compare(im({{1, 2}}), im({{1, 2}, {2, 1}})), EQ);
    EXPECT_EQ(HMI::liftCompare2(byKey, bySize, im({}), sm({})), EQ);
    // a key order that sees every key as equal: only the values decide
    int keyCalls = 0;
    auto same = [&](Int, Int) { ++keyCalls; return EQ; };
    EXPECT_EQ(HMI::liftCompare2(same, bySize, im({{5, 1}}), sm({{5, "z"}})), EQ);
    EXPECT_EQ(keyCalls, 1);
}

TEST(LiftedClasses, LiftShowList2RendersEachMap) {
    auto sp = [](Int, Int x, String& out) { qz::showsPrec(0, x, out); };
    auto sl = [](std::span<const Int>, String&) { ADD_FAILURE() << "list renderer used"; };
    std::vector<IM> ms{im({{1, 2}}), im({})};
    String out;
    HMI::liftShowList2(sp, sl, sp, sl, std::span<const IM>(ms), out);
    EXPECT_EQ(toUtf8(out), "[fromList [(1,2)],fromList []]");
    String none;
    HMI::liftShowList2(sp, sl, sp, sl, std::span<const IM>(), none);
    EXPECT_EQ(toUtf8(none), "[]");
}

TEST(LiftedClasses, SequenceOfAMapOfOptionals) {
    using OM = HMI::HashMap<Int, std::optional<Int>>;
    OM all = HMI::fromList(std::vector<std::pair<Int, std::optional<Int>>>{{1, 10}, {2, 20}});
    auto r = HMI::sequence<kt::OptA>(all);
    ASSERT_TRUE(r);
    EXPECT_TRUE(*r == im({{1, 10}, {2, 20}}));
    OM gap = HMI::fromList(std::vector<std::pair<Int, std::optional<Int>>>{{1, 10}, {2, std::nullopt}});
    EXPECT_FALSE(HMI::sequence<kt::OptA>(gap));
}

TEST(LiftedClasses, ArrayIndexM) {
    auto a = Arr::fromList(3, std::vector<Int>{4, 5, 6});
    EXPECT_EQ(Arr::indexM(a, 0), 4);
    EXPECT_EQ(Arr::indexM(a, 2), 6);
}

} // namespace lifted_classes_test_cpp
