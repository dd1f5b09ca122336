/*
 * Joins texts into one new array. concat measures all pieces first, then allocates once and copies
 * them in order. The other joining functions only collect their pieces in a vector and hand it to
 * concat, which keeps the size check and the copying in one place.
 */
#include "Data/Text.hpp"

#include "Data/Text/Internal/Encoding/Utf8.hpp"
#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"

#include <source_location>

namespace qz::Data::Text {

namespace {

namespace A = Array;

// The default argument is evaluated at the call, so the line and column are the caller's; start
// and end are the same point.
SrcLoc here(std::source_location w = std::source_location::current()) {
    const int line = static_cast<int>(w.line()), col = static_cast<int>(w.column());
    return SrcLoc{"text", "Data.Text", "src/Data/Text.cpp", line, col, line, col};
}

// Built on first use and then kept, so repeated joins don't build the separator again.
const Text& newlineText() {
    static const Text t = singleton(U'\n');
    return t;
}
const Text& spaceText() {
    static const Text t = singleton(U' ');
    return t;
}

} // namespace

Text concat(const std::vector<Text>& ts) {
    if (ts.empty()) return empty();
    if (ts.size() == 1) return ts.front();
    Int total = 0;
    // The whole sum is checked before anything is allocated or copied.
    for (const Text& t : ts)
        if (__builtin_add_overflow(total, t.length, &total) || total < 0)
            overflowError("concat", CallStack().push("overflowError", here()));
    if (total == 0) return empty();
    A::MutableByteArray m = A::new_(total);
    Int at = 0;
    for (const Text& t : ts) {
        A::copyI(t.length, m, at, t.array, t.offset);
        at += t.length;
    }
    return Text(A::unsafeFreeze(std::move(m)), 0, total);
}

Text concatMap(const std::function<Text(Char)>& f, const Text& t) {
    namespace U = Internal::Encoding::Utf8;
    std::vector<Text> pieces;
    const Word8* p = t.bytes();
    const Word8* end = p + t.length;
    // Needs well-formed UTF-8: the leading byte alone decides how many bytes are read, without a
    // check against end.
    while (p < end) {
        Word8 b = p[0];
        Char c;
        switch (U::utf8LengthByLeader(b)) {
        case 1: c = Char(b); p += 1; break;
        case 2: c = U::chr2(b, p[1]); p += 2; break;
        case 3: c = U::chr3(b, p[1], p[2]); p += 3; break;
        default: c = U::chr4(b, p[1], p[2], p[3]); p += 4; break;
        }
        pieces.push_back(f(c));
    }
    return concat(pieces);
}

Text intercalate(const Text& sep, const std::vector<Text>& ts) {
    if (ts.empty()) return empty();
    std::vector<Text> pieces;
    // The empty list has returned above, so the subtraction can't wrap; 3 texts give 5 pieces.
    pieces.reserve(2 * ts.size() - 1);
    for (std::size_t i = 0; i < ts.size(); ++i) {
        if (i) pieces.push_back(sep);
        pieces.push_back(ts[i]);
    }
    return concat(pieces);
}

Text unlines(const std::vector<Text>& ls) {
    if (ls.empty()) return empty();
    std::vector<Text> pieces;
    pieces.reserve(2 * ls.size());
    for (const Text& l : ls) {
        pieces.push_back(l);
        pieces.push_back(newlineText());
    }
    return concat(pieces);
}

Text unwords(const std::vector<Text>& ws) { return intercalate(spaceText(), ws); }

} // namespace qz::Data::Text
