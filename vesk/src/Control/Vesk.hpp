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
// description can inherit NFDataGeneric<T> (or NFData1Generic<F>) instead of writing rnf by
// hand, whether the description is the read-only one of qz/Generic.hpp (GenericInstance,
// Generic1Instance) or the owned node tree of qz/GenericRep.hpp (RepInstance, Rep1Instance):
//     template <> struct qz::Control::Vesk::NFDataInstance<Point> : NFDataGeneric<Point> {};
#include "Data/Array/Base.hpp"
#include "Data/Fixed.hpp"
#include "Data/Functor/Compose.hpp"
#include "Data/Functor/Const.hpp"
#include "Data/Functor/Identity.hpp"
#include "Data/Functor/Product.hpp"
#include "Data/Functor/Sum.hpp"
#include "Data/Monoid.hpp"
#include "Data/Ord.hpp"
#include "Data/Proxy.hpp"
#include "Data/Unique.hpp"
#include "System/Exit.hpp"
#include "System/Mem/StableName.hpp"
#include "Data/Ratio.hpp"
#include "Data/Semigroup.hpp"
#include "Data/Tuple.hpp"
#include "Data/Type/Equality.hpp"
#include "Data/Complex.hpp"
#include "Data/Typeable.hpp"
#include "Data/Version.hpp"
#include "Data/Void.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
#include "qz/ByteArray.hpp"
#include "qz/CallStack.hpp"
#include "qz/Fingerprint.hpp"
#include "qz/Functor.hpp"
#include "qz/Generic.hpp"
#include "qz/GenericRep.hpp"
#include "qz/IORef.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/MVar.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <complex>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// Declared, not included: the applicative wrappers' header brings the traversal classes.
namespace qz::Control::Applicative {
template <class A>
struct ZipList;
struct ZipListF;
} // namespace qz::Control::Applicative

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

namespace detail {
// The parameter A of T = App<TagOf<T>, A>, found among T's first and last template arguments
// (a container's allocator comes after its element).
template <class T, class F, class... As>
struct AbstractedParamIn {};
template <class T, class F, class First, class... Rest>
    requires std::is_same_v<App<F, First>, T>
struct AbstractedParamIn<T, F, First, Rest...> {
    using type = First;
};
template <class T, class F, class First, class... Rest>
    requires(!std::is_same_v<App<F, First>, T> && sizeof...(Rest) > 0 &&
             std::is_same_v<App<F, std::tuple_element_t<sizeof...(Rest) - 1, std::tuple<Rest...>>>, T>)
struct AbstractedParamIn<T, F, First, Rest...> {
    using type = std::tuple_element_t<sizeof...(Rest) - 1, std::tuple<Rest...>>;
};
template <class T>
struct AbstractedParam {};
template <template <class...> class C, class... As>
    requires requires { typename TagOf<C<As...>>; }
struct AbstractedParam<C<As...>> : AbstractedParamIn<C<As...>, TagOf<C<As...>>, As...> {};
} // namespace detail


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

// NFData1's superclass: where f has an NFData1 instance and a an NFData one, f a has one too,
// reducing the elements with a's rnf. A type's own NFData instance takes precedence.
template <class T>
    requires(!std::is_scalar_v<T> && requires { typename detail::AbstractedParam<T>::type; } &&
             NFData1<TagOf<T>> && NFData<typename detail::AbstractedParam<T>::type>)
struct NFDataInstance<T> {
    static void rnf(const T& x) { NFData1Instance<TagOf<T>>::liftRnf(rnfFn, x); }
};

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
    return qz::MonadInstance<M>::bind(std::move(m), [f = std::move(f)](auto x) mutable {
        auto y = f(std::move(x));
        rnf(y);
        return qz::pure<M>(std::move(y));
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
struct WhnfOnly2 {
    template <class RA, class RB, class X>
    static void liftRnf2(const RA&, const RB&, const X&) noexcept {}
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
template <class Res>
struct NFDataInstance<Data::Fixed::Fixed<Res>> : WhnfOnly<Data::Fixed::Fixed<Res>> {};
template <>
struct NFData1Instance<Data::Fixed::FixedF> : WhnfOnly1<Data::Fixed::FixedF> {};
template <>
struct NFDataInstance<qz::Fingerprint> : WhnfOnly<qz::Fingerprint> {};
// Thread identifiers: the identity only, never the thread.
template <>
struct NFDataInstance<std::thread::id> : WhnfOnly<std::thread::id> {};
template <>
struct NFDataInstance<qz::ThreadId> : WhnfOnly<qz::ThreadId> {};
// Byte arrays hold bytes and nothing deferred; a mutable one's contents are not its to reduce.
template <>
struct NFDataInstance<Data::Array::Byte::ByteArray> : WhnfOnly<Data::Array::Byte::ByteArray> {};
template <>
struct NFDataInstance<Data::Array::Byte::MutableByteArray> : WhnfOnly<Data::Array::Byte::MutableByteArray> {};
// ExitFailure's code is a machine integer: nothing past the constructor to reduce.
template <>
struct NFDataInstance<System::Exit::ExitCode> : WhnfOnly<System::Exit::ExitCode> {};
template <>
struct NFDataInstance<Data::Unique::Unique> : WhnfOnly<Data::Unique::Unique> {};
template <class A>
struct NFDataInstance<System::Mem::StableName::StableName<A>> : WhnfOnly<System::Mem::StableName::StableName<A>> {};
template <>
struct NFDataInstance<Data::Monoid::All> : WhnfOnly<Data::Monoid::All> {};
template <>
struct NFDataInstance<Data::Monoid::Any> : WhnfOnly<Data::Monoid::Any> {};
// Type representations are built whole, with nothing deferred inside.
template <>
struct NFDataInstance<Data::Typeable::SomeTypeRep> : WhnfOnly<Data::Typeable::SomeTypeRep> {};
template <class A>
struct NFDataInstance<Data::Typeable::TypeRep<A>> : WhnfOnly<Data::Typeable::TypeRep<A>> {};
template <>
struct NFDataInstance<Data::Typeable::TyCon> : WhnfOnly<Data::Typeable::TyCon> {};
template <>
struct NFDataInstance<Data::Typeable::Module> : WhnfOnly<Data::Typeable::Module> {};
template <class A>
struct NFDataInstance<Data::Proxy::Proxy<A>> : WhnfOnly<Data::Proxy::Proxy<A>> {};
template <>
struct NFData1Instance<Data::Proxy::ProxyF> : WhnfOnly1<Data::Proxy::ProxyF> {};
template <>
struct NFData1Instance<PtrF> : WhnfOnly1<PtrF> {};
template <>
struct NFData1Instance<IORefF> : WhnfOnly1<IORefF> {};
template <>
struct NFData1Instance<MVarF> : WhnfOnly1<MVarF> {};
template <>
struct NFData1Instance<System::Mem::StableName::StableNameF> : WhnfOnly1<System::Mem::StableName::StableNameF> {};
// The C library's opaque objects (CFile, CFpos, CJmpBuf of the foreign interface): only ever
// reached through pointers, never looked into. The other C types are machine scalars.
template <>
struct NFDataInstance<std::FILE> : WhnfOnly<std::FILE> {};
template <>
struct NFDataInstance<std::fpos_t> : WhnfOnly<std::fpos_t> {};
template <>
struct NFDataInstance<std::jmp_buf> : WhnfOnly<std::jmp_buf> {};
// Type-equality witnesses hold nothing but the proof.
template <class A, class B>
struct NFDataInstance<Data::Type::Equality::Refl<A, B>> : WhnfOnly<Data::Type::Equality::Refl<A, B>> {};
template <class A>
struct NFData1Instance<Partial<Data::Type::Equality::ReflF, A>> : WhnfOnly1<Partial<Data::Type::Equality::ReflF, A>> {};
template <>
struct NFData2Instance<Data::Type::Equality::ReflF> : WhnfOnly2 {};
template <class A, class B>
struct NFDataInstance<Data::Type::Equality::HRefl<A, B>> : WhnfOnly<Data::Type::Equality::HRefl<A, B>> {};
template <class A>
struct NFData1Instance<Partial<Data::Type::Equality::HReflF, A>> : WhnfOnly1<Partial<Data::Type::Equality::HReflF, A>> {};
template <>
struct NFData2Instance<Data::Type::Equality::HReflF> : WhnfOnly2 {};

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

// A zip list is its list: the same walk.
template <>
struct NFData1Instance<Control::Applicative::ZipListF> {
    template <class R, class A>
    static void liftRnf(const R& r, const Control::Applicative::ZipList<A>& xs) {
        NFData1Instance<LazyListF>::liftRnf(r, xs.getZipList);
    }
};
template <NFData A>
struct NFDataInstance<Control::Applicative::ZipList<A>> {
    static void rnf(const Control::Applicative::ZipList<A>& xs) {
        NFData1Instance<Control::Applicative::ZipListF>::liftRnf(rnfFn, xs);
    }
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
template <NFData A>
struct NFDataInstance<Data::Complex::Complex<A>> {
    static void rnf(const Data::Complex::Complex<A>& z) {
        Vesk::rnf(z.realPart);
        Vesk::rnf(z.imagPart);
    }
};

// The type without values: nothing can reach this.
template <>
struct NFDataInstance<Data::Void::Void> {
    [[noreturn]] static void rnf(const Data::Void::Void& v) { Data::Void::absurd(v); }
};

// Ratios: the numerator, then the denominator.
template <>
struct NFData1Instance<Data::Ratio::RatioF> {
    template <class R, class A>
    static void liftRnf(const R& r, const Data::Ratio::Ratio<A>& x) {
        r(x.numerator);
        r(x.denominator);
    }
};
template <NFData A>
struct NFDataInstance<Data::Ratio::Ratio<A>> {
    static void rnf(const Data::Ratio::Ratio<A>& x) { NFData1Instance<Data::Ratio::RatioF>::liftRnf(rnfFn, x); }
};

// Versions: the branch numbers, then the tags.
template <>
struct NFDataInstance<Data::Version::Version> {
    static void rnf(const Data::Version::Version& v) {
        Vesk::rnf(v.versionBranch);
        Vesk::rnf(v.versionTags);
    }
};

// ---------------------------------------------------------------------------------------------
// Wrappers: the wrapper adds nothing; its one field is reduced as its own type says.

namespace detail {
template <class W>
const auto& payload(const W& w) noexcept {
    const auto& [x] = w;
    return x;
}
} // namespace detail

template <class W>
struct NFDataPayload {
    static void rnf(const W& w) { rnfFn(detail::payload(w)); }
};
struct NFData1Payload {
    template <class R, class W>
    static void liftRnf(const R& r, const W& w) {
        r(detail::payload(w));
    }
};

template <NFData A>
struct NFDataInstance<Data::Functor::Identity::Identity<A>> : NFDataPayload<Data::Functor::Identity::Identity<A>> {};
template <>
struct NFData1Instance<Data::Functor::Identity::IdentityF> : NFData1Payload {};
template <NFData A>
struct NFDataInstance<Data::Ord::Down<A>> : NFDataPayload<Data::Ord::Down<A>> {};
template <>
struct NFData1Instance<Data::Ord::DownF> : NFData1Payload {};
template <NFData A>
struct NFDataInstance<Data::Monoid::Dual<A>> : NFDataPayload<Data::Monoid::Dual<A>> {};
template <NFData A>
struct NFDataInstance<Data::Monoid::Sum<A>> : NFDataPayload<Data::Monoid::Sum<A>> {};
template <NFData A>
struct NFDataInstance<Data::Monoid::Product<A>> : NFDataPayload<Data::Monoid::Product<A>> {};
template <>
struct NFData1Instance<Data::Monoid::DualF> : NFData1Payload {};
template <>
struct NFData1Instance<Data::Monoid::SumF> : NFData1Payload {};
template <>
struct NFData1Instance<Data::Monoid::ProductF> : NFData1Payload {};
// The monoid First and Last hold an optional value: its content, when there is one.
template <NFData A>
struct NFDataInstance<Data::Monoid::First<A>> : NFDataPayload<Data::Monoid::First<A>> {};
template <NFData A>
struct NFDataInstance<Data::Monoid::Last<A>> : NFDataPayload<Data::Monoid::Last<A>> {};
template <>
struct NFData1Instance<Data::Monoid::FirstF> {
    template <class R, class A>
    static void liftRnf(const R& r, const Data::Monoid::First<A>& x) {
        NFData1Instance<MaybeF>::liftRnf(r, x.getFirst);
    }
};
template <>
struct NFData1Instance<Data::Monoid::LastF> {
    template <class R, class A>
    static void liftRnf(const R& r, const Data::Monoid::Last<A>& x) {
        NFData1Instance<MaybeF>::liftRnf(r, x.getLast);
    }
};
template <NFData A>
struct NFDataInstance<Data::Tuple::Solo<A>> : NFDataPayload<Data::Tuple::Solo<A>> {};
template <>
struct NFData1Instance<Data::Tuple::SoloF> : NFData1Payload {};
template <NFData A>
struct NFDataInstance<Data::Semigroup::Min<A>> : NFDataPayload<Data::Semigroup::Min<A>> {};
template <>
struct NFData1Instance<Data::Semigroup::MinF> : NFData1Payload {};
template <NFData A>
struct NFDataInstance<Data::Semigroup::Max<A>> : NFDataPayload<Data::Semigroup::Max<A>> {};
template <>
struct NFData1Instance<Data::Semigroup::MaxF> : NFData1Payload {};
template <NFData A>
struct NFDataInstance<Data::Semigroup::First<A>> : NFDataPayload<Data::Semigroup::First<A>> {};
template <>
struct NFData1Instance<Data::Semigroup::FirstF> : NFData1Payload {};
template <NFData A>
struct NFDataInstance<Data::Semigroup::Last<A>> : NFDataPayload<Data::Semigroup::Last<A>> {};
template <>
struct NFData1Instance<Data::Semigroup::LastF> : NFData1Payload {};
template <NFData M>
struct NFDataInstance<Data::Semigroup::WrappedMonoid<M>> : NFDataPayload<Data::Semigroup::WrappedMonoid<M>> {};
template <>
struct NFData1Instance<Data::Semigroup::WrappedMonoidF> : NFData1Payload {};

// Const: the payload is of the first parameter; the second has no values here, so its
// reduction is never used.
template <>
struct NFData2Instance<Data::Functor::Const::ConstF> {
    template <class RA, class RB, class A, class B>
    static void liftRnf2(const RA& ra, const RB&, const Data::Functor::Const::Const<A, B>& x) {
        ra(x.getConst);
    }
};
template <NFData A>
struct NFData1Instance<Partial<Data::Functor::Const::ConstF, A>> {
    template <class R, class B>
    static void liftRnf(const R&, const Data::Functor::Const::Const<A, B>& x) {
        Vesk::rnf(x.getConst);
    }
};
template <NFData A, class B>
struct NFDataInstance<Data::Functor::Const::Const<A, B>> {
    static void rnf(const Data::Functor::Const::Const<A, B>& x) { Vesk::rnf(x.getConst); }
};

// Compose: the payload f (g a); lifted, f's reduction with g's (given r) as its element
// reduction.
template <class F, class G, class A>
    requires NFData<App<F, App<G, A>>>
struct NFDataInstance<Data::Functor::Compose::Compose<F, G, A>> {
    static void rnf(const Data::Functor::Compose::Compose<F, G, A>& x) { Vesk::rnf(x.getCompose); }
};
template <NFData1 F, NFData1 G>
struct NFData1Instance<Data::Functor::Compose::ComposeF<F, G>> {
    template <class R, class A>
    static void liftRnf(const R& r, const Data::Functor::Compose::Compose<F, G, A>& x) {
        auto inner = [&r](const App<G, A>& y) { NFData1Instance<G>::liftRnf(r, y); };
        NFData1Instance<F>::liftRnf(inner, x.getCompose);
    }
};

// Arg: the key, then the value.
template <>
struct NFData2Instance<Data::Semigroup::ArgF> {
    template <class RA, class RB, class A, class B>
    static void liftRnf2(const RA& ra, const RB& rb, const Data::Semigroup::Arg<A, B>& x) {
        ra(x.first);
        rb(x.second);
    }
};
template <NFData A>
struct NFData1Instance<Partial<Data::Semigroup::ArgF, A>> {
    template <class R, class B>
    static void liftRnf(const R& r, const Data::Semigroup::Arg<A, B>& x) {
        NFData2Instance<Data::Semigroup::ArgF>::liftRnf2(rnfFn, r, x);
    }
};
template <NFData A, NFData B>
struct NFDataInstance<Data::Semigroup::Arg<A, B>> {
    static void rnf(const Data::Semigroup::Arg<A, B>& x) {
        NFData2Instance<Data::Semigroup::ArgF>::liftRnf2(rnfFn, rnfFn, x);
    }
};

// Functor sum: the side present, as f a (InL) or g a (InR).
template <class F, class G, class A>
    requires NFData<App<F, A>> && NFData<App<G, A>>
struct NFDataInstance<Data::Functor::Sum::Sum<F, G, A>> {
    static void rnf(const Data::Functor::Sum::Sum<F, G, A>& x) {
        if (x.isInL()) Vesk::rnf(x.inL());
        else Vesk::rnf(x.inR());
    }
};
template <NFData1 F, NFData1 G>
struct NFData1Instance<Data::Functor::Sum::SumF<F, G>> {
    template <class R, class A>
    static void liftRnf(const R& r, const Data::Functor::Sum::Sum<F, G, A>& x) {
        if (x.isInL()) NFData1Instance<F>::liftRnf(r, x.inL());
        else NFData1Instance<G>::liftRnf(r, x.inR());
    }
};

// Functor product: the left component as f a, then the right as g a.
template <class F, class G, class A>
    requires NFData<App<F, A>> && NFData<App<G, A>>
struct NFDataInstance<Data::Functor::Product::Product<F, G, A>> {
    static void rnf(const Data::Functor::Product::Product<F, G, A>& x) {
        Vesk::rnf(x.first);
        Vesk::rnf(x.second);
    }
};
template <NFData1 F, NFData1 G>
struct NFData1Instance<Data::Functor::Product::ProductF<F, G>> {
    template <class R, class A>
    static void liftRnf(const R& r, const Data::Functor::Product::Product<F, G, A>& x) {
        NFData1Instance<F>::liftRnf(r, x.first);
        NFData1Instance<G>::liftRnf(r, x.second);
    }
};

} // namespace qz::Control::Vesk

namespace qz::Control::Vesk {

// The array walk: the two bounds by the index reduction, then the stored elements by the
// element reduction, from storage position 0 up to the element count the array holds. An
// element never written fails ("MArray: undefined array element") when its turn comes.
template <>
struct NFData2Instance<Data::Array::Base::ArrayF> {
    template <class RI, class RE, class I, class E>
    static void liftRnf2(const RI& ri, const RE& re, const Data::Array::Base::Array<I, E>& a) {
        ri(a.lowerBound());
        ri(a.upperBound());
        const Int n = a.count();
        for (Int k = 0; k < n; ++k) re(a.at(k));
    }
};
template <NFData I>
struct NFData1Instance<Partial<Data::Array::Base::ArrayF, I>> {
    template <class R, class E>
    static void liftRnf(const R& r, const Data::Array::Base::Array<I, E>& a) {
        NFData2Instance<Data::Array::Base::ArrayF>::liftRnf2(rnfFn, r, a);
    }
};
template <NFData I, NFData E>
struct NFDataInstance<Data::Array::Base::Array<I, E>> {
    static void rnf(const Data::Array::Base::Array<I, E>& a) {
        NFData2Instance<Data::Array::Base::ArrayF>::liftRnf2(rnfFn, rnfFn, a);
    }
};

// ---------------------------------------------------------------------------------------------
// Generic deriving: the walk over a type's sum of products. Only the constructor present is
// visited; its fields are reduced in declaration order. Two forms of description are walked:
//   - qz/Generic.hpp's read-only one: a variant of constructors, each a tuple of fields, or V1
//     for a type without constructors; fields are values (by their rnf), unboxed fields (UChar,
//     UInt, ...), or at arity one the views Par1, Rec1, Comp1 and K1;
//   - qz/GenericRep.hpp's owned node tree: M1 passes through, Sum takes the side present,
//     Product the left part then the right, K1 is its field's rnf, U1 and URec hold nothing to
//     reduce, and at arity one Par1, Rec1 and Comp1 as in the first form (Comp1's inner walk
//     is this same walk, so its inner node may be any node of the tree).
// A type without constructors has no values; should one be reached anyway (a description
// whose `from` returns V1 for a value that exists), the walk fails instead of going on.

namespace detail {
template <class T>
struct IsVariant : std::false_type {};
template <class... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};

[[noreturn]] void emptyValue();

// Fields of unboxed kinds: machine values, nothing deferred inside.
template <class X>
inline constexpr bool isUnboxedField = std::is_same_v<X, UChar> || std::is_same_v<X, UDouble> || std::is_same_v<X, UFloat> ||
                                       std::is_same_v<X, UInt> || std::is_same_v<X, UWord> || std::is_same_v<X, UAddr>;

// One field, at arity zero: its type's rnf.
struct Grnf0 {
    template <class X>
    void operator()(const X& x) const {
        if constexpr (!isUnboxedField<X>) rnfFn(x);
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
    template <class X>
        requires isUnboxedField<X>
    void operator()(const X&) const noexcept {}
};

template <class Field, class Tuple>
void walkProduct(const Field& field, const Tuple& t) {
    std::apply([&](const auto&... xs) { (field(xs), ...); }, t);
}

template <class Field, class Rep>
void walkSum(const Field& field, const Rep& rep) {
    using Plain = std::remove_cvref_t<Rep>;
    if constexpr (std::is_same_v<Plain, V1>)
        emptyValue();
    else if constexpr (IsVariant<Plain>::value)
        std::visit([&](const auto& product) { walkProduct(field, product); }, rep);
    else
        walkProduct(field, rep);
}

// The walk over an owned node tree. Args is NoArgs at arity zero, the reduction of the
// abstracted parameter at arity one; the leaves that use the parameter exist only at one.
struct NoArgs {};
template <class Args>
struct GrnfNode {
    const Args& args;
    static constexpr bool one = !std::is_same_v<Args, NoArgs>;

    template <class P>
    [[noreturn]] void operator()(const Generics::V1<P>&) const {
        emptyValue();
    }
    template <class P>
    void operator()(const Generics::U1<P>&) const noexcept {}
    template <class I, class Meta, class F, class P>
    void operator()(const Generics::M1<I, Meta, F, P>& x) const {
        (*this)(x.unM1);
    }
    template <class F, class G, class P>
    void operator()(const Generics::Sum<F, G, P>& x) const {
        if (x.isL1()) (*this)(x.l1());
        else (*this)(x.r1());
    }
    template <class F, class G, class P>
    void operator()(const Generics::Product<F, G, P>& x) const {
        (*this)(x.first);
        (*this)(x.second);
    }
    template <class I, class C, class P>
    void operator()(const Generics::K1<I, C, P>& x) const {
        rnfFn(x.unK1);
    }
    template <class U, class P>
    void operator()(const Generics::URec<U, P>&) const noexcept {}
    template <class P>
        requires one
    void operator()(const Generics::Par1<P>& x) const {
        args(x.unPar1);
    }
    template <class F, class P>
        requires one
    void operator()(const Generics::Rec1<F, P>& x) const {
        NFData1Instance<F>::liftRnf(args, x.unRec1);
    }
    template <class F, class G, class P>
        requires one
    void operator()(const Generics::Comp1<F, G, P>& x) const {
        NFData1Instance<F>::liftRnf(*this, x.unComp1);
    }
};
template <class Rep>
inline constexpr bool isNode = std::is_invocable_v<const GrnfNode<NoArgs>&, const Rep&>;
} // namespace detail

// grnf at arity zero: reduces every field of the constructor present in a representation.
template <class Rep>
void grnf(const Rep& rep) {
    if constexpr (detail::isNode<Rep>) {
        const detail::NoArgs none;
        detail::GrnfNode<detail::NoArgs>{none}(rep);
    } else {
        detail::walkSum(detail::Grnf0{}, rep);
    }
}
// grnf at arity one: as above, with r reducing the fields of the abstracted parameter.
template <class R, class Rep>
void grnf1(const R& r, const Rep& rep) {
    if constexpr (std::is_invocable_v<const detail::GrnfNode<R>&, const Rep&>)
        detail::GrnfNode<R>{r}(rep);
    else
        detail::walkSum(detail::Grnf1<R>{r}, rep);
}

// The arity tags of the walk, types without values: Zero walks a type's description, One a
// type constructor's with its last parameter abstracted.
struct Zero;
struct One;
// What the walk carries to the fields: nothing at Zero (one shared constant), at One the
// reduction of the abstracted parameter, passed as itself.
struct RnfArgs0 {};
inline constexpr RnfArgs0 rnfArgs0{};
template <class R>
constexpr const R& RnfArgs1(const R& r) noexcept {
    return r;
}
namespace detail {
template <class Arity, class A>
struct RnfArgsOf;
template <class A>
struct RnfArgsOf<Zero, A> {
    using type = RnfArgs0;
};
template <class A>
struct RnfArgsOf<One, A> {
    using type = std::function<void(const A&)>;
};
// Reduces a value of any type that has an NFData instance: stands for the abstracted
// parameter's reduction when asking whether a description can be walked at One.
struct AnyRnf {
    template <class X>
    void operator()(const X& x) const {
        rnfFn(x);
    }
};
} // namespace detail
template <class Arity, class A>
using RnfArgs = typename detail::RnfArgsOf<Arity, A>::type;

// grnf args rep: the walk at the arity args stands for.
template <class Rep>
void grnf(RnfArgs0, const Rep& rep) {
    grnf(rep);
}
template <class R, class Rep>
    requires(!std::is_same_v<R, RnfArgs0>)
void grnf(const R& r, const Rep& rep) {
    grnf1(r, rep);
}

// GNFData arity rep: rep is a description the walk at that arity can reduce.
template <class Arity, class Rep>
concept GNFData = (std::is_same_v<Arity, Zero> && requires(const Rep& rep) { grnf(rnfArgs0, rep); }) ||
                  (std::is_same_v<Arity, One> && requires(const Rep& rep) { grnf(detail::AnyRnf{}, rep); });

// rnf for a type with a generic description: the walk over `from x`.
template <class T>
struct NFDataGeneric {
    static void rnf(const T& x) {
        if constexpr (qz::Generic<T>) grnf(GenericInstance<T>::from(x));
        else grnf(Generics::from(x));
    }
};
// liftRnf for a constructor tag with a Generic1 description.
template <class F>
struct NFData1Generic {
    template <class R, class X>
    static void liftRnf(const R& r, const X& x) {
        if constexpr (requires { Generic1Instance<F>::from1(x); }) grnf1(r, Generic1Instance<F>::from1(x));
        else grnf1(r, Generics::Rep1Instance<F>::from1(x));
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
template <IntegralCount N>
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

// The type constructors of the module's classes, types and constructors (those with no value
// in this implementation, the arity indices and the walk's argument, still have theirs).
const Data::Typeable::TyCon& nfDataTyCon();
const Data::Typeable::TyCon& nfData1TyCon();
const Data::Typeable::TyCon& nfData2TyCon();
const Data::Typeable::TyCon& gnfDataTyCon();
const Data::Typeable::TyCon& zeroTyCon();
const Data::Typeable::TyCon& oneTyCon();
const Data::Typeable::TyCon& rnfArgsTyCon();
const Data::Typeable::TyCon& rnfArgs0ConTyCon();
const Data::Typeable::TyCon& rnfArgs1ConTyCon();
const Data::Typeable::TyCon& unitTyCon();
const Data::Typeable::TyCon& unitConTyCon();

} // namespace qz::Control::Vesk

template <>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Vesk::Zero> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Control::Vesk::zeroTyCon(), {}); }
};
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Vesk::One> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Control::Vesk::oneTyCon(), {}); }
};
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Vesk::Unit> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Control::Vesk::unitTyCon(), {}); }
};

// Unit's Semigroup and Monoid tables: every combination is the unit value.
namespace qz {
template <>
struct MonoidInstance<Control::Vesk::Unit> {
    using U = Control::Vesk::Unit;
    static U mempty() noexcept { return U{}; }
    static U mappend(U, U) noexcept { return U{}; }
    static U mconcat(const std::vector<U>& us) noexcept { return Control::Vesk::mconcat(us); }
};
template <>
struct SemigroupInstance<Control::Vesk::Unit> : SemigroupDefaults<Control::Vesk::Unit> {
    using U = Control::Vesk::Unit;
    static U append(U, U) noexcept { return U{}; }
    static U sconcat(const NonEmpty<U>&) noexcept { return U{}; }
    template <IntegralCount N>
    static U stimes(const N& n, U u) {
        return Control::Vesk::stimes(n, u);
    }
};
} // namespace qz
