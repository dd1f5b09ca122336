#include "qz/ByteArray.hpp"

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

} // namespace qz::Data::Array::Byte
