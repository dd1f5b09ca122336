/*
 * Applies the splitting policies to a list of chunks held as half-open index ranges [b, e) into
 * the input, each flagged as delimiter or text, so elements are never touched here. The passes run
 * in a fixed order: condensing, inserting blank fields, dropping or merging delimiters, trimming
 * the ends. Each relies on the shape the one before it leaves. Around this stand helpers that
 * clamp big-number counts to a machine integer, raise errors for unending requests, and give the
 * policies' names as text.
 */
#include "Data/List/Split/Internals.hpp"

#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"

#include <algorithm>

namespace qz::Data::ListSplit::Internals {

namespace detail {

// An Integer of the small constructor holds every machine integer; the others lie beyond.
Int placeCount(const Orvik::Num::Integer::Integer& c) {
    // Saturates by sign: a huge positive count becomes INT64_MAX and a huge negative one 0.
    if (!c.isIS()) return c.isIP() ? INT64_MAX : 0;
    // Negative counts act as 0, so -3 gives 0.
    return std::max<Int>(c.smallInt(), 0);
}
Int placeCount(const Orvik::Num::Natural::Natural& c) {
    // A word above INT64_MAX would turn negative in the cast below, so it saturates as well.
    if (!c.isNS() || c.word() > static_cast<Word>(INT64_MAX)) return INT64_MAX;
    return static_cast<Int>(c.word());
}

void unendingError(const char* op, const char* what) {
    error(std::string(op) + ": a " + what + " of 0 or less gives an unending result, which a vector cannot hold");
}
void stuckWindowError() { error("divvy: a step of 0 or less never advances the window"); }

std::vector<RChunk> postProcessRanges(DelimPolicy dp, CondensePolicy cp, EndPolicy ip, EndPolicy fp,
                                      std::vector<RChunk> cs) {
    // 1. Condense: a run of delimiters becomes one.
    if (cp == CondensePolicy::Condense) {
        // Compacts in place: w is the next slot to write and never passes r, so no unread chunk is
        // overwritten.
        std::size_t w = 0;
        for (std::size_t r = 0; r < cs.size(); ++r) {
            // Compares with the last chunk written, not the last one read, so longer runs collapse
            // too: [1,2), [2,3), [3,4) end as [1,4).
            if (w > 0 && cs[r].delim && cs[w - 1].delim) cs[w - 1].e = cs[r].e;
            else cs[w++] = cs[r];
        }
        cs.resize(w);
    }
    // 2. Blank fields: at the start before a delimiter, between two delimiters (unless dropped)
    // and after a last delimiter; a blank field sits where it stands in the input.
    {
        std::vector<RChunk> out;
        // At most one blank follows each chunk, plus one in front, so the vector never has to
        // grow.
        out.reserve(cs.size() * 2 + 1);
        // An empty input yields one blank field here, which only the end policies can remove.
        if (cs.empty() || cs[0].delim) out.push_back({false, 0, 0});
        for (std::size_t i = 0; i < cs.size(); ++i) {
            out.push_back(cs[i]);
            if (!cs[i].delim) continue;
            // This blank does not depend on the condense policy: DropBlankFields suppresses just
            // the ones between two delimiters.
            if (i + 1 == cs.size()) out.push_back({false, cs[i].e, cs[i].e});
            else if (cs[i + 1].delim && cp != CondensePolicy::DropBlankFields) out.push_back({false, cs[i].e, cs[i].e});
        }
        cs = std::move(out);
    }
    // 3. and 4. Dropping or merging delimiters.
    if (dp == DelimPolicy::Drop) {
        std::erase_if(cs, [](const RChunk& c) { return c.delim; });
    } else if (dp == DelimPolicy::KeepLeft) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < cs.size(); ++r) {
            // Joins a delimiter to the field after it, blank ones included: delimiter [1,2) and
            // text [2,5) become [1,5). The ranges must touch, since the result spans from one's
            // start to the other's end. A delimiter with no field after it stays as it is.
            if (cs[r].delim && r + 1 < cs.size() && !cs[r + 1].delim) {
                cs[w++] = {false, cs[r].b, cs[r + 1].e};
                ++r;
            } else {
                cs[w++] = cs[r];
            }
        }
        cs.resize(w);
    } else if (dp == DelimPolicy::KeepRight) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < cs.size(); ++r) {
            // The mirror case: text [0,1) and delimiter [1,2) become [0,2). The result counts as
            // text but is already written, so a second delimiter right after it stays separate.
            if (!cs[r].delim && r + 1 < cs.size() && cs[r + 1].delim) {
                cs[w++] = {false, cs[r].b, cs[r + 1].e};
                ++r;
            } else {
                cs[w++] = cs[r];
            }
        }
        cs.resize(w);
    }
    // 5. and 6. Blank fields at the ends.
    auto blank = [](const RChunk& c) { return !c.delim && c.b == c.e; };
    if (ip == EndPolicy::DropBlank && !cs.empty() && blank(cs.front())) cs.erase(cs.begin());
    // Emptiness is tested again because a lone blank field may just have been removed from the
    // front.
    if (fp == EndPolicy::DropBlank && !cs.empty() && blank(cs.back())) cs.pop_back();
    return cs;
}

} // namespace detail

String showDelimPolicy(DelimPolicy p) {
    switch (p) {
    case DelimPolicy::Drop: return U"Drop";
    case DelimPolicy::Keep: return U"Keep";
    case DelimPolicy::KeepLeft: return U"KeepLeft";
    case DelimPolicy::KeepRight: return U"KeepRight";
    }
    // Reached only by a value outside the enumerators, which gives an empty string.
    return {};
}
String showCondensePolicy(CondensePolicy p) {
    switch (p) {
    case CondensePolicy::Condense: return U"Condense";
    case CondensePolicy::DropBlankFields: return U"DropBlankFields";
    case CondensePolicy::KeepBlankFields: return U"KeepBlankFields";
    }
    return {};
}
String showEndPolicy(EndPolicy p) {
    switch (p) {
    case EndPolicy::DropBlank: return U"DropBlank";
    case EndPolicy::KeepBlank: return U"KeepBlank";
    }
    return {};
}

} // namespace qz::Data::ListSplit::Internals
