#pragma once
// The bridge between strict text and character streams: producers that decode a text front
// to back or back to front, writers that turn a stream back into a text, and the stream
// operations that count in machine ints.
//
// The writers size their buffer from the hint once, grow it geometrically and freeze it
// without a copy. Every character they store goes through `safe`, so no text ever holds a
// surrogate or a value above U+10FFFF whatever a stream yields. Each element is stepped, and
// each caller's function applied, exactly once: a writer that runs out of room grows before
// storing the element it already has.
#include "qz/Utf8.hpp"
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Fusion/Common.hpp"
#include "Data/Text/Internal/Fusion/Size.hpp"
#include "Data/Text/Internal/Fusion/Types.hpp"
#include "qz/CallStack.hpp"
#include "qz/Types.hpp"

#include <optional>
#include <utility>

namespace qz::Data::Text::Internal::Fusion {
using qz::Char;

using qz::Char;
using Types::Stream;
using Types::StreamOf;

namespace detail {

// Front-to-back decoding of [i, end) of a text's array; with `nl`, one newline after the end.
struct StreamNext {
    Array::ByteArray arr; // keeps the bytes alive
    const Word8* base;
    Int end;
    bool nl;
    Types::Step<Int, Char> operator()(Int i) const noexcept {
        if (i < end) {
            const Word8* p = base + i;
            Word8 b0 = p[0];
            // A continuation byte never leads in a text; taken alone it would count as 1.
            if (b0 < 0xC0) return Types::Yield(Char(b0), i + 1);
            if (b0 < 0xE0) return Types::Yield(Char(((b0 & 0x1F) << 6) | (p[1] & 0x3F)), i + 2);
            if (b0 < 0xF0)
                return Types::Yield(Char(((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)), i + 3);
            return Types::Yield(
                Char(((b0 & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F)), i + 4);
        }
        if (nl && i == end) return Types::Yield(Char('\n'), end + 1);
        return Types::Done;
    }
};

// Back-to-front decoding: i is the index of the last byte of the next character; the stream
// ends below `start`.
struct ReverseStreamNext {
    Array::ByteArray arr;
    const Word8* base;
    Int start;
    Types::Step<Int, Char> operator()(Int i) const noexcept {
        if (i < start) return Types::Done;
        const Word8* p = base + i;
        Word8 b = p[0];
        if (b < 0x80) return Types::Yield(Char(b), i - 1);
        Word8 b1 = p[-1];
        if (b1 >= 0xC0) return Types::Yield(Char(((b1 & 0x1F) << 6) | (b & 0x3F)), i - 2);
        Word8 b2 = p[-2];
        if (b2 >= 0xC0) return Types::Yield(Char(((b2 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b & 0x3F)), i - 3);
        Word8 b3 = p[-3];
        return Types::Yield(Char(((b3 & 0x07) << 18) | ((b2 & 0x3F) << 12) | ((b1 & 0x3F) << 6) | (b & 0x3F)),
                            i - 4);
    }
};

// Stores the UTF-8 form of c (already passed through `safe`) at p; returns its length.
inline Int writeChar(Word8* p, Char c) noexcept {
    return qz::putUtf8(c, p) - p;
}

// Stores the UTF-8 form of `safe` c at p; returns its length. Only characters of three
// bytes or more can need the replacement, so the test costs nothing for the others.
inline Int writeSafeChar(Word8* p, Char c) noexcept {
    return qz::putUtf8<true>(c, p) - p;
}

// The first capacity of a writer: what the hint asks for (upper bound plus slack), at least
// 4 bytes. A hint's upper bound may be a loose or saturated estimate (a huge count), so far
// beyond its lower bound the first buffer is capped; the writer grows past the cap on demand.
Int firstCapacity(Int wanted, Int lower) noexcept;
// The next capacity of a growing buffer; raises the "overflow" error past the int range.
Int doubled(Int cap);

// Freezes the first n bytes of m into a text; the shared empty text when n is 0.
Text freezeText(Array::MutableByteArray& m, Int n);

} // namespace detail

using StreamT = Stream<Char, Int, detail::StreamNext>;
using ReverseStreamT = Stream<Char, Int, detail::ReverseStreamNext>;

// The characters of t, then one newline when `newline` is set; hint Between (len/4) len(+1).
StreamT stream_(bool newline, const Text& t);
inline StreamT stream(const Text& t) { return stream_(false, t); }
inline StreamT streamLn(const Text& t) { return stream_(true, t); }
// The characters of t, last first; hint Between (len/4) len.
ReverseStreamT reverseStream(const Text& t);

// Writes the characters as UTF-8 into a new text.
template <StreamOf<Char> Str>
Text unstream(Str s) {
    Int cap = detail::firstCapacity(Size::satAdd(Size::upperBound(4, s.size), 3), Size::lowerBound(0, s.size));
    Array::MutableByteArray arr = Array::new_(cap);
    Word8* p = arr.data();
    Int i = 0;
    auto st = std::move(s.s0);
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isYield()) [[likely]] {
            if (cap - i < 4) [[unlikely]] {
                cap = detail::doubled(cap);
                arr = Array::resizeM(std::move(arr), cap);
                p = arr.data();
            }
            i += detail::writeSafeChar(p + i, r.elem());
        } else if (r.isDone()) {
            break;
        }
        st = std::move(r.state());
    }
    return detail::freezeText(arr, i);
}

// Writes the characters into a new text in reverse order (each character's bytes in their
// normal order). An empty hint gives the empty text without stepping the stream.
template <StreamOf<Char> Str>
Text reverse(Str s) {
    if (Size::isEmpty(s.size)) return Internal::empty();
    Int cap = detail::firstCapacity(Size::upperBound(4, Size::larger(s.size, Size::Between{4, 4})),
                                    Size::lowerBound(0, s.size));
    Array::MutableByteArray arr = Array::new_(cap);
    Int i = cap - 1; // where the last byte of the next character goes
    auto st = std::move(s.s0);
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) break;
        if (r.isYield()) {
            Char c = Internal::safe(r.elem());
            Int n = 1 + (c >= 0x80) + (c >= 0x800) + (c >= 0x10000);
            while (i < n - 1) {
                // Move what is written to the top of a buffer twice as large.
                Int ncap = detail::doubled(cap);
                Array::MutableByteArray bigger = Array::new_(ncap);
                Array::copyM(bigger, ncap - cap, arr, 0, cap);
                arr = std::move(bigger);
                i += ncap - cap;
                cap = ncap;
            }
            detail::writeChar(arr.data() + i - n + 1, c);
            i -= n;
        }
        st = std::move(r.state());
    }
    Int j = i + 1;
    if (j == cap) return Internal::empty();
    return Text(Array::unsafeFreeze(std::move(arr)), j, cap - j);
}

// Maps every character left to right while threading an accumulator: f(z, c) gives the new
// accumulator and the output character. Returns the final accumulator and the text.
template <class F, class Acc, StreamOf<Char> Str>
std::pair<Acc, Text> mapAccumL(F f, Acc z, Str s) {
    Int cap = detail::firstCapacity(Size::upperBound(4, s.size), Size::lowerBound(0, s.size));
    Array::MutableByteArray arr = Array::new_(cap);
    Int i = 0;
    auto st = std::move(s.s0);
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) break;
        if (r.isYield()) {
            auto res = f(std::move(z), r.elem());
            Char c = Internal::safe(Char(res.second));
            Int n = 1 + (c >= 0x80) + (c >= 0x800) + (c >= 0x10000);
            if (i + n > cap) {
                while (i + n > cap) cap = detail::doubled(cap + 1);
                arr = Array::resizeM(std::move(arr), cap);
            }
            z = std::move(res.first);
            i += detail::writeChar(arr.data() + i, c);
        }
        st = std::move(r.state());
    }
    if (i == 0) return {std::move(z), Internal::empty()};
    return {std::move(z), Text(Array::unsafeFreeze(std::move(arr)), 0, i)};
}

// z0, then f(x, acc) for each element x: one more character than the input. Used on a
// reversed stream for a right-to-left scan.
template <class F, StreamOf<Char> Str>
auto reverseScanr(F f, Char z0, Str s) {
    using S = Types::StateOf<Str>;
    using St = Types::Scan<S>;
    using Types::Scan1;
    using Types::Scan2;
    using Types::StepTag;
    Size::Size sz = Size::addSize(s.size, Size::Between{1, 1});
    return Types::makeStream<Char>(
        [f = std::move(f), next0 = std::move(s.next)](St st) -> Types::Step<St, Char> {
            if (auto* s1 = std::get_if<Scan1<S>>(&st)) return Types::Yield(s1->c, Scan2<S>{s1->c, std::move(s1->s)});
            auto& s2 = std::get<Scan2<S>>(st);
            Char acc = s2.c;
            auto r = next0(std::move(s2.s));
            switch (r.tag()) {
            case StepTag::Done: return Types::Done;
            case StepTag::Skip: return Types::Skip(Scan2<S>{acc, std::move(r.state())});
            case StepTag::Yield: break;
            }
            Char x = f(r.elem(), acc);
            return Types::Yield(x, Scan2<S>{x, std::move(r.state())});
        },
        St(Scan1<S>{z0, std::move(s.s0)}), sz);
}

// The machine-int forms of the generic counting operations.
template <Types::AnyStreamT Str>
Int length(const Str& s) {
    return Common::lengthI<Int>(s);
}
template <StreamOf<Char> Str>
Char index(const Str& s, Int n, CallStack cs = CallStack::at("index")) {
    return Common::indexI(s, n, std::move(cs));
}
template <class P, StreamOf<Char> Str>
std::optional<Int> findIndex(P p, const Str& s) {
    return Common::findIndexI<Int>(std::move(p), s);
}
template <StreamOf<Char> Str>
Int countChar(Char c, const Str& s) {
    return Common::countCharI<Int>(c, s);
}
template <class F, class Seed>
auto unfoldrN(Int n, F f, Seed s0) {
    return Common::unfoldrNI(n, std::move(f), std::move(s0));
}

// The text round trips are compiled once, in the library.
extern template Text unstream<StreamT>(StreamT);
extern template Text unstream<ReverseStreamT>(ReverseStreamT);
extern template Text reverse<StreamT>(StreamT);

} // namespace qz::Data::Text::Internal::Fusion
