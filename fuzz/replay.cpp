// Without libFuzzer a harness replays the files it is given (folders are read file by file, in
// name order): the committed seed corpus runs as an ordinary test, and a crash file found by
// fuzzing can be replayed under a debugger. The program of a unity build's harnesses
// (QZ_FUZZ_HARNESSES) takes the harness's name first.
#include "common.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#ifdef QZ_FUZZ_HARNESSES
namespace qz_fuzz {
extern const Harness harnesses[];
extern const std::size_t harnessCount;
} // namespace qz_fuzz
#else
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
#endif

namespace {

void replay(qz_fuzz::Entry entry, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so reading past its end is caught by the sanitizers.
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    entry(data.empty() ? nullptr : data.data(), data.size());
}

// Replays argv[first..]: 0 when there was an input, 1 when there was none.
int replayAll(qz_fuzz::Entry entry, int first, int argc, char** argv) {
    std::size_t count = 0;
    for (int i = first; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(arg)) {
            for (const auto& e : std::filesystem::directory_iterator(arg))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(arg);
        }
        if (files.empty()) {
            std::fprintf(stderr, "%s: no inputs\n", argv[i]);
            return 1;
        }
        for (const auto& f : files) {
            replay(entry, f);
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    return count > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
#ifdef QZ_FUZZ_HARNESSES
    for (std::size_t i = 0; argc > 1 && i < qz_fuzz::harnessCount; ++i)
        if (std::strcmp(argv[1], qz_fuzz::harnesses[i].name) == 0) return replayAll(qz_fuzz::harnesses[i].entry, 2, argc, argv);
    std::fprintf(stderr, "usage: %s <harness> <file or folder>...\nharnesses:", argv[0]);
    for (std::size_t i = 0; i < qz_fuzz::harnessCount; ++i) std::fprintf(stderr, " %s", qz_fuzz::harnesses[i].name);
    std::fprintf(stderr, "\n");
    return 2;
#else
    return replayAll(&LLVMFuzzerTestOneInput, 1, argc, argv);
#endif
}
