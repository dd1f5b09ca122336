#pragma once
// The runtime's classic formatted printing: printf(fmt, args...) renders each argument
// through its PrintfArg instance, as directed by one "%" conversion of the format string.
//
// A conversion is "%", then flags ("-" left adjust, "0" zero padding, "+" and " " signs, "#"
// alternate form), an optional width (digits or "*": taken from the next argument, a negative
// one meaning left adjust), an optional precision ("." then digits or "*"), the argument's
// modifiers (for integral arguments "hh", "h", "l", "ll", "L") and a conversion character;
// "%%" is a literal "%". "v" stands for the argument's natural conversion.
//
// Integral arguments: d i (signed decimal), u o x X b (unsigned), c (the character with that
// code). A negative value under an unsigned conversion is shown in two's complement over the
// argument type's width, or the width the modifier names (hh 8, h 16, l 32, ll and L 64
// bits); a value that does not fit that width, or a negative unbounded integer without a
// modifier, raises "printf: bad argument". The precision is a minimum digit count and turns
// zero padding off. Floating arguments: e E (exponent), f F (fixed), g G (fixed when the
// decimal exponent lies in 0..7, else exponent), from the exact shortest digits unless a
// precision (digits after the point) is given; halves round to even digits. Strings: s, the
// precision truncates. Width and precision count characters.
//
// Errors are ErrorCall exceptions without a call stack, messages exactly:
//   "printf: formatting string ended prematurely"  (format ends inside a conversion, or
//                                                   arguments are left over)
//   "printf: argument list ended prematurely"
//   "printf: bad formatting char 'q'"              (the character as the runtime shows it)
//   "printf: bad argument", "printf: illegal char conversion"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <array>
#include <concepts>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace qz::Text::Printf {

enum class FormatAdjustment { LeftAdjust, ZeroPad };
enum class FormatSign { SignPlus, SignSpace };
inline constexpr FormatAdjustment LeftAdjust = FormatAdjustment::LeftAdjust;
inline constexpr FormatAdjustment ZeroPad = FormatAdjustment::ZeroPad;
inline constexpr FormatSign SignPlus = FormatSign::SignPlus;
inline constexpr FormatSign SignSpace = FormatSign::SignSpace;

// One parsed conversion, as handed to an argument's formatter.
struct FieldFormat {
    std::optional<Int> fmtWidth;
    std::optional<Int> fmtPrecision;
    std::optional<FormatAdjustment> fmtAdjust;
    std::optional<FormatSign> fmtSign;
    bool fmtAlternate = false;
    String fmtModifiers;
    Char fmtChar = U'v';
    friend bool operator==(const FieldFormat&, const FieldFormat&) = default;
};

// What an argument's modifier parser makes of the format text after the width and precision:
// the modifiers, the conversion character and the rest of the format string.
struct FormatParse {
    String fpModifiers;
    Char fpChar = U'v';
    String fpRest;
    friend bool operator==(const FormatParse&, const FormatParse&) = default;
};

// ---- Errors ----

// "printf: " followed by the text.
[[noreturn]] void perror(std::string_view s);
[[noreturn]] void errorShortFormat();
[[noreturn]] void errorMissingArgument();
[[noreturn]] void errorBadArgument();
[[noreturn]] void errorBadFormat(Char c);

// ---- The class ----

// An instance provides
//     static void formatArg(const T& x, const FieldFormat& f, String& out);  // appends
//     static FormatParse parseFormat(const T& x, std::u32string_view cs);   // optional
template <class T>
struct PrintfArgInstance;

template <class T>
concept PrintfArg = requires(const T& x, const FieldFormat& f, String& out) {
    PrintfArgInstance<T>::formatArg(x, f, out);
};

// The class's standard modifier parser: no modifiers, the first character is the
// conversion; an empty text raises the short-format error.
FormatParse parseFormatDefault(std::u32string_view cs);
// The parser of integral arguments: one of the modifiers hh, h, l, ll, L (the longest that
// matches) may precede the conversion character.
FormatParse parseIntFormat(std::u32string_view cs);

template <class T>
struct PrintfArgDefaults {
    static FormatParse parseFormat(const T&, std::u32string_view cs) { return parseFormatDefault(cs); }
};

template <PrintfArg T>
void formatArg(const T& x, const FieldFormat& f, String& out) {
    PrintfArgInstance<T>::formatArg(x, f, out);
}
template <PrintfArg T>
FormatParse parseFormat(const T& x, std::u32string_view cs) {
    if constexpr (requires { PrintfArgInstance<T>::parseFormat(x, cs); })
        return PrintfArgInstance<T>::parseFormat(x, cs);
    else
        return PrintfArgDefaults<T>::parseFormat(x, cs);
}

// ---- Formatters ----

// The format with its conversion character c when the conversion is "v".
FieldFormat vFmt(Char c, FieldFormat f);

void formatChar(Char c, const FieldFormat& f, String& out);
void formatString(std::u32string_view s, const FieldFormat& f, String& out);
void formatRealFloat(Double x, const FieldFormat& f, String& out);
void formatRealFloat(Float x, const FieldFormat& f, String& out);

// An integer of any size: its sign and its magnitude's 64-bit limbs, least significant first
// (no limbs, or any number of high zero limbs, for zero).
struct IntegerParts {
    bool negative = false;
    std::span<const Word> magnitude;
};
// Unbounded integers: a negative value under an unsigned conversion needs a modifier.
void formatInteger(const IntegerParts& x, const FieldFormat& f, String& out);
// Natural numbers: "v" is "u".
void formatNatural(std::span<const Word> magnitude, const FieldFormat& f, String& out);

namespace detail {
// A machine integer of the given width and signedness, by sign and magnitude.
void formatBounded(int bits, bool isSigned, bool negative, Word magnitude, const FieldFormat& f, String& out);
} // namespace detail

// Bounded integral types: the type's own width for two's complement; unsigned types take "v"
// as "u".
template <std::integral T>
void formatInt(T x, const FieldFormat& f, String& out) {
    const bool neg = x < 0;
    const Word w = static_cast<Word>(x);
    detail::formatBounded(std::numeric_limits<std::make_unsigned_t<T>>::digits, std::is_signed_v<T>, neg,
                          neg ? Word(0) - w : w, f, out);
}

// ---- Instances ----

template <>
struct PrintfArgInstance<Char> : PrintfArgDefaults<Char> {
    static void formatArg(Char c, const FieldFormat& f, String& out) { formatChar(c, f, out); }
    static FormatParse parseFormat(Char, std::u32string_view cs) { return parseIntFormat(cs); }
};

template <std::integral T>
    requires(!std::is_same_v<T, bool> && !std::is_same_v<T, char> && !std::is_same_v<T, char8_t> &&
             !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t> && !std::is_same_v<T, wchar_t>)
struct PrintfArgInstance<T> : PrintfArgDefaults<T> {
    static void formatArg(T x, const FieldFormat& f, String& out) { formatInt(x, f, out); }
    static FormatParse parseFormat(T, std::u32string_view cs) { return parseIntFormat(cs); }
};

template <>
struct PrintfArgInstance<Double> : PrintfArgDefaults<Double> {
    static void formatArg(Double x, const FieldFormat& f, String& out) { formatRealFloat(x, f, out); }
};
template <>
struct PrintfArgInstance<Float> : PrintfArgDefaults<Float> {
    static void formatArg(Float x, const FieldFormat& f, String& out) { formatRealFloat(x, f, out); }
};

// Character strings: String and its views as they are, byte strings as UTF-8.
template <>
struct PrintfArgInstance<std::u32string_view> : PrintfArgDefaults<std::u32string_view> {
    static void formatArg(std::u32string_view s, const FieldFormat& f, String& out) { formatString(s, f, out); }
};
template <>
struct PrintfArgInstance<String> : PrintfArgDefaults<String> {
    static void formatArg(const String& s, const FieldFormat& f, String& out) { formatString(s, f, out); }
};
template <>
struct PrintfArgInstance<std::string_view> : PrintfArgDefaults<std::string_view> {
    static void formatArg(std::string_view s, const FieldFormat& f, String& out);
};
template <>
struct PrintfArgInstance<std::string> : PrintfArgDefaults<std::string> {
    static void formatArg(const std::string& s, const FieldFormat& f, String& out) {
        PrintfArgInstance<std::string_view>::formatArg(s, f, out);
    }
};

// ---- Printing ----

// One argument with its class operations.
struct UPrintf {
    const void* arg;
    FormatParse (*parse)(const void*, std::u32string_view);
    void (*format)(const void*, const FieldFormat&, String&);
};

namespace detail {
template <class T>
UPrintf uprintfOf(const T& x) {
    return UPrintf{&x, [](const void* p, std::u32string_view cs) { return parseFormat(*static_cast<const T*>(p), cs); },
                   [](const void* p, const FieldFormat& f, String& out) {
                       formatArg(*static_cast<const T*>(p), f, out);
                   }};
}
// String literals and other character arrays and pointers are taken as byte strings.
template <class T>
decltype(auto) argOf(const T& x) {
    if constexpr (std::is_array_v<T> || std::is_pointer_v<T>) {
        if constexpr (std::is_convertible_v<const T&, std::u32string_view>)
            return std::u32string_view(x);
        else
            return std::string_view(x);
    } else {
        return (x);
    }
}
} // namespace detail

// The format string with each conversion replaced by its argument's rendering.
String uprintf(std::u32string_view fmt, std::span<const UPrintf> args);

// The format (UTF-8 or characters) with the arguments; the result in the same encoding.
template <class... Ts>
std::string printf(std::string_view fmt, const Ts&... args);
template <class... Ts>
String printf(std::u32string_view fmt, const Ts&... args);

namespace detail {
template <class... Ts>
String run(std::u32string_view fmt, const Ts&... args) {
    const std::array<UPrintf, sizeof...(Ts)> us{uprintfOf(args)...};
    return uprintf(fmt, us);
}
std::string runUtf8(std::string_view fmt, std::span<const UPrintf> args);
} // namespace detail

template <class... Ts>
std::string printf(std::string_view fmt, const Ts&... args) {
    // The converted arguments must outlive the call: bind them to references here.
    return [&](const auto&... xs) {
        const std::array<UPrintf, sizeof...(Ts)> us{detail::uprintfOf(xs)...};
        return detail::runUtf8(fmt, us);
    }(detail::argOf(args)...);
}
template <class... Ts>
String printf(std::u32string_view fmt, const Ts&... args) {
    return [&](const auto&... xs) { return detail::run(fmt, xs...); }(detail::argOf(args)...);
}

} // namespace qz::Text::Printf
