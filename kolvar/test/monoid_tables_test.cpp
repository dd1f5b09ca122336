// Maps and sets through the generic semigroup, monoid and list-literal operations: union with
// the left operand winning, the idempotent repetition and its error, and the lists in
// traversal order.
#include "fixtures.hpp"

#include "Data/HashSet.hpp"
#include "qz/IsList.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"
#include "qz_test/Support.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace monoid_tables_test_cpp {

using namespace qz;
namespace HM = qz::Data::HashMap::Internal;
namespace HS = qz::Data::HashSet::Internal;
using IM = HM::HashMap<Int, Int>;
using IS = HS::HashSet<Int>;
using qz_test::errorOf;

// Every map here is built through the list-literal instance, so the tests below also rely on its
// fromList.
IM im(std::vector<std::pair<Int, Int>> xs) { return IsListInstance<IM>::fromList(xs); }
IS is(std::vector<Int> xs) { return IsListInstance<IS>::fromList(xs); }

TEST(MonoidTables, MapsCombineByUnionKeepingTheLeftValue) {
    static_assert(Monoid<IM> && Semigroup<IM> && IsList<IM>);
    // Key 2 is in both maps with different values, 2 and 20, so the result of a union shows which
    // operand won.
    const IM a = im({{1, 1}, {2, 2}});
    const IM b = im({{2, 20}, {3, 30}});
    const IM ab = im({{1, 1}, {2, 2}, {3, 30}});
    EXPECT_TRUE(qz::mempty<IM>().isEmpty());
    EXPECT_TRUE(qz::mappend(a, b) == ab);
    // With the operands swapped, key 2 keeps 20 from b; a union that favoured the right side would
    // give 2.
    EXPECT_TRUE(qz::append(b, a) == im({{1, 1}, {2, 20}, {3, 30}}));
    EXPECT_TRUE(qz::mconcat(std::vector<IM>{a, b}) == ab);
    EXPECT_TRUE(qz::mconcat(std::vector<IM>{}).isEmpty());
    // With no tail there is nothing to combine, and the head comes back as the same node, which is
    // stricter than being equal.
    EXPECT_TRUE(HM::ptrEq(qz::sconcat(NonEmpty<IM>{a, {}}), a));
    // The head b is leftmost, so its 20 for key 2 survives the later a.
    EXPECT_TRUE(qz::sconcat(NonEmpty<IM>{b, {a, im({{4, 4}})}}) == im({{1, 1}, {2, 20}, {3, 30}, {4, 4}}));
    // The repeated 5 maps to {5: 50} both times, so the union leaves one entry for it.
    EXPECT_TRUE(qz::foldMap([](Int x) { return HM::singleton(x, x * 10); }, std::vector<Int>{5, 6, 5}) ==
                im({{5, 50}, {6, 60}}));
}

TEST(MonoidTables, SetsCombineByUnion) {
    static_assert(Monoid<IS> && Semigroup<IS> && IsList<IS>);
    const IS a = is({1, 2});
    const IS b = is({2, 3});
    EXPECT_TRUE(HS::null(qz::mempty<IS>()));
    EXPECT_EQ(qz::mappend(a, b), is({1, 2, 3}));
    EXPECT_EQ(qz::append(b, a), is({1, 2, 3}));
    EXPECT_EQ(qz::mconcat(std::vector<IS>{a, b, is({9})}), is({1, 2, 3, 9}));
    EXPECT_TRUE(HS::null(qz::mconcat(std::vector<IS>{})));
    // Sets are compared by the node of their underlying map, the counterpart of ptrEq in the map
    // test.
    EXPECT_EQ(qz::sconcat(NonEmpty<IS>{a, {}}).asMap.node(), a.asMap.node());
    EXPECT_EQ(qz::sconcat(NonEmpty<IS>{a, {b, b}}), is({1, 2, 3}));
    // The remainders are 1, 1 and 2, so three singletons merge into two elements.
    EXPECT_EQ(qz::foldMap([](Int x) { return HS::singleton(x % 3); }, std::vector<Int>{1, 4, 5}), is({1, 2}));
}

// Union is idempotent: a positive count gives the operand itself, zero the empty one.
TEST(MonoidTables, RepetitionIsIdempotent) {
    const IM m = im({{1, 1}});
    const IS s = is({1, 2});
    EXPECT_TRUE(qz::stimes(0, m).isEmpty());
    // Identity is checked, not equality: a repetition that rebuilt the map with the same contents
    // would fail.
    EXPECT_TRUE(HM::ptrEq(qz::stimes(3, m), m));
    EXPECT_TRUE(HS::null(qz::stimes(0, s)));
    EXPECT_EQ(qz::stimes(5, s).asMap.node(), s.asMap.node());
    // std::function lets two lambdas of different types share one table. They capture m and s by
    // reference, which is fine as they run before the test returns.
    struct Case {
        const char* name;
        std::function<void()> run;
    } negatives[] = {
        {"map", [&] { (void)qz::stimes(-1, m); }},
        {"set", [&] { (void)qz::stimes(-2, s); }},
    };
    for (const Case& c : negatives) {
        SCOPED_TRACE(c.name);
        // Maps and sets must report the same text, whatever the negative count.
        EXPECT_EQ(errorOf(c.run), "stimesIdempotentMonoid: negative multiplier");
    }
}

// fromListN ignores its count; toList is the traversal order.
TEST(MonoidTables, ListLiteralsOfMapsAndSets) {
    using LM = IsListInstance<IM>;
    using LS = IsListInstance<IS>;
    static_assert(std::is_same_v<LM::Item, std::pair<Int, Int>> && std::is_same_v<LS::Item, Int>);
    // Three pairs with key 1 repeated give size 2.
    const IM m = LM::fromList({{1, 10}, {2, 20}, {1, 11}});
    EXPECT_EQ(HM::size(m), 2);
    EXPECT_EQ(HM::lookup(Int{1}, m), 11); // the later pair of a key wins
    // A count of 0 still yields both pairs.
    EXPECT_TRUE(LM::fromListN(0, {{1, 10}, {2, 20}}) == im({{1, 10}, {2, 20}}));
    EXPECT_EQ(LM::toList(m), kt::pairs(m));
    EXPECT_TRUE(LM::toList(LM::fromList({})).empty());

    // The count 1 is below the four items given, and the repeated 3 collapses, so the size is 3.
    const IS s = LS::fromListN(1, {3, 1, 2, 3});
    EXPECT_EQ(HS::size(s), 3);
    EXPECT_EQ(LS::toList(s), HS::toList(s).toVector());
    // Going to a list and back must give an equal set.
    EXPECT_EQ(LS::fromList(LS::toList(s)), s);
}

} // namespace monoid_tables_test_cpp
