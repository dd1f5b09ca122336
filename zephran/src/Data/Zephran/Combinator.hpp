#pragma once
// Generic combinators over the incremental parser. Values are computed as they are parsed, so
// the primed forms coincide with the plain ones. Repetitions are loops over a persistent list
// of values: they build no parser per element and grow no stack with the input. None of them
// checks that a repeated parser consumes input: repeating one that can succeed without
// consuming never ends.
//
// many', many1, many1', count and eitherP also take any other parser type (or any other type)
// with the class instances they need, the zepto parser's among them: those forms are written
// with the class operations alone.
#include "Data/Zephran/Internal.hpp"
#include "Data/Zephran/Zepto.hpp"
#include "qz/Functor.hpp"
#include "qz/Types.hpp"

#include <optional>
#include <type_traits>
#include <vector>

namespace qz::Data::Zephran::Combinator {

using Internal::Types::Acc;
using Internal::Types::altP;
using Internal::Types::atBufferEnd;
using Internal::Types::bounce;
using Internal::Types::bounceCall;
using Internal::Types::bounceOn;
using Internal::Types::Buffer;
using Internal::Types::Chunk;
using Internal::Types::ChunkInstance;
using Internal::Types::Complete;
using Internal::Types::Contexts;
using Internal::Types::DCtx;
using Internal::Types::DDepth;
using Internal::Types::DirectOf;
using Internal::Types::directOf;
using Internal::Types::Done;
using Internal::Types::Elem;
using Internal::Types::ErasedD;
using Internal::Types::Fail;
using Internal::Types::FailK;
using Internal::Types::failWith;
using Internal::Types::Held;
using Internal::Types::IResult;
using Internal::Types::LoopKey;
using Internal::Types::LoopStops;
using Internal::Types::makeParser;
using Internal::Types::More;
using Internal::Types::newLoopKey;
using Internal::Types::Out;
using Internal::Types::Parser;
using Internal::Types::Partial;
using Internal::Types::plain;
using Internal::Types::Pos;
using Internal::Types::pureP;
using Internal::Types::refill;
using Internal::Types::SomeTyped;
using Internal::Types::Step;
using Internal::Types::SuccK;
using Internal::Types::Typed;
using Internal::Types::typed;

// try: the parser itself (every choice backtracks).
template <class P>
P try_(P p) {
    return p;
}

// p <?> name: a failure of p gets name in front of its contexts.
template <class I, class A>
Parser<I, A> label(Parser<I, A> p, String name) {
    // The direct form is p's with the name in front of its labels; the names live in the
    // parser, whose failure continuations refer to them without copying.
    auto names = std::make_shared<const Internal::Types::LabelNames>(std::move(name), p.direct.labels);
    const String* shared = &names->name;
    Parser<I, A> r = makeParser<A, I>(
        [p, names, shared](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, A>& succ) {
            return bounceCall<I>(p, t, pos, more,
                                 FailK<I>([names, shared, lose](const Buffer<I>& b, Pos q, More m, const Contexts& cs,
                                                                const String& msg) {
                                     Contexts c;
                                     c.reserve(cs.size() + 1);
                                     c.push_back(*shared);
                                     c.insert(c.end(), cs.begin(), cs.end());
                                     return bounceOn<I>(lose, b, q, m, c, msg);
                                 }),
                                 succ);
        });
    if (p.direct) {
        r.direct = p.direct;
        r.direct.labels = std::move(names);
    }
    return r;
}

namespace detail {
template <class I, class A, class D>
struct LabelD {
    D p;
    std::shared_ptr<const String> name;
    static constexpr bool ready() noexcept { return true; }
    [[gnu::always_inline]] Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<A>& out) const {
        if (!p.ready()) return Step::Suspend;
        Step s = p(t, pos, more, c, out);
        if (s == Step::Fail) c.cs.push_back(name.get());
        return s;
    }
};
} // namespace detail

template <class I, class A, class D>
Typed<I, A, detail::LabelD<I, A, D>> label(Typed<I, A, D> p, String name) {
    auto n = std::make_shared<const String>(name);
    Parser<I, A> base = label(plain(p), std::move(name));
    return typed(std::move(base), detail::LabelD<I, A, D>{std::move(p.d), std::move(n)});
}

// Right fold of <|> ending in empty: all failing gives "Failed reading: empty".
template <Chunk I, class A>
Parser<I, A> choice(const std::vector<Parser<I, A>>& ps) {
    Parser<I, A> r = failWith<A, I>(U"empty");
    for (std::size_t i = ps.size(); i-- > 0;) r = altP(ps[i], std::move(r));
    return r;
}

template <Chunk I, class A>
Parser<I, A> option(A x, Parser<I, A> p) {
    return altP(std::move(p), pureP<A, I>(std::move(x)));
}

template <class I, class A>
Parser<I, std::vector<A>> many_(Parser<I, A> p) {
    return manyP(std::move(p));
}
template <class I, class A>
Parser<I, std::vector<A>> many1(Parser<I, A> p) {
    return someP(std::move(p));
}
template <class I, class A>
Parser<I, std::vector<A>> many1_(Parser<I, A> p) {
    return someP(std::move(p));
}

// ---- the class-generic forms, for every other parser type ----------------------------------

namespace detail {
// A type other than this library's Parser (whose forms above call its continuations directly).
template <class P>
concept OtherParser = !Internal::Types::detail::AnyParser<std::decay_t<P>>;

// The value type of p's type: the parser's own Value where it names one (a zepto parser typed
// by its step is still a parser of that value), else its tag's element.
template <class P>
struct ValueOfT {
    using type = ElemOf<P>;
};
template <class P>
    requires requires { typename P::Value; }
struct ValueOfT<P> {
    using type = typename P::Value;
};
template <class P>
using ValueOf = typename ValueOfT<std::decay_t<P>>::type;

// The list with a in front.
template <class A>
std::vector<A> consList(const A& a, const std::vector<A>& as) {
    std::vector<A> v;
    v.reserve(as.size() + 1);
    v.push_back(a);
    v.insert(v.end(), as.begin(), as.end());
    return v;
}
template <class A>
std::vector<A> joinLists(const std::vector<A>& a, const std::vector<A>& b) {
    std::vector<A> v;
    v.reserve(a.size() + b.size());
    v.insert(v.end(), a.begin(), a.end());
    v.insert(v.end(), b.begin(), b.end());
    return v;
}

// many' of p after the values in acc: p, then the rest from there, or else (mplus) the values
// so far. The values taken go into a persistent list rather than into a cell put in front of
// the rest's list, which would copy the rest once per element; the list is the same. The
// parser for the rest is made only when p has succeeded, so a parser of any type is built one
// step at a time as it runs; the fallback's list only when it is the outcome.
template <class F, class A>
App<F, std::vector<A>> manyAfter(const App<F, A>& p, const Acc<A>& acc) {
    using V = std::vector<A>;
    return qz::mplus(qz::bind(p, [p, acc](const A& a) -> App<F, V> { return manyAfter<F, A>(p, acc.push(a)); }),
                     App<F, V>(qz::bind(qz::pure<F>(Unit{}), [acc](const Unit&) -> App<F, V> { return qz::pure<F>(acc.toVector()); })));
}
} // namespace detail

namespace detail {
template <class F>
inline constexpr bool zeptoTag = false;
template <class M>
inline constexpr bool zeptoTag<Zepto::ZeptoF<M>> = true;
} // namespace detail

// many': p's values until it fails (then the values so far, at the position where that attempt
// began), through the type's mplus, >>= and return. The zepto parser's own repetition gives the
// same list through the same steps as a loop (over any monad the chain of mplus and >>= grows
// with the square of the count when run: each attempt's fallback holds the rest).
template <class P>
    requires detail::OtherParser<P> && MonadPlus<TagOf<std::decay_t<P>>>
auto many_(const P& p) -> App<TagOf<std::decay_t<P>>, std::vector<detail::ValueOf<P>>> {
    using F = TagOf<std::decay_t<P>>;
    using A = detail::ValueOf<P>;
    if constexpr (detail::zeptoTag<F>) return qz::AlternativeInstance<F>::many(App<F, A>(p));
    else return detail::manyAfter<F, A>(App<F, A>(p), Acc<A>{});
}
// many1: p, then the type's own many of p; p's failure fails the whole.
template <class P>
    requires detail::OtherParser<P> && Alternative<TagOf<std::decay_t<P>>>
auto many1(const P& p) -> App<TagOf<std::decay_t<P>>, std::vector<detail::ValueOf<P>>> {
    using A = detail::ValueOf<P>;
    return qz::liftA2([](const A& a, const std::vector<A>& as) { return detail::consList(a, as); }, p, qz::many(p));
}
// many1': p, whose failure fails the whole, then many' of p from there.
template <class P>
    requires detail::OtherParser<P> && MonadPlus<TagOf<std::decay_t<P>>>
auto many1_(const P& p) -> App<TagOf<std::decay_t<P>>, std::vector<detail::ValueOf<P>>> {
    using F = TagOf<std::decay_t<P>>;
    using A = detail::ValueOf<P>;
    using V = std::vector<A>;
    App<F, A> q(p);
    if constexpr (detail::zeptoTag<F>) return qz::AlternativeInstance<F>::some(std::move(q));
    else return qz::bind(q, [q](const A& a) -> App<F, V> { return detail::manyAfter<F, A>(q, Acc<A>{}.push(a)); });
}

namespace detail {

// Where the direct run of a loop of two-part rounds (a separator or terminator, then an
// element) stopped for input, left for its continuations (see LoopStops): the values it took
// and, where the round's first part was decided, where its element starts, so that neither
// part is run twice.
template <class A>
struct RoundStop {
    std::vector<A> values;
    std::optional<Pos> element;
};
// from and to come by reference, as a sequence's positions do (see keepFirst): the loop's start
// then stays in its frame, where this cold call reads it, rather than in a register across its
// parts' inlined runs.
template <class I, class A>
[[gnu::cold, gnu::noinline]] Step keepRound(DCtx& c, const void* key, const Buffer<I>& t, More more, const Pos& from,
                                            const Pos& to, std::vector<A>&& vs, std::optional<Pos> element = std::nullopt) {
    LoopStops::keepRun<I>(c, key, t, more, from, to, std::make_shared<RoundStop<A>>(RoundStop<A>{std::move(vs), element}));
    return Step::Suspend;
}
// The stop of the loop under key from pos, taken out: where the next round starts and its
// values and element.
template <class I, class A>
std::optional<std::pair<Pos, RoundStop<A>>> takeRound(const LoopKey& key, const Buffer<I>& t, More more, Pos pos) {
    auto k = LoopStops::takeRun<I>(key.get(), t, more, pos);
    if (!k) return std::nullopt;
    return std::pair<Pos, RoundStop<A>>(k->to, std::move(*static_cast<RoundStop<A>*>(k->values.get())));
}

// Separator-element pairs from q, run directly while both are decided on the buffered input:
// each pair taken appends its element to run and moves q past it. Fail: a pair failed and the
// list ends at q. Suspend: the separator is undecided at q or, with atElem, the element after
// it at r. The parts are called as a direct run calls them, not tried one by one: the pairs
// are one try.
template <class I, class A, class S, class DP, class DS>
Step sepPairs(const DP& p, const DS& s, const Buffer<I>& t, Pos& q, Pos& r, bool& atElem, More more, DCtx& c,
              std::vector<A>& run) {
    atElem = false;
    if (!p.ready() || !s.ready()) return Step::Suspend;
    if (Internal::Types::detail::directCooldown > 0) {
        --Internal::Types::detail::directCooldown;
        return Step::Suspend;
    }
    std::optional<S> sv;
    std::optional<A> x;
    Step st;
    // The positions are the loop's own, handed back once it ends: kept in registers, not
    // stored through the caller's references for every pair.
    Pos at = q, sep;
    for (;;) {
        sep = at;
        st = s(t, sep, more, c, sv);
        if (st != Step::Ok) break;
        Pos e = sep;
        st = p(t, e, more, c, x);
        if (st != Step::Ok) {
            atElem = true;
            break;
        }
        run.push_back(std::move(*x));
        at = e;
    }
    q = at;
    r = sep;
    if (st == Step::Suspend) {
        c.discard(0);
        if (c.tooDeep) {
            c.tooDeep = false;
            Internal::Types::detail::directCooldown = 4 * DCtx::maxDepth;
        }
    }
    return st;
}

// The loop of sepBy and sepBy1: after an element at q, a separator then an element extend the
// list; any failure among them ends the list at q with the failure's buffer and flag.
template <class I, class A, class S>
struct SepLoop {
    Parser<I, A> p;
    Parser<I, S> s;
    SuccK<I, std::vector<A>> succ;
    // sepPairs over the direct forms of p and s as the combinator knew them (inlined when typed).
    using Pairs = Internal::Fn<Step(const Buffer<I>&, Pos&, Pos&, bool&, More, DCtx&, std::vector<A>&)>;
    Pairs pairs;

    // The element's success: the list so far with its value, then the next separator.
    static SuccK<I, A> grown(const std::shared_ptr<const SepLoop>& self, const Acc<A>& acc) {
        return SuccK<I, A>([self, acc](const Buffer<I>& t, Pos q, More more, const A& a) {
            return bounceCall<I>(&SepLoop::after, self, t, q, more, acc.push(a), std::optional<A>{});
        });
    }

    // After an element at q: acc then first (if any) are the values so far.
    static Out<I> after(const std::shared_ptr<const SepLoop>& self, const Buffer<I>& t, Pos q, More more, Acc<A> acc,
                        std::optional<A> first) {
        if (self->s.direct && self->p.direct) {
            // Separators and elements decided on the buffered input are taken here, without
            // continuations, into a list whose room the thread's runs reuse.
            DCtx c;
            Held<std::vector<A>> held(c);
            std::vector<A>& run = refill(*held);
            if (first) {
                run.push_back(std::move(*first));
                first.reset();
            }
            Pos r;
            bool atElem;
            if (self->pairs(t, q, r, atElem, more, c, run) == Step::Fail)
                return self->succ(t, q, more, joinAcc(acc, std::move(run)));
            if (atElem) return element(self, t, q, r, more, acc.pushRange(std::move(run)));
            acc = acc.pushRange(std::move(run));
        }
        if (first) acc = acc.push(*first);
        return onward(self, t, q, more, std::move(acc));
    }
    // The element at r on the continuations, after the separator from q: the list ends at q
    // if it fails.
    static Out<I> element(const std::shared_ptr<const SepLoop>& self, const Buffer<I>& t, Pos q, Pos r, More more,
                          const Acc<A>& acc) {
        FailK<I> end([self, q, acc](const Buffer<I>& tf, Pos, More mf, const Contexts&, const String&) {
            return bounceOn<I>(self->succ, tf, q, mf, acc.toVector());
        });
        return self->p(t, r, more, end, grown(self, acc));
    }
    // The next separator and element at q on the continuations.
    static Out<I> onward(const std::shared_ptr<const SepLoop>& self, const Buffer<I>& t, Pos q, More more, Acc<A> acc) {
        FailK<I> end([self, q, acc](const Buffer<I>& tf, Pos, More mf, const Contexts&, const String&) {
            return bounceOn<I>(self->succ, tf, q, mf, acc.toVector());
        });
        return self->s(t, q, more, end, SuccK<I, S>([self, end, acc](const Buffer<I>& t1, Pos p1, More m1, const S&) {
                           return bounceCall<I>(self->p, t1, p1, m1, end, grown(self, acc));
                       }));
    }
};

// Stopped for input, the elements so far and where the undecided part starts are left for the
// continuations' loop under key (see LoopStops).
template <class I, class A, class S, bool AllowEmpty, class DP, class DS>
[[gnu::always_inline]] inline Step directSepByWith(const DP& p, const DS& s, const Buffer<I>& t, Pos& pos, More more, DCtx& c,
                                                   std::optional<std::vector<A>>& out, const void* key) {
    DDepth d(c);
    if (!d.ok || !p.ready() || !s.ready()) return Step::Suspend;
    std::vector<A>& vs = refill(out);
    std::optional<A> x;
    Held<S> sv(c);
    std::size_t mark = c.cs.size();
    const Pos from = pos;
    Pos q = pos;
    Step st = p(t, q, more, c, x);
    if (st == Step::Suspend) return keepRound<I, A>(c, key, t, more, from, from, std::move(vs));
    if (st == Step::Fail && !AllowEmpty) return st;
    if (st == Step::Ok) {
        if (vs.capacity() == 0) vs.reserve(8); // most lists are short: one allocation instead of growing from one
        vs.push_back(std::move(*x));
        pos = q;
        for (;;) {
            st = s(t, q, more, c, *sv);
            Pos r{-1}; // where the element starts, once the separator is decided
            if (st == Step::Ok) {
                r = q;
                st = p(t, q, more, c, x);
            }
            if (st == Step::Suspend) {
                std::optional<Pos> element = r.fromPos < 0 ? std::nullopt : std::optional<Pos>(r);
                return keepRound<I, A>(c, key, t, more, from, pos, std::move(vs), element);
            }
            if (st == Step::Fail) break;
            vs.push_back(std::move(*x));
            pos = q;
        }
    }
    c.discard(mark);
    return Step::Ok;
}

template <class I, class A, class S, bool AllowEmpty, class DP, class DS>
struct SepByD {
    DP p;
    DS s;
    LoopKey key; // shared with the run (see LoopStops)
    static constexpr bool ready() noexcept { return true; }
    Step operator()(const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<std::vector<A>>& out) const {
        return directSepByWith<I, A, S, AllowEmpty>(p, s, t, pos, more, c, out, key.get());
    }
};

// sepPairs over dp and ds.
template <class I, class A, class S, class DP, class DS>
typename SepLoop<I, A, S>::Pairs pairsOf(DP dp, DS ds) {
    return typename SepLoop<I, A, S>::Pairs(
        [dp, ds](const Buffer<I>& t, Pos& q, Pos& r, bool& atElem, More more, DCtx& c, std::vector<A>& run) {
            return sepPairs<I, A, S>(dp, ds, t, q, r, atElem, more, c, run);
        });
}

// The run of sepBy (AllowEmpty) or sepBy1 of p and s, whose pairs run directly as pairs does.
template <class I, class A, class S, bool AllowEmpty>
Parser<I, std::vector<A>> sepByRun(Parser<I, A> p, Parser<I, S> s, typename SepLoop<I, A, S>::Pairs pairs, LoopKey key) {
    using Loop = SepLoop<I, A, S>;
    return makeParser<std::vector<A>, I>([p = std::move(p), s = std::move(s), pairs, key = std::move(key)](
                                             const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose,
                                             const SuccK<I, std::vector<A>>& succ) {
        auto self = std::make_shared<const Loop>(Loop{p, s, succ, pairs});
        // Taken up where a direct run stopped: the part it left undecided is run on the
        // continuations at once.
        auto stop = takeRound<I, A>(key, t, more, pos);
        if (stop && !stop->second.values.empty()) {
            Acc<A> acc = Acc<A>{}.pushRange(std::move(stop->second.values));
            if (stop->second.element) return Loop::element(self, t, stop->first, *stop->second.element, more, acc);
            return Loop::onward(self, t, stop->first, more, std::move(acc));
        }
        if (p.direct && !stop) {
            DCtx c;
            std::optional<A> x;
            Pos q = pos;
            switch (tryDirect(p, t, q, more, c, x)) {
            case Step::Ok: return Loop::after(self, t, q, more, {}, std::move(x));
            case Step::Fail:
                if constexpr (AllowEmpty) return succ(t, pos, more, std::vector<A>{});
                else return lose(t, c.failPos, more, c.contexts(), *c.msg);
            case Step::Suspend: break;
            }
        }
        FailK<I> first;
        if constexpr (AllowEmpty)
            first = FailK<I>([pos, succ](const Buffer<I>& tf, Pos, More mf, const Contexts&, const String&) {
                return bounceOn<I>(succ, tf, pos, mf, std::vector<A>{});
            });
        else
            first = lose;
        return p(t, pos, more, first, Loop::grown(self, Acc<A>{}));
    });
}

template <class I, class A, class S, bool AllowEmpty>
Parser<I, std::vector<A>> sepBy(Parser<I, A> p, Parser<I, S> s) {
    ErasedD<I, A> dp{p.direct};
    ErasedD<I, S> ds{s.direct};
    LoopKey key = newLoopKey();
    Parser<I, std::vector<A>> r = sepByRun<I, A, S, AllowEmpty>(std::move(p), std::move(s), pairsOf<I, A, S>(dp, ds), key);
    r.direct = SepByD<I, A, S, AllowEmpty, ErasedD<I, A>, ErasedD<I, S>>{std::move(dp), std::move(ds), std::move(key)};
    return r;
}

} // namespace detail

// Elements separated by s; never fails; a trailing separator is left unconsumed.
template <class I, class A, class S>
Parser<I, std::vector<A>> sepBy(Parser<I, A> p, Parser<I, S> s) {
    return detail::sepBy<I, A, S, true>(std::move(p), std::move(s));
}
template <class I, class A, class S>
Parser<I, std::vector<A>> sepBy1(Parser<I, A> p, Parser<I, S> s) {
    return detail::sepBy<I, A, S, false>(std::move(p), std::move(s));
}
namespace detail {
template <bool AllowEmpty, class P, class S>
auto typedSepBy(const P& p, const S& s) {
    using I = typename P::Input;
    using A = typename P::Value;
    using V = typename S::Value;
    using D = SepByD<I, A, V, AllowEmpty, DirectOf<P>, DirectOf<S>>;
    LoopKey key = newLoopKey();
    Parser<I, std::vector<A>> base =
        sepByRun<I, A, V, AllowEmpty>(plain(p), plain(s), pairsOf<I, A, V>(directOf(p), directOf(s)), key);
    return typed(std::move(base), D{directOf(p), directOf(s), std::move(key)});
}
} // namespace detail

template <class P, class S>
    requires SomeTyped<P, S>
auto sepBy(P p, S s) {
    return detail::typedSepBy<true>(p, s);
}
template <class P, class S>
    requires SomeTyped<P, S>
auto sepBy1(P p, S s) {
    return detail::typedSepBy<false>(p, s);
}
template <class I, class A, class S>
Parser<I, std::vector<A>> sepBy_(Parser<I, A> p, Parser<I, S> s) {
    return sepBy(std::move(p), std::move(s));
}
template <class I, class A, class S>
Parser<I, std::vector<A>> sepBy1_(Parser<I, A> p, Parser<I, S> s) {
    return sepBy1(std::move(p), std::move(s));
}

namespace detail {
template <class I, class A, class E>
struct TillLoop {
    Parser<I, A> p;
    Parser<I, E> e;
    FailK<I> lose;
    SuccK<I, std::vector<A>> succ;

    static Out<I> step(const std::shared_ptr<const TillLoop>& self, const Buffer<I>& t, Pos pos, More more, Acc<A> acc) {
        if (self->e.direct && self->p.direct) {
            DCtx c;
            std::vector<A> run;
            std::optional<E> ev;
            std::optional<A> x;
            for (;;) {
                Pos q = pos;
                Step st = tryDirect(self->e, t, q, more, c, ev);
                if (st == Step::Ok) return self->succ(t, q, more, joinAcc(acc, std::move(run)));
                if (st == Step::Suspend) break;
                c.discard(0);
                q = pos;
                st = tryDirect(self->p, t, q, more, c, x);
                if (st == Step::Fail) return self->lose(t, c.failPos, more, c.contexts(), *c.msg);
                // The terminator failed here already; only the element is left to run.
                if (st == Step::Suspend) return element(self, t, pos, more, acc.pushRange(std::move(run)));
                run.push_back(std::move(*x));
                pos = q;
            }
            acc = acc.pushRange(std::move(run));
        }
        return round(self, t, pos, more, std::move(acc));
    }
    // The terminator at pos on the continuations, then, if it fails, the element.
    static Out<I> round(const std::shared_ptr<const TillLoop>& self, const Buffer<I>& t, Pos pos, More more, const Acc<A>& acc) {
        return self->e(t, pos, more,
                       FailK<I>([self, pos, acc](const Buffer<I>& tf, Pos, More mf, const Contexts&, const String&) {
                           return bounceCall<I>(&element, self, tf, pos, mf, acc);
                       }),
                       SuccK<I, E>([self, acc](const Buffer<I>& t1, Pos p1, More m1, const E&) {
                           return bounceOn<I>(self->succ, t1, p1, m1, acc.toVector());
                       }));
    }
    // The element at pos on the continuations, the terminator having failed there.
    static Out<I> element(const std::shared_ptr<const TillLoop>& self, const Buffer<I>& t, Pos pos, More more,
                          const Acc<A>& acc) {
        return self->p(t, pos, more, self->lose, SuccK<I, A>([self, acc](const Buffer<I>& t1, Pos p1, More m1, const A& a) {
                           return bounceCall<I>(&step, self, t1, p1, m1, acc.push(a));
                       }));
    }
};
} // namespace detail

// p until e succeeds (e tried first at every position); a failing p fails the whole. Stopped
// for input, the direct run leaves its elements, and whether the terminator failed where it
// stopped, for the continuations' loop (see RoundStop).
template <class I, class A, class E>
Parser<I, std::vector<A>> manyTill(Parser<I, A> p, Parser<I, E> e) {
    using Loop = detail::TillLoop<I, A, E>;
    LoopKey key = newLoopKey();
    return makeParser<std::vector<A>, I>([p, e, key](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose,
                                                     const SuccK<I, std::vector<A>>& succ) {
        auto self = std::make_shared<const Loop>(Loop{p, e, lose, succ});
        if (auto stop = detail::takeRound<I, A>(key, t, more, pos)) {
            Acc<A> acc = Acc<A>{}.pushRange(std::move(stop->second.values));
            if (stop->second.element) return Loop::element(self, t, *stop->second.element, more, acc);
            return Loop::round(self, t, stop->first, more, acc);
        }
        return Loop::step(self, t, pos, more, {});
    }, [p, e, key](const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<std::vector<A>>& out) {
        DDepth d(c);
        if (!d.ok || !p.direct || !e.direct) return Step::Suspend;
        std::vector<A>& vs = refill(out);
        Held<E> ev(c);
        std::optional<A> x;
        const Pos from = pos;
        for (;;) {
            Pos q = pos;
            std::size_t mark = c.cs.size();
            Step st = e.direct(t, q, more, c, *ev);
            if (st == Step::Ok) {
                pos = q;
                return st;
            }
            if (st == Step::Suspend) return detail::keepRound<I, A>(c, key.get(), t, more, from, pos, std::move(vs));
            c.discard(mark);
            q = pos;
            st = p.direct(t, q, more, c, x);
            if (st == Step::Suspend) return detail::keepRound<I, A>(c, key.get(), t, more, from, pos, std::move(vs), pos);
            if (st != Step::Ok) return st;
            vs.push_back(std::move(*x));
            pos = q;
        }
    });
}
template <class I, class A, class E>
Parser<I, std::vector<A>> manyTill_(Parser<I, A> p, Parser<I, E> e) {
    return manyTill(std::move(p), std::move(e));
}

namespace detail {
template <class I, class A>
struct SkipLoop {
    Parser<I, A> p;
    SuccK<I, Unit> succ;

    static Out<I> step(const std::shared_ptr<const SkipLoop>& self, const Buffer<I>& t, Pos pos, More more) {
        if constexpr (std::is_same_v<A, Elem<I>>) {
            if (self->p.elemSpan && pos.fromPos >= 0) {
                pos.fromPos = self->p.elemSpan(t, pos.fromPos, t.length());
                if (pos < atBufferEnd<I>(t)) return self->succ(t, pos, more, Unit{});
            }
        }
        if (self->p.direct) {
            DCtx c;
            std::optional<A> x;
            for (;;) {
                Pos q = pos;
                Step st = tryDirect(self->p, t, q, more, c, x);
                if (st == Step::Ok) {
                    pos = q;
                    continue;
                }
                if (st == Step::Fail) return self->succ(t, pos, more, Unit{});
                break;
            }
        }
        return onward(self, t, pos, more);
    }
    // The next element at pos on the continuations.
    static Out<I> onward(const std::shared_ptr<const SkipLoop>& self, const Buffer<I>& t, Pos pos, More more) {
        return self->p(t, pos, more,
                       FailK<I>([self, pos](const Buffer<I>& tf, Pos, More mf, const Contexts&, const String&) {
                           return bounceOn<I>(self->succ, tf, pos, mf, Unit{});
                       }),
                       SuccK<I, A>([self](const Buffer<I>& t1, Pos p1, More m1, const A&) {
                           return bounceCall<I>(&SkipLoop::step, self, t1, p1, m1);
                       }));
    }
};

// skipMany (AtLeastOne: skipMany1). Stopped for input, the direct run leaves where it got to
// for the continuations' loop (see LoopStops); skipMany1 leaves nothing before its first
// element, which its continuations never try directly.
template <bool AtLeastOne, class I, class A>
Parser<I, Unit> skipLoop(Parser<I, A> p) {
    using Loop = SkipLoop<I, A>;
    LoopKey key = newLoopKey();
    return makeParser<Unit, I>([p, key](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose,
                                        const SuccK<I, Unit>& succ) {
        auto self = std::make_shared<const Loop>(Loop{p, succ});
        if (auto stop = LoopStops::takeRun<I>(key.get(), t, more, pos)) return Loop::onward(self, t, stop->to, more);
        if constexpr (AtLeastOne)
            return p(t, pos, more, lose, SuccK<I, A>([self](const Buffer<I>& t1, Pos p1, More m1, const A&) {
                         return bounceCall<I>(&Loop::step, self, t1, p1, m1);
                     }));
        else return Loop::step(self, t, pos, more);
    }, [p, key](const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<Unit>& out) {
        DDepth d(c);
        if (!d.ok || !p.direct) return Step::Suspend;
        const Pos from = pos;
        // Stopped for input having taken an element (any, for skipMany).
        auto stopped = [&] {
            if (!AtLeastOne || pos > from) LoopStops::keepRun<I>(c, key.get(), t, more, from, pos);
            return Step::Suspend;
        };
        if constexpr (std::is_same_v<A, Elem<I>>) {
            if (p.elemSpan && pos.fromPos >= 0) {
                Pos end{p.elemSpan(t, pos.fromPos, t.length())};
                if (!AtLeastOne || end > pos) {
                    pos = end;
                    if (end == atBufferEnd<I>(t) && more != Complete) return stopped();
                    out.emplace();
                    return Step::Ok;
                }
                // The first element is there and the span rejected it: that is satisfyElem's
                // own failure, without testing the element again.
                if (bufferElemAt<I>(pos, t)) return c.fail(pos, Internal::satisfyElemMessage());
            }
        }
        Held<A> x(c);
        for (;;) {
            Pos q = pos;
            std::size_t mark = c.cs.size();
            Step st = p.direct(t, q, more, c, *x);
            if (st == Step::Suspend) return stopped();
            if (st == Step::Fail) {
                if (AtLeastOne && pos == from) return st;
                c.discard(mark);
                break;
            }
            pos = q;
        }
        out.emplace();
        return Step::Ok;
    });
}
} // namespace detail

template <class I, class A>
Parser<I, Unit> skipMany(Parser<I, A> p) {
    return detail::skipLoop<false>(std::move(p));
}
template <class I, class A>
Parser<I, Unit> skipMany1(Parser<I, A> p) {
    return detail::skipLoop<true>(std::move(p));
}

namespace detail {
template <class I, class A>
struct CountLoop {
    Parser<I, A> p;
    Int n;
    FailK<I> lose;
    SuccK<I, std::vector<A>> succ;

    static Out<I> step(const std::shared_ptr<const CountLoop>& self, const Buffer<I>& t, Pos pos, More more, Acc<A> acc) {
        if (self->p.direct && acc.size < self->n) {
            DCtx c;
            std::vector<A> run;
            std::optional<A> x;
            while (acc.size + static_cast<Int>(run.size()) < self->n) {
                Pos q = pos;
                Step st = tryDirect(self->p, t, q, more, c, x);
                if (st == Step::Fail) return self->lose(t, c.failPos, more, c.contexts(), *c.msg);
                if (st == Step::Suspend) break;
                run.push_back(std::move(*x));
                pos = q;
            }
            if (acc.size + static_cast<Int>(run.size()) == self->n) return self->succ(t, pos, more, joinAcc(acc, std::move(run)));
            acc = acc.pushRange(std::move(run));
        }
        return onward(self, t, pos, more, std::move(acc));
    }
    // The next element at pos on the continuations, unless there are n.
    static Out<I> onward(const std::shared_ptr<const CountLoop>& self, const Buffer<I>& t, Pos pos, More more,
                         const Acc<A>& acc) {
        if (acc.size == self->n) return self->succ(t, pos, more, acc.toVector());
        return self->p(t, pos, more, self->lose, SuccK<I, A>([self, acc](const Buffer<I>& t1, Pos p1, More m1, const A& a) {
                           return bounceCall<I>(&step, self, t1, p1, m1, acc.push(a));
                       }));
    }
};
} // namespace detail

// p n times in sequence; n <= 0 gives the empty list. Nothing is reserved for n, which often
// comes from the input. Stopped for input, the direct run leaves the elements it took for the
// continuations' loop (see LoopStops).
template <class I, class A>
Parser<I, std::vector<A>> count(Int n, Parser<I, A> p) {
    using Loop = detail::CountLoop<I, A>;
    LoopKey key = newLoopKey();
    return makeParser<std::vector<A>, I>([n, p, key](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose,
                                                     const SuccK<I, std::vector<A>>& succ) {
        if (n <= 0) return succ(t, pos, more, std::vector<A>{});
        auto self = std::make_shared<const Loop>(Loop{p, n, lose, succ});
        std::vector<A> vs;
        if (auto to = LoopStops::take<I, A>(key.get(), t, more, pos, vs))
            return Loop::onward(self, t, *to, more, Acc<A>{}.pushRange(std::move(vs)));
        return Loop::step(self, t, pos, more, {});
    }, [n, p, key](const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<std::vector<A>>& out) {
        DDepth d(c);
        if (!d.ok || (n > 0 && !p.direct)) return Step::Suspend;
        std::vector<A>& vs = refill(out);
        std::optional<A> x;
        const Pos from = pos;
        for (Int i = 0; i < n; ++i) {
            Pos q = pos;
            Step st = p.direct(t, q, more, c, x);
            if (st == Step::Suspend) LoopStops::keep<I, A>(c, key.get(), t, more, from, pos, std::move(vs));
            if (st != Step::Ok) return st;
            vs.push_back(std::move(*x));
            pos = q;
        }
        return Step::Ok;
    });
}

template <class I, class A, class B>
Parser<I, Either<A, B>> eitherP(Parser<I, A> a, Parser<I, B> b) {
    return altP(fmapP([](const A& x) { return Either<A, B>(Left<A>{x}); }, std::move(a)),
                fmapP([](const B& y) { return Either<A, B>(Right<B>{y}); }, std::move(b)));
}

// count over any applicative: p n times in sequence, through liftA2 and pure. The n runs are
// combined by doubling (the runs of p 2k times are those of p k times, twice), so the parser
// is made of about 2 log n parts however large n is, and runs p exactly as the chain of n
// liftA2s would: one run after the other, the first failure the outcome, the values in order.
template <class P>
    requires detail::OtherParser<P> && Applicative<TagOf<std::decay_t<P>>>
auto count(Int n, const P& p) -> App<TagOf<std::decay_t<P>>, std::vector<detail::ValueOf<P>>> {
    using F = TagOf<std::decay_t<P>>;
    using A = detail::ValueOf<P>;
    using V = std::vector<A>;
    using Q = App<F, V>;
    if (n <= 0) return qz::pure<F>(V{});
    auto join = [](const V& a, const V& b) { return detail::joinLists(a, b); };
    Q power = qz::liftA2([](const A& a, const Unit&) { return V{a}; }, p, qz::pure<F>(Unit{})); // p 2^k times
    std::optional<Q> r;
    for (Word k = static_cast<Word>(n);;) {
        if (k & 1) r.emplace(r ? Q(qz::liftA2(join, *r, power)) : power);
        k >>= 1;
        if (k == 0) break;
        power = Q(qz::liftA2(join, power, power));
    }
    return std::move(*r);
}

// eitherP over any alternative: Left of a's value, or else Right of b's.
template <class PA, class PB>
    requires detail::OtherParser<PA> && detail::OtherParser<PB> && Alternative<TagOf<std::decay_t<PA>>> &&
             std::is_same_v<TagOf<std::decay_t<PA>>, TagOf<std::decay_t<PB>>>
auto eitherP(const PA& a, const PB& b) -> App<TagOf<std::decay_t<PA>>, Either<detail::ValueOf<PA>, detail::ValueOf<PB>>> {
    using F = TagOf<std::decay_t<PA>>;
    using A = detail::ValueOf<PA>;
    using B = detail::ValueOf<PB>;
    using E = Either<A, B>;
    return qz::alt(App<F, E>(qz::fmap([](const A& x) { return E(Left<A>{x}); }, a)),
                   App<F, E>(qz::fmap([](const B& y) { return E(Right<B>{y}); }, b)));
}

// Feeds a piece to an outcome: appended to the leftover of Fail and Done, given to Partial.
template <class I, class R>
IResult<I, R> feed(const IResult<I, R>& r, const I& d) {
    switch (r.index()) {
    case 0: {
        auto f = std::get<0>(r);
        f.leftover = ChunkInstance<I>::mappend(f.leftover, d);
        return f;
    }
    case 1: return std::get<1>(r).continuation(d);
    default: {
        auto x = std::get<2>(r);
        x.leftover = ChunkInstance<I>::mappend(x.leftover, d);
        return x;
    }
    }
}

// Runs p and gives back the start position; input p fetched stays in the buffer.
template <class I, class A>
Parser<I, A> lookAhead(Parser<I, A> p) {
    return makeParser<A, I>(
        [p](const Buffer<I>& t, Pos pos, More more, const FailK<I>& lose, const SuccK<I, A>& succ) {
            return bounceCall<I>(p, t, pos, more, lose, SuccK<I, A>([pos, succ](const Buffer<I>& b, Pos, More m, const A& v) {
                                     return bounceCall<I>(succ, b, pos, m, v);
                                 }));
        },
        [p](const Buffer<I>& t, Pos& pos, More more, DCtx& c, std::optional<A>& out) {
            DDepth d(c);
            if (!d.ok || !p.direct) return Step::Suspend;
            Pos start = pos;
            Step st = p.direct(t, pos, more, c, out);
            if (st == Step::Ok) pos = start;
            return st;
        });
}

// ---- the zepto parser's copies: each falls back to the state its failed attempt began at, and
// repetitions run as the zepto parser's one loop.

template <Zepto::MonadTag M, class A>
Zepto::ZeptoT<M, A> choice(const std::vector<Zepto::ZeptoT<M, A>>& ps) {
    Zepto::ZeptoT<M, A> r = Zepto::failZ<M, A>(U"empty");
    for (std::size_t i = ps.size(); i-- > 0;) r = Zepto::altZ(ps[i], std::move(r));
    return r;
}
template <Zepto::MonadTag M, class A>
Zepto::ZeptoT<M, A> option(A x, Zepto::ZeptoT<M, A> p) {
    return Zepto::altZ(std::move(p), Zepto::pureZ<M, A>(std::move(x)));
}

// p, then separator-and-element pairs while both succeed; a separator whose element fails is
// given back.
template <Zepto::MonadTag M, class A, class Sep>
Zepto::ZeptoT<M, std::vector<A>> sepBy1(Zepto::ZeptoT<M, A> p, Zepto::ZeptoT<M, Sep> s) {
    using V = std::vector<A>;
    Zepto::ZeptoT<M, A> next = Zepto::thenZ(std::move(s), p);
    return Zepto::detail::make<M, V>([p = std::move(p), next = std::move(next)](const Zepto::S& st) {
        return qz::MonadInstance<M>::bind(p(st), [next = Zepto::detail::hold<M>(next)](Zepto::Result<A> r) -> App<M, Zepto::Result<V>> {
            auto* o = std::get_if<Zepto::OK<A>>(&r);
            if (!o) return Zepto::detail::failed<M, V>(std::move(std::get<Zepto::Fail<A>>(r).message));
            V first;
            first.push_back(std::move(o->value));
            const Zepto::ZeptoT<M, A>& step = next;
            return Zepto::detail::loopZ<M, V>(step, std::move(first), std::move(o->state), Zepto::detail::Collect<A, false>{});
        });
    });
}
template <Zepto::MonadTag M, class A, class Sep>
Zepto::ZeptoT<M, std::vector<A>> sepBy(Zepto::ZeptoT<M, A> p, Zepto::ZeptoT<M, Sep> s) {
    return Zepto::altZ(sepBy1(std::move(p), std::move(s)), Zepto::pureZ<M, std::vector<A>>({}));
}
template <Zepto::MonadTag M, class A, class Sep>
Zepto::ZeptoT<M, std::vector<A>> sepBy_(Zepto::ZeptoT<M, A> p, Zepto::ZeptoT<M, Sep> s) {
    return sepBy(std::move(p), std::move(s));
}
template <Zepto::MonadTag M, class A, class Sep>
Zepto::ZeptoT<M, std::vector<A>> sepBy1_(Zepto::ZeptoT<M, A> p, Zepto::ZeptoT<M, Sep> s) {
    return sepBy1(std::move(p), std::move(s));
}

// The terminator is tried first each round; an element failing fails the whole with its
// message. One copy serves manyTill and manyTill' (zepto values are evaluated anyway).
template <Zepto::MonadTag M, class A, class E>
Zepto::ZeptoT<M, std::vector<A>> manyTill(Zepto::ZeptoT<M, A> p, Zepto::ZeptoT<M, E> e) {
    using V = std::vector<A>;
    using X = Either<E, A>;
    Zepto::ZeptoT<M, X> round = Zepto::altZ(Zepto::fmapZ([](const E& x) { return X(Left<E>{x}); }, std::move(e)),
                                            Zepto::fmapZ([](const A& a) { return X(Right<A>{a}); }, std::move(p)));
    return Zepto::detail::make<M, V>([round = std::move(round)](const Zepto::S& s) {
        return Zepto::detail::loopZ<M, V>(round, V{}, s, Zepto::detail::Till<A>{});
    });
}
template <Zepto::MonadTag M, class A, class E>
Zepto::ZeptoT<M, std::vector<A>> manyTill_(Zepto::ZeptoT<M, A> p, Zepto::ZeptoT<M, E> e) {
    return manyTill(std::move(p), std::move(e));
}

template <Zepto::MonadTag M, class A>
Zepto::ZeptoT<M, Unit> skipMany(Zepto::ZeptoT<M, A> p) {
    return Zepto::detail::make<M, Unit>(
        [p = std::move(p)](const Zepto::S& s) { return Zepto::detail::loopZ<M, Unit>(p, Unit{}, s, Zepto::detail::Discard{}); });
}
template <Zepto::MonadTag M, class A>
Zepto::ZeptoT<M, Unit> skipMany1(Zepto::ZeptoT<M, A> p) {
    return Zepto::thenZ(p, skipMany(p));
}

} // namespace qz::Data::Zephran::Combinator
