#pragma once
// The filtering instances: optional values, finite and lazy lists, ZipList, Proxy, Either e (e
// a monoid) and Const; sequences and boxed vectors; integer maps and ordered maps (the key as
// index); hash maps (the key as index, every result through the map's own filtering, so node
// shapes follow its rebuilding rules).
//
// Withers over the sequence-like containers run through qz::traverseWith, which applies the
// caller's function once per element in order and then combines the actions without a C++
// frame per element: a loop for applicatives that bind at once (Identity, Maybe, Either), one
// action for those run by a call (IO), an iteratively built liftA2 chain otherwise. The kept
// values are gathered first and the container is built once from them; at the identity effect
// a wither is the one pass of mapMaybe into one input-sized array. witherM over lists and
// boxed vectors in any other monad binds element by element (halving the elements, so without
// a frame per element): an element's function is called only after the elements before it
// have bound, and a failure ends the walk there; over sequences, and iwitherM everywhere, it
// is the wither at the monad's applicative part. Over lazy lists the pure filters, withers in Identity and witherM in
// the lazy state monad over Identity produce on demand, so endless lists filter.
#include "Control/Applicative.hpp"
#include "Control/Monad/Trans/State/Internal.hpp"
#include "Data/Containers/Foldable.hpp"
#include "Data/Functor/Const.hpp"
#include "Data/Functor/WithIndex/Instances.hpp"
#include "Data/HashMap/Foldable.hpp"
#include "Data/HashMap/Internal.hpp"
#include "Data/IntMap.hpp"
#include "Data/Map.hpp"
#include "Data/Proxy.hpp"
#include "Data/Sequence.hpp"
#include "Data/Vector.hpp"
#include "Data/Vector/Foldable.hpp"
#include "Sorvane/Classes.hpp"
#include "WithIndex/Containers.hpp"
#include "WithIndex/Instances.hpp"
#include "qz/List.hpp"
#include "qz/Monoid.hpp"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qz::Sorvane {

namespace detail {
// The kept values of a run of adjacent elements, in order: a tree of shared nodes, so that
// joining two runs costs one node and a result the monad holds many times (or copies) is not
// copied. The runs are joined as balanced as the elements were split, so the tree (and its
// release) is only logarithmically deep.
template <class C>
class KeptRun {
    struct Node {
        std::optional<C> value;
        std::shared_ptr<const Node> left, right;
    };
    std::shared_ptr<const Node> root_;
    std::size_t size_ = 0;
    KeptRun(std::shared_ptr<const Node> root, std::size_t size)
        : root_(std::move(root)), size_(size) {}

public:
    KeptRun() = default;
    static KeptRun one(C c) {
        return KeptRun(std::make_shared<const Node>(Node{std::move(c), nullptr, nullptr}), 1);
    }
    static KeptRun join(const KeptRun& a, const KeptRun& b) {
        if (!a.root_) return b;
        if (!b.root_) return a;
        return KeptRun(std::make_shared<const Node>(Node{std::nullopt, a.root_, b.root_}),
                       a.size_ + b.size_);
    }
    std::vector<C> toVector() const {
        std::vector<C> out;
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

// A monad whose binds traverseWith cannot step through itself: neither one that binds at
// once (its loop stops at the first failure) nor one run by calling (one action runs the
// others in turn).
template <class M>
inline constexpr bool bindsStepwise =
    qz::Monad<M> && !qz::detail::AtOnce<M>::value && !qz::runsByCall<M>;

// witherM in such a monad: each element's action is made only once the actions before it
// have bound, so a failure stops before the next element's function is called. The elements
// are split in halves and each half bound to the next, so neither building the action nor a
// bind that runs its continuation at once nests deeper than the halving does.
template <class M, class C, class A, class Fn>
struct BindSteps {
    std::shared_ptr<const std::vector<A>> xs;
    std::shared_ptr<Fn> g;
    using Act = App<M, KeptRun<C>>;
    Act range(std::size_t lo, std::size_t hi) const {
        if (hi == lo) return Act(ApplicativeInstance<M>::pure(KeptRun<C>()));
        if (hi - lo == 1)
            return Act(FunctorInstance<M>::fmap(
                [](std::optional<C> r) {
                    return r ? KeptRun<C>::one(std::move(*r)) : KeptRun<C>();
                },
                (*g)(lo, (*xs)[lo])));
        const std::size_t mid = lo + (hi - lo) / 2;
        return Act(MonadInstance<M>::bind(range(lo, mid), [self = *this, mid, hi](KeptRun<C> l) {
            return Act(FunctorInstance<M>::fmap(
                [l = std::move(l)](KeptRun<C> r) { return KeptRun<C>::join(l, r); },
                self.range(mid, hi)));
        }));
    }
};
// g is called with the position and the element; the action keeps its own copy of both g and
// the elements, for a monad that runs it after the call has returned.
template <class M, class Fn, class A>
auto bindSteps(Fn g, std::vector<A> xs) {
    using MB = std::decay_t<std::invoke_result_t<Fn&, std::size_t, const A&>>;
    using C = KeptOf<M, MB>;
    BindSteps<M, C, A, Fn> steps{std::make_shared<const std::vector<A>>(std::move(xs)),
                                 std::make_shared<Fn>(std::move(g))};
    const std::size_t n = steps.xs->size();
    return steps.range(0, n);
}

// The Just payloads of rs, in order.
template <class C>
std::vector<C> keepJust(std::vector<std::optional<C>>&& rs) {
    std::vector<C> kept;
    kept.reserve(rs.size());
    for (auto& r : rs)
        if (r) kept.push_back(std::move(*r));
    return kept;
}
template <class C>
std::vector<C> keepJust(const std::vector<std::optional<C>>& rs) {
    std::vector<C> kept;
    kept.reserve(rs.size());
    for (const auto& r : rs)
        if (r) kept.push_back(*r);
    return kept;
}

// A sequence-like container held as one array: the pure filters are one pass into one
// input-sized array, the withers gather the kept values through traverseWith. Ops gives
// elements(t) (a pointer range) and build(std::vector<C>).
template <class F, class Ops>
struct ArrayLike {
    template <class Fn, class X>
    static auto mapMaybe(Fn&& g, const X& x) {
        using A = ElemOf<X>;
        using C = typename std::decay_t<std::invoke_result_t<Fn&, const A&>>::value_type;
        std::vector<C> out;
        out.reserve(Ops::size(x));
        for (const A& a : x)
            if (auto r = g(a)) out.push_back(std::move(*r));
        return Ops::template build<C>(std::move(out));
    }
    template <class X>
    static auto catMaybes(const X& x) {
        return mapMaybe([](const auto& m) { return m; }, x);
    }
    template <class P, class X>
    static X filter(P&& p, const X& x) {
        using A = ElemOf<X>;
        std::vector<A> out;
        out.reserve(Ops::size(x));
        for (const A& a : x)
            if (p(a)) out.push_back(a);
        return Ops::template build<A>(std::move(out));
    }
    template <class X>
    static X drain(const X&) {
        return Ops::template build<ElemOf<X>>({});
    }
    template <class Fn, class X>
    static auto imapMaybe(Fn&& g, const X& x) {
        Int i = 0;
        return mapMaybe([&](const auto& a) { return g(i++, a); }, x);
    }
    template <class P, class X>
    static X ifilter(P&& p, const X& x) {
        Int i = 0;
        return filter([&](const auto& a) { return p(i++, a); }, x);
    }
    template <class G, class Fn, class T>
    static auto wither(Fn&& g, const T& t) {
        if constexpr (std::is_same_v<G, Data::Functor::Identity::IdentityF>) {
            // No effect to order: the one pass of mapMaybe, each result read at once.
            auto r = mapMaybe([&g](const auto& a) { return g(a).runIdentity; }, t);
            return Data::Functor::Identity::Identity<decltype(r)>{std::move(r)};
        } else {
            return witherThrough<G>(g, t);
        }
    }
    template <class G, class Fn, class T>
    static auto witherThrough(Fn& g, const T& t) {
        return qz::traverseWith<G, F>(g, t, [](auto&& rs) {
            auto kept = keepJust(std::forward<decltype(rs)>(rs));
            return Ops::template build<typename decltype(kept)::value_type>(std::move(kept));
        });
    }
    // g(position, element), bound step by step.
    template <class M, class Fn, class T>
    static auto bindEach(Fn g, const T& t) {
        using A = ElemOf<T>;
        return FunctorInstance<M>::fmap(
            [](const auto& kept) {
                auto ys = kept.toVector();
                return Ops::template build<typename decltype(ys)::value_type>(std::move(ys));
            },
            bindSteps<M>(std::move(g), std::vector<A>(t.begin(), t.end())));
    }
    template <class M, class Fn, class T>
    static auto witherM(Fn&& g, const T& t) {
        if constexpr (Ops::witherMBinds && bindsStepwise<M>)
            return bindEach<M>(
                [g = std::decay_t<Fn>(std::forward<Fn>(g))](std::size_t, const auto& a) {
                    return g(a);
                },
                t);
        else
            return wither<M>(std::forward<Fn>(g), t);
    }
    template <class G, class P, class T>
    static auto filterA(P&& p, const T& t) {
        return SorvaneDefaults<F>::template filterA<G>(std::forward<P>(p), t);
    }
    template <class G, class R, class Fn, class T>
    static auto witherMap(R&& r, Fn&& g, const T& t) {
        return FunctorInstance<G>::fmap(std::forward<R>(r), wither<G>(std::forward<Fn>(g), t));
    }
    template <class G, class Fn, class T>
    static auto iwither(Fn&& g, const T& t) {
        return wither<G>([&g, i = Int(0)](const auto& a) mutable { return g(i++, a); }, t);
    }
    // The monad's applicative part, as for every container's indexed wither.
    template <class M, class Fn, class T>
    static auto iwitherM(Fn&& g, const T& t) {
        return iwither<M>(std::forward<Fn>(g), t);
    }
    template <class G, class P, class T>
    static auto ifilterA(P&& p, const T& t) {
        return SorvaneWithIndexDefaults<F>::template ifilterA<G>(std::forward<P>(p), t);
    }
};

// witherMBinds: the container's witherM binds element by element (lists and boxed vectors);
// otherwise it is wither with the monad's applicative part (sequences).
struct VectorListOps {
    static constexpr bool witherMBinds = true;
    template <class X>
    static std::size_t size(const X& x) {
        return x.size();
    }
    template <class C>
    static std::vector<C> build(std::vector<C> xs) {
        return xs;
    }
};
struct SeqOps {
    static constexpr bool witherMBinds = false;
    template <class X>
    static std::size_t size(const X& x) {
        return static_cast<std::size_t>(x.length());
    }
    template <class C>
    static Data::Sequence::Seq<C> build(std::vector<C> xs) {
        return Data::Sequence::Seq<C>::fromVector(std::move(xs));
    }
};
struct BoxedVectorOps {
    static constexpr bool witherMBinds = true;
    template <class X>
    static std::size_t size(const X& x) {
        return x.size();
    }
    template <class C>
    static Data::Vector::Vector<C> build(std::vector<C> xs) {
        return Data::Vector::Vector<C>::fromList(std::move(xs));
    }
};
} // namespace detail

#define QZ_SORVANE_ARRAY_LIKE(TAG, OPS)                                                            \
    template <>                                                                                    \
    struct FilterableInstance<TAG> : detail::ArrayLike<TAG, OPS> {};                               \
    template <>                                                                                    \
    struct SorvaneInstance<TAG> : detail::ArrayLike<TAG, OPS> {};                                  \
    template <>                                                                                    \
    struct FilterableWithIndexInstance<TAG> : detail::ArrayLike<TAG, OPS> {};                      \
    template <>                                                                                    \
    struct SorvaneWithIndexInstance<TAG> : detail::ArrayLike<TAG, OPS> {};
QZ_SORVANE_ARRAY_LIKE(ListF, detail::VectorListOps)
QZ_SORVANE_ARRAY_LIKE(Data::Sequence::SeqF, detail::SeqOps)
QZ_SORVANE_ARRAY_LIKE(Data::Vector::VectorF, detail::BoxedVectorOps)
#undef QZ_SORVANE_ARRAY_LIKE

// ---------------------------------------------------------------------------------------------
// Maybe

template <>
struct FilterableInstance<MaybeF> : FilterableDefaults<MaybeF> {
    template <class Fn, class A>
    static auto mapMaybe(Fn&& g, const std::optional<A>& x) {
        using R = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        if (!x) return R();
        return R(g(*x));
    }
    template <class A>
    static std::optional<A> catMaybes(const std::optional<std::optional<A>>& x) {
        return x ? *x : std::optional<A>();
    }
    template <class P, class A>
    static std::optional<A> filter(P&& p, const std::optional<A>& x) {
        return x && p(*x) ? x : std::nullopt;
    }
    template <class A>
    static std::optional<A> drain(const std::optional<A>&) {
        return std::nullopt;
    }
};
template <>
struct SorvaneInstance<MaybeF> : SorvaneDefaults<MaybeF> {
    template <class G, class Fn, class A>
    static auto wither(Fn&& g, const std::optional<A>& x) {
        using MB = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        if (!x) return MB(ApplicativeInstance<G>::pure(ElemIn<G, MB>()));
        return MB(g(*x));
    }
    template <class M, class Fn, class A>
    static auto witherM(Fn&& g, const std::optional<A>& x) {
        return wither<M>(std::forward<Fn>(g), x);
    }
    template <class G, class P, class A>
    static auto filterA(P&& p, const std::optional<A>& x) {
        using R =
            decltype(FunctorInstance<G>::fmap([](bool) { return std::optional<A>(); }, p(*x)));
        if (!x) return R(ApplicativeInstance<G>::pure(std::optional<A>()));
        return R(FunctorInstance<G>::fmap([x](bool keep) { return keep ? x : std::optional<A>(); },
                                          p(*x)));
    }
};
template <>
struct FilterableWithIndexInstance<MaybeF> : FilterableWithIndexDefaults<MaybeF> {
    template <class Fn, class A>
    static auto imapMaybe(Fn&& g, const std::optional<A>& x) {
        return FilterableInstance<MaybeF>::mapMaybe([&g](const A& a) { return g(Unit{}, a); }, x);
    }
    template <class P, class A>
    static std::optional<A> ifilter(P&& p, const std::optional<A>& x) {
        return x && p(Unit{}, *x) ? x : std::nullopt;
    }
};
template <>
struct SorvaneWithIndexInstance<MaybeF> : SorvaneWithIndexDefaults<MaybeF> {};

// ---------------------------------------------------------------------------------------------
// Lazy lists and ZipList

namespace detail {
// The Just results of g over xs, one kept element found per demanded cell; the search for it
// is a loop, so a long run of dropped elements costs no stack.
template <class C, class Fn, class A>
List<C> mapMaybeLazy(std::shared_ptr<Fn> g, List<A> xs) {
    return List<C>::defer([g = std::move(g), xs = std::move(xs)]() mutable -> List<C> {
        for (;;) {
            const auto& s = xs.uncons();
            if (!s) return List<C>();
            if (auto r = (*g)(s->first))
                return List<C>::cons(std::move(*r), mapMaybeLazy<C>(g, s->second));
            xs.advance();
        }
    });
}
template <class Fn, class A>
auto mapMaybeList(Fn&& g, const List<A>& xs) {
    using C = typename std::decay_t<std::invoke_result_t<Fn&, const A&>>::value_type;
    return mapMaybeLazy<C>(std::make_shared<std::decay_t<Fn>>(std::forward<Fn>(g)), xs);
}

// The lazy state monad over the identity functor. Its binds run a step when the step's result
// or state is first demanded, so a list withered in it yields its result cell by cell, each
// cell's step run from the state the step before it left: an endless list can be read from
// the front.
template <class M>
struct LazyStateOverIdentity : std::false_type {};
template <class S, class I>
requires(std::is_same_v<I, IdentityM> || std::is_same_v<I, Data::Functor::Identity::IdentityF>)
struct LazyStateOverIdentity<Control::Monad::Trans::State::StateTmF<Control::Monad::Trans::LazyForm, S, I>>
    : std::true_type {
    using State = S;
    using Inner = I;
};
// Each element's step as a lazy list of (result, state after it) cells, the next step run from
// the state of the one before.
template <class Step, class S, class Fn, class A>
List<Step> lazyStateSteps(std::shared_ptr<Fn> g, List<A> xs, Control::Monad::Trans::Cell<S> s) {
    return List<Step>::defer([g = std::move(g), xs = std::move(xs), s = std::move(s)]() mutable {
        const auto& c = xs.uncons();
        if (!c) return List<Step>();
        auto out = (*g)(c->first).runStateT(s).runIdentity;
        auto next = out.second;
        return List<Step>::cons(Step(std::move(out.first), std::move(out.second)),
                                lazyStateSteps<Step>(g, c->second, std::move(next)));
    });
}
template <class M, class Fn, class A>
auto witherLazyState(Fn&& g, const List<A>& xs) {
    using Info = LazyStateOverIdentity<M>;
    using S = typename Info::State;
    using MB = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
    using C = KeptOf<M, MB>;
    namespace Tr = Control::Monad::Trans;
    using Step = std::pair<Tr::Cell<std::optional<C>>, Tr::Cell<S>>;
    using Out = Tr::State::StateOut<List<C>, S>;
    using R = Tr::State::StateTF<Tr::LazyForm, S,
                                                    typename Info::Inner, List<C>>;
    return R{[g = std::make_shared<std::decay_t<Fn>>(std::forward<Fn>(g)), xs](Tr::Cell<S> s0) {
        auto steps = lazyStateSteps<Step>(g, xs, s0);
        auto kept = mapMaybeList([](const Step& st) { return st.first.force(); }, steps);
        // The state after the last step, walked to only when demanded.
        auto last = Tr::Cell<S>::defer([steps, s0] {
            Tr::Cell<S> at = s0;
            FoldableInstance<LazyListF>::each(steps, [&at](const Step& st) {
                at = st.second;
                return true;
            });
            return at.force();
        });
        return qz::pure<typename Info::Inner>(Out(Tr::Cell<List<C>>(std::move(kept)), std::move(last)));
    }};
}
} // namespace detail

template <>
struct FilterableInstance<LazyListF> : FilterableDefaults<LazyListF> {
    template <class Fn, class A>
    static auto mapMaybe(Fn&& g, const List<A>& xs) {
        return detail::mapMaybeList(std::forward<Fn>(g), xs);
    }
    template <class A>
    static List<A> catMaybes(const List<std::optional<A>>& xs) {
        return detail::mapMaybeList([](const std::optional<A>& m) { return m; }, xs);
    }
    template <class A>
    static List<A> drain(const List<A>&) {
        return {};
    }
};
template <>
struct SorvaneInstance<LazyListF> : SorvaneDefaults<LazyListF> {
    template <class G, class Fn, class A>
    static auto wither(Fn&& g, const List<A>& xs) {
        if constexpr (std::is_same_v<G, Data::Functor::Identity::IdentityF>) {
            // At the identity effect the result is the lazy filter itself, so endless lists
            // wither.
            auto r = detail::mapMaybeList(
                [g = std::forward<Fn>(g)](const A& a) { return g(a).runIdentity; }, xs);
            return Data::Functor::Identity::Identity<decltype(r)>{std::move(r)};
        } else {
            return qz::traverseWith<G, LazyListF>(g, xs, [](auto&& rs) {
                auto kept = detail::keepJust(std::forward<decltype(rs)>(rs));
                return List<typename decltype(kept)::value_type>::fromVector(std::move(kept));
            });
        }
    }
    template <class M, class Fn, class A>
    static auto witherM(Fn&& g, const List<A>& xs) {
        if constexpr (detail::LazyStateOverIdentity<M>::value) {
            return detail::witherLazyState<M>(std::forward<Fn>(g), xs);
        } else if constexpr (detail::bindsStepwise<M>) {
            return FunctorInstance<M>::fmap(
                [](const auto& kept) {
                    auto ys = kept.toVector();
                    return List<typename decltype(ys)::value_type>::fromVector(std::move(ys));
                },
                detail::bindSteps<M>(
                    [g = std::decay_t<Fn>(std::forward<Fn>(g))](std::size_t, const A& a) {
                        return g(a);
                    },
                    xs.toVector()));
        } else {
            return wither<M>(std::forward<Fn>(g), xs);
        }
    }
};
template <>
struct FilterableWithIndexInstance<LazyListF> : FilterableWithIndexDefaults<LazyListF> {};
template <>
struct SorvaneWithIndexInstance<LazyListF> : SorvaneWithIndexDefaults<LazyListF> {};

template <>
struct FilterableInstance<Control::Applicative::ZipListF>
    : FilterableDefaults<Control::Applicative::ZipListF> {
    template <class Fn, class A>
    static auto mapMaybe(Fn&& g, const Control::Applicative::ZipList<A>& xs) {
        auto r = detail::mapMaybeList(std::forward<Fn>(g), xs.getZipList);
        return Control::Applicative::ZipList<ElemOf<decltype(r)>>{std::move(r)};
    }
    template <class A>
    static Control::Applicative::ZipList<A> drain(const Control::Applicative::ZipList<A>&) {
        return {};
    }
};
template <>
struct SorvaneInstance<Control::Applicative::ZipListF>
    : SorvaneDefaults<Control::Applicative::ZipListF> {
    template <class G, class Fn, class A>
    static auto wither(Fn&& g, const Control::Applicative::ZipList<A>& xs) {
        return FunctorInstance<G>::fmap(
            [](const auto& l) {
                return Control::Applicative::ZipList<ElemOf<std::decay_t<decltype(l)>>>{l};
            },
            SorvaneInstance<LazyListF>::template wither<G>(std::forward<Fn>(g), xs.getZipList));
    }
};
template <>
struct FilterableWithIndexInstance<Control::Applicative::ZipListF>
    : FilterableWithIndexDefaults<Control::Applicative::ZipListF> {};
template <>
struct SorvaneWithIndexInstance<Control::Applicative::ZipListF>
    : SorvaneWithIndexDefaults<Control::Applicative::ZipListF> {};

// ---------------------------------------------------------------------------------------------
// Proxy, Either e, Const r

template <>
struct FilterableInstance<Data::Proxy::ProxyF> : FilterableDefaults<Data::Proxy::ProxyF> {
    template <class Fn, class A>
    static auto mapMaybe(Fn&&, const Data::Proxy::Proxy<A>&) {
        return Data::Proxy::Proxy<
            typename std::decay_t<std::invoke_result_t<Fn&, const A&>>::value_type>{};
    }
    template <class A>
    static Data::Proxy::Proxy<A> catMaybes(const Data::Proxy::Proxy<std::optional<A>>&) {
        return {};
    }
    template <class P, class A>
    static Data::Proxy::Proxy<A> filter(P&&, const Data::Proxy::Proxy<A>& x) {
        return x;
    }
};
template <>
struct SorvaneInstance<Data::Proxy::ProxyF> : SorvaneDefaults<Data::Proxy::ProxyF> {
    template <class G, class Fn, class A>
    static auto wither(Fn&&, const Data::Proxy::Proxy<A>&) {
        using MB = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        using C = typename ElemIn<G, MB>::value_type;
        return ApplicativeInstance<G>::pure(Data::Proxy::Proxy<C>{});
    }
    template <class M, class Fn, class A>
    static auto witherM(Fn&& g, const Data::Proxy::Proxy<A>& x) {
        return wither<M>(std::forward<Fn>(g), x);
    }
    template <class G, class P, class A>
    static auto filterA(P&&, const Data::Proxy::Proxy<A>& x) {
        return ApplicativeInstance<G>::pure(x);
    }
};
template <>
struct FilterableWithIndexInstance<Data::Proxy::ProxyF>
    : FilterableWithIndexDefaults<Data::Proxy::ProxyF> {
    template <class P, class A>
    static Data::Proxy::Proxy<A> ifilter(P&&, const Data::Proxy::Proxy<A>& x) {
        return x;
    }
};
template <>
struct SorvaneWithIndexInstance<Data::Proxy::ProxyF>
    : SorvaneWithIndexDefaults<Data::Proxy::ProxyF> {};

// A Right is the one element; a removed one leaves Left of mempty.
template <class E>
requires Monoid<E>
struct FilterableInstance<Partial<EitherF, E>> : FilterableDefaults<Partial<EitherF, E>> {
    template <class Fn, class A>
    static auto mapMaybe(Fn&& g, const Either<E, A>& x) {
        using C = typename std::decay_t<std::invoke_result_t<Fn&, const A&>>::value_type;
        if (x.isLeft()) return Either<E, C>(Left<E>{x.left()});
        if (auto r = g(x.right())) return Either<E, C>(Right<C>{std::move(*r)});
        return Either<E, C>(Left<E>{mempty<E>()});
    }
    template <class A>
    static Either<E, A> drain(const Either<E, A>& x) {
        return x.isLeft() ? x : Either<E, A>(Left<E>{mempty<E>()});
    }
    template <class P, class A>
    static Either<E, A> filter(P&& p, const Either<E, A>& x) {
        return x.isLeft() || p(x.right()) ? x : Either<E, A>(Left<E>{mempty<E>()});
    }
};
template <class E>
requires Monoid<E>
struct SorvaneInstance<Partial<EitherF, E>> : SorvaneDefaults<Partial<EitherF, E>> {
    template <class G, class Fn, class A>
    static auto wither(Fn&& g, const Either<E, A>& x) {
        using MB = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        using C = typename ElemIn<G, MB>::value_type;
        using R = decltype(FunctorInstance<G>::fmap(
            [](const std::optional<C>&) { return Either<E, C>(Left<E>{mempty<E>()}); },
            g(x.right())));
        if (x.isLeft()) return R(ApplicativeInstance<G>::pure(Either<E, C>(Left<E>{x.left()})));
        return R(FunctorInstance<G>::fmap(
            [](const std::optional<C>& r) {
                return r ? Either<E, C>(Right<C>{*r}) : Either<E, C>(Left<E>{mempty<E>()});
            },
            g(x.right())));
    }
    template <class M, class Fn, class A>
    static auto witherM(Fn&& g, const Either<E, A>& x) {
        return wither<M>(std::forward<Fn>(g), x);
    }
};

template <class R>
struct FilterableInstance<Partial<Data::Functor::Const::ConstF, R>>
    : FilterableDefaults<Partial<Data::Functor::Const::ConstF, R>> {
    template <class Fn, class A>
    static auto mapMaybe(Fn&&, const Data::Functor::Const::Const<R, A>& x) {
        return Data::Functor::Const::Const<
            R, typename std::decay_t<std::invoke_result_t<Fn&, const A&>>::value_type>{x.getConst};
    }
    template <class A>
    static Data::Functor::Const::Const<R, A>
    catMaybes(const Data::Functor::Const::Const<R, std::optional<A>>& x) {
        return {x.getConst};
    }
    template <class P, class A>
    static Data::Functor::Const::Const<R, A> filter(P&&,
                                                    const Data::Functor::Const::Const<R, A>& x) {
        return x;
    }
    template <class A>
    static Data::Functor::Const::Const<R, A> drain(const Data::Functor::Const::Const<R, A>& x) {
        return x;
    }
};
template <class R>
struct SorvaneInstance<Partial<Data::Functor::Const::ConstF, R>>
    : SorvaneDefaults<Partial<Data::Functor::Const::ConstF, R>> {
    template <class G, class Fn, class A>
    static auto wither(Fn&&, const Data::Functor::Const::Const<R, A>& x) {
        using MB = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        using C = typename ElemIn<G, MB>::value_type;
        return ApplicativeInstance<G>::pure(Data::Functor::Const::Const<R, C>{x.getConst});
    }
    template <class M, class Fn, class A>
    static auto witherM(Fn&& g, const Data::Functor::Const::Const<R, A>& x) {
        return wither<M>(std::forward<Fn>(g), x);
    }
    template <class G, class P, class A>
    static auto filterA(P&&, const Data::Functor::Const::Const<R, A>& x) {
        return ApplicativeInstance<G>::pure(x);
    }
};

// ---------------------------------------------------------------------------------------------
// Ordered maps and integer maps: the key is the index. The pure filters are one pass in key
// order; the withers traverse the values in key order (negative integer keys first) and keep
// the keys of the Just results.

namespace detail {
template <class K, class M>
struct KeyedOps {
    template <class V>
    using Pairs = std::vector<std::pair<K, V>>;
    template <class V>
    static auto build(Pairs<V> ps) {
        if constexpr (std::is_same_v<M, void>)
            return Data::Map::Map<K, V>::fromSortedUnique(std::move(ps));
        else
            return Data::IntMap::IntMap<V>(Data::Map::Map<Int, V>::fromSortedUnique(std::move(ps)));
    }
};
template <class F, class K, class Ops>
struct Keyed {
    template <class Fn, class X>
    static auto imapMaybe(Fn&& g, const X& x) {
        using V = ElemOf<X>;
        using C = typename std::decay_t<std::invoke_result_t<Fn&, const K&, const V&>>::value_type;
        typename Ops::template Pairs<C> out;
        out.reserve(static_cast<std::size_t>(x.size()));
        for (const auto& e : x)
            if (auto r = g(e.first, e.second)) out.emplace_back(e.first, std::move(*r));
        return Ops::template build<C>(std::move(out));
    }
    template <class Fn, class X>
    static auto mapMaybe(Fn&& g, const X& x) {
        return imapMaybe([&g](const K&, const auto& v) { return g(v); }, x);
    }
    template <class X>
    static auto catMaybes(const X& x) {
        return mapMaybe([](const auto& m) { return m; }, x);
    }
    template <class P, class X>
    static X ifilter(P&& p, const X& x) {
        using V = ElemOf<X>;
        return imapMaybe(
            [&p](const K& k, const V& v) {
                return p(k, v) ? std::optional<V>(v) : std::optional<V>();
            },
            x);
    }
    template <class P, class X>
    static X filter(P&& p, const X& x) {
        return ifilter([&p](const K&, const auto& v) { return p(v); }, x);
    }
    template <class X>
    static X drain(const X&) {
        return X();
    }
    template <class G, class Fn, class T>
    static auto iwither(Fn&& g, const T& t) {
        const auto* base = t.begin();
        return qz::traverseWith<G, F>(
            [&g, base, k = std::size_t(0)](const auto& v) mutable { return g(base[k++].first, v); },
            t,
            [t](auto&& rs) {
                using C = typename std::decay_t<decltype(rs)>::value_type::value_type;
                typename Ops::template Pairs<C> out;
                out.reserve(rs.size());
                const auto* e = t.begin();
                for (auto& r : rs) {
                    if (r) out.emplace_back(e->first, std::move(*r));
                    ++e;
                }
                return Ops::template build<C>(std::move(out));
            });
    }
    template <class G, class Fn, class T>
    static auto wither(Fn&& g, const T& t) {
        return iwither<G>([&g](const K&, const auto& v) { return g(v); }, t);
    }
    template <class M, class Fn, class T>
    static auto witherM(Fn&& g, const T& t) {
        return wither<M>(std::forward<Fn>(g), t);
    }
    template <class M, class Fn, class T>
    static auto iwitherM(Fn&& g, const T& t) {
        return iwither<M>(std::forward<Fn>(g), t);
    }
    template <class G, class P, class T>
    static auto filterA(P&& p, const T& t) {
        return SorvaneDefaults<F>::template filterA<G>(std::forward<P>(p), t);
    }
    template <class G, class P, class T>
    static auto ifilterA(P&& p, const T& t) {
        return SorvaneWithIndexDefaults<F>::template ifilterA<G>(std::forward<P>(p), t);
    }
    template <class G, class R, class Fn, class T>
    static auto witherMap(R&& r, Fn&& g, const T& t) {
        return FunctorInstance<G>::fmap(std::forward<R>(r), wither<G>(std::forward<Fn>(g), t));
    }
};
template <class K>
using MapOps = Keyed<Partial<Data::Map::MapF, K>, K, KeyedOps<K, void>>;
using IntMapOps = Keyed<Data::IntMap::IntMapF, Int, KeyedOps<Int, Data::IntMap::IntMapF>>;
} // namespace detail

template <class K>
struct FilterableInstance<Partial<Data::Map::MapF, K>> : detail::MapOps<K> {};
template <class K>
struct SorvaneInstance<Partial<Data::Map::MapF, K>> : detail::MapOps<K> {};
template <class K>
struct FilterableWithIndexInstance<Partial<Data::Map::MapF, K>> : detail::MapOps<K> {};
template <class K>
struct SorvaneWithIndexInstance<Partial<Data::Map::MapF, K>> : detail::MapOps<K> {};
template <>
struct FilterableInstance<Data::IntMap::IntMapF> : detail::IntMapOps {};
template <>
struct SorvaneInstance<Data::IntMap::IntMapF> : detail::IntMapOps {};
template <>
struct FilterableWithIndexInstance<Data::IntMap::IntMapF> : detail::IntMapOps {};
template <>
struct SorvaneWithIndexInstance<Data::IntMap::IntMapF> : detail::IntMapOps {};

// ---------------------------------------------------------------------------------------------
// Hash maps: the map's own mapMaybe, filter and traversals; drain is the empty map.

template <class K>
struct FilterableInstance<Data::HashMap::Internal::HashMapF<K>>
    : FilterableDefaults<Data::HashMap::Internal::HashMapF<K>> {
    template <class Fn, class V>
    static auto mapMaybe(Fn&& g, const Data::HashMap::Internal::HashMap<K, V>& m) {
        return Data::HashMap::Internal::mapMaybe(std::forward<Fn>(g), m);
    }
    template <class V>
    static auto catMaybes(const Data::HashMap::Internal::HashMap<K, std::optional<V>>& m) {
        return Data::HashMap::Internal::mapMaybe([](const std::optional<V>& x) { return x; }, m);
    }
    template <class P, class V>
    static auto filter(P&& p, const Data::HashMap::Internal::HashMap<K, V>& m) {
        return Data::HashMap::Internal::filter(std::forward<P>(p), m);
    }
    template <class V>
    static Data::HashMap::Internal::HashMap<K, V>
    drain(const Data::HashMap::Internal::HashMap<K, V>&) {
        return {};
    }
};
template <class K>
struct SorvaneInstance<Data::HashMap::Internal::HashMapF<K>>
    : SorvaneDefaults<Data::HashMap::Internal::HashMapF<K>> {};
template <class K>
struct FilterableWithIndexInstance<Data::HashMap::Internal::HashMapF<K>>
    : FilterableWithIndexDefaults<Data::HashMap::Internal::HashMapF<K>> {
    template <class Fn, class V>
    static auto imapMaybe(Fn&& g, const Data::HashMap::Internal::HashMap<K, V>& m) {
        return Data::HashMap::Internal::mapMaybeWithKey(std::forward<Fn>(g), m);
    }
    template <class P, class V>
    static auto ifilter(P&& p, const Data::HashMap::Internal::HashMap<K, V>& m) {
        return Data::HashMap::Internal::filterWithKey(std::forward<P>(p), m);
    }
};
template <class K>
struct SorvaneWithIndexInstance<Data::HashMap::Internal::HashMapF<K>>
    : SorvaneWithIndexDefaults<Data::HashMap::Internal::HashMapF<K>> {};

} // namespace qz::Sorvane
