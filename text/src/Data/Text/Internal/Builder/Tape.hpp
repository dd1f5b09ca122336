#pragma once
// The list behind a text builder made of many pieces: a tape of records, so that a long list
// of small pieces takes little memory and is walked in one pass over contiguous bytes.
//
// A record starts with one header byte:
// - 0: a `Big`, stored whole at the next multiple of 8 (any piece that is not a few bytes);
// - 1 to 127: a short record: bit 6 is its kind (0 or 1, the builder's to name), the low six
//   bits its byte count (1 to 63), and the bytes follow at once;
// - 128 and above: a long record: the low seven bits are its tag, then its byte count (up to
//   255), one byte more for the builder's use, and the bytes.
// The tape is a chain of segments that are never moved once written (growth copies nothing);
// a record never spans two segments, and each segment starts aligned for a `Big`. Every
// segment has `slack` bytes after its room, so that a few bytes may be stored and read in one
// wide move that runs past the record. `Big` holds no pointer into itself.
#include "Data/Text/Internal/Builder/Bytes.hpp"
#include "qz/Types.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace qz::Data::Text::Internal::Builder::TapeList {

inline constexpr Word8 bigTag = 0;
inline constexpr Word8 longFlag = 0x80;
inline constexpr std::size_t shortMax = 63;
inline constexpr std::size_t slack = 32;

inline bool isShort(const Word8* r) noexcept { return unsigned(r[0]) - 1u < 0x7Fu; }
inline unsigned shortKind(const Word8* r) noexcept { return r[0] >> 6; }
inline std::size_t shortCount(const Word8* r) noexcept { return r[0] & 63u; }
inline Word8 shortHeader(unsigned kind, std::size_t n) noexcept { return static_cast<Word8>(kind << 6 | n); }
inline bool isLong(const Word8* r) noexcept { return r[0] >= longFlag; }
inline Word8 longTag(const Word8* r) noexcept { return r[0] & 0x7F; }

struct Segment {
    Word8* p;
    std::size_t size, cap; // size is kept for every segment but the last (the tape's end)
};

// The Big of a big record.
template <class Big>
Big* bigAt(const Word8* r) noexcept {
    static_assert(alignof(Big) <= 8);
    const auto a = reinterpret_cast<std::uintptr_t>(r);
    return reinterpret_cast<Big*>((a + 8) & ~std::uintptr_t(7));
}
// The record after r.
template <class Big>
const Word8* nextRecord(const Word8* r) noexcept {
    const unsigned h = r[0];
    if (h == bigTag) return reinterpret_cast<const Word8*>(bigAt<Big>(r) + 1);
    return h < longFlag ? r + 1 + (h & 63u) : r + 3 + r[1];
}

template <class Big>
class Tape {
public:
    Tape() noexcept = default;
    Tape(const Tape&) = delete;
    Tape& operator=(const Tape&) = delete;
    ~Tape() { clear(); }
    // Bytes of records held.
    std::size_t size() const noexcept { return segs_.empty() ? 0 : sealed_ + std::size_t(end_ - segs_.back().p); }
    // Whether any record is a Big: a tape of small records alone needs no walk to be freed.
    bool hasBig() const noexcept { return bigs_ != 0; }
    const std::vector<Segment>& segments() const noexcept { return segs_; }
    // Where the records of g end.
    const Word8* segmentEnd(const Segment& g) const noexcept { return &g == &segs_.back() ? end_ : g.p + g.size; }

    // Calls f on every record, in order.
    template <class F>
    void forRecords(F f) const {
        for (const Segment& g : segs_)
            for (const Word8* r = g.p, *e = segmentEnd(g); r != e; r = nextRecord<Big>(r)) f(const_cast<Word8*>(r));
    }

    // A short record of 1 <= n <= 63 bytes.
    void pushShort(unsigned kind, const Word8* p, std::size_t n) {
        Word8* d = room(1 + n);
        Bytes::copy(d + 1, p, n);
        openShort(d, shortHeader(kind, n));
    }
    // The same, from a piece's inline bytes, W of them readable as words (n <= W <= slack):
    // copied whole, with no test of n.
    template <std::size_t W>
    [[gnu::always_inline]] void pushShortWide(unsigned kind, const Word8* p, std::size_t n) {
        static_assert(W <= slack);
        Word8* d = room(1 + n);
        Bytes::copyWords<W>(d + 1, p);
        openShort(d, shortHeader(kind, n));
    }
    // The same, of kind 0, from the n <= 8 bytes in the low bytes of w, the rest zero.
    [[gnu::always_inline]] void pushShortWord(std::uint64_t w, std::size_t n) {
        Word8* d = room(1 + n);
        Bytes::storeWord(d + 1, w);
        openShort(d, shortHeader(0, n));
    }
    // Adds n bytes (from W readable as words) to the last record when it is a short one of
    // this kind with room for them.
    template <std::size_t W>
    [[gnu::always_inline]] bool extendShortWide(unsigned kind, const Word8* p, std::size_t n) {
        static_assert(W <= slack);
        Word8* l = last_;
        Word8* e = end_;
        const unsigned h = lastHead_;
        if ((h >> 6) != kind || (h & 63u) + n > shortMax) return false;
        Bytes::copyWords<W>(e, p);
        l[0] = lastHead_ = static_cast<Word8>(h + n);
        end_ = e + n;
        return true;
    }
    // The same for n <= 8 bytes given as a word, the rest zero, to a short record of kind 0.
    // Every other header reads above shortMax, so one test covers kind and count.
    [[gnu::always_inline]] bool extendShortWord(std::uint64_t w, std::size_t n) {
        const unsigned h = lastHead_;
        if (h + n > shortMax) return false;
        Word8* e = end_;
        Bytes::storeWord(e, w);
        last_[0] = lastHead_ = static_cast<Word8>(h + n);
        end_ = e + n;
        return true;
    }
    // Adds n bytes to the last record when it is a short one of this kind with room for them.
    bool extendShort(unsigned kind, const Word8* p, std::size_t n) {
        Word8* l = last_;
        Word8* e = end_;
        const unsigned h = lastHead_;
        if ((h >> 6) != kind || (h & 63u) + n > shortMax) return false;
        Bytes::copy(e, p, n);
        l[0] = lastHead_ = static_cast<Word8>(h + n);
        end_ = e + n;
        return true;
    }
    // Room for a short record of n bytes, to be written by the caller and then committed.
    Word8* shortRoom(std::size_t n) { return room(1 + n) + 1; }
    void commitShort(unsigned kind, Word8* bytes, std::size_t n) noexcept { openShort(bytes - 1, shortHeader(kind, n)); }
    // A long record of n <= 255 bytes.
    void pushLong(Word8 tag, Word8 extra, const Word8* p, std::size_t n) {
        Word8* d = room(3 + n);
        d[0] = lastHead_ = static_cast<Word8>(longFlag | tag);
        d[1] = static_cast<Word8>(n);
        d[2] = extra;
        Bytes::copy(d + 3, p, n);
        last_ = d;
        end_ = d + 3 + n;
    }
    // Adds n bytes to the last record when it is a long one with this tag and has room: its
    // extra byte becomes extra & its own.
    bool extendLong(Word8 tag, Word8 extra, const Word8* p, std::size_t n) {
        Word8* l = last_;
        Word8* e = end_;
        if (lastHead_ != (longFlag | tag) || l[1] + n > 255 || std::size_t(limit_ - e) < n) return false;
        Bytes::copy(e, p, n);
        end_ = e + n;
        l[1] = static_cast<Word8>(l[1] + n);
        l[2] = static_cast<Word8>(l[2] & extra);
        return true;
    }
    // Appends n bytes (from W readable as words, n <= W <= slack) to the last record when it
    // is a long one with this tag whose first `head` bytes are its caller's own and whose
    // other bytes stay within `most` with them; otherwise starts such a record, its `head`
    // bytes zero. Gives the record and the place of the new bytes after its head.
    struct Appended {
        Word8* record;
        std::size_t at;
    };
    template <std::size_t W, std::size_t Head>
    [[gnu::always_inline]] Appended appendLong(Word8 tag, std::size_t most, const Word8* p, std::size_t n) {
        static_assert(W <= slack && Head % 8 == 0);
        const Word8 h = static_cast<Word8>(longFlag | tag);
        Word8* l = last_;
        Word8* e = end_;
        std::size_t at;
        if (lastHead_ != h || (at = std::size_t(l[1]) - Head) + n > most || std::size_t(limit_ - e) < n) [[unlikely]] {
            l = room(3 + Head + n);
            l[0] = lastHead_ = h;
            l[2] = 0;
            Bytes::fillWords<Head>(l + 3, 0);
            last_ = l;
            e = l + 3 + Head;
            at = 0;
        }
        Bytes::copyWords<W>(e, p);
        l[1] = static_cast<Word8>(Head + at + n);
        end_ = e + n;
        return Appended{l, at};
    }
    void pushBig(Big&& b) {
        Word8* d = room(8 + sizeof(Big));
        d[0] = bigTag;
        Big* at = bigAt<Big>(d);
        ::new (static_cast<void*>(at)) Big(std::move(b));
        end_ = reinterpret_cast<Word8*>(at + 1);
        last_ = nullptr;
        lastHead_ = noLast;
        ++bigs_;
    }

    // Takes the records of t, which nothing else holds, leaving it empty.
    void take(Tape& t) {
        t.forRecords([&](Word8* r) {
            if (r[0] == bigTag) pushBig(std::move(*bigAt<Big>(r)));
            else pushCopy(r);
        });
        t.clear();
    }
    // Copies the records of t.
    void copy(const Tape& t) {
        t.forRecords([&](const Word8* r) {
            if (r[0] == bigTag) pushBig(Big(*bigAt<Big>(r)));
            else pushCopy(r);
        });
    }
    void clear() noexcept {
        if (bigs_ != 0)
            forRecords([](Word8* r) {
                if (r[0] == bigTag) bigAt<Big>(r)->~Big();
            });
        for (const Segment& g : segs_) std::free(g.p);
        segs_.clear();
        end_ = limit_ = last_ = nullptr;
        lastHead_ = noLast;
        sealed_ = 0;
        bigs_ = 0;
    }

private:
    // The short record with header h, just written at d, becomes the last one. Short records
    // are extended only while their segment has room for all shortMax bytes, so that an
    // extension needs no test of the room left.
    [[gnu::always_inline]] void openShort(Word8* d, Word8 h) noexcept {
        d[0] = h;
        last_ = d;
        end_ = d + 1 + (h & 63u);
        lastHead_ = std::size_t(limit_ - d) > shortMax ? h : noLast;
    }
    // A small record as it is.
    void pushCopy(const Word8* r) {
        if (isShort(r)) pushShort(shortKind(r), r + 1, shortCount(r));
        else pushLong(longTag(r), r[2], r + 3, r[1]);
    }
    // Room for a record of up to n bytes at the end: inline, so that a push in a caller's loop
    // keeps its values in registers rather than saving them around a call.
    [[gnu::always_inline]] Word8* room(std::size_t n) {
        Word8* e = end_;
        if (std::size_t(limit_ - e) < n) [[unlikely]]
            e = grow(n);
        return e;
    }
    // A new segment, twice the last one up to 64 KiB, with room for n bytes.
    [[gnu::noinline]] Word8* grow(std::size_t n) {
        const std::size_t grown = segs_.empty() ? 256 : std::min<std::size_t>(2 * segs_.back().cap, 1 << 16);
        const std::size_t cap = std::max(n, grown);
        segs_.reserve(segs_.size() + 1);
        void* p = std::malloc(cap + slack);
        if (!p) throw std::bad_alloc();
        if (!segs_.empty()) {
            Segment& t = segs_.back();
            t.size = std::size_t(end_ - t.p);
            sealed_ += t.size;
        }
        segs_.push_back(Segment{static_cast<Word8*>(p), 0, cap});
        end_ = static_cast<Word8*>(p);
        limit_ = end_ + cap;
        last_ = nullptr;
        lastHead_ = noLast;
        return end_;
    }
    Word8* end_ = nullptr;   // where the next record goes, in the last segment
    Word8* limit_ = nullptr; // the end of the last segment's room
    Word8* last_ = nullptr;  // the last record, when it is a small one
    // Its header byte, or one that matches no record a caller extends: read from here, the
    // test needs no load from the record just written.
    static constexpr Word8 noLast = 0xFF;
    Word8 lastHead_ = noLast;
    std::vector<Segment> segs_;
    std::size_t sealed_ = 0; // bytes of records in the segments before the last
    std::size_t bigs_ = 0;
};

// A walk over a tape: the record at cur, in the segment seg (which ends at end), with the
// segments up to last still to come; the last one ends at tapeEnd.
template <class Big>
struct Cursor {
    const Word8* cur;
    const Word8* end;
    const Segment* seg;
    const Segment* last;
    const Word8* tapeEnd;

    static Cursor over(const Tape<Big>& t) noexcept {
        const auto& s = t.segments();
        if (s.empty()) return Cursor{nullptr, nullptr, nullptr, nullptr, nullptr};
        return Cursor{s.front().p, t.segmentEnd(s.front()), &s.front(), &s.back(), t.segmentEnd(s.back())};
    }
    bool done() const noexcept { return cur == end; }
    void advance() noexcept { moveTo(nextRecord<Big>(cur)); }
    // On to r, a record of this segment or its end.
    void moveTo(const Word8* r) noexcept {
        cur = r;
        if (cur == end && seg != last) {
            ++seg;
            cur = seg->p;
            end = seg == last ? tapeEnd : seg->p + seg->size;
        }
    }
};

} // namespace qz::Data::Text::Internal::Builder::TapeList
