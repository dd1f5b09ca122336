// hashmap_wordfreq [FILE]: counts the words of FILE (or standard input) in a persistent hash
// map and prints the most frequent ones. A word is a run of ASCII letters and digits, folded to
// lower case. Then it keeps two versions of the map side by side to show that an update leaves
// the old one as it was.
#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Debug.hpp"
#include "Data/Text.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace HM = qz::Data::HashMap::Internal;
using Text = qz::Data::Text::Internal::Text;
using qz::Int;

int main(int argc, char** argv) {
    std::FILE* in = argc > 1 ? std::fopen(argv[1], "rb") : stdin;
    if (!in) {
        std::fprintf(stderr, "hashmap_wordfreq: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    std::vector<std::pair<Text, Int>> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) words.emplace_back(Text(std::string_view(word)), 1);
        word.clear();
    };
    for (int c; (c = std::fgetc(in)) != EOF;) {
        if (std::isalnum(c)) word.push_back(static_cast<char>(std::tolower(c)));
        else flush();
    }
    flush();
    if (in != stdin) std::fclose(in);

    // Equal words meet in the map; their counts add up.
    HM::HashMap<Text, Int> counts = HM::fromListWith([](Int a, Int b) { return a + b; }, words);

    std::vector<std::pair<Int, std::string>> ranked;
    for (const auto& [w, n] : counts) ranked.emplace_back(n, std::string(w.view()));
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::printf("%zu words, %lld distinct\n", words.size(), static_cast<long long>(HM::size(counts)));
    for (std::size_t i = 0; i < ranked.size() && i < 10; ++i)
        std::printf("%8lld  %s\n", static_cast<long long>(ranked[i].first), ranked[i].second.c_str());

    if (!ranked.empty()) {
        // A new version without the most frequent word; the old version still has it.
        Text top(std::string_view(ranked[0].second));
        HM::HashMap<Text, Int> without = HM::delete_(top, counts);
        std::printf("without \"%s\": %lld distinct; the original still counts it %lld times\n",
                    ranked[0].second.c_str(), static_cast<long long>(HM::size(without)),
                    static_cast<long long>(HM::findWithDefault(Int{0}, top, counts)));
    }
    bool ok = std::holds_alternative<HM::Debug::Valid>(HM::Debug::valid(counts));
    std::printf("trie invariants: %s\n", ok ? "hold" : "broken");
    return ok ? 0 : 1;
}
