#pragma once
// The class instances of parsers: sequencing threads buffer, position and flag; a choice
// backtracks to where it started but keeps the input its failed branch fetched; repetitions
// are loops.
#include "Data/Semigroup.hpp"
#include "Data/Zephran/Internal/Types.hpp"
#include "qz/Exception.hpp"
#include "qz/Monoid.hpp"
#include "qz/Rc.hpp"

#include <atomic>
#include <concepts>
#include <memory>
#include <new>
#include <vector>

namespace qz::Data::Zephran::Internal {
// satisfyElem's failure, which repetitions over its runs give without testing the element again.
inline const String& satisfyElemMessage() {
    static const String s = U"satisfyElem";
    return s;
}
} // namespace qz::Data::Zephran::Internal

namespace qz::Data::Zephran::Internal::Types {

// Values collected by a loop, shared by every suspended run that holds them: chunks of
// fixed capacity, each slot written once by the run that claimed it (an atomic fill mark, as
// in the input buffers). A run that is not at the mark (a Partial resumed twice, or from two
// threads) starts a new chunk over the shared prefix, so runs stay independent. Appends are
// amortised O(1) with one allocation per chunk: the chunk and its values share one block.
template <class A>
struct AccChunk : RcObject {
    Rc<AccChunk> prev; // the chunk holding the elements before `base`
    Int base;          // elements before this chunk
    Int cap;
    std::atomic<Int> fill{0};
    A* items;

    // A chunk over p with room for c values after b.
    static Rc<AccChunk> make(Rc<AccChunk> p, Int b, Int c) {
        std::size_t bytes = itemsAt() + sizeof(A) * static_cast<std::size_t>(c);
        void* block = overAligned ? ::operator new(bytes, std::align_val_t{alignment}) : ::operator new(bytes);
        auto* k = new (block) AccChunk(std::move(p), b, c, reinterpret_cast<A*>(static_cast<char*>(block) + itemsAt()));
        return Rc<AccChunk>::adopt(k);
    }
    static void rcDestroy(AccChunk* k) noexcept {
        k->~AccChunk();
        if constexpr (overAligned) ::operator delete(static_cast<void*>(k), std::align_val_t{alignment});
        else ::operator delete(static_cast<void*>(k));
    }

private:
    static constexpr std::size_t alignment = alignof(A) > alignof(Rc<AccChunk>) ? alignof(A) : alignof(Rc<AccChunk>);
    static constexpr bool overAligned = alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    // Where the values start in the block.
    static constexpr std::size_t itemsAt() noexcept { return (sizeof(AccChunk) + alignof(A) - 1) / alignof(A) * alignof(A); }

    AccChunk(Rc<AccChunk> p, Int b, Int c, A* at) : prev(std::move(p)), base(b), cap(c), items(at) {}
    ~AccChunk() {
        Int n = fill.load(std::memory_order_acquire);
        for (Int i = 0; i < n; ++i) items[i].~A();
        Rc<AccChunk> q = std::move(prev);
        while (q && q->rcCount() == 1) q = std::move(q->prev);
    }
};
template <class A>
struct Acc {
    Rc<AccChunk<A>> chunk;
    Int size = 0;

    // The capacity of a new chunk after size values, for k of them now: as large as the list
    // so far, so that appends stay amortised O(1), but at most a few megabytes (unless k needs
    // more), as the allocator gives larger blocks back to the kernel when freed and every run
    // of a long list would have to fault them in afresh.
    static Int nextCap(Int size, Int k) {
        constexpr Int most = (Int{4} << 20) / static_cast<Int>(sizeof(A)) + 1;
        Int cap = size < 16 ? 16 : size < most ? size : most;
        return cap < k ? k : cap;
    }

    Acc push(const A& a) const {
        if (chunk) {
            Int used = size - chunk->base, expected = used;
            if (used < chunk->cap && chunk->fill.compare_exchange_strong(expected, used + 1, std::memory_order_acq_rel)) {
                new (chunk->items + used) A(a);
                return {chunk, size + 1};
            }
        }
        auto c = AccChunk<A>::make(chunk, size, nextCap(size, 1));
        new (c->items) A(a);
        c->fill.store(1, std::memory_order_release);
        return {std::move(c), size + 1};
    }
    // push of each of xs[0, k), with one claim.
    Acc pushRange(const A* xs, Int k) const {
        return pushWith(k, [xs, k](A* at) { std::uninitialized_copy(xs, xs + k, at); });
    }
    // The same for a run the caller is done with: its values are moved in, so that values
    // holding counted references are not counted up here and down again as the run goes.
    Acc pushRange(std::vector<A>&& run) const {
        A* xs = run.data();
        Int k = static_cast<Int>(run.size());
        return pushWith(k, [xs, k](A* at) { std::uninitialized_move(xs, xs + k, at); });
    }
    template <class Put>
    Acc pushWith(Int k, const Put& put) const {
        if (k <= 0) return *this;
        if (chunk) {
            Int used = size - chunk->base, expected = used;
            if (k <= chunk->cap - used &&
                chunk->fill.compare_exchange_strong(expected, used + k, std::memory_order_acq_rel)) {
                put(chunk->items + used);
                return {chunk, size + k};
            }
        }
        auto c = AccChunk<A>::make(chunk, size, nextCap(size, k));
        put(c->items);
        c->fill.store(k, std::memory_order_release);
        return {std::move(c), size + k};
    }
    std::vector<A> toVector(std::size_t extra = 0) const {
        std::vector<A> v;
        v.reserve(static_cast<std::size_t>(size) + extra);
        // The chunks holding the values, newest first. A list has a few dozen at most while
        // its chunks double (up to a few megabytes each), so they are listed on the stack.
        constexpr std::size_t onStack = 64;
        const AccChunk<A>* few[onStack];
        std::vector<const AccChunk<A>*> many;
        std::size_t k = 0;
        Int n = size;
        for (const AccChunk<A>* c = chunk.get(); c && n > 0; c = c->prev.get(), ++k) {
            if (k < onStack) {
                few[k] = c;
            } else {
                if (many.empty()) many.assign(few, few + onStack);
                many.push_back(c);
            }
            n = c->base;
        }
        const AccChunk<A>* const* at = k <= onStack ? few : many.data();
        for (std::size_t i = k; i-- > 0;) {
            Int upto = i == 0 ? size : at[i - 1]->base;
            v.insert(v.end(), at[i]->items, at[i]->items + (upto - at[i]->base));
        }
        return v;
    }
};

// The values of acc followed by run, copied once: pushing run first could start a chunk as
// large as the whole list only to copy it out again.
template <class A>
std::vector<A> joinAcc(const Acc<A>& acc, std::vector<A>&& run) {
    if (acc.size == 0) return std::move(run);
    std::vector<A> v = acc.toVector(run.size());
    v.insert(v.end(), std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
    return v;
}

// acc with the elements of the buffer in [from, to) pushed.
template <class I>
Acc<Elem<I>> pushElems(Acc<Elem<I>> acc, const Buffer<I>& t, Int from, Int to) {
    if constexpr (ChunkInstance<I>::unitElems) {
        return acc.pushRange(t.units() + from, to - from);
    } else {
        std::vector<Elem<I>> run;
        while (from < to) {
            auto e = bufferElemAt<I>(Pos{from}, t);
            run.push_back(e->first);
            from += e->second;
        }
        return acc.pushRange(std::move(run));
    }
}

inline const String& failedReading() {
    static const String s = U"Failed reading: ";
    return s;
}

// Fails with "Failed reading: " and the text.
template <class A, class I>
Parser<I, A> failWith(String text) {
    auto msg = std::make_shared<const String>(failedReading() + text);
    return makeParser<A, I>(
        [msg](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, A>&) {
            return lose(t, pos, more, {}, *msg);
        },
        [msg](const Buffer<I>&, Pos& pos, More, DCtx& c, std::optional<A>&) { return c.fail(pos, *msg); });
}

template <class A, class I>
Parser<I, A> pureP(A x) {
    auto v = std::make_shared<const A>(std::move(x));
    return makeParser<A, I>(
        [v](const Buffer<I>& t, Pos pos, More more, const FailK<I>&, const SuccK<I, A>& succ) { return succ(t, pos, more, *v); },
        [v](const Buffer<I>&, Pos&, More, DCtx&, std::optional<A>& out) {
            out.emplace(*v);
            return Step::Ok;
        });
}

namespace detail {
template <class I>
Step spanElems(const Parser<I, Elem<I>>&, bool, const Buffer<I>&, Pos&, More, DCtx&, std::optional<std::vector<Elem<I>>>&,
               const void*);
}

// f(a...) now, each argument passed on as it came (a value made for the call stays handed
// over, see Given), unless the chain of direct calls is already deep: then the call goes back
// to the trampoline with copies of its arguments. Every continuation that calls on (to the
// continuation it wraps, or to the next parser) goes through here or bounceCall: a recursive
// grammar nests one wrapper per level, and a million levels of wrappers calling each other
// directly, as the innermost parser succeeds or fails, would be a million frames.
template <class I, class F, class... A>
[[gnu::always_inline]] inline Out<I> bounceOn(const F& f, A&&... a) {
    if (detail::depth >= detail::maxDepth) [[unlikely]]
        return OBounce<I>{Fn<Out<I>()>([f, ... x = std::decay_t<A>(std::forward<A>(a))] { return f(x...); })};
    struct Guard {
        Guard() noexcept { ++detail::depth; }
        ~Guard() { --detail::depth; }
    } g;
    return f(std::forward<A>(a)...);
}

// The typed combinators give their results direct forms of their own: the plain parsers they
// are built on are made by the run-only halves below, whose direct forms are never made.
namespace detail {
template <class I, class A, class F, class B>
Parser<I, B> fmapRun(const F& f, const Parser<I, A>& p) {
    return makeParser<B, I>([f, p](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, B>& succ) {
        return bounceCall<I>(p, t, pos, more, lose, SuccK<I, A>([f, succ](const Buffer<I>& t1, Pos p1, More m1, const A& a) {
                                 return bounceOn<I>(succ, t1, p1, m1, f(a));
                             }));
    });
}
} // namespace detail

// A value a direct run made for a function of it, handed over: moved, so that a function
// taking it by value keeps it without a copy (a slice's count is not taken and given back),
// unless it is a list whose room the run's next list of its type reuses (see Held).
template <class A>
[[gnu::always_inline]] inline decltype(auto) handOver(std::optional<A>& v) noexcept {
    if constexpr (detail::isList<A>) return std::as_const(*v);
    else return std::move(*v);
}

template <class I, class A, class F, class B = std::decay_t<std::invoke_result_t<const F&, const A&>>>
Parser<I, B> fmapP(F f, Parser<I, A> p) {
    Parser<I, B> r = detail::fmapRun<I, A, F, B>(f, p);
    if constexpr (std::is_same_v<A, std::vector<Elem<I>>>) {
        if (p.elemList && !p.direct.labels && !p.direct.orElse) {
            // A function of a list of tested elements: the repetition runs here, not through p.
            r.direct = [f, e = p.elemList](const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<B>& out) {
                if (pos.fromPos < 0) return Step::Suspend;
                Held<A> a(c);
                Step s = detail::spanElems(e->elem, e->atLeastOne, t, pos, more, c, *a, e->key.get());
                if (s == Step::Ok) out.emplace(f(**a));
                return s;
            };
            return r;
        }
    }
    r.direct = [f, p](const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<B>& out) {
        DDepth d(c);
        if (!d.ok || !p.direct) return Step::Suspend;
        Held<A> a(c);
        Step s = p.direct(t, pos, more, c, *a);
        if (s == Step::Ok) out.emplace(f(handOver(*a)));
        return s;
    };
    return r;
}

// ---- sequences taken up where their direct run stopped ------------------------------------
//
// A sequence whose first part was decided directly and whose second stopped for input leaves
// the first's value and where the second starts (see LoopStops), so that its continuations run
// the second from there rather than the first again.
namespace detail {
// The sequence started at from and its second part at mid. They come by reference: a
// sequence's positions then stay in its frame, where this cold call reads them, rather than
// in registers across its parts' inlined runs.
template <class I>
[[gnu::cold, gnu::noinline]] void keepFirst(DCtx& c, const LoopKey& key, const Buffer<I>& t, More more, const Pos& from,
                                            const Pos& mid) {
    LoopStops::keepRun<I>(c, key.get(), t, more, from, mid);
}
template <class I, class A>
[[gnu::cold, gnu::noinline]] void keepFirst(DCtx& c, const LoopKey& key, const Buffer<I>& t, More more, const Pos& from,
                                            const Pos& mid, A& a) {
    LoopStops::keepRun<I>(c, key.get(), t, more, from, mid, std::make_shared<A>(std::move(a)));
}
// The parser a bind made, whose own stops name its keys: kept alive with them (see keepRun).
template <class I, class B>
[[gnu::cold, gnu::noinline]] void keepMade(DCtx& c, const LoopKey& key, const Buffer<I>& t, More more, Pos from, Pos to,
                                           Parser<I, B>&& q) {
    LoopStops::keepRun<I>(c, key.get(), t, more, from, to, std::make_shared<Parser<I, B>>(std::move(q)), true);
}
// second, the continuation after the first part, given the value a direct run of the sequence
// under key from pos left, if it left one.
template <class I, class A>
std::optional<Out<I>> takeFirst(const LoopKey& key, const Buffer<I>& t, Pos pos, More more, const SuccK<I, A>& second) {
    auto k = LoopStops::takeRun<I>(key.get(), t, more, pos);
    if (!k) return std::nullopt;
    return second(t, k->to, more, *static_cast<const A*>(k->values.get()));
}
} // namespace detail

namespace detail {
template <class I, class A, class B, class F, class C>
Parser<I, C> liftA2Run(const F& f, const Parser<I, A>& pa, const Parser<I, B>& pb, LoopKey key) {
    return makeParser<C, I>([f, pa, pb, key](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose,
                                             const SuccK<I, C>& succ) {
        SuccK<I, A> second([f, pb, lose, succ](const Buffer<I>& t1, Pos p1, More m1, const A& a) {
            return bounceCall<I>(pb, t1, p1, m1, lose,
                                 SuccK<I, B>([f, succ, a](const Buffer<I>& t2, Pos p2, More m2, const B& b) {
                                     return bounceOn<I>(succ, t2, p2, m2, f(a, b));
                                 }));
        });
        if (auto o = takeFirst<I, A>(key, t, pos, more, second)) return std::move(*o);
        return bounceCall<I>(pa, t, pos, more, lose, second);
    });
}
// f of pa's value and then pb's, run directly (pa and pb direct forms: ready(), then the run).
template <class I, class A, class B, class C, class F, class DA, class DB>
struct LiftA2D {
    F f;
    DA pa;
    DB pb;
    LoopKey key; // shared with the run (see keepFirst)
    static constexpr bool ready() noexcept { return true; }
    Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<C>& out) const {
        DDepth d(c);
        if (!d.ok || !pa.ready() || !pb.ready()) return Step::Suspend;
        Held<A> a(c);
        const Pos from = pos;
        Step s = pa(t, pos, more, c, *a);
        if (s != Step::Ok) return s;
        Held<B> b(c);
        const Pos mid = pos;
        s = pb(t, pos, more, c, *b);
        if (s == Step::Ok) out.emplace(f(handOver(*a), handOver(*b)));
        else if (s == Step::Suspend) keepFirst<I>(c, key, t, more, from, mid, **a);
        return s;
    }
};
} // namespace detail

template <class I, class A, class B, class F, class C = std::decay_t<std::invoke_result_t<const F&, const A&, const B&>>>
Parser<I, C> liftA2P(F f, Parser<I, A> pa, Parser<I, B> pb) {
    LoopKey key = newLoopKey();
    Parser<I, C> r = detail::liftA2Run<I, A, B, F, C>(f, pa, pb, key);
    r.direct = detail::LiftA2D<I, A, B, C, F, ErasedD<I, A>, ErasedD<I, B>>{std::move(f), {pa.direct}, {pb.direct}, key};
    return r;
}

template <class I, class A, class K, class B = typename std::decay_t<std::invoke_result_t<const K&, const A&>>::Value>
Parser<I, B> bindP(Parser<I, A> p, K k) {
    // A direct run stopped for input in the parser k made leaves that parser, which its
    // continuations run on: one made again would have loops and runs of its own, which would
    // not find the stops the first left (and k is called once for a value).
    LoopKey key = newLoopKey();
    return makeParser<B, I>(
        [p, k, key](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, B>& succ) {
            if (auto stop = LoopStops::takeRun<I>(key.get(), t, more, pos))
                return bounceCall<I>(*static_cast<const Parser<I, B>*>(stop->values.get()), t, stop->to, more, lose, succ);
            return bounceCall<I>(p, t, pos, more, lose,
                                 SuccK<I, A>([k, lose, succ](const Buffer<I>& t1, Pos p1, More m1, const A& a) {
                                     return bounceCall<I>(k(a), t1, p1, m1, lose, succ);
                                 }));
        },
        [p, k, key](const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<B>& out) {
            DDepth d(c);
            if (!d.ok || !p.direct) return Step::Suspend;
            Held<A> a(c);
            const Pos from = pos;
            Step s = p.direct(t, pos, more, c, *a);
            if (s != Step::Ok) return s;
            std::size_t mark = c.cs.size();
            Parser<I, B> q = k(**a);
            const Pos mid = pos;
            s = q.direct ? q.direct(t, pos, more, c, out) : Step::Suspend;
            if (s == Step::Fail) c.own(mark); // q's texts die with q
            else if (s == Step::Suspend) detail::keepMade<I>(c, key, t, more, from, mid, std::move(q));
            return s;
        });
}

namespace detail {
template <class I, class A, class B>
Parser<I, B> thenRun(const Parser<I, A>& pa, const Parser<I, B>& pb, LoopKey key) {
    return makeParser<B, I>([pa, pb, key](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose,
                                          const SuccK<I, B>& succ) {
        if (auto k = LoopStops::takeRun<I>(key.get(), t, more, pos)) return bounceCall<I>(pb, t, k->to, more, lose, succ);
        return bounceCall<I>(pa, t, pos, more, lose, SuccK<I, A>([pb, lose, succ](const Buffer<I>& t1, Pos p1, More m1, const A&) {
                                 return bounceCall<I>(pb, t1, p1, m1, lose, succ);
                             }));
    });
}
template <class I, class A, class B>
Parser<I, A> beforeRun(const Parser<I, A>& pa, const Parser<I, B>& pb, LoopKey key) {
    return makeParser<A, I>([pa, pb, key](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose,
                                          const SuccK<I, A>& succ) {
        SuccK<I, A> second([pb, lose, succ](const Buffer<I>& t1, Pos p1, More m1, const A& a) {
            return bounceCall<I>(pb, t1, p1, m1, lose,
                                 SuccK<I, B>([succ, a](const Buffer<I>& t2, Pos p2, More m2, const B&) {
                                     return bounceCall<I>(succ, t2, p2, m2, a);
                                 }));
        });
        if (auto o = takeFirst<I, A>(key, t, pos, more, second)) return std::move(*o);
        return bounceCall<I>(pa, t, pos, more, lose, second);
    });
}
} // namespace detail

namespace detail {
template <class I, class A, class B, class DA, class DB, int Keep>
struct SeqD;
} // namespace detail

template <class I, class A, class B>
Parser<I, B> thenP(Parser<I, A> pa, Parser<I, B> pb) {
    using D = detail::SeqD<I, A, B, ErasedD<I, A>, ErasedD<I, B>, 1>;
    LoopKey key = newLoopKey();
    Parser<I, B> r = detail::thenRun(pa, pb, key);
    r.direct = D{{pa.direct}, {pb.direct}, std::move(key)};
    return r;
}

// pa <* pb: pa's value, from where pb ended. The direct form leaves pa's value in place.
template <class I, class A, class B>
Parser<I, A> beforeP(Parser<I, A> pa, Parser<I, B> pb) {
    using D = detail::SeqD<I, A, B, ErasedD<I, A>, ErasedD<I, B>, 0>;
    LoopKey key = newLoopKey();
    Parser<I, A> r = detail::beforeRun(pa, pb, key);
    r.direct = D{{pa.direct}, {pb.direct}, std::move(key)};
    return r;
}

namespace detail {
// The run of p <|> q. A direct run of the choice whose first part failed and whose rest (what
// it runs after that part: q, or the alternatives after it) stopped for input leaves a stop
// under rest: the run then goes on with rest at once rather than run p again.
template <class I, class A>
Parser<I, A> altRun(Parser<I, A> p, Parser<I, A> q, std::shared_ptr<const Parser<I, A>> rest) {
    return makeParser<A, I>([p, q, rest](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose,
                                         const SuccK<I, A>& succ) {
        if (rest && LoopStops::takeRun<I>(rest.get(), t, more, pos)) return bounceCall<I>(*rest, t, pos, more, lose, succ);
        return bounceCall<I>(p, t, pos, more,
                             FailK<I>([q, pos, lose, succ](const Buffer<I>& t1, Pos, More m1, const Contexts&, const String&) {
                                 return bounceCall<I>(q, t1, pos, m1, lose, succ);
                             }),
                             succ);
    });
}
// The first part of the choice under rest failed from pos and its rest stopped for input.
template <class I, class A>
[[gnu::cold, gnu::noinline]] void keepRest(DCtx& c, const Parser<I, A>* rest, const Buffer<I>& t, More more, Pos pos) {
    LoopStops::keepRun<I>(c, rest, t, more, pos, pos);
}
} // namespace detail

// p <|> q: q runs from the start with the buffer and flag p's failure left. Run directly, the
// choice is p's own run and then q. A p that is itself a choice or named keeps its direct form
// whole inside the choice's run, so that choices nested on the left (an option of an option,
// a | b | c, a name between them) cost one step each to build; that run counts towards the
// depth of a direct run, as deep as such choices nest.
template <class I, class A>
Parser<I, A> altP(Parser<I, A> p, Parser<I, A> q) {
    std::shared_ptr<const Parser<I, A>> rest;
    if (p.direct) rest = std::make_shared<const Parser<I, A>>(q);
    Parser<I, A> r = detail::altRun(p, std::move(q), rest);
    if (p.direct) {
        if (!p.direct.labels && !p.direct.orElse) {
            r.direct.run = p.direct.run;
        } else {
            r.direct.run = [first = p.direct](const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<A>& out) {
                DDepth d(c);
                if (!d.ok) return Step::Suspend;
                return first(t, pos, more, c, out);
            };
        }
        r.direct.orElse = std::move(rest);
    }
    return r;
}

namespace detail {
template <class I, class A>
void copyElems(const Buffer<I>& t, Pos from, Pos to, std::vector<A>& vs);
}

// The repetition loop shared by many, some and the combinators: step runs one attempt from a
// state and calls on with the outcome; values are kept in a persistent list.
template <class I, class A>
struct ManyLoop {
    Parser<I, A> v;
    SuccK<I, std::vector<A>> succ;

    static Out<I> step(const std::shared_ptr<const ManyLoop>& self, const Buffer<I>& t, Pos pos, More more, Acc<A> acc) {
        if constexpr (std::is_same_v<A, Elem<I>>) {
            if (self->v.elemSpan && pos.fromPos >= 0) {
                // Elements already in the buffer: tested in one pass, no continuations. An
                // element left in the buffer failed the test and ends the list there.
                Pos end{self->v.elemSpan(t, pos.fromPos, t.length())};
                if (end < atBufferEnd<I>(t)) {
                    std::vector<A> vs = acc.toVector(static_cast<std::size_t>(end.fromPos - pos.fromPos));
                    detail::copyElems<I, A>(t, pos, end, vs);
                    return self->succ(t, end, more, std::move(vs));
                }
                return past(self, t, end, more, pushElems<I>(std::move(acc), t, pos.fromPos, end.fromPos));
            }
        }
        return past(self, t, pos, more, std::move(acc));
    }
    // The elements from pos on, those before it taken (for a run of tested elements, every one
    // up to the buffer's end: none is tested again here).
    static Out<I> past(const std::shared_ptr<const ManyLoop>& self, const Buffer<I>& t, Pos pos, More more, Acc<A> acc) {
        if (self->v.direct) {
            // Elements decided on the buffered input are collected here, without continuations.
            DCtx c;
            std::vector<A> run;
            std::optional<A> x;
            for (;;) {
                Pos q = pos;
                Step s = tryDirect(self->v, t, q, more, c, x);
                if (s == Step::Ok) {
                    run.push_back(std::move(*x));
                    pos = q;
                    continue;
                }
                if (s == Step::Fail) return self->succ(t, pos, more, joinAcc(acc, std::move(run)));
                break;
            }
            acc = acc.pushRange(std::move(run));
        }
        return onward(self, t, pos, more, std::move(acc));
    }
    // The next element at pos on the continuations.
    static Out<I> onward(const std::shared_ptr<const ManyLoop>& self, const Buffer<I>& t, Pos pos, More more, Acc<A> acc) {
        return self->v(t, pos, more,
                       FailK<I>([self, pos, acc](const Buffer<I>& tf, Pos, More mf, const Contexts&, const String&) {
                           return bounceOn<I>(self->succ, tf, pos, mf, acc.toVector());
                       }),
                       SuccK<I, A>([self, acc](const Buffer<I>& t1, Pos p1, More m1, const A& a) {
                           return bounceCall<I>(&ManyLoop::step, self, t1, p1, m1, acc.push(a));
                       }));
    }
};

namespace detail {
// Appends the elements of the buffer in [from, to) to vs.
template <class I, class A>
void copyElems(const Buffer<I>& t, Pos from, Pos to, std::vector<A>& vs) {
    if constexpr (ChunkInstance<I>::unitElems) {
        vs.insert(vs.end(), t.units() + from.fromPos, t.units() + to.fromPos);
    } else {
        for (Int i = from.fromPos; i < to.fromPos;) {
            auto e = bufferElemAt<I>(Pos{i}, t);
            vs.push_back(e->first);
            i += e->second;
        }
    }
}
template <class I, class A>
std::vector<A> elemsBetween(const Buffer<I>& t, Pos from, Pos to) {
    std::vector<A> vs;
    copyElems<I, A>(t, from, to, vs);
    return vs;
}
} // namespace detail

namespace detail {
// The run of tested elements from pos to end, the buffer's end, left for the continuations'
// loop under key (see LoopStops): the elements are the buffer's, so the stop holds no values.
template <class I>
[[gnu::cold, gnu::noinline]] Step keepSpan(DCtx& c, const void* key, const Buffer<I>& t, More more, Pos pos, Pos end) {
    if (key && end > pos) LoopStops::keepRun<I>(c, key, t, more, pos, end);
    return Step::Suspend;
}

// many (atLeastOne: some) over an element test v, run directly from pos (0 or more): v gives
// the end of the run of passing elements (span) and its own direct run. spanEnd finds that end
// unless it decides the outcome without a list; takeRun then copies the run out.
template <class I, class V>
[[gnu::always_inline]] inline std::optional<Step> spanEnd(const V& v, bool atLeastOne, const Buffer<I>& t, Pos& pos,
                                                          More more, DCtx& c, Pos& end, const void* key) {
    // At the buffer's end with more input to come the list may go on: undecided.
    end = Pos{v.span(t, pos.fromPos, t.length())};
    if (end == atBufferEnd<I>(t) && more != Complete) return keepSpan<I>(c, key, t, more, pos, end);
    if (atLeastOne && end == pos) {
        // The first element fails (the span tested it; only satisfyElem finds runs so) or the
        // input ends: that failure is the outcome.
        if (pos < atBufferEnd<I>(t)) return c.fail(pos, satisfyElemMessage());
        std::optional<Elem<I>> x;
        return v(t, pos, more, c, x);
    }
    return std::nullopt;
}
// The elements from pos to end into v, replacing its contents; pos moves to end.
template <class I>
[[gnu::always_inline]] inline void takeRun(const Buffer<I>& t, Pos& pos, Pos end, std::vector<Elem<I>>& v) {
    if constexpr (ChunkInstance<I>::unitElems) {
        const Word8 *from = t.units() + pos.fromPos, *to = t.units() + end.fromPos;
        if (to - from <= 16 && v.capacity() >= static_cast<std::size_t>(to - from)) {
            // Short runs (numbers, names) into a recycled list: a library copy costs more.
            // The list holds the last run of this place, often as long as this one.
            std::size_t n = static_cast<std::size_t>(to - from);
            while (v.size() > n) v.pop_back();
            std::size_t k = v.size();
            Word8* d = v.data();
            for (std::size_t i = 0; i < k; ++i) d[i] = from[i];
            // The rest appended as it is: a resize would write zeroes first.
            if (k < n) v.insert(v.end(), from + k, to);
        } else {
            v.assign(from, to);
        }
    } else {
        v.clear();
        copyElems<I, Elem<I>>(t, pos, end, v);
    }
    pos = end;
}
template <class I>
[[gnu::always_inline]] inline void takeRun(const Buffer<I>& t, Pos& pos, Pos end, std::optional<std::vector<Elem<I>>>& out) {
    takeRun<I>(t, pos, end, out ? *out : out.emplace());
}
template <class I, class V>
[[gnu::always_inline]] inline Step spanElemsBy(const V& v, bool atLeastOne, const Buffer<I>& t, Pos& pos, More more,
                                               DCtx& c, std::optional<std::vector<Elem<I>>>& out, const void* key) {
    Pos end;
    if (auto s = spanEnd<I>(v, atLeastOne, t, pos, more, c, end, key)) return *s;
    takeRun<I>(t, pos, end, out);
    return Step::Ok;
}

template <class I>
struct ErasedSpan {
    const Parser<I, Elem<I>>& v;
    Int span(const Buffer<I>& t, Int i, Int limit) const { return v.elemSpan(t, i, limit); }
    Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<Elem<I>>& out) const {
        return v.direct(t, pos, more, c, out);
    }
};

template <class I>
Step spanElems(const Parser<I, Elem<I>>& v, bool atLeastOne, const Buffer<I>& t, Pos& pos, More more, DCtx& c,
               std::optional<std::vector<Elem<I>>>& out, const void* key) {
    return spanElemsBy<I>(ErasedSpan<I>{v}, atLeastOne, t, pos, more, c, out, key);
}

// The direct form of many (AtLeastOne: some): elements until one fails. Stopped for input,
// it leaves the elements it took for the continuations' loop under key (see LoopStops); some
// leaves none before its first, which its continuations never try directly.
template <class I, class A, bool AtLeastOne>
Step directMany(const Parser<I, A>& v, const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<std::vector<A>>& out,
                const void* key = nullptr) {
    DDepth d(c);
    if (!d.ok || !v.direct) return Step::Suspend;
    if constexpr (std::is_same_v<A, Elem<I>>)
        if (v.elemSpan && pos.fromPos >= 0) return spanElems(v, AtLeastOne, t, pos, more, c, out, key);
    std::vector<A>& vs = refill(out);
    std::optional<A> x;
    const Pos from = pos;
    for (;;) {
        Pos q = pos;
        std::size_t mark = c.cs.size();
        Step s = v.direct(t, q, more, c, x);
        if (s == Step::Ok) {
            if (vs.capacity() == 0) vs.reserve(8); // most lists are short: one allocation, not three
            vs.push_back(std::move(*x));
            pos = q;
            continue;
        }
        if (s == Step::Suspend && key && (!AtLeastOne || !vs.empty()))
            LoopStops::keep<I, A>(c, key, t, more, from, pos, std::move(vs));
        if (s == Step::Suspend || (AtLeastOne && vs.empty())) return s;
        c.discard(mark);
        break;
    }
    return Step::Ok;
}
} // namespace detail

namespace detail {
template <class I, class A>
void markElemList(Parser<I, std::vector<A>>& r, const Parser<I, A>& v, bool atLeastOne, const LoopKey& key) {
    if constexpr (std::is_same_v<A, Elem<I>>)
        if (v.elemSpan && v.direct && !v.direct.labels && !v.direct.orElse)
            r.elemList = std::make_shared<const ElemRepeat<I>>(ElemRepeat<I>{v, atLeastOne, key});
}
} // namespace detail

namespace detail {
// The loop of many or some over v from pos on the continuations, taken up where a direct run
// of it stopped over this buffer, if one did (see LoopStops): the element there is run on the
// continuations at once, as it was undecided directly.
template <class I, class A>
std::optional<Out<I>> resumeMany(const LoopKey& key, const Parser<I, A>& v, const Buffer<I>& t, Pos pos, More more,
                                 const SuccK<I, std::vector<A>>& succ) {
    std::vector<A> vs;
    std::optional<Pos> to = LoopStops::take<I, A>(key.get(), t, more, pos, vs);
    if (!to) return std::nullopt;
    Acc<A> acc = Acc<A>{}.pushRange(std::move(vs));
    // A run of tested elements (see keepSpan) leaves them in the buffer.
    if constexpr (std::is_same_v<A, Elem<I>>)
        if (acc.size == 0 && *to > pos) acc = pushElems<I>(std::move(acc), t, pos.fromPos, to->fromPos);
    auto self = std::make_shared<const ManyLoop<I, A>>(ManyLoop<I, A>{v, succ});
    return ManyLoop<I, A>::onward(self, t, *to, more, std::move(acc));
}
} // namespace detail

// key: the repetition's (see LoopStops), given by a typed form built over this one.
template <class I, class A>
Parser<I, std::vector<A>> manyP(Parser<I, A> v, LoopKey key = newLoopKey()) {
    auto r = makeParser<std::vector<A>, I>(
        [v, key](const Buffer<I>& t, Pos pos, More more, const FailK<I>&, const SuccK<I, std::vector<A>>& succ) {
            if (auto o = detail::resumeMany(key, v, t, pos, more, succ)) return std::move(*o);
            if constexpr (std::is_same_v<A, Elem<I>>) {
                // A run of tested elements that ends inside the buffer needs no loop. One that
                // reaches the buffer's end goes on past it: each element is tested once.
                if (v.elemSpan && pos.fromPos >= 0) {
                    Pos end{v.elemSpan(t, pos.fromPos, t.length())};
                    if (end < atBufferEnd<I>(t)) return succ(t, end, more, detail::elemsBetween<I, A>(t, pos, end));
                    auto self = std::make_shared<const ManyLoop<I, A>>(ManyLoop<I, A>{v, succ});
                    return ManyLoop<I, A>::past(self, t, end, more, pushElems<I>({}, t, pos.fromPos, end.fromPos));
                }
            }
            auto self = std::make_shared<const ManyLoop<I, A>>(ManyLoop<I, A>{v, succ});
            return ManyLoop<I, A>::step(self, t, pos, more, {});
        },
        [v, key](const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<std::vector<A>>& out) {
            return detail::directMany<I, A, false>(v, t, pos, more, c, out, key.get());
        });
    detail::markElemList(r, v, false, key);
    return r;
}

template <class I, class A>
Parser<I, std::vector<A>> someP(Parser<I, A> v, LoopKey key = newLoopKey()) {
    auto r = makeParser<std::vector<A>, I>(
        [v, key](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, std::vector<A>>& succ) {
            if (auto o = detail::resumeMany(key, v, t, pos, more, succ)) return std::move(*o);
            if constexpr (std::is_same_v<A, Elem<I>>) {
                // As many's, each element tested once: a first element in the buffer that fails
                // the test is the outcome (satisfyElem's failure there), one that passes starts
                // the list.
                if (v.elemSpan && pos.fromPos >= 0) {
                    Pos end{v.elemSpan(t, pos.fromPos, t.length())};
                    if (end == pos && pos < atBufferEnd<I>(t)) return lose(t, pos, more, {}, satisfyElemMessage());
                    if (end < atBufferEnd<I>(t)) return succ(t, end, more, detail::elemsBetween<I, A>(t, pos, end));
                    if (end > pos) {
                        auto self = std::make_shared<const ManyLoop<I, A>>(ManyLoop<I, A>{v, succ});
                        return ManyLoop<I, A>::past(self, t, end, more, pushElems<I>({}, t, pos.fromPos, end.fromPos));
                    }
                }
            }
            auto self = std::make_shared<const ManyLoop<I, A>>(ManyLoop<I, A>{v, succ});
            return v(t, pos, more, lose, SuccK<I, A>([self](const Buffer<I>& t1, Pos p1, More m1, const A& a) {
                         return bounceCall<I>(&ManyLoop<I, A>::step, self, t1, p1, m1, Acc<A>{}.push(a));
                     }));
        },
        [v, key](const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<std::vector<A>>& out) {
            return detail::directMany<I, A, true>(v, t, pos, more, c, out, key.get());
        });
    detail::markElemList(r, v, true, key);
    return r;
}

// Ordered choice over a list: every parser from the same position; all failing gives
// "Failed reading: mempty" with the buffer and flag of the last failure.
template <class I, class A>
Parser<I, A> mconcatP(std::vector<Parser<I, A>> ps) {
    auto list = std::make_shared<const std::vector<Parser<I, A>>>(std::move(ps));
    struct Try {
        static Out<I> at(const std::shared_ptr<const std::vector<Parser<I, A>>>& l, std::size_t i, const Buffer<I>& t,
                         Pos pos, More more, const FailK<I>& lose, const SuccK<I, A>& succ) {
            if (i == l->size()) return lose(t, pos, more, {}, failedReading() + U"mempty");
            return (*l)[i](t, pos, more,
                           FailK<I>([l, i, pos, lose, succ](const Buffer<I>& t1, Pos, More m1, const Contexts&, const String&) {
                               return bounce<I>([=] { return at(l, i + 1, t1, pos, m1, lose, succ); });
                           }),
                           succ);
        }
    };
    return makeParser<A, I>([list](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, A>& succ) {
        return Try::at(list, 0, t, pos, more, lose, succ);
    });
}

// p tried up to n times from the same position; the last failure is the outcome.
template <class I, class A>
Parser<I, A> stimesP(Int n, Parser<I, A> p) {
    if (n <= 0) qz::Data::Semigroup::stimesError();
    struct Try {
        static Out<I> at(const Parser<I, A>& p, Int left, const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose,
                         const SuccK<I, A>& succ) {
            if (left == 1) return p(t, pos, more, lose, succ);
            return p(t, pos, more,
                     FailK<I>([p, left, pos, lose, succ](const Buffer<I>& t1, Pos, More m1, const Contexts&, const String&) {
                         return bounce<I>([=] { return at(p, left - 1, t1, pos, m1, lose, succ); });
                     }),
                     succ);
        }
    };
    return makeParser<A, I>([p = std::move(p), n](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose,
                                                  const SuccK<I, A>& succ) { return Try::at(p, n, t, pos, more, lose, succ); });
}

// sconcat: p1 <|> (p2 <|> ...); one parser gives itself. The list is non-empty.
template <class I, class A>
Parser<I, A> sconcatP(const std::vector<Parser<I, A>>& ps) {
    Parser<I, A> r = ps.back();
    for (std::size_t i = ps.size() - 1; i-- > 0;) r = altP(ps[i], std::move(r));
    return r;
}

template <class I, class A>
Parser<I, A> operator|(Parser<I, A> p, Parser<I, A> q) {
    return altP(std::move(p), std::move(q));
}

// ---- typed forms: the same parsers, their direct runs inlined into one another -------------

namespace detail {
template <class I, class D>
concept SpansElems = requires(const D& d, const Buffer<I>& t, Int i) {
    { d.span(t, i, i) } -> std::same_as<Int>;
};

// many (AtLeastOne: some) over an element test.
template <class I, class SD, bool AtLeastOne>
struct ManySpanD {
    SD v;
    Parser<I, Elem<I>> erased; // before the buffer's start: the element loop
    LoopKey key;               // shared with the run (see LoopStops)
    static constexpr bool ready() noexcept { return true; }
    [[gnu::always_inline]] Step spanned(const Buffer<I>& t, Pos& pos, More more, DCtx& c,
                                        std::optional<std::vector<Elem<I>>>& out) const {
        return spanElemsBy<I>(v, AtLeastOne, t, pos, more, c, out, key.get());
    }
    // The list's end, unless that decides the outcome (see spanEnd).
    [[gnu::always_inline]] std::optional<Step> end(const Buffer<I>& t, Pos& pos, More more, DCtx& c, Pos& e) const {
        return spanEnd<I>(v, AtLeastOne, t, pos, more, c, e, key.get());
    }
    Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<std::vector<Elem<I>>>& out) const {
        if (pos.fromPos < 0) return directMany<I, Elem<I>, AtLeastOne>(erased, t, pos, more, c, out, key.get());
        DDepth d(c);
        if (!d.ok) return Step::Suspend;
        return spanned(t, pos, more, c, out);
    }
};
template <class D>
inline constexpr bool isManySpan = false;
template <class I, class SD, bool L>
inline constexpr bool isManySpan<ManySpanD<I, SD, L>> = true;

template <class I, class A, class B, class F, class D>
struct FmapD {
    F f;
    D p;
    static constexpr bool ready() noexcept { return true; }
    [[gnu::always_inline]] Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<B>& out) const {
        if constexpr (isManySpan<D>) {
            // A function of a list of tested elements: the repetition runs here.
            // The list is made only once it is known to be whole.
            if (pos.fromPos < 0) return Step::Suspend;
            Pos end;
            if (auto s = p.end(t, pos, more, c, end)) return *s;
            A& a = c.elemList<Elem<I>>();
            takeRun<I>(t, pos, end, a);
            c.readingElems = true; // left set if f throws: later contexts then make their own
            out.emplace(f(a));
            c.readingElems = false;
            return Step::Ok;
        } else {
            DDepth d(c);
            if (!d.ok || !p.ready()) return Step::Suspend;
            Held<A> a(c);
            Step s = p(t, pos, more, c, *a);
            if (s == Step::Ok) out.emplace(f(handOver(*a)));
            return s;
        }
    }
};

// pa *> pb (Keep = 1) or pa <* pb (Keep = 0).
template <class I, class A, class B, class DA, class DB, int Keep>
struct SeqD {
    DA pa;
    DB pb;
    LoopKey key; // shared with the run (see keepFirst)
    static constexpr bool ready() noexcept { return true; }
    Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<std::conditional_t<Keep == 1, B, A>>& out) const
        requires(Keep == 1)
    {
        DDepth d(c);
        if (!d.ok || !pa.ready() || !pb.ready()) return Step::Suspend;
        Held<A> a(c);
        const Pos from = pos;
        Step s = pa(t, pos, more, c, *a);
        if (s != Step::Ok) return s;
        const Pos mid = pos;
        s = pb(t, pos, more, c, out);
        if (s == Step::Suspend) keepFirst<I>(c, key, t, more, from, mid);
        return s;
    }
    Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<std::conditional_t<Keep == 1, B, A>>& out) const
        requires(Keep == 0)
    {
        DDepth d(c);
        if (!d.ok || !pa.ready() || !pb.ready()) return Step::Suspend;
        const Pos from = pos;
        Step s = pa(t, pos, more, c, out);
        if (s != Step::Ok) return s;
        Held<B> b(c);
        const Pos mid = pos;
        s = pb(t, pos, more, c, *b);
        if (s == Step::Suspend) keepFirst<I>(c, key, t, more, from, mid, *out);
        return s;
    }
};

template <class I, class A, class DP, class DQ>
struct AltD {
    DP p;
    DQ q;
    std::shared_ptr<const Parser<I, A>> rest; // q, which the run goes on with (see altRun)
    static constexpr bool ready() noexcept { return true; }
    [[gnu::always_inline]] Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<A>& out) const {
        if (!p.ready()) return Step::Suspend;
        Pos start = pos;
        std::size_t mark = c.cs.size();
        Step s = p(t, pos, more, c, out);
        if (s != Step::Fail) return s;
        // A choice nests as deep as its list of alternatives is long.
        DDepth d(c);
        if (!d.ok || !q.ready()) s = Step::Suspend;
        else {
            c.discard(mark);
            pos = start;
            s = q(t, pos, more, c, out);
        }
        if (s == Step::Suspend) keepRest<I>(c, rest.get(), t, more, start);
        return s;
    }
};
} // namespace detail

template <class I, class D>
    requires detail::SpansElems<I, D>
Typed<I, std::vector<Elem<I>>, detail::ManySpanD<I, D, false>> manyP(Typed<I, Elem<I>, D> v) {
    Parser<I, Elem<I>> e = v;
    LoopKey key = newLoopKey();
    return typed(manyP(e, key), detail::ManySpanD<I, D, false>{std::move(v.d), e, key});
}
template <class I, class D>
    requires detail::SpansElems<I, D>
Typed<I, std::vector<Elem<I>>, detail::ManySpanD<I, D, true>> someP(Typed<I, Elem<I>, D> v) {
    Parser<I, Elem<I>> e = v;
    LoopKey key = newLoopKey();
    return typed(someP(e, key), detail::ManySpanD<I, D, true>{std::move(v.d), e, key});
}

template <class I, class A, class D, class F, class B = std::decay_t<std::invoke_result_t<const F&, const A&>>>
Typed<I, B, detail::FmapD<I, A, B, F, D>> fmapP(F f, Typed<I, A, D> p) {
    Parser<I, B> base = detail::fmapRun<I, A, F, B>(f, plain(p));
    return typed(std::move(base), detail::FmapD<I, A, B, F, D>{std::move(f), std::move(p.d)});
}

template <class F, class PA, class PB>
    requires SomeTyped<PA, PB>
auto liftA2P(F f, PA pa, PB pb) {
    using I = typename PA::Input;
    using A = typename PA::Value;
    using B = typename PB::Value;
    using C = std::decay_t<std::invoke_result_t<const F&, const A&, const B&>>;
    using D = detail::LiftA2D<I, A, B, C, F, DirectOf<PA>, DirectOf<PB>>;
    LoopKey key = newLoopKey();
    Parser<I, C> base = detail::liftA2Run<I, A, B, F, C>(f, plain(pa), plain(pb), key);
    return typed(std::move(base), D{std::move(f), directOf(pa), directOf(pb), std::move(key)});
}

template <class PA, class PB>
    requires SomeTyped<PA, PB>
auto thenP(PA pa, PB pb) {
    using D = detail::SeqD<typename PA::Input, typename PA::Value, typename PB::Value, DirectOf<PA>, DirectOf<PB>, 1>;
    LoopKey key = newLoopKey();
    return typed(detail::thenRun(plain(pa), plain(pb), key), D{directOf(pa), directOf(pb), key});
}
template <class PA, class PB>
    requires SomeTyped<PA, PB>
auto beforeP(PA pa, PB pb) {
    using D = detail::SeqD<typename PA::Input, typename PA::Value, typename PB::Value, DirectOf<PA>, DirectOf<PB>, 0>;
    LoopKey key = newLoopKey();
    return typed(detail::beforeRun(plain(pa), plain(pb), key), D{directOf(pa), directOf(pb), key});
}

template <class P, class Q>
    requires SomeTyped<P, Q> && std::is_same_v<typename P::Value, typename Q::Value>
auto altP(P p, Q q) {
    using I = typename P::Input;
    using A = typename P::Value;
    using D = detail::AltD<I, A, DirectOf<P>, DirectOf<Q>>;
    auto rest = std::make_shared<const Parser<I, A>>(plain(q));
    return typed(detail::altRun(plain(p), plain(q), rest), D{directOf(p), directOf(q), rest});
}
template <class P, class Q>
    requires SomeTyped<P, Q> && std::is_same_v<typename P::Value, typename Q::Value>
auto operator|(P p, Q q) {
    return altP(std::move(p), std::move(q));
}

} // namespace qz::Data::Zephran::Internal::Types

namespace qz {

template <class I>
struct FunctorInstance<Data::Zephran::Internal::Types::ParserF<I>> : FunctorDefaults<Data::Zephran::Internal::Types::ParserF<I>> {
    template <class F, class P>
    static auto fmap(F f, P p) {
        return Data::Zephran::Internal::Types::fmapP(std::move(f), std::move(p));
    }
};
template <class I>
struct ApplicativeInstance<Data::Zephran::Internal::Types::ParserF<I>>
    : ApplicativeDefaults<Data::Zephran::Internal::Types::ParserF<I>> {
    template <class A>
    static auto pure(A x) {
        return Data::Zephran::Internal::Types::pureP<A, I>(std::move(x));
    }
    template <class FF, class A>
    static auto ap(Data::Zephran::Internal::Types::Parser<I, FF> pf, Data::Zephran::Internal::Types::Parser<I, A> pa) {
        return Data::Zephran::Internal::Types::liftA2P([](const FF& f, const A& a) { return f(a); }, std::move(pf), std::move(pa));
    }
    template <class F, class A, class B>
    static auto liftA2(F f, Data::Zephran::Internal::Types::Parser<I, A> pa, Data::Zephran::Internal::Types::Parser<I, B> pb) {
        return Data::Zephran::Internal::Types::liftA2P(std::move(f), std::move(pa), std::move(pb));
    }
    template <class PA, class PB>
    static auto then_(PA pa, PB pb) {
        return Data::Zephran::Internal::Types::thenP(std::move(pa), std::move(pb));
    }
    template <class PA, class PB>
    static auto before(PA pa, PB pb) {
        return Data::Zephran::Internal::Types::beforeP(std::move(pa), std::move(pb));
    }
};
template <class I>
struct MonadInstance<Data::Zephran::Internal::Types::ParserF<I>> {
    template <class A, class K>
    static auto bind(Data::Zephran::Internal::Types::Parser<I, A> p, K k) {
        return Data::Zephran::Internal::Types::bindP(std::move(p), std::move(k));
    }
};
template <class I>
struct MonadFailInstance<Data::Zephran::Internal::Types::ParserF<I>> {
    template <class A>
    static auto fail(String s) {
        return Data::Zephran::Internal::Types::failWith<A, I>(std::move(s));
    }
};
template <class I>
struct AlternativeInstance<Data::Zephran::Internal::Types::ParserF<I>> {
    template <class A>
    static auto empty() {
        return Data::Zephran::Internal::Types::failWith<A, I>(U"empty");
    }
    template <class P, class Q>
    static auto alt(P p, Q q) {
        return Data::Zephran::Internal::Types::altP(std::move(p), std::move(q));
    }
    template <class P>
    static auto some(P p) {
        return Data::Zephran::Internal::Types::someP(std::move(p));
    }
    template <class P>
    static auto many(P p) {
        return Data::Zephran::Internal::Types::manyP(std::move(p));
    }
};
template <class I>
struct MonadPlusInstance<Data::Zephran::Internal::Types::ParserF<I>> : MonadPlusDefaults<Data::Zephran::Internal::Types::ParserF<I>> {
    template <class A>
    static auto mzero() {
        return Data::Zephran::Internal::Types::failWith<A, I>(U"mzero");
    }
};
// The monoid of parsers is choice; mempty fails with "Failed reading: mempty".
template <class I, class A>
struct MonoidInstance<Data::Zephran::Internal::Types::Parser<I, A>> {
    static Data::Zephran::Internal::Types::Parser<I, A> mempty() {
        return Data::Zephran::Internal::Types::failWith<A, I>(U"mempty");
    }
    static Data::Zephran::Internal::Types::Parser<I, A> mappend(const Data::Zephran::Internal::Types::Parser<I, A>& p,
                                                                const Data::Zephran::Internal::Types::Parser<I, A>& q) {
        return Data::Zephran::Internal::Types::altP(p, q);
    }
    // Ordered choice in one loop; when every parser fails, the failure is mempty's.
    static Data::Zephran::Internal::Types::Parser<I, A> mconcat(const std::vector<Data::Zephran::Internal::Types::Parser<I, A>>& ps) {
        return Data::Zephran::Internal::Types::mconcatP<I, A>(ps);
    }
};

} // namespace qz
