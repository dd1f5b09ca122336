#pragma once
// The facility's builders over any monad tag (QM by default): each runs its argument actions
// left to right with the tag's bind and pure only, then builds the node.
#include "Language/Lomen/Zyntax/Syntax.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Language::Lomen::Zyntax::Syntax {

template <class M, class A>
using Act = typename M::template apply<A>;

// The actions run leftmost first; the results in the same order. In Q one action runs them in
// a loop, as the runtime's traversal does at Maybe, Either and IO, so that a long list neither
// deepens the stack nor copies the results gathered so far at every step.
template <class M, class A>
Act<M, std::vector<A>> sequenceActs(std::vector<Act<M, A>> xs) {
    if constexpr (std::is_same_v<M, QM>) {
        if (std::all_of(xs.begin(), xs.end(), [](const Q<A>& x) { return x.isPure(); })) {
            std::vector<A> out;
            out.reserve(xs.size());
            for (Q<A>& x : xs) out.push_back(std::move(x).takePure());
            return out;
        }
        return Q<std::vector<A>>::action([xs = std::make_shared<const std::vector<Q<A>>>(std::move(xs))](Quasi& env) {
            std::vector<A> out;
            out.reserve(xs->size());
            for (const Q<A>& x : *xs) out.push_back(x.run(env));
            return out;
        });
    } else {
        return qz::sequenceA<M>(xs);
    }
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
