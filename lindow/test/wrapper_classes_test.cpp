/*
 * Checks that a container type described only by conversions to and from a generic sum of products
 * gets working show, read, equality and ordering through the W wrapper. Generic1Instance supplies
 * the two conversions and the constructor names, node and nil build wrapped values, and shown
 * turns them into UTF-8 text for comparison. The first tests use the element type's own instances,
 * while the lift tests pass in renderers and parsers that record how they are called. Those
 * records must be read or cleared before a later call adds to them.
 */
#include "Data/Functor/Classes/Generic.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

// data Tr a = Tr a (Maybe a) [a] Int | Nil, described only through Generic1.
namespace wrapper_classes_test_cpp {
template <class A>
struct Tr {
    struct Node {
        A x;
        std::optional<A> y;
        std::vector<A> zs;
        qz::Int n;
    };
    // The order of alternatives matters: from1 and to1 both go by index, with 0 for Node and 1 for
    // the empty constructor, and the ordering test expects index 0 to compare as smaller.
    std::variant<Node, std::monostate> v;
};
struct TrF {
    template <class A>
    using apply = Tr<A>;
};
} // namespace wrapper_classes_test_cpp

namespace qz {
template <>
struct Generic1Instance<wrapper_classes_test_cpp::TrF> {
    // Each field is tagged by how it uses A: Par1 for a bare element, Rec1 for a container of
    // elements, K1 for a field that does not depend on A. The lifted functions can thus treat the
    // Int differently from an element even when A is Int.
    template <class A>
    static auto from1(const wrapper_classes_test_cpp::Tr<A>& t) {
        using R = std::variant<std::tuple<Par1<A>, Rec1<MaybeF, A>, Rec1<ListF, A>, K1<Int>>, std::tuple<>>;
        if (t.v.index() == 1) return R(std::in_place_index<1>);
        const auto& n = std::get<0>(t.v);
        return R(std::in_place_index<0>, Par1<A>{n.x}, Rec1<MaybeF, A>{n.y}, Rec1<ListF, A>{n.zs}, K1<Int>{n.n});
    }
    // The fields arrive here without the Par1, Rec1 and K1 tags that from1 adds, so this parameter
    // type differs from from1's result. The alternatives keep the same order.
    template <class A>
    static wrapper_classes_test_cpp::Tr<A> to1(std::variant<std::tuple<A, std::optional<A>, std::vector<A>, Int>, std::tuple<>> r) {
        using T = wrapper_classes_test_cpp::Tr<A>;
        if (r.index() == 1) return T{std::monostate{}};
        auto& [x, y, zs, n] = std::get<0>(r);
        return T{typename T::Node{x, y, zs, n}};
    }
    // Listed in the order of the variant's alternatives, so that entry 0 names Node and entry 1
    // names the empty constructor.
    static constexpr ConstructorInfo constructors[] = {{"Tr", {}}, {"Nil", {}}};
};
} // namespace qz

namespace wrapper_classes_test_cpp {

using namespace qz;
using namespace qz::Data::Functor::Classes::Generic;
namespace DFC = qz::Data::Functor::Classes;
namespace RPrec = qz::Text::ParserCombinators::ReadPrec;
using W = FunctorClassesDefaultF<TrF>;
using Text = std::u32string_view;

template <class A>
App<W, A> node(A x, std::optional<A> y, std::vector<A> zs, Int n) {
    return App<W, A>{Tr<A>{typename Tr<A>::Node{std::move(x), std::move(y), std::move(zs), n}}};
}
template <class A>
App<W, A> nil() {
    return App<W, A>{Tr<A>{std::monostate{}}};
}
template <class A>
std::string shown(const App<W, A>& w) {
    return toUtf8(qz::show(w));
}

// The plain classes of a lifted wrapper use the element type's own Show and Read: a list field
// of characters renders and reads as a string literal.
TEST(WrapperOverGeneric1, ShowUsesTheElementsOwnInstance) {
    static_assert(qz::Show<App<W, Char>> && qz::Read<App<W, Char>> && qz::Read<App<W, Int>>);
    EXPECT_EQ(shown(node<Char>(U'x', U'y', {U'a', U'b'}, 3)), "Tr 'x' (Just 'y') \"ab\" 3");
    // A negative number gets parentheses as a constructor argument but not as a list element,
    // which is shown at precedence 0.
    EXPECT_EQ(shown(node<Int>(-1, std::nullopt, {2, -3}, -4)), "Tr (-1) Nothing [2,-3] (-4)");
    String out;
    // Application binds at 10, so at 11 a constructor with arguments needs parentheses. Nil has no
    // arguments and stays bare at the same precedence.
    qz::showsPrec(11, node<Int>(1, 2, {}, 0), out);
    EXPECT_EQ(toUtf8(out), "(Tr 1 (Just 2) [] 0)");
    out.clear();
    qz::showsPrec(11, nil<Int>(), out);
    EXPECT_EQ(toUtf8(out), "Nil");
    std::vector<App<W, Int>> xs{node<Int>(1, std::nullopt, {}, 0), nil<Int>()};
    out.clear();
    qz::showList(xs, out);
    EXPECT_EQ(toUtf8(out), "[Tr 1 Nothing [] 0,Nil]");
}

TEST(WrapperOverGeneric1, ReadUsesTheElementsOwnInstance) {
    using C = std::vector<std::pair<std::string, std::string>>;
    // Collects each parse as the value shown again plus the unread text, so a second, ambiguous
    // parse would make the comparison fail as well.
    auto run = [](Int d, const char* text) {
        C got;
        String in = fromUtf8(text);
        for (auto& [w, rest] : qz::readsPrec<App<W, Char>>(d, in)) got.emplace_back(shown(w), toUtf8(String(rest)));
        return got;
    };
    EXPECT_EQ(run(0, "Tr 'x' (Just 'y') \"ab\" 3 rest"), (C{{"Tr 'x' (Just 'y') \"ab\" 3", " rest"}}));
    // The bracketed form is accepted for a character list too, but showing the result gives the
    // string literal.
    EXPECT_EQ(run(0, "Tr 'x' Nothing ['a','b'] 3"), (C{{"Tr 'x' Nothing \"ab\" 3", ""}}));
    EXPECT_TRUE(run(11, "Tr 'x' Nothing \"\" 0").empty());
    EXPECT_EQ(run(11, "(Tr 'x' Nothing \"\" 0)"), (C{{"Tr 'x' Nothing \"\" 0", ""}}));
    EXPECT_EQ(run(11, "Nil"), (C{{"Nil", ""}}));
    EXPECT_TRUE(run(0, "Tr 1 Nothing [] 0").empty()); // 1 is not a character
    // Extra parentheses and surrounding spaces are accepted, and none of them survive in the shown
    // value.
    EXPECT_EQ(shown(qz::read<App<W, Int>>(U" ( Tr (-5) (Just 6) [7] 8 ) ")), "Tr (-5) (Just 6) [7] 8");

    String list = fromUtf8("[Nil, Tr 1 Nothing [] 2]");
    auto ls = qz::readList<App<W, Int>>(list);
    ASSERT_EQ(ls.size(), 1u);
    ASSERT_EQ(ls[0].first.size(), 2u);
    EXPECT_EQ(shown(ls[0].first[0]), "Nil");
    EXPECT_EQ(shown(ls[0].first[1]), "Tr 1 Nothing [] 2");
}

TEST(WrapperOverGeneric1, ReadPrecAndReadListPrec) {
    using R = ReadInstance<App<W, Int>>;
    String in = fromUtf8("Tr 1 (Just 2) [3] 4");
    // The same text fails at 11 and parses at 10, which fixes the limit for an unparenthesised
    // application.
    EXPECT_TRUE(RPrec::readPrec_to_S(R::readPrec(), 11, in).empty());
    auto at10 = RPrec::readPrec_to_S(R::readPrec(), 10, in);
    ASSERT_EQ(at10.size(), 1u);
    EXPECT_EQ(shown(at10[0].first), "Tr 1 (Just 2) [3] 4");
    String list = fromUtf8("[Tr 1 (Just 2) [3] 4,Nil] x");
    for (Int d : {Int{0}, Int{11}}) { // the precedence is not used
        auto ls = RPrec::readPrec_to_S(R::readListPrec(), d, list);
        ASSERT_EQ(ls.size(), 1u);
        ASSERT_EQ(ls[0].first.size(), 2u);
        EXPECT_EQ(shown(ls[0].first[1]), "Nil");
        EXPECT_EQ(toUtf8(String(ls[0].second)), " x");
    }
}

TEST(WrapperOverGeneric1, EqAndOrdUseTheElementsOwnInstance) {
    EXPECT_TRUE(node<Int>(1, 2, {3}, 4) == node<Int>(1, 2, {3}, 4));
    EXPECT_FALSE(node<Int>(1, 2, {3}, 4) == node<Int>(1, 2, {5}, 4));
    // The first two fields are equal, so the lists decide: {3} is a prefix of {3, 0} and therefore
    // smaller.
    EXPECT_EQ(compare(node<Int>(1, 2, {3}, 4), node<Int>(1, 2, {3, 0}, 4)), Ordering::LT);
    // The constructor is compared before any field, so Nil is greater even than a node full of
    // nines.
    EXPECT_EQ(compare(nil<Int>(), node<Int>(9, 9, {}, 9)), Ordering::GT);
    EXPECT_TRUE(node<Int>(0, std::nullopt, {}, 0) < nil<Int>());
}

// liftShowList: the standard list layout of liftShowsPrec at precedence 0, with the caller's
// renderers; instances without their own get the same layout from the generic entry point.
TEST(WrapperOverGeneric1, LiftShowList) {
    std::vector<Int> precs;
    int listCalls = 0;
    auto sp = [&](Int d, Int v, String& o) {
        precs.push_back(d);
        qz::showsPrec(d, v, o);
    };
    // The angle brackets occur in no standard layout, so seeing them proves that the caller's list
    // renderer ran. It calls qz::showsPrec directly, so list elements leave no entry in precs.
    auto sl = [&](const std::vector<Int>& xs, String& o) {
        ++listCalls;
        o.append(U"<");
        for (Int x : xs) qz::showsPrec(0, x, o);
        o.append(U">");
    };
    std::vector<App<W, Int>> xs{node<Int>(-1, 2, {3, 4}, 5), nil<Int>()};
    String out;
    DFC::liftShowList<W>(sp, sl, xs, out);
    EXPECT_EQ(toUtf8(out), "[Tr (-1) (Just 2) <34> 5,Nil]");
    // The two entries come from -1 as a direct argument and 2 under Just. The 3 and 4 go through
    // sl, and the 5 is a plain Int field that does not use sp.
    EXPECT_EQ(precs, (std::vector<Int>{11, 11}));
    EXPECT_EQ(listCalls, 1);
    out.clear();
    DFC::Show1Instance<W>::liftShowList(sp, sl, std::span<const App<W, Int>>(xs.data(), 1), out);
    EXPECT_EQ(toUtf8(out), "[Tr (-1) (Just 2) <34> 5]");
    out.clear();
    DFC::liftShowList<W>(sp, sl, std::vector<App<W, Int>>{}, out);
    EXPECT_EQ(toUtf8(out), "[]");

    out.clear();
    DFC::liftShowList<MaybeF>(sp, sl, std::vector<std::optional<Int>>{-1, std::nullopt}, out);
    EXPECT_EQ(toUtf8(out), "[Just (-1),Nothing]");
    out.clear();
    // Each inner list goes to sl as a whole, including the empty one, which gives <> rather than
    // [].
    DFC::liftShowList<ListF>(sp, sl, std::vector<std::vector<Int>>{{1, 2}, {}}, out);
    EXPECT_EQ(toUtf8(out), "[<12>,<>]");
}

TEST(WrapperOverGeneric1, LiftReadListAndTheParserForms) {
    std::vector<Int> precs;
    auto rp = [&](Int d, Text s) {
        precs.push_back(d);
        return qz::readsPrec<Int>(d, s);
    };
    // Builds the list parser out of rp, so elements inside a list field also add to precs.
    auto rl = [&](Text s) { return readListWith(rp, s); };
    String in = fromUtf8("[Nil,Tr 1 (Just 2) [3] 4] x");
    auto ls = DFC::liftReadList<W>(rp, rl, in);
    ASSERT_EQ(ls.size(), 1u);
    ASSERT_EQ(ls[0].first.size(), 2u);
    EXPECT_EQ(shown(ls[0].first[1]), "Tr 1 (Just 2) [3] 4");
    EXPECT_EQ(toUtf8(String(ls[0].second)), " x");
    // A list without its closing bracket gives no parse at all, not a partial one.
    EXPECT_TRUE(DFC::liftReadList<W>(rp, rl, U"[Tr 1 Nothing [] 0").empty());

    // The default for instances without their own.
    auto ms = DFC::liftReadList<MaybeF>(rp, rl, U"[Just (-1), Nothing]");
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(ms[0].first, (std::vector<std::optional<Int>>{-1, std::nullopt}));

    // The parser forms: the element parser at the precedence of its position, the list parser
    // at precedence 0.
    std::vector<Int> listPrecs;
    auto ep = RPrec::readS_to_Prec([&](Int d, Text s) {
        precs.push_back(d);
        return qz::readsPrec<Int>(d, s);
    });
    // Records the precedence it is given but does not pass it on, and reads elements without ep,
    // so the 3 in [3] never reaches precs.
    auto lp = RPrec::readS_to_Prec([&](Int d, Text s) {
        listPrecs.push_back(d);
        return qz::readList<Int>(s);
    });
    auto p = DFC::Read1Instance<W>::liftReadPrec(ep, lp);
    String one = fromUtf8("Tr 1 (Just 2) [3] 4");
    EXPECT_TRUE(RPrec::readPrec_to_S(p, 11, one).empty());
    // Drops the entries left by the rp calls and by the attempt at 11, so that the check below
    // sees one successful parse alone.
    precs.clear();
    auto got = RPrec::readPrec_to_S(p, 10, one);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(shown(got[0].first), "Tr 1 (Just 2) [3] 4");
    EXPECT_EQ(precs, (std::vector<Int>{11, 11}));
    // listPrecs was not cleared after the attempt at 11, so a single entry also shows that the
    // failed attempt never reached the list parser.
    EXPECT_EQ(listPrecs, (std::vector<Int>{0}));
    auto lprec = DFC::Read1Instance<W>::liftReadListPrec(ep, lp);
    for (Int d : {Int{0}, Int{11}}) {
        auto many = RPrec::readPrec_to_S(lprec, d, in);
        ASSERT_EQ(many.size(), 1u);
        ASSERT_EQ(many[0].first.size(), 2u);
        EXPECT_EQ(shown(many[0].first[0]), "Nil");
    }
}

} // namespace wrapper_classes_test_cpp
