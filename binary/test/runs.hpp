#pragma once
// Running a decoder on whole input and on input fed in pieces, with outcomes that can be
// compared; no test framework, so the fuzz harnesses use the same runs.
#include "Data/Binary.hpp"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace binary_test {

using Bytes = std::vector<qz::Word8>;
using qz::Data::ByteString::ByteString;
using LBS = qz::Data::ByteString::Lazy::ByteString;
namespace G = qz::Data::Binary::Get;
namespace P = qz::Data::Binary::Put;
namespace C = qz::Data::Binary::Class;

inline Bytes toBytes(const LBS& l) { return qz::Data::ByteString::Lazy::unpack(l); }
inline Bytes toBytes(const ByteString& s) { return Bytes(s.begin(), s.end()); }
inline LBS lazy(const Bytes& b) { return qz::Data::ByteString::Lazy::pack(b); }
inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The outcome of a run, comparable across the two ways of running.
template <class T>
struct Outcome {
    bool ok;
    qz::Int64 offset;
    std::string message;
    std::optional<T> value;
    Bytes rest;
};

template <class T>
Outcome<T> whole(const G::Get<T>& g, const Bytes& input) {
    auto r = G::runGetOrFail(g, lazy(input));
    if (r.isLeft()) return {false, std::get<1>(r.left()), std::get<2>(r.left()), std::nullopt, toBytes(std::get<0>(r.left()))};
    return {true, std::get<1>(r.right()), "", std::get<2>(r.right()), toBytes(std::get<0>(r.right()))};
}

// Feeds the input in pieces of `piece` bytes, then ends it; `moved` feeds through the form that
// gives up the previous state.
template <class T>
Outcome<T> pieces(const G::Get<T>& g, const Bytes& input, std::size_t piece, bool moved = false) {
    G::Decoder<T> d = G::runGetIncremental(g);
    std::size_t i = 0;
    while (d.isPartial() && i < input.size()) {
        std::size_t n = std::min(piece, input.size() - i);
        if (moved) d = G::pushChunk(std::move(d), ByteString(input.data() + i, n));
        else d = G::pushChunk(d, ByteString(input.data() + i, n));
        i += n;
    }
    d = G::pushEndOfInput(d);
    Bytes tail(input.begin() + static_cast<std::ptrdiff_t>(i), input.end());
    if (d.isFail()) return {false, d.fail().offset, d.fail().message, std::nullopt, cat({toBytes(d.fail().input), tail})};
    return {true, d.done().offset, "", d.done().value, cat({toBytes(d.done().input), tail})};
}

} // namespace binary_test
