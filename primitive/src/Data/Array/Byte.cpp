/*
 * Joins or repeats byte arrays in two passes: the total size is summed or multiplied with overflow
 * checks, then a single allocation of that size is filled piece by piece. A total of 0 returns a
 * default ByteArray before anything is allocated.
 */
#include "Data/Array/Byte.hpp"

#include "qz/Exception.hpp"

#include <cstring>
#include <string>

namespace qz::Data::Array::Byte {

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
    // Tested before the multiplication, since a negative n with an empty array gives total 0 and
    // would otherwise return an empty result.
    if (n < 0) error("Data.Array.Byte.stimes: negative multiplier");
    Int total;
    if (__builtin_mul_overflow(n, a.size(), &total)) error("Data.Array.Byte.stimes: size overflow");
    if (total == 0) return ByteArray();
    ByteArrayRep* r = ByteArrayRep::allocate(total, false);
    // With n = 3 and 4 bytes in a, the copies start at 0, 4 and 8 of 12.
    for (Int i = 0; i < n; ++i)
        std::memcpy(r->data + i * a.size(), a.contents(), static_cast<std::size_t>(a.size()));
    return ByteArray(Rc<ByteArrayRep>::adopt(r));
}

} // namespace qz::Data::Array::Byte
