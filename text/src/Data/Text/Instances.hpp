#pragma once
// The class instances of strict text that need the classes' own machinery: run-time type
// identity, the generic description and lifting into syntax. Included at the end of
// Data/Text.hpp, and includes it, so that wherever a text can be named so can these tables.
#include "Data/Data.hpp"
#include "Data/Text.hpp"
#include "Data/Typeable.hpp"
#include "Language/Lomen/Zyntax/Lift.hpp"

#include <functional>
#include <string>
#include <type_traits>

// The generic description: "Data.Text.Text", one constructor "pack" (index 1, no fields,
// prefix) over the String of the characters.
namespace qz::Data::Text {
const Data_::DataType& textDataType();
const Data_::Constr& packConstr();
namespace detail {
[[noreturn]] void strictGunfoldError();
inline std::function<Internal::Text(std::u32string)> strictPackFunction() {
    return [](std::u32string s) { return pack(s); };
}
} // namespace detail
} // namespace qz::Data::Text

QZ_TYPEABLE(qz::Data::Text::Internal::Text, "text", "Data.Text.Internal", "Text")

template <>
struct qz::Data::Data_::DataInstance<qz::Data::Text::Internal::Text>
    : qz::Data::Data_::DataDefaults<qz::Data::Text::Internal::Text> {
    using T = qz::Data::Text::Internal::Text;
    template <class C, class K, class Z>
    static App<C, T> gfoldl(K&& k, Z&& z, const T& t) {
        return k(z(qz::Data::Text::detail::strictPackFunction()), qz::Data::Text::Show::detail::unpackString(t));
    }
    template <class C, class K, class Z>
    static App<C, T> gunfold(K&& k, Z&& z, const Constr& c) {
        // Only the index is examined: the first constructor of any algebraic type is accepted.
        if (constrIndex(c) == 1)
            return k(std::type_identity<std::u32string>{}, z(qz::Data::Text::detail::strictPackFunction()));
        qz::Data::Text::detail::strictGunfoldError();
    }
    static Constr toConstr(const T&) { return qz::Data::Text::packConstr(); }
    static DataType dataTypeOf(const T&) { return qz::Data::Text::textDataType(); }
};

// Lifting into syntax: a strict text is rebuilt from its UTF-8 bytes, embedded as a byte
// literal, by `Data.Text.unpackCStringLen#` with the boxed byte count (the empty text is
// `Data.Text.Internal.empty`, the shared value). Lifting needs Language/Lomen/Zyntax/Syntax.hpp,
// which declares lift; only the instance is declared here.
template <>
struct qz::Language::Lomen::Zyntax::Syntax::LiftInstance<qz::Data::Text::Internal::Text>
    : LiftDefaults<qz::Data::Text::Internal::Text> {
    static Q<Exp> lift(const qz::Data::Text::Internal::Text& t);
};
