// The compression and decompression engines driven step by step: buffer sizes, input requests,
// the finish, dictionaries, gzip members, leftover input, errors as values, stale steps.
#include "Codec/Compression/Zlib/Internal.hpp"
#include "fixtures.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

namespace engine_test_cpp {

using namespace deflux_test;
using namespace qz::Codec::Compression::Zlib::Stream;
using namespace qz::Codec::Compression::Zlib::Internal;
using namespace qz::Codec::Compression::Zlib::Internal::DecompressErrors;

// GZipOrZlib is absent because it is a choice for decoding only; deflate has no such format to
// write.
const Format allFormats[] = {Format::GZip, Format::Zlib, Format::Raw};

// Sets the size of the first output buffer only; later chunks have a fixed size, as
// OutputChunkSizes checks.
CompressParams withBuffer(Int n) {
    CompressParams p = defaultCompressParams();
    p.compressBufferSize = n;
    return p;
}
CompressParams withDictionary(const std::string& d) {
    CompressParams p = defaultCompressParams();
    p.compressDictionary = bs(d);
    return p;
}
// Passing {} for dict means no dictionary, which differs from an empty one. The default buffer of
// 32752 equals the size expected of later chunks, so by default the first chunk is no different
// from the rest.
DecompressParams decompressWith(std::optional<std::string> dict, bool allMembers = true, Int buffer = 32752) {
    DecompressParams p = defaultDecompressParams();
    if (dict) p.decompressDictionary = bs(*dict);
    p.decompressAllMembers = allMembers;
    p.decompressBufferSize = buffer;
    return p;
}

// An empty chunk normally marks the end of input, but as the very first chunk it only sets the
// stream up. The engine therefore asks once more, and the second empty chunk brings on the finish.
TEST(CompressEngine, EmptyFirstChunkOnlyInitialises) {
    for (Format f : allFormats) {
        SCOPED_TRACE(int(f));
        auto s0 = compressIO(f, defaultCompressParams());
        // Supplying a chunk only builds the action; the final call runs it and yields the next
        // stream.
        auto s1 = compressSupplyInput(s0)(BS())();
        ASSERT_TRUE(s1.inputRequired()); // asks again
        auto s2 = compressSupplyInput(s1)(BS())();
        ASSERT_TRUE(s2.outputAvailable());
        EXPECT_EQ(str(compressOutput(s2)), zlibCompress({}, f));
        // GZip is the largest case: a 10-byte header, 2 bytes for an empty deflate block and an
        // 8-byte trailer make exactly 20.
        EXPECT_LE(compressOutput(s2).size(), 20u);
        EXPECT_TRUE(compressNext(s2)().isEnd());
    }
}

// Unlike an empty first chunk, a chunk with data is consumed in the same step that sets the stream
// up. Five bytes do not fill the output buffer, so the engine asks for more, and the empty chunk
// then makes it finish and hand over what it has.
TEST(CompressEngine, SmallInputThenTheEnd) {
    auto s1 = compressSupplyInput(compressIO(Format::Zlib, defaultCompressParams()))(bs("hello"))();
    ASSERT_TRUE(s1.inputRequired()); // nothing offered yet
    auto s2 = compressSupplyInput(s1)(BS())();
    ASSERT_TRUE(s2.outputAvailable());
    EXPECT_EQ(str(compressOutput(s2)), zlibCompress({"hello"}, Format::Zlib));
    EXPECT_TRUE(compressNext(s2)().isEnd());
}

// Compares the engine's bytes with those zlib gives for the same pieces and settings. A round trip
// alone would miss a setting that was dropped, since the data would still decode.
TEST(CompressEngine, BytesMatchZlibCalledDirectly) {
    std::string text = textLike(200000);
    struct Case {
        Format f;
        Int level, mem;
        CompressionStrategy strategy;
        // Lengths of the leading chunks; whatever remains becomes the last one. For {1, 2, 30000,
        // 7} the first four take 30010 bytes and the fifth the other 169990.
        std::vector<std::size_t> cuts;
    } cases[] = {
        {Format::Zlib, 6, 8, CompressionStrategy::DefaultStrategy, {}},
        {Format::GZip, 1, 9, CompressionStrategy::Filtered, {1, 2, 30000, 7}},
        {Format::Raw, 9, 1, CompressionStrategy::HuffmanOnly, {65536, 65536}},
        {Format::Zlib, 0, 8, CompressionStrategy::RLE, {100000}},
        {Format::GZip, 6, 8, CompressionStrategy::Fixed, {5, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        std::vector<std::string> in;
        std::size_t at = 0;
        for (std::size_t k : c.cuts) {
            in.push_back(text.substr(at, k));
            at += k;
        }
        // The cuts add up to less than the text's 200000 bytes, so this last piece is not empty.
        // An empty one would read as the end of input.
        in.push_back(text.substr(at));
        CompressParams p = defaultCompressParams();
        p.compressLevel = CompressionLevel{c.level};
        p.compressMemoryLevel = MemoryLevel{c.mem};
        p.compressStrategy = c.strategy;
        Drained d = drainIO(compressIO(c.f, p), in);
        // The strategy's number is handed over as zlib's own, so the enumerators have to keep the
        // values of zlib's constants, Z_HUFFMAN_ONLY and the like.
        EXPECT_EQ(d.output, zlibCompress(in, c.f, int(c.level), int(c.mem), int(c.strategy)));
        EXPECT_EQ(zlibDecompress(d.output, c.f), text);
    }
}

// The first output chunk follows the configured size and later ones the fixed size. The input has
// to be hard to compress, or the output would be too short to fill several buffers.
TEST(CompressEngine, OutputChunkSizes) {
    std::string noise;
    std::uint32_t x = 1;
    // A linear congruential generator that wraps modulo 2^32, so each run sees the same bytes. The
    // top byte is taken because the low bits of such a generator repeat after short periods. The
    // loop makes 95534 bytes.
    for (int i = 0; i < 2 * 32767 + 30000; ++i) noise.push_back(char((x = x * 1664525u + 1013904223u) >> 24));
    CompressParams p = withBuffer(100);
    p.compressMemoryLevel = MemoryLevel{9};
    p.compressStrategy = CompressionStrategy::HuffmanOnly;
    Drained d = drainIO(compressIO(Format::Zlib, p), {noise});
    ASSERT_GT(d.chunkSizes.size(), 3u);
    EXPECT_EQ(d.chunkSizes.front(), 100u);
    // The last chunk is left out because it holds only what remained at the finish and may be
    // shorter.
    for (std::size_t i = 1; i + 1 < d.chunkSizes.size(); ++i) EXPECT_EQ(d.chunkSizes[i], 16368u);
    EXPECT_EQ(d.output, zlibCompress({noise}, Format::Zlib, 6, 9, Z_HUFFMAN_ONLY));
    // More than one buffer is filled during the finish, each followed by another input request.
    EXPECT_GT(d.inputRequests, 2);
}

// With a zero or negative first buffer deflate has nowhere to write. Compression reports this as
// an exception when the step runs, whereas decompression with size 0 offers an empty chunk and
// goes on.
TEST(CompressEngine, NoRoomInTheFirstBufferIsAStreamFailure) {
    for (Int n : {Int(0), Int(-3)}) {
        auto e = raised<qz::IOException>([&] { compressSupplyInput(compressIO(Format::Zlib, withBuffer(n)))(bs("x"))(); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->description(), "Codec.Compression.Zlib: BufferError should be impossible!");
    }
}

// For GZip the expected bytes are those made without a dictionary, since a gzip header has no
// place to name one. Zlib and Raw must match zlib given the same dictionary, and decoding needs it
// again.
TEST(CompressEngine, Dictionaries) {
    std::string dict = "compress deflate window dictionary";
    std::string text = textLike(3000);
    for (Format f : {Format::GZip, Format::GZipOrZlib}) { // ignored without a report
        if (f == Format::GZipOrZlib) continue;            // not a format deflate accepts
        EXPECT_EQ(drainIO(compressIO(f, withDictionary(dict)), {text}).output, zlibCompress({text}, f));
    }
    for (Format f : {Format::Zlib, Format::Raw}) {
        SCOPED_TRACE(int(f));
        std::string out = drainIO(compressIO(f, withDictionary(dict)), {text}).output;
        EXPECT_EQ(out, zlibCompress({text}, f, 6, 8, Z_DEFAULT_STRATEGY, &dict));
        EXPECT_EQ(zlibDecompress(out, f, &dict), text);
    }
}

// The initial stream s0 holds no compression state, so each run from it starts afresh. Once a run
// has begun its zlib state changes in place, so a later step can be taken once only.
TEST(CompressEngine, RunsAreIndependentAndStepsUsedOnce) {
    auto s0 = compressIO(Format::Zlib, defaultCompressParams());
    Drained a = drainIO(s0, {"first"});
    Drained b = drainIO(s0, {"second"});
    EXPECT_EQ(a.output, zlibCompress({"first"}, Format::Zlib));
    EXPECT_EQ(b.output, zlibCompress({"second"}, Format::Zlib));
    auto s1 = compressSupplyInput(s0)(bs("x"))();
    auto supply = compressSupplyInput(s1);
    auto s2 = supply(BS())();
    EXPECT_TRUE(s2.outputAvailable());
    // The supply function still exists, but the state it refers to has moved on. The refusal comes
    // as an exception from running the action, not from building it.
    EXPECT_EQ(thrownText([&] { supply(BS())(); }), "user error (Codec.Compression.Zlib: a step of this run was already taken)");
    // The on-demand form computes each step once, so forcing it again is no second step.
    auto t1 = *compressSupplyInput(compressST(Format::Zlib, defaultCompressParams()))(bs("y"));
    // Only a deferred value so far: the step is taken at the first dereference below, and the
    // second dereference reads the stored result.
    auto t2 = compressSupplyInput(t1)(BS());
    EXPECT_TRUE(t2->outputAvailable());
    EXPECT_TRUE(t2->outputAvailable());
    // Applying the supply function again makes a new deferred value with no stored result. Forcing
    // it would be a second step on the same state, so it is refused.
    EXPECT_EQ(thrownText([&] { *compressSupplyInput(t1)(BS()); }),
              "user error (Codec.Compression.Zlib: a step of this run was already taken)");
}

// Each accessor accepts just the alternatives that carry its field and otherwise throws a text
// naming the accessor. The streams are built by hand, so no engine runs.
TEST(CompressEngine, AccessorsOnTheWrongAlternative) {
    CompressStream<qz::IOm> end = CompressStreams::CompressStreamEnd{};
    EXPECT_EQ(thrownText([&] { compressOutput(end); }), "No match in record selector compressOutput");
    EXPECT_EQ(thrownText([&] { compressNext(end); }), "No match in record selector compressNext");
    EXPECT_EQ(thrownText([&] { compressSupplyInput(end); }), "No match in record selector compressSupplyInput");
    DecompressStream<qz::IOm> de = DecompressStreams::DecompressStreamEnd{BS()};
    EXPECT_EQ(thrownText([&] { decompressStreamError(de); }), "No match in record selector decompressStreamError");
    EXPECT_EQ(thrownText([&] { decompressOutput(de); }), "No match in record selector decompressOutput");
    EXPECT_EQ(thrownText([&] { decompressNext(de); }), "No match in record selector decompressNext");
    EXPECT_EQ(thrownText([&] { decompressSupplyInput(de); }), "No match in record selector decompressSupplyInput");
    // The end does carry a leftover field, so this accessor succeeds on the same stream that the
    // four before it reject.
    EXPECT_EQ(decompressUnconsumedInput(de).size(), 0u);
    DecompressStream<qz::IOm> err = DecompressStreams::DecompressStreamError{TruncatedInput{}};
    EXPECT_EQ(thrownText([&] { decompressUnconsumedInput(err); }),
              "No match in record selector decompressUnconsumedInput");
}

// ---- decompression -------------------------------------------------------------------------

std::string gz(const std::string& s) { return zlibCompress({s}, Format::GZip); }
// These helpers call zlib directly, so a fault in the compression engine cannot disturb the
// decompression tests.
std::string zl(const std::string& s) { return zlibCompress({s}, Format::Zlib); }

// Fixes where decoding stops, what is handed back as leftover and how often input is requested.
// Only Format::GZip with decompressAllMembers looks for another member; the other cases stop after
// the first and return the rest untouched.
TEST(DecompressEngine, EndsAndLeftovers) {
    std::string a = "first member ", b = "and the second";
    struct Case {
        const char* name;
        Format f;
        DecompressParams p;
        std::vector<std::string> input;
        std::string output;
        // Bytes after the last decoded member, including any that were held while looking for the
        // next one. In "held byte then another chunk" the held 1f comes back in front of the later
        // chunk, giving 1f followed by xyz.
        std::optional<std::string> leftover;
        // Counts the request that is answered with the end of input too. In "magic split over
        // chunks" the first brings member a and 1f, the second completes the magic with 8b and the
        // rest of b, and the third learns that nothing follows: 3. A lone byte left in the
        // member's own chunk causes another request whatever it is, but a later chunk of one byte
        // does so only if it is 1f, hence 2 for "z" and 3 for 1f.
        int inputRequests;
    } cases[] = {
        {"zlib then other bytes", Format::Zlib, decompressWith({}), {zl(a) + "tail"}, a, "tail", 1},
        {"two members in one chunk", Format::GZip, decompressWith({}), {gz(a) + gz(b)}, a + b, "", 2},
        {"first member only", Format::GZip, decompressWith({}, false), {gz(a) + gz(b)}, a, gz(b), 1},
        {"gzip-or-zlib decodes one member", Format::GZipOrZlib, decompressWith({}), {gz(a) + gz(b)}, a, gz(b), 1},
        {"member then zeros", Format::GZip, decompressWith({}), {gz(a) + std::string(3, '\0')}, a, std::string(3, '\0'), 1},
        {"magic split over chunks", Format::GZip, decompressWith({}), {gz(a) + "\x1f", gz(b).substr(1)}, a + b, "", 3},
        {"held byte then another chunk", Format::GZip, decompressWith({}), {gz(a) + "\x1f", "xyz"}, a, "\x1fxyz", 2},
        {"one member, one chunk", Format::GZip, decompressWith({}), {gz(a)}, a, "", 2},
        {"one odd byte, then the end", Format::GZip, decompressWith({}), {gz(a) + "q"}, a, "q", 2},
        {"one odd byte, then more", Format::GZip, decompressWith({}), {gz(a) + "q", "rs"}, a, "qrs", 2},
        {"single 1f byte chunk, then end", Format::GZip, decompressWith({}), {gz(a), "\x1f"}, a, "\x1f", 3},
        {"single other byte chunk", Format::GZip, decompressWith({}), {gz(a), "z"}, a, "z", 2},
        {"two bytes not magic", Format::GZip, decompressWith({}), {gz(a), "zz"}, a, "zz", 2},
        {"second member in later chunk", Format::GZip, decompressWith({}), {gz(a), gz(b)}, a + b, "", 3},
        {"magic, then 8b alone", Format::GZip, decompressWith({}), {gz(a) + "\x1f", "\x8b", gz(b).substr(2)}, a + b, "", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drained d = drainIO(decompressIO(c.f, c.p), c.input);
        EXPECT_FALSE(d.error);
        EXPECT_EQ(d.output, c.output);
        EXPECT_EQ(d.leftover, c.leftover);
        EXPECT_EQ(d.inputRequests, c.inputRequests);
        Drained e = drainIO(decompressIO(c.f, c.p), c.input); // the same through a second run
        EXPECT_EQ(e.output, d.output);
    }
}

// Bad or incomplete data end the stream with an error value that can be compared; no exception is
// thrown. Each damaged input differs from a good one in a single bit, so only the intended check
// can fail.
TEST(DecompressEngine, ErrorsAsValues) {
    std::string dict = "a dictionary with words", other = "another dictionary";
    std::string text = "words with a dictionary";
    // The header of this stream carries a checksum of the dictionary, which is how a missing
    // dictionary and a wrong one can be told apart.
    std::string zd = zlibCompress({text}, Format::Zlib, 6, 8, Z_DEFAULT_STRATEGY, &dict);
    std::string z = zl(textLike(5000));
    std::string badCheck = z;
    // A zlib stream ends with its four-byte Adler-32 checksum, so this flips a bit of the checksum
    // and leaves the data intact.
    badCheck[badCheck.size() - 1] ^= 1;
    std::string g = gz(textLike(5000));
    std::string badCrc = g;
    // A gzip trailer is four bytes of CRC followed by four of length. The fifth byte from the end
    // is therefore the last of the CRC, and the final byte, changed below, belongs to the length.
    badCrc[badCrc.size() - 5] ^= 1;
    std::string badLen = g;
    badLen[badLen.size() - 1] ^= 1;
    struct Case {
        const char* name;
        Format f;
        DecompressParams p;
        std::vector<std::string> input;
        DecompressError error;
    } cases[] = {
        {"empty input", Format::Zlib, decompressWith({}), {}, TruncatedInput{}},
        {"cut short", Format::Zlib, decompressWith({}), {z.substr(0, z.size() / 2)}, TruncatedInput{}},
        {"no dictionary", Format::Zlib, decompressWith({}), {zd}, DictionaryRequired{}},
        {"wrong dictionary", Format::Zlib, decompressWith(other), {zd}, DictionaryMismatch{}},
        {"zlib data as gzip", Format::GZip, decompressWith({}), {z}, DataFormatError{U"incorrect header check"}},
        {"bad adler", Format::Zlib, decompressWith({}), {badCheck}, DataFormatError{U"incorrect data check"}},
        {"bad crc", Format::GZip, decompressWith({}), {badCrc}, DataFormatError{U"incorrect data check"}},
        {"bad length", Format::GZip, decompressWith({}), {badLen}, DataFormatError{U"incorrect length check"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drained d = drainIO(decompressIO(c.f, c.p), c.input);
        ASSERT_TRUE(d.error);
        EXPECT_EQ(*d.error, c.error);
    }
    // The data that failed above decode with the right dictionary, so those errors came from the
    // dictionary and not from the data.
    Drained right = drainIO(decompressIO(Format::Zlib, decompressWith(dict)), {zd});
    EXPECT_EQ(right.output, text);
    EXPECT_EQ(right.leftover, "");
}

// Data that name a dictionary decode alike however they are cut, a first chunk that ends with
// the dictionary's identifier (the header's last byte) among the cuts.
TEST(DecompressEngine, ADictionaryAskedForAtTheEndOfAChunk) {
    std::string dict = "a dictionary with words";
    std::string text = "words with a dictionary, and words again";
    std::string zd = zlibCompress({text}, Format::Zlib, 6, 8, Z_DEFAULT_STRATEGY, &dict);
    // Both pieces are non-empty at every cut, since an empty chunk would end the input. A zlib
    // header here is two bytes plus a four-byte dictionary identifier, so at cut 6 the first chunk
    // ends just as the dictionary is needed, with no input left over to continue on.
    for (std::size_t cut = 1; cut < zd.size(); ++cut) {
        SCOPED_TRACE(cut);
        Drained d = drainIO(decompressIO(Format::Zlib, decompressWith(dict)), {zd.substr(0, cut), zd.substr(cut)});
        EXPECT_FALSE(d.error);
        EXPECT_EQ(d.output, text);
        EXPECT_EQ(d.leftover, "");
    }
}

// Raw data have no header that could ask for a dictionary, so the decoder has to install it
// without being prompted. This is checked on zlib's output first and then on the engine's own.
TEST(DecompressEngine, RawDataWithADictionary) {
    std::string dict = "raw deflate with a preset dictionary";
    std::string text = "a preset dictionary with raw deflate";
    std::string raw = zlibCompress({text}, Format::Raw, 6, 8, Z_DEFAULT_STRATEGY, &dict);
    EXPECT_EQ(drainIO(decompressIO(Format::Raw, decompressWith(dict)), {raw}).output, text);
    CompressParams p = withDictionary(dict);
    std::string ours = drainIO(compressIO(Format::Raw, p), {text}).output;
    EXPECT_EQ(drainIO(decompressIO(Format::Raw, decompressWith(dict)), {ours}).output, text);
}

// Cuts each stream at every length short of the whole, from nothing at all upwards. The decoder
// must always finish with an error, never a normal end or an exception.
TEST(DecompressEngine, EveryTruncationEndsCleanly) {
    for (Format f : allFormats) {
        std::string z = zlibCompress({textLike(300)}, f);
        for (std::size_t n = 0; n < z.size(); ++n) {
            SCOPED_TRACE(n);
            Drained d = drainIO(decompressIO(f, defaultDecompressParams()), {z.substr(0, n)});
            ASSERT_TRUE(d.error) << int(f);
            // Either a truncation or a format error is accepted, so the test does not fix which
            // one a given cut produces.
            bool ok = *d.error == DecompressError(TruncatedInput{}) ||
                      std::holds_alternative<DataFormatError>(d.error->alternative());
            EXPECT_TRUE(ok);
        }
    }
}

// The configured size applies to the first chunk only. After those 1000 bytes 199000 remain,
// enough for six full chunks of 32752 with 2488 left for the last, which is why the loop leaves
// the last one out.
TEST(DecompressEngine, OutputChunkSizes) {
    std::string text = textLike(200000);
    Drained d = drainIO(decompressIO(Format::Zlib, decompressWith({}, true, 1000)), {zl(text)});
    EXPECT_EQ(d.output, text);
    ASSERT_GT(d.chunkSizes.size(), 3u);
    EXPECT_EQ(d.chunkSizes[0], 1000u);
    for (std::size_t i = 1; i + 1 < d.chunkSizes.size(); ++i) EXPECT_EQ(d.chunkSizes[i], 32752u);
}

TEST(DecompressEngine, NoRoomInTheFirstBuffer) {
    std::string a = "member";
    Drained d = drainIO(decompressIO(Format::Zlib, decompressWith({}, true, 0)), {zl(a)});
    ASSERT_FALSE(d.chunkSizes.empty());
    EXPECT_EQ(d.chunkSizes[0], 0u); // an empty chunk offered first
    EXPECT_EQ(d.output, a);
    // The member search meets a full buffer when the held byte's member resumes: the member's
    // output ends exactly at the end of a buffer.
    std::string exact = textLike(32752);
    // The first buffer has no room and the next holds 32752 bytes, which this member fills
    // exactly. The trailing 1f is then held back as a possible start of another member.
    std::string two = gz(exact) + "\x1f";
    // Begins with 8b, which completes the magic and makes decoding resume while the output buffer
    // is still full.
    std::string rest = gz(a).substr(1);
    auto io = raised<qz::IOException>([&] { drainIO(decompressIO(Format::GZip, decompressWith({}, true, 0)), {two, rest}); });
    ASSERT_TRUE(io);
    // Searching backwards from position 0 makes this a prefix test, so the rest of the message may
    // vary.
    EXPECT_EQ(io->description().rfind("Pattern match failure", 0), 0u);
    // The on-demand form meets the same state but raises an ErrorCall with its own text, so the
    // two forms are checked separately. The loop drives it by hand and supplies empty chunks once
    // the input is used up.
    auto st = raised<qz::ErrorCall>([&] {
        auto s = decompressST(Format::GZip, decompressWith({}, true, 0));
        auto cur = *decompressSupplyInput(s)(bs(two));
        std::vector<std::string> more{rest};
        std::size_t k = 0;
        for (;;) {
            if (auto* i = cur.inputRequired()) {
                cur = *i->decompressSupplyInput(k < more.size() ? bs(more[k++]) : BS());
            } else if (auto* o = cur.outputAvailable()) {
                cur = *o->decompressNext;
            } else {
                break;
            }
        }
    });
    ASSERT_TRUE(st);
    EXPECT_EQ(st->message(), "checkHeaderSplit: unexpected result of runStreamST");
}

// Walking the on-demand streams by hand, each step replacing the stream that owns the next one
// (s = *o->decompressNext), reads nothing the assignment has already released.
TEST(DecompressEngine, WalkingAStreamByHandReplacesEachStepSafely) {
    // Here o and i point into the stream being assigned to. Taking the next step therefore has to
    // finish with the old stream before the assignment destroys it.
    const std::string text = textLike(100000);
    std::string packed;
    {
        auto c = compressST(Format::Zlib, defaultCompressParams());
        bool given = false;
        for (;;) {
            if (auto* i = c.inputRequired()) {
                // The text goes in once; each later request gets an empty chunk, which marks the
                // end.
                c = *i->compressSupplyInput(given ? BS() : bs(text));
                given = true;
            } else if (auto* o = c.outputAvailable()) {
                // The output is copied out first, because the assignment below replaces the stream
                // that owns it.
                packed += str(o->compressOutput);
                c = *o->compressNext;
            } else {
                break;
            }
        }
    }
    auto s = decompressST(Format::Zlib, defaultDecompressParams());
    // A decompression stream starts by asking for input, so the pointer is used without a test.
    s = *s.inputRequired()->decompressSupplyInput(bs(packed + "tail"));
    std::string out;
    while (auto* o = s.outputAvailable()) {
        out += str(o->decompressOutput);
        s = *o->decompressNext;
    }
    // The loop also stops on an error or a further input request, so the end has to be confirmed
    // before it is read.
    ASSERT_NE(s.streamEnd(), nullptr);
    EXPECT_EQ(out, text);
    EXPECT_EQ(str(s.streamEnd()->decompressUnconsumedInput), "tail");
}

// All 20000 members arrive together, so the engine passes from one to the next without a request
// in between. Recursion at each member would nest 20000 deep; each member contributes one x to the
// output.
TEST(DecompressEngine, ManyMembersInOneChunkNeedNoDeepStack) {
    std::string one = gz("x");
    std::string all;
    for (int i = 0; i < 20000; ++i) all += one;
    Drained d = drainIO(decompressIO(Format::GZip, defaultDecompressParams()), {all});
    EXPECT_EQ(d.output, std::string(20000, 'x'));
    EXPECT_EQ(d.leftover, "");
}

// The first four bytes are too few to finish the stream, so it asks again. Supplying the rest
// takes that step, and a second use of the same supply function is refused whatever chunk it is
// given.
TEST(DecompressEngine, StaleStepsAreRefused) {
    auto s1 = decompressSupplyInput(decompressIO(Format::Zlib, defaultDecompressParams()))(bs(zl("abc").substr(0, 4)))();
    ASSERT_TRUE(s1.inputRequired());
    auto supply = decompressSupplyInput(s1);
    supply(bs(zl("abc").substr(4)))();
    EXPECT_EQ(thrownText([&] { supply(BS())(); }), "user error (Codec.Compression.Zlib: a step of this run was already taken)");
}

// Each handler returns an action, and the fold chains them so that running the result visits the
// events in order.
TEST(DecompressEngine, MonadicFoldsWalkEveryEvent) {
    std::string z = zl("folded") + "!";
    std::vector<std::string> in{z.substr(0, 3), z.substr(3)};
    std::size_t next = 0;
    std::string log;
    // The continuation k is captured by value because the action runs after the handler has
    // returned; a reference to it would dangle. The input position is shared by reference so that
    // each request gets the next chunk.
    qz::IO<std::string> r = foldDecompressStream<qz::IOm, std::string>(
        [&](auto k) { return qz::IO<std::string>([&, k] { return k(next < in.size() ? bs(in[next++]) : BS())(); }); },
        [&](const BS& o, qz::IO<std::string> rest) {
            // The text is put together from the front: this chunk first, then whatever the
            // remaining events return.
            return qz::IO<std::string>([&, o, rest] { return "out(" + str(o) + ")" + rest(); });
        },
        [](const BS& u) { return qz::IO<std::string>([u] { return "end(" + str(u) + ")"; }); },
        [](const DecompressError& e) { return qz::IO<std::string>([e] { return std::string(e.what()); }); },
        decompressIO(Format::Zlib, defaultDecompressParams()));
    // The second chunk holds the rest of the stream and the extra byte, so one output is followed
    // by an end that returns "!" as leftover.
    EXPECT_EQ(r(), "out(folded)end(!)");
    // With nothing but empty chunks, the first sets the stream up and the second finishes it. The
    // end handler is a ready action, since a compression end carries no data.
    qz::IO<std::string> c = foldCompressStream<qz::IOm, std::string>(
        [](auto k) { return qz::IO<std::string>([k] { return k(BS())(); }); },
        [](const BS& o, qz::IO<std::string> rest) { return qz::IO<std::string>([o, rest] { return str(o) + rest(); }); },
        qz::IO<std::string>([] { return std::string(); }), compressIO(Format::Raw, defaultCompressParams()));
    EXPECT_EQ(c(), zlibCompress({}, Format::Raw));
}

// The folds over IO bind once per event: a stream of many one-byte chunks nests as many binds,
// which must not run out of stack (ten times the count that used to). Under a sanitizer a
// chunk's binds take kilobytes of stack: 50,000 nested would need far more than 8 MiB.
constexpr auto deepChunks = static_cast<std::size_t>(qz_test::deepSize(1000000, 50000));

TEST(DecompressEngine, MonadicFoldsOverManyOneByteChunks) {
    // Bytes that do not compress, so the compressed stream is as long as they are.
    std::string data(deepChunks, '\0');
    // A fixed seed gives the same bytes on each run; unsigned arithmetic wraps, and the top byte
    // is the least regular part.
    std::uint32_t x = 1;
    for (char& c : data) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    std::size_t next = 0;
    std::string compressed;
    // The compressed bytes are gathered on the side, while the result only counts output chunks.
    qz::IO<std::size_t> c = foldCompressStream<qz::IOm, std::size_t>(
        [&](auto k) { return qz::IO<std::size_t>([&, k] { return k(next < data.size() ? bs(data.substr(next++, 1)) : BS())(); }); },
        [&](const BS& o, qz::IO<std::size_t> rest) {
            return qz::IO<std::size_t>([&, o, rest] {
                compressed += str(o);
                // Adding 1 after the rest has returned keeps this call open until the end, so
                // calls nest with each output too.
                return rest() + 1;
            });
        },
        qz::IO<std::size_t>([] { return std::size_t{0}; }), compressIO(Format::Zlib, defaultCompressParams()));
    EXPECT_GT(c(), 0u);
    EXPECT_EQ(next, data.size());
    ASSERT_EQ(zlibDecompress(compressed, Format::Zlib), data);

    // Confirms that the data did not shrink; otherwise the decoding half would run over fewer
    // chunks than the depth meant to be tested.
    ASSERT_GE(compressed.size(), deepChunks);
    // The position is shared with the handlers by reference and has to return to the start before
    // it indexes the compressed bytes.
    next = 0;
    std::string out;
    qz::IO<std::string> d = foldDecompressStream<qz::IOm, std::string>(
        [&](auto k) {
            return qz::IO<std::string>([&, k] { return k(next < compressed.size() ? bs(compressed.substr(next++, 1)) : BS())(); });
        },
        [&](const BS& o, qz::IO<std::string> rest) {
            return qz::IO<std::string>([&, o, rest] {
                // Output is appended before the rest runs, which keeps the chunks in order.
                out += str(o);
                return rest();
            });
        },
        [](const BS& u) { return qz::IO<std::string>([u] { return "end(" + str(u) + ")"; }); },
        [](const DecompressError& e) { return qz::IO<std::string>([e] { return std::string(e.what()); }); },
        decompressIO(Format::Zlib, defaultDecompressParams()));
    // The output handler passes on the result of the rest unchanged, so only the end handler's
    // text arrives here, with nothing left over.
    EXPECT_EQ(d(), "end()");
    EXPECT_EQ(next, compressed.size());
    // Compared as a plain condition, so a mismatch does not print both strings in full.
    EXPECT_TRUE(out == data);
}

} // namespace engine_test_cpp
