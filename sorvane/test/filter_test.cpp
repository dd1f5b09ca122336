// Filtering, withering and duplicate removal over every instance: kept order, effect order
// (recorded through the writer applicative of pairs), indices, shapes that hold no element,
// endless lazy lists and hash-map node shapes after filtering.
#include "Data/HashMap/Internal/Debug.hpp"
#include "Sorvane.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace filter_test_cpp {

namespace S = qz::Sorvane;
using qz::Int;
using qz::List;
using std::nullopt;
using std::optional;
using std::vector;
using Log = vector<Int>;
using Rec = std::pair<Log, optional<Int>>;
namespace HM = qz::Data::HashMap::Internal;

// Records x, keeps the even elements halved.
Rec recordHalfEven(Int x) { return {Log{x}, x % 2 == 0 ? optional<Int>(x / 2) : nullopt}; }
// The same choice as recordHalfEven without the log: 4 gives 2 and 3 gives nothing. Note that 0
// gives 0, a kept value, so a zero result is not a removal.
optional<Int> halfEven(Int x) { return x % 2 == 0 ? optional<Int>(x / 2) : nullopt; }

TEST(Lists, PureFiltersKeepOrder) {
    vector<Int> xs{1, 2, 3, 4, 6};
    // 2, 4 and 6 halve to 1, 2 and 3, while 1 and 3 drop out without leaving gaps.
    EXPECT_EQ(S::mapMaybe(halfEven, xs), (vector<Int>{1, 2, 3}));
    // The flipped form takes the container first and must agree with the plain one.
    EXPECT_EQ(S::fmapMaybe(halfEven, xs), S::fmapMaybeFlipped(xs, halfEven));
    EXPECT_EQ(S::filter([](Int x) { return x > 2; }, xs), (vector<Int>{3, 4, 6}));
    EXPECT_TRUE(S::drain(xs).empty());
    EXPECT_EQ(S::catMaybes(vector<optional<Int>>{1, nullopt, 3}), (vector<Int>{1, 3}));
    // Positions count the removed elements too.
    EXPECT_EQ(S::imapMaybe([](Int i, Int x) { return i % 2 == 0 ? optional<Int>(x) : nullopt; },
                           vector<Int>{10, 11, 12, 13, 14}),
              (vector<Int>{10, 12, 14}));
    // The element's value is ignored: 7 goes because it stands at position 0, 8 stays at position
    // 1.
    EXPECT_EQ(S::ifilter([](Int i, Int) { return i > 0; }, vector<Int>{7, 8}), (vector<Int>{8}));
}

TEST(Withers, EffectsRunOncePerElementInTraversalOrder) {
    vector<Int> xs{5, 2, 8, 1};
    // The pair applicative appends the logs of successive actions, so the joined log shows both
    // how often the function ran and in which order. The odd 5 and 1 appear in the log but not in
    // the result.
    auto [log, kept] = S::wither(recordHalfEven, xs);
    EXPECT_EQ(log, (Log{5, 2, 8, 1}));
    EXPECT_EQ(kept, (vector<Int>{1, 4}));
    auto [log2, kept2] = S::forMaybe(xs, recordHalfEven);
    EXPECT_EQ(log2, log);
    EXPECT_EQ(kept2, kept);
    // filterA records every element, the removed ones included.
    auto [log3, kept3] = S::filterA([](Int x) { return std::pair<Log, bool>(Log{x}, x > 2); }, xs);
    EXPECT_EQ(log3, (Log{5, 2, 8, 1}));
    EXPECT_EQ(kept3, (vector<Int>{5, 8}));
    // The log takes the position instead of the value, and the kept value mixes both, so a wrong
    // index shows up twice: 5+0, 2+1, 8+2 and 1+3.
    auto [log4, kept4] =
        S::iwither([](Int i, Int x) { return Rec(Log{i}, optional<Int>(x + i)); }, xs);
    EXPECT_EQ(log4, (Log{0, 1, 2, 3}));
    EXPECT_EQ(kept4, (vector<Int>{5, 3, 10, 4}));
    // Maybe stops at the first failure.
    auto m = S::wither(
        [](Int x) { return x < 3 ? optional<optional<Int>>(optional<Int>(x)) : nullopt; }, xs);
    // The outer optional is the effect and the inner one the choice to keep. The leading 5 is not
    // below 3, so its action fails and the whole result is empty, although 2 and 1 would have
    // passed.
    EXPECT_EQ(m, nullopt);
    // Here the outer optional is engaged for each element, so an odd number is a removal and not a
    // failure. The size function then runs on the finished vector {1, 4}, inside the effect.
    auto n = S::witherMap([](const vector<Int>& v) { return v.size(); },
                          [](Int x) { return optional<optional<Int>>(halfEven(x)); }, xs);
    EXPECT_EQ(n, optional<std::size_t>(2));
}

// One action runs over three container types, which must log the same order and keep the same
// halves: 4 gives 2 and 6 gives 3.
TEST(Withers, EveryContainerAgrees) {
    vector<Int> xs{3, 4, 5, 6};
    auto seq = qz::Data::Sequence::Seq<Int>::fromVector(xs);
    auto vec = qz::Data::Vector::Vector<Int>::fromList(xs);
    auto lst = List<Int>::fromVector(xs);
    auto [l1, r1] = S::wither(recordHalfEven, seq);
    auto [l2, r2] = S::wither(recordHalfEven, vec);
    auto [l3, r3] = S::wither(recordHalfEven, lst);
    EXPECT_EQ(l1, xs);
    EXPECT_EQ(l2, xs);
    EXPECT_EQ(l3, xs);
    EXPECT_EQ(vector<Int>(r1.begin(), r1.end()), (vector<Int>{2, 3}));
    EXPECT_EQ(vector<Int>(r2.begin(), r2.end()), (vector<Int>{2, 3}));
    EXPECT_EQ(r3.toVector(), (vector<Int>{2, 3}));
    auto v = S::mapMaybe(halfEven, vec);
    EXPECT_EQ(vector<Int>(v.begin(), v.end()), (vector<Int>{2, 3}));
}

// An action type with no TagOf, known only through the tag a caller names.
template <class A>
struct Box {
    A value;
};
// The tag carries what wither needs from an applicative: the type constructor, pure and bind. The
// tests pass it explicitly as the first template argument.
struct BoxM {
    template <class A>
    using apply = Box<A>;
    // The decay makes the box own a plain value even when pure is given a const object or a
    // reference.
    template <class A>
    static Box<std::decay_t<A>> pure(A&& a) {
        return {std::forward<A>(a)};
    }
    // A box has no effect of its own, so binding just moves the value into the continuation and
    // returns what that gives.
    template <class A, class K>
    static auto bind(Box<A> m, K&& k) {
        return k(std::move(m.value));
    }
};

TEST(Withers, NamedApplicativeNeedsNoTagOfTheActions) {
    const vector<Int> xs{5, 2, 8, 1};
    auto kept = S::wither<BoxM>([](Int x) { return Box<optional<Int>>{halfEven(x)}; }, xs);
    EXPECT_EQ(kept.value, (vector<Int>{1, 4}));
    auto big = S::filterA<BoxM>([](Int x) { return Box<bool>{x > 2}; }, xs);
    EXPECT_EQ(big.value, (vector<Int>{5, 8}));
    // And the project's list applicative, named: every choice of kept elements.
    auto both = S::filterA<qz::ListF>([](Int) { return vector<bool>{true, false}; }, vector<Int>{1, 2});
    // Each element branches into keep, then drop, with the first element varying slowest. Two
    // elements therefore give four lists, from {1, 2} down to the empty one.
    EXPECT_EQ(both, (vector<vector<Int>>{{1, 2}, {1}, {2}, {}}));
}

TEST(LazyLists, EndlessListsFilterAndWitherFromTheFront) {
    auto nats = qz::iterate<Int>([](Int n) { return n + 1; }, 0);
    // This ends only if mapMaybe is lazy: it must look no further than 0, 2 and 4 to deliver three
    // results.
    EXPECT_EQ(S::mapMaybe(halfEven, nats).take(3), (vector<Int>{0, 1, 2}));
    using qz::Data::Functor::Identity::Identity;
    // Identity has no effect that could fail or wait for the end of the list, so wither can hand
    // back its result before the endless input is used up.
    auto w = S::wither([](Int x) { return Identity<optional<Int>>{x}; }, nats).runIdentity;
    EXPECT_EQ(w.take(4), (vector<Int>{0, 1, 2, 3}));
    // The keys are 0, 1 and 2, so three elements is the most that can be taken: a search for a
    // fourth would find no new key.
    auto nub = S::ordNubOn([](Int x) { return x % 3; }, nats);
    EXPECT_EQ(nub.take(3), (vector<Int>{0, 1, 2}));
}

TEST(Maybe, EitherConstAndProxy) {
    EXPECT_EQ(S::filter([](Int) { return false; }, optional<Int>(3)), nullopt);
    EXPECT_EQ(S::filter([](Int) { return true; }, optional<Int>(3)), optional<Int>(3));
    EXPECT_EQ(S::drain(optional<Int>(3)), nullopt);
    EXPECT_EQ(S::mapMaybe(halfEven, optional<Int>(4)), optional<Int>(2));
    auto w = S::wither(recordHalfEven, optional<Int>(6));
    EXPECT_EQ(w, (std::pair<Log, optional<Int>>(Log{6}, 3)));
    // An optional has at most one position, so its index is Unit and tells the predicate nothing.
    EXPECT_EQ(S::ifilter([](qz::Unit, Int x) { return x > 1; }, optional<Int>(1)), nullopt);

    using E = qz::Either<std::string, Int>;
    E l = qz::Left<std::string>{"e"}, r = qz::Right<Int>{4};
    // A Left holds no element to test, so it passes through with its own text.
    EXPECT_EQ(S::mapMaybe(halfEven, l), (qz::Either<std::string, Int>(qz::Left<std::string>{"e"})));
    EXPECT_EQ(S::mapMaybe(halfEven, r), (qz::Either<std::string, Int>(qz::Right<Int>{2})));
    // An Either cannot be empty: once the Right's value is removed, a Left has to take its place.
    EXPECT_EQ(S::drain(r), E(qz::Left<std::string>{""}));
    EXPECT_EQ(S::filter([](Int) { return true; }, r), r);

    // Both callbacks below share this counter, and both would return a failed effect if they ever
    // ran.
    int calls = 0;
    // Const stores the string and no Int, so wither has nothing to visit and must rebuild the same
    // constant inside a successful effect.
    qz::Data::Functor::Const::Const<std::string, Int> c{"k"};
    auto wc = S::wither(
        [&](Int) {
            ++calls;
            return optional<optional<Int>>(nullopt);
        },
        c);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(wc->getConst, "k");
    // Proxy has no positions at all, hence the Void index type: no value exists with which the
    // callback could be called.
    auto wp = S::iwither(
        [&](const qz::Data::Void::Void&, Int) {
            ++calls;
            return optional<optional<Int>>(nullopt);
        },
        qz::Data::Proxy::Proxy<Int>{});
    EXPECT_TRUE(wp.has_value());
    EXPECT_EQ(calls, 0);
}

TEST(Maps, KeysAreIndicesAndNegativeKeysComeFirst) {
    auto im = qz::Data::IntMap::fromList<Int>({{3, 30}, {-2, 20}, {0, 5}, {-7, 8}});
    // The key is logged before the value is judged, so key 0 appears in the log although its value
    // 5 is removed.
    auto [log, kept] = S::iwither(
        [](Int k, Int v) { return Rec(Log{k}, v > 6 ? optional<Int>(v) : nullopt); }, im);
    EXPECT_EQ(log, (Log{-7, -2, 0, 3}));
    EXPECT_EQ(qz::Data::IntMap::toList(kept),
              (vector<std::pair<Int, Int>>{{-7, 8}, {-2, 20}, {3, 30}}));
    auto m = qz::Data::Map::fromList<std::string, Int>({{"b", 2}, {"a", 1}, {"c", 3}});
    auto odd = S::filter([](Int v) { return v % 2 == 1; }, m);
    EXPECT_EQ(qz::Data::Map::toList(odd),
              (vector<std::pair<std::string, Int>>{{"a", 1}, {"c", 3}}));
    // The value type changes from Int to string while the keys stay: b is dropped, and a and c
    // join their key to their number.
    auto named = S::imapMaybe(
        [](const std::string& k, Int v) {
            return k == "b" ? nullopt : optional<std::string>(k + std::to_string(v));
        },
        m);
    EXPECT_EQ(qz::Data::Map::elems(named), (vector<std::string>{"a1", "c3"}));
    EXPECT_TRUE(S::drain(m).null());
}

TEST(HashMaps, FilteringRebuildsValidNodes) {
    HM::HashMap<Int, Int> m;
    // Forty entries give the map inner nodes, so the filters below have a tree to rebuild and not
    // just a single leaf.
    for (Int k = 0; k < 40; ++k) m = HM::insert(k, k, m);
    auto none = S::mapMaybe([](Int) { return optional<Int>(); }, m);
    EXPECT_TRUE(HM::null(none));
    auto some = S::filter([](Int v) { return v % 3 == 0; }, m);
    // The multiples of 3 from 0 to 39 number 14, zero included.
    EXPECT_EQ(HM::size(some), 14);
    // A right size does not prove a well-formed tree, so the node structure is checked as well.
    EXPECT_EQ(HM::Debug::valid(some), HM::Debug::Validity<Int>(HM::Debug::Valid{}));
    // With one survivor out of forty, the branches above it have to collapse, the hardest case for
    // the structure check.
    auto one = S::ifilter([](Int k, Int) { return k == 5; }, m);
    EXPECT_EQ(HM::toList(one).toVector(), (vector<std::pair<Int, Int>>{{5, 5}}));
    EXPECT_EQ(HM::Debug::valid(one), HM::Debug::Validity<Int>(HM::Debug::Valid{}));
    auto [log, kept] = S::wither(recordHalfEven, m);
    // Just the count is compared, since hash order need not follow key order.
    EXPECT_EQ(log.size(), 40u);
    EXPECT_EQ(HM::size(kept), 20);
    EXPECT_TRUE(HM::null(S::drain(m)));
}

TEST(Nub, FirstOfEachKeyKept) {
    vector<Int> xs{3, 1, 3, 2, 1, 5};
    EXPECT_EQ(S::ordNub(xs), (vector<Int>{3, 1, 2, 5}));
    EXPECT_EQ(S::hashNub(xs), (vector<Int>{3, 1, 2, 5}));
    int calls = 0;
    // Captures the counter by reference, so the calls made inside hashNubOn are seen here.
    auto parity = [&](Int x) {
        ++calls;
        return x % 2;
    };
    // The parities are 1, 1, 1, 0, 1, 1, so 3 stands for the odd numbers and 2 for the even ones.
    EXPECT_EQ(S::hashNubOn(parity, xs), (vector<Int>{3, 2}));
    // The key function runs once per element, duplicates included.
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(S::ordNubOn([](Int x) { return x % 2; }, xs), (vector<Int>{3, 2}));
    auto seq = S::ordNub(qz::Data::Sequence::Seq<Int>::fromVector(xs));
    EXPECT_EQ(seq.length(), 4);
}

} // namespace filter_test_cpp

namespace filter_test_cpp {

// A container whose Filterable instance gives catMaybes alone: the defaults build the rest.
template <class A>
struct Bag {
    std::vector<A> items;
    // Compares the items in order, so the expectations below also check that order is kept.
    friend bool operator==(const Bag&, const Bag&) = default;
};
struct BagTag {
    template <class A>
    using apply = Bag<A>;
};

} // namespace filter_test_cpp

// Links a Bag to its tag, so the filters find the instance without a named tag. These
// specialisations stand at global scope because a qz template cannot be specialised from inside
// filter_test_cpp.
template <class A>
struct qz::TagOfTrait<filter_test_cpp::Bag<A>> {
    using type = filter_test_cpp::BagTag;
};
// Mapping keeps the number and order of the items; removal is left to catMaybes.
template <>
struct qz::FunctorInstance<filter_test_cpp::BagTag> {
    template <class Fn, class A>
    static auto fmap(Fn&& g, const filter_test_cpp::Bag<A>& b) {
        filter_test_cpp::Bag<std::decay_t<std::invoke_result_t<Fn&, const A&>>> out;
        for (const A& a : b.items) out.items.push_back(g(a));
        return out;
    }
    template <class B, class A>
    static auto replace(B x, const filter_test_cpp::Bag<A>& b) {
        // The inner parentheses matter: three items and x = 7 give {7, 7, 7}, while braces could
        // build the two-element list {3, 7}.
        return filter_test_cpp::Bag<B>{std::vector<B>(b.items.size(), x)};
    }
};
template <>
struct qz::Sorvane::FilterableInstance<filter_test_cpp::BagTag>
    : qz::Sorvane::FilterableDefaults<filter_test_cpp::BagTag> {
    // A is deduced from inside the optional, so the result holds bare values; empty entries are
    // skipped and the order stays.
    template <class A>
    static filter_test_cpp::Bag<A> catMaybes(const filter_test_cpp::Bag<std::optional<A>>& b) {
        filter_test_cpp::Bag<A> out;
        for (const auto& m : b.items)
            if (m) out.items.push_back(*m);
        return out;
    }
};

namespace filter_test_cpp {

TEST(Defaults, CatMaybesAloneGivesTheOtherFilters) {
    const Bag<Int> b{{1, 2, 3, 4}};
    // Mapping first gives nothing, 1, nothing, 2, and catMaybes reduces that to {1, 2}.
    EXPECT_EQ(S::mapMaybe(halfEven, b), (Bag<Int>{{1, 2}}));
    EXPECT_EQ(S::filter([](Int x) { return x != 2; }, b), (Bag<Int>{{1, 3, 4}}));
    EXPECT_EQ(S::drain(b), Bag<Int>{});
    EXPECT_EQ(S::fmapMaybeFlipped(b, halfEven), S::fmapMaybe(halfEven, b));
}

TEST(BoolPair, FunctorKeepsTheFlag) {
    const S::BoolPair<Int> p{true, 4};
    const S::BoolPair<std::string> q = qz::fmap([](Int x) { return std::to_string(x * 2); }, p);
    EXPECT_TRUE(q.present);
    EXPECT_EQ(q.value, "8");
    // The value is replaced even under a false flag: the functor neither reads the flag nor
    // changes it.
    const S::BoolPair<char> r = qz::replace('z', S::BoolPair<Int>{false, 1});
    EXPECT_FALSE(r.present);
    EXPECT_EQ(r.value, 'z');
}

} // namespace filter_test_cpp
