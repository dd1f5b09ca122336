/*
 * Allocates, resizes and copies byte arrays, with new storage coming from one helper that wraps a
 * fresh runtime array in a mutable handle. Copies to an immutable result fill such a mutable array
 * first and then freeze it in place, so the bytes are copied once.
 */
#include "Data/Primitive/ByteArray.hpp"

namespace qz::Data::Primitive::ByteArray {

namespace {
MutableByteArray fresh(Int n, bool pinned, Int alignment = 16) {
    return MutableByteArray(Rc<ByteArrayRep>::adopt(ByteArrayRep::allocate(n, pinned, alignment)));
}
} // namespace

namespace detail {
void dieByteArray(const char* fn, const char* problem) {
    SrcLoc loc{"primitive", "Data.Primitive.ByteArray", "./Data/Primitive/ByteArray", 618, 19, 618, 24};
    error(std::string("Data.Primitive.ByteArray.") + fn + ": " + problem, CallStack().push("error", loc));
}
} // namespace detail

MutableByteArray newByteArray(Int n) { return fresh(n, false); }
MutableByteArray newPinnedByteArray(Int n) { return fresh(n, true); }
MutableByteArray newAlignedPinnedByteArray(Int n, Int alignment) { return fresh(n, true, alignment); }

MutableByteArray resizeMutableByteArray(const MutableByteArray& a, Int n) {
    ByteArrayRep* r = a.object();
    // The shared empty array is excluded even for n = 0, because setting its size would change it
    // for every holder. Growth up to the capacity happens in place, so other handles to the array
    // see the new size too.
    if (n >= 0 && n <= r->capacity && r != ByteArrayRep::empty()) {
        r->size = n;
        return a;
    }
    MutableByteArray b = fresh(n, r->pinned, static_cast<Int>(r->align));
    // A negative n has already thrown in fresh, so the count cannot wrap to a huge value.
    std::memcpy(b.contents(), a.contents(), static_cast<std::size_t>(std::min(n, a.size())));
    return b;
}

void shrinkMutableByteArray(const MutableByteArray& a, Int n) {
    // The capacity stays as it was, so resizeMutableByteArray can later grow the array again in
    // place.
    if (n >= 0 && n <= a.size()) a.object()->size = n;
}

ByteArray freezeByteArray(const MutableByteArray& a, Int off, Int len) {
    MutableByteArray b = fresh(len, false);
    if (len > 0) std::memcpy(b.contents(), a.contents() + off, static_cast<std::size_t>(len));
    return unsafeFreezeByteArray(b);
}

MutableByteArray thawByteArray(const ByteArray& a, Int off, Int len) {
    MutableByteArray b = fresh(len, false);
    if (len > 0) std::memcpy(b.contents(), a.contents() + off, static_cast<std::size_t>(len));
    return b;
}

MutableByteArray cloneMutableByteArray(const MutableByteArray& a, Int off, Int len) {
    MutableByteArray b = fresh(len, false);
    if (len > 0) std::memcpy(b.contents(), a.contents() + off, static_cast<std::size_t>(len));
    return b;
}

ByteArray cloneByteArray(const ByteArray& a, Int off, Int len) {
    if (len == 0) return emptyByteArray();
    return unsafeFreezeByteArray(thawByteArray(a, off, len));
}

std::shared_ptr<const Word8> byteArrayAsForeignPtr(const ByteArray& a) {
    // The returned pointer shares ownership of this heap-held handle but points at the bytes, so
    // the array is released only after the last copy of the pointer goes.
    auto owner = std::make_shared<ByteArray>(a);
    return std::shared_ptr<const Word8>(owner, reinterpret_cast<const Word8*>(a.contents()));
}

std::shared_ptr<Word8> mutableByteArrayAsForeignPtr(const MutableByteArray& a) {
    auto owner = std::make_shared<MutableByteArray>(a);
    return std::shared_ptr<Word8>(owner, reinterpret_cast<Word8*>(a.contents()));
}

} // namespace qz::Data::Primitive::ByteArray
