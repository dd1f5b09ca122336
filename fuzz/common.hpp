#pragma once
// Shared by the fuzz harnesses: a reader over the input bytes, and the one way a harness
// reports a fault it found (a message, then abort, which libFuzzer and the replay both catch).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace qz_fuzz {

[[noreturn]] inline void fault(const std::string& what) {
    std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
    std::abort();
}

inline void require(bool ok, const std::string& what) {
    if (!ok) fault(what);
}

// Takes control bytes from the front of the input; the rest is the data under test.
struct Input {
    const std::uint8_t* p;
    std::size_t n;

    std::uint8_t byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    std::string_view rest() const { return {reinterpret_cast<const char*>(p), n}; }
};

} // namespace qz_fuzz
