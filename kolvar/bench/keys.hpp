#pragma once
// The keys the hash map benchmarks share: random 63-bit Int keys from a fixed seed, and short
// numbered strings with their Text copies. A longer run of keys extends a shorter one.
#include "Data/Text.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kolvar_bench {

inline qz::Word splitmix(qz::Word& s) {
    qz::Word z = (s += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

inline std::vector<qz::Int> randomInts(std::size_t n) {
    std::vector<qz::Int> ks;
    ks.reserve(n);
    qz::Word s = 42;
    for (std::size_t i = 0; i < n; ++i) ks.push_back(static_cast<qz::Int>(splitmix(s) >> 1));
    return ks;
}

inline std::vector<std::string> numberedStrings(std::size_t n) {
    std::vector<std::string> ks;
    ks.reserve(n);
    for (std::size_t i = 0; i < n; ++i) ks.push_back("key" + std::to_string(i * 7919 % 10000019));
    return ks;
}

inline std::vector<qz::Data::Text::Internal::Text> textsOf(const std::vector<std::string>& ss) {
    std::vector<qz::Data::Text::Internal::Text> ks;
    ks.reserve(ss.size());
    for (const std::string& s : ss) ks.emplace_back(std::string_view(s));
    return ks;
}

} // namespace kolvar_bench
