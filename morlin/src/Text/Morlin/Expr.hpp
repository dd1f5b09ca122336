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
    lvl->termP = Prim::parserBind(prefixP, [term = std::move(term), postfixP](UnaryFn<A> pre) {
        return Prim::parserBind(term, [pre, postfixP](A x) {
            return Prim::parserBind(postfixP, [pre, x](UnaryFn<A> post) { return Prim::parserReturn<S, U, M>(post(pre(x))); });
        });
    });
    std::shared_ptr<const L> L_ = lvl;
    return Prim::parserBind(L_->termP, [L_, opLabel = Prim::makeLabels({U"operator"})](A x) {
        return Prim::labelsWith(Prim::parserPlus(L::rassocP(L_, x), Prim::parserPlus(L::lassocP(L_, x), Prim::parserPlus(L::nassocP(L_, x), Prim::parserReturn<S, U, M>(x)))),
                                opLabel);
    });
}

} // namespace detail

template <class S, class U, class M, class A>
MorlinT<S, U, M, A> buildExpressionParser(const OperatorTable<S, U, M, A>& table, MorlinT<S, U, M, A> term) {
    MorlinT<S, U, M, A> p = std::move(term);
    for (const auto& row : table) p = detail::makeLevel(std::move(p), row);
    return p;
}

} // namespace qz::Text::Morlin::Expr
