// link_primitive: lifts boxed, small and primitive arrays into syntax trees, which calls every
// tree builder primitive compiles once for its users, so that a program built by another
// compiler than the libraries' finds each of them under its name.
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/PrimArray.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "Language/Lomen/Zyntax/Syntax.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("link_primitive: %s\n", what);
        ++failures;
    }
}

namespace S = qz::Language::Lomen::Zyntax::Syntax;
namespace PA = qz::Data::Primitive::Array;
namespace SA = qz::Data::Primitive::SmallArray;
namespace PP = qz::Data::Primitive::PrimArray;
using qz::Int;

template <class T>
std::u32string lifted(const T& x) {
    return qz::show(S::runQ(S::lift(x)));
}

} // namespace

int main() {
    // None, one and several elements: the empty array, pure $! x, the list form.
    check(lifted(PA::arrayFromList<Int>(std::vector<Int>{}))
              .starts_with(U"AppE (ConE Data.Primitive.Array.Array) (AppE (VarE "
                           U"Data.Primitive.Array.emptyArray#)"),
          "an empty array");
    check(lifted(PA::arrayFromList<Int>(std::vector<Int>{7})) ==
              U"InfixE (Just (VarE Orvik.Internal.Base.pure)) (VarE Orvik.Internal.Base.$!) (Just "
              U"(LitE (IntegerL 7)))",
          "an array of one");
    check(lifted(PA::arrayFromList<Int>(std::vector<Int>{7, 8, 9}))
              .starts_with(U"AppE (AppE (AppE (VarE Data.Primitive.Array.unsafeArrayFromListN') "
                           U"(LitE (IntegerL 3))) "
                           U"(LitE (IntegerL 7))) "),
          "an array of three");
    check(lifted(SA::smallArrayFromList<Int>(std::vector<Int>{1, 2}))
              .starts_with(U"AppE (AppE (AppE (VarE "
                           U"Data.Primitive.SmallArray.unsafeSmallArrayFromListN') (LitE "
                           U"(IntegerL 2))) (LitE (IntegerL 1))) "),
          "a small array");
    check(lifted(PP::primArrayFromList<qz::Word8>(std::vector<qz::Word8>{1, 2, 3}))
              .starts_with(U"AppE (VarE Data.Primitive.PrimArray.byteArrayToPrimArray) ("),
          "a primitive array");
    if (failures == 0) std::printf("link_primitive: ok\n");
    return failures == 0 ? 0 : 1;
}
