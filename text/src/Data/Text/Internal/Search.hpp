#pragma once
// Byte offsets of the non-overlapping occurrences of a needle in a haystack. Both texts are
// well-formed UTF-8 and a needle starts with a lead byte, so every byte-level match starts on
// a character boundary. After a match the search resumes at the byte that follows it.
#include "Data/Text/Internal.hpp"
#include "qz/List.hpp"

#include <cstring>
#include <memory>
#include <optional>

namespace qz::Data::Text::Internal::Search {

namespace detail {

// A needle's bytes, its first 32 again in a block of their own (zero after the needle's end)
// and its last 32 at the end of another (zero before), so a candidate position is checked with
// one vector compare whichever way the haystack leaves room.
struct Needle {
    Text text;
    alignas(32) Word8 head[32] = {};
    alignas(32) Word8 tail[32] = {};
    explicit Needle(Text t);
};

// The searches for a needle of at least one byte over the bytes [0, len) of h: one vector
// kernel where the processor has it, a portable one otherwise; strict and lazy search share them.
struct FindKernels {
    const char* name;
    // The first occurrence starting at or after from, or -1.
    Int (*find)(const Needle& n, const Word8* h, Int len, Int from) noexcept;
    // The non-overlapping occurrences from byte `from` on, taken left to right; `from` moves
    // to the end of the last one found.
    Int64 (*count)(const Needle& n, const Word8* h, Int len, Int& from) noexcept;
    // As count, writing the starts of up to max of them to out; their number.
    std::size_t (*findAll)(const Needle& n, const Word8* h, Int len, Int& from, Int* out, std::size_t max) noexcept;
};
const FindKernels& findPortable() noexcept;
// Null where the processor lacks AVX2.
const FindKernels* findAvx2() noexcept;
const FindKernels& findChosen() noexcept;

} // namespace detail

// The two values computed from the needle: a 64-bit Bloom filter of its bytes (bit b & 63
// for every byte b) and the skip after a mismatching window whose last byte matched.
struct T {
    Word64 mask;
    Int skip;
    friend bool operator==(const T&, const T&) = default;
};

// The needle's preparation (needle of at least 2 bytes).
T prepare(const Text& needle);

// A resumable scan: next() gives the next occurrence, computing nothing beyond it.
class Scanner {
public:
    Scanner(const Text& needle, const Text& haystack);
    std::optional<Int> next() {
        if (done_) return std::nullopt;
        if (needle_.length != 1) return nextWindow();
        // A one-byte needle: every byte equal to it, found by the C library's search.
        const void* r = e_ < len_ ? std::memchr(h_ + e_, byte_, static_cast<std::size_t>(len_ - e_)) : nullptr;
        if (!r) {
            done_ = true;
            return std::nullopt;
        }
        const Int at = static_cast<const Word8*>(r) - h_;
        e_ = at + 1;
        return at;
    }

private:
    std::optional<Int> nextWindow();

    Text needle_, haystack_;
    std::shared_ptr<const detail::Needle> nd_; // made when a long stretch is first searched
    const Word8* h_; // haystack bytes (kept alive by haystack_)
    Int len_;
    T t_{0, 0};
    Int e_; // end (exclusive) of the current candidate window, or the next byte for 1-byte needles
    Word8 byte_ = 0;
    bool done_ = false;
};

// indices needle haystack: the offsets, produced as the list is read.
List<Int> indices(const Text& needle, const Text& haystack);

// indices needle: the searching function, with the needle examined once.
class Indices {
public:
    explicit Indices(Text needle) : needle_(std::move(needle)) {}
    List<Int> operator()(const Text& haystack) const { return indices(needle_, haystack); }

private:
    Text needle_;
};
inline Indices indices(const Text& needle) { return Indices(needle); }

// Every offset of the byte b in the haystack.
List<Int> scanOne(Word8 b, const Text& haystack);
// The general search, for needles of at least 2 bytes.
List<Int> indices_(const Text& needle, const Text& haystack);

} // namespace qz::Data::Text::Internal::Search
