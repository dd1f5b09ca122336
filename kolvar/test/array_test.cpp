// The node arrays and the bucket comparison lists.
#include "fixtures.hpp"

#include "Data/Monoid.hpp"

#include <stdexcept>
#include <string>

namespace array_test_cpp {

using namespace qz;
namespace Arr = qz::Data::HashMap::Internal::Array;
namespace Lst = qz::Data::HashMap::Internal::List;
using Arr::Array;
using Arr::MArray;
using kt::Tree;

namespace {
// Reads a whole array back as a vector, so contents compare in one expectation.
std::vector<Int> v(const Array<Int>& a) { return Arr::toList(a); }
// Passes the vector's own size as the declared length, so no slot is left holding the placeholder.
Array<Int> arr(std::vector<Int> xs) { return Arr::fromList(static_cast<Int>(xs.size()), xs); }
} // namespace

TEST(Array, ConstructionAndPlaceholders) {
    EXPECT_EQ(Arr::length(Arr::unsafeFreeze(Arr::new_(0, Int{1}))), 0);
    EXPECT_EQ(Arr::length(Arr::fromList(0, std::vector<Int>{})), 0);
    EXPECT_EQ(v(Arr::unsafeFreeze(Arr::new_(3, Int{7}))), (std::vector<Int>{7, 7, 7}));
    EXPECT_EQ(v(Arr::singleton(Int{4})), std::vector<Int>{4});
    EXPECT_EQ(v(Arr::singletonM(Int{4})), std::vector<Int>{4});
    EXPECT_EQ(v(Arr::pair(Int{1}, Int{2})), (std::vector<Int>{1, 2}));
    EXPECT_EQ(v(Arr::fromList_(2, std::vector<Int>{5, 6})), (std::vector<Int>{5, 6}));

    // An unwritten slot raises the placeholder's error when read.
    Array<Int> partial = Arr::fromList(3, std::vector<Int>{1});
    // Three slots were declared and one value given: slot 0 is written, slots 1 and 2 still hold
    // the placeholder.
    EXPECT_EQ(Arr::index(partial, 0), 1);
    try {
        (void)Arr::index(partial, 1);
        // FAIL records a fatal failure and returns from the test body, so if the read does not
        // throw, none of the later checks run.
        FAIL();
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "Data.HashMap.Internal.Array: Undefined element");
        auto frames = e.callStack().getCallStack();
        // An ASSERT, because the next two checks index frames[0].
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        // The rendered location is compared as one string, so a change to any part of it fails
        // here.
        EXPECT_EQ(prettySrcLoc(frames[0].second), "./Data/HashMap/Internal/Array:440:17 in kolvar:Data.HashMap.Internal.Array");
    }
    // new__ takes no fill value, so both slots start as placeholders. Writing slot 0 makes that
    // slot readable and leaves the length at 2.
    auto fresh = Arr::new__<Int>(2);
    EXPECT_THROW((void)Arr::read(fresh, 0), ErrorCall);
    Arr::write(fresh, 0, Int{3});
    EXPECT_EQ(Arr::read(fresh, 0), 3);
    EXPECT_EQ(Arr::lengthM(fresh), 2);
    // Out-of-range indices are refused, not followed.
    EXPECT_THROW((void)Arr::index(partial, 3), ErrorCall);
    // The array has three slots, so 3 is one past the end and -1 lies before the start.
    EXPECT_THROW((void)Arr::index(partial, -1), ErrorCall);
    // An insertion index may equal the length, which appends; with three slots, 4 is the first
    // index refused.
    EXPECT_THROW(Arr::insert(partial, 4, Int{0}), ErrorCall);
    // An empty array has no index that can be deleted, not even 0.
    EXPECT_THROW(Arr::delete_(Array<Int>(), 0), ErrorCall);
}

TEST(Array, PersistentUpdates) {
    Array<Int> a = arr({1, 2, 3});
    struct Case {
        const char* what;
        Array<Int> got;
        std::vector<Int> expect;
    };
    // Every case starts from the same array, and the results are all computed while this table is
    // initialised. The check of a after the loop therefore covers every operation in the table.
    const Case cases[] = {
        {"insert first", Arr::insert(a, 0, Int{0}), {0, 1, 2, 3}},
        {"insert middle", Arr::insert(a, 2, Int{9}), {1, 2, 9, 3}},
        {"insert at the end", Arr::insert(a, 3, Int{4}), {1, 2, 3, 4}},
        {"snoc", Arr::snoc(a, Int{4}), {1, 2, 3, 4}},
        {"insertM", Arr::insertM(a, 1, Int{8}), {1, 8, 2, 3}},
        {"delete", Arr::delete_(a, 1), {1, 3}},
        {"delete only", Arr::delete_(arr({5}), 0), {}},
        {"update", Arr::update(a, 2, Int{7}), {1, 2, 7}},
        {"updateWith'", Arr::updateWith_(a, 0, [](Int x) { return x * 10; }), {10, 2, 3}},
        {"map", Arr::map([](Int x) { return x + 1; }, a), {2, 3, 4}},
        {"map'", Arr::map_([](Int x) { return x * x; }, a), {1, 4, 9}},
        {"filter", Arr::filter([](Int x) { return x != 2; }, a), {1, 3}},
        {"filter none", Arr::filter([](Int) { return false; }, a), {}},
        {"mapMaybe", Arr::mapMaybe([](Int x) { return x % 2 ? std::optional<Int>(x * 100) : std::nullopt; }, a), {100, 300}},
        {"traverseST", Arr::traverseST([](Int x) { return x - 1; }, a), {0, 1, 2}},
        {"traverseIO", Arr::traverseIO([](Int x) { return -x; }, a), {-1, -2, -3}},
    };
    for (const Case& c : cases) EXPECT_EQ(v(c.got), c.expect) << c.what;
    EXPECT_EQ(v(a), (std::vector<Int>{1, 2, 3})); // the argument is untouched

    // Copies are new storage even with equal contents.
    EXPECT_TRUE(Arr::unsafeSameArray(a, a));
    // Slot 0 already holds 1, so the update changes no value and still must give a new array.
    EXPECT_FALSE(Arr::unsafeSameArray(a, Arr::update(a, 0, Int{1})));
    EXPECT_FALSE(Arr::unsafeSameArray(a, Arr::map([](Int x) { return x; }, a)));
}

// The actions traverseIO and traverseST are given run as they come, in slot order; the right
// fold with a deferred rest and the fold of an absorbing monoid stop where the Part's step does.
// The primed forms evaluate each value before they store it: a deferred value that fails
// fails the operation itself.
TEST(Array, PrimedFormsEvaluateWhatTheyStore) {
    using L = qz::Lazy<Int>;
    // A type of its own, so that an ErrorCall or a library exception cannot satisfy the
    // expectations below.
    struct Boom {};
    // Building this value throws nothing; the exception comes when it is forced.
    const L bad([]() -> Int { throw Boom{}; });
    // The only stored element is already evaluated, so a Boom can come only from what the callback
    // returns.
    const Array<L> one = Arr::fromList(1, std::vector<L>{L::ready(1)});
    EXPECT_THROW(Arr::fromList_(1, std::vector<L>{bad}), Boom);
    EXPECT_THROW(Arr::map_([&](const L&) { return bad; }, one), Boom);
    EXPECT_THROW(Arr::updateWith_(one, 0, [&](const L&) { return bad; }), Boom);
    // The callback's result is wrapped in the functor here, and the value inside the wrapper must
    // still be evaluated before it is stored.
    EXPECT_THROW(Arr::traverse_<qz::MaybeM>([&](const L&) { return std::optional<L>(bad); }, one), Boom);
    EXPECT_THROW(Arr::traverse_<qz::ListF>([&](const L&) { return std::vector<L>{bad}; }, one), Boom);
    // The unprimed forms store it as it is.
    EXPECT_NO_THROW(Arr::fromList(1, std::vector<L>{bad}));
    // The results are dropped without reading a slot, so bad is not forced by the test itself.
    EXPECT_NO_THROW(Arr::map([&](const L&) { return bad; }, one));
    EXPECT_NO_THROW(Arr::traverse<qz::MaybeM>([&](const L&) { return std::optional<L>(bad); }, one));
    EXPECT_NO_THROW(Arr::traverse<qz::ListF>([&](const L&) { return std::vector<L>{bad}; }, one));
}

// The boxes and their fields: an Array and an MArray hold one small array each, shared, not copied.
TEST(Array, FieldsAreTheBoxedSmallArrays) {
    Array<Int> a = arr({1, 2, 3});
    Arr::SmallArray<Int> raw = Arr::unArray(a);
    EXPECT_EQ(raw->slots.size(), 3u);
    // Boxing the raw array again makes a second handle to the same slots, which sameStorage
    // confirms.
    Array<Int> again(raw);
    EXPECT_TRUE(sameStorage(a, again));
    EXPECT_EQ(v(again), (std::vector<Int>{1, 2, 3}));
    // A default-constructed Array still gives a raw array that can be dereferenced, one with no
    // slots. In the next check, a box around a default-constructed handle counts as length 0.
    EXPECT_EQ(unArray(Array<Int>())->slots.size(), 0u);
    EXPECT_EQ(Arr::length(Array<Int>(Arr::SmallArray<Int>())), 0);

    MArray<Int> m = Arr::new_(2, Int{4});
    MArray<Int> boxed(Arr::unMArray(m));
    EXPECT_TRUE(sameStorage(m, boxed));
    // The write goes through one box and is read through the other: slot 1 of m becomes 9 while
    // slot 0 keeps its fill value 4.
    boxed.set(1, 9);
    EXPECT_EQ(v(Arr::unsafeFreeze(m)), (std::vector<Int>{4, 9}));

    // A traversal's intermediate value fills the array it is given and freezes it.
    Arr::STA<Int> fill{[](MArray<Int> t) {
        // The function takes its length from the array it is handed and makes none itself. With
        // three slots it writes 0, 1 and 4, then freezes that same array.
        for (Int i = 0; i < t.size(); ++i) t.set(i, i * i);
        return t.freeze();
    }};
    EXPECT_EQ(v(Arr::_runSTA(fill)(MArray<Int>(3))), (std::vector<Int>{0, 1, 4}));
}

TEST(Array, ActionsRunAndFoldsStopEarly) {
    Array<Int> a = arr({10, 20, 30});
    std::string log;
    // The callback only builds an action, and the log grows when that action runs. The log order
    // therefore shows when traverseIO runs each action. x is captured by value because the action
    // outlives the callback's call.
    Array<Int> r = Arr::traverseIO(
        [&](Int x) -> IO<Int> {
            return [&log, x] {
                log += std::to_string(x) + ";";
                return x / 10;
            };
        },
        a);
    EXPECT_EQ(v(r), (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(log, "10;20;30;");
    // The same for ST actions: each is run and its result stored, so the slots hold 11, 21 and 31,
    // not actions.
    Array<Int> s = Arr::traverseST([](Int x) { return ST<Int>{[x] { return x + 1; }}; }, a);
    EXPECT_EQ(v(s), (std::vector<Int>{11, 21, 31}));

    int calls = 0;
    // The step decides whether the rest is needed. At 10 it returns 1 without forcing rest, so it
    // is called once and neither 20 nor 30 is visited.
    const Int first = Arr::foldr(
        [&](Int x, Lazy<Int> rest) -> Int {
            ++calls;
            // Turns a fold that runs on to the last element into an exception instead of a merely
            // wrong count.
            if (x == 30) throw std::runtime_error("read too far");
            return x == 10 ? 1 : rest.force();
        },
        Int{0}, a);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(calls, 1);
    // With every rest forced, the seed is reached last: 10 + (20 + (30 + 5)) = 65.
    const Int sum = Arr::foldr([](Int x, Lazy<Int> rest) { return x + rest.force(); }, Int{5}, a);
    EXPECT_EQ(sum, 65);

    calls = 0;
    // The value for 10 is false, so the fold goes on; the value for 20 is true and absorbs what
    // follows. That makes two calls, and 30 is not looked at.
    const auto found = Arr::foldMap<Data::Monoid::Any>(
        [&](Int x) {
            ++calls;
            return Data::Monoid::Any{x == 20};
        },
        a);
    EXPECT_TRUE(found.getAny);
    EXPECT_EQ(calls, 2);
}

TEST(Array, MutableBuilding) {
    Array<Int> src = arr({1, 2, 3, 4});
    // The arguments are an offset and a count, so m starts as a copy of {2, 3, 4}.
    auto m = Arr::thaw(src, 1, 3);
    EXPECT_EQ(Arr::lengthM(m), 3);
    Arr::write(m, 0, Int{20});
    // c is cloned from {20, 3, 4} before the copy below overwrites slots 1 and 2, so it keeps {3,
    // 4}. Swapping the two steps would change what c holds.
    auto c = Arr::cloneM(m, 1, 2);
    Arr::copy(src, 0, m, 1, 2);
    EXPECT_EQ(v(Arr::unsafeFreeze(m)), (std::vector<Int>{20, 1, 2}));
    EXPECT_EQ(v(Arr::unsafeFreeze(c)), (std::vector<Int>{3, 4}));
    EXPECT_EQ(v(src), (std::vector<Int>{1, 2, 3, 4}));
    auto overlap = Arr::thaw(src, 0, 4);
    // Source slots 0 to 2 and target slots 1 to 3 overlap in one array. A plain front-to-back loop
    // would read slots it had already overwritten and give {1, 1, 1, 1}; the values must move as
    // if read first.
    Arr::copyM(overlap, 0, overlap, 1, 3);
    EXPECT_EQ(v(Arr::unsafeFreeze(overlap)), (std::vector<Int>{1, 1, 2, 3}));
    // The 9 goes into slot 3 and shrinking to two slots cuts it off, so the frozen array holds
    // only the two zeros.
    auto built = Arr::run([] {
        auto x = Arr::new_(4, Int{0});
        Arr::write(x, 3, Int{9});
        Arr::shrink(x, 2);
        return x;
    });
    EXPECT_EQ(v(built), (std::vector<Int>{0, 0}));
    // unsafeThaw and unsafeUpdateM write the array's own storage.
    Array<Int> own = arr({1, 2});
    // No copy is made here, so the change shows in own, and would show through any other handle
    // sharing its storage.
    Arr::unsafeUpdateM(own, 1, Int{5});
    EXPECT_EQ(v(own), (std::vector<Int>{1, 5}));
    // The thawed array and own remain one storage: writing 6 through t changes own after it has
    // been read as a frozen array.
    auto t = Arr::unsafeThaw(own);
    Arr::write(t, 0, Int{6});
    EXPECT_EQ(v(own), (std::vector<Int>{6, 5}));
    // Each call breaks a bound: offset 2 plus count 3 passes the end of four elements, offset 3
    // plus count 2 does too, and shrink cannot grow m from three slots to four.
    EXPECT_THROW(Arr::copy(src, 2, m, 0, 3), ErrorCall);
    EXPECT_THROW(Arr::thaw(src, 3, 2), ErrorCall);
    EXPECT_THROW(Arr::shrink(m, 4), ErrorCall);
}

TEST(Array, FoldsAndComparisons) {
    Array<Int> a = arr({1, 2, 3});
    Array<Int> e;
    // The step writes its own parentheses, so the string shows how the calls nest as well as their
    // order.
    EXPECT_EQ(Arr::foldl([](std::string acc, Int x) { return "(" + acc + "+" + std::to_string(x) + ")"; }, std::string("z"), a),
              "(((z+1)+2)+3)");
    EXPECT_EQ(Arr::foldl_([](Int acc, Int x) { return acc * 10 + x; }, Int{0}, a), 123);
    EXPECT_EQ(Arr::foldr([](Int x, std::string acc) { return "(" + std::to_string(x) + "+" + acc + ")"; }, std::string("z"), a),
              "(1+(2+(3+z)))");
    // Folding from the right meets 3 first: 0 becomes 3, then 32, then 321.
    EXPECT_EQ(Arr::foldr_([](Int x, Int acc) { return acc * 10 + x; }, Int{0}, a), 321);
    // Tree records each append, so the text shows the grouping. One element comes back alone with
    // no unit joined to it, and only the empty array gives the unit, E.
    EXPECT_EQ(Arr::foldMap<Tree>([](Int x) { return Tree{std::to_string(x)}; }, a).s, "(1,(2,3))");
    EXPECT_EQ(Arr::foldMap<Tree>([](Int x) { return Tree{std::to_string(x)}; }, arr({4})).s, "4");
    EXPECT_EQ(Arr::foldMap<Tree>([](Int x) { return Tree{std::to_string(x)}; }, e).s, "E");
    EXPECT_TRUE(Arr::all([](Int) { return false; }, e));
    EXPECT_TRUE(Arr::all([](Int x) { return x > 0; }, a));
    EXPECT_FALSE(Arr::all([](Int x) { return x < 2; }, a));

    // Counts comparisons: two empty arrays and two arrays of different lengths must be decided
    // without calling eq at all.
    Int calls = 0;
    auto eq = [&calls](Int x, Int y) {
        ++calls;
        return x == y;
    };
    EXPECT_TRUE(Arr::sameArray1(eq, e, e));
    EXPECT_FALSE(Arr::sameArray1(eq, a, arr({1, 2})));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Arr::sameArray1(eq, a, arr({1, 2, 3})));
    EXPECT_FALSE(Arr::sameArray1(eq, a, arr({1, 5, 3})));

    auto trav = Arr::traverse<kt::LogA>([](Int x) { return kt::Logged<Int>{{std::to_string(x)}, x * 2}; }, a);
    EXPECT_EQ(trav.log, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(v(trav.value), (std::vector<Int>{2, 4, 6}));
    // One element without a result makes the whole traversal empty; no partly filled array comes
    // out.
    EXPECT_FALSE(Arr::traverse<kt::OptA>([](Int x) { return x == 2 ? std::optional<Int>() : std::optional<Int>(x); }, a));
    EXPECT_EQ(v(*Arr::traverse_<kt::OptA>([](Int x) { return std::optional<Int>(x); }, a)), v(a));

    EXPECT_EQ(show(a), show(std::vector<Int>{1, 2, 3}));
    String at11;
    // Precedence 11 is where a constructor application would be parenthesised; the array shows in
    // list form and gets no parentheses.
    showsPrec(11, a, at11);
    EXPECT_EQ(at11, U"[1,2,3]");
    std::vector<Int> seen;
    // The function is called for its effect on every element, in index order.
    Arr::liftRnfArray([&seen](Int x) { seen.push_back(x); }, a);
    EXPECT_EQ(seen, (std::vector<Int>{1, 2, 3}));
    qz::Control::Vesk::rnf(a);
}

TEST(BucketLists, UnorderedCompare) {
    auto c = [](Int x, Int y) { return qz::compare(x, y); };
    using V = std::vector<Int>;
    struct Case {
        V as, bs;
        Ordering expect;
    };
    // The expectations agree with comparing sorted copies. For {2, 1} and {1, 3}, the ones match
    // and then 2 < 3 gives LT; for {1, 2, 3} and {1, 2}, the left has an element over and gives
    // GT. Repeated elements count each time they occur.
    for (const Case& t : {Case{{}, {}, EQ}, Case{{}, {1}, LT}, Case{{1}, {}, GT}, Case{{3, 1, 2}, {2, 3, 1}, EQ},
                          Case{{1, 2, 3}, {1, 2}, GT}, Case{{2, 1}, {1, 3}, LT}, Case{{5, 5, 1}, {1, 5, 5}, EQ}}) {
        EXPECT_EQ(Lst::unorderedCompare(c, t.as, t.bs), t.expect);
        // The answer does not depend on the order of either list.
        V ra(t.as.rbegin(), t.as.rend()), rb(t.bs.rbegin(), t.bs.rend());
        EXPECT_EQ(Lst::unorderedCompare(c, ra, rb), t.expect);
    }
}

TEST(BucketLists, DeleteByAndIsPermutationBy) {
    auto eq = [](Int x, Int y) { return x == y; };
    using V = std::vector<Int>;
    EXPECT_EQ(Lst::deleteBy(eq, Int{1}, V{}), std::nullopt);
    // Only the first match goes, so the second 2 stays. When nothing matches the result is
    // nullopt, which differs from a list emptied by the deletion.
    EXPECT_EQ(Lst::deleteBy(eq, Int{2}, V{1, 2, 3, 2}), (V{1, 3, 2}));
    EXPECT_EQ(Lst::deleteBy(eq, Int{9}, V{1, 2}), std::nullopt);
    // The relation gets x first.
    auto lessThan = [](Int x, Int y) { return x < y; };
    // The test made is 2 < y, first true at 3, so 3 is removed. With the arguments swapped, 1 < 2
    // would hold at once and 1 would go instead.
    EXPECT_EQ(Lst::deleteBy(lessThan, Int{2}, V{1, 2, 3, 4}), (V{1, 2, 4}));

    struct Case {
        V xs, ys;
        bool expect;
    };
    // In {1, 1, 2} against {1, 2, 2} the lengths and the distinct values agree, but a matched
    // element is used up, so the second 1 finds no partner.
    for (const Case& t : {Case{{1, 2, 3}, {3, 1, 2}, true}, Case{{1, 1, 2}, {1, 2, 2}, false}, Case{{1, 2}, {1, 2, 3}, false},
                          Case{{}, {}, true}, Case{{1}, {}, false}, Case{{4, 5, 6, 7}, {7, 6, 5, 4}, true}}) {
        EXPECT_EQ(Lst::isPermutationBy(eq, t.xs, t.ys), t.expect);
    }
    // Different element types.
    EXPECT_TRUE(Lst::isPermutationBy([](Int x, const std::string& s) { return std::to_string(x) == s; }, V{1, 2},
                                     std::vector<std::string>{"2", "1"}));
}

}  // namespace array_test_cpp
