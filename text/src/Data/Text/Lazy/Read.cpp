#include "Data/Text/Lazy/Read.hpp"

#include "Data/Text/Read.hpp"

namespace qz::Data::Text::Lazy::Read {

namespace detail {

Text Cursor::rest() const {
    if (atEnd()) return Text();
    if (pos == 0) return *node;
    const Strict& c = node->chunk();
    Strict tail(c.array, c.offset + pos, c.length - pos);
    if (node->restIsEvaluated()) return Internal::Lazy::Chunk(std::move(tail), node->rest());
    return Internal::Lazy::Chunk(std::move(tail), node->restLazy());
}

void restInPlace(Text& t, const Cursor& c) { t = c.rest(); }

Text afterHexPrefix(Text t) {
    Cursor c{&t};
    if (c.atEnd() || c.peek() != '0') return t;
    c.advance();
    if (c.atEnd() || (c.peek() != 'x' && c.peek() != 'X')) return t;
    c.advance();
    return restAfter(std::move(t), c);
}

namespace {

template <class Test, class Value>
ReadResult<Integer> readInteger(Text&& t, Test test, const String& message, Value value) {
    ReadParts::DigitRun run;
    Cursor c{&t};
    if (gather(c, test, run) == 0) return Left{message};
    Integer v = value(run.digits);
    return found(std::move(v), t, c);
}

} // namespace

FirstChunk scanFirstChunk(const Text& t, ReadParts::Number& n, Int& end) noexcept {
    // Most numbers end well inside the first chunk: the strict scan of that chunk reads them
    // alike when it looked at no byte past the chunk's end. Past the number it looks at most at
    // a '.', 'e' or sign and the two bytes after it; before deciding there is no number, at a
    // sign and the byte after it.
    if (!t.isChunk()) return FirstChunk::Open;
    const Strict& c = t.chunk();
    if (Data::Text::Read::detail::scanNumber(c, n, end)) {
        if (end + 3 <= c.length) return FirstChunk::Decided;
        n = ReadParts::Number();
        return FirstChunk::Open;
    }
    return c.length >= 2 ? FirstChunk::None : FirstChunk::Open;
}

bool scanNumberAcross(const Text& t, ReadParts::Number& n, ReadParts::DigitRun& intRun, ReadParts::DigitRun& fracRun,
                      Cursor& at) {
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
        if (d.walk([&e](const Word8* s, Int k) { return ReadParts::scanShortDecimal(e, s, k); }) > 0) {
            n.exponent = Int(minus ? Word(0) - e : e);
            c = d;
        }
    }
    at = c;
    return true;
}

ReadResult<Integer> decimalInteger(Text&& t) {
    return readInteger(std::move(t), ReadParts::isDigit, ReadParts::noDigit(), ReadParts::integerFromDecimal);
}
ReadResult<Integer> hexInteger(Text&& t) {
    return readInteger(std::move(t), ReadParts::isHexDigit, ReadParts::noHexDigit(), ReadParts::integerFromHex);
}

} // namespace detail

ReadResult<Double> double_(Text t) { return detail::readNumber(std::move(t), ReadParts::doubleValue); }
ReadResult<Double> rationalDouble(Text t) {
    return detail::readNumber(std::move(t), ReadParts::rationalDoubleValue);
}

} // namespace qz::Data::Text::Lazy::Read
