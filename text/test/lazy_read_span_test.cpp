#include "Data/Text/Lazy/Read.hpp"
#include "Data/Text/ReadParts.hpp"
#include "lazy_text_util.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lazy_read_span_test_cpp {

namespace LR = qz::Data::Text::Lazy::Read;
namespace LZ = qz::Data::Text::Internal::Lazy;
using lazy_text_test::chunkBytes;
using qz::Int;
using qz::Word8;
using LText = LZ::Text;
using SText = qz::Data::Text::Internal::Text;

// The chunks of pieces from i on, each chunk after the first made only when demanded; every
// demand of a chunk's rest (the Empty at the end included) is counted in *made.
LText countedFrom(std::shared_ptr<const std::vector<std::string>> pieces, std::size_t i,
                  std::shared_ptr<std::atomic<int>> made) {
    if (i == pieces->size()) return LText();
    SText c((*pieces)[i]);
    return LZ::Chunk(std::move(c), qz::Lazy<LText>([pieces, i, made]() {
                         ++*made;
                         return countedFrom(pieces, i + 1, made);
                     }));
}
LText counted(std::vector<std::string> pieces, std::shared_ptr<std::atomic<int>> made) {
    return countedFrom(std::make_shared<const std::vector<std::string>>(std::move(pieces)), 0, std::move(made));
}

// "1111" without end.
LText ones() {
    return LZ::Chunk(SText(std::string_view("1111")), qz::Lazy<LText>([] { return ones(); }));
}

// The test sees each byte at most once, and no byte past the first that fails, whichever of
// head and rest is demanded first and however far.
TEST(LazyReadSpan, LaterChunksAreScannedOncePerDemandWhateverTheOrder) {
    enum Step { Head, HeadSecondChunk, Rest };
    const std::vector<std::vector<Step>> orders = {
        {Head}, {Rest}, {Head, Rest}, {Rest, Head}, {HeadSecondChunk, Rest, Head}, {Rest, Rest, Head, Head},
    };
    for (const auto& order : orders) {
        auto made = std::make_shared<std::atomic<int>>(0);
        std::vector<Word8> seen;
        auto [head, rest] = LR::spanAscii_(
            [&seen](Word8 b) {
                seen.push_back(b);
                return b - 48u < 10;
            },
            counted({"12", "34", "5x6", "78"}, made));
        // At the call: the first chunk alone.
        EXPECT_EQ(*made, 0);
        EXPECT_EQ(seen, (std::vector<Word8>{'1', '2'}));
        EXPECT_EQ(head.force().chunk().view(), "12");
        for (Step s : order) {
            switch (s) {
            case Head: EXPECT_EQ(chunkBytes(head.force()), (std::vector<std::string>{"12", "34", "5"})); break;
            case HeadSecondChunk: EXPECT_EQ(head.force().rest().chunk().view(), "34"); break;
            case Rest: EXPECT_EQ(chunkBytes(rest.force()), (std::vector<std::string>{"x6", "78"})); break;
            }
        }
        EXPECT_EQ(seen, (std::vector<Word8>{'1', '2', '3', '4', '5', 'x'}));
    }
}

// The head's chunks and the rest are found one chunk per demand: the head's later chunks need
// the chunks they lie in, the rest the chunk where the run ends.
TEST(LazyReadSpan, ChunksAreEvaluatedAsFarAsTheDemandReaches) {
    auto made = std::make_shared<std::atomic<int>>(0);
    auto [head, rest] = LR::spanAscii_(qz::Data::Text::ReadParts::isDigit, counted({"12", "34", "5x", "6"}, made));
    EXPECT_FALSE(rest.isEvaluated());
    EXPECT_EQ(head.force().rest().chunk().view(), "34");
    EXPECT_EQ(*made, 1);
    EXPECT_EQ(rest.force().chunk().view(), "x");
    EXPECT_EQ(*made, 2);
    EXPECT_FALSE(rest.force().restIsEvaluated());
    // A run that ends inside the first chunk, or at its first byte, looks at nothing later.
    auto made2 = std::make_shared<std::atomic<int>>(0);
    auto [h2, r2] = LR::spanAscii_(qz::Data::Text::ReadParts::isDigit, counted({"1x", "2"}, made2));
    EXPECT_EQ(chunkBytes(h2.force()), (std::vector<std::string>{"1"}));
    EXPECT_EQ(r2.force().chunk().view(), "x");
    auto [h3, r3] = LR::spanAscii_(qz::Data::Text::ReadParts::isDigit, counted({"x1", "2"}, made2));
    EXPECT_TRUE(h3.force().isEmpty());
    EXPECT_EQ(r3.force().chunk().view(), "x1");
    EXPECT_EQ(*made2, 0);
}

// A run without end: the span returns, and its head gives as many chunks as are asked for.
TEST(LazyReadSpan, EndlessRunGivesItsHeadChunkByChunk) {
    auto [head, rest] = LR::spanAscii_([](Word8 b) { return b - 48u < 10; }, ones());
    LText cur = head.force();
    for (int i = 0; i < 10000; ++i) {
        ASSERT_TRUE(cur.isChunk());
        ASSERT_EQ(cur.chunk().view(), "1111");
        LText next = cur.rest();
        cur = std::move(next);
    }
    EXPECT_FALSE(rest.isEvaluated());
    // A run that does end, in front of an endless text: the rest is found.
    LText t = LZ::Chunk(SText(std::string_view("7x")), qz::Lazy<LText>([] { return ones(); }));
    for (int i = 0; i < 1000; ++i) t = LZ::Chunk(SText(std::string_view("99")), std::move(t));
    auto [h2, r2] = LR::spanAscii_([](Word8 b) { return b - 48u < 10; }, t);
    EXPECT_EQ(r2.force().chunk().view(), "x");
    EXPECT_EQ(r2.force().rest().chunk().view(), "1111");
    EXPECT_EQ(lazy_text_test::chunkSizes(h2.force()).size(), std::size_t(1001));
}

// Head and rest demanded at once from two threads: each byte still meets the test once.
TEST(LazyReadSpan, HeadAndRestDemandedTogetherShareTheScan) {
    std::vector<std::string> pieces(64, "12345678");
    pieces.push_back("9x");
    pieces.push_back("0");
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> calls{0};
        auto made = std::make_shared<std::atomic<int>>(0);
        auto [head, rest] = LR::spanAscii_(
            [&calls](Word8 b) {
                calls.fetch_add(1, std::memory_order_relaxed);
                return b - 48u < 10;
            },
            counted(pieces, made));
        std::vector<Int> sizes;
        std::string restBytes;
        std::thread a([&] { sizes = lazy_text_test::chunkSizes(head.force()); });
        std::thread b([&] { restBytes = lazy_text_test::utf8(rest.force()); });
        a.join();
        b.join();
        EXPECT_EQ(sizes.size(), std::size_t(65));
        EXPECT_EQ(sizes.back(), 1);
        EXPECT_EQ(restBytes, "x0");
        EXPECT_EQ(calls.load(), 64 * 8 + 2);
    }
}

} // namespace lazy_read_span_test_cpp
