#pragma once
// A strict text whose exact byte length is known before any byte is written: a byte length
// and a writer that stores exactly that many bytes at a given offset of a mutable array.
// Running it allocates one array of exactly that length and lets the writers fill it in one
// pass, with no growth and no final copy.
#include "Data/ByteString.hpp"
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Stimes.hpp"
#include "qz/Types.hpp"

#include <functional>
#include <vector>

namespace qz::Data::Text::Internal::StrictBuilder {
using qz::Char;

struct StrictTextBuilder {
    // The exact number of bytes the writer stores; 0 or more.
    Int sbLength = 0;
    // Stores sbLength bytes of well-formed UTF-8 from the given offset on; checks no bounds.
    // Empty for a builder of length 0.
    std::function<void(Array::MArray&, Int)> sbWrite;
};

// The shared empty builder.
inline StrictTextBuilder mempty() { return StrictTextBuilder{}; }
// a then b; an operand of length 0 gives the other one unchanged. A total beyond the 64-bit
// range raises "Data.Text.Internal.StrictBuilder: size overflow". However the appends nest,
// running the result takes constant stack.
StrictTextBuilder append(StrictTextBuilder a, StrictTextBuilder b);
inline StrictTextBuilder mappend(StrictTextBuilder a, StrictTextBuilder b) { return append(std::move(a), std::move(b)); }
inline StrictTextBuilder operator+(StrictTextBuilder a, StrictTextBuilder b) {
    return append(std::move(a), std::move(b));
}
// The members appended from the right; sconcat takes a non-empty list.
StrictTextBuilder sconcat(const std::vector<StrictTextBuilder>& bs);
StrictTextBuilder mconcat(const std::vector<StrictTextBuilder>& bs);
// n copies of b, by doubling; n <= 0 raises "stimes: positive multiplier expected".
template <StimesCount N>
StrictTextBuilder stimes(const N& n, StrictTextBuilder b) {
    return stimesBy(n, std::move(b), [](const StrictTextBuilder& x, const StrictTextBuilder& y) { return append(x, y); });
}

// Runs the builder into one new array of exactly sbLength bytes; length 0 gives `empty`
// without running the writer.
Text toText(const StrictTextBuilder& b);
// Copies the text's bytes.
StrictTextBuilder fromText(const Text& t);
// The character in UTF-8, a surrogate written as U+FFFD.
StrictTextBuilder fromChar(Char c);
// The bytes copied as they are; the caller guarantees well-formed UTF-8.
StrictTextBuilder unsafeFromByteString(const Data::ByteString::ByteString& bs);
// One byte as it is; the caller guarantees it completes well-formed UTF-8.
StrictTextBuilder unsafeFromWord8(Word8 w);

} // namespace qz::Data::Text::Internal::StrictBuilder
