// The derived renderings of the information model, and reading DatatypeVariant.
#include "Language/Lomen/Zyntax/Datatype.hpp"

namespace qz {

namespace {
namespace D = Language::Lomen::Zyntax::Datatype;

// The last enumerator leaves the switch and is answered by the final return, so the function has a
// result on every path.
const char32_t* nameOf(D::Unpackedness u) {
    switch (u) {
    case D::Unpackedness::UnspecifiedUnpackedness: return U"UnspecifiedUnpackedness";
    case D::Unpackedness::NoUnpack: return U"NoUnpack";
    case D::Unpackedness::Unpack: break;
    }
    return U"Unpack";
}
const char32_t* nameOf(D::Strictness s) {
    switch (s) {
    case D::Strictness::UnspecifiedStrictness: return U"UnspecifiedStrictness";
    case D::Strictness::Lazy: return U"Lazy";
    case D::Strictness::Strict: break;
    }
    return U"Strict";
}
// Indexed by the numeric value of DatatypeVariant. Rendering and reading share this table, which
// keeps the two inverse to each other.
constexpr const char32_t* variantNames[] = {U"Datatype", U"Newtype", U"DataInstance", U"NewtypeInstance", U"TypeData"};

// Precedence 0 keeps a value inside record braces free of outer parentheses: a nested
// FieldStrictness tests d >= 11 with d = 0 and prints bare.
template <class T>
void field(String& out, const char32_t* label, const T& x) {
    out += label;
    qz::showsPrec(0, x, out);
}
// Lists go through showList, which takes no precedence, so a list looks the same wherever it
// stands.
template <class T>
void listField(String& out, const char32_t* label, const std::vector<T>& xs) {
    out += label;
    qz::showList(xs, out);
}
} // namespace

void ShowInstance<D::Unpackedness>::showsPrec(Int, const D::Unpackedness& x, String& out) { out += nameOf(x); }
void ShowInstance<D::Strictness>::showsPrec(Int, const D::Strictness& x, String& out) { out += nameOf(x); }
void ShowInstance<D::DatatypeVariant>::showsPrec(Int, const D::DatatypeVariant& x, String& out) {
    out += variantNames[static_cast<int>(x)];
}
// Application binds at level 10, so a record shown as an argument, at 11, needs parentheses.
// NoUnpack with Strict at d = 11 gives (FieldStrictness {fieldUnpackedness = NoUnpack,
// fieldStrictness = Strict}); at d = 0 the parentheses go.
void ShowInstance<D::FieldStrictness>::showsPrec(Int d, const D::FieldStrictness& x, String& out) {
    if (d >= 11) out += U'(';
    field(out, U"FieldStrictness {fieldUnpackedness = ", x.fieldUnpackedness);
    field(out, U", fieldStrictness = ", x.fieldStrictness);
    out += U'}';
    if (d >= 11) out += U')';
}
// The two constructors without fields ignore d, as a single word needs no parentheses;
// RecordConstructor is applied to its list and does.
void ShowInstance<D::ConstructorVariant>::showsPrec(Int d, const D::ConstructorVariant& x, String& out) {
    if (std::holds_alternative<D::NormalConstructor>(x)) out += U"NormalConstructor";
    else if (std::holds_alternative<D::InfixConstructor>(x)) out += U"InfixConstructor";
    else {
        if (d >= 11) out += U'(';
        listField(out, U"RecordConstructor ", std::get<D::RecordConstructor>(x).fields);
        if (d >= 11) out += U')';
    }
}
// The separators and the opening brace are part of the labels, so moving or adding a field means
// adjusting the label text as well.
void ShowInstance<D::ConstructorInfo>::showsPrec(Int d, const D::ConstructorInfo& x, String& out) {
    if (d >= 11) out += U'(';
    field(out, U"ConstructorInfo {constructorName = ", x.constructorName);
    listField(out, U", constructorVars = ", x.constructorVars);
    listField(out, U", constructorContext = ", x.constructorContext);
    listField(out, U", constructorFields = ", x.constructorFields);
    listField(out, U", constructorStrictness = ", x.constructorStrictness);
    field(out, U", constructorVariant = ", x.constructorVariant);
    out += U'}';
    if (d >= 11) out += U')';
}
void ShowInstance<D::DatatypeInfo>::showsPrec(Int d, const D::DatatypeInfo& x, String& out) {
    if (d >= 11) out += U'(';
    listField(out, U"DatatypeInfo {datatypeContext = ", x.datatypeContext);
    field(out, U", datatypeName = ", x.datatypeName);
    listField(out, U", datatypeVars = ", x.datatypeVars);
    listField(out, U", datatypeInstTypes = ", x.datatypeInstTypes);
    field(out, U", datatypeVariant = ", x.datatypeVariant);
    field(out, U", datatypeReturnKind = ", x.datatypeReturnKind);
    listField(out, U", datatypeCons = ", x.datatypeCons);
    out += U'}';
    if (d >= 11) out += U')';
}

// Gives a list of parses, which is empty when the input does not start with a known name. The
// inner function ignores the precedence because a constructor without arguments may stand at any
// level; parens deals with surrounding parentheses.
ReadS<D::DatatypeVariant> ReadInstance<D::DatatypeVariant>::readsPrec(Int d, std::u32string_view s) {
    return parens(
        [](Int, std::u32string_view in) {
            ReadS<D::DatatypeVariant> out;
            auto lexed = lexP(in);
            if (!lexed || lexed->first.kind != Lexeme::Kind::Ident) return out;
            // Compares the whole lexeme, so NewtypeInstance is not also read as Newtype followed
            // by leftover text. The names differ, so at most one entry matches, and lexed->second
            // is the input left after it.
            for (int i = 0; i < 5; ++i)
                if (lexed->first.text == variantNames[i]) out.emplace_back(static_cast<D::DatatypeVariant>(i), lexed->second);
            return out;
        },
        d, s);
}

Text::ParserCombinators::ReadPrec::ReadPrec<D::DatatypeVariant> ReadInstance<D::DatatypeVariant>::readPrec() {
    return Text::ParserCombinators::ReadPrec::readS_to_Prec([](Int d, std::u32string_view s) { return readsPrec(d, s); });
}

// The precedence is dropped, since the list reader takes none.
Text::ParserCombinators::ReadPrec::ReadPrec<std::vector<D::DatatypeVariant>> ReadInstance<D::DatatypeVariant>::readListPrec() {
    return Text::ParserCombinators::ReadPrec::readS_to_Prec([](Int, std::u32string_view s) { return qz::readList<D::DatatypeVariant>(s); });
}

} // namespace qz
