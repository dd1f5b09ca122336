// A caller's function inside a decoder is applied once per value it maps, however the input is
// cut into chunks: a decoder whose direct run stops at the end of a chunk goes on from there in
// its continuation-passing form instead of running again from the start.
#include "helpers.hpp"

#include <functional>
#include <memory>
#include <string>

namespace calls_once_test_cpp {

using namespace binary_test;
using qz::Int;
using qz::Word16;
using qz::Word8;

// Counts the calls of the functions a case's decoder applies.
struct Counter {
    std::shared_ptr<int> n = std::make_shared<int>(0);
    void operator()() const { ++*n; }
};

struct Case {
    const char* name;
    // The decoder, applying `count` once per call the test expects.
    std::function<G::Get<Boxed>(Counter)> make;
    Bytes input;
    int calls;
};

// The input whole, then in pieces of every size up to its length, copied and moved: the same
// outcome, and `calls` calls each time.
void expectCallsOnce(const Case& c) {
    SCOPED_TRACE(c.name);
    Counter count;
    G::Get<Boxed> g = c.make(count);
    Outcome<Boxed> w = whole(g, c.input);
    EXPECT_EQ(*count.n, c.calls) << "whole";
    for (std::size_t piece = 1; piece <= c.input.size(); ++piece) {
        for (bool moved : {false, true}) {
            *count.n = 0;
            Outcome<Boxed> p = pieces(g, c.input, piece, moved);
            std::string how = "piece " + std::to_string(piece) + (moved ? " moved" : "");
            EXPECT_EQ(*count.n, c.calls) << how;
            expectSameOutcome(p, w, how);
        }
    }
}

// A byte read before the case's decoder, so that the decoder starts inside a chunk.
template <class T>
G::Get<T> afterAByte(G::Get<T> g) {
    return G::thenG(G::getWord8(), std::move(g));
}

TEST(CallsOnce, CoreCombinators) {
    const Case cases[] = {
        {"bind whose decoder straddles",
         [](Counter count) {
             return boxed(afterAByte(G::bindG(G::getWord8(), [count](Word8 w) {
                 count();
                 return G::fmapG([w](Word16 x) { return Int(w) * 65536 + x; }, G::getWord16be());
             })));
         },
         {9, 1, 2, 3},
         1},
        {"liftA2 whose second part straddles",
         [](Counter count) {
             auto first = G::fmapG([count](Word8 w) { return count(), w; }, G::getWord8());
             return boxed(afterAByte(G::liftA2<Word8, Word16>([](Word8 a, Word16 b) { return Int(a) + b; }, first, G::getWord16be())));
         },
         {9, 1, 2, 3},
         1},
        {"alternative whose first fails and second straddles",
         [](Counter count) {
             auto first = G::bindG(G::getWord8(), [count](Word8) { return count(), G::fail<Word16>("no"); });
             return boxed(afterAByte(G::alt(first, G::getWord16be())));
         },
         {9, 1, 2},
         1},
        {"alternative whose first straddles and fails",
         [](Counter count) {
             auto first = G::bindG(G::getWord16be(), [count](Word16) { return count(), G::fail<Word16>("no"); });
             return boxed(afterAByte(G::alt(first, G::getWord16be())));
         },
         {9, 1, 2},
         1},
        {"many, elements across chunks",
         [](Counter count) {
             return boxed(afterAByte(G::many(G::fmapG([count](Word16 x) { return count(), x; }, G::getWord16be()))));
         },
         {9, 1, 2, 3, 4, 5, 6, 7},
         3},
        {"label and look-ahead over a bind",
         [](Counter count) {
             auto b = G::bindG(G::getWord8(), [count](Word8) { return count(), G::getWord16be(); });
             return boxed(afterAByte(G::thenG(G::lookAhead(G::label("l", b)), G::getWord8())));
         },
         {9, 1, 2, 3},
         1},
    };
    for (const Case& c : cases) expectCallsOnce(c);
}

} // namespace calls_once_test_cpp
