#pragma once
// Encodings derived from a type's generic description (qz/Generic.hpp), and the two generic
// classes the Binary class's default methods stand on.
//
// The description is flat: a type with several constructors is a std::variant of one product
// per constructor, in declaration order (the sum); a product is a std::tuple of a constructor's
// fields in declaration order (std::tuple<> for a constructor without fields); a type with one
// constructor is that product alone; a type without constructors is qz::V1. The classes over it:
//
//   GBinaryPut, gput(r)            writes a representation value (declared with Binary)
//   GBinaryGet, gget<R>()          reads one (declared with Binary)
//   SumSize, sumSize<R>()          the number of constructors under a node, Tagged<R, Word64>
//   GSumPut, putSum<W>(c, n, r)    at a constructor: its code as a W, then its fields; at a sum:
//                                  the same at the alternative that holds the value
//   GSumGet, getSum<R>(c, n)       the fields of the constructor that code c selects
//
// Format (stored data and peers rely on it):
//   one constructor       its fields in order, each in its own encoding, no tag;
//   n >= 2 constructors   the constructor's code as a tag, then its fields; the tag is a Word8,
//                         Word16, Word32 or Word64 (1, 2, 4 or 8 bytes, big-endian) as n - 1 is
//                         at most 255, 65535, 4294967295 or larger, so 256 constructors still
//                         take one byte; reading a tag not below n fails with "Unknown encoding
//                         for constructor", the tag consumed;
//   no constructors       nothing.
// A sum visited at code c numbers its alternatives c, c + 1, ...: the root's constructors get
// their 0-based position, the codes that halving the count at each level of a balanced nesting
// of two-way sums gives. Codes and counts are whole 64-bit numbers; only the written tag is
// narrowed to W.
//
// A type without constructors writes nothing and never looks at its value (`from` is not
// called). Reading one consumes nothing; gget<V1>() gives the representation V1{}, but no value
// of the type can be made from it, so the type's own reader fails there, consuming nothing,
// with the runtime's undefined-value text "Prelude.undefined".
//
// Opting in: `template <> struct BinaryInstance<T> : GenericBinary<T> {};`, with
// GenericInstance<T>::from (fields may be references) and GenericInstance<T>::to taking the
// representation with the fields held by value (not needed for a type without constructors).
#include "Data/Binary/Class.hpp"
#include "qz/Generic.hpp"

#include <array>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace qz::Data::Binary::Class {

// ---- the generic classes: one method each, over a representation ----------------------------

template <class R>
struct GBinaryPutInstance;
template <class R>
struct GBinaryGetInstance;

// gput :: f t -> Put
template <class R>
concept GBinaryPut = requires(const R& r) {
    { GBinaryPutInstance<R>::gput(r) } -> std::same_as<Put>;
};
// gget :: Get (f t); the representation read holds its fields by value.
template <class R>
concept GBinaryGet = requires {
    { GBinaryGetInstance<R>::gget() } -> std::same_as<Get<R>>;
};

template <GBinaryPut R>
Put gput(const R& r) {
    return GBinaryPutInstance<R>::gput(r);
}
template <GBinaryGet R>
Get<R> gget() {
    return GBinaryGetInstance<R>::gget();
}
// Appends what gput writes to b; tables with a `gputInto` append in place.
template <GBinaryPut R>
void gputInto(Builder& b, const R& r) {
    if constexpr (requires { GBinaryPutInstance<R>::gputInto(b, r); }) GBinaryPutInstance<R>::gputInto(b, r);
    else b += GBinaryPutInstance<R>::gput(r).builder();
}

// gput of a table that appends in place.
template <class R>
struct GBinaryPutDefaults {
    static Put gput(const R& r) {
        Builder b;
        GBinaryPutInstance<R>::gputInto(b, r);
        return P::tell(std::move(b));
    }
};

} // namespace qz::Data::Binary::Class

namespace qz::Data::Binary::Generic {

namespace G = qz::Data::Binary::Get;
namespace P = qz::Data::Binary::Put;

using Class::Binary;
using Class::Builder;
using Class::ByteString;
using Class::Cursor;
using Class::GBinaryGet;
using Class::GBinaryGetInstance;
using Class::GBinaryPut;
using Class::GBinaryPutDefaults;
using Class::GBinaryPutInstance;
using Class::gget;
using Class::gput;
using Class::gputInto;
using Class::Status;
using G::Get;
using P::Put;

// A value labelled with a representation type S, which it does not hold.
template <class S, class B>
struct Tagged {
    B unTagged;
    friend bool operator==(const Tagged&, const Tagged&) = default;
    friend auto operator<=>(const Tagged&, const Tagged&) = default;
};

template <class R>
struct SumSizeInstance;
template <class R>
struct GSumPutInstance;
template <class R>
struct GSumGetInstance;

template <class R>
concept SumSize = requires {
    { SumSizeInstance<R>::sumSize() } -> std::same_as<Tagged<R, Word64>>;
};
// At a constructor, W is the word type the code is written in (Word8 ... Word64).
template <class R>
concept GSumPut = requires(Builder& b, Word64 c, const R& r) { GSumPutInstance<R>::template putSumInto<Word8>(b, c, c, r); };
template <class R>
concept GSumGet = requires(Word64 c) {
    { GSumGetInstance<R>::getSum(c, c) } -> std::same_as<Get<R>>;
};

template <SumSize R>
constexpr Tagged<R, Word64> sumSize() {
    return SumSizeInstance<R>::sumSize();
}
template <class W, GSumPut R>
    requires std::unsigned_integral<W> && Binary<W>
Put putSum(Word64 code, Word64 size, const R& x) {
    Builder b;
    GSumPutInstance<R>::template putSumInto<W>(b, code, size, x);
    return P::tell(std::move(b));
}
template <GSumGet R>
Get<R> getSum(Word64 code, Word64 size) {
    return GSumGetInstance<R>::getSum(code, size);
}

namespace detail {
template <class R>
struct IsVariant : std::false_type {};
template <class... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};
template <class R>
struct IsProduct : std::false_type {};
template <class... Fs>
struct IsProduct<std::tuple<Fs...>> : std::true_type {};
template <class R>
inline constexpr bool isProduct = IsProduct<R>::value;
// Whether every one holds. Over a sum's alternatives, which may be many more than a fold
// expression may hold (one compiler stops at 256).
constexpr bool allOf(std::initializer_list<bool> bs) {
    for (bool b : bs)
        if (!b) return false;
    return true;
}

// The representation with every field held by value: what `to` takes and gget reads.
template <class R>
struct OwnedRep {
    using type = R;
};
template <class... Fs>
struct OwnedRep<std::tuple<Fs...>> {
    using type = std::tuple<std::remove_cvref_t<Fs>...>;
};
template <class... Alts>
struct OwnedRep<std::variant<Alts...>> {
    using type = std::variant<typename OwnedRep<Alts>::type...>;
};

// One field: its own type's encoding; a field view (a Generic1 description's K1) that of the
// value it refers to.
template <class F>
void putField(Builder& b, const F& x) {
    Class::putInto(b, x);
}
template <class C>
void putField(Builder& b, const qz::K1<C>& x) {
    Class::putInto(b, x.unK1);
}
template <class F>
inline constexpr bool fieldPut = Binary<std::remove_cvref_t<F>>;
template <class C>
inline constexpr bool fieldPut<qz::K1<C>> = Binary<C>;

// Bytes of the constructor tag for a type of n constructors.
constexpr int tagWidth(Word64 n) {
    Word64 m = n - 1;
    return m <= 0xFF ? 1 : m <= 0xFFFF ? 2 : m <= 0xFFFFFFFFull ? 4 : 8;
}

void putTag(Builder& b, Word64 tag, int width);
// Reads a tag of the given width; a tag not below n fails with "Unknown encoding for
// constructor" after the tag.
Get<Word64> getTag(Word64 n, int width);
std::string unknownConstructorMessage();

// The reader of each alternative of the sum V, each giving f of the sum holding it.
template <class V, class F>
auto sumAlternatives(F f) {
    using Out = std::invoke_result_t<F&, V>;
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Get<Out>, sizeof...(I)>{G::fmapG<std::variant_alternative_t<I, V>>(
            [f](std::variant_alternative_t<I, V> a) { return f(V(std::in_place_index<I>, std::move(a))); },
            GSumGetInstance<std::variant_alternative_t<I, V>>::getSum(I, 1))...};
    }(std::make_index_sequence<std::variant_size_v<V>>{});
}
// The whole sum: its tag, then the alternative it selects (no tag for one alternative).
template <class Out, std::size_t N>
Get<Out> readSum(std::array<Get<Out>, N> alts) {
    if constexpr (N == 1) {
        return std::move(alts[0]);
    } else {
        return G::bindG(getTag(N, tagWidth(N)), [alts = std::move(alts)](Word64 tag) { return alts[tag]; });
    }
}
} // namespace detail

// ---- SumSize: a constructor counts 1, a sum its alternatives -----------------------------------

template <class... Fs>
struct SumSizeInstance<std::tuple<Fs...>> {
    static constexpr Tagged<std::tuple<Fs...>, Word64> sumSize() { return {1}; }
};
template <class... Alts>
    requires(detail::allOf({detail::isProduct<Alts>...}))
struct SumSizeInstance<std::variant<Alts...>> {
    static constexpr Tagged<std::variant<Alts...>, Word64> sumSize() { return {sizeof...(Alts)}; }
};

// ---- GSumPut: the code in W at the constructor, then its fields --------------------------------

template <class... Fs>
    requires GBinaryPut<std::tuple<Fs...>>
struct GSumPutInstance<std::tuple<Fs...>> {
    template <class W>
    static void putSumInto(Builder& b, Word64 code, Word64, const std::tuple<Fs...>& x) {
        Class::putInto(b, static_cast<W>(code));
        Class::gputInto(b, x);
    }
};
template <class... Alts>
    requires(detail::allOf({(detail::isProduct<Alts> && GSumPut<Alts>)...}))
struct GSumPutInstance<std::variant<Alts...>> {
    template <class W>
    static void putSumInto(Builder& b, Word64 code, Word64, const std::variant<Alts...>& x) {
        Word64 i = x.index();
        std::visit([&](const auto& alt) { GSumPutInstance<std::remove_cvref_t<decltype(alt)>>::template putSumInto<W>(b, code + i, 1, alt); },
                   x);
    }
};

// ---- GSumGet: the fields of the constructor the code selects -----------------------------------

template <class... Fs>
    requires GBinaryGet<std::tuple<Fs...>>
struct GSumGetInstance<std::tuple<Fs...>> {
    static Get<std::tuple<Fs...>> getSum(Word64, Word64) { return gget<std::tuple<Fs...>>(); }
};
// A code past the last alternative selects nothing: the same failure as an unknown tag.
template <class... Alts>
    requires(detail::allOf({(detail::isProduct<Alts> && GSumGet<Alts>)...}))
struct GSumGetInstance<std::variant<Alts...>> {
    using V = std::variant<Alts...>;
    static Get<V> getSum(Word64 code, Word64) {
        static constexpr auto table = []<std::size_t... I>(std::index_sequence<I...>) {
            return std::array<Get<V> (*)(), sizeof...(I)>{+[]() {
                return G::fmapG<std::variant_alternative_t<I, V>>(
                    [](std::variant_alternative_t<I, V> a) { return V(std::in_place_index<I>, std::move(a)); },
                    GSumGetInstance<std::variant_alternative_t<I, V>>::getSum(I, 1));
            }...};
        }(std::index_sequence_for<Alts...>{});
        if (code >= sizeof...(Alts)) return G::fail<V>(detail::unknownConstructorMessage());
        return table[code]();
    }
};

} // namespace qz::Data::Binary::Generic

// ---- GBinaryPut and GBinaryGet of each node ----------------------------------------------------

namespace qz::Data::Binary::Class {

// A type without constructors: nothing written, nothing read, the value never looked at.
template <>
struct GBinaryPutInstance<qz::V1> : GBinaryPutDefaults<qz::V1> {
    static void gputInto(Builder&, const qz::V1&) {}
};
template <>
struct GBinaryGetInstance<qz::V1> {
    static Get<qz::V1> gget() { return G::pure(qz::V1{}); }
};

// A product (std::tuple<> is a constructor without fields): the fields left to right.
template <class... Fs>
    requires(Generic::detail::fieldPut<Fs> && ...)
struct GBinaryPutInstance<std::tuple<Fs...>> : GBinaryPutDefaults<std::tuple<Fs...>> {
    static void gputInto(Builder& b, const std::tuple<Fs...>& x) {
        std::apply([&b](const auto&... fs) { (Generic::detail::putField(b, fs), ...); }, x);
    }
};
template <Binary... Fs>
struct GBinaryGetInstance<std::tuple<Fs...>> {
    static Get<std::tuple<Fs...>> gget() { return sequenceGets<std::tuple<Fs...>>(Class::get<Fs>()...); }
};

// A field view of a Generic1 description: its value's encoding. (A view only refers to its
// value, so there is nothing to read one into.)
template <Binary C>
struct GBinaryPutInstance<qz::K1<C>> : GBinaryPutDefaults<qz::K1<C>> {
    static void gputInto(Builder& b, const qz::K1<C>& x) { Class::putInto(b, x.unK1); }
};

// A sum: with two or more alternatives the tag (its width by the count) and the chosen
// constructor; with one, that constructor alone.
template <class... Alts>
    requires Generic::GSumPut<std::variant<Alts...>>
struct GBinaryPutInstance<std::variant<Alts...>> : GBinaryPutDefaults<std::variant<Alts...>> {
    using V = std::variant<Alts...>;
    static void gputInto(Builder& b, const V& x) {
        constexpr Word64 n = sizeof...(Alts);
        using S = Generic::GSumPutInstance<V>;
        if constexpr (n == 1) {
            Class::gputInto(b, std::get<0>(x));
        } else if constexpr (n - 1 <= 0xFF) {
            S::template putSumInto<Word8>(b, 0, n, x);
        } else if constexpr (n - 1 <= 0xFFFF) {
            S::template putSumInto<Word16>(b, 0, n, x);
        } else if constexpr (n - 1 <= 0xFFFFFFFFull) {
            S::template putSumInto<Word32>(b, 0, n, x);
        } else {
            S::template putSumInto<Word64>(b, 0, n, x);
        }
    }
};
template <class... Alts>
    requires Generic::GSumGet<std::variant<Alts...>>
struct GBinaryGetInstance<std::variant<Alts...>> {
    using V = std::variant<Alts...>;
    static Get<V> gget() {
        return Generic::detail::readSum(Generic::detail::sumAlternatives<V>([](V v) { return v; }));
    }
};

} // namespace qz::Data::Binary::Class

namespace qz::Data::Binary::Generic {

template <class T>
struct GenericBinary : Class::BinaryDefaults<T> {
    using Rep = std::remove_cvref_t<decltype(GenericInstance<T>::from(std::declval<const T&>()))>;
    using OwnedRep = typename detail::OwnedRep<Rep>::type;

    static void putInto(Builder& b, const T& x) {
        if constexpr (!std::is_same_v<Rep, qz::V1>) Class::gputInto(b, GenericInstance<T>::from(x));
    }
    static Put put(const T& x) {
        Builder b;
        putInto(b, x);
        return P::tell(std::move(b));
    }
    // The decoder is built once, when a value is first read rather than when it is asked for: a
    // type whose fields hold the type itself asks for its own decoder while building it, and
    // is then handed this one.
    static Get<T> get() {
        static const Get<T> deferred = G::bindG(G::pure(Unit{}), [](Unit) {
            static const Get<T> built = build();
            return built;
        });
        return deferred;
    }

private:
    static Get<T> build() {
        if constexpr (std::is_same_v<Rep, qz::V1>) {
            return G::fail<T>("Prelude.undefined");
        } else if constexpr (detail::IsVariant<Rep>::value) {
            // `to` applied in each alternative's reader: one step per value, not two.
            return detail::readSum(detail::sumAlternatives<OwnedRep>([](OwnedRep r) { return GenericInstance<T>::to(std::move(r)); }));
        } else {
            return G::fmapG<OwnedRep>([](OwnedRep r) { return GenericInstance<T>::to(std::move(r)); }, Class::gget<OwnedRep>());
        }
    }
};

} // namespace qz::Data::Binary::Generic

namespace qz::Data::Binary::Class {
using Generic::GenericBinary;
}
