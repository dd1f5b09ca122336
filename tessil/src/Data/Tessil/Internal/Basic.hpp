/*
 * Gives each small container its specialisations of the alignment, zipping, repeating and
 * unzipping classes, selected by a container tag such as MaybeF or ListF. Aligning hands the
 * caller's function a These, holding both values or just one of them, while zipping calls it only
 * where both sides have a value; the result's element type is deduced from what that function
 * returns. ZipList wraps the lazy list methods and NonEmpty reuses the vector ones, so those
 * specialisations have to come first. Identity, Tagged and Proxy each draw their methods from one
 * shared struct. Indexed methods either wrap the plain method with a function that supplies the
 * position, or carry the position along themselves.
 */
#pragma once
// The alignment instances of the small containers: optional values, finite lists
// (std::vector), lazy lists (qz::List) and ZipList, non-empty lists, Identity, Proxy, Tagged
// and functions.
//
// Lazy lists align, zip, unzip and repeat one cell at a time on demand, so endless lists work
// (repeats are produced on demand rather than as a cyclic cell, which reference counts could
// never free); align examines the right list first at each step. A shared mapping (unzipWith's
// f) is computed once per element for both halves. std::vector and NonEmpty (a vector tail)
// hold finite values only, so they have no Repeat instance.
#include "Control/Applicative.hpp"
#include "Data/Containers/Foldable.hpp"
#include "Data/Functor/Identity.hpp"
#include "Data/Functor/WithIndex/Instances.hpp"
#include "Data/Proxy.hpp"
#include "Data/Tagged.hpp"
#include "Data/Tessil/Internal/Classes.hpp"
#include "WithIndex/Containers.hpp"
#include "WithIndex/Instances.hpp"
#include "qz/Category.hpp"
#include "qz/List.hpp"
#include "qz/NonEmpty.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qz::Data::Tessil::Internal {

// ---------------------------------------------------------------------------------------------
// Maybe

template <>
struct TessilInstance<MaybeF> : TessilDefaults<MaybeF> {
    // Calls f at most once, and the result is empty only when both inputs are. With a = 1 and b
    // empty, f receives This 1 and its result is wrapped in an optional.
    template <class Fn, class A, class B>
    static auto alignWith(Fn&& f, const std::optional<A>& a, const std::optional<B>& b) {
        using C = std::decay_t<std::invoke_result_t<Fn&, These<A, B>>>;
        // The test for both values has to come first: the two tests below it then mean that the
        // other side is empty.
        if (a && b) return std::optional<C>(f(These<A, B>(These_<A, B>{*a, *b})));
        if (a) return std::optional<C>(f(These<A, B>(This<A>{*a})));
        if (b) return std::optional<C>(f(These<A, B>(That<B>{*b})));
        // Spelled as an empty optional of C rather than nullopt because the auto return type needs
        // the same type from each return.
        return std::optional<C>();
    }
};
template <>
struct AlignInstance<MaybeF> {
    template <class A>
    static std::optional<A> nil() {
        return std::nullopt;
    }
};
template <>
struct UnalignInstance<MaybeF> : UnalignDefaults<MaybeF> {
    // An empty input gives two empty halves. A These holding both values fills both halves, and
    // one holding a single side leaves the other half empty.
    template <class A, class B>
    static std::pair<std::optional<A>, std::optional<B>>
    unalign(const std::optional<These<A, B>>& x) {
        if (!x) return {};
        return {Data::These::justHere(*x), Data::These::justThere(*x)};
    }
    // Runs f once, keeps its result in a temporary optional and lets unalign split it, so f must
    // return a These. R is taken from unalign's own return type, which keeps the early return and
    // the final one in agreement.
    template <class Fn, class C>
    static auto unalignWith(Fn&& f, const std::optional<C>& x) {
        using T = std::decay_t<std::invoke_result_t<Fn&, const C&>>;
        using R = decltype(unalign(std::optional<T>()));
        if (!x) return R();
        return unalign(std::optional<T>(f(*x)));
    }
};
template <>
struct ZipInstance<MaybeF> : ZipDefaults<MaybeF> {
    // f runs only when both values exist; one empty side is enough to make the result empty.
    template <class Fn, class A, class B>
    static auto zipWith(Fn&& f, const std::optional<A>& a, const std::optional<B>& b) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
        if (!a || !b) return std::optional<C>();
        return std::optional<C>(f(*a, *b));
    }
};
template <>
struct RepeatInstance<MaybeF> {
    // The decayed type makes the optional own a plain value even when the argument is an lvalue or
    // a const reference.
    template <class A>
    static std::optional<std::decay_t<A>> repeat(A&& x) {
        return std::forward<A>(x);
    }
};
template <>
struct UnzipInstance<MaybeF> : UnzipDefaults<MaybeF> {
    // f must return a pair. An empty input gives two empty halves without calling f.
    template <class Fn, class C>
    static auto unzipWith(Fn&& f, const std::optional<C>& x) {
        using P = std::decay_t<std::invoke_result_t<Fn&, const C&>>;
        using R = std::pair<std::optional<typename P::first_type>,
                            std::optional<typename P::second_type>>;
        if (!x) return R();
        // The pair is kept in a local so that one call of f feeds both halves, which are then
        // moved out separately.
        P p = f(*x);
        return R(std::move(p.first), std::move(p.second));
    }
};
template <>
struct TessilWithIndexInstance<MaybeF> {
    // An optional has a single position, so its index is Unit. Capturing f by reference is sound
    // here because alignWith has finished with the lambda before this method returns.
    template <class Fn, class X, class Y>
    static auto ialignWith(Fn&& f, const X& a, const Y& b) {
        return TessilInstance<MaybeF>::alignWith([&f](const auto& t) { return f(Unit{}, t); }, a,
                                                 b);
    }
};
template <>
struct ZipWithIndexInstance<MaybeF> {
    // Same Unit index as in ialignWith; f is not called unless both sides are present.
    template <class Fn, class X, class Y>
    static auto izipWith(Fn&& f, const X& a, const Y& b) {
        return ZipInstance<MaybeF>::zipWith(
            [&f](const auto& x, const auto& y) { return f(Unit{}, x, y); }, a, b);
    }
};
template <>
struct RepeatWithIndexInstance<MaybeF> {
    // Calls f once, at once, with the only index there is.
    template <class Fn>
    static auto irepeat(Fn&& f) {
        return std::optional(f(Unit{}));
    }
};

// ---------------------------------------------------------------------------------------------
// Finite lists

template <>
struct TessilInstance<ListF> : TessilDefaults<ListF> {
    // The result is as long as the longer input, and f is called once per position in ascending
    // order. For xs = [1, 2, 3] and ys = [10], n is 1, so f sees the pair 1 and 10, then This 2,
    // then This 3.
    template <class Fn, class A, class B>
    static auto alignWith(Fn&& f, const std::vector<A>& xs, const std::vector<B>& ys) {
        using C = std::decay_t<std::invoke_result_t<Fn&, These<A, B>>>;
        const std::size_t n = std::min(xs.size(), ys.size());
        std::vector<C> out;
        // Room for the longer input, since the leftovers also produce elements; this avoids
        // regrowth in the loops below.
        out.reserve(std::max(xs.size(), ys.size()));
        for (std::size_t k = 0; k < n; ++k)
            out.push_back(f(These<A, B>(These_<A, B>{xs[k], ys[k]})));
        // Since n is the shorter size, at most one of these two tail loops does any work, and
        // neither does when the sizes match.
        for (std::size_t k = n; k < xs.size(); ++k) out.push_back(f(These<A, B>(This<A>{xs[k]})));
        for (std::size_t k = n; k < ys.size(); ++k) out.push_back(f(These<A, B>(That<B>{ys[k]})));
        return out;
    }
};
template <>
struct AlignInstance<ListF> {
    template <class A>
    static std::vector<A> nil() {
        return {};
    }
};
template <>
struct ZipInstance<ListF> : ZipDefaults<ListF> {
    // Stops at the shorter input, so sizes 3 and 2 give two results and the third element of xs is
    // dropped. The calls run from index 0 upwards, once per pair, which izipWith below depends on.
    template <class Fn, class A, class B>
    static auto zipWith(Fn&& f, const std::vector<A>& xs, const std::vector<B>& ys) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
        const std::size_t n = std::min(xs.size(), ys.size());
        std::vector<C> out;
        out.reserve(n);
        for (std::size_t k = 0; k < n; ++k) out.push_back(f(xs[k], ys[k]));
        return out;
    }
};
template <>
struct UnzipInstance<ListF> : UnzipDefaults<ListF> {
    // Calls f once per element in order and splits each pair as it arrives, so both output vectors
    // end up with the size of xs and matching positions.
    template <class Fn, class C>
    static auto unzipWith(Fn&& f, const std::vector<C>& xs) {
        using P = std::decay_t<std::invoke_result_t<Fn&, const C&>>;
        std::pair<std::vector<typename P::first_type>, std::vector<typename P::second_type>> out;
        out.first.reserve(xs.size());
        out.second.reserve(xs.size());
        for (const C& x : xs) {
            P p = f(x);
            out.first.push_back(std::move(p.first));
            out.second.push_back(std::move(p.second));
        }
        return out;
    }
};
template <>
struct TessilWithIndexInstance<ListF> : TessilWithIndexDefaults<ListF> {};
template <>
struct ZipWithIndexInstance<ListF> {
    // Numbers the pairs with a counter bumped inside the callback. That is right only because the
    // vector zipWith calls back in order and finishes before returning: [a, b] with [c, d] gives
    // f(0, a, c), then f(1, b, d).
    template <class Fn, class A, class B>
    static auto izipWith(Fn&& f, const std::vector<A>& xs, const std::vector<B>& ys) {
        Int i = 0;
        return ZipInstance<ListF>::zipWith([&](const A& x, const B& y) { return f(i++, x, y); }, xs,
                                           ys);
    }
};

// ---------------------------------------------------------------------------------------------
// Lazy lists

namespace detail {
// Builds one deferred cell that holds both remaining lists. The function sits behind a shared_ptr
// so that the chain of cells shares a single object instead of copying it at each step. For xs =
// 1, 2 and ys = 10, the first cell is f of both 1 and 10, and the rest maps This over the
// remaining 2.
template <class C, class Fn, class A, class B>
List<C> alignLazy(std::shared_ptr<Fn> f, List<A> xs, List<B> ys) {
    // The captures are by value because the cell may be forced long after this call has returned.
    return List<C>::defer([f = std::move(f), xs = std::move(xs), ys = std::move(ys)]() -> List<C> {
        const auto& t = ys.uncons();
        // Once one list has ended, the other is handed to a plain map and no more paired steps are
        // needed. This branch also covers both lists being at their end: mapping over an empty xs
        // gives the empty result.
        if (!t) return qz::map<A>([f](const A& x) { return (*f)(These<A, B>(This<A>{x})); }, xs);
        const auto& s = xs.uncons();
        if (!s) return qz::map<B>([f](const B& y) { return (*f)(These<A, B>(That<B>{y})); }, ys);
        // The head is computed when this cell is forced. The recursive call only creates the next
        // deferred cell, so it does not walk down the list and endless inputs are fine.
        return List<C>::cons((*f)(These<A, B>(These_<A, B>{s->first, t->first})),
                             alignLazy<C>(f, s->second, t->second));
    });
}
// f(off, x0), f(off + 1, x1), ... one cell at a time.
template <class C, class Fn, class A>
List<C> numberLazy(std::shared_ptr<Fn> f, List<A> xs, Int off) {
    // Each cell carries its own offset instead of bumping a shared counter, so an element's index
    // is fixed by its position and not by when its cell is forced. Starting at 0, the third
    // element gets index 2.
    return List<C>::defer([f = std::move(f), xs = std::move(xs), off]() -> List<C> {
        const auto& s = xs.uncons();
        if (!s) return List<C>();
        return List<C>::cons((*f)(off, s->first), numberLazy<C>(f, s->second, off + 1));
    });
}
// Has no end case, so the list is endless: from offset 0 it yields f(0), f(1), f(2) and so on.
// Callers must take a finite part of it.
template <class C, class Fn>
List<C> countFrom(std::shared_ptr<Fn> f, Int off) {
    return List<C>::defer(
        [f = std::move(f), off]() { return List<C>::cons((*f)(off), countFrom<C>(f, off + 1)); });
}
// f must return a pair. The halves can be walked independently and to different depths, because
// each is its own map over the shared list of pairs.
template <class Fn, class C>
auto unzipLazy(Fn&& f, const List<C>& xs) {
    using P = std::decay_t<std::invoke_result_t<Fn&, const C&>>;
    // One memoised list of f's results serves both halves.
    List<P> ps = qz::map<C>(std::forward<Fn>(f), xs);
    // The members are copied out, not moved: the pairs in ps are shared, and the other half may
    // still need them.
    return std::pair(qz::map<P>([](const P& p) { return p.first; }, ps),
                     qz::map<P>([](const P& p) { return p.second; }, ps));
}
} // namespace detail

template <>
struct TessilInstance<LazyListF> : TessilDefaults<LazyListF> {
    // The function is copied or moved into shared ownership because the cells that call it outlive
    // this call; holding a reference to f would leave them dangling.
    template <class Fn, class A, class B>
    static auto alignWith(Fn&& f, const List<A>& xs, const List<B>& ys) {
        using C = std::decay_t<std::invoke_result_t<Fn&, These<A, B>>>;
        return detail::alignLazy<C>(std::make_shared<std::decay_t<Fn>>(std::forward<Fn>(f)), xs,
                                    ys);
    }
};
template <>
struct AlignInstance<LazyListF> {
    template <class A>
    static List<A> nil() {
        return {};
    }
};
template <>
struct ZipInstance<LazyListF> : ZipDefaults<LazyListF> {
    // Takes the function by value, unlike the vector version, so that it can be moved into the
    // lazy walk.
    template <class Fn, class A, class B>
    static auto zipWith(Fn f, const List<A>& xs, const List<B>& ys) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
        return Control::Applicative::detail::zipWith<C>(std::move(f), xs, ys);
    }
};
template <>
struct RepeatInstance<LazyListF> {
    // The element type is decayed, so passing an lvalue gives a list of values, not of references.
    template <class A>
    static List<std::decay_t<A>> repeat(A&& x) {
        return qz::repeat<std::decay_t<A>>(std::forward<A>(x));
    }
};
template <>
struct UnzipInstance<LazyListF> : UnzipDefaults<LazyListF> {
    template <class Fn, class C>
    static auto unzipWith(Fn&& f, const List<C>& xs) {
        return detail::unzipLazy(std::forward<Fn>(f), xs);
    }
};
template <>
struct TessilWithIndexInstance<LazyListF> : TessilWithIndexDefaults<LazyListF> {};
template <>
struct ZipWithIndexInstance<LazyListF> : ZipWithIndexDefaults<LazyListF> {};
template <>
struct RepeatWithIndexInstance<LazyListF> {
    // Indices start at 0, as in the vector izipWith, and the function is put into shared ownership
    // for the deferred cells.
    template <class Fn>
    static auto irepeat(Fn&& f) {
        using C = std::decay_t<std::invoke_result_t<Fn&, Int>>;
        return detail::countFrom<C>(std::make_shared<std::decay_t<Fn>>(std::forward<Fn>(f)), 0);
    }
};

// ---------------------------------------------------------------------------------------------
// ZipList: the lazy list's methods on the wrapped list; unzipping returns its pair of halves
// before looking at the argument (the halves are deferred walks).

template <>
struct TessilInstance<Control::Applicative::ZipListF>
    : TessilDefaults<Control::Applicative::ZipListF> {
    // Unwraps both lists, aligns them lazily and wraps the result again. The wrapper's element
    // type is read back from the resulting list with ElemOf, since it depends on what f returns.
    template <class Fn, class A, class B>
    static auto alignWith(Fn&& f, const Control::Applicative::ZipList<A>& xs,
                          const Control::Applicative::ZipList<B>& ys) {
        auto r =
            TessilInstance<LazyListF>::alignWith(std::forward<Fn>(f), xs.getZipList, ys.getZipList);
        return Control::Applicative::ZipList<ElemOf<decltype(r)>>{std::move(r)};
    }
};
template <>
struct AlignInstance<Control::Applicative::ZipListF> {
    template <class A>
    static Control::Applicative::ZipList<A> nil() {
        return {};
    }
};
template <>
struct ZipInstance<Control::Applicative::ZipListF> : ZipDefaults<Control::Applicative::ZipListF> {
    // Pairs position by position through the lazy list's zipWith; only the wrapping is added here.
    template <class Fn, class A, class B>
    static auto zipWith(Fn&& f, const Control::Applicative::ZipList<A>& xs,
                        const Control::Applicative::ZipList<B>& ys) {
        auto r = ZipInstance<LazyListF>::zipWith(std::forward<Fn>(f), xs.getZipList, ys.getZipList);
        return Control::Applicative::ZipList<ElemOf<decltype(r)>>{std::move(r)};
    }
};
template <>
struct RepeatInstance<Control::Applicative::ZipListF> {
    template <class A>
    static Control::Applicative::ZipList<std::decay_t<A>> repeat(A&& x) {
        return {qz::repeat<std::decay_t<A>>(std::forward<A>(x))};
    }
};
template <>
struct UnzipInstance<Control::Applicative::ZipListF>
    : UnzipDefaults<Control::Applicative::ZipListF> {
    // Calls the shared helper and wraps each half on its own. ElemOf is applied twice because the
    // halves may have different element types.
    template <class Fn, class C>
    static auto unzipWith(Fn&& f, const Control::Applicative::ZipList<C>& xs) {
        auto [l, r] = detail::unzipLazy(std::forward<Fn>(f), xs.getZipList);
        return std::pair(Control::Applicative::ZipList<ElemOf<decltype(l)>>{std::move(l)},
                         Control::Applicative::ZipList<ElemOf<decltype(r)>>{std::move(r)});
    }
};
template <>
struct TessilWithIndexInstance<Control::Applicative::ZipListF>
    : TessilWithIndexDefaults<Control::Applicative::ZipListF> {};
template <>
struct ZipWithIndexInstance<Control::Applicative::ZipListF>
    : ZipWithIndexDefaults<Control::Applicative::ZipListF> {};
template <>
struct RepeatWithIndexInstance<Control::Applicative::ZipListF> {
    // The lazy list's endless, zero-based sequence, wrapped.
    template <class Fn>
    static auto irepeat(Fn&& f) {
        auto r = RepeatWithIndexInstance<LazyListF>::irepeat(std::forward<Fn>(f));
        return Control::Applicative::ZipList<ElemOf<decltype(r)>>{std::move(r)};
    }
};

// ---------------------------------------------------------------------------------------------
// Non-empty lists: the heads combined, then the tails as finite lists.

template <>
struct TessilInstance<NonEmptyF> : TessilDefaults<NonEmptyF> {
    // Both heads exist, so the first call always receives both values; only the tails can be
    // uneven. Head 1 with tail [2] against head 10 with an empty tail gives f of 1 and 10 as the
    // head and f of This 2 as the tail.
    template <class Fn, class A, class B>
    static auto alignWith(Fn&& f, const NonEmpty<A>& a, const NonEmpty<B>& b) {
        using C = std::decay_t<std::invoke_result_t<Fn&, These<A, B>>>;
        C h = f(These<A, B>(These_<A, B>{a.head, b.head}));
        // f is passed as an lvalue, not forwarded, because the same function object has already
        // served the head and goes on to serve the tails.
        return NonEmpty<C>{std::move(h), TessilInstance<ListF>::alignWith(f, a.tail, b.tail)};
    }
};
template <>
struct ZipInstance<NonEmptyF> : ZipDefaults<NonEmptyF> {
    // The tails stop at the shorter one, but the head pair is always there, so the result is never
    // empty.
    template <class Fn, class A, class B>
    static auto zipWith(Fn&& f, const NonEmpty<A>& a, const NonEmpty<B>& b) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
        C h = f(a.head, b.head);
        return NonEmpty<C>{std::move(h), ZipInstance<ListF>::zipWith(f, a.tail, b.tail)};
    }
};
template <>
struct UnzipInstance<NonEmptyF> : UnzipDefaults<NonEmptyF> {
    // Splits the head and the tail separately, then joins first parts with first parts and second
    // with second. f runs on the head before the tail, once per element.
    template <class Fn, class C>
    static auto unzipWith(Fn&& f, const NonEmpty<C>& x) {
        using P = std::decay_t<std::invoke_result_t<Fn&, const C&>>;
        P h = f(x.head);
        auto [l, r] = UnzipInstance<ListF>::unzipWith(f, x.tail);
        return std::pair(NonEmpty<typename P::first_type>{std::move(h.first), std::move(l)},
                         NonEmpty<typename P::second_type>{std::move(h.second), std::move(r)});
    }
};
template <>
struct TessilWithIndexInstance<NonEmptyF> : TessilWithIndexDefaults<NonEmptyF> {};
template <>
struct ZipWithIndexInstance<NonEmptyF> : ZipWithIndexDefaults<NonEmptyF> {};

// ---------------------------------------------------------------------------------------------
// One-value wrappers: Identity and Tagged (index unit)

namespace detail {
// W wraps one value in its field Get; Wrap builds one.
template <class F, class Get, class Wrap>
struct OneValue {
    // Both sides always hold a value, so f receives both and runs exactly once; the single-sided
    // forms of These cannot occur.
    template <class Fn, class X, class Y>
    static auto alignWith(Fn&& f, const X& a, const Y& b) {
        using A = std::decay_t<decltype(Get{}(a))>;
        using B = std::decay_t<decltype(Get{}(b))>;
        return Wrap{}(f(These<A, B>(These_<A, B>{Get{}(a), Get{}(b)})));
    }
    // Aligning through the identity function leaves the These itself as the wrapped value.
    template <class X, class Y>
    static auto align(const X& a, const Y& b) {
        return alignWith(Id{}, a, b);
    }
    template <class Fn, class X, class Y>
    static auto zipWith(Fn&& f, const X& a, const Y& b) {
        return Wrap{}(f(Get{}(a), Get{}(b)));
    }
    template <class X, class Y>
    static auto zip(const X& a, const Y& b) {
        return zipWith(MakePair{}, a, b);
    }
    template <class A>
    static auto repeat(A&& x) {
        return Wrap{}(std::forward<A>(x));
    }
    // The pair is stored first so that one call of f supplies both wrappers; f must return
    // something with first and second members.
    template <class Fn, class X>
    static auto unzipWith(Fn&& f, const X& x) {
        auto p = f(Get{}(x));
        return std::pair(Wrap{}(std::move(p.first)), Wrap{}(std::move(p.second)));
    }
    template <class X>
    static auto unzip(const X& x) {
        return unzipWith(Id{}, x);
    }
    // The single position is indexed by Unit, as for optional values. The lambda may borrow f
    // because alignWith calls it straight away and does not keep it.
    template <class Fn, class X, class Y>
    static auto ialignWith(Fn&& f, const X& a, const Y& b) {
        return alignWith([&f](const auto& t) { return f(Unit{}, t); }, a, b);
    }
    template <class Fn, class X, class Y>
    static auto izipWith(Fn&& f, const X& a, const Y& b) {
        return zipWith([&f](const auto& x, const auto& y) { return f(Unit{}, x, y); }, a, b);
    }
    // Calls f immediately, once, and wraps the result.
    template <class Fn>
    static auto irepeat(Fn&& f) {
        return Wrap{}(f(Unit{}));
    }
};
// Returns a reference into the wrapper, so reading the value makes no copy; the wrapper must
// outlive the use of that reference.
struct GetIdentity {
    template <class A>
    const A& operator()(const Data::Functor::Identity::Identity<A>& x) const {
        return x.runIdentity;
    }
};
// Taking the value by copy makes A deduce to a plain type, so the wrapper never holds a reference;
// the value is then moved into place.
struct WrapIdentity {
    template <class A>
    auto operator()(A x) const {
        return Data::Functor::Identity::Identity<A>{std::move(x)};
    }
};
// The tag S is deduced from the argument, so one getter handles values of whatever tag.
struct GetTagged {
    template <class S, class A>
    const A& operator()(const Data::Tagged::Tagged<S, A>& x) const {
        return x.unTagged;
    }
};
// S is a parameter of the struct, not of the call operator, because it cannot be deduced from the
// value being wrapped.
template <class S>
struct WrapTagged {
    template <class A>
    auto operator()(A x) const {
        return Data::Tagged::Tagged<S, A>{std::move(x)};
    }
};
using IdentityOps = OneValue<Data::Functor::Identity::IdentityF, GetIdentity, WrapIdentity>;
// Partial fixes the tag S and leaves the value type open, which makes the value the element being
// aligned or zipped.
template <class S>
using TaggedOps = OneValue<Partial<Data::Tagged::TaggedF, S>, GetTagged, WrapTagged<S>>;
} // namespace detail

// The seven Identity specialisations share one base, so each also exposes the methods of the
// others. The methods are templates and are instantiated only where used.
template <>
struct TessilInstance<Data::Functor::Identity::IdentityF> : detail::IdentityOps {};
template <>
struct ZipInstance<Data::Functor::Identity::IdentityF> : detail::IdentityOps {};
template <>
struct RepeatInstance<Data::Functor::Identity::IdentityF> : detail::IdentityOps {};
template <>
struct UnzipInstance<Data::Functor::Identity::IdentityF> : detail::IdentityOps {};
template <>
struct TessilWithIndexInstance<Data::Functor::Identity::IdentityF> : detail::IdentityOps {};
template <>
struct ZipWithIndexInstance<Data::Functor::Identity::IdentityF> : detail::IdentityOps {};
template <>
struct RepeatWithIndexInstance<Data::Functor::Identity::IdentityF> : detail::IdentityOps {};

// The result's tag comes from this S through WrapTagged, not from the arguments.
template <class S>
struct TessilInstance<Partial<Data::Tagged::TaggedF, S>> : detail::TaggedOps<S> {};
template <class S>
struct ZipInstance<Partial<Data::Tagged::TaggedF, S>> : detail::TaggedOps<S> {};
template <class S>
struct RepeatInstance<Partial<Data::Tagged::TaggedF, S>> : detail::TaggedOps<S> {};
template <class S>
struct UnzipInstance<Partial<Data::Tagged::TaggedF, S>> : detail::TaggedOps<S> {};
template <class S>
struct TessilWithIndexInstance<Partial<Data::Tagged::TaggedF, S>> : detail::TaggedOps<S> {};
template <class S>
struct ZipWithIndexInstance<Partial<Data::Tagged::TaggedF, S>> : detail::TaggedOps<S> {};
template <class S>
struct RepeatWithIndexInstance<Partial<Data::Tagged::TaggedF, S>> : detail::TaggedOps<S> {};

// ---------------------------------------------------------------------------------------------
// Proxy: no method looks at its arguments or calls the caller's function.

namespace detail {
// Results carry types only. The caller's function appears just inside invoke_result_t, which is
// never evaluated, yet it must still be callable with the named argument types or the method will
// not compile.
struct ProxyOps {
    template <class A>
    static Data::Proxy::Proxy<A> nil() {
        return {};
    }
    template <class X, class Y>
    static auto align(const X&, const Y&) {
        return Data::Proxy::Proxy<These<ElemOf<X>, ElemOf<Y>>>{};
    }
    // For elements char and bool and a function returning int, the result is a Proxy of int, built
    // without a call.
    template <class Fn, class X, class Y>
    static auto alignWith(Fn&&, const X&, const Y&) {
        return Data::Proxy::Proxy<
            std::decay_t<std::invoke_result_t<Fn&, These<ElemOf<X>, ElemOf<Y>>>>>{};
    }
    template <class X, class Y>
    static auto zip(const X&, const Y&) {
        return Data::Proxy::Proxy<std::pair<ElemOf<X>, ElemOf<Y>>>{};
    }
    template <class Fn, class X, class Y>
    static auto zipWith(Fn&&, const X&, const Y&) {
        return Data::Proxy::Proxy<
            std::decay_t<std::invoke_result_t<Fn&, const ElemOf<X>&, const ElemOf<Y>&>>>{};
    }
    template <class A>
    static auto repeat(A&&) {
        return Data::Proxy::Proxy<std::decay_t<A>>{};
    }
    template <class A, class B>
    static auto unalign(const Data::Proxy::Proxy<These<A, B>>&) {
        return std::pair(Data::Proxy::Proxy<A>{}, Data::Proxy::Proxy<B>{});
    }
    // The function's result type must be a These, because its here_type and there_type name the
    // element types of the two halves.
    template <class Fn, class C>
    static auto unalignWith(Fn&&, const Data::Proxy::Proxy<C>&) {
        using T = std::decay_t<std::invoke_result_t<Fn&, const C&>>;
        return std::pair(Data::Proxy::Proxy<typename T::here_type>{},
                         Data::Proxy::Proxy<typename T::there_type>{});
    }
    template <class A, class B>
    static auto unzip(const Data::Proxy::Proxy<std::pair<A, B>>&) {
        return std::pair(Data::Proxy::Proxy<A>{}, Data::Proxy::Proxy<B>{});
    }
    // Here the function's result type must be a pair, whose member types give the two halves.
    template <class Fn, class C>
    static auto unzipWith(Fn&&, const Data::Proxy::Proxy<C>&) {
        using P = std::decay_t<std::invoke_result_t<Fn&, const C&>>;
        return std::pair(Data::Proxy::Proxy<typename P::first_type>{},
                         Data::Proxy::Proxy<typename P::second_type>{});
    }
    // The index type is Void, which has no values: a Proxy has no positions, so f could never be
    // given an index. f still has to accept that type for the result type to be worked out.
    template <class Fn, class X, class Y>
    static auto ialignWith(Fn&&, const X&, const Y&) {
        using R = std::decay_t<
            std::invoke_result_t<Fn&, const Data::Void::Void&, These<ElemOf<X>, ElemOf<Y>>>>;
        return Data::Proxy::Proxy<R>{};
    }
    template <class Fn, class X, class Y>
    static auto izipWith(Fn&&, const X&, const Y&) {
        using R = std::decay_t<
            std::invoke_result_t<Fn&, const Data::Void::Void&, const ElemOf<X>&, const ElemOf<Y>&>>;
        return Data::Proxy::Proxy<R>{};
    }
    // The result type comes from calling f with a Void index, and that call exists only in the
    // type computation.
    template <class Fn>
    static auto irepeat(Fn&&) {
        return Data::Proxy::Proxy<
            std::decay_t<std::invoke_result_t<Fn&, const Data::Void::Void&>>>{};
    }
};
} // namespace detail

// One base again serves the whole group, here nine specialisations, including the nil and unalign
// classes that Identity and Tagged do not specialise above.
template <>
struct TessilInstance<Data::Proxy::ProxyF> : detail::ProxyOps {};
template <>
struct AlignInstance<Data::Proxy::ProxyF> : detail::ProxyOps {};
template <>
struct UnalignInstance<Data::Proxy::ProxyF> : detail::ProxyOps {};
template <>
struct ZipInstance<Data::Proxy::ProxyF> : detail::ProxyOps {};
template <>
struct RepeatInstance<Data::Proxy::ProxyF> : detail::ProxyOps {};
template <>
struct UnzipInstance<Data::Proxy::ProxyF> : detail::ProxyOps {};
template <>
struct TessilWithIndexInstance<Data::Proxy::ProxyF> : detail::ProxyOps {};
template <>
struct ZipWithIndexInstance<Data::Proxy::ProxyF> : detail::ProxyOps {};
template <>
struct RepeatWithIndexInstance<Data::Proxy::ProxyF> : detail::ProxyOps {};

// ---------------------------------------------------------------------------------------------
// Functions from E: every result is a function; nothing is applied until it is called.

template <class E>
struct TessilInstance<Partial<FunctionF, E>> : TessilDefaults<Partial<FunctionF, E>> {
    // In this section f and g are the containers being combined and h is the combining function. A
    // function has a value at each argument, so h always gets both sides: with f(x) = x + 1, g(x)
    // = x * 2 and x = 3, it receives 4 and 6.
    template <class Fn, class A, class B>
    static auto alignWith(Fn h, const Closure<A(const E&)>& f, const Closure<B(const E&)>& g) {
        using C = std::decay_t<std::invoke_result_t<Fn&, These<A, B>>>;
        // Everything is captured by value so that the returned closure stands on its own. The
        // lambda is not mutable, so h must be callable as a const object.
        return Closure<C(const E&)>([h = std::move(h), f, g](const E& x) {
            // Inside the braces f is applied before g, as brace initialisation evaluates left to
            // right.
            return h(These<A, B>(These_<A, B>{f(x), g(x)}));
        });
    }
};
template <class E>
struct ZipInstance<Partial<FunctionF, E>> : ZipDefaults<Partial<FunctionF, E>> {
    template <class Fn, class A, class B>
    static auto zipWith(Fn h, const Closure<A(const E&)>& f, const Closure<B(const E&)>& g) {
        using C = std::decay_t<std::invoke_result_t<Fn&, A, B>>;
        // f(x) and g(x) are ordinary call arguments here, so their order of evaluation is
        // unspecified; do not rely on side effects in either.
        return Closure<C(const E&)>([h = std::move(h), f, g](const E& x) { return h(f(x), g(x)); });
    }
};
template <class E>
struct RepeatInstance<Partial<FunctionF, E>> {
    template <class A>
    static auto repeat(A&& a) {
        // Ignores its argument and returns a fresh copy of the stored value on each call.
        return Closure<std::decay_t<A>(const E&)>([a = std::forward<A>(a)](const E&) { return a; });
    }
};
template <class E>
struct TessilWithIndexInstance<Partial<FunctionF, E>> {
    // The index of a function is its argument, so h receives x itself along with the two results
    // at x.
    template <class Fn, class A, class B>
    static auto ialignWith(Fn h, const Closure<A(const E&)>& f, const Closure<B(const E&)>& g) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const E&, These<A, B>>>;
        return Closure<C(const E&)>([h = std::move(h), f, g](const E& x) {
            return h(x, These<A, B>(These_<A, B>{f(x), g(x)}));
        });
    }
};
template <class E>
struct ZipWithIndexInstance<Partial<FunctionF, E>> {
    // Like zipWith with the argument passed first as the index; at x the result is h(x, f(x),
    // g(x)).
    template <class Fn, class A, class B>
    static auto izipWith(Fn h, const Closure<A(const E&)>& f, const Closure<B(const E&)>& g) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const E&, A, B>>;
        return Closure<C(const E&)>(
            [h = std::move(h), f, g](const E& x) { return h(x, f(x), g(x)); });
    }
};
template <class E>
struct RepeatWithIndexInstance<Partial<FunctionF, E>> {
    // A function of the index already is the wanted container: its value at x is f(x). It is only
    // converted to a Closure with the deduced result type, and is not called here.
    template <class Fn>
    static auto irepeat(Fn f) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const E&>>;
        return Closure<C(const E&)>(std::move(f));
    }
};

} // namespace qz::Data::Tessil::Internal
