#pragma once
// The class of types that string literals can stand for (`IsString`): `fromString` builds a value
// from a list of characters. The namespace carries a trailing underscore because a namespace
// `String` would hide the `String` type from every other `qz::Data` namespace.
#include <concepts>
#include <string>
#include <string_view>

namespace qz::Data::String_ {

template <class T>
struct IsStringInstance;

template <class T>
concept IsString = requires(std::u32string_view s) {
    { IsStringInstance<T>::fromString(s) } -> std::convertible_to<T>;
};

template <IsString T>
T fromString(std::u32string_view s) {
    return IsStringInstance<T>::fromString(s);
}

// A list of characters is its own literal.
template <>
struct IsStringInstance<std::u32string> {
    static std::u32string fromString(std::u32string_view s) { return std::u32string(s); }
};

} // namespace qz::Data::String_
