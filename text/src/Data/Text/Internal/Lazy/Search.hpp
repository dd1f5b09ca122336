#pragma once
// All non-overlapping occurrences of a needle in a lazy text, as byte offsets from the start
// of the haystack, produced lazily while the haystack's chunks are walked. Candidate windows
// may straddle the seams between chunks.
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Types.hpp"

#include <memory>

namespace qz::Data::Text::Internal::Lazy::Search {

// A needle prepared for searching: the needle flattened into one strict text, its last byte
// and its table. It can be applied to any number of haystacks.
class Searcher {
public:
    // The offsets of the needle in the haystack, evaluating the haystack only as far as the
    // demanded elements need.
    List<Int64> operator()(const Text& haystack) const;

    struct Needle {
        Strict pat;
        Word8 z = 0;    // last byte
        Word64 mask = 0; // bit (b & 63) for every byte b of the needle
        Int skip = 0;
    };

private:
    friend Searcher indices(const Text& needle);
    std::shared_ptr<const Needle> n_;
};

// The searcher of a needle; the needle is evaluated completely here.
Searcher indices(const Text& needle);
// indices(needle)(haystack)
List<Int64> indices(const Text& needle, const Text& haystack);

} // namespace qz::Data::Text::Internal::Lazy::Search
