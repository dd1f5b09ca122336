#pragma once
// The strict text value: a slice of a shared byte array holding well-formed UTF-8 (shortest
// forms, no surrogates, nothing above U+10FFFF). Offsets and lengths are bytes. Every text of
// length 0 made here is the one shared `empty`.
#include "Data/Text/Array.hpp"
#include "qz/List.hpp"
#include "qz/Types.hpp"

#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::Data::Text::Internal {
using qz::Char;

struct Text {
    Array::ByteArray array; // storage, shared between slices
    Int offset = 0;         // byte index of the first byte
    Int length = 0;         // bytes

    // The shared empty text.
    Text();
    // The constructor itself: no check, no copy.
    Text(Array::ByteArray a, Int o, Int l) noexcept : array(std::move(a)), offset(o), length(l) {}

    // From UTF-8 bytes: each byte that does not start a well-formed sequence becomes U+FFFD.
    explicit Text(std::string_view utf8);
    // From code points: surrogates and values above U+10FFFF become U+FFFD.
    explicit Text(std::u32string_view chars);

    // The UTF-8 bytes.
    std::string_view view() const noexcept {
        return {reinterpret_cast<const char*>(array.data()) + offset, static_cast<std::size_t>(length)};
    }
    // Address of the first byte.
    const Word8* bytes() const noexcept { return array.data() + offset; }
};

// The shared empty text: the shared empty array, offset 0, length 0.
const Text& empty();

// Smart constructors: a length of 0 gives `empty` without looking at the array or offset.
inline Text text(Array::ByteArray arr, Int off, Int len) {
    if (len == 0) return empty();
    return Text(std::move(arr), off, len);
}
inline Text textP(Array::ByteArray arr, Int off, Int len) { return text(std::move(arr), off, len); }

// U+FFFD for a surrogate; every other character unchanged. A C++ char32_t can also hold
// values above U+10FFFF, which no character has: they become U+FFFD as well.
constexpr Char safe(Char c) noexcept {
    return ((c & 0x1FF800) == 0xD800 || c > 0x10FFFF) ? Char(0xFFFD) : c;
}

// The text of the characters, each passed through `safe`.
Text pack(std::u32string_view chars);
Text pack(const List<Char>& chars);

// Concatenation; an empty operand returns the other one unchanged. Its error carries the
// caller's call stack, taken from the call site.
Text append(const Text& a, const Text& b, std::source_location where = std::source_location::current());

// "Text [97,98] 0 2": the bytes of the slice, the offset and the length.
std::u32string showText(const Text& t);

// firstf f (Just (x, y)) = Just (f x, y)
template <class F, class A, class C>
auto firstf(F&& f, const std::optional<std::pair<A, C>>& m)
    -> std::optional<std::pair<std::decay_t<std::invoke_result_t<F&, const A&>>, C>> {
    if (!m) return std::nullopt;
    return std::pair<std::decay_t<std::invoke_result_t<F&, const A&>>, C>(f(m->first), m->second);
}

// Checked size arithmetic; failures raise the error "overflow", carrying the caller's call
// stack (the call site is only a default argument; the stack is built when the error is).
Int64 mul64(Int64 a, Int64 b, std::source_location where = std::source_location::current());
// The non-negative core of mul64.
Int64 mul64_(Int64 a, Int64 b, std::source_location where = std::source_location::current());
// mul64 on machine ints.
Int mul(Int a, Int b, std::source_location where = std::source_location::current());
Int32 mul32(Int32 a, Int32 b, std::source_location where = std::source_location::current());
// The low 32 bits, unchecked.
constexpr Int32 int64ToInt32(Int64 x) noexcept { return static_cast<Int32>(static_cast<Word32>(x)); }

} // namespace qz::Data::Text::Internal

namespace qz {
template <class W>
struct MonoidInstance;
// Concatenation, the empty text its unit; mconcat joins a list in one allocation.
template <>
struct MonoidInstance<Data::Text::Internal::Text> {
    static Data::Text::Internal::Text mempty();
    static Data::Text::Internal::Text mappend(const Data::Text::Internal::Text& a, const Data::Text::Internal::Text& b);
    static Data::Text::Internal::Text mconcat(const std::vector<Data::Text::Internal::Text>& ts);
};
} // namespace qz
