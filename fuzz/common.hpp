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

// A harness's entry point, and a harness of the one program a unity build links them into
// (fuzz/CMakeLists.txt), by name.
using Entry = int (*)(const std::uint8_t* data, std::size_t size);
struct Harness {
    const char* name;
    Entry entry;
};

[[noreturn]] inline void fault(const std::string& what) {
    std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
    std::abort();
}

inline void require(bool ok, const std::string& what) {
    if (!ok) fault(what);
}

// A reader's rest is a view into the end of its input.
inline bool isSuffix(std::u32string_view rest, std::u32string_view s) {
    return rest.size() <= s.size() && rest.data() + rest.size() == s.data() + s.size();
}

// The UTF-8 sequence at p[i], by the encoding's table of well-formed byte sequences: its
// length when it is whole and well formed, 0 when p[i] starts none, and minus the bytes present
// when the input ends inside one that is well formed so far.
inline int utf8SequenceAt(const std::uint8_t* p, std::size_t n, std::size_t i) {
    const std::uint8_t b = p[i];
    std::size_t len;
    std::uint8_t lo = 0x80, hi = 0xBF; // bounds of the second byte
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) len = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        if (i + k == n) return -static_cast<int>(k);
        const std::uint8_t c = p[i + k];
        if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return 0;
    }
    return static_cast<int>(len);
}

// Appends the UTF-8 form of the code c (a surrogate too, in its three-byte form).
inline void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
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
