// Lazy text: searching for a pattern, cutting at its occurrences, splitting on it and
// replacing it. The consumers walk the occurrences with the lazy substring search and cut the
// haystack where it finds them; each demand handles every further occurrence that lies wholly
// in the chunk already reached, so a list or text is extended a chunk's worth at a time.
#include "Data/Text/Internal/Fusion/Size.hpp"
#include "Data/Text/Internal/Lazy/Search.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Lazy/Batch.hpp"

#include <cstdint>
#include <functional>
#include <iterator>
#include <new>
#include <source_location>
#include <vector>

namespace qz::Data::Text::Lazy {

namespace {

namespace FD = Internal::Fusion::detail;
namespace LS = Internal::Lazy::Search;
using TextPair = std::pair<qz::Lazy<Text>, qz::Lazy<Text>>;

// cs with an entry for `function` called at `where` in this module's source (a frozen stack
// stays as is).
CallStack searchFrame(const CallStack& cs, const char* function,
                    std::source_location where = std::source_location::current()) {
    return FD::pushFrameIn(cs, function, "Data.Text.Lazy", "src/Data/Text/Lazy/Search.cpp", where);
}

// node's chunk from byte i on, then node's rest (not demanded); node itself for i = 0.
Text from(const Text& node, Int i) {
    if (i == 0) return node;
    const Strict& c = node.chunk();
    Strict s(c.array, c.offset + i, c.length - i);
    return node.restIsEvaluated() ? Chunk(std::move(s), node.rest()) : Chunk(std::move(s), node.restLazy());
}

// The text from byte i of a's chunk on, i possibly at the chunk's end (a Empty: Empty).
Text restFrom(const Text& a, Int i) {
    if (a.isEmpty()) return Text();
    if (i < a.chunk().length) return from(a, i);
    return a.rest();
}

// The slices from byte i of a's chunk up to byte j of b's chunk (b is a or a later node of
// the same chain, already evaluated), cut at the chunk boundaries between them.
template <class Out>
void slicesBetween(Out& out, const Text& a, Int i, const Text& b, Int j) {
    const Strict& c = a.chunk();
    if (a.sameNode(b)) {
        if (j > i) out.emplace_back(c.array, c.offset + i, j - i);
        return;
    }
    if (i < c.length) out.emplace_back(c.array, c.offset + i, c.length - i);
    for (const Text* t = &a.rest(); !t->sameNode(b); t = &t->rest()) out.push_back(t->chunk());
    if (j > 0) out.emplace_back(b.chunk().array, b.chunk().offset, j);
}

// The same bytes as a text of their own.
Text between(const Text& a, Int i, const Text& b, Int j) {
    if (a.sameNode(b)) {
        const Strict& c = a.chunk();
        return j > i ? Chunk(Strict(c.array, c.offset + i, j - i), Text()) : Text();
    }
    std::vector<Strict> pieces;
    slicesBetween(pieces, a, i, b, j);
    return detail::chainOf(pieces, Internal::empty());
}

// The pieces from the matcher's position on.
List<Text> piecesFrom(LS::Matcher m) {
    return List<Text>::defer([m = std::move(m)]() mutable -> List<Text> {
        const Text a = m.node();
        const Int i = m.pos();
        if (!m.next()) return List<Text>::cons(restFrom(a, i), List<Text>());
        detail::SliceBatch<> batch;
        batch.push(between(a, i, m.startNode(), m.startPos()));
        if (m.node().isEmpty()) return batch.prepend(Internal::empty().array, piecesFrom(std::move(m)));
        const Strict& c = m.node().chunk();
        Int starts[128];
        Int j = m.pos();
        const std::size_t n = m.nextAllInChunk(starts, 127);
        for (std::size_t k = 0; k < n; j = starts[k++] + m.needleLength()) batch.slice(c.offset + j, starts[k] - j);
        // The node c lies in goes on living in the matcher moved into the rest.
        List<Text> rest = piecesFrom(std::move(m));
        return batch.prepend(c.array, std::move(rest));
    });
}

// The slices between the occurrences found by one demand, after those of the demands before
// (prev). Filled while its demand runs, never changed after.
struct Segment {
    mutable std::shared_ptr<const Segment> prev;
    std::size_t base = 0; // the slices in the segments before
    // Byte ranges of the arrays, each array counted once: a slice costs no count of its own.
    std::vector<Internal::Lazy::ArraySlice> slices;
    std::vector<Array::ByteArray> arrays;
    Segment() {
        // A demand's slices, mostly one per occurrence, fit without regrowing.
        slices.reserve(32);
    }
    Strict at(std::size_t j) const {
        const Internal::Lazy::ArraySlice& r = slices[j];
        return Strict(arrays[r.arr], r.off, r.len);
    }
    void emplace_back(const Array::ByteArray& a, Int off, Int len) {
        if (arrays.empty() || !arrays.back().sameArray(a)) arrays.push_back(a);
        slices.push_back({off, len, arrays.size() - 1});
    }
    void push_back(const Strict& c) { emplace_back(c.array, c.offset, c.length); }
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;
    // A chain of a million segments is freed in a loop, not by nested destructors.
    ~Segment() {
        std::shared_ptr<const Segment> p = std::move(prev);
        while (p && p.use_count() == 1) {
            std::shared_ptr<const Segment> next = std::move(p->prev);
            p = std::move(next);
        }
    }
};

// The prefixes one demand yields. Their deferred rests are cells of one block, sharing its
// allocation and count, and each cell's computation names only the block and a prefix:
// small enough to be held without an allocation of its own. The segments do not hold the
// block, so a computed prefix goes with the results of its own demand.
struct Prefixes {
    static constexpr std::size_t max = 32;
    using Cell = qz::OnceCell<Text>;
    std::shared_ptr<const Segment> seg;
    std::uint32_t counts[max]; // the slices of seg in each prefix
    std::size_t made = 0;
    Prefixes(std::shared_ptr<const Segment> s, Cell* c) : seg(std::move(s)), cells(c) {}
    Prefixes(const Prefixes&) = delete;
    Prefixes& operator=(const Prefixes&) = delete;
    // Everything after the first slice of prefix k: walking back through the segments, as
    // long as walking the text.
    Text restOf(std::size_t k) const {
        const Segment* top = seg.get();
        Text out;
        std::size_t left = top->base + counts[k] - 1;
        for (const Segment* s = top; left > 0; s = s->prev.get()) {
            for (std::size_t j = s == top ? counts[k] : s->slices.size(); j > 0 && left > 0; --j, --left)
                out = Chunk(s->at(j - 1), std::move(out));
        }
        return out;
    }
    // The deferred rest of the next prefix, which has n slices of seg.
    qz::Lazy<Text> add(const std::shared_ptr<Prefixes>& self, std::size_t n) {
        struct Rest {
            const Prefixes* block;
            std::size_t k;
            Text operator()() const { return block->restOf(k); }
        };
        counts[made] = static_cast<std::uint32_t>(n);
        ::new (static_cast<void*>(cells + made)) Cell(std::function<Text()>(Rest{this, made}));
        return qz::Lazy<Text>::inBlock(self, cells + made++);
    }

protected:
    ~Prefixes() = default;
    void destroyCells() noexcept {
        while (made > 0) cells[--made].~Cell();
    }

private:
    Cell* cells;
};

// A block with room for N cells: a demand that yields few prefixes takes a small one.
template <std::size_t N>
struct PrefixBlock : Prefixes {
    alignas(Cell) unsigned char room[N][sizeof(Cell)];
    explicit PrefixBlock(std::shared_ptr<const Segment> s)
        : Prefixes(std::move(s), std::launder(reinterpret_cast<Cell*>(room))) {}
    ~PrefixBlock() { destroyCells(); }
};

std::shared_ptr<Prefixes> prefixBlock(std::shared_ptr<const Segment> seg, std::size_t n) {
    if (n <= 2) return std::make_shared<PrefixBlock<2>>(std::move(seg));
    if (n <= 8) return std::make_shared<PrefixBlock<8>>(std::move(seg));
    return std::make_shared<PrefixBlock<Prefixes::max>>(std::move(seg));
}

// The pairs from the matcher's position on; the occurrence before it started at byte i of
// a's chunk, and `first` is the haystack's first slice (once one is found). The prefixes
// spanning more than one slice are chunks over `first` with deferred rests, and the suffixes
// after a demand's first are slices of the chunk it ends in: each kind is carved in one run.
List<std::pair<Text, Text>> breaksFrom(LS::Matcher m, std::shared_ptr<const Segment> prev, Strict first, Text a,
                                       Int i) {
    using Pairs = List<std::pair<Text, Text>>;
    return Pairs::defer([m = std::move(m), prev = std::move(prev), first = std::move(first), a = std::move(a),
                         i]() mutable -> Pairs {
        if (!m.next()) return Pairs();
        auto seg = std::make_shared<Segment>();
        if (prev) seg->base = prev->base + prev->slices.size();
        seg->prev = std::move(prev);
        Segment& s = *seg;
        constexpr std::size_t max = Prefixes::max;
        // The prefixes without a deferred rest all come before those with one.
        detail::Batch<Text, max> before, after;
        Internal::Lazy::Slice firsts[max], ends[max];
        std::uint32_t counts[max];
        std::size_t r = 0, lazyFrom = max;
        // The occurrence starting at byte p of node's chunk, after the one at (a, i).
        auto take = [&](const Text& node, Int p) {
            slicesBetween(s, a, i, node, p);
            if (s.base == 0 && first.length == 0 && !s.slices.empty()) first = s.at(0);
            // Handles on one node: no count moves while the search stays in a chunk.
            if (!a.sameNode(node)) a = node;
            i = p;
            const std::size_t total = s.base + s.slices.size();
            if (total > 1) {
                if (lazyFrom == max) lazyFrom = r;
                counts[r - lazyFrom] = static_cast<std::uint32_t>(s.slices.size());
                firsts[r - lazyFrom] = {first.offset, first.length};
            } else {
                before.push(total == 1 ? Chunk(first, Text()) : Text());
            }
            // Every occurrence after a demand's first starts past byte 0 of the node the
            // search has reached.
            if (r == 0) after.push(from(a, i));
            else ends[r - 1] = {a.chunk().offset + i, a.chunk().length - i};
            ++r;
        };
        take(m.startNode(), m.startPos());
        // Few enough slices that their buffer stays below the allocator's large requests,
        // which would make it consolidate the cells freed meanwhile.
        constexpr std::size_t maxSlices = 32;
        while (r < max && s.slices.size() < maxSlices) {
            if (!a.sameNode(m.node())) {
                if (!m.nextInChunk()) break;
                take(m.startNode(), m.startPos());
                continue;
            }
            // In a's chunk each occurrence adds one slice: all that this demand still takes
            // are found at once.
            Int starts[max];
            const std::size_t n = m.nextAllInChunk(starts, std::min(max - r, maxSlices - s.slices.size()));
            if (n == 0) break;
            const Text& node = m.node();
            for (std::size_t k = 0; k < n; ++k) take(node, starts[k]);
        }
        std::shared_ptr<const Segment> done = seg;
        if (lazyFrom < r) {
            const std::size_t n = r - lazyFrom;
            std::shared_ptr<Prefixes> block = prefixBlock(std::move(seg), n);
            detail::Batch<qz::Lazy<Text>, max> rests;
            for (std::size_t k = 0; k < n; ++k) rests.push(block->add(block, counts[k]));
            Internal::Lazy::SliceRests each;
            each.each = rests.data();
            Internal::Lazy::sliceChunks(first.array, firsts, n, before.room(), each);
            before.grown(n);
        }
        if (r > 1) {
            if (a.restIsEvaluated()) {
                Internal::Lazy::SliceRests shared;
                shared.shared = &a.rest();
                Internal::Lazy::sliceChunks(a.chunk().array, ends, r - 1, after.room(), shared);
                after.grown(r - 1);
            } else {
                const Int base = a.chunk().offset;
                for (std::size_t k = 1; k < r; ++k) after.push(from(a, ends[k - 1].off - base));
            }
        }
        detail::Batch<std::pair<Text, Text>, max> batch;
        for (std::size_t k = 0; k < r; ++k) batch.push(std::move(before.data()[k]), std::move(after.data()[k]));
        return batch.prepend(breaksFrom(std::move(m), std::move(done), std::move(first), std::move(a), i));
    });
}

// The replacement as replace inserts it. Its chunks are looked at only once an occurrence
// needs them: when the whole text is then evaluated (the common case: a finite text), every
// insertion links the same strict chunks; otherwise (deferred rests, perhaps endless) it is
// inserted as the lazy text itself, its chunks demanded as the output is.
struct Replacement {
    Text text;
    // Filled in by replace's own first demand, before any deferred part of the result holds
    // this value; never changed afterwards.
    mutable std::vector<Strict> chunks;
    mutable bool whole = false; // chunks is all of text
    mutable bool known = false; // chunks and whole are filled in
    explicit Replacement(Text t, bool classify = false) : text(std::move(t)) {
        if (classify) this->classify();
    }
    void classify() const {
        // Far enough for any replacement a caller builds chunk by chunk; past it the text is
        // inserted lazily (it may be an evaluated stretch of an endless one).
        constexpr std::size_t maxChunks = 4096;
        known = true;
        Text cur = text;
        for (std::size_t n = 0; n <= maxChunks; ++n) {
            if (cur.isEmpty()) {
                whole = true;
                return;
            }
            if (!cur.restIsEvaluated()) break;
            chunks.push_back(cur.chunk());
            Text next = cur.rest();
            cur = std::move(next);
        }
        chunks.clear();
    }
};
using Rep = std::shared_ptr<const Replacement>;

Text replacedFrom(LS::Matcher m, Rep rep);

// The replacement r (not Empty) in front of `after`, one chunk per demand: a new cell for each
// of r's chunks, r's rest demanded only when the cell after its chunk is.
Text inserted(const Text& r, const qz::Lazy<Text>& after) {
    return Chunk(r.chunk(), [next = r.restLazy(), after]() {
        const Text& n = next.force();
        return n.isEmpty() ? after.force() : inserted(n, after);
    });
}

// The replaced text of a demand whose pieces so far are `out` and which has found a further
// occurrence in the chunk the search has reached, the piece before it starting at byte j; the
// replacement has at most one chunk. The pieces and replacements inside the chunk are slices
// of two arrays: linked in runs that count each array once, unless they are few. Empty when
// the demand has made no chunk (m and rep are then left for the search to go on).
Text replacedInChunk(LS::Matcher& m, Int j, Rep& rep, std::vector<Strict>& out) {
    // Nothing run here can start another replace before this returns: one buffer per thread.
    thread_local std::vector<Internal::Lazy::ArraySlice> inChunk;
    inChunk.clear();
    const Strict& c = m.node().chunk();
    const Int len = m.needleLength();
    // The slices of up to 128 occurrences at a time are written here, then appended at once.
    Int starts[128];
    Internal::Lazy::ArraySlice made[2 * std::size(starts)];
    starts[0] = m.startPos();
    for (std::size_t n = 1; n > 0; n = m.nextAllInChunk(starts, std::size(starts))) {
        std::size_t w = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Int k = starts[i];
            if (k > j) made[w++] = {c.offset + j, k - j, 0};
            if (!rep->chunks.empty()) made[w++] = {rep->chunks.front().offset, rep->chunks.front().length, 1};
            j = k + len;
        }
        inChunk.insert(inChunk.end(), made, made + w);
    }
    Array::ByteArray arrs[2] = {c.array, rep->chunks.empty() ? Array::ByteArray() : rep->chunks.front().array};
    if (inChunk.size() < 8) {
        for (const Internal::Lazy::ArraySlice& s : inChunk) out.emplace_back(arrs[s.arr], s.off, s.len);
        inChunk.clear();
    }
    if (out.empty() && inChunk.empty()) return Text();
    // The demand's last chunk carries the rest, deferred.
    Strict last;
    if (!inChunk.empty()) {
        const Internal::Lazy::ArraySlice& s = inChunk.back();
        last = Strict(arrs[s.arr], s.off, s.len);
        inChunk.pop_back();
    } else {
        last = std::move(out.back());
        out.pop_back();
    }
    Text rest = Chunk(std::move(last), [m = std::move(m), rep = std::move(rep)]() { return replacedFrom(m, rep); });
    rest = Internal::Lazy::chainOfSlices(arrs, inChunk.data(), inChunk.size(), std::move(rest));
    inChunk.clear();
    return Internal::Lazy::chainOfPieces(out.data(), out.size(), std::move(rest));
}

// The replaced text from the matcher's position on: the pieces between the occurrences with
// the replacement's chunks in place of each, every chunk shared; chunks found by one demand
// are linked at once, the text after them deferred.
Text replacedFrom(LS::Matcher m, Rep rep) {
    // The chunks of one demand go through a buffer kept by the thread (taken out while in use,
    // so a replace run while the haystack is evaluated gets its own).
    thread_local std::vector<Strict> spare;
    std::vector<Strict> out = std::move(spare);
    out.clear();
    struct GiveBack {
        std::vector<Strict>& out;
        ~GiveBack() {
            out.clear();
            spare = std::move(out);
        }
    } giveBack{out};
    for (;;) {
        const Text a = m.node();
        const Int i = m.pos();
        if (!m.next()) return Internal::Lazy::chainOfPieces(out.data(), out.size(), restFrom(a, i));
        slicesBetween(out, a, i, m.startNode(), m.startPos());
        if (!rep->known) rep->classify();
        if (!rep->whole) {
            // The text after this insertion goes on with the replacement looked at afresh: by
            // then the output has walked it, so it is mostly whole.
            qz::Lazy<Text> after([m = std::move(m), text = rep->text]() {
                return replacedFrom(m, std::make_shared<const Replacement>(text, true));
            });
            return Internal::Lazy::chainOfPieces(out.data(), out.size(), inserted(rep->text, after));
        }
        out.insert(out.end(), rep->chunks.begin(), rep->chunks.end());
        Int j = m.pos();
        if (rep->chunks.size() <= 1 && m.nextInChunk()) {
            Text t = replacedInChunk(m, j, rep, out);
            if (t.isChunk()) return t;
            continue;
        }
        for (; m.nextInChunk(); j = m.pos()) {
            const Strict& c = m.node().chunk();
            const Int k = m.startPos();
            if (k > j) out.emplace_back(c.array, c.offset + j, k - j);
            out.insert(out.end(), rep->chunks.begin(), rep->chunks.end());
        }
        if (out.empty()) continue;
        Text rest = Chunk(out.back(), [m = std::move(m), rep = std::move(rep)]() { return replacedFrom(m, rep); });
        return Internal::Lazy::chainOfPieces(out.data(), out.size() - 1, std::move(rest));
    }
}

} // namespace

bool isInfixOf(const Text& needle, const Text& haystack) {
    if (needle.isEmpty()) return true;
    return LS::indices(needle).matches(haystack).next();
}

Int64 count(const Text& pat, const Text& haystack, CallStack cs) {
    if (pat.isEmpty()) emptyError(searchFrame(cs, "emptyError"), "count");
    return LS::indices(pat).matches(haystack).countRest();
}

TextPair breakOn(const Text& pat, const Text& haystack, CallStack cs) {
    if (pat.isEmpty()) emptyError(searchFrame(cs, "emptyError"), "breakOn");
    LS::Matcher m = LS::indices(pat).matches(haystack);
    if (!m.next()) return {qz::Lazy<Text>::ready(haystack), qz::Lazy<Text>::ready(Text())};
    return {qz::Lazy<Text>::ready(between(haystack, 0, m.startNode(), m.startPos())),
            qz::Lazy<Text>::ready(from(m.startNode(), m.startPos()))};
}

TextPair breakOnEnd(const Text& pat, const Text& haystack, CallStack cs) {
    auto r = std::make_shared<qz::Lazy<std::pair<Text, Text>>>([pat, haystack, cs]() {
        Text rp = reverse(pat);
        if (rp.isEmpty())
            emptyError(searchFrame(searchFrame(cs, "breakOn"), "emptyError"), "breakOn");
        Text rh = reverse(haystack);
        LS::Matcher m = LS::indices(rp).matches(rh);
        if (!m.next()) return std::pair<Text, Text>(Text(), reverse(rh));
        return std::pair<Text, Text>(reverse(from(m.startNode(), m.startPos())),
                                     reverse(between(rh, 0, m.startNode(), m.startPos())));
    });
    return {qz::Lazy<Text>([r]() { return r->force().first; }),
            qz::Lazy<Text>([r]() { return r->force().second; })};
}

List<std::pair<Text, Text>> breakOnAll(const Text& pat, const Text& haystack, CallStack cs) {
    if (pat.isEmpty()) emptyError(searchFrame(cs, "emptyError"), "breakOnAll");
    return breaksFrom(LS::indices(pat).matches(haystack), nullptr, Internal::empty(), haystack, 0);
}

List<Text> splitOn(const Text& pat, const Text& haystack, CallStack cs) {
    if (pat.isEmpty()) emptyError(searchFrame(cs, "emptyError"), "splitOn");
    return piecesFrom(LS::indices(pat).matches(haystack));
}

Text replace(const Text& pat, const Text& rep, const Text& haystack, CallStack cs) {
    if (pat.isEmpty()) emptyError(searchFrame(searchFrame(cs, "splitOn"), "emptyError"), "splitOn");
    return replacedFrom(LS::indices(pat).matches(haystack), std::make_shared<const Replacement>(rep));
}

} // namespace qz::Data::Text::Lazy
