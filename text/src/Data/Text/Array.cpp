/*
 * Builds, resizes, copies and compares the reference-counted blocks behind the array handles. A
 * block starts out mutable, is filled through the copy functions or tile, may be resized, and is
 * then frozen by handing its pointer to an immutable handle. Resizing looks at the block's holders
 * and its pinned flag, since moving a block would leave other handles or raw addresses dangling.
 */
#include "Data/Text/Array.hpp"

#include "qz/Exception.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

namespace qz::Data::Text::Array {

using detail::Payload;

const ByteArray& empty() {
    // Goes through new_ and unsafeFreeze because the default ByteArray constructor calls empty()
    // itself and would re-enter this initialisation.
    static const ByteArray e = [] {
        MutableByteArray m = new_(0);
        return unsafeFreeze(std::move(m));
    }();
    return e;
}

ByteArray::ByteArray() : ByteArray(empty()) {}

MutableByteArray newPinned(Int n) { return MutableByteArray(Rc<Payload>::adopt(Payload::allocate(n, true))); }

MutableByteArray newFilled(Int n, Int fill) {
    MutableByteArray m = new_(n);
    std::memset(m.data(), static_cast<unsigned char>(fill), static_cast<std::size_t>(n));
    return m;
}

List<Word8> toList(const ByteArray& a, Int off, Int len) {
    if (len <= 0) return List<Word8>();
    // The tail is itself deferred, so forcing one cell reads one byte and does not recurse through
    // the rest.
    return List<Word8>::defer([a, off, len] { return List<Word8>::cons(a.data()[off], toList(a, off + 1, len - 1)); });
}

MutableByteArray resizeM(MutableByteArray m, Int n) {
    Payload* p = m.p_.get();
    // Growth within the capacity changes just the size, so every handle on this block sees the new
    // size.
    if (n <= p->capacity) {
        p->size = n;
        return m;
    }
    if (n < 0 || static_cast<Word>(n) > static_cast<Word>(PTRDIFF_MAX) - Payload::headerSize) throw std::bad_alloc();
    if (m.p_.unique() && !p->pinned) {
        // Sole holder: let the allocator extend the block in place when it can.
        void* mem = std::realloc(static_cast<void*>(p), Payload::headerSize + static_cast<std::size_t>(n));
        // A failed realloc leaves the old block intact and still owned by m, whose destructor
        // releases it.
        if (!mem) throw std::bad_alloc();
        (void)m.p_.release();
        // m had to give up its pointer first: realloc has already disposed of the old block, so a
        // second release would touch freed memory.
        Payload* q = static_cast<Payload*>(mem);
        q->size = n;
        q->capacity = n;
        q->blockClass = 0; // sized by the C library now
        return MutableByteArray(Rc<Payload>::adopt(q));
    }
    MutableByteArray r = new_(n);
    r.p_->pinned = p->pinned;
    std::memcpy(r.data(), p->bytes(), static_cast<std::size_t>(p->size));
    return r;
}

void shrinkM(MutableByteArray& m, Int n) {
    Payload* p = m.p_.get();
    // Set before the realloc, which carries the header along; the size is therefore right whether
    // the block moves, stays or fails to shrink.
    p->size = n;
    // Give a large unused tail back to the allocator; the block is only moved when this
    // handle is its sole holder and the storage is not pinned.
    if (p->capacity - n >= 4096 && n <= p->capacity / 2 && m.p_.unique() && !p->pinned) {
        void* mem = std::realloc(static_cast<void*>(p), Payload::headerSize + static_cast<std::size_t>(n));
        if (!mem) return; // keeping the larger block is harmless
        (void)m.p_.release();
        Payload* q = static_cast<Payload*>(mem);
        q->capacity = n;
        q->blockClass = 0; // sized by the C library now
        m.p_ = Rc<Payload>::adopt(q);
    }
}

void copyM(MutableByteArray& dst, Int doff, const MutableByteArray& src, Int soff, Int count) noexcept {
    if (count <= 0) return;
    if (dst.sameArray(src))
        std::memmove(dst.data() + doff, src.data() + soff, static_cast<std::size_t>(count));
    else
        std::memcpy(dst.data() + doff, src.data() + soff, static_cast<std::size_t>(count));
}

void copyI(Int count, MutableByteArray& dst, Int doff, const ByteArray& src, Int soff) noexcept {
    if (count <= 0) return;
    std::memcpy(dst.data() + doff, src.data() + soff, static_cast<std::size_t>(count));
}

void copyFromPointer(MutableByteArray& dst, Int doff, const void* src, Int count) noexcept {
    if (count <= 0) return;
    std::memcpy(dst.data() + doff, src, static_cast<std::size_t>(count));
}

void copyToPointer(const ByteArray& src, Int soff, void* dst, Int count) noexcept {
    if (count <= 0) return;
    std::memcpy(dst, src.data() + soff, static_cast<std::size_t>(count));
}

void tile(MutableByteArray& m, Int l) {
    const Int s = m.size();
    // A pattern of 0 bytes would never fill anything; one longer than the array would copy a
    // negative count.
    if (l < 1 || l > s) error("Data.Text.Array.tile: pattern length out of range");
    // The filled prefix doubles each round, then the rest is copied once. With s = 10 and l = 3,
    // one round fills 6 bytes and the last copy adds 4.
    while (s >= 2 * l) {
        copyM(m, l, m, 0, l);
        l *= 2;
    }
    copyM(m, l, m, 0, s - l);
}

bool equal(const ByteArray& a, Int aoff, const ByteArray& b, Int boff, Int count) noexcept {
    const Word8* pa = a.data() + aoff;
    const Word8* pb = b.data() + boff;
    if (pa == pb || count <= 0) return true;
    return std::memcmp(pa, pb, static_cast<std::size_t>(count)) == 0;
}

Ordering compare(const ByteArray& a, Int aoff, const ByteArray& b, Int boff, Int count) noexcept {
    const Word8* pa = a.data() + aoff;
    const Word8* pb = b.data() + boff;
    if (pa == pb || count <= 0) return EQ;
    // memcmp compares bytes as unsigned, so 0x7F sorts before 0x80. Lengths play no part here: a
    // caller comparing texts of different length must break the tie.
    int r = std::memcmp(pa, pb, static_cast<std::size_t>(count));
    return r < 0 ? LT : r > 0 ? GT : EQ;
}

} // namespace qz::Data::Text::Array
