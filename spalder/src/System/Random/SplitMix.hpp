#pragma once
// SplitMix64: a pure, splittable generator of a 64-bit seed and an odd 64-bit gamma. Every draw
// returns its output beside the successor generator; a step adds the gamma to the seed and
// mixes the new seed into the output, so the gamma never changes along one sequence.
// `splitSMGen` gives two generators: the first is this one two steps on, the second has a new
// seed and a new gamma.
//
//   auto g = mkSMGen(42);
//   auto [w, g1] = nextWord64(g);        // g is unchanged
//   auto [a, b] = splitSMGen(g1);
//
// All arithmetic is modulo 2^64. The constructor takes any gamma; every other maker keeps it
// odd (the text form reads back only odd gammas). The draws are inline: a chain of them costs
// what the add and the mix cost on a bare word.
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

namespace qz::System::Random::SplitMix {

using Orvik::Num::Integer::Integer;

struct SMGen {
    Word64 seed;
    Word64 gamma;
    friend constexpr bool operator==(const SMGen&, const SMGen&) = default;
};

// The MurmurHash3 finaliser.
constexpr Word64 mix64(Word64 z) noexcept {
    z = (z ^ (z >> 33)) * 0xff51afd7ed558ccdULL;
    z = (z ^ (z >> 33)) * 0xc4ceb9fe1a85ec53ULL;
    return z ^ (z >> 33);
}
// Any word to an odd gamma with at least 24 bit transitions.
constexpr Word64 mixGamma(Word64 z) noexcept {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z = (z ^ (z >> 31)) | 1;
    if (std::popcount(z ^ (z >> 1)) < 24) z ^= 0xaaaaaaaaaaaaaaaaULL;
    return z;
}

constexpr SMGen mkSMGen(Word64 s) noexcept { return SMGen{mix64(s), mixGamma(s + 0x9e3779b97f4a7c15ULL)}; }
constexpr SMGen seedSMGen(Word64 seed, Word64 gamma) noexcept { return SMGen{seed, gamma | 1}; }
constexpr SMGen seedSMGen_(std::pair<Word64, Word64> sg) noexcept { return seedSMGen(sg.first, sg.second); }
constexpr std::pair<Word64, Word64> unseedSMGen(SMGen g) noexcept { return {g.seed, g.gamma}; }

constexpr std::pair<Word64, SMGen> nextWord64(SMGen g) noexcept {
    const Word64 s = g.seed + g.gamma;
    return {mix64(s), SMGen{s, g.gamma}};
}
constexpr std::pair<Word32, SMGen> nextWord32(SMGen g) noexcept {
    auto [w, g1] = nextWord64(g);
    return {static_cast<Word32>(w), g1};
}
// Both halves of one step, the high half first.
constexpr std::tuple<Word32, Word32, SMGen> nextTwoWord32(SMGen g) noexcept {
    auto [w, g1] = nextWord64(g);
    return {static_cast<Word32>(w >> 32), static_cast<Word32>(w), g1};
}
constexpr std::pair<Int, SMGen> nextInt(SMGen g) noexcept {
    auto [w, g1] = nextWord64(g);
    return {static_cast<Int>(w), g1};
}
// A multiple of 2^-53 in [0, 1).
constexpr std::pair<Double, SMGen> nextDouble(SMGen g) noexcept {
    auto [w, g1] = nextWord64(g);
    return {static_cast<Double>(w >> 11) * 0x1p-53, g1};
}
// A multiple of 2^-24 in [0, 1), from the low 32 bits.
constexpr std::pair<Float, SMGen> nextFloat(SMGen g) noexcept {
    auto [w, g1] = nextWord64(g);
    return {static_cast<Float>(static_cast<Word32>(w) >> 8) * 0x1p-24f, g1};
}

constexpr std::pair<SMGen, SMGen> splitSMGen(SMGen g) noexcept {
    const Word64 s1 = g.seed + g.gamma;
    const Word64 s2 = s1 + g.gamma;
    return {SMGen{s2, g.gamma}, SMGen{mix64(s1), mixGamma(s2)}};
}

// Uniform in [0, r]: the low 32 bits of each step masked to r's width (r = 0 masks with 1),
// drawn again while above r.
constexpr std::pair<Word32, SMGen> bitmaskWithRejection32_(Word32 r, SMGen g) noexcept {
    const Word32 mask = ~Word32{0} >> std::countl_zero(r | 1);
    Word64 s = g.seed;
    for (;;) {
        s += g.gamma;
        const Word32 x = static_cast<Word32>(mix64(s)) & mask;
        if (x <= r) return {x, SMGen{s, g.gamma}};
    }
}
// Uniform in [0, r]: each step masked to r's own width (r = 0 masks with 0, so one step).
constexpr std::pair<Word64, SMGen> bitmaskWithRejection64_(Word64 r, SMGen g) noexcept {
    const int lz = std::countl_zero(r);
    const Word64 mask = lz == 64 ? 0 : ~Word64{0} >> lz;
    Word64 s = g.seed;
    for (;;) {
        s += g.gamma;
        const Word64 x = mix64(s) & mask;
        if (x <= r) return {x, SMGen{s, g.gamma}};
    }
}

namespace detail {
[[noreturn]] void bitmaskWithRejection32Zero();
[[noreturn]] void bitmaskWithRejection64Zero();
} // namespace detail

// Uniform in [0, n - 1]; n = 0 raises "bitmaskWithRejection32 0" (and its 64-bit twin).
inline std::pair<Word32, SMGen> bitmaskWithRejection32(Word32 n, SMGen g) {
    if (n == 0) detail::bitmaskWithRejection32Zero();
    return bitmaskWithRejection32_(n - 1, g);
}
inline std::pair<Word64, SMGen> bitmaskWithRejection64(Word64 n, SMGen g) {
    if (n == 0) detail::bitmaskWithRejection64Zero();
    return bitmaskWithRejection64_(n - 1, g);
}

// Uniform in the closed interval between the bounds, given in either order; equal bounds take
// no step. Digits of 64 bits, most significant first.
std::pair<Integer, SMGen> nextInteger(const Integer& lo, const Integer& hi, SMGen g);

// A generator from one entropy request (`splitmix_init`), on every call.
SMGen initSMGen();
// The process-wide generator, created on first demand from one entropy request.
const IORef<SMGen>& theSMGen();
// Splits the shared generator in one atomic update: the first half stays, the second is
// returned.
SMGen newSMGen();

} // namespace qz::System::Random::SplitMix

// "SMGen 1 3"; "(SMGen 1 3)" from precedence 11.
template <>
struct qz::ShowInstance<qz::System::Random::SplitMix::SMGen> : qz::ShowDefaults<qz::System::Random::SplitMix::SMGen> {
    static void showsPrec(Int d, const qz::System::Random::SplitMix::SMGen& g, String& out);
};
// The shown form; generators with an even gamma do not read.
template <>
struct qz::ReadInstance<qz::System::Random::SplitMix::SMGen> : qz::ReadDefaults<qz::System::Random::SplitMix::SMGen> {
    static ReadS<qz::System::Random::SplitMix::SMGen> readsPrec(Int d, std::u32string_view s);
};
template <>
struct qz::Control::Vesk::NFDataInstance<qz::System::Random::SplitMix::SMGen> {
    static void rnf(const qz::System::Random::SplitMix::SMGen&) noexcept {}
};
QZ_TYPEABLE(qz::System::Random::SplitMix::SMGen, "spalder", "System.Random.SplitMix", "SMGen")
