// Boxed arrays: their indices in `range` order (pairs with the first component slowest), empty
// bounds, and the texts of the failures an unlawful index class brings about.
#include "Data/Array/Base.hpp"
#include "Data/Foldable/WithIndex.hpp"
#include "Data/Functor/WithIndex/Instances.hpp"
#include "Data/Traversable/WithIndex.hpp"
#include "WithIndex.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace array_test_cpp {

// An index class whose offsets and size are set by the test.
struct Odd {
    qz::Int v;
    friend auto operator<=>(const Odd&, const Odd&) = default;
};
// Both variables are read by the index instance below on each call, so changing them alters how an
// array already built is indexed. They outlive a test, which is why the last one ends with 0 and 2
// back in place.
qz::Int oddOffset = 0;
qz::Int oddSize = 2;

} // namespace array_test_cpp

// range gives the indices 0 and 1 whatever the bounds, while the offset and the size follow the
// globals, so the length of the walk and the claimed size can be made to disagree. With oddOffset
// at 1, index 1 maps to slot 2, one past a count of 2.
template <>
struct qz::Data::Ix::IxInstance<array_test_cpp::Odd> {
    using O = array_test_cpp::Odd;
    static std::vector<O> range(const Bounds<O>&) { return {O{0}, O{1}}; }
    static Int index(const Bounds<O>&, const O& i) { return i.v + array_test_cpp::oddOffset; }
    static Int unsafeIndex(const Bounds<O>&, const O& i) { return i.v + array_test_cpp::oddOffset; }
    static bool inRange(const Bounds<O>&, const O&) { return true; }
    static Int rangeSize(const Bounds<O>&) { return array_test_cpp::oddSize; }
};

namespace array_test_cpp {

using namespace qz::WithIndex;
using qz::Int;
namespace AB = qz::Data::Array::Base;
using Str = std::string;

template <class I>
using Arr = AB::Array<I, Str>;

// "index:element" as met by imap, ifoldMap, ifoldr, ifoldl' and itraverse's effects.
template <class I, class Show>
std::vector<std::vector<Str>> orders(const Arr<I>& a, Show show) {
    using V = std::vector<Str>;
    // Filled as a side effect of the mapping function, so it records the order of the calls, which
    // the mapped array itself could not show.
    V m;
    auto mapped = imap([&](const I& i, const Str& x) {
        m.push_back(show(i) + ":" + x);
        return x;
    }, a);
    EXPECT_EQ(mapped.lowerBound(), a.lowerBound());
    EXPECT_EQ(mapped.upperBound(), a.upperBound());
    EXPECT_EQ(mapped.count(), a.count());
    V fm = ifoldMap<V>([&](const I& i, const Str& x) { return V{show(i) + ":" + x}; }, a);
    // The accumulator already holds the later elements, so each entry goes in at the front: 5:c,
    // then 4:b before it, then 3:a. Appending would give the reverse of the other lists.
    V fr = ifoldr([&](const I& i, const Str& x, V acc) {
        acc.insert(acc.begin(), show(i) + ":" + x);
        return acc;
    }, V{}, a);
    V fl = ifoldl_([&](const I& i, V acc, const Str& x) {
        acc.push_back(show(i) + ":" + x);
        return acc;
    }, V{}, a);
    V tr;
    // The function never gives nullopt, so the walk must reach the end. The added apostrophe lets
    // the loop below tell rebuilt elements from the originals.
    auto t = itraverse<qz::MaybeM>([&](const I& i, const Str& x) {
        tr.push_back(show(i) + ":" + x);
        return std::optional<Str>(x + "'");
    }, a);
    EXPECT_TRUE(t.has_value());
    if (t) {
        EXPECT_EQ(t->lowerBound(), a.lowerBound());
        EXPECT_EQ(t->count(), a.count());
        for (Int k = 0; k < a.count(); ++k) EXPECT_EQ(t->at(k), a.at(k) + "'");
    }
    return {m, fm, fr, fl, tr};
}

TEST(ArrayInstances, EveryMethodMeetsTheIndicesInRangeOrder) {
    auto a = AB::listArray<Arr<Int>>({3, 5}, {"a", "b", "c"});
    std::vector<Str> e{"3:a", "4:b", "5:c"};
    // The count constructor makes five copies of e, one for each list that orders returns; a sixth
    // list there needs a six here and below.
    EXPECT_EQ(orders(a, [](Int i) { return std::to_string(i); }), (std::vector<std::vector<Str>>(5, e)));
    using P = std::pair<Int, Int>;
    auto b = AB::listArray<Arr<P>>(AB::Bounds<P>{P{0, 0}, P{1, 1}}, {"w", "x", "y", "z"});
    std::vector<Str> pe{"00:w", "01:x", "10:y", "11:z"};
    auto showP = [](const P& p) { return std::to_string(p.first) + std::to_string(p.second); };
    EXPECT_EQ(orders(b, showP), (std::vector<std::vector<Str>>(5, pe)));
    auto tagged = imap([&](const P& p, const Str& x) { return showP(p) + x; }, b);
    // The inner parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma in P{1, 0}, since brackets and braces do not shield it.
    EXPECT_EQ(tagged[(P{1, 0})], "10y");
}

TEST(ArrayInstances, EmptyBoundsNeverCallTheFunction) {
    auto a = AB::listArray<Arr<Int>>({4, 3}, {});
    int calls = 0;
    auto m = imap([&](Int, const Str& x) {
        ++calls;
        return x;
    }, a);
    EXPECT_EQ(m.count(), 0);
    EXPECT_EQ(m.lowerBound(), 4);
    EXPECT_EQ(m.upperBound(), 3);
    EXPECT_EQ(ifoldMap<Str>([&](Int, const Str& x) {
                  ++calls;
                  return x;
              }, a),
              "");
    auto t = itraverse<qz::MaybeM>([&](Int, const Str& x) {
        ++calls;
        return std::optional<Str>(x);
    }, a);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->count(), 0);
    EXPECT_EQ(t->lowerBound(), 4);
    EXPECT_EQ(calls, 0);
}

// Runs f and gives back the message of the ErrorCall it throws. Another exception type passes
// through to the test framework, and a normal return is recorded as a failure.
std::string raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        EXPECT_TRUE(e.callStack().isEmpty()) << e.message();
        return e.message();
    }
    ADD_FAILURE() << "nothing raised";
    return {};
}

TEST(ArrayInstances, AnUnlawfulIndexClassMeetsTheLibrarysErrors) {
    oddOffset = 0;
    oddSize = 2;
    auto a = AB::listArray<Arr<Odd>>({Odd{0}, Odd{1}}, {"p", "q"});
    ASSERT_EQ(a.count(), 2);
    auto id = [](const Odd&, const Str& x) { return x; };
    // f is held and called later, so it meets the offset and size that the loop sets just before,
    // not those in force when the table is built.
    struct Case {
        const char* name;
        Int offset, size;
        std::function<void()> f;
        const char* message;
    };
    std::vector<Str> met;
    auto noting = [&met](const Odd& i, const Str& x) {
        met.push_back(std::to_string(i.v) + x);
        return std::optional<Str>(x);
    };
    const Case cases[] = {
        {"offset past the count", 1, 2, [&] { ifoldMap<Str>(id, a); }, "Error in array index; 2 not in range [0..2)"},
        {"negative offset", -1, 2, [&] { imap(id, a); }, "Error in array index; -1 not in range [0..2)"},
        {"negative size in imap", 0, -1, [&] { imap(id, a); }, "Negative range size"},
        {"negative size in itraverse", 0, -3, [&] { itraverse<qz::MaybeM>(noting, a); }, "Negative range size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        oddOffset = c.offset;
        oddSize = c.size;
        EXPECT_EQ(raised(c.f), c.message);
    }
    // The bad element is met only after the good ones before it.
    oddOffset = 1;
    oddSize = 2;
    met.clear();
    EXPECT_EQ(raised([&] { itraverse<qz::MaybeM>(noting, a); }), "Error in array index; 2 not in range [0..2)");
    EXPECT_TRUE(met.empty()); // the walk is made before any effect runs
    Str seen;
    EXPECT_EQ(raised([&] {
                  ifoldl_([&](const Odd&, Str acc, const Str& x) {
                      seen = acc + x;
                      return seen;
                  }, Str(), a);
              }),
              "Error in array index; 2 not in range [0..2)");
    // With offset 1 the first index, 0, reads slot 1, so the fold sees q and never p; the second
    // asks for slot 2 and throws. seen lives outside the fold because the accumulator is lost with
    // the exception.
    EXPECT_EQ(seen, "q");
    // A size above the walk's length leaves the extra slots unwritten.
    oddOffset = 0;
    oddSize = 3;
    auto longer = imap(id, a);
    EXPECT_EQ(longer.count(), 3);
    EXPECT_EQ(longer.at(1), "q");
    try {
        (void)longer.at(2);
        ADD_FAILURE();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "MArray: undefined array element");
    }
    oddSize = 2;
}

} // namespace array_test_cpp
