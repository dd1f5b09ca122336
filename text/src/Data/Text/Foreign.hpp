#pragma once
// Text to and from memory outside the collector's reach: C strings, raw pointers and owned
// pointers. Offsets and lengths here count UTF-8 code units (bytes), as I8. Everything handed
// to foreign code is a fresh copy; the text's own array is never exposed.
#include "Data/Text/Internal.hpp"
#include "Data/Typeable.hpp"
#include "qz/Enum.hpp"
#include "qz/Num.hpp"
#include "qz/Read.hpp"
#include "qz/RunAction.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Text::Foreign {

using Internal::Text;

// A number of UTF-8 code units; arithmetic wraps as the machine integer's does.
struct I8 {
    Int64 value = 0;
    friend constexpr bool operator==(I8, I8) = default;
    friend constexpr auto operator<=>(I8, I8) = default;
    friend constexpr I8 operator+(I8 a, I8 b) noexcept { return I8{Int64(Word64(a.value) + Word64(b.value))}; }
    friend constexpr I8 operator-(I8 a, I8 b) noexcept { return I8{Int64(Word64(a.value) - Word64(b.value))}; }
    friend constexpr I8 operator*(I8 a, I8 b) noexcept { return I8{Int64(Word64(a.value) * Word64(b.value))}; }
    friend constexpr I8 operator-(I8 a) noexcept { return I8{Int64(0 - Word64(a.value))}; }
};

// A copy of the n bytes at p, which must be well-formed UTF-8: bytes that are not raise
// DecodeError as decodeUtf8 does, so that no text ever holds them. A length of 0 never reads
// p; a negative length is an error.
Text fromPtr(const Word8* p, I8 n);
// The bytes before the first NUL, as fromPtr.
Text fromPtr0(const char* p);
// The n bytes at p decoded as UTF-8; DecodeError at the first invalid byte.
Text peekCStringLen(const char* p, Int n);
// The same from a C string with its length as one pair (the foreign library's CStringLen).
inline Text peekCStringLen(const std::pair<const char*, Int>& s) { return peekCStringLen(s.first, s.second); }
// The bytes before the first NUL, as peekCStringLen.
Text peekCString(const char* p);

// Runs act on a temporary copy of the text's bytes (a valid pointer even for the empty text)
// and its length; the pointer must not be kept after act returns.
template <class F>
decltype(auto) useAsPtr(const Text& t, F&& act) {
    std::unique_ptr<Word8[]> buf(new Word8[static_cast<std::size_t>(t.length) + 1]);
    if (t.length) std::memcpy(buf.get(), t.bytes(), static_cast<std::size_t>(t.length));
    return qz::callAndRun(std::forward<F>(act), buf.get(), I8{t.length});
}
// Runs act on a temporary NUL-terminated copy (a NUL inside the text is copied as it is).
template <class F>
decltype(auto) withCString(const Text& t, F&& act) {
    std::unique_ptr<char[]> buf(new char[static_cast<std::size_t>(t.length) + 1]);
    if (t.length) std::memcpy(buf.get(), t.bytes(), static_cast<std::size_t>(t.length));
    buf[static_cast<std::size_t>(t.length)] = '\0';
    return qz::callAndRun(std::forward<F>(act), static_cast<const char*>(buf.get()));
}
// Runs act on a temporary copy and its length, given as one pair (the foreign library's
// CStringLen) when act takes one, else as two arguments; the empty text passes a null pointer
// and 0.
template <class F>
decltype(auto) withCStringLen(const Text& t, F&& act) {
    std::unique_ptr<char[]> buf;
    if (t.length != 0) {
        buf.reset(new char[static_cast<std::size_t>(t.length)]);
        std::memcpy(buf.get(), t.bytes(), static_cast<std::size_t>(t.length));
    }
    if constexpr (std::is_invocable_v<F&, std::pair<char*, Int>>)
        return qz::callAndRun(std::forward<F>(act), std::pair<char*, Int>(buf.get(), t.length));
    else
        return qz::callAndRun(std::forward<F>(act), static_cast<const char*>(buf.get()), t.length);
}
// A permanent copy owned by the returned pointer, and its length.
std::pair<std::shared_ptr<Word8[]>, I8> asForeignPtr(const Text& t);
// Copies the text's bytes to p, which must have room for them; no NUL is written.
inline void unsafeCopyToPtr(const Text& t, void* p) noexcept {
    if (t.length) std::memcpy(p, t.bytes(), static_cast<std::size_t>(t.length));
}

// Cuts t after n bytes, moved forward to the next character boundary (a character that n
// falls inside goes wholly to the first part). Both parts share t's array.
std::pair<Text, Text> splitAtWord8(I8 n, const Text& t);
inline Text takeWord8(I8 n, const Text& t) { return splitAtWord8(n, t).first; }
inline Text dropWord8(I8 n, const Text& t) { return splitAtWord8(n, t).second; }

// "I8 5", "I8 (-5)", in parentheses from precedence 11 on.
void showsPrec(Int d, I8 x, String& out);
ReadS<I8> readsPrec(Int d, std::u32string_view s);

// The constructor as a type ('I8 :: Int -> I8), package "text", module "Data.Text.Foreign";
// the type itself is declared below.
const Typeable::TyCon& i8ConTyCon();

} // namespace qz::Data::Text::Foreign

namespace qz {
template <>
struct ShowInstance<Data::Text::Foreign::I8> : ShowDefaults<Data::Text::Foreign::I8> {
    static void showsPrec(Int d, Data::Text::Foreign::I8 x, String& out) { Data::Text::Foreign::showsPrec(d, x, out); }
};
template <>
struct ReadInstance<Data::Text::Foreign::I8> {
    static ReadS<Data::Text::Foreign::I8> readsPrec(Int d, std::u32string_view s) {
        return Data::Text::Foreign::readsPrec(d, s);
    }
};

// The number classes are the machine integer's, its wrap-around and its errors included.
template <>
struct NumInstance<Data::Text::Foreign::I8> {
    using T = Data::Text::Foreign::I8;
    using N = NumInstance<Int64>;
    static T plus(T a, T b) noexcept { return {N::plus(a.value, b.value)}; }
    static T minus(T a, T b) noexcept { return {N::minus(a.value, b.value)}; }
    static T times(T a, T b) noexcept { return {N::times(a.value, b.value)}; }
    static T negate(T a) noexcept { return {N::negate(a.value)}; }
    static T abs(T a) noexcept { return {N::abs(a.value)}; }
    static T signum(T a) noexcept { return {N::signum(a.value)}; }
    static T fromInteger(const NumDetail::Integer& i) noexcept { return {N::fromInteger(i)}; }
};
template <>
struct RealInstance<Data::Text::Foreign::I8> {
    static NumDetail::Rational toRational(Data::Text::Foreign::I8 a) { return RealInstance<Int64>::toRational(a.value); }
};
template <>
struct IntegralInstance<Data::Text::Foreign::I8> {
    using T = Data::Text::Foreign::I8;
    using I = IntegralInstance<Int64>;
    static T quot(T a, T b) { return {I::quot(a.value, b.value)}; }
    static T rem(T a, T b) { return {I::rem(a.value, b.value)}; }
    static T div(T a, T b) { return {I::div(a.value, b.value)}; }
    static T mod(T a, T b) { return {I::mod(a.value, b.value)}; }
    static std::pair<T, T> quotRem(T a, T b) {
        auto [q, r] = I::quotRem(a.value, b.value);
        return {T{q}, T{r}};
    }
    static std::pair<T, T> divMod(T a, T b) {
        auto [q, r] = I::divMod(a.value, b.value);
        return {T{q}, T{r}};
    }
    static NumDetail::Integer toInteger(T a) { return I::toInteger(a.value); }
};
template <>
struct BoundedInstance<Data::Text::Foreign::I8> {
    static constexpr Data::Text::Foreign::I8 minBound() noexcept { return {BoundedInstance<Int64>::minBound()}; }
    static constexpr Data::Text::Foreign::I8 maxBound() noexcept { return {BoundedInstance<Int64>::maxBound()}; }
};
template <>
struct EnumInstance<Data::Text::Foreign::I8> {
    using T = Data::Text::Foreign::I8;
    using E = EnumInstance<Int64>;
    static T succ(T x) { return {E::succ(x.value)}; }
    static T pred(T x) { return {E::pred(x.value)}; }
    static T toEnum(Int n) { return {E::toEnum(n)}; }
    static Int fromEnum(T x) { return E::fromEnum(x.value); }
    static List<T> enumFrom(T x) { return wrap(E::enumFrom(x.value)); }
    static List<T> enumFromThen(T x, T y) { return wrap(E::enumFromThen(x.value, y.value)); }
    static List<T> enumFromTo(T x, T y) { return wrap(E::enumFromTo(x.value, y.value)); }
    static List<T> enumFromThenTo(T x, T y, T z) { return wrap(E::enumFromThenTo(x.value, y.value, z.value)); }

  private:
    static List<T> wrap(List<Int64> xs) { return qz::map([](Int64 n) { return T{n}; }, std::move(xs)); }
};
} // namespace qz

QZ_TYPEABLE(qz::Data::Text::Foreign::I8, "text", "Data.Text.Foreign", "I8")
