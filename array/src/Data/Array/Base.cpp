/*
 * Raises the array errors and manages the raw storage behind unboxed arrays. Some failures are
 * thrown as ErrorCall with a one-frame call stack, others go to errorWithoutStackTrace, and both
 * kinds share one index text. A byte array is a single block of header and payload, and payload
 * copies go through copyPayload, which tests the count first.
 */
#include "Data/Array/Base.hpp"

#include <new>
#include <string>

namespace qz::Data::Array::Base {

namespace {
// The one frame of every error raised here: `error`, called in this module.
CallStack errorStack(int line) {
    return CallStack().push("error", SrcLoc{"array", "Data.Array.Base", "Data/Array/Base.cpp", line, 1, line, 1});
}
} // namespace

void negRangeError() {
    // Built once, on the first failure; __LINE__ is expanded here so the frame names this
    // function's line.
    static const CallStack cs = errorStack(__LINE__);
    throw ErrorCall("Negative range size", cs);
}

void negRange() { errorWithoutStackTrace("Negative range size"); }

namespace {
// n is a count and so excluded: i = 5, n = 3 gives "5 not in range [0..3)".
std::string indexErrorText(Int i, Int n) {
    return "Error in array index; " + std::to_string(i) + " not in range [0.." + std::to_string(n) + ")";
}
} // namespace

void badSafeIndex(Int i, Int n) { errorWithoutStackTrace(indexErrorText(i, n)); }

void indexError(Int i, Int n) {
    static const CallStack cs = errorStack(__LINE__);
    throw ErrorCall(indexErrorText(i, n), cs);
}

void arrEleBottomError() {
    static const CallStack cs = errorStack(__LINE__);
    throw ErrorCall("MArray: undefined array element", cs);
}

void safeScaleError(Int scale, Int n) {
    static const CallStack cs = errorStack(__LINE__);
    throw ErrorCall("Data.Array.Base.safe_scale: Overflow; scale: " + std::to_string(scale) + ", n: " + std::to_string(n), cs);
}

namespace detail {

static_assert(sizeof(Bytes) <= Bytes::kHeader, "the payload starts after the header");

Rc<Bytes> Bytes::allocate(Int size, bool zeroed) {
    // Must precede the cast below, which would turn a negative size into a huge unsigned one.
    if (size < 0) negRangeError();
    std::size_t total = kHeader + static_cast<std::size_t>(size);
    if (total < kHeader) throw std::bad_alloc();
    // malloc's alignment (16 on the target) puts the payload on a 16-byte boundary.
    void* mem = zeroed || size == 0 ? std::calloc(1, total) : std::malloc(total);
    if (!mem) throw std::bad_alloc();
    return Rc<Bytes>::adopt(new (mem) Bytes(size));
}

Rc<Bytes> Bytes::clone() const {
    // Zeroing would be wasted, since the copy overwrites the full payload.
    Rc<Bytes> b = allocate(size_, false);
    memcpy_thaw(*b, *this, static_cast<std::size_t>(size_));
    return b;
}

// The object was placed by hand in malloc or calloc memory, so it needs an explicit destructor
// call and free, not delete.
void Bytes::rcDestroy(Bytes* p) noexcept {
    p->~Bytes();
    std::free(p);
}

namespace {
void* copyPayload(Bytes& dst, const Bytes& src, std::size_t count, const char* name) {
    if (count > static_cast<std::size_t>(dst.size()) || count > static_cast<std::size_t>(src.size())) [[unlikely]]
        errorWithoutStackTrace(std::string(name) + ": byte count " + std::to_string(count) + " exceeds the byte arrays (" +
                               std::to_string(src.size()) + " to " + std::to_string(dst.size()) + ")");
    return std::memcpy(dst.data(), src.data(), count);
}
} // namespace

} // namespace detail

void* memcpy_freeze(detail::Bytes& dst, detail::Bytes& src, std::size_t count) {
    return detail::copyPayload(dst, src, count, "memcpy_freeze");
}

void* memcpy_thaw(detail::Bytes& dst, const detail::Bytes& src, std::size_t count) {
    return detail::copyPayload(dst, src, count, "memcpy_thaw");
}

} // namespace qz::Data::Array::Base
