/*
 * Converts the stream parameter types to and from a generic sum-of-products form and lists their
 * constructor names. Enumerations go through a table of variants indexed by the enumerator's
 * number, and wrappers through a one-element tuple. The GenericInstance specialisations inherit
 * these conversions and add the names, so the variant index, the enumerator's number and the
 * position in the name list have to agree.
 */
#pragma once
// Generic descriptions of the parameter types (part of Codec/Compression/Zlib/Stream.hpp, which
// includes this at its end): each enumeration is a choice between constructors without fields,
// each wrapper its one field.
#include "Codec/Compression/Zlib/Stream.hpp"
#include "qz/Generic.hpp"

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>
#include <variant>

namespace qz::Codec::Compression::Zlib::Stream::detail {

// The default argument supplies the indices 0 to N-1, so callers write Nullaries<4>; the
// specialisation below recovers them as the pack I.
template <std::size_t N, class = std::make_index_sequence<N>>
struct Nullaries;
template <std::size_t N, std::size_t... I>
struct Nullaries<N, std::index_sequence<I...>> {
    template <std::size_t>
    using Unit = std::tuple<>;
    using Rep = std::variant<Unit<I>...>;
    static const Rep& at(std::size_t i) {
        // Built on the first call and kept for the program's life, so the returned reference stays
        // valid. Construction is by index because the alternatives share one type. The lookup is
        // unchecked: i must be below N.
        static const std::array<Rep, N> reps{Rep(std::in_place_index<I>)...};
        return reps[i];
    }
};

template <class E, std::size_t N>
struct EnumGeneric {
    using Rep = typename Nullaries<N>::Rep;
    // Needs enumerators numbered 0 to N-1 without gaps: value 2 selects the variant whose index()
    // is 2, and to() casts that 2 back.
    static Rep from(E e) { return Nullaries<N>::at(static_cast<std::size_t>(e)); }
    static E to(const Rep& r) { return static_cast<E>(r.index()); }
};
// A type of one constructor is that constructor's product alone, with no choice around it.
template <class E>
struct EnumGeneric<E, 1> {
    using Rep = std::tuple<>;
    static Rep from(E) { return {}; }
    // The empty tuple carries no information, so the single enumerator must have the value 0.
    static E to(const Rep&) { return static_cast<E>(0); }
};

// The member pointer is a template argument, so one template serves wrappers whose fields have
// different names.
template <class W, Int W::*field>
struct WrapperGeneric {
    using Rep = std::tuple<Int>;
    static Rep from(const W& w) { return Rep(w.*field); }
    static W to(Rep r) { return W{std::get<0>(r)}; }
};

// One default entry, so a wrapper's constructor reports one field where the enumerations report
// none.
inline constexpr FieldInfo positional[] = {{}};

} // namespace qz::Codec::Compression::Zlib::Stream::detail

namespace qz {

template <>
struct GenericInstance<Codec::Compression::Zlib::Stream::Format>
    : Codec::Compression::Zlib::Stream::detail::EnumGeneric<Codec::Compression::Zlib::Stream::Format, 4> {
    // Listed in enumerator order: the name at position 3 describes the value whose variant index
    // is 3.
    static constexpr std::array<ConstructorInfo, 4> constructors{{{"GZip", {}}, {"Zlib", {}}, {"Raw", {}}, {"GZipOrZlib", {}}}};
};
template <>
struct GenericInstance<Codec::Compression::Zlib::Stream::Method>
    : Codec::Compression::Zlib::Stream::detail::EnumGeneric<Codec::Compression::Zlib::Stream::Method, 1> {
    static constexpr std::array<ConstructorInfo, 1> constructors{{{"Deflated", {}}}};
};
template <>
struct GenericInstance<Codec::Compression::Zlib::Stream::CompressionStrategy>
    : Codec::Compression::Zlib::Stream::detail::EnumGeneric<Codec::Compression::Zlib::Stream::CompressionStrategy, 5> {
    static constexpr std::array<ConstructorInfo, 5> constructors{
        {{"DefaultStrategy", {}}, {"Filtered", {}}, {"HuffmanOnly", {}}, {"RLE", {}}, {"Fixed", {}}}};
};
template <>
struct GenericInstance<Codec::Compression::Zlib::Stream::CompressionLevel>
    : Codec::Compression::Zlib::Stream::detail::WrapperGeneric<Codec::Compression::Zlib::Stream::CompressionLevel,
                                                                  &Codec::Compression::Zlib::Stream::CompressionLevel::level> {
    static constexpr std::array<ConstructorInfo, 1> constructors{
        {{"CompressionLevel", Codec::Compression::Zlib::Stream::detail::positional}}};
};
template <>
struct GenericInstance<Codec::Compression::Zlib::Stream::WindowBits>
    : Codec::Compression::Zlib::Stream::detail::WrapperGeneric<Codec::Compression::Zlib::Stream::WindowBits,
                                                                  &Codec::Compression::Zlib::Stream::WindowBits::bits> {
    static constexpr std::array<ConstructorInfo, 1> constructors{
        {{"WindowBits", Codec::Compression::Zlib::Stream::detail::positional}}};
};
template <>
struct GenericInstance<Codec::Compression::Zlib::Stream::MemoryLevel>
    : Codec::Compression::Zlib::Stream::detail::WrapperGeneric<Codec::Compression::Zlib::Stream::MemoryLevel,
                                                                  &Codec::Compression::Zlib::Stream::MemoryLevel::level> {
    static constexpr std::array<ConstructorInfo, 1> constructors{
        {{"MemoryLevel", Codec::Compression::Zlib::Stream::detail::positional}}};
};

} // namespace qz
