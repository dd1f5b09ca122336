#pragma once
// Reading a number at the start of a lazy text, with the readers, messages and values of
// Data.Text.Read: the same number and the same rest (as characters) however the text is cut
// into chunks. The rest shares the input's arrays: the chunk where reading stopped, from the
// first unread byte, then the later chunks untouched. Only the chunks that hold the number,
// and the next one where the number or a '.', 'e' or sign ends a chunk, are evaluated; runs
// over any number of chunks are walked in a loop.
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Lazy.hpp"
#include "Data/Text/ReadParts.hpp"
#include "qz/Types.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qz::Data::Text::Lazy::Read {

using Text = Internal::Lazy::Text;
using Strict = Internal::Text;
using Integer = ReadParts::Integer;

template <class A>
using ReadResult = Either<String, std::pair<A, Text>>;
// A reader takes its input by value: one moved in and held nowhere else gives its first node
// to the rest when the number ends inside that chunk, so reading allocates nothing.
template <class A>
using Reader = ReadResult<A> (*)(Text);

namespace detail {

// A position in a lazy text: a byte of the first chunk of *node, or the end (node Empty).
// The nodes are the input's own, kept alive by the input, so the walk holds no references.
struct Cursor {
    const Text* node;
    Int pos = 0;

    bool atEnd() const noexcept { return node->isEmpty(); }
    Word8 peek() const noexcept { return node->chunk().bytes()[pos]; }
    // One byte on, into the next chunk (evaluating it) when this one is used up.
    void advance() {
        if (++pos == node->chunk().length) {
            node = &node->rest();
            pos = 0;
        }
    }
    // The text from here on.
    Text rest() const;
    // Consumes the leading bytes that scan(bytes, n) takes, piece by piece, and returns how many.
    template <class Scan>
    Int walk(Scan scan) {
        Int total = 0;
        while (!atEnd()) {
            const Strict& c = node->chunk();
            const Int n = c.length - pos;
            const Int k = scan(c.bytes() + pos, n);
            total += k;
            if (k < n) {
                pos += k;
                return total;
            }
            node = &node->rest();
            pos = 0;
        }
        return total;
    }
};

// Makes t the text from c on, where c walked from the start of t: t's own node, its first
// bytes dropped in place, when c is still in t's first chunk and nothing else holds that node.
void restInPlace(Text& t, const Cursor& c);
[[gnu::always_inline]] inline void dropTo(Text& t, const Cursor& c) {
    if (c.node == &t && !t.isEmpty() && (c.pos == 0 || t.unique())) [[likely]] {
        if (c.pos != 0) t.dropInPlace(c.pos);
        return;
    }
    restInPlace(t, c);
}
inline Text restAfter(Text&& t, const Cursor& c) {
    dropTo(t, c);
    return std::move(t);
}
// A reader's success: v, and t from c on moved straight into the result (no handle in between
// to move through and destroy).
template <class A>
ReadResult<A> found(A v, Text& t, const Cursor& c) {
    dropTo(t, c);
    return Right{std::pair<A, Text>(std::move(v), std::move(t))};
}

// The readers below work on the caller's input in place, taken by reference: the entry points
// hand theirs on without a handle of their own in between to move through and destroy.
template <class A>
ReadResult<A> decimalMachine(Text&& t) {
    ReadParts::Acc<A> v = 0;
    Cursor c{&t};
    if (c.walk([&v](const Word8* s, Int n) { return ReadParts::scanDecimal(v, s, n); }) == 0)
        return Left{ReadParts::noDigit()};
    return found(A(v), t, c);
}
template <class A>
ReadResult<A> hexMachine(Text&& t) {
    ReadParts::Acc<A> v = 0;
    Cursor c{&t};
    if (c.walk([&v](const Word8* s, Int n) { return ReadParts::scanHex(v, s, n); }) == 0)
        return Left{ReadParts::noHexDigit()};
    return found(A(v), t, c);
}

// The parts of a decimal number at the start of t when t's first chunk decides them alone:
// Decided with `end` set where the number ends, None when there is no number, Open when later
// chunks must be read.
enum class FirstChunk { Decided, None, Open };
FirstChunk scanFirstChunk(const Text& t, ReadParts::Number& n, Int& end) noexcept;
// The parts of a decimal number at the start of t, across chunks, the digit runs gathered into
// the two runs; false when no digit follows the sign. `at` is left where the number ends.
bool scanNumberAcross(const Text& t, ReadParts::Number& n, ReadParts::DigitRun& intRun, ReadParts::DigitRun& fracRun,
                      Cursor& at);

// The number at the start of t, given its parts by value(n), and the rest.
template <class Value>
auto readNumber(Text&& t, Value value) -> ReadResult<decltype(value(std::declval<const ReadParts::Number&>()))> {
    using A = decltype(value(std::declval<const ReadParts::Number&>()));
    ReadParts::Number n;
    Int end = 0;
    switch (scanFirstChunk(t, n, end)) {
    case FirstChunk::None: return Left{ReadParts::noDigit()};
    case FirstChunk::Decided: {
        A v = value(n);
        return found(std::move(v), t, Cursor{&t, end});
    }
    case FirstChunk::Open: break;
    }
    ReadParts::DigitRun intRun, fracRun;
    Cursor at{&t};
    if (!scanNumberAcross(t, n, intRun, fracRun, at)) return Left{ReadParts::noDigit()};
    A v = value(n);
    return found(std::move(v), t, at);
}

template <class Test>
Int gather(Cursor& c, Test test, ReadParts::DigitRun& run) {
    return c.walk([&](const Word8* s, Int n) {
        const Int k = ReadParts::scanRun(test, s, n);
        run.add(s, k);
        return k;
    });
}

template <class A, class Test>
ReadResult<A> digitsGeneric(Text&& t, Test test, unsigned base, const String& message) {
    ReadParts::DigitRun run;
    Cursor c{&t};
    if (gather(c, test, run) == 0) return Left{message};
    return found(ReadParts::integralFromDigits<A>(run.digits, base), t, c);
}

template <class A>
ReadResult<A> rationalGeneric(Text&& t) {
    return readNumber(std::move(t), [](const ReadParts::Number& n) { return ReadParts::rationalValue<A>(n, "Data.Text.Lazy.Read"); });
}

ReadResult<Integer> decimalInteger(Text&& t);
ReadResult<Integer> hexInteger(Text&& t);
// The text after a leading "0x" or "0X" (which may straddle chunks), or t itself.
Text afterHexPrefix(Text t);
// The text after its first byte.
inline Text afterFirst(Text t) {
    Cursor c{&t};
    c.advance();
    return restAfter(std::move(t), c);
}

template <class A>
A negateValue(const A& v) {
    return NumInstance<A>::negate(v);
}

// How many leading bytes of c pass test. The caller's test may throw or keep state, so it is
// called here, not through the digit scanners.
template <class Test>
Int passing(Test& test, const Strict& c) {
    const Word8* s = c.bytes();
    Int k = 0;
    while (k < c.length && test(s[k])) ++k;
    return k;
}

// The span of a text's first chunk: its matched bytes as the head (Empty when the first byte
// fails), and either where the run ends (the rest) or, when every byte passed, the steps of
// the later chunks, made by later(the deferred later chunks) only then.
struct SpanStep;
using SpanSteps = qz::Lazy<SpanStep>;
struct SpanStep {
    Text head;
    Text rest;
    std::optional<SpanSteps> next;
};

template <class Test, class Later>
SpanStep spanChunk(Test& test, const Text& x, Later later) {
    if (x.isEmpty()) return SpanStep{};
    const Strict& c = x.chunk();
    const Int k = passing(test, c);
    if (k == 0) return SpanStep{Text(), x, std::nullopt};
    if (k < c.length)
        return SpanStep{Internal::Lazy::Chunk(Strict(c.array, c.offset, k), Text()),
                        Internal::Lazy::Chunk(Strict(c.array, c.offset + k, c.length - k), x.restLazy()),
                        std::nullopt};
    SpanSteps next = later(x.restLazy());
    return SpanStep{Internal::Lazy::Chunk(c, [next]() { return next.force().head; }), Text(), std::move(next)};
}

// The span of the chunks of t, one chunk per demand, shared by the head and the rest that
// reach it so that the test runs once per byte.
template <class Test>
SpanSteps spanSteps(std::shared_ptr<Test> test, qz::Lazy<Text> t) {
    return SpanSteps([test = std::move(test), t = std::move(t)]() {
        return spanChunk(*test, t.force(), [&test](qz::Lazy<Text> r) { return spanSteps(test, std::move(r)); });
    });
}

// The rest of a span from a step on, found by a loop over the steps: a run over any number of
// chunks needs no frame per chunk.
inline Text restOfSpan(SpanSteps s) {
    for (;;) {
        const SpanStep& st = s.force();
        if (!st.next) return st.rest;
        SpanSteps next = *st.next;
        s = std::move(next);
    }
}

} // namespace detail

// (the longest prefix of bytes that pass test, the rest): the prefix one slice per chunk it
// covers, the rest the chunk where the test failed from that byte on, then the later chunks.
// Only the first chunk is scanned now. When the run fills it, the later chunks are scanned one
// per demand, by steps that the prefix and the rest share, so each byte meets the test once
// however the two are demanded, and a run with no end still gives its first chunks.
template <class Test>
std::pair<qz::Lazy<Text>, qz::Lazy<Text>> spanAscii_(Test test, const Text& t) {
    using L = qz::Lazy<Text>;
    detail::SpanStep s = detail::spanChunk(test, t, [&test](qz::Lazy<Text> r) {
        return detail::spanSteps(std::make_shared<Test>(std::move(test)), std::move(r));
    });
    if (!s.next) return {L::ready(std::move(s.head)), L::ready(std::move(s.rest))};
    return {L::ready(std::move(s.head)), L([later = std::move(*s.next)]() { return detail::restOfSpan(later); })};
}

template <Integral A>
ReadResult<A> decimal(Text t) {
    if constexpr (ReadParts::isMachine<A>) return detail::decimalMachine<A>(std::move(t));
    else if constexpr (std::is_same_v<A, Integer>) return detail::decimalInteger(std::move(t));
    else return detail::digitsGeneric<A>(std::move(t), ReadParts::isDigit, 10, ReadParts::noDigit());
}

template <Integral A>
ReadResult<A> hex(Text t) {
    if constexpr (ReadParts::isMachine<A>) return detail::hexMachine<A>(std::move(t));
    else if constexpr (std::is_same_v<A, Integer>) return detail::hexInteger(std::move(t));
    else return detail::digitsGeneric<A>(std::move(t), ReadParts::isHexDigit, 16, ReadParts::noHexDigit());
}

template <Integral A>
ReadResult<A> hexadecimal(Text t) {
    return hex<A>(detail::afterHexPrefix(std::move(t)));
}

template <class F>
auto signed_(F f) {
    return [f = std::move(f)](Text t) -> decltype(f(std::move(t))) {
        if (t.isEmpty()) return f(std::move(t));
        const Word8 b = t.chunk().bytes()[0];
        if (b == '+') return f(detail::afterFirst(std::move(t)));
        if (b != '-') return f(std::move(t));
        auto r = f(detail::afterFirst(std::move(t)));
        if (r.isLeft()) return r;
        using P = typename decltype(r)::right_type;
        auto& [v, rest] = r.right();
        return Right{P(detail::negateValue(v), std::move(rest))};
    };
}

ReadResult<Double> double_(Text t);
ReadResult<Double> rationalDouble(Text t);

template <Fractional A>
ReadResult<A> rational(Text t) {
    if constexpr (std::is_same_v<A, Double>) return rationalDouble(std::move(t));
    else return detail::rationalGeneric<A>(std::move(t));
}

} // namespace qz::Data::Text::Lazy::Read
