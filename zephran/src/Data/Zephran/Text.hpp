#pragma once
// Parsing strict text: starting a run, feeding it, its outcome as a value, and the named
// character parsers and white space built on the primitives.
#include "Data/Char.hpp"
#include "Data/Zephran/ByteString.hpp"
#include "Data/Zephran/Internal/Numbers.hpp"
#include "Data/Zephran/Text/Internal.hpp"

namespace qz::Data::Zephran::Text {

using Internal::parse;
using Internal::parseOnly;
using Internal::Parser;
// The primitives, reached through this module as well as their own.
using Internal::anyChar;
using Internal::asciiCI;
using Internal::char_;
using Internal::demandInput;
using Internal::demandInput_;
using Internal::endOfInput;
using Internal::endOfLine;
using Internal::ensureSuspended;
using Internal::failK;
using Internal::inClass;
using Internal::notChar;
using Internal::notInClass;
using Internal::peekChar;
using Internal::peekChar_;
using Internal::prompt;
using Internal::runScanner;
using Internal::satisfy;
using Internal::satisfyWith;
using Internal::scan;
using Internal::skip;
using Internal::skipWhile;
using Internal::string;
using Internal::stringCI;
using Internal::successK;
using Internal::take;
using Internal::takeLazyText;
using Internal::takeText;
using Internal::takeTill;
using Internal::takeWhile;
using Internal::takeWhile1;
using Zephran::ByteString::eitherResult;
using Zephran::ByteString::maybeResult;

// Runs p on s, performing the refill action of the monad M (its value yielding the next piece)
// at every Partial, until Fail or Done; the first run happens before any action.
template <class M, class A>
auto parseWith(App<M, Internal::Text> refill, const Parser<A>& p, const Internal::Text& s) {
    return Zephran::ByteString::detail::feedWith<M, Internal::Text, A>(
        std::move(refill), Zephran::Internal::runContinued(p, Zephran::Internal::Types::Buffer<Internal::Text>(s)));
}

// Direct style for plain input/output: refill is the input/output action itself, a callable
// performed by calling it, giving the next piece.
template <class Refill, class A>
Zephran::Internal::Types::IResult<Internal::Text, A> parseWith(Refill&& refill, const Parser<A>& p, const Internal::Text& s) {
    auto r = Zephran::Internal::runContinued(p, Zephran::Internal::Types::Buffer<Internal::Text>(s));
    while (r.isPartial()) r = std::get<1>(r).continuation(refill());
    return r;
}

// Writes the rendering of the outcome of parsing s and a newline to standard output.
template <class A>
void parseTest(const Parser<A>& p, const Internal::Text& s) {
    String out;
    qz::showsPrec(0, parse(p, s), out);
    Zephran::ByteString::putLine(out);
}

inline constexpr struct IsDigit {
    constexpr bool operator()(qz::Char c) const noexcept { return c - U'0' <= 9; }
} isDigit{};
inline constexpr struct IsLetter {
    bool operator()(qz::Char c) const noexcept { return c < 0x10FFFE && Data::Char::isAlpha(c); }
} isLetter{};
inline constexpr struct IsSpace {
    bool operator()(qz::Char c) const noexcept { return Data::Char::isSpace(c); }
} isSpace{};
inline constexpr bool isHorizontalSpace(qz::Char c) noexcept { return c == 0x09 || c == 0x20; }
inline constexpr bool isEndOfLine(qz::Char c) noexcept { return c == 0x0A || c == 0x0D; }

inline auto digit() { return Internal::detail::labelledTest(isDigit, Internal::detail::name(U"digit")); }
inline auto letter() { return Internal::detail::labelledTest(isLetter, Internal::detail::name(U"letter")); }
inline auto space() { return Internal::detail::labelledTest(isSpace, Internal::detail::name(U"space")); }
inline auto skipSpace() { return Internal::skipWhile(isSpace); }

// s .*> p: the literal, then p's outcome.
template <class P>
auto stringThen(const Internal::Text& s, P p) {
    return Zephran::Internal::Types::thenP(Internal::string(s), std::move(p));
}
// p <*. s: p's value, the literal following it.
template <class P>
auto beforeString(P p, const Internal::Text& s) {
    return Zephran::Internal::Types::beforeP(std::move(p), Internal::string(s));
}

// ---- numbers -------------------------------------------------------------------------------
//
// The parsers of Data/Zephran/Internal/Numbers.hpp over text; the byte-string module offers
// the same ones.

QZ_ZEPHRAN_NUMBER_ENTRIES(Internal::Text)
// The strict (coefficient, exponent) pair of the scientific reader, under this module's name.
using Numbers::SP;

namespace detail {
// The run of one or more digits itself.
inline auto decimalDigitRun() { return Numbers::digitText<Internal::Text>(); }
} // namespace detail

} // namespace qz::Data::Zephran::Text
