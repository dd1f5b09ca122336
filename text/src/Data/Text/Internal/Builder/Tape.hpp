#pragma once
// The list behind a text builder made of many pieces: a tape of records, so that a long list
// of small pieces takes little memory. A small record is a tag, its byte count, one byte more
// for the builder's use, and the bytes themselves; any other piece is stored whole as a `Big`
// behind a tag of 0, at the next multiple of 8. The tape is a chain of segments that are never
// moved once written (growth copies nothing); a record never spans two segments, and each
// segment starts aligned for a `Big`. `Big` holds no pointer into itself.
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

struct Segment {
    Word8* p;
    std::size_t size, cap;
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
    return r[0] == bigTag ? reinterpret_cast<const Word8*>(bigAt<Big>(r) + 1) : r + 3 + r[1];
}

template <class Big>
class Tape {
public:
    Tape() noexcept = default;
    Tape(const Tape&) = delete;
    Tape& operator=(const Tape&) = delete;
    ~Tape() { clear(); }
    // Bytes of records held.
    std::size_t size() const noexcept { return tail_ ? sealed_ + tail_->size : 0; }
    // Whether any record is a Big: a tape of small records alone needs no walk to be freed.
    bool hasBig() const noexcept { return bigs_ != 0; }
    const std::vector<Segment>& segments() const noexcept { return segs_; }

    // Calls f on every record, in order.
    template <class F>
    void forRecords(F f) const {
        for (const Segment& g : segs_)
            for (const Word8* r = g.p; r != g.p + g.size; r = nextRecord<Big>(r)) f(const_cast<Word8*>(r));
    }

    // A small record of n <= 255 bytes.
    void pushSmall(Word8 tag, Word8 extra, const Word8* p, std::size_t n) {
        Word8* d = room(3 + n);
        d[0] = tag;
        d[1] = static_cast<Word8>(n);
        d[2] = extra;
        Bytes::copy(d + 3, p, n);
        tail_->size += 3 + n;
        last_ = d;
    }
    // Adds n bytes to the last record when it is a small one with this tag and has room: its
    // extra byte becomes extra & its own.
    bool extendLast(Word8 tag, Word8 extra, const Word8* p, std::size_t n) {
        if (!last_ || last_[0] != tag || last_[1] + n > 255 || tail_->cap - tail_->size < n) return false;
        Bytes::copy(tail_->p + tail_->size, p, n);
        tail_->size += n;
        last_[1] = static_cast<Word8>(last_[1] + n);
        last_[2] = static_cast<Word8>(last_[2] & extra);
        return true;
    }
    void pushBig(Big&& b) {
        Word8* d = room(8 + sizeof(Big));
        d[0] = bigTag;
        Big* at = bigAt<Big>(d);
        ::new (static_cast<void*>(at)) Big(std::move(b));
        tail_->size += static_cast<std::size_t>(reinterpret_cast<Word8*>(at + 1) - d);
        last_ = nullptr;
        ++bigs_;
    }

    // Takes the records of t, which nothing else holds, leaving it empty.
    void take(Tape& t) {
        t.forRecords([&](Word8* r) {
            if (r[0] == bigTag) pushBig(std::move(*bigAt<Big>(r)));
            else pushSmall(r[0], r[2], r + 3, r[1]);
        });
        t.clear();
    }
    // Copies the records of t.
    void copy(const Tape& t) {
        t.forRecords([&](const Word8* r) {
            if (r[0] == bigTag) pushBig(Big(*bigAt<Big>(r)));
            else pushSmall(r[0], r[2], r + 3, r[1]);
        });
    }
    void clear() noexcept {
        if (bigs_ != 0)
            forRecords([](Word8* r) {
                if (r[0] == bigTag) bigAt<Big>(r)->~Big();
            });
        for (const Segment& g : segs_) std::free(g.p);
        segs_.clear();
        tail_ = nullptr;
        sealed_ = 0;
        bigs_ = 0;
        last_ = nullptr;
    }

private:
    // Room for a record of up to n bytes at the end.
    Word8* room(std::size_t n) {
        if (!tail_ || tail_->cap - tail_->size < n) grow(n);
        return tail_->p + tail_->size;
    }
    // A new segment, twice the last one up to 64 KiB, with room for n bytes.
    [[gnu::noinline]] void grow(std::size_t n) {
        const std::size_t grown = segs_.empty() ? 256 : std::min<std::size_t>(2 * segs_.back().cap, 1 << 16);
        const std::size_t cap = std::max(n, grown);
        const std::size_t sealed = tail_ ? sealed_ + tail_->size : 0; // read before tail_ can move
        segs_.reserve(segs_.size() + 1);
        void* p = std::malloc(cap);
        if (!p) throw std::bad_alloc();
        segs_.push_back(Segment{static_cast<Word8*>(p), 0, cap});
        tail_ = &segs_.back();
        sealed_ = sealed;
    }
    std::vector<Segment> segs_;
    Segment* tail_ = nullptr; // the last segment, where records are added
    std::size_t sealed_ = 0;  // bytes of records in the segments before it
    std::size_t bigs_ = 0;
    Word8* last_ = nullptr; // the last record, when it is a small one
};

// A walk over a tape: the record at cur, in the segment seg (which ends at end), with the
// segments up to last still to come.
template <class Big>
struct Cursor {
    const Word8* cur;
    const Word8* end;
    const Segment* seg;
    const Segment* last;

    static Cursor over(const Tape<Big>& t) noexcept {
        const auto& s = t.segments();
        if (s.empty()) return Cursor{nullptr, nullptr, nullptr, nullptr};
        return Cursor{s.front().p, s.front().p + s.front().size, &s.front(), &s.back()};
    }
    bool done() const noexcept { return cur == end; }
    void advance() noexcept { moveTo(nextRecord<Big>(cur)); }
    // On to r, a record of this segment or its end.
    void moveTo(const Word8* r) noexcept {
        cur = r;
        if (cur == end && seg != last) {
            ++seg;
            cur = seg->p;
            end = seg->p + seg->size;
        }
    }
};

} // namespace qz::Data::Text::Internal::Builder::TapeList
