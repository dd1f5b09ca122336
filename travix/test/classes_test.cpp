// The indexed classes over lists and the base types: the (index, element) sequence every method
// sees, laziness on infinite lists, the offset list functions and the wrapper semigroups.
#include "CoerceCompat.hpp"
#include "Data/Foldable/WithIndex.hpp"
#include "Data/Foldable1/WithIndex.hpp"
#include "Data/Functor/WithIndex.hpp"
#include "Data/Traversable/WithIndex.hpp"
#include "WithIndex.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace classes_test_cpp {

using namespace qz::WithIndex;
using qz::Int;
using qz::Lazy;
using qz::List;
using qz::NonEmpty;
using qz::Unit;
namespace FW = qz::Data::Foldable::WithIndex;
namespace TW = qz::Data::Traversable::WithIndex;
using Seen = std::vector<std::pair<Int, std::string>>;

// One overload per index type used in the tests, so the same tagging lambda works for positions,
// units and string keys.
std::string ix(Int i) { return std::to_string(i); }
std::string ix(Unit) { return "()"; }
std::string ix(const std::string& s) { return s; }

// Every method's view of a container as "index:element" strings, in the order it meets them.
template <class T>
struct Views {
    // One log per method, kept apart so that a failure names the method whose order differs.
    std::vector<std::string> imap, ifoldMap, ifoldr, ifoldrLazy, ifoldl, ifoldl_, ifoldr_, itraverse;
};
// Runs each method once over the same container. Most logs are written as the callbacks run, so
// they record call order; ifoldMap and the lazy ifoldr build their lists from returned values, so
// they record the order of combination.
template <class T>
Views<T> views(const T& t) {
    Views<T> v;
    auto tag = [](const auto& i, const auto& x) { return ix(i) + ":" + x; };
    // On a lazy container nothing is logged yet at this point; the fold over the mapped result
    // below forces the calls while v is still in scope.
    auto mapped = imap([&](const auto& i, const std::string& x) {
        v.imap.push_back(tag(i, x));
        return x;
    }, t);
    (void)ifoldl_([](const auto&, Int acc, const std::string&) { return acc; }, Int(0), mapped); // lazy results are made here
    // Each element gives a one-item vector and the monoid joins them, so a wrong grouping order
    // would show as swapped entries.
    v.ifoldMap = ifoldMap<std::vector<std::string>>([&](const auto& i, const std::string& x) { return std::vector<std::string>{tag(i, x)}; }, t);
    ifoldr([&](const auto& i, const std::string& x, Int acc) {
        v.ifoldr.push_back(tag(i, x));
        return acc;
    }, Int(0), t);
    // The step puts its own tag first and then forces the rest, so the result reads forward
    // although this is a right fold.
    v.ifoldrLazy = ifoldr([&](const auto& i, const std::string& x, Lazy<std::vector<std::string>> rest) {
        std::vector<std::string> r{tag(i, x)};
        for (auto& s : *rest) r.push_back(s);
        return r;
    }, Lazy<std::vector<std::string>>::ready({}), t);
    ifoldl([&](const auto& i, Int acc, const std::string& x) {
        v.ifoldl.push_back(tag(i, x));
        return acc;
    }, Int(0), t);
    ifoldl_([&](const auto& i, Int acc, const std::string& x) {
        v.ifoldl_.push_back(tag(i, x));
        return acc;
    }, Int(0), t);
    ifoldr_([&](const auto& i, const std::string& x, Int acc) {
        v.ifoldr_.push_back(tag(i, x));
        return acc;
    }, Int(0), t);
    (void)itraverse<qz::MaybeM>([&](const auto& i, const std::string& x) {
        v.itraverse.push_back(tag(i, x));
        // A present value is returned every time, so the traversal is not cut short and each
        // element gets logged.
        return std::optional<std::string>(x);
    }, t);
    return v;
}
template <class T>
void expectViews(const T& t, const std::vector<std::string>& forward) {
    auto v = views(t);
    // The right folds with a plain accumulator are checked against this reversal. With no element
    // or one it equals the forward list, so only the longer containers tell the directions apart.
    std::vector<std::string> backward(forward.rbegin(), forward.rend());
    EXPECT_EQ(v.imap, forward);
    EXPECT_EQ(v.ifoldMap, forward);
    EXPECT_EQ(v.ifoldr, backward); // the step meets the last element first
    EXPECT_EQ(v.ifoldrLazy, forward);
    EXPECT_EQ(v.ifoldl, forward);
    EXPECT_EQ(v.ifoldl_, forward);
    EXPECT_EQ(v.ifoldr_, backward);
    EXPECT_EQ(v.itraverse, forward);
}

TEST(Classes, OrderTable) {
    const std::vector<std::string> abc{"0:a", "1:b", "2:c"};
    {
        SCOPED_TRACE("vector");
        expectViews(std::vector<std::string>{"a", "b", "c"}, abc);
        // An empty container must leave all eight logs empty, which also shows that no callback
        // runs.
        expectViews(std::vector<std::string>{}, {});
    }
    {
        SCOPED_TRACE("lazy list");
        expectViews(List<std::string>::fromVector({"a", "b", "c"}), abc);
    }
    {
        SCOPED_TRACE("non-empty");
        expectViews(NonEmpty<std::string>{"a", {"b", "c"}}, abc);
    }
    {
        SCOPED_TRACE("zip list");
        expectViews(qz::Control::Applicative::ZipList<std::string>{List<std::string>::fromVector({"a", "b", "c"})}, abc);
    }
    {
        SCOPED_TRACE("optional");
        expectViews(std::optional<std::string>("a"), {"():a"});
        expectViews(std::optional<std::string>(), {});
    }
    {
        SCOPED_TRACE("identity");
        expectViews(qz::Data::Functor::Identity::Identity<std::string>{"a"}, {"():a"});
    }
    {
        SCOPED_TRACE("pair");
        // The first component serves as the index, so the tag reads "k:a" and not a position.
        expectViews(std::pair<std::string, std::string>("k", "a"), {"k:a"});
    }
}

TEST(Classes, ResultsAndShapes) {
    std::vector<Int> xs{10, 20, 30};
    EXPECT_EQ(imap([](Int i, Int x) { return i + x; }, xs), (std::vector<Int>{10, 21, 32}));
    // The head gives 0 * 5 = 0 and the tail 1 * 6 = 6 and 2 * 7 = 14. Had the tail restarted at 0,
    // it would give 0 and 7.
    auto ne = imap([](Int i, Int x) { return i * x; }, NonEmpty<Int>{5, {6, 7}});
    EXPECT_EQ(ne.head, 0);
    EXPECT_EQ(ne.tail, (std::vector<Int>{6, 14}));
    EXPECT_EQ(imap([](Unit, Int x) { return x + 1; }, std::optional<Int>()), std::nullopt);
    EXPECT_EQ(imap([](const std::string& k, Int x) { return k.size() + x; }, std::pair<std::string, Int>("ab", 1)).second, 3u);
    // The Int element type has no value behind it, so the callbacks below, which take a Void
    // index, must compile but are not called.
    qz::Data::Functor::Const::Const<std::string, Int> c{"kept"};
    EXPECT_EQ(imap([](const Void&, Int x) { return x; }, c).getConst, "kept");
    // The step would add one for each element; getting 7 back shows that there were none.
    EXPECT_EQ(ifoldr([](const Void&, Int, Int acc) { return acc + 1; }, Int(7), c), 7);
    EXPECT_EQ(itraverse<qz::MaybeM>([](const Void&, Int x) { return std::optional<Int>(x); }, c)->getConst, "kept");
    qz::Data::Proxy::Proxy<Int> px;
    EXPECT_EQ(ifoldl([](const Void&, Int acc, Int) { return acc + 1; }, Int(4), px), 4);
    EXPECT_TRUE(itraverse<qz::MaybeM>([](const Void&, Int x) { return std::optional<Int>(x); }, px));
    (void)imap([](const Void&, Int x) { return x; }, px);
    qz::Closure<Int(const Int&)> g = [](const Int& r) { return r * 2; };
    // The inner function gives 3 * 2 = 6 and the step adds the argument itself: 3 + 6 = 9.
    EXPECT_EQ(imap([](const Int& r, Int y) { return r + y; }, g)(3), 9);
    // itraverse stops at the first absent value and rebuilds the shape otherwise.
    auto half = [](Int, Int x) { return x % 2 == 0 ? std::optional<Int>(x / 2) : std::nullopt; };
    EXPECT_EQ(itraverse(half, std::vector<Int>{2, 4}), (std::optional<std::vector<Int>>(std::vector<Int>{1, 2})));
    // 2 halves to 1, but 3 is odd and gives no value, so the whole result is absent, not a shorter
    // vector.
    EXPECT_EQ(itraverse(half, std::vector<Int>{2, 3, 4}), std::nullopt);
    // With no element to fail, the result is present and holds an empty vector.
    EXPECT_EQ(itraverse(half, std::vector<Int>{}), (std::optional<std::vector<Int>>(std::vector<Int>{})));
}

TEST(Classes, InfiniteLazyLists) {
    // The list has no end and each element equals its position, so the expected values below can
    // be read off the index.
    List<Int> nats = qz::iterate<Int>([](Int n) { return n + 1; }, Int(0));
    auto mapped = imap([](Int i, Int x) { return i * 100 + x; }, nats);
    // Only three elements are asked for: 0 * 100 + 0, 1 * 100 + 1 and 2 * 100 + 2.
    EXPECT_EQ(mapped.take(3), (std::vector<Int>{0, 101, 202}));
    // A step that ignores the rest ends the fold at the first element.
    EXPECT_EQ(ifoldr([](Int i, Int x, Lazy<Int>) { return i + x + 1; }, Lazy<Int>::ready(0), nats), 1);
    // Both predicates are decided within a finite prefix, at index 3 here and at index 0 below.
    // One that was never decided would keep the test running forever.
    EXPECT_TRUE(FW::iany([](Int i, Int) { return i == 3; }, nats));
    EXPECT_FALSE(FW::iall([](Int i, Int) { return i != 0; }, nats));
    auto found = FW::ifind([](Int, Int x) { return x > 4; }, nats);
    ASSERT_TRUE(found);
    // The first value above 4 is 5, at position 5; the pair holds the index first.
    EXPECT_EQ(found->first, 5);
    auto pairs = FW::itoList(nats).take(2);
    EXPECT_EQ(pairs, (std::vector<std::pair<Int, Int>>{{0, 0}, {1, 1}}));
    auto cm = FW::iconcatMap([](Int i, Int) { return List<Int>::fromVector({i, i}); }, nats);
    // Each position is emitted twice, and taking five cuts the third pair in half, so the joined
    // list has to be produced on demand.
    EXPECT_EQ(cm.take(5), (std::vector<Int>{0, 0, 1, 1, 2}));
}

TEST(Classes, LazyIndexedRightFoldsOutliveTheirContainer) {
    // The lazy list of "index:element" the fold builds is walked after the container is gone.
    auto build = [](const auto& t) {
        return ifoldr(
            [](const auto& i, const std::string& x, Lazy<List<std::string>> r) {
                // The tail captures r by value, which keeps the suspended fold alive inside the
                // list cell. It is forced only when the list is walked past this element.
                return List<std::string>::cons(ix(i) + ":" + x, List<std::string>::defer([r] { return *r; }));
            },
            Lazy<List<std::string>>::ready(List<std::string>()), t);
    };
    // Forty characters exceed the inline string buffer of the common standard libraries, so the
    // text sits on the heap and a stale reference is less likely to go unnoticed.
    const std::string a(40, 'a'), b(40, 'b');
    // Declared outside the block so that both lists survive the containers they were built from.
    List<std::string> fromVector, fromNonEmpty;
    {
        const std::vector<std::string> xs{a, b};
        const NonEmpty<std::string> ne{a, {b}};
        fromVector = build(xs);
        fromNonEmpty = build(ne);
    }
    const std::vector<std::string> want{"0:" + a, "1:" + b};
    // Walking the list here forces the tails for the first time, after both containers have been
    // destroyed, so the fold must have kept what it needs by itself.
    EXPECT_EQ(fromVector.toVector(), want);
    EXPECT_EQ(fromNonEmpty.toVector(), want);
}
} // namespace classes_test_cpp
