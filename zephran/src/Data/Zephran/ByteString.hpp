#pragma once
// Parsing strict byte strings: starting a run, driving it with a refill action, printing its
// outcome and turning it into an ordinary value.
#include "Data/Zephran/ByteString/Internal.hpp"
#include "Data/Zephran/Combinator.hpp"
#include "qz/Monad.hpp"

#include <optional>

namespace qz::Data::Zephran::ByteString {

using Internal::parse;
using Internal::Parser;
// The primitives, reached through this module as well as their own.
using Internal::anyWord8;
using Internal::demandInput;
using Internal::demandInput_;
using Internal::endOfInput;
using Internal::endOfLine;
using Internal::ensureSuspended;
using Internal::failK;
using Internal::getChunk;
using Internal::inClass;
using Internal::notInClass;
using Internal::notWord8;
using Internal::parseOnly;
using Internal::peekWord8;
using Internal::peekWord8_;
using Internal::prompt;
using Internal::runScanner;
using Internal::satisfy;
using Internal::satisfyWith;
using Internal::scan;
using Internal::skip;
using Internal::skipWhile;
using Internal::storable;
using Internal::string;
using Internal::stringCI;
using Internal::successK;
using Internal::take;
using Internal::takeByteString;
using Internal::takeLazyByteString;
using Internal::takeTill;
using Internal::takeWhile;
using Internal::takeWhile1;
using Internal::takeWhileIncluding;
using Internal::word8;
using Data::ByteString::ByteString;
using Zephran::Internal::Types::IResult;

template <class A>
using Result = IResult<ByteString, A>;

using Zephran::Internal::joinError;

// The value of a Done, else nothing.
template <class I, class A>
std::optional<A> maybeResult(const IResult<I, A>& r) {
    if (auto* d = std::get_if<Zephran::Internal::Types::Done<I, A>>(&r)) return d->value;
    return std::nullopt;
}
// The value of a Done; "Result: incomplete input" for a Partial; the joined error of a Fail.
template <class I, class A>
Either<String, A> eitherResult(const IResult<I, A>& r) {
    if (auto* d = std::get_if<Zephran::Internal::Types::Done<I, A>>(&r)) return Right<A>{d->value};
    if (auto* f = std::get_if<Zephran::Internal::Types::Fail<I>>(&r)) return Left<String>{joinError(f->contexts, f->message)};
    return Left<String>{U"Result: incomplete input"};
}

// The first run of a fed parse: s is the first piece, so the run starts on the continuations
// (see runContinued). Its outcome is the one parse gives.
namespace detail {
template <class A>
Result<A> firstPiece(const Parser<A>& p, const ByteString& s) {
    return Zephran::Internal::runContinued(p, Zephran::Internal::Types::Buffer<ByteString>(s));
}
} // namespace detail

// Feeds a first outcome, performing the refill action (a value of M yielding a piece) once for
// every Partial, until Fail or Done, in the monad M: the text and byte-string parseWith share
// it. For monads that bind at once or run by call this is a loop (an action of M, which feeds
// from the first outcome again every time it runs); otherwise binds nest once per refill,
// through M's Monad table, which keeps a chain as long as the input off the exhausted stack.
namespace detail {
template <class M, class I, class A>
auto feedWith(App<M, I> refill, IResult<I, A> first) {
    using R = IResult<I, A>;
    if constexpr (runsByCall<M>) {
        // Performing the action is calling it: it reads afresh every time.
        return App<M, R>{[refill = std::move(refill), first = std::move(first)]() mutable {
            R r = first;
            while (r.isPartial()) r = std::get<1>(r).continuation(refill());
            return r;
        }};
    } else if constexpr (BindsAtOnce<M>) {
        R r = std::move(first);
        while (r.isPartial()) {
            App<M, I> m = refill;
            auto* c = qz::valueOf<M>(m);
            if (!c) return qz::MonadInstance<M>::bind(std::move(m), [](const I&) { return qz::pure<M>(R(Zephran::Internal::Types::Fail<I>{})); });
            r = std::get<1>(r).continuation(*c);
        }
        return qz::pure<M>(std::move(r));
    } else {
        struct Step {
            static auto go(const App<M, I>& refill, R r) -> decltype(qz::pure<M>(r)) {
                if (!r.isPartial()) return qz::pure<M>(std::move(r));
                auto k = std::get<1>(r).continuation;
                return qz::MonadInstance<M>::bind(refill, [refill, k](const I& c) { return go(refill, k(c)); });
            }
        };
        return Step::go(refill, std::move(first));
    }
}
} // namespace detail

// Runs p on s, performing the refill action of the monad M (its value yielding the next piece)
// once for every Partial, until Fail or Done; the outcome of the first run is computed before
// any action.
template <class M, class A>
auto parseWith(App<M, ByteString> refill, const Parser<A>& p, const ByteString& s) {
    return detail::feedWith<M, ByteString, A>(std::move(refill), detail::firstPiece(p, s));
}

// Direct style for plain input/output: refill is the input/output action itself, a callable
// performed by calling it, giving the next piece.
template <class Refill, class A>
Result<A> parseWith(Refill&& refill, const Parser<A>& p, const ByteString& s) {
    Result<A> r = detail::firstPiece(p, s);
    while (r.isPartial()) r = std::get<1>(r).continuation(refill());
    return r;
}

// Writes the rendering of the outcome of parsing s (no end of input signalled) and a newline
// to standard output.
void putLine(const String& line);
template <class A>
void parseTest(const Parser<A>& p, const ByteString& s) {
    String out;
    qz::showsPrec(0, parse(p, s), out);
    putLine(out);
}

} // namespace qz::Data::Zephran::ByteString
