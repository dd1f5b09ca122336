#pragma once
// Helpers for the tests of the lazy text interface: texts of given chunks, texts whose rest
// fails when demanded, and the chunk structure of a result.
#include "Data/Text/Lazy.hpp"
#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lazy_text_test {

namespace L = qz::Data::Text::Lazy;
using L::Text;
using qz::Char;
using qz::Int;
using qz::Int64;
using Strict = qz::Data::Text::Internal::Text;

struct RestDemanded : std::runtime_error {
    RestDemanded() : std::runtime_error("rest demanded") {}
};

// A rest that fails when demanded.
inline qz::Lazy<Text> failing() {
    return qz::Lazy<Text>([]() -> Text { throw RestDemanded(); });
}

// The text of the given UTF-8 chunks (none may be empty), ending in `tail`.
inline Text chunks(std::initializer_list<std::string_view> cs,
                   qz::Lazy<Text> tail = qz::Lazy<Text>::ready(Text())) {
    std::vector<std::string_view> v(cs);
    if (v.empty()) return tail.force();
    Text out = L::Chunk(Strict(v.back()), std::move(tail));
    for (std::size_t i = v.size() - 1; i > 0; --i) out = L::Chunk(Strict(v[i - 1]), std::move(out));
    return out;
}

// The chunks' bytes, in order (the whole text walked).
inline std::vector<std::string> chunkBytes(const Text& t) {
    std::vector<std::string> out;
    for (Text cur = t; cur.isChunk();) {
        out.emplace_back(cur.chunk().view());
        Text next = cur.rest();
        cur = std::move(next);
    }
    return out;
}

inline std::vector<Int> chunkSizes(const Text& t) {
    std::vector<Int> out;
    for (Text cur = t; cur.isChunk();) {
        out.push_back(cur.chunk().length);
        Text next = cur.rest();
        cur = std::move(next);
    }
    return out;
}

// All the bytes of the text.
inline std::string utf8(const Text& t) { return std::string(L::toStrict(t).view()); }

// The bytes of every text of a finite list.
inline std::vector<std::string> texts(const qz::List<Text>& l) {
    std::vector<std::string> out;
    for (const Text& t : l.toVector()) out.push_back(utf8(t));
    return out;
}

// A text of n chunks of `piece`, built back to front.
inline Text repeatedChunks(Int n, std::string_view piece) {
    Strict c(piece);
    Text t;
    for (Int i = 0; i < n; ++i) t = L::Chunk(c, std::move(t));
    return t;
}

using qz_test::onSmallStack;

using qz_test::errorOf;

template <class F>
std::vector<std::string> errorFrames(F&& f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        std::vector<std::string> out;
        for (auto& [fn, loc] : e.callStack().getCallStack()) out.push_back(fn);
        return out;
    }
    return {"<no error>"};
}

} // namespace lazy_text_test
