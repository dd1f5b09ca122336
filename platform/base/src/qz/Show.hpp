#pragma once
// Rendering values in the runtime's own syntax (the `Show` class).
//
// A rendering function appends to an output string instead of returning a function from
// string to string: `showsPrec(d, x, out)` writes x as it would appear in an expression whose
// surrounding operator binds at precedence d, followed by whatever the caller appends next.
// By convention the output string is always the last argument.
//
// An instance is a specialisation of ShowInstance<T> with
//     static void showsPrec(Int d, const T& x, String& out);
// and optionally
//     static void showList(std::span<const T> xs, String& out);   // default "[a,b,c]"
//     static String show(const T& x);                              // default showsPrec 0
// Inside an instance the member showsPrec hides the free functions: call them qualified
// (qz::showsPrec(11, field, out)).
#include "qz/Types.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz {

// A list of characters.
using String = std::u32string;

template <class T>
struct ShowInstance;

template <class T>
concept Show = requires(Int d, const T& x, String& out) { ShowInstance<T>::showsPrec(d, x, out); };

// ---------------------------------------------------------------------------------------------
// Building blocks

inline void showString(std::u32string_view s, String& out) { out.append(s); }
inline void showChar(Char c, String& out) { out.push_back(c); }
inline void showSpace(String& out) { out.push_back(U' '); }
inline void showCommaSpace(String& out) { out.append(U", "); }

// Runs f(out) between parentheses when b holds.
template <class F>
void showParen(bool b, F&& f, String& out) {
    if (b) out.push_back(U'(');
    std::forward<F>(f)(out);
    if (b) out.push_back(U')');
}

// One character as it appears inside a character or string literal, without quotes:
// printable ASCII as itself, backslash doubled, control characters by their mnemonic
// ("\n", "\SOH", "\DEL"), everything above '\DEL' as a decimal escape ("\1234").
// Nothing is known about what follows, so no "\&" separator is written here; showLitString
// writes it where the next character would otherwise extend the escape.
void showLitChar(Char c, String& out);
// The inside of a string literal: each character as showLitChar writes it, '"' as "\"", and
// "\&" wherever a numeric escape is followed by a digit or "\SO" by 'H'.
void showLitString(std::u32string_view s, String& out);
// A string as the lines of a string literal: broken after each newline, every line but the last
// ending in "\n\" and every line but the first starting with "\" (a string gap); the first
// starts and the last ends with a double quote.
std::vector<String> showMultiLineString(std::u32string_view s);

// The standard list layout: "[", the elements by f(x, out) separated by ",", "]".
template <class Range, class F>
void showListWith(F&& f, const Range& xs, String& out) {
    out.push_back(U'[');
    bool first = true;
    for (const auto& x : xs) {
        if (!first) out.push_back(U',');
        first = false;
        f(x, out);
    }
    out.push_back(U']');
}

// ---------------------------------------------------------------------------------------------
// Dispatch

template <Show T>
void showsPrec(Int d, const T& x, String& out) {
    ShowInstance<T>::showsPrec(d, x, out);
}

// shows = showsPrec 0
template <Show T>
void shows(const T& x, String& out) {
    ShowInstance<T>::showsPrec(0, x, out);
}

template <Show T>
String show(const T& x) {
    if constexpr (requires { { ShowInstance<T>::show(x) } -> std::convertible_to<String>; }) {
        return ShowInstance<T>::show(x);
    } else {
        String out;
        ShowInstance<T>::showsPrec(0, x, out);
        return out;
    }
}

// Default methods an instance may inherit.
template <class T>
struct ShowDefaults {
    static void showList(std::span<const T> xs, String& out) {
        showListWith([](const T& x, String& o) { ShowInstance<T>::showsPrec(0, x, o); }, xs, out);
    }
};

template <Show T>
void showList(std::span<const T> xs, String& out) {
    if constexpr (requires { ShowInstance<T>::showList(xs, out); })
        ShowInstance<T>::showList(xs, out);
    else
        ShowDefaults<T>::showList(xs, out);
}
template <Show T>
void showList(const std::vector<T>& xs, String& out) {
    if constexpr (std::is_same_v<T, bool>)
        showListWith([](T b, String& o) { ShowInstance<T>::showsPrec(0, b, o); }, xs, out);
    else
        showList(std::span<const T>(xs.data(), xs.size()), out);
}

// showsUnaryWith sp name d x: "name x" with x by sp at precedence 11, parenthesised when d > 10.
template <class F, class T>
void showsUnaryWith(F&& sp, std::u32string_view name, Int d, const T& x, String& out) {
    if (d > 10) out.push_back(U'(');
    out.append(name);
    out.push_back(U' ');
    sp(Int{11}, x, out);
    if (d > 10) out.push_back(U')');
}

// Record syntax: "C {f = v, g = w}", each field value at precedence 0; the whole binds like a
// constructor application, so it is parenthesised when d >= 11.
template <class T>
struct RecordField {
    std::u32string_view name;
    const T& value;
};
template <class T>
RecordField<T> recordField(std::u32string_view name, const T& value) {
    return {name, value};
}
template <Show... Ts>
void showRecord(Int d, std::u32string_view con, String& out, const RecordField<Ts>&... fields) {
    if (d >= 11) out.push_back(U'(');
    out.append(con);
    out.append(U" {");
    bool first = true;
    auto one = [&](auto const& f) {
        if (!first) out.append(U", ");
        first = false;
        out.append(f.name);
        out.append(U" = ");
        qz::showsPrec(0, f.value, out);
    };
    (one(fields), ...);
    out.push_back(U'}');
    if (d >= 11) out.push_back(U')');
}

// ---------------------------------------------------------------------------------------------
// Instances for the machine types (defined in Show.cpp)

#define QZ_SHOW_SCALAR(T)                                                                          \
    template <>                                                                                    \
    struct ShowInstance<T> : ShowDefaults<T> {                                                     \
        static void showsPrec(Int d, T x, String& out);                                            \
    };
QZ_SHOW_SCALAR(Int8)
QZ_SHOW_SCALAR(Int16)
QZ_SHOW_SCALAR(Int32)
QZ_SHOW_SCALAR(Int64)
QZ_SHOW_SCALAR(Word8)
QZ_SHOW_SCALAR(Word16)
QZ_SHOW_SCALAR(Word32)
QZ_SHOW_SCALAR(Word64)
QZ_SHOW_SCALAR(Double)
QZ_SHOW_SCALAR(Float)
QZ_SHOW_SCALAR(bool)
QZ_SHOW_SCALAR(Unit)
QZ_SHOW_SCALAR(Ordering)
#undef QZ_SHOW_SCALAR

// Characters: 'a', '\'', '\n', '\1234'; a list of characters renders as a string literal.
template <>
struct ShowInstance<Char> {
    static void showsPrec(Int d, Char c, String& out);
    static void showList(std::span<const Char> s, String& out);
};

template <>
struct ShowInstance<String> {
    static void showsPrec(Int d, const String& s, String& out);
};

// The shortest decimal digits strictly inside x's rounding interval (the half-way points to
// the neighbouring values are excluded, even where reading would round them back to x), the
// nearer of two candidates and the upper one on an exact tie; and the exponent e such that the
// value is 0.d1d2... * 10^e. Zero gives "0" and e = 0. x must be finite and not negative.
struct FloatDigits {
    std::string digits; // ASCII '0'..'9'
    Int exponent;
};
FloatDigits floatToDigits(Double x);
FloatDigits floatToDigits(Float x);

// ---------------------------------------------------------------------------------------------
// Instances for the standard containers

template <Show T>
struct ShowInstance<std::vector<T>> : ShowDefaults<std::vector<T>> {
    static void showsPrec(Int, const std::vector<T>& xs, String& out) { qz::showList(xs, out); }
};

// The optional layout: "Nothing", or "Just " and the value by sp(11, x, out), parenthesised
// above precedence 10.
template <class T, class SP>
void showMaybeWith(SP&& sp, Int d, const std::optional<T>& x, String& out) {
    if (!x) {
        out.append(U"Nothing");
        return;
    }
    if (d >= 11) out.push_back(U'(');
    out.append(U"Just ");
    sp(Int{11}, *x, out);
    if (d >= 11) out.push_back(U')');
}

template <Show T>
struct ShowInstance<std::optional<T>> : ShowDefaults<std::optional<T>> {
    static void showsPrec(Int d, const std::optional<T>& x, String& out) {
        showMaybeWith([](Int p, const T& v, String& o) { qz::showsPrec(p, v, o); }, d, x, out);
    }
};

template <Show L, Show R>
struct ShowInstance<Either<L, R>> : ShowDefaults<Either<L, R>> {
    static void showsPrec(Int d, const Either<L, R>& x, String& out) {
        if (d >= 11) out.push_back(U'(');
        if (x.isLeft()) {
            out.append(U"Left ");
            qz::showsPrec(11, x.left(), out);
        } else {
            out.append(U"Right ");
            qz::showsPrec(11, x.right(), out);
        }
        if (d >= 11) out.push_back(U')');
    }
};

template <Show A, Show B>
struct ShowInstance<std::pair<A, B>> : ShowDefaults<std::pair<A, B>> {
    static void showsPrec(Int, const std::pair<A, B>& p, String& out) {
        out.push_back(U'(');
        qz::showsPrec(0, p.first, out);
        out.push_back(U',');
        qz::showsPrec(0, p.second, out);
        out.push_back(U')');
    }
};

template <Show... Ts>
struct ShowInstance<std::tuple<Ts...>> : ShowDefaults<std::tuple<Ts...>> {
    static void showsPrec(Int, const std::tuple<Ts...>& t, String& out) {
        out.push_back(U'(');
        std::apply(
            [&](const auto&... xs) {
                bool first = true;
                ((first ? void(first = false) : out.push_back(U','), qz::showsPrec(0, xs, out)), ...);
            },
            t);
        out.push_back(U')');
    }
};

} // namespace qz
