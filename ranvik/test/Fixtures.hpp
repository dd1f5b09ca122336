#pragma once
// Generators in chosen states, built through 258-word seeds (index mod 256, carry mod the
// multiplier, as a saved state comes back).
#include "System/Random/MWC.hpp"

#include <cstdint>
#include <vector>

namespace ranvik_test {

using namespace qz::System::Random::MWC;
using qz::Int;
using qz::Word32;
using qz::Word64;

inline constexpr Word32 kA = 1540315826;

inline std::vector<Word32> stateWords(Word32 index, Word32 carry, std::vector<std::pair<int, Word32>> lags = {}) {
    std::vector<Word32> w(258, 0);
    for (auto [k, v] : lags) w[static_cast<std::size_t>(k)] = v;
    w[256] = index;
    w[257] = carry;
    return w;
}
inline Gen genAt(Word32 index, Word32 carry, std::vector<std::pair<int, Word32>> lags = {}) {
    return initialize(stateWords(index, carry, std::move(lags)));
}
// The state every worked example starts from: index 255, Q[0] = 1, Q[1] = 2, carry 0. Its first
// step yields a, its 64-bit draw a·2^32 + 2a.
inline Gen exampleGen() { return genAt(255, 0, {{0, 1}, {1, 2}}); }

inline std::vector<Word32> words(const Gen& g) { return std::vector<Word32>(g.words(), g.words() + 258); }

// A small deterministic source of test states (not the generator under test).
struct SplitMix {
    Word64 s;
    Word64 next() {
        Word64 z = (s += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
};

} // namespace ranvik_test
