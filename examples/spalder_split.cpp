// spalder_split [SEED]: a SplitMix generator made from SEED (default 2026) is split into three
// independent streams, each of which draws a word, a die roll and a double; the generators'
// text forms are printed beside them. The whole run is then repeated from the same seed to
// show the draws are a pure function of it: a pure generator is never changed by a draw.
#include "System/Random/SplitMix.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace SM = qz::System::Random::SplitMix;
using qz::Word64;

namespace {
std::string shown(const SM::SMGen& g) {
    qz::String out;
    qz::showsPrec(0, g, out);
    return qz::toUtf8(out);
}

// The draws of every stream as one text, so two runs can be compared whole.
std::string run(Word64 seed, bool print) {
    std::string all;
    SM::SMGen rest = SM::mkSMGen(seed);
    if (print) std::printf("root      %s\n", shown(rest).c_str());
    for (int stream = 1; stream <= 3; ++stream) {
        // Keep splitting the remainder, so each stream gets its own seed and gamma.
        auto [next, mine] = SM::splitSMGen(rest);
        rest = next;
        const std::string before = shown(mine);
        auto [w, g1] = SM::nextWord64(mine);
        auto [die, g2] = SM::bitmaskWithRejection64(6, g1);
        auto [d, g3] = SM::nextDouble(g2);
        (void)g3;
        char line[160];
        std::snprintf(line, sizeof line, "%016llx die %llu  %.6f", static_cast<unsigned long long>(w),
                      static_cast<unsigned long long>(die + 1), d);
        if (print) std::printf("stream %d  %s\n          %s\n", stream, before.c_str(), line);
        all += line;
        all += '\n';
    }
    return all;
}
} // namespace

int main(int argc, char** argv) {
    const Word64 seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2026;
    std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
    const std::string first = run(seed, true);
    const std::string again = run(seed, false);
    std::printf("same seed, same draws: %s\n", first == again ? "yes" : "NO");
    const std::string other = run(seed + 1, false);
    std::printf("seed %llu differs:    %s\n", static_cast<unsigned long long>(seed + 1), other != first ? "yes" : "NO");
    return first == again && other != first ? 0 : 1;
}
