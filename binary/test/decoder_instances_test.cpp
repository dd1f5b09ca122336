// The internal decoder's class tables (qz::fmap, qz::show) and the chunk-gathering decoder
// withInputChunks, reached with the decoding engine's own header alone.
#include "Data/Binary/Get/Internal.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace decoder_instances_test_cpp {

namespace I = qz::Data::Binary::Get::Internal;
using I::ByteString;
using qz::Int;
using qz::Int64;
using qz::Word8;
using Bytes = std::vector<Word8>;

Bytes bytesOf(const ByteString& s) { return Bytes(s.begin(), s.end()); }
// The order of the chunks is kept and empty chunks add nothing, so {}, {1}, {2, 3} gives {1, 2,
// 3}.
Bytes joined(const std::vector<ByteString>& cs) {
    Bytes out;
    for (const ByteString& c : cs) out.insert(out.end(), c.begin(), c.end());
    return out;
}

TEST(DecoderInstances, FmapMapsTheValueOfTheDoneARunReaches) {
    int calls = 0;
    // The run starts on empty input, so a decoder that wants two bytes stops at once and the
    // mapping below is applied to a Partial, before there is a value to map.
    auto d = I::runGetIncremental(I::getByteString(2));
    // The lambda holds calls by reference and is kept inside the mapped decoder, so calls has to
    // outlive m and everything reached from it.
    auto m = qz::fmap([&calls](const ByteString& b) { return ++calls, Int(b.size()) * 10; }, d);
    static_assert(std::is_same_v<decltype(m), I::DecoderOf<Int>>);
    ASSERT_TRUE(m.isPartial());
    I::DecoderOf<Int> one(m.partial().k(ByteString(Bytes{1})));
    ASSERT_TRUE(one.isPartial());
    // The byte 1 is already held, so {2, 3} completes the two bytes wanted: the value is {1, 2},
    // mapped to 2 * 10 = 20, and 3 is left over. The continuation of one is called again further
    // down with the end of input, which works because this call does not use it up.
    I::DecoderOf<Int> done(one.partial().k(ByteString(Bytes{2, 3})));
    ASSERT_TRUE(done.isDone());
    EXPECT_EQ(done.value(), 20);
    EXPECT_EQ(bytesOf(done.done().input), Bytes({3}));
    EXPECT_EQ(calls, 1);
    // The end of input reaches the same failure as unmapped, and the function is not applied.
    I::DecoderOf<Int> short_(one.partial().k(std::nullopt));
    ASSERT_TRUE(short_.isFail());
    EXPECT_EQ(short_.fail().message, "not enough bytes");
    // The byte taken in before the failure is given back as unread input.
    EXPECT_EQ(bytesOf(short_.fail().input), Bytes({1}));
    EXPECT_EQ(calls, 1);
}

TEST(DecoderInstances, FmapOfEachConstructor) {
    // A Fail carries no value, so mapping it changes only the static type, from Int to
    // std::string; the message and the input pass through.
    const I::DecoderOf<Int> failed{I::Decoder(I::Fail{ByteString(Bytes{4, 5}), "boom"})};
    const auto f = qz::fmap([](Int x) { return std::to_string(x); }, failed);
    static_assert(std::is_same_v<std::decay_t<decltype(f)>, I::DecoderOf<std::string>>);
    ASSERT_TRUE(f.isFail());
    EXPECT_EQ(f.fail().message, "boom");
    EXPECT_EQ(bytesOf(f.fail().input), Bytes({4, 5}));

    const I::DecoderOf<Int> done{I::makeDone(ByteString(Bytes{9}), Int(4))};
    const auto g = qz::fmap([](Int x) { return x + 1; }, done);
    ASSERT_TRUE(g.isDone());
    EXPECT_EQ(g.value(), 5);
    EXPECT_EQ(bytesOf(g.done().input), Bytes({9}));

    // BytesRead keeps its count; its continuation's result is mapped.
    const auto pos = I::runGetIncremental(I::bytesRead());
    ASSERT_TRUE(pos.isBytesRead());
    const auto h = qz::fmap([](Int64 n) { return n * 2; }, pos);
    ASSERT_TRUE(h.isBytesRead());
    EXPECT_EQ(h.bytesRead().count, 0);
    // The continuation takes the position as its argument: 21 becomes the decoder's value and the
    // mapping doubles it to 42, while the count checked above stays unmapped.
    const I::DecoderOf<Int64> answered(h.bytesRead().k(21));
    ASSERT_TRUE(answered.isDone());
    EXPECT_EQ(answered.value(), 42);

    // x <$ d
    const auto r = qz::replace(std::string("x"), done);
    ASSERT_TRUE(r.isDone());
    EXPECT_EQ(r.value(), "x");
}

TEST(DecoderInstances, ShowRendersTheConstructorAndNeverTheInput) {
    using U = I::DecoderOf<qz::Unit>;
    const U done{I::makeDone(ByteString(Bytes{1, 2}), qz::Unit{})};
    // The bytes C3 A9 are the UTF-8 form of U+00E9, so the expected text below has one character
    // where the message has two bytes.
    const U failed{I::Decoder(I::Fail{ByteString(Bytes{1, 2}), "boom \xC3\xA9"})};
    // One byte is wanted and the run starts with none, which leaves the decoder at a Partial.
    const U partial = I::runGetIncremental(I::ensureN(1));
    ASSERT_TRUE(partial.isPartial());
    EXPECT_EQ(qz::show(done), U"Done: ()");
    EXPECT_EQ(qz::show(failed), U"Fail: boom \u00E9");
    EXPECT_EQ(qz::show(partial), U"Partial _");
    EXPECT_EQ(qz::show(I::runGetIncremental(I::bytesRead())), U"BytesRead");
    // The precedence is ignored, and the value is shown as at precedence 0.
    qz::String out = U"<";
    // A negative value makes the precedence visible: by the usual Show convention -5 is put in
    // parentheses at precedence 11. The text is appended to out, hence the opening bracket put
    // there first.
    qz::showsPrec(11, I::DecoderOf<Int>(I::makeDone(ByteString(), Int(-5))), out);
    out += U">";
    EXPECT_EQ(out, U"<Done: -5>");
    qz::String list;
    qz::showList(std::vector<U>{partial, done}, list);
    EXPECT_EQ(list, U"[Partial _,Done: ()]");
}

// A step wanting `need` more bytes, recording every chunk it is called with.
auto wantBytes(std::shared_ptr<std::vector<Bytes>> seen) {
    // The Int answer is what is still missing and becomes the need of the next call; the pair is
    // the part taken and the rest. From 3, the chunks {}, {1}, {2, 3, 4, 5} answer 3, then 2, then
    // {2, 3} with {4, 5}. The recorder is shared because the decoder keeps this lambda while the
    // test reads the record.
    return [seen](const Int& need, const ByteString& c) -> std::variant<Int, std::pair<ByteString, ByteString>> {
        seen->push_back(bytesOf(c));
        Int len = static_cast<Int>(c.size());
        // A chunk of exactly the needed length goes on to the pair, with an empty rest. Passing
        // this test also keeps both slices below within the chunk.
        if (len < need) return need - len;
        std::size_t n = static_cast<std::size_t>(need);
        return std::pair<ByteString, ByteString>{c.unsafeSlice(0, n), c.unsafeSlice(n, c.size() - n)};
    };
}

TEST(DecoderInstances, WithInputChunksGathersChunkByChunk) {
    auto seen = std::make_shared<std::vector<Bytes>>();
    // The first finisher builds the value from the pieces taken, the last piece cut to what was
    // needed; the second chooses the decoder to run when input ends too early.
    auto g = I::withInputChunks<Int, Bytes>(Int(3), wantBytes(seen), [](std::vector<ByteString> cs) { return joined(cs); },
                                           [](std::vector<ByteString> cs) { return I::fail<Bytes>("short " + std::to_string(cs.size())); });
    // What the step leaves is the input of the decoder after it.
    auto then = I::liftA2<Bytes, ByteString>([](Bytes a, ByteString b) { return std::pair<Bytes, Bytes>(a, bytesOf(b)); }, g,
                                             I::getByteString(1));
    auto d = I::runGetIncremental(then);
    ASSERT_TRUE(d.isPartial());
    I::Decoder d1 = d.partial().k(ByteString(Bytes{1}));
    ASSERT_TRUE(d1.isPartial());
    // Two bytes are still missing, so the step takes {2, 3}; the following getByteString(1) reads
    // 4 from the rest, and 5 remains as the final input.
    I::DecoderOf<std::pair<Bytes, Bytes>> d2(d1.partial().k(ByteString(Bytes{2, 3, 4, 5})));
    ASSERT_TRUE(d2.isDone());
    EXPECT_EQ(d2.value().first, Bytes({1, 2, 3}));
    EXPECT_EQ(d2.value().second, Bytes({4}));
    EXPECT_EQ(bytesOf(d2.done().input), Bytes({5}));
    // Once per chunk, in order, the run's empty first input included.
    EXPECT_EQ(*seen, (std::vector<Bytes>{{}, {1}, {2, 3, 4, 5}}));

    // At the end of input the failure finisher gets the chunks saved, and its decoder runs on
    // the empty input.
    seen->clear();
    // Running g again starts afresh with the full need of 3, but the step still writes to the same
    // record, which is why it is cleared first.
    I::Decoder e = I::runGetIncremental(g);
    e = e.partial().k(ByteString(Bytes{7}));
    e = e.partial().k(std::nullopt);
    ASSERT_TRUE(e.isFail());
    // The two chunks are the empty first input and {7}: an empty chunk is saved and counted too.
    EXPECT_EQ(e.fail().message, "short 2");
    EXPECT_TRUE(e.fail().input.empty());
    EXPECT_EQ(*seen, (std::vector<Bytes>{{}, {7}}));
}

TEST(DecoderInstances, WithInputChunksTakesAStepAnsweringWithEither) {
    using Answer = qz::Either<Int, std::pair<ByteString, ByteString>>;
    // Left plays the part of the plain Int in the variant form, the amount still missing, and
    // Right carries the part taken and the rest.
    auto step = [](const Int& need, const ByteString& c) -> Answer {
        Int len = static_cast<Int>(c.size());
        if (len < need) return qz::Left{need - len};
        std::size_t n = static_cast<std::size_t>(need);
        return qz::Right{std::pair<ByteString, ByteString>{c.unsafeSlice(0, n), c.unsafeSlice(n, c.size() - n)}};
    };
    auto g = I::withInputChunks<Int, Bytes>(Int(2), step, [](std::vector<ByteString> cs) { return joined(cs); },
                                           [](std::vector<ByteString> cs) { return I::failOnEOF<Bytes>(cs); });
    I::Decoder d = I::runGetIncremental(g);
    d = d.partial().k(ByteString(Bytes{8}));
    // The decoder d, waiting for its second byte, is resumed twice: here with 9 and below with the
    // end of input, each time from the same saved {8}.
    I::DecoderOf<Bytes> ok(d.partial().k(ByteString(Bytes{9})));
    ASSERT_TRUE(ok.isDone());
    EXPECT_EQ(ok.value(), Bytes({8, 9}));
    I::Decoder e = d.partial().k(std::nullopt);
    ASSERT_TRUE(e.isFail());
    EXPECT_EQ(e.fail().message, "not enough bytes");
    // failOnEOF gives the saved chunks back as the unread input, joined in order, so the 8 already
    // gathered is not lost.
    EXPECT_EQ(bytesOf(e.fail().input), Bytes({8}));
}

} // namespace decoder_instances_test_cpp
