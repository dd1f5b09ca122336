/*
 * Builds, slices, joins and compares byte strings held as a lazy list of strict chunks. The
 * operations rest on one invariant: no cell holds an empty chunk, which Chunk enforces by dropping
 * empty ones, so a null list alone means no bytes. Functions that produce lazy results wrap their
 * work in defer, emit one chunk when forced, and leave the remainder as another deferred value.
 * Functions that return a plain value, such as length or toStrict, walk the chunk list in a loop
 * and force it as far as they need.
 */
#include "Data/ByteString/Lazy.hpp"

#include "qz/Exception.hpp"

#include <algorithm>
#include <cstring>

namespace qz::Data::ByteString::Lazy {

using Chunks = List<StrictByteString>;

// Cells should be built through here, since head and compareChunks count on non-empty chunks. The
// rest is linked in without being forced.
ByteString ByteString::Chunk(StrictByteString c, ByteString rest) {
    if (c.empty()) return rest;
    return ByteString(Chunks::cons(std::move(c), std::move(rest.l_)));
}

const StrictByteString& ByteString::chunk() const {
    if (l_.null()) error("Data.ByteString.Lazy.Internal.chunk: Empty");
    return l_.head();
}

ByteString ByteString::rest() const {
    if (l_.null()) error("Data.ByteString.Lazy.Internal.rest: Empty");
    return ByteString(l_.tail());
}

std::optional<std::pair<StrictByteString, ByteString>> ByteString::unconsChunk() const {
    const auto& s = l_.uncons();
    if (!s) return std::nullopt;
    return std::pair<StrictByteString, ByteString>(s->first, ByteString(s->second));
}

// ---- construction ------------------------------------------------------------------------

ByteString singleton(Word8 w) { return fromStrict(Data::ByteString::singleton(w)); }
ByteString pack(const std::vector<Word8>& bytes) { return fromStrict(Data::ByteString::pack(bytes)); }

std::vector<Word8> unpack(const ByteString& lbs) {
    std::vector<Word8> out;
    for (const StrictByteString& c : lbs.chunkList()) out.insert(out.end(), c.begin(), c.end());
    return out;
}

ByteString fromChunks(const std::vector<StrictByteString>& cs) {
    // Built from the back because Chunk prepends; with "ab", "", "c" the result has the two chunks
    // "ab" and "c".
    ByteString r;
    for (auto it = cs.rbegin(); it != cs.rend(); ++it) r = ByteString::Chunk(*it, std::move(r));
    return r;
}

ByteString fromChunks(Chunks cs) {
    return ByteString::defer([cs = std::move(cs)]() -> ByteString {
        // Skip empty chunks here so that the result's cells hold only non-empty ones.
        Chunks l = cs;
        for (;;) {
            const auto& s = l.uncons();
            if (!s) return ByteString();
            if (!s->first.empty()) return ByteString::Chunk(s->first, fromChunks(s->second));
            // s may refer into the cell that l owns, so the tail is copied out before l is
            // overwritten.
            Chunks next = s->second;
            l = std::move(next);
        }
    });
}

std::vector<StrictByteString> toChunks(const ByteString& lbs) { return lbs.chunkList().toVector(); }

ByteString fromStrict(const StrictByteString& bs) { return ByteString::Chunk(bs, ByteString()); }

StrictByteString toStrict(const ByteString& lbs) {
    const auto& s = lbs.chunkList().uncons();
    if (!s) return StrictByteString();
    // Asking whether the tail is null forces a second chunk, so even a one-chunk stream is read to
    // its end here.
    if (s->second.null()) return s->first; // one chunk: share it
    return Data::ByteString::concat(toChunks(lbs));
}

namespace {
using Generator = std::shared_ptr<std::function<std::optional<StrictByteString>()>>;
// Every tail holds the same shared function, so the generator's state advances across the whole
// list. The next call sits inside the deferred tail, which can only be reached through the chunk
// before it, and this keeps the calls in order.
ByteString generated(Generator g) {
    return ByteString::defer([g = std::move(g)]() -> ByteString {
        for (;;) {
            std::optional<StrictByteString> c = (*g)();
            if (!c) return ByteString();
            if (!c->empty()) return ByteString::Chunk(std::move(*c), generated(g));
        }
    });
}
} // namespace

ByteString fromGenerator(std::function<std::optional<StrictByteString>()> gen) {
    return generated(std::make_shared<std::function<std::optional<StrictByteString>()>>(std::move(gen)));
}

// ---- measuring ---------------------------------------------------------------------------

Int length(const ByteString& lbs) {
    Int n = 0;
    // Forces every chunk, unlike null, which needs only the first cell.
    for (const StrictByteString& c : lbs.chunkList()) n += Data::ByteString::length(c);
    return n;
}

bool null(const ByteString& lbs) { return lbs.isEmpty(); }

// ---- joining -----------------------------------------------------------------------------

ByteString append(const ByteString& a, const ByteString& b) {
    // This test forces b's first cell at once, while a stays untouched until the result is
    // demanded.
    if (b.isEmpty()) return a;
    return ByteString::defer([a, b]() -> ByteString {
        auto s = a.unconsChunk();
        if (!s) return b;
        return ByteString::Chunk(std::move(s->first), append(s->second, b));
    });
}

ByteString concat(const std::vector<ByteString>& parts) {
    ByteString r;
    // Joining from the right keeps each append walking only its own part. With several parts, the
    // emptiness test in append forces the first cell of every part after the first during this
    // loop.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) r = append(*it, r);
    return r;
}

ByteString cons(Word8 w, const ByteString& lbs) {
    // Adds a separate one-byte chunk and shares lbs unforced, so repeated calls give a list of
    // one-byte chunks.
    return ByteString::Chunk(Data::ByteString::singleton(w), lbs);
}

// ---- slicing -----------------------------------------------------------------------------

ByteString take(Int n, const ByteString& lbs) {
    if (n <= 0) return ByteString();
    return ByteString::defer([n, lbs]() -> ByteString {
        auto s = lbs.unconsChunk();
        if (!s) return ByteString();
        Int len = Data::ByteString::length(s->first);
        // When the count ends inside or exactly at this chunk, the result stops without forcing
        // the next one, so a stream is not read further than needed. Otherwise n - len stays
        // positive for the recursive call.
        if (n <= len) return ByteString::Chunk(Data::ByteString::take(n, s->first), ByteString());
        return ByteString::Chunk(std::move(s->first), take(n - len, s->second));
    });
}

ByteString drop(Int n, const ByteString& lbs) {
    if (n <= 0) return lbs;
    return ByteString::defer([n, lbs]() -> ByteString {
        Int left = n;
        ByteString cur = lbs;
        // Skipped chunks are passed in a loop, not by nested deferral, so a large n does not
        // deepen the stack. For chunks "abc", "de" and n = 4, left goes from 4 to 1 and the result
        // is "e".
        for (;;) {
            auto s = cur.unconsChunk();
            if (!s) return ByteString();
            Int len = Data::ByteString::length(s->first);
            if (left < len) return ByteString::Chunk(Data::ByteString::drop(left, s->first), s->second);
            left -= len;
            cur = std::move(s->second);
        }
    });
}

// Both halves are lazy and walk the same shared cells independently.
std::pair<ByteString, ByteString> splitAt(Int n, const ByteString& lbs) { return {take(n, lbs), drop(n, lbs)}; }

Word8 index(const ByteString& lbs, Int i) {
    if (i < 0) error("Data.ByteString.Lazy.index: negative index: " + std::to_string(i));
    Int left = i;
    for (const StrictByteString& c : lbs.chunkList()) {
        Int len = Data::ByteString::length(c);
        // left lies within 0 to len - 1 here, as the unchecked access requires. For chunks "abc",
        // "de" and i = 4, left becomes 1 and selects 'e'.
        if (left < len) return Data::ByteString::unsafeIndex(c, left);
        left -= len;
    }
    error("Data.ByteString.Lazy.index: index too large: " + std::to_string(i));
}

Word8 head(const ByteString& lbs) {
    auto s = lbs.unconsChunk();
    if (!s) error("Data.ByteString.Lazy.head: empty ByteString");
    return Data::ByteString::unsafeHead(s->first);
}

// ---- comparison --------------------------------------------------------------------------

namespace {
// Walks two chunk lists side by side over their bytes; returns the first difference as
// memcmp would, and then which one ran out first.
std::strong_ordering compareChunks(const Chunks& a, const Chunks& b) {
    auto ia = a.begin(), ib = b.begin();
    const auto end = a.end();
    std::size_t oa = 0, ob = 0; // offsets inside the current chunks
    for (;;) {
        bool da = ia == end, db = ib == end;
        if (da || db) return da == db ? std::strong_ordering::equal : (da ? std::strong_ordering::less : std::strong_ordering::greater);
        const StrictByteString& ca = *ia;
        const StrictByteString& cb = *ib;
        // Compares only the stretch both current chunks still cover, so chunk boundaries do not
        // affect the result. For "ab", "c" against "a", "bd" the steps are one byte, one byte,
        // then 'c' against 'd', giving less.
        std::size_t n = std::min(ca.size() - oa, cb.size() - ob);
        if (int c = std::memcmp(ca.data() + oa, cb.data() + ob, n); c != 0)
            return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
        oa += n;
        ob += n;
        // Moving on as soon as a chunk is used up lets the end test at the top of the loop detect
        // a finished side; both sides may advance in the same step.
        if (oa == ca.size()) { ++ia; oa = 0; }
        if (ob == cb.size()) { ++ib; ob = 0; }
    }
}
} // namespace

bool operator==(const ByteString& a, const ByteString& b) { return compareChunks(a.l_, b.l_) == 0; }
std::strong_ordering operator<=>(const ByteString& a, const ByteString& b) { return compareChunks(a.l_, b.l_); }
Ordering compare(const ByteString& a, const ByteString& b) { return toOrdering(a <=> b); }

std::string show(const ByteString& lbs) { return Data::ByteString::show(toStrict(lbs)); }

} // namespace qz::Data::ByteString::Lazy

namespace qz {
void ShowInstance<Data::ByteString::Lazy::ByteString>::showsPrec(Int d, const Data::ByteString::Lazy::ByteString& x,
                                                                   String& out) {
    ShowInstance<Data::ByteString::ByteString>::showsPrec(d, Data::ByteString::Lazy::toStrict(x), out);
}
} // namespace qz
