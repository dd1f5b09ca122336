#pragma once
// The general combinators, each the fixed composition of the primitives that decides its
// outcome and error: where a value is wrapped by bind and return, the functor map is not used
// instead, because the two hand on different errors.
//
// manyTill, the chains and sepEndBy have no guard against parsers that succeed without
// consuming (an effectful loop may end), so on such parsers they loop for ever; many, many1,
// skipMany and the lists built on them raise manyErr instead.
#include "Text/Morlin/Prim.hpp"
#include "qz/Show.hpp"

#include <atomic>
#include <memory>
#include <vector>

namespace qz::Text::Morlin::Combinator {

using qz::Char;
using qz::String;

using Prim::MorlinT;
using Prim::parserBind;
using Prim::parserPlus;
using Prim::parserReturn;

template <class S, class U, class M, class A>
MorlinT<S, U, M, A> choice(std::vector<MorlinT<S, U, M, A>> ps) {
    MorlinT<S, U, M, A> r = Prim::parserZero<S, U, M, A>();
    for (std::size_t i = ps.size(); i-- > 0;) r = parserPlus(std::move(ps[i]), std::move(r));
    return r;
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
// read, so the parser holds no reference to itself.
template <class S, class U, class M, class A, class B>
struct SepEndBy {
    MorlinT<S, U, M, A> p;
    MorlinT<S, U, M, B> sep;
    using Acc = Prim::detail::Accum<A>;
    static MorlinT<S, U, M, std::vector<A>> from(std::shared_ptr<const SepEndBy> self, Acc acc) {
        return parserBind(self->p, [self, acc](A v) {
            Acc next = acc.push(std::move(v));
            auto again = MorlinT<S, U, M, std::vector<A>>([self, next](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, std::vector<A>>& k) {
                return parserPlus(from(self, next), Prim::detail::returnAccum<S, U, M>(next))(st, k);
            });
            return parserPlus(Prim::then_(self->sep, std::move(again)), Prim::detail::returnAccum<S, U, M>(next));
        });
    }
};
} // namespace detail

template <class S, class U, class M, class A, class B>
MorlinT<S, U, M, std::vector<A>> sepEndBy1(MorlinT<S, U, M, A> p, MorlinT<S, U, M, B> sep) {
    using L = detail::SepEndBy<S, U, M, A, B>;
    auto self = std::make_shared<const L>(L{std::move(p), std::move(sep)});
    return MorlinT<S, U, M, std::vector<A>>([self](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, std::vector<A>>& k) {
        return L::from(self, {})(st, k);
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
    auto loop = std::make_shared<const Loop>(Loop{std::move(p), n});
    return MorlinT<S, U, M, std::vector<A>>([loop](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, std::vector<A>>& k) {
        return Loop::from(loop, 0, {})(st, k);
    });
}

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
    return parserBind(std::move(p), [self](A a) { return Rest::rest(self, std::move(a)); });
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
    return Parts::scan(std::make_shared<const Parts>(Parts{std::move(p), std::move(op)}));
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
    auto self = std::make_shared<const Scan>(Scan{std::move(p), std::move(end)});
    return MorlinT<S, U, M, std::vector<A>>([self](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, std::vector<A>>& k) {
        return Scan::from(self, {})(st, k);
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
        if (!noticed->exchange(true)) traceLine(*lbl + U" backtracked");
        return fail(st, k);
    });
    return Prim::then_(parserTrace<S, U, M>(std::move(label)), parserPlus(std::move(p), std::move(f)));
}

} // namespace qz::Text::Morlin::Combinator
