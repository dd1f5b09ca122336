#pragma once
// What the primitives of both flavours share: their typed direct forms, slices of the buffer,
// the pieces a run gathers across suspensions, labels, match, the whole-input loop and the
// runs of elements chosen by a test.
#include "Data/Zephran/Internal.hpp"

#include <atomic>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Zephran::Internal::Prims {

// The character type, not the namespace Data::Char of the character tests.
using Char = qz::Char;

using Types::append;
using Types::Buffer;
using Types::ChunkInstance;
using Types::Complete;
using Types::Contexts;
using Types::DCtx;
using Types::directOf;
using Types::FailK;
using Types::Incomplete;
using Types::LoopKey;
using Types::LoopStops;
using Types::makeParser;
using Types::More;
using Types::newLoopKey;
using Types::nullChunk;
using Types::OPartial;
using Types::Out;
using Types::Parser;
using Types::Pos;
using Types::Step;
using Types::SuccK;
using Types::Typed;
using Types::typed;

// The n units of the buffer from position p (both checked by the caller).
template <class I>
I sliceOf(const Buffer<I>& t, Int p, Int n) {
    if constexpr (std::is_same_v<I, Data::ByteString::ByteString>)
        return t.contents().unsafeSlice(static_cast<std::size_t>(p), static_cast<std::size_t>(n));
    else return I(t.contents().array, t.contents().offset + p, n);
}

// A primitive's direct form, typed by its function.
template <class I, class A, class F>
struct PrimD {
    F f;
    static constexpr bool ready() noexcept { return true; }
    [[gnu::always_inline]] Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<A>& out) const {
        return f(t, pos, more, c, out);
    }
};
template <class I, class A, class R, class D>
Typed<I, A, PrimD<I, A, D>> prim(R run, D d) {
    return typed(makeParser<A, I>(std::move(run)), PrimD<I, A, D>{std::move(d)});
}
// The direct form's wait for input: fails at the end of input, else suspends.
inline Step lackInput(Pos pos, More more, DCtx& c) {
    if (more == Complete) return c.fail(pos, notEnoughInput());
    return Step::Suspend;
}

// Slices taken across suspensions, newest first, shared by the runs resumed from one
// suspension.
template <class I>
struct Pieces {
    I head;
    // Written only by the release below, on nodes no one else holds.
    mutable std::shared_ptr<const Pieces> tail;

    Pieces(I h, std::shared_ptr<const Pieces> t) : head(std::move(h)), tail(std::move(t)) {}
    Pieces(const Pieces&) = delete;
    Pieces& operator=(const Pieces&) = delete;
    // A list holds a piece per suspension, millions of them for a long input fed in small
    // pieces: each node the list alone holds is cut loose before it goes, so that freeing it
    // does not free the rest from inside. A node still held elsewhere stays whole.
    ~Pieces() {
        std::shared_ptr<const Pieces> n = std::move(tail);
        while (n && n.use_count() == 1) {
            // The other holders' last reads of the node come before the write below.
            std::atomic_thread_fence(std::memory_order_acquire);
            std::shared_ptr<const Pieces> next = std::move(n->tail);
            n = std::move(next);
        }
    }
};
template <class I>
using PieceList = std::shared_ptr<const Pieces<I>>;
template <class I>
PieceList<I> cons(I b, std::type_identity_t<PieceList<I>> l) {
    return std::make_shared<const Pieces<I>>(std::move(b), std::move(l));
}
template <class I>
std::vector<I> piecesInOrder(const PieceList<I>& l) {
    std::vector<I> v;
    for (const Pieces<I>* p = l.get(); p; p = p->tail.get()) v.push_back(p->head);
    return std::vector<I>(v.rbegin(), v.rend());
}
Data::ByteString::ByteString concatChunks(const std::vector<Data::ByteString::ByteString>& v);
Data::Text::Internal::Text concatChunks(const std::vector<Data::Text::Internal::Text>& v);
// The pieces in input order, joined once (a single piece is returned as it is).
template <class I>
I joinPieces(const PieceList<I>& l) {
    if (!l) return ChunkInstance<I>::emptyChunk();
    if (!l->tail) return l->head;
    return concatChunks(piecesInOrder(l));
}
extern template Data::ByteString::ByteString joinPieces(const PieceList<Data::ByteString::ByteString>&);
extern template Data::Text::Internal::Text joinPieces(const PieceList<Data::Text::Internal::Text>&);

// The failure continuation with name put in front of every failure's contexts.
template <class I>
FailK<I> labelled(const FailK<I>& lose, std::shared_ptr<const String> name) {
    return FailK<I>([lose, name](const Buffer<I>& t, Pos pos, More more, const Contexts& cs, const String& msg) {
        Contexts c;
        c.reserve(cs.size() + 1);
        c.push_back(*name);
        c.insert(c.end(), cs.begin(), cs.end());
        return lose(t, pos, more, c, msg);
    });
}

// The input p consumed, with its value: one slice of the buffer p ended with.
template <class P, class I = typename P::Input, class A = typename P::Value>
auto match(const P& p) {
    using V = std::pair<I, A>;
    Parser<I, A> q = p;
    auto run = [q](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, V>& succ) {
        return q(t, pos, more, lose, SuccK<I, A>([pos, succ](const Buffer<I>& t1, Pos p1, More m1, const A& a) {
                     return succ(t1, p1, m1, V(sliceOf<I>(t1, pos.fromPos, p1.fromPos - pos.fromPos), a));
                 }));
    };
    auto direct = [d = directOf(p)](const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<V>& out) {
        if (!d.ready()) return Step::Suspend;
        Pos start = pos;
        std::optional<A> v;
        Step s = d(t, pos, more, c, v);
        if (s == Step::Ok) out.emplace(sliceOf<I>(t, start.fromPos, pos.fromPos - start.fromPos), std::move(*v));
        return s;
    };
    return prim<I, V>(std::move(run), std::move(direct));
}

// All remaining input, joined by join(pieces) once the end of input is signalled.
template <class I>
using RestK = Fn<Out<I>(const Buffer<I>&, Pos, More, const PieceList<I>&)>;
template <class I>
Out<I> takeRest(PieceList<I> l, const Buffer<I>& t, Pos pos, More more, const RestK<I>& k) {
    Int n = t.length();
    if (pos.fromPos < n) {
        l = cons(sliceOf<I>(t, pos.fromPos, n - pos.fromPos), std::move(l));
        pos = Pos{n};
    }
    if (more == Complete) return k(t, pos, Complete, l);
    return OPartial<I>{Fn<Out<I>(const I&)>([l, t, pos, k](const I& s) {
        if (nullChunk<I>(s)) return k(t, pos, Complete, l);
        return takeRest<I>(l, t.append(s), pos, Incomplete, k);
    })};
}
template <class I, class A, class Join>
Parser<I, A> takeRestBy(Join join) {
    return makeParser<A, I>(
        [join](const Buffer<I>& t, Pos pos, More more, const FailK<I>&, const SuccK<I, A>& succ) {
            return takeRest<I>(nullptr, t, pos, more, RestK<I>([join, succ](const Buffer<I>& t1, Pos p1, More m1, const PieceList<I>& l) {
                                   return succ(t1, p1, m1, join(l));
                               }));
        },
        [join](const Buffer<I>& t, Pos& pos, More more, DCtx&, std::optional<A>& out) {
            if (more != Complete) return Step::Suspend;
            Int n = t.length();
            out = join(pos.fromPos < n ? cons(sliceOf<I>(t, pos.fromPos, n - pos.fromPos), nullptr) : nullptr);
            pos = Pos{std::max(pos.fromPos, n)};
            return Step::Ok;
        });
}

// ---- runs of elements ----------------------------------------------------------------------
//
// E: end(buffer, i), the end of the run of passing elements from i, each tested once. The
// test is the caller's: a direct run calls it only where, should the run reach the buffer's
// end with more input to come, it can leave where it got to for the continuations (see
// LoopStops), which then go on from there instead of testing those elements again.

// Whether a direct run of a caller's function may start: under Incomplete only if its stop
// at the buffer's end would be kept.
inline bool mayRunDirectly(More more, DCtx& c) noexcept { return more == Complete || LoopStops::canKeep(c); }

// The end of the run from pos: where a direct run of the parser under key over this buffer
// and flag stopped for input, if one did, else found now.
template <class I, class E>
Int runEndAt(const LoopKey& key, const E& end, const Buffer<I>& t, Pos pos, More more) {
    if (auto k = LoopStops::takeRun<I>(key.get(), t, more, pos)) return k->to.fromPos;
    return end(t, pos.fromPos);
}
// The direct run's end e from pos reached the buffer's end under Incomplete: its stop left
// for the continuations (none when it tested nothing), and the run undecided.
template <class I>
Step stopRun(const LoopKey& key, const Buffer<I>& t, Pos pos, Int e, More more, DCtx& c, std::shared_ptr<void> state = nullptr) {
    if (e > pos.fromPos) LoopStops::keepRun<I>(c, key.get(), t, more, pos, Pos{e}, std::move(state));
    return Step::Suspend;
}
template <class I, bool Take>
using RunValue = std::conditional_t<Take, I, Unit>;
template <class I, bool Take>
RunValue<I, Take> runValue(const PieceList<I>& l) {
    if constexpr (Take) return joinPieces(l);
    else return Unit{};
}

// After a non-empty piece arrived: runs on from q through the pieces (More is Incomplete).
template <class I, bool Take, class E>
Out<I> runAcc(const E& end, PieceList<I> l, const Buffer<I>& t, Pos q, const SuccK<I, RunValue<I, Take>>& succ) {
    Int e = end(t, q.fromPos);
    if constexpr (Take)
        if (e > q.fromPos) l = cons(sliceOf<I>(t, q.fromPos, e - q.fromPos), std::move(l));
    if (e < t.length()) return succ(t, Pos{e}, Incomplete, runValue<I, Take>(l));
    return OPartial<I>{Fn<Out<I>(const I&)>([end, l, t, e, succ](const I& s) {
        if (nullChunk<I>(s)) return succ(t, Pos{e}, Complete, runValue<I, Take>(l));
        return runAcc<I, Take>(end, l, t.append(s), Pos{e}, succ);
    })};
}

// The run found from pos to e in the stretch buffered at the start: done unless it reached
// the end of the buffer under Incomplete.
template <class I, bool Take, class E>
Out<I> runFrom(const E& end, const Buffer<I>& t, Pos pos, Int e, More more, const SuccK<I, RunValue<I, Take>>& succ) {
    auto value = [&] {
        if constexpr (Take) return sliceOf<I>(t, pos.fromPos, e - pos.fromPos);
        else return Unit{};
    };
    if (e < t.length() || more == Complete) return succ(t, Pos{e}, more, value());
    PieceList<I> l;
    if constexpr (Take)
        if (e > pos.fromPos) l = cons(value(), nullptr);
    return OPartial<I>{Fn<Out<I>(const I&)>([end, l, t, e, succ](const I& s) {
        if (nullChunk<I>(s)) return succ(t, Pos{e}, Complete, runValue<I, Take>(l));
        return runAcc<I, Take>(end, l, t.append(s), Pos{e}, succ);
    })};
}

template <class I, bool Take, class E>
auto runWhile(E end) {
    using V = RunValue<I, Take>;
    LoopKey key = newLoopKey();
    auto run = [end, key](const Buffer<I>& t, Pos pos, More more, const FailK<I>&, const SuccK<I, V>& succ) {
        return runFrom<I, Take>(end, t, pos, runEndAt<I>(key, end, t, pos, more), more, succ);
    };
    auto direct = [end, key](const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<V>& out) {
        if (!mayRunDirectly(more, c)) return Step::Suspend;
        Int e = end(t, pos.fromPos);
        if (e == t.length() && more == Incomplete) return stopRun<I>(key, t, pos, e, more, c);
        if constexpr (Take) out = sliceOf<I>(t, pos.fromPos, e - pos.fromPos);
        else out.emplace();
        pos.fromPos = e;
        return Step::Ok;
    };
    return prim<I, V>(std::move(run), std::move(direct));
}

template <class I, class E>
Out<I> takeWhile1From(const LoopKey& key, const E& end, const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose,
                      const SuccK<I, I>& succ) {
    Int e = runEndAt<I>(key, end, t, pos, more);
    if (e == pos.fromPos) return lose(t, pos, more, {}, takeWhile1Message());
    return runFrom<I, true>(end, t, pos, e, more, succ);
}

// As the taking run, but the run holds an element: "Failed reading: takeWhile1" otherwise.
template <class I, class E>
auto takeWhile1By(E end) {
    LoopKey key = newLoopKey();
    auto run = [end, key](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, I>& succ) {
        if (pos.fromPos < t.length()) return takeWhile1From<I>(key, end, t, pos, more, lose, succ);
        return demand<I, false>(t, pos, more, lose,
                                SuccK<I, Unit>([key, end, lose, succ](const Buffer<I>& t1, Pos p1, More m1, const Unit&) {
                                    return takeWhile1From<I>(key, end, t1, p1, m1, lose, succ);
                                }));
    };
    auto direct = [end, key](const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<I>& out) {
        if (pos.fromPos >= t.length()) return lackInput(pos, more, c);
        if (!mayRunDirectly(more, c)) return Step::Suspend;
        Int e = end(t, pos.fromPos);
        if (e == pos.fromPos) return c.fail(pos, takeWhile1Message());
        if (e == t.length() && more == Incomplete) return stopRun<I>(key, t, pos, e, more, c);
        out = sliceOf<I>(t, pos.fromPos, e - pos.fromPos);
        pos.fromPos = e;
        return Step::Ok;
    };
    return prim<I, I>(std::move(run), std::move(direct));
}

// ---- scanners -----------------------------------------------------------------------------
//
// pass(buffer, i, state): the end of the elements the caller's step accepts from i, and the
// state after them; the scan ends where a pass stops before the end of the buffer.

template <class I, class S, class Pass, class K>
Out<I> scanFrom(const Pass& pass, S s, PieceList<I> l, const Buffer<I>& t, Pos pos, More more, const K& k);

// After a pass from pos that accepted up to e and left the state st.
template <class I, class S, class Pass, class K>
Out<I> scanPassed(const Pass& pass, Int e, S st, PieceList<I> l, const Buffer<I>& t, Pos pos, More more, const K& k) {
    l = cons(sliceOf<I>(t, pos.fromPos, e - pos.fromPos), std::move(l));
    if (e < t.length() || more == Complete) return k(st, l, t, Pos{e}, more);
    return OPartial<I>{Fn<Out<I>(const I&)>([pass, st, l, t, e, k](const I& c) {
        if (nullChunk<I>(c)) return k(st, l, t, Pos{e}, Complete);
        return scanFrom<I>(pass, st, l, t.append(c), Pos{e}, Incomplete, k);
    })};
}
template <class I, class S, class Pass, class K>
Out<I> scanFrom(const Pass& pass, S s, PieceList<I> l, const Buffer<I>& t, Pos pos, More more, const K& k) {
    auto [e, st] = pass(t, pos.fromPos, std::move(s));
    return scanPassed<I>(pass, e, std::move(st), std::move(l), t, pos, more, k);
}

// Hands the final state and the pieces (newest first, one per pass, empty ones included) to
// finish, whose parser runs on from there.
template <class I, class R, class F, class S, class Pass>
Parser<I, R> scanWith(F finish, S s0, Pass pass) {
    return makeParser<R, I>([finish, s0, pass](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, R>& succ) {
        return scanFrom<I>(pass, s0, nullptr, t, pos, more,
                           [finish, lose, succ](const S& s, const PieceList<I>& l, const Buffer<I>& t1, Pos p1, More m1) {
                               Parser<I, R> q = finish(s, l);
                               return q(t1, p1, m1, lose, succ);
                           });
    });
}

// The input accepted, joined, with the final state when WithState.
template <class I, bool WithState, class S, class Pass>
auto scanner(S s0, Pass pass) {
    using V = std::conditional_t<WithState, std::pair<I, S>, I>;
    auto value = [](I b, S s) {
        if constexpr (WithState) return V(std::move(b), std::move(s));
        else return b;
    };
    LoopKey key = newLoopKey();
    auto run = [s0, pass, value, key](const Buffer<I>& t, Pos pos, More more, const FailK<I>&, const SuccK<I, V>& succ) {
        auto k = [succ, value](const S& s, const PieceList<I>& l, const Buffer<I>& t1, Pos p1, More m1) {
            return succ(t1, p1, m1, value(joinPieces(l), s));
        };
        // The first pass a direct run made before it stopped for input, if it did.
        if (auto stop = LoopStops::takeRun<I>(key.get(), t, more, pos))
            return scanPassed<I>(pass, stop->to.fromPos, std::move(*static_cast<S*>(stop->values.get())), nullptr, t, pos, more, k);
        return scanFrom<I>(pass, s0, nullptr, t, pos, more, k);
    };
    auto direct = [s0, pass, value, key](const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<V>& out) {
        if (!mayRunDirectly(more, c)) return Step::Suspend;
        auto [e, st] = pass(t, pos.fromPos, s0);
        if (e == t.length() && more == Incomplete) return stopRun<I>(key, t, pos, e, more, c, std::make_shared<S>(std::move(st)));
        out = value(sliceOf<I>(t, pos.fromPos, e - pos.fromPos), std::move(st));
        pos.fromPos = e;
        return Step::Ok;
    };
    return prim<I, V>(std::move(run), std::move(direct));
}

} // namespace qz::Data::Zephran::Internal::Prims
