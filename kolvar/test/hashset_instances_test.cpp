// The class instances of hash sets: rendered and read texts, equality, ordering, hashing,
// deep evaluation, quotation and the generic data description.
#include "fixtures.hpp"

#include "Data/Data.hpp"
#include "Data/HashSet.hpp"
#include "Data/Typeable.hpp"
#include "Language/Lomen/Zyntax/Syntax.hpp"
#include "qz/Utf8.hpp"

namespace hashset_instances_test_cpp {

using namespace qz;
using namespace qz::Data::HashSet::Internal;
namespace HM = qz::Data::HashMap::Internal;
namespace DD = qz::Data::Data_;
namespace TR = qz::Data::Typeable;
namespace SX = qz::Language::Lomen::Zyntax::Syntax;
namespace HC = qz::Data::Hashable::Class;
using IS = HashSet<Int>;

namespace {
IS ints(std::vector<Int> xs) { return fromList(xs); }
std::string u8(const std::u32string& s) { return qz::toUtf8(s); }
// Renders a set as it would appear inside a context of precedence d; above 10 the text gains
// parentheses.
std::string shownAt(Int d, const IS& s) {
    String out;
    qz::showsPrec(d, s, out);
    return u8(out);
}
// The identity applicative: apply<A> is A itself, so gunfold and dataCast1 work on bare values
// without a wrapper.
struct Plain {
    template <class A>
    using apply = A;
};
// A query for the generic traversals. It gives the length for a vector of Int and -1 for another
// type, so a child of the wrong type shows up in the result.
struct CountElems {
    template <class D>
    Int operator()(const D& d) const {
        if constexpr (std::is_same_v<D, std::vector<Int>>) return static_cast<Int>(d.size());
        else return -1;
    }
};
// A transformation that appends 9 to a vector of Int and returns a value of another type
// unchanged.
struct AddNine {
    template <class D>
    D operator()(const D& d) const {
        D out = d;
        if constexpr (std::is_same_v<D, std::vector<Int>>) out.push_back(9);
        return out;
    }
};
// The type_identity argument only carries the element type D, from which an empty set is built for
// the cast.
struct One {
    template <class D>
    HashSet<D> operator()(std::type_identity<D>) const {
        return HashSet<D>{};
    }
};
} // namespace

TEST(HashSetShow, Texts) {
    EXPECT_EQ(shownAt(0, IS()), "fromList []");
    // Elements appear in trie order, not in numeric order: the low five bits of -3 are 29, so it
    // follows 1 and 2.
    EXPECT_EQ(shownAt(0, ints({2, 1, -3})), "fromList [1,2,-3]");
    EXPECT_EQ(shownAt(10, ints({1})), "fromList [1]");
    EXPECT_EQ(shownAt(11, ints({1})), "(fromList [1])");
    EXPECT_EQ(u8(qz::show(ints({1}))), "fromList [1]");
    // A set of characters goes through the character type's list renderer, which writes a quoted
    // string instead of brackets.
    EXPECT_EQ(u8(qz::show(fromList(std::u32string(U"ba")))), "fromList \"ab\"");
    std::vector<IS> two{ints({1}), ints({})};
    String out;
    qz::showList(two, out);
    EXPECT_EQ(u8(out), "[fromList [1],fromList []]");
    // The lifted forms give the same text with the element type's own list renderer.
    String lifted;
    // The renderer for single elements is a stub that writes nothing, so the full text shows that
    // the list renderer alone produces the elements.
    liftShowsPrec([](auto&&...) {}, [](std::span<const Int> xs, String& o) { qz::showList(xs, o); }, 11, ints({4}),
                  lifted);
    EXPECT_EQ(u8(lifted), "(fromList [4])");
    String liftedList;
    liftShowList([](auto&&...) {}, [](std::span<const Int> xs, String& o) { qz::showList(xs, o); },
                 std::span<const IS>(two), liftedList);
    EXPECT_EQ(u8(liftedList), "[fromList [1],fromList []]");
}

TEST(HashSetRead, Texts) {
    struct Case {
        const char32_t* text;
        Int prec;
        std::optional<std::vector<Int>> want;
    };
    // The unparenthesised form is accepted up to precedence 10 and rejected at 11, where
    // parentheses are needed. Repeated elements collapse, so [3,3,1] reads as the set of 1 and 3.
    const Case cases[] = {
        {U"fromList [1,2,3]", 0, std::vector<Int>{1, 2, 3}},
        {U"   fromList [3,3,1]", 0, std::vector<Int>{1, 3}},
        {U"((fromList [5]))", 11, std::vector<Int>{5}},
        {U"fromList []", 10, std::vector<Int>{}},
        {U"fromList [1]", 11, std::nullopt},
        {U"fromlist [1]", 0, std::nullopt},
        {U"fromList [x]", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // The reader returns pairs of a value and the unread text. Only a pair whose remainder is
        // blank counts as a full parse; with none, got stays empty and matches nullopt.
        auto rs = qz::readsPrec<IS>(c.prec, c.text);
        std::optional<std::vector<Int>> got;
        for (auto& [s, rest] : rs)
            if (skipSpaces(rest).empty()) got = toList(s).toVector();
        EXPECT_EQ(got, c.want) << u8(c.text);
    }
    auto cs = qz::read<HashSet<Char>>(U"fromList \"abca\"");
    EXPECT_EQ(size(cs), 3);
    // A round trip over mixed hashes, with a negative number and 1 << 20, whose low twenty bits
    // are all zero.
    IS big = ints({1, 2, 3, 100, -7, 1 << 20});
    EXPECT_EQ(qz::read<IS>(qz::show(big)), big);
}

TEST(HashSetOrd, EqualityOrderingAndHash) {
    IS a = ints({1, 2, 3}), b = ints({3, 2, 1}), c = ints({1, 2, 4});
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_EQ(compare(a, b), EQ);
    EXPECT_EQ(compare(a, c), LT); // the first difference: leaf 3 against leaf 4, by hash
    EXPECT_TRUE(a < c && a <= c && c > a && c >= a && !(a > c) && a <= b && a >= b);
    // The addresses are compared because max and min return references to their arguments. On a
    // tie max gives the second argument and min the first, which equality of the values could not
    // show.
    EXPECT_EQ(&max(a, c), &c);
    EXPECT_EQ(&min(a, c), &a);
    EXPECT_EQ(&max(a, b), &b);
    EXPECT_EQ(&min(a, b), &a);
    EXPECT_TRUE(liftEq([](Int x, Int y) { return x == y; }, a, b));
    EXPECT_EQ(liftCompare([](Int x, Int y) { return qz::compare(x, y); }, a, c), LT);
    // The generic comparison, and sets of sets.
    EXPECT_EQ(qz::compare(a, c), LT);
    EXPECT_EQ(qz::compare(a, b), EQ);
    // a and b hold the same elements but were built in opposite orders, so the outer sets agree
    // only if hashing and equality ignore insertion order.
    HashSet<IS> ss = fromList(std::vector<IS>{a, c}), st = fromList(std::vector<IS>{b, c});
    EXPECT_EQ(compare(ss, st), EQ);
    // Hashes.
    EXPECT_EQ(HC::hash(IS()), static_cast<Int>(0xcbf29ce484222325ULL));
    // The same 64 bits as in the line above, read as a signed number.
    EXPECT_EQ(HC::hash(IS()), -3750763034362895579LL);
    // With no elements to mix in, the salt comes back unchanged.
    EXPECT_EQ(HC::hashWithSalt(42, IS()), 42);
    EXPECT_EQ(HC::hash(a), HC::hash(b));
    EXPECT_EQ(HC::hashWithSalt(7, a), HC::hashWithSalt(7, a.asMap));
    // The lifted form hashes each element at the running salt; the plain one mixes the stored
    // hash in. For Int the two agree (its salted hash is that mix); for CKey they differ.
    auto own = [](Int s, Int x) { return HC::hashWithSalt(s, x); };
    EXPECT_EQ(HC::liftHashWithSalt(own, Int{7}, a), HC::hashWithSalt(7, a));
    // The stored hashes are 100 and 200, while the salted hash of a CKey mixes the ids 1 and 2, so
    // the two routes take in different numbers.
    HashSet<kt::CKey> ck = fromList(std::vector<kt::CKey>{{1, 100}, {2, 200}});
    auto ownC = [](Int s, const kt::CKey& x) { return HC::hashWithSalt(s, x); };
    EXPECT_NE(HC::liftHashWithSalt(ownC, Int{7}, ck), HC::hashWithSalt(7, ck));
    EXPECT_EQ(HC::liftHashWithSalt(own, Int{7}, IS()), 7);
}

TEST(HashSetNF, DeepEvaluationVisitsEveryElementInTrieOrder) {
    IS s = ints({3, 1, 2});
    std::vector<Int> seen;
    qz::Control::Vesk::liftRnf([&seen](Int x) { seen.push_back(x); }, s);
    EXPECT_EQ(seen, (std::vector<Int>{1, 2, 3}));
    EXPECT_NO_THROW(qz::Control::Vesk::rnf(s));
}

TEST(HashSetLift, ConstructorAppliedToTheLiftedMap) {
    IS s = ints({5});
    SX::Exp e = SX::runQ(SX::lift(s));
    const SX::AppE& a = std::get<SX::AppE>(e.node().v);
    const SX::Name& con = std::get<SX::ConE>(a.fun.node().v).name;
    // Checked before the std::get below, which would otherwise throw on another flavour and hide
    // the reason.
    ASSERT_TRUE(std::holds_alternative<SX::NameG>(con.flavour));
    const SX::NameG& g = std::get<SX::NameG>(con.flavour);
    EXPECT_EQ(g.nameSpace, SX::NameSpace::DataName);
    EXPECT_EQ(g.module.modString, U"Data.HashSet.Internal");
    EXPECT_EQ(g.package.pkgString, U"kolvar");
    EXPECT_EQ(SX::nameBase(con), U"HashSet");
    EXPECT_EQ(a.arg, SX::runQ(SX::lift(s.asMap)));
    // The set's map pairs each element with the unit value. The first 5 is the leaf's hash and the
    // second is the key; $! applies L to () strictly.
    EXPECT_EQ(u8(qz::show(e)),
              "AppE (ConE Data.HashSet.Internal.HashSet) (AppE (AppE (ConE Data.HashMap.Internal.Leaf) (LitE "
              "(IntegerL 5))) (InfixE (Just (AppE (ConE Data.HashMap.Internal.L) (LitE (IntegerL 5)))) (VarE "
              "Orvik.Internal.Base.$!) (Just (ConE Orvik.Tuple.()))))");
    EXPECT_EQ(SX::runQ(SX::liftTyped(s)).unType, e);
}

TEST(HashSetData, OneFromListConstructorOverTheElementList) {
    for (const IS& s : {IS(), ints({1, 2})}) {
        DD::Constr c = DD::toConstr(s);
        EXPECT_EQ(u8(DD::showConstr(c)), "fromList");
        EXPECT_EQ(DD::constrIndex(c), 1);
        EXPECT_EQ(u8(DD::dataTypeName(DD::dataTypeOf(s))), "Data.HashSet.Internal.HashSet");
    }
    // Both calls must return the same object, not merely equal descriptions.
    EXPECT_EQ(&fromListConstr(), &fromListConstr());
    EXPECT_EQ(u8(TR::showTypeRep(TR::someTypeRep<IS>())), "HashSet Int");
    IS s = ints({1, 2, 3});
    // The generic view has a single child, the element list, so the query yields one result, 3,
    // and index 1 below is out of range.
    EXPECT_EQ(DD::gmapQ<Int>(CountElems{}, s), (std::vector<Int>{3}));
    EXPECT_EQ(DD::gmapQi<Int>(0, CountElems{}, s), 3);
    EXPECT_THROW(DD::gmapQi<Int>(1, CountElems{}, s), ErrorCall);
    // The changed list is turned back into a set, so the appended 9 becomes an element.
    EXPECT_EQ(DD::gmapT(AddNine{}, s), ints({1, 2, 3, 9}));
    auto id = [](auto g) { return g; };
    try {
        // The list's cons constructor is passed where the set's own is expected, which must end in
        // an error.
        DD::gunfold<Plain, IS>([](auto, auto cf) { return cf({}); }, id, DD::consConstr());
        ADD_FAILURE();
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "gunfold");
        auto frames = e.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        // The recorded source position is compared in full, so a change to the location stored
        // with the error has to be repeated here.
        EXPECT_EQ(frames[0].second,
                  (qz::SrcLoc{"kolvar", "Data.HashSet.Internal", "./Data/HashSet/Internal", 236, 14, 236, 19}));
    }
    // The cast succeeds when the requested container is the set's own and gives nothing for a
    // list.
    EXPECT_TRUE((DD::dataCast1<HashSetF, Plain, IS>(One{})).has_value());
    EXPECT_FALSE((DD::dataCast1<qz::ListF, Plain, IS>(One{})).has_value());
}

TEST(HashSetInstances, ReadsAsAParserAtAPrecedence) {
    namespace RP = qz::Text::ParserCombinators::ReadPrec;
    using Set = HashSet<Int>;
    // The result pairs each parsed set with its remaining text. Precedence 10 still admits the
    // bare form, while 11 below admits it only in parentheses.
    const auto at10 = RP::readPrec_to_S(ReadInstance<Set>::readPrec(), 10, U"fromList [3,1]");
    ASSERT_EQ(at10.size(), 1u);
    EXPECT_EQ(at10[0].first, fromList(std::vector<Int>{1, 3}));
    EXPECT_TRUE(RP::readPrec_to_S(ReadInstance<Set>::readPrec(), 11, U"fromList [3,1]").empty());
    EXPECT_EQ(RP::readPrec_to_S(ReadInstance<Set>::readPrec(), 11, U"(fromList [2])").size(), 1u);
    const auto sets = RP::readPrec_to_S(ReadInstance<Set>::readListPrec(), 0, U"[fromList [1],fromList []]");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].first.size(), 2u);
    using Map = HM::HashMap<Int, Int>;
    EXPECT_EQ(RP::readPrec_to_S(ReadInstance<Map>::readPrec(), 0, U"fromList [(1,2)]").size(), 1u);
}

}  // namespace hashset_instances_test_cpp
