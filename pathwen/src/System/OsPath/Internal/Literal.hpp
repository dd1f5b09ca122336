#pragma once
// Path literals checked while the program is compiled: the text must be non-empty, hold no NUL
// and be well-formed UTF-8 (no surrogate, overlong or truncated sequence). A literal that
// breaks a rule does not compile; the diagnostic names the rule through the function called.
#include <cstddef>

namespace qz::System::OsPath::Internal::Literal {

// Never defined: calling one while compiling is what rejects a literal.
void path_literal_is_empty();
void path_literal_holds_NUL();
void path_literal_is_not_UTF8();

// The code points of the literal's n bytes, stored at out (when given); their count.
consteval std::size_t decodeUtf8(const char8_t* s, std::size_t n, char32_t* out) {
    if (n == 0) path_literal_is_empty();
    std::size_t count = 0;
    for (std::size_t i = 0; i < n;) {
        const unsigned b = s[i];
        if (b == 0) path_literal_holds_NUL();
        unsigned len = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (len == 0 || n - i < len) path_literal_is_not_UTF8();
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (unsigned k = 1; k < len; ++k) {
            const unsigned t = s[i + k];
            if ((t & 0xC0) != 0x80) path_literal_is_not_UTF8();
            c = (c << 6) | (t & 0x3F);
        }
        const char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[len] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) path_literal_is_not_UTF8();
        if (out) out[count] = c;
        ++count;
        i += len;
    }
    return count;
}

// The bytes of a literal ("..." or u8"..."), checked when constructed.
template <std::size_t N>
struct Utf8Text {
    char8_t bytes[N]{};
    static constexpr std::size_t size = N - 1;

    consteval Utf8Text(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<char8_t>(s[i]);
        decodeUtf8(bytes, size, nullptr);
    }
    consteval Utf8Text(const char8_t (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
        decodeUtf8(bytes, size, nullptr);
    }
};

// The UTF-16 units of a literal, checked as Utf8Text is.
template <std::size_t N>
struct Utf16Text {
    char16_t units[2 * N]{};
    std::size_t size = 0;

    consteval Utf16Text(const char (&s)[N]) {
        char8_t b[N]{};
        for (std::size_t i = 0; i < N; ++i) b[i] = static_cast<char8_t>(s[i]);
        fill(b);
    }
    consteval Utf16Text(const char8_t (&s)[N]) { fill(s); }

private:
    consteval void fill(const char8_t* b) {
        char32_t cs[N]{};
        const std::size_t n = decodeUtf8(b, N - 1, cs);
        for (std::size_t i = 0; i < n; ++i) {
            if (cs[i] < 0x10000) {
                units[size++] = static_cast<char16_t>(cs[i]);
            } else {
                units[size++] = static_cast<char16_t>(0xD800 + ((cs[i] - 0x10000) >> 10));
                units[size++] = static_cast<char16_t>(0xDC00 + ((cs[i] - 0x10000) & 0x3FF));
            }
        }
    }
};

} // namespace qz::System::OsPath::Internal::Literal
