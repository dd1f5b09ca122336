#pragma once
// Size hints of character streams, counted in UTF-8 bytes. A hint is either a range
// `Between` lower upper or `Unknown`. Writers take the upper bound only as a first buffer
// capacity and still grow on demand; the one fact a consumer relies on is emptiness.
//
// Arithmetic that the hint vocabulary leaves unchecked (code point counts times four,
// differences) saturates at the int range instead of wrapping, so a hint never turns
// negative by accident; addition and multiplication keep their overflow errors.
#include "qz/CallStack.hpp"
#include "qz/Num.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <concepts>
#include <optional>
#include <source_location>
#include <string>
#include <variant>

namespace qz::Orvik::Num::Integer {
class Integer;
} // namespace qz::Orvik::Num::Integer

namespace qz::Data::Text::Internal::Fusion {
// By name, so that the namespace qz::Data::CallStack, where declared, does not hide qz::CallStack.
using qz::CallStack;

namespace detail {
// cs with a frame for `function` called at `where` pushed on top (a frozen stack stays as is).
inline CallStack pushFrame(const CallStack& cs, const char* function,
                           std::source_location where = std::source_location::current()) {
    if (cs.isFrozen()) return cs;
    auto frames = CallStack::at(function, where).getCallStack();
    return cs.push(function, frames.front().second);
}
// cs with a frame for `function` called at `where`, recorded as a site in the given module
// and source file of this package (a frozen stack stays as is).
inline CallStack pushFrameIn(const CallStack& cs, const char* function, const char* module, const char* file,
                             std::source_location where = std::source_location::current()) {
    if (cs.isFrozen()) return cs;
    const int line = static_cast<int>(where.line()), col = static_cast<int>(where.column());
    return cs.push(function, SrcLoc{"text", module, file, line, col, line, col});
}
// The source file of a call site as this package's frames name it: from its "src/" on.
inline const char* packageFile(const std::source_location& where) noexcept {
    const char* f = where.file_name();
    const char* found = nullptr;
    for (const char* p = f; *p; ++p)
        if ((p == f || p[-1] == '/') && p[0] == 's' && p[1] == 'r' && p[2] == 'c' && p[3] == '/') found = p;
    return found ? found : f;
}
// cs with a frame for `function` called at `where`, the site's file being where's own.
inline CallStack pushFrameAt(const CallStack& cs, const char* function, const char* module,
                             std::source_location where = std::source_location::current()) {
    return pushFrameIn(cs, function, module, packageFile(where), where);
}
// A frame for a call of one of the stream combinators' routines, recorded in their module at
// the call's own file and line.
inline CallStack pushCommonFrame(const CallStack& cs, const char* function,
                                 std::source_location where = std::source_location::current()) {
    return pushFrameAt(cs, function, "Data.Text.Internal.Fusion.Common", where);
}
} // namespace detail
} // namespace qz::Data::Text::Internal::Fusion

namespace qz::Data::Text::Internal::Fusion::Size {

using qz::Char;

struct Between {
    Int lower;
    Int upper;
    friend bool operator==(const Between&, const Between&) = default;
};
struct Unknown {
    friend bool operator==(const Unknown&, const Unknown&) = default;
};
using Size = std::variant<Between, Unknown>;

// Saturating int arithmetic for the hint operations that must not wrap.
inline Int satAdd(Int a, Int b) noexcept {
    Int r;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? INT64_MAX : INT64_MIN;
}
inline Int satSub(Int a, Int b) noexcept {
    Int r;
    if (!__builtin_sub_overflow(a, b, &r)) return r;
    return b < 0 ? INT64_MAX : INT64_MIN;
}
inline Int satMul(Int a, Int b) noexcept {
    Int r;
    if (!__builtin_mul_overflow(a, b, &r)) return r;
    return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
}

inline Size exactSize(Int n) noexcept { return Between{n, n}; }
inline Size maxSize(Int n) noexcept { return Between{0, n}; }
inline Size betweenSize(Int m, Int n) noexcept { return Between{m, n}; }
inline Size unknownSize() noexcept { return Unknown{}; }
// The UTF-8 length of c as an exact hint.
inline Size charSize(Char c) noexcept {
    Int k = 1 + (c >= 0x80) + (c >= 0x800) + (c >= 0x10000);
    return Between{k, k};
}
// n code points take n to 4n bytes.
inline Size codePointsSize(Int n) noexcept { return Between{n, satMul(4, n)}; }

std::optional<Int> exactly(const Size& s) noexcept;
// A `Between` hint whose upper bound is 0 or less: the stream yields nothing.
bool isEmpty(const Size& s) noexcept;
Int upperBound(Int k, const Size& s) noexcept;
Int lowerBound(Int k, const Size& s) noexcept;

std::optional<Ordering> compareSize(const Size& a, const Size& b) noexcept;
// The hint of the longer / shorter of two streams.
Size larger(const Size& a, const Size& b) noexcept;
Size smaller(const Size& a, const Size& b) noexcept;
// The hint of a value that is one of the two.
Size unionSize(const Size& a, const Size& b) noexcept;

// Concatenation: raises overflowError when a summed bound falls below zero.
Size addSize(const Size& a, const Size& b);
// What remains when b is taken from a; never negative.
Size subtractSize(const Size& a, const Size& b) noexcept;
// Repetition: raises the "overflow" error of the checked multiplication.
Size mulSize(const Size& a, const Size& b);

// "Data.Text.Internal.Fusion.Size: size overflow"
[[noreturn]] void overflowError(CallStack cs = CallStack::at("overflowError"));

// The numeric view of a hint.
inline Size operator+(const Size& a, const Size& b) { return addSize(a, b); }
inline Size operator-(const Size& a, const Size& b) { return subtractSize(a, b); }
inline Size operator*(const Size& a, const Size& b) { return mulSize(a, b); }
inline Size operator-(const Size& a) { return subtractSize(Between{0, 0}, a); }
inline Size negate(const Size& a) { return -a; }
// A hint has no absolute value or sign: both raise the missing-method error.
[[noreturn]] Size abs(const Size& a);
[[noreturn]] Size signum(const Size& a);
// The exact hint of an integer, keeping its low 64 bits.
template <class T>
    requires std::integral<T> || std::same_as<T, __int128> || std::same_as<T, unsigned __int128>
Size fromInteger(T n) noexcept {
    return exactSize(static_cast<Int>(static_cast<Word>(n)));
}
Size fromInteger(const qz::Orvik::Num::Integer::Integer& n) noexcept;

} // namespace qz::Data::Text::Internal::Fusion::Size

// The derived rendering: "Between 3 7", "(Between (-1) 2)" at precedence 11, "Unknown".
template <>
struct qz::ShowInstance<qz::Data::Text::Internal::Fusion::Size::Size>
    : qz::ShowDefaults<qz::Data::Text::Internal::Fusion::Size::Size> {
    static void showsPrec(Int d, const qz::Data::Text::Internal::Fusion::Size::Size& s, String& out);
};

// The numeric table of a hint: the hint arithmetic above; abs and signum have no method.
template <>
struct qz::NumInstance<qz::Data::Text::Internal::Fusion::Size::Size> {
    using S = qz::Data::Text::Internal::Fusion::Size::Size;
    static S plus(const S& a, const S& b) { return qz::Data::Text::Internal::Fusion::Size::addSize(a, b); }
    static S minus(const S& a, const S& b) {
        return qz::Data::Text::Internal::Fusion::Size::subtractSize(a, b);
    }
    static S times(const S& a, const S& b) { return qz::Data::Text::Internal::Fusion::Size::mulSize(a, b); }
    static S negate(const S& a) { return qz::Data::Text::Internal::Fusion::Size::negate(a); }
    [[noreturn]] static S abs(const S& a) { qz::Data::Text::Internal::Fusion::Size::abs(a); }
    [[noreturn]] static S signum(const S& a) { qz::Data::Text::Internal::Fusion::Size::signum(a); }
    static S fromInteger(const qz::Orvik::Num::Integer::Integer& i) noexcept {
        return qz::Data::Text::Internal::Fusion::Size::fromInteger(i);
    }
};
