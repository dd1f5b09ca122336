/*
 * Builds the trees for lifted integers, words, the unit value and byte arrays, and holds the
 * function that lifted byte arrays call. Such an array becomes an application of addrToByteArray,
 * which copies the literal's bytes into a new array when the generated code runs. The two global
 * names used in these trees are made once, on first use, and handed out by reference.
 */
#include "Language/Lomen/Zyntax/Syntax.hpp"

namespace qz::Language::Lomen::Zyntax::Syntax {

Exp integerLitE(const Integer& i) { return LitE{IntegerL{i}}; }
const Name& unitConName() {
    static const Name n = mkNameG_d(U"orvik-prim", U"Orvik.Tuple", U"()");
    return n;
}
Exp wordLitE(Word w) { return LitE{IntegerL{Orvik::Num::Integer::integerFromWord(w)}}; }

} // namespace qz::Language::Lomen::Zyntax::Syntax

#include "Language/Lomen/Zyntax/Syntax/ByteArray.hpp"

#include <cstring>
#include <memory>
#include <vector>

namespace qz::Language::Lomen::Zyntax::Syntax {

Data::Array::Byte::ByteArray addrToByteArray(Int n, const void* addr) {
    using Data::Array::Byte::ByteArrayRep;
    // Nothing is allocated or read here, so addr is not used when n is 0.
    if (n == 0) return {};
    ByteArrayRep* r = ByteArrayRep::allocate(n, false);
    std::memcpy(r->data, addr, static_cast<std::size_t>(n));
    return Data::Array::Byte::ByteArray(Rc<ByteArrayRep>::adopt(r));
}
const Name& addrToByteArrayName() {
    static const Name n = mkNameG_v(U"" QZ_ZYNTAX_UNIT_ID, U"Language.Lomen.Zyntax.Syntax", U"addrToByteArray");
    return n;
}

Q<Exp> LiftInstance<Data::Array::Byte::ByteArray>::lift(const Data::Array::Byte::ByteArray& b) {
    const auto* first = reinterpret_cast<const Word8*>(b.contents());
    auto bytes = std::make_shared<const std::vector<Word8>>(first, first + b.size());
    Exp count = runQ(Syntax::lift(b.size()));
    Exp literal{LitE{BytesPrimL{mkBytes(std::move(bytes), 0, static_cast<Word>(b.size()))}}};
    return {Exp(AppE{Exp(AppE{Exp(VarE{addrToByteArrayName()}), std::move(count)}), std::move(literal)})};
}

} // namespace qz::Language::Lomen::Zyntax::Syntax
