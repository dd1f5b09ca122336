// mizzle_shuffle [SEED]: deals a shuffled deck of 52 cards into four hands of five and draws a
// sample of three names from a list, all with a pure standard generator made from SEED
// (default 2026). The shuffle is repeated from the same seed to show the order is a pure
// function of it; a sample of three is the first three of the shuffle by the same generator.
#include "List/Shuffle.hpp"
#include "System/Random/SplitMix.hpp"
#include "System/Random/StdGen.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace S = qz::List_::Shuffle;
namespace SM = qz::System::Random::SplitMix;
using qz::System::Random::StdGen;

int main(int argc, char** argv) {
    const qz::Word64 seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2026;
    const StdGen g{SM::mkSMGen(seed)};

    std::vector<std::string> deck;
    for (const char* suit : {"S", "H", "D", "C"})
        for (const char* rank : {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"})
            deck.push_back(std::string(rank) + suit);

    // g is a value: shuffling with it twice must give the same order.
    auto [cards, after] = S::shuffle(deck, g);
    const std::vector<std::string> again = S::shuffle_(deck, g);
    std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
    for (int hand = 0; hand < 4; ++hand) {
        std::printf("hand %d:", hand + 1);
        for (int c = 0; c < 5; ++c) std::printf(" %3s", cards[static_cast<std::size_t>(hand * 5 + c)].c_str());
        std::printf("\n");
    }
    std::printf("same seed, same order: %s\n", cards == again ? "yes" : "NO");
    // The generator left over after the deal gives a different order.
    const std::vector<std::string> next = S::shuffle_(deck, after);
    std::printf("next generator differs: %s\n", next != cards ? "yes" : "NO");

    const std::vector<std::string> names{"ada", "bram", "cleo", "dov", "eli", "fen", "gus", "hana"};
    const std::vector<std::string> picked = S::sample_(3, names, g);
    const std::vector<std::string> order = S::shuffle_(names, g);
    std::printf("sample of 3:");
    for (const auto& n : picked) std::printf(" %s", n.c_str());
    std::printf("\nfull order: ");
    for (const auto& n : order) std::printf(" %s", n.c_str());
    const bool prefix = std::equal(picked.begin(), picked.end(), order.begin());
    std::printf("\nsample is the order's prefix: %s\n", prefix ? "yes" : "NO");
    return cards == again && next != cards && prefix ? 0 : 1;
}
