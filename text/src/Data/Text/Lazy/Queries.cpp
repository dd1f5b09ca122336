// Lazy text: character queries and predicates, the right scan seeded from the end, and zipping.
#include "Data/Text/Lazy.hpp"

#include "Data/Text/Internal/Fusion/Common.hpp"
#include "Data/Text/Internal/Fusion/Size.hpp"

namespace qz::Data::Text::Lazy {

namespace {

namespace CS = Internal::CharSteps;
namespace FD = Internal::Fusion::detail;
namespace LF = Internal::Lazy::Fusion;

// Calls f(character) for each character from the start until it returns true; answers
// whether it did. Chunks after the deciding one are not demanded.
template <class F>
bool anyChar(const Text& t, F&& f) {
    for (Text cur = t; cur.isChunk();) {
        const Strict& c = cur.chunk();
        const Word8* p = c.bytes();
        const Word8* e = p + c.length;
        while (p < e) {
            Int w;
            // Decoding sets w to the character's byte width, which is the step to the next one.
            // Chunks hold whole characters, so a decode does not run past e.
            const Char ch = CS::decodeFwd(p, w);
            if (f(ch)) return true;
            p += w;
        }
        // rest() refers into the node that cur holds, so the next text gets its own handle before
        // cur is overwritten.
        Text next = cur.rest();
        cur = std::move(next);
    }
    return false;
}

using detail::CharCursor;

List<std::pair<Char, Char>> zipFrom(CharCursor a, CharCursor b) {
    return List<std::pair<Char, Char>>::defer([a = std::move(a), b = std::move(b)]() mutable {
        // next() moves the cell's own cursors on, which is why the lambda is mutable; the
        // following cell receives them already advanced. a is read first, so b is not touched once
        // a has ended.
        std::optional<Char> x = a.next();
        if (!x) return List<std::pair<Char, Char>>();
        std::optional<Char> y = b.next();
        if (!y) return List<std::pair<Char, Char>>();
        return List<std::pair<Char, Char>>::cons({*x, *y}, zipFrom(a, b));
    });
}

} // namespace

std::optional<Char> find(const std::function<bool(Char)>& p, const Text& t) {
    std::optional<Char> found;
    anyChar(t, [&](Char c) {
        if (!p(c)) return false;
        found = c;
        return true;
    });
    return found;
}

Char index(const Text& t, Int64 n, CallStack cs) {
    // The frames are pushed caller first, "index" and then "indexI", and the finished stack goes
    // along with the lookup.
    CallStack s = FD::pushFrameIn(cs, "index", "Data.Text.Lazy", "src/Data/Text/Lazy/Queries.cpp");
    s = FD::pushFrameIn(s, "indexI", "Data.Text.Internal.Lazy.Fusion", "src/Data/Text/Internal/Lazy/Fusion.hpp");
    return LF::index(LF::stream(t), n, std::move(s));
}

Int64 countChar(Char c, const Text& t) {
    Int64 n = 0;
    for (Text cur = t; cur.isChunk();) {
        const Strict& ch = cur.chunk();
        const Word8* p = ch.bytes();
        const Word8* e = p + ch.length;
        if (c < 0x80) {
            // An ASCII byte never occurs inside a longer sequence.
            for (; p < e; ++p) n += *p == c;
        } else {
            // A character outside ASCII spans several bytes, so whole characters are decoded and
            // compared.
            while (p < e) {
                Int w;
                n += CS::decodeFwd(p, w) == c;
                p += w;
            }
        }
        Text next = cur.rest();
        cur = std::move(next);
    }
    return n;
}

bool any(const std::function<bool(Char)>& p, const Text& t) { return anyChar(t, p); }

bool all(const std::function<bool(Char)>& p, const Text& t) {
    // The search is for a character that fails p, so it stops at the first failure, and an empty
    // text gives true.
    return !anyChar(t, [&p](Char c) { return !p(c); });
}

bool elem(Char c, const Text& t) {
    return anyChar(t, [c](Char x) { return x == c; });
}

std::pair<qz::Lazy<Text>, qz::Lazy<Text>> partition(const std::function<bool(Char)>& p,
                                                    const Text& t) {
    // Both sides share this one copy of p, which lives as long as either needs it. Each side
    // filters t on its own, so demanding both in full calls p twice for a character.
    auto f = std::make_shared<const std::function<bool(Char)>>(p);
    // Each side is the filter that keeps the characters p answers `keep` for.
    auto side = [&f, &t](bool keep) {
        // The outer lambda's references last only for this call; the deferred work holds f and t
        // by value because it can run after partition returns.
        return qz::Lazy<Text>([f, t, keep]() {
            return filter([f, keep](Char c) { return (*f)(c) == keep; }, t);
        });
    };
    return {side(true), side(false)};
}

Text scanr1(const std::function<Char(Char, Char)>& f, const Text& t) {
    // An empty text has no last character to seed the scan with, so it must be answered before
    // last and init are called.
    if (t.isEmpty()) return Text();
    const Char x = last(t);
    // The last character is the seed and the others are scanned onto it from the right: with the
    // larger of two characters as f, "acb" has seed 'b' and init "ac", and gives "ccb".
    return scanr(f, x, init(t));
}

List<std::pair<Char, Char>> zip(const Text& a, const Text& b) { return zipFrom({a, 0}, {b, 0}); }

Text zipWith(const std::function<Char(Char, Char)>& f, const Text& a, const Text& b) {
    // The characters are combined as streams and written into a new text, with no list of pairs in
    // between.
    return LF::unstream(Internal::Fusion::Common::zipWith(f, LF::stream(a), LF::stream(b)));
}

} // namespace qz::Data::Text::Lazy
