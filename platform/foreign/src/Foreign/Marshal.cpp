/*
 * Turns element counts into checked byte sizes, allocates from the C heap, scoped blocks or pools,
 * and converts strings to and from C memory. Counts go through checkedBytes before they reach an
 * allocator or a length-based read, and a refused allocation leaves through outOfMemory as an
 * exception. The allocators raise a zero-byte request to a non-zero size, so a null result means
 * failure. The new* string functions encode into a temporary string first, and copyOut then moves
 * it to a block the caller frees.
 */
#include "Foreign/Marshal.hpp"

#include "Foreign/C/Error.hpp"
#include "Foreign/C/String.hpp"
#include "qz/Utf8.hpp"

#include <map>
#include <mutex>

namespace qz::Foreign::Marshal {

// The extra elements are added before the multiplication, so count 3, size 4 and extra 1 give 16
// bytes. Zero is a valid result.
std::size_t checkedBytes(const char* op, Int count, Int size, Int extra) {
    if (count < 0) error(std::string(op) + ": negative count");
    Int n, bytes;
    // The builtins report overflow instead of wrapping, and a failed addition skips the
    // multiplication, so n is used only when it is exact.
    if (__builtin_add_overflow(count, extra, &n) || __builtin_mul_overflow(n, size, &bytes))
        error(std::string(op) + ": size overflow");
    return std::size_t(bytes);
}

namespace {
[[noreturn]] void outOfMemory(const char* op) {
    throw IOException(IOErrorType::ResourceExhausted, op, "out of memory");
}
} // namespace

void* mallocBytes(Int n) {
    std::size_t b = checkedBytes("malloc", n, 1);
    void* p = std::malloc(b ? b : 1);
    if (!p) outOfMemory("malloc");
    return p;
}
void* callocBytes(Int n) {
    std::size_t b = checkedBytes("calloc", n, 1);
    void* p = std::calloc(b ? b : 1, 1);
    if (!p) outOfMemory("calloc");
    return p;
}
// A null p makes this a plain allocation. When the heap refuses, realloc leaves the old block
// untouched, so p is still the caller's to free after the exception.
void* reallocBytes(void* p, Int n) {
    std::size_t b = checkedBytes("realloc", n, 1);
    void* q = std::realloc(p, b ? b : 1);
    if (!q) outOfMemory("realloc");
    return q;
}
void free(void* p) noexcept { std::free(p); }

detail::Scoped::Scoped(std::size_t bytes, std::size_t align) {
    // Both size and alignment must fit the inline buffer; a small block with a stricter alignment
    // still goes to the heap. Here heap_ stays null, which makes the destructor's free a no-op.
    if (align <= alignof(std::max_align_t) && bytes <= sizeof small_) {
        p_ = small_;
        return;
    }
    std::size_t a = align < alignof(std::max_align_t) ? alignof(std::max_align_t) : align;
    // aligned_alloc wants a multiple of the alignment.
    std::size_t rounded = (bytes + a - 1) / a * a;
    // With a of 16, a 300-byte request is rounded up to 304. A zero-byte request gets here only
    // with a stricter alignment, and then takes one full alignment unit.
    heap_ = std::aligned_alloc(a, rounded ? rounded : a);
    if (!heap_) outOfMemory("alloca");
    p_ = heap_;
}
detail::Scoped::~Scoped() { std::free(heap_); }

// Copies of a Pool share one Blocks, so blocks not yet released by freeAll go when the last copy
// does.
struct Pool::Blocks {
    std::mutex m;
    std::map<void*, std::size_t> sizes;
    ~Blocks() {
        for (auto& [p, n] : sizes) std::free(p);
    }
};
Pool::Pool() : b_(std::make_shared<Blocks>()) {}
void* Pool::alloc(const char* op, std::size_t bytes) {
    void* p = std::malloc(bytes ? bytes : 1);
    if (!p) outOfMemory(op);
    std::lock_guard<std::mutex> lk(b_->m);
    b_->sizes.emplace(p, bytes);
    return p;
}
// The size recorded by alloc tells how much may be read from the old block. A pointer the pool did
// not hand out, null included, is refused before anything is allocated.
void* Pool::realloc(const char* op, void* p, std::size_t bytes) {
    std::size_t old;
    {
        // The lock must end with this scope, because alloc takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lk(b_->m);
        auto it = b_->sizes.find(p);
        if (it == b_->sizes.end()) error(std::string(op) + ": pointer not in pool");
        old = it->second;
    }
    // The old block stays: the caller may still hold its address, and it goes with the pool.
    void* q = alloc(op, bytes);
    // Copies the smaller size: growing from 8 to 20 bytes copies 8 and leaves the other 12
    // uninitialised.
    std::memcpy(q, p, old < bytes ? old : bytes);
    return q;
}
void Pool::freeAll() noexcept {
    std::lock_guard<std::mutex> lk(b_->m);
    for (auto& [p, n] : b_->sizes) std::free(p);
    // Forgetting the addresses keeps ~Blocks from freeing them a second time, and leaves the pool
    // empty but usable.
    b_->sizes.clear();
}
Pool newPool() { return Pool(); }
void freePool(Pool& p) noexcept { p.freeAll(); }

} // namespace qz::Foreign::Marshal

namespace qz::Foreign::C::String {

std::u32string peekCString(const char* p) { return fromUtf8(p); }
std::u32string peekCStringLen(const char* p, Int n) { return fromUtf8(std::string_view(p, Marshal::checkedBytes("peekCStringLen", n, 1))); }
std::u32string peekCAString(const char* p) { return peekCAStringLen(p, Int(std::strlen(p))); }
std::u32string peekCAStringLen(const char* p, Int n) {
    std::size_t len = Marshal::checkedBytes("peekCAStringLen", n, 1);
    std::u32string s;
    s.reserve(len);
    // Going through unsigned char keeps byte 0xE9 as U+00E9; a signed char would be negative and
    // widen to a huge value.
    for (std::size_t i = 0; i < len; ++i) s.push_back(Char(static_cast<unsigned char>(p[i])));
    return s;
}
std::u32string peekCWString(const wchar_t* p) { return peekCWStringLen(p, Int(std::wcslen(p))); }
std::u32string peekCWStringLen(const wchar_t* p, Int n) {
    std::size_t len = Marshal::checkedBytes("peekCWStringLen", n, 1);
    std::u32string s;
    s.reserve(len);
    for (std::size_t i = 0; i < len; ++i) s.push_back(Char(p[i]));
    return s;
}

std::string encodeForeign(std::u32string_view s) { return toUtf8(s); }
std::string encodeOneByte(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (Char c : s) out.push_back(c <= 0xFF ? char(c) : '?');
    return out;
}
std::wstring encodeWide(std::u32string_view s) {
    std::wstring out;
    out.reserve(s.size());
    for (Char c : s) out.push_back(wchar_t(c));
    return out;
}

namespace {
template <class Ch>
Ch* copyOut(const std::basic_string<Ch>& b) {
    // The extra element is the terminator, so three 4-byte characters take 16 bytes. mallocBytes
    // throws on failure, so p needs no null check.
    Ch* p = static_cast<Ch*>(Marshal::mallocBytes(Int(Marshal::checkedBytes("newCString", Int(b.size()), Int(sizeof(Ch)), 1))));
    std::memcpy(p, b.data(), b.size() * sizeof(Ch));
    p[b.size()] = Ch(0);
    return p;
}
} // namespace

char* newCString(std::u32string_view s) { return copyOut(encodeForeign(s)); }
// The length counts encoded bytes without the terminator, so U+00E9 alone gives 2.
CStringLen newCStringLen(std::u32string_view s) {
    std::string b = encodeForeign(s);
    return {copyOut(b), Int(b.size())};
}
char* newCAString(std::u32string_view s) { return copyOut(encodeOneByte(s)); }
CStringLen newCAStringLen(std::u32string_view s) {
    std::string b = encodeOneByte(s);
    return {copyOut(b), Int(b.size())};
}
wchar_t* newCWString(std::u32string_view s) { return copyOut(encodeWide(s)); }
CWStringLen newCWStringLen(std::u32string_view s) {
    std::wstring b = encodeWide(s);
    return {copyOut(b), Int(b.size())};
}

} // namespace qz::Foreign::C::String

namespace qz::Foreign::C::Error {
// errno is read only here, so a call made between the failure and this point could change which
// error is reported.
void throwErrno(const std::string& loc) { throw IOException::fromErrno(loc, errno); }
void throwErrnoPath(const std::string& loc, const std::string& path) { throw IOException::fromErrno(loc, errno, path); }
} // namespace qz::Foreign::C::Error
