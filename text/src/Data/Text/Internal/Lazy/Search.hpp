#pragma once
// All non-overlapping occurrences of a needle in a lazy text, found from the start with the
// strict text's substring search, chunk by chunk. An occurrence may straddle the seams between
// chunks; the few windows that do are searched in a small copy of the bytes around the seam.
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Lazy.hpp"
#include "Data/Text/Internal/Search.hpp"
#include "qz/List.hpp"
#include "qz/Types.hpp"

#include <memory>

namespace qz::Data::Text::Internal::Lazy::Search {

class Matcher;

namespace detail {

// The in-chunk kernels are the strict text's.
using Internal::Search::detail::FindKernels;
using Internal::Search::detail::Needle;
using Internal::Search::detail::findAvx2;
using Internal::Search::detail::findChosen;
using Internal::Search::detail::findPortable;

} // namespace detail

// A needle prepared for searching (flattened into one strict text). It can be applied to any
// number of haystacks.
class Searcher {
public:
    // The offsets of the needle in the haystack, evaluating the haystack only as far as the
    // demanded elements need: each demand yields every further occurrence that lies wholly in
    // the chunk where the one demanded ends.
    List<Int64> operator()(const Text& haystack) const;
    // A walk over the occurrences in the haystack, for consumers that cut the haystack there.
    Matcher matches(const Text& haystack) const;

private:
    friend Searcher indices(const Text& needle);
    std::shared_ptr<const detail::Needle> pat_;
};

// The occurrences of a needle (of at least one byte) in a haystack, one at a time. Chunks are
// demanded only as far as the occurrence found reaches (to the end of the haystack when none is
// left).
class Matcher {
public:
    Matcher(std::shared_ptr<const detail::Needle> pat, Text haystack)
        : pat_(std::move(pat)), node_(std::move(haystack)) {}
    // Moves to the next occurrence, reading on into later chunks as needed; false when none is
    // left (the search position is then the end of the haystack).
    bool next();
    // Moves to the next occurrence only when it lies wholly in the chunk where the search goes
    // on; demands nothing.
    bool nextInChunk();
    // Moves over up to max further occurrences that lie wholly in the chunk where the search
    // goes on, as that many nextInChunk() would, writing their start positions in the chunk to
    // starts; their number. Demands nothing.
    std::size_t nextAllInChunk(Int* starts, std::size_t max);
    Int needleLength() const noexcept { return pat_->text.length; }
    // The offset of node()'s chunk from the start of the haystack.
    Int64 nodeOffset() const noexcept { return g_; }
    // The number of occurrences still ahead; the matcher is left at the end of the haystack.
    Int64 countRest();

    // The occurrence found last: the node whose chunk holds its first byte, that byte's
    // position in the chunk, and its offset from the start of the haystack.
    const Text& startNode() const noexcept { return start_; }
    Int startPos() const noexcept { return startPos_; }
    Int64 offset() const noexcept { return startOff_; }
    // Where the search goes on (after the occurrence found last, or the start of the haystack):
    // a node and a byte position in its chunk, which may be the chunk's end; Empty at the end.
    const Text& node() const noexcept { return node_; }
    Int pos() const noexcept { return i_; }

private:
    // The windows that start in the current chunk at or after i_ and end in later chunks.
    bool acrossSeam();
    void found(Int at);

    std::shared_ptr<const detail::Needle> pat_;
    Text node_;
    Int i_ = 0;
    Int64 g_ = 0; // offset of node_'s chunk
    Text start_;
    Int startPos_ = 0;
    Int64 startOff_ = 0;
};

// The searcher of a needle; the needle is evaluated completely here.
Searcher indices(const Text& needle);
// indices(needle)(haystack)
List<Int64> indices(const Text& needle, const Text& haystack);

} // namespace qz::Data::Text::Internal::Lazy::Search
