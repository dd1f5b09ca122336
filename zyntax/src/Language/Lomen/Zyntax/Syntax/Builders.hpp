#pragma once
// The facility's builders over any monad tag (QM by default): each runs its argument actions
// left to right with the tag's bind and pure only, then builds the node.
#include "Language/Lomen/Zyntax/Syntax.hpp"
#include "qz/Functor.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qz::Language::Lomen::Zyntax::Syntax {

template <class M, class A>
using Act = typename M::template apply<A>;

namespace detail {
template <class M, class A>
struct SequenceFrom {
    std::shared_ptr<const std::vector<Act<M, A>>> xs;
    std::size_t i;
    Act<M, std::vector<A>> operator()(const std::vector<A>& acc) const {
        if (i == xs->size()) return qz::pure<M>(acc);
        return qz::MonadInstance<M>::bind((*xs)[i], [xs = xs, i = i, acc](A a) {
            std::vector<A> next = acc;
            next.push_back(std::move(a));
            return SequenceFrom{xs, i + 1}(next);
        });
    }
};
} // namespace detail

// The actions run leftmost first; the results in the same order.
template <class M, class A>
Act<M, std::vector<A>> sequenceActs(std::vector<Act<M, A>> xs) {
    if (xs.empty()) return qz::pure<M>(std::vector<A>{});
    return detail::SequenceFrom<M, A>{std::make_shared<const std::vector<Act<M, A>>>(std::move(xs)), 0}(std::vector<A>{});
}

// Runs a, then b, and combines their results.
template <class M, class A, class B, class F>
auto bind2(Act<M, A> a, Act<M, B> b, F f) {
    return qz::MonadInstance<M>::bind(std::move(a), [b = std::move(b), f = std::move(f)](A x) {
        return qz::MonadInstance<M>::bind(b, [f, x = std::move(x)](B y) { return qz::pure<M>(f(x, std::move(y))); });
    });
}

template <class M = QM>
Act<M, Cxt> cxt(std::vector<Act<M, Pred>> preds) {
    return sequenceActs<M, Pred>(std::move(preds));
}
template <class M = QM>
Act<M, Type> conT(Name n) {
    return qz::pure<M>(Type(ConT{std::move(n)}));
}
template <class M = QM>
Act<M, Type> appT(Act<M, Type> f, Act<M, Type> x) {
    return bind2<M, Type, Type>(std::move(f), std::move(x), [](Type a, Type b) { return Type(AppT{std::move(a), std::move(b)}); });
}
template <class M = QM>
Act<M, Type> appKindT(Act<M, Type> t, Kind k) {
    return qz::MonadInstance<M>::bind(std::move(t), [k = std::move(k)](Type a) { return qz::pure<M>(Type(AppKindT{std::move(a), k})); });
}
template <class M = QM>
Act<M, Exp> doE(std::optional<ModName> mod, std::vector<Act<M, Stmt>> stmts) {
    return qz::MonadInstance<M>::bind(sequenceActs<M, Stmt>(std::move(stmts)),
                   [mod = std::move(mod)](std::vector<Stmt> ss) { return qz::pure<M>(Exp(DoE{mod, std::move(ss)})); });
}
template <class M = QM>
Act<M, Exp> mdoE(std::optional<ModName> mod, std::vector<Act<M, Stmt>> stmts) {
    return qz::MonadInstance<M>::bind(sequenceActs<M, Stmt>(std::move(stmts)),
                   [mod = std::move(mod)](std::vector<Stmt> ss) { return qz::pure<M>(Exp(MDoE{mod, std::move(ss)})); });
}
template <class M = QM>
Act<M, Pat> conP(Name n, std::vector<Type> types, std::vector<Act<M, Pat>> pats) {
    return qz::MonadInstance<M>::bind(sequenceActs<M, Pat>(std::move(pats)), [n = std::move(n), types = std::move(types)](std::vector<Pat> ps) {
        return qz::pure<M>(Pat(ConP{n, types, std::move(ps)}));
    });
}

} // namespace qz::Language::Lomen::Zyntax::Syntax
