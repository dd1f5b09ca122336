#pragma once
// The folds derived from the indexed classes: predicates, effect-only loops, searches, monadic
// folds and conversion to a list of (index, element) pairs. The searches and predicates stop
// at the first deciding element (on infinite qz::Lists too); itoList is lazy.
#include "WithIndex/Array.hpp"
#include "WithIndex/Classes.hpp"

#include <memory>

namespace qz::Data::Foldable::WithIndex {

// The class's face (as Data/Functor/WithIndex.hpp gives FunctorWithIndex's) and the index type.
using qz::WithIndex::FoldableWithIndex, qz::WithIndex::FoldableWithIndexInstance,
      qz::WithIndex::IndexOf, qz::WithIndex::ifoldMap, qz::WithIndex::ifoldMap_,
      qz::WithIndex::ifoldl, qz::WithIndex::ifoldl_, qz::WithIndex::ifoldr, qz::WithIndex::ifoldr_;

template <class P, class T>
bool iany(P&& p, const T& t) {
    bool hit = false;
    qz::WithIndex::ieach(t, [&](const auto& i, const auto& x) {
        hit = static_cast<bool>(p(i, x));
        return !hit;
    });
    return hit;
}
template <class P, class T>
bool iall(P&& p, const T& t) {
    return !iany([&p](const auto& i, const auto& x) { return !p(i, x); }, t);
}
template <class P, class T>
bool inone(P&& p, const T& t) {
    return !iany(std::forward<P>(p), t);
}
// The negation of the plain any.
template <class P, class T>
bool none(P&& p, const T& t) {
    return !qz::any(std::forward<P>(p), t);
}

// The first (index, element) pair that satisfies p, in fold order.
template <class P, class T>
auto ifind(P&& p, const T& t) {
    using F = TagOf<std::decay_t<T>>;
    using R = std::optional<std::pair<IndexOf<F>, ElemOf<T>>>;
    R found;
    qz::WithIndex::ieach(t, [&](const auto& i, const auto& x) {
        if (!p(i, x)) return true;
        found.emplace(i, x);
        return false;
    });
    return found;
}

// The (index, element) pairs in fold order: produced on demand over a qz::List (so a prefix of
// an infinite one can be taken), collected at once over the other containers, so that the
// result owns its elements.
template <class T>
auto itoList(const T& t) {
    using F = TagOf<std::decay_t<T>>;
    using P = std::pair<IndexOf<F>, ElemOf<T>>;
    if constexpr (std::is_same_v<F, LazyListF>) {
        return qz::WithIndex::ifoldr([](const auto& i, const auto& x, Lazy<List<P>> rest) {
            return List<P>::cons(P(i, x), List<P>::defer([rest] { return *rest; }));
        }, Lazy<List<P>>::ready(List<P>()), t);
    } else {
        std::vector<P> ps;
        qz::WithIndex::ieach(t, [&ps](const auto& i, const auto& x) {
            ps.emplace_back(i, x);
            return true;
        });
        return List<P>::fromVector(std::move(ps));
    }
}

// The concatenation of f's lists: produced on demand when f gives qz::Lists over a qz::List,
// else accumulated in place.
template <class Fn, class T>
auto iconcatMap(Fn&& f, const T& t) {
    using F = TagOf<std::decay_t<T>>;
    using L = std::decay_t<std::invoke_result_t<Fn&, const IndexOf<F>&, const ElemOf<T>&>>;
    if constexpr (qz::WithIndex::detail::IsLazyList<L>::value) {
        if constexpr (std::is_same_v<F, LazyListF>) {
            return qz::WithIndex::ifoldr([f = std::forward<Fn>(f)](const auto& i, const auto& x, Lazy<L> rest) {
                return qz::detail::appendLazy(f(i, x), rest);
            }, Lazy<L>::ready(L()), t);
        } else {
            std::vector<L> parts;
            qz::WithIndex::ieach(t, [&](const auto& i, const auto& x) {
                parts.push_back(f(i, x));
                return true;
            });
            L out;
            for (std::size_t k = parts.size(); k-- > 0;) out = qz::detail::appendLazy(std::move(parts[k]), Lazy<L>::ready(std::move(out)));
            return out;
        }
    } else {
        return qz::WithIndex::ifoldMap<L>(std::forward<Fn>(f), t);
    }
}

namespace detail {
// f's actions in fold order, each wrapped in W (Traversed or Sequenced) and chained by W's <>;
// mempty when there are none. The chain is moved from step to step, never copied.
template <class W, class Tag, class Fn, class T>
W chainActions(Fn& f, const T& t) {
    std::optional<W> acc;
    qz::WithIndex::ieach(t, [&](const auto& i, const auto& x) {
        W step{qz::WithIndex::detail::discardValue<Tag>(f(i, x))};
        if (acc) acc.emplace(SemigroupInstance<W>::append(std::move(*acc), std::move(step)));
        else acc.emplace(std::move(step));
        return true;
    });
    return acc ? std::move(*acc) : mempty<W>();
}
// For a monad whose actions run when called: f's actions, made in fold order, run one after
// another by one action (a loop, however many there are).
template <class M, class Fn, class T>
App<M, Unit> runInTurn(Fn& f, const T& t) {
    using Ix = IndexOf<TagOf<std::decay_t<T>>>;
    using R = std::decay_t<std::invoke_result_t<Fn&, const Ix&, const ElemOf<T>&>>;
    auto acts = std::make_shared<std::vector<R>>();
    qz::WithIndex::ieach(t, [&](const Ix& i, const ElemOf<T>& x) {
        acts->push_back(f(i, x));
        return true;
    });
    return App<M, Unit>{[acts] {
        for (const R& a : *acts) (void)a();
        return Unit{};
    }};
}
// What the steps of a monadic fold read when they run after the call that made them: the
// function and copies of the (index, element) pairs, in fold order.
template <class Fn, class Ix, class E>
struct HeldFold {
    Fn fn;
    std::vector<std::pair<Ix, E>> ps;
};
template <class Fn, class T>
auto holdFold(Fn&& f, const T& t) {
    using Ix = IndexOf<TagOf<std::decay_t<T>>>;
    using E = ElemOf<T>;
    auto held = std::make_shared<HeldFold<std::decay_t<Fn>, Ix, E>>(HeldFold<std::decay_t<Fn>, Ix, E>{std::forward<Fn>(f), {}});
    qz::WithIndex::ieach(t, [&held](const Ix& i, const E& x) {
        held->ps.emplace_back(i, x);
        return true;
    });
    return held;
}
} // namespace detail

// The actions of f in fold order, their values replaced by unit (never demanded).
template <class G, class Fn, class T>
auto itraverse_(Fn&& f, const T& t) {
    if constexpr (runsByCall<G>) {
        return detail::runInTurn<G>(f, t);
    } else {
        auto chain = detail::chainActions<qz::WithIndex::Traversed<G>, G>(f, t);
        return App<G, Unit>(FunctorInstance<G>::fmap([](const Lazy<Unit>&) { return Unit{}; }, std::move(chain.getTraversed)));
    }
}
template <class G, class T, class Fn>
auto ifor_(const T& t, Fn&& f) {
    return itraverse_<G>(std::forward<Fn>(f), t);
}
template <class M, class Fn, class T>
auto imapM_(Fn&& f, const T& t) {
    if constexpr (runsByCall<M>) {
        return detail::runInTurn<M>(f, t);
    } else {
        auto chain = detail::chainActions<qz::WithIndex::Sequenced<M>, M>(f, t);
        return App<M, Unit>(MonadInstance<M>::bind(std::move(chain.getSequenced), [](const Lazy<Unit>&) { return App<M, Unit>(ApplicativeInstance<M>::pure(Unit{})); }));
    }
}
template <class M, class T, class Fn>
auto iforM_(const T& t, Fn&& f) {
    return imapM_<M>(std::forward<Fn>(f), t);
}

// Steps from the first element to the last, each receiving the accumulator of the one before.
// A monad that binds at once runs every step before this returns, so the steps may read f and
// t in place; any other keeps f and copies of the elements for when its action runs.
template <class M, class Fn, class B, class T>
App<M, B> ifoldlM(Fn&& f, B z0, const T& t) {
    using Ix = IndexOf<TagOf<std::decay_t<T>>>;
    using E = ElemOf<T>;
    if constexpr (BindsAtOnce<M>) {
        App<M, B> acc = ApplicativeInstance<M>::pure(std::move(z0));
        qz::WithIndex::ieach(t, [&](const Ix& i, const E& x) {
            acc = MonadInstance<M>::bind(std::move(acc), [&f, &i, &x](B z) { return App<M, B>(f(i, std::move(z), x)); });
            return true;
        });
        return acc;
    } else {
        auto held = detail::holdFold(std::forward<Fn>(f), t);
        if constexpr (runsByCall<M>) {
            return App<M, B>{[held, z0 = std::move(z0)]() -> B {
                B z = z0;
                for (const auto& [i, x] : held->ps) z = held->fn(i, std::move(z), x)();
                return z;
            }};
        } else {
            App<M, B> acc = ApplicativeInstance<M>::pure(std::move(z0));
            for (std::size_t k = 0; k < held->ps.size(); ++k)
                acc = MonadInstance<M>::bind(std::move(acc), [held, k](B z) {
                    const auto& e = held->ps[k];
                    return App<M, B>(held->fn(e.first, std::move(z), e.second));
                });
            return acc;
        }
    }
}
// Steps from the last element to the first, each receiving the accumulator of the one after;
// what the steps read is held as for ifoldlM.
template <class M, class Fn, class B, class T>
App<M, B> ifoldrM(Fn&& f, B z0, const T& t) {
    using F = TagOf<std::decay_t<T>>;
    if constexpr (BindsAtOnce<M>) {
        return qz::WithIndex::detail::withEntries<F>(t, [&](const auto& ps) {
            App<M, B> acc = ApplicativeInstance<M>::pure(std::move(z0));
            for (std::size_t k = ps.size(); k-- > 0;)
                acc = MonadInstance<M>::bind(std::move(acc), [&f, &e = ps[k]](B z) { return App<M, B>(f(e.first, *e.second, std::move(z))); });
            return acc;
        });
    } else {
        auto held = detail::holdFold(std::forward<Fn>(f), t);
        if constexpr (runsByCall<M>) {
            return App<M, B>{[held, z0 = std::move(z0)]() -> B {
                B z = z0;
                for (std::size_t k = held->ps.size(); k-- > 0;) z = held->fn(held->ps[k].first, held->ps[k].second, std::move(z))();
                return z;
            }};
        } else {
            App<M, B> acc = ApplicativeInstance<M>::pure(std::move(z0));
            for (std::size_t k = held->ps.size(); k-- > 0;)
                acc = MonadInstance<M>::bind(std::move(acc), [held, k](B z) {
                    const auto& e = held->ps[k];
                    return App<M, B>(held->fn(e.first, e.second, std::move(z)));
                });
            return acc;
        }
    }
}

} // namespace qz::Data::Foldable::WithIndex
