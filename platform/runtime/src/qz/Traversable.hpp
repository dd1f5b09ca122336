#pragma once
// The Traversable class as an instance table keyed by a constructor tag:
//
//   TraversableInstance<F>: traverse<G>(f, t)  the actions f gives for the elements, run in
//                                              order in the applicative G, yielding the
//                                              structure of the same shape over their results
//                           sequenceA<G>(t), mapM<M>(f, t), sequence<M>(t)
//
// TraversableDefaults<F> gives the last three from traverse. Instances build traverse on
// traverseElems: f is applied to the elements in order, then the actions are combined in a
// loop: at Maybe, Identity and Either the loop stops at the first failure; at IO and ST the
// result is one action that runs the others in turn; elsewhere liftA2 joins them from the
// left. Nothing recurses to a depth that grows with the structure while the traversal is
// built, or while it runs at those monads.
//
// Free functions: traverse<G>(f, t) and mapM<M>(f, t) (G deduced from f's result when
// omitted), sequenceA<G>(t), sequence<M>(t), for_<G>... in qz/Foldable.hpp, forM<M>(t, f).
// Instances: the structures of qz/Foldable.hpp.
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz {

template <class F>
struct TraversableInstance;
template <class F>
concept Traversable = Functor<F> && Foldable<F> && requires { sizeof(TraversableInstance<F>); };

template <class F>
struct TraversableDefaults {
    template <class G, class T>
    static auto sequenceA(const T& t) {
        return TraversableInstance<F>::template traverse<G>([](const ElemOf<T>& m) { return m; }, t);
    }
    template <class M, class Fn, class T>
    static auto mapM(Fn&& f, const T& t) {
        return TraversableInstance<F>::template traverse<M>(std::forward<Fn>(f), t);
    }
    template <class M, class T>
    static auto sequence(const T& t) {
        return TraversableInstance<F>::template sequenceA<M>(t);
    }
};

namespace detail {
// The results of some adjacent actions of a traversal, in order: one result, or two runs of them
// joined. Nodes are shared by every partial result built on them, so that an applicative
// holding many partial results (the list monad) or copying them (a tag of the caller's) costs
// one node per join, not the length.
template <class B>
class Results {
    struct Node {
        std::optional<B> value;
        std::shared_ptr<const Node> left, right;
    };
    std::shared_ptr<const Node> root_;
    std::size_t size_ = 0;
    Results(std::shared_ptr<const Node> root, std::size_t size) : root_(std::move(root)), size_(size) {}

public:
    Results() = default;
    static Results one(B b) { return Results(std::make_shared<const Node>(Node{std::move(b), nullptr, nullptr}), 1); }
    static Results join(const Results& a, const Results& b) {
        if (!a.root_) return b;
        if (!b.root_) return a;
        return Results(std::make_shared<const Node>(Node{std::nullopt, a.root_, b.root_}), a.size_ + b.size_);
    }
    std::vector<B> toVector() const {
        std::vector<B> out;
        out.reserve(size_);
        std::vector<const Node*> todo;
        if (root_) todo.push_back(root_.get());
        while (!todo.empty()) {
            const Node* n = todo.back();
            todo.pop_back();
            if (n->value) {
                out.push_back(*n->value);
                continue;
            }
            todo.push_back(n->right.get());
            todo.push_back(n->left.get());
        }
        return out;
    }
};

// The actions, in order, joined in G with liftA2 into the vector of their results, which
// rebuild turns into the result. They are joined pairwise, level by level, so that running
// the joined action nests its calls to the depth of a balanced tree (log n), not one call per
// action; liftA2 is associative, so the grouping does not show.
template <class G, class B, class MB, class Rebuild>
auto joinActions(std::vector<MB> acts, Rebuild&& rebuild) {
    using Acc = decltype(ApplicativeInstance<G>::pure(Results<B>{}));
    std::vector<Acc> level;
    level.reserve(acts.size());
    for (MB& m : acts) level.push_back(Acc(FunctorInstance<G>::fmap([](B b) { return Results<B>::one(std::move(b)); }, std::move(m))));
    if (level.empty()) level.push_back(ApplicativeInstance<G>::pure(Results<B>{}));
    while (level.size() > 1) {
        std::vector<Acc> next;
        next.reserve((level.size() + 1) / 2);
        for (std::size_t i = 0; i + 1 < level.size(); i += 2)
            next.push_back(Acc(ApplicativeInstance<G>::liftA2([](const Results<B>& a, const Results<B>& b) { return Results<B>::join(a, b); },
                                                              std::move(level[i]), std::move(level[i + 1]))));
        if (level.size() % 2 == 1) next.push_back(std::move(level.back()));
        level = std::move(next);
    }
    return FunctorInstance<G>::fmap([rebuild = std::forward<Rebuild>(rebuild)](const Results<B>& v) { return rebuild(v.toVector()); },
                                    std::move(level.front()));
}

// The actions of f over the elements that each(visit) reaches, in order, combined in G into
// the vector of their results, which rebuild turns into the result structure.
template <class G, class Fn, class Each, class Rebuild>
auto traverseElems(Fn& f, Each&& each, Rebuild&& rebuild) {
    using MB = std::decay_t<decltype(f(std::declval<const typename std::decay_t<Each>::elem_type&>()))>;
    using B = ElemIn<G, MB>;
    using R = std::decay_t<std::invoke_result_t<Rebuild&, std::vector<B>&&>>;
    using E = typename std::decay_t<Each>::elem_type;
    if constexpr (AtOnce<G>::value) {
        std::vector<B> out;
        out.reserve(each.sizeHint());
        std::optional<App<G, R>> failed;
        each([&](const E& x) {
            MB m = f(x);
            if (auto* p = AtOnce<G>::valueOf(m)) {
                out.push_back(std::move(*p));
                return true;
            }
            failed.emplace(failAs<G, R>(std::move(m)));
            return false;
        });
        // failed is read only once set; GCC 12 at -O2 takes the move of a failure that holds
        // an empty optional (G = MaybeF) for a read of its unset payload (-Wmaybe-uninitialized).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
        if (failed) return std::move(*failed);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        return App<G, R>(ApplicativeInstance<G>::pure(rebuild(std::move(out))));
    } else {
        std::vector<MB> acts;
        acts.reserve(each.sizeHint());
        each([&](const E& x) {
            acts.push_back(f(x));
            return true;
        });
        if constexpr (runsByCall<G>) {
            return actionOf<G, R>([acts = std::move(acts), rebuild = std::forward<Rebuild>(rebuild)]() {
                std::vector<B> out;
                out.reserve(acts.size());
                for (const MB& m : acts) out.push_back(m());
                return rebuild(std::move(out));
            });
        } else {
            return App<G, R>(joinActions<G, B>(std::move(acts), std::forward<Rebuild>(rebuild)));
        }
    }
}
// The elements of t through the Foldable table of F, as traverseElems visits them.
template <class F, class T>
struct EachOf {
    using elem_type = ElemOf<T>;
    const T& t;
    template <class Visit>
    void operator()(Visit&& v) const {
        FoldableInstance<F>::each(t, std::forward<Visit>(v));
    }
    // The element count where the structure knows it at once, for reserving; else 0.
    std::size_t sizeHint() const noexcept {
        if constexpr (requires { t.size(); }) return static_cast<std::size_t>(t.size());
        else return 0;
    }
};
// The applicative of f's actions when the caller names none.
struct DeduceG {};
// Chosen by specialisation, not std::conditional_t, so that a named G never asks for the tag
// of f's result type (which may have none).
template <class G, class Fn, class T>
struct TraverseTagTrait {
    using type = G;
};
template <class Fn, class T>
struct TraverseTagTrait<DeduceG, Fn, T> {
    using type = TagOf<std::decay_t<std::invoke_result_t<Fn&, const ElemOf<T>&>>>;
};
template <class G, class Fn, class T>
using TraverseTag = typename TraverseTagTrait<G, Fn, T>::type;
template <class G, class T>
struct SequenceTagTrait {
    using type = G;
};
template <class T>
struct SequenceTagTrait<void, T> {
    using type = TagOf<ElemOf<T>>;
};
template <class G, class T>
using SequenceTag = typename SequenceTagTrait<G, T>::type;
} // namespace detail

// traverse over any structure with a Foldable table, rebuilt by rebuild from the results.
template <class G, class F, class Fn, class T, class Rebuild>
auto traverseWith(Fn&& f, const T& t, Rebuild&& rebuild) {
    return detail::traverseElems<G>(f, detail::EachOf<F, T>{t}, std::forward<Rebuild>(rebuild));
}

template <class G = detail::DeduceG, class Fn, class T>
    requires Traversable<TagOf<T>>
auto traverse(Fn&& f, const T& t) {
    return TraversableInstance<TagOf<T>>::template traverse<detail::TraverseTag<G, Fn, T>>(std::forward<Fn>(f), t);
}
template <class G = detail::DeduceG, class Fn, class T>
    requires Traversable<TagOf<T>>
auto mapM(Fn&& f, const T& t) {
    return TraversableInstance<TagOf<T>>::template mapM<detail::TraverseTag<G, Fn, T>>(std::forward<Fn>(f), t);
}
template <class G = detail::DeduceG, class T, class Fn>
    requires Traversable<TagOf<T>>
auto forM(const T& t, Fn&& f) {
    return mapM<G>(std::forward<Fn>(f), t);
}
template <class G = void, class T>
    requires Traversable<TagOf<T>>
auto sequenceA(const T& t) {
    using G1 = detail::SequenceTag<G, T>;
    return TraversableInstance<TagOf<T>>::template sequenceA<G1>(t);
}
template <class G = void, class T>
    requires Traversable<TagOf<T>>
auto sequence(const T& t) {
    using G1 = detail::SequenceTag<G, T>;
    return TraversableInstance<TagOf<T>>::template sequence<G1>(t);
}

// ---------------------------------------------------------------------------------------------
// Instances

template <>
struct TraversableInstance<ListF> : TraversableDefaults<ListF> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const std::vector<A>& xs) {
        return traverseWith<G, ListF>(f, xs, [](auto ys) { return ys; });
    }
};
template <>
struct TraversableInstance<LazyListF> : TraversableDefaults<LazyListF> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const List<A>& xs) {
        return traverseWith<G, LazyListF>(f, xs, [](auto ys) { return List<typename std::decay_t<decltype(ys)>::value_type>::fromVector(std::move(ys)); });
    }
};
template <>
struct TraversableInstance<NonEmptyF> : TraversableDefaults<NonEmptyF> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const NonEmpty<A>& xs) {
        return traverseWith<G, NonEmptyF>(f, xs, [](auto ys) {
            using B = typename std::decay_t<decltype(ys)>::value_type;
            NonEmpty<B> r{std::move(ys.front()), {}};
            r.tail.assign(std::make_move_iterator(ys.begin() + 1), std::make_move_iterator(ys.end()));
            return r;
        });
    }
};

// One element or none: the action's value in the same wrapper; nothing gives pure of the
// wrapper without calling f.
template <>
struct TraversableInstance<MaybeF> : TraversableDefaults<MaybeF> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const std::optional<A>& x) {
        using B = ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        if (!x) return App<G, std::optional<B>>(ApplicativeInstance<G>::pure(std::optional<B>()));
        return App<G, std::optional<B>>(FunctorInstance<G>::fmap([](B b) { return std::optional<B>(std::move(b)); }, f(*x)));
    }
};
template <class L>
struct TraversableInstance<Partial<EitherF, L>> : TraversableDefaults<Partial<EitherF, L>> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const Either<L, A>& x) {
        using B = ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        if (x.isLeft()) return App<G, Either<L, B>>(ApplicativeInstance<G>::pure(Either<L, B>(Left<L>{x.left()})));
        return App<G, Either<L, B>>(FunctorInstance<G>::fmap([](B b) { return Either<L, B>(Right<B>{std::move(b)}); }, f(x.right())));
    }
};
template <class W>
struct TraversableInstance<Partial<PairF, W>> : TraversableDefaults<Partial<PairF, W>> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const std::pair<W, A>& p) {
        using B = ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        return App<G, std::pair<W, B>>(FunctorInstance<G>::fmap([w = p.first](B b) { return std::pair<W, B>(w, std::move(b)); }, f(p.second)));
    }
};
template <>
struct TraversableInstance<Data::Functor::Identity::IdentityF> : TraversableDefaults<Data::Functor::Identity::IdentityF> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const Data::Functor::Identity::Identity<A>& x) {
        using B = ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        return App<G, Data::Functor::Identity::Identity<B>>(
            FunctorInstance<G>::fmap([](B b) { return Data::Functor::Identity::Identity<B>{std::move(b)}; }, f(x.runIdentity)));
    }
};
template <>
struct TraversableInstance<Data::Monoid::DualF> : TraversableDefaults<Data::Monoid::DualF> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const Data::Monoid::Dual<A>& x) {
        using B = ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        return App<G, Data::Monoid::Dual<B>>(FunctorInstance<G>::fmap([](B b) { return Data::Monoid::Dual<B>{std::move(b)}; }, f(x.getDual)));
    }
};

} // namespace qz

// The functor combinators.

template <class A>
struct qz::TraversableInstance<qz::Partial<qz::Data::Functor::Const::ConstF, A>>
    : qz::TraversableDefaults<qz::Partial<qz::Data::Functor::Const::ConstF, A>> {
    template <class G, class Fn, class B>
    static auto traverse(Fn&&, const qz::Data::Functor::Const::Const<A, B>& x) {
        using C = qz::ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const B&>>>;
        return qz::App<G, qz::Data::Functor::Const::Const<A, C>>(
            qz::ApplicativeInstance<G>::pure(qz::Data::Functor::Const::Const<A, C>{x.getConst}));
    }
};

template <qz::Traversable F, qz::Traversable G>
struct qz::TraversableInstance<qz::Data::Functor::Compose::ComposeF<F, G>>
    : qz::TraversableDefaults<qz::Data::Functor::Compose::ComposeF<F, G>> {
    template <class H, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Data::Functor::Compose::Compose<F, G, A>& x) {
        using B = qz::ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        auto inner = [&f](const qz::App<G, A>& ga) { return qz::TraversableInstance<G>::template traverse<H>(f, ga); };
        return qz::App<H, qz::Data::Functor::Compose::Compose<F, G, B>>(qz::FunctorInstance<H>::fmap(
            [](qz::App<F, qz::App<G, B>> y) { return qz::Data::Functor::Compose::Compose<F, G, B>{std::move(y)}; },
            qz::TraversableInstance<F>::template traverse<H>(inner, x.getCompose)));
    }
};

template <qz::Traversable F, qz::Traversable G>
struct qz::TraversableInstance<qz::Data::Functor::Product::ProductF<F, G>>
    : qz::TraversableDefaults<qz::Data::Functor::Product::ProductF<F, G>> {
    template <class H, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Data::Functor::Product::Product<F, G, A>& x) {
        using B = qz::ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        return qz::App<H, qz::Data::Functor::Product::Product<F, G, B>>(qz::ApplicativeInstance<H>::liftA2(
            [](qz::App<F, B> l, qz::App<G, B> r) { return qz::Data::Functor::Product::Product<F, G, B>{std::move(l), std::move(r)}; },
            qz::TraversableInstance<F>::template traverse<H>(f, x.first), qz::TraversableInstance<G>::template traverse<H>(f, x.second)));
    }
};

template <qz::Traversable F, qz::Traversable G>
struct qz::TraversableInstance<qz::Data::Functor::Sum::SumF<F, G>>
    : qz::TraversableDefaults<qz::Data::Functor::Sum::SumF<F, G>> {
    template <class H, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Data::Functor::Sum::Sum<F, G, A>& x) {
        using B = qz::ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        using S = qz::Data::Functor::Sum::Sum<F, G, B>;
        if (x.isInL())
            return qz::App<H, S>(qz::FunctorInstance<H>::fmap([](qz::App<F, B> y) { return S::InL(std::move(y)); },
                                                            qz::TraversableInstance<F>::template traverse<H>(f, x.inL())));
        return qz::App<H, S>(qz::FunctorInstance<H>::fmap([](qz::App<G, B> y) { return S::InR(std::move(y)); },
                                                        qz::TraversableInstance<G>::template traverse<H>(f, x.inR())));
    }
};
