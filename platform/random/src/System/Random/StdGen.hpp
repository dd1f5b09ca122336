#pragma once
// The standard pure generator: a SplitMix64 generator behind the pure-generator class, and the
// process-wide one that fresh generators are split off.
#include "System/Random/Internal.hpp"
#include "System/Random/SplitMix.hpp"
#include "qz/IORef.hpp"

#include <utility>

namespace qz::System::Random {

struct StdGen {
    SplitMix::SMGen unStdGen;
    friend constexpr bool operator==(const StdGen&, const StdGen&) = default;
};

// The process-wide generator, created once from `initSMGen` on first demand.
const IORef<StdGen>& theStdGen();
// Splits the process-wide generator in one atomic update: the first half stays, the second is
// returned.
StdGen newStdGen();

} // namespace qz::System::Random

template <>
struct qz::System::Random::Internal::RandomGenInstance<qz::System::Random::StdGen> {
    using StdGen = qz::System::Random::StdGen;
    static constexpr std::pair<Word64, StdGen> genWord64(const StdGen& g) noexcept {
        auto [w, n] = SplitMix::nextWord64(g.unStdGen);
        return {w, StdGen{n}};
    }
    static constexpr std::pair<Word32, StdGen> genWord32(const StdGen& g) noexcept {
        auto [w, n] = SplitMix::nextWord32(g.unStdGen);
        return {w, StdGen{n}};
    }
    static constexpr std::pair<StdGen, StdGen> split(const StdGen& g) noexcept {
        auto [a, b] = SplitMix::splitSMGen(g.unStdGen);
        return {StdGen{a}, StdGen{b}};
    }
};
