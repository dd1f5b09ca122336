/*
 * Builds text parsers that match by character while keeping their position in UTF-8 code units.
 * The parsers made with makeParser get two forms of one match: a continuation-passing form that
 * can wait for more input and then carry on, and a direct form that looks at buffered input and
 * returns a Step. A wait threads the grown buffer, position and flag through the success and
 * failure continuations, so state lives in their captures and not in globals. The two forms must
 * accept the same input and fail with the same message, so a change to one needs its twin changed
 * too.
 */
#include "Data/Zephran/Text/Internal.hpp"

namespace qz::Data::Zephran::Text::Internal {

Out<Text> failK(const Buffer<Text>& t, Pos pos, More more, const Contexts& cs, const String& msg) {
    return Zephran::Internal::finalFail<Text>(t, pos, more, cs, msg);
}


namespace {
// The lead unit alone gives the width: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4. A
// continuation unit such as 0x80 would be taken for a two-unit lead, so c must be the first unit
// of a character.
Int leadWidth(Word8 c) noexcept { return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }
} // namespace

// Advances k in place and stops on a character boundary. On false, k still describes the whole
// characters found, so the caller can pass it back once more input is there. With n = 2 over "aéb"
// from 0, k.end goes 0, 1, 3. An n at or below k.count succeeds without reading.
bool countChars(const Buf& t, Int n, CharCount& k) noexcept {
    const Word8* u = t.units();
    Int len = t.length();
    while (k.count < n) {
        // This test has to come before the lead unit is read, as k.end may equal len.
        if (k.end >= len) return false;
        Int w = leadWidth(u[k.end]);
        if (w > len - k.end) return false; // a character cut short: never for whole texts
        k.end += w;
        ++k.count;
    }
    return true;
}

// k.end is an index into the whole buffer, not an offset from pos, and it stays usable because new
// input is added behind what was counted.
Out<Text> ensureSuspendedFrom(Int n, CharCount k, const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Counted>& succ) {
    return Zephran::Internal::demand<Text, false>(
        t, pos, more, lose, Succ<Unit>([n, k, lose, succ](const Buf& t1, Pos p1, More m1, const Unit&) {
            // The captured k is const and must stay as it was, so that resuming the same
            // continuation twice starts from the same count.
            CharCount k1 = k;
            // The length handed on is relative to p1: with p1 at 4 and k1.end at 7 it is 3.
            // Callers add it to the position themselves.
            if (countChars(t1, n, k1)) return succ(t1, p1, m1, Counted(k1.end - p1.fromPos, slice(t1, p1.fromPos, k1.end - p1.fromPos)));
            return ensureSuspendedFrom(n, k1, t1, p1, m1, lose, succ);
        }));
}
Out<Text> ensureSuspendedRun(Int n, const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Counted>& succ) {
    return ensureSuspendedFrom(n, CharCount{pos.fromPos, 0}, t, pos, more, lose, succ);
}

Parser<Counted> ensureSuspended(Int n) {
    return Zephran::Internal::Types::makeParser<Counted, Text>(
        [n](const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Counted>& succ) {
            return ensureSuspendedRun(n, t, pos, more, lose, succ);
        },
        [](const Buf&, Pos& pos, More more, DCtx& c, std::optional<Counted>&) { return lackInput(pos, more, c); });
}

Parser<Text> take(Int n) {
    // A negative count becomes 0, which countChars accepts at once, so such a parser yields an
    // empty slice and never waits.
    Int k = std::max<Int>(n, 0);
    return Zephran::Internal::Types::makeParser<Text, Text>(
        [k](const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Text>& succ) {
            CharCount c{pos.fromPos, 0};
            if (countChars(t, k, c)) return succ(t, Pos{c.end}, more, slice(t, pos.fromPos, c.end - pos.fromPos));
            // Hands over the partial count c. For three characters with "é" buffered, c is {2, 1};
            // after "ab" arrives the count ends at 4, and the position moves on by those 4 code
            // units.
            return ensureSuspendedFrom(k, c, t, pos, more, lose, Succ<Counted>([succ](const Buf& t1, Pos p1, More m1, const Counted& r) {
                                           return succ(t1, Pos{p1.fromPos + r.first}, m1, r.second);
                                       }));
        },
        [k](const Buf& t, Pos& pos, More more, DCtx& c, std::optional<Text>& out) {
            CharCount n{pos.fromPos, 0};
            if (!countChars(t, k, n)) return lackInput(pos, more, c);
            out = slice(t, pos.fromPos, n.end - pos.fromPos);
            pos.fromPos = n.end;
            return Step::Ok;
        });
}

Parser<Text> takeText() { return Prims::takeRestBy<Text, Text>(&joinPieces); }
Parser<LazyText> takeLazyText() {
    // The pieces become the chunks of the lazy text without being joined, but the list is newest
    // first and has to be put in order.
    return Prims::takeRestBy<Text, LazyText>([](const PieceList& l) { return Data::Text::Lazy::fromChunks(piecesInOrder(l)); });
}


namespace detail {
std::shared_ptr<const String> shownChar(const char32_t* prefix, Char c) {
    String s = prefix;
    qz::showsPrec(0, c, s);
    return std::make_shared<const String>(std::move(s));
}
std::shared_ptr<const String> name(const char32_t* s) { return std::make_shared<const String>(s); }
} // namespace detail

Parser<std::optional<Char>> peekChar() {
    using V = std::optional<Char>;
    return Zephran::Internal::Types::makeParser<V, Text>(
        [](const Buf& t, Pos pos, More more, const Lose&, const Succ<V>& succ) -> Out<Text> {
            if (auto e = charAt(t, pos)) return succ(t, pos, more, V(e->first));
            // The end of input is a value here and not a failure, which is why the failure
            // continuation goes unused.
            if (more == Complete) return succ(t, pos, more, V());
            // Suspends by hand so that an empty piece can lead to succ. Passing Complete on tells
            // later parsers that the input has ended.
            return OPartial<Text>{Fn<Out<Text>(const Text&)>([t, pos, succ](const Text& s) {
                if (s.length <= 0) return succ(t, pos, Complete, V());
                Buf t1 = t.append(s);
                auto e = charAt(t1, pos);
                return succ(t1, pos, Incomplete, e ? V(e->first) : V());
            })};
        },
        [](const Buf& t, Pos& pos, More more, DCtx&, std::optional<V>& out) {
            // The outer optional says that the parser succeeded, the inner one whether there was a
            // character. The bare emplace() below therefore means success with nothing, not an
            // unset result.
            if (auto e = charAt(t, pos)) out.emplace(e->first);
            else if (more == Complete) out.emplace();
            else return Step::Suspend;
            return Step::Ok;
        });
}

ClassTest inClass(const String& s) { return {std::make_shared<const FastSet::FastSet>(FastSet::charClass(s)), false}; }
ClassTest notInClass(const String& s) { return {std::make_shared<const FastSet::FastSet>(FastSet::charClass(s)), true}; }

// Expects the buffered input from pos to have matched s0 up to where r begins. The position stays
// at the start of the literal until r is used up, so the final slice covers the pieces too. For
// "hello" with "he" buffered, r is "llo"; piece "l" leaves "lo", and piece "lo!" finishes with "!"
// unconsumed.
Out<Text> stringSuspended(Transform f, const Text& s0, const Text& r, const Buf& t, Pos pos, More more, const Lose& lose,
                          const Succ<Text>& succ) {
    return Zephran::Internal::demand<Text, true>(
        t, pos, more, lose, Succ<Text>([f, s0, r, lose, succ](const Buf& t1, Pos p1, More m1, const Text& piece) -> Out<Text> {
            const Text c = f ? f(piece) : piece;
            // A piece may be shorter than the rest, or run past it; only the common length is
            // compared.
            Int k = std::min(c.length, r.length);
            if (k <= 0 || std::memcmp(c.bytes(), r.bytes(), static_cast<std::size_t>(k)) != 0)
                return lose(t1, p1, m1, {}, Zephran::Internal::stringMessage());
            if (k == r.length) return succ(t1, Pos{p1.fromPos + s0.length}, m1, slice(t1, p1.fromPos, s0.length));
            return stringSuspended(f, s0, Text(r.array, r.offset + k, r.length - k), t1, p1, m1, lose, succ);
        }));
}
Out<Text> stringSuspended(const Text& s0, const Text& r, const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Text>& succ) {
    return stringSuspended(nullptr, s0, r, t, pos, more, lose, succ);
}

namespace {
// Allocated once and never destroyed, so the reference stays valid even while other statics are
// torn down at exit.
const detail::Literal& crlf() {
    static const auto& l = *new detail::Literal{Data::Text::pack(U"\r\n")};
    return l;
}
Out<Text> crlfThenUnit(const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Unit>& succ) {
    return crlf().run(t, pos, more, lose, Succ<Text>([succ](const Buf& t1, Pos p1, More m1, const Text&) { return succ(t1, p1, m1, Unit{}); }));
}
// Reads the unit at pos unchecked, so at least one must be buffered there. A lone U+000D at the
// buffer's end goes to the literal match, which waits for the U+000A.
Out<Text> endOfLineAt(const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Unit>& succ) {
    if (t.units()[pos.fromPos] == 0x0A) return succ(t, Pos{pos.fromPos + 1}, more, Unit{});
    return crlfThenUnit(t, pos, more, lose, succ);
}
} // namespace

Parser<Unit> endOfLine() {
    return Zephran::Internal::Types::makeParser<Unit, Text>(
        [](const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Unit>& succ) {
            if (pos.fromPos < t.length()) return endOfLineAt(t, pos, more, lose, succ);
            // If no character arrives, the wait's own contexts and message are dropped and the
            // literal match reports the outcome instead.
            return ensureSuspendedRun(1, t, pos, more,
                                      Lose([lose, succ](const Buf& t1, Pos p1, More m1, const Contexts&, const String&) {
                                          return crlfThenUnit(t1, p1, m1, lose, succ);
                                      }),
                                      Succ<Counted>([lose, succ](const Buf& t1, Pos p1, More m1, const Counted&) {
                                          return endOfLineAt(t1, p1, m1, lose, succ);
                                      }));
        },
        [](const Buf& t, Pos& pos, More more, DCtx& c, std::optional<Unit>& out) {
            if (pos.fromPos < t.length() && t.units()[pos.fromPos] == 0x0A) {
                ++pos.fromPos;
                out.emplace();
                return Step::Ok;
            }
            std::optional<Text> m;
            // Also covers an empty rest: the literal is longer than what is buffered, so it
            // reports the lack of input. It moves pos itself on success.
            Step s = crlf().direct(t, pos, more, c, m);
            if (s == Step::Ok) out.emplace();
            return s;
        });
}

} // namespace qz::Data::Zephran::Text::Internal

namespace qz::Data::Zephran::Text::Internal {

namespace {
const String& stringCIMessage() {
    static const String& s = *new String(U"Failed reading: stringCI");
    return s;
}

// Built once per parser and shared with its suspended continuations. The bound n has to come from
// the folded text, since folding can lengthen it: "Straße" has 6 characters but folds to "strasse"
// with 7, and the input "STRASSE" must still be reached.
struct Folded {
    Text literal;
    Text folded;
    Int n; // characters of the folded literal
};

// Compares whole texts, not prefixes; equal lengths are required before memcmp reads either side.
bool foldsTo(const Text& stretch, const Folded& f) {
    Text x = Data::Text::toCaseFold(stretch);
    return x.length == f.folded.length && (x.length == 0 || std::memcmp(x.bytes(), f.folded.bytes(), static_cast<std::size_t>(x.length)) == 0);
}

// Trying lengths upward from i is what makes the shortest stretch win. At i = 0 nothing is read,
// so a literal with an empty folding succeeds without input.
Out<Text> stringCIFrom(const std::shared_ptr<const Folded>& f, Int i, const Buf& t, Pos p, More more, const Lose& lose, const Succ<Text>& succ) {
    for (;; ++i) {
        if (i > f->n) return lose(t, p, more, {}, stringCIMessage());
        CharCount k{p.fromPos, 0};
        // Waits for just i characters, not n, so a shorter match is not held up by input it does
        // not need. Once they arrive this length is tested, and the search resumes at i + 1.
        if (!countChars(t, i, k))
            return ensureSuspendedFrom(i, k, t, p, more, lose, Succ<Counted>([f, i, lose, succ](const Buf& t1, Pos p1, More m1, const Counted& c) {
                                           if (foldsTo(c.second, *f)) return succ(t1, Pos{p1.fromPos + c.first}, m1, c.second);
                                           return stringCIFrom(f, i + 1, t1, p1, m1, lose, succ);
                                       }));
        Text stretch = k.end > p.fromPos ? slice(t, p.fromPos, k.end - p.fromPos) : Data::Text::Internal::empty();
        if (foldsTo(stretch, *f)) return succ(t, Pos{k.end}, more, stretch);
    }
}
} // namespace

Parser<Text> stringCI(const Text& literal) {
    Text folded = Data::Text::toCaseFold(literal);
    auto f = std::make_shared<const Folded>(Folded{literal, folded, Data::Text::length(folded)});
    return Zephran::Internal::Types::makeParser<Text, Text>(
        [f](const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Text>& succ) { return stringCIFrom(f, 0, t, pos, more, lose, succ); },
        [f](const Buf& t, Pos& pos, More more, DCtx& c, std::optional<Text>& out) {
            for (Int i = 0; i <= f->n; ++i) {
                CharCount k{pos.fromPos, 0};
                // Input that runs out before length n is reported through lackInput, not as a
                // stringCI failure: "ab" against "x" stops here at i = 2. pos has not moved.
                if (!countChars(t, i, k)) return lackInput(pos, more, c);
                Text stretch = k.end > pos.fromPos ? slice(t, pos.fromPos, k.end - pos.fromPos) : Data::Text::Internal::empty();
                if (foldsTo(stretch, *f)) {
                    out = stretch;
                    pos.fromPos = k.end;
                    return Step::Ok;
                }
            }
            return c.fail(pos, stringCIMessage());
        });
}

namespace {
// For a character that is not an ASCII letter, other equals c, so the two comparisons amount to an
// exact match.
struct CIChar {
    Char c, other;
    std::shared_ptr<const String> label;
};
using CIChain = std::shared_ptr<const std::vector<CIChar>>;

// Characters before j have already matched between start and p. start is carried along so that the
// result can be cut from the input, keeping the input's own case.
Out<Text> asciiCIFrom(const CIChain& chain, std::size_t j, Pos start, const Buf& t, Pos p, More more, const Lose& lose, const Succ<Text>& succ) {
    for (; j < chain->size(); ++j) {
        const CIChar& x = (*chain)[j];
        auto e = charAt(t, p);
        // Character j is still untested, so the resumed call takes the same j.
        if (!e)
            return ensureSuspendedRun(1, t, p, more, labelled(lose, x.label),
                                      Succ<Counted>([chain, j, start, lose, succ](const Buf& t1, Pos p1, More m1, const Counted&) {
                                          return asciiCIFrom(chain, j, start, t1, p1, m1, lose, succ);
                                      }));
        // Fails at the mismatching character, not at start: "ab" against "Ax" fails one unit in,
        // under the label for B.
        if (e->first != x.c && e->first != x.other) return lose(t, p, more, {*x.label}, Zephran::Internal::satisfyMessage());
        p.fromPos += e->second;
    }
    return succ(t, p, more, slice(t, start.fromPos, p.fromPos - start.fromPos));
}
} // namespace

Parser<Text> asciiCI(const Text& literal) {
    std::vector<CIChar> v;
    for (Char c : Data::Text::toList(literal)) {
        Char other = c >= U'A' && c <= U'Z' ? c + 32 : c >= U'a' && c <= U'z' ? c - 32 : c;
        v.push_back({c, other, detail::shownChar(U"", other)});
    }
    CIChain chain = std::make_shared<const std::vector<CIChar>>(std::move(v));
    return Zephran::Internal::Types::makeParser<Text, Text>(
        [chain](const Buf& t, Pos pos, More more, const Lose& lose, const Succ<Text>& succ) {
            return asciiCIFrom(chain, 0, pos, t, pos, more, lose, succ);
        },
        [chain](const Buf& t, Pos& pos, More more, DCtx& c, std::optional<Text>& out) {
            // Works on a copy, so the caller's pos moves only when the whole literal has matched.
            Pos p = pos;
            for (const CIChar& x : *chain) {
                auto e = charAt(t, p);
                Step s;
                if (!e) {
                    // A suspension is not a failure and leaves before a label is added; a failure
                    // for lack of input falls through and gets one.
                    if ((s = lackInput(p, more, c)) == Step::Suspend) return s;
                } else if (e->first != x.c && e->first != x.other) {
                    s = c.fail(p, Zephran::Internal::satisfyMessage());
                } else {
                    p.fromPos += e->second;
                    continue;
                }
                // Stores a bare pointer; the label is owned by the chain that this closure holds.
                c.cs.push_back(x.label.get());
                return s;
            }
            out = slice(t, pos.fromPos, p.fromPos - pos.fromPos);
            pos = p;
            return Step::Ok;
        });
}

} // namespace qz::Data::Zephran::Text::Internal
