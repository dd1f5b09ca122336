#pragma once
// Encodings derived from a type's generic description (qz/Generic.hpp).
//
// A type with one constructor is written as its fields in order, with no tag. A type with n >= 2
// constructors starts with the constructor's 0-based position as a tag of 1, 2, 4 or 8 bytes
// (big-endian) chosen by n - 1 (<= 255, <= 65535, <= 4294967295, larger), then the fields.
// A type without constructors (an empty variant) writes and reads nothing.
//
// Opting in: `template <> struct BinaryInstance<T> : GenericBinary<T> {};`, with
// GenericInstance<T>::from (fields may be references) and GenericInstance<T>::to taking the
// representation with the fields held by value.
#include "Data/Binary/Class.hpp"
#include "qz/Generic.hpp"

#include <array>
#include <tuple>
#include <type_traits>
#include <variant>

namespace qz::Data::Binary::Generic {

namespace G = qz::Data::Binary::Get;
namespace P = qz::Data::Binary::Put;

using Class::Binary;
using Class::Builder;
using Class::Cursor;
using Class::Status;
using Class::ByteString;
using G::Get;
using P::Put;

namespace detail {
template <class R>
struct IsVariant : std::false_type {};
template <class... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};

template <class Tup>
struct Owned;
template <class... Fs>
struct Owned<std::tuple<Fs...>> {
    using type = std::tuple<std::remove_cvref_t<Fs>...>;
};
template <class R>
struct OwnedRep {
    using type = typename Owned<R>::type;
};
template <class... Alts>
struct OwnedRep<std::variant<Alts...>> {
    using type = std::variant<typename Owned<Alts>::type...>;
};

template <class Tup>
void putFields(Builder& b, const Tup& fields) {
    std::apply([&b](const auto&... xs) { (Class::putInto(b, static_cast<const std::remove_cvref_t<decltype(xs)>&>(xs)), ...); }, fields);
}

template <class OwnedTup>
Get<OwnedTup> getFields() {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return Class::sequenceGets<OwnedTup>(Class::get<std::tuple_element_t<I, OwnedTup>>()...);
    }(std::make_index_sequence<std::tuple_size_v<OwnedTup>>{});
}

// Bytes of the constructor tag for a type of n constructors.
constexpr int tagWidth(Word64 n) {
    Word64 m = n - 1;
    return m <= 0xFF ? 1 : m <= 0xFFFF ? 2 : m <= 0xFFFFFFFFull ? 4 : 8;
}

void putTag(Builder& b, Word64 tag, int width);
// Reads a tag of the given width; a tag not below n fails with "Unknown encoding for
// constructor" after the tag.
Get<Word64> getTag(Word64 n, int width);
} // namespace detail

template <class T>
struct GenericBinary : Class::BinaryDefaults<T> {
    using Rep = std::remove_cvref_t<decltype(GenericInstance<T>::from(std::declval<const T&>()))>;
    using OwnedRep = typename detail::OwnedRep<Rep>::type;

    static void putInto(Builder& b, const T& x) {
        auto r = GenericInstance<T>::from(x);
        if constexpr (detail::IsVariant<Rep>::value) {
            constexpr std::size_t n = std::variant_size_v<Rep>;
            if constexpr (n == 0) {
                return;
            } else {
                if constexpr (n >= 2) detail::putTag(b, r.index(), detail::tagWidth(n));
                std::visit([&b](const auto& fields) { detail::putFields(b, fields); }, r);
            }
        } else {
            detail::putFields(b, r);
        }
    }
    static Put put(const T& x) {
        Builder b;
        putInto(b, x);
        return P::tell(std::move(b));
    }
    static Get<T> get() {
        if constexpr (detail::IsVariant<Rep>::value) {
            constexpr std::size_t n = std::variant_size_v<Rep>;
            if constexpr (n == 0) {
                // No value exists: reading consumes nothing and yields nothing usable.
                return G::fail<T>("Prelude.undefined");
            } else {
                auto alts = [&]<std::size_t... I>(std::index_sequence<I...>) {
                    return std::array<Get<T>, n>{G::fmapG<std::variant_alternative_t<I, OwnedRep>>(
                        [](std::variant_alternative_t<I, OwnedRep> f) {
                            return GenericInstance<T>::to(OwnedRep(std::in_place_index<I>, std::move(f)));
                        },
                        detail::getFields<std::variant_alternative_t<I, OwnedRep>>())...};
                }(std::make_index_sequence<n>{});
                if constexpr (n == 1) return alts[0];
                else
                    return G::bindG(detail::getTag(n, detail::tagWidth(n)), [alts](Word64 tag) { return alts[tag]; });
            }
        } else {
            return G::fmapG<OwnedRep>([](OwnedRep f) { return GenericInstance<T>::to(std::move(f)); },
                                        detail::getFields<OwnedRep>());
        }
    }
};

} // namespace qz::Data::Binary::Generic

namespace qz::Data::Binary::Class {
using Generic::GenericBinary;
}
