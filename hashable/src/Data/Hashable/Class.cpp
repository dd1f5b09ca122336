/*
 * Computes the non-inline hashes of big numbers, text and byte strings by feeding their storage to
 * XXH3-64. Contiguous values take one call, salted through a seed that mixes in the byte length.
 * Lazy values instead run create, reset, update per chunk, update with the total, then digest on a
 * local state. Small Integers and Naturals bypass XXH3 and follow the machine-integer rule. No
 * state is shared between calls.
 */
#include "Data/Hashable/Class.hpp"

#include "Data/Hashable/FFI.hpp"
#include "Data/Hashable/XXH3.hpp"

namespace qz::Data::Hashable::Class {

namespace {

// The conversion keeps the 64-bit pattern, so a salt of -1 becomes the seed 2^64-1.
constexpr Word64 seedOf(Int salt) noexcept { return static_cast<Word64>(salt); }

// Rule S: one contiguous range of n bytes, the length mixed into the seed.
Int strictWithSalt(const void* p, Int n, Int salt) noexcept {
    return static_cast<Int>(FFI::unsafe_xxh3_64bit_withSeed_ptr(p, n, mixHash(seedOf(salt), static_cast<Word>(n))));
}
// With seed 0 and no length mixed in, this is not strictWithSalt at defaultSalt; the two results
// must not be swapped.
Int strictHash(const void* p, Int n) noexcept { return static_cast<Int>(FFI::unsafe_xxh3_64bit_withSeed_ptr(p, n, 0)); }

// The limb hash of a big number: XXH3 over the limb array as stored, seeded with
// mixHash(salt, byte length), in one call on the array itself.
Int limbHash(Int salt, const Orvik::Num::BigNat::BigNat_u& limbs) noexcept {
    // The length is in bytes, not limbs, and serves both the seed and the range read.
    const Int bytes = limbs.byteSize();
    const Word64 seed = mixHash(seedOf(salt), static_cast<Word>(bytes));
    return static_cast<Int>(qz_XXH3_64bits_withSeed_offset(limbs.bytes(), 0, static_cast<std::size_t>(bytes), seed));
}
// Wrapping negation, as on the 64-bit pattern.
constexpr Int negateWrapping(Int x) noexcept { return static_cast<Int>(Word(0) - static_cast<Word>(x)); }

} // namespace

// These three pass defaultSalt, while the ByteArray instance's hash below seeds with 0, so they
// are not substitutes for it.
Int hashPtr(const void* p, Int n) { return LowLevel::hashPtrWithSalt(p, n, defaultSalt); }
Int hashByteArray(const Data::Array::Byte::ByteArray& ba, Int off, Int len) {
    return LowLevel::hashByteArrayWithSalt(ba, off, len, defaultSalt);
}
Int hashByteArray(const Data::Text::Array::ByteArray& ba, Int off, Int len) {
    return LowLevel::hashByteArrayWithSalt(ba, off, len, defaultSalt);
}

// ---- big numbers ----------------------------------------------------------------------------

using Orvik::Num::Integer::Integer;
using Orvik::Num::Natural::Natural;

Int HashableInstance<Integer>::hashWithSalt(Int salt, const Integer& x) noexcept {
    if (x.isIS()) return hashInt(salt, x.smallInt());
    const Int h = limbHash(salt, x.bigNat());
    // The limbs hold only the magnitude, so the sign enters here: if 2^70 hashes to 7, -2^70
    // hashes to -7. Negating as a Word lets the minimum Int map to itself without signed overflow.
    return x.isIN() ? negateWrapping(h) : h;
}
Int HashableInstance<Integer>::hash(const Integer& x) noexcept {
    if (x.isIS()) return x.smallInt();
    // Big values start from defaultSalt, so here hash agrees with hashWithSalt(defaultSalt, x);
    // for a small value it does not, as 5 simply hashes to 5.
    const Int h = limbHash(defaultSalt, x.bigNat());
    return x.isIN() ? negateWrapping(h) : h;
}

Int HashableInstance<Natural>::hashWithSalt(Int salt, const Natural& x) noexcept {
    return x.isNS() ? hashInt(salt, static_cast<Int>(x.word())) : limbHash(salt, x.bigNat());
}
Int HashableInstance<Natural>::hash(const Natural& x) noexcept {
    // The word keeps its bit pattern, so 2^64-1 held as a word hashes to -1.
    return x.isNS() ? static_cast<Int>(x.word()) : limbHash(defaultSalt, x.bigNat());
}

Int HashableInstance<Orvik::Num::BigNat::BigNat>::hashWithSalt(Int salt, const Orvik::Num::BigNat::BigNat& x) noexcept {
    // There is no small case: a BigNat of 5 hashes its limb bytes, unlike a Natural of 5.
    return limbHash(salt, x.unBigNat);
}
Int HashableInstance<Orvik::Num::BigNat::BigNat>::hash(const Orvik::Num::BigNat::BigNat& x) noexcept {
    return limbHash(defaultSalt, x.unBigNat);
}

// ---- strict text and bytes --------------------------------------------------------------------

using StrictText = Data::Text::Internal::Text;

Int HashableInstance<StrictText>::hashWithSalt(Int salt, const StrictText& t) noexcept {
    // Only the slice is read, so equal texts at different offsets hash alike. The seed formula
    // repeats strictWithSalt's and has to stay in step with it.
    return static_cast<Int>(FFI::unsafe_xxh3_64bit_withSeed_ba(t.array, t.offset, t.length, mixHash(seedOf(salt), static_cast<Word>(t.length))));
}

Int HashableInstance<Data::ByteString::ByteString>::hashWithSalt(Int salt, const Data::ByteString::ByteString& bs) noexcept {
    return strictWithSalt(bs.data(), static_cast<Int>(bs.size()), salt);
}
Int HashableInstance<Data::ByteString::ByteString>::hash(const Data::ByteString::ByteString& bs) noexcept {
    return strictHash(bs.data(), static_cast<Int>(bs.size()));
}

Int HashableInstance<Data::ByteString::Short::ShortByteString>::hashWithSalt(
    Int salt, const Data::ByteString::Short::ShortByteString& s) noexcept {
    // Sharing the helper with ByteString gives both types the same hash for the same bytes.
    return strictWithSalt(s.data(), static_cast<Int>(s.size()), salt);
}
Int HashableInstance<Data::ByteString::Short::ShortByteString>::hash(const Data::ByteString::Short::ShortByteString& s) noexcept {
    return strictHash(s.data(), static_cast<Int>(s.size()));
}

Int HashableInstance<Data::Array::Byte::ByteArray>::hashWithSalt(Int salt, const Data::Array::Byte::ByteArray& ba) noexcept {
    return static_cast<Int>(FFI::unsafe_xxh3_64bit_withSeed_ba(ba, 0, ba.size(), mixHash(seedOf(salt), static_cast<Word>(ba.size()))));
}
Int HashableInstance<Data::Array::Byte::ByteArray>::hash(const Data::Array::Byte::ByteArray& ba) noexcept {
    return static_cast<Int>(FFI::unsafe_xxh3_64bit_withSeed_ba(ba, 0, ba.size(), 0));
}

// ---- lazy text and bytes: Rule L ------------------------------------------------------------
// A stream seeded with the salt, every chunk fed from its own storage in order, then the
// total byte count as an 8-byte word. Chunks are reached one at a time.

using LazyText = Data::Text::Internal::Lazy::Text;

Int HashableInstance<LazyText>::hashWithSalt(Int salt, const LazyText& t) {
    XXH3::XXH3_State st = XXH3::xxh3_64bit_createState();
    // The salt alone is the seed, because the total length is unknown until the last chunk has
    // been reached.
    XXH3::xxh3_64bit_reset_withSeed(st, seedOf(salt));
    Word64 total = 0;
    LazyText cur = t;
    while (cur.isChunk()) {
        const StrictText& c = cur.chunk();
        FFI::unsafe_xxh3_64bit_update_ba(st.address(), c.array, c.offset, c.length);
        total += static_cast<Word64>(c.length);
        LazyText next = cur.rest();
        // The current chunk is fed and counted before cur is replaced, since c may refer into what
        // cur holds.
        cur = std::move(next);
    }
    // Chunks "ab" and "c" feed the same stream as "abc": three bytes, then the word 3. An empty
    // text feeds just the word 0.
    XXH3::xxh3_64bit_update_w64(st, total);
    return static_cast<Int>(XXH3::xxh3_64bit_digest(st));
}
Int HashableInstance<LazyText>::hash(const LazyText& t) { return hashWithSalt(defaultSalt, t); }

using LazyBytes = Data::ByteString::Lazy::ByteString;

Int HashableInstance<LazyBytes>::hashWithSalt(Int salt, const LazyBytes& bs) {
    XXH3::XXH3_State st = XXH3::xxh3_64bit_createState();
    XXH3::xxh3_64bit_reset_withSeed(st, seedOf(salt));
    Word64 total = 0;
    for (const Data::ByteString::ByteString& c : bs.chunkList()) {
        XXH3::xxh3_64bit_update_bs(st, c);
        total += static_cast<Word64>(c.size());
    }
    XXH3::xxh3_64bit_update_w64(st, total);
    return static_cast<Int>(XXH3::xxh3_64bit_digest(st));
}
// The seed and the appended length make this differ from the strict hash of the same bytes, so
// lazy and strict keys are not interchangeable.
Int HashableInstance<LazyBytes>::hash(const LazyBytes& bs) { return hashWithSalt(defaultSalt, bs); }

} // namespace qz::Data::Hashable::Class
