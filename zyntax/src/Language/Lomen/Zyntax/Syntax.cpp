#include "Language/Lomen/Zyntax/Syntax.hpp"

namespace qz::Language::Lomen::Zyntax::Syntax {

Exp integerLitE(const Integer& i) { return LitE{IntegerL{i}}; }
const Name& unitConName() {
    static const Name n = mkNameG_d(U"lomen-prim", U"Lomen.Tuple", U"()");
    return n;
}
Exp wordLitE(Word w) { return LitE{IntegerL{Orvik::Num::Integer::integerFromWord(w)}}; }

} // namespace qz::Language::Lomen::Zyntax::Syntax
