/*
 * Converts the two parameter records and the decompression error to and from plain tuples and
 * variants, next to tables of their constructor and field names. Generic code can take a value
 * apart with from, handle the pieces by position and rebuild it with to. Positions carry the
 * meaning, so the declarations, the Rep types, the conversions and the name tables must keep one
 * order.
 */
#pragma once
// Generic descriptions of the parameter records and the decompression errors (part of
// Codec/Compression/Zlib/Internal.hpp, which includes this at its end): each record its fields
// in declaration order, the error a choice between its four alternatives.
#include "Codec/Compression/Zlib/Internal.hpp"
#include "qz/Generic.hpp"

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>
#include <variant>

namespace qz::Codec::Compression::Zlib::Internal::detail {

using ::qz::Codec::Compression::Zlib::Stream::detail::positional;
// The names pair up with the elements of Rep by position. A field added to CompressParams needs an
// entry here, in Rep and in from, all at the same place.
inline constexpr FieldInfo compressFields[] = {
    {"compressLevel", true},       {"compressMethod", true},   {"compressWindowBits", true},
    {"compressMemoryLevel", true}, {"compressStrategy", true}, {"compressBufferSize", true},
    {"compressDictionary", false},
};
inline constexpr FieldInfo decompressFields[] = {
    {"decompressWindowBits", true},
    {"decompressBufferSize", true},
    {"decompressDictionary", false},
    {"decompressAllMembers", false},
};

} // namespace qz::Codec::Compression::Zlib::Internal::detail

namespace qz {

template <>
struct GenericInstance<Codec::Compression::Zlib::Internal::CompressParams> {
    using T = Codec::Compression::Zlib::Internal::CompressParams;
    using Rep = std::tuple<Codec::Compression::Zlib::Stream::CompressionLevel, Codec::Compression::Zlib::Stream::Method,
                           Codec::Compression::Zlib::Stream::WindowBits, Codec::Compression::Zlib::Stream::MemoryLevel,
                           Codec::Compression::Zlib::Stream::CompressionStrategy, Int,
                           std::optional<Codec::Compression::Zlib::Stream::StrictByteString>>;
    static Rep from(const T& p) {
        return Rep(p.compressLevel, p.compressMethod, p.compressWindowBits, p.compressMemoryLevel, p.compressStrategy,
                   p.compressBufferSize, p.compressDictionary);
    }
    // Passes the tuple elements, in order, as the initialisers of the record. Method and strategy
    // have distinct types, but a swap of fields with convertible types could compile unnoticed.
    static T to(Rep r) {
        return std::make_from_tuple<T>(std::move(r));
    }
    static constexpr std::array<ConstructorInfo, 1> constructors{
        {{"CompressParams", Codec::Compression::Zlib::Internal::detail::compressFields, {}, true}}};
};
template <>
struct GenericInstance<Codec::Compression::Zlib::Internal::DecompressParams> {
    using T = Codec::Compression::Zlib::Internal::DecompressParams;
    using Rep = std::tuple<Codec::Compression::Zlib::Stream::WindowBits, Int,
                           std::optional<Codec::Compression::Zlib::Stream::StrictByteString>, bool>;
    static Rep from(const T& p) {
        // The window bits come first and the all-members flag last, matching decompressFields. The
        // defaults, for example, give 32752 as the second element and true as the fourth.
        return Rep(p.decompressWindowBits, p.decompressBufferSize, p.decompressDictionary, p.decompressAllMembers);
    }
    static T to(Rep r) { return std::make_from_tuple<T>(std::move(r)); }
    static constexpr std::array<ConstructorInfo, 1> constructors{
        {{"DecompressParams", Codec::Compression::Zlib::Internal::detail::decompressFields, {}, true}}};
};
// Three alternatives carry no data and share the type std::tuple<>, so only the index tells them
// apart. That is why Rep values are built with std::in_place_index; construction by type would be
// ambiguous.
template <>
struct GenericInstance<Codec::Compression::Zlib::Internal::DecompressError> {
    using T = Codec::Compression::Zlib::Internal::DecompressError;
    using Rep = std::variant<std::tuple<>, std::tuple<>, std::tuple<>, std::tuple<String>>;
    static Rep from(const T& e) {
        using namespace Codec::Compression::Zlib::Internal::DecompressErrors;
        // The numbers follow the order of DecompressError::Alternative. Reordering that variant
        // changes which constructor is reported here and which message decompressErrorMessage
        // picks.
        switch (e.alternative().index()) {
        case 0: return Rep(std::in_place_index<0>);
        case 1: return Rep(std::in_place_index<1>);
        case 2: return Rep(std::in_place_index<2>);
        default: return Rep(std::in_place_index<3>, std::get<DataFormatError>(e.alternative()).message);
        }
    }
    static T to(Rep r) {
        using namespace Codec::Compression::Zlib::Internal::DecompressErrors;
        switch (r.index()) {
        case 0: return TruncatedInput{};
        case 1: return DictionaryRequired{};
        case 2: return DictionaryMismatch{};
        // Index 3 is the one alternative with a payload. r is owned by this call, so its message
        // can be moved out instead of copied.
        default: return DataFormatError{std::get<0>(std::get<3>(std::move(r)))};
        }
    }
    // Listed in index order, so entry i describes alternative i of Rep.
    static constexpr std::array<ConstructorInfo, 4> constructors{
        {{"TruncatedInput", {}},
         {"DictionaryRequired", {}},
         {"DictionaryMismatch", {}},
         {"DataFormatError", Codec::Compression::Zlib::Internal::detail::positional}}};
};

} // namespace qz
