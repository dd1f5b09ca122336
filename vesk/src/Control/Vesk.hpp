#pragma once
// Reduction of values to normal form.
//
// What "evaluated" means in C++. Ordinary C++ values are computed when they are built, so they
// are always evaluated. What can still be pending is held in a qz::Lazy (a value computed on
// first demand) or a qz::List (a list whose cells are computed on demand). So:
//   - weak head normal form (rwhnf): a Lazy is forced to its value, nothing inside that value
//     is touched; a List has its first cell computed; any other value is left as it is;
//   - normal form (rnf): weak head normal form, and then, recursively, every component in
//     normal form, in the order the type's instance gives. Reducing an eager structure with no
//     deferred parts inside does nothing.
// Failures raised while forcing a component propagate unchanged; components visited before it
// stay evaluated, those after it are not touched.
//
// Instances. NFDataInstance<T> has `static void rnf(const T&)`. NFData1Instance<F>, for a
// constructor tag F (qz/Tag.hpp), has `template <class R, class A> static void liftRnf(const
// R& r, const App<F, A>& x)`, where r reduces one element (any callable taking a const A&).
// NFData2Instance<P> has `liftRnf2(ra, rb, x)` likewise. An instance for a type with a generic
// description (qz/Generic.hpp) can inherit NFDataGeneric<T> (or NFData1Generic<F>) instead of
// writing rnf by hand:
//     template <> struct qz::Control::Vesk::NFDataInstance<Point> : NFDataGeneric<Point> {};
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
#include "qz/CallStack.hpp"
#include "qz/Generic.hpp"
#include "qz/IORef.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/MVar.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <complex>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Control::Vesk {

template <class T>
struct NFDataInstance;
template <class F>
struct NFData1Instance;
template <class P>
struct NFData2Instance;

template <class T>
concept NFData = requires(const T& x) { NFDataInstance<T>::rnf(x); };
template <class F>
concept NFData1 = requires { sizeof(NFData1Instance<F>); };
template <class P>
concept NFData2 = requires { sizeof(NFData2Instance<P>); };

// rnf: reduces x to normal form.
template <NFData T>
void rnf(const T& x) {
    NFDataInstance<T>::rnf(x);
}

// The `rnf` of every type, as one callable, for passing to liftRnf.
struct RnfFn {
    template <NFData T>
    void operator()(const T& x) const {
        NFDataInstance<T>::rnf(x);
    }
};
inline constexpr RnfFn rnfFn{};

// liftRnf r x: reduces x, whose elements r reduces.
template <class R, class T>
void liftRnf(const R& r, const T& x) {
    NFData1Instance<TagOf<T>>::liftRnf(r, x);
}
// liftRnf2 ra rb x: the two last parameters reduced by ra and rb.
template <class RA, class RB, class T>
void liftRnf2(const RA& ra, const RB& rb, const T& x) {
    NFData2Instance<Tag2Of<T>>::liftRnf2(ra, rb, x);
}
// rnf1 = liftRnf rnf; rnf2 = liftRnf2 rnf rnf.
template <class T>
void rnf1(const T& x) {
    NFData1Instance<TagOf<T>>::liftRnf(rnfFn, x);
}
template <class T>
void rnf2(const T& x) {
    NFData2Instance<Tag2Of<T>>::liftRnf2(rnfFn, rnfFn, x);
}

// rwhnf: weak head normal form only.
template <class T>
void rwhnf(const T&) noexcept {}
template <class T>
void rwhnf(const Lazy<T>& x) {
    (void)x.force();
}
template <class T>
void rwhnf(const List<T>& xs) {
    (void)xs.null();
}

// vesk a b: reduces a to normal form, then b to weak head normal form, and returns b. When
// reducing a fails, b is not touched.
template <NFData A, class B>
B vesk(const A& a, B b) {
    rnf(a);
    rwhnf(b);
    return b;
}

// force x: reduces x to normal form and gives back x itself (no copy of an lvalue).
template <NFData T>
const T& force(const T& x) {
    rnf(x);
    return x;
}
template <NFData T>
    requires(!std::is_lvalue_reference_v<T>)
T force(T&& x) {
    rnf(x);
    return std::move(x);
}

// f $!! x: reduces x to normal form, then applies f to it.
template <class F, NFData A>
decltype(auto) deepApply(F&& f, const A& x) {
    rnf(x);
    return std::forward<F>(f)(x);
}

// f <$!!> m, for a monad given by its tag M (pure, bind): an action that runs m, applies f to
// its result, reduces that to normal form and returns it. Forming the action runs nothing.
template <class M, class F, class MA>
auto deepFmap(F f, MA m) {
    return M::bind(std::move(m), [f = std::move(f)](auto x) {
        auto y = f(std::move(x));
        rnf(y);
        return M::pure(std::move(y));
    });
}

// ---------------------------------------------------------------------------------------------
// Values reduced to weak head normal form only: nothing inside them is deferred, or what they
// refer to (a reference's contents, a pointer's target, a function's body) is not theirs to
// reduce.

template <class T>
struct WhnfOnly {
    static void rnf(const T&) noexcept {}
};
template <class F>
struct WhnfOnly1 {
    template <class R, class X>
    static void liftRnf(const R&, const X&) noexcept {}
};

template <class T>
    requires std::is_scalar_v<T>
struct NFDataInstance<T> : WhnfOnly<T> {};
template <>
struct NFDataInstance<qz::Unit> : WhnfOnly<qz::Unit> {};
template <class C, class Tr, class Al>
struct NFDataInstance<std::basic_string<C, Tr, Al>> : WhnfOnly<std::basic_string<C, Tr, Al>> {};
template <>
struct NFDataInstance<Orvik::Num::Integer::Integer> : WhnfOnly<Orvik::Num::Integer::Integer> {};
template <>
struct NFDataInstance<Orvik::Num::Natural::Natural> : WhnfOnly<Orvik::Num::Natural::Natural> {};
template <>
struct NFDataInstance<SrcLoc> : WhnfOnly<SrcLoc> {};
template <>
struct NFDataInstance<CallStack> : WhnfOnly<CallStack> {};
template <class Sig>
struct NFDataInstance<std::function<Sig>> : WhnfOnly<std::function<Sig>> {};
template <class A>
struct NFDataInstance<IORef<A>> : WhnfOnly<IORef<A>> {};
template <class A>
struct NFDataInstance<MVar<A>> : WhnfOnly<MVar<A>> {};
template <>
struct NFData1Instance<PtrF> : WhnfOnly1<PtrF> {};
template <>
struct NFData1Instance<IORefF> : WhnfOnly1<IORefF> {};
template <>
struct NFData1Instance<MVarF> : WhnfOnly1<MVarF> {};

// ---------------------------------------------------------------------------------------------
// Deferred values and containers.

// A deferred value: forced, then its value reduced.
template <>
struct NFData1Instance<LazyF> {
    template <class R, class A>
    static void liftRnf(const R& r, const Lazy<A>& x) {
        r(x.force());
    }
};
template <NFData A>
struct NFDataInstance<Lazy<A>> {
    static void rnf(const Lazy<A>& x) { NFData1Instance<LazyF>::liftRnf(rnfFn, x); }
};

// The list walk: each cell computed, its head reduced, then on to the tail; constant stack
// depth whatever the length. A list whose spine never ends is never done.
template <>
struct NFData1Instance<LazyListF> {
    template <class R, class A>
    static void liftRnf(const R& r, const List<A>& xs) {
        List<A> cur = xs;
        for (;;) {
            const auto& cell = cur.uncons();
            if (!cell) return;
            r(cell->first);
            List<A> next = cell->second;
            cur = std::move(next);
        }
    }
};
template <NFData A>
struct NFDataInstance<List<A>> {
    static void rnf(const List<A>& xs) { NFData1Instance<LazyListF>::liftRnf(rnfFn, xs); }
};

// Finite lists: every element, first to last.
template <>
struct NFData1Instance<ListF> {
    template <class R, class A>
    static void liftRnf(const R& r, const std::vector<A>& xs) {
        for (const A& x : xs) r(x);
    }
};
template <NFData A>
struct NFDataInstance<std::vector<A>> {
    static void rnf(const std::vector<A>& xs) { NFData1Instance<ListF>::liftRnf(rnfFn, xs); }
};

// Non-empty lists: the head, then the tail's elements in order.
template <>
struct NFData1Instance<NonEmptyF> {
    template <class R, class A>
    static void liftRnf(const R& r, const NonEmpty<A>& xs) {
        r(xs.head);
        for (const A& x : xs.tail) r(x);
    }
};
template <NFData A>
struct NFDataInstance<NonEmpty<A>> {
    static void rnf(const NonEmpty<A>& xs) { NFData1Instance<NonEmptyF>::liftRnf(rnfFn, xs); }
};

template <>
struct NFData1Instance<MaybeF> {
    template <class R, class A>
    static void liftRnf(const R& r, const std::optional<A>& x) {
        if (x) r(*x);
    }
};
template <NFData A>
struct NFDataInstance<std::optional<A>> {
    static void rnf(const std::optional<A>& x) { NFData1Instance<MaybeF>::liftRnf(rnfFn, x); }
};

// Either: the content of the side present, with that side's reduction only.
template <>
struct NFData2Instance<EitherF> {
    template <class RA, class RB, class A, class B>
    static void liftRnf2(const RA& ra, const RB& rb, const Either<A, B>& x) {
        if (x.isLeft()) ra(x.left());
        else rb(x.right());
    }
};
template <NFData A>
struct NFData1Instance<Partial<EitherF, A>> {
    template <class R, class B>
    static void liftRnf(const R& r, const Either<A, B>& x) {
        NFData2Instance<EitherF>::liftRnf2(rnfFn, r, x);
    }
};
template <NFData A, NFData B>
struct NFDataInstance<Either<A, B>> {
    static void rnf(const Either<A, B>& x) { NFData2Instance<EitherF>::liftRnf2(rnfFn, rnfFn, x); }
};

// Pairs and tuples: components first to last; the leading ones by their own rnf, the trailing
// one (or two) by the given functions.
template <>
struct NFData2Instance<PairF> {
    template <class RA, class RB, class A, class B>
    static void liftRnf2(const RA& ra, const RB& rb, const std::pair<A, B>& x) {
        ra(x.first);
        rb(x.second);
    }
};
template <NFData A>
struct NFData1Instance<Partial<PairF, A>> {
    template <class R, class B>
    static void liftRnf(const R& r, const std::pair<A, B>& x) {
        NFData2Instance<PairF>::liftRnf2(rnfFn, r, x);
    }
};
template <NFData A, NFData B>
struct NFDataInstance<std::pair<A, B>> {
    static void rnf(const std::pair<A, B>& x) { NFData2Instance<PairF>::liftRnf2(rnfFn, rnfFn, x); }
};

namespace detail {
// Applies fs[i] to component i of t, in order; the leading components use rnf.
template <std::size_t Lead, class Tuple, class... Fs, std::size_t... I>
void walkTuple(const Tuple& t, std::index_sequence<I...>, const Fs&... fs) {
    auto trailing = std::forward_as_tuple(fs...);
    auto one = [&]<std::size_t K>(std::integral_constant<std::size_t, K>) {
        if constexpr (K < Lead) rnfFn(std::get<K>(t));
        else std::get<K - Lead>(trailing)(std::get<K>(t));
    };
    (one(std::integral_constant<std::size_t, I>{}), ...);
}
} // namespace detail

template <class... As>
    requires(NFData<As> && ...)
struct NFData1Instance<TupleF<As...>> {
    template <class R, class B>
    static void liftRnf(const R& r, const std::tuple<As..., B>& t) {
        detail::walkTuple<sizeof...(As)>(t, std::make_index_sequence<sizeof...(As) + 1>{}, r);
    }
};
template <class... As>
    requires(NFData<As> && ...)
struct NFData2Instance<Tuple2F<As...>> {
    template <class RB, class RC, class B, class C>
    static void liftRnf2(const RB& rb, const RC& rc, const std::tuple<As..., B, C>& t) {
        detail::walkTuple<sizeof...(As)>(t, std::make_index_sequence<sizeof...(As) + 2>{}, rb, rc);
    }
};
template <class... As>
    requires(NFData<As> && ...)
struct NFDataInstance<std::tuple<As...>> {
    static void rnf(const std::tuple<As...>& t) {
        detail::walkTuple<sizeof...(As)>(t, std::make_index_sequence<sizeof...(As)>{});
    }
};

// Complex numbers: the real part, then the imaginary part.
template <NFData A>
struct NFDataInstance<std::complex<A>> {
    static void rnf(const std::complex<A>& z) {
        A re = z.real(), im = z.imag();
        Vesk::rnf(re);
        Vesk::rnf(im);
    }
};

// ---------------------------------------------------------------------------------------------
// Generic deriving: the walk over a type's sum of products. Only the constructor present is
// visited; its fields are reduced in declaration order.

namespace detail {
template <class T>
struct IsVariant : std::false_type {};
template <class... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};

template <class Field>
struct FieldOf {
    using type = std::remove_cvref_t<Field>;
};

// One field, at arity zero: its type's rnf.
struct Grnf0 {
    template <class X>
    void operator()(const X& x) const {
        rnfFn(x);
    }
};

// One field, at arity one, given the reduction r of the abstracted parameter.
template <class R>
struct Grnf1 {
    const R& r;
    template <class A>
    void operator()(const Par1<A>& x) const {
        r(x.unPar1);
    }
    template <class G, class A>
    void operator()(const Rec1<G, A>& x) const {
        NFData1Instance<G>::liftRnf(r, x.unRec1);
    }
    template <class G, class H, class A>
    void operator()(const Comp1<G, H, A>& x) const {
        const R& inner = r;
        auto rg = [&inner](const App<H, A>& y) { NFData1Instance<H>::liftRnf(inner, y); };
        NFData1Instance<G>::liftRnf(rg, x.unComp1);
    }
    template <class C>
    void operator()(const K1<C>& x) const {
        rnfFn(x.unK1);
    }
};

template <class Field, class Tuple>
void walkProduct(const Field& field, const Tuple& t) {
    std::apply([&](const auto&... xs) { (field(xs), ...); }, t);
}

template <class Field, class Rep>
void walkSum(const Field& field, const Rep& rep) {
    if constexpr (IsVariant<std::remove_cvref_t<Rep>>::value)
        std::visit([&](const auto& product) { walkProduct(field, product); }, rep);
    else
        walkProduct(field, rep);
}
} // namespace detail

// grnf at arity zero: reduces every field of the constructor present in a representation.
template <class Rep>
void grnf(const Rep& rep) {
    detail::walkSum(detail::Grnf0{}, rep);
}
// grnf at arity one: as above, with r reducing the fields of the abstracted parameter.
template <class R, class Rep>
void grnf1(const R& r, const Rep& rep) {
    detail::walkSum(detail::Grnf1<R>{r}, rep);
}

// rnf for a type with a generic description: the walk over `from x`.
template <class T>
struct NFDataGeneric {
    static void rnf(const T& x) { grnf(GenericInstance<T>::from(x)); }
};
// liftRnf for a constructor tag with a Generic1 description.
template <class F>
struct NFData1Generic {
    template <class R, class X>
    static void liftRnf(const R& r, const X& x) {
        grnf1(r, Generic1Instance<F>::from1(x));
    }
};

// ---------------------------------------------------------------------------------------------
// Unit: the monoid over the unit value.

struct Unit {
    qz::Unit runUnit{};
    static Unit mempty() noexcept { return Unit{}; }
    friend bool operator==(Unit, Unit) noexcept { return true; }
};
template <>
struct NFDataInstance<Unit> : WhnfOnly<Unit> {};

// runUnit u
inline qz::Unit runUnit(Unit u) noexcept { return u.runUnit; }
// <>, mappend
inline Unit append(Unit, Unit) noexcept { return Unit{}; }
inline Unit mappend(Unit, Unit) noexcept { return Unit{}; }
inline Unit operator+(Unit, Unit) noexcept { return Unit{}; }
// mconcat: every element in order (for a lazy list, every cell is computed).
inline Unit mconcat(const std::vector<Unit>&) noexcept { return Unit{}; }
Unit mconcat(const List<Unit>& us);
// sconcat of a non-empty list, given as its head and its tail.
Unit sconcat(Unit head, const List<Unit>& tail);

[[noreturn]] void stimesNotPositive();

// stimes n u: the multiplier must be positive; it is reduced as repeated squaring would, with
// the multiplier type's own arithmetic.
template <class N>
Unit stimes(const N& n, Unit u) {
    const N zero(0), one(1), two(2);
    if (n <= zero) stimesNotPositive();
    N k = n;
    for (;;) {
        if (k % two == zero) k = k / two;
        else if (k == one) break;
        else k = k / two;
    }
    return u;
}

} // namespace qz::Control::Vesk
