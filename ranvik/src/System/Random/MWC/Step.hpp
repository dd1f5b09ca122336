#pragma once
// The lag-256 multiply-with-carry step over the generator's 258 words: lags 0..255, then the
// index of the lag last replaced, then the carry.
#include "qz/Types.hpp"

namespace qz::System::Random::MWC {

inline constexpr Int ioff = 256;
inline constexpr Int coff = 257;
inline constexpr Word32 mwcMultiplier = 1540315826; // 0x5BCF5AB2

namespace detail {

struct Out {
    Word32 x, c;
};
// t = a·lag + c never exceeds 2^63; x = lo + hi (mod 2^32), and a wrap bumps both by one, so
// that t = c'·(2^32 - 1) + x.
inline Out mwc(Word32 lag, Word32 c) noexcept {
    Word64 t = Word64{mwcMultiplier} * lag + c;
    Word32 c1 = static_cast<Word32>(t >> 32);
    Word32 x = static_cast<Word32>(t) + c1;
    if (x < c1) {
        ++x;
        ++c1;
    }
    return {x, c1};
}

inline Word32 step(Word32* q) noexcept {
    Word32 i = (q[ioff] + 1) & 255;
    Out o = mwc(q[i], q[coff]);
    q[i] = o.x;
    q[ioff] = i;
    q[coff] = o.c;
    return o.x;
}

// Two steps with one read and one write of the index and carry; the first output is high.
inline Word64 step2(Word32* q) noexcept {
    Word32 i = (q[ioff] + 1) & 255;
    Word32 j = (i + 1) & 255;
    Out o1 = mwc(q[i], q[coff]);
    q[i] = o1.x;
    Out o2 = mwc(q[j], o1.c);
    q[j] = o2.x;
    q[ioff] = j;
    q[coff] = o2.c;
    return (Word64{o1.x} << 32) | o2.x;
}

} // namespace detail
} // namespace qz::System::Random::MWC
