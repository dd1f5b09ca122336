#pragma once
// Byte arrays that hold the UTF-8 of every text value. A result is built in a
// MutableByteArray, frozen without a copy and then shared immutably. The header and the
// bytes live in one allocation (an inline payload), so a handle is one pointer and a copy
// is one atomic increment.
//
// Like the runtime services they stand for, these operations check no index, offset,
// count or size against the array bounds: callers keep them in range.
#include "Data/ByteString/Block.hpp"
#include "qz/List.hpp"
#include "qz/Rc.hpp"
#include "qz/Types.hpp"

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Text::Array {

namespace detail {
using qz::Data::ByteString::Block::Payload;
} // namespace detail

class MutableByteArray;

// The immutable byte array: never written after it was frozen.
class ByteArray {
public:
    // The shared array of 0 bytes.
    ByteArray();

    const Word8* data() const noexcept { return p_->bytes(); }
    Int size() const noexcept { return p_->size; }
    bool isPinned() const noexcept { return p_->pinned; }
    // Identity of the storage (two handles on one array compare equal).
    bool sameArray(const ByteArray& o) const noexcept { return p_ == o.p_; }

    // Many handles on this storage for one count update, for slices cut in bulk: after
    // retainMany(k), exactly k calls of adoptRetained() follow, each handle owning one of the
    // k counts. Nothing that may throw belongs between the two.
    void retainMany(Word32 k) const noexcept { p_->rcRetain(k); }
    ByteArray adoptRetained() const noexcept { return ByteArray(Rc<detail::Payload>::adopt(p_.get())); }

    // The block that holds the bytes, which a short byte string may share (see Block.hpp).
    detail::Payload* block() const noexcept { return p_.get(); }
    // One more handle on block b.
    static ByteArray sharing(detail::Payload* b) noexcept {
        b->rcRetain();
        return ByteArray(Rc<detail::Payload>::adopt(b));
    }

private:
    friend class MutableByteArray;
    friend ByteArray unsafeFreeze(MutableByteArray m) noexcept;
    explicit ByteArray(Rc<detail::Payload> p) noexcept : p_(std::move(p)) {}
    Rc<detail::Payload> p_;
};

// A mutable byte array, owned by the computation that created it. Handles copied from one
// another name the same storage.
class MutableByteArray {
public:
    // A handle naming no storage, to be assigned before use.
    MutableByteArray() noexcept = default;
    const Word8* data() const noexcept { return p_->bytes(); }
    Word8* data() noexcept { return p_->bytes(); }
    Int size() const noexcept { return p_->size; }
    bool isPinned() const noexcept { return p_->pinned; }
    bool sameArray(const MutableByteArray& o) const noexcept { return p_ == o.p_; }

private:
    friend MutableByteArray new_(Int n);
    friend MutableByteArray newPinned(Int n);
    friend MutableByteArray resizeM(MutableByteArray m, Int n);
    friend void shrinkM(MutableByteArray& m, Int n);
    friend ByteArray unsafeFreeze(MutableByteArray m) noexcept;
    explicit MutableByteArray(Rc<detail::Payload> p) noexcept : p_(std::move(p)) {}
    Rc<detail::Payload> p_;
};

// The spellings used by the text operations that build on this module.
using Array = ByteArray;
using MArray = MutableByteArray;

// A new mutable array of n bytes; contents unspecified. (`new` of the module.) Inline, so that
// making an array is one call.
inline MutableByteArray new_(Int n) {
    return MutableByteArray(Rc<detail::Payload>::adopt(detail::Payload::allocateUnpinned(n)));
}
// As new_, with storage whose address never changes.
MutableByteArray newPinned(Int n);
// n bytes, each the low 8 bits of fill.
MutableByteArray newFilled(Int n, Int fill);
// The same storage as an immutable array, no copy; the mutable handle is not written again.
inline ByteArray unsafeFreeze(MutableByteArray m) noexcept { return ByteArray(std::move(m.p_)); }

// Runs an action yielding a mutable array and returns it frozen.
template <class F>
ByteArray run(F&& action) {
    return unsafeFreeze(std::forward<F>(action)());
}
// Runs an action yielding (mutable array, value) and returns (frozen array, value).
template <class F>
auto run2(F&& action) {
    auto r = std::forward<F>(action)();
    using V = std::decay_t<decltype(r.second)>;
    return std::pair<ByteArray, V>(unsafeFreeze(std::move(r.first)), std::move(r.second));
}

// The shared immutable array of 0 bytes.
const ByteArray& empty();

inline Word8 unsafeIndex(const ByteArray& a, Int i) noexcept { return a.data()[i]; }
// The bytes at off .. off+len-1 as a list produced on demand: each cell reads its byte only when
// it is reached, and holds the array alive until then.
List<Word8> toList(const ByteArray& a, Int off, Int len);

inline Int getSizeofMArray(const MutableByteArray& m) noexcept { return m.size(); }
inline void unsafeWrite(MutableByteArray& m, Int i, Word8 b) noexcept { m.data()[i] = b; }

// The array at n bytes, its first min(old, n) bytes kept; only the result is used afterwards.
MutableByteArray resizeM(MutableByteArray m, Int n);
// Shrinks in place to n bytes (n not above the current size).
void shrinkM(MutableByteArray& m, Int n);

// count bytes from src[soff..] to dst[doff..]; a move when both are the same array.
void copyM(MutableByteArray& dst, Int doff, const MutableByteArray& src, Int soff, Int count) noexcept;
// count bytes from an immutable array (the count comes first here, as in the interface).
void copyI(Int count, MutableByteArray& dst, Int doff, const ByteArray& src, Int soff) noexcept;
void copyFromPointer(MutableByteArray& dst, Int doff, const void* src, Int count) noexcept;
void copyToPointer(const ByteArray& src, Int soff, void* dst, Int count) noexcept;

// Repeats the first l bytes until the whole array is filled.
void tile(MutableByteArray& m, Int l);

bool equal(const ByteArray& a, Int aoff, const ByteArray& b, Int boff, Int count) noexcept;
Ordering compare(const ByteArray& a, Int aoff, const ByteArray& b, Int boff, Int count) noexcept;

} // namespace qz::Data::Text::Array
