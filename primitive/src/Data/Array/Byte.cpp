#include "Data/Array/Byte.hpp"

#include "qz/Exception.hpp"

#include <bit>
#include <cstdint>
#include <new>

namespace qz::Data::Array::Byte {

namespace {
constexpr std::size_t roundUp(std::size_t x, std::size_t a) { return (x + a - 1) & ~(a - 1); }
} // namespace

ByteArrayRep* ByteArrayRep::allocate(Int size, bool pinned, Int alignment) {
    if (size < 0 || alignment > (Int{1} << 30)) throw std::bad_array_new_length();
    std::size_t al = alignment <= 16 ? 16 : std::bit_ceil(static_cast<std::size_t>(alignment));
    // Bulk fills and copies run fastest from a cache-line boundary.
    if (size >= 64 && al < 64) al = 64;
    // The payload is aligned inside one plain allocation (which is 16-aligned), so that large
    // arrays come from the allocator's ordinary pool instead of its aligned path.
    std::size_t pad = al - 16;
    if (static_cast<std::size_t>(size) > (std::size_t{1} << 62) - sizeof(ByteArrayRep) - pad)
        throw std::bad_array_new_length();
    void* mem = ::operator new(sizeof(ByteArrayRep) + pad + static_cast<std::size_t>(size));
    auto* r = new (mem) ByteArrayRep;
    auto start = reinterpret_cast<std::uintptr_t>(mem) + sizeof(ByteArrayRep);
    r->data = reinterpret_cast<std::byte*>(roundUp(start, al));
    r->size = size;
    r->capacity = size;
    r->align = al;
    r->pinned = pinned;
    return r;
}

ByteArrayRep* ByteArrayRep::empty() noexcept {
    static ByteArrayRep* const e = [] {
        ByteArrayRep* r = allocate(0, false);
        r->rcRetain(); // never released: the shared empty array lives for the whole run
        return r;
    }();
    return e;
}

void ByteArrayRep::rcDestroy(ByteArrayRep* r) noexcept {
    r->~ByteArrayRep();
    ::operator delete(static_cast<void*>(r));
}

ByteArray::ByteArray() noexcept {
    ByteArrayRep* e = ByteArrayRep::empty();
    e->rcRetain();
    r_ = Rc<ByteArrayRep>::adopt(e);
    d_ = e->data;
}

bool operator==(const ByteArray& a, const ByteArray& b) noexcept {
    if (a.size() != b.size()) return false;
    return a.object() == b.object() ||
           std::memcmp(a.contents(), b.contents(), static_cast<std::size_t>(a.size())) == 0;
}

namespace {
ByteArray concatWith(const char* fn, const ByteArray* xs, std::size_t n) {
    Int total = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (__builtin_add_overflow(total, xs[i].size(), &total))
            error(std::string("Data.Array.Byte.") + fn + ": size overflow");
    if (total == 0) return ByteArray();
    ByteArrayRep* r = ByteArrayRep::allocate(total, false);
    std::byte* p = r->data;
    for (std::size_t i = 0; i < n; ++i) {
        std::memcpy(p, xs[i].contents(), static_cast<std::size_t>(xs[i].size()));
        p += xs[i].size();
    }
    return ByteArray(Rc<ByteArrayRep>::adopt(r));
}
} // namespace

ByteArray append(const ByteArray& a, const ByteArray& b) {
    ByteArray xs[2] = {a, b};
    return concatWith("appendByteArray", xs, 2);
}

ByteArray concat(const std::vector<ByteArray>& xs) { return concatWith("concatByteArray", xs.data(), xs.size()); }

ByteArray stimes(Int n, const ByteArray& a) {
    if (n < 0) error("Data.Array.Byte.stimes: negative multiplier");
    Int total;
    if (__builtin_mul_overflow(n, a.size(), &total)) error("Data.Array.Byte.stimes: size overflow");
    if (total == 0) return ByteArray();
    ByteArrayRep* r = ByteArrayRep::allocate(total, false);
    for (Int i = 0; i < n; ++i)
        std::memcpy(r->data + i * a.size(), a.contents(), static_cast<std::size_t>(a.size()));
    return ByteArray(Rc<ByteArrayRep>::adopt(r));
}

} // namespace qz::Data::Array::Byte
