#pragma once
// The byte-string parser and how a run over a strict byte string starts and ends.
#include "Data/ByteString.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Typeable.hpp"
#include "Data/Zephran/ByteString/FastSet.hpp"
#include "Data/Zephran/Internal.hpp"
#include "Data/Zephran/Internal/Prims.hpp"
#include "Foreign/Storable.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace qz::Data::Zephran::ByteString::Internal {

// The character type, not the namespace Data::Char of the character tests.
using Char = qz::Char;

using Data::ByteString::ByteString;
using Zephran::Internal::Types::Buffer;
using Zephran::Internal::Types::Contexts;
using Zephran::Internal::Types::IResult;
using Zephran::Internal::Types::More;
using Zephran::Internal::Types::Out;
using Zephran::Internal::Types::Pos;

template <class A>
using Parser = Zephran::Internal::Types::Parser<ByteString, A>;
using Result = Out<ByteString>;

// The final continuations: the leftover is the buffer's contents from the position on.
Out<ByteString> failK(const Buffer<ByteString>& t, Pos pos, More more, const Contexts& cs, const String& msg);
template <class A>
Out<ByteString> successK(const Buffer<ByteString>& t, Pos pos, More more, const A& a) {
    return Zephran::Internal::finalSuccess<ByteString, A>(t, pos, more, a);
}

// Runs p over s from position 0 with the flag Incomplete; the outcome may be Partial.
template <class A>
IResult<ByteString, A> parse(const Parser<A>& p, const ByteString& s) {
    return Zephran::Internal::runBuffer(p, Buffer<ByteString>(s));
}

// The byte-string forms of the input operations.
inline Parser<Unit> demandInput() { return Zephran::Internal::demandInput<ByteString>(); }
inline Parser<ByteString> demandInput_() { return Zephran::Internal::demandInput_<ByteString>(); }
inline Parser<Unit> endOfInput() { return Zephran::Internal::endOfInput<ByteString>(); }
// Suspends whatever the flag: an empty piece calls lose with Complete, a piece succ with it
// appended and Incomplete.
inline Out<ByteString> prompt(const Buffer<ByteString>& t, Pos pos, More more, Zephran::Internal::Lose3<ByteString> lose,
                              Zephran::Internal::Succ3<ByteString> succ) {
    return Zephran::Internal::prompt<ByteString>(t, pos, more, std::move(lose), std::move(succ));
}
// Asks for input until a byte is there at pos, then tests it: succ with the byte, consumed,
// or "satisfyElem" at pos; "not enough input" once the input has ended.
template <class P>
Out<ByteString> satisfySuspended(P p, const Buffer<ByteString>& t, Pos pos, More more,
                                 const Zephran::Internal::Types::FailK<ByteString>& lose,
                                 const Zephran::Internal::Types::SuccK<ByteString, Word8>& succ) {
    return Zephran::Internal::satisfySuspended<ByteString>(std::move(p), t, pos, more, lose, succ);
}

// Runs p over s from position 0 with the flag Complete: Right of the value, or Left of the
// joined contexts and message.
template <class A>
Either<String, A> parseOnly(const Parser<A>& p, const ByteString& s) {
    return Zephran::Internal::parseOnlyChunk(p, s);
}


// ---- the primitives ------------------------------------------------------------------------
//
// Each primitive has both forms: the run on continuations, which suspends with Partial where
// the buffered input does not decide it, and the direct form, which decides buffered input
// and stops with Suspend otherwise (the continuations then run from the same position).

// The buffer itself, which the constructor Buffer::Buf converts to.
using Buf = Buffer<ByteString>;
using Lose = Zephran::Internal::Types::FailK<ByteString>;
template <class A>
using Succ = Zephran::Internal::Types::SuccK<ByteString, A>;
using Zephran::Internal::Types::DCtx;
using Zephran::Internal::Types::Step;
using Zephran::Internal::Types::Typed;
using LazyByteString = Data::ByteString::Lazy::ByteString;
using Zephran::Internal::Types::Complete;
using Zephran::Internal::Types::Incomplete;
using Zephran::Internal::Types::OPartial;
using Zephran::Internal::Fn;

using Zephran::Internal::satisfyMessage;
using Zephran::Internal::satisfyWithMessage;
using Zephran::Internal::skipMessage;
using Zephran::Internal::stringMessage;
using Zephran::Internal::takeWhile1Message;
using Zephran::Internal::notEnoughInput;

namespace Prims = Zephran::Internal::Prims;
// The n bytes of the buffer from position p (both checked by the caller).
inline ByteString slice(const Buf& t, Int p, Int n) { return Prims::sliceOf<ByteString>(t, p, n); }
// Whether n bytes are buffered at p: compared as n <= length - p, which no count can wrap.
inline bool buffered(const Buf& t, Pos p, Int n) noexcept { return n <= t.length() - p.fromPos; }

template <class A, class R, class D>
auto prim(R run, D d) {
    return Prims::prim<ByteString, A>(std::move(run), std::move(d));
}

using Pieces = Prims::Pieces<ByteString>;
using PieceList = Prims::PieceList<ByteString>;
using Prims::cons;
inline ByteString joinPieces(const PieceList& l) { return Prims::joinPieces(l); }
inline std::vector<ByteString> piecesInOrder(const PieceList& l) { return Prims::piecesInOrder(l); }

// Waits for n bytes at pos: asks for a piece first, whatever is buffered, and again until
// n bytes are there; succeeds with them, not consumed.
Out<ByteString> ensureSuspendedRun(Int n, const Buf& t, Pos pos, More more, const Lose& lose, const Succ<ByteString>& succ);
Parser<ByteString> ensureSuspended(Int n);

// f(buffer, pos, more, address of k bytes at pos), at once when they are buffered.
template <class F>
Out<ByteString> withBytes(Int k, const Buf& t, Pos pos, More more, const Lose& lose, const F& f) {
    if (buffered(t, pos, k)) return f(t, pos, more, t.units() + pos.fromPos);
    return ensureSuspendedRun(k, t, pos, more, lose, Succ<ByteString>([f](const Buf& t1, Pos p1, More m1, const ByteString& b) {
                                  return f(t1, p1, m1, b.data());
                              }));
}
// The direct form's wait for k bytes: fails at the end of input, else suspends.
inline Step lackBytes(Pos pos, More more, DCtx& c) { return Prims::lackInput(pos, more, c); }

using Prims::labelled;

// One byte read and tested: f gives the value, or nothing to fail with msg (under label,
// when there is one, as are the end-of-input failures). Advance: whether the byte is consumed.
template <class A, bool Advance = true, class F>
auto oneByte(F f, const String* msg, std::shared_ptr<const String> label = nullptr) {
    auto run = [f, msg, label](const Buf& t, Pos pos, More more, const Lose& lose0, const Succ<A>& succ) {
        Lose lose = label ? labelled(lose0, label) : lose0;
        return withBytes(1, t, pos, more, lose, [f, msg, lose, succ](const Buf& t1, Pos p1, More m1, const Word8* b) {
            if (std::optional<A> v = f(*b)) return succ(t1, Pos{p1.fromPos + (Advance ? 1 : 0)}, m1, *v);
            return lose(t1, p1, m1, {}, *msg);
        });
    };
    auto direct = [f, msg, label](const Buf& t, Pos& pos, More more, DCtx& c, std::optional<A>& out) {
        Step s;
        if (pos.fromPos < t.length()) {
            if ((out = f(t.units()[pos.fromPos]))) {
                pos.fromPos += Advance ? 1 : 0;
                return Step::Ok;
            }
            s = c.fail(pos, *msg);
        } else if ((s = lackBytes(pos, more, c)) == Step::Suspend) return s;
        if (label) c.cs.push_back(label.get());
        return s;
    };
    return prim<A>(std::move(run), std::move(direct));
}

template <class P>
auto satisfy(P p) {
    return oneByte<Word8>([p](Word8 b) { return p(b) ? std::optional<Word8>(b) : std::nullopt; }, &satisfyMessage());
}
template <class F, class P, class A = std::decay_t<std::invoke_result_t<const F&, Word8>>>
auto satisfyWith(F f, P p) {
    return oneByte<A>([f, p](Word8 b) {
        A v = f(b);
        return p(v) ? std::optional<A>(std::move(v)) : std::nullopt;
    }, &satisfyWithMessage());
}
template <class P>
auto skip(P p) {
    return oneByte<Unit>([p](Word8 b) { return p(b) ? std::optional<Unit>(Unit{}) : std::nullopt; }, &skipMessage());
}
namespace detail {
inline std::optional<Word8> justByte(Word8 b) { return b; }
} // namespace detail
inline auto anyWord8() { return oneByte<Word8>(&detail::justByte, &satisfyMessage()); }
inline auto peekWord8_() { return oneByte<Word8, false>(&detail::justByte, &satisfyMessage()); }
std::shared_ptr<const String> word8Label(bool negated, Word8 c);
inline auto word8(Word8 c) {
    return oneByte<Word8>([c](Word8 b) { return b == c ? std::optional<Word8>(b) : std::nullopt; }, &satisfyMessage(),
                          word8Label(false, c));
}
inline auto notWord8(Word8 c) {
    return oneByte<Word8>([c](Word8 b) { return b != c ? std::optional<Word8>(b) : std::nullopt; }, &satisfyMessage(),
                          word8Label(true, c));
}
// Just the byte at the position, or nothing at the end of input; never consumes.
Parser<std::optional<Word8>> peekWord8();

// Byte tests from class strings: the set is built once, when the test is made.
struct ClassTest {
    FastSet::FastSet set;
    bool negated;
    bool operator()(Word8 b) const noexcept { return set.member(b) != negated; }
};
inline ClassTest inClass(const String& s) { return {FastSet::charClass(s), false}; }
inline ClassTest notInClass(const String& s) { return {FastSet::charClass(s), true}; }

// ---- the whole remaining input -------------------------------------------------------------

// The bytes p consumed, with its value.
using Prims::match;

// All remaining input, once the end of input is signalled.
Parser<ByteString> takeByteString();
Parser<LazyByteString> takeLazyByteString();
// The buffered bytes from the position on, not consumed; nothing at the end of input.
Parser<std::optional<ByteString>> getChunk();

// ---- runs of bytes -------------------------------------------------------------------------

namespace detail {
// The end of the run from i of bytes passing p. Kernel: p is the library's own and may be
// tested on bytes past the run; a caller's test sees each byte once, never past the run.
template <bool Kernel, class P>
[[gnu::always_inline]] inline Int runEnd(const Buf& t, Int i, const P& p) {
    Int n = t.length();
    const Word8* u = t.units();
    if constexpr (Kernel) {
        if (i < n) i += static_cast<Int>(Zephran::Internal::spanWhilePure(u + i, static_cast<std::size_t>(n - i), p));
    } else {
        while (i < n && p(u[i])) ++i;
    }
    return i;
}

// The run end of a test, for the shared run algorithms.
template <bool Kernel, class P>
struct RunEnd {
    P p;
    [[gnu::always_inline]] Int operator()(const Buf& t, Int i) const { return runEnd<Kernel>(t, i, p); }
};

template <class P>
struct Not {
    P p;
    [[gnu::always_inline]] bool operator()(Word8 b) const { return !p(b); }
};
} // namespace detail

// The byte tests of this library, which the runs test sixteen bytes at a time.
template <class P>
struct OwnTest : P {};
template <class P>
OwnTest(P) -> OwnTest<P>;
template <class P>
inline constexpr bool ownTest = std::is_same_v<P, ClassTest>;
template <class P>
inline constexpr bool ownTest<OwnTest<P>> = true;
template <class P>
inline constexpr bool ownTest<detail::Not<P>> = ownTest<P>;

// The longest run of bytes passing p (takeTill: failing p); skipWhile consumes it.
template <class P>
auto takeWhile(P p) {
    return Prims::runWhile<ByteString, true>(detail::RunEnd<ownTest<P>, P>{std::move(p)});
}
template <class P>
auto takeTill(P p) {
    return Prims::runWhile<ByteString, true>(detail::RunEnd<ownTest<P>, detail::Not<P>>{{std::move(p)}});
}
template <class P>
auto skipWhile(P p) {
    return Prims::runWhile<ByteString, false>(detail::RunEnd<ownTest<P>, P>{std::move(p)});
}
// As takeWhile, but the run holds a byte: "Failed reading: takeWhile1" otherwise.
template <class P>
auto takeWhile1(P p) {
    return Prims::takeWhile1By<ByteString>(detail::RunEnd<ownTest<P>, P>{std::move(p)});
}

// ---- scanners -----------------------------------------------------------------------------

// One pass of a scan over the buffered bytes: the bytes accepted and the state after them.
template <class S>
struct T {
    Int count;
    S state;
};
// T's type constructor, of kind Type -> Type.
const Data::Typeable::TyCon& tTyCon();

namespace detail {
// The pass from i: the step p is called on each byte until it gives nothing.
template <class S, class P>
T<S> scanPass(const Buf& t, Int i, S s, const P& p) {
    Int n = t.length(), j = i;
    const Word8* u = t.units();
    while (j < n) {
        std::optional<S> next = p(s, u[j]);
        if (!next) break;
        s = std::move(*next);
        ++j;
    }
    return {j - i, std::move(s)};
}

template <class S, class P>
struct ScanPass {
    P p;
    std::pair<Int, S> operator()(const Buf& t, Int i, S s) const {
        T<S> r = scanPass(t, i, std::move(s), p);
        return {i + r.count, std::move(r.state)};
    }
};
} // namespace detail

// Scans with the step p from the state s0 and hands the final state and the pieces (newest
// first, one per pass, empty ones included) to f, whose parser runs on from there.
template <class F, class S, class P, class R = typename std::decay_t<std::invoke_result_t<const F&, const S&, const PieceList&>>::Value>
Parser<R> scan_(F f, S s0, P p) {
    return Prims::scanWith<ByteString, R>(std::move(f), std::move(s0), detail::ScanPass<S, P>{std::move(p)});
}

// The bytes accepted by the step p from the state s0.
template <class S, class P>
auto scan(S s0, P p) {
    return Prims::scanner<ByteString, false>(std::move(s0), detail::ScanPass<S, P>{std::move(p)});
}
// The bytes accepted, with the final state.
template <class S, class P>
auto runScanner(S s0, P p) {
    return Prims::scanner<ByteString, true>(std::move(s0), detail::ScanPass<S, P>{std::move(p)});
}

const String& takeWhileIncludingEnd();
const String& takeWhileIncAccEnd();
ByteString snocPieces(const PieceList& l, Word8 b);

namespace detail {
// Bytes of the run (end: its end from a position) and the first byte after it; acc: a piece
// has arrived since the start; e: the end of the run from pos, found already.
template <class E>
Out<ByteString> includingTo(const E& end, PieceList l, bool acc, const Buf& t, Pos pos, Int e, More more, const Lose& lose,
                            const Succ<ByteString>& succ) {
    l = cons(slice(t, pos.fromPos, e - pos.fromPos), std::move(l));
    if (e < t.length()) return succ(t, Pos{e + 1}, more, snocPieces(l, t.units()[e]));
    const String& msg = acc ? takeWhileIncAccEnd() : takeWhileIncludingEnd();
    if (more == Complete) return lose(t, Pos{e}, Complete, {}, msg);
    return OPartial<ByteString>{Fn<Out<ByteString>(const ByteString&)>([end, l, t, e, lose, succ, &msg](const ByteString& c) {
        if (c.empty()) return lose(t, Pos{e}, Complete, {}, msg);
        const Buf t1 = t.append(c);
        return includingTo(end, l, true, t1, Pos{e}, end(t1, e), Incomplete, lose, succ);
    })};
}
} // namespace detail

// The run of bytes passing p and the byte that ends it, as one new byte string.
template <class P>
auto takeWhileIncluding(P p) {
    Prims::LoopKey key = Prims::newLoopKey();
    detail::RunEnd<false, P> end{std::move(p)};
    auto run = [end, key](const Buf& t, Pos pos, More more, const Lose& lose, const Succ<ByteString>& succ) {
        return detail::includingTo(end, nullptr, false, t, pos, Prims::runEndAt<ByteString>(key, end, t, pos, more), more, lose, succ);
    };
    auto direct = [end, key](const Buf& t, Pos& pos, More more, DCtx& c, std::optional<ByteString>& out) {
        if (!Prims::mayRunDirectly(more, c)) return Step::Suspend;
        Int e = end(t, pos.fromPos);
        if (e == t.length()) {
            if (more == Incomplete) return Prims::stopRun<ByteString>(key, t, pos, e, more, c);
            return c.fail(Pos{e}, takeWhileIncludingEnd());
        }
        out = snocPieces(cons(slice(t, pos.fromPos, e - pos.fromPos), nullptr), t.units()[e]);
        pos.fromPos = e + 1;
        return Step::Ok;
    };
    return prim<ByteString>(std::move(run), std::move(direct));
}

// ---- literals and fixed lengths ------------------------------------------------------------

// 'A' to 'Z' lowered; every other byte as it is.
constexpr Word8 toLower(Word8 b) noexcept { return b >= 0x41 && b <= 0x5A ? static_cast<Word8>(b + 0x20) : b; }
ByteString lowerAll(const ByteString& s);

// Matches the rest r of the literal s0 piece by piece, each piece transformed by f (identity,
// or lowerAll for stringCI); the value is the input bytes of the literal.
using Transform = ByteString (*)(const ByteString&);
Out<ByteString> stringSuspended(Transform f, const ByteString& s0, const ByteString& r, const Buf& t, Pos pos, More more,
                                const Lose& lose, const Succ<ByteString>& succ);

namespace detail {
// The literal s, as given (CI false) or lowered, against the input lowered (CI true).
template <bool CI>
struct Literal {
    ByteString s;
    static bool eq(const Word8* in, const ByteString& s, std::size_t n) noexcept {
        if constexpr (CI) {
            for (std::size_t i = 0; i < n; ++i)
                if (toLower(in[i]) != s.data()[i]) return false;
            return true;
        } else {
            return n == 0 || in == s.data() || std::memcmp(in, s.data(), n) == 0;
        }
    }
    Out<ByteString> run(const Buf& t, Pos pos, More more, const Lose& lose, const Succ<ByteString>& succ) const {
        Int n = static_cast<Int>(s.size());
        const Word8* in = t.units() + pos.fromPos;
        if (buffered(t, pos, n)) {
            if (eq(in, s, s.size())) return succ(t, Pos{pos.fromPos + n}, more, slice(t, pos.fromPos, n));
            return lose(t, pos, more, {}, stringMessage());
        }
        Int m = t.length() - pos.fromPos;
        if (m > 0 && !eq(in, s, static_cast<std::size_t>(m))) return lose(t, pos, more, {}, stringMessage());
        return stringSuspended(CI ? &lowerAll : nullptr, s, s.unsafeSlice(static_cast<std::size_t>(m), s.size() - static_cast<std::size_t>(m)),
                               t, pos, more, lose, succ);
    }
    [[gnu::always_inline]] Step direct(const Buf& t, Pos& pos, More more, DCtx& c, std::optional<ByteString>& out) const {
        Int n = static_cast<Int>(s.size());
        const Word8* in = t.units() + pos.fromPos;
        if (buffered(t, pos, n)) {
            if (!eq(in, s, s.size())) return c.fail(pos, stringMessage());
            out = slice(t, pos.fromPos, n);
            pos.fromPos += n;
            return Step::Ok;
        }
        Int m = t.length() - pos.fromPos;
        if (m > 0 && !eq(in, s, static_cast<std::size_t>(m))) return c.fail(pos, stringMessage());
        return lackBytes(pos, more, c);
    }
};
template <bool CI>
auto literal(ByteString s) {
    Literal<CI> l{std::move(s)};
    return prim<ByteString>(
        [l](const Buf& t, Pos pos, More more, const Lose& lose, const Succ<ByteString>& succ) { return l.run(t, pos, more, lose, succ); },
        [l](const Buf& t, Pos& pos, More more, DCtx& c, std::optional<ByteString>& out) { return l.direct(t, pos, more, c, out); });
}
} // namespace detail

// The literal s; "string" at the first differing byte, "not enough input" when input ends.
inline auto string(ByteString s) { return detail::literal<false>(std::move(s)); }
// The literal s with ASCII letters of either case; the value is the input's bytes.
inline auto stringCI(const ByteString& s) { return detail::literal<true>(lowerAll(s)); }

// A line end: 0x0A, or 0x0D 0x0A.
Parser<Unit> endOfLine();

// The next max(n, 0) bytes, as a slice.
Parser<ByteString> take(Int n);

// A value of T read from its next bytes, copied to an aligned place first.
template <Foreign::Storable::Storable T>
Parser<T> storable() {
    Int k = std::max<Int>(Foreign::Storable::sizeOf<T>(), 0);
    // The read takes the bytes where they lie in the buffer: no copy, no alignment arranged
    // (the built-in instances read through memcpy, so any address does).
    auto read = [](const Word8* b) { return Foreign::Storable::peek<T>(b); };
    auto run = [k, read](const Buf& t, Pos pos, More more, const Lose& lose, const Succ<T>& succ) {
        return withBytes(k, t, pos, more, lose,
                         [k, read, succ](const Buf& t1, Pos p1, More m1, const Word8* b) { return succ(t1, Pos{p1.fromPos + k}, m1, read(b)); });
    };
    auto direct = [k, read](const Buf& t, Pos& pos, More more, DCtx& c, std::optional<T>& out) {
        if (!buffered(t, pos, k)) return lackBytes(pos, more, c);
        out = read(t.units() + pos.fromPos);
        pos.fromPos += k;
        return Step::Ok;
    };
    return Zephran::Internal::Types::plain(prim<T>(std::move(run), std::move(direct)));
}

} // namespace qz::Data::Zephran::ByteString::Internal

template <qz::Data::Typeable::Typeable S>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Zephran::ByteString::Internal::T<S>> {
    static SomeTypeRep typeRep() { return applyTyCon<S>(qz::Data::Zephran::ByteString::Internal::tTyCon()); }
};
