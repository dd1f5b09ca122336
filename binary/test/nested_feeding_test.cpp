// Decoders nested deep by the generic operations (bind to the left and to the right, liftA2,
// fmap), fed in pieces: each piece's end is met once, not once for every level open there. A
// counting read and counting join functions show it: a retry at each level open at a piece's
// end would read the bytes before it, and join the levels below, once per level.
#include "Data/Binary/Get.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace nested_feeding_test_cpp {

namespace G = qz::Data::Binary::Get;
namespace I = qz::Data::Binary::Get::Internal;
using qz::Word8;
using SBS = qz::Data::ByteString::ByteString;

// getWord8 whose direct attempts are counted.
std::int64_t attempts = 0;
G::Get<Word8> countedWord8() {
    static const G::Get<Word8> real = G::getWord8();
    return I::makeGet<Word8>(
        [](I::Cursor& c, std::optional<Word8>& out) {
            ++attempts;
            return real.fast(c, out);
        },
        [](SBS i, I::Cont<Word8> k) { return real.run(std::move(i), std::move(k)); });
}

enum class Shape { BindLeft, BindRight, LiftA2Left, LiftA2Right };

// The calls of the functions that join the levels: a level run again directly calls its own
// once more.
std::int64_t joins = 0;

// depth + 1 bytes, summed.
G::Get<Word8> nested(Shape how, int depth) {
    auto plus = [](Word8 a, Word8 b) {
        ++joins;
        return Word8(a + b);
    };
    G::Get<Word8> m = countedWord8();
    for (int j = 0; j < depth; ++j) {
        switch (how) {
        case Shape::BindLeft:
            m = qz::bind(std::move(m), [plus](Word8 a) { return qz::fmap([a, plus](Word8 b) { return plus(a, b); }, countedWord8()); });
            break;
        case Shape::BindRight:
            m = qz::bind(countedWord8(), [m, plus](Word8 a) { return qz::fmap([a, plus](Word8 b) { return plus(a, b); }, m); });
            break;
        case Shape::LiftA2Left:
            m = qz::liftA2(plus, std::move(m), countedWord8());
            break;
        case Shape::LiftA2Right:
            m = qz::liftA2(plus, countedWord8(), std::move(m));
            break;
        }
    }
    return m;
}

template <class T>
G::Decoder<T> fed(const G::Get<T>& g, const SBS& in, std::size_t piece) {
    G::Decoder<T> d = G::runGetIncremental(g);
    for (std::size_t i = 0; i < in.size() && d.isPartial(); i += piece)
        d = G::pushChunk(std::move(d), in.unsafeSlice(i, std::min(piece, in.size() - i)));
    return G::pushEndOfInput(d);
}

TEST(NestedFeeding, EachPieceEndIsMetOnceHoweverDeepTheNest) {
    const int depth = 3000;
    std::string bytes;
    for (int j = 0; j <= depth; ++j) bytes += static_cast<char>(j % 7 + 1);
    Word8 sum = 0;
    for (char ch : bytes) sum = Word8(sum + static_cast<Word8>(ch));
    const SBS in(bytes);
    struct Case {
        const char* name;
        Shape how;
    };
    for (const Case& c : {Case{"bind, left", Shape::BindLeft}, Case{"bind, right", Shape::BindRight},
                          Case{"liftA2, left", Shape::LiftA2Left}, Case{"liftA2, right", Shape::LiftA2Right}}) {
        for (std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(64), std::size_t(5000)}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            const G::Get<Word8> g = nested(c.how, depth);
            attempts = 0;
            joins = 0;
            G::Decoder<Word8> d = fed(g, in, piece);
            ASSERT_TRUE(d.isDone());
            EXPECT_EQ(d.done().value, sum);
            EXPECT_EQ(d.done().offset, depth + 1);
            EXPECT_TRUE(d.done().input.empty());
            // One direct attempt a byte, one more at each piece's end, and the bytes of a
            // piece before the part that stopped there read once again.
            EXPECT_LE(attempts, 4 * (depth + 1)) << attempts;
            EXPECT_LE(joins, 4 * depth) << joins;
        }
    }
}

TEST(NestedFeeding, MappedNestStopsOnceAPiece) {
    // A four-byte read under 2,000 levels of fmap, fed a byte at a time.
    const int depth = 2000;
    attempts = 0;
    G::Get<std::uint32_t> m = I::makeGet<std::uint32_t>(
        [](I::Cursor& c, std::optional<std::uint32_t>& out) {
            ++attempts;
            static const G::Get<std::uint32_t> real = G::getWord32be();
            return real.fast(c, out);
        },
        [](SBS i, I::Cont<std::uint32_t> k) {
            static const G::Get<std::uint32_t> real = G::getWord32be();
            return real.run(std::move(i), std::move(k));
        });
    for (int j = 0; j < depth; ++j) m = qz::fmap([](std::uint32_t x) { return x + 1; }, std::move(m));
    G::Decoder<std::uint32_t> d = fed(m, SBS(std::string("\x01\x02\x03\x04", 4)), 1);
    ASSERT_TRUE(d.isDone());
    EXPECT_EQ(d.done().value, 0x01020304u + depth);
    EXPECT_LE(attempts, 16) << attempts;
}

} // namespace nested_feeding_test_cpp
