#pragma once
// Reading values written in the runtime's own syntax (the `Read` class).
//
// A reader is a function from the input to every way of reading a value off its front, each
// with the input left over (a ReadS; the rest is a view into the caller's input). Readers skip
// white space before each lexeme themselves.
// An instance is a specialisation of ReadInstance<T> with
//     static ReadS<T> readsPrec(Int d, std::u32string_view s);
// and optionally
//     static ReadS<std::vector<T>> readList(std::u32string_view s);   // default "[a,b,c]"
// The precedence d is that of the context, as for showsPrec: a constructor application is
// accepted without parentheses only when d <= 10.
#include "qz/Exception.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz {

template <class T>
using ReadS = std::vector<std::pair<T, std::u32string_view>>;

template <class T>
struct ReadInstance;

template <class T>
concept Read = requires(Int d, std::u32string_view s) {
    { ReadInstance<T>::readsPrec(d, s) } -> std::same_as<ReadS<T>>;
};

// ---------------------------------------------------------------------------------------------
// The lexer

// A number as written: digits in the given base (8, 10 or 16; letters for base 16 kept as
// written), and for base 10 an optional fraction and exponent. The exponent's magnitude is
// capped near 2^62, so that absurdly long exponents still count as huge without overflow.
struct LexNumber {
    int base = 10;
    std::string digits;
    std::optional<std::string> fraction;
    std::optional<Int> exponent;

    // The value when the number is a whole number written without fraction or exponent,
    // modulo 2^64 (the wrapping conversion every fixed-width reader applies).
    std::optional<Word> toWordWrapping() const;
    bool isInteger() const noexcept { return !fraction && !exponent; }
};

struct Lexeme {
    enum class Kind : unsigned char { Char, String, Punc, Ident, Symbol, Number, EOF_ };
    Kind kind = Kind::EOF_;
    // Char: the one character. String: the characters, escapes decoded. Punc, Ident, Symbol:
    // the lexeme itself. Number: empty (see number). EOF_: empty.
    String text;
    LexNumber number;
};

// Drops leading white space.
std::u32string_view skipSpaces(std::u32string_view s);

// Skips white space and reads one lexeme; nothing when the input does not start with one.
// At the end of the input the lexeme is EOF_.
std::optional<std::pair<Lexeme, std::u32string_view>> lexP(std::u32string_view s);

// The rest after one lexeme of the given kind and text (Punc, Ident, Symbol), if it is next.
std::optional<std::u32string_view> expectP(Lexeme::Kind kind, std::u32string_view text,
                                           std::u32string_view s);

// lex: skips white space and returns the next lexeme as written (numbers with their fraction
// and exponent, character and string literals with their quotes and escapes), or the empty
// lexeme at the end of the input; nothing when no lexeme can be read.
ReadS<String> lex(std::u32string_view s);

// One character of a literal as written ("\\n", "a", "\\1234"); "\\&" after it is dropped.
ReadS<String> lexLitChar(std::u32string_view s);
// One character of a literal, decoded.
ReadS<Char> readLitChar(std::u32string_view s);
// One or more decimal digits.
ReadS<String> lexDigits(std::u32string_view s);

// ---------------------------------------------------------------------------------------------
// Combinators

namespace detail {
template <class F, class... A>
using ReadResultOf = typename std::invoke_result_t<F&, A...>::value_type::first_type;
} // namespace detail

// readParen b g: g's parses with optional parentheses around them (any number of pairs);
// when b holds at least one pair is required.
template <class G>
auto readParen(bool b, G&& g, std::u32string_view s) {
    using T = detail::ReadResultOf<G, std::u32string_view>;
    // Open every leading parenthesis first, then read inside each depth and close as many;
    // nesting in the input never deepens the C++ stack.
    ReadS<T> out;
    std::u32string_view at = s;
    for (std::size_t depth = 0;; ++depth) {
        if (depth > 0 || !b) {
            for (auto& [x, t] : g(at)) {
                std::optional<std::u32string_view> rest = t;
                for (std::size_t i = 0; i < depth && rest; ++i)
                    rest = expectP(Lexeme::Kind::Punc, U")", *rest);
                if (rest) out.emplace_back(std::move(x), *rest);
            }
        }
        auto next = expectP(Lexeme::Kind::Punc, U"(", at);
        if (!next) break;
        at = *next;
    }
    return out;
}

// parens p: p at the context precedence d, or enclosed in one or more pairs of parentheses,
// inside which p runs at precedence 0.
template <class P>
auto parens(P&& p, Int d, std::u32string_view s) {
    using T = detail::ReadResultOf<P, Int, std::u32string_view>;
    ReadS<T> out;
    std::u32string_view at = s;
    for (std::size_t depth = 0;; ++depth) {
        for (auto& [x, t] : p(depth == 0 ? d : Int{0}, at)) {
            std::optional<std::u32string_view> rest = t;
            for (std::size_t i = 0; i < depth && rest; ++i)
                rest = expectP(Lexeme::Kind::Punc, U")", *rest);
            if (rest) out.emplace_back(std::move(x), *rest);
        }
        auto next = expectP(Lexeme::Kind::Punc, U"(", at);
        if (!next) break;
        at = *next;
    }
    return out;
}

// The standard list syntax, "[", elements read by readx at precedence 0 separated by ",",
// "]", optionally in parentheses. Long lists do not deepen the C++ stack.
template <class P>
auto readListWith(P&& readx, std::u32string_view s) {
    using T = detail::ReadResultOf<P, Int, std::u32string_view>;
    auto body = [&](Int, std::u32string_view in) {
        ReadS<std::vector<T>> done;
        auto open = expectP(Lexeme::Kind::Punc, U"[", in);
        if (!open) return done;
        if (auto close = expectP(Lexeme::Kind::Punc, U"]", *open)) done.emplace_back(std::vector<T>{}, *close);
        // Each partial parse: the elements so far and the input before the next element.
        std::vector<std::pair<std::vector<T>, std::u32string_view>> frontier;
        frontier.emplace_back(std::vector<T>{}, *open);
        while (!frontier.empty()) {
            std::vector<std::pair<std::vector<T>, std::u32string_view>> next;
            for (auto& [xs, at] : frontier) {
                auto parses = readx(Int{0}, at);
                for (std::size_t i = 0; i < parses.size(); ++i) {
                    auto lexed = lexP(parses[i].second);
                    if (!lexed || lexed->first.kind != Lexeme::Kind::Punc) continue;
                    const String& p = lexed->first.text;
                    if (p != U"," && p != U"]") continue;
                    // The last parse may take the vector; earlier ones copy it.
                    std::vector<T> ys = (i + 1 == parses.size()) ? std::move(xs) : xs;
                    ys.push_back(std::move(parses[i].first));
                    if (p == U"]")
                        done.emplace_back(std::move(ys), lexed->second);
                    else
                        next.emplace_back(std::move(ys), lexed->second);
                }
            }
            frontier = std::move(next);
        }
        return done;
    };
    return parens(body, Int{0}, s);
}

// A signed number: an optional "-" lexeme, then one lexeme that convert(lexeme, negative)
// turns into a value (or nothing); accepted at any precedence, optionally in parentheses.
template <class F>
auto readNumber(F&& convert, Int d, std::u32string_view s) {
    using T = typename std::invoke_result_t<F&, const Lexeme&, bool>::value_type;
    auto body = [&](Int, std::u32string_view in) {
        ReadS<T> out;
        auto a = lexP(in);
        if (!a) return out;
        bool negative = a->first.kind == Lexeme::Kind::Symbol && a->first.text == U"-";
        if (negative) {
            a = lexP(a->second);
            if (!a) return out;
        }
        if (std::optional<T> v = convert(a->first, negative)) out.emplace_back(std::move(*v), a->second);
        return out;
    };
    return parens(body, d, s);
}

// ---------------------------------------------------------------------------------------------
// Dispatch

template <Read T>
ReadS<T> readsPrec(Int d, std::u32string_view s) {
    return ReadInstance<T>::readsPrec(d, s);
}

// reads = readsPrec 0
template <Read T>
ReadS<T> reads(std::u32string_view s) {
    return ReadInstance<T>::readsPrec(0, s);
}

template <class T>
struct ReadDefaults {
    static ReadS<std::vector<T>> readList(std::u32string_view s) {
        return readListWith([](Int d, std::u32string_view in) { return ReadInstance<T>::readsPrec(d, in); }, s);
    }
};

// The list reader of T: for characters it also reads string literals and yields a String.
template <Read T>
auto readList(std::u32string_view s) {
    if constexpr (requires { ReadInstance<T>::readList(s); })
        return ReadInstance<T>::readList(s);
    else
        return ReadDefaults<T>::readList(s);
}

namespace detail {
[[noreturn]] void readNoParse();
[[noreturn]] void readAmbiguous();
const String& readNoParseText();
const String& readAmbiguousText();

// The parses that leave only white space; 0, 1 or 2 (2 meaning "more than one").
template <class T>
std::size_t completeParses(std::u32string_view s, std::optional<T>& value) {
    std::size_t n = 0;
    for (auto& [x, rest] : ReadInstance<T>::readsPrec(0, s)) {
        if (!skipSpaces(rest).empty()) continue;
        if (++n == 1) value.emplace(std::move(x));
        else return 2;
    }
    return n;
}
} // namespace detail

// readEither: the only complete parse (trailing white space allowed), or the runtime's message.
template <Read T>
Either<String, T> readEither(std::u32string_view s) {
    std::optional<T> v;
    switch (detail::completeParses<T>(s, v)) {
    case 1: return Right<T>{std::move(*v)};
    case 0: return Left<String>{detail::readNoParseText()};
    default: return Left<String>{detail::readAmbiguousText()};
    }
}

template <Read T>
std::optional<T> readMaybe(std::u32string_view s) {
    std::optional<T> v;
    if (detail::completeParses<T>(s, v) == 1) return v;
    return std::nullopt;
}

// read: throws ErrorCall "Prelude.read: no parse" or "Prelude.read: ambiguous parse".
template <Read T>
T read(std::u32string_view s) {
    std::optional<T> v;
    switch (detail::completeParses<T>(s, v)) {
    case 1: return std::move(*v);
    case 0: detail::readNoParse();
    default: detail::readAmbiguous();
    }
}

// ---------------------------------------------------------------------------------------------
// Instances for the machine types (defined in Read.cpp)

#define QZ_READ_SCALAR(T)                                                                          \
    template <>                                                                                    \
    struct ReadInstance<T> : ReadDefaults<T> {                                                     \
        static ReadS<T> readsPrec(Int d, std::u32string_view s);                                   \
    };
QZ_READ_SCALAR(Int8)
QZ_READ_SCALAR(Int16)
QZ_READ_SCALAR(Int32)
QZ_READ_SCALAR(Int64)
QZ_READ_SCALAR(Word8)
QZ_READ_SCALAR(Word16)
QZ_READ_SCALAR(Word32)
QZ_READ_SCALAR(Word64)
QZ_READ_SCALAR(Double)
QZ_READ_SCALAR(Float)
QZ_READ_SCALAR(bool)
QZ_READ_SCALAR(Unit)
QZ_READ_SCALAR(Ordering)
#undef QZ_READ_SCALAR

// Characters read from character literals; a list of characters from a string literal or
// from the list syntax of character literals.
template <>
struct ReadInstance<Char> {
    static ReadS<Char> readsPrec(Int d, std::u32string_view s);
    static ReadS<String> readList(std::u32string_view s);
};

template <>
struct ReadInstance<String> {
    static ReadS<String> readsPrec(Int d, std::u32string_view s);
};

// ---------------------------------------------------------------------------------------------
// Instances for the standard containers

template <Read T>
struct ReadInstance<std::vector<T>> : ReadDefaults<std::vector<T>> {
    static ReadS<std::vector<T>> readsPrec(Int, std::u32string_view s) {
        if constexpr (std::is_same_v<T, Char>) {
            ReadS<std::vector<T>> out;
            for (auto& [str, rest] : ReadInstance<Char>::readList(s))
                out.emplace_back(std::vector<T>(str.begin(), str.end()), rest);
            return out;
        } else {
            return qz::readList<T>(s);
        }
    }
};

template <Read T>
struct ReadInstance<std::optional<T>> : ReadDefaults<std::optional<T>> {
    static ReadS<std::optional<T>> readsPrec(Int d, std::u32string_view s) {
        return parens(
            [](Int p, std::u32string_view in) {
                ReadS<std::optional<T>> out;
                auto a = lexP(in);
                if (!a || a->first.kind != Lexeme::Kind::Ident) return out;
                if (a->first.text == U"Nothing") {
                    out.emplace_back(std::nullopt, a->second);
                } else if (a->first.text == U"Just" && p <= 10) {
                    for (auto& [x, rest] : ReadInstance<T>::readsPrec(11, a->second))
                        out.emplace_back(std::optional<T>(std::move(x)), rest);
                }
                return out;
            },
            d, s);
    }
};

template <Read L, Read R>
struct ReadInstance<Either<L, R>> : ReadDefaults<Either<L, R>> {
    static ReadS<Either<L, R>> readsPrec(Int d, std::u32string_view s) {
        return parens(
            [](Int p, std::u32string_view in) {
                ReadS<Either<L, R>> out;
                if (p > 10) return out;
                auto a = lexP(in);
                if (!a || a->first.kind != Lexeme::Kind::Ident) return out;
                if (a->first.text == U"Left") {
                    for (auto& [x, rest] : ReadInstance<L>::readsPrec(11, a->second))
                        out.emplace_back(std::piecewise_construct, std::forward_as_tuple(Left<L>{std::move(x)}), std::forward_as_tuple(rest));
                } else if (a->first.text == U"Right") {
                    for (auto& [x, rest] : ReadInstance<R>::readsPrec(11, a->second))
                        out.emplace_back(std::piecewise_construct, std::forward_as_tuple(Right<R>{std::move(x)}), std::forward_as_tuple(rest));
                }
                return out;
            },
            d, s);
    }
};

namespace detail {
// Reads the components of a tuple from "(" onwards: each at precedence 0, "," between, ")".
template <std::size_t I, class Tuple, class Acc>
void readTupleFrom(std::u32string_view s, Acc acc, ReadS<Tuple>& out) {
    using E = std::tuple_element_t<I, Tuple>;
    for (auto& [x, rest] : ReadInstance<E>::readsPrec(0, s)) {
        auto acc2 = std::tuple_cat(acc, std::tuple<E>(std::move(x)));
        if constexpr (I + 1 == std::tuple_size_v<Tuple>) {
            if (auto after = expectP(Lexeme::Kind::Punc, U")", rest))
                out.emplace_back(std::make_from_tuple<Tuple>(std::move(acc2)), *after);
        } else {
            if (auto after = expectP(Lexeme::Kind::Punc, U",", rest))
                readTupleFrom<I + 1, Tuple>(*after, std::move(acc2), out);
        }
    }
}
template <class Tuple>
ReadS<Tuple> readTuple(Int d, std::u32string_view s) {
    return parens(
        [](Int, std::u32string_view in) {
            ReadS<Tuple> out;
            auto open = expectP(Lexeme::Kind::Punc, U"(", in);
            if (!open) return out;
            if constexpr (std::tuple_size_v<Tuple> == 0) {
                if (auto after = expectP(Lexeme::Kind::Punc, U")", *open)) out.emplace_back(Tuple{}, *after);
            } else {
                readTupleFrom<0, Tuple>(*open, std::tuple<>{}, out);
            }
            return out;
        },
        d, s);
}
} // namespace detail

template <Read A, Read B>
struct ReadInstance<std::pair<A, B>> : ReadDefaults<std::pair<A, B>> {
    static ReadS<std::pair<A, B>> readsPrec(Int d, std::u32string_view s) {
        return detail::readTuple<std::pair<A, B>>(d, s);
    }
};

template <Read... Ts>
struct ReadInstance<std::tuple<Ts...>> : ReadDefaults<std::tuple<Ts...>> {
    static ReadS<std::tuple<Ts...>> readsPrec(Int d, std::u32string_view s) {
        return detail::readTuple<std::tuple<Ts...>>(d, s);
    }
};

} // namespace qz
