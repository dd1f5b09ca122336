// Maps seen through the generic data description: one constructor, fromList, over the pairs.
#include "fixtures.hpp"

#include "Data/Data.hpp"
#include "Data/Typeable.hpp"
#include "qz/Monad.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace data_test_cpp {

namespace {

using qz::Char;
using qz::Int;
namespace HM = qz::Data::HashMap::Internal;
namespace DD = qz::Data::Data_;
namespace TR = qz::Data::Typeable;
using Map = HM::HashMap<Int, Char>;
using Pairs = std::vector<std::pair<Int, Char>>;

// The identity wrapper: apply<A> is A itself, so gunfold and the casts hand back a bare Map, or an
// optional of one, with nothing to unwrap.
struct Plain {
    template <class A>
    using apply = A;
};

std::string u8(const std::u32string& s) { return qz::toUtf8(s); }

// The outermost constructor's name of a field.
struct ConName {
    // Works on a field of any type that has a data description. A pair list answers "[]" when
    // empty and "(:)" otherwise, so the result tells the two apart without reading the pairs.
    template <class D>
    std::string operator()(const D& d) const {
        return u8(DD::showConstr(DD::toConstr(d)));
    }
};
// The number of pairs in a pair-list field.
struct CountPairs {
    // The choice is made at compile time, since d.size() would not compile for a field type
    // without it. The -1 cannot be mistaken for a count, so a field of another type shows up in
    // the expected values.
    template <class D>
    Int operator()(const D& d) const {
        if constexpr (std::is_same_v<D, Pairs>) return static_cast<Int>(d.size());
        else return -1;
    }
};
// Appends a pair for key 1 to a pair-list field.
struct AddOne {
    // The pair goes at the end of a copy, which makes it the later of two pairs when key 1 is
    // already there. Fields of other types come back unchanged.
    template <class D>
    D operator()(const D& d) const {
        D out = d;
        if constexpr (std::is_same_v<D, Pairs>) out.emplace_back(1, U'z');
        return out;
    }
};
// Changes nothing, so whatever differs after gmapT comes from the rebuilding and not from the
// function.
struct Same {
    template <class D>
    D operator()(const D& d) const {
        return d;
    }
};
// Succeeds only on a non-empty pair list, dropping its first pair.
struct DropFirst {
    // The emptiness test must come before begin() + 1, which would step past the end of an empty
    // list. A field of any other type counts as a failure too.
    template <class D>
    std::optional<D> operator()(const D& d) const {
        if constexpr (std::is_same_v<D, Pairs>) {
            if (d.empty()) return std::nullopt;
            return D(d.begin() + 1, d.end());
        } else {
            return std::nullopt;
        }
    }
};

// Three distinct keys, so the number of pairs and the size of the map are both 3.
Map sample() { return HM::fromList(Pairs{{1, U'a'}, {2, U'b'}, {33, U'c'}}); }

TEST(MapData, DescriptionIsOneFromListConstructor) {
    // An empty and a filled map go through the same checks, because the constructor must not
    // depend on the contents.
    for (const Map& m : {Map(), sample()}) {
        DD::Constr c = DD::toConstr(m);
        EXPECT_EQ(u8(DD::showConstr(c)), "fromList");
        EXPECT_EQ(DD::constrIndex(c), 1);
        EXPECT_TRUE(DD::constrFields(c).empty());
        EXPECT_EQ(DD::constrFixity(c), DD::Fixity::Prefix);
        EXPECT_EQ(u8(DD::dataTypeName(DD::dataTypeOf(m))), "Data.HashMap.Internal.HashMap");
    }
    // Constructor indexes start at 1, so a maximum of 1 means a single constructor, and looking up
    // index 1 must lead back to fromList.
    EXPECT_EQ(DD::maxConstrIndex(HM::hashMapDataType()), 1);
    EXPECT_TRUE(DD::indexConstr(HM::hashMapDataType(), 1) == HM::fromListConstr());
    EXPECT_EQ(qz::show(HM::fromListConstr()), U"fromList");
    // One shared constant.
    EXPECT_EQ(&HM::fromListConstr(), &HM::fromListConstr());
}

TEST(MapData, TypeRepresentationIsHashMapAppliedToKeyThenValue) {
    const TR::SomeTypeRep& r = TR::someTypeRep<Map>();
    EXPECT_EQ(u8(TR::showTypeRep(r)), "HashMap Int Char");
    // Takes the application apart into its head constructor and the arguments in order, here
    // HashMap with Int and then Char.
    auto [con, args] = TR::splitApps(r);
    EXPECT_EQ(u8(con.package()), "kolvar");
    EXPECT_EQ(u8(con.module()), "Data.HashMap.Internal");
    EXPECT_EQ(u8(con.name()), "HashMap");
    // An assertion and not an expectation, since args[0] and args[1] are read next.
    ASSERT_EQ(args.size(), 2u);
    EXPECT_TRUE(args[0] == TR::someTypeRep<Int>());
    EXPECT_TRUE(args[1] == TR::someTypeRep<Char>());
    // The same constructor with its arguments swapped is another type. The extra parentheses keep
    // the macro from splitting at the comma between the template arguments.
    EXPECT_FALSE(r == (TR::someTypeRep<HM::HashMap<Char, Int>>()));
    EXPECT_EQ(u8(TR::showTypeRep(TR::someTypeRep<HM::HashMap<Int, std::vector<Int>>>())), "HashMap Int [Int]");
}

TEST(MapData, QueriesSeeTheOnePairListField) {
    Map m = sample();
    // gmapQ gives one result per field, so a vector of one element also shows that the map has a
    // single field, even when it is empty.
    EXPECT_EQ(DD::gmapQ<std::string>(ConName{}, Map()), (std::vector<std::string>{"[]"}));
    EXPECT_EQ(DD::gmapQ<std::string>(ConName{}, m), (std::vector<std::string>{"(:)"}));
    EXPECT_EQ(DD::gmapQ<Int>(CountPairs{}, m), (std::vector<Int>{3}));
    // Joining with a bar depends on the order of the operands, which makes the direction of a fold
    // visible: the left fold gives cat("start", "3"), the right fold cat("3", "start").
    auto cat = [](std::string a, std::string b) { return a + "|" + b; };
    auto count = [](const auto& d) { return std::to_string(CountPairs{}(d)); };
    EXPECT_EQ(DD::gmapQl(cat, std::string("start"), count, m), "start|3");
    EXPECT_EQ(DD::gmapQr(cat, std::string("start"), count, m), "3|start");
    EXPECT_EQ(DD::gmapQi<Int>(0, CountPairs{}, m), 3);
    // The field is the pair list in traversal order.
    Pairs seen;
    // Run for its side effect: the lambda copies the field into seen, and the zeros it returns are
    // dropped. If the field were not of type Pairs, seen would stay empty and the comparison below
    // would fail.
    DD::gmapQ<Int>(
        [&seen](const auto& d) {
            if constexpr (std::is_same_v<std::decay_t<decltype(d)>, Pairs>) seen = d;
            return Int(0);
        },
        m);
    EXPECT_EQ(seen, HM::toList(m).toVector());
}

TEST(MapData, GmapQiPastTheFieldFailsAsFromJust) {
    // The one field has index 0, so 1 lies just past it and -1 just before it. Both must end in
    // the same error.
    for (Int i : {Int(1), Int(-1)}) {
        try {
            DD::gmapQi<Int>(i, CountPairs{}, sample());
            ADD_FAILURE() << "index " << i;
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), "Maybe.fromJust: Nothing");
            auto frames = e.callStack().getCallStack();
            // Stops the test here if the call stack is empty, before frames[0] is read.
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].first, "fromJust");
            EXPECT_EQ(frames[0].second.srcLocModule, "Orvik.Internal.Data.Data");
        }
    }
}

TEST(MapData, TransformationsRebuildThroughFromList) {
    Map m = sample();
    Map same = DD::gmapT(Same{}, m);
    // Equal lists mean the same pairs in the same traversal order, which is stricter than equal
    // contents.
    EXPECT_EQ(HM::toList(same).toVector(), HM::toList(m).toVector());
    EXPECT_FALSE(HM::ptrEq(same, m)); // built afresh
    EXPECT_TRUE(kt::isValid(same));
    // A key met twice in the list keeps the later value.
    Map added = DD::gmapT(AddOne{}, m);
    // The list handed to fromList has four pairs, two of them for key 1. The appended one replaces
    // 'a' with 'z', so the size stays 3.
    EXPECT_EQ(HM::size(added), 3);
    EXPECT_EQ(HM::lookup(Int(1), added), std::optional<Char>(U'z'));
    EXPECT_EQ(HM::toList(DD::gmapT(AddOne{}, Map())).toVector(), (Pairs{{1, U'z'}}));
}

TEST(MapData, MonadicTransformations) {
    Map m = sample();
    Pairs all = HM::toList(m).toVector();
    // Expects the pairs that follow the first in traversal order, so dropping one key must not
    // reorder the others. The sample holds three pairs, so begin() + 1 is in range.
    Pairs rest(all.begin() + 1, all.end());
    // With a single field, transforming all fields, at least one or exactly one comes to the same
    // thing, so the three variants must agree. They share a result type and can therefore sit in
    // one list.
    for (auto r : {DD::gmapM<qz::MaybeM>(DropFirst{}, m), DD::gmapMp<qz::MaybeM>(DropFirst{}, m),
                   DD::gmapMo<qz::MaybeM>(DropFirst{}, m)}) {
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(HM::toList(*r).toVector(), rest);
    }
    // When f fails on the one field, the whole action fails; the map is never given back as is.
    EXPECT_FALSE(DD::gmapM<qz::MaybeM>(DropFirst{}, Map()).has_value());
    EXPECT_FALSE(DD::gmapMp<qz::MaybeM>(DropFirst{}, Map()).has_value());
    EXPECT_FALSE(DD::gmapMo<qz::MaybeM>(DropFirst{}, Map()).has_value());
}

// Supplies the pair list for gunfold: key 5 twice, the later with 'y'.
struct SupplyPairs {
    // The type_identity tag tells which argument type the constructor still lacks, and cf is the
    // partly applied constructor waiting for it. For the pair list that makes the result fromList
    // of the three pairs; other types get a default value.
    template <class B, class R>
    R operator()(std::type_identity<B>, std::function<R(B)> cf) const {
        if constexpr (std::is_same_v<B, Pairs>) return cf(Pairs{{5, U'x'}, {7, U'q'}, {5, U'y'}});
        else return cf(B{});
    }
};

TEST(MapData, GunfoldBuildsWithFromList) {
    // Passed where gunfold wraps the bare constructor function. Under Plain there is nothing to
    // wrap, so it returns its argument.
    auto id = [](auto g) { return g; };
    Map m = DD::gunfold<Plain, Map>(SupplyPairs{}, id, HM::fromListConstr());
    // Three pairs but two distinct keys: the second pair for 5 overwrites 'x' with 'y' and adds no
    // entry.
    EXPECT_EQ(HM::size(m), 2);
    EXPECT_EQ(HM::lookup(Int(5), m), std::optional<Char>(U'y'));
    EXPECT_EQ(HM::lookup(Int(7), m), std::optional<Char>(U'q'));
}

TEST(MapData, GunfoldWithAnotherConstructorFails) {
    auto id = [](auto g) { return g; };
    // Index 2 of the list type: "gunfold", raised from the map's own instance.
    try {
        DD::gunfold<Plain, Map>(SupplyPairs{}, id, DD::consConstr());
        ADD_FAILURE() << "no error";
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "gunfold");
        auto frames = e.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        // The whole source location is compared, positions included, so a change in any of its
        // values fails the test.
        EXPECT_EQ(frames[0].second,
                  (qz::SrcLoc{"kolvar", "Data.HashMap.Internal", "./Data/HashMap/Internal", 342, 14, 342, 19}));
    }
    // A constructor of a type that is not algebraic fails in the index lookup itself.
    try {
        // The constructor of an Int value has no index, so the error comes before the instance can
        // raise its own "gunfold" message.
        DD::gunfold<Plain, Map>(SupplyPairs{}, id, DD::toConstr(Int(1)));
        ADD_FAILURE() << "no error";
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(),
                  "Data.Data.constrIndex is not supported for Prelude.Int, as it is not an algebraic data type.");
    }
}

// Yields a map with one pair at whatever types it is instantiated.
struct OnePair1 {
    // The key is fixed at Int(9) while the value type is left to the cast. D{} is the zero
    // character when D is Char.
    template <class D>
    HM::HashMap<Int, D> operator()(std::type_identity<D>) const {
        return HM::singleton(Int(9), D{});
    }
};
struct OnePair2 {
    // Both types come from the cast, so key and value are default values: 0 and the zero character
    // for a map from Int to Char.
    template <class D, class E>
    HM::HashMap<D, E> operator()(std::type_identity<D>, std::type_identity<E>) const {
        return HM::singleton(D{}, E{});
    }
};

TEST(MapData, CastsByRepresentation) {
    // HashMapF<Int> leaves the value type open. Applied to Char it is exactly Map, so the cast
    // succeeds and OnePair1 runs with D as Char.
    auto c1 = DD::dataCast1<HM::HashMapF<Int>, Plain, Map>(OnePair1{});
    ASSERT_TRUE(c1.has_value());
    EXPECT_EQ(HM::toList(*c1).toVector(), (Pairs{{9, Char(0)}}));
    // Fails on the key type alone: a map keyed by Char is not Map, whatever its values are.
    EXPECT_FALSE((DD::dataCast1<HM::HashMapF<Char>, Plain, Map>(OnePair1{})).has_value());
    EXPECT_FALSE((DD::dataCast1<qz::ListF, Plain, Map>(OnePair1{})).has_value());
    EXPECT_FALSE((DD::dataCast1<qz::MaybeF, Plain, Map>(OnePair1{})).has_value());

    // Here both arguments are left open, so the constructor alone decides. Either, tried below,
    // also takes two arguments but is a different constructor.
    auto c2 = DD::dataCast2<HM::HashMapF2, Plain, Map>(OnePair2{});
    ASSERT_TRUE(c2.has_value());
    EXPECT_EQ(HM::toList(*c2).toVector(), (Pairs{{0, Char(0)}}));
    EXPECT_FALSE((DD::dataCast2<qz::EitherF, Plain, Map>(OnePair2{})).has_value());
    // The open map type is not the bare constructor, nor the other way round.
    EXPECT_FALSE(TR::someTypeRep<HM::HashMapF<Int>>() == TR::someTypeRep<HM::HashMapF2>());
}

} // namespace

}  // namespace data_test_cpp
