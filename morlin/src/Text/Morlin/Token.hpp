#pragma once
// The lexical layer of a language, made from a description of it: a GenLanguageDef (comment
// markers, the character parsers of identifiers and operators, the reserved words and
// operators, case sensitivity) turned by makeTokenParser into a GenTokenParser of 29 parsers.
// Every token parser but decimal, hexadecimal and octal skips the white space and comments
// after its token through the record's one lexeme; nothing skips white space before a token,
// so a caller runs whiteSpace once at the start.
//
//     auto tp = makeTokenParser(def);
//     auto let = Prim::then_(tp.reserved(U"let"), tp.identifier);
//
// Building a record is a fixed amount of work: it reads no field of the definition. Each
// parser that depends on the definition is built from it on its first run (behind qz::Lazy,
// so concurrent first runs build it once) and reads the fields then; the reserved-word and
// reserved-operator tables are sorted once per record, on first use, and searched by an
// ordered scan that stops at the first greater entry. Every parser keeps the definition
// alive. The comment parsers refer to themselves through a Rule owned by the white-space
// parser, so a dropped record frees everything.
//
// The fields that take a parser of any result type (lexeme, the bracket fields, the
// separated lists) are function objects whose types are template parameters of
// GenTokenParser; makeTokenParser's are the defaults.
//
// Over the built-in streams and the identity monad every field has a direct form (its loops
// and deferred parts included), so a lexer composed of them runs with no continuation built.
//
// Literal digits are collected and converted whole (Orvik's subquadratic digit reader), so a
// number of a million digits costs about what its conversion costs; a numeric escape stops
// accumulating once its value is past the largest code point and still reads every digit.
#include "Orvik/Num/Integer.hpp"
#include "Text/Morlin/Char.hpp"
#include "Text/Morlin/Combinator.hpp"
#include "Text/Morlin/Prim.hpp"
#include "qz/Lazy.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qz::Text::Morlin::Token {

using qz::Char;
using qz::String;
using Integer = Orvik::Num::Integer::Integer;
using Prim::MorlinT;
namespace MChar = Morlin::Char;

// ---- Records ----

template <class S, class U, class M>
struct GenLanguageDef {
    String commentStart;
    String commentEnd;
    String commentLine;
    bool nestedComments = true;
    MorlinT<S, U, M, Char> identStart;
    MorlinT<S, U, M, Char> identLetter;
    MorlinT<S, U, M, Char> opStart;
    MorlinT<S, U, M, Char> opLetter;
    std::vector<String> reservedNames;
    std::vector<String> reservedOpNames;
    bool caseSensitive = true;
};

template <class S, class U, class M>
GenLanguageDef<S, U, M> LanguageDef(String commentStart, String commentEnd, String commentLine, bool nestedComments,
                                    MorlinT<S, U, M, Char> identStart, MorlinT<S, U, M, Char> identLetter, MorlinT<S, U, M, Char> opStart,
                                    MorlinT<S, U, M, Char> opLetter, std::vector<String> reservedNames, std::vector<String> reservedOpNames,
                                    bool caseSensitive) {
    return GenLanguageDef<S, U, M>{std::move(commentStart), std::move(commentEnd), std::move(commentLine), nestedComments,
                                   std::move(identStart),   std::move(identLetter), std::move(opStart),     std::move(opLetter),
                                   std::move(reservedNames), std::move(reservedOpNames), caseSensitive};
}

#define QZ_MORLIN_DEF_FIELD(name)                                                                                      \
    template <class S, class U, class M>                                                                               \
    const auto& name(const GenLanguageDef<S, U, M>& d) noexcept {                                                      \
        return d.name;                                                                                                 \
    }
QZ_MORLIN_DEF_FIELD(commentStart)
QZ_MORLIN_DEF_FIELD(commentEnd)
QZ_MORLIN_DEF_FIELD(commentLine)
QZ_MORLIN_DEF_FIELD(nestedComments)
QZ_MORLIN_DEF_FIELD(identStart)
QZ_MORLIN_DEF_FIELD(identLetter)
QZ_MORLIN_DEF_FIELD(opStart)
QZ_MORLIN_DEF_FIELD(opLetter)
QZ_MORLIN_DEF_FIELD(reservedNames)
QZ_MORLIN_DEF_FIELD(reservedOpNames)
QZ_MORLIN_DEF_FIELD(caseSensitive)
#undef QZ_MORLIN_DEF_FIELD

// The function objects makeTokenParser puts in the polymorphic fields.

// p, then white space; p's value.
template <class S, class U, class M>
struct Lexeme {
    MorlinT<S, U, M, Unit> whiteSpace;
    template <class A>
    MorlinT<S, U, M, A> operator()(MorlinT<S, U, M, A> p) const {
        return Prim::before(std::move(p), whiteSpace);
    }
};

// p between an opening and a closing symbol. Copies share the two symbols, so brackets and
// squares are one object.
template <class S, class U, class M>
struct Enclose {
    struct Symbols {
        MorlinT<S, U, M, String> open;
        MorlinT<S, U, M, String> close;
    };
    std::shared_ptr<const Symbols> symbols;
    template <class A>
    MorlinT<S, U, M, A> operator()(MorlinT<S, U, M, A> p) const {
        return Combinator::between(symbols->open, symbols->close, std::move(p));
    }
};

// p separated by sep: at least one when AtLeastOne, else possibly none.
template <class S, class U, class M, bool AtLeastOne>
struct SepList {
    MorlinT<S, U, M, String> sep;
    template <class A>
    MorlinT<S, U, M, std::vector<A>> operator()(MorlinT<S, U, M, A> p) const {
        if constexpr (AtLeastOne) return Combinator::sepBy1(std::move(p), sep);
        else return Combinator::sepBy(std::move(p), sep);
    }
};

template <class S, class U, class M, class LexemeF = Lexeme<S, U, M>, class ParensF = Enclose<S, U, M>, class BracesF = Enclose<S, U, M>,
          class AnglesF = Enclose<S, U, M>, class BracketsF = Enclose<S, U, M>, class SquaresF = Enclose<S, U, M>,
          class SemiSepF = SepList<S, U, M, false>, class SemiSep1F = SepList<S, U, M, true>, class CommaSepF = SepList<S, U, M, false>,
          class CommaSep1F = SepList<S, U, M, true>>
struct GenTokenParser {
    template <class A>
    using P = MorlinT<S, U, M, A>;
    P<String> identifier;
    Closure<P<Unit>(String)> reserved;
    P<String> operator_;
    Closure<P<Unit>(String)> reservedOp;
    P<Char> charLiteral;
    P<String> stringLiteral;
    P<Integer> natural;
    P<Integer> integer;
    P<Double> float_;
    P<Either<Integer, Double>> naturalOrFloat;
    P<Integer> decimal;
    P<Integer> hexadecimal;
    P<Integer> octal;
    Closure<P<String>(String)> symbol;
    LexemeF lexeme;
    P<Unit> whiteSpace;
    ParensF parens;
    BracesF braces;
    AnglesF angles;
    BracketsF brackets;
    SquaresF squares;
    P<String> semi;
    P<String> comma;
    P<String> colon;
    P<String> dot;
    SemiSepF semiSep;
    SemiSep1F semiSep1;
    CommaSepF commaSep;
    CommaSep1F commaSep1;
};

template <class S, class U, class M, class LexemeF, class ParensF, class BracesF, class AnglesF, class BracketsF, class SquaresF, class SemiSepF,
          class SemiSep1F, class CommaSepF, class CommaSep1F>
GenTokenParser<S, U, M, LexemeF, ParensF, BracesF, AnglesF, BracketsF, SquaresF, SemiSepF, SemiSep1F, CommaSepF, CommaSep1F>
TokenParser(MorlinT<S, U, M, String> identifier, Closure<MorlinT<S, U, M, Unit>(String)> reserved, MorlinT<S, U, M, String> operator_,
            Closure<MorlinT<S, U, M, Unit>(String)> reservedOp, MorlinT<S, U, M, Char> charLiteral, MorlinT<S, U, M, String> stringLiteral,
            MorlinT<S, U, M, Integer> natural, MorlinT<S, U, M, Integer> integer, MorlinT<S, U, M, Double> float_,
            MorlinT<S, U, M, Either<Integer, Double>> naturalOrFloat, MorlinT<S, U, M, Integer> decimal, MorlinT<S, U, M, Integer> hexadecimal,
            MorlinT<S, U, M, Integer> octal, Closure<MorlinT<S, U, M, String>(String)> symbol, LexemeF lexeme, MorlinT<S, U, M, Unit> whiteSpace,
            ParensF parens, BracesF braces, AnglesF angles, BracketsF brackets, SquaresF squares, MorlinT<S, U, M, String> semi,
            MorlinT<S, U, M, String> comma, MorlinT<S, U, M, String> colon, MorlinT<S, U, M, String> dot, SemiSepF semiSep, SemiSep1F semiSep1,
            CommaSepF commaSep, CommaSep1F commaSep1) {
    return {std::move(identifier), std::move(reserved),   std::move(operator_),  std::move(reservedOp), std::move(charLiteral),
            std::move(stringLiteral), std::move(natural), std::move(integer),    std::move(float_),     std::move(naturalOrFloat),
            std::move(decimal),    std::move(hexadecimal), std::move(octal),     std::move(symbol),     std::move(lexeme),
            std::move(whiteSpace), std::move(parens),     std::move(braces),     std::move(angles),     std::move(brackets),
            std::move(squares),    std::move(semi),       std::move(comma),      std::move(colon),      std::move(dot),
            std::move(semiSep),    std::move(semiSep1),   std::move(commaSep),   std::move(commaSep1)};
}

#define QZ_MORLIN_TP_FIELD(name, field)                                                                                \
    template <class S, class U, class M, class... F>                                                                   \
    const auto& name(const GenTokenParser<S, U, M, F...>& t) noexcept {                                                \
        return t.field;                                                                                                \
    }
QZ_MORLIN_TP_FIELD(identifier, identifier)
QZ_MORLIN_TP_FIELD(reserved, reserved)
QZ_MORLIN_TP_FIELD(operator_, operator_)
QZ_MORLIN_TP_FIELD(reservedOp, reservedOp)
QZ_MORLIN_TP_FIELD(charLiteral, charLiteral)
QZ_MORLIN_TP_FIELD(stringLiteral, stringLiteral)
QZ_MORLIN_TP_FIELD(natural, natural)
QZ_MORLIN_TP_FIELD(integer, integer)
QZ_MORLIN_TP_FIELD(float_, float_)
QZ_MORLIN_TP_FIELD(naturalOrFloat, naturalOrFloat)
QZ_MORLIN_TP_FIELD(decimal, decimal)
QZ_MORLIN_TP_FIELD(hexadecimal, hexadecimal)
QZ_MORLIN_TP_FIELD(octal, octal)
QZ_MORLIN_TP_FIELD(symbol, symbol)
QZ_MORLIN_TP_FIELD(lexeme, lexeme)
QZ_MORLIN_TP_FIELD(whiteSpace, whiteSpace)
QZ_MORLIN_TP_FIELD(parens, parens)
QZ_MORLIN_TP_FIELD(braces, braces)
QZ_MORLIN_TP_FIELD(angles, angles)
QZ_MORLIN_TP_FIELD(brackets, brackets)
QZ_MORLIN_TP_FIELD(squares, squares)
QZ_MORLIN_TP_FIELD(semi, semi)
QZ_MORLIN_TP_FIELD(comma, comma)
QZ_MORLIN_TP_FIELD(colon, colon)
QZ_MORLIN_TP_FIELD(dot, dot)
QZ_MORLIN_TP_FIELD(semiSep, semiSep)
QZ_MORLIN_TP_FIELD(semiSep1, semiSep1)
QZ_MORLIN_TP_FIELD(commaSep, commaSep)
QZ_MORLIN_TP_FIELD(commaSep1, commaSep1)
#undef QZ_MORLIN_TP_FIELD

// ---- Helpers shared by the token parsers (non-template parts in Token.cpp) ----

namespace detail {

// True when key occurs in the ascending table: a scan from the first entry that stops at the
// first entry greater than the key.
bool sortedTableContains(const std::vector<String>& table, const String& key);
// The names sorted stably, each first mapped to lower case when lowerCase.
std::vector<String> sortedTable(std::vector<String> names, bool lowerCase);
String lowerCased(String s);
// The value of a run of digits of the base (8, 10 or 16), however long.
Integer digitsValue(const std::string& digits, int base);
// The decimal digits of a non-negative value ("0" for zero).
String decimalText(const Integer& n);
// The one complete reading of a floating literal's text, if any.
std::optional<Double> readDouble(const String& text);
// The characters of end followed by those of start, each kept at its first occurrence.
String commentMarkerChars(const String& start, const String& end);
Integer negateInteger(const Integer& n);
Integer sameInteger(const Integer& n);
// The value of a numeric escape's digits, or 1114112 when it is larger.
Int boundedDigitsValue(const std::string& digits, int base);
struct AsciiName {
    String name;
    Char code;
};
// The 34 control names in their order of trial (three letters before two, SOH before SO).
const std::vector<AsciiName>& asciiNames();

// A parser built from the definition on its first run, then shared by every later run; it
// keeps the definition alive as long as it lives. Whether the built parser has a direct form
// is known only once it is built, so the direct form here takes the built one's when it has
// one and runs its continuation form otherwise.
template <class A, class S, class U, class M, class Build>
MorlinT<S, U, M, A> deferred(std::shared_ptr<const GenLanguageDef<S, U, M>> def, Build build) {
    Lazy<MorlinT<S, U, M, A>> p(std::move(build));
    auto cps = [p, def](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, A>& k) { return (*p)(st, k); };
    if constexpr (Prim::nestable<M>) {
        // The built parser's depth is not known here; runNested checks the stack for it.
        return MorlinT<S, U, M, A>(Prim::Nest{1}, std::move(cps), [p, def = std::move(def)](const Prim::State<S, U>& st, Prim::Out<S, U, A>& o) {
            return Prim::runNested(*p, st, o);
        });
    } else {
        return MorlinT<S, U, M, A>(std::move(cps));
    }
}

// p, holding owner alive while p lives.
template <class S, class U, class M, class A, class O>
MorlinT<S, U, M, A> holding(MorlinT<S, U, M, A> p, O owner) {
    auto cps = [p, owner](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, A>& k) { return p(st, k); };
    if (!p.direct()) return MorlinT<S, U, M, A>(std::move(cps));
    const Prim::Nest depth = Prim::nestOver(p);
    return MorlinT<S, U, M, A>(depth, std::move(cps), [p = std::move(p), owner = std::move(owner)](const Prim::State<S, U>& st, Prim::Out<S, U, A>& o) {
        return p.run(st, o);
    });
}

// A failure without consumed input holding one pending message; text is rendered when read.
template <class A, class S, class U, class M>
MorlinT<S, U, M, A> failWith(Error::MessageKind kind, Error::PendingText text) {
    return Prim::fromDirect<S, U, M, A>([kind, text = std::move(text)](const Prim::State<S, U>& st, Prim::Out<S, U, A>& o) {
        o.error = Error::ParseError::pending(st.statePos, kind, text);
        return Prim::Outcome::EmptyError;
    });
}

// Labels whose one text is made only when an error shows it.
Prim::Labels pendingLabel(Error::PendingText text);
Error::PendingText shownNameText(String prefix, String name);

template <class S, class U, class M>
using Def = std::shared_ptr<const GenLanguageDef<S, U, M>>;

} // namespace detail

namespace detail {

// The parts of one token parser, built by makeTokenParser; those that depend on the
// definition are deferred.
template <class S, class U, class M>
struct Build {
    template <class A>
    using P = MorlinT<S, U, M, A>;
    using St = Prim::State<S, U>;
    using Kind = Error::MessageKind;
    using DefP = Def<S, U, M>;

    static P<Unit> unit() { return Prim::parserReturn<S, U, M>(Unit{}); }
    template <class A>
    static P<A> ret(A x) {
        return Prim::parserReturn<S, U, M>(std::move(x));
    }
    // string(s). Where no error is read, a first character that differs fails at once, with
    // no error made: most tries of a reserved word, operator or symbol end so.
    static P<String> str(String s) {
        P<String> full = MChar::string<S, U, M>(s);
        if constexpr (Prim::StreamInstance<S, M>::pureUncons) {
            if (!s.empty() && full.direct()) {
                return P<String>(Prim::nestOver(full), full.unParser(), [full, first = s[0]](const St& st, Prim::Out<S, U, String>& o) {
                    if (Error::errorShapesOnly()) {
                        std::optional<qz::Char> c = SpaceLoop::peek(st.stateInput);
                        if (!c || *c != first) return Prim::Outcome::EmptyError;
                    }
                    return full.run(st, o);
                });
            }
        }
        return full;
    }
    static P<Char> chr(qz::Char c) { return MChar::char_<S, U, M>(c); }

    // ---- White space and comments ----

    // The rest of a block comment after its opening marker, and the comment with its marker;
    // the rest refers to itself through a rule that the comment parser keeps alive.
    static P<Unit> blockComment(const GenLanguageDef<S, U, M>& d) {
        String markers = commentMarkerChars(d.commentStart, d.commentEnd);
        Prim::Rule<S, U, M, Unit> rest;
        P<Unit> again = rest.ref();
        P<Unit> open = Prim::then_(Prim::try_(str(d.commentStart)), again);
        P<Unit> close = Prim::then_(Prim::try_(str(d.commentEnd)), unit());
        P<Unit> run = Prim::then_(Combinator::skipMany1(MChar::noneOf<S, U, M>(markers)), again);
        P<Unit> one = Prim::then_(MChar::oneOf<S, U, M>(markers), again);
        P<Unit> body = d.nestedComments ? Prim::parserPlus(close, Prim::parserPlus(Prim::then_(open, again), Prim::parserPlus(run, one)))
                                        : Prim::parserPlus(close, Prim::parserPlus(run, one));
        rest = Prim::label(std::move(body), U"end of comment");
        return holding(std::move(open), rest);
    }

    static P<Unit> whiteSpaceFor(const GenLanguageDef<S, U, M>& d) {
        P<Unit> step = Combinator::skipMany1(MChar::satisfy<S, U, M>(&Data::Char::isSpace));
        bool noLine = d.commentLine.empty(), noBlock = d.commentStart.empty();
        if (!noLine) {
            P<Unit> line = Prim::then_(Prim::then_(Prim::try_(str(d.commentLine)), Prim::skipMany(MChar::satisfy<S, U, M>([](qz::Char c) { return c != U'\n'; }))),
                                       unit());
            step = Prim::parserPlus(std::move(step), std::move(line));
        }
        if (!noBlock) step = Prim::parserPlus(std::move(step), blockComment(d));
        return Prim::skipMany(Prim::label(std::move(step), String()));
    }

    // whiteSpaceFor's outcome, state and error, read in a loop over a stream that needs no
    // monad to split: runs of white space and line comments are skipped in place, a block
    // comment runs the composed comment parser, and where nothing more is skipped the error is
    // built as the three failed alternatives, merged and relabelled, would build it.
    struct SpaceLoop {
        String line, start;
        P<Unit> block;
        Error::PendingText lineExpect, blockExpect;
        std::vector<Error::PendingText> label;

        // The first character of in, read without making the rest where the stream allows.
        static std::optional<qz::Char> peek(const S& in) {
            using I = Prim::StreamInstance<S, M>;
            if constexpr (Prim::SplitsInTwo<S, M>) {
                return I::front(in);
            } else {
                auto r = I::uncons(in);
                if (!r) return std::nullopt;
                return r->first;
            }
        }
        // in without its first character, in place (a slice moves along its buffer).
        static void drop1(S& in) {
            using I = Prim::StreamInstance<S, M>;
            if constexpr (Prim::SplitsInTwo<S, M>) Prim::afterFrontInto<I>(in, in);
            else in = std::move(I::uncons(in)->second);
        }
        // i characters of in, advanced over.
        static void advance(S& in, Pos::SourcePos& pos, std::size_t i) {
            for (; i > 0; --i) {
                pos = Pos::updatePosChar(pos, *peek(in));
                drop1(in);
            }
        }
        // Whether in starts with marker.
        static bool markerAt(const String& marker, const S& in) {
            if (marker.empty()) return true;
            // Most places differ at the first character: no copy of the input for those.
            std::optional<qz::Char> c = peek(in);
            if (!c || *c != marker[0]) return false;
            if (marker.size() == 1) return true;
            S at = in;
            drop1(at);
            for (std::size_t i = 1; i < marker.size(); ++i) {
                c = peek(at);
                if (!c || *c != marker[i]) return false;
                drop1(at);
            }
            return true;
        }
        // The failure of string(marker) at in, where the marker is not.
        static Error::ParseError markerFailure(const String& marker, const S& in, const Pos::SourcePos& pos, const Error::PendingText& expect) {
            S at = in;
            for (qz::Char m : marker) {
                auto r = Prim::StreamInstance<S, M>::uncons(at);
                if (!r) break;
                if (r->first != m) {
                    return Error::ParseError::pending(pos, Kind::SysUnExpect, Error::PendingText([c = r->first] { return MChar::showString(String(1, c)); }))
                        .cons(Kind::Expect, expect);
                }
                at = std::move(r->second);
            }
            return Error::ParseError::pending(pos, Kind::SysUnExpect, {}).cons(Kind::Expect, expect);
        }
        // Skips white space and line comments in s (consumed set when any is): true where a
        // block comment starts, false where nothing more is skipped, with the error there in
        // *err unless err is null.
        bool skip(St& s, bool& consumed, Error::ParseError* err) const {
            for (;;) {
                std::optional<qz::Char> r = peek(s.stateInput);
                if (r && Data::Char::isSpace(*r)) {
                    do {
                        s.statePos = Pos::updatePosChar(s.statePos, *r);
                        drop1(s.stateInput);
                        r = peek(s.stateInput);
                    } while (r && Data::Char::isSpace(*r));
                    consumed = true;
                    continue;
                }
                if (!line.empty() && markerAt(line, s.stateInput)) {
                    advance(s.stateInput, s.statePos, line.size());
                    while ((r = peek(s.stateInput)) && *r != U'\n') {
                        s.statePos = Pos::updatePosChar(s.statePos, *r);
                        drop1(s.stateInput);
                    }
                    consumed = true;
                    continue;
                }
                bool blockHere = !start.empty() && markerAt(start, s.stateInput);
                if (blockHere || !err) return blockHere;
                Error::ParseError e =
                    r ? Error::ParseError::pending(s.statePos, Kind::SysUnExpect, Error::PendingText([c = *r] { return MChar::showCharString(c); }))
                      : Error::ParseError::pending(s.statePos, Kind::SysUnExpect, {});
                if (!line.empty()) e = Error::mergeError(e, markerFailure(line, s.stateInput, s.statePos, lineExpect));
                if (!start.empty()) e = Error::mergeError(e, markerFailure(start, s.stateInput, s.statePos, blockExpect));
                *err = Error::setExpectErrors(e, label);
                return false;
            }
        }
        static Prim::Step<M> go(const std::shared_ptr<const SpaceLoop>& self, St s, bool consumed, const Prim::Conts<S, U, M, Unit>& k) {
            Error::ParseError err;
            if (!self->skip(s, consumed, Error::errorShapesOnly() ? nullptr : &err))
                return Prim::call<M>(consumed ? k.cok : k.eok, Unit{}, std::move(s), std::move(err));
            auto again = [self, k](Unit, St s2, Error::ParseError) { return go(self, std::move(s2), true, k); };
            return self->block(s, Prim::Conts<S, U, M, Unit>{again, k.cerr, again, k.cerr});
        }
        // The loop run directly: a block comment's failure is a consumed one, as in go.
        Prim::Outcome run(const St& st, Prim::Out<S, U, Unit>& o) const {
            // Skipped in the reply slot's state: along the input it already holds, no count
            // is taken on the input's buffer.
            Prim::putState(o.state, st);
            St& s = *o.state;
            bool consumed = false;
            for (;;) {
                if (!skip(s, consumed, Error::errorShapesOnly() ? nullptr : &o.error)) {
                    if (Error::errorShapesOnly()) o.error = Prim::unknownError(s);
                    o.value.emplace();
                    return consumed ? Prim::Outcome::ConsumedOk : Prim::Outcome::EmptyOk;
                }
                Prim::Out<S, U, Unit> ob;
                if (!Prim::isOk(block.run(s, ob))) {
                    o.error = std::move(ob.error);
                    return Prim::Outcome::ConsumedError;
                }
                o.state.swap(ob.state);
                consumed = true;
            }
        }
    };

    static P<Unit> whiteSpaceLoop(const GenLanguageDef<S, U, M>& d) {
        if constexpr (!Prim::StreamInstance<S, M>::pureUncons) {
            return whiteSpaceFor(d);
        } else {
            auto self = std::make_shared<SpaceLoop>();
            self->line = d.commentLine;
            self->start = d.commentStart;
            if (!d.commentStart.empty()) self->block = blockComment(d);
            self->lineExpect = Error::PendingText([m = d.commentLine] { return MChar::showString(m); });
            self->blockExpect = Error::PendingText([m = d.commentStart] { return MChar::showString(m); });
            self->label = {Error::PendingText()};
            std::shared_ptr<const SpaceLoop> loop = std::move(self);
            auto cps = [loop](const St& st, const Prim::Conts<S, U, M, Unit>& k) { return SpaceLoop::go(loop, st, false, k); };
            if (!loop->start.empty() && !loop->block.direct()) return P<Unit>(std::move(cps));
            return P<Unit>(Prim::nestOver(loop->block), std::move(cps), [loop](const St& st, Prim::Out<S, U, Unit>& o) { return loop->run(st, o); });
        }
    }

    // ---- Identifiers and operators ----

    static String cons(qz::Char c, const std::vector<qz::Char>& cs) {
        String s;
        s.reserve(cs.size() + 1);
        s.push_back(c);
        s.append(cs.begin(), cs.end());
        return s;
    }

    // start, then any number of letters, labelled; refused (without consuming) when the
    // table holds its key; then white space.
    template <class Key>
    static P<String> name(const Lexeme<S, U, M>& lexeme, const P<qz::Char>& start, const P<qz::Char>& letter, const char32_t* labelText,
                          const char32_t* refusal, Lazy<std::vector<String>> table, Key key) {
        P<String> text = Prim::label(Prim::liftA2(&cons, start, Prim::many(letter)), labelText);
        String prefix = refusal;
        struct Check {
            Lazy<std::vector<String>> table;
            Key key;
            String prefix;
            bool isReserved(const String& n) const { return sortedTableContains(*table, key(n)); }
            P<String> operator()(String n) const {
                if (isReserved(n)) return failWith<String, S, U, M>(Kind::UnExpect, shownNameText(prefix, std::move(n)));
                return ret(std::move(n));
            }
        };
        Check check{std::move(table), std::move(key), std::move(prefix)};
        P<String> checked = Prim::parserBind(text, check);
        if constexpr (Prim::nestable<M>) {
            if (text.direct()) {
                // The bind run in place: a name that is not reserved is handed on as the
                // return would hand it on (an empty success at the state after the name, with
                // an unknown error there), without a return parser built for each name.
                checked = P<String>(Prim::nestOver(text), checked.unParser(), [text, check](const St& st, Prim::Out<S, U, String>& o) {
                    using Prim::Outcome;
                    Outcome r1 = text.run(st, o);
                    if (!Prim::isOk(r1)) return r1;
                    Prim::detail::Chain c;
                    c.step(r1, std::move(o.error));
                    if (!check.isReserved(*o.value)) {
                        c.step(Outcome::EmptyOk, Prim::unknownError(*o.state));
                        return c.ok(o.error);
                    }
                    P<String> q = check(std::move(*o.value));
                    Prim::Out<S, U, String> o2;
                    Outcome r2 = Prim::runNested(q, *o.state, o2);
                    if (!Prim::isOk(r2)) return c.fail(r2, std::move(o2.error), o.error);
                    c.step(r2, std::move(o2.error));
                    o.value = std::move(o2.value);
                    o.state.swap(o2.state);
                    return c.ok(o.error);
                });
            }
        }
        return lexeme(Prim::try_(std::move(checked)));
    }

    // word, then no letter; then white space.
    static P<Unit> whole(const Lexeme<S, U, M>& lexeme, P<String> word, const P<qz::Char>& letter, const String& shown) {
        P<Unit> end = Prim::labelsWith(Combinator::notFollowedBy(letter), pendingLabel(shownNameText(U"end of ", shown)));
        return lexeme(Prim::try_(Prim::then_(std::move(word), std::move(end))));
    }

    static P<qz::Char> caseChar(qz::Char c) {
        if (!Data::Char::isAlpha(c)) return chr(c);
        return Prim::parserPlus(chr(Data::Char::toLower(c)), chr(Data::Char::toUpper(c)));
    }
    static P<String> caseString(const String& word) {
        Prim::Labels shown = pendingLabel(shownNameText(String(), word));
        P<Unit> walk = unit();
        for (std::size_t i = word.size(); i-- > 0;) walk = Prim::then_(Prim::labelsWith(caseChar(word[i]), shown), std::move(walk));
        return Prim::then_(std::move(walk), ret(word));
    }

    // ---- Numbers ----

    // many1 of the digit parser, then the value of the digits, as composed.
    template <class A, class Value>
    static P<A> digitsComposed(int base, P<qz::Char> digitP, Value value) {
        return Prim::parserBind(Prim::many1(std::move(digitP)), [base, value](const std::vector<qz::Char>& ds) {
            return ret(value(std::string(ds.begin(), ds.end()), base));
        });
    }
    // The same outcome, value, state and error, with the run read in one loop over a stream
    // that needs no monad to split: the digit parser runs once more, where the run stops, for
    // the error the repetition would end with (and wholly when no digit is there).
    template <class A, class Value>
    static P<A> digitRun(int base, P<qz::Char> digitP, bool (*isDigit)(qz::Char), Value value) {
        P<A> composed = digitsComposed<A>(base, digitP, value);
        if constexpr (!Prim::StreamInstance<S, M>::pureUncons) {
            return composed;
        } else {
            struct Loop {
                int base;
                P<qz::Char> digitP;
                bool (*isDigit)(qz::Char);
                Value value;
                P<A> composed;
                // The digits at st and the state after them.
                St read(const St& st, std::string& ds) const {
                    St s = st;
                    readInto(s, ds);
                    return s;
                }
                // The same, moving s along.
                void readInto(St& s, std::string& ds) const {
                    while (std::optional<qz::Char> c = SpaceLoop::peek(s.stateInput)) {
                        if (!isDigit(*c)) break;
                        ds.push_back(static_cast<char>(*c));
                        s.statePos = Pos::updatePosChar(s.statePos, *c);
                        SpaceLoop::drop1(s.stateInput);
                    }
                }
            };
            auto loop = std::make_shared<const Loop>(Loop{base, std::move(digitP), isDigit, std::move(value), std::move(composed)});
            auto cps = [loop](const St& st, const Prim::Conts<S, U, M, A>& k) -> Prim::Step<M> {
                std::string ds;
                St end = loop->read(st, ds);
                if (ds.empty()) return loop->composed(st, k);
                return Prim::call<M>(k.cok, loop->value(ds, loop->base), end, failureAt(loop->digitP, end));
            };
            if (!loop->composed.direct() || !loop->digitP.direct()) return P<A>(std::move(cps));
            return P<A>(Prim::nestOver(loop->composed, loop->digitP), std::move(cps), [loop](const St& st, Prim::Out<S, U, A>& o) {
                std::string ds;
                // Read in the reply slot's state, which moves along the input it shares.
                Prim::putState(o.state, st);
                loop->readInto(*o.state, ds);
                if (ds.empty()) return loop->composed.run(st, o);
                o.value.emplace(loop->value(ds, loop->base));
                if (Error::errorShapesOnly()) {
                    o.error = Prim::unknownError(*o.state);
                } else {
                    Prim::Out<S, U, qz::Char> od;
                    loop->digitP.run(*o.state, od);
                    o.error = std::move(od.error);
                }
                return Prim::Outcome::ConsumedOk;
            });
        }
    }
    // The error p fails with at st (a parser that fails without consuming there).
    static Error::ParseError failureAt(const P<qz::Char>& p, const St& st) {
        Error::ParseError out;
        auto done = [](auto&&...) { return Prim::Step<M>::finish(qz::pure<M>(Prim::Erased())); };
        Prim::drive<M>(p(st, Prim::Conts<S, U, M, qz::Char>{done, done, done, [&out](Error::ParseError e) {
                                                                 out = std::move(e);
                                                                 return Prim::Step<M>::finish(qz::pure<M>(Prim::Erased()));
                                                             }}));
        return out;
    }
    static bool isDecimal(qz::Char c) { return c >= U'0' && c <= U'9'; }
    static bool isOctal(qz::Char c) { return c >= U'0' && c <= U'7'; }
    static bool isHex(qz::Char c) { return isDecimal(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F'); }
    static bool (*digitTest(int base))(qz::Char) { return base == 10 ? &isDecimal : base == 8 ? &isOctal : &isHex; }

    static P<Integer> numberInBase(int base, P<qz::Char> digitP) { return digitRun<Integer>(base, std::move(digitP), digitTest(base), &digitsValue); }

    struct Numbers {
        P<qz::Char> digit;
        P<Integer> decimal, hexadecimal, octal, unsignedNumber;
    };
    static Numbers numbers() {
        Numbers n;
        n.digit = MChar::digit<S, U, M>();
        n.decimal = numberInBase(10, n.digit);
        n.hexadecimal = Prim::then_(MChar::oneOf<S, U, M>(U"xX"), numberInBase(16, MChar::hexDigit<S, U, M>()));
        n.octal = Prim::then_(MChar::oneOf<S, U, M>(U"oO"), numberInBase(8, MChar::octDigit<S, U, M>()));
        P<Integer> afterZero = Prim::parserPlus(n.hexadecimal, Prim::parserPlus(n.octal, Prim::parserPlus(n.decimal, ret(Orvik::Num::Integer::IS(0)))));
        P<Integer> zeroPrefixed = Prim::label(Prim::then_(chr(U'0'), std::move(afterZero)), String());
        n.unsignedNumber = Prim::parserPlus(std::move(zeroPrefixed), n.decimal);
        return n;
    }

    using SignFn = Integer (*)(const Integer&);
    static P<Integer> signedNumber(const Lexeme<S, U, M>& lexeme, const Numbers& n) {
        P<SignFn> sign = Prim::parserPlus(Prim::then_(chr(U'-'), ret<SignFn>(&negateInteger)),
                                          Prim::parserPlus(Prim::then_(chr(U'+'), ret<SignFn>(&sameInteger)), ret<SignFn>(&sameInteger)));
        return Prim::liftA2([](SignFn f, const Integer& x) { return f(x); }, lexeme(std::move(sign)), n.unsignedNumber);
    }

    // ---- Floating literals ----

    static P<Double> literalToDouble(String text) {
        return Prim::fromDirect<S, U, M, Double>([text = std::move(text)](const St& st, Prim::Out<S, U, Double>& o) {
            o.error = Prim::unknownError(st);
            if (std::optional<Double> v = readDouble(text)) {
                o.value = v;
                o.state.emplace(st);
                return Prim::Outcome::EmptyOk;
            }
            return Prim::Outcome::EmptyError;
        });
    }

    struct Floats {
        P<String> fraction, exponent;
        // What follows the integer part: a fraction and an optional exponent, or an exponent.
        P<String> suffix;
    };
    static Floats floats(const Numbers& n) {
        Floats f;
        auto dot = chr(U'.');
        f.fraction = Prim::label(Prim::liftA2([](qz::Char, const std::vector<qz::Char>& ds) { return U"." + String(ds.begin(), ds.end()); }, dot,
                                              Prim::label(Prim::many1(n.digit), U"fraction")),
                                 U"fraction");
        P<String> sign = Prim::parserPlus(Prim::parserBind(MChar::oneOf<S, U, M>(U"+-"), [](qz::Char c) { return ret(String(1, c)); }), ret(String()));
        P<String> signAndDigits =
            Prim::liftA2([](const String& s, const Integer& e) { return U"e" + s + decimalText(e); }, std::move(sign), Prim::label(n.decimal, U"exponent"));
        f.exponent = Prim::label(Prim::then_(MChar::oneOf<S, U, M>(U"eE"), std::move(signAndDigits)), U"exponent");
        P<String> optExponent = Prim::parserPlus(f.exponent, ret(String()));
        f.suffix = Prim::parserPlus(Prim::liftA2([](const String& fr, const String& x) { return fr + x; }, f.fraction, std::move(optExponent)), f.exponent);
        return f;
    }
    // A fraction and an optional exponent, or an exponent, after the integer part n: the
    // bind of each branch's texts to the reading is the same bind after their choice, so the
    // parser is built once and n is written out only for a floating literal.
    static P<Double> fractionOrExponent(const std::shared_ptr<const Floats>& f, const Integer& n) {
        return Prim::parserBind(f->suffix, [n](const String& t) { return literalToDouble(decimalText(n) + t); });
    }
    using NatOrFloat = Either<Integer, Double>;
    static P<NatOrFloat> floatAfterNatural(const std::shared_ptr<const Floats>& f, const Integer& n) {
        return Prim::parserBind(f->suffix, [n](const String& t) {
            return Prim::parserBind(literalToDouble(decimalText(n) + t), [](Double d) { return ret(NatOrFloat(Right<Double>{d})); });
        });
    }
    static P<NatOrFloat> decimalNaturalOrFloat(const std::shared_ptr<const Floats>& f, const Numbers& n) {
        return Prim::parserBind(n.decimal, [f](Integer v) { return Prim::parserPlus(floatAfterNatural(f, v), ret(NatOrFloat(Left<Integer>{v}))); });
    }
    static P<NatOrFloat> naturalOrFloat(const std::shared_ptr<const Floats>& f, const Numbers& n) {
        P<NatOrFloat> based = Prim::parserBind(Prim::parserPlus(n.hexadecimal, n.octal), [](Integer v) { return ret(NatOrFloat(Left<Integer>{std::move(v)})); });
        P<NatOrFloat> afterZero = Prim::parserPlus(
            std::move(based), Prim::parserPlus(decimalNaturalOrFloat(f, n), Prim::parserPlus(floatAfterNatural(f, Orvik::Num::Integer::IS(0)),
                                                                                              ret(NatOrFloat(Left<Integer>{Orvik::Num::Integer::IS(0)})))));
        return Prim::parserPlus(Prim::then_(chr(U'0'), std::move(afterZero)), decimalNaturalOrFloat(f, n));
    }

    // ---- Escape codes and literals ----

    // A numeric escape's digits, the value capped just past the largest code point.
    static P<Int> boundedNumber(int base, P<qz::Char> digitP) { return digitRun<Int>(base, std::move(digitP), digitTest(base), &boundedDigitsValue); }

    static P<qz::Char> escapeCode(const Numbers& n) {
        static constexpr char32_t singleFrom[] = U"abfnrtv\\\"'";
        static constexpr char32_t singleTo[] = U"\a\b\f\n\r\t\v\\\"'";
        std::vector<P<qz::Char>> singles;
        for (std::size_t i = 0; i < 10; ++i) singles.push_back(Prim::then_(chr(singleFrom[i]), ret(qz::Char(singleTo[i]))));
        P<qz::Char> single = Combinator::choice(std::move(singles));

        P<Int> value = Prim::parserPlus(
            boundedNumber(10, n.digit),
            Prim::parserPlus(Prim::then_(chr(U'o'), boundedNumber(8, MChar::octDigit<S, U, M>())), Prim::then_(chr(U'x'), boundedNumber(16, MChar::hexDigit<S, U, M>()))));
        P<qz::Char> invalid = Prim::parserFail<S, U, M, qz::Char>(U"invalid escape sequence");
        P<qz::Char> numeric = Prim::parserBind(std::move(value), [invalid](Int v) {
            if (v > 0x10FFFF) return invalid;
            return ret(static_cast<qz::Char>(v));
        });

        std::vector<P<qz::Char>> names;
        for (const AsciiName& a : asciiNames()) names.push_back(Prim::try_(Prim::then_(str(a.name), ret(a.code))));
        P<qz::Char> ascii = Combinator::choice(std::move(names));

        P<qz::Char> control = Prim::then_(chr(U'^'), Prim::parserBind(MChar::upper<S, U, M>(), [](qz::Char c) { return ret(qz::Char(c - 64)); }));
        return Prim::label(Prim::parserPlus(std::move(single), Prim::parserPlus(std::move(numeric), Prim::parserPlus(std::move(ascii), std::move(control)))),
                           U"escape code");
    }

    static P<qz::Char> charLiteral(const Lexeme<S, U, M>& lexeme, const P<qz::Char>& escape) {
        P<qz::Char> letter = MChar::satisfy<S, U, M>([](qz::Char c) { return c != U'\'' && c != U'\\' && c > 26; });
        P<qz::Char> body = Prim::label(Prim::parserPlus(std::move(letter), Prim::then_(chr(U'\\'), escape)), U"literal character");
        return Prim::label(lexeme(Combinator::between(chr(U'\''), Prim::label(chr(U'\''), U"end of character"), std::move(body))), U"character");
    }

    using Piece = std::optional<qz::Char>;
    static P<String> stringLiteral(const Lexeme<S, U, M>& lexeme, const P<qz::Char>& escape) {
        P<Piece> letter = Prim::parserBind(MChar::satisfy<S, U, M>([](qz::Char c) { return c != U'"' && c != U'\\' && c > 26; }),
                                           [](qz::Char c) { return ret(Piece(c)); });
        P<Unit> gap = Prim::then_(Prim::many1(MChar::space<S, U, M>()), Prim::then_(Prim::label(chr(U'\\'), U"end of string gap"), unit()));
        P<Piece> afterBackslash = Prim::parserPlus(Prim::then_(std::move(gap), ret(Piece())),
                                                   Prim::parserPlus(Prim::then_(chr(U'&'), ret(Piece())),
                                                                    Prim::parserBind(escape, [](qz::Char c) { return ret(Piece(c)); })));
        P<Piece> piece = Prim::label(Prim::parserPlus(std::move(letter), Prim::then_(chr(U'\\'), std::move(afterBackslash))), U"string character");
        P<std::vector<Piece>> body = Combinator::between(chr(U'"'), Prim::label(chr(U'"'), U"end of string"), Prim::many(std::move(piece)));
        P<String> assembled = Prim::parserBind(std::move(body), [](std::vector<Piece> ps) {
            String s;
            s.reserve(ps.size());
            for (const Piece& p : ps)
                if (p) s.push_back(*p);
            return ret(std::move(s));
        });
        return lexeme(Prim::label(std::move(assembled), U"literal string"));
    }

    // ---- The record ----

    static GenTokenParser<S, U, M> make(GenLanguageDef<S, U, M> languageDef) {
        DefP d = std::make_shared<const GenLanguageDef<S, U, M>>(std::move(languageDef));
        GenTokenParser<S, U, M> t;
        t.whiteSpace = deferred<Unit, S, U, M>(d, [d] { return whiteSpaceLoop(*d); });
        Lexeme<S, U, M> lexeme{t.whiteSpace};
        t.lexeme = lexeme;

        Lazy<std::vector<String>> names([d] { return sortedTable(d->reservedNames, !d->caseSensitive); });
        Lazy<std::vector<String>> ops([d] { return sortedTable(d->reservedOpNames, false); });
        t.identifier = deferred<String, S, U, M>(d, [d, lexeme, names] {
            auto key = [d](const String& n) { return d->caseSensitive ? n : lowerCased(n); };
            return name(lexeme, d->identStart, d->identLetter, U"identifier", U"reserved word ", names, key);
        });
        t.reserved = Closure<P<Unit>(String)>([d, lexeme](String word) {
            return deferred<Unit, S, U, M>(d, [d, lexeme, word] { return whole(lexeme, d->caseSensitive ? str(word) : caseString(word), d->identLetter, word); });
        });
        t.operator_ = deferred<String, S, U, M>(d, [d, lexeme, ops] {
            return name(lexeme, d->opStart, d->opLetter, U"operator", U"reserved operator ", ops, [](const String& n) -> const String& { return n; });
        });
        t.reservedOp = Closure<P<Unit>(String)>(
            [d, lexeme](String op) { return deferred<Unit, S, U, M>(d, [d, lexeme, op] { return whole(lexeme, str(op), d->opLetter, op); }); });

        Numbers n = numbers();
        t.decimal = n.decimal;
        t.hexadecimal = n.hexadecimal;
        t.octal = n.octal;
        t.natural = Prim::label(lexeme(n.unsignedNumber), U"natural");
        t.integer = Prim::label(lexeme(signedNumber(lexeme, n)), U"integer");
        auto f = std::make_shared<const Floats>(floats(n));
        t.float_ = Prim::label(lexeme(Prim::parserBind(n.decimal, [f](Integer v) { return fractionOrExponent(f, v); })), U"float");
        t.naturalOrFloat = Prim::label(lexeme(naturalOrFloat(f, n)), U"number");

        P<qz::Char> escape = escapeCode(n);
        t.charLiteral = charLiteral(lexeme, escape);
        t.stringLiteral = stringLiteral(lexeme, escape);

        t.symbol = Closure<P<String>(String)>([lexeme](String s) { return lexeme(str(std::move(s))); });
        auto sym = [&](const char32_t* s) { return lexeme(str(s)); };
        using Symbols = typename Enclose<S, U, M>::Symbols;
        t.parens = {std::make_shared<const Symbols>(Symbols{sym(U"("), sym(U")")})};
        t.braces = {std::make_shared<const Symbols>(Symbols{sym(U"{"), sym(U"}")})};
        t.angles = {std::make_shared<const Symbols>(Symbols{sym(U"<"), sym(U">")})};
        t.brackets = {std::make_shared<const Symbols>(Symbols{sym(U"["), sym(U"]")})};
        t.squares = t.brackets;
        t.semi = sym(U";");
        t.comma = sym(U",");
        t.colon = sym(U":");
        t.dot = sym(U".");
        t.semiSep = {t.semi};
        t.semiSep1 = {t.semi};
        t.commaSep = {t.comma};
        t.commaSep1 = {t.comma};
        return t;
    }
};

} // namespace detail

// The token parsers of a language. The definition is read only when the parsers run: one
// handed over (an rvalue) is kept as it is, at a fixed cost whatever its lists hold; one passed
// by reference is copied once.
template <class S, class U, class M>
GenTokenParser<S, U, M> makeTokenParser(const GenLanguageDef<S, U, M>& languageDef) {
    return detail::Build<S, U, M>::make(languageDef);
}
template <class S, class U, class M>
GenTokenParser<S, U, M> makeTokenParser(GenLanguageDef<S, U, M>&& languageDef) {
    return detail::Build<S, U, M>::make(std::move(languageDef));
}

// Built once in Token.cpp for the string stream, which the ready languages use.
extern template GenTokenParser<Prim::StringView, Unit, IdentityM> makeTokenParser(const GenLanguageDef<Prim::StringView, Unit, IdentityM>&);

} // namespace qz::Text::Morlin::Token
