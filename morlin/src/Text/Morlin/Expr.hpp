#pragma once
// Expression parsers from operator tables. Each row of the table (tightest first) becomes one
// level over the level before it: an operand (at most one prefix and one postfix operator of
// the row around a lower-level expression), then one right chain, one left chain, one
// non-associative application, or nothing. A mix of associativities in one row is reported in
// the error handed on ("ambiguous use of a ... associative operator"), never as a failure.
//
// The table is folded once, when buildExpressionParser is called: each row's groups and local
// parsers are built then and shared by every run; the chains build their next step when an
// operator has been read.
#include "Text/Morlin/Combinator.hpp"
#include "Text/Morlin/Prim.hpp"
#include "qz/Closure.hpp"

#include <memory>
#include <variant>
#include <vector>

namespace qz::Text::Morlin::Expr {

using qz::Char;
using qz::String;

using Prim::MorlinT;
using Error::ParseError;

enum class Assoc { AssocNone, AssocLeft, AssocRight };
inline constexpr Assoc AssocNone = Assoc::AssocNone;
inline constexpr Assoc AssocLeft = Assoc::AssocLeft;
inline constexpr Assoc AssocRight = Assoc::AssocRight;

template <class A>
using BinaryFn = Closure<A(A, A)>;
template <class A>
using UnaryFn = Closure<A(A)>;

template <class S, class U, class M, class A>
struct Infix {
    MorlinT<S, U, M, BinaryFn<A>> op;
    Assoc assoc;
};
template <class S, class U, class M, class A>
struct Prefix {
    MorlinT<S, U, M, UnaryFn<A>> op;
};
template <class S, class U, class M, class A>
struct Postfix {
    MorlinT<S, U, M, UnaryFn<A>> op;
};
template <class S, class U, class M, class A>
using Operator = std::variant<Infix<S, U, M, A>, Prefix<S, U, M, A>, Postfix<S, U, M, A>>;
template <class S, class U, class M, class A>
using OperatorTable = std::vector<std::vector<Operator<S, U, M, A>>>;

namespace detail {

template <class S, class U, class M, class A>
struct Level {
    template <class X>
    using P = MorlinT<S, U, M, X>;
    P<BinaryFn<A>> rassocOp, lassocOp, nassocOp;
    P<UnaryFn<A>> prefixOp, postfixOp;
    P<A> ambiguousRight, ambiguousLeft, ambiguousNon;
    P<A> termP;

    static P<A> ambiguous(const char32_t* word, P<BinaryFn<A>> op) {
        return Prim::try_(Prim::then_(std::move(op), Prim::parserFail<S, U, M, A>(String(U"ambiguous use of a ") + word + U" associative operator")));
    }

    static P<A> rassocP(std::shared_ptr<const Level> L, A x) {
        auto first = Prim::parserBind(L->rassocOp, [L, x](BinaryFn<A> f) {
            return Prim::parserBind(L->termP, [L, x, f](A z) {
                return Prim::parserBind(rassocP1(L, std::move(z)), [x, f](A y) { return Prim::parserReturn<S, U, M>(f(x, std::move(y))); });
            });
        });
        return Prim::parserPlus(std::move(first), Prim::parserPlus(L->ambiguousLeft, L->ambiguousNon));
    }
    static P<A> rassocP1(std::shared_ptr<const Level> L, A x) {
        // Built when run: the chain's next step exists only once an operator has been read.
        return P<A>([L, x](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, A>& k) {
            return Prim::parserPlus(rassocP(L, x), Prim::parserReturn<S, U, M>(x))(st, k);
        });
    }
    static P<A> lassocP(std::shared_ptr<const Level> L, A x) {
        auto first = Prim::parserBind(L->lassocOp, [L, x](BinaryFn<A> f) {
            return Prim::parserBind(L->termP, [L, x, f](A y) { return lassocP1(L, f(x, std::move(y))); });
        });
        return Prim::parserPlus(std::move(first), Prim::parserPlus(L->ambiguousRight, L->ambiguousNon));
    }
    static P<A> lassocP1(std::shared_ptr<const Level> L, A x) {
        return P<A>([L, x](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, A>& k) {
            return Prim::parserPlus(lassocP(L, x), Prim::parserReturn<S, U, M>(x))(st, k);
        });
    }
    // ---- Direct runs: the same outcomes and errors, with no parser built per operand ----
    using St = Prim::State<S, U>;
    using O = Prim::Out<S, U, A>;
    using Outcome = Prim::Outcome;
    using Chain = Prim::detail::Chain;
    Prim::Labels opLabel;
    // ambiguousLeft <|> ambiguousNon and the like, made once; each always fails without
    // consuming, so only its error is read.
    P<A> ambLeftNon, ambRightNon, ambAll;

    static ParseError emptyFailure(const P<A>& p, const St& st) {
        // Its outcome is known, and a run that reads no error need not run it.
        if (Error::errorShapesOnly()) return ParseError(st.statePos);
        O o;
        p.run(st, o);
        return std::move(o.error);
    }
    // plus(failure with error e, return x) at st
    static Outcome returnAfter(ParseError e, A x, const St& st, O& o) {
        o.error = Error::mergeError(e, Prim::unknownError(st));
        o.value.emplace(std::move(x));
        o.state.emplace(st);
        return Outcome::EmptyOk;
    }
    // rassocP x
    static Outcome rassocRun(const std::shared_ptr<const Level>& L, const A& x, const St& st, O& o) {
        Prim::Out<S, U, BinaryFn<A>> of;
        Outcome rop = L->rassocOp.run(st, of);
        if (rop == Outcome::ConsumedError) {
            o.error = std::move(of.error);
            return rop;
        }
        if (rop == Outcome::EmptyError) {
            o.error = Error::mergeError(of.error, emptyFailure(L->ambLeftNon, st));
            return Outcome::EmptyError;
        }
        Chain c;
        O oz;
        Outcome rz = L->termP.run(*of.state, oz);
        if (!isOk(rz)) {
            if (!isConsumed(rop) && !isConsumed(rz)) {
                o.error = Error::mergeError(Prim::detail::mergeAfter(of.error, std::move(oz.error)), emptyFailure(L->ambLeftNon, st));
                return Outcome::EmptyError;
            }
            c.step(rop, std::move(of.error));
            return c.fail(rz, std::move(oz.error), o.error);
        }
        c.step(rop, std::move(of.error));
        c.step(rz, std::move(oz.error));
        // rassocP1 z: the rest of a right chain recurses; deep chains go on in the
        // continuation form, where the recursion lives on the heap.
        O oy;
        Outcome ry;
        if (Prim::detail::stackLow()) ry = Prim::runNested(rassocP1(L, std::move(*oz.value)), *oz.state, oy);
        else {
            ry = rassocRun(L, *oz.value, *oz.state, oy);
            if (ry == Outcome::EmptyError) ry = returnAfter(std::move(oy.error), std::move(*oz.value), *oz.state, oy);
        }
        if (!isOk(ry)) return c.fail(ry, std::move(oy.error), o.error);
        c.step(ry, std::move(oy.error));
        o.value.emplace((*of.value)(x, std::move(*oy.value)));
        o.state = std::move(oy.state);
        Outcome r = c.ok(o.error);
        if (o.error.isUnknown()) o.error = Prim::unknownError(*o.state);
        return r;
    }
    // lassocP x: the chain runs as a loop, each step's errors folded as binds fold them.
    static Outcome lassocRun(const std::shared_ptr<const Level>& L, const A& x, const St& st, O& o) {
        Prim::Out<S, U, BinaryFn<A>> of;
        O ot;
        Chain c;
        Prim::detail::Cursor<S, U> at(st);
        std::optional<A> v;
        for (bool first = true;; first = false) {
            Outcome rop = L->lassocOp.run(*at, of);
            ParseError ef;
            if (rop == Outcome::ConsumedError) return c.fail(rop, std::move(of.error), o.error);
            if (rop == Outcome::EmptyError) {
                ef = std::move(of.error);
            } else {
                Outcome rt = L->termP.run(*of.state, ot);
                if (isOk(rt)) {
                    c.step(rop, std::move(of.error));
                    c.step(rt, std::move(ot.error));
                    // Two calls, not `?:`: with x's const reference as its other operand, the value so far
                    // would be copied at every step under Clang.
                    if (first) v.emplace((*of.value)(x, std::move(*ot.value)));
                    else v.emplace((*of.value)(std::move(*v), std::move(*ot.value)));
                    at.advance(ot.state);
                    continue;
                }
                if (isConsumed(rop) || isConsumed(rt)) {
                    c.step(rop, std::move(of.error));
                    return c.fail(rt, std::move(ot.error), o.error);
                }
                ef = Prim::detail::mergeAfter(of.error, std::move(ot.error));
            }
            ParseError e = Error::mergeError(ef, emptyFailure(L->ambRightNon, *at));
            if (first) {
                o.error = std::move(e);
                return Outcome::EmptyError;
            }
            c.step(Outcome::EmptyOk, Error::mergeError(e, Prim::unknownError(*at)));
            o.value = std::move(v);
            at.putInto(o.state);
            return c.ok(o.error);
        }
    }
    // nassocP x
    static Outcome nassocRun(const std::shared_ptr<const Level>& L, const A& x, const St& st, O& o) {
        Prim::Out<S, U, BinaryFn<A>> of;
        Outcome rop = L->nassocOp.run(st, of);
        if (!isOk(rop)) {
            o.error = std::move(of.error);
            return rop;
        }
        Chain c;
        c.step(rop, std::move(of.error));
        O oy;
        Outcome ry = L->termP.run(*of.state, oy);
        if (!isOk(ry)) return c.fail(ry, std::move(oy.error), o.error);
        c.step(ry, std::move(oy.error));
        const St& s2 = *oy.state;
        c.step(Outcome::EmptyOk, Error::mergeError(emptyFailure(L->ambAll, s2), Prim::unknownError(s2)));
        o.value.emplace((*of.value)(x, std::move(*oy.value)));
        o.state = std::move(oy.state);
        return c.ok(o.error);
    }
    // termP >>= \x -> labelsWith (rassocP x <|> lassocP x <|> nassocP x <|> return x) ["operator"]
    static Outcome levelRun(const std::shared_ptr<const Level>& L, const St& st, O& o) {
        O ox;
        Outcome rx = L->termP.run(st, ox);
        if (!isOk(rx)) {
            o.error = std::move(ox.error);
            return rx;
        }
        Chain c;
        c.step(rx, std::move(ox.error));
        const St& s1 = *ox.state;
        const A& x = *ox.value;
        Outcome r = rassocRun(L, x, s1, o);
        if (r == Outcome::EmptyError) {
            ParseError e = std::move(o.error);
            r = lassocRun(L, x, s1, o);
            if (!isConsumed(r)) o.error = Error::mergeError(e, o.error);
        }
        if (r == Outcome::EmptyError) {
            ParseError e = std::move(o.error);
            r = nassocRun(L, x, s1, o);
            if (!isConsumed(r)) o.error = Error::mergeError(e, o.error);
        }
        if (r == Outcome::EmptyError) r = returnAfter(std::move(o.error), std::move(*ox.value), s1, o);
        if (r == Outcome::EmptyError || (r == Outcome::EmptyOk && !o.error.isUnknown())) o.error = Error::setExpectErrors(o.error, *L->opLabel);
        if (!isOk(r)) return c.fail(r, std::move(o.error), o.error);
        c.step(r, std::move(o.error));
        return c.ok(o.error);
    }

    static P<A> nassocP(std::shared_ptr<const Level> L, A x) {
        return Prim::parserBind(L->nassocOp, [L, x](BinaryFn<A> f) {
            return Prim::parserBind(L->termP, [L, x, f](A y) {
                return Prim::parserPlus(L->ambiguousRight,
                                        Prim::parserPlus(L->ambiguousLeft, Prim::parserPlus(L->ambiguousNon, Prim::parserReturn<S, U, M>(f(x, std::move(y))))));
            });
        });
    }
};

template <class S, class U, class M, class A>
MorlinT<S, U, M, A> makeLevel(MorlinT<S, U, M, A> term, const std::vector<Operator<S, U, M, A>>& ops) {
    using L = Level<S, U, M, A>;
    std::vector<MorlinT<S, U, M, BinaryFn<A>>> rassoc, lassoc, nassoc;
    std::vector<MorlinT<S, U, M, UnaryFn<A>>> prefix, postfix;
    for (const auto& op : ops) {
        if (auto* i = std::get_if<Infix<S, U, M, A>>(&op)) {
            (i->assoc == AssocRight ? rassoc : i->assoc == AssocLeft ? lassoc : nassoc).push_back(i->op);
        } else if (auto* p = std::get_if<Prefix<S, U, M, A>>(&op)) {
            prefix.push_back(p->op);
        } else {
            postfix.push_back(std::get<Postfix<S, U, M, A>>(op).op);
        }
    }
    auto lvl = std::make_shared<L>();
    lvl->rassocOp = Combinator::choice(std::move(rassoc));
    lvl->lassocOp = Combinator::choice(std::move(lassoc));
    lvl->nassocOp = Combinator::choice(std::move(nassoc));
    lvl->prefixOp = Prim::label(Combinator::choice(std::move(prefix)), String());
    lvl->postfixOp = Prim::label(Combinator::choice(std::move(postfix)), String());
    lvl->ambiguousRight = L::ambiguous(U"right", lvl->rassocOp);
    lvl->ambiguousLeft = L::ambiguous(U"left", lvl->lassocOp);
    lvl->ambiguousNon = L::ambiguous(U"non", lvl->nassocOp);
    UnaryFn<A> id = [](A x) { return x; };
    auto prefixP = Prim::parserPlus(lvl->prefixOp, Prim::parserReturn<S, U, M>(id));
    auto postfixP = Prim::parserPlus(lvl->postfixOp, Prim::parserReturn<S, U, M>(id));
    auto termCps = Prim::parserBind(prefixP, [term, postfixP](UnaryFn<A> pre) {
        return Prim::parserBind(term, [pre, postfixP](A x) {
            return Prim::parserBind(postfixP, [pre, x](UnaryFn<A> post) { return Prim::parserReturn<S, U, M>(post(pre(x))); });
        });
    });
    // The direct form is compiled only for the monads it serves (nestable ones).
    bool direct = false;
    if constexpr (Prim::nestable<M>)
        direct = term.direct() && prefixP.direct() && postfixP.direct() && lvl->rassocOp.direct() && lvl->lassocOp.direct() &&
                 lvl->nassocOp.direct() && lvl->ambiguousRight.direct() && lvl->ambiguousLeft.direct() && lvl->ambiguousNon.direct();
    if (!direct) {
        lvl->termP = std::move(termCps);
    }
    if constexpr (Prim::nestable<M>) {
      if (direct) {
        // prefixP >>= \pre -> term >>= \x -> postfixP >>= \post -> return (post (pre x))
        // The term checks the stack's room itself.
        lvl->termP = MorlinT<S, U, M, A>(Prim::Nest{1}, [termCps](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, A>& k) { return termCps(st, k); },
                                         [termCps, prefixP, term, postfixP](const Prim::State<S, U>& st, Prim::Out<S, U, A>& o) {
                                             using Prim::Outcome;
                                             // Each row's term is the row below: a table of many rows goes on
                                             // in the continuation form when the stack runs low.
                                             if (Prim::detail::stackLow()) return Prim::runNested(termCps, st, o);
                                             Prim::Out<S, U, UnaryFn<A>> opre, opost;
                                             Prim::detail::Chain c;
                                             Outcome r = prefixP.run(st, opre);
                                             if (!isOk(r)) return c.fail(r, std::move(opre.error), o.error);
                                             c.step(r, std::move(opre.error));
                                             Prim::Out<S, U, A> ox;
                                             r = term.run(*opre.state, ox);
                                             if (!isOk(r)) return c.fail(r, std::move(ox.error), o.error);
                                             c.step(r, std::move(ox.error));
                                             r = postfixP.run(*ox.state, opost);
                                             if (!isOk(r)) return c.fail(r, std::move(opost.error), o.error);
                                             c.step(r, std::move(opost.error));
                                             o.value.emplace((*opost.value)((*opre.value)(std::move(*ox.value))));
                                             o.state = std::move(opost.state);
                                             r = c.ok(o.error);
                                             if (o.error.isUnknown()) o.error = Prim::unknownError(*o.state);
                                             return r;
                                         });
        lvl->ambLeftNon = Prim::parserPlus(lvl->ambiguousLeft, lvl->ambiguousNon);
        lvl->ambRightNon = Prim::parserPlus(lvl->ambiguousRight, lvl->ambiguousNon);
        lvl->ambAll = Prim::parserPlus(lvl->ambiguousRight, lvl->ambLeftNon);
      }
    }
    lvl->opLabel = Prim::makeLabels({U"operator"});
    std::shared_ptr<const L> L_ = lvl;
    auto cps = Prim::parserBind(L_->termP, [L_](A x) {
        return Prim::labelsWith(Prim::parserPlus(L::rassocP(L_, x), Prim::parserPlus(L::lassocP(L_, x), Prim::parserPlus(L::nassocP(L_, x), Prim::parserReturn<S, U, M>(x)))),
                                L_->opLabel);
    });
    if constexpr (Prim::nestable<M>) {
        if (direct)
            return MorlinT<S, U, M, A>(Prim::nestOver(L_->termP), [cps](const Prim::State<S, U>& st, const Prim::Conts<S, U, M, A>& k) { return cps(st, k); },
                                       [L_](const Prim::State<S, U>& st, Prim::Out<S, U, A>& o) { return L::levelRun(L_, st, o); });
    }
    return cps;
}

} // namespace detail

template <class S, class U, class M, class A>
MorlinT<S, U, M, A> buildExpressionParser(const OperatorTable<S, U, M, A>& table, MorlinT<S, U, M, A> term) {
    MorlinT<S, U, M, A> p = std::move(term);
    for (const auto& row : table) p = detail::makeLevel(std::move(p), row);
    return p;
}

} // namespace qz::Text::Morlin::Expr
