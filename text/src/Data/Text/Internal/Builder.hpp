#pragma once
// The incremental builder of lazy text. A builder writes UTF-8 straight into a mutable byte
// array; when the array has no room for the next write, what was written so far is handed
// out, without a copy, as one chunk of the result and writing goes on in a new array. The
// chunks are produced on demand: a consumer can take the first ones before the rest is
// built, and a builder with endless content yields an endless lazy text.
//
// A builder is an immutable description (a tree of steps) that may be run any number of
// times, each run with arrays of its own. A run is a small machine holding the current
// buffer and the steps still to do; it stops at each chunk it hands out and resumes when the
// consumer demands the rest. Appends nested to any depth run in constant C++ stack.
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Lazy.hpp"
#include "Data/Text/Internal/Stimes.hpp"
#include "qz/List.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qz::Data::Text::Internal::Builder {
using qz::Char;

using LazyText = Lazy::Text;

// The array being written and three byte counts: `offset` starts the part not yet handed
// out, `used` bytes follow it, then `free` bytes. offset + used + free is the array's size;
// bytes before offset belong to chunks already handed out and are never written again.
struct Buffer {
    Array::MArray array;
    Int offset = 0;
    Int used = 0;
    Int free = 0;
};

// The rest of a run, given the buffer the builder leaves.
using Continuation = std::function<LazyText(Buffer)>;
// A writer of writeAtMost: given the array and the position offset + used, writes at most
// the reserved count and returns how many bytes it wrote.
using WriterAtMost = std::function<Int(Array::MArray&, Int)>;
// A writer of writeN: writes exactly the reserved count.
using WriterN = std::function<void(Array::MArray&, Int)>;

namespace detail {
struct Node;
struct Machine;
} // namespace detail

class Builder {
public:
    Builder(const Builder&) noexcept = default;
    Builder(Builder&&) noexcept = default;
    Builder& operator=(const Builder&) noexcept = default;
    Builder& operator=(Builder&&) noexcept = default;
    // The empty builder (`mempty`).
    Builder() noexcept = default;
    explicit Builder(std::shared_ptr<const detail::Node> n) noexcept : n_(std::move(n)) {}
    const detail::Node* node() const noexcept { return n_.get(); }
    const std::shared_ptr<const detail::Node>& nodePtr() const noexcept { return n_; }

private:
    std::shared_ptr<const detail::Node> n_;
};

// Applies a builder to a continuation and a buffer (`runBuilder`): the chunks the builder
// hands out, followed by what k returns for the buffer it leaves.
LazyText runBuilder(const Builder& b, Continuation k, Buffer buf);
// The continuation every run starts with: one chunk of the bytes written, or nothing.
LazyText lastChunk(Buffer buf);

// Runs a builder with a first array of 112 bytes.
LazyText toLazyText(const Builder& b);
// Runs a builder with a first array of n bytes; a negative n is taken as 0.
LazyText toLazyTextWith(Int n, const Builder& b);

// The character in UTF-8, a surrogate written as U+FFFD; needs 4 free bytes.
Builder singleton(Char c);
// The characters in UTF-8, surrogates written as U+FFFD; each needs 4 free bytes, and a
// full buffer is cut, shrunk and followed by a new one of 112 bytes.
Builder fromString(std::u32string s);
// As above over a lazy list, each character demanded when it is its turn (endless lists
// give endless texts).
Builder fromString(List<Char> s);
// A text up to 128 bytes is copied into the buffer; a longer one becomes a chunk of its own,
// shared, not copied.
Builder fromText(const Text& t);
// The chunks of the lazy text, shared, not copied.
Builder fromLazyText(const LazyText& t);
// Hands out the bytes written so far as a chunk; writing goes on in the same array.
Builder flush();
// Makes room for n bytes: a buffer with fewer free bytes is left for a new array of
// max(n, 112) bytes.
Builder ensureFree(Int n);
// Reserves n bytes and lets f write up to n of them at the returned count. A count outside
// 0..n raises "Data.Text.Internal.Builder.writeAtMost: writer returned a bad count".
Builder writeAtMost(Int n, WriterAtMost f);
// Reserves n bytes and lets f write exactly n.
Builder writeN(Int n, WriterN f);

// a's content, then b's.
Builder append(const Builder& a, const Builder& b);
inline Builder append_(const Builder& a, const Builder& b) { return append(a, b); }
inline Builder mappend(const Builder& a, const Builder& b) { return append(a, b); }
// A left operand about to be dropped is extended in place when no one else shares it.
Builder append(Builder&& a, const Builder& b);
inline Builder operator+(const Builder& a, const Builder& b) { return append(a, b); }
inline Builder operator+(Builder&& a, const Builder& b) { return append(std::move(a), b); }
inline Builder mempty() { return Builder(); }
Builder sconcat(const std::vector<Builder>& bs);
Builder mconcat(const std::vector<Builder>& bs);
template <StimesCount N>
Builder stimes(const N& n, const Builder& b) {
    return stimesBy(n, b, [](const Builder& x, const Builder& y) { return append(x, y); });
}

// Equality and order of the texts built, whatever the chunking.
bool operator==(const Builder& a, const Builder& b);
std::strong_ordering operator<=>(const Builder& a, const Builder& b);
Ordering compare(const Builder& a, const Builder& b);
// The rendering of the lazy text built: a string literal.
std::u32string show(const Builder& b);
// `showsPrec`: the precedence plays no part.
void showsPrec(Int d, const Builder& b, std::u32string& out);

// The digit character of i: code point 48 + i.
inline Char i2d(Int i) noexcept { return Char(48 + i); }

} // namespace qz::Data::Text::Internal::Builder
