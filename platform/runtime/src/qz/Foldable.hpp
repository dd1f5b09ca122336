#pragma once
// The Foldable class as an instance table keyed by a constructor tag (see qz/Functor.hpp):
//
//   FoldableInstance<F>: each(t, f)       calls f(const A&) on the elements in order while it
//                                          returns true; false if f stopped it (the one method
//                                          an instance must give; the references live as long
//                                          as t, unless the table says otherwise below)
//                        eachRev(t, f)    the same from the last element (optional)
//                        eachLendsTemporaries  true where each makes the elements it hands f
//                                          for that call alone, so that they are gone once f
//                                          returns (optional, false when absent)
//                        fold(t), foldMap<M>(f, t), foldMap_<M>(f, t), foldr(f, z, t), foldr_(f, z, t),
//                        foldrLazy(f, Lazy z, t), foldl(f, z, t), foldl_(f, z, t),
//                        foldr1(f, t), foldl1(f, t), toList(t), null(t), length(t),
//                        elem(x, t), maximum(t), minimum(t), sum(t), product(t)
//
// FoldableDefaults<F> builds every method but each from each (and eachRev). The folds run in
// loops: nothing recurses to a depth that grows with the structure. A right fold whose start
// value is a qz::Lazy is the lazy right fold: f(x, rest) receives the rest of the fold as a
// qz::Lazy, so a step that does not force it ends the fold there (on an infinite qz::List
// too). Forcing rest nests one call per element forced, continued on a fresh stack when the
// thread's runs low (qz/Lazy.hpp), so a fold that forces all of a long structure is a plain
// right fold. The rest holds what it reads (the default holds its own copy of the structure,
// or the structure moved in), so it may be forced after the structure is gone. An empty
// structure makes foldr1, foldl1, maximum and minimum raise "<name>: empty structure" without
// a call stack. maximum keeps the earlier of equal elements (the accumulator stays when it is
// >= the element), minimum likewise with <=.
//
// Code that reads elements after the walk has moved on (the backward walk of a table with no
// eachRev, the lazy right fold, foldrMap1, Reverse) keeps them in HeldElements: by address,
// at no cost, for the tables whose references live as long as the structure, and by copy for
// those whose walk lends temporaries (a structure computed as it is walked, which keeps no
// cells). eachBackward walks from the last element through eachRev or through those.
//
// Free functions dispatch by the tag of the structure: the methods, and traverse_, for_,
// sequenceA_, mapM_, forM_, sequence_, foldrM, foldlM, concatMap, concat, and_, or_, any,
// all, find, notElem, maximumBy, minimumBy, asum. Instances: finite and lazy lists, non-empty
// lists, optional values, Either (the Right value), pairs (the second component), Identity,
// Dual.
#include "qz/Exception.hpp"
#include "qz/Functor.hpp"
#include "qz/Lazy.hpp"
#include "qz/Monoid.hpp"
#include "qz/Types.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz {

template <class F>
struct FoldableInstance;
template <class F>
concept Foldable = requires { sizeof(FoldableInstance<F>); };
// A structure (a type, not a tag) with a tag and a Foldable table for it.
template <class T>
concept FoldableValue = requires { typename TagOfTrait<std::decay_t<T>>::type; } && Foldable<TagOf<std::decay_t<T>>>;

namespace detail {
template <class F>
consteval bool lendsTemporaries() {
    if constexpr (requires { FoldableInstance<F>::eachLendsTemporaries; })
        return FoldableInstance<F>::eachLendsTemporaries;
    else
        return false;
}
} // namespace detail
// Whether the references F's walk hands out live only during the callback.
template <class F>
inline constexpr bool eachLendsTemporaries = detail::lendsTemporaries<F>();

// The elements of a structure with F's table, in order, kept to be read after the walk: each
// slot is the element's address, or a copy of it where F's walk lends temporaries.
template <class F, class E>
class HeldElements {
public:
    static constexpr bool copies = eachLendsTemporaries<F>;
    using Slot = std::conditional_t<copies, E, const E*>;
    static Slot hold(const E& x) {
        if constexpr (copies)
            return x;
        else
            return &x;
    }
    static const E& read(const Slot& s) noexcept {
        if constexpr (copies)
            return s;
        else
            return *s;
    }

    HeldElements() = default;
    template <class T>
    explicit HeldElements(const T& t) {
        FoldableInstance<F>::each(t, [this](const E& x) {
            slots_.push_back(hold(x));
            return true;
        });
    }
    std::size_t size() const noexcept { return slots_.size(); }
    bool empty() const noexcept { return slots_.empty(); }
    const E& operator[](std::size_t i) const noexcept { return read(slots_[i]); }
    const std::vector<Slot>& slots() const& noexcept { return slots_; }
    std::vector<Slot> slots() && noexcept { return std::move(slots_); }

private:
    std::vector<Slot> slots_;
};

// f on t's elements from the last while it returns true; false if f stopped it.
template <class F, class T, class Fn>
bool eachBackward(const T& t, Fn&& f) {
    if constexpr (requires { FoldableInstance<F>::eachRev(t, f); }) {
        return FoldableInstance<F>::eachRev(t, f);
    } else {
        const HeldElements<F, ElemOf<T>> xs(t);
        for (std::size_t i = xs.size(); i-- > 0;)
            if (!f(xs[i])) return false;
        return true;
    }
}

namespace detail {
// "<method>: empty structure", without a call stack.
[[noreturn]] void emptyStructure(const char* method);

// The lazy right fold over the entries of a structure it holds itself (a copy of the caller's,
// or the caller's moved in): step i applies f to entry i and the deferred fold from i + 1. The
// entries point into that structure, so deferred parts that outlive the call stay valid.
template <class T, class Entry, class B, class Fn>
struct LazyRight : std::enable_shared_from_this<LazyRight<T, Entry, B, Fn>> {
    T held;
    std::vector<Entry> entries;
    Fn f;
    Lazy<B> z;
    template <class U>
    LazyRight(U&& t, Fn g, Lazy<B> zz) : held(std::forward<U>(t)), f(std::move(g)), z(std::move(zz)) {}
    B at(std::size_t i) {
        if (i == entries.size()) return *z;
        return f(entries[i], Lazy<B>([self = this->shared_from_this(), i] { return self->at(i + 1); }));
    }
};
// f(entry 0, rest) over the structure t, held by the fold; collect(held, entries) lists the
// entries. An empty list gives z.
template <class Entry, class B, class T, class Fn, class Collect>
B lazyFoldrHeld(T&& t, Fn&& f, Lazy<B> z, Collect&& collect) {
    using Run = LazyRight<std::remove_cvref_t<T>, Entry, B, std::decay_t<Fn>>;
    auto run = std::make_shared<Run>(std::forward<T>(t), std::forward<Fn>(f), std::move(z));
    collect(std::as_const(run->held), run->entries);
    return run->at(0);
}

// The lazy right fold over at(0) .. at(n - 1), for containers reached by index: at owns what
// it reads (a copy of the container's handle), so thunks that outlive the call stay valid.
template <class B, class At, class Fn>
struct LazyRightAt : std::enable_shared_from_this<LazyRightAt<B, At, Fn>> {
    At get;
    Int n;
    Fn f;
    Lazy<B> z;
    LazyRightAt(At a, Int k, Fn g, Lazy<B> zz) : get(std::move(a)), n(k), f(std::move(g)), z(std::move(zz)) {}
    B from(Int i) {
        if (i >= n) return *z;
        return f(get(i), Lazy<B>([self = this->shared_from_this(), i] { return self->from(i + 1); }));
    }
};
} // namespace detail

// f(at(0), rest) with rest the deferred fold of at(1) .. at(n - 1) and then z: a step that does
// not force its rest ends the fold there.
template <class B, class At, class Fn>
B lazyFoldrAt(At at, Int n, Fn&& f, Lazy<B> z) {
    if (n <= 0) return *z;
    auto run = std::make_shared<detail::LazyRightAt<B, At, std::decay_t<Fn>>>(std::move(at), n, std::forward<Fn>(f), std::move(z));
    return run->from(0);
}

template <class F>
struct FoldableDefaults {
private:
    using I = FoldableInstance<F>;
    template <class T, class Fn>
    static void backward(const T& t, Fn&& f) {
        eachBackward<F>(t, f);
    }

public:
    template <class Fn, class B, class T>
    static B foldl_(Fn&& f, B z, const T& t) {
        I::each(t, [&](const ElemOf<T>& x) {
            z = f(std::move(z), x);
            return true;
        });
        return z;
    }
    template <class Fn, class B, class T>
    static B foldl(Fn&& f, B z, const T& t) {
        return I::foldl_(std::forward<Fn>(f), std::move(z), t);
    }
    template <class Fn, class B, class T>
    static B foldr(Fn&& f, B z, const T& t) {
        backward(t, [&](const ElemOf<T>& x) {
            z = f(x, std::move(z));
            return true;
        });
        return z;
    }
    template <class Fn, class B, class T>
    static B foldr_(Fn&& f, B z, const T& t) {
        return I::foldr(std::forward<Fn>(f), std::move(z), t);
    }
    // The deferred parts read the elements of the fold's own copy of t (t itself when moved in),
    // or copies of them where the walk lends temporaries.
    template <class Fn, class B, class T>
    static B foldrLazy(Fn&& f, Lazy<B> z, T&& t) {
        using E = ElemOf<std::remove_cvref_t<T>>;
        using H = HeldElements<F, E>;
        using Slot = typename H::Slot;
        if (I::null(t)) return *z;
        return detail::lazyFoldrHeld<Slot>(
            std::forward<T>(t),
            [g = std::decay_t<Fn>(std::forward<Fn>(f))](const Slot& x, Lazy<B> rest) mutable { return g(H::read(x), std::move(rest)); },
            std::move(z), [](const std::remove_cvref_t<T>& held, std::vector<Slot>& out) { out = H(held).slots(); });
    }
    // foldr (mappend . f) mempty: nested from the right, so a floating sum rounds as the class
    // says. A monoid that appends in place (strings, vectors: exactly associative) is
    // accumulated from the left instead, in one buffer.
    template <class M, class Fn, class T>
    static M foldMap(Fn&& f, const T& t) {
        M acc = mempty<M>();
        if constexpr (requires(M& a, const M& b) { MonoidInstance<M>::appendTo(a, b); }) {
            I::each(t, [&](const ElemOf<T>& x) {
                MonoidInstance<M>::appendTo(acc, M(f(x)));
                return true;
            });
        } else {
            std::vector<M> parts;
            I::each(t, [&](const ElemOf<T>& x) {
                parts.push_back(M(f(x)));
                return true;
            });
            for (std::size_t i = parts.size(); i-- > 0;) acc = MonoidInstance<M>::mappend(parts[i], acc);
        }
        return acc;
    }
    // foldl' (\acc x -> acc <> f x) mempty: from the left, in place where the monoid allows.
    template <class M, class Fn, class T>
    static M foldMap_(Fn&& f, const T& t) {
        M acc = mempty<M>();
        I::each(t, [&](const ElemOf<T>& x) {
            mappendTo(acc, M(f(x)));
            return true;
        });
        return acc;
    }
    template <class T>
    static ElemOf<T> fold(const T& t) {
        return I::template foldMap<ElemOf<T>>([](const ElemOf<T>& x) -> const ElemOf<T>& { return x; }, t);
    }
    template <class Fn, class T>
    static ElemOf<T> foldr1(Fn&& f, const T& t) {
        using E = ElemOf<T>;
        if constexpr (std::is_invocable_v<Fn&, const E&, Lazy<E>>) {
            // A step that takes the rest deferred: the lazy right fold, so a step that does not
            // force its rest ends the walk there, on an endless container too. Each position
            // answers whether anything follows it before its value is asked for.
            using B = std::optional<Lazy<E>>;
            auto g = std::make_shared<std::decay_t<Fn>>(std::forward<Fn>(f));
            B top = I::foldrLazy(
                [g](const E& x, Lazy<B> rest) -> B {
                    return B(Lazy<E>([g, x, rest = std::move(rest)]() -> E {
                        return Stack::deep([&]() -> E {
                            const B& next = *rest;
                            if (!next) return x;
                            return (*g)(x, *next);
                        });
                    }));
                },
                Lazy<B>::ready(B()), t);
            if (!top) detail::emptyStructure("foldr1");
            return **top;
        } else {
            std::optional<E> acc;
            backward(t, [&](const E& x) {
                if (acc)
                    acc = f(x, std::move(*acc));
                else
                    acc.emplace(x);
                return true;
            });
            if (!acc) detail::emptyStructure("foldr1");
            return std::move(*acc);
        }
    }
    template <class Fn, class T>
    static ElemOf<T> foldl1(Fn&& f, const T& t) {
        std::optional<ElemOf<T>> acc;
        I::each(t, [&](const ElemOf<T>& x) {
            if (acc)
                acc = f(std::move(*acc), x);
            else
                acc.emplace(x);
            return true;
        });
        if (!acc) detail::emptyStructure("foldl1");
        return std::move(*acc);
    }
    template <class T>
    static std::vector<ElemOf<T>> toList(const T& t) {
        std::vector<ElemOf<T>> out;
        I::each(t, [&out](const ElemOf<T>& x) {
            out.push_back(x);
            return true;
        });
        return out;
    }
    template <class T>
    static bool null(const T& t) {
        return I::each(t, [](const ElemOf<T>&) { return false; });
    }
    template <class T>
    static Int length(const T& t) {
        Int n = 0;
        I::each(t, [&n](const ElemOf<T>&) {
            ++n;
            return true;
        });
        return n;
    }
    template <class T>
    static bool elem(const ElemOf<T>& x, const T& t) {
        return !I::each(t, [&x](const ElemOf<T>& y) { return !(x == y); });
    }
    template <class T>
    static ElemOf<T> maximum(const T& t) {
        std::optional<ElemOf<T>> acc;
        I::each(t, [&acc](const ElemOf<T>& x) {
            if (!acc || !(*acc >= x)) acc = x;
            return true;
        });
        if (!acc) detail::emptyStructure("maximum");
        return std::move(*acc);
    }
    template <class T>
    static ElemOf<T> minimum(const T& t) {
        std::optional<ElemOf<T>> acc;
        I::each(t, [&acc](const ElemOf<T>& x) {
            if (!acc || !(*acc <= x)) acc = x;
            return true;
        });
        if (!acc) detail::emptyStructure("minimum");
        return std::move(*acc);
    }
    template <class T>
    static ElemOf<T> sum(const T& t) {
        ElemOf<T> acc(0);
        I::each(t, [&acc](const ElemOf<T>& x) {
            acc = acc + x;
            return true;
        });
        return acc;
    }
    template <class T>
    static ElemOf<T> product(const T& t) {
        ElemOf<T> acc(1);
        I::each(t, [&acc](const ElemOf<T>& x) {
            acc = acc * x;
            return true;
        });
        return acc;
    }
};

// ---------------------------------------------------------------------------------------------
// The methods as free functions

template <class T>
using FoldableOf = FoldableInstance<TagOf<std::decay_t<T>>>;

template <class T, class Fn>
    requires Foldable<TagOf<T>>
bool each(const T& t, Fn&& f) {
    return FoldableOf<T>::each(t, std::forward<Fn>(f));
}
// foldMap f t, in the monoid f returns (or M given first).
template <class M = void, class Fn, class T>
    requires Foldable<TagOf<T>>
auto foldMap(Fn&& f, const T& t) {
    using R = std::conditional_t<std::is_void_v<M>, std::decay_t<std::invoke_result_t<Fn&, const ElemOf<T>&>>, M>;
    return FoldableOf<T>::template foldMap<R>(std::forward<Fn>(f), t);
}
template <class M = void, class Fn, class T>
    requires Foldable<TagOf<T>>
auto foldMap_(Fn&& f, const T& t) {
    using R = std::conditional_t<std::is_void_v<M>, std::decay_t<std::invoke_result_t<Fn&, const ElemOf<T>&>>, M>;
    return FoldableOf<T>::template foldMap_<R>(std::forward<Fn>(f), t);
}
template <class T>
    requires Foldable<TagOf<T>>
ElemOf<T> fold(const T& t) {
    return FoldableOf<T>::fold(t);
}
// foldr f z t; with z a qz::Lazy, the lazy right fold (f gets the rest as a qz::Lazy).
template <class Fn, class B, class T>
    requires Foldable<TagOf<T>>
B foldr(Fn&& f, B z, const T& t) {
    return FoldableOf<T>::foldr(std::forward<Fn>(f), std::move(z), t);
}
template <class Fn, class B, class T>
    requires Foldable<TagOf<T>>
B foldr(Fn&& f, Lazy<B> z, const T& t) {
    return FoldableOf<T>::foldrLazy(std::forward<Fn>(f), std::move(z), t);
}
// A structure passed as an rvalue is moved into the lazy fold that reads it, not copied.
template <class Fn, class B, class T>
    requires(!std::is_reference_v<T> && Foldable<TagOf<T>>)
B foldr(Fn&& f, Lazy<B> z, T&& t) {
    return FoldableOf<T>::foldrLazy(std::forward<Fn>(f), std::move(z), std::move(t));
}
template <class Fn, class B, class T>
    requires Foldable<TagOf<T>>
B foldr_(Fn&& f, B z, const T& t) {
    return FoldableOf<T>::foldr_(std::forward<Fn>(f), std::move(z), t);
}
template <class Fn, class B, class T>
    requires Foldable<TagOf<T>>
B foldl(Fn&& f, B z, const T& t) {
    return FoldableOf<T>::foldl(std::forward<Fn>(f), std::move(z), t);
}
template <class Fn, class B, class T>
    requires Foldable<TagOf<T>>
B foldl_(Fn&& f, B z, const T& t) {
    return FoldableOf<T>::foldl_(std::forward<Fn>(f), std::move(z), t);
}
template <class Fn, class T>
    requires Foldable<TagOf<T>>
ElemOf<T> foldr1(Fn&& f, const T& t) {
    return FoldableOf<T>::foldr1(std::forward<Fn>(f), t);
}
template <class Fn, class T>
    requires Foldable<TagOf<T>>
ElemOf<T> foldl1(Fn&& f, const T& t) {
    return FoldableOf<T>::foldl1(std::forward<Fn>(f), t);
}
template <class T>
    requires Foldable<TagOf<T>>
auto toList(const T& t) {
    return FoldableOf<T>::toList(t);
}
template <class T>
    requires Foldable<TagOf<T>>
bool null(const T& t) {
    return FoldableOf<T>::null(t);
}
template <class T>
    requires Foldable<TagOf<T>>
Int length(const T& t) {
    return FoldableOf<T>::length(t);
}
template <class T>
    requires Foldable<TagOf<T>>
bool elem(const ElemOf<T>& x, const T& t) {
    return FoldableOf<T>::elem(x, t);
}
template <class T>
    requires Foldable<TagOf<T>>
bool notElem(const ElemOf<T>& x, const T& t) {
    return !FoldableOf<T>::elem(x, t);
}
template <class T>
    requires Foldable<TagOf<T>>
ElemOf<T> maximum(const T& t) {
    return FoldableOf<T>::maximum(t);
}
template <class T>
    requires Foldable<TagOf<T>>
ElemOf<T> minimum(const T& t) {
    return FoldableOf<T>::minimum(t);
}
template <class T>
    requires Foldable<TagOf<T>>
ElemOf<T> sum(const T& t) {
    return FoldableOf<T>::sum(t);
}
template <class T>
    requires Foldable<TagOf<T>>
ElemOf<T> product(const T& t) {
    return FoldableOf<T>::product(t);
}

// ---------------------------------------------------------------------------------------------
// Derived folds: each stops at the first element that decides the result.

template <class P, class T>
    requires Foldable<TagOf<T>>
bool any(P&& p, const T& t) {
    return !FoldableOf<T>::each(t, [&p](const ElemOf<T>& x) { return !static_cast<bool>(p(x)); });
}
template <class P, class T>
    requires Foldable<TagOf<T>>
bool all(P&& p, const T& t) {
    return FoldableOf<T>::each(t, [&p](const ElemOf<T>& x) { return static_cast<bool>(p(x)); });
}
template <class T>
    requires Foldable<TagOf<T>>
bool and_(const T& t) {
    return all([](bool b) { return b; }, t);
}
template <class T>
    requires Foldable<TagOf<T>>
bool or_(const T& t) {
    return any([](bool b) { return b; }, t);
}
// The first element that satisfies p.
template <class P, class T>
    requires Foldable<TagOf<T>>
std::optional<ElemOf<T>> find(P&& p, const T& t) {
    std::optional<ElemOf<T>> hit;
    FoldableOf<T>::each(t, [&](const ElemOf<T>& x) {
        if (!p(x)) return true;
        hit.emplace(x);
        return false;
    });
    return hit;
}
// maximumBy / minimumBy: the comparison's Ordering; the later of equal maxima and the earlier
// of equal minima win, as foldl1 with max and min by the comparison does.
template <class Cmp, class T>
    requires Foldable<TagOf<T>>
ElemOf<T> maximumBy(Cmp&& cmp, const T& t) {
    std::optional<ElemOf<T>> acc;
    FoldableOf<T>::each(t, [&](const ElemOf<T>& x) {
        if (!acc || cmp(*acc, x) != GT) acc = x;
        return true;
    });
    if (!acc) detail::emptyStructure("maximumBy");
    return std::move(*acc);
}
template <class Cmp, class T>
    requires Foldable<TagOf<T>>
ElemOf<T> minimumBy(Cmp&& cmp, const T& t) {
    std::optional<ElemOf<T>> acc;
    FoldableOf<T>::each(t, [&](const ElemOf<T>& x) {
        if (!acc || cmp(*acc, x) == GT) acc = x;
        return true;
    });
    if (!acc) detail::emptyStructure("minimumBy");
    return std::move(*acc);
}
// concatMap f t: f's results (lists, strings, any monoid) appended in order, in place.
template <class Fn, class T>
    requires Foldable<TagOf<T>>
auto concatMap(Fn&& f, const T& t) {
    return foldMap(std::forward<Fn>(f), t);
}
template <class T>
    requires Foldable<TagOf<T>>
ElemOf<T> concat(const T& t) {
    return fold(t);
}

// ---------------------------------------------------------------------------------------------
// Folds with effects, in an applicative or monad given by its tag G.

namespace detail {
// Monads whose bind calls its continuation at once or never (Maybe, Identity, Either): a loop
// steps through the actions, reading each value through valueOf and stopping at a failure.
template <class G>
struct AtOnce {
    static constexpr bool value = false;
};
template <class G>
    requires(BindsAtOnce<G> && requires(App<G, int>& m) { G::valueOf(m); })
struct AtOnce<G> {
    static constexpr bool value = true;
    template <class MB>
    static auto valueOf(MB& m) {
        return G::valueOf(m);
    }
};
// A tag made of F's tables (AsTag<F>, as the Traversable tables pass it) reads as F.
template <class F>
struct AtOnce<AsTag<F>> : AtOnce<F> {};
// A tag whose actions can fail says, through failAs<R>(m), how the failure m reads at another
// result type: made afresh, not by binding m to a continuation that is never called. (Clang at
// -O1 and above loses the value of such a bind's failing branch when the result is an optional
// of an empty type, and traverse_ at Maybe then gave Just () for a failing action.)
template <>
struct AtOnce<MaybeM> {
    static constexpr bool value = true;
    template <class A>
    static A* valueOf(std::optional<A>& m) noexcept {
        return qz::valueOf<MaybeM>(m);
    }
    template <class R, class MB>
    static std::optional<R> failAs(MB&&) noexcept {
        return std::nullopt;
    }
};
template <>
struct AtOnce<MaybeF> : AtOnce<MaybeM> {};
template <>
struct AtOnce<Data::Functor::Identity::IdentityF> : AtOnce<IdentityM> {};
template <class L>
struct AtOnce<Partial<EitherF, L>> {
    static constexpr bool value = true;
    template <class B>
    static B* valueOf(Either<L, B>& m) noexcept {
        return qz::valueOf<Partial<EitherF, L>>(m);
    }
    template <class R, class B>
    static Either<L, R> failAs(Either<L, B>&& m) {
        return Left<L>{std::move(m.left())};
    }
    template <class R, class B>
    static Either<L, R> failAs(const Either<L, B>& m) {
        return Left<L>{m.left()};
    }
};
// A failed action m (valueOf gave null) as an action of another result type.
template <class G, class R, class MB>
App<G, R> failAs(MB&& m) {
    if constexpr (requires { AtOnce<G>::template failAs<R>(std::forward<MB>(m)); }) {
        return AtOnce<G>::template failAs<R>(std::forward<MB>(m));
    } else {
        // A tag that never fails (Identity) or says nothing: its bind drops the continuation.
        using B = ElemIn<G, MB>;
        return MonadInstance<G>::bind(std::forward<MB>(m), [](const B&) -> App<G, R> { __builtin_unreachable(); });
    }
}
// An action of a monad run by calling it (IO, ST), from the callable that performs it.
template <class G, class R, class Run>
App<G, R> actionOf(Run&& run) {
    return App<G, R>{std::forward<Run>(run)};
}
} // namespace detail

// traverse_ f t: f's actions in order, their results dropped.
template <class G, class Fn, class T>
    requires Foldable<TagOf<T>>
App<G, Unit> traverse_(Fn&& f, const T& t) {
    using MB = std::decay_t<std::invoke_result_t<Fn&, const ElemOf<T>&>>;
    if constexpr (detail::AtOnce<G>::value) {
        std::optional<App<G, Unit>> failed;
        FoldableOf<T>::each(t, [&](const ElemOf<T>& x) {
            MB m = f(x);
            if (detail::AtOnce<G>::valueOf(m)) return true;
            failed.emplace(detail::failAs<G, Unit>(std::move(m)));
            return false;
        });
        if (failed) return std::move(*failed);
        return ApplicativeInstance<G>::pure(Unit{});
    } else {
        std::vector<MB> acts;
        FoldableOf<T>::each(t, [&](const ElemOf<T>& x) {
            acts.push_back(f(x));
            return true;
        });
        if constexpr (runsByCall<G>) {
            return detail::actionOf<G, Unit>([acts = std::move(acts)]() {
                for (const MB& m : acts) (void)m();
                return Unit{};
            });
        } else {
            App<G, Unit> acc = ApplicativeInstance<G>::pure(Unit{});
            for (std::size_t i = acts.size(); i-- > 0;) acc = ApplicativeInstance<G>::then_(std::move(acts[i]), std::move(acc));
            return acc;
        }
    }
}
template <class G, class T, class Fn>
    requires Foldable<TagOf<T>>
App<G, Unit> for_(const T& t, Fn&& f) {
    return traverse_<G>(std::forward<Fn>(f), t);
}
template <class G, class T>
    requires Foldable<TagOf<T>>
App<G, Unit> sequenceA_(const T& t) {
    return traverse_<G>([](const ElemOf<T>& m) { return m; }, t);
}
template <class M, class Fn, class T>
    requires Foldable<TagOf<T>>
App<M, Unit> mapM_(Fn&& f, const T& t) {
    return traverse_<M>(std::forward<Fn>(f), t);
}
template <class M, class T, class Fn>
    requires Foldable<TagOf<T>>
App<M, Unit> forM_(const T& t, Fn&& f) {
    return traverse_<M>(std::forward<Fn>(f), t);
}
template <class M, class T>
    requires Foldable<TagOf<T>>
App<M, Unit> sequence_(const T& t) {
    return sequenceA_<M>(t);
}
// asum t: the actions combined with `<|>`, from the right, ending in empty.
template <class G, class T>
    requires Foldable<TagOf<T>>
ElemOf<T> asum(const T& t) {
    using A = ElemIn<G, ElemOf<T>>;
    return FoldableOf<T>::foldr([](const ElemOf<T>& m, ElemOf<T> acc) { return AlternativeInstance<G>::alt(m, std::move(acc)); },
                                AlternativeInstance<G>::template empty<A>(), t);
}

// foldlM f z t in monad M: f(z, x0) bound to f(., x1) ... left to right; foldrM from the right
// (f(xn, z) first).
template <class M, class Fn, class B, class T>
    requires Foldable<TagOf<T>>
App<M, B> foldlM(Fn&& f, B z, const T& t) {
    using E = ElemOf<T>;
    if constexpr (detail::AtOnce<M>::value) {
        std::optional<App<M, B>> failed;
        FoldableOf<T>::each(t, [&](const E& x) {
            auto m = f(std::move(z), x);
            if (auto* p = detail::AtOnce<M>::valueOf(m)) {
                z = std::move(*p);
                return true;
            }
            failed.emplace(std::move(m));
            return false;
        });
        if (failed) return std::move(*failed);
        return ApplicativeInstance<M>::pure(std::move(z));
    } else if constexpr (runsByCall<M>) {
        std::vector<E> xs = FoldableOf<T>::toList(t);
        return detail::actionOf<M, B>([f = std::forward<Fn>(f), z = std::move(z), xs = std::move(xs)]() mutable {
            B acc = z;
            for (const E& x : xs) acc = f(std::move(acc), x)();
            return acc;
        });
    } else {
        App<M, B> acc = ApplicativeInstance<M>::pure(std::move(z));
        FoldableOf<T>::each(t, [&](const E& x) {
            acc = MonadInstance<M>::bind(std::move(acc), [f, x](B b) { return f(std::move(b), x); });
            return true;
        });
        return acc;
    }
}
template <class M, class Fn, class B, class T>
    requires Foldable<TagOf<T>>
App<M, B> foldrM(Fn&& f, B z, const T& t) {
    using E = ElemOf<T>;
    std::vector<E> xs = FoldableOf<T>::toList(t);
    auto flipped = [&f](B b, const E& x) { return f(x, std::move(b)); };
    if constexpr (detail::AtOnce<M>::value) {
        for (std::size_t i = xs.size(); i-- > 0;) {
            auto m = flipped(std::move(z), xs[i]);
            auto* p = detail::AtOnce<M>::valueOf(m);
            if (!p) return m;
            z = std::move(*p);
        }
        return ApplicativeInstance<M>::pure(std::move(z));
    } else if constexpr (runsByCall<M>) {
        return detail::actionOf<M, B>([f = std::forward<Fn>(f), z = std::move(z), xs = std::move(xs)]() mutable {
            B acc = z;
            for (std::size_t i = xs.size(); i-- > 0;) acc = f(xs[i], std::move(acc))();
            return acc;
        });
    } else {
        App<M, B> acc = ApplicativeInstance<M>::pure(std::move(z));
        for (std::size_t i = xs.size(); i-- > 0;)
            acc = MonadInstance<M>::bind(std::move(acc), [f, x = xs[i]](B b) { return f(x, std::move(b)); });
        return acc;
    }
}

// ---------------------------------------------------------------------------------------------
// Instances

// The instance of a container whose begin() and end() walk its elements in order (both ways).
template <class F>
struct FoldableByRange : FoldableDefaults<F> {
    template <class T, class Fn>
    static bool each(const T& xs, Fn&& f) {
        for (const auto& x : xs)
            if (!f(x)) return false;
        return true;
    }
    template <class T, class Fn>
    static bool eachRev(const T& xs, Fn&& f) {
        for (auto it = xs.end(); it != xs.begin();)
            if (!f(*--it)) return false;
        return true;
    }
    template <class T>
    static bool null(const T& xs) noexcept {
        return xs.begin() == xs.end();
    }
    template <class T>
    static Int length(const T& xs) noexcept {
        return static_cast<Int>(xs.end() - xs.begin());
    }
};

template <>
struct FoldableInstance<ListF> : FoldableByRange<ListF> {
    template <class A>
    static std::vector<A> toList(const std::vector<A>& xs) {
        return xs;
    }
};

// Lazy lists: each walks the cells as it goes, so it stops on an infinite list when f does;
// the lazy right fold follows the cells and never looks past what it is asked for.
template <>
struct FoldableInstance<LazyListF> : FoldableDefaults<LazyListF> {
    template <class A, class Fn>
    static bool each(const List<A>& xs, Fn&& f) {
        for (const List<A>* l = &xs;;) {
            const auto& s = l->uncons();
            if (!s) return true;
            if (!f(s->first)) return false;
            l = &s->second;
        }
    }
    template <class Fn, class B, class A>
    static B foldrLazy(Fn&& f, Lazy<B> z, const List<A>& xs) {
        return go(std::make_shared<std::decay_t<Fn>>(std::forward<Fn>(f)), std::move(z), xs);
    }

private:
    template <class G, class B, class A>
    static B go(std::shared_ptr<G> f, Lazy<B> z, const List<A>& xs) {
        const auto& s = xs.uncons();
        if (!s) return *z;
        return (*f)(s->first, Lazy<B>([f, z, rest = s->second] { return go(f, z, rest); }));
    }
};

template <>
struct FoldableInstance<NonEmptyF> : FoldableDefaults<NonEmptyF> {
    template <class A, class Fn>
    static bool each(const NonEmpty<A>& xs, Fn&& f) {
        if (!f(xs.head)) return false;
        for (const A& x : xs.tail)
            if (!f(x)) return false;
        return true;
    }
    template <class A, class Fn>
    static bool eachRev(const NonEmpty<A>& xs, Fn&& f) {
        for (std::size_t i = xs.tail.size(); i-- > 0;)
            if (!f(xs.tail[i])) return false;
        return f(xs.head);
    }
    template <class A>
    static Int length(const NonEmpty<A>& xs) noexcept {
        return static_cast<Int>(xs.size());
    }
};

// Structures of at most one element.
template <>
struct FoldableInstance<MaybeF> : FoldableDefaults<MaybeF> {
    template <class A, class Fn>
    static bool each(const std::optional<A>& x, Fn&& f) {
        return !x || f(*x);
    }
};
template <class L>
struct FoldableInstance<Partial<EitherF, L>> : FoldableDefaults<Partial<EitherF, L>> {
    template <class A, class Fn>
    static bool each(const Either<L, A>& x, Fn&& f) {
        return x.isLeft() || f(x.right());
    }
};
template <class W>
struct FoldableInstance<Partial<PairF, W>> : FoldableDefaults<Partial<PairF, W>> {
    template <class A, class Fn>
    static bool each(const std::pair<W, A>& p, Fn&& f) {
        return f(p.second);
    }
};
template <>
struct FoldableInstance<Data::Functor::Identity::IdentityF> : FoldableDefaults<Data::Functor::Identity::IdentityF> {
    template <class A, class Fn>
    static bool each(const Data::Functor::Identity::Identity<A>& x, Fn&& f) {
        return f(x.runIdentity);
    }
};

template <>
struct FoldableInstance<Data::Monoid::DualF> : FoldableDefaults<Data::Monoid::DualF> {
    template <class A, class Fn>
    static bool each(const Data::Monoid::Dual<A>& x, Fn&& f) {
        return f(x.getDual);
    }
};

} // namespace qz

// The functor combinators: Const has no element; Compose folds the outer structure's inner
// structures in turn, Product its first part then its second, Sum the side it holds.

template <class A>
struct qz::FoldableInstance<qz::Partial<qz::Data::Functor::Const::ConstF, A>>
    : qz::FoldableDefaults<qz::Partial<qz::Data::Functor::Const::ConstF, A>> {
    template <class B, class Fn>
    static bool each(const qz::Data::Functor::Const::Const<A, B>&, Fn&&) {
        return true;
    }
};

template <qz::Foldable F, qz::Foldable G>
struct qz::FoldableInstance<qz::Data::Functor::Compose::ComposeF<F, G>>
    : qz::FoldableDefaults<qz::Data::Functor::Compose::ComposeF<F, G>> {
    // An inner structure the outer walk lends is gone with its elements once f returns.
    static constexpr bool eachLendsTemporaries = qz::eachLendsTemporaries<F> || qz::eachLendsTemporaries<G>;
    template <class A, class Fn>
    static bool each(const qz::Data::Functor::Compose::Compose<F, G, A>& x, Fn&& f) {
        return qz::FoldableInstance<F>::each(x.getCompose, [&f](const qz::App<G, A>& ga) { return qz::FoldableInstance<G>::each(ga, f); });
    }
};

template <qz::Foldable F, qz::Foldable G>
struct qz::FoldableInstance<qz::Data::Functor::Product::ProductF<F, G>>
    : qz::FoldableDefaults<qz::Data::Functor::Product::ProductF<F, G>> {
    static constexpr bool eachLendsTemporaries = qz::eachLendsTemporaries<F> || qz::eachLendsTemporaries<G>;
    template <class A, class Fn>
    static bool each(const qz::Data::Functor::Product::Product<F, G, A>& x, Fn&& f) {
        return qz::FoldableInstance<F>::each(x.first, f) && qz::FoldableInstance<G>::each(x.second, f);
    }
};

template <qz::Foldable F, qz::Foldable G>
struct qz::FoldableInstance<qz::Data::Functor::Sum::SumF<F, G>> : qz::FoldableDefaults<qz::Data::Functor::Sum::SumF<F, G>> {
    static constexpr bool eachLendsTemporaries = qz::eachLendsTemporaries<F> || qz::eachLendsTemporaries<G>;
    template <class A, class Fn>
    static bool each(const qz::Data::Functor::Sum::Sum<F, G, A>& x, Fn&& f) {
        return x.isInL() ? qz::FoldableInstance<F>::each(x.inL(), f) : qz::FoldableInstance<G>::each(x.inR(), f);
    }
};
