// Lazy text transformations: interspersing, reversal and the right scan, case conversion,
// the seedless folds, extremes, left scans, generation and trimming.
#include "Data/Text/Lazy.hpp"

#include "Data/Char.hpp"
#include "Data/Text/Internal/Fusion/Common.hpp"
#include "Data/Text/Internal/Fusion/Size.hpp"
#include "Data/Text/Internal/IsAscii.hpp"
#include "Data/Text/Internal/Reverse.hpp"
#include "Data/Text/Show.hpp"

namespace qz::Data::Text::Lazy {

namespace {

namespace CS = Internal::CharSteps;
namespace FC = Internal::Fusion::Common;
namespace FD = Internal::Fusion::detail;
namespace LF = Internal::Lazy::Fusion;
namespace TR = Internal::Transformation;
using Internal::safe;

// One output chunk per input chunk, each converted by `conv` when its cell is demanded.
template <Strict (*conv)(const Strict&)>
Text perChunk(const Text& t) {
    if (t.isEmpty()) return Text();
    return Chunk(conv(t.chunk()), [t]() { return perChunk<conv>(t.rest()); });
}

template <class Better>
Char extreme(const char* name, const Text& t, const CallStack& cs, Better better) {
    Text cur = t;
    while (cur.isChunk() && cur.chunk().length <= 0) {
        Text next = cur.rest();
        cur = std::move(next);
    }
    if (cur.isEmpty()) detail::foldEmpty(name, name, cs);
    Int w;
    Char best = detail::firstChar(cur.chunk(), w);
    Int i = w;
    for (;;) {
        const Strict& c = cur.chunk();
        const Word8* p = c.bytes();
        for (; i < c.length; i += w) {
            const Char x = CS::decodeFwd(p + i, w);
            if (better(x, best)) best = x;
        }
        Text next = cur.rest();
        if (next.isEmpty()) return best;
        cur = std::move(next);
        i = 0;
    }
}

// The first character of a non-empty text and the text after it.
std::pair<Char, Text> splitFirst(const Text& t) {
    auto u = uncons(t);
    return {u->first, u->second.force()};
}

// The surviving length of a chunk cut from the end by p.
Int trimEnd(const std::function<bool(Char)>& p, const Strict& c) {
    Int l = c.length;
    while (l > 0) {
        Int w;
        if (!p(CS::decodeBack(c.bytes() + l - 1, w))) break;
        l -= w;
    }
    return l;
}

bool isSpaceChar(Char c) { return Data::Char::isSpace(c); }

} // namespace

// ---- interspersing, reversal, right scan ----

Text intersperse(Char c, const Text& t) {
    if (t.isEmpty()) return Text();
    return LF::unstream(FC::intersperse(safe(c), LF::stream(t)));
}

Text breakOnEnd_rev(const Text& acc, const Text& t) {
    Text out = acc;
    for (Text cur = t; cur.isChunk();) {
        out = Chunk(Internal::Reverse::reverseNonEmpty(cur.chunk()), std::move(out));
        Text next = cur.rest();
        cur = std::move(next);
    }
    return out;
}

Text reverse(const Text& t) { return breakOnEnd_rev(Text(), t); }

Text scanr(const std::function<Char(Char, Char)>& f, Char z, const Text& t) {
    const Text rev = reverse(t);
    auto g = [f](Char acc, Char x) { return safe(f(x, acc)); };
    return reverse(LF::unstream(FC::scanl(std::move(g), safe(z), LF::stream(rev))));
}

// ---- case conversion ----

Text toCaseFold(const Text& t) { return perChunk<TR::toCaseFoldNonEmpty>(t); }
Text toLower(const Text& t) { return perChunk<TR::toLowerNonEmpty>(t); }
Text toUpper(const Text& t) { return perChunk<TR::toUpperNonEmpty>(t); }
// Each chunk is title-cased on its own, starting outside a word, so a chunk that begins in
// the middle of a word capitalises its first letter.
Text toTitle(const Text& t) { return perChunk<TR::toTitleNonEmpty>(t); }

// ---- folds ----

namespace detail {

Char firstChar(const Strict& c, Int& w) noexcept { return CS::decodeFwd(c.bytes(), w); }

void foldEmpty(const char* fold, const char* name, const CallStack& cs, std::source_location w) {
    // `fold` at the caller's site, then the stream routine's error at its call here.
    const CallStack called = FD::pushFrameAt(cs, fold, "Data.Text.Lazy", w);
    FC::emptyError(name, FD::pushCommonFrame(called, "emptyError"));
}

} // namespace detail

namespace {
Char foldl1With(const char* fold, const std::function<Char(Char, Char)>& f, const Text& t,
                const CallStack& cs, bool walkFirst) {
    if (t.isEmpty()) detail::foldEmpty(fold, "foldl1", cs);
    if (walkFirst) detail::forceSpine(t);
    Int w;
    Char acc = detail::firstChar(t.chunk(), w);
    const Strict& c0 = t.chunk();
    acc = Data::Text::foldl_(std::ref(f), acc, Strict(c0.array, c0.offset + w, c0.length - w));
    for (Text cur = t.rest(); cur.isChunk();) {
        acc = Data::Text::foldl_(std::ref(f), acc, cur.chunk());
        Text next = cur.rest();
        cur = std::move(next);
    }
    return acc;
}
} // namespace

Char foldl1(const std::function<Char(Char, Char)>& f, const Text& t, CallStack cs) {
    return foldl1With("foldl1", f, t, cs, true);
}
Char foldl1_(const std::function<Char(Char, Char)>& f, const Text& t, CallStack cs) {
    return foldl1With("foldl1'", f, t, cs, false);
}

Char foldr1(const std::function<Char(Char, Char)>& f, const Text& t, CallStack cs) {
    if (t.isEmpty()) detail::foldEmpty("foldr1", "foldr1", cs);
    const std::vector<Text> nodes = detail::nodesOf(t);
    // The last character starts the fold; f then runs from the one before it back.
    const Strict& lastChunk = nodes.back().chunk();
    Int w;
    Char acc = CS::decodeBack(lastChunk.bytes() + lastChunk.length - 1, w);
    acc = Data::Text::foldr_(std::ref(f), acc,
                             Strict(lastChunk.array, lastChunk.offset, lastChunk.length - w));
    for (std::size_t k = nodes.size() - 1; k > 0; --k)
        acc = Data::Text::foldr_(std::ref(f), acc, nodes[k - 1].chunk());
    return acc;
}

// ---- extremes ----

Char maximum(const Text& t, CallStack cs) {
    return extreme("maximum", t, cs, [](Char x, Char best) { return x > best; });
}
Char minimum(const Text& t, CallStack cs) {
    return extreme("minimum", t, cs, [](Char x, Char best) { return x < best; });
}

bool isAscii(const Text& t) {
    for (Text cur = t; cur.isChunk();) {
        if (!Internal::IsAscii::isAscii(cur.chunk())) return false;
        Text next = cur.rest();
        cur = std::move(next);
    }
    return true;
}

// ---- left scans ----

Text scanl(const std::function<Char(Char, Char)>& f, Char z, const Text& t) {
    // What f returns is made safe before it becomes the accumulator.
    auto g = [f](Char acc, Char x) { return safe(f(acc, x)); };
    return LF::unstream(FC::scanl(std::move(g), safe(z), LF::stream(t)));
}

Text scanl1(const std::function<Char(Char, Char)>& f, const Text& t) {
    if (t.isEmpty()) return Text();
    auto [c, rest] = splitFirst(t);
    return scanl(f, c, rest);
}

// ---- generation ----

Text repeat(Char c) {
    // The array is shared by every chunk; a chunk whose rest were itself would be a cycle
    // that reference counts never free, so each further chunk is a new cell over it.
    struct Go {
        static Text from(const Strict& s) {
            return Chunk(s, [s]() { return from(s); });
        }
    };
    c = safe(c);
    if (c == 0xFFFD) {
        static const Strict replacement = Data::Text::replicate(smallChunkSize, Show::singleton(c));
        return Go::from(replacement);
    }
    return Go::from(Data::Text::replicate(smallChunkSize, Show::singleton(c)));
}

Text iterate(const std::function<Char(Char)>& f, Char c) {
    return Chunk(Show::singleton(c), [f, c]() { return iterate(f, f(c)); });
}

// ---- trimming ----

Text dropWhileEnd(const std::function<bool(Char)>& p, const Text& t) {
    const std::vector<Text> nodes = detail::nodesOf(t);
    // The last chunk that keeps a character, and how much of it.
    std::size_t k = nodes.size();
    Int keep = 0;
    for (; k > 0; --k) {
        keep = trimEnd(p, nodes[k - 1].chunk());
        if (keep > 0) break;
    }
    if (k == 0) return Text();
    const Strict& c = nodes[k - 1].chunk();
    Text out = Chunk(Strict(c.array, c.offset, keep), Text());
    for (std::size_t i = k - 1; i > 0; --i) out = Chunk(nodes[i - 1].chunk(), std::move(out));
    return out;
}

Text takeWhileEnd(const std::function<bool(Char)>& p, const Text& t) {
    const std::vector<Text> nodes = detail::nodesOf(t);
    for (std::size_t k = nodes.size(); k > 0; --k) {
        const Strict& c = nodes[k - 1].chunk();
        const Int j = trimEnd(p, c);
        if (j > 0) {
            // The suffix starts inside this chunk; the chunks after it are shared whole.
            Text after = nodes[k - 1].rest();
            if (j == c.length) return after;
            return Chunk(Strict(c.array, c.offset + j, c.length - j), std::move(after));
        }
    }
    return t;
}

Text dropAround(const std::function<bool(Char)>& p, const Text& t) {
    return dropWhile(p, dropWhileEnd(p, t));
}

Text stripStart(const Text& t) { return dropWhile(isSpaceChar, t); }
Text stripEnd(const Text& t) { return dropWhileEnd(isSpaceChar, t); }
Text strip(const Text& t) { return dropAround(isSpaceChar, t); }

} // namespace qz::Data::Text::Lazy
