#pragma once
// Splitting a text after its longest prefix of matching characters or bytes, and running an
// array-filling action to a finished text.
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Encoding/Utf8.hpp"

#include <utility>

namespace qz::Data::Text::Internal::Private {
using qz::Char;

namespace detail {
inline std::pair<Text, Text> splitAt(const Text& t, Int k) {
    Text prefix = k == 0 ? empty() : Text(t.array, t.offset, k);
    Text rest = t.length - k == 0 ? empty() : Text(t.array, t.offset + k, t.length - k);
    return {std::move(prefix), std::move(rest)};
}
} // namespace detail

// (longest prefix whose characters satisfy p, the rest); both are slices of t or `empty`.
// No character after the first one that fails p is decoded.
template <class P>
std::pair<Text, Text> span_(P&& p, const Text& t) {
    namespace U = Encoding::Utf8;
    const Word8* s = t.bytes();
    Int i = 0;
    while (i < t.length) {
        const Word8 b = s[i];
        const Int n = U::utf8LengthByLeader(b);
        Char c;
        if (n == 1) c = Char(b);
        else if (n == 2) c = U::chr2(b, s[i + 1]);
        else if (n == 3) c = U::chr3(b, s[i + 1], s[i + 2]);
        else c = U::chr4(b, s[i + 1], s[i + 2], s[i + 3]);
        if (!p(c)) break;
        i += n;
    }
    return detail::splitAt(t, i);
}

// As span_, with p applied to each byte.
template <class P>
std::pair<Text, Text> spanAscii_(P&& p, const Text& t) {
    const Word8* s = t.bytes();
    Int i = 0;
    while (i < t.length && p(s[i])) ++i;
    return detail::splitAt(t, i);
}

// Runs act(done) and returns the text it returns; done(array, n) shrinks the array to n
// bytes, freezes it and gives the text of those bytes (`empty` when n is 0).
template <class Act>
Text runText(Act&& act) {
    auto done = [](Array::MutableByteArray m, Int n) -> Text {
        Array::shrinkM(m, n);
        Array::ByteArray a = Array::unsafeFreeze(std::move(m));
        if (n == 0) return empty();
        return Text(std::move(a), 0, n);
    };
    return std::forward<Act>(act)(done);
}

} // namespace qz::Data::Text::Internal::Private
