#include "Data/Text/Lazy/Read.hpp"

#include "Data/Text/Read.hpp"

namespace qz::Data::Text::Lazy::Read {

namespace detail {

Text Cursor::rest() const {
    if (atEnd()) return Text();
    if (pos == 0) return *node;
    const Strict& c = node->chunk();
    Strict tail(c.arr, c.off + pos, c.len - pos);
    if (node->restIsEvaluated()) return Internal::Lazy::Chunk(std::move(tail), node->rest());
    return Internal::Lazy::Chunk(std::move(tail), node->restLazy());
}

Text afterFirst(const Text& t) {
    Cursor c{&t};
    c.advance();
    return c.rest();
}

Text afterHexPrefix(const Text& t) {
    Cursor c{&t};
    if (c.atEnd() || c.peek() != '0') return t;
    c.advance();
    if (c.atEnd() || (c.peek() != 'x' && c.peek() != 'X')) return t;
    c.advance();
    return c.rest();
}

namespace {

template <class Test, class Value>
ReadResult<Integer> readInteger(const Text& t, Test test, const String& message, Value value) {
    ReadParts::DigitRun run;
    Cursor c{&t};
    if (gather(c, test, run) == 0) return Left{message};
    return Right{std::pair<Integer, Text>(value(run.digits), c.rest())};
}

} // namespace

bool scanNumber(const Text& t, ReadParts::Number& n, ReadParts::DigitRun& intRun, ReadParts::DigitRun& fracRun,
                Cursor& at) {
    // Most numbers end well inside the first chunk: the strict scan of that chunk reads them
    // alike when it looked at no byte past the chunk's end. Past the number it looks at most at
    // a '.', 'e' or sign and the two bytes after it; before deciding there is no number, at a
    // sign and the byte after it.
    if (t.isChunk()) {
        const Strict& c = t.chunk();
        Int end = 0;
        if (Data::Text::Read::detail::scanNumber(c, n, end)) {
            if (end + 3 <= c.len) {
                at = Cursor{&t, end};
                return true;
            }
            n = ReadParts::Number();
        } else if (c.len >= 2) {
            return false;
        }
    }
    Cursor c{&t};
    if (!c.atEnd() && (c.peek() == '+' || c.peek() == '-')) {
        n.negative = c.peek() == '-';
        c.advance();
    }
    if (gather(c, ReadParts::isDigit, intRun) == 0) return false;
    n.intDigits = intRun.digits;
    if (!c.atEnd() && c.peek() == '.') {
        Cursor d = c;
        d.advance();
        if (gather(d, ReadParts::isDigit, fracRun) > 0) {
            n.fracDigits = fracRun.digits;
            c = d;
        }
    }
    if (!c.atEnd() && (c.peek() == 'e' || c.peek() == 'E')) {
        Cursor d = c;
        d.advance();
        bool minus = false;
        if (!d.atEnd() && (d.peek() == '+' || d.peek() == '-')) {
            minus = d.peek() == '-';
            d.advance();
        }
        Word e = 0;
        if (d.walk([&e](const Word8* s, Int k) { return ReadParts::scanDecimal(e, s, k); }) > 0) {
            n.exponent = Int(minus ? Word(0) - e : e);
            c = d;
        }
    }
    at = c;
    return true;
}

namespace {

template <class Value>
ReadResult<Double> readFractional(const Text& t, Value value) {
    ReadParts::Number n;
    ReadParts::DigitRun intRun, fracRun;
    Cursor at{&t};
    if (!scanNumber(t, n, intRun, fracRun, at)) return Left{ReadParts::noDigit()};
    const Double v = value(n);
    return Right{std::pair<Double, Text>(v, at.rest())};
}

} // namespace

ReadResult<Integer> decimalInteger(const Text& t) {
    return readInteger(t, ReadParts::isDigit, ReadParts::noDigit(), ReadParts::integerFromDecimal);
}
ReadResult<Integer> hexInteger(const Text& t) {
    return readInteger(t, ReadParts::isHexDigit, ReadParts::noHexDigit(), ReadParts::integerFromHex);
}

} // namespace detail

ReadResult<Double> double_(const Text& t) { return detail::readFractional(t, ReadParts::doubleValue); }
ReadResult<Double> rationalDouble(const Text& t) { return detail::readFractional(t, ReadParts::rationalDoubleValue); }

} // namespace qz::Data::Text::Lazy::Read
