// The class tables of maps and sets come with the module headers that name the types: this file
// includes nothing of the library but those headers, and the generic operations' own.
#include "Data/Functor/Classes.hpp"
#include "Data/HashMap/Strict.hpp"
#include "Data/HashSet.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace module_tables_test_cpp {

using qz::Int;
namespace C = qz::Data::Functor::Classes;
using Set = qz::Data::HashSet::HashSet<Int>;
using SetF = qz::Data::HashSet::HashSetF;
using Map = qz::Data::HashMap::Internal::HashMap<Int, Int>;

TEST(ModuleTables, SetFoldableAndLiftedClasses) {
    // Checked at compile time, so a header that names the set type without bringing in its class
    // tables stops the build here.
    static_assert(qz::Foldable<SetF> && C::Eq1<SetF> && C::Ord1<SetF> && C::Show1<SetF>);
    const Set s = qz::Data::HashSet::fromList(std::vector<Int>{3, 1, 2});
    const Set t = qz::Data::HashSet::fromList(std::vector<Int>{1, 2});
    // Addition gives 3 + 1 + 2 = 6 in whatever order the elements are visited, so this check does
    // not depend on the traversal order.
    EXPECT_EQ(qz::foldr([](Int x, Int acc) { return x + acc; }, Int{0}, s), 6);
    EXPECT_EQ(qz::length(s), 3);
    auto eq = [](Int a, Int b) { return a == b; };
    EXPECT_TRUE(C::liftEq<SetF>(eq, s, s));
    // t lacks the 3 that s holds, so the relation cannot pair up all elements even though 1 and 2
    // match.
    EXPECT_FALSE(C::liftEq<SetF>(eq, s, t));
    auto cmp = [](Int a, Int b) { return qz::compare(a, b); };
    EXPECT_EQ(C::liftCompare<SetF>(cmp, s, s), qz::EQ);
    // The expected ordering comes from the set's own compare, so this pins the agreement of the
    // two functions and not a particular direction.
    EXPECT_EQ(C::liftCompare<SetF>(cmp, s, t), qz::Data::HashSet::Internal::compare(s, t));
    // With the element type's own list renderer, the text of showsPrec.
    auto sp = [](Int d, Int x, qz::String& o) { qz::showsPrec(d, x, o); };
    auto sl = [](const std::vector<Int>& xs, qz::String& o) { qz::showList(xs, o); };
    // Precedence 0 leaves the text bare and 11 wraps it in parentheses, so both forms of the
    // lifted rendering are held against showsPrec.
    for (Int d : {Int{0}, Int{11}}) {
        SCOPED_TRACE(d);
        qz::String lifted, own;
        C::liftShowsPrec<SetF>(sp, sl, d, t, lifted);
        qz::showsPrec(d, t, own);
        EXPECT_EQ(lifted, own);
    }
    qz::String out;
    C::liftShowsPrec<SetF>(sp, sl, Int{11}, t, out);
    // Copying the wide characters one by one into a std::string is lossless here because the text
    // is plain ASCII.
    EXPECT_EQ(std::string(out.begin(), out.end()), "(fromList [1,2])");
}

TEST(ModuleTables, StrictMapFunctorAndFoldable) {
    static_assert(qz::Foldable<qz::Data::HashMap::Internal::HashMapF<Int>> &&
                  qz::Functor<qz::Data::HashMap::Internal::HashMapF<Int>>);
    const Map m = qz::Data::HashMap::Internal::Strict::fromList(std::vector<std::pair<Int, Int>>{{1, 10}, {2, 20}});
    // The fold runs over values and not keys: 10 + 20 = 30, where the keys would give 3.
    EXPECT_EQ(qz::foldr([](Int x, Int acc) { return x + acc; }, Int{0}, m), 30);
    const Map d = qz::fmap([](Int x) { return x * 2; }, m);
    EXPECT_EQ(qz::foldr([](Int x, Int acc) { return x + acc; }, Int{0}, d), 60);
}

// The map's lifted tables over its own functions: one generic call per class, the rendering
// byte for byte, reading refusing an unparenthesised form in an argument position.
TEST(ModuleTables, MapLiftedClasses) {
    using MapF = qz::Data::HashMap::Internal::HashMapF<Int>;
    using MapF2 = qz::Data::HashMap::Internal::HashMapF2;
    // MapF fixes the key type and leaves the value open, so its lifted calls take one function;
    // MapF2 leaves both open and takes one for keys and one for values.
    static_assert(C::Eq1<MapF> && C::Ord1<MapF> && C::Show1<MapF> && C::Read1<MapF>);
    static_assert(C::Eq2<MapF2> && C::Ord2<MapF2> && C::Show2<MapF2>);
    namespace HM = qz::Data::HashMap::Internal;
    // Both maps have keys 1 and 2, and their values differ but agree in parity: 10 with 12, 21
    // with 23. Parity therefore accepts the pair, while plain equality on values rejects it.
    const Map m = HM::fromList(std::vector<std::pair<Int, Int>>{{1, 10}, {2, 21}});
    const Map odd = HM::fromList(std::vector<std::pair<Int, Int>>{{1, 12}, {2, 23}});
    const Map one = HM::singleton(Int{1}, Int{10});
    auto parity = [](Int a, Int b) { return a % 2 == b % 2; };
    EXPECT_TRUE(C::liftEq<MapF>(parity, m, odd));
    // The one pair that both maps hold matches, so the result is false only because m has a
    // further key.
    EXPECT_FALSE(C::liftEq<MapF>(parity, m, one));
    auto eqk = [](Int a, Int b) { return a == b; };
    EXPECT_TRUE(C::liftEq2(eqk, parity, m, odd));
    EXPECT_FALSE(C::liftEq2(eqk, eqk, m, odd));
    auto cmp = [](Int a, Int b) { return qz::compare(a, b); };
    auto rev = [](Int a, Int b) { return qz::compare(b, a); };
    // The keys tie, so the values decide: 10 against 12 is LT, and the reversed comparison turns
    // that into GT.
    EXPECT_EQ(C::liftCompare<MapF>(cmp, m, odd), qz::LT);
    EXPECT_EQ(C::liftCompare<MapF>(rev, m, odd), qz::GT);
    // The key function comes first and the value function second. Only the values are compared in
    // reverse, and as key 1 ties, 10 against 12 yields GT.
    EXPECT_EQ(C::liftCompare2(cmp, rev, m, odd), qz::GT);
    EXPECT_EQ(C::liftCompare2(cmp, cmp, one, m), HM::compare(one, m));

    auto sp = [](Int d, Int x, qz::String& o) { qz::showsPrec(d, x, o); };
    auto sl = [](const std::vector<Int>& xs, qz::String& o) { qz::showList(xs, o); };
    // The angle brackets show which component went through the supplied renderer: the value in the
    // one-function form, and the key in the two-function form below, where sp renders the value.
    auto angled = [](Int, Int x, qz::String& o) { o.append(U"<" + qz::show(x) + U">"); };
    struct Case {
        Int d;
        const char* lifted;
        const char* lifted2;
    } cases[] = {
        {0, "fromList [(1,<10>)]", "fromList [(<1>,10)]"},
        {10, "fromList [(1,<10>)]", "fromList [(<1>,10)]"},
        {11, "(fromList [(1,<10>)])", "(fromList [(<1>,10)])"},
    };
    // Depths 10 and 11 sit on either side of the boundary: parentheses first appear at 11.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        qz::String a, b;
        C::liftShowsPrec<MapF>(angled, sl, c.d, one, a);
        C::liftShowsPrec2(angled, sl, sp, sl, c.d, one, b);
        EXPECT_EQ(std::string(a.begin(), a.end()), c.lifted);
        EXPECT_EQ(std::string(b.begin(), b.end()), c.lifted2);
        qz::String own, viaLift;
        qz::showsPrec(c.d, m, own);
        C::liftShowsPrec<MapF>(sp, sl, c.d, m, viaLift);
        EXPECT_EQ(viaLift, own);
    }
    qz::String list;
    // Renderers go in pairs, the key's two before the value's two. The empty map still prints its
    // constructor, as fromList [].
    C::liftShowList2(sp, sl, sp, sl, std::vector<Map>{one, HM::empty<Int, Int>()}, list);
    EXPECT_EQ(std::string(list.begin(), list.end()), "[fromList [(1,10)],fromList []]");

    auto rp = [](Int d, std::u32string_view s) { return qz::readsPrec<Int>(d, s); };
    auto rl = [](std::u32string_view s) { return qz::readList<Int>(s); };
    // The accepted texts both denote m: a repeated pair collapses, and extra spaces are allowed.
    // At depth 11 the parentheses are required, and the leading word is case sensitive.
    struct ReadCase {
        const char32_t* text;
        Int d;
        bool accepted;
    } reads[] = {
        {U"fromList [(1,10),(2,21),(1,10)]", 0, true},
        {U" ( fromList [ ( 1 , 10 ) , ( 2 , 21 ) ] ) ", 11, true},
        {U"fromList [(1,10),(2,21)]", 11, false},
        {U"FromList [(1,10),(2,21)]", 0, false},
    };
    for (const ReadCase& c : reads) {
        const qz::String text(c.text);
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        auto r = C::liftReadsPrec<MapF>(rp, rl, c.d, c.text);
        // A reader returns candidate parses, each with its unread text. Only those that leave
        // nothing but spaces count as reading the whole input.
        std::vector<Map> whole;
        for (auto& [x, rest] : r)
            if (rest.find_first_not_of(U' ') == std::u32string_view::npos) whole.push_back(x);
        if (c.accepted) {
            // This must be an ASSERT, since the next line indexes whole[0].
            ASSERT_EQ(whole.size(), 1u);
            EXPECT_TRUE(whole[0] == m);
        } else {
            EXPECT_TRUE(whole.empty());
        }
    }
}

} // namespace module_tables_test_cpp
