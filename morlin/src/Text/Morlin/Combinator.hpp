#pragma once
// The general combinators, each the fixed composition of the primitives that decides its
// outcome and error: where a value is wrapped by bind and return, the functor map is not used
// instead, because the two hand on different errors.
//
// manyTill, the chains and sepEndBy have no guard against parsers that succeed without
// consuming (an effectful loop may end), so on such parsers they loop for ever; many, many1,
// skipMany and the lists built on them raise manyErr instead.
#include "Text/Morlin/Prim.hpp"
#include "qz/List.hpp"
#include "qz/Show.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qz::Text::Morlin::Combinator {

using qz::Char;
using qz::String;

using Prim::MorlinT;
using Prim::parserBind;
using Prim::parserPlus;
using Prim::parserReturn;

namespace detail {
// The alternatives of a choice taken one at a time: a vector's from an index, or a lazy list's
// cells, each demanded only when reached.
template <class P>
struct VectorCursor {
    std::shared_ptr<const std::vector<P>> ps;
    std::size_t i = 0;
    bool done() const { return i >= ps->size(); }
    const P& head() const { return (*ps)[i]; }
    VectorCursor next() const { return {ps, i + 1}; }
};
template <class P>
struct ListCursor {
    List<P> ps;
    bool done() const { return ps.null(); }
    const P& head() const { return ps.head(); }
    ListCursor next() const { return {ps.tail()}; }
};

// p1 <|> (p2 <|> (... <|> parserZero)) as a loop over the alternatives: each one after an empty
// failure of those before, from the state the choice began at, with the errors of the empty
// failures merged from the first on (mergeError is associative, so merging as they come gives the
// nested form's error). Every alternative's continuations hold the choice's own rather than the
// ones before it, so a long list builds no chain of continuations, and the direct run no nesting.
template <class S, class U, class M, class A, class C>
Prim::Step<M> choiceFrom(const C& c, const Prim::State<S, U>& st, const Prim::Conts<S, U, M, A>& k, std::optional<Error::ParseError> acc) {
    using K = Prim::Conts<S, U, M, A>;
    using St = Prim::State<S, U>;
    if (c.done()) {
        Error::ParseError u = Prim::unknownError(st);
        return Prim::call<M>(k.eerr, acc ? Error::mergeError(*acc, u) : std::move(u));
    }
    auto eerr = [next = c.next(), st, k, acc](Error::ParseError e) {
        return choiceFrom<S, U, M, A>(next, st, k, acc ? Error::mergeError(*acc, e) : std::move(e));
    };
    if (!acc) return c.head()(st, K{k.cok, k.cerr, k.eok, std::move(eerr)});
    auto eok = [eok = k.eok, e1 = *acc](A y, St s2, Error::ParseError e2) {
        return Prim::call<M>(eok, std::move(y), std::move(s2), Error::mergeError(e1, e2));
    };
    return c.head()(st, K{k.cok, k.cerr, std::move(eok), std::move(eerr)});
}
template <class S, class U, class M, class A, class C>
Prim::Outcome choiceRun(C c, const Prim::State<S, U>& st, Prim::Out<S, U, A>& o) {
    const bool shapes = Error::errorShapesOnly();
    std::optional<Error::ParseError> acc;
    for (; !c.done(); c = c.next()) {
        const Prim::Outcome r = c.head().run(st, o);
        if (r != Prim::Outcome::EmptyError) {
            if (r == Prim::Outcome::EmptyOk && acc) o.error = Error::mergeError(*acc, o.error);
            return r;
        }
        if (!shapes) acc = acc ? Error::mergeError(*acc, o.error) : std::move(o.error);
    }
    Error::ParseError u = Prim::unknownError(st);
    o.error = acc ? Error::mergeError(*acc, u) : std::move(u);
    return Prim::Outcome::EmptyError;
}
} // namespace detail

template <class S, class U, class M, class A>
MorlinT<S, U, M, A> choice(std::vector<MorlinT<S, U, M, A>> ps) {
    using P = MorlinT<S, U, M, A>;
    const bool direct = std::all_of(ps.begin(), ps.end(), [](const P& p) { return p.direct(); });
    std::uint32_t deepest = 0;
    for (const P& p : ps) deepest = std::max(deepest, p.depth());
    const detail::VectorCursor<P> c{std::make_shared<const std::vector<P>>(std::move(ps)), 0};
    auto cps = [c](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, A>& k) {
        return detail::choiceFrom<S, U, M, A>(c, st, k, std::nullopt);
    };
    if (!direct) return P(std::move(cps));
    return P(Prim::Nest{deepest + 1}, std::move(cps),
             [c](const Prim::State<S, U>& st, Prim::Out<S, U, A>& o) { return detail::choiceRun<S, U, M, A>(c, st, o); });
}
// The same over a lazy, possibly endless list: a cell is taken up only when every alternative
// before it has failed without consuming input, so the elements after the one that decides are
// never demanded.
template <class S, class U, class M, class A>
MorlinT<S, U, M, A> choice(List<MorlinT<S, U, M, A>> ps) {
    const detail::ListCursor<MorlinT<S, U, M, A>> c{std::move(ps)};
    return MorlinT<S, U, M, A>([c](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, A>& k) {
        return detail::choiceFrom<S, U, M, A>(c, st, k, std::nullopt);
    });
}
template <class S, class U, class M, class A>
MorlinT<S, U, M, A> option(A x, MorlinT<S, U, M, A> p) {
    return parserPlus(std::move(p), parserReturn<S, U, M>(std::move(x)));
}
template <class S, class U, class M, class A>
MorlinT<S, U, M, std::optional<A>> optionMaybe(MorlinT<S, U, M, A> p) {
    return option(std::optional<A>(), parserBind(std::move(p), [](A x) { return parserReturn<S, U, M>(std::optional<A>(std::move(x))); }));
}
template <class S, class U, class M, class A>
MorlinT<S, U, M, Unit> optional(MorlinT<S, U, M, A> p) {
    return parserPlus(parserBind(std::move(p), [](const A&) { return parserReturn<S, U, M>(Unit{}); }), parserReturn<S, U, M>(Unit{}));
}
template <class S, class U, class M, class O, class C, class A>
MorlinT<S, U, M, A> between(MorlinT<S, U, M, O> open, MorlinT<S, U, M, C> close, MorlinT<S, U, M, A> p) {
    // open >>= \_ -> p >>= \v -> close >>= \_ -> return v
    return Prim::then_(std::move(open), Prim::before(std::move(p), std::move(close)));
}
template <class S, class U, class M, class A>
MorlinT<S, U, M, Unit> skipMany1(MorlinT<S, U, M, A> p) {
    auto rest = Prim::skipMany(p);
    return Prim::then_(std::move(p), std::move(rest));
}

namespace detail {
template <class A>
std::vector<A> prepend(A x, std::vector<A> xs) {
    xs.insert(xs.begin(), std::move(x));
    return xs;
}
} // namespace detail

template <class S, class U, class M, class A, class B>
MorlinT<S, U, M, std::vector<A>> sepBy1(MorlinT<S, U, M, A> p, MorlinT<S, U, M, B> sep) {
    auto rest = Prim::many(Prim::then_(std::move(sep), p));
    // p >>= \v -> rest >>= \vs -> return (v:vs)
    return Prim::liftA2([](A v, std::vector<A> vs) { return detail::prepend(std::move(v), std::move(vs)); }, std::move(p), std::move(rest));
}
template <class S, class U, class M, class A, class B>
MorlinT<S, U, M, std::vector<A>> sepBy(MorlinT<S, U, M, A> p, MorlinT<S, U, M, B> sep) {
    return parserPlus(sepBy1(std::move(p), std::move(sep)), parserReturn<S, U, M>(std::vector<A>()));
}

namespace detail {
// sepEndBy1 p sep = p >>= \v -> (sep >> sepEndBy p sep >>= \vs -> return (v:vs)) <|> return [v],
// with the values collected as they come. The recursive part is built when an element has been
// read, so the parser holds no reference to itself. The trailing return after the rest puts an
// unknown error at the state the list ends at; the list's end is the same at every depth, so
// the outermost such return (after the first separator) decides, and the deeper ones are left
// out.
template <class S, class U, class M, class A, class B>
struct SepEndBy {
    MorlinT<S, U, M, A> p;
    MorlinT<S, U, M, B> sep;
    using Acc = Prim::detail::Accum<A>;
    static MorlinT<S, U, M, std::vector<A>> from(std::shared_ptr<const SepEndBy> self, Acc acc, bool first) {
        return parserBind(self->p, [self, acc, first](A v) {
            Acc next = acc.push(std::move(v));
            auto again = MorlinT<S, U, M, std::vector<A>>([self, next](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, std::vector<A>>& k) {
                return parserPlus(from(self, next, false), Prim::detail::returnAccum<S, U, M>(next))(st, k);
            });
            if (first) again = Prim::detail::settled(std::move(again));
            return parserPlus(Prim::then_(self->sep, std::move(again)), Prim::detail::returnAccum<S, U, M>(next));
        });
    }
};
} // namespace detail

template <class S, class U, class M, class A, class B>
MorlinT<S, U, M, std::vector<A>> sepEndBy1(MorlinT<S, U, M, A> p, MorlinT<S, U, M, B> sep) {
    using L = detail::SepEndBy<S, U, M, A, B>;
    using St = Prim::State<S, U>;
    using R = std::vector<A>;
    auto self = std::make_shared<const L>(L{std::move(p), std::move(sep)});
    auto cps = [self](const St& st, const Prim::Conts<S, U, M, R>& k) { return L::from(self, {}, true)(st, k); };
    if (!self->p.direct() || !self->sep.direct()) return MorlinT<S, U, M, R>(std::move(cps));
    return MorlinT<S, U, M, R>(Prim::nestOver(self->p, self->sep), std::move(cps), [self](const St& st, Prim::Out<S, U, R>& o) {
        using Prim::Outcome;
        Prim::Out<S, U, A> oa;
        Prim::Out<S, U, B> ob;
        Prim::detail::Chain c;
        Prim::detail::Cursor<S, U> at(st);
        R acc;
        // A separator has been read: the list ends inside the rest bound to a return.
        bool separated = false;
        Outcome r = self->p.run(st, oa);
        if (!isOk(r)) return c.fail(r, std::move(oa.error), o.error);
        for (;;) {
            c.step(r, std::move(oa.error));
            acc.push_back(std::move(*oa.value));
            at.advance(oa.state);
            Outcome rs = self->sep.run(*at, ob);
            if (rs == Outcome::ConsumedError) return c.fail(rs, std::move(ob.error), o.error);
            if (rs == Outcome::EmptyError) {
                // Ends after the element, without a separator.
                c.step(Outcome::EmptyOk, Error::mergeError(ob.error, Prim::unknownError(*at)));
                break;
            }
            c.step(rs, std::move(ob.error));
            at.advance(ob.state);
            separated = true;
            r = self->p.run(*at, oa);
            if (r == Outcome::ConsumedError) return c.fail(r, std::move(oa.error), o.error);
            if (r == Outcome::EmptyError) {
                // Ends after a separator.
                c.step(Outcome::EmptyOk, Error::mergeError(oa.error, Prim::unknownError(*at)));
                break;
            }
        }
        o.value.emplace(std::move(acc));
        at.putInto(o.state);
        Outcome res = c.ok(o.error);
        if (separated && !Error::errorShapesOnly() && o.error.isUnknown()) o.error = Prim::unknownError(*o.state);
        return res;
    });
}
template <class S, class U, class M, class A, class B>
MorlinT<S, U, M, std::vector<A>> sepEndBy(MorlinT<S, U, M, A> p, MorlinT<S, U, M, B> sep) {
    return parserPlus(sepEndBy1(std::move(p), std::move(sep)), parserReturn<S, U, M>(std::vector<A>()));
}
template <class S, class U, class M, class A, class B>
MorlinT<S, U, M, std::vector<A>> endBy1(MorlinT<S, U, M, A> p, MorlinT<S, U, M, B> sep) {
    return Prim::many1(Prim::before(std::move(p), std::move(sep)));
}
template <class S, class U, class M, class A, class B>
MorlinT<S, U, M, std::vector<A>> endBy(MorlinT<S, U, M, A> p, MorlinT<S, U, M, B> sep) {
    return Prim::many(Prim::before(std::move(p), std::move(sep)));
}

// count n p: the copies are run one after another and the values kept as they succeed, so a
// count read from the input costs nothing before the input bears it out.
template <class S, class U, class M, class A>
MorlinT<S, U, M, std::vector<A>> count(Int n, MorlinT<S, U, M, A> p) {
    if (n <= 0) return parserReturn<S, U, M>(std::vector<A>());
    using Acc = Prim::detail::Accum<A>;
    struct Loop {
        MorlinT<S, U, M, A> p;
        Int n;
        // The copies from the i-th on, the values of the earlier ones in acc.
        static MorlinT<S, U, M, std::vector<A>> from(std::shared_ptr<const Loop> self, Int i, Acc acc) {
            return parserBind(self->p, [self, i, acc](A x) {
                Acc next = acc.push(std::move(x));
                if (i + 1 == self->n) return parserReturn<S, U, M>(next.take());
                return from(self, i + 1, std::move(next));
            });
        }
    };
    using St = Prim::State<S, U>;
    using R = std::vector<A>;
    auto loop = std::make_shared<const Loop>(Loop{std::move(p), n});
    auto cps = [loop](const St& st, const Prim::Conts<S, U, M, R>& k) { return Loop::from(loop, 0, {})(st, k); };
    if (!loop->p.direct()) return MorlinT<S, U, M, R>(std::move(cps));
    return MorlinT<S, U, M, R>(Prim::nestOver(loop->p), std::move(cps), [loop](const St& st, Prim::Out<S, U, R>& o) {
        Prim::Out<S, U, A> oa;
        Prim::detail::Chain c;
        Prim::detail::Cursor<S, U> at(st);
        R acc;
        for (Int i = 0; i < loop->n; ++i) {
            Prim::Outcome r = loop->p.run(*at, oa);
            if (!isOk(r)) return c.fail(r, std::move(oa.error), o.error);
            c.step(r, std::move(oa.error));
            acc.push_back(std::move(*oa.value));
            at.advance(oa.state);
        }
        o.value.emplace(std::move(acc));
        at.putInto(o.state);
        Prim::Outcome r = c.ok(o.error);
        if (o.error.isUnknown()) o.error = Prim::unknownError(*o.state);
        return r;
    });
}

namespace detail {
// The chains run directly: p, then op and p again while op succeeds. A left chain folds the
// values as they come; a right one keeps them and folds from the end, and its trailing
// returns turn an unknown error into one at the final state.
template <bool Right, class S, class U, class M, class A, class F, class Apply>
Prim::Outcome chainRun(const MorlinT<S, U, M, A>& p, const MorlinT<S, U, M, F>& op, const Prim::State<S, U>& st, Prim::Out<S, U, A>& o,
                       const Apply& apply) {
    using Prim::Outcome;
    Prim::Out<S, U, A> oa;
    Prim::Out<S, U, F> of;
    Outcome r = p.run(st, oa);
    if (!isOk(r)) {
        o.error = std::move(oa.error);
        return r;
    }
    Prim::detail::Chain c;
    c.step(r, std::move(oa.error));
    Prim::detail::Cursor<S, U> at(st);
    at.advance(oa.state);
    A a = std::move(*oa.value);
    std::vector<std::pair<F, A>> rights;
    for (;;) {
        Outcome rop = op.run(*at, of);
        if (rop == Outcome::ConsumedError) return c.fail(rop, std::move(of.error), o.error);
        if (rop == Outcome::EmptyError) {
            c.step(Outcome::EmptyOk, Error::mergeError(of.error, Prim::unknownError(*at)));
            break;
        }
        Outcome ry = p.run(*of.state, oa);
        if (!isOk(ry)) {
            if (isConsumed(rop) || isConsumed(ry)) {
                c.step(rop, std::move(of.error));
                return c.fail(ry, std::move(oa.error), o.error);
            }
            c.step(Outcome::EmptyOk, Error::mergeError(Prim::detail::mergeAfter(of.error, std::move(oa.error)), Prim::unknownError(*at)));
            break;
        }
        c.step(rop, std::move(of.error));
        c.step(ry, std::move(oa.error));
        if constexpr (Right) rights.emplace_back(std::move(*of.value), std::move(*oa.value));
        else a = apply(std::move(*of.value), std::move(a), std::move(*oa.value));
        at.advance(oa.state);
    }
    if constexpr (Right) {
        if (!rights.empty()) {
            A v = std::move(rights.back().second);
            for (std::size_t i = rights.size(); i-- > 0;) {
                A left = i == 0 ? std::move(a) : std::move(rights[i - 1].second);
                v = apply(std::move(rights[i].first), std::move(left), std::move(v));
            }
            a = std::move(v);
        }
    }
    o.value.emplace(std::move(a));
    at.putInto(o.state);
    Outcome res = c.ok(o.error);
    if constexpr (Right) {
        if (!rights.empty() && o.error.isUnknown()) o.error = Prim::unknownError(*o.state);
    }
    return res;
}
} // namespace detail

template <class S, class U, class M, class A, class F>
MorlinT<S, U, M, A> chainl1(MorlinT<S, U, M, A> p, MorlinT<S, U, M, F> op) {
    struct Rest {
        MorlinT<S, U, M, A> p;
        MorlinT<S, U, M, F> op;
        static MorlinT<S, U, M, A> rest(std::shared_ptr<const Rest> self, A a) {
            return parserPlus(parserBind(self->op, [self, a](F f) {
                                  return parserBind(self->p, [self, a, f](A y) { return rest(self, f(a, std::move(y))); });
                              }),
                              parserReturn<S, U, M>(a));
        }
    };
    auto self = std::make_shared<const Rest>(Rest{p, std::move(op)});
    auto cps = parserBind(std::move(p), [self](A a) { return Rest::rest(self, std::move(a)); });
    if (!self->p.direct() || !self->op.direct()) return cps;
    return MorlinT<S, U, M, A>(Prim::nestOver(self->p, self->op), [cps](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, A>& k) { return cps(st, k); },
                               [self](const Prim::State<S, U>& st, Prim::Out<S, U, A>& o) {
                                   return detail::chainRun<false>(self->p, self->op, st, o, [](F f, A a, A y) { return f(std::move(a), std::move(y)); });
                               });
}
template <class S, class U, class M, class A, class F>
MorlinT<S, U, M, A> chainl(MorlinT<S, U, M, A> p, MorlinT<S, U, M, F> op, A x) {
    return parserPlus(chainl1(std::move(p), std::move(op)), parserReturn<S, U, M>(std::move(x)));
}
template <class S, class U, class M, class A, class F>
MorlinT<S, U, M, A> chainr1(MorlinT<S, U, M, A> p, MorlinT<S, U, M, F> op) {
    // scan = p >>= rest; rest a = (op >>= \f -> scan >>= \y -> return (f a y)) <|> return a;
    // scan is built again where it recurs, so the parser holds no reference to itself.
    struct Parts {
        MorlinT<S, U, M, A> p;
        MorlinT<S, U, M, F> op;
        static MorlinT<S, U, M, A> scan(std::shared_ptr<const Parts> self) {
            return parserBind(self->p, [self](A a) {
                auto again = MorlinT<S, U, M, A>([self](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, A>& k) { return scan(self)(st, k); });
                return parserPlus(parserBind(self->op, [again, a](F f) {
                                      return parserBind(again, [f, a](A y) { return parserReturn<S, U, M>(f(a, std::move(y))); });
                                  }),
                                  parserReturn<S, U, M>(a));
            });
        }
    };
    auto self = std::make_shared<const Parts>(Parts{std::move(p), std::move(op)});
    auto cps = Parts::scan(self);
    if (!self->p.direct() || !self->op.direct()) return cps;
    return MorlinT<S, U, M, A>(Prim::nestOver(self->p, self->op), [cps](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, A>& k) { return cps(st, k); },
                               [self](const Prim::State<S, U>& st, Prim::Out<S, U, A>& o) {
                                   return detail::chainRun<true>(self->p, self->op, st, o, [](F f, A a, A y) { return f(std::move(a), std::move(y)); });
                               });
}
template <class S, class U, class M, class A, class F>
MorlinT<S, U, M, A> chainr(MorlinT<S, U, M, A> p, MorlinT<S, U, M, F> op, A x) {
    return parserPlus(chainr1(std::move(p), std::move(op)), parserReturn<S, U, M>(std::move(x)));
}

// Any token; the position is left where it was.
template <class S, class U = Unit, class M = IdentityM>
MorlinT<S, U, M, Prim::TokenOf<S, M>> anyToken() {
    using T = Prim::TokenOf<S, M>;
    return Prim::tokenPrim<S, U, M>([](const T&) { return String(); }, [](const Pos::SourcePos& p, const T&, const S&) { return p; },
                                   [](const T& t) { return std::optional<T>(t); });
}

template <class S, class U, class M, class A>
MorlinT<S, U, M, Unit> notFollowedBy(MorlinT<S, U, M, A> p) {
    return Prim::try_(parserPlus(parserBind(Prim::try_(std::move(p)), [](const A& v) { return Prim::unexpected<S, U, M, Unit>(qz::show(v)); }),
                                 parserReturn<S, U, M>(Unit{})));
}
template <class S, class U = Unit, class M = IdentityM>
MorlinT<S, U, M, Unit> eof() {
    return Prim::label(notFollowedBy(anyToken<S, U, M>()), U"end of input");
}

template <class S, class U, class M, class A, class E>
MorlinT<S, U, M, std::vector<A>> manyTill(MorlinT<S, U, M, A> p, MorlinT<S, U, M, E> end) {
    // scan = (end >> return []) <|> (p >>= \x -> scan >>= \xs -> return (x:xs)), with the
    // values collected as they come instead of consed on the way back.
    struct Scan {
        MorlinT<S, U, M, A> p;
        MorlinT<S, U, M, E> end;
        using Acc = Prim::detail::Accum<A>;
        static MorlinT<S, U, M, std::vector<A>> from(std::shared_ptr<const Scan> self, Acc acc) {
            return parserPlus(parserBind(self->end, [acc](const E&) { return parserReturn<S, U, M>(acc.take()); }),
                              parserBind(self->p, [self, acc](A x) { return from(self, acc.push(std::move(x))); }));
        }
    };
    using St = Prim::State<S, U>;
    using R = std::vector<A>;
    auto self = std::make_shared<const Scan>(Scan{std::move(p), std::move(end)});
    auto cps = [self](const St& st, const Prim::Conts<S, U, M, R>& k) { return Scan::from(self, {})(st, k); };
    if (!self->p.direct() || !self->end.direct()) return MorlinT<S, U, M, R>(std::move(cps));
    return MorlinT<S, U, M, R>(Prim::nestOver(self->p, self->end), std::move(cps), [self](const St& st, Prim::Out<S, U, R>& o) {
        using Prim::Outcome;
        Prim::Out<S, U, A> oa;
        Prim::Out<S, U, E> oe;
        Prim::detail::Chain c;
        Prim::detail::Cursor<S, U> at(st);
        R acc;
        for (;;) {
            Outcome re = self->end.run(*at, oe);
            if (isOk(re)) {
                at.advance(oe.state);
                if (oe.error.isUnknown()) oe.error = Prim::unknownError(*at);
                c.step(re, std::move(oe.error));
                break;
            }
            if (re == Outcome::ConsumedError) return c.fail(re, std::move(oe.error), o.error);
            Outcome r = self->p.run(*at, oa);
            if (r == Outcome::ConsumedError) return c.fail(r, std::move(oa.error), o.error);
            if (r == Outcome::EmptyError) return c.fail(r, Error::mergeError(oe.error, oa.error), o.error);
            c.step(r, r == Outcome::EmptyOk ? Error::mergeError(oe.error, oa.error) : std::move(oa.error));
            acc.push_back(std::move(*oa.value));
            at.advance(oa.state);
        }
        o.value.emplace(std::move(acc));
        at.putInto(o.state);
        return c.ok(o.error);
    });
}

void traceLine(const String& line);

// Writes the label and the remaining tokens to the trace output; consumes nothing.
template <class S, class U = Unit, class M = IdentityM>
MorlinT<S, U, M, Unit> parserTrace(String label) {
    using T = Prim::TokenOf<S, M>;
    auto lbl = std::make_shared<const String>(std::move(label));
    auto attempt = parserBind(Prim::try_(Prim::many1(anyToken<S, U, M>())), [lbl](std::vector<T> ts) {
        String shown = qz::show(ts);
        traceLine(*lbl + U": " + shown);
        return Prim::then_(Prim::try_(eof<S, U, M>()), Prim::parserFail<S, U, M, Unit>(shown));
    });
    return parserPlus(Prim::try_(std::move(attempt)), parserReturn<S, U, M>(Unit{}));
}

// parserTrace, then p; when p fails without consuming, the notice "<label> backtracked",
// written once for this parser value.
template <class S, class U, class M, class A>
MorlinT<S, U, M, A> parserTraced(String label, MorlinT<S, U, M, A> p) {
    auto noticed = std::make_shared<std::atomic<bool>>(false);
    auto lbl = std::make_shared<const String>(label);
    auto fail = Prim::parserFail<S, U, M, A>(label);
    MorlinT<S, U, M, A> f([noticed, lbl, fail](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, A>& k) {
        // A run made again only for its messages leaves the notice to the run it repeats.
        if (!Prim::runningForMessages() && !noticed->exchange(true)) traceLine(*lbl + U" backtracked");
        return fail(st, k);
    });
    return Prim::then_(parserTrace<S, U, M>(std::move(label)), parserPlus(std::move(p), std::move(f)));
}

#define QZ_MORLIN_INSTANCE extern template
#include "Text/Morlin/Internal/CombinatorInstances.inc"
#undef QZ_MORLIN_INSTANCE

} // namespace qz::Text::Morlin::Combinator
