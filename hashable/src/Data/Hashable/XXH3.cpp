/*
 * Puts range checks in front of the unchecked FFI entries and manages the memory of the streaming
 * state. A stream is created, reset with a seed, fed by updates and then digested, and its
 * progress lives in the one record that these calls reach by address. The one-shot forms keep no
 * state.
 */
#include "Data/Hashable/XXH3.hpp"

#include "qz/Exception.hpp"

#include <cstdlib>
#include <new>
#include <string>

namespace qz::Data::Hashable::FFI {

Int unsafe_xxh3_sizeof_state() noexcept {
    // Function-local static: the C side is asked on the first call and later calls reuse the
    // answer.
    static const Int size = static_cast<Int>(qz_XXH3_sizeof_state_s());
    return size;
}

} // namespace qz::Data::Hashable::FFI

namespace qz::Data::Hashable::XXH3 {

namespace {
constexpr std::size_t stateAlignment = 64;
}

// The block came from the aligned operator new, so it must go back through the aligned delete with
// the same alignment.
void XXH3_State::Free::operator()(void* p) const noexcept { ::operator delete(p, std::align_val_t{stateAlignment}); }

XXH3_State xxh3_64bit_createState() {
    const auto size = static_cast<std::size_t>(FFI::unsafe_xxh3_sizeof_state());
    // If the allocation throws, no state exists yet; once it succeeds the unique_ptr owns the
    // block.
    XXH3_State st(::operator new(size, std::align_val_t{stateAlignment}));
    FFI::unsafe_xxh3_initState(st.address());
    return st;
}

void xxh3_64bit_reset_withSeed(XXH3_State& st, Word64 seed) noexcept {
    FFI::unsafe_xxh3_64bit_reset_withSeed(st.address(), seed);
}

void xxh3_64bit_update_bs(XXH3_State& st, const ByteString::ByteString& bs) noexcept {
    FFI::unsafe_xxh3_64bit_update_ptr(st.address(), bs.data(), static_cast<Int>(bs.size()));
}

void xxh3_64bit_update_ba(XXH3_State& st, const Data::Array::Byte::ByteArray& ba, Int off, Int len) {
    // Checked before the record is touched, so a call that raises leaves the stream as it was.
    detail::checkRange("Data.Hashable.XXH3.xxh3_64bit_update_ba", off, len, ba.size());
    FFI::unsafe_xxh3_64bit_update_ba(st.address(), ba, off, len);
}

void xxh3_64bit_update_ba(XXH3_State& st, const Data::Text::Array::ByteArray& ba, Int off, Int len) {
    detail::checkRange("Data.Hashable.XXH3.xxh3_64bit_update_ba", off, len, ba.size());
    FFI::unsafe_xxh3_64bit_update_ba(st.address(), ba, off, len);
}

void xxh3_64bit_update_w64(XXH3_State& st, Word64 v) noexcept { FFI::unsafe_xxh3_64bit_update_u64(st.address(), v); }
void xxh3_64bit_update_w32(XXH3_State& st, Word32 v) noexcept { FFI::unsafe_xxh3_64bit_update_u32(st.address(), v); }

Word64 xxh3_64bit_digest(const XXH3_State& st) noexcept { return FFI::unsafe_xxh3_64bit_digest(st.address()); }

Word64 xxh3_64bit_withSeed_ptr(const void* p, Int len, Word64 seed) {
    // A negative length cast to size_t would become huge: -1 turns into 2^64 - 1.
    if (len < 0) qz::error("Data.Hashable.XXH3.xxh3_64bit_withSeed_ptr: negative length " + std::to_string(len));
    return FFI::unsafe_xxh3_64bit_withSeed_ptr(p, len, seed);
}

Word64 xxh3_64bit_withSeed_ba(const Data::Array::Byte::ByteArray& ba, Int off, Int len, Word64 seed) {
    detail::checkRange("Data.Hashable.XXH3.xxh3_64bit_withSeed_ba", off, len, ba.size());
    return FFI::unsafe_xxh3_64bit_withSeed_ba(ba, off, len, seed);
}

Word64 xxh3_64bit_withSeed_ba(const Data::Text::Array::ByteArray& ba, Int off, Int len, Word64 seed) {
    detail::checkRange("Data.Hashable.XXH3.xxh3_64bit_withSeed_ba", off, len, ba.size());
    return FFI::unsafe_xxh3_64bit_withSeed_ba(ba, off, len, seed);
}

namespace detail {
void checkRange(const char* who, Int off, Int len, Int size) {
    // Comparing len with size - off avoids the sum off + len, which could overflow. The earlier
    // off > size test keeps that difference from going negative. With size 4, (1, 3) and the empty
    // range (4, 0) pass, while (2, 3) raises because 3 > 2.
    if (off < 0 || len < 0 || off > size || len > size - off)
        qz::error(std::string(who) + ": range [" + std::to_string(off) + ", +" + std::to_string(len) +
                  ") outside an array of " + std::to_string(size) + " bytes");
}
} // namespace detail

} // namespace qz::Data::Hashable::XXH3
