#pragma once
// The class instances of short text that need other libraries: binary serialisation (the
// short-byte-string layout, validated on reading), hashing (as an OS string of the same bytes),
// deep evaluation, the generic description (one constructor "fromString" over the String of the
// characters), lifting into syntax and formatted printing. Included by Data/Text/Short.hpp.
#include "Control/Vesk.hpp"
#include "Data/Binary/Class.hpp"
#include "Data/Data.hpp"
#include "Data/Hashable/Class.hpp"
#include "Data/Text/Short/Internal.hpp"
#include "Data/Typeable.hpp"
#include "Language/Lomen/Zyntax/Lift.hpp"
#include "Text/Printf.hpp"

#include <functional>
#include <string>
#include <vector>

namespace qz::Data::Text::Short::Internal {
const qz::Data::Data_::DataType& shortTextDataType();
const qz::Data::Data_::Constr& fromStringConstr();
namespace detail {
[[noreturn]] void gunfoldError();
inline std::function<ShortText(std::u32string)> fromStringFunction() {
    return [](std::u32string s) { return fromString(s); };
}
} // namespace detail
// "Binary.get(ShortText): Invalid UTF-8 stream"
extern const char* const invalidUtf8StreamMessage;
} // namespace qz::Data::Text::Short::Internal

// A text in weak head normal form is fully evaluated.
template <>
struct qz::Control::Vesk::NFDataInstance<qz::Data::Text::Short::Internal::ShortText> {
    static void rnf(const qz::Data::Text::Short::Internal::ShortText&) noexcept {}
};

template <>
struct qz::Data::Hashable::Class::HashableInstance<qz::Data::Text::Short::Internal::ShortText> {
    using T = qz::Data::Text::Short::Internal::ShortText;
    static Int hashWithSalt(Int salt, const T& t) noexcept {
        return HashableInstance<qz::Data::ByteString::Short::ShortByteString>::hashWithSalt(salt, t.bytes());
    }
    static Int hash(const T& t) noexcept {
        return HashableInstance<qz::Data::ByteString::Short::ShortByteString>::hash(t.bytes());
    }
};

template <>
struct qz::Data::Binary::Class::BinaryInstance<qz::Data::Text::Short::Internal::ShortText>
    : BinaryDefaults<qz::Data::Text::Short::Internal::ShortText> {
    static Put put(const qz::Data::Text::Short::Internal::ShortText& t);
    static Get<qz::Data::Text::Short::Internal::ShortText> get();
};

template <>
struct qz::Text::Printf::PrintfArgInstance<qz::Data::Text::Short::Internal::ShortText>
    : PrintfArgDefaults<qz::Data::Text::Short::Internal::ShortText> {
    static void formatArg(const qz::Data::Text::Short::Internal::ShortText& t, const FieldFormat& f, String& out);
};

QZ_TYPEABLE(qz::Data::Text::Short::Internal::ShortText, "brevin", "Data.Text.Short.Internal", "ShortText")

template <>
struct qz::Data::Data_::DataInstance<qz::Data::Text::Short::Internal::ShortText>
    : qz::Data::Data_::DataDefaults<qz::Data::Text::Short::Internal::ShortText> {
    using T = qz::Data::Text::Short::Internal::ShortText;
    template <class C, class K, class Z>
    static App<C, T> gfoldl(K&& k, Z&& z, const T& t) {
        return k(z(qz::Data::Text::Short::Internal::detail::fromStringFunction()),
                 qz::Data::Text::Short::Internal::detail::chars(t));
    }
    template <class C, class K, class Z>
    static App<C, T> gunfold(K&& k, Z&& z, const Constr& c) {
        if (constrIndex(c) == 1)
            return k(std::type_identity<std::u32string>{},
                     z(qz::Data::Text::Short::Internal::detail::fromStringFunction()));
        qz::Data::Text::Short::Internal::detail::gunfoldError();
    }
    static Constr toConstr(const T&) { return qz::Data::Text::Short::Internal::fromStringConstr(); }
    static DataType dataTypeOf(const T&) { return qz::Data::Text::Short::Internal::shortTextDataType(); }
};

// Rebuilt by `fromString` of this module applied to the string literal of the characters.
template <>
struct qz::Language::Lomen::Zyntax::Syntax::LiftInstance<qz::Data::Text::Short::Internal::ShortText>
    : LiftDefaults<qz::Data::Text::Short::Internal::ShortText> {
    static Q<Exp> lift(const qz::Data::Text::Short::Internal::ShortText& t);
};
