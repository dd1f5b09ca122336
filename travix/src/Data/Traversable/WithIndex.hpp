#pragma once
// The traversals derived from itraverse: the flipped and monadic forms and the accumulating
// maps, which thread a state through the elements from the first or from the last.
#include "WithIndex/Array.hpp"
#include "WithIndex/Classes.hpp"

namespace qz::Data::Traversable::WithIndex {

// The class's face (as Data/Functor/WithIndex.hpp gives FunctorWithIndex's) and the index type.
using qz::WithIndex::IndexOf, qz::WithIndex::TraversableWithIndex,
      qz::WithIndex::TraversableWithIndexInstance, qz::WithIndex::itraverse;

template <class G = qz::WithIndex::detail::DeduceG, class T, class Fn>
auto ifor(const T& t, Fn&& f) {
    return qz::WithIndex::itraverse<G>(std::forward<Fn>(f), t);
}
template <class M = qz::WithIndex::detail::DeduceG, class Fn, class T>
auto imapM(Fn&& f, const T& t) {
    return qz::WithIndex::itraverse<M>(std::forward<Fn>(f), t);
}
template <class M = qz::WithIndex::detail::DeduceG, class T, class Fn>
auto iforM(const T& t, Fn&& f) {
    return qz::WithIndex::itraverse<M>(std::forward<Fn>(f), t);
}

namespace detail {
template <class Fn, class S, class A, class Y>
List<Y> accumLazy(std::shared_ptr<Fn> f, std::shared_ptr<Lazy<S>> state, Lazy<S> s, List<A> xs, Int i) {
    return List<Y>::defer([=]() -> List<Y> {
        const auto& c = xs.uncons();
        if (!c) {
            *state = s;
            return List<Y>();
        }
        auto r = std::make_shared<std::pair<S, Y>>((*f)(i, *s, c->first));
        return List<Y>::cons(r->second, accumLazy<Fn, S, A, Y>(f, state, Lazy<S>::ready(r->first), c->second, i + 1));
    });
}
} // namespace detail

// f(i, s, x) = (s', y) from the first element, the state passed on; (final state, rebuilt).
// Over a qz::List the rebuilt list is produced on demand and the final state is a qz::Lazy
// known once the list has been walked to its end.
template <class Fn, class S, class T>
auto imapAccumL(Fn&& f, S s0, const T& t) {
    using F = TagOf<std::decay_t<T>>;
    if constexpr (std::is_same_v<F, LazyListF>) {
        using A = ElemOf<T>;
        using Y = std::decay_t<decltype(f(Int(0), std::declval<S>(), std::declval<const A&>()).second)>;
        auto state = std::make_shared<Lazy<S>>(Lazy<S>::ready(s0));
        List<Y> ys = detail::accumLazy<std::decay_t<Fn>, S, A, Y>(std::make_shared<std::decay_t<Fn>>(std::forward<Fn>(f)), state,
                                                                  Lazy<S>::ready(std::move(s0)), t, 0);
        Lazy<S> final([state, ys] {
            for (List<Y> cur = ys;;) { // walk to the end, which records the state
                const auto& c = cur.uncons();
                if (!c) break;
                List<Y> next = c->second;
                cur = std::move(next);
            }
            return **state;
        });
        return std::pair<Lazy<S>, List<Y>>(std::move(final), std::move(ys));
    } else {
        S s = std::move(s0);
        auto rebuilt = qz::WithIndex::itraverse<IdentityM>([&](const auto& i, const auto& x) {
                           auto r = f(i, std::move(s), x);
                           s = std::move(r.first);
                           return Data::Functor::Identity::Identity<std::decay_t<decltype(r.second)>>{std::move(r.second)};
                       }, t).runIdentity;
        return std::pair<S, decltype(rebuilt)>(std::move(s), std::move(rebuilt));
    }
}
// The same with the state handed to the last element first; element order is kept.
template <class Fn, class S, class T>
auto imapAccumR(Fn&& f, S s0, const T& t) {
    using F = TagOf<std::decay_t<T>>;
    using Ix = IndexOf<F>;
    using E = ElemOf<T>;
    using Y = std::decay_t<decltype(f(std::declval<const Ix&>(), std::declval<S>(), std::declval<const E&>()).second)>;
    std::vector<std::optional<Y>> ys;
    S s = std::move(s0);
    qz::WithIndex::detail::withEntries<F>(t, [&](const auto& ps) {
        ys.resize(ps.size());
        for (std::size_t k = ps.size(); k-- > 0;) {
            auto r = f(ps[k].first, std::move(s), *ps[k].second);
            s = std::move(r.first);
            ys[k].emplace(std::move(r.second));
        }
        return 0;
    });
    std::size_t k = 0;
    auto rebuilt = qz::WithIndex::itraverse<IdentityM>([&](const auto&, const auto&) {
                       return Data::Functor::Identity::Identity<Y>{std::move(*ys[k++])};
                   }, t).runIdentity;
    return std::pair<S, decltype(rebuilt)>(std::move(s), std::move(rebuilt));
}

} // namespace qz::Data::Traversable::WithIndex
