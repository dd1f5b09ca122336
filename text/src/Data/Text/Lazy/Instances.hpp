#pragma once
// The class instances of lazy text: deep evaluation, rendering, formatted printing, string
// literals, reading, binary serialisation and the generic description (a text is described as
// the one constructor `pack` applied to the String of its characters; chunks are never shown).
// Included at the end of Data/Text/Lazy.hpp, and includes it, so that either comes with the other.
#include "Control/Vesk.hpp"
#include "Data/Binary/Class.hpp"
#include "Data/Data.hpp"
#include "Data/String.hpp"
#include "Data/Text/Instances.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Typeable.hpp"
#include "Language/Lomen/Zyntax/Lift.hpp"
#include "Text/ParserCombinators/ReadPrec.hpp"
#include "Text/Printf.hpp"
#include "qz/IsList.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"

#include <functional>
#include <span>
#include <string>

namespace qz::Data::Text::Lazy {
// The generic description: the data type "Data.Text.Lazy.Text" with the one constructor
// "pack" (index 1, no fields, prefix).
const Data_::DataType& textDataType();
const Data_::Constr& packConstr();
namespace detail {
[[noreturn]] void gunfoldError();
inline std::function<Text(std::u32string)> packFunction() {
    return [](std::u32string s) { return pack(s); };
}
} // namespace detail
} // namespace qz::Data::Text::Lazy

// Every chunk evaluated: the chunks themselves are plain values.
template <>
struct qz::Control::Vesk::NFDataInstance<qz::Data::Text::Internal::Lazy::Text> {
    static void rnf(const qz::Data::Text::Internal::Lazy::Text& t) {
        qz::Data::Text::Lazy::detail::forceSpine(t);
    }
};

template <>
struct qz::ShowInstance<qz::Data::Text::Internal::Lazy::Text> {
    static void showsPrec(Int d, const qz::Data::Text::Internal::Lazy::Text& t, String& out) {
        qz::Data::Text::Lazy::showsPrec(d, t, out);
    }
    static String show(const qz::Data::Text::Internal::Lazy::Text& t) {
        String out;
        qz::Data::Text::Lazy::showsPrec(0, t, out);
        return out;
    }
    static void showList(std::span<const qz::Data::Text::Internal::Lazy::Text> ts, String& out) {
        qz::Data::Text::Lazy::showList(ts, out);
    }
};

// A text formats as the String of its characters.
template <>
struct qz::Text::Printf::PrintfArgInstance<qz::Data::Text::Internal::Lazy::Text>
    : PrintfArgDefaults<qz::Data::Text::Internal::Lazy::Text> {
    static void formatArg(const qz::Data::Text::Internal::Lazy::Text& t, const FieldFormat& f,
                          String& out);
};

template <>
struct qz::Data::String_::IsStringInstance<qz::Data::Text::Internal::Lazy::Text> {
    static qz::Data::Text::Internal::Lazy::Text fromString(std::u32string_view s) {
        return qz::Data::Text::Lazy::pack(s);
    }
};

// List literals go through pack and unpack, with their chunking; the count is ignored.
template <>
struct qz::IsListInstance<qz::Data::Text::Internal::Lazy::Text> {
    using Item = Char;
    using T = qz::Data::Text::Internal::Lazy::Text;
    static T fromList(const std::vector<Char>& xs) { return qz::Data::Text::Lazy::pack(std::u32string_view(xs.data(), xs.size())); }
    static T fromListN(Int, const std::vector<Char>& xs) { return fromList(xs); }
    static std::vector<Char> toList(const T& t) {
        const std::u32string s = qz::Data::Text::Lazy::unpack(t);
        return std::vector<Char>(s.begin(), s.end());
    }
};

template <>
struct qz::ReadInstance<qz::Data::Text::Internal::Lazy::Text>
    : ReadDefaults<qz::Data::Text::Internal::Lazy::Text> {
    using T = qz::Data::Text::Internal::Lazy::Text;
    static ReadS<T> readsPrec(Int d, std::u32string_view s) { return qz::Data::Text::Lazy::readsPrec(d, s); }
    // readsPrec as a parser at the current precedence.
    static qz::Text::ParserCombinators::ReadPrec::ReadPrec<T> readPrec() {
        return qz::Text::ParserCombinators::ReadPrec::readS_to_Prec(
            [](Int d, std::u32string_view s) { return qz::Data::Text::Lazy::readsPrec(d, s); });
    }
    // readList as a parser; the precedence is ignored.
    static qz::Text::ParserCombinators::ReadPrec::ReadPrec<std::vector<T>> readListPrec() {
        return qz::Text::ParserCombinators::ReadPrec::readS_to_Prec(
            [](Int, std::u32string_view s) { return qz::readList<T>(s); });
    }
};

// The byte count as 8 bytes big-endian, then the bytes of every chunk: the layout of a strict
// text or a byte string of the same bytes. Reading checks the bytes as UTF-8 and fails the
// decoder (not the caller) with the rendered decoding error; the count is trusted no further
// than the input present.
template <>
struct qz::Data::Binary::Class::BinaryInstance<qz::Data::Text::Internal::Lazy::Text>
    : BinaryDefaults<qz::Data::Text::Internal::Lazy::Text> {
    static void putInto(Builder& b, const qz::Data::Text::Internal::Lazy::Text& t);
    static Put put(const qz::Data::Text::Internal::Lazy::Text& t);
    static Get<qz::Data::Text::Internal::Lazy::Text> get();
};

template <>
struct qz::Data::Data_::DataInstance<qz::Data::Text::Internal::Lazy::Text>
    : qz::Data::Data_::DataDefaults<qz::Data::Text::Internal::Lazy::Text> {
    using T = qz::Data::Text::Internal::Lazy::Text;
    template <class C, class K, class Z>
    static App<C, T> gfoldl(K&& k, Z&& z, const T& t) {
        return k(z(qz::Data::Text::Lazy::detail::packFunction()), qz::Data::Text::Lazy::unpack(t));
    }
    template <class C, class K, class Z>
    static App<C, T> gunfold(K&& k, Z&& z, const Constr& c) {
        // Only the index is examined: the first constructor of any algebraic type is accepted.
        if (constrIndex(c) == 1)
            return k(std::type_identity<std::u32string>{},
                     z(qz::Data::Text::Lazy::detail::packFunction()));
        qz::Data::Text::Lazy::detail::gunfoldError();
    }
    static Constr toConstr(const T&) { return qz::Data::Text::Lazy::packConstr(); }
    static DataType dataTypeOf(const T&) { return qz::Data::Text::Lazy::textDataType(); }
};

// Lifting into syntax: a lazy text by `Data.Text.Lazy.fromStrict` applied to the lifted strict
// text of all its characters (one chunk). Lifting needs Language/Lomen/Zyntax/Syntax.hpp, which
// declares lift; only the instance is declared here.
template <>
struct qz::Language::Lomen::Zyntax::Syntax::LiftInstance<qz::Data::Text::Internal::Lazy::Text>
    : LiftDefaults<qz::Data::Text::Internal::Lazy::Text> {
    static Q<Exp> lift(const qz::Data::Text::Internal::Lazy::Text& t);
};
