#pragma once
// The text parser and how a run over a strict text starts and ends.
#include "Data/String.hpp"
#include "Data/Text.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Zephran/Internal.hpp"
#include "Data/Zephran/Internal/Prims.hpp"
#include "Data/Zephran/Text/FastSet.hpp"

#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <variant>

namespace qz::Data::Zephran::Text::Internal {

// The character type, not the namespace Data::Char of the character tests.
using Char = qz::Char;

using Text = Data::Text::Internal::Text;
using Zephran::Internal::Types::Buffer;
using Zephran::Internal::Types::Contexts;
using Zephran::Internal::Types::IResult;
using Zephran::Internal::Types::More;
using Zephran::Internal::Types::Out;
using Zephran::Internal::Types::Pos;

template <class A>
using Parser = Zephran::Internal::Types::Parser<Text, A>;
using Result = Out<Text>;

// The final continuations: the leftover is the buffer's contents from the position on.
Out<Text> failK(const Buffer<Text>& t, Pos pos, More more, const Contexts& cs, const String& msg);
template <class A>
Out<Text> successK(const Buffer<Text>& t, Pos pos, More more, const A& a) {
    return Zephran::Internal::finalSuccess<Text, A>(t, pos, more, a);
}

// Runs p over s from position 0 with the flag Incomplete; the outcome may be Partial.
template <class A>
IResult<Text, A> parse(const Parser<A>& p, const Text& s) {
    return Zephran::Internal::runBuffer(p, Buffer<Text>(s));
}

// The text forms of the input operations.
inline Parser<Unit> demandInput() { return Zephran::Internal::demandInput<Text>(); }
inline Parser<Text> demandInput_() { return Zephran::Internal::demandInput_<Text>(); }
inline Parser<Unit> endOfInput() { return Zephran::Internal::endOfInput<Text>(); }
// Suspends whatever the flag: an empty piece calls lose with Complete, a piece succ with it
// appended and Incomplete.
inline Out<Text> prompt(const Buffer<Text>& t, Pos pos, More more, Zephran::Internal::Lose3<Text> lose,
                        Zephran::Internal::Succ3<Text> succ) {
    return Zephran::Internal::prompt<Text>(t, pos, more, std::move(lose), std::move(succ));
}
// Asks for input until a character is there at pos, then tests it: succ with the character,
// consumed (its UTF-8 width), or "satisfyElem" at pos; "not enough input" once the input has
// ended.
template <class P>
Out<Text> satisfySuspended(P p, const Buffer<Text>& t, Pos pos, More more, const Zephran::Internal::Types::FailK<Text>& lose,
                           const Zephran::Internal::Types::SuccK<Text, Char>& succ) {
    return Zephran::Internal::satisfySuspended<Text>(std::move(p), t, pos, more, lose, succ);
}


// Runs p over s from position 0 with the flag Complete: Right of the value, or Left of the
// joined contexts and message.
template <class A>
Either<String, A> parseOnly(const Parser<A>& p, const Text& s) {
    return Zephran::Internal::parseOnlyChunk(p, s);
}

// ---- the primitives ------------------------------------------------------------------------
//
// Positions count UTF-8 code units; counts from callers count characters. Every character is
// decoded from the buffer with its bounds checked, so a text built unchecked cannot make a
// primitive read past the buffered input.

using Buf = Buffer<Text>;
using Lose = Zephran::Internal::Types::FailK<Text>;
template <class A>
using Succ = Zephran::Internal::Types::SuccK<Text, A>;
using Zephran::Internal::Fn;
using Zephran::Internal::notEnoughInput;
using Zephran::Internal::Types::Complete;
using Zephran::Internal::Types::DCtx;
using Zephran::Internal::Types::Incomplete;
using Zephran::Internal::Types::OPartial;
using Zephran::Internal::Types::Step;
using Zephran::Internal::Types::Typed;
using LazyText = Data::Text::Internal::Lazy::Text;

namespace Prims = Zephran::Internal::Prims;
inline Text slice(const Buf& t, Int p, Int n) { return Prims::sliceOf<Text>(t, p, n); }
// The character at p and its width in code units, or nothing at the end of the input.
inline std::optional<std::pair<Char, Int>> charAt(const Buf& t, Pos p) noexcept {
    return Zephran::Internal::Types::ChunkInstance<Text>::bufferElemAt(p, t);
}

template <class A, class R, class D>
auto prim(R run, D d) {
    return Prims::prim<Text, A>(std::move(run), std::move(d));
}
using Prims::lackInput;

// Texts taken across suspensions, newest first.
using Pieces = Prims::Pieces<Text>;
using PieceList = Prims::PieceList<Text>;
using Prims::cons;
inline Text joinPieces(const PieceList& l) { return Prims::joinPieces(l); }
inline std::vector<Text> piecesInOrder(const PieceList& l) { return Prims::piecesInOrder(l); }

// ---- input demand --------------------------------------------------------------------------

// The code units of count characters from pos, when that many are buffered: the count
// reached so far is kept, so a wait fed in small pieces costs time linear in its input.
struct CharCount {
    Int end;   // code unit after the characters counted
    Int count; // characters counted
};
bool countChars(const Buf& t, Int n, CharCount& k) noexcept;

// Waits for n characters at pos, asking for a piece first whatever is buffered; succeeds
// with their code units and their slice, not consumed.
using Counted = std::pair<Int, Text>;
Out<Text> ensureSuspendedFrom(Int n, CharCount k, const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Counted>& succ);
Out<Text> ensureSuspendedRun(Int n, const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Counted>& succ);
Parser<Counted> ensureSuspended(Int n);

// The next max(n, 0) characters.
Parser<Text> take(Int n);
// All remaining input, once the end of input is signalled.
Parser<Text> takeText();
Parser<LazyText> takeLazyText();

// The text p consumed, with its value.
using Prims::match;

// ---- single characters ---------------------------------------------------------------------

using Prims::labelled;

// One character read and tested: f gives the value or nothing (fail with msg, under label
// when there is one, as are the end-of-input failures).
template <class A, bool Advance = true, class F>
auto oneChar(F f, const String* msg, std::shared_ptr<const String> label = nullptr) {
    auto run = [f, msg, label](const Buf& t, Pos pos, More more, const Lose& lose0, const Succ<A>& succ) -> Out<Text> {
        Lose lose = label ? labelled(lose0, label) : lose0;
        auto go = [f, msg, lose, succ](const Buf& t1, Pos p1, More m1) -> Out<Text> {
            auto e = charAt(t1, p1);
            if (!e) return lose(t1, p1, m1, {}, notEnoughInput());
            if (std::optional<A> v = f(e->first)) return succ(t1, Pos{p1.fromPos + (Advance ? e->second : 0)}, m1, *v);
            return lose(t1, p1, m1, {}, *msg);
        };
        if (pos.fromPos < t.length()) return go(t, pos, more);
        return ensureSuspendedRun(1, t, pos, more, lose,
                                  Succ<Counted>([go](const Buf& t1, Pos p1, More m1, const Counted&) { return go(t1, p1, m1); }));
    };
    auto direct = [f, msg, label](const Buf& t, Pos& pos, More more, DCtx& c, std::optional<A>& out) {
        Step s;
        if (auto e = charAt(t, pos)) {
            if ((out = f(e->first))) {
                pos.fromPos += Advance ? e->second : 0;
                return Step::Ok;
            }
            s = c.fail(pos, *msg);
        } else if ((s = lackInput(pos, more, c)) == Step::Suspend) return s;
        if (label) c.cs.push_back(label.get());
        return s;
    };
    return prim<A>(std::move(run), std::move(direct));
}

template <class P>
auto satisfy(P p) {
    return oneChar<Char>([p](Char c) { return p(c) ? std::optional<Char>(c) : std::nullopt; }, &Zephran::Internal::satisfyMessage());
}
template <class F, class P, class A = std::decay_t<std::invoke_result_t<const F&, Char>>>
auto satisfyWith(F f, P p) {
    return oneChar<A>([f, p](Char c) {
        A v = f(c);
        return p(v) ? std::optional<A>(std::move(v)) : std::nullopt;
    }, &Zephran::Internal::satisfyWithMessage());
}
template <class P>
auto skip(P p) {
    return oneChar<Unit>([p](Char c) { return p(c) ? std::optional<Unit>(Unit{}) : std::nullopt; }, &Zephran::Internal::skipMessage());
}
namespace detail {
inline std::optional<Char> justChar(Char c) { return c; }
std::shared_ptr<const String> shownChar(const char32_t* prefix, Char c);
std::shared_ptr<const String> name(const char32_t* s);
template <class P>
auto labelledTest(P p, std::shared_ptr<const String> label) {
    return oneChar<Char>([p](Char c) { return p(c) ? std::optional<Char>(c) : std::nullopt; }, &Zephran::Internal::satisfyMessage(),
                         std::move(label));
}
} // namespace detail
inline auto anyChar() { return oneChar<Char>(&detail::justChar, &Zephran::Internal::satisfyMessage()); }
inline auto peekChar_() { return oneChar<Char, false>(&detail::justChar, &Zephran::Internal::satisfyMessage()); }
// Just the character at the position, or nothing at the end of input; never consumes.
Parser<std::optional<Char>> peekChar();
inline auto char_(Char c) {
    return detail::labelledTest([c](Char x) { return x == c; }, detail::shownChar(U"", c));
}
inline auto notChar(Char c) {
    return detail::labelledTest([c](Char x) { return x != c; }, detail::shownChar(U"not ", c));
}

// Character tests from class strings: the set is built once, when the test is made.
struct ClassTest {
    std::shared_ptr<const FastSet::FastSet> set;
    bool negated;
    bool operator()(Char c) const noexcept { return set->member(c) != negated; }
};
ClassTest inClass(const String& s);
ClassTest notInClass(const String& s);

// ---- spans ---------------------------------------------------------------------------------

namespace detail {
// The end of the run from i of characters passing p: each decoded once and tested once.
template <class P>
[[gnu::always_inline]] inline Int runEnd(const Buf& t, Int i, const P& p) {
    while (auto e = charAt(t, Pos{i})) {
        if (!p(e->first)) break;
        i += e->second;
    }
    return i;
}
template <class P>
struct RunEnd {
    P p;
    [[gnu::always_inline]] Int operator()(const Buf& t, Int i) const { return runEnd(t, i, p); }
};
template <class P>
struct Not {
    P p;
    bool operator()(Char c) const { return !p(c); }
};
} // namespace detail

template <class P>
auto takeWhile(P p) {
    return Prims::runWhile<Text, true>(detail::RunEnd<P>{std::move(p)});
}
template <class P>
auto takeTill(P p) {
    return Prims::runWhile<Text, true>(detail::RunEnd<detail::Not<P>>{{std::move(p)}});
}
template <class P>
auto skipWhile(P p) {
    return Prims::runWhile<Text, false>(detail::RunEnd<P>{std::move(p)});
}
template <class P>
auto takeWhile1(P p) {
    return Prims::takeWhile1By<Text>(detail::RunEnd<P>{std::move(p)});
}

// ---- literals ------------------------------------------------------------------------------

// Matches the rest r of the literal s0 piece by piece, each piece transformed by f (none: as it
// is) before it is compared; the value is the input's slice. A transformed piece that is empty
// fails. The form without f is the one `string` uses.
using Transform = Text (*)(const Text&);
Out<Text> stringSuspended(Transform f, const Text& s0, const Text& r, const Buf& t, Pos pos, More more, const Lose& lose,
                          const Succ<Text>& succ);
Out<Text> stringSuspended(const Text& s0, const Text& r, const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Text>& succ);

namespace detail {
struct Literal {
    Text s;
    bool prefixMatches(const Buf& t, Pos pos, Int m) const noexcept {
        return m <= 0 || std::memcmp(t.units() + pos.fromPos, s.bytes(), static_cast<std::size_t>(m)) == 0;
    }
    Out<Text> run(const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Text>& succ) const {
        Int n = s.length, m = t.length() - pos.fromPos;
        if (n <= m) {
            if (prefixMatches(t, pos, n)) return succ(t, Pos{pos.fromPos + n}, more, n ? slice(t, pos.fromPos, n) : Data::Text::Internal::empty());
            return lose(t, pos, more, {}, Zephran::Internal::stringMessage());
        }
        if (!prefixMatches(t, pos, m)) return lose(t, pos, more, {}, Zephran::Internal::stringMessage());
        return stringSuspended(s, Text(s.array, s.offset + m, n - m), t, pos, more, lose, succ);
    }
    Step direct(const Buf& t, Pos& pos, More more, DCtx& c, std::optional<Text>& out) const {
        Int n = s.length, m = t.length() - pos.fromPos;
        if (n <= m) {
            if (!prefixMatches(t, pos, n)) return c.fail(pos, Zephran::Internal::stringMessage());
            out = n ? slice(t, pos.fromPos, n) : Data::Text::Internal::empty();
            pos.fromPos += n;
            return Step::Ok;
        }
        if (!prefixMatches(t, pos, m)) return c.fail(pos, Zephran::Internal::stringMessage());
        return lackInput(pos, more, c);
    }
};
} // namespace detail

// The literal s, compared by code units in place.
inline auto string(Text s) {
    detail::Literal l{std::move(s)};
    return prim<Text>([l](const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Text>& succ) { return l.run(t, pos, more, lose, succ); },
                      [l](const Buf& t, Pos& pos, More more, DCtx& c, std::optional<Text>& out) { return l.direct(t, pos, more, c, out); });
}
inline auto fromString(std::u32string_view s) { return string(Data::Text::pack(String(s))); }

// A line end: U+000A, or U+000D U+000A.
Parser<Unit> endOfLine();

// ---- case-insensitive matching -------------------------------------------------------------

// The literal under full case folding: the shortest stretch of 0 to n characters (n those of
// the folded literal) whose folding equals the literal's; the value is the input's stretch.
Parser<Text> stringCI(const Text& literal);

// The character c, an ASCII letter in either case; the failure names the other case.
inline auto asciiCharCI(Char c) {
    Char other = c >= U'A' && c <= U'Z' ? c + 32 : c >= U'a' && c <= U'z' ? c - 32 : c;
    return detail::labelledTest([c, other](Char x) { return x == c || x == other; }, detail::shownChar(U"", other));
}
// The literal, ASCII letters in either case, every other character exactly.
Parser<Text> asciiCI(const Text& literal);

// ---- scanners ------------------------------------------------------------------------------

// The outcome of scanning one piece: every character accepted (Continue), or one refused
// (Finished: the state it was refused in, the characters accepted, the rest of the piece).
template <class S>
struct Continue {
    S state;
};
template <class S>
struct Finished {
    S state;
    Int count;
    Text rest;
};
template <class S>
using Scan = std::variant<Continue<S>, Finished<S>>;

namespace detail {
// One pass from i: the end of the accepted characters, the state, whether one was refused.
template <class S, class P>
std::tuple<Int, S, bool> scanPass(const Buf& t, Int i, S s, const P& p) {
    while (auto e = charAt(t, Pos{i})) {
        std::optional<S> next = p(s, e->first);
        if (!next) return {i, std::move(s), true};
        s = std::move(*next);
        i += e->second;
    }
    return {i, std::move(s), false};
}
template <class S, class P>
struct ScanPass {
    P p;
    std::pair<Int, S> operator()(const Buf& t, Int i, S s) const {
        auto [e, st, refused] = scanPass(t, i, std::move(s), p);
        return {e, std::move(st)};
    }
};
} // namespace detail

// Scans with the step p from s0 and hands the final state and the pieces (newest first) to
// finish, whose parser runs on from there.
template <class F, class S, class P, class R = typename std::decay_t<std::invoke_result_t<const F&, const S&, const PieceList&>>::Value>
Parser<R> scan_(F finish, S s0, P p) {
    return Prims::scanWith<Text, R>(std::move(finish), std::move(s0), detail::ScanPass<S, P>{std::move(p)});
}
// The text accepted by the step p from the state s0.
template <class S, class P>
auto scan(S s0, P p) {
    return Prims::scanner<Text, false>(std::move(s0), detail::ScanPass<S, P>{std::move(p)});
}
// The text accepted, with the final state.
template <class S, class P>
auto runScanner(S s0, P p) {
    return Prims::scanner<Text, true>(std::move(s0), detail::ScanPass<S, P>{std::move(p)});
}

} // namespace qz::Data::Zephran::Text::Internal

namespace qz::Data::String_ {
template <>
struct IsStringInstance<Zephran::Text::Internal::Parser<Data::Text::Internal::Text>> {
    static Zephran::Text::Internal::Parser<Data::Text::Internal::Text> fromString(std::u32string_view s) {
        return Zephran::Text::Internal::fromString(s);
    }
};
} // namespace qz::Data::String_
