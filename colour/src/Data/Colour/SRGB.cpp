/*
 * Writes and reads the hexadecimal colour form and raises the error for text that doesn't parse.
 * The reader reports how many characters it took and leaves judging the rest to its caller.
 */
#include "Data/Colour/SRGB.hpp"

#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"

#include <string>
#include <string_view>

namespace qz::Data::Colour::SRGB::detail {

String hex24(Word8 r, Word8 g, Word8 b) {
    static constexpr char32_t digits[] = U"0123456789abcdef";
    return String{U'#', digits[r >> 4], digits[r & 15], digits[g >> 4], digits[g & 15], digits[b >> 4], digits[b & 15]};
}

namespace {
// Returns -1 for a non-digit, so callers test the sign before using the value.
int hexDigit(qz::Char c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
    return -1;
}
} // namespace

std::optional<std::pair<std::array<Word8, 3>, std::size_t>> readHex24(std::u32string_view t) {
    if (t.empty()) return std::nullopt;
    std::size_t at = t[0] == U'#' ? 1 : 0;
    std::array<Word8, 3> bytes{};
    for (Word8& b : bytes) {
        // The subtraction can't wrap: the text isn't empty, and at moves on only after two
        // characters were found. A lone "#" leaves 0 and fails here.
        if (t.size() - at < 2) return std::nullopt;
        const int hi = hexDigit(t[at]), lo = hexDigit(t[at + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        b = static_cast<Word8>(hi * 16 + lo);
        at += 2;
    }
    return std::pair{bytes, at};
}

void sRGB24readError(std::source_location where) {
    const int line = static_cast<int>(where.line()), col = static_cast<int>(where.column());
    // The file as the package names it, without the directories it was built in.
    std::string_view file = where.file_name();
    // Cuts after the last "/src/": "x/src/Data/A.hpp" becomes "Data/A.hpp". A path without it
    // stays whole.
    if (const auto cut = file.rfind("/src/"); cut != std::string_view::npos) file.remove_prefix(cut + 5);
    error("Data.Colour.SRGB.sRGB24read: no parse",
          CallStack().push("error", SrcLoc{"colour", "Data.Colour.SRGB", std::string(file), line, col, line, col}));
}

} // namespace qz::Data::Colour::SRGB::detail
