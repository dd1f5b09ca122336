#pragma once
// The append-only input buffer behind both parser buffers. A buffer is an immutable value: a
// chunk holding exactly its contents (sharing storage) plus, when its storage has room to
// spare, a handle on the storage's fill mark. Appending writes in place only past the fill
// mark, and only after claiming the new mark atomically; a buffer that is not at the mark
// (an older buffer appended to a second time, or from another thread) copies into fresh
// storage of geometrically larger capacity. Bytes below any buffer's length are never written
// again, so buffers and every slice cut from them stay unchanged.
#include "qz/Rc.hpp"
#include "qz/Types.hpp"

#include <atomic>
#include <concepts>
#include <cstring>
#include <stdexcept>

namespace qz::Data::Zephran {

// The fill mark of one growable storage block and the address its spare room is written at.
struct FillMark : RcObject {
    std::atomic<Int> mark;
    Word8* base;
    FillMark(Int m, Word8* b) noexcept : mark(m), base(b) {}
};

// T supplies: using Chunk; static Int len(const Chunk&); static const Word8* ptr(const Chunk&);
// static Chunk alloc(Int cap, Int len, Word8*& base) (fresh storage of cap bytes, a chunk of
// its first len bytes, base = its writable first byte); static Chunk widen(const Chunk&, Int n)
// (the same storage, n bytes from the chunk's start); static Chunk slice(const Chunk&, Int off,
// Int n); static Int offset(const Chunk&) (where position 0 lies in the storage); and the
// storage under the flavour's own name, storage or array. A flavour whose constructor is a
// record of the five fields supplies using Fields; static Fields fields(const Chunk&, Int cap,
// Int gen); static Chunk fromFields(const Fields&) (checked against the storage).
template <class T>
class GrowBuffer {
public:
    using Chunk = typename T::Chunk;

    GrowBuffer() = default;
    // Over a caller's chunk: capacity equals its length, nothing is copied.
    explicit GrowBuffer(Chunk c) : data_(std::move(c)), cap_(T::len(data_)) {}
    // Over the flavour's record of the five fields: capacity and generation as given. Nothing
    // says the storage past the length is this buffer's to write, so its first append copies.
    template <class F>
        requires std::same_as<F, typename T::Fields>
    GrowBuffer(const F& f) : data_(T::fromFields(f)), cap_(f.capacity), gen_(f.generation) {}
    // The five fields as the flavour's record.
    template <class F>
        requires std::same_as<F, typename T::Fields>
    operator F() const {
        return T::fields(data_, cap_, gen_);
    }

    // The buffer's five fields: the storage (storage or array), offset, length, capacity and
    // generation.
    decltype(auto) storage() const noexcept
        requires requires(const Chunk& c) { T::storage(c); }
    {
        return T::storage(data_);
    }
    decltype(auto) array() const noexcept
        requires requires(const Chunk& c) { T::array(c); }
    {
        return T::array(data_);
    }
    Int offset() const noexcept { return T::offset(data_); }
    Int length() const noexcept { return T::len(data_); }
    Int capacity() const noexcept { return cap_; }
    Int generation() const noexcept { return gen_; }
    const Word8* units() const noexcept { return T::ptr(data_); }
    // The whole contents as one chunk sharing the storage.
    const Chunk& contents() const noexcept { return data_; }

    // The contents from position p on. p outside [0, length] is a caller's fault: the
    // parser never produces one, so it is checked rather than trusted.
    Chunk dropUnits(Int p) const {
        Int n = length();
        if (p < 0 || p > n) throw std::out_of_range("Data.Zephran buffer: position out of range");
        return T::slice(data_, p, n - p);
    }

    // The buffer with the piece appended. Amortised O(length of the piece).
    GrowBuffer append(const Chunk& piece) const {
        Int n = length(), k = T::len(piece);
        if (k <= 0) return *this;
        Int need;
        if (__builtin_add_overflow(n, k, &need)) throw std::length_error("Data.Zephran buffer: size overflow");
        if (mark_ && need <= cap_) {
            Int expected = n;
            if (mark_->mark.compare_exchange_strong(expected, need, std::memory_order_acq_rel)) {
                std::memcpy(mark_->base + n, T::ptr(piece), static_cast<std::size_t>(k));
                GrowBuffer r;
                r.data_ = T::widen(data_, need);
                r.mark_ = mark_;
                r.cap_ = cap_;
                r.gen_ = gen_ + 1;
                return r;
            }
        }
        // A buffer with no room (made from an empty piece) is replaced by the piece itself.
        if (cap_ == 0 && n == 0) return GrowBuffer(piece);
        Int cap = need < 64 ? 64 : need;
        if (cap <= INT64_MAX / 2) cap *= 2;
        Word8* base = nullptr;
        GrowBuffer r;
        r.data_ = T::alloc(cap, need, base);
        if (n) std::memcpy(base, units(), static_cast<std::size_t>(n));
        std::memcpy(base + n, T::ptr(piece), static_cast<std::size_t>(k));
        r.mark_ = Rc<FillMark>::make(need, base);
        r.cap_ = cap;
        r.gen_ = gen_ + 1;
        return r;
    }

private:
    Chunk data_{};
    Rc<FillMark> mark_;
    Int cap_ = 0;
    Int gen_ = 0;
};

} // namespace qz::Data::Zephran
