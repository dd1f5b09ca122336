// Lazy text: searching for a pattern, cutting at its occurrences, splitting on it and
// replacing it. Occurrences come from the lazy substring search as byte offsets; the text is
// cut there with the byte-count cuts.
#include "Data/Text/Internal/Fusion/Size.hpp"
#include "Data/Text/Internal/Lazy/Search.hpp"
#include "Data/Text/Lazy.hpp"

namespace qz::Data::Text::Lazy {

namespace {

namespace CS = Internal::CharSteps;
namespace FD = Internal::Fusion::detail;
namespace LS = Internal::Lazy::Search;
using TextPair = std::pair<qz::Lazy<Text>, qz::Lazy<Text>>;

// The pattern's character when it holds exactly one (a non-empty pattern).
std::optional<Char> onlyChar(const Text& t) {
    const Strict& c = t.chunk();
    Int w;
    const Char ch = CS::decodeFwd(c.bytes(), w);
    if (w < c.len || t.rest().isChunk()) return std::nullopt;
    return ch;
}

// The chunks [i, m) of a list of pieces that only grows, one chunk per demand.
Text piecesView(std::shared_ptr<const std::vector<Strict>> v, std::size_t i, std::size_t m) {
    if (i >= m) return Text();
    return Chunk((*v)[i], [v, i, m]() { return piecesView(v, i + 1, m); });
}

List<std::pair<Text, Text>> allBreaks(List<Int64> offsets, Int64 n,
                                      std::shared_ptr<std::vector<Strict>> pieces, Text s) {
    return List<std::pair<Text, Text>>::defer([offsets = std::move(offsets), n, pieces = std::move(pieces),
                                               s = std::move(s)]() -> List<std::pair<Text, Text>> {
        const auto& cell = offsets.uncons();
        if (!cell) return List<std::pair<Text, Text>>();
        const Int64 x = cell->first;
        auto [h, t] = splitAtWord(x - n, s);
        for (Text cur = h; cur.isChunk();) {
            pieces->push_back(cur.chunk());
            Text next = cur.rest();
            cur = std::move(next);
        }
        Text prefix = piecesView(pieces, 0, pieces->size());
        return List<std::pair<Text, Text>>::cons({std::move(prefix), t},
                                                 allBreaks(cell->second, x, pieces, t));
    });
}

List<Text> piecesBetween(List<Int64> offsets, Int64 i, Int64 l, Text s) {
    return List<Text>::defer([offsets = std::move(offsets), i, l, s = std::move(s)]() -> List<Text> {
        const auto& cell = offsets.uncons();
        if (!cell) return List<Text>::cons(s, List<Text>());
        const Int64 x = cell->first;
        auto [h, t] = splitAtWord(x - i, s);
        return List<Text>::cons(std::move(h), piecesBetween(cell->second, x + l, l, drop_(l, t)));
    });
}

} // namespace

bool isInfixOf(const Text& needle, const Text& haystack) {
    if (needle.isEmpty()) return true;
    if (std::optional<Char> c = onlyChar(needle)) return elem(*c, haystack);
    return static_cast<bool>(LS::indices(needle, haystack).uncons());
}

Int64 count(const Text& pat, const Text& haystack, CallStack cs) {
    if (pat.isEmpty()) emptyError(FD::pushFrame(cs, "emptyError"), "count");
    Int64 n = 0;
    for (List<Int64> l = LS::indices(pat, haystack);;) {
        const auto& cell = l.uncons();
        if (!cell) return n;
        ++n;
        List<Int64> next = cell->second;
        l = std::move(next);
    }
}

TextPair breakOn(const Text& pat, const Text& haystack, CallStack cs) {
    if (pat.isEmpty()) emptyError(FD::pushFrame(cs, "emptyError"), "breakOn");
    const List<Int64> found = LS::indices(pat, haystack);
    const auto& cell = found.uncons();
    if (!cell) return {qz::Lazy<Text>::ready(haystack), qz::Lazy<Text>::ready(Text())};
    auto [h, t] = splitAtWord(cell->first, haystack);
    return {qz::Lazy<Text>::ready(std::move(h)), qz::Lazy<Text>::ready(std::move(t))};
}

TextPair breakOnEnd(const Text& pat, const Text& haystack, CallStack cs) {
    auto r = std::make_shared<qz::Lazy<std::pair<Text, Text>>>([pat, haystack, cs]() {
        Text rp = reverse(pat);
        if (rp.isEmpty())
            emptyError(FD::pushFrame(FD::pushFrame(cs, "breakOn"), "emptyError"), "breakOn");
        Text rh = reverse(haystack);
        const List<Int64> found = LS::indices(rp, rh);
        const auto& cell = found.uncons();
        if (!cell) return std::pair<Text, Text>(Text(), reverse(rh));
        auto [a, b] = splitAtWord(cell->first, rh);
        return std::pair<Text, Text>(reverse(b), reverse(a));
    });
    return {qz::Lazy<Text>([r]() { return r->force().first; }),
            qz::Lazy<Text>([r]() { return r->force().second; })};
}

List<std::pair<Text, Text>> breakOnAll(const Text& pat, const Text& haystack, CallStack cs) {
    if (pat.isEmpty()) emptyError(FD::pushFrame(cs, "emptyError"), "breakOnAll");
    return allBreaks(LS::indices(pat, haystack), 0, std::make_shared<std::vector<Strict>>(),
                     haystack);
}

List<Text> splitOn(const Text& pat, const Text& haystack, CallStack cs) {
    if (pat.isEmpty()) emptyError(FD::pushFrame(cs, "emptyError"), "splitOn");
    if (std::optional<Char> c = onlyChar(pat)) return split([c = *c](Char x) { return x == c; }, haystack);
    Int64 l = 0;
    for (Text cur = pat; cur.isChunk();) {
        l += cur.chunk().len;
        Text next = cur.rest();
        cur = std::move(next);
    }
    return piecesBetween(LS::indices(pat, haystack), 0, l, haystack);
}

Text replace(const Text& pat, const Text& rep, const Text& haystack, CallStack cs) {
    return intercalate(rep, splitOn(pat, haystack, FD::pushFrame(cs, "splitOn")));
}

} // namespace qz::Data::Text::Lazy
