/*
 * Supplies the indexed map, fold and traverse for lists, lazy lists, zip lists, non-empty lists
 * and small base types, each as a specialization chosen by the container's tag. The list-like
 * types hand their work to shared offset helpers that take a starting position, so a wrapper or a
 * split list reuses them with its own start. One-element types pass their fixed index straight to
 * the callback, or wrap the plain traverse in a lambda that adds it. Each fold has a boolean walk
 * and inherits its other methods from a base, except where a specialization declares its own.
 */
#pragma once
// The indexed instances of the runtime's lists and base types (included by WithIndex.hpp).
#include "WithIndex/Classes.hpp"
#include "Data/Proxy/Instances.hpp"
#include "qz/Category.hpp"

namespace qz::WithIndex {

// Finite lists: positions from 0.
template <>
struct FunctorWithIndexInstance<ListF> {
    using Index = Int;
    template <class Fn, class A>
    static auto imap(Fn&& f, const std::vector<A>& xs) {
        // Zero is the position the first element gets; the helper counts on from it, so {10, 20,
        // 30} under i + x gives {10, 21, 32}.
        return imapListOff(0, std::forward<Fn>(f), xs);
    }
};
template <>
struct FoldableWithIndexInstance<ListF> : FoldableWithIndexDefaults<ListF> {
    using Index = Int;
    template <class A, class Fn>
    static bool ieach(const std::vector<A>& xs, Fn&& f) {
        return detail::eachListOff(0, xs, std::forward<Fn>(f));
    }
    // Taken for a plain seed. The step gets its accumulator as a finished value, so it meets the
    // last element first: for three elements the indices arrive as 2, 1, 0.
    template <class Fn, class B, class A>
    static B ifoldr(Fn&& f, B z, const std::vector<A>& xs) {
        return ifoldrListOff(0, std::forward<Fn>(f), std::move(z), xs);
    }
    // A Lazy seed picks this overload as the more specialized one and goes to the default fold. It
    // must be declared here although it only forwards: any ifoldr in this struct hides the
    // inherited ones, and the overload above would then take the whole Lazy as its B.
    template <class Fn, class B, class A>
    static B ifoldr(Fn&& f, Lazy<B> z, const std::vector<A>& xs) {
        return FoldableWithIndexDefaults<ListF>::ifoldr(std::forward<Fn>(f), std::move(z), xs);
    }
};
template <>
struct TraversableWithIndexInstance<ListF> {
    using Index = Int;
    template <class G, class Fn, class A>
    static auto itraverse(Fn&& f, const std::vector<A>& xs) {
        return itraverseListOff<G>(0, std::forward<Fn>(f), xs);
    }
};

// Lazy lists: imap and the lazy right fold produce on demand, so infinite lists map and fold
// early.
template <>
struct FunctorWithIndexInstance<LazyListF> {
    using Index = Int;
    template <class Fn, class A>
    static auto imap(Fn&& f, const List<A>& xs) {
        // Calls to f wait until the result is read, so anything f refers to must live as long as
        // the unread part of the mapped list.
        return imapListOff(0, std::forward<Fn>(f), xs);
    }
};
template <>
struct FoldableWithIndexInstance<LazyListF> : FoldableWithIndexDefaults<LazyListF> {
    using Index = Int;
    template <class A, class Fn>
    static bool ieach(const List<A>& xs, Fn&& f) {
        return detail::eachListOff(0, xs, std::forward<Fn>(f));
    }
    // The reverse of the vector case: here the plain seed goes to the default fold and the lazy
    // seed to the offset helper. With a plain seed the step needs the finished result of the rest,
    // so the list must be finite.
    template <class Fn, class B, class A>
    static B ifoldr(Fn&& f, B z, const List<A>& xs) {
        return FoldableWithIndexDefaults<LazyListF>::ifoldr(std::forward<Fn>(f), std::move(z), xs);
    }
    // The step receives the rest of the fold unevaluated and decides whether to force it. A step
    // that ignores it returns after the first element, even on an infinite list.
    template <class Fn, class B, class A>
    static B ifoldr(Fn&& f, Lazy<B> z, const List<A>& xs) {
        return ifoldrListOff(0, std::forward<Fn>(f), std::move(z), xs);
    }
};
template <>
struct TraversableWithIndexInstance<LazyListF> {
    using Index = Int;
    template <class G, class Fn, class A>
    static auto itraverse(Fn&& f, const List<A>& xs) {
        return itraverseListOff<G>(0, std::forward<Fn>(f), xs);
    }
};

// Zip lists: as the lazy list they wrap.
template <>
struct FunctorWithIndexInstance<Control::Applicative::ZipListF> {
    using Index = Int;
    template <class Fn, class A>
    static auto imap(Fn&& f, const Control::Applicative::ZipList<A>& xs) {
        auto ys = imapListOff(0, std::forward<Fn>(f), xs.getZipList);
        // The element type is read off the mapped list, so f may change it; the list is then moved
        // into the new wrapper.
        return Control::Applicative::ZipList<ElemOf<decltype(ys)>>{std::move(ys)};
    }
};
template <>
struct FoldableWithIndexInstance<Control::Applicative::ZipListF> : FoldableWithIndexDefaults<Control::Applicative::ZipListF> {
    using Index = Int;
    template <class A, class Fn>
    static bool ieach(const Control::Applicative::ZipList<A>& xs, Fn&& f) {
        return detail::eachListOff(0, xs.getZipList, std::forward<Fn>(f));
    }
    // Z stands for the whole seed type, plain or Lazy, and overload resolution in the lazy list's
    // instance then picks the matching fold. One template therefore serves both kinds of seed, and
    // the return type follows the one chosen.
    template <class Fn, class Z, class A>
    static auto ifoldr(Fn&& f, Z z, const Control::Applicative::ZipList<A>& xs) {
        return FoldableWithIndexInstance<LazyListF>::ifoldr(std::forward<Fn>(f), std::move(z), xs.getZipList);
    }
};
template <>
struct TraversableWithIndexInstance<Control::Applicative::ZipListF> {
    using Index = Int;
    template <class G, class Fn, class A>
    static auto itraverse(Fn&& f, const Control::Applicative::ZipList<A>& xs) {
        using B = ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, Int, const A&>>>;
        // The traversal yields a List inside G, so the wrapper is put back by mapping over G and
        // not by touching the result directly. B is the element type inside G: a callback
        // returning an optional Int gives B = Int.
        return App<G, Control::Applicative::ZipList<B>>(FunctorInstance<G>::fmap(
            [](List<B> ys) { return Control::Applicative::ZipList<B>{std::move(ys)}; }, itraverseListOff<G>(0, f, xs.getZipList)));
    }
};

// Non-empty lists: the head at 0, the tail from 1.
template <>
struct FunctorWithIndexInstance<NonEmptyF> {
    using Index = Int;
    template <class Fn, class A>
    static auto imap(Fn&& f, const NonEmpty<A>& xs) {
        using B = std::decay_t<std::invoke_result_t<Fn&, Int, const A&>>;
        // The head is mapped in its own statement, so f sees index 0 before any tail index. f is
        // passed on as an lvalue because it is used twice; forwarding it could leave a moved-from
        // callable for the second use.
        B h = f(Int(0), xs.head);
        return NonEmpty<B>{std::move(h), imapListOff(1, f, xs.tail)};
    }
};
template <>
struct FoldableWithIndexInstance<NonEmptyF> : FoldableWithIndexDefaults<NonEmptyF> {
    using Index = Int;
    template <class A, class Fn>
    static bool ieach(const NonEmpty<A>& xs, Fn&& f) {
        // False means stop and is passed up to the caller, so a head that ends the walk leaves the
        // tail unvisited.
        if (!f(Int(0), xs.head)) return false;
        // Starting at 1 keeps positions continuous with the head; starting at 0 would give two
        // elements the same index.
        return detail::eachListOff(1, xs.tail, f);
    }
};
template <>
struct TraversableWithIndexInstance<NonEmptyF> : TraversableWithIndexDefaults<NonEmptyF> {
    using Index = Int;
    template <class G, class Fn, class T>
    static auto itraverse(Fn&& f, const T& t) {
        return TraversableWithIndexDefaults<NonEmptyF>::template itraverseInOrder<G>(std::forward<Fn>(f), t);
    }
};
// A NonEmpty has a head in every case, so a fold over it can start from an element instead of an
// identity. All the methods are inherited; only the index type is set here.
template <>
struct Foldable1WithIndexInstance<NonEmptyF> : Foldable1WithIndexDefaults<NonEmptyF> {
    using Index = Int;
};

// Optional values: the one element, if present, at unit.
template <>
struct FunctorWithIndexInstance<MaybeF> {
    using Index = Unit;
    template <class Fn, class A>
    static auto imap(Fn&& f, const std::optional<A>& x) {
        using B = std::decay_t<std::invoke_result_t<Fn&, Unit, const A&>>;
        // B comes from the callback's signature alone, so the empty result has the right type
        // without f being called.
        if (!x) return std::optional<B>();
        return std::optional<B>(f(Unit{}, *x));
    }
};
template <>
struct FoldableWithIndexInstance<MaybeF> : FoldableWithIndexDefaults<MaybeF> {
    using Index = Unit;
    template <class A, class Fn>
    static bool ieach(const std::optional<A>& x, Fn&& f) {
        // An absent value counts as a completed walk and returns true; otherwise f's own answer
        // decides.
        return !x || f(Unit{}, *x);
    }
    // The one value alone: no mempty is combined with it.
    template <class M, class Fn, class A>
    static M ifoldMap(Fn&& f, const std::optional<A>& x) {
        // The identity is used only here, where there is no value to give an M.
        if (!x) return mempty<M>();
        return M(f(Unit{}, *x));
    }
};
template <>
struct TraversableWithIndexInstance<MaybeF> {
    using Index = Unit;
    template <class G, class Fn, class A>
    static auto itraverse(Fn&& f, const std::optional<A>& x) {
        // The plain traverse knows nothing of indices, so the lambda adds the unit. It holds f by
        // reference, which ties it to this call.
        return TraversableInstance<MaybeF>::template traverse<G>([&f](const A& a) { return f(Unit{}, a); }, x);
    }
};

// Identity: the one element at unit.
template <>
struct FunctorWithIndexInstance<Data::Functor::Identity::IdentityF> {
    using Index = Unit;
    template <class Fn, class A>
    static auto imap(Fn&& f, const Data::Functor::Identity::Identity<A>& x) {
        return Data::Functor::Identity::Identity<std::decay_t<std::invoke_result_t<Fn&, Unit, const A&>>>{f(Unit{}, x.runIdentity)};
    }
};
template <>
struct FoldableWithIndexInstance<Data::Functor::Identity::IdentityF> : FoldableWithIndexDefaults<Data::Functor::Identity::IdentityF> {
    using Index = Unit;
    template <class A, class Fn>
    static bool ieach(const Data::Functor::Identity::Identity<A>& x, Fn&& f) {
        return f(Unit{}, x.runIdentity);
    }
    template <class M, class Fn, class A>
    static M ifoldMap(Fn&& f, const Data::Functor::Identity::Identity<A>& x) {
        // The single result is converted to M and returned directly, so M needs no identity or
        // append for this method.
        return M(f(Unit{}, x.runIdentity));
    }
};
template <>
struct TraversableWithIndexInstance<Data::Functor::Identity::IdentityF> {
    using Index = Unit;
    template <class G, class Fn, class A>
    static auto itraverse(Fn&& f, const Data::Functor::Identity::Identity<A>& x) {
        return TraversableInstance<Data::Functor::Identity::IdentityF>::template traverse<G>(
            [&f](const A& a) { return f(Unit{}, a); }, x);
    }
};

// Const e and Proxy: no element, so no index; Const's constant is kept as it is.
template <class E>
struct FunctorWithIndexInstance<Partial<Data::Functor::Const::ConstF, E>> : detail::NoElementFunctor<Partial<Data::Functor::Const::ConstF, E>> {};
// With no element to visit, a fold hands back its seed: 7 stays 7 whatever the step does.
template <class E>
struct FoldableWithIndexInstance<Partial<Data::Functor::Const::ConstF, E>> : detail::NoElementFoldable<Partial<Data::Functor::Const::ConstF, E>> {};
template <class E>
struct TraversableWithIndexInstance<Partial<Data::Functor::Const::ConstF, E>> : detail::NoElementTraversable<Partial<Data::Functor::Const::ConstF, E>> {};
template <>
struct FunctorWithIndexInstance<Data::Proxy::ProxyF> : detail::NoElementFunctor<Data::Proxy::ProxyF> {};
template <>
struct FoldableWithIndexInstance<Data::Proxy::ProxyF> : detail::NoElementFoldable<Data::Proxy::ProxyF> {};
template <>
struct TraversableWithIndexInstance<Data::Proxy::ProxyF> : detail::NoElementTraversable<Data::Proxy::ProxyF> {};

// Pairs (k, a): the one element at the first component.
template <class K>
struct FunctorWithIndexInstance<Partial<PairF, K>> {
    using Index = K;
    template <class Fn, class A>
    static auto imap(Fn&& f, const std::pair<K, A>& p) {
        // The key is both the index given to f and the first component of the result, copied
        // unchanged. For ("ab", 1) and a step adding the key's length, the result is ("ab", 3).
        return std::pair<K, std::decay_t<std::invoke_result_t<Fn&, const K&, const A&>>>(p.first, f(p.first, p.second));
    }
};
template <class K>
struct FoldableWithIndexInstance<Partial<PairF, K>> : FoldableWithIndexDefaults<Partial<PairF, K>> {
    using Index = K;
    template <class A, class Fn>
    static bool ieach(const std::pair<K, A>& p, Fn&& f) {
        return f(p.first, p.second);
    }
    template <class M, class Fn, class A>
    static M ifoldMap(Fn&& f, const std::pair<K, A>& p) {
        return M(f(p.first, p.second));
    }
};
template <class K>
struct TraversableWithIndexInstance<Partial<PairF, K>> {
    using Index = K;
    template <class G, class Fn, class A>
    static auto itraverse(Fn&& f, const std::pair<K, A>& p) {
        // The plain traverse passes only the second component to the lambda, so the key is read
        // from p through a reference; p must outlive every call of the lambda.
        return TraversableInstance<Partial<PairF, K>>::template traverse<G>([&f, &p](const A& a) { return f(p.first, a); }, p);
    }
};

// Functions from r: the argument is the index.
template <class R>
struct FunctorWithIndexInstance<Partial<FunctionF, R>> {
    using Index = R;
    // Both functions are taken by value and moved into the returned closure, which can outlive
    // this call. Nothing is cached: each application runs g and then f. The lambda is not mutable,
    // so f and g must be callable as const. With g doubling and f adding, 3 gives 3 + 6 = 9.
    template <class Fn, class A>
    static auto imap(Fn f, Closure<A(const R&)> g) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const R&, A>>;
        return Closure<B(const R&)>([f = std::move(f), g = std::move(g)](const R& r) { return f(r, g(r)); });
    }
};

} // namespace qz::WithIndex
