#pragma once
// Indexed mapping, folding and traversal as instance tables keyed by a constructor tag (see
// qz/Functor.hpp). Each table names its index type as `Index`:
//
//   FunctorWithIndexInstance<F>:     imap(f, t)                   f(i, x) for every element
//   FoldableWithIndexInstance<F>:    ifoldMap<M>(f, t)            f(i0, x0) <> (... <> mempty)
//                                    ieach(t, f)                  f(i, x) in order while it
//                                                                 returns true (optional: the
//                                                                 defaults' fast path)
//                                    ifoldMap_<M>(f, t), ifoldr(f, z, t), ifoldl(f, z, t),
//                                    ifoldr_(f, z, t), ifoldl_(f, z, t)
//   TraversableWithIndexInstance<F>: itraverse<G>(f, t)           effects in element order
//   Foldable1WithIndexInstance<F>:   ifoldMap1<S>, ifoldMap1_<S>, ifoldrMap1, ifoldlMap1_,
//                                    ifoldlMap1, ifoldrMap1_
//
// The *Defaults tables give every fold from ieach where the instance has it, else from its
// ifoldMap, and ifoldMap itself from itraverse when the instance gives neither. Right folds take
// their start value either as a plain B, computed from the right in a loop, or as a qz::Lazy<B>,
// the lazy right fold: the step receives the rest of the fold deferred, so a step that does not
// force it ends the fold there (each forced step nests one call, continued on a fresh stack when
// the thread's runs low; the rest reads the fold's own copy of the container, so it may be
// forced after the container is gone). Indices are Int positions for
// positional containers, Unit for one element, Void for none, keys for maps.
//
// The list functions with an offset (itraverseListOff, imapListOff, ifoldrListOff,
// ifoldl_ListOff, ifoldMapListOff) loop over std::vector and qz::List alike. Instances here:
// std::vector, qz::List (lazy: infinite lists map, fold early and accumulate on demand),
// NonEmpty (also Foldable1WithIndex), ZipList, std::optional, Identity, Proxy, Const, pairs and
// functions (imap only).
#include "Control/Applicative.hpp"
#include "Data/Functor/Const.hpp"
#include "Data/Functor/Identity.hpp"
#include "Data/Monoid.hpp"
#include "Data/Proxy.hpp"
#include "Data/Void.hpp"
#include "qz/Closure.hpp"
#include "qz/Foldable.hpp"
#include "qz/Foldable1.hpp"
#include "qz/Functor.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Monad.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Stack.hpp"
#include "qz/Traversable.hpp"
#include "qz/Types.hpp"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::WithIndex {

using Data::Void::Void;

template <class F>
struct FunctorWithIndexInstance;
template <class F>
struct FoldableWithIndexInstance;
template <class F>
struct TraversableWithIndexInstance;
template <class F>
struct Foldable1WithIndexInstance;

template <class F>
concept FunctorWithIndex = Functor<F> && requires { typename FunctorWithIndexInstance<F>::Index; };
template <class F>
concept FoldableWithIndex = Foldable<F> && requires { typename FoldableWithIndexInstance<F>::Index; };
template <class F>
concept TraversableWithIndex = FunctorWithIndex<F> && FoldableWithIndex<F> && Traversable<F> &&
                               requires { typename TraversableWithIndexInstance<F>::Index; };
template <class F>
concept Foldable1WithIndex = Foldable1<F> && FoldableWithIndex<F> && requires { typename Foldable1WithIndexInstance<F>::Index; };

template <class F>
using IndexOf = typename FoldableWithIndexInstance<F>::Index;

// ---------------------------------------------------------------------------------------------
// Wrapper types and small helpers

// Returns unit without looking at its argument.
template <class A>
constexpr Unit skip(const A&) noexcept {
    return Unit{};
}
// f applied to the two components of p.
template <class Fn, class P>
decltype(auto) uncurry_(Fn&& f, P&& p) {
    return std::forward<Fn>(f)(std::get<0>(std::forward<P>(p)), std::get<1>(std::forward<P>(p)));
}

namespace detail {
[[noreturn]] void traversedValueUsed();
[[noreturn]] void sequencedValueUsed();
} // namespace detail

// An action of the applicative G whose value is never used: combining runs both in order.
template <class G>
struct Traversed {
    App<G, Lazy<Unit>> getTraversed;
};
// The same for a monad, combined with bind.
template <class M>
struct Sequenced {
    App<M, Lazy<Unit>> getSequenced;
};
// A function from an optional accumulator to an accumulator: the semigroup behind the
// non-empty right and left folds.
template <class B>
struct FromMaybe {
    std::function<B(std::optional<B>)> appFromMaybe;
};
// A strict optional value: building SJust evaluates its field (C++ values always are).
template <class A>
using SMaybe = std::optional<A>;

namespace detail {
template <class G>
App<G, Lazy<Unit>> discardValue(auto&& action) {
    return App<G, Lazy<Unit>>(FunctorInstance<G>::fmap([](auto&&) { return Lazy<Unit>::ready(Unit{}); }, std::forward<decltype(action)>(action)));
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
// List functions with an offset

namespace detail {
template <class T>
struct IsLazyList : std::false_type {};
template <class A>
struct IsLazyList<List<A>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class A>
struct IsVector<std::vector<A>> : std::true_type {};

// f(off, x0), f(off + 1, x1), ... while f returns true.
template <class A, class Fn>
bool eachListOff(Int off, const std::vector<A>& xs, Fn&& f) {
    for (const A& x : xs)
        if (!f(off++, x)) return false;
    return true;
}
template <class A, class Fn>
bool eachListOff(Int off, const List<A>& xs, Fn&& f) {
    List<A> cur = xs;
    for (;;) {
        const auto& s = cur.uncons();
        if (!s) return true;
        if (!f(off++, s->first)) return false;
        List<A> next = s->second;
        cur = std::move(next);
    }
}

template <class B, class Fn, class A>
B ifoldrLazyList(std::shared_ptr<Fn> f, Lazy<B> z, List<A> xs, Int off) {
    const auto& s = xs.uncons();
    if (!s) return *z;
    List<A> rest = s->second;
    return (*f)(off, s->first, Lazy<B>([f, z, rest = std::move(rest), off]() { return ifoldrLazyList<B>(f, z, rest, off + 1); }));
}

template <class Fn, class A, class B = std::decay_t<std::invoke_result_t<Fn&, Int, const A&>>>
List<B> imapLazyList(std::shared_ptr<Fn> f, List<A> xs, Int off) {
    return List<B>::defer([f = std::move(f), xs = std::move(xs), off]() -> List<B> {
        const auto& s = xs.uncons();
        if (!s) return List<B>();
        return List<B>::cons((*f)(off, s->first), imapLazyList<Fn, A, B>(f, s->second, off + 1));
    });
}
} // namespace detail

// The pure form: f(off + k, xk) for every element, in order; lazy for qz::List.
template <class Fn, class A>
auto imapListOff(Int off, Fn&& f, const std::vector<A>& xs) {
    std::vector<std::decay_t<std::invoke_result_t<Fn&, Int, const A&>>> out;
    out.reserve(xs.size());
    for (const A& x : xs) out.push_back(f(off++, x));
    return out;
}
template <class Fn, class A>
auto imapListOff(Int off, Fn&& f, const List<A>& xs) {
    return detail::imapLazyList(std::make_shared<std::decay_t<Fn>>(std::forward<Fn>(f)), xs, off);
}

// f(off, x0, f(off + 1, x1, ... z)): from the right in a loop for a plain z; the lazy right
// fold for a qz::Lazy z.
template <class Fn, class B, class A>
B ifoldrListOff(Int off, Fn&& f, B z, const std::vector<A>& xs) {
    for (std::size_t k = xs.size(); k-- > 0;) z = f(off + static_cast<Int>(k), xs[k], std::move(z));
    return z;
}
template <class Fn, class B, class A>
B ifoldrListOff(Int off, Fn&& f, Lazy<B> z, const List<A>& xs) {
    return detail::ifoldrLazyList<B>(std::make_shared<std::decay_t<Fn>>(std::forward<Fn>(f)), std::move(z), xs, off);
}
template <class Fn, class B, class A>
B ifoldrListOff(Int off, Fn&& f, B z, const List<A>& xs) {
    std::vector<const A*> ps;
    // The pointers stay valid: xs holds every cell while the fold runs.
    detail::eachListOff(0, xs, [&](Int, const A& x) {
        ps.push_back(&x);
        return true;
    });
    for (std::size_t k = ps.size(); k-- > 0;) z = f(off + static_cast<Int>(k), *ps[k], std::move(z));
    return z;
}

// The strict left fold: each f(i, acc, x) computed before the next element; constant stack.
template <class Fn, class B, class Xs>
    requires detail::IsVector<Xs>::value || detail::IsLazyList<Xs>::value
B ifoldl_ListOff(Int off, Fn&& f, B z, const Xs& xs) {
    detail::eachListOff(off, xs, [&](Int i, const auto& x) {
        z = f(i, std::move(z), x);
        return true;
    });
    return z;
}

namespace detail {
// The values f(i, x) of `each`, combined as f(i0, x0) <> (f(i1, x1) <> (... <> mempty)), so a
// floating sum rounds as the right-nested fold does. A monoid that appends in place (strings,
// vectors: exactly associative) is accumulated from the left instead, in one buffer.
template <class M, class Each>
M foldMapRight(Each&& each) {
    M acc = mempty<M>();
    if constexpr (requires(M& a, const M& b) { MonoidInstance<M>::appendTo(a, b); }) {
        each([&](M v) { MonoidInstance<M>::appendTo(acc, v); });
    } else {
        std::vector<M> parts;
        each([&](M v) { parts.push_back(std::move(v)); });
        for (std::size_t k = parts.size(); k-- > 0;) acc = MonoidInstance<M>::mappend(parts[k], acc);
    }
    return acc;
}
} // namespace detail

// f(off, x0) <> (f(off + 1, x1) <> (... <> mempty)), the values computed first to last.
template <class M, class Fn, class Xs>
    requires detail::IsVector<Xs>::value || detail::IsLazyList<Xs>::value
M ifoldMapListOff(Int off, Fn&& f, const Xs& xs) {
    return detail::foldMapRight<M>([&](auto&& put) {
        detail::eachListOff(off, xs, [&](Int i, const auto& x) {
            put(M(f(i, x)));
            return true;
        });
    });
}

namespace detail {
// The applicative of f's actions when the caller names none.
struct DeduceG {};
// By specialisation, so that a named G never asks for the tag of f's result (it may have none).
template <class G, class Fn, class I, class T>
struct ITraverseTagTrait {
    using type = G;
};
template <class Fn, class I, class T>
struct ITraverseTagTrait<DeduceG, Fn, I, T> {
    using type = TagOf<std::decay_t<std::invoke_result_t<Fn&, const I&, const ElemOf<T>&>>>;
};
template <class G, class Fn, class I, class T>
using ITraverseTag = typename ITraverseTagTrait<G, Fn, I, T>::type;
} // namespace detail

// The effects of f(off, x0), f(off + 1, x1), ... in order, rebuilt into a list of the results;
// one pass, the results collected into one vector.
template <class G, class Fn, class Xs>
    requires detail::IsVector<Xs>::value || detail::IsLazyList<Xs>::value
auto itraverseListOff(Int off, Fn&& f, const Xs& xs) {
    using F = TagOf<Xs>;
    return TraversableInstance<F>::template traverse<G>([&f, i = off](const ElemOf<Xs>& x) mutable { return f(i++, x); }, xs);
}

// ---------------------------------------------------------------------------------------------
// Walking a container: through its table's ieach where it has one, else through its ifoldMap

namespace detail {
template <class T>
inline constexpr bool alwaysFalse = false;
struct EachProbe {
    template <class I, class X>
    bool operator()(const I&, const X&) const;
};
// Whether F's table walks its elements itself (the defaults give no ieach of their own).
template <class F, class T>
concept HasOwnEach = requires(const T& t, EachProbe& g) { FoldableWithIndexInstance<F>::ieach(t, g); };

// The lazy right fold over a walk that can only be run from the start (an instance's ieach):
// the entries are gathered in windows that double, each a walk that skips what the earlier ones
// gathered and stops at the window's end; the rest past a window is walked when a step forces
// it. A step that does not force its rest ends the fold there, over an endless container too,
// and a fold forced to its end walks O(n) entries in all. Entries are copies (a walk may lend
// temporaries), kept where growing the store leaves them in place.
template <class I, class T, class Ix, class B, class G>
struct WindowedRight : std::enable_shared_from_this<WindowedRight<I, T, Ix, B, G>> {
    using E = ElemOf<T>;
    T held;
    G g;
    Lazy<B> z;
    std::mutex m;
    std::deque<std::pair<Ix, E>> got;
    bool ended = false;

    WindowedRight(const T& t, G f, Lazy<B> zz) : held(t), g(std::move(f)), z(std::move(zz)) {}
    // The k-th entry, walking further if need be; null past the end.
    const std::pair<Ix, E>* entry(std::size_t k) {
        std::lock_guard<std::mutex> lock(m);
        while (k >= got.size() && !ended) {
            const std::size_t skip = got.size(), stop = skip + std::max<std::size_t>(64, skip);
            std::size_t seen = 0;
            ended = I::ieach(held, [&](const Ix& i, const E& x) {
                if (seen++ < skip) return true;
                got.emplace_back(i, x);
                return got.size() < stop;
            });
        }
        return k < got.size() ? &got[k] : nullptr;
    }
    B at(std::size_t k) {
        const std::pair<Ix, E>* e = entry(k);
        if (!e) return *z;
        return g(e->first, e->second, Lazy<B>([self = this->shared_from_this(), k] {
                     return Stack::deep([&] { return self->at(k + 1); });
                 }));
    }
};

// The (index, element) pairs a table's ifoldMap hands out, copied in fold order: how a
// container whose table gives only ifoldMap (or only its itraverse) is walked.
template <class Ix, class E>
struct Visits {
    std::vector<std::pair<Ix, E>> items;
};
template <class F, class T>
auto visitsOf(const T& t) {
    using Ix = typename FoldableWithIndexInstance<F>::Index;
    using V = Visits<Ix, ElemOf<T>>;
    return FoldableWithIndexInstance<F>::template ifoldMap<V>(
        [](const Ix& i, const ElemOf<T>& x) { return V{{std::pair<Ix, ElemOf<T>>(i, x)}}; }, t);
}

// g(i, x) in order while it returns true.
template <class F, class T, class Fn>
bool eachOf(const T& t, Fn&& g) {
    if constexpr (HasOwnEach<F, T>) {
        return FoldableWithIndexInstance<F>::ieach(t, g);
    } else {
        const auto vs = visitsOf<F>(t);
        for (const auto& [i, x] : vs.items)
            if (!g(i, x)) return false;
        return true;
    }
}
// k of the (index, element) pairs in order, elements by pointer: into t, or into a copy that
// lives while k runs.
template <class F, class T, class K>
decltype(auto) withEntries(const T& t, K&& k) {
    using Ix = typename FoldableWithIndexInstance<F>::Index;
    std::vector<std::pair<Ix, const ElemOf<T>*>> ps;
    if constexpr (HasOwnEach<F, T>) {
        FoldableWithIndexInstance<F>::ieach(t, [&ps](const Ix& i, const ElemOf<T>& x) {
            ps.emplace_back(i, &x);
            return true;
        });
        return k(ps);
    } else {
        const auto vs = visitsOf<F>(t);
        ps.reserve(vs.items.size());
        for (const auto& e : vs.items) ps.emplace_back(e.first, &e.second);
        return k(ps);
    }
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Defaults

template <class F, class M, class Fn, class T>
M ifoldMapDefault(Fn&& f, const T& t);

template <class F>
struct FoldableWithIndexDefaults {
private:
    using I = FoldableWithIndexInstance<F>;

public:
    // f(i0, x0) <> (f(i1, x1) <> (... <> mempty)), the values computed first to last. A table
    // with no ieach of its own folds through its itraverse.
    template <class M, class Fn, class T>
    static M ifoldMap(Fn&& f, const T& t) {
        if constexpr (detail::HasOwnEach<F, T>) {
            return detail::foldMapRight<M>([&](auto&& put) {
                I::ieach(t, [&](const auto& i, const ElemOf<T>& x) {
                    put(M(f(i, x)));
                    return true;
                });
            });
        } else if constexpr (requires { typename TraversableWithIndexInstance<F>::Index; }) {
            return ifoldMapDefault<F, M>(std::forward<Fn>(f), t);
        } else {
            static_assert(detail::alwaysFalse<T>, "a FoldableWithIndexInstance needs ieach, ifoldMap or a TraversableWithIndexInstance");
        }
    }
    // ifoldl' of acc <> f(i, x) from mempty: from the left, every partial result computed.
    template <class M, class Fn, class T>
    static M ifoldMap_(Fn&& f, const T& t) {
        M acc = mempty<M>();
        detail::eachOf<F>(t, [&](const auto& i, const ElemOf<T>& x) {
            mappendTo(acc, M(f(i, x)));
            return true;
        });
        return acc;
    }
    template <class Fn, class B, class T>
    static B ifoldr(Fn&& f, B z, const T& t) {
        return detail::withEntries<F>(t, [&](const auto& ps) {
            for (std::size_t k = ps.size(); k-- > 0;) z = f(ps[k].first, *ps[k].second, std::move(z));
            return std::move(z);
        });
    }
    // The deferred parts read the elements of the fold's own copy of t (or of its elements).
    template <class Fn, class B, class T>
    static B ifoldr(Fn&& f, Lazy<B> z, const T& t) {
        using Ix = typename I::Index;
        if constexpr (detail::HasOwnEach<F, T>) {
            if (I::ieach(t, [](const auto&, const auto&) { return false; })) return *z;
            using Run = detail::WindowedRight<I, T, Ix, B, std::decay_t<Fn>>;
            auto run = std::make_shared<Run>(t, std::decay_t<Fn>(std::forward<Fn>(f)), std::move(z));
            return run->at(0);
        } else {
            using P = std::pair<Ix, ElemOf<T>>;
            auto vs = detail::visitsOf<F>(t);
            if (vs.items.empty()) return *z;
            return qz::detail::lazyFoldrHeld<const P*>(
                std::move(vs.items), [g = std::decay_t<Fn>(std::forward<Fn>(f))](const P* e, Lazy<B> rest) mutable { return g(e->first, e->second, std::move(rest)); },
                std::move(z), [](const std::vector<P>& held, std::vector<const P*>& out) {
                    for (const P& e : held) out.push_back(&e);
                });
        }
    }
    template <class Fn, class B, class T>
    static B ifoldr_(Fn&& f, B z, const T& t) {
        return I::ifoldr(std::forward<Fn>(f), std::move(z), t);
    }
    template <class Fn, class B, class T>
    static B ifoldl(Fn&& f, B z, const T& t) {
        detail::eachOf<F>(t, [&](const auto& i, const ElemOf<T>& x) {
            z = f(i, std::move(z), x);
            return true;
        });
        return z;
    }
    template <class Fn, class B, class T>
    static B ifoldl_(Fn&& f, B z, const T& t) {
        return I::ifoldl(std::forward<Fn>(f), std::move(z), t);
    }
};

// imap through itraverse at the identity effect.
template <class F, class Fn, class T>
auto imapDefault(Fn&& f, const T& t) {
    return TraversableWithIndexInstance<F>::template itraverse<IdentityM>(
               [&f](const auto& i, const ElemOf<T>& x) { return Data::Functor::Identity::Identity<std::decay_t<decltype(f(i, x))>>{f(i, x)}; }, t)
        .runIdentity;
}
// ifoldMap through itraverse at the constant effect over the monoid M.
template <class F, class M, class Fn, class T>
M ifoldMapDefault(Fn&& f, const T& t) {
    using C = Partial<Data::Functor::Const::ConstF, M>;
    return TraversableWithIndexInstance<F>::template itraverse<C>(
               [&f](const auto& i, const ElemOf<T>& x) { return Data::Functor::Const::Const<M, Unit>{M(f(i, x))}; }, t)
        .getConst;
}

template <class F>
struct FunctorWithIndexDefaults {
    template <class Fn, class T>
    static auto imap(Fn&& f, const T& t) {
        return imapDefault<F>(std::forward<Fn>(f), t);
    }
};

namespace detail {
// The applicative that numbers positions in the order its effects are sequenced: a value takes
// the next free position and gives the one after those it used, with its effect in G (a value
// of type R, an App<G, A>). A container's traverse at it numbers its elements however that
// traverse calls and copies the function it is given.
template <class G, class R>
struct Indexing {
    using value_type = ElemIn<G, R>;
    // Shared by copies: a combined value holds the two it combines.
    Closure<std::pair<Int, R>(Int)> run;
};
template <class G>
struct IndexingF {
    template <class A>
    using apply = Indexing<G, App<G, A>>;
};
} // namespace detail

} // namespace qz::WithIndex

namespace qz {

template <class G, class R>
struct TagOfTrait<WithIndex::detail::Indexing<G, R>> {
    using type = WithIndex::detail::IndexingF<G>;
};
template <class G>
struct FunctorInstance<WithIndex::detail::IndexingF<G>> : FunctorDefaults<WithIndex::detail::IndexingF<G>> {
    template <class Fn, class R>
    static auto fmap(Fn&& f, const WithIndex::detail::Indexing<G, R>& x) {
        using Fd = std::decay_t<Fn>;
        using S = std::decay_t<decltype(FunctorInstance<G>::fmap(std::declval<const Fd&>(), std::declval<const R&>()))>;
        return WithIndex::detail::Indexing<G, S>{[g = Fd(std::forward<Fn>(f)), x](Int i) {
            auto [j, a] = x.run(i);
            return std::pair<Int, S>(j, FunctorInstance<G>::fmap(g, a));
        }};
    }
};
template <class G>
struct ApplicativeInstance<WithIndex::detail::IndexingF<G>> : ApplicativeDefaults<WithIndex::detail::IndexingF<G>> {
    template <class A>
    static auto pure(A&& a) {
        using V = std::decay_t<A>;
        using S = std::decay_t<decltype(ApplicativeInstance<G>::pure(std::declval<const V&>()))>;
        return WithIndex::detail::Indexing<G, S>{[v = V(std::forward<A>(a))](Int i) { return std::pair<Int, S>(i, ApplicativeInstance<G>::pure(v)); }};
    }
    // A traverse sequences as many effects as it has elements, so a run nests as deep: it goes
    // on on a fresh stack where this one runs low.
    template <class RF, class RA>
    static auto ap(const WithIndex::detail::Indexing<G, RF>& ff, const WithIndex::detail::Indexing<G, RA>& x) {
        using S = std::decay_t<decltype(ApplicativeInstance<G>::ap(std::declval<const RF&>(), std::declval<const RA&>()))>;
        return WithIndex::detail::Indexing<G, S>{[ff, x](Int i) {
            return Stack::deep([&] {
                auto [j, g] = ff.run(i);
                auto [k, a] = x.run(j);
                return std::pair<Int, S>(k, ApplicativeInstance<G>::ap(g, a));
            });
        }};
    }
    template <class Fn, class RX, class RY>
    static auto liftA2(Fn f, const WithIndex::detail::Indexing<G, RX>& x, const WithIndex::detail::Indexing<G, RY>& y) {
        using S = std::decay_t<decltype(ApplicativeInstance<G>::liftA2(f, std::declval<const RX&>(), std::declval<const RY&>()))>;
        return WithIndex::detail::Indexing<G, S>{[f = std::move(f), x, y](Int i) {
            return Stack::deep([&] {
                auto [j, a] = x.run(i);
                auto [k, b] = y.run(j);
                return std::pair<Int, S>(k, ApplicativeInstance<G>::liftA2(f, a, b));
            });
        }};
    }
};

} // namespace qz

namespace qz::WithIndex {

// itraverse for Int indices: the container's own traverse at the indexing applicative,
// positions numbered 0, 1, 2, ... in the order its effects are sequenced.
template <class F>
struct TraversableWithIndexDefaults {
    template <class G, class Fn, class T>
    static auto itraverse(Fn&& f, const T& t) {
        auto numbered = TraversableInstance<F>::template traverse<detail::IndexingF<G>>(
            [&f](const ElemOf<T>& x) {
                using R = std::decay_t<std::invoke_result_t<Fn&, Int, const ElemOf<T>&>>;
                return detail::Indexing<G, R>{[&f, x](Int i) { return std::pair<Int, R>(i + 1, f(i, x)); }};
            },
            t);
        return numbered.run(0).second;
    }
    // For a container whose traverse calls its function once per element, in the order it
    // sequences their effects: a counter, with no closure per element.
    template <class G, class Fn, class T>
    static auto itraverseInOrder(Fn&& f, const T& t) {
        Int next = 0;
        return TraversableInstance<F>::template traverse<G>([&f, &next](const ElemOf<T>& x) { return f(next++, x); }, t);
    }
};

template <class F>
struct Foldable1WithIndexDefaults {
private:
    using I = FoldableWithIndexInstance<F>;

public:
    // first(i0, x0) then step(i, acc, x) for the rest, from the left.
    template <class Fn, class Step, class T>
    static auto ifoldlMap1_(Fn&& first, Step&& step, const T& t) {
        using B = std::decay_t<decltype(first(std::declval<const typename I::Index&>(), std::declval<const ElemOf<T>&>()))>;
        std::optional<B> acc;
        detail::eachOf<F>(t, [&](const auto& i, const ElemOf<T>& x) {
            if (!acc) acc.emplace(first(i, x));
            else acc.emplace(step(i, std::move(*acc), x));
            return true;
        });
        return std::move(*acc);
    }
    template <class Fn, class Step, class T>
    static auto ifoldlMap1(Fn&& first, Step&& step, const T& t) {
        return Foldable1WithIndexInstance<F>::ifoldlMap1_(std::forward<Fn>(first), std::forward<Step>(step), t);
    }
    // step(i0, x0, step(i1, x1, ... first(in, xn))), from the right in a loop; first alone on
    // one element.
    template <class Fn, class Step, class T>
    static auto ifoldrMap1(Fn&& first, Step&& step, const T& t) {
        using Ix = typename I::Index;
        using B = std::decay_t<decltype(first(std::declval<const Ix&>(), std::declval<const ElemOf<T>&>()))>;
        return detail::withEntries<F>(t, [&](const auto& ps) {
            std::size_t k = ps.size() - 1;
            B acc = first(ps[k].first, *ps[k].second);
            while (k-- > 0) acc = step(ps[k].first, *ps[k].second, std::move(acc));
            return acc;
        });
    }
    template <class Fn, class Step, class T>
    static auto ifoldrMap1_(Fn&& first, Step&& step, const T& t) {
        return Foldable1WithIndexInstance<F>::ifoldrMap1(std::forward<Fn>(first), std::forward<Step>(step), t);
    }
    template <class S, class Fn, class T>
    static S ifoldMap1(Fn&& f, const T& t) {
        return Foldable1WithIndexInstance<F>::ifoldrMap1([&f](const auto& i, const ElemOf<T>& x) { return S(f(i, x)); },
                                                         [&f](const auto& i, const ElemOf<T>& x, S m) {
                                                             return SemigroupInstance<S>::append(S(f(i, x)), m);
                                                         },
                                                         t);
    }
    template <class S, class Fn, class T>
    static S ifoldMap1_(Fn&& f, const T& t) {
        return Foldable1WithIndexInstance<F>::ifoldlMap1_([&f](const auto& i, const ElemOf<T>& x) { return S(f(i, x)); },
                                                          [&f](const auto& i, S acc, const ElemOf<T>& x) {
                                                              SemigroupInstance<S>::appendTo(acc, S(f(i, x)));
                                                              return acc;
                                                          },
                                                          t);
    }
};

namespace detail {
// A container with no element: the folds give mempty or the start value, itraverse pure of the
// node with its constant kept.
template <class Tag>
struct NoElementFunctor {
    using Index = Void;
    template <class Fn, class X>
    static auto imap(Fn&&, const X& x) {
        // No element, so the function is never called.
        using B = std::decay_t<std::invoke_result_t<Fn&, const Void&, const ElemOf<X>&>>;
        return FunctorInstance<Tag>::fmap([](const auto&) -> B { __builtin_unreachable(); }, x);
    }
};
template <class Tag>
struct NoElementFoldable : FoldableWithIndexDefaults<Tag> {
    using Index = Void;
    template <class X, class Fn>
    static bool ieach(const X&, Fn&&) {
        return true;
    }
};
template <class Tag>
struct NoElementTraversable {
    using Index = Void;
    template <class H, class Fn, class X>
    static auto itraverse(Fn&&, const X& x) {
        using B = ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const Void&, const ElemOf<X>&>>>;
        return TraversableInstance<Tag>::template traverse<H>([](const auto&) -> App<H, B> { __builtin_unreachable(); }, x);
    }
};
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Free functions, deducing the tag from the container

template <class Fn, class T>
    requires FunctorWithIndex<TagOf<std::decay_t<T>>>
auto imap(Fn&& f, const T& t) {
    return FunctorWithIndexInstance<TagOf<std::decay_t<T>>>::imap(std::forward<Fn>(f), t);
}
template <class T, class Fn>
    requires FoldableWithIndex<TagOf<std::decay_t<T>>>
bool ieach(const T& t, Fn&& f) {
    return detail::eachOf<TagOf<std::decay_t<T>>>(t, std::forward<Fn>(f));
}
template <class M, class Fn, class T>
    requires FoldableWithIndex<TagOf<std::decay_t<T>>>
M ifoldMap(Fn&& f, const T& t) {
    return FoldableWithIndexInstance<TagOf<std::decay_t<T>>>::template ifoldMap<M>(std::forward<Fn>(f), t);
}
template <class M, class Fn, class T>
    requires FoldableWithIndex<TagOf<std::decay_t<T>>>
M ifoldMap_(Fn&& f, const T& t) {
    return FoldableWithIndexInstance<TagOf<std::decay_t<T>>>::template ifoldMap_<M>(std::forward<Fn>(f), t);
}
template <class Fn, class B, class T>
    requires FoldableWithIndex<TagOf<std::decay_t<T>>>
auto ifoldr(Fn&& f, B z, const T& t) {
    return FoldableWithIndexInstance<TagOf<std::decay_t<T>>>::ifoldr(std::forward<Fn>(f), std::move(z), t);
}
template <class Fn, class B, class T>
    requires FoldableWithIndex<TagOf<std::decay_t<T>>>
B ifoldr_(Fn&& f, B z, const T& t) {
    return FoldableWithIndexInstance<TagOf<std::decay_t<T>>>::ifoldr_(std::forward<Fn>(f), std::move(z), t);
}
template <class Fn, class B, class T>
    requires FoldableWithIndex<TagOf<std::decay_t<T>>>
B ifoldl(Fn&& f, B z, const T& t) {
    return FoldableWithIndexInstance<TagOf<std::decay_t<T>>>::ifoldl(std::forward<Fn>(f), std::move(z), t);
}
template <class Fn, class B, class T>
    requires FoldableWithIndex<TagOf<std::decay_t<T>>>
B ifoldl_(Fn&& f, B z, const T& t) {
    return FoldableWithIndexInstance<TagOf<std::decay_t<T>>>::ifoldl_(std::forward<Fn>(f), std::move(z), t);
}
template <class G = detail::DeduceG, class Fn, class T>
    requires TraversableWithIndex<TagOf<std::decay_t<T>>>
auto itraverse(Fn&& f, const T& t) {
    using F = TagOf<std::decay_t<T>>;
    using Ix = typename TraversableWithIndexInstance<F>::Index;
    return TraversableWithIndexInstance<F>::template itraverse<detail::ITraverseTag<G, Fn, Ix, T>>(std::forward<Fn>(f), t);
}
template <class S, class Fn, class T>
    requires Foldable1WithIndex<TagOf<std::decay_t<T>>>
S ifoldMap1(Fn&& f, const T& t) {
    return Foldable1WithIndexInstance<TagOf<std::decay_t<T>>>::template ifoldMap1<S>(std::forward<Fn>(f), t);
}
template <class S, class Fn, class T>
    requires Foldable1WithIndex<TagOf<std::decay_t<T>>>
S ifoldMap1_(Fn&& f, const T& t) {
    return Foldable1WithIndexInstance<TagOf<std::decay_t<T>>>::template ifoldMap1_<S>(std::forward<Fn>(f), t);
}
template <class Fn, class Step, class T>
    requires Foldable1WithIndex<TagOf<std::decay_t<T>>>
auto ifoldrMap1(Fn&& first, Step&& step, const T& t) {
    return Foldable1WithIndexInstance<TagOf<std::decay_t<T>>>::ifoldrMap1(std::forward<Fn>(first), std::forward<Step>(step), t);
}
template <class Fn, class Step, class T>
    requires Foldable1WithIndex<TagOf<std::decay_t<T>>>
auto ifoldrMap1_(Fn&& first, Step&& step, const T& t) {
    return Foldable1WithIndexInstance<TagOf<std::decay_t<T>>>::ifoldrMap1_(std::forward<Fn>(first), std::forward<Step>(step), t);
}
template <class Fn, class Step, class T>
    requires Foldable1WithIndex<TagOf<std::decay_t<T>>>
auto ifoldlMap1(Fn&& first, Step&& step, const T& t) {
    return Foldable1WithIndexInstance<TagOf<std::decay_t<T>>>::ifoldlMap1(std::forward<Fn>(first), std::forward<Step>(step), t);
}
template <class Fn, class Step, class T>
    requires Foldable1WithIndex<TagOf<std::decay_t<T>>>
auto ifoldlMap1_(Fn&& first, Step&& step, const T& t) {
    return Foldable1WithIndexInstance<TagOf<std::decay_t<T>>>::ifoldlMap1_(std::forward<Fn>(first), std::forward<Step>(step), t);
}

} // namespace qz::WithIndex

// The semigroups of the wrapper types: `<>` runs both actions, left first.
// Operands handed over as temporaries are moved into the result, so a chain grown one action
// at a time is never copied.
template <class G>
struct qz::SemigroupInstance<qz::WithIndex::Traversed<G>> : qz::SemigroupDefaults<qz::WithIndex::Traversed<G>> {
    static qz::WithIndex::Traversed<G> append(const qz::WithIndex::Traversed<G>& a, const qz::WithIndex::Traversed<G>& b) {
        return {qz::App<G, qz::Lazy<qz::Unit>>(qz::ApplicativeInstance<G>::then_(a.getTraversed, b.getTraversed))};
    }
    static qz::WithIndex::Traversed<G> append(qz::WithIndex::Traversed<G>&& a, qz::WithIndex::Traversed<G>&& b) {
        return {qz::App<G, qz::Lazy<qz::Unit>>(qz::ApplicativeInstance<G>::then_(std::move(a.getTraversed), std::move(b.getTraversed)))};
    }
};
template <class G>
struct qz::MonoidInstance<qz::WithIndex::Traversed<G>> {
    static qz::WithIndex::Traversed<G> mempty() {
        return {qz::App<G, qz::Lazy<qz::Unit>>(
            qz::ApplicativeInstance<G>::pure(qz::Lazy<qz::Unit>([]() -> qz::Unit { qz::WithIndex::detail::traversedValueUsed(); })))};
    }
    static qz::WithIndex::Traversed<G> mappend(const qz::WithIndex::Traversed<G>& a, const qz::WithIndex::Traversed<G>& b) {
        return qz::SemigroupInstance<qz::WithIndex::Traversed<G>>::append(a, b);
    }
};
template <class M>
struct qz::SemigroupInstance<qz::WithIndex::Sequenced<M>> : qz::SemigroupDefaults<qz::WithIndex::Sequenced<M>> {
    static qz::WithIndex::Sequenced<M> append(const qz::WithIndex::Sequenced<M>& a, const qz::WithIndex::Sequenced<M>& b) {
        return {qz::App<M, qz::Lazy<qz::Unit>>(qz::MonadInstance<M>::bind(a.getSequenced, [b](const qz::Lazy<qz::Unit>&) { return b.getSequenced; }))};
    }
    static qz::WithIndex::Sequenced<M> append(qz::WithIndex::Sequenced<M>&& a, qz::WithIndex::Sequenced<M>&& b) {
        return {qz::App<M, qz::Lazy<qz::Unit>>(qz::MonadInstance<M>::bind(
            std::move(a.getSequenced), [n = std::move(b.getSequenced)](const qz::Lazy<qz::Unit>&) { return n; }))};
    }
};
template <class M>
struct qz::MonoidInstance<qz::WithIndex::Sequenced<M>> {
    static qz::WithIndex::Sequenced<M> mempty() {
        return {qz::App<M, qz::Lazy<qz::Unit>>(
            qz::ApplicativeInstance<M>::pure(qz::Lazy<qz::Unit>([]() -> qz::Unit { qz::WithIndex::detail::sequencedValueUsed(); })))};
    }
    static qz::WithIndex::Sequenced<M> mappend(const qz::WithIndex::Sequenced<M>& a, const qz::WithIndex::Sequenced<M>& b) {
        return qz::SemigroupInstance<qz::WithIndex::Sequenced<M>>::append(a, b);
    }
};
// The visited pairs of a walk through ifoldMap, in fold order.
template <class Ix, class E>
struct qz::MonoidInstance<qz::WithIndex::detail::Visits<Ix, E>> {
    using V = qz::WithIndex::detail::Visits<Ix, E>;
    static V mempty() {
        return {};
    }
    static V mappend(const V& a, const V& b) {
        V r = a;
        appendTo(r, b);
        return r;
    }
    static void appendTo(V& acc, const V& b) {
        acc.items.insert(acc.items.end(), b.items.begin(), b.items.end());
    }
};
// g <> h takes m to g(h(m)): the right fold's step nesting.
template <class B>
struct qz::SemigroupInstance<qz::WithIndex::FromMaybe<B>> : qz::SemigroupDefaults<qz::WithIndex::FromMaybe<B>> {
    static qz::WithIndex::FromMaybe<B> append(const qz::WithIndex::FromMaybe<B>& g, const qz::WithIndex::FromMaybe<B>& h) {
        return {[g, h](std::optional<B> m) { return g.appFromMaybe(std::optional<B>(h.appFromMaybe(std::move(m)))); }};
    }
};

// The instances for the runtime's types, the containers and the functor combinators: wherever the
// classes can be named, so can those tables.
#include "WithIndex/Combinators.hpp"
#include "WithIndex/Containers.hpp"
#include "WithIndex/Instances.hpp"
