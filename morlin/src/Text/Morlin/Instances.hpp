#pragma once
// The parser as a monad transformer: lifting actions of the underlying monad, input/output,
// and the state, reader and error classes of that monad (not the parser's user state, which
// getState and putState reach); and parsers of semigroup and monoid values combined by running
// them in sequence. A lifted action never consumes input and ends empty-ok with an unknown
// error; when the monad aborts, no continuation runs and the abort reaches the run's caller.
#include "Control/Monad/Cont/Class.hpp"
#include "Control/Monad/Error/Class.hpp"
#include "Control/Monad/Reader/Class.hpp"
#include "Control/Monad/State/Class.hpp"
#include "Control/Monad/Trans/Class.hpp"
#include "Text/Morlin/Prim.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace qz::Text::Morlin::Prim {

template <class S, class U, class M, class A>
MorlinT<S, U, M, A> lift(App<M, A> act) {
    using St = State<S, U>;
    return MorlinT<S, U, M, A>([act = std::move(act)](const St& st, const Conts<S, U, M, A>& k) {
        return bindM<M>(act, [st, k](A v) { return call<M>(k.eok, std::move(v), st, unknownError(st)); });
    });
}
template <class S, class U, class M, class A>
MorlinT<S, U, M, A> liftIO(IO<A> io) {
    return lift<S, U, M, A>(Control::Monad::Trans::liftIO<M>(std::move(io)));
}

// local f p: p run to its end under the changed environment.
template <class S, class U, class M, class F, class A>
MorlinT<S, U, M, A> local(F f, MorlinT<S, U, M, A> p) {
    return mkPT<S, U, M, A>([f = std::move(f), p = std::move(p)](const State<S, U>& st) {
        return Control::Monad::Reader::Class::local<M>(f, runMorlinT(p, st));
    });
}

// catchError p h: an error of M raised while p runs is handled by h's parser, from the state
// where p started. Parse errors are outcomes, not errors of M, and are not caught.
template <class S, class U, class M, class A, class H>
MorlinT<S, U, M, A> catchError(MorlinT<S, U, M, A> p, H h) {
    using E = typename Control::Monad::Error::Class::MonadErrorInstance<M>::ErrorType;
    return mkPT<S, U, M, A>([p = std::move(p), h = std::move(h)](const State<S, U>& st) {
        return Control::Monad::Error::Class::catchError<M>(runMorlinT(p, st), [h, st](const E& e) { return runMorlinT(h(e), st); });
    });
}

// callCC f: f receives the escape, a callable from a value to a parser of any value type
// (escape(v), or escape.template operator()<B>(v)). Used, it ends the whole callCC parser
// empty-ok with v at the state where the escape ran and an unknown error, even after input
// was consumed; when f's parser ends by itself, its outcome is the result.
template <class S, class U, class M, class A, class F>
MorlinT<S, U, M, A> callCC(F f) {
    using St = State<S, U>;
    using C = Consumed<App<M, Reply<S, U, A>>>;
    return mkPT<S, U, M, A>([f = std::move(f)](const St& st) {
        return Control::Monad::Cont::Class::callCC<M, C>([f, st](auto c) {
            auto escape = [c]<class B = A>(A v) {
                return mkPT<S, U, M, B>([c, v](const St& at) {
                    return c.template operator()<Consumed<App<M, Reply<S, U, B>>>>(
                        C{false, qz::pure<M>(Reply<S, U, A>::Ok(v, at, unknownError(at)))});
                });
            };
            return runMorlinT(f(escape), st);
        });
    });
}

// ---- Semigroup and monoid results ----

namespace detail {
// The parsers of a sequence, run in turn with their values kept as they come.
template <class S, class U, class M, class A>
struct Sequence {
    std::vector<MorlinT<S, U, M, A>> ps;
    // The parsers from the i-th on, the values of the earlier ones in acc.
    static MorlinT<S, U, M, std::vector<A>> from(std::shared_ptr<const Sequence> self, std::size_t i, Accum<A> acc) {
        if (i == self->ps.size()) return parserReturn<S, U, M>(acc.take());
        return parserBind(self->ps[i], [self, i, acc](A x) { return from(self, i + 1, acc.push(std::move(x))); });
    }
};
} // namespace detail

// The parsers in sequence, their values in a list: the outcomes and errors of
// p1 <*> (p2 <*> (... <*> return [])) with each value put in front, run as a loop instead of a
// nest as deep as the list is long. Each of the nest's returns puts an unknown error at the
// state the sequence ends at, the same state at every depth, so the last one alone does.
template <class S, class U, class M, class A>
MorlinT<S, U, M, std::vector<A>> sequence(std::vector<MorlinT<S, U, M, A>> ps) {
    using P = MorlinT<S, U, M, A>;
    using R = std::vector<A>;
    using St = State<S, U>;
    using L = detail::Sequence<S, U, M, A>;
    if (ps.empty()) return parserReturn<S, U, M>(R());
    const bool direct = std::all_of(ps.begin(), ps.end(), [](const P& p) { return p.direct(); });
    std::uint32_t deepest = 0;
    for (const P& p : ps) deepest = std::max(deepest, p.depth());
    auto self = std::make_shared<const L>(L{std::move(ps)});
    auto cps = [self](const St& st, const Conts<S, U, M, R>& k) { return L::from(self, 0, {})(st, k); };
    if (!direct) return MorlinT<S, U, M, R>(std::move(cps));
    return MorlinT<S, U, M, R>(Nest{deepest + 1}, std::move(cps), [self](const St& st, Out<S, U, R>& o) {
        Out<S, U, A> oa;
        detail::Chain c;
        detail::Cursor<S, U> at(st);
        R values;
        values.reserve(self->ps.size());
        for (const P& p : self->ps) {
            Outcome r = p.run(*at, oa);
            if (!isOk(r)) return c.fail(r, std::move(oa.error), o.error);
            c.step(r, std::move(oa.error));
            values.push_back(std::move(*oa.value));
            at.advance(oa.state);
        }
        o.value.emplace(std::move(values));
        at.putInto(o.state);
        Outcome r = c.ok(o.error);
        if (!Error::errorShapesOnly() && o.error.isUnknown()) o.error = unknownError(*o.state);
        return r;
    });
}
// p <> q
template <class S, class U, class M, class A>
MorlinT<S, U, M, A> append(MorlinT<S, U, M, A> p, MorlinT<S, U, M, A> q) {
    return Prim::liftA2([](A a, A b) { return SemigroupInstance<A>::append(a, b); }, std::move(p), std::move(q));
}
template <class S, class U, class M, class A>
MorlinT<S, U, M, A> sconcat(MorlinT<S, U, M, A> p, std::vector<MorlinT<S, U, M, A>> ps) {
    ps.insert(ps.begin(), std::move(p));
    return morlinMap([](std::vector<A> xs) {
        NonEmpty<A> ne{xs.front(), std::vector<A>(xs.begin() + 1, xs.end())};
        return SemigroupInstance<A>::sconcat(ne);
    }, sequence(std::move(ps)));
}
// stimes n p: n copies of p in sequence. A count below 1 raises the empty-list error of the
// non-empty list it would make; a count beyond what a machine integer holds raises instead of
// wrapping; the copies are run one by one, so a huge count costs only what the input bears out.
template <class N, class S, class U, class M, class A>
MorlinT<S, U, M, A> stimes(const N& n, MorlinT<S, U, M, A> p);

void stimesEmptyError();
void stimesRangeError();

template <class S, class U, class M, class A>
MorlinT<S, U, M, A> stimesInt(Int n, MorlinT<S, U, M, A> p) {
    if (n < 1) stimesEmptyError();
    struct Loop {
        MorlinT<S, U, M, A> p;
        Int n;
        static MorlinT<S, U, M, std::vector<A>> from(std::shared_ptr<const Loop> self, Int i, detail::Accum<A> acc) {
            return parserBind(self->p, [self, i, acc](A x) {
                auto next = acc.push(std::move(x));
                if (i + 1 == self->n) return parserReturn<S, U, M>(next.take());
                return from(self, i + 1, std::move(next));
            });
        }
    };
    auto loop = std::make_shared<const Loop>(Loop{std::move(p), n});
    MorlinT<S, U, M, std::vector<A>> all([loop](const State<S, U>& st, const Conts<S, U, M, std::vector<A>>& k) { return Loop::from(loop, 0, {})(st, k); });
    return morlinMap([](std::vector<A> xs) {
        NonEmpty<A> ne{xs.front(), std::vector<A>(xs.begin() + 1, xs.end())};
        return SemigroupInstance<A>::sconcat(ne);
    }, std::move(all));
}
template <class N, class S, class U, class M, class A>
MorlinT<S, U, M, A> stimes(const N& n, MorlinT<S, U, M, A> p) {
    static_assert(IntegralCount<N>, "stimes takes a whole-number count");
    if constexpr (std::is_integral_v<N>) {
        if constexpr (std::is_unsigned_v<N>) {
            if (n > static_cast<std::make_unsigned_t<Int>>(INT64_MAX)) stimesRangeError();
        }
        return stimesInt(static_cast<Int>(n), std::move(p));
    } else {
        // A count of a whole-number class (Integer, Natural) read bit by bit through the
        // operations that class gives: halving and the remainder by two.
        if (n <= N(0)) stimesEmptyError();
        Int count = 0;
        N m = n;
        for (int bit = 0; !(m <= N(0)); ++bit, m = m / N(2)) {
            if (bit == 63) stimesRangeError();
            if (!(m % N(2) == N(0))) count |= Int(1) << bit;
        }
        return stimesInt(count, std::move(p));
    }
}
template <class S, class U, class M, class A>
MorlinT<S, U, M, A> mempty() {
    return parserReturn<S, U, M>(MonoidInstance<A>::mempty());
}
template <class S, class U, class M, class A>
MorlinT<S, U, M, A> mappend(MorlinT<S, U, M, A> p, MorlinT<S, U, M, A> q) {
    return append(std::move(p), std::move(q));
}
template <class S, class U, class M, class A>
MorlinT<S, U, M, A> mconcat(std::vector<MorlinT<S, U, M, A>> ps) {
    return morlinMap([](std::vector<A> xs) { return qz::mconcat(xs); }, sequence(std::move(ps)));
}

} // namespace qz::Text::Morlin::Prim

// The class tables over the parser's tag, from the underlying monad's.
template <class S, class U, class M>
    requires qz::Control::Monad::State::Class::MonadState<M>
struct qz::Control::Monad::State::Class::MonadStateInstance<qz::Text::Morlin::Prim::MorlinTm<S, U, M>>
    : MonadStateDefaults<qz::Text::Morlin::Prim::MorlinTm<S, U, M>, MonadStateInstance<qz::Text::Morlin::Prim::MorlinTm<S, U, M>>,
                         typename MonadStateInstance<M>::StateType> {
    using Inner = MonadStateInstance<M>;
    using StateType = typename Inner::StateType;
    static auto get() { return qz::Text::Morlin::Prim::lift<S, U, M, StateType>(Inner::get()); }
    static auto put(StateType s) { return qz::Text::Morlin::Prim::lift<S, U, M, qz::Unit>(Inner::put(std::move(s))); }
    // state f is the class's: get, then put the new state and return the result, the pair's
    // parts taken apart only as they are demanded (so modify and gets, which hand it deferred
    // cells, work on a parser as on any state monad).
};
template <class S, class U, class M>
    requires qz::Control::Monad::Reader::Class::MonadReader<M>
struct qz::Control::Monad::Reader::Class::MonadReaderInstance<qz::Text::Morlin::Prim::MorlinTm<S, U, M>> {
    using Inner = MonadReaderInstance<M>;
    using EnvType = typename Inner::EnvType;
    static auto ask() { return qz::Text::Morlin::Prim::lift<S, U, M, EnvType>(Inner::ask()); }
    template <class F, class A>
    static auto local(F f, qz::Text::Morlin::Prim::MorlinT<S, U, M, A> p) {
        return qz::Text::Morlin::Prim::local(std::move(f), std::move(p));
    }
    template <class G>
    static auto reader(G g) {
        return qz::Text::Morlin::Prim::morlinMap(std::move(g), ask());
    }
};
template <class S, class U, class M>
    requires qz::Control::Monad::Error::Class::MonadError<M>
struct qz::Control::Monad::Error::Class::MonadErrorInstance<qz::Text::Morlin::Prim::MorlinTm<S, U, M>> {
    using ErrorType = typename MonadErrorInstance<M>::ErrorType;
    template <class A>
    static auto throwError(ErrorType e) {
        return qz::Text::Morlin::Prim::lift<S, U, M, A>(MonadErrorInstance<M>::template throwError<A>(std::move(e)));
    }
    template <class A, class H>
    static auto catchError(qz::Text::Morlin::Prim::MorlinT<S, U, M, A> p, H h) {
        return qz::Text::Morlin::Prim::catchError(std::move(p), std::move(h));
    }
};
template <class S, class U, class M>
    requires qz::Control::Monad::Cont::Class::MonadCont<M>
struct qz::Control::Monad::Cont::Class::MonadContInstance<qz::Text::Morlin::Prim::MorlinTm<S, U, M>> {
    template <class A, class F>
    static auto callCC(F f) {
        return qz::Text::Morlin::Prim::callCC<S, U, M, A>(std::move(f));
    }
};

// A parser of a semigroup (monoid) value is a semigroup (monoid): the parsers run in sequence
// and their results are combined with the result type's own operations, so qz::append,
// qz::sconcat, qz::stimes, qz::mempty and qz::mconcat take parsers.
template <class S, class U, class M, class A>
    requires qz::Semigroup<A>
struct qz::SemigroupInstance<qz::Text::Morlin::Prim::MorlinT<S, U, M, A>>
    : qz::SemigroupDefaults<qz::Text::Morlin::Prim::MorlinT<S, U, M, A>> {
    using P = qz::Text::Morlin::Prim::MorlinT<S, U, M, A>;
    static P append(const P& p, const P& q) { return qz::Text::Morlin::Prim::append(p, q); }
    static P sconcat(const qz::NonEmpty<P>& ps) { return qz::Text::Morlin::Prim::sconcat(ps.head, ps.tail); }
    template <qz::IntegralCount N>
    static P stimes(const N& n, const P& p) {
        return qz::Text::Morlin::Prim::stimes(n, p);
    }
};
template <class S, class U, class M, class A>
    requires qz::Monoid<A>
struct qz::MonoidInstance<qz::Text::Morlin::Prim::MorlinT<S, U, M, A>> {
    using P = qz::Text::Morlin::Prim::MorlinT<S, U, M, A>;
    static P mempty() { return qz::Text::Morlin::Prim::mempty<S, U, M, A>(); }
    static P mappend(const P& p, const P& q) { return qz::Text::Morlin::Prim::mappend(p, q); }
    static P mconcat(const std::vector<P>& ps) { return qz::Text::Morlin::Prim::mconcat(ps); }
};
