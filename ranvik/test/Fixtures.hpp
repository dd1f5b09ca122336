#pragma once
// Generators in chosen states, built through 258-word seeds (index mod 256, carry mod the
// multiplier, as a saved state comes back).
#include "Numeric/SpecFunctions/Internal.hpp"
#include "System/Random/MWC.hpp"
#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <cstdint>
#include <deque>
#include <string>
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

using qz_test::errorOf;

// A stateful generator that yields scripted words first (64- and 32-bit ones each from their
// own queue) and then words of a SplitMix stream, counting every draw.
struct Scripted {
    std::deque<Word64> w64;
    std::deque<Word32> w32;
    SplitMix rest{12345};
    int n64 = 0, n32 = 0;
};
// The word whose unit double (over 2^64, plus 2^-65) is nearest x in [0, 1).
inline Word64 wordFor(double x) { return static_cast<Word64>(x * 0x1p64); }

// The chance of a chi-square statistic at least as large as the one of these counts against
// these probabilities (cells with expectation below 5 merged into their neighbour). With a
// fixed seed the figure is fixed too: a test asks only that it not be absurdly small.
inline double chiSquarePValue(const std::vector<long>& counts, const std::vector<double>& probs) {
    long total = 0;
    for (long c : counts) total += c;
    double stat = 0, accO = 0, accE = 0;
    int cells = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        accO += static_cast<double>(counts[i]);
        accE += probs[i] * static_cast<double>(total);
        if (accE >= 5 || i + 1 == counts.size()) {
            stat += (accO - accE) * (accO - accE) / accE;
            accO = accE = 0;
            ++cells;
        }
    }
    return 1 - qz::Numeric::SpecFunctions::Internal::incompleteGamma((cells - 1) / 2.0, stat / 2);
}

// A multiply-with-carry generator that counts its draws.
struct Counting {
    Gen g = create();
    int n64 = 0, n32 = 0;
    int draws() const { return n64 + n32; }
};

} // namespace ranvik_test

template <>
struct qz::System::Random::Internal::StatefulGenInstance<ranvik_test::Scripted>
    : StatefulGenDefaults<ranvik_test::Scripted> {
    static Word64 uniformWord64(ranvik_test::Scripted& s) {
        ++s.n64;
        if (s.w64.empty()) return s.rest.next();
        Word64 w = s.w64.front();
        s.w64.pop_front();
        return w;
    }
    static Word32 uniformWord32(ranvik_test::Scripted& s) {
        ++s.n32;
        if (s.w32.empty()) return static_cast<Word32>(s.rest.next());
        Word32 w = s.w32.front();
        s.w32.pop_front();
        return w;
    }
};
template <>
struct qz::System::Random::Internal::StatefulGenInstance<ranvik_test::Counting>
    : StatefulGenDefaults<ranvik_test::Counting> {
    static Word64 uniformWord64(ranvik_test::Counting& c) {
        ++c.n64;
        return c.g.uniformWord64();
    }
    static Word32 uniformWord32(ranvik_test::Counting& c) {
        ++c.n32;
        return c.g.uniformWord32();
    }
};
