// The class tables of maps and sets come with the module headers that name the types: this file
// includes nothing of the library but those headers, and the generic operations' own.
#include "Data/Functor/Classes.hpp"
#include "Data/HashMap/Strict.hpp"
#include "Data/HashSet.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Show.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace module_tables_test_cpp {

using qz::Int;
namespace C = qz::Data::Functor::Classes;
using Set = qz::Data::HashSet::HashSet<Int>;
using SetF = qz::Data::HashSet::HashSetF;
using Map = qz::Data::HashMap::Internal::HashMap<Int, Int>;

TEST(ModuleTables, SetFoldableAndLiftedClasses) {
    static_assert(qz::Foldable<SetF> && C::Eq1<SetF> && C::Ord1<SetF> && C::Show1<SetF>);
    const Set s = qz::Data::HashSet::fromList(std::vector<Int>{3, 1, 2});
    const Set t = qz::Data::HashSet::fromList(std::vector<Int>{1, 2});
    EXPECT_EQ(qz::foldr([](Int x, Int acc) { return x + acc; }, Int{0}, s), 6);
    EXPECT_EQ(qz::length(s), 3);
    auto eq = [](Int a, Int b) { return a == b; };
    EXPECT_TRUE(C::liftEq<SetF>(eq, s, s));
    EXPECT_FALSE(C::liftEq<SetF>(eq, s, t));
    auto cmp = [](Int a, Int b) { return qz::compare(a, b); };
    EXPECT_EQ(C::liftCompare<SetF>(cmp, s, s), qz::EQ);
    EXPECT_EQ(C::liftCompare<SetF>(cmp, s, t), qz::Data::HashSet::Internal::compare(s, t));
    // With the element type's own list renderer, the text of showsPrec.
    auto sp = [](Int d, Int x, qz::String& o) { qz::showsPrec(d, x, o); };
    auto sl = [](const std::vector<Int>& xs, qz::String& o) { qz::showList(xs, o); };
    for (Int d : {Int{0}, Int{11}}) {
        SCOPED_TRACE(d);
        qz::String lifted, own;
        C::liftShowsPrec<SetF>(sp, sl, d, t, lifted);
        qz::showsPrec(d, t, own);
        EXPECT_EQ(lifted, own);
    }
    qz::String out;
    C::liftShowsPrec<SetF>(sp, sl, Int{11}, t, out);
    EXPECT_EQ(std::string(out.begin(), out.end()), "(fromList [1,2])");
}

TEST(ModuleTables, StrictMapFunctorAndFoldable) {
    static_assert(qz::Foldable<qz::Data::HashMap::Internal::HashMapF<Int>> &&
                  qz::Functor<qz::Data::HashMap::Internal::HashMapF<Int>>);
    const Map m = qz::Data::HashMap::Internal::Strict::fromList(std::vector<std::pair<Int, Int>>{{1, 10}, {2, 20}});
    EXPECT_EQ(qz::foldr([](Int x, Int acc) { return x + acc; }, Int{0}, m), 30);
    const Map d = qz::fmap([](Int x) { return x * 2; }, m);
    EXPECT_EQ(qz::foldr([](Int x, Int acc) { return x + acc; }, Int{0}, d), 60);
}

} // namespace module_tables_test_cpp
