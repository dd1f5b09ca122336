// The run-time type representations of the ordered containers: each reached through the
// container's own header, applied to its element types, rendered as the runtime renders them.
#include "Data/IntMap.hpp"
#include "Data/IntSet.hpp"
#include "Data/Map.hpp"
#include "Data/Sequence.hpp"
#include "Data/Set.hpp"
#include "Data/Tree.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace typeable_test_cpp {

namespace Ty = qz::Data::Typeable;
using qz::Int;
template <class K, class V>
using Map = qz::Data::Map::Map<K, V>;
template <class T>
using Set = qz::Data::Set::Set<T>;
template <class T>
using Seq = qz::Data::Sequence::Seq<T>;
template <class V>
using IntMap = qz::Data::IntMap::IntMap<V>;
template <class T>
using Tree = qz::Data::Tree::Tree<T>;
using IntSet = qz::Data::IntSet::IntSet;

// Returning std::string makes EXPECT_EQ compare the text with the table's C strings, not two
// pointers.
std::string shown(const Ty::SomeTypeRep& r) { return qz::toUtf8(Ty::showTypeRep(r)); }

// Takes each row's applied type apart and builds it up again. splitApps gives the constructor and
// its arguments, the constructor's package, module and name are checked, and the bare tag applied
// to those same arguments must give the original representation back.
TEST(ContainersTypeable, EachContainerIsTheConstructorOfItsModule) {
    struct Case {
        Ty::SomeTypeRep rep;
        Ty::SomeTypeRep tag; // the constructor alone, as its tag stands for it
        const char* text;
        const char* module;
        const char* name;
        // Has one arrow for each argument the constructor still waits for, so Map has two and
        // IntSet none.
        const char* kind; // of the bare constructor
    };
    // IntSet takes no arguments, so its rep and tag are the same type and its kind is already
    // Type.
    const Case cases[] = {
        {Ty::someTypeRep<Map<Int, bool>>(), Ty::someTypeRep<qz::Data::Map::MapF>(), "Map Int Bool", "Data.Map",
         "Map", "Type -> Type -> Type"},
        {Ty::someTypeRep<Set<char32_t>>(), Ty::someTypeRep<qz::Data::Set::SetF>(), "Set Char", "Data.Set", "Set",
         "Type -> Type"},
        {Ty::someTypeRep<Seq<Int>>(), Ty::someTypeRep<qz::Data::Sequence::SeqF>(), "Seq Int", "Data.Sequence",
         "Seq", "Type -> Type"},
        {Ty::someTypeRep<IntMap<bool>>(), Ty::someTypeRep<qz::Data::IntMap::IntMapF>(), "IntMap Bool",
         "Data.IntMap", "IntMap", "Type -> Type"},
        {Ty::someTypeRep<Tree<Int>>(), Ty::someTypeRep<qz::Data::Tree::TreeF>(), "Tree Int", "Data.Tree", "Tree",
         "Type -> Type"},
        {Ty::someTypeRep<IntSet>(), Ty::someTypeRep<IntSet>(), "IntSet", "Data.IntSet", "IntSet", "Type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(c.rep), c.text);
        // Whatever the constructor's own kind, the fully applied type has kind Type.
        EXPECT_EQ(shown(Ty::typeRepKind(c.rep)), "Type");
        auto [con, args] = Ty::splitApps(c.rep);
        EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(con)), "containers");
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(con)), c.module);
        EXPECT_EQ(qz::toUtf8(Ty::tyConName(con)), c.name);
        EXPECT_EQ(shown(Ty::typeRepKind(c.tag)), c.kind);
        // The tag's representation applied to the arguments is the applied type's.
        Ty::SomeTypeRep rebuilt = c.tag;
        // Arguments go on one at a time from the left, so MapF becomes Map Int and then Map Int
        // Bool. For IntSet the loop does nothing and the tag itself must equal the rep.
        for (const Ty::SomeTypeRep& a : args) rebuilt = Ty::mkTrApp(rebuilt, a);
        EXPECT_TRUE(Ty::sameTypeRep(rebuilt, c.rep));
        // Constructor equality must hold exactly when both references are the same row, so two
        // containers sharing a constructor would fail here. A new row must therefore bring a
        // constructor of its own.
        for (const Case& d : cases) EXPECT_EQ(Ty::typeRepTyCon(d.rep) == con, &c == &d) << d.name;
    }
}

// An applied type used as an argument gets parentheses, while a bare name such as IntSet does not.
// List types need none either, because their brackets already delimit them.
TEST(ContainersTypeable, NestedArgumentsAreParenthesised) {
    EXPECT_EQ(qz::toUtf8(qz::show(qz::typeRep<Map<Int, Set<Int>>>())), "Map Int (Set Int)");
    EXPECT_EQ(qz::toUtf8(qz::show(qz::typeRep<std::optional<IntMap<Seq<bool>>>>())), "Maybe (IntMap (Seq Bool))");
    EXPECT_EQ(qz::toUtf8(qz::show(qz::typeRep<Map<std::u32string, std::vector<Tree<Int>>>>())),
              "Map [Char] [Tree Int]");
    EXPECT_EQ(qz::toUtf8(qz::show(qz::typeOf(Seq<IntSet>()))), "Seq IntSet");
    // The argument is part of the identity.
    EXPECT_FALSE(Ty::sameTypeRep(Ty::someTypeRep<Set<Int>>(), Ty::someTypeRep<Set<bool>>()));
    // Both maps have the same constructor and the same two arguments, so only the order of the
    // arguments tells them apart.
    EXPECT_FALSE(Ty::sameTypeRep(Ty::someTypeRep<Map<Int, bool>>(), Ty::someTypeRep<Map<bool, Int>>()));
}

} // namespace typeable_test_cpp
