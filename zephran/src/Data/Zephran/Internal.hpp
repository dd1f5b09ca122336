#pragma once
// Asking for input, testing for its end, and taking one element. A `Partial` continuation
// given a non-empty piece appends it and goes on with the flag Incomplete; given an empty
// piece it records the end of input (Complete) and takes the end-of-input branch.
//
// Every operation is one template over the chunk type; the byte-string and text forms of
// Data/Zephran/ByteString/Internal.hpp and Data/Zephran/Text/Internal.hpp are its instances.
#include "Data/Zephran/Internal/Instances.hpp"
#include "Data/Zephran/Internal/Span.hpp"
#include "Data/Zephran/Internal/Types.hpp"

#include <optional>

namespace qz::Data::Zephran::Internal {

using Types::atBufferEnd;
using Types::Buffer;
using Types::bufferElemAt;
using Types::ChunkInstance;
using Types::Complete;
using Types::Contexts;
using Types::DCtx;
using Types::Done;
using Types::Elem;
using Types::Fail;
using Types::FailK;
using Types::Given;
using Types::Incomplete;
using Types::IResult;
using Types::makeParser;
using Types::mconcat;
using Types::More;
using Types::nullChunk;
using Types::ODone;
using Types::OPartial;
using Types::Out;
using Types::pappendChunk;
using Types::Parser;
using Types::Partial;
using Types::Pos;
using Types::retype;
using Types::showContexts;
using Types::Step;
using Types::SuccK;
using Types::Typed;
using Types::typed;

// The primitives' failure messages.
const String& satisfyMessage();
const String& satisfyWithMessage();
const String& skipMessage();
const String& takeWhile1Message();
const String& stringMessage();

inline const String& notEnoughInput() {
    static const String s = U"not enough input";
    return s;
}

template <class I>
using Lose3 = Fn<Out<I>(const Buffer<I>&, Pos, More)>;
template <class I>
using Succ3 = Fn<Out<I>(const Buffer<I>&, Pos, More)>;

// Always suspends; an empty piece calls lose with Complete, a piece succ with it appended.
template <class I>
Out<I> prompt(const Buffer<I>& t, Pos pos, More, Lose3<I> lose, Succ3<I> succ) {
    return OPartial<I>{Fn<Out<I>(const I&)>([t, pos, lose, succ](const I& s) {
        if (nullChunk(s)) return lose(t, pos, Complete);
        return succ(pappendChunk<I>(t, s), pos, Incomplete);
    })};
}

// The unit value, or the piece received (demandInput_), after asking for more input.
template <class I, bool Piece>
Out<I> demand(const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose,
              const SuccK<I, std::conditional_t<Piece, I, Unit>>& succ) {
    if (more == Complete) return lose(t, pos, Complete, {}, notEnoughInput());
    return OPartial<I>{Fn<Out<I>(const I&)>([t, pos, lose, succ](const I& s) {
        if (nullChunk(s)) return lose(t, pos, Complete, {}, notEnoughInput());
        if constexpr (Piece) return succ(pappendChunk<I>(t, s), pos, Incomplete, s);
        else return succ(pappendChunk<I>(t, s), pos, Incomplete, Unit{});
    })};
}

template <class I>
Parser<I, Unit> demandInput() {
    return makeParser<Unit, I>(&demand<I, false>);
}
template <class I>
Parser<I, I> demandInput_() {
    return makeParser<I, I>(&demand<I, true>);
}

// True when input remains (At = false), or at its end (At = true).
template <class I, bool At>
Out<I> want(const Buffer<I>& t, Pos pos, More more, const FailK<I>&, const SuccK<I, bool>& succ) {
    if (pos < atBufferEnd<I>(t)) return succ(t, pos, more, !At);
    if (more == Complete) return succ(t, pos, Complete, At);
    return OPartial<I>{Fn<Out<I>(const I&)>([t, pos, succ](const I& s) {
        if (nullChunk(s)) return succ(t, pos, Complete, At);
        return succ(pappendChunk<I>(t, s), pos, Incomplete, !At);
    })};
}
template <class I, bool At>
Step wantDirect(const Buffer<I>& t, Pos& pos, More more, DCtx&, std::optional<bool>& out) {
    if (pos < atBufferEnd<I>(t)) out = !At;
    else if (more == Complete) out = At;
    else return Step::Suspend;
    return Step::Ok;
}
template <class I>
Parser<I, bool> wantInput() {
    return makeParser<bool, I>(&want<I, false>, &wantDirect<I, false>);
}
template <class I>
Parser<I, bool> atEnd() {
    return makeParser<bool, I>(&want<I, true>, &wantDirect<I, true>);
}

inline const String& endOfInputMessage() {
    static const String s = U"endOfInput";
    return s;
}
template <class I>
Out<I> endOfInputRun(const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, Unit>& succ) {
    const String& msg = endOfInputMessage();
    if (pos < atBufferEnd<I>(t)) return lose(t, pos, more, {}, msg);
    if (more == Complete) return succ(t, pos, Complete, Unit{});
    return OPartial<I>{Fn<Out<I>(const I&)>([t, pos, lose, succ](const I& s) {
        if (nullChunk(s)) return succ(t, pos, Complete, Unit{});
        return lose(pappendChunk<I>(t, s), pos, Incomplete, {}, endOfInputMessage());
    })};
}
template <class I>
Step endOfInputDirect(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<Unit>& out) {
    if (pos < atBufferEnd<I>(t)) return c.fail(pos, endOfInputMessage());
    if (more != Complete) return Step::Suspend;
    out.emplace();
    return Step::Ok;
}
template <class I>
Parser<I, Unit> endOfInput() {
    return makeParser<Unit, I>(&endOfInputRun<I>, &endOfInputDirect<I>);
}

// Asks for input until an element is there, then tests it.
template <class I, class P>
Out<I> satisfySuspended(P p, const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, Elem<I>>& succ) {
    return demand<I, false>(t, pos, more, lose,
                            SuccK<I, Unit>([p, lose, succ](const Buffer<I>& t1, Pos p1, More m1, const Unit&) {
                                if (auto e = bufferElemAt<I>(p1, t1)) {
                                    if (p(e->first)) return succ(t1, Pos{p1.fromPos + e->second}, m1, e->first);
                                    return lose(t1, p1, m1, {}, satisfyElemMessage());
                                }
                                return satisfySuspended<I>(p, t1, p1, m1, lose, succ);
                            }));
}

// The direct form of satisfyElem, and the end of the run of passing elements from i (0 or
// more) up to limit (at most the buffer's length).
template <class I, class P>
struct SatisfyD {
    P p;
    const String* mismatch = &satisfyElemMessage();
    static constexpr bool ready() noexcept { return true; }
    [[gnu::always_inline]] Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<Elem<I>>& out) const {
        if (auto e = bufferElemAt<I>(pos, t)) [[likely]] {
            if (!p(e->first)) return c.fail(pos, *mismatch);
            out = e->first;
            pos.fromPos += e->second;
            return Step::Ok;
        }
        if (more == Complete) return c.fail(pos, notEnoughInput());
        return Step::Suspend;
    }
    [[gnu::always_inline]] Int span(const Buffer<I>& t, Int i, Int limit) const {
        if constexpr (ChunkInstance<I>::unitElems) {
            if (i < limit) i += static_cast<Int>(spanWhile(t.units() + i, static_cast<std::size_t>(limit - i), p));
        } else {
            while (i < limit) {
                auto e = bufferElemAt<I>(Pos{i}, t);
                if (!e) break;
                if (!p(e->first)) break;
                i += e->second;
            }
        }
        return i;
    }
};

template <class I, class P>
Typed<I, Elem<I>, SatisfyD<I, P>> satisfyElem(P p) {
    SatisfyD<I, P> d{p};
    auto r = makeParser<Elem<I>, I>(
        [p](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, Elem<I>>& succ) {
            if (auto e = bufferElemAt<I>(pos, t)) {
                if (p(e->first)) return succ(t, Pos{pos.fromPos + e->second}, more, e->first);
                return lose(t, pos, more, {}, satisfyElemMessage());
            }
            return satisfySuspended<I>(p, t, pos, more, lose, succ);
        });
    r.elemSpan = [d](const Buffer<I>& t, Int i, Int limit) { return d.span(t, i, limit); };
    return typed(std::move(r), std::move(d));
}

// Equal outcomes: nothing for two Partials; false for different constructors.
template <class I, class R>
std::optional<bool> compareResults(const IResult<I, R>& a, const IResult<I, R>& b) {
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<Fail<I>>(&a)) {
        const auto& fb = std::get<Fail<I>>(b);
        return fa->leftover == fb.leftover && fa->contexts == fb.contexts && fa->message == fb.message;
    }
    if (auto* da = std::get_if<Done<I, R>>(&a)) {
        const auto& db = std::get<Done<I, R>>(b);
        return da->leftover == db.leftover && da->value == db.value;
    }
    return std::nullopt;
}

// mconcat of the list reversed; one element is returned as it is.
template <class M>
M concatReverse(const std::vector<M>& xs) {
    if (xs.size() == 1) return xs[0];
    return qz::mconcat(std::vector<M>(xs.rbegin(), xs.rend()));
}

} // namespace qz::Data::Zephran::Internal

namespace qz::Data::Zephran::Internal {

// The final continuations of a run: the leftover is the buffer from the position on.
template <class I>
Out<I> finalFail(const Buffer<I>& t, Pos pos, More, const Contexts& cs, const String& msg) {
    return Fail<I>{ChunkInstance<I>::drop(pos, t), cs, msg};
}
template <class I, class A>
Out<I> finalSuccess(const Buffer<I>& t, Pos pos, More, Given<A> a) {
    // Not const: the driver that is its only holder moves it out.
    return ODone<I>{ChunkInstance<I>::drop(pos, t), std::make_shared<A>(a.take())};
}

// The error text of contexts and a message: "c1 > c2: msg", or msg alone.
String joinError(const Contexts& cs, const String& msg);

// Runs p over a buffer from position 0 with the flag and the final continuations, through its
// run function alone. Drivers that feed input in pieces start so: a direct run of the whole
// parser cannot keep what it parsed when it stops for input at the end of the first piece, so
// that piece would be parsed twice, once directly and once again by the continuations. Their
// loops still take the elements decided on the buffered input directly, and keep them.
namespace detail {
template <class I, class A>
IResult<I, A> continued(const Parser<I, A>& p, const Buffer<I>& b, More more) {
    return retype<A>(p(b, Pos{0}, more, FailK<I>(&finalFail<I>), SuccK<I, A>(&finalSuccess<I, A>)));
}
} // namespace detail

template <class I, class A>
IResult<I, A> runContinued(const Parser<I, A>& p, const Buffer<I>& b, More more = Incomplete) {
    Types::LoopStops stops; // elements a loop's direct tries decided inside a suspended element
    stops.open();
    return detail::continued(p, b, more);
}

// Runs p over a buffer from position 0 with the flag (Incomplete unless said) and the final
// continuations: first directly, which decides most runs over input held whole without any
// continuation, then, if that stopped for input or depth, by the continuations, whose loops
// take up what the direct run's loops decided before it stopped (see LoopStops).
template <class I, class A>
IResult<I, A> runBuffer(const Parser<I, A>& p, const Buffer<I>& b, More more = Incomplete) {
    Types::LoopStops stops;
    if (p.direct) {
        DCtx c;
        c.stops = &stops;
        std::optional<A> x;
        Pos q{0};
        switch (tryDirect(p, b, q, more, c, x)) {
        case Step::Ok: return Done<I, A>{ChunkInstance<I>::drop(q, b), std::move(*x)};
        case Step::Fail: return Fail<I>{ChunkInstance<I>::drop(c.failPos, b), c.contexts(), *c.msg};
        case Step::Suspend: break;
        }
    }
    stops.open();
    return detail::continued(p, b, more);
}

[[noreturn]] void parseOnlyImpossible();

// Runs p over s from position 0 with the flag Complete: Right of the value, or Left of the
// joined contexts and message. A Complete run never suspends; one that does is a fault.
template <class I, class A>
Either<String, A> parseOnlyChunk(const Parser<I, A>& p, const I& s) {
    IResult<I, A> r = runBuffer(p, Buffer<I>(s), Complete);
    if (auto* d = std::get_if<Done<I, A>>(&r)) return Right<A>{std::move(d->value)};
    if (auto* f = std::get_if<Fail<I>>(&r)) return Left<String>{joinError(f->contexts, f->message)};
    parseOnlyImpossible();
}

} // namespace qz::Data::Zephran::Internal
