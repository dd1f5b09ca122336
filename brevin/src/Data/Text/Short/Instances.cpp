/*
 * Connects short text to the generic, binary, formatting and lifting layers through its bytes or
 * its characters. Serialisation passes the bytes on as a short byte string and checks them when
 * they are read back, while formatting and lifting first decode the text to a String. The data
 * type and its one constructor refer to each other, each held in a function-local static.
 */
#include "Data/Text/Short/Instances.hpp"

#include "Language/Lomen/Zyntax/Syntax.hpp"
#include "qz/Exception.hpp"

namespace qz::Data::Text::Short::Internal {

const char* const invalidUtf8StreamMessage = "Binary.get(ShortText): Invalid UTF-8 stream";

const qz::Data::Data_::DataType& shortTextDataType() {
    // The constructor list is passed as a function: making it right here would call
    // fromStringConstr, whose initialiser calls back into this one while t is still being built.
    static const qz::Data::Data_::DataType t = qz::Data::Data_::mkDataType(
        U"Data.Text.Short", [] { return std::vector<qz::Data::Data_::Constr>{fromStringConstr()}; });
    return t;
}

const qz::Data::Data_::Constr& fromStringConstr() {
    static const qz::Data::Data_::Constr c =
        qz::Data::Data_::mkConstr(shortTextDataType(), U"fromString", {}, qz::Data::Data_::Fixity::Prefix);
    return c;
}

namespace detail {
void gunfoldError() {
    error("gunfold", CallStack().push("error", SrcLoc{"brevin", "Data.Text.Short.Internal",
                                                      "src/Data/Text/Short/Internal", 700, 0, 700, 0}));
}
} // namespace detail

} // namespace qz::Data::Text::Short::Internal

namespace qz::Data::Binary::Class {

using ST = qz::Data::Text::Short::Internal::ShortText;

Put BinaryInstance<ST>::put(const ST& t) { return BinaryInstance<ShortByteString>::put(t.bytes()); }

Get<ST> BinaryInstance<ST>::get() {
    static const Get<ST> g = G::bindG(BinaryInstance<ShortByteString>::get(), [](ShortByteString b) {
        // Any nonzero answer fails the read, so a sequence cut off at the end is refused like an
        // invalid one, before a ShortText is made from the bytes.
        if (qz_text_short_is_valid_utf8(b.data(), b.size()) != 0)
            return G::fail<ST>(qz::Data::Text::Short::Internal::invalidUtf8StreamMessage);
        return G::pure<ST>(ST(std::move(b)));
    });
    return g;
}

} // namespace qz::Data::Binary::Class

namespace qz::Text::Printf {
void PrintfArgInstance<qz::Data::Text::Short::Internal::ShortText>::formatArg(
    const qz::Data::Text::Short::Internal::ShortText& t, const FieldFormat& f, String& out) {
    formatString(qz::Data::Text::Short::Internal::detail::chars(t), f, out);
}
} // namespace qz::Text::Printf

namespace qz::Language::Lomen::Zyntax::Syntax {
Q<Exp> LiftInstance<qz::Data::Text::Short::Internal::ShortText>::lift(
    const qz::Data::Text::Short::Internal::ShortText& t) {
    return {Exp(AppE{VarE{mkNameG_v(U"brevin", U"Data.Text.Short.Internal", U"fromString")},
                     Exp(LitE{StringL{qz::Data::Text::Short::Internal::detail::chars(t)}})})};
}
} // namespace qz::Language::Lomen::Zyntax::Syntax
