/*
 * Builds, joins, indexes and renders immutable byte arrays that handles share by reference count.
 * A non-empty result gets its block from allocate, either in the copying constructor or through
 * create, and destroy takes that block back when the last handle lets go. An empty result owns no
 * block: its handle keeps size 0 and points at emptyByte_, so nothing is counted or released for
 * it. The joining functions work out the full size first and then fill a single block, but hand
 * back an existing handle when one operand alone makes up the result.
 */
#include "Data/ByteString/Short.hpp"

#include "qz/Exception.hpp"

#include <algorithm>
#include <cstdint>
#include <new>

namespace qz::Data::ByteString::Short {

const Word8 ShortByteString::emptyByte_[1] = {};

// The header is added before the check, so the limit covers the whole block and n itself then fits
// the signed cast. The pointer returned is the first byte after the header, which is what a handle
// stores.
Word8* ShortByteString::allocate(std::size_t n) {
    std::size_t total;
    if (__builtin_add_overflow(n, headerSize, &total) || total > static_cast<std::size_t>(PTRDIFF_MAX))
        error("Data.ByteString.Short.create: size overflow");
    return Block::Payload::allocateUnpinned(static_cast<Int>(n))->bytes();
}

// Steps back over the header to find the block again, so p must be the start of a block's bytes.
// The destructor tests the size first, which keeps emptyByte_ from ever arriving here.
void ShortByteString::destroy(const Word8* p) noexcept {
    Block::Payload::rcDestroy(reinterpret_cast<Block::Payload*>(const_cast<Word8*>(p) - headerSize));
}

ShortByteString::ShortByteString(const Word8* p, std::size_t n) {
    // Returning early leaves the default members in place, and p may then be null, as the data
    // pointer of an empty vector can be.
    if (n == 0) return;
    Word8* d = allocate(n);
    std::memcpy(d, p, n);
    p_ = d;
    n_ = n;
}

ShortByteString pack(const std::vector<Word8>& bytes) { return ShortByteString(bytes.data(), bytes.size()); }
std::vector<Word8> unpack(const ShortByteString& s) { return std::vector<Word8>(s.begin(), s.end()); }
ShortByteString toShort(const Data::ByteString::ByteString& bs) { return ShortByteString(bs.data(), bs.size()); }
Data::ByteString::ByteString fromShort(const ShortByteString& s) { return Data::ByteString::ByteString(s.data(), s.size()); }

Word8 index(const ShortByteString& s, Int i) {
    // The sign is tested first because the cast below turns -1 into a huge unsigned number, which
    // would be reported as too large.
    if (i < 0) error("Data.ByteString.Short.index: negative index: " + std::to_string(i));
    if (static_cast<Word>(i) >= s.size())
        error("Data.ByteString.Short.index: index too large: " + std::to_string(i) + ", length = " + std::to_string(s.size()));
    return s.data()[i];
}

std::optional<Word8> indexMaybe(const ShortByteString& s, Int i) {
    if (i < 0 || static_cast<Word>(i) >= s.size()) return std::nullopt;
    return s.data()[i];
}

namespace {
[[noreturn]] void overflow(const char* op) { error(std::string("Data.ByteString.Short.") + op + ": size overflow"); }
constexpr std::size_t maxSize = static_cast<std::size_t>(INT64_MAX);
} // namespace

ShortByteString append(const ShortByteString& a, const ShortByteString& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    std::size_t n = a.size() + b.size(); // each fits in memory, so the sum cannot wrap
    if (n > maxSize) overflow("append");
    return ShortByteString::create(n, [&](Word8* p) {
        std::memcpy(p, a.data(), a.size());
        std::memcpy(p + a.size(), b.data(), b.size());
    });
}

// The first pass adds up the sizes and remembers the last non-empty element, and the second
// copies. For "", "ab", "" the count is 1, so the result shares the block of "ab" and nothing is
// copied.
ShortByteString concat(std::span<const ShortByteString> xs) {
    std::size_t n = 0;
    const ShortByteString* only = nullptr;
    std::size_t nonEmpty = 0;
    for (const ShortByteString& x : xs) {
        if (x.empty()) continue;
        // Checked at each addition, because one handle may occur many times in xs and the total
        // can then exceed what memory could hold.
        if (__builtin_add_overflow(n, x.size(), &n) || n > maxSize) overflow("concat");
        only = &x;
        ++nonEmpty;
    }
    if (nonEmpty == 0) return ShortByteString();
    if (nonEmpty == 1) return *only;
    return ShortByteString::create(n, [&](Word8* p) {
        for (const ShortByteString& x : xs) {
            if (x.empty()) continue;
            std::memcpy(p, x.data(), x.size());
            p += x.size();
        }
    });
}

ShortByteString replicate(Int n, const ShortByteString& s) {
    // With n <= 0 gone, the cast to an unsigned size below keeps its value. For n = 3 and "ab" the
    // total is 6 and the copies start at offsets 0, 2 and 4.
    if (n <= 0 || s.empty()) return ShortByteString();
    if (n == 1) return s;
    std::size_t total;
    if (__builtin_mul_overflow(static_cast<std::size_t>(n), s.size(), &total) || total > maxSize)
        overflow("replicate");
    return ShortByteString::create(total, [&](Word8* p) {
        for (Int i = 0; i < n; ++i) std::memcpy(p + static_cast<std::size_t>(i) * s.size(), s.data(), s.size());
    });
}

std::string show(const ShortByteString& s) {
    // Same literal as the strict byte string over the same bytes, without copying them.
    return Data::ByteString::show(Data::ByteString::unsafeFromForeign(s.data(), s.size()));
}

} // namespace qz::Data::ByteString::Short

namespace qz {
void ShowInstance<Data::ByteString::Short::ShortByteString>::showsPrec(
    Int d, const Data::ByteString::Short::ShortByteString& x, String& out) {
    // The wrapper is a temporary over the bytes of x, so x has to stay alive just for this call.
    // Passing d on keeps the treatment of precedence the same as for strict byte strings.
    ShowInstance<Data::ByteString::ByteString>::showsPrec(
        d, Data::ByteString::unsafeFromForeign(x.data(), x.size()), out);
}
} // namespace qz
