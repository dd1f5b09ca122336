// The derived functions (predicates, searches, effect-only loops, monadic folds, accumulating
// maps), the offset list functions, the non-empty folds and the wrapper semigroups with their
// fixed error texts.
#include "CoerceCompat.hpp"
#include "Data/Foldable/WithIndex.hpp"
#include "Data/Foldable1/WithIndex.hpp"
#include "Data/Traversable/WithIndex.hpp"
#include "WithIndex.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace functions_test_cpp {

using namespace qz::WithIndex;
using qz::Int;
using qz::List;
using qz::NonEmpty;
using qz::Unit;
namespace FW = qz::Data::Foldable::WithIndex;
namespace TW = qz::Data::Traversable::WithIndex;
using Log = std::vector<std::string>;

// The cases pin down edge behaviour rather than the common path: the first match wins, empty input
// has a fixed answer, and the index type follows the container.
TEST(Functions, PredicatesAndSearches) {
    std::vector<std::string> abc{"a", "b", "c"};
    // Both "b" and "c" satisfy the predicate, so the expected (1, "b") shows that the first match
    // wins and that its position is returned with it.
    auto found = FW::ifind([](Int, const std::string& x) { return x != "a"; }, abc);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (std::pair<Int, std::string>(1, "b")));
    // Over no elements the predicate is never consulted. Each of these three lambdas would give
    // the opposite result on a single element, so the expected values can come only from the empty
    // case.
    EXPECT_FALSE(FW::iany([](Int, const std::string&) { return true; }, std::vector<std::string>{}));
    EXPECT_TRUE(FW::inone([](Int, const std::string&) { return true; }, std::vector<std::string>{}));
    EXPECT_TRUE(FW::iall([](Int, const std::string&) { return false; }, std::vector<std::string>{}));
    EXPECT_TRUE(FW::none([](const std::string& x) { return x == "z"; }, abc));
    // The head has index 0 and the tail is numbered on from 1, not afresh from 0.
    EXPECT_EQ(FW::itoList(NonEmpty<std::string>{"a", {"b"}}).toVector(), (std::vector<std::pair<Int, std::string>>{{0, "a"}, {1, "b"}}));
    // A pair is a container of one element whose index is its own first component, so the key here
    // is the string "k" and not a position.
    EXPECT_EQ(FW::itoList(std::pair<std::string, Int>("k", 1)).toVector(), (std::vector<std::pair<std::string, Int>>{{"k", 1}}));
    // Over a temporary container the pairs and lists own their elements.
    auto owned = FW::itoList(std::vector<std::string>{"p", "q"});
    EXPECT_EQ(owned.toVector(), (std::vector<std::pair<Int, std::string>>{{0, "p"}, {1, "q"}}));
    auto lists = FW::iconcatMap([](Int i, const std::string& x) { return List<std::string>::fromVector({std::to_string(i), x}); },
                                std::vector<std::string>{"p", "q"});
    EXPECT_EQ(lists.toVector(), (std::vector<std::string>{"0", "p", "1", "q"}));
    // Each element is repeated as often as its index: "a" zero times, "b" once, "c" twice. The
    // empty piece for "a" leaves no trace in the joined vector.
    EXPECT_EQ(FW::iconcatMap([](Int i, const std::string& x) { return std::vector<std::string>(static_cast<std::size_t>(i), x); }, abc),
              (std::vector<std::string>{"b", "c", "c"}));
}

// An action type with no TagOf, known only through the tag a caller names.
template <class A>
struct Box {
    A value;
};
// The whole interface the traversal is given for Box: a type mapping, pure and bind. There is no
// fmap or ap here, so the test also shows that these three members are enough.
struct BoxM {
    template <class A>
    using apply = Box<A>;
    // The decay makes Box own a plain value; without it an lvalue argument would deduce a
    // reference type for A.
    template <class A>
    static Box<std::decay_t<A>> pure(A&& a) {
        return {std::forward<A>(a)};
    }
    // The box comes in by value, so its content can be moved into k. k runs at once, and whatever
    // box it returns is the result.
    template <class A, class K>
    static auto bind(Box<A> m, K&& k) {
        return k(std::move(m.value));
    }
};

TEST(Functions, NamedApplicativeNeedsNoTagOfTheActions) {
    const std::vector<std::string> ab{"a", "b"};
    auto t = itraverse<BoxM>([](Int i, const std::string& x) { return Box<std::string>{x + std::to_string(i)}; }, ab);
    EXPECT_EQ(t.value, (std::vector<std::string>{"a0", "b1"}));
    // The tag named is the list's while the function returns std::vector, and the result is a
    // vector too. The choices {"a", "0"} and {"b", "1"} are combined in every way, the first
    // element's choice changing slowest, which gives four rows.
    auto l = itraverse<qz::ListF>([](Int i, const std::string& x) { return std::vector<std::string>{x, std::to_string(i)}; }, ab);
    EXPECT_EQ(l, (std::vector<std::vector<std::string>>{{"a", "b"}, {"a", "1"}, {"0", "b"}, {"0", "1"}}));
}

TEST(Functions, EffectsInOrder) {
    // The writer monad over a log records the order of effects.
    using W = qz::Partial<qz::PairF, Log>;
    std::vector<std::string> ab{"a", "b"};
    // Each call yields a log of one line, index before element, so the joined log shows both the
    // order of the effects and the index each one received.
    auto say = [](Int i, const std::string& x) { return std::pair<Log, Unit>(Log{std::to_string(i) + x}, Unit{}); };
    EXPECT_EQ(FW::itraverse_<W>(say, ab).first, (Log{"0a", "1b"}));
    EXPECT_EQ(FW::ifor_<W>(ab, say).first, (Log{"0a", "1b"}));
    EXPECT_EQ(FW::imapM_<W>(say, ab).first, (Log{"0a", "1b"}));
    EXPECT_EQ(FW::iforM_<W>(ab, say).first, (Log{"0a", "1b"}));
    EXPECT_EQ(FW::itraverse_<W>(say, std::vector<std::string>{}).first, Log{});
    // ifoldlM runs first to last, ifoldrM last to first, each seeing the previous accumulator.
    auto stepL = [](Int i, std::string z, const std::string& x) { return std::pair<Log, std::string>(Log{z + "|" + std::to_string(i) + x}, z + x); };
    // Each log line holds the accumulator as the step received it. Step 0 sees "z" and returns
    // "za"; step 1 sees "za" and returns "zab".
    auto l = FW::ifoldlM<W>(stepL, std::string("z"), ab);
    EXPECT_EQ(l.first, (Log{"z|0a", "za|1b"}));
    EXPECT_EQ(l.second, "zab");
    auto stepR = [](Int i, const std::string& x, std::string z) { return std::pair<Log, std::string>(Log{z + "|" + std::to_string(i) + x}, z + x); };
    // Only the order is reversed: "b" comes first but keeps its index 1, so the log begins with
    // "z|1b" and not "z|0b".
    auto r = FW::ifoldrM<W>(stepR, std::string("z"), ab);
    EXPECT_EQ(r.first, (Log{"z|1b", "zb|0a"}));
    EXPECT_EQ(r.second, "zba");
    auto t = TW::imapM<W>([](Int i, const std::string& x) { return std::pair<Log, std::string>(Log{x}, x + std::to_string(i)); }, ab);
    EXPECT_EQ(t.first, (Log{"a", "b"}));
    EXPECT_EQ(t.second, (std::vector<std::string>{"a0", "b1"}));
}

TEST(Functions, AccumulatingMaps) {
    // The step returns the new state first and the old state as the output element, so the rebuilt
    // container shows the running sum before each element was added.
    auto step = [](Int, Int s, Int x) { return std::pair<Int, Int>(s + x, s); };
    std::vector<Int> xs{1, 2, 3};
    EXPECT_EQ(TW::imapAccumL(step, Int(0), xs), (std::pair<Int, std::vector<Int>>(6, {0, 1, 3})));
    // The state now travels from the right: 3 sees 0, 2 sees 3 and 1 sees 5. The outputs still
    // stand at their elements' own positions, hence {5, 3, 0}.
    EXPECT_EQ(TW::imapAccumR(step, Int(0), xs), (std::pair<Int, std::vector<Int>>(6, {5, 3, 0})));
    // Over an infinite list the rebuilt list comes on demand.
    auto nats = qz::iterate<Int>([](Int n) { return n + 1; }, Int(1));
    // Only the second component may be read here: the final state of an endless list is never
    // reached.
    auto acc = TW::imapAccumL(step, Int(0), nats);
    EXPECT_EQ(acc.second.take(4), (std::vector<Int>{0, 1, 3, 6}));
    auto finite = TW::imapAccumL(step, Int(0), List<Int>::fromVector({1, 2, 3}));
    // Over a List the final state is read through a dereference, while the vector case above
    // compares it directly. It depends on every element, so this list has to end.
    EXPECT_EQ(*finite.first, 6);
}

TEST(Functions, OffsetLists) {
    std::vector<Int> seen;
    // The lambda records each index in a local by reference. The offset 5 is the index of the
    // first element, so two elements must report 5 and 6.
    auto rec = itraverseListOff<qz::MaybeM>(5, [&seen](Int i, const std::string& x) {
        seen.push_back(i);
        return std::optional<std::string>(x);
    }, std::vector<std::string>{"a", "b"});
    EXPECT_EQ(seen, (std::vector<Int>{5, 6}));
    EXPECT_EQ(ifoldMapListOff<std::string>(3, [](Int i, const std::string& x) { return std::to_string(i) + x; }, std::vector<std::string>{"x"}), "3x");
    EXPECT_EQ(ifoldMapListOff<std::string>(3, [](Int, const std::string& x) { return x; }, std::vector<std::string>{}), "");
    EXPECT_EQ(ifoldrListOff(1, [](Int i, Int x, Int acc) { return acc * 10 + i * x; }, Int(0), std::vector<Int>{1, 1}), 21); // f(1, 1, f(2, 1, 0))
    // From the left: f(2, 0, 1) = 0 * 10 + 2 = 2, then f(3, 2, 1) = 2 * 10 + 3 = 23. The factor of
    // ten makes the result depend on the order of the steps.
    EXPECT_EQ(ifoldl_ListOff(2, [](Int i, Int acc, Int x) { return acc * 10 + i * x; }, Int(0), List<Int>::fromVector({1, 1})), 23);
    EXPECT_EQ(imapListOff(10, [](Int i, Int x) { return i + x; }, List<Int>::fromVector({1, 2})).toVector(), (std::vector<Int>{11, 13}));
    EXPECT_EQ(skip(std::string("ignored")), Unit{});
    EXPECT_EQ(uncurry_([](Int a, Int b) { return a - b; }, std::pair<Int, Int>(5, 2)), 3);
    auto g = [](Int x) { return x + 1; };
    EXPECT_EQ(qz::CoerceCompat::coerceAfter([](Int x) { return x; }, g)(1), 2);
}

// ifoldMap is f(i0, x0) <> (f(i1, x1) <> (... <> mempty)) and ifoldMap' the strict left fold:
// a floating sum shows the nesting, whatever the container.
TEST(Functions, IndexedFoldMapsNestAsTheClassSays) {
    using D = qz::Data::Monoid::Sum<double>;
    auto val = [](const auto&, double x) { return D{x}; };
    // Near 1e16 adjacent doubles lie 2 apart, so 1e16 + 1 is a tie that rounds back to 1e16.
    // Nested left, both ones are lost; nested right, 1 + 1 = 2 is formed first and survives as
    // 1e16 + 2.
    const std::vector<double> v{1e16, 1, 1};
    const double right = 10000000000000002.0, left = 1e16;
    struct Case {
        const char* name;
        double got, want;
    } cases[] = {
        {"vector ifoldMap", FW::ifoldMap<D>(val, v).getSum, right},
        {"list ifoldMap", FW::ifoldMap<D>(val, List<double>::fromVector(v)).getSum, right},
        {"non-empty ifoldMap", FW::ifoldMap<D>(val, NonEmpty<double>{1e16, {1, 1}}).getSum, right},
        {"ifoldMapListOff", ifoldMapListOff<D>(3, val, v).getSum, right},
        {"vector ifoldMap'", FW::ifoldMap_<D>(val, v).getSum, left},
        {"list ifoldMap'", FW::ifoldMap_<D>(val, List<double>::fromVector(v)).getSum, left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison must stay exact. The two expected sums are neighbouring doubles, so a
        // tolerant check such as EXPECT_DOUBLE_EQ would accept either nesting.
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(Functions, NonEmptyFolds) {
    NonEmpty<std::string> one{"a", {}};
    NonEmpty<std::string> ab{"a", {"b"}};
    bool stepped = false;
    // Converts the one element that starts a fold: the head for the left folds, the last element
    // for the right folds. The other elements go through the step function.
    auto first = [](Int i, const std::string& x) { return std::to_string(i) + x; };
    // With a single element there is nothing to combine, so the step must not run; the flag proves
    // that, since the step would return acc unchanged and leave the result the same.
    EXPECT_EQ(ifoldrMap1(first, [&](Int, const std::string&, std::string acc) {
        stepped = true;
        return acc;
    }, one), "0a");
    EXPECT_FALSE(stepped);
    EXPECT_EQ(ifoldlMap1_(first, [](Int i, std::string acc, const std::string& x) { return acc + "<" + std::to_string(i) + x; }, ab), "0a<1b");
    EXPECT_EQ(ifoldlMap1(first, [](Int i, std::string acc, const std::string& x) { return acc + "<" + std::to_string(i) + x; }, ab), "0a<1b");
    // The last element is converted first, giving "1b" with its own index 1; the step then puts
    // "0a>" in front.
    EXPECT_EQ(ifoldrMap1(first, [](Int i, const std::string& x, std::string acc) { return std::to_string(i) + x + ">" + acc; }, ab), "0a>1b");
    EXPECT_EQ(ifoldrMap1_(first, [](Int i, const std::string& x, std::string acc) { return std::to_string(i) + x + ">" + acc; }, ab), "0a>1b");
    using First = qz::Data::Semigroup::First<std::string>;
    EXPECT_EQ(ifoldMap1<std::string>(first, ab), "0a1b");
    EXPECT_EQ(ifoldMap1_<std::string>(first, ab), "0a1b");
    (void)sizeof(First);
}

TEST(Functions, WrapperSemigroupsAndFixedFrames) {
    using Tr = Traversed<qz::MaybeM>;
    Tr e = qz::mempty<Tr>();
    ASSERT_TRUE(e.getTraversed); // present, and its value is never meant to be used
    // The first dereference opens the optional, the second asks for the value inside and must
    // throw. If nothing is thrown, FAIL records the failure and leaves the test, so the later
    // sections do not run.
    try {
        (void)**e.getTraversed;
        FAIL() << "expected the error";
    } catch (const qz::ErrorCall& err) {
        EXPECT_STREQ(err.what(), "Traversed: value used");
        auto frames = err.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        EXPECT_EQ(frames[0].second, (qz::SrcLoc{"travix", "WithIndex", "src/WithIndex", 686, 29, 686, 34}));
    }
    using Sq = Sequenced<qz::MaybeM>;
    // The wrapper is a temporary here; it lives to the end of the full expression, which covers
    // both dereferences.
    try {
        (void)**qz::mempty<Sq>().getSequenced;
        FAIL() << "expected the error";
    } catch (const qz::ErrorCall& err) {
        EXPECT_STREQ(err.what(), "Sequenced: value used");
        EXPECT_EQ(err.callStack().getCallStack().at(0).second, (qz::SrcLoc{"travix", "WithIndex", "src/WithIndex", 707, 31, 707, 36}));
    }
    // stimes runs the action n times; a count not above 0 is refused.
    using W = qz::Partial<qz::PairF, Log>;
    // One run logs one "t", so the length of the log counts how often stimes ran the action.
    Traversed<W> tick{detail::discardValue<W>(std::pair<Log, Unit>(Log{"t"}, Unit{}))};
    EXPECT_EQ(qz::stimes(3, tick).getTraversed.first, (Log{"t", "t", "t"}));
    EXPECT_EQ(qz::stimes(1, tick).getTraversed.first, (Log{"t"}));
    EXPECT_THROW((void)qz::stimes(0, tick), qz::ErrorCall);
    // FromMaybe nests right: g <> h takes m to g(Just (h m)).
    FromMaybe<std::string> g{[](std::optional<std::string> m) { return "g(" + m.value_or("-") + ")"; }};
    FromMaybe<std::string> h{[](std::optional<std::string> m) { return "h(" + m.value_or("-") + ")"; }};
    // Traced with no value: h receives nothing and gives "h(-)", which reaches g as a present
    // value and gives "g(h(-))". The other order would give "h(g(-))".
    EXPECT_EQ(qz::SemigroupInstance<FromMaybe<std::string>>::append(g, h).appFromMaybe(std::nullopt), "g(h(-))");
}

} // namespace functions_test_cpp
