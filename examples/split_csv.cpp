// split_csv [FILE]: reads CSV-like lines from FILE (or standard input), splits each line into
// fields at commas, keeps every field as a short text, and prints per column the number of
// distinct values and the longest value (in characters). Blank lines are skipped.
#include "Data/List/Split.hpp"
#include "Data/Text/Short.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace S = qz::Data::ListSplit;
namespace ST = qz::Data::Text::Short;

int main(int argc, char** argv) {
    std::ifstream file;
    if (argc > 1) {
        file.open(argv[1]);
        if (!file) {
            std::fprintf(stderr, "split_csv: cannot open %s\n", argv[1]);
            return 1;
        }
    }
    std::istream& in = argc > 1 ? file : std::cin;
    std::vector<std::set<ST::ShortText>> columns;
    std::vector<ST::ShortText> longest;
    std::size_t lines = 0, invalid = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        ++lines;
        const auto fields = S::splitOn(std::vector<char>{','}, std::vector<char>(line.begin(), line.end()));
        for (std::size_t i = 0; i < fields.size(); ++i) {
            auto t = ST::fromByteString(qz::Data::ByteString::ByteString(fields[i].data(), fields[i].size()));
            if (!t) { // not UTF-8: counted, not kept
                ++invalid;
                continue;
            }
            ST::ShortText v = ST::dropAround([](qz::Char c) { return c == U' '; }, *t);
            if (columns.size() <= i) {
                columns.resize(i + 1);
                longest.resize(i + 1);
            }
            if (ST::length(v) > ST::length(longest[i])) longest[i] = v;
            columns[i].insert(std::move(v));
        }
    }
    std::printf("%zu lines, %zu columns, %zu fields not UTF-8\n", lines, columns.size(), invalid);
    for (std::size_t i = 0; i < columns.size(); ++i)
        std::printf("column %zu: %zu distinct, longest \"%.*s\"\n", i + 1, columns[i].size(),
                    static_cast<int>(longest[i].size()), reinterpret_cast<const char*>(longest[i].data()));
    return 0;
}
