#pragma once
// The hashing classes and their instances.
//
// Every hashable value has two methods: `hashWithSalt(s, x)`, which threads a salt through
// the value's parts in a fixed order, and `hash(x)`, its hash without an explicit salt. Both
// give 64-bit machine integers and are stable: no per-process randomisation, the same value
// hashes to the same number in every run. Stored hashes and peers rely on every order and
// constant below, so none of them may change.
//
// Instances. HashableInstance<T> has
//     static Int hashWithSalt(Int salt, const T& x);
//     static Int hash(const T& x);
// and may inherit HashableDefaults<T>: `hash` becomes `hashWithSalt(defaultSalt, x)`, and, for
// a type with a generic description (qz/Generic.hpp), `hashWithSalt` becomes the generic rule:
//     template <> struct qz::Data::Hashable::Class::HashableInstance<Point> : HashableDefaults<Point> {};
// Hashable1Instance<F>, for a constructor tag F (qz/Tag.hpp), has
//     template <class H, class A> static Int liftHashWithSalt(const H& h, Int salt, const App<F, A>& x);
// where h(salt, element) hashes one element; Hashable2Instance<P> has liftHashWithSalt2(h1, h2,
// salt, x) likewise. Hashable1Defaults<F> supplies the generic rule for tags with a Generic1
// description. As equality is Hashable's superclass, the lifted equality is theirs: a tag is
// Hashable1 only with an Eq1Instance<F>, Hashable2 only with an Eq2Instance<P>
// (Data/Functor/Classes.hpp).
//
// The hash map places keys by `hash`, never by `hashWithSalt`.
#include "Control/Vesk.hpp"
#include "Data/Array/Byte.hpp"
#include "Data/ByteString.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/ByteString/Short.hpp"
#include "Data/Complex.hpp"
#include "Data/Fixed.hpp"
#include "Data/Functor/Classes.hpp"
#include "Data/Functor/Compose.hpp"
#include "Data/Functor/Const.hpp"
#include "Data/Functor/Identity.hpp"
#include "Data/Functor/Product.hpp"
#include "Data/Functor/Sum.hpp"
#include "Data/Hashable/LowLevel.hpp"
#include "Data/Hashable/Mix.hpp"
#include "Data/IntMap.hpp"
#include "Data/IntSet.hpp"
#include "Data/Map.hpp"
#include "Data/Proxy.hpp"
#include "Data/Ratio.hpp"
#include "Data/Semigroup.hpp"
#include "Data/String.hpp"
#include "Data/Sequence.hpp"
#include "Data/Set.hpp"
// The texts' modules, not only their representations: equality (the superclass) lives there.
#include "Data/Text.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Tree.hpp"
#include "Data/Tuple.hpp"
#include "Data/Unique.hpp"
#include "System/Mem/StableName.hpp"
#include "System/OsString/Internal/Types.hpp"
#include "Data/Typeable.hpp"
#include "Data/Version.hpp"
#include "Data/Void.hpp"
#include "Orvik/Num/BigNat.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
#include "qz/Fingerprint.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Generic.hpp"
#include "qz/List.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Show.hpp"
#include "qz/Tag.hpp"
#include "qz/Thread.hpp"
#include "qz/Types.hpp"
#include "qz_xxh3.h"

#include <bit>
#include <complex>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Data::Hashable::Class {
using qz::Char;

using LowLevel::defaultSalt;
using LowLevel::hashInt;
using LowLevel::hashInt64;
using LowLevel::hashWord64;
using Mix::mixHash;

// The word that marks the second constructor of a two-constructor type (Just, Right, InR)
// when it is hashed; the first constructor is marked by 0.
inline constexpr Int alternativeMark = 0x5555555555555555;

template <class T>
struct HashableInstance;
template <class F>
struct Hashable1Instance;
template <class P>
struct Hashable2Instance;

namespace detail {
template <class T>
concept HasHashable = requires(Int s, const T& x) {
    { HashableInstance<T>::hashWithSalt(s, x) } -> std::same_as<Int>;
    { HashableInstance<T>::hash(x) } -> std::same_as<Int>;
};
} // namespace detail

// Hashable: equality is the superclass; equal values hash alike under both methods.
template <class T>
concept Hashable = std::equality_comparable<T> && detail::HasHashable<T>;
// Hashable1 and Hashable2: the lifted equalities are the superclasses.
template <class F>
concept Hashable1 = Data::Functor::Classes::Eq1<F> && requires { sizeof(Hashable1Instance<F>); };
template <class P>
concept Hashable2 = Data::Functor::Classes::Eq2<P> && requires { sizeof(Hashable2Instance<P>); };

// ---------------------------------------------------------------------------------------------
// Dispatch and combinators

template <detail::HasHashable T>
Int hashWithSalt(Int salt, const T& x) {
    return HashableInstance<T>::hashWithSalt(salt, x);
}
template <detail::HasHashable T>
Int hash(const T& x) {
    return HashableInstance<T>::hash(x);
}

// `hashWithSalt` of every type, as one callable to hand to the lifted methods.
struct HashWithSaltFn {
    template <detail::HasHashable T>
    Int operator()(Int salt, const T& x) const {
        return HashableInstance<T>::hashWithSalt(salt, x);
    }
};
inline constexpr HashWithSaltFn hashWithSaltFn{};

// mixHash(s, hash x): for values with a cheap hash word.
template <detail::HasHashable T>
Int defaultHashWithSalt(Int salt, const T& x) {
    return static_cast<Int>(mixHash(static_cast<Word>(salt), static_cast<Word>(HashableInstance<T>::hash(x))));
}
// hashWithSalt defaultSalt x, through the instance's own hashWithSalt.
template <detail::HasHashable T>
Int defaultHash(const T& x) {
    return HashableInstance<T>::hashWithSalt(defaultSalt, x);
}
// hashUsing f s x: x hashed as its image f(x).
template <class F, class A>
Int hashUsing(F&& f, Int salt, const A& x) {
    const auto& y = f(x);
    return hashWithSalt(salt, y);
}

// XXH3-64 of n bytes at p with seed defaultSalt (an action on the caller's memory).
Int hashPtr(const void* p, Int n);
// XXH3-64 of [off, off + len) of the array with seed defaultSalt; a range outside it raises.
Int hashByteArray(const Data::Array::Byte::ByteArray& ba, Int off, Int len);
Int hashByteArray(const Data::Text::Array::ByteArray& ba, Int off, Int len);

// liftHashWithSalt h s x, by the Hashable1 instance of x's constructor.
template <class H, class T>
Int liftHashWithSalt(const H& h, Int salt, const T& x) {
    return Hashable1Instance<TagOf<T>>::liftHashWithSalt(h, salt, x);
}
template <class H1, class H2, class T>
Int liftHashWithSalt2(const H1& h1, const H2& h2, Int salt, const T& x) {
    return Hashable2Instance<Tag2Of<T>>::liftHashWithSalt2(h1, h2, salt, x);
}
// hashWithSalt1 = liftHashWithSalt hashWithSalt
template <class T>
Int hashWithSalt1(Int salt, const T& x) {
    return Hashable1Instance<TagOf<T>>::liftHashWithSalt(hashWithSaltFn, salt, x);
}
// hashWithSalt2 = liftHashWithSalt2 hashWithSalt hashWithSalt
template <class T>
Int hashWithSalt2(Int salt, const T& x) {
    return Hashable2Instance<Tag2Of<T>>::liftHashWithSalt2(hashWithSaltFn, hashWithSaltFn, salt, x);
}
// The Hashable1 of f a obtained from the Hashable2 of f: the first parameter by its own
// hashWithSalt, the second by h.
template <class H, class T>
Int defaultLiftHashWithSalt(const H& h, Int salt, const T& x) {
    return Hashable2Instance<Tag2Of<T>>::liftHashWithSalt2(hashWithSaltFn, h, salt, x);
}

// ---------------------------------------------------------------------------------------------
// Generic hashing: the rule over a type's generic description (qz/Generic.hpp), node by node.
//
// The description is flat: a std::variant of one product per constructor (a sum), a std::tuple
// of a constructor's fields (a product; std::tuple<> for a constructor without fields), the
// product alone for a type with one constructor, qz::V1 for a type without constructors. A
// Generic1 description's fields are the views Par1, Rec1, Comp1 and K1.
//
//   GHashable<Arity, R>, ghashWithSalt(args, s, r)   the hash of a representation value
//   SumSize<R>, sumSize<R>()                         its constructor count, Tagged<R, Int>
//   GSum<Arity, R>, hashSum(args, s, i, r)           a sum whose first constructor is number i
//
// Rules, with s the salt (stored hashes rely on every one):
//   no constructors        mixHash(s, 0); the value is not looked at
//   a product              the fields left to right, each result the salt of the next; no
//                          fields: mixHash(s, 0)
//   a field                its own hashWithSalt (Zero); at arity One the parameter by h, F a by
//                          F's liftHashWithSalt with h, F (G a) by F's with G's
//   one constructor        its product from s: no constructor number is mixed in
//   a sum                  the constructor at position i (from 0, in declaration order) hashes
//                          its product from mixHash(s, i)

// Arity markers: a plain type, or a constructor applied to its last parameter.
struct Zero {};
struct One {};
// What the walk needs at each arity: nothing, or the element hash function.
struct HashArgs0 {};
template <class H>
struct HashArgs1 {
    const H& h;
};

// A value labelled with a representation type S, which it does not hold.
template <class S, class B>
struct Tagged {
    B unTagged;
    friend bool operator==(const Tagged&, const Tagged&) = default;
    friend auto operator<=>(const Tagged&, const Tagged&) = default;
};

template <class Arity, class R>
struct GHashableInstance;
template <class R>
struct SumSizeInstance;
template <class Arity, class R>
struct GSumInstance;

template <class Arity, class R>
concept GHashable = requires { sizeof(GHashableInstance<Arity, R>); };
template <class R>
concept SumSize = requires {
    { SumSizeInstance<R>::sumSize() } -> std::same_as<Tagged<R, Int>>;
};
template <class Arity, class R>
concept GSum = SumSize<R> && requires { sizeof(GSumInstance<Arity, R>); };

namespace detail {
template <class Args>
struct ArityOf;
template <>
struct ArityOf<HashArgs0> {
    using type = Zero;
};
template <class H>
struct ArityOf<HashArgs1<H>> {
    using type = One;
};
template <class Args>
using Arity = typename ArityOf<Args>::type;

template <class T>
struct IsProduct : std::false_type {};
template <class... Fs>
struct IsProduct<std::tuple<Fs...>> : std::true_type {};
template <class T>
inline constexpr bool isProduct = IsProduct<T>::value;
// Whether every one holds. Over a sum's alternatives, which may be many more than a fold
// expression may hold (one compiler stops at 256).
constexpr bool allOf(std::initializer_list<bool> bs) {
    for (bool b : bs)
        if (!b) return false;
    return true;
}
} // namespace detail

// ghashWithSalt args s rep, by the table of rep's node at the arity of args.
template <class Args, class Rep>
    requires GHashable<detail::Arity<Args>, Rep>
Int ghashWithSalt(const Args& t, Int s, const Rep& rep) {
    return GHashableInstance<detail::Arity<Args>, Rep>::ghashWithSalt(t, s, rep);
}
template <SumSize R>
constexpr Tagged<R, Int> sumSize() {
    return SumSizeInstance<R>::sumSize();
}
// hashSum args s i rep: rep's constructor, numbered from i, mixed into s, then its fields.
template <class Args, class Rep>
    requires GSum<detail::Arity<Args>, Rep>
Int hashSum(const Args& t, Int s, Int i, const Rep& rep) {
    return GSumInstance<detail::Arity<Args>, Rep>::hashSum(t, s, i, rep);
}

namespace detail {
// One field.
template <class X>
Int ghashField(const HashArgs0&, Int s, const X& x) {
    return hashWithSalt(s, x);
}
template <class C>
Int ghashField(const HashArgs0&, Int s, const K1<C>& x) {
    return hashWithSalt(s, x.unK1);
}
template <class H, class A>
Int ghashField(const HashArgs1<H>& t, Int s, const Par1<A>& x) {
    return t.h(s, x.unPar1);
}
template <class H, class G, class A>
Int ghashField(const HashArgs1<H>& t, Int s, const Rec1<G, A>& x) {
    return Hashable1Instance<G>::liftHashWithSalt(t.h, s, x.unRec1);
}
template <class H, class G, class K, class A>
Int ghashField(const HashArgs1<H>& t, Int s, const Comp1<G, K, A>& x) {
    const H& h = t.h;
    auto inner = [&h](Int s2, const App<K, A>& y) { return Hashable1Instance<K>::liftHashWithSalt(h, s2, y); };
    return Hashable1Instance<G>::liftHashWithSalt(inner, s, x.unComp1);
}
template <class H, class C>
Int ghashField(const HashArgs1<H>&, Int s, const K1<C>& x) {
    return hashWithSalt(s, x.unK1);
}

// Whether a field of type F can be hashed at the arity: by its own instance (Zero), through
// the views of a Generic1 description (One).
template <class Arity, class F>
inline constexpr bool fieldOk = false;
template <class F>
inline constexpr bool fieldOk<Zero, F> = HasHashable<std::remove_cvref_t<F>>;
template <class C>
inline constexpr bool fieldOk<Zero, K1<C>> = HasHashable<C>;
template <class A>
inline constexpr bool fieldOk<One, Par1<A>> = true;
template <class G, class A>
inline constexpr bool fieldOk<One, Rec1<G, A>> = Hashable1<G>;
template <class G, class K, class A>
inline constexpr bool fieldOk<One, Comp1<G, K, A>> = Hashable1<G> && Hashable1<K>;
template <class C>
inline constexpr bool fieldOk<One, K1<C>> = HasHashable<C>;
} // namespace detail

// ---- GHashable of each node ----------------------------------------------------------------

template <class Arity>
struct GHashableInstance<Arity, qz::V1> {
    template <class Args>
    static Int ghashWithSalt(const Args&, Int s, const qz::V1&) {
        return hashInt(s, 0);
    }
};
template <class Arity, class... Fs>
    requires(detail::fieldOk<Arity, std::remove_cvref_t<Fs>> && ...)
struct GHashableInstance<Arity, std::tuple<Fs...>> {
    template <class Args>
    static Int ghashWithSalt(const Args& t, Int s, const std::tuple<Fs...>& p) {
        if constexpr (sizeof...(Fs) == 0) {
            return hashInt(s, 0);
        } else {
            return std::apply(
                [&](const auto&... fields) {
                    Int salt = s;
                    ((salt = detail::ghashField(t, salt, fields)), ...);
                    return salt;
                },
                p);
        }
    }
};
// The field views, each as the field of a product.
template <class Arity, class C>
    requires detail::fieldOk<Arity, K1<C>>
struct GHashableInstance<Arity, K1<C>> {
    template <class Args>
    static Int ghashWithSalt(const Args& t, Int s, const K1<C>& x) {
        return detail::ghashField(t, s, x);
    }
};
template <class A>
struct GHashableInstance<One, Par1<A>> {
    template <class H>
    static Int ghashWithSalt(const HashArgs1<H>& t, Int s, const Par1<A>& x) {
        return detail::ghashField(t, s, x);
    }
};
template <class G, class A>
    requires detail::fieldOk<One, Rec1<G, A>>
struct GHashableInstance<One, Rec1<G, A>> {
    template <class H>
    static Int ghashWithSalt(const HashArgs1<H>& t, Int s, const Rec1<G, A>& x) {
        return detail::ghashField(t, s, x);
    }
};
template <class G, class K, class A>
    requires detail::fieldOk<One, Comp1<G, K, A>>
struct GHashableInstance<One, Comp1<G, K, A>> {
    template <class H>
    static Int ghashWithSalt(const HashArgs1<H>& t, Int s, const Comp1<G, K, A>& x) {
        return detail::ghashField(t, s, x);
    }
};
// A sum of one constructor is that constructor; of several, hashSum from 0.
template <class Arity, class... Alts>
    requires(detail::allOf({(detail::isProduct<Alts> && GHashable<Arity, Alts>)...}))
struct GHashableInstance<Arity, std::variant<Alts...>> {
    template <class Args>
    static Int ghashWithSalt(const Args& t, Int s, const std::variant<Alts...>& x) {
        if constexpr (sizeof...(Alts) == 1)
            return GHashableInstance<Arity, std::variant_alternative_t<0, std::variant<Alts...>>>::ghashWithSalt(t, s, std::get<0>(x));
        else
            return GSumInstance<Arity, std::variant<Alts...>>::hashSum(t, s, 0, x);
    }
};

// ---- SumSize and GSum: a constructor counts 1 and takes its number; a sum numbers its
// alternatives from its first -----------------------------------------------------------------

template <class... Fs>
struct SumSizeInstance<std::tuple<Fs...>> {
    static constexpr Tagged<std::tuple<Fs...>, Int> sumSize() { return {1}; }
};
template <class... Alts>
    requires(detail::allOf({detail::isProduct<Alts>...}))
struct SumSizeInstance<std::variant<Alts...>> {
    static constexpr Tagged<std::variant<Alts...>, Int> sumSize() { return {static_cast<Int>(sizeof...(Alts))}; }
};
template <class Arity, class... Fs>
    requires GHashable<Arity, std::tuple<Fs...>>
struct GSumInstance<Arity, std::tuple<Fs...>> {
    template <class Args>
    static Int hashSum(const Args& t, Int s, Int i, const std::tuple<Fs...>& x) {
        return GHashableInstance<Arity, std::tuple<Fs...>>::ghashWithSalt(t, hashInt(s, i), x);
    }
};
template <class Arity, class... Alts>
    requires(detail::allOf({(detail::isProduct<Alts> && GSum<Arity, Alts>)...}))
struct GSumInstance<Arity, std::variant<Alts...>> {
    template <class Args>
    static Int hashSum(const Args& t, Int s, Int i, const std::variant<Alts...>& x) {
        Int j = static_cast<Int>(x.index());
        return std::visit([&](const auto& alt) { return GSumInstance<Arity, std::remove_cvref_t<decltype(alt)>>::hashSum(t, s, i + j, alt); }, x);
    }
};

// genericHashWithSalt s x = ghashWithSalt HashArgs0 s (from x); a type without constructors
// never has its value looked at, so `from` is not called.
template <Generic T>
Int genericHashWithSalt(Int salt, const T& x) {
    using Rep = std::remove_cvref_t<decltype(GenericInstance<T>::from(x))>;
    if constexpr (std::is_same_v<Rep, qz::V1>) return ghashWithSalt(HashArgs0{}, salt, qz::V1{});
    else return ghashWithSalt(HashArgs0{}, salt, GenericInstance<T>::from(x));
}
// genericLiftHashWithSalt h s x = ghashWithSalt (HashArgs1 h) s (from1 x), for the tag F.
template <class F, class H, class X>
Int genericLiftHashWithSalt(const H& h, Int salt, const X& x) {
    return ghashWithSalt(HashArgs1<H>{h}, salt, Generic1Instance<F>::from1(x));
}

// ---------------------------------------------------------------------------------------------
// Defaults

template <class T>
struct HashableDefaults {
    static Int hashWithSalt(Int salt, const T& x)
        requires Generic<T>
    {
        return genericHashWithSalt(salt, x);
    }
    static Int hash(const T& x) { return HashableInstance<T>::hashWithSalt(defaultSalt, x); }
};

template <class F>
struct Hashable1Defaults {
    template <class H, class X>
    static Int liftHashWithSalt(const H& h, Int salt, const X& x) {
        return genericLiftHashWithSalt<F>(h, salt, x);
    }
};

// ---------------------------------------------------------------------------------------------
// Scalars: the family rule, hashWithSalt s x = mixHash(s, hash word of x).

namespace detail {
template <class T, Int (*word)(T)>
struct FamilyRule {
    static Int hash(T x) noexcept { return word(x); }
    static Int hashWithSalt(Int salt, T x) noexcept { return hashInt(salt, word(x)); }
};
template <std::integral T>
constexpr Int integralWord(T x) noexcept {
    return static_cast<Int>(x); // signed types sign-extend, unsigned ones zero-extend
}
constexpr Int orderingWord(Ordering o) noexcept { return static_cast<Int>(o) + 1; } // LT 0, EQ 1, GT 2
constexpr Int unitWord(qz::Unit) noexcept { return 0; }
// Both zeros hash as 0 (they are equal); anything else by its bit pattern, NaNs included.
constexpr Int floatWord(Float x) noexcept { return x == 0.0f ? 0 : static_cast<Int>(std::bit_cast<Word32>(x)); }
constexpr Int doubleWord(Double x) noexcept { return x == 0.0 ? 0 : std::bit_cast<Int>(x); }
constexpr Int fingerprintWord(qz::Fingerprint f) noexcept { return static_cast<Int>(f.first); }
// The runtime's 64-bit thread number: fixed while the thread lives, not across processes.
inline Int threadIdWord(const qz::ThreadId& t) noexcept { return t.number(); }
inline Int uniqueWord(Data::Unique::Unique u) noexcept { return Data::Unique::hashUnique(u); }
} // namespace detail

// Machine integers and words of every width, characters (the code point) and booleans.
template <std::integral T>
struct HashableInstance<T> : detail::FamilyRule<T, &detail::integralWord<T>> {};
template <>
struct HashableInstance<Ordering> : detail::FamilyRule<Ordering, &detail::orderingWord> {};
template <>
struct HashableInstance<qz::Unit> : detail::FamilyRule<qz::Unit, &detail::unitWord> {};
template <>
struct HashableInstance<Float> : detail::FamilyRule<Float, &detail::floatWord> {};
template <>
struct HashableInstance<Double> : detail::FamilyRule<Double, &detail::doubleWord> {};
// Only the first word of a fingerprint counts.
template <>
struct HashableInstance<qz::Fingerprint> : detail::FamilyRule<qz::Fingerprint, &detail::fingerprintWord> {};
// By reference: a copy would count one more holder of the thread's state.
template <>
struct HashableInstance<qz::ThreadId> : detail::FamilyRule<const qz::ThreadId&, &detail::threadIdWord> {};
template <>
struct HashableInstance<Data::Unique::Unique> : detail::FamilyRule<Data::Unique::Unique, &detail::uniqueWord> {};
// Stable names: the runtime's number for the name (taken by reference: a copy would count
// one more holder).
template <class A>
struct HashableInstance<System::Mem::StableName::StableName<A>> {
    using N = System::Mem::StableName::StableName<A>;
    static Int hash(const N& x) noexcept { return System::Mem::StableName::hashStableName(x); }
    static Int hashWithSalt(Int salt, const N& x) noexcept { return hashInt(salt, hash(x)); }
};

// Type representations: the first word of the type's fingerprint.
inline Int hashTypeRep(const Data::Typeable::SomeTypeRep& r) noexcept {
    return static_cast<Int>(r.fingerprint().first);
}
template <class A>
Int hashTypeRep(const Data::Typeable::TypeRep<A>& r) noexcept {
    return static_cast<Int>(r.fingerprint().first);
}
template <>
struct HashableInstance<Data::Typeable::SomeTypeRep> {
    static Int hash(const Data::Typeable::SomeTypeRep& r) noexcept { return hashTypeRep(r); }
    static Int hashWithSalt(Int salt, const Data::Typeable::SomeTypeRep& r) noexcept { return hashInt(salt, hashTypeRep(r)); }
};
template <class A>
struct HashableInstance<Data::Typeable::TypeRep<A>> {
    static Int hash(const Data::Typeable::TypeRep<A>& r) noexcept { return hashTypeRep(r); }
    static Int hashWithSalt(Int salt, const Data::Typeable::TypeRep<A>& r) noexcept { return hashInt(salt, hashTypeRep(r)); }
};

// Pointers and function pointers hash their address; their `hash` is the default one.
template <class T>
struct HashableInstance<T*> {
    static Int hashWithSalt(Int salt, T* p) noexcept { return hashInt(salt, static_cast<Int>(reinterpret_cast<std::uintptr_t>(p))); }
    static Int hash(T* p) noexcept { return hashWithSalt(defaultSalt, p); }
};

// The type without values.
template <>
struct HashableInstance<Data::Void::Void> {
    [[noreturn]] static Int hashWithSalt(Int, const Data::Void::Void& v) { Data::Void::absurd(v); }
    [[noreturn]] static Int hash(const Data::Void::Void& v) { Data::Void::absurd(v); }
};

// Big numbers. A value of the machine range hashes as that machine integer (`hash` is the
// number itself); a big one by XXH3 over its limb array as stored, seeded with
// mixHash(salt, byte length); a negative big one as the negation of its magnitude's hash.
template <>
struct HashableInstance<Orvik::Num::Integer::Integer> {
    static Int hashWithSalt(Int salt, const Orvik::Num::Integer::Integer& x) noexcept;
    static Int hash(const Orvik::Num::Integer::Integer& x) noexcept;
};
template <>
struct HashableInstance<Orvik::Num::Natural::Natural> {
    static Int hashWithSalt(Int salt, const Orvik::Num::Natural::Natural& x) noexcept;
    static Int hash(const Orvik::Num::Natural::Natural& x) noexcept;
};
// Always by the limb array, whatever its length.
template <>
struct HashableInstance<Orvik::Num::BigNat::BigNat> {
    static Int hashWithSalt(Int salt, const Orvik::Num::BigNat::BigNat& x) noexcept;
    static Int hash(const Orvik::Num::BigNat::BigNat& x) noexcept;
};
// Fixed-point numbers: their integer count by the Integer rule; the resolution plays no part.
template <class Res>
struct HashableInstance<Data::Fixed::Fixed<Res>> {
    static Int hashWithSalt(Int salt, const Data::Fixed::Fixed<Res>& x) noexcept {
        return HashableInstance<Orvik::Num::Integer::Integer>::hashWithSalt(salt, x.value);
    }
    static Int hash(const Data::Fixed::Fixed<Res>& x) noexcept {
        return HashableInstance<Orvik::Num::Integer::Integer>::hash(x.value);
    }
};
// Ratios and complex numbers: the first component, then the second; `hash` starts from the
// first component's hash word.
template <detail::HasHashable A>
struct HashableInstance<Data::Ratio::Ratio<A>> {
    static Int hashWithSalt(Int salt, const Data::Ratio::Ratio<A>& r) {
        return Class::hashWithSalt(Class::hashWithSalt(salt, r.numerator), r.denominator);
    }
    static Int hash(const Data::Ratio::Ratio<A>& r) { return Class::hashWithSalt(Class::hash(r.numerator), r.denominator); }
};
template <detail::HasHashable A>
struct HashableInstance<std::complex<A>> {
    static Int hashWithSalt(Int salt, const std::complex<A>& z) {
        return Class::hashWithSalt(Class::hashWithSalt(salt, z.real()), z.imag());
    }
    static Int hash(const std::complex<A>& z) { return Class::hashWithSalt(Class::hash(z.real()), z.imag()); }
};
template <>
struct Hashable1Instance<ComplexF> {
    template <class H, class A>
    static Int liftHashWithSalt(const H& h, Int salt, const std::complex<A>& z) {
        return h(h(salt, z.real()), z.imag());
    }
};
// The complex numbers over any part type hash as std::complex does for the same parts.
template <detail::HasHashable A>
struct HashableInstance<Data::Complex::Complex<A>> {
    static Int hashWithSalt(Int salt, const Data::Complex::Complex<A>& z) {
        return Class::hashWithSalt(Class::hashWithSalt(salt, z.realPart), z.imagPart);
    }
    static Int hash(const Data::Complex::Complex<A>& z) { return Class::hashWithSalt(Class::hash(z.realPart), z.imagPart); }
};
template <>
struct Hashable1Instance<Data::Complex::ComplexF> {
    template <class H, class A>
    static Int liftHashWithSalt(const H& h, Int salt, const Data::Complex::Complex<A>& z) {
        return h(h(salt, z.realPart), z.imagPart);
    }
};

// ---------------------------------------------------------------------------------------------
// Text and bytes. Strict values (one contiguous range of n bytes) hash in one shot with the
// seed mixHash(salt, n); `hash` uses seed 0. Lazy values stream their chunks with the salt as
// seed and append the total length as an 8-byte word, so re-chunking never changes a hash;
// their `hash` is hashWithSalt defaultSalt.

template <>
struct HashableInstance<Data::Text::Internal::Text> {
    static Int hashWithSalt(Int salt, const Data::Text::Internal::Text& t) noexcept;
    // Inline: a map's lookup starts from this hash, and a call less shortens every lookup.
    static Int hash(const Data::Text::Internal::Text& t) noexcept {
        return static_cast<Int>(qz_XXH3_64bits_withSeed_offset(t.array.data(), static_cast<std::size_t>(t.offset),
                                                                static_cast<std::size_t>(t.length), 0));
    }
};
template <>
struct HashableInstance<Data::Text::Internal::Lazy::Text> {
    static Int hashWithSalt(Int salt, const Data::Text::Internal::Lazy::Text& t);
    static Int hash(const Data::Text::Internal::Lazy::Text& t);
};
template <>
struct HashableInstance<Data::ByteString::ByteString> {
    static Int hashWithSalt(Int salt, const Data::ByteString::ByteString& bs) noexcept;
    static Int hash(const Data::ByteString::ByteString& bs) noexcept;
};
template <>
struct HashableInstance<Data::ByteString::Lazy::ByteString> {
    static Int hashWithSalt(Int salt, const Data::ByteString::Lazy::ByteString& bs);
    static Int hash(const Data::ByteString::Lazy::ByteString& bs);
};
template <>
struct HashableInstance<Data::ByteString::Short::ShortByteString> {
    static Int hashWithSalt(Int salt, const Data::ByteString::Short::ShortByteString& s) noexcept;
    static Int hash(const Data::ByteString::Short::ShortByteString& s) noexcept;
};
template <>
struct HashableInstance<Data::Array::Byte::ByteArray> {
    static Int hashWithSalt(Int salt, const Data::Array::Byte::ByteArray& ba) noexcept;
    static Int hash(const Data::Array::Byte::ByteArray& ba) noexcept;
};
// The native strings are their raw bytes, whatever encoding they carry, hashed as the short
// byte string that holds them. OsString is PosixString on this platform.
template <>
struct HashableInstance<System::OsString::Internal::Types::PosixString> {
    static Int hashWithSalt(Int salt, const System::OsString::Internal::Types::PosixString& s) noexcept {
        return HashableInstance<Data::ByteString::Short::ShortByteString>::hashWithSalt(salt, s.getPosixString);
    }
    static Int hash(const System::OsString::Internal::Types::PosixString& s) noexcept {
        return HashableInstance<Data::ByteString::Short::ShortByteString>::hash(s.getPosixString);
    }
};
template <>
struct HashableInstance<System::OsString::Internal::Types::WindowsString> {
    static Int hashWithSalt(Int salt, const System::OsString::Internal::Types::WindowsString& s) noexcept {
        return HashableInstance<Data::ByteString::Short::ShortByteString>::hashWithSalt(salt, s.getWindowsString);
    }
    static Int hash(const System::OsString::Internal::Types::WindowsString& s) noexcept {
        return HashableInstance<Data::ByteString::Short::ShortByteString>::hash(s.getWindowsString);
    }
};

// ---------------------------------------------------------------------------------------------
// Lists: each element from first to last, then the element count.

// A strict pair of two machine integers (constructor SP). The list rule carries its running
// salt (first) and the number of elements hashed so far (second) in one.
struct SPInt {
    Int first;
    Int second;
};
constexpr SPInt SP(Int first, Int second) noexcept {
    return SPInt{first, second};
}

namespace detail {
template <class H, class Range>
Int hashListWith(const H& h, Int salt, const Range& xs) {
    SPInt st = SP(salt, 0);
    for (const auto& x : xs) st = SP(h(st.first, x), st.second + 1);
    return hashInt(st.first, st.second);
}
} // namespace detail

template <>
struct Hashable1Instance<ListF> {
    template <class H, class A>
    static Int liftHashWithSalt(const H& h, Int salt, const std::vector<A>& xs) {
        return detail::hashListWith(h, salt, xs);
    }
};
template <detail::HasHashable A>
struct HashableInstance<std::vector<A>> {
    static Int hashWithSalt(Int salt, const std::vector<A>& xs) { return detail::hashListWith(hashWithSaltFn, salt, xs); }
    static Int hash(const std::vector<A>& xs) { return hashWithSalt(defaultSalt, xs); }
};
// Character lists: each code point mixed in directly.
template <>
struct HashableInstance<std::u32string> {
    static Int hashWithSalt(Int salt, const std::u32string& s) noexcept {
        for (Char c : s) salt = hashInt(salt, static_cast<Int>(c));
        return hashInt(salt, static_cast<Int>(s.size()));
    }
    static Int hash(const std::u32string& s) noexcept { return hashWithSalt(defaultSalt, s); }
};
// Lazy lists: the same rule; the list must end.
template <>
struct Hashable1Instance<LazyListF> {
    template <class H, class A>
    static Int liftHashWithSalt(const H& h, Int salt, const qz::List<A>& xs) {
        return detail::hashListWith(h, salt, xs);
    }
};
template <detail::HasHashable A>
struct HashableInstance<qz::List<A>> {
    static Int hashWithSalt(Int salt, const qz::List<A>& xs) { return detail::hashListWith(hashWithSaltFn, salt, xs); }
    static Int hash(const qz::List<A>& xs) { return hashWithSalt(defaultSalt, xs); }
};

// Non-empty lists: the head, then the list rule over the tail (so the count is the tail's).
template <>
struct Hashable1Instance<NonEmptyF> {
    template <class H, class A>
    static Int liftHashWithSalt(const H& h, Int salt, const NonEmpty<A>& xs) {
        return detail::hashListWith(h, h(salt, xs.head), xs.tail);
    }
};
template <detail::HasHashable A>
struct HashableInstance<NonEmpty<A>> {
    static Int hashWithSalt(Int salt, const NonEmpty<A>& xs) {
        return Hashable1Instance<NonEmptyF>::liftHashWithSalt(hashWithSaltFn, salt, xs);
    }
    static Int hash(const NonEmpty<A>& xs) { return hashWithSalt(defaultSalt, xs); }
};

// ---------------------------------------------------------------------------------------------
// Optional and alternative values: the first constructor marked by 0, the second by
// alternativeMark, mixed into the salt before the content.

template <>
struct Hashable1Instance<MaybeF> {
    template <class H, class A>
    static Int liftHashWithSalt(const H& h, Int salt, const std::optional<A>& x) {
        return x ? h(hashInt(salt, alternativeMark), *x) : hashInt(salt, 0);
    }
};
template <detail::HasHashable A>
struct HashableInstance<std::optional<A>> {
    static Int hashWithSalt(Int salt, const std::optional<A>& x) {
        return x ? Class::hashWithSalt(hashInt(salt, alternativeMark), *x) : hashInt(salt, 0);
    }
    // The mark itself is the salt of the content, unmixed.
    static Int hash(const std::optional<A>& x) { return x ? Class::hashWithSalt(alternativeMark, *x) : 0; }
};

template <>
struct Hashable2Instance<EitherF> {
    template <class H1, class H2, class A, class B>
    static Int liftHashWithSalt2(const H1& h1, const H2& h2, Int salt, const Either<A, B>& x) {
        return x.isLeft() ? h1(hashInt(salt, 0), x.left()) : h2(hashInt(salt, alternativeMark), x.right());
    }
};
template <detail::HasHashable A>
struct Hashable1Instance<Partial<EitherF, A>> {
    template <class H, class B>
    static Int liftHashWithSalt(const H& h, Int salt, const Either<A, B>& x) {
        return Hashable2Instance<EitherF>::liftHashWithSalt2(hashWithSaltFn, h, salt, x);
    }
};
template <detail::HasHashable A, detail::HasHashable B>
struct HashableInstance<Either<A, B>> {
    static Int hashWithSalt(Int salt, const Either<A, B>& x) {
        return Hashable2Instance<EitherF>::liftHashWithSalt2(hashWithSaltFn, hashWithSaltFn, salt, x);
    }
    static Int hash(const Either<A, B>& x) {
        return x.isLeft() ? Class::hashWithSalt(0, x.left()) : Class::hashWithSalt(alternativeMark, x.right());
    }
};

// ---------------------------------------------------------------------------------------------
// Tuples of 2 to 7 components: chained left to right, nothing else mixed in.

namespace detail {
// Components before `Lead` by their own hashWithSalt, the rest by the given functions.
template <std::size_t Lead, class Tuple, class... Hs>
Int hashTupleWith(Int salt, const Tuple& t, const Hs&... hs) {
    auto trailing = std::forward_as_tuple(hs...);
    constexpr std::size_t n = std::tuple_size_v<Tuple>;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        auto one = [&]<std::size_t K>(std::integral_constant<std::size_t, K>) {
            if constexpr (K < Lead) salt = hashWithSaltFn(salt, std::get<K>(t));
            else salt = std::get<K - Lead>(trailing)(salt, std::get<K>(t));
        };
        (one(std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<n>{});
    return salt;
}
} // namespace detail

template <detail::HasHashable A, detail::HasHashable B>
struct HashableInstance<std::pair<A, B>> {
    static Int hashWithSalt(Int salt, const std::pair<A, B>& p) {
        return Class::hashWithSalt(Class::hashWithSalt(salt, p.first), p.second);
    }
    static Int hash(const std::pair<A, B>& p) { return hashWithSalt(defaultSalt, p); }
};
template <detail::HasHashable A>
struct Hashable1Instance<Partial<PairF, A>> {
    template <class H, class B>
    static Int liftHashWithSalt(const H& h, Int salt, const std::pair<A, B>& p) {
        return h(Class::hashWithSalt(salt, p.first), p.second);
    }
};
template <>
struct Hashable2Instance<PairF> {
    template <class H1, class H2, class A, class B>
    static Int liftHashWithSalt2(const H1& h1, const H2& h2, Int salt, const std::pair<A, B>& p) {
        return h2(h1(salt, p.first), p.second);
    }
};

template <detail::HasHashable... Ts>
    requires(sizeof...(Ts) >= 2 && sizeof...(Ts) <= 7)
struct HashableInstance<std::tuple<Ts...>> {
    static Int hashWithSalt(Int salt, const std::tuple<Ts...>& t) { return detail::hashTupleWith<sizeof...(Ts)>(salt, t); }
    static Int hash(const std::tuple<Ts...>& t) { return hashWithSalt(defaultSalt, t); }
};
// Lifted forms for the 2-, 3- and 4-tuple: the last component (or the last two) by the given
// functions.
template <detail::HasHashable... As>
    requires(sizeof...(As) >= 1 && sizeof...(As) <= 3)
struct Hashable1Instance<TupleF<As...>> {
    template <class H, class B>
    static Int liftHashWithSalt(const H& h, Int salt, const std::tuple<As..., B>& t) {
        return detail::hashTupleWith<sizeof...(As)>(salt, t, h);
    }
};
template <detail::HasHashable... As>
    requires(sizeof...(As) <= 2)
struct Hashable2Instance<Tuple2F<As...>> {
    template <class H1, class H2, class B, class C>
    static Int liftHashWithSalt2(const H1& h1, const H2& h2, Int salt, const std::tuple<As..., B, C>& t) {
        return detail::hashTupleWith<sizeof...(As)>(salt, t, h1, h2);
    }
};

// ---------------------------------------------------------------------------------------------
// Wrappers. Identity, Const, Compose and the semigroup wrappers hash exactly as the value they
// wrap, with and without a salt.

namespace detail {
// The instance of W is that of the wrapped type, the field `field` of W.
template <class W, class A, A W::*field>
struct SameAsWrapped {
    static Int hashWithSalt(Int salt, const W& w) { return HashableInstance<A>::hashWithSalt(salt, w.*field); }
    static Int hash(const W& w) { return HashableInstance<A>::hash(w.*field); }
};
} // namespace detail

template <detail::HasHashable A>
struct HashableInstance<Data::Functor::Identity::Identity<A>>
    : detail::SameAsWrapped<Data::Functor::Identity::Identity<A>, A,
                            &Data::Functor::Identity::Identity<A>::runIdentity> {};
template <>
struct Hashable1Instance<Data::Functor::Identity::IdentityF> {
    template <class H, class A>
    static Int liftHashWithSalt(const H& h, Int salt, const Data::Functor::Identity::Identity<A>& x) {
        return h(salt, x.runIdentity);
    }
};

template <detail::HasHashable A, class B>
struct HashableInstance<Data::Functor::Const::Const<A, B>>
    : detail::SameAsWrapped<Data::Functor::Const::Const<A, B>, A,
                            &Data::Functor::Const::Const<A, B>::getConst> {};
// The element function is ignored: there is no element.
template <detail::HasHashable A>
struct Hashable1Instance<Partial<Data::Functor::Const::ConstF, A>> {
    template <class H, class B>
    static Int liftHashWithSalt(const H&, Int salt, const Data::Functor::Const::Const<A, B>& x) {
        return Class::hashWithSalt(salt, x.getConst);
    }
};
template <>
struct Hashable2Instance<Data::Functor::Const::ConstF> {
    template <class H1, class H2, class A, class B>
    static Int liftHashWithSalt2(const H1& h1, const H2&, Int salt, const Data::Functor::Const::Const<A, B>& x) {
        return h1(salt, x.getConst);
    }
};

template <detail::HasHashable A>
struct HashableInstance<Data::Semigroup::Min<A>>
    : detail::SameAsWrapped<Data::Semigroup::Min<A>, A, &Data::Semigroup::Min<A>::getMin> {};
template <detail::HasHashable A>
struct HashableInstance<Data::Semigroup::Max<A>>
    : detail::SameAsWrapped<Data::Semigroup::Max<A>, A, &Data::Semigroup::Max<A>::getMax> {};
template <detail::HasHashable A>
struct HashableInstance<Data::Semigroup::First<A>>
    : detail::SameAsWrapped<Data::Semigroup::First<A>, A,
                            &Data::Semigroup::First<A>::getFirst> {};
template <detail::HasHashable A>
struct HashableInstance<Data::Semigroup::Last<A>>
    : detail::SameAsWrapped<Data::Semigroup::Last<A>, A, &Data::Semigroup::Last<A>::getLast> {};
template <detail::HasHashable M>
struct HashableInstance<Data::Semigroup::WrappedMonoid<M>>
    : detail::SameAsWrapped<Data::Semigroup::WrappedMonoid<M>, M,
                            &Data::Semigroup::WrappedMonoid<M>::unwrapMonoid> {};

// Arg: only the first field enters; the payload is never looked at.
template <detail::HasHashable A, class B>
struct HashableInstance<Data::Semigroup::Arg<A, B>>
    : detail::SameAsWrapped<Data::Semigroup::Arg<A, B>, A, &Data::Semigroup::Arg<A, B>::first> {};

template <class F, class G, class A>
    requires detail::HasHashable<App<F, App<G, A>>>
struct HashableInstance<Data::Functor::Compose::Compose<F, G, A>>
    : detail::SameAsWrapped<Data::Functor::Compose::Compose<F, G, A>, App<F, App<G, A>>,
                            &Data::Functor::Compose::Compose<F, G, A>::getCompose> {};
template <Hashable1 F, Hashable1 G>
struct Hashable1Instance<Data::Functor::Compose::ComposeF<F, G>> {
    template <class H, class A>
    static Int liftHashWithSalt(const H& h, Int salt, const Data::Functor::Compose::Compose<F, G, A>& x) {
        auto inner = [&h](Int s, const App<G, A>& y) { return Hashable1Instance<G>::liftHashWithSalt(h, s, y); };
        return Hashable1Instance<F>::liftHashWithSalt(inner, salt, x.getCompose);
    }
};

// Solo: the component's hashWithSalt, but the default `hash`.
template <detail::HasHashable A>
struct HashableInstance<Data::Tuple::Solo<A>> {
    static Int hashWithSalt(Int salt, const Data::Tuple::Solo<A>& x) { return Class::hashWithSalt(salt, x.getSolo); }
    static Int hash(const Data::Tuple::Solo<A>& x) { return Class::hashWithSalt(defaultSalt, x.getSolo); }
};
template <>
struct Hashable1Instance<Data::Tuple::SoloF> {
    template <class H, class A>
    static Int liftHashWithSalt(const H& h, Int salt, const Data::Tuple::Solo<A>& x) {
        return h(salt, x.getSolo);
    }
};

// Proxy: the salt unchanged; `hash` 0.
template <class A>
struct HashableInstance<Data::Proxy::Proxy<A>> {
    static Int hashWithSalt(Int salt, const Data::Proxy::Proxy<A>&) noexcept { return salt; }
    static Int hash(const Data::Proxy::Proxy<A>&) noexcept { return 0; }
};
template <>
struct Hashable1Instance<Data::Proxy::ProxyF> {
    template <class H, class A>
    static Int liftHashWithSalt(const H&, Int salt, const Data::Proxy::Proxy<A>&) noexcept {
        return salt;
    }
};

// Functor product: the first component, then the second.
template <class F, class G, class A>
    requires detail::HasHashable<App<F, A>> && detail::HasHashable<App<G, A>>
struct HashableInstance<Data::Functor::Product::Product<F, G, A>> {
    static Int hashWithSalt(Int salt, const Data::Functor::Product::Product<F, G, A>& p) {
        return Class::hashWithSalt(Class::hashWithSalt(salt, p.first), p.second);
    }
    static Int hash(const Data::Functor::Product::Product<F, G, A>& p) { return hashWithSalt(defaultSalt, p); }
};
template <Hashable1 F, Hashable1 G>
struct Hashable1Instance<Data::Functor::Product::ProductF<F, G>> {
    template <class H, class A>
    static Int liftHashWithSalt(const H& h, Int salt, const Data::Functor::Product::Product<F, G, A>& p) {
        return Hashable1Instance<G>::liftHashWithSalt(h, Hashable1Instance<F>::liftHashWithSalt(h, salt, p.first), p.second);
    }
};

// Functor sum: InL marked by 0, InR by alternativeMark.
template <class F, class G, class A>
    requires detail::HasHashable<App<F, A>> && detail::HasHashable<App<G, A>>
struct HashableInstance<Data::Functor::Sum::Sum<F, G, A>> {
    static Int hashWithSalt(Int salt, const Data::Functor::Sum::Sum<F, G, A>& x) {
        return x.isInL() ? Class::hashWithSalt(hashInt(salt, 0), x.inL()) : Class::hashWithSalt(hashInt(salt, alternativeMark), x.inR());
    }
    static Int hash(const Data::Functor::Sum::Sum<F, G, A>& x) {
        static constexpr Int inLSalt = hashInt(defaultSalt, 0);
        static constexpr Int inRSalt = hashInt(defaultSalt, alternativeMark);
        return x.isInL() ? Class::hashWithSalt(inLSalt, x.inL()) : Class::hashWithSalt(inRSalt, x.inR());
    }
};
template <Hashable1 F, Hashable1 G>
struct Hashable1Instance<Data::Functor::Sum::SumF<F, G>> {
    template <class H, class A>
    static Int liftHashWithSalt(const H& h, Int salt, const Data::Functor::Sum::Sum<F, G, A>& x) {
        return x.isInL() ? Hashable1Instance<F>::liftHashWithSalt(h, hashInt(salt, 0), x.inL())
                         : Hashable1Instance<G>::liftHashWithSalt(h, hashInt(salt, alternativeMark), x.inR());
    }
};

// ---------------------------------------------------------------------------------------------
// Ordered containers and sequences: the element count first, then the elements in the
// container's order (ascending keys; front to back). Trees: the label, then the list rule over
// the subtrees, so their count comes last.

template <>
struct Hashable2Instance<Data::Map::MapF> {
    template <class HK, class HV, class K, class V>
    static Int liftHashWithSalt2(const HK& hk, const HV& hv, Int salt, const Data::Map::Map<K, V>& m) {
        salt = hashInt(salt, m.size());
        for (const auto& [k, v] : m) salt = hv(hk(salt, k), v);
        return salt;
    }
};
template <detail::HasHashable K>
struct Hashable1Instance<Partial<Data::Map::MapF, K>> {
    template <class H, class V>
    static Int liftHashWithSalt(const H& h, Int salt, const Data::Map::Map<K, V>& m) {
        return Hashable2Instance<Data::Map::MapF>::liftHashWithSalt2(hashWithSaltFn, h, salt, m);
    }
};
template <detail::HasHashable K, detail::HasHashable V>
struct HashableInstance<Data::Map::Map<K, V>> {
    static Int hashWithSalt(Int salt, const Data::Map::Map<K, V>& m) {
        return Hashable2Instance<Data::Map::MapF>::liftHashWithSalt2(hashWithSaltFn, hashWithSaltFn, salt, m);
    }
    static Int hash(const Data::Map::Map<K, V>& m) { return hashWithSalt(defaultSalt, m); }
};

template <>
struct Hashable1Instance<Data::Set::SetF> {
    template <class H, class T>
    static Int liftHashWithSalt(const H& h, Int salt, const Data::Set::Set<T>& s) {
        salt = hashInt(salt, s.size());
        for (const T& x : s) salt = h(salt, x);
        return salt;
    }
};
template <detail::HasHashable T>
struct HashableInstance<Data::Set::Set<T>> {
    static Int hashWithSalt(Int salt, const Data::Set::Set<T>& s) {
        return Hashable1Instance<Data::Set::SetF>::liftHashWithSalt(hashWithSaltFn, salt, s);
    }
    static Int hash(const Data::Set::Set<T>& s) { return hashWithSalt(defaultSalt, s); }
};

// Integer maps: each key mixed as an Int, then its value.
template <>
struct Hashable1Instance<Data::IntMap::IntMapF> {
    template <class H, class V>
    static Int liftHashWithSalt(const H& h, Int salt, const Data::IntMap::IntMap<V>& m) {
        salt = hashInt(salt, m.size());
        for (const auto& [k, v] : m) salt = h(hashInt(salt, k), v);
        return salt;
    }
};
template <detail::HasHashable V>
struct HashableInstance<Data::IntMap::IntMap<V>> {
    static Int hashWithSalt(Int salt, const Data::IntMap::IntMap<V>& m) {
        return Hashable1Instance<Data::IntMap::IntMapF>::liftHashWithSalt(hashWithSaltFn, salt, m);
    }
    static Int hash(const Data::IntMap::IntMap<V>& m) { return hashWithSalt(defaultSalt, m); }
};

template <>
struct HashableInstance<Data::IntSet::IntSet> {
    static Int hashWithSalt(Int salt, const Data::IntSet::IntSet& s) noexcept {
        salt = hashInt(salt, s.size());
        for (Int x : s) salt = hashInt(salt, x);
        return salt;
    }
    static Int hash(const Data::IntSet::IntSet& s) noexcept { return hashWithSalt(defaultSalt, s); }
};

template <>
struct Hashable1Instance<Data::Sequence::SeqF> {
    template <class H, class T>
    static Int liftHashWithSalt(const H& h, Int salt, const Data::Sequence::Seq<T>& q) {
        salt = hashInt(salt, q.length());
        for (const T& x : q) salt = h(salt, x);
        return salt;
    }
};
template <detail::HasHashable T>
struct HashableInstance<Data::Sequence::Seq<T>> {
    static Int hashWithSalt(Int salt, const Data::Sequence::Seq<T>& q) {
        return Hashable1Instance<Data::Sequence::SeqF>::liftHashWithSalt(hashWithSaltFn, salt, q);
    }
    static Int hash(const Data::Sequence::Seq<T>& q) { return hashWithSalt(defaultSalt, q); }
};

template <>
struct Hashable1Instance<Data::Tree::TreeF> {
    // The recursion of the rule runs on an explicit stack, so deep trees are fine.
    template <class H, class T>
    static Int liftHashWithSalt(const H& h, Int salt, const Data::Tree::Tree<T>& t) {
        struct Frame {
            const Data::Tree::Tree<T>* node;
            std::size_t next; // the next subtree to hash
            Int salt;         // the running salt after the label and the subtrees so far
        };
        std::vector<Frame> work;
        work.push_back({&t, 0, h(salt, t.rootLabel())});
        for (;;) {
            Frame& f = work.back();
            const auto& forest = f.node->subForest();
            if (f.next < forest.size()) {
                const Data::Tree::Tree<T>* child = &forest[f.next++];
                const Int childSalt = h(f.salt, child->rootLabel());
                work.push_back({child, 0, childSalt});
            } else {
                const Int result = hashInt(f.salt, static_cast<Int>(forest.size()));
                work.pop_back();
                if (work.empty()) return result;
                work.back().salt = result;
            }
        }
    }
};
template <detail::HasHashable T>
struct HashableInstance<Data::Tree::Tree<T>> {
    static Int hashWithSalt(Int salt, const Data::Tree::Tree<T>& t) {
        return Hashable1Instance<Data::Tree::TreeF>::liftHashWithSalt(hashWithSaltFn, salt, t);
    }
    static Int hash(const Data::Tree::Tree<T>& t) { return hashWithSalt(defaultSalt, t); }
};

// ---------------------------------------------------------------------------------------------
// Version: the branch by the list rule, then the tags by the list rule (each tag itself a
// character list).
template <>
struct HashableInstance<Data::Version::Version> {
    static Int hashWithSalt(Int salt, const Data::Version::Version& v) {
        return Class::hashWithSalt(Class::hashWithSalt(salt, v.versionBranch), v.versionTags);
    }
    static Int hash(const Data::Version::Version& v) { return hashWithSalt(defaultSalt, v); }
};

// ---------------------------------------------------------------------------------------------
// Hashed: a value with its `hash` computed once. Its own hash is that cached word, and
// equality compares the cached words before the values.

template <class A>
class Hashed {
public:
    // The constructor itself: h must be `hash` of the value (hashed() makes sure of it).
    Hashed(A value, Int h) : value_(std::move(value)), hash_(h) {}

    const A& unhashed() const noexcept { return value_; }
    Int hashedHash() const noexcept { return hash_; }

    // Unequal hashes mean unequal values; only equal hashes consult the values.
    friend bool operator==(const Hashed& a, const Hashed& b) { return a.hash_ == b.hash_ && a.value_ == b.value_; }
    // Order is the values' alone.
    friend auto operator<=>(const Hashed& a, const Hashed& b) { return a.value_ <=> b.value_; }

private:
    A value_;
    Int hash_;
};

struct HashedF {
    template <class A>
    using apply = Hashed<A>;
};

template <detail::HasHashable A>
Hashed<A> hashed(A x) {
    const Int h = HashableInstance<A>::hash(x);
    return Hashed<A>(std::move(x), h);
}
template <class A>
const A& unhashed(const Hashed<A>& x) noexcept {
    return x.unhashed();
}
template <class A>
Int hashedHash(const Hashed<A>& x) noexcept {
    return x.hashedHash();
}
// mapHashed f x = hashed (f (unhashed x)): the hash is recomputed for the new value.
template <class F, class A>
auto mapHashed(F&& f, const Hashed<A>& x) {
    return hashed(std::forward<F>(f)(x.unhashed()));
}
// traverseHashed f x, for the functor given by the tag G (its Functor table): hashed mapped over f's
// result.
template <class G, class F, class A>
auto traverseHashed(F&& f, const Hashed<A>& x) {
    return qz::FunctorInstance<G>::fmap([](auto b) { return hashed(std::move(b)); }, std::forward<F>(f)(x.unhashed()));
}

// Lifted equality and order: hashes first, then eq; cmp (giving an Ordering) on the values.
template <class Eq, class A, class B>
bool liftEq(Eq&& eq, const Hashed<A>& a, const Hashed<B>& b) {
    return a.hashedHash() == b.hashedHash() && std::forward<Eq>(eq)(a.unhashed(), b.unhashed());
}
template <class Cmp, class A, class B>
Ordering liftCompare(Cmp&& cmp, const Hashed<A>& a, const Hashed<B>& b) {
    return std::forward<Cmp>(cmp)(a.unhashed(), b.unhashed());
}

// "hashed " and the value at precedence 11, parenthesised when d > 10; sp renders the value.
template <class SP, class SL, class A>
void liftShowsPrec(SP&& sp, SL&&, Int d, const Hashed<A>& x, String& out) {
    if (d > 10) out.push_back(U'(');
    out.append(U"hashed ");
    sp(Int{11}, x.unhashed(), out);
    if (d > 10) out.push_back(U')');
}
template <class SP, class SL, class A>
void liftShowList(SP&& sp, SL&& sl, const std::vector<Hashed<A>>& xs, String& out) {
    showListWith([&](const Hashed<A>& x, String& o) { liftShowsPrec(sp, sl, 0, x, o); }, xs, out);
}

template <class A>
struct HashableInstance<Hashed<A>> {
    static Int hashWithSalt(Int salt, const Hashed<A>& x) noexcept { return hashInt(salt, x.hashedHash()); }
    static Int hash(const Hashed<A>& x) noexcept { return x.hashedHash(); }
};
// The element function is not used: the cached word stands for the value.
template <>
struct Hashable1Instance<HashedF> {
    template <class H, class A>
    static Int liftHashWithSalt(const H&, Int salt, const Hashed<A>& x) noexcept {
        return hashInt(salt, x.hashedHash());
    }
};

// A container of exactly one element.
template <class F, class B, class A>
B foldr(F&& f, B z, const Hashed<A>& x) {
    return std::forward<F>(f)(x.unhashed(), std::move(z));
}
template <class F, class B, class A>
B foldl(F&& f, B z, const Hashed<A>& x) {
    return std::forward<F>(f)(std::move(z), x.unhashed());
}
template <class F, class B, class A>
B foldr_(F&& f, B z, const Hashed<A>& x) {
    return std::forward<F>(f)(x.unhashed(), std::move(z));
}
template <class F, class B, class A>
B foldl_(F&& f, B z, const Hashed<A>& x) {
    return std::forward<F>(f)(std::move(z), x.unhashed());
}
template <class F, class A>
A foldr1(F&&, const Hashed<A>& x) {
    return x.unhashed();
}
template <class F, class A>
A foldl1(F&&, const Hashed<A>& x) {
    return x.unhashed();
}
template <class A>
A fold(const Hashed<A>& x) {
    return x.unhashed();
}
template <class F, class A>
auto foldMap(F&& f, const Hashed<A>& x) {
    return std::forward<F>(f)(x.unhashed());
}
template <class F, class A>
auto foldMap_(F&& f, const Hashed<A>& x) {
    return std::forward<F>(f)(x.unhashed());
}
template <class A>
std::vector<A> toList(const Hashed<A>& x) {
    return std::vector<A>{x.unhashed()};
}
template <class A>
bool null(const Hashed<A>&) noexcept {
    return false;
}
template <class A>
Int length(const Hashed<A>&) noexcept {
    return 1;
}
template <class A>
bool elem(const A& y, const Hashed<A>& x) {
    return y == x.unhashed();
}
template <class A>
A maximum(const Hashed<A>& x) {
    return x.unhashed();
}
template <class A>
A minimum(const Hashed<A>& x) {
    return x.unhashed();
}
template <class A>
A sum(const Hashed<A>& x) {
    return A(0) + x.unhashed();
}
template <class A>
A product(const Hashed<A>& x) {
    return A(1) * x.unhashed();
}

} // namespace qz::Data::Hashable::Class

template <class A>
struct qz::TagOfTrait<qz::Data::Hashable::Class::Hashed<A>> {
    using type = qz::Data::Hashable::Class::HashedF;
};

// A literal stands for the hashed value of the literal.
template <qz::Data::String_::IsString A>
    requires qz::Data::Hashable::Class::detail::HasHashable<A>
struct qz::Data::String_::IsStringInstance<qz::Data::Hashable::Class::Hashed<A>> {
    static qz::Data::Hashable::Class::Hashed<A> fromString(std::u32string_view s) {
        return qz::Data::Hashable::Class::hashed(qz::Data::String_::fromString<A>(s));
    }
};

// The value reduced; the hash is already a plain word.
template <qz::Control::Vesk::NFData A>
struct qz::Control::Vesk::NFDataInstance<qz::Data::Hashable::Class::Hashed<A>> {
    static void rnf(const qz::Data::Hashable::Class::Hashed<A>& x) { qz::Control::Vesk::rnf(x.unhashed()); }
};
template <>
struct qz::Control::Vesk::NFData1Instance<qz::Data::Hashable::Class::HashedF> {
    template <class R, class A>
    static void liftRnf(const R& r, const qz::Data::Hashable::Class::Hashed<A>& x) {
        r(x.unhashed());
    }
};

// The lifted classes and Foldable over the wrapper's own operations: hashes first, then the
// element equality; the order and the rendering of the value alone; one element to fold.
template <>
struct qz::Data::Functor::Classes::Eq1Instance<qz::Data::Hashable::Class::HashedF> {
    template <class E, class A, class B>
    static bool liftEq(E& eq, const qz::Data::Hashable::Class::Hashed<A>& x, const qz::Data::Hashable::Class::Hashed<B>& y) {
        return qz::Data::Hashable::Class::liftEq(eq, x, y);
    }
};
template <>
struct qz::Data::Functor::Classes::Ord1Instance<qz::Data::Hashable::Class::HashedF> {
    template <class C, class A, class B>
    static Ordering liftCompare(C& cmp, const qz::Data::Hashable::Class::Hashed<A>& x,
                                const qz::Data::Hashable::Class::Hashed<B>& y) {
        return qz::Data::Hashable::Class::liftCompare(cmp, x, y);
    }
};
template <>
struct qz::Data::Functor::Classes::Show1Instance<qz::Data::Hashable::Class::HashedF> {
    template <class SP, class SL, class A>
    static void liftShowsPrec(SP& sp, SL& sl, Int d, const qz::Data::Hashable::Class::Hashed<A>& x, String& out) {
        qz::Data::Hashable::Class::liftShowsPrec(sp, sl, d, x, out);
    }
};
template <>
struct qz::FoldableInstance<qz::Data::Hashable::Class::HashedF> : qz::FoldableDefaults<qz::Data::Hashable::Class::HashedF> {
    template <class A, class Fn>
    static bool each(const qz::Data::Hashable::Class::Hashed<A>& x, Fn&& f) {
        return f(x.unhashed());
    }
    template <class A>
    static bool null(const qz::Data::Hashable::Class::Hashed<A>&) noexcept {
        return false;
    }
    template <class A>
    static Int length(const qz::Data::Hashable::Class::Hashed<A>&) noexcept {
        return 1;
    }
};

// "hashed 5"; "(hashed (-5))" at precedence 11. The hash is never shown.
template <qz::Show A>
struct qz::ShowInstance<qz::Data::Hashable::Class::Hashed<A>> : qz::ShowDefaults<qz::Data::Hashable::Class::Hashed<A>> {
    static void showsPrec(Int d, const qz::Data::Hashable::Class::Hashed<A>& x, String& out) {
        qz::Data::Hashable::Class::liftShowsPrec([](Int p, const A& v, String& o) { qz::showsPrec(p, v, o); },
                                                 [](std::span<const A> vs, String& o) { qz::showList(vs, o); }, d, x, out);
    }
};
