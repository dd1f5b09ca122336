// array_bytes FILE [WORD WORD]: reads FILE in blocks through a handle into an unboxed byte
// array, counts every byte value in an array indexed by the bytes themselves, and prints the
// most frequent ones; then computes the edit distance of two words in a state-thread array
// indexed by pairs and prints the table it filled.
#include "Data/Array/Base.hpp"
#include "Data/Array/IO.hpp"
#include "Data/Array/ST.hpp"
#include "qz/Utf8.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace qz;
using namespace qz::Data::Array::Base;
using qz::Data::Array::IO::hGetArray;
using qz::Data::Array::IO::IOUArray;
namespace SIO = qz::System::IO;

namespace {

UArray<Word8, Int> byteCounts(const std::string& path) {
    auto counts = newArray<IOUArray<Word8, Int>>({0, 255}, 0);
    auto block = newArray_<IOUArray<Int, Word8>>({0, 65535});
    SIO::withBinaryFile(path, SIO::IOMode::ReadMode, [&](const SIO::Handle& h) {
        for (Int got; (got = hGetArray(h, block, 65536)) > 0;)
            for (Int k = 0; k < got; ++k) modifyArray(counts, readArray(block, k), [](Int c) { return c + 1; });
    });
    return freeze<UArray<Word8, Int>>(counts);
}

using Table = UArray<std::pair<Int, Int>, Int>;

Table editTable(const std::string& a, const std::string& b) {
    Int n = static_cast<Int>(a.size()), m = static_cast<Int>(b.size());
    return Data::Array::ST::runSTUArray([&] {
        using P = std::pair<Int, Int>;
        auto d = newArray_<STUArray<P, Int>>({{0, 0}, {n, m}});
        for (Int i = 0; i <= n; ++i) writeArray(d, P{i, 0}, i);
        for (Int j = 0; j <= m; ++j) writeArray(d, P{0, j}, j);
        for (Int i = 1; i <= n; ++i)
            for (Int j = 1; j <= m; ++j) {
                Int sub = readArray(d, P{i - 1, j - 1}) + (a[static_cast<std::size_t>(i - 1)] != b[static_cast<std::size_t>(j - 1)]);
                Int del = readArray(d, P{i - 1, j}) + 1;
                Int ins = readArray(d, P{i, j - 1}) + 1;
                writeArray(d, P{i, j}, std::min({sub, del, ins}));
            }
        return d;
    });
}

std::string shown(Int x) { return toUtf8(show(x)); }

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: array_bytes FILE [WORD WORD]\n");
        return 2;
    }
    try {
        UArray<Word8, Int> counts = byteCounts(argv[1]);
        Int total = foldlArray_(std::plus<>{}, Int{0}, counts);
        auto pairs = assocs(counts);
        Int distinct = std::count_if(pairs.begin(), pairs.end(), [](const auto& p) { return p.second > 0; });
        std::stable_sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
        std::printf("%s: %s bytes, %s distinct values\n", argv[1], shown(total).c_str(), shown(distinct).c_str());
        for (std::size_t k = 0; k < 5 && k < pairs.size() && pairs[k].second > 0; ++k) {
            unsigned v = pairs[k].first;
            std::printf("  0x%02x %c %8s\n", v, v >= 0x20 && v < 0x7f ? static_cast<char>(v) : '.', shown(pairs[k].second).c_str());
        }
        // The counts array renders in the runtime's syntax; show the first few entries.
        auto firstFew = ixmap(Bounds<Word8>{'a', 'e'}, [](Word8 i) { return i; }, counts);
        std::printf("  counts of a..e: %s\n", toUtf8(show(firstFew)).c_str());

        std::string a = argc > 3 ? argv[2] : "kitten", b = argc > 3 ? argv[3] : "sitting";
        Table t = editTable(a, b);
        auto [lo, hi] = bounds(t);
        std::printf("edit distance %s -> %s: %s\n", a.c_str(), b.c_str(), shown(t[hi]).c_str());
        for (Int i = lo.first; i <= hi.first; ++i) {
            std::printf("  ");
            for (Int j = lo.second; j <= hi.second; ++j) std::printf("%3s", shown(t[{i, j}]).c_str());
            std::printf("\n");
        }
    } catch (const SomeException& e) {
        std::fprintf(stderr, "array_bytes: %s\n", e.what());
        return 1;
    }
    return 0;
}
