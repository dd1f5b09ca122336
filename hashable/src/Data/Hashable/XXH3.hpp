#pragma once
// Seeded XXH3-64 over byte sequences, in one shot or as a stream. Values are fed least
// significant byte first, so every hash here is the same on any machine.
//
// One-shot forms over a byte array or a byte string check the range against the value's
// size and raise an error for a range outside it; the raw-address form trusts its caller.
#include "Data/Array/Byte.hpp"
#include "Data/ByteString.hpp"
#include "Data/Hashable/FFI.hpp"
#include "Data/Text/Array.hpp"
#include "qz/Types.hpp"

#include <cstddef>
#include <memory>

namespace qz::Data::Hashable::XXH3 {

// A streaming state: xxHash's state record in a 64-byte-aligned block of its own. It belongs to
// the computation that created it; moving it hands it on, copying is not possible.
class XXH3_State {
public:
    XXH3_State(XXH3_State&&) noexcept = default;
    XXH3_State& operator=(XXH3_State&&) noexcept = default;
    // The address of the record, as the C side takes it.
    void* address() noexcept { return p_.get(); }
    const void* address() const noexcept { return p_.get(); }

private:
    friend XXH3_State xxh3_64bit_createState();
    struct Free {
        void operator()(void* p) const noexcept;
    };
    explicit XXH3_State(void* p) noexcept : p_(p) {}
    std::unique_ptr<void, Free> p_;
};

// A new state, allocated and initialised; reset it before the first update.
XXH3_State xxh3_64bit_createState();
// Starts a new stream with this seed.
void xxh3_64bit_reset_withSeed(XXH3_State& st, Word64 seed) noexcept;
void xxh3_64bit_update_bs(XXH3_State& st, const ByteString::ByteString& bs) noexcept;
void xxh3_64bit_update_ba(XXH3_State& st, const Data::Array::Byte::ByteArray& ba, Int off, Int len);
void xxh3_64bit_update_ba(XXH3_State& st, const Data::Text::Array::ByteArray& ba, Int off, Int len);
void xxh3_64bit_update_w64(XXH3_State& st, Word64 v) noexcept;
void xxh3_64bit_update_w32(XXH3_State& st, Word32 v) noexcept;
// The hash of everything fed since the last reset; the stream may go on afterwards.
Word64 xxh3_64bit_digest(const XXH3_State& st) noexcept;

// One shot. The address form is an action on the caller's memory; a negative length raises.
Word64 xxh3_64bit_withSeed_ptr(const void* p, Int len, Word64 seed);
inline Word64 xxh3_64bit_withSeed_bs(const ByteString::ByteString& bs, Word64 seed) noexcept {
    return FFI::unsafe_xxh3_64bit_withSeed_ptr(bs.data(), static_cast<Int>(bs.size()), seed);
}
Word64 xxh3_64bit_withSeed_ba(const Data::Array::Byte::ByteArray& ba, Int off, Int len, Word64 seed);
Word64 xxh3_64bit_withSeed_ba(const Data::Text::Array::ByteArray& ba, Int off, Int len, Word64 seed);
inline Word64 xxh3_64bit_withSeed_w64(Word64 v, Word64 seed) noexcept { return FFI::unsafe_xxh3_64bit_withSeed_u64(v, seed); }
inline Word64 xxh3_64bit_withSeed_w32(Word32 v, Word64 seed) noexcept { return FFI::unsafe_xxh3_64bit_withSeed_u32(v, seed); }

namespace detail {
// Raises unless 0 <= off, 0 <= len and off + len <= size.
void checkRange(const char* who, Int off, Int len, Int size);
} // namespace detail

} // namespace qz::Data::Hashable::XXH3
