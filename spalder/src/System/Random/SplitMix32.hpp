#pragma once
// SplitMix over 32-bit state: the generator of System/Random/SplitMix.hpp with a 32-bit seed
// and an odd 32-bit gamma and the 32-bit MurmurHash3 mixers. Wider draws (64-bit words, Int,
// Double, 64-bit bounds) take two steps, the first output in the high half. All arithmetic is
// modulo 2^32.
#include "Control/Vesk.hpp"
#include "Data/Typeable.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/IORef.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <bit>
#include <tuple>
#include <utility>

namespace qz::System::Random::SplitMix32 {

using Orvik::Num::Integer::Integer;

struct SMGen {
    Word32 seed;
    Word32 gamma;
    friend constexpr bool operator==(const SMGen&, const SMGen&) = default;
};

constexpr Word32 mix32(Word32 z) noexcept {
    z = (z ^ (z >> 16)) * 0x85ebca6bU;
    z = (z ^ (z >> 13)) * 0xc2b2ae35U;
    return z ^ (z >> 16);
}
// Any word to an odd gamma with at least 12 bit transitions.
constexpr Word32 mixGamma(Word32 z) noexcept {
    z = (z ^ (z >> 16)) * 0x69ad6ccbU;
    z = (z ^ (z >> 13)) * 0xcd9ab5b3U;
    z = (z ^ (z >> 16)) | 1;
    if (std::popcount(static_cast<Word32>(z ^ (z >> 1))) < 12) z ^= 0xaaaaaaaaU;
    return z;
}

constexpr SMGen mkSMGen(Word32 s) noexcept { return SMGen{mix32(s), mixGamma(s + 0x9e3779b9U)}; }
constexpr SMGen seedSMGen(Word32 seed, Word32 gamma) noexcept { return SMGen{seed, gamma | 1}; }
constexpr SMGen seedSMGen_(std::pair<Word32, Word32> sg) noexcept { return seedSMGen(sg.first, sg.second); }
constexpr std::pair<Word32, Word32> unseedSMGen(SMGen g) noexcept { return {g.seed, g.gamma}; }

constexpr std::pair<Word32, SMGen> nextWord32(SMGen g) noexcept {
    const Word32 s = g.seed + g.gamma;
    return {mix32(s), SMGen{s, g.gamma}};
}
constexpr std::tuple<Word32, Word32, SMGen> nextTwoWord32(SMGen g) noexcept {
    auto [a, g1] = nextWord32(g);
    auto [b, g2] = nextWord32(g1);
    return {a, b, g2};
}
constexpr std::pair<Word64, SMGen> nextWord64(SMGen g) noexcept {
    auto [a, b, g2] = nextTwoWord32(g);
    return {(Word64{a} << 32) | b, g2};
}
constexpr std::pair<Int, SMGen> nextInt(SMGen g) noexcept {
    auto [w, g1] = nextWord64(g);
    return {static_cast<Int>(w), g1};
}
constexpr std::pair<Double, SMGen> nextDouble(SMGen g) noexcept {
    auto [w, g1] = nextWord64(g);
    return {static_cast<Double>(w >> 11) * 0x1p-53, g1};
}
// One step: a multiple of 2^-24 in [0, 1).
constexpr std::pair<Float, SMGen> nextFloat(SMGen g) noexcept {
    auto [w, g1] = nextWord32(g);
    return {static_cast<Float>(w >> 8) * 0x1p-24f, g1};
}

constexpr std::pair<SMGen, SMGen> splitSMGen(SMGen g) noexcept {
    const Word32 s1 = g.seed + g.gamma;
    const Word32 s2 = s1 + g.gamma;
    return {SMGen{s2, g.gamma}, SMGen{mix32(s1), mixGamma(s2)}};
}

// Uniform in [0, r], one step per attempt (r = 0 masks with 1).
constexpr std::pair<Word32, SMGen> bitmaskWithRejection32_(Word32 r, SMGen g) noexcept {
    const Word32 mask = ~Word32{0} >> std::countl_zero(r | 1);
    Word32 s = g.seed;
    for (;;) {
        s += g.gamma;
        const Word32 x = mix32(s) & mask;
        if (x <= r) return {x, SMGen{s, g.gamma}};
    }
}
// Uniform in [0, r], one 64-bit draw per attempt; unlike the 64-bit generator, r = 0 masks
// with 1 here.
constexpr std::pair<Word64, SMGen> bitmaskWithRejection64_(Word64 r, SMGen g) noexcept {
    const Word64 mask = ~Word64{0} >> std::countl_zero(r | 1);
    for (;;) {
        auto [w, g1] = nextWord64(g);
        g = g1;
        if ((w & mask) <= r) return {w & mask, g};
    }
}

namespace detail {
[[noreturn]] void bitmaskWithRejection32Zero();
[[noreturn]] void bitmaskWithRejection64Zero();
} // namespace detail

inline std::pair<Word32, SMGen> bitmaskWithRejection32(Word32 n, SMGen g) {
    if (n == 0) detail::bitmaskWithRejection32Zero();
    return bitmaskWithRejection32_(n - 1, g);
}
inline std::pair<Word64, SMGen> bitmaskWithRejection64(Word64 n, SMGen g) {
    if (n == 0) detail::bitmaskWithRejection64Zero();
    return bitmaskWithRejection64_(n - 1, g);
}

// Digits of 32 bits, most significant first.
std::pair<Integer, SMGen> nextInteger(const Integer& lo, const Integer& hi, SMGen g);

// mkSMGen of the entropy word folded to 32 bits (low half xor high half), on every call.
SMGen initSMGen();
// The 32-bit process-wide generator, independent of the 64-bit one.
const IORef<SMGen>& theSMGen();
SMGen newSMGen();

} // namespace qz::System::Random::SplitMix32

template <>
struct qz::ShowInstance<qz::System::Random::SplitMix32::SMGen>
    : qz::ShowDefaults<qz::System::Random::SplitMix32::SMGen> {
    static void showsPrec(Int d, const qz::System::Random::SplitMix32::SMGen& g, String& out);
};
template <>
struct qz::ReadInstance<qz::System::Random::SplitMix32::SMGen>
    : qz::ReadDefaults<qz::System::Random::SplitMix32::SMGen> {
    static ReadS<qz::System::Random::SplitMix32::SMGen> readsPrec(Int d, std::u32string_view s);
};
template <>
struct qz::Control::Vesk::NFDataInstance<qz::System::Random::SplitMix32::SMGen> {
    static void rnf(const qz::System::Random::SplitMix32::SMGen&) noexcept {}
};
QZ_TYPEABLE(qz::System::Random::SplitMix32::SMGen, "spalder", "System.Random.SplitMix32", "SMGen")
