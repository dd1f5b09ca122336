#pragma once
// The matching side of the patterns `:<` (first character, then the rest) and `:>` (the rest,
// then the last character); their building side is `cons` and `snoc`. A matcher takes the
// text, the branch to take on a match and the branch to take otherwise (called with no
// arguments), and returns the chosen branch's result.
//
// The rest is a slice of the text's array, or the shared empty text when nothing remains. It
// is made before the branch runs: making it costs one reference count and cannot fail, so
// deferring it would change nothing a caller can see.
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/CharSteps.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Text {
using qz::Char;

// c :< rest
template <class Match, class NoMatch>
auto matchCons(const Internal::Text& t, Match&& onMatch, NoMatch&& onNoMatch)
    -> std::common_type_t<std::invoke_result_t<Match&, Char, Internal::Text>, std::invoke_result_t<NoMatch&>> {
    if (t.length <= 0) return onNoMatch();
    Int w;
    const Char c = Internal::CharSteps::decodeFwd(t.bytes(), w);
    return onMatch(c, Internal::text(t.array, t.offset + w, t.length - w));
}

// rest :> c
template <class Match, class NoMatch>
auto matchSnoc(const Internal::Text& t, Match&& onMatch, NoMatch&& onNoMatch)
    -> std::common_type_t<std::invoke_result_t<Match&, Internal::Text, Char>, std::invoke_result_t<NoMatch&>> {
    if (t.length <= 0) return onNoMatch();
    Int w;
    const Char c = Internal::CharSteps::decodeBack(t.bytes() + t.length - 1, w);
    return onMatch(Internal::text(t.array, t.offset, t.length - w), c);
}

} // namespace qz::Data::Text
