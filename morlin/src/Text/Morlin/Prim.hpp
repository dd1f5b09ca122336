#pragma once
// The parser type MorlinT<S, U, M, A>: a parser over stream S with user state U in monad M
// (a monad tag) producing A, written in continuation-passing style with four continuations:
// consumed-ok, consumed-error, empty-ok, empty-error.
//
// Answers. Every continuation returns a Step<M>: either a finished answer, an action of M over
// an erased value (runMorlinT and the runners put their typed result in it and take it out
// again), or a call still to be made. A parser's last act is a call of one continuation, and
// those calls go through `call`, which makes them directly only while the run has fuel left;
// when it runs out the call is handed back as a Step and the driver loop (`drive`) makes it
// from the bottom of the C++ stack. So the stack stays bounded whatever the input: a many
// over ten million tokens, a chain of a million operators or a million nested brackets run in
// constant stack, and each branch's closures (a choice's start state among them) are freed
// as soon as nothing can return to them.
//
// That holds over every monad for the built-in streams, whose `uncons` acts in no monad, and
// over monads that bind at once and can hand their value back (Identity, Maybe: `valueOf`).
// Over any other monad, an action of that monad (a lifted action, a monadic `uncons`) is
// bound with the monad's own bind, and the rest of the parse runs inside that bind's
// continuation: the stack then grows with each such action, as the monad's bind decides.
//
// Direct runs. A parser whose parts need no continuation (tokens over the built-in streams,
// choice, sequence, map, labels, repetition, and, over the identity monad, bind and rules) also
// carries a direct form: it returns its outcome and fills a reply slot (Out) in place, with no
// closure built on the way. The runners use it when the parser has one. A direct run recurses
// on the C++ stack only through rules and binds, and those check the room left: when the stack
// runs low they run the rest in the continuation form under a driver of their own, so the depth
// of a grammar's nesting never decides the stack used. The continuation form of a composed
// parser never calls the direct form of its parts, only a token's or a return's.
//
// Errors are ParseError values whose messages are pending until read (Error.hpp); the ok
// continuations receive the error that a following empty outcome merges with, an unknown
// error (no messages, no allocation) when there is nothing to report. bind hands the outer
// continuations on unchanged after an unknown error, so the common path builds no merging
// closure.
#include "Text/Morlin/Error.hpp"
#include "Text/Morlin/Pos.hpp"
#include "Text/Morlin/Stream.hpp"
#include "qz/Closure.hpp"
#include "qz/Exception.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"
#include "qz/Utf8.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Text::Morlin::Prim {

using qz::Char;
using qz::String;

using Error::Message;
using Error::MessageKind;
using Error::ParseError;
using Error::PendingText;
using Pos::SourcePos;

template <class S, class U>
struct State {
    S stateInput;
    SourcePos statePos;
    U stateUser;
};

using Erased = std::shared_ptr<void>;

template <class M>
struct Step {
    Closure<Step()> next;
    std::optional<App<M, Erased>> done;
    static Step finish(App<M, Erased> a) {
        Step s;
        s.done.emplace(std::move(a));
        return s;
    }
};

// Raises the error call of a repetition whose parser succeeded without consuming input.
[[noreturn]] void manyErr();

namespace detail {
inline constexpr int runFuel = 100;
inline thread_local int fuel __attribute__((tls_model("initial-exec"))) = runFuel;
[[noreturn]] void ruleUndefined();
[[noreturn]] void accumTaken();
// The lowest frame address at which a direct run still runs its parts directly (0 until this
// thread first asks), read on every run of a part: the fast thread-local model.
extern constinit thread_local std::uintptr_t directLimit __attribute__((tls_model("initial-exec")));
std::uintptr_t firstDirectLimit() noexcept;
// Less room is left on this thread's stack than a direct run may take before it hands the
// rest to the continuation form.
inline bool stackLow() noexcept {
    std::uintptr_t limit = directLimit;
    if (limit == 0) [[unlikely]]
        limit = firstDirectLimit();
    // The frame's address, not a local's: under a sanitizer a local may live off the stack.
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < limit;
}
} // namespace detail

// Runs steps until one is finished.
template <class M>
App<M, Erased> drive(Step<M> s) {
    while (!s.done) s = s.next();
    return std::move(*s.done);
}

// k(a...), made now while fuel lasts, else handed to the driver.
template <class M, class K, class... A>
Step<M> call(const K& k, A&&... a) {
    if (--detail::fuel > 0) return k(std::forward<A>(a)...);
    detail::fuel = detail::runFuel;
    return Step<M>{Closure<Step<M>()>([k, ... a = std::decay_t<A>(std::forward<A>(a))] { return k(a...); }), std::nullopt};
}

template <class S, class U, class M, class A>
struct Conts {
    using Ok = Closure<Step<M>(A, State<S, U>, ParseError)>;
    using Err = Closure<Step<M>(ParseError)>;
    Ok cok;
    Err cerr;
    Ok eok;
    Err eerr;
};

// How a run ended: the four outcomes of the continuation form.
enum class Outcome : unsigned char { ConsumedOk, ConsumedError, EmptyOk, EmptyError };
constexpr bool isOk(Outcome r) noexcept { return r == Outcome::ConsumedOk || r == Outcome::EmptyOk; }
constexpr bool isConsumed(Outcome r) noexcept { return r == Outcome::ConsumedOk || r == Outcome::ConsumedError; }

// The reply slot of a direct run: the value and state after an ok outcome, and the error of
// every outcome (on ok, the one a following empty outcome merges with).
template <class S, class U, class A>
struct Out {
    std::optional<A> value;
    std::optional<State<S, U>> state;
    ParseError error;
};

// The run at st through a parser's continuation form f, its outcome put into o, under a driver
// of its own (for a parser with a direct form, whose continuation form acts in no monad and has
// ended when the driver returns).
template <class S, class U, class M, class A>
Outcome runViaConts(const Closure<Step<M>(const State<S, U>&, const Conts<S, U, M, A>&)>& f, const State<S, U>& st, Out<S, U, A>& o);

// How deep a direct form nests the direct runs of other parsers, for the check of the stack's
// room. Nesting in a grammar is nesting of direct runs, each a frame on the C++ stack; a direct
// form that checks goes on in its parser's continuation form once the stack runs low, and that
// form runs in bounded stack however deep the rest nests. A leaf (a token, a return, a failure)
// runs no other parser and never checks. A parser made over parts whose depth is known (Nest)
// lies one level below its deepest part and checks at every checkEvery-th level only, so a nest
// of any depth checks often enough while an ordinary grammar's runs seldom check. Any other
// direct form checks at every run, and so do the parts that run what is known only while
// running (binds and rules, through runNested).
struct DirectLeaf {};
struct Nest {
    std::uint32_t depth;
};
inline constexpr std::uint32_t checkEvery = 16;

template <class S, class U, class M, class A>
class MorlinT {
public:
    using value_type = A;
    using StreamType = S;
    using UserState = U;
    using Monad = M;
    using St = State<S, U>;
    using K = Conts<S, U, M, A>;
    using Fn = Closure<Step<M>(const St&, const K&)>;
    using O = Out<S, U, A>;
    using DirectFn = Closure<Outcome(const St&, O&)>;

    MorlinT() = default;
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, MorlinT> && std::is_invocable_r_v<Step<M>, const F&, const St&, const K&>)
    explicit MorlinT(F f) : f_(std::move(f)) {}
    // Both forms, which must agree.
    template <class F, class D>
    MorlinT(F f, D d) : f_(std::move(f)), d_(checked(f_, DirectFn(std::move(d)))) {}
    template <class F, class D>
    MorlinT(DirectLeaf, F f, D d) : f_(std::move(f)), d_(std::move(d)) {}
    template <class F, class D>
    MorlinT(Nest n, F f, D d) : f_(std::move(f)), d_(std::move(d)), depth_(n.depth) {
        if (n.depth % checkEvery == 0) d_ = checked(f_, std::move(d_));
    }

    // Runs at st with the four continuations (the parser's function itself).
    Step<M> operator()(const St& st, const K& k) const {
        if (--detail::fuel > 0) return f_(st, k);
        detail::fuel = detail::runFuel;
        return Step<M>{Closure<Step<M>()>([f = f_, st, k] { return f(st, k); }), std::nullopt};
    }
    const Fn& unParser() const noexcept { return f_; }

    bool direct() const noexcept { return static_cast<bool>(d_); }
    // The direct run (only when direct()).
    Outcome run(const St& st, O& o) const { return d_(st, o); }
    // The nesting depth of the direct form as far as it is known (see Nest).
    std::uint32_t depth() const noexcept { return static_cast<std::uint32_t>(depth_); }

private:
    // d, checking the stack's room first (d is called through its own handle, so that its
    // callable has the one call site in that handle's entry, where it is inlined).
    static DirectFn checked(const Fn& f, DirectFn d) {
        return DirectFn([f, d = std::move(d)](const St& st, O& o) {
            if (detail::stackLow()) [[unlikely]]
                return runViaConts<S, U, M, A>(f, st, o);
            return d(st, o);
        });
    }

    Fn f_;
    DirectFn d_;
    // A whole word, so that a parser's bytes hold no padding: copies of one parser are equal
    // byte for byte.
    std::uint64_t depth_ = 0;
};

// One level below the deepest of the parts.
template <class... P>
Nest nestOver(const P&... ps) noexcept {
    return Nest{1 + std::max({ps.depth()...})};
}

// The continuation called for a direct outcome.
template <class S, class U, class M, class A>
Step<M> dispatch(const Conts<S, U, M, A>& k, Outcome r, Out<S, U, A>& o) {
    switch (r) {
    case Outcome::ConsumedOk: return call<M>(k.cok, std::move(*o.value), std::move(*o.state), std::move(o.error));
    case Outcome::ConsumedError: return call<M>(k.cerr, std::move(o.error));
    case Outcome::EmptyOk: return call<M>(k.eok, std::move(*o.value), std::move(*o.state), std::move(o.error));
    default: return call<M>(k.eerr, std::move(o.error));
    }
}

// A parser given by its direct form alone, for parts that call nothing else: the continuation
// form runs it and calls the continuation its outcome names.
template <class S, class U, class M, class A, class D>
MorlinT<S, U, M, A> fromDirect(D d) {
    return MorlinT<S, U, M, A>(
        DirectLeaf{},
        [d](const State<S, U>& st, const Conts<S, U, M, A>& k) {
            Out<S, U, A> o;
            Outcome r = d(st, o);
            return dispatch(k, r, o);
        },
        d);
}

template <class P>
using ValueOf = typename P::value_type;
template <class P, class B>
using Rebind = MorlinT<typename P::StreamType, typename P::UserState, typename P::Monad, B>;

// st put into a reply slot, over the state the slot holds from an earlier run when it holds
// one: along the same input that costs no count on the input's buffer.
template <class S, class U>
void putState(std::optional<State<S, U>>& slot, const State<S, U>& st) {
    if (!slot) {
        slot.emplace(st);
        return;
    }
    State<S, U>& d = *slot;
    if (&d == &st) return;
    assignInput(d.stateInput, st.stateInput);
    d.statePos = st.statePos;
    d.stateUser = st.stateUser;
}

template <class S, class U>
ParseError unknownError(const State<S, U>& st) {
    return ParseError(st.statePos);
}

// ---- Direct runs of parts ----

// Monads under which a direct run may run a part in the continuation form and read its
// outcome at once: the run then needs no action of the monad.
template <class M>
inline constexpr bool nestable = std::is_same_v<M, IdentityM>;

namespace detail {
// An error handed on into a reply slot, where errors are read (elsewhere none is).
inline void handOn(ParseError& to, ParseError&& from) {
    if (!Error::errorShapesOnly()) to = std::move(from);
}
// e2 after e1 in a sequence whose later part consumed nothing: merged when e1 says anything.
inline ParseError mergeAfter(const ParseError& e1, ParseError e2) { return e1.isUnknown() ? e2 : Error::mergeError(e1, e2); }

// The outcome and error of parts run in sequence, each bound to the next: a consuming part's
// error replaces what came before, an empty part's error is merged after it.
struct Chain {
    bool consumed = false;
    ParseError e;
    void step(Outcome r, ParseError&& er) {
        if (isConsumed(r)) consumed = true;
        if (Error::errorShapesOnly()) return;
        if (isConsumed(r)) e = std::move(er);
        else e = mergeAfter(e, std::move(er));
    }
    Outcome fail(Outcome r, ParseError&& er, ParseError& out) {
        step(r, std::move(er));
        if (!Error::errorShapesOnly()) out = std::move(e);
        return consumed ? Outcome::ConsumedError : Outcome::EmptyError;
    }
    Outcome ok(ParseError& out) {
        if (!Error::errorShapesOnly()) out = std::move(e);
        return consumed ? Outcome::ConsumedOk : Outcome::EmptyOk;
    }
};

// Where a direct loop stands: the state it started from, or the latest one it holds.
template <class S, class U>
class Cursor {
public:
    explicit Cursor(const State<S, U>& st) noexcept : at_(&st) {}
    Cursor(const Cursor&) = delete;
    const State<S, U>& operator*() const noexcept { return *at_; }
    // Moves on to the state a part left in its reply slot. The slot gets the state held
    // before, on which the part's next run writes its own (along the same input, that moves an
    // offset instead of taking a count).
    void advance(std::optional<State<S, U>>& s) {
        cur_.swap(s);
        at_ = &*cur_;
    }
    // The state, put into a reply slot.
    void putInto(std::optional<State<S, U>>& out) {
        if (cur_) out.swap(cur_);
        else putState(out, *at_);
    }

private:
    const State<S, U>* at_;
    std::optional<State<S, U>> cur_;
};
} // namespace detail

template <class S, class U, class M, class A>
Outcome runViaConts(const Closure<Step<M>(const State<S, U>&, const Conts<S, U, M, A>&)>& f, const State<S, U>& st, Out<S, U, A>& o) {
    using St = State<S, U>;
    Outcome r = Outcome::EmptyError;
    struct Slot {
        Out<S, U, A>* o;
        Outcome* r;
        Step<M> ok(Outcome kind, A x, St s, ParseError e) const {
            o->value.emplace(std::move(x));
            o->state.emplace(std::move(s));
            o->error = std::move(e);
            *r = kind;
            return Step<M>::finish(qz::pure<M>(Erased()));
        }
        Step<M> err(Outcome kind, ParseError e) const {
            o->error = std::move(e);
            *r = kind;
            return Step<M>::finish(qz::pure<M>(Erased()));
        }
    };
    Slot sl{&o, &r};
    drive<M>(f(st, Conts<S, U, M, A>{[sl](A x, St s, ParseError e) { return sl.ok(Outcome::ConsumedOk, std::move(x), std::move(s), std::move(e)); },
                                     [sl](ParseError e) { return sl.err(Outcome::ConsumedError, std::move(e)); },
                                     [sl](A x, St s, ParseError e) { return sl.ok(Outcome::EmptyOk, std::move(x), std::move(s), std::move(e)); },
                                     [sl](ParseError e) { return sl.err(Outcome::EmptyError, std::move(e)); }}));
    return r;
}

// p at st into o: directly while the stack has room, else in the continuation form under a
// driver of its own (only for a nestable monad).
template <class S, class U, class M, class A>
Outcome runNested(const MorlinT<S, U, M, A>& p, const State<S, U>& st, Out<S, U, A>& o) {
    static_assert(nestable<M>);
    if (p.direct() && !detail::stackLow()) return p.run(st, o);
    return runViaConts<S, U, M, A>(p.unParser(), st, o);
}

// ---- Replies ----

template <class A>
struct Consumed {
    bool consumed; // true: the constructor Consumed; false: Empty
    A value;
};
template <class A>
Consumed<std::decay_t<A>> ConsumedC(A&& a) {
    return {true, std::forward<A>(a)};
}
template <class A>
Consumed<std::decay_t<A>> EmptyC(A&& a) {
    return {false, std::forward<A>(a)};
}

template <class S, class U, class A>
struct Reply {
    bool ok;
    std::optional<A> value; // Ok only
    std::optional<State<S, U>> state;
    ParseError error;
    static Reply Ok(A x, State<S, U> st, ParseError e) { return Reply{true, std::move(x), std::move(st), std::move(e)}; }
    static Reply Error(ParseError e) { return Reply{false, std::nullopt, std::nullopt, std::move(e)}; }
};

template <class F, class A>
auto fmapConsumed(F&& f, const Consumed<A>& c) {
    return Consumed<std::decay_t<std::invoke_result_t<F&, const A&>>>{c.consumed, f(c.value)};
}
template <class F, class S, class U, class A>
auto fmapReply(F&& f, const Reply<S, U, A>& r) {
    using B = std::decay_t<std::invoke_result_t<F&, const A&>>;
    if (!r.ok) return Reply<S, U, B>::Error(r.error);
    return Reply<S, U, B>::Ok(f(*r.value), *r.state, r.error);
}
// The constructor tags of the two reply types, whose Functor tables are fmapConsumed and
// fmapReply (qz::fmap, qz::replace).
struct ConsumedF {
    template <class A>
    using apply = Consumed<A>;
};
template <class S, class U>
struct ReplyF {
    template <class A>
    using apply = Reply<S, U, A>;
};
template <class S, class U, class A>
Reply<S, U, A> mergeErrorReply(const ParseError& e1, const Reply<S, U, A>& r) {
    Reply<S, U, A> out = r;
    out.error = Error::mergeError(e1, r.error);
    return out;
}

// ---- Actions of M, bound without nesting where M allows ----

// f(value of act), where f gives a Step.
template <class M, class Act, class F>
Step<M> bindM(Act&& act, F&& f) {
    if constexpr (BindsAtOnce<M> && requires(std::decay_t<Act>& a) { qz::valueOf<M>(a); }) {
        std::decay_t<Act> a = std::forward<Act>(act);
        if (auto* v = qz::valueOf<M>(a)) return f(std::move(*v));
        // The monad ended without a value (an absent optional): so does the parse.
        return Step<M>::finish(qz::detail::failAs<M, Erased>(std::move(a)));
    } else {
        return Step<M>::finish(qz::MonadInstance<M>::bind(std::forward<Act>(act), [f = std::forward<F>(f)](auto x) { return drive<M>(f(std::move(x))); }));
    }
}

// ---- Return, bind, fail, zero ----

template <class S, class U, class M, class X>
MorlinT<S, U, M, std::decay_t<X>> parserReturn(X&& x) {
    using A = std::decay_t<X>;
    return fromDirect<S, U, M, A>([x = A(std::forward<X>(x))](const State<S, U>& st, Out<S, U, A>& o) {
        o.value.emplace(x);
        putState(o.state, st);
        if (!Error::errorShapesOnly()) o.error = unknownError(st);
        return Outcome::EmptyOk;
    });
}

template <class S, class U, class M, class A, class F>
auto parserBind(MorlinT<S, U, M, A> m, F f) {
    using Q = std::invoke_result_t<const F&, A>;
    using B = ValueOf<Q>;
    using KB = Conts<S, U, M, B>;
    using St = State<S, U>;
    auto cps = [m, f](const St& st, const KB& k) {
        using KA = Conts<S, U, M, A>;
        KA mk{
            [f, k](A x, St st1, ParseError e1) -> Step<M> {
                Q q = f(std::move(x));
                if (e1.isUnknown()) return q(st1, KB{k.cok, k.cerr, k.cok, k.cerr});
                return q(st1, KB{k.cok, k.cerr,
                                 [cok = k.cok, e1](B y, St st2, ParseError e2) { return call<M>(cok, std::move(y), std::move(st2), Error::mergeError(e1, e2)); },
                                 [cerr = k.cerr, e1](ParseError e2) { return call<M>(cerr, Error::mergeError(e1, e2)); }});
            },
            k.cerr,
            [f, k](A x, St st1, ParseError e1) -> Step<M> {
                Q q = f(std::move(x));
                if (e1.isUnknown()) return q(st1, k);
                return q(st1, KB{k.cok, k.cerr,
                                 [eok = k.eok, e1](B y, St st2, ParseError e2) { return call<M>(eok, std::move(y), std::move(st2), Error::mergeError(e1, e2)); },
                                 [eerr = k.eerr, e1](ParseError e2) { return call<M>(eerr, Error::mergeError(e1, e2)); }});
            },
            k.eerr};
        return m(st, mk);
    };
    if constexpr (nestable<M>) {
        if (m.direct()) {
            const Nest depth = nestOver(m);
            return MorlinT<S, U, M, B>(depth, std::move(cps), [m = std::move(m), f = std::move(f)](const St& st, Out<S, U, B>& o) {
                Out<S, U, A> o1;
                Outcome r1 = m.run(st, o1);
                if (!isOk(r1)) {
                    detail::handOn(o.error, std::move(o1.error));
                    return r1;
                }
                Q q = f(std::move(*o1.value));
                detail::Chain c;
                c.step(r1, std::move(o1.error));
                Outcome r2 = runNested(q, *o1.state, o);
                if (!isOk(r2)) return c.fail(r2, std::move(o.error), o.error);
                c.step(r2, std::move(o.error));
                return c.ok(o.error);
            });
        }
    }
    return MorlinT<S, U, M, B>(std::move(cps));
}

namespace detail {
template <class A>
struct Second {
    template <class X>
    A operator()(const X&, A y) const {
        return y;
    }
};
template <class A>
struct First {
    template <class Y>
    A operator()(A x, const Y&) const {
        return x;
    }
};
// m then n, the value f(x, y): the outcomes and errors of m >>= \x -> n >>= \y -> return (f x y)
// (Trailing = true) or of m >>= \_ -> n with n's value (Trailing = false), run without
// building those parsers on every run. The trailing return turns an unknown error of n into
// an unknown error at n's final state; bind's rules merge m's error in front of n's empty
// outcomes when m's error is known.
template <bool Trailing, class S, class U, class M, class A, class B, class F>
auto seqWith(MorlinT<S, U, M, A> m, MorlinT<S, U, M, B> n, F f) {
    using C = std::decay_t<std::invoke_result_t<const F&, A, B>>;
    using St = State<S, U>;
    using KC = Conts<S, U, M, C>;
    using KA = Conts<S, U, M, A>;
    using KB = Conts<S, U, M, B>;
    using OkC = typename KC::Ok;
    using ErrC = typename KC::Err;
    // n run after m ended ok with x and error e1; ok and err are where n's ok and failing
    // outcomes go when n consumes, eok and eerr when it does not.
    struct Then {
        static ParseError fix(ParseError e2, const St& s2) {
            if constexpr (Trailing) {
                if (e2.isUnknown()) return unknownError(s2);
            }
            return e2;
        }
        static typename KB::Ok okTo(const F& f, const OkC& to, const A& x) {
            return [f, to, x](B y, St s2, ParseError e2) { return call<M>(to, f(x, std::move(y)), s2, fix(std::move(e2), s2)); };
        }
        static typename KB::Ok okMerged(const F& f, const OkC& to, const A& x, const ParseError& e1) {
            return [f, to, x, e1](B y, St s2, ParseError e2) {
                return call<M>(to, f(x, std::move(y)), s2, Error::mergeError(e1, fix(std::move(e2), s2)));
            };
        }
        static Step<M> run(const MorlinT<S, U, M, B>& n, const F& f, const OkC& cok, const ErrC& cerr, const OkC& eok, const ErrC& eerr, A x,
                           const St& st1, const ParseError& e1) {
            if (e1.isUnknown()) return n(st1, KB{okTo(f, cok, x), cerr, okTo(f, eok, x), eerr});
            return n(st1, KB{okTo(f, cok, x), cerr, okMerged(f, eok, x, e1),
                             [eerr, e1](ParseError e2) { return call<M>(eerr, Error::mergeError(e1, e2)); }});
        }
    };
    auto cps = [m, n, f](const St& st, const KC& k) {
        return m(st, KA{[n, f, k](A x, St st1, ParseError e1) { return Then::run(n, f, k.cok, k.cerr, k.cok, k.cerr, std::move(x), st1, e1); },
                        k.cerr,
                        [n, f, k](A x, St st1, ParseError e1) { return Then::run(n, f, k.cok, k.cerr, k.eok, k.eerr, std::move(x), st1, e1); },
                        k.eerr});
    };
    if (!m.direct() || !n.direct()) return MorlinT<S, U, M, C>(std::move(cps));
    const Nest depth = nestOver(m, n);
    return MorlinT<S, U, M, C>(depth, std::move(cps), [m = std::move(m), n = std::move(n), f = std::move(f)](const St& st, Out<S, U, C>& o) {
        Out<S, U, A> o1;
        Outcome r1 = m.run(st, o1);
        if (!isOk(r1)) {
            handOn(o.error, std::move(o1.error));
            return r1;
        }
        Chain c;
        c.step(r1, std::move(o1.error));
        Outcome r2;
        if constexpr (std::is_same_v<B, C> && std::is_same_v<F, Second<B>>) {
            (void)f; // the value is n's own
            r2 = n.run(*o1.state, o);
            if (!isOk(r2)) return c.fail(r2, std::move(o.error), o.error);
        } else {
            Out<S, U, B> o2;
            // n writes over the state o's slot held before (see putState).
            o2.state.swap(o.state);
            r2 = n.run(*o1.state, o2);
            if (!isOk(r2)) return c.fail(r2, std::move(o2.error), o.error);
            o.value.emplace(f(std::move(*o1.value), std::move(*o2.value)));
            o.state.swap(o2.state);
            handOn(o.error, std::move(o2.error));
        }
        c.step(r2, std::move(o.error));
        Outcome r = c.ok(o.error);
        if constexpr (Trailing) {
            if (!Error::errorShapesOnly() && o.error.isUnknown()) o.error = unknownError(*o.state);
        }
        return r;
    });
}

// p >>= return: an unknown error of p's success becomes the unknown error at the state p ends
// at, as the return's own is.
template <class S, class U, class M, class A>
MorlinT<S, U, M, A> settled(MorlinT<S, U, M, A> p) {
    using St = State<S, U>;
    using K = Conts<S, U, M, A>;
    auto at = [](const typename K::Ok& to) {
        return typename K::Ok([to](A x, St s, ParseError e) {
            if (e.isUnknown()) e = unknownError(s);
            return call<M>(to, std::move(x), std::move(s), std::move(e));
        });
    };
    auto cps = [p, at](const St& st, const K& k) { return p(st, K{at(k.cok), k.cerr, at(k.eok), k.eerr}); };
    if (!p.direct()) return MorlinT<S, U, M, A>(std::move(cps));
    return MorlinT<S, U, M, A>(nestOver(p), std::move(cps), [p](const St& st, Out<S, U, A>& o) {
        Outcome r = p.run(st, o);
        if (isOk(r) && !Error::errorShapesOnly() && o.error.isUnknown()) o.error = unknownError(*o.state);
        return r;
    });
}
} // namespace detail

// p then q, q's value (`*>`, `>>`): bind with a function that ignores its argument.
template <class S, class U, class M, class A, class B>
MorlinT<S, U, M, B> then_(MorlinT<S, U, M, A> p, MorlinT<S, U, M, B> q) {
    return detail::seqWith<false>(std::move(p), std::move(q), detail::Second<B>{});
}

template <class S, class U, class M, class A, class F>
auto morlinMap(F f, MorlinT<S, U, M, A> p) {
    using B = std::decay_t<std::invoke_result_t<const F&, A>>;
    using St = State<S, U>;
    using KB = Conts<S, U, M, B>;
    auto cps = [p, f](const St& st, const KB& k) {
        return p(st, Conts<S, U, M, A>{[f, cok = k.cok](A x, St s, ParseError e) { return call<M>(cok, f(std::move(x)), std::move(s), std::move(e)); },
                                       k.cerr,
                                       [f, eok = k.eok](A x, St s, ParseError e) { return call<M>(eok, f(std::move(x)), std::move(s), std::move(e)); },
                                       k.eerr});
    };
    if (!p.direct()) return MorlinT<S, U, M, B>(std::move(cps));
    const Nest depth = nestOver(p);
    return MorlinT<S, U, M, B>(depth, std::move(cps), [p = std::move(p), f = std::move(f)](const St& st, Out<S, U, B>& o) {
        if constexpr (std::is_same_v<A, B>) {
            Outcome r = p.run(st, o);
            if (isOk(r)) *o.value = f(std::move(*o.value));
            return r;
        } else {
            Out<S, U, A> o1;
            Outcome r = p.run(st, o1);
            if (isOk(r)) {
                o.value.emplace(f(std::move(*o1.value)));
                o.state = std::move(o1.state);
            }
            detail::handOn(o.error, std::move(o1.error));
            return r;
        }
    });
}

// x <$ p
template <class S, class U, class M, class A, class X>
auto replace(X x, MorlinT<S, U, M, A> p) {
    return morlinMap([x = std::move(x)](const A&) { return x; }, std::move(p));
}

// pf <*> px: bind, bind, return.
template <class S, class U, class M, class F, class A>
auto ap(MorlinT<S, U, M, F> pf, MorlinT<S, U, M, A> px) {
    return detail::seqWith<true>(std::move(pf), std::move(px), [](const F& f, A v) { return f(std::move(v)); });
}

template <class S, class U, class M, class F, class A, class B>
auto liftA2(F f, MorlinT<S, U, M, A> pa, MorlinT<S, U, M, B> pb) {
    return detail::seqWith<true>(std::move(pa), std::move(pb), [f = std::move(f)](A a, B b) { return f(std::move(a), std::move(b)); });
}

// p1 <* p2: p1 bound to a function running p2 with its value replaced by unit, then return.
template <class S, class U, class M, class A, class B>
MorlinT<S, U, M, A> before(MorlinT<S, U, M, A> p1, MorlinT<S, U, M, B> p2) {
    return detail::seqWith<true>(std::move(p1), std::move(p2), detail::First<A>{});
}

template <class S, class U, class M, class A = Unit>
MorlinT<S, U, M, A> parserFail(String msg) {
    // Made once: each failure shares it.
    PendingText text([t = std::make_shared<const String>(std::move(msg))] { return *t; });
    return fromDirect<S, U, M, A>([text](const State<S, U>& st, Out<S, U, A>& o) {
        o.error = ParseError::pending(st.statePos, MessageKind::Message, text);
        return Outcome::EmptyError;
    });
}

template <class S, class U, class M, class A = Unit>
MorlinT<S, U, M, A> parserZero() {
    return fromDirect<S, U, M, A>([](const State<S, U>& st, Out<S, U, A>& o) {
        o.error = unknownError(st);
        return Outcome::EmptyError;
    });
}

// ---- Choice, labels, try, look-ahead ----

template <class S, class U, class M, class A>
MorlinT<S, U, M, A> parserPlus(MorlinT<S, U, M, A> m, MorlinT<S, U, M, A> n) {
    using St = State<S, U>;
    using K = Conts<S, U, M, A>;
    auto cps = [m, n](const St& st, const K& k) {
        return m(st, K{k.cok, k.cerr, k.eok, [n, k, st](ParseError e1) {
                           return n(st, K{k.cok, k.cerr,
                                          [eok = k.eok, e1](A y, St s2, ParseError e2) {
                                              return call<M>(eok, std::move(y), std::move(s2), Error::mergeError(e1, e2));
                                          },
                                          [eerr = k.eerr, e1](ParseError e2) { return call<M>(eerr, Error::mergeError(e1, e2)); }});
                       }});
    };
    if (!m.direct() || !n.direct()) return MorlinT<S, U, M, A>(std::move(cps));
    const Nest depth = nestOver(m, n);
    return MorlinT<S, U, M, A>(depth, std::move(cps), [m = std::move(m), n = std::move(n)](const St& st, Out<S, U, A>& o) {
        Outcome r = m.run(st, o);
        if (r != Outcome::EmptyError) return r;
        if (Error::errorShapesOnly()) return n.run(st, o);
        ParseError e1 = std::move(o.error);
        r = n.run(st, o);
        if (!isConsumed(r)) o.error = Error::mergeError(e1, o.error);
        return r;
    });
}
template <class S, class U, class M, class A>
MorlinT<S, U, M, A> alt(MorlinT<S, U, M, A> m, MorlinT<S, U, M, A> n) {
    return parserPlus(std::move(m), std::move(n));
}
template <class S, class U, class M, class A>
MorlinT<S, U, M, A> operator|(MorlinT<S, U, M, A> m, MorlinT<S, U, M, A> n) {
    return parserPlus(std::move(m), std::move(n));
}

// Labels given once and shared by every failure they relabel.
using Labels = std::shared_ptr<const std::vector<PendingText>>;
Labels makeLabels(const std::vector<String>& ls);

template <class S, class U, class M, class A>
MorlinT<S, U, M, A> labelsWith(MorlinT<S, U, M, A> p, Labels ls) {
    using St = State<S, U>;
    using K = Conts<S, U, M, A>;
    auto cps = [p, ls](const St& st, const K& k) {
        return p(st, K{k.cok, k.cerr,
                       [eok = k.eok, ls](A x, St s, ParseError e) {
                           if (e.isUnknown()) return call<M>(eok, std::move(x), std::move(s), std::move(e));
                           return call<M>(eok, std::move(x), std::move(s), Error::setExpectErrors(e, *ls));
                       },
                       [eerr = k.eerr, ls](ParseError e) { return call<M>(eerr, Error::setExpectErrors(e, *ls)); }});
    };
    if (!p.direct()) return MorlinT<S, U, M, A>(std::move(cps));
    const Nest depth = nestOver(p);
    return MorlinT<S, U, M, A>(depth, std::move(cps), [p = std::move(p), ls = std::move(ls)](const St& st, Out<S, U, A>& o) {
        Outcome r = p.run(st, o);
        if (Error::errorShapesOnly()) return r;
        if (r == Outcome::EmptyError || (r == Outcome::EmptyOk && !o.error.isUnknown())) o.error = Error::setExpectErrors(o.error, *ls);
        return r;
    });
}
template <class S, class U, class M, class A>
MorlinT<S, U, M, A> labels(MorlinT<S, U, M, A> p, const std::vector<String>& ls) {
    return labelsWith(std::move(p), makeLabels(ls));
}
template <class S, class U, class M, class A>
MorlinT<S, U, M, A> label(MorlinT<S, U, M, A> p, String l) {
    return labelsWith(std::move(p), makeLabels({std::move(l)}));
}

template <class S, class U, class M, class A>
MorlinT<S, U, M, A> try_(MorlinT<S, U, M, A> p) {
    using K = Conts<S, U, M, A>;
    auto cps = [p](const State<S, U>& st, const K& k) { return p(st, K{k.cok, k.eerr, k.eok, k.eerr}); };
    if (!p.direct()) return MorlinT<S, U, M, A>(std::move(cps));
    const Nest depth = nestOver(p);
    return MorlinT<S, U, M, A>(depth, std::move(cps), [p = std::move(p)](const State<S, U>& st, Out<S, U, A>& o) {
        Outcome r = p.run(st, o);
        return r == Outcome::ConsumedError ? Outcome::EmptyError : r;
    });
}

template <class S, class U, class M, class A>
MorlinT<S, U, M, A> lookAhead(MorlinT<S, U, M, A> p) {
    using St = State<S, U>;
    using K = Conts<S, U, M, A>;
    auto cps = [p](const St& st, const K& k) {
        typename K::Ok back = [eok = k.eok, st](A x, St, ParseError) { return call<M>(eok, std::move(x), st, unknownError(st)); };
        return p(st, K{back, k.cerr, back, k.eerr});
    };
    if (!p.direct()) return MorlinT<S, U, M, A>(std::move(cps));
    const Nest depth = nestOver(p);
    return MorlinT<S, U, M, A>(depth, std::move(cps), [p = std::move(p)](const St& st, Out<S, U, A>& o) {
        Outcome r = p.run(st, o);
        if (!isOk(r)) return r;
        putState(o.state, st);
        o.error = unknownError(st);
        return Outcome::EmptyOk;
    });
}

template <class S, class U, class M, class A = Unit>
MorlinT<S, U, M, A> unexpected(String msg) {
    PendingText text([t = std::make_shared<const String>(std::move(msg))] { return *t; });
    return fromDirect<S, U, M, A>([text](const State<S, U>& st, Out<S, U, A>& o) {
        o.error = ParseError::pending(st.statePos, MessageKind::UnExpect, text);
        return Outcome::EmptyError;
    });
}

template <class S, class U, class A>
Reply<S, U, A> sysUnExpectError(String msg, SourcePos pos) {
    return Reply<S, U, A>::Error(Error::newErrorMessage(Error::SysUnExpect(std::move(msg)), std::move(pos)));
}

// ---- Token primitives ----

// One token: render names a rejected token, advance gives the position after it, test accepts
// it (an optional value), userUpdate (or nullptr) gives the new user state.
template <class S, class U, class M, class Render, class Advance, class Test, class UserUpdate = std::nullptr_t>
auto tokenPrimEx(Render render, Advance advance, UserUpdate userUpdate, Test test) {
    using T = TokenOf<S, M>;
    using A = typename std::invoke_result_t<const Test&, const T&>::value_type;
    using St = State<S, U>;
    using K = Conts<S, U, M, A>;
    struct Fns {
        Render render;
        Advance advance;
        UserUpdate userUpdate;
        Test test;
        Step<M> operator()(const St& st, const K& k, std::optional<std::pair<T, S>> r) const {
            if (!r) return call<M>(k.eerr, ParseError::pending(st.statePos, MessageKind::SysUnExpect, {}));
            std::optional<A> x = test(r->first);
            if (!x) {
                return call<M>(k.eerr, ParseError::pending(st.statePos, MessageKind::SysUnExpect,
                                                           PendingText([render = render, c = r->first] { return String(render(c)); })));
            }
            SourcePos np = advance(st.statePos, r->first, r->second);
            ParseError e(np);
            if constexpr (std::is_same_v<UserUpdate, std::nullptr_t>) {
                return call<M>(k.cok, std::move(*x), St{std::move(r->second), std::move(np), st.stateUser}, std::move(e));
            } else {
                U u = userUpdate(st.statePos, r->first, r->second, st.stateUser);
                return call<M>(k.cok, std::move(*x), St{std::move(r->second), std::move(np), std::move(u)}, std::move(e));
            }
        }
    };
    Fns fns{std::move(render), std::move(advance), std::move(userUpdate), std::move(test)};
    if constexpr (StreamInstance<S, M>::pureUncons) {
        // The token taken, with the rest after it.
        auto accept = [](const Fns& fns, const St& st, Out<S, U, A>& o, std::optional<A>& x, const T& t, S rest) {
            SourcePos np = fns.advance(st.statePos, t, rest);
            if (!Error::errorShapesOnly()) o.error = ParseError(np);
            o.value = std::move(x);
            if constexpr (std::is_same_v<UserUpdate, std::nullptr_t>) {
                o.state.emplace(St{std::move(rest), std::move(np), st.stateUser});
            } else {
                U u = fns.userUpdate(st.statePos, t, rest, st.stateUser);
                o.state.emplace(St{std::move(rest), std::move(np), std::move(u)});
            }
            return Outcome::ConsumedOk;
        };
        auto refuse = [](const Fns& fns, const St& st, Out<S, U, A>& o, const T* t) {
            if (!t) o.error = ParseError::pending(st.statePos, MessageKind::SysUnExpect, {});
            else if (!Error::errorShapesOnly())
                o.error = ParseError::pending(st.statePos, MessageKind::SysUnExpect, PendingText([render = fns.render, c = *t] { return String(render(c)); }));
            return Outcome::EmptyError;
        };
        return fromDirect<S, U, M, A>([fns, accept, refuse](const St& st, Out<S, U, A>& o) {
            using I = StreamInstance<S, M>;
            if constexpr (SplitsInTwo<S, M>) {
                std::optional<T> t = I::front(st.stateInput);
                if (!t) return refuse(fns, st, o, nullptr);
                std::optional<A> x = fns.test(*t);
                if (!x) return refuse(fns, st, o, &*t);
                if (!o.state) return accept(fns, st, o, x, *t, I::afterFront(st.stateInput));
                // The slot holds a state from an earlier step (a loop's or a choice's): the
                // rest is written over it, which moves an offset along the buffer it shares.
                St& d = *o.state;
                afterFrontInto<I>(st.stateInput, d.stateInput);
                SourcePos np = fns.advance(st.statePos, *t, d.stateInput);
                if (!Error::errorShapesOnly()) o.error = ParseError(np);
                o.value = std::move(x);
                if constexpr (std::is_same_v<UserUpdate, std::nullptr_t>) {
                    if (&d != &st) d.stateUser = st.stateUser;
                } else {
                    d.stateUser = fns.userUpdate(st.statePos, *t, d.stateInput, st.stateUser);
                }
                d.statePos = std::move(np);
                return Outcome::ConsumedOk;
            } else {
                auto r = I::uncons(st.stateInput);
                if (!r) return refuse(fns, st, o, nullptr);
                std::optional<A> x = fns.test(r->first);
                if (!x) return refuse(fns, st, o, &r->first);
                return accept(fns, st, o, x, r->first, std::move(r->second));
            }
        });
    } else {
        return MorlinT<S, U, M, A>([fns](const St& st, const K& k) {
            return bindM<M>(StreamInstance<S, M>::uncons(st.stateInput), [fns, st, k](std::optional<std::pair<T, S>> r) { return fns(st, k, std::move(r)); });
        });
    }
}
template <class S, class U, class M, class Render, class Advance, class Test>
auto tokenPrim(Render render, Advance advance, Test test) {
    return tokenPrimEx<S, U, M>(std::move(render), std::move(advance), nullptr, std::move(test));
}
// Over the identity monad; the position after a token is that of the next token (or of the
// token itself when it is the last).
template <class S, class U, class Render, class Locate, class Test>
auto token(Render render, Locate locate, Test test) {
    using M = IdentityM;
    using T = TokenOf<S, M>;
    return tokenPrim<S, U, M>(
        std::move(render),
        [locate](const SourcePos&, const T& tok, const S& rest) {
            auto next = StreamInstance<S, M>::uncons(rest);
            return next ? locate(next->first) : locate(tok);
        },
        std::move(test));
}

// tokens renderList advanceList expected: renderList names a list of tokens (also the one
// offending token, as a one-element list), advanceList gives the position after the list.
template <class S, class U, class M, class C, class RenderList, class AdvanceList>
MorlinT<S, U, M, C> tokensWith(RenderList renderList, AdvanceList advanceList, C expected, bool consumedErr) {
    using St = State<S, U>;
    using K = Conts<S, U, M, C>;
    using T = typename C::value_type;
    auto exp = std::make_shared<const C>(std::move(expected));
    // The expectation, made once and shared by every failure.
    PendingText expectText([rl = renderList, exp] { return String(rl(*exp)); });
    if constexpr (StreamInstance<S, M>::pureUncons) {
        // Only a walk over tokens: the continuation form is the direct one.
        return fromDirect<S, U, M, C>([renderList, advanceList, exp, expectText, consumedErr](const St& st, Out<S, U, C>& o) {
            if (exp->empty()) {
                o.value.emplace();
                o.state.emplace(st);
                o.error = unknownError(st);
                return Outcome::EmptyOk;
            }
            auto fail = [&](std::size_t i, PendingText unexpected) {
                o.error = ParseError::pending(st.statePos, MessageKind::SysUnExpect, std::move(unexpected)).cons(MessageKind::Expect, expectText);
                return i > 0 && consumedErr ? Outcome::ConsumedError : Outcome::EmptyError;
            };
            if constexpr (SplitsInTwo<S, M>) {
                using I = StreamInstance<S, M>;
                // The walk reads tokens before it makes any rest, and makes the rest in the
                // reply slot's state; a failure read by no one builds no error.
                auto refuse = [&](std::size_t i, const std::optional<T>& t) {
                    if (Error::errorShapesOnly()) return i > 0 && consumedErr ? Outcome::ConsumedError : Outcome::EmptyError;
                    if (!t) return fail(i, {});
                    return fail(i, PendingText([rl = renderList, t = *t] { return String(rl(C(1, t))); }));
                };
                std::optional<T> t = I::front(st.stateInput);
                if (!t || !(*t == (*exp)[0])) return refuse(0, t);
                putState(o.state, st);
                S& in = o.state->stateInput;
                afterFrontInto<I>(in, in);
                for (std::size_t i = 1; i < exp->size(); ++i) {
                    t = I::front(in);
                    if (!t || !(*t == (*exp)[i])) return refuse(i, t);
                    afterFrontInto<I>(in, in);
                }
                SourcePos np = advanceList(st.statePos, *exp);
                if (!Error::errorShapesOnly()) o.error = ParseError(np);
                o.value.emplace(*exp);
                o.state->statePos = std::move(np);
                return Outcome::ConsumedOk;
            }
            S in = st.stateInput;
            for (std::size_t i = 0;; ++i) {
                auto r = StreamInstance<S, M>::uncons(in);
                if (!r) return fail(i, {});
                if (!(r->first == (*exp)[i])) return fail(i, PendingText([rl = renderList, t = r->first] { return String(rl(C(1, t))); }));
                if (i + 1 == exp->size()) {
                    SourcePos np = advanceList(st.statePos, *exp);
                    o.error = ParseError(np);
                    o.value.emplace(*exp);
                    o.state.emplace(St{std::move(r->second), std::move(np), st.stateUser});
                    return Outcome::ConsumedOk;
                }
                in = std::move(r->second);
            }
        });
    }
    return MorlinT<S, U, M, C>([renderList, advanceList, exp, expectText, consumedErr](const St& st, const K& k) -> Step<M> {
        if (exp->empty()) return call<M>(k.eok, C(), st, unknownError(st));
        auto fail = [&](std::size_t i, PendingText unexpected) {
            ParseError e = ParseError::pending(st.statePos, MessageKind::SysUnExpect, std::move(unexpected))
                               .cons(MessageKind::Expect, expectText);
            return call<M>(i > 0 && consumedErr ? k.cerr : k.eerr, std::move(e));
        };
        auto succeed = [&](S rest) {
            SourcePos np = advanceList(st.statePos, *exp);
            ParseError e(np);
            return call<M>(k.cok, C(*exp), St{std::move(rest), std::move(np), st.stateUser}, std::move(e));
        };
        if constexpr (StreamInstance<S, M>::pureUncons) {
            S in = st.stateInput;
            for (std::size_t i = 0;; ++i) {
                auto r = StreamInstance<S, M>::uncons(in);
                if (!r) return fail(i, {});
                if (!(r->first == (*exp)[i])) return fail(i, PendingText([rl = renderList, t = r->first] { return String(rl(C(1, t))); }));
                if (i + 1 == exp->size()) return succeed(std::move(r->second));
                in = std::move(r->second);
            }
        } else {
            // Each token through the monad's bind; the walk owns what it needs.
            struct Walk : std::enable_shared_from_this<Walk> {
                RenderList renderList;
                AdvanceList advanceList;
                std::shared_ptr<const C> exp;
                PendingText expectText;
                St st0;
                K k;
                bool consumedErr;
                Step<M> go(std::size_t i, const S& in) const {
                    auto self = this->shared_from_this();
                    return bindM<M>(StreamInstance<S, M>::uncons(in), [self, i](std::optional<std::pair<T, S>> r) -> Step<M> {
                        const Walk& w = *self;
                        auto fail = [&](PendingText unexpected) {
                            ParseError e = ParseError::pending(w.st0.statePos, MessageKind::SysUnExpect, std::move(unexpected))
                                               .cons(MessageKind::Expect, w.expectText);
                            return call<M>(i > 0 && w.consumedErr ? w.k.cerr : w.k.eerr, std::move(e));
                        };
                        if (!r) return fail({});
                        if (!(r->first == (*w.exp)[i])) return fail(PendingText([rl = w.renderList, t = r->first] { return String(rl(C(1, t))); }));
                        if (i + 1 == w.exp->size()) {
                            SourcePos np = w.advanceList(w.st0.statePos, *w.exp);
                            ParseError e(np);
                            return call<M>(w.k.cok, C(*w.exp), St{std::move(r->second), std::move(np), w.st0.stateUser}, std::move(e));
                        }
                        return w.go(i + 1, r->second);
                    });
                }
            };
            auto w = std::make_shared<Walk>();
            w->renderList = renderList;
            w->advanceList = advanceList;
            w->exp = exp;
            w->expectText = expectText;
            w->st0 = st;
            w->k = k;
            w->consumedErr = consumedErr;
            return w->go(0, st.stateInput);
        }
    });
}
template <class S, class U, class M, class C, class RenderList, class AdvanceList>
MorlinT<S, U, M, C> tokens(RenderList renderList, AdvanceList advanceList, C expected) {
    return tokensWith<S, U, M>(std::move(renderList), std::move(advanceList), std::move(expected), true);
}
template <class S, class U, class M, class C, class RenderList, class AdvanceList>
MorlinT<S, U, M, C> tokens_(RenderList renderList, AdvanceList advanceList, C expected) {
    return tokensWith<S, U, M>(std::move(renderList), std::move(advanceList), std::move(expected), false);
}

// ---- Repetition ----

namespace detail {
// The values collected so far: a vector shared by the steps of one loop, with the count this
// step owns. A step appends in place when it is the vector's latest owner; a continuation
// called a second time (a monad that resumes) finds it longer and copies its own prefix.
template <class A>
struct Accum {
    std::shared_ptr<std::vector<A>> v;
    std::size_t n = 0;
    Accum push(A x) const {
        if (!v) {
            auto nv = std::make_shared<std::vector<A>>();
            nv->push_back(std::move(x));
            return {std::move(nv), 1};
        }
        if (v->size() == n) {
            v->push_back(std::move(x));
            return {v, n + 1};
        }
        auto nv = std::make_shared<std::vector<A>>(v->begin(), v->begin() + static_cast<std::ptrdiff_t>(n));
        nv->push_back(std::move(x));
        return {std::move(nv), n + 1};
    }
    std::vector<A> take() const {
        if (!v) return {};
        if (v->size() < n) accumTaken();
        if (v.use_count() == 1 && v->size() == n) return std::move(*v);
        return std::vector<A>(v->begin(), v->begin() + static_cast<std::ptrdiff_t>(n));
    }
    // The values, moved out when this step is the latest: for the end of a loop whose
    // continuations run at most once (a monad that binds at once), where the earlier steps
    // still holding the vector are never resumed. A step resumed anyway finds the vector
    // shorter than its count and raises instead of reading past it.
    std::vector<A> takeLast() const {
        if (!v) return {};
        if (v->size() == n) return std::move(*v);
        return take();
    }
};

// return of the collected values, taken out when the parser runs.
template <class S, class U, class M, class A>
MorlinT<S, U, M, std::vector<A>> returnAccum(Accum<A> acc) {
    return MorlinT<S, U, M, std::vector<A>>([acc](const State<S, U>& st, const Conts<S, U, M, std::vector<A>>& k) {
        return call<M>(k.eok, acc.take(), st, unknownError(st));
    });
}

// The loop of many and skipMany; Keep says whether values are collected. The loop never
// calls eerr; it raises manyErr when p succeeds without consuming. Std gives the errors of the
// Alternative many, some v <|> pure [] with some v = (:) <$> v <*> many v: there the error of
// the last success is merged in front of the failed last attempt's, which is itself merged
// with the unknown error of pure [] rather than replaced by it.
template <bool Keep, class S, class U, class M, class A, bool Std = false>
struct ManyLoop {
    using St = State<S, U>;
    using R = std::conditional_t<Keep, std::vector<A>, Unit>;
    using KR = Conts<S, U, M, R>;
    using KA = Conts<S, U, M, A>;
    // The error of the last success, kept for Std only.
    using Last = std::conditional_t<Std, ParseError, Unit>;
    MorlinT<S, U, M, A> p;

    static Last keep([[maybe_unused]] const ParseError& e) {
        if constexpr (Std) return e;
        else return {};
    }
    // The error handed on when the attempt at s failed without consuming with e.
    static ParseError endError([[maybe_unused]] bool consumed, [[maybe_unused]] const Last& last, ParseError e, const St& s) {
        if constexpr (Std) {
            ParseError m = Error::mergeError(e, unknownError(s));
            if (!consumed) return m;
            ParseError r = mergeAfter(last, std::move(m));
            return r.isUnknown() ? unknownError(s) : r;
        } else {
            return e.isUnknown() ? unknownError(s) : std::move(e);
        }
    }

    // One run of the loop: the parser and the outer continuations, shared by every step's
    // closures so that a step captures one handle instead of four continuations.
    struct Run {
        std::shared_ptr<const ManyLoop> self;
        KR k;
    };
    static Step<M> finish(const Run& run, bool consumed, const Accum<A>& acc, const Last& last, St s, ParseError e) {
        R r{};
        if constexpr (Keep) {
            if constexpr (BindsAtOnce<M>) r = acc.takeLast();
            else r = acc.take();
        }
        e = endError(consumed, last, std::move(e), s);
        return call<M>(consumed ? run.k.cok : run.k.eok, std::move(r), std::move(s), std::move(e));
    }
    // One more attempt at s, after `acc` (consumed says whether anything was).
    // Items read directly by one step of the continuation form before it hands on to the
    // driver (which frees the states behind it).
    static constexpr int directBurst = 1024;
    static Step<M> step(std::shared_ptr<const Run> run, bool consumed, Accum<A> acc, Last last, const St& s) {
        const MorlinT<S, U, M, A>& p = run->self->p;
        if (p.direct() && !stackLow()) {
            Out<S, U, A> oa;
            Cursor<S, U> at(s);
            for (int i = 0; i < directBurst; ++i) {
                switch (p.run(*at, oa)) {
                case Outcome::ConsumedOk:
                    if constexpr (Keep) acc = acc.push(std::move(*oa.value));
                    last = keep(oa.error);
                    at.advance(oa.state);
                    consumed = true;
                    continue;
                case Outcome::ConsumedError: return call<M>(run->k.cerr, std::move(oa.error));
                case Outcome::EmptyOk: manyErr();
                case Outcome::EmptyError: return finish(*run, consumed, acc, last, *at, std::move(oa.error));
                }
            }
            return Step<M>{Closure<Step<M>()>([run, consumed, acc, last, st = *at] { return step(run, consumed, acc, last, st); }), std::nullopt};
        }
        return p(s, KA{[run, acc](A x, St s1, ParseError e) {
                           Accum<A> next = acc;
                           if constexpr (Keep) next = acc.push(std::move(x));
                           return step(run, true, std::move(next), keep(e), s1);
                       },
                       run->k.cerr, [](A, St, ParseError) -> Step<M> { manyErr(); },
                       [run, consumed, acc, last, s](ParseError e) { return finish(*run, consumed, acc, last, s, std::move(e)); }});
    }
    static Step<M> start(std::shared_ptr<const ManyLoop> self, const St& st, const KR& k) {
        return step(std::make_shared<const Run>(Run{std::move(self), k}), false, {}, {}, st);
    }
    // The loop run directly: the values held here, and two reply slots taken in turn, so that
    // each attempt reads the state the one before left in the other slot and writes over the
    // state its own slot holds from two attempts back (along the same input, an offset moves).
    Outcome run(const St& st, Out<S, U, R>& o) const {
        Out<S, U, A> slots[2];
        const St* at = &st;
        int k = 0;
        R acc{};
        bool consumed = false;
        for (;;) {
            Out<S, U, A>& oa = slots[k];
            Outcome r = p.run(*at, oa);
            switch (r) {
            case Outcome::ConsumedOk:
                if constexpr (Keep) acc.push_back(std::move(*oa.value));
                at = &*oa.state;
                k ^= 1;
                consumed = true;
                continue;
            case Outcome::ConsumedError: o.error = std::move(oa.error); return r;
            case Outcome::EmptyOk: manyErr();
            case Outcome::EmptyError: break;
            }
            if (!Error::errorShapesOnly()) {
                // The other slot holds the last success, its error among it.
                if constexpr (Std) o.error = endError(consumed, slots[k ^ 1].error, std::move(oa.error), *at);
                else o.error = oa.error.isUnknown() ? unknownError(*at) : std::move(oa.error);
            }
            o.value.emplace(std::move(acc));
            if (consumed) o.state.swap(slots[k ^ 1].state);
            else putState(o.state, st);
            return consumed ? Outcome::ConsumedOk : Outcome::EmptyOk;
        }
    }
};
template <bool Keep, bool Std = false, class S, class U, class M, class A>
auto manyLoop(MorlinT<S, U, M, A> p) {
    using L = ManyLoop<Keep, S, U, M, A, Std>;
    using R = typename L::R;
    auto self = std::make_shared<const L>(L{std::move(p)});
    auto cps = [self](const State<S, U>& st, const typename L::KR& k) { return L::start(self, st, k); };
    if (!self->p.direct()) return MorlinT<S, U, M, R>(std::move(cps));
    return MorlinT<S, U, M, R>(nestOver(self->p), std::move(cps), [self](const State<S, U>& st, Out<S, U, R>& o) { return self->run(st, o); });
}

// The loop of manyAccum: acc(x, xs), with xs the accumulation of the values before x. A value
// is accumulated once the attempt after the next one has succeeded, and the last two when the
// loop ends, so that before each attempt the accumulation of the step before is made and the
// newest still waits; a constant accumulation holds none of the values. The error handed on is
// the failed last attempt's, as it is.
template <class S, class U, class M, class A, class F>
struct AccumLoop {
    using St = State<S, U>;
    using R = std::vector<A>;
    using KR = Conts<S, U, M, R>;
    using KA = Conts<S, U, M, A>;
    MorlinT<S, U, M, A> p;
    F acc;

    // The accumulation of every value but the last two, and those two.
    struct Fold {
        R xs;
        std::optional<A> prev;
        std::optional<A> last;
        void push(const F& acc, A y) {
            if (prev) xs = acc(std::move(*prev), std::move(xs));
            prev = std::move(last);
            last.emplace(std::move(y));
        }
        R result(const F& acc) {
            if (prev) xs = acc(std::move(*prev), std::move(xs));
            if (last) xs = acc(std::move(*last), std::move(xs));
            prev.reset();
            last.reset();
            return std::move(xs);
        }
    };

    // The loop run directly, its reply slots taken in turn as many's are.
    Outcome run(const St& st, Out<S, U, R>& o) const {
        Out<S, U, A> slots[2];
        const St* at = &st;
        int k = 0;
        Fold f;
        bool consumed = false;
        for (;;) {
            Out<S, U, A>& oa = slots[k];
            Outcome r = p.run(*at, oa);
            switch (r) {
            case Outcome::ConsumedOk:
                f.push(acc, std::move(*oa.value));
                at = &*oa.state;
                k ^= 1;
                consumed = true;
                continue;
            case Outcome::ConsumedError: o.error = std::move(oa.error); return r;
            case Outcome::EmptyOk: manyErr();
            case Outcome::EmptyError: break;
            }
            handOn(o.error, std::move(oa.error));
            o.value.emplace(f.result(acc));
            if (consumed) o.state.swap(slots[k ^ 1].state);
            else putState(o.state, st);
            return consumed ? Outcome::ConsumedOk : Outcome::EmptyOk;
        }
    }

    // The continuation form keeps the fold in the run, moved on by each step. A monad that
    // binds at once calls each step's continuations at most once, one after the other; over any
    // other, a step may be called again after later ones ran, so the values read so far are kept
    // (History) and a step that finds the fold standing for other values makes its own again.
    static constexpr bool resumable = !BindsAtOnce<M>;
    using History = std::conditional_t<resumable, Accum<A>, Unit>;
    struct Run {
        std::shared_ptr<const AccumLoop> self;
        KR k;
        mutable Fold fold{};
        // The values the fold stands for: the history's vector and count.
        mutable const void* of = nullptr;
        mutable std::size_t n = 0;
    };
    static Fold& foldOf(const Run& run, [[maybe_unused]] const History& h) {
        if constexpr (resumable) {
            if (run.of != h.v.get() || run.n != h.n) {
                Fold f;
                for (std::size_t i = 0; i < h.n; ++i) f.push(run.self->acc, (*h.v)[i]);
                run.fold = std::move(f);
                run.of = h.v.get();
                run.n = h.n;
            }
        }
        return run.fold;
    }
    // y read after the values of h.
    static History pushed(const Run& run, const History& h, A y) {
        Fold& f = foldOf(run, h);
        if constexpr (resumable) {
            History next = h.push(y);
            f.push(run.self->acc, std::move(y));
            run.of = next.v.get();
            run.n = next.n;
            return next;
        } else {
            f.push(run.self->acc, std::move(y));
            return {};
        }
    }
    static Step<M> finish(const Run& run, bool consumed, const History& h, St s, ParseError e) {
        R r = foldOf(run, h).result(run.self->acc);
        // The fold is used up: a step called again makes its own.
        if constexpr (resumable) run.n = ~std::size_t{0};
        return call<M>(consumed ? run.k.cok : run.k.eok, std::move(r), std::move(s), std::move(e));
    }
    static constexpr int directBurst = 1024;
    static Step<M> step(std::shared_ptr<const Run> run, bool consumed, History h, const St& s) {
        const MorlinT<S, U, M, A>& p = run->self->p;
        if (p.direct() && !stackLow()) {
            Out<S, U, A> oa;
            Cursor<S, U> at(s);
            for (int i = 0; i < directBurst; ++i) {
                switch (p.run(*at, oa)) {
                case Outcome::ConsumedOk:
                    h = pushed(*run, h, std::move(*oa.value));
                    at.advance(oa.state);
                    consumed = true;
                    continue;
                case Outcome::ConsumedError: return call<M>(run->k.cerr, std::move(oa.error));
                case Outcome::EmptyOk: manyErr();
                case Outcome::EmptyError: return finish(*run, consumed, h, *at, std::move(oa.error));
                }
            }
            return Step<M>{Closure<Step<M>()>([run, consumed, h, st = *at] { return step(run, consumed, h, st); }), std::nullopt};
        }
        return p(s, KA{[run, h](A x, St s1, ParseError) { return step(run, true, pushed(*run, h, std::move(x)), s1); }, run->k.cerr,
                       [](A, St, ParseError) -> Step<M> { manyErr(); },
                       [run, consumed, h, s](ParseError e) { return finish(*run, consumed, h, s, std::move(e)); }});
    }
    static Step<M> start(std::shared_ptr<const AccumLoop> self, const St& st, const KR& k) {
        return step(std::make_shared<const Run>(Run{std::move(self), k}), false, {}, st);
    }
};
} // namespace detail

template <class S, class U, class M, class A>
MorlinT<S, U, M, std::vector<A>> many(MorlinT<S, U, M, A> p) {
    return detail::manyLoop<true>(std::move(p));
}
template <class S, class U, class M, class A>
MorlinT<S, U, M, Unit> skipMany(MorlinT<S, U, M, A> p) {
    return detail::manyLoop<false>(std::move(p));
}
// p >>= \x -> many p >>= \xs -> return (x:xs)
template <class S, class U, class M, class A>
MorlinT<S, U, M, std::vector<A>> many1(MorlinT<S, U, M, A> p) {
    auto rest = many(p);
    return detail::seqWith<true>(std::move(p), std::move(rest), [](A x, std::vector<A> xs) {
        xs.insert(xs.begin(), std::move(x));
        return xs;
    });
}
// manyAccum acc p: acc(x, xs) with the accumulation most recent first.
template <class S, class U, class M, class A, class Acc>
MorlinT<S, U, M, std::vector<A>> manyAccum(Acc acc, MorlinT<S, U, M, A> p) {
    using L = detail::AccumLoop<S, U, M, A, Acc>;
    using R = std::vector<A>;
    auto self = std::make_shared<const L>(L{std::move(p), std::move(acc)});
    auto cps = [self](const State<S, U>& st, const typename L::KR& k) { return L::start(self, st, k); };
    if (!self->p.direct()) return MorlinT<S, U, M, R>(std::move(cps));
    return MorlinT<S, U, M, R>(nestOver(self->p), std::move(cps), [self](const State<S, U>& st, Out<S, U, R>& o) { return self->run(st, o); });
}

namespace detail {
// The Alternative many and some: the errors of the standard definitions, the check of many.
template <class S, class U, class M, class A>
MorlinT<S, U, M, std::vector<A>> altMany(MorlinT<S, U, M, A> p) {
    return manyLoop<true, true>(std::move(p));
}
template <class S, class U, class M, class A>
MorlinT<S, U, M, std::vector<A>> altSome(MorlinT<S, U, M, A> p) {
    auto rest = altMany(p);
    return seqWith<true>(std::move(p), std::move(rest), [](A x, std::vector<A> xs) {
        xs.insert(xs.begin(), std::move(x));
        return xs;
    });
}
} // namespace detail

// The message of manyErr.
inline constexpr const char* manyErrMessage =
    "Text.ParserCombinators.Morlin.Prim.many: combinator 'many' is applied to a parser that accepts an empty string.";

// ---- Parser state ----

namespace detail {
// A parser that consumes nothing and always succeeds: g(st) gives the value, the new state and
// the error handed on.
template <class S, class U, class M, class A, class G>
MorlinT<S, U, M, A> stateOp(G g) {
    using St = State<S, U>;
    return MorlinT<S, U, M, A>(
        DirectLeaf{},
        [g](const St& st, const Conts<S, U, M, A>& k) {
            auto [x, s, e] = g(st);
            return call<M>(k.eok, std::move(x), std::move(s), std::move(e));
        },
        [g](const St& st, Out<S, U, A>& o) {
            auto [x, s, e] = g(st);
            o.value.emplace(std::move(x));
            o.state.emplace(std::move(s));
            o.error = std::move(e);
            return Outcome::EmptyOk;
        });
}
} // namespace detail

template <class S, class U, class M>
MorlinT<S, U, M, SourcePos> getPosition() {
    return detail::stateOp<S, U, M, SourcePos>([](const State<S, U>& st) { return std::tuple(st.statePos, st, unknownError(st)); });
}
template <class S, class U, class M>
MorlinT<S, U, M, S> getInput() {
    return detail::stateOp<S, U, M, S>([](const State<S, U>& st) { return std::tuple(st.stateInput, st, unknownError(st)); });
}
template <class S, class U, class M>
MorlinT<S, U, M, U> getState() {
    return detail::stateOp<S, U, M, U>([](const State<S, U>& st) { return std::tuple(st.stateUser, st, unknownError(st)); });
}
template <class S, class U, class M>
MorlinT<S, U, M, State<S, U>> getParserState() {
    return detail::stateOp<S, U, M, State<S, U>>([](const State<S, U>& st) { return std::tuple(st, st, unknownError(st)); });
}
template <class S, class U, class M>
MorlinT<S, U, M, Unit> setPosition(SourcePos p) {
    using St = State<S, U>;
    return detail::stateOp<S, U, M, Unit>([p](const St& st) { return std::tuple(Unit{}, St{st.stateInput, p, st.stateUser}, ParseError(p)); });
}
template <class S, class U, class M>
MorlinT<S, U, M, Unit> setInput(S in) {
    using St = State<S, U>;
    return detail::stateOp<S, U, M, Unit>([in](const St& st) { return std::tuple(Unit{}, St{in, st.statePos, st.stateUser}, unknownError(st)); });
}
template <class S, class U, class M>
MorlinT<S, U, M, Unit> putState(U u) {
    using St = State<S, U>;
    return detail::stateOp<S, U, M, Unit>([u](const St& st) { return std::tuple(Unit{}, St{st.stateInput, st.statePos, u}, unknownError(st)); });
}
template <class S, class U, class M>
MorlinT<S, U, M, Unit> setState(U u) {
    return putState<S, U, M>(std::move(u));
}
template <class S, class U, class M, class F>
MorlinT<S, U, M, Unit> modifyState(F f) {
    using St = State<S, U>;
    return detail::stateOp<S, U, M, Unit>([f](const St& st) {
        U u = f(st.stateUser);
        return std::tuple(Unit{}, St{st.stateInput, st.statePos, std::move(u)}, unknownError(st));
    });
}
template <class S, class U, class M, class F>
MorlinT<S, U, M, Unit> updateState(F f) {
    return modifyState<S, U, M>(std::move(f));
}
template <class S, class U, class M>
MorlinT<S, U, M, State<S, U>> setParserState(State<S, U> s) {
    using St = State<S, U>;
    return detail::stateOp<S, U, M, St>([s](const St&) { return std::tuple(s, s, unknownError(s)); });
}
template <class S, class U, class M, class F>
MorlinT<S, U, M, State<S, U>> updateParserState(F f) {
    using St = State<S, U>;
    return detail::stateOp<S, U, M, St>([f](const St& st) {
        St s = f(st);
        return std::tuple(s, s, unknownError(s));
    });
}

// ---- Running ----

template <class S, class U, class M, class A>
auto runMorlinT(const MorlinT<S, U, M, A>& p, const State<S, U>& st) {
    using R = Reply<S, U, A>;
    using C = Consumed<App<M, R>>;
    using St = State<S, U>;
    if (p.direct()) {
        Error::ErrorShapesOnly messages(false);
        Out<S, U, A> o;
        Outcome r = p.run(st, o);
        R reply = isOk(r) ? R::Ok(std::move(*o.value), std::move(*o.state), std::move(o.error)) : R::Error(std::move(o.error));
        return qz::pure<M>(C{isConsumed(r), qz::pure<M>(std::move(reply))});
    }
    auto box = [](bool consumed, R r) { return Step<M>::finish(qz::pure<M>(Erased(std::make_shared<C>(C{consumed, qz::pure<M>(std::move(r))})))); };
    App<M, Erased> a = drive<M>(p(st, Conts<S, U, M, A>{[box](A x, St s, ParseError e) { return box(true, R::Ok(std::move(x), std::move(s), std::move(e))); },
                                                     [box](ParseError e) { return box(true, R::Error(std::move(e))); },
                                                     [box](A x, St s, ParseError e) { return box(false, R::Ok(std::move(x), std::move(s), std::move(e))); },
                                                     [box](ParseError e) { return box(false, R::Error(std::move(e))); }}));
    // The reply moved out here was made whole by box; GCC 12 at -O2 takes the move of the
    // variant an error-carrying M keeps it in for a read of a Reply never made
    // (-Wmaybe-uninitialized).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    return qz::MonadInstance<M>::bind(std::move(a), [](Erased e) { return qz::pure<M>(std::move(*static_cast<C*>(e.get()))); });
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}

// mkPT k: the parser whose run is the action k(st), an App<M, Consumed<App<M, Reply<S, U, A>>>>.
template <class S, class U, class M, class A, class F>
MorlinT<S, U, M, A> mkPT(F k) {
    using St = State<S, U>;
    using R = Reply<S, U, A>;
    using C = Consumed<App<M, R>>;
    using K = Conts<S, U, M, A>;
    return MorlinT<S, U, M, A>([k](const St& st, const K& ks) {
        return bindM<M>(k(st), [ks](C c) {
            return bindM<M>(std::move(c.value), [ks, consumed = c.consumed](R r) {
                if (r.ok) return call<M>(consumed ? ks.cok : ks.eok, std::move(*r.value), std::move(*r.state), std::move(r.error));
                return call<M>(consumed ? ks.cerr : ks.eerr, std::move(r.error));
            });
        });
    });
}

// Lazy inputs are run in the continuation form, which holds no state once a step has left it:
// a direct run's callers keep the state they started from, and with it the input read so far.
template <class S>
inline constexpr bool holdsInputLazily =
    std::is_same_v<S, Data::Text::Lazy::Text> || std::is_same_v<S, Data::ByteString::Lazy::ByteString> || isLazyList<S>;

namespace detail {
inline thread_local bool forMessages = false;
}
// Whether this thread is running a failed run to a value again, only to read its error's
// messages: that run was asked for once and has already had its effects (its trace output),
// so a part whose only effect is such output leaves it out now.
inline bool runningForMessages() noexcept { return detail::forMessages; }
class RunningForMessages {
public:
    RunningForMessages() noexcept : before_(std::exchange(detail::forMessages, true)) {}
    RunningForMessages(const RunningForMessages&) = delete;
    ~RunningForMessages() { detail::forMessages = before_; }

private:
    bool before_;
};

// The result of a run over M: the value, or the error.
template <class S, class U, class M, class A>
App<M, Either<ParseError, A>> runPT(const MorlinT<S, U, M, A>& p, U u, String name, S input) {
    using E = Either<ParseError, A>;
    using St = State<S, U>;
    auto done = [](E r) { return Step<M>::finish(qz::pure<M>(Erased(std::make_shared<E>(std::move(r))))); };
    auto ok = [done](A x, St, ParseError) { return done(E(Right<A>{std::move(x)})); };
    auto err = [done](ParseError e) { return done(E(Left<ParseError>{std::move(e)})); };
    detail::fuel = detail::runFuel;
    if constexpr (!holdsInputLazily<S>) {
        if (p.direct()) {
            // A success reads no error, so the run keeps only the errors' shapes; a failure
            // runs again for the messages (a direct run acts in no monad: it gives the same
            // outcome again, and writes no trace output a second time). The caller's own
            // functions in the grammar are called again on that run.
            St st{std::move(input), Pos::initialPos(std::move(name)), std::move(u)};
            Out<S, U, A> o;
            Outcome r;
            {
                Error::ErrorShapesOnly shapes(true);
                r = p.run(st, o);
            }
            if (isOk(r)) return qz::pure<M>(E(Right<A>{std::move(*o.value)}));
            Error::ErrorShapesOnly messages(false);
            RunningForMessages again;
            p.run(st, o);
            return qz::pure<M>(E(Left<ParseError>{std::move(o.error)}));
        }
    }
    // The first step owns the start state, and is dropped at the driver's first bounce, so a
    // lazy input is not held from its head for the whole run.
    Step<M> first{Closure<Step<M>()>([p, st = St{std::move(input), Pos::initialPos(std::move(name)), std::move(u)},
                                      k = Conts<S, U, M, A>{ok, err, ok, err}] { return p(st, k); }),
                  std::nullopt};
    App<M, Erased> a = drive<M>(std::move(first));
    return qz::MonadInstance<M>::bind(std::move(a), [](Erased e) { return qz::pure<M>(std::move(*static_cast<E*>(e.get()))); });
}
template <class S, class U, class M, class A>
App<M, Either<ParseError, A>> runParserT(const MorlinT<S, U, M, A>& p, U u, String name, S input) {
    return runPT(p, std::move(u), std::move(name), std::move(input));
}
template <class S, class U, class A>
Either<ParseError, A> runP(const MorlinT<S, U, IdentityM, A>& p, U u, String name, S input) {
    return runPT(p, std::move(u), std::move(name), std::move(input)).runIdentity;
}
template <class S, class U, class A>
Either<ParseError, A> runParser(const MorlinT<S, U, IdentityM, A>& p, U u, String name, S input) {
    return runP(p, std::move(u), std::move(name), std::move(input));
}
template <class S, class A>
Either<ParseError, A> parse(const MorlinT<S, Unit, IdentityM, A>& p, String name, S input) {
    return runP(p, Unit{}, std::move(name), std::move(input));
}

void writeParseTestError(const ParseError& e);
void writeParseTestValue(const String& shown);
// Writes "parse error at " and the error, or the shown value, to standard output.
template <class S, class A>
void parseTest(const MorlinT<S, Unit, IdentityM, A>& p, S input) {
    Either<ParseError, A> r = parse(p, String(), std::move(input));
    if (r.isLeft()) writeParseTestError(r.left());
    else writeParseTestValue(qz::show(r.right()));
}

// ---- Recursive grammars ----

// A rule that parsers may refer to before it is defined, and that may refer to itself. The
// Rule owns its definition; the parsers made by `ref` point to it weakly, so a grammar whose
// rules refer to each other holds no cycle and is freed with its rules. Keep the Rule alive
// while its parsers run (running one after the Rule is gone raises an error call).
template <class S, class U, class M, class A>
class Rule {
public:
    Rule() : def_(std::make_shared<MorlinT<S, U, M, A>>()) {}
    void define(MorlinT<S, U, M, A> p) { *def_ = std::move(p); }
    Rule& operator=(MorlinT<S, U, M, A> p) {
        define(std::move(p));
        return *this;
    }
    MorlinT<S, U, M, A> ref() const {
        std::weak_ptr<MorlinT<S, U, M, A>> w = def_;
        auto cps = [w](const State<S, U>& st, const Conts<S, U, M, A>& k) {
            auto d = w.lock();
            if (!d || !d->unParser()) detail::ruleUndefined();
            return (*d)(st, k);
        };
        if constexpr (nestable<M>) {
            // The definition may come later: a direct run takes its direct form when it has one.
            // The definition's depth is not known here; runNested checks the stack for it.
            return MorlinT<S, U, M, A>(Nest{1}, std::move(cps), [w](const State<S, U>& st, Out<S, U, A>& o) {
                auto d = w.lock();
                if (!d || !d->unParser()) detail::ruleUndefined();
                return runNested(*d, st, o);
            });
        } else {
            return MorlinT<S, U, M, A>(std::move(cps));
        }
    }
    operator MorlinT<S, U, M, A>() const { return ref(); }

private:
    std::shared_ptr<MorlinT<S, U, M, A>> def_;
};

// ---- Class instances: the parser type as a monad tag ----

// An action of M run inside the parser (Text/Morlin/Instances.hpp).
template <class S, class U, class M, class A>
MorlinT<S, U, M, A> lift(App<M, A> act);

template <class S, class U, class M>
struct MorlinTm {
    template <class A>
    using apply = MorlinT<S, U, M, A>;
    // A transformer over M: lift<MorlinTm<...>>(act), and liftIO through it when M has it.
    using Inner = M;
    template <class MA>
    static auto lift(MA act) {
        return Prim::lift<S, U, M, ElemOf<MA>>(std::move(act));
    }
    template <class X>
    static auto pure(X&& x) {
        return parserReturn<S, U, M>(std::forward<X>(x));
    }
    template <class A, class F>
    static auto bind(MorlinT<S, U, M, A> m, F f) {
        return parserBind(std::move(m), std::move(f));
    }
    template <class F, class A>
    static auto fmap(F f, MorlinT<S, U, M, A> p) {
        return morlinMap(std::move(f), std::move(p));
    }
    template <class F, class A>
    static auto ap(MorlinT<S, U, M, F> pf, MorlinT<S, U, M, A> px) {
        return Prim::ap(std::move(pf), std::move(px));
    }
    template <class F, class A, class B>
    static auto liftA2(F f, MorlinT<S, U, M, A> a, MorlinT<S, U, M, B> b) {
        return Prim::liftA2(std::move(f), std::move(a), std::move(b));
    }
    template <class A>
    static auto fail(String msg) {
        return parserFail<S, U, M, A>(std::move(msg));
    }
    // The message in UTF-8, as the class's generic callers give it.
    template <class A>
    static auto fail(const std::string& msg) {
        return parserFail<S, U, M, A>(fromUtf8(msg));
    }
    template <class A>
    static auto empty() {
        return parserZero<S, U, M, A>();
    }
    template <class A>
    static auto alt(MorlinT<S, U, M, A> x, MorlinT<S, U, M, A> y) {
        return parserPlus(std::move(x), std::move(y));
    }
    // The standard definitions' outcomes and errors, checked like `many`: an argument that
    // succeeds without consuming raises manyErr (the definitions would never end).
    template <class A>
    static auto some(MorlinT<S, U, M, A> x) {
        return detail::altSome(std::move(x));
    }
    template <class A>
    static auto many(MorlinT<S, U, M, A> x) {
        return detail::altMany(std::move(x));
    }
};

#define QZ_MORLIN_INSTANCE extern template
#include "Text/Morlin/Internal/PrimInstances.inc"
#undef QZ_MORLIN_INSTANCE

} // namespace qz::Text::Morlin::Prim

template <class S, class U, class M, class A>
struct qz::TagOfTrait<qz::Text::Morlin::Prim::MorlinT<S, U, M, A>> {
    using type = qz::Text::Morlin::Prim::MorlinTm<S, U, M>;
};
template <class A>
struct qz::TagOfTrait<qz::Text::Morlin::Prim::Consumed<A>> {
    using type = qz::Text::Morlin::Prim::ConsumedF;
};
template <class S, class U, class A>
struct qz::TagOfTrait<qz::Text::Morlin::Prim::Reply<S, U, A>> {
    using type = qz::Text::Morlin::Prim::ReplyF<S, U>;
};
template <>
struct qz::FunctorInstance<qz::Text::Morlin::Prim::ConsumedF> : qz::FunctorDefaults<qz::Text::Morlin::Prim::ConsumedF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Text::Morlin::Prim::Consumed<A>& c) {
        return qz::Text::Morlin::Prim::fmapConsumed(std::forward<Fn>(f), c);
    }
};
template <class S, class U>
struct qz::FunctorInstance<qz::Text::Morlin::Prim::ReplyF<S, U>> : qz::FunctorDefaults<qz::Text::Morlin::Prim::ReplyF<S, U>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Text::Morlin::Prim::Reply<S, U, A>& r) {
        return qz::Text::Morlin::Prim::fmapReply(std::forward<Fn>(f), r);
    }
};

// The parser's transformer, monad-class and monoid tables: wherever the parser can be named, so
// can they.
#include "Text/Morlin/Instances.hpp"
