// link_kolvar: lifts maps, sets and node arrays into syntax trees, which calls every tree
// builder kolvar compiles once for its users (the empty map, a node, a key-value pair, an
// array, a set), so that a program built by another compiler than the libraries' finds each of
// them under its name.
#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Array.hpp"
#include "Data/HashSet/Internal.hpp"
#include "Language/Lomen/Zyntax/Syntax.hpp"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("link_kolvar: %s\n", what);
        ++failures;
    }
}

namespace S = qz::Language::Lomen::Zyntax::Syntax;
namespace HM = qz::Data::HashMap::Internal;
namespace HS = qz::Data::HashSet::Internal;
namespace A = qz::Data::HashMap::Internal::Array;
using qz::Int;

template <class T>
std::u32string lifted(const T& x) {
    return qz::show(S::runQ(S::lift(x)));
}
HM::HashMap<Int, Int> intMap(const std::vector<Int>& ks) {
    std::vector<std::pair<Int, Int>> ps;
    for (Int k : ks) ps.emplace_back(k, k * 10);
    return HM::fromList(ps);
}

} // namespace

int main() {
    check(lifted(intMap({})) == U"ConE Data.HashMap.Internal.Empty", "the empty map");
    check(lifted(intMap({5})) == U"AppE (AppE (ConE Data.HashMap.Internal.Leaf) (LitE (IntegerL "
                                 U"5))) (InfixE (Just (AppE (ConE "
                                 U"Data.HashMap.Internal.L) (LitE (IntegerL 5)))) (VarE "
                                 U"Orvik.Internal.Base.$!) (Just (LitE (IntegerL 50))))",
          "a leaf");
    // Slices 1 and 2: bitmap 0b110, the two leaves in an array.
    check(lifted(intMap({2, 1}))
              .starts_with(
                  U"AppE (AppE (ConE Data.HashMap.Internal.BitmapIndexed) (LitE (IntegerL 6))) "
                  U"(AppE (AppE (VarE Data.HashMap.Internal.Array.fromList') (LitE (IntegerL 2)))"),
          "a bitmap-indexed node");
    check(lifted(A::fromList(3, std::vector<Int>{7, 8, 9})) ==
              U"AppE (AppE (VarE Data.HashMap.Internal.Array.fromList') (LitE (IntegerL 3))) "
              U"(ListE [LitE (IntegerL "
              U"7),LitE (IntegerL 8),LitE (IntegerL 9)])",
          "an array");
    const HS::HashSet<Int> set = HS::fromList(std::vector<Int>{5});
    check(lifted(set) == U"AppE (ConE Data.HashSet.Internal.HashSet) (" + lifted(set.asMap) + U")",
          "a set");
    if (failures == 0) std::printf("link_kolvar: ok\n");
    return failures == 0 ? 0 : 1;
}
