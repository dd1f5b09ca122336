#pragma once
// Uniformly random orders and samples of lists with any pure generator.
//
//   auto [xs, g1] = shuffle(std::vector<int>{1, 2, 3}, g);   // g is not changed
//   std::vector<int> ys = sample_(2, std::vector<int>{1, 2, 3}, g);
//
// One worker, `shuffleN`, runs the first n steps of a forward Fisher-Yates shuffle in place:
// step i exchanges position i with a position drawn uniformly from i to the end, by masking a
// 64-bit word (the generator's `genWord64`) to the width of the distance and drawing again
// above it. The first n steps do not depend on n, so a sample is a prefix of the shuffle with
// the same generator. Elements are moved, never looked at. With the standard generator the
// words are the SplitMix steps computed in line on its seed and gamma.
//
// The module List.Shuffle lives in qz::List_::Shuffle: qz::List is the runtime's lazy list.
#include "Control/Monad/Trans/Class.hpp"
#include "System/Random/Internal.hpp"
#include "System/Random/StdGen.hpp"
#include "qz/Types.hpp"

#include <algorithm>
#include <bit>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::List_::Shuffle {

using System::Random::StdGen;
using System::Random::Internal::RandomGen;

namespace detail {
inline Word64 widthMask(Word64 width) noexcept { return ~Word64{0} >> std::countl_zero(width | 1); }

// The k steps on xs, where draw(width, mask) gives the next accepted offset. The offsets
// depend on the generator only, so they are drawn a block ahead of the exchanges and their
// targets prefetched: the exchanges then overlap their cache misses instead of waiting for
// each one behind the rejection loop's branches. Same words, same order, same result; a draw
// that raises finds the exchanges of every step before it made.
template <class T, class Draw>
void exchangeSteps(std::span<T> xs, Int k, Draw&& draw) {
    constexpr Int block = 64;
    const Int last = static_cast<Int>(xs.size()) - 1;
    std::size_t js[block];
    auto exchange = [&](Int start, Int end) {
        for (Int i = start; i < end; ++i) std::swap(xs[static_cast<std::size_t>(i)], xs[js[i - start]]);
    };
    for (Int start = 0; start < k; start += block) {
        const Int end = std::min(k, start + block);
        Int i = start;
        try {
            for (; i < end; ++i) {
                const Word64 width = static_cast<Word64>(last - i);
                const std::size_t j = static_cast<std::size_t>(i) + draw(width, widthMask(width));
                js[i - start] = j;
                __builtin_prefetch(&xs[j], 1);
            }
        } catch (...) {
            exchange(start, i);
            throw;
        }
        exchange(start, end);
    }
}
} // namespace detail

// min(n, length - 1) steps on xs; the generator after the last word drawn (g itself when no
// step is made).
template <RandomGen G, class T>
G shuffleN(Int n, std::span<T> xs, G g) {
    const Int k = std::min(n, static_cast<Int>(xs.size()) - 1);
    if constexpr (std::is_same_v<G, StdGen>) {
        const Word64 gamma = g.unStdGen.gamma;
        Word64 seed = g.unStdGen.seed;
        detail::exchangeSteps(xs, k, [&](Word64 width, Word64 mask) {
            Word64 v;
            do {
                seed += gamma;
                v = System::Random::SplitMix::mix64(seed) & mask;
            } while (v > width);
            return v;
        });
        return StdGen{System::Random::SplitMix::SMGen{seed, gamma}};
    } else {
        detail::exchangeSteps(xs, k, [&](Word64 width, Word64 mask) {
            Word64 v;
            do {
                auto [w, next] = System::Random::Internal::RandomGenInstance<G>::genWord64(g);
                g = std::move(next);
                v = w & mask;
            } while (v > width);
            return v;
        });
        return g;
    }
}

// The whole list in random order, and the generator after the last word.
template <RandomGen G, class T>
std::pair<std::vector<T>, G> shuffle(std::vector<T> xs, G g) {
    G next = shuffleN(static_cast<Int>(xs.size()) - 1, std::span<T>(xs), std::move(g));
    return {std::move(xs), std::move(next)};
}
template <RandomGen G, class T>
std::vector<T> shuffle_(std::vector<T> xs, G g) {
    return shuffle(std::move(xs), std::move(g)).first;
}

// min(n, length) elements drawn without replacement (none for n <= 0), and the generator.
template <RandomGen G, class T>
std::pair<std::vector<T>, G> sample(Int n, std::vector<T> xs, G g) {
    G next = shuffleN(n, std::span<T>(xs), std::move(g));
    // Erased, not resized: the element type need not have a default value.
    xs.erase(xs.begin() + std::clamp<Int>(n, 0, static_cast<Int>(xs.size())), xs.end());
    return {std::move(xs), std::move(next)};
}
template <RandomGen G, class T>
std::vector<T> sample_(Int n, std::vector<T> xs, G g) {
    return sample(n, std::move(xs), std::move(g)).first;
}

// Shuffles and samples with a generator split off the process-wide standard generator, one
// atomic split per call.
template <class T>
std::vector<T> shuffleIO(std::vector<T> xs) {
    return shuffle_(std::move(xs), System::Random::newStdGen());
}
template <class T>
std::vector<T> sampleIO(Int n, std::vector<T> xs) {
    return sample_(n, std::move(xs), System::Random::newStdGen());
}
// The same as actions of any monad M over input/output.
template <class M, class T>
auto shuffleIO(std::vector<T> xs) {
    return Control::Monad::Trans::liftIO<M>([xs = std::move(xs)] { return shuffleIO(xs); });
}
template <class M, class T>
auto sampleIO(Int n, std::vector<T> xs) {
    return Control::Monad::Trans::liftIO<M>([n, xs = std::move(xs)] { return sampleIO(n, xs); });
}

} // namespace qz::List_::Shuffle
