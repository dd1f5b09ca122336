#pragma once
// Small streams with a fixed script of steps, helpers that drive streams, and the error call a
// stream raises, for the tests of the stream framework and lazy text.
#include "Data/Text/Internal/Fusion/Size.hpp"
#include "Data/Text/Internal/Fusion/Types.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Lazy.hpp"
#include "text_core_helpers.hpp"

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fusion_test {

using qz::Char;
using qz::Int;
namespace Sz = qz::Data::Text::Internal::Fusion::Size;
namespace Ty = qz::Data::Text::Internal::Fusion::Types;
using Sz::Between;
using Sz::Unknown;
using Hint = Sz::Size;

constexpr Int MAXI = INT64_MAX;

using textcore::Frames;
using textcore::Raised;
using textcore::raised;

// One step of a script: a character to yield, or nothing for a Skip.
using Ev = std::optional<Char>;
inline constexpr std::nullopt_t skip = std::nullopt;

struct ScriptNext {
    std::shared_ptr<const std::vector<Ev>> evs;
    std::shared_ptr<int> steps; // counts applications of the step function
    Ty::Step<std::size_t, Char> operator()(std::size_t i) const {
        ++*steps;
        if (i >= evs->size()) return Ty::Done;
        if (!(*evs)[i]) return Ty::Skip(i + 1);
        return Ty::Yield(*(*evs)[i], i + 1);
    }
};
using ScriptStream = Ty::Stream<Char, std::size_t, ScriptNext>;

// A stream following the script, with the given hint; `steps` counts its steps.
inline ScriptStream scripted(std::vector<Ev> evs, Hint hint = Unknown{},
                             std::shared_ptr<int> steps = std::make_shared<int>(0)) {
    return {ScriptNext{std::make_shared<const std::vector<Ev>>(std::move(evs)), std::move(steps)}, 0, hint};
}

// A stream yielding the characters of s with no skips.
inline ScriptStream chars(std::u32string_view s, Hint hint = Unknown{},
                          std::shared_ptr<int> steps = std::make_shared<int>(0)) {
    std::vector<Ev> evs(s.begin(), s.end());
    return scripted(std::move(evs), hint, std::move(steps));
}

// The yielded elements of a stream.
template <class Str>
auto collect(const Str& s) {
    std::basic_string<Ty::ElemOf<Str>> out;
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) return out;
        if (r.isYield()) out.push_back(r.elem());
        st = std::move(r.state());
    }
}
template <class Str>
auto collectVec(const Str& s) {
    std::vector<Ty::ElemOf<Str>> out;
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) return out;
        if (r.isYield()) out.push_back(r.elem());
        st = std::move(r.state());
    }
}

// The shape of the steps: 'y' for a Yield, 's' for a Skip, ending at Done.
template <class Str>
std::string shape(const Str& s) {
    std::string out;
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) return out;
        out.push_back(r.isYield() ? 'y' : 's');
        st = std::move(r.state());
    }
}

inline std::string bytes(const qz::Data::Text::Internal::Text& t) { return std::string(t.view()); }

namespace Lz = qz::Data::Text::Internal::Lazy;

// A lazy text of the given chunks (each non-empty), all computed.
inline Lz::Text lazyOf(const std::vector<std::string>& chunks) {
    Lz::Text t;
    for (auto it = chunks.rbegin(); it != chunks.rend(); ++it)
        t = Lz::Chunk(qz::Data::Text::Internal::Text(std::string_view(*it)), t);
    return t;
}

// The chunks of a lazy text, as UTF-8 strings.
inline std::vector<std::string> chunksOf(const Lz::Text& t) {
    std::vector<std::string> out;
    for (Lz::Text cur = t; cur.isChunk();) {
        out.emplace_back(cur.chunk().view());
        Lz::Text next = cur.rest();
        cur = std::move(next);
    }
    return out;
}

} // namespace fusion_test
