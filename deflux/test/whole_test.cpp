// Whole-value compression and decompression over lazy byte strings: round trips however the
// input is cut, laziness, errors where the consumer reaches them, chunk limiting, the format
// modules, and interoperation with the gzip tool and python's zlib.
#include "Codec/Compression/GZip.hpp"
#include "Codec/Compression/Zlib.hpp"
#include "Codec/Compression/Zlib/Raw.hpp"
#include "fixtures.hpp"
#include "qz/SomeExceptionValue.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro and Clang through __has_feature. The #undef at
// the end of the file keeps the name local to it.
#define DEFLUX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test sits in its own nested #if because a preprocessor without __has_feature could not parse
// the call, even behind a defined() check in the same expression.
#define DEFLUX_TEST_ASAN 1
#endif
#endif

namespace whole_test_cpp {

using namespace deflux_test;
using namespace qz::Codec::Compression;
using ZS::Format;
namespace L = qz::Data::ByteString::Lazy;

// Gives the whole string to the code under test as one strict piece; chunked and pieces are used
// where the cuts matter.
LBS lbs(const std::string& s) { return L::fromStrict(bs(s)); }

// Takes the format at run time, so a test can loop over GZip, Zlib and Raw, which the per-format
// modules do not allow.
LBS compressIn(Format f, const LBS& in) { return ZI::compress(f, ZI::defaultCompressParams(), in); }
LBS decompressIn(Format f, const LBS& in) { return ZI::decompress(f, ZI::defaultDecompressParams(), in); }

// A lazy input whose chunks are made on demand; `made` counts them.
LBS counted(const std::string& s, std::size_t n, std::shared_ptr<std::atomic<int>> made) {
    // The position lives behind a shared pointer because the lambda's own captures are const, and
    // so that copies of the generator advance together. With 10 bytes and n = 4 the chunks are 4,
    // 4 and 2 bytes, and the next call finds 12 >= 10 and ends. n must be above zero, or the
    // position would never move.
    auto at = std::make_shared<std::size_t>(0);
    return L::fromGenerator([s, n, made, at]() -> std::optional<BS> {
        // This check has to come before substr, which throws when the position is past the end of
        // the string.
        if (*at >= s.size()) return std::nullopt;
        // Only calls that yield a chunk are counted, not the one that reports the end.
        ++*made;
        BS c = bs(s.substr(*at, n));
        *at += n;
        return c;
    });
}

TEST(Whole, RoundTripsInEveryModule) {
    std::string big = textLike(300000);
    // The three sizes cover no input, a single byte, and a text that chunked cuts into 43 chunks
    // of at most 7000 bytes.
    const std::string inputs[] = {"", "x", big};
    for (const std::string& s : inputs) {
        SCOPED_TRACE(s.size());
        LBS in = chunked(s, 7000);
        EXPECT_EQ(str(GZip::decompress(GZip::compress(in))), s);
        EXPECT_EQ(str(Zlib::decompress(Zlib::compress(in))), s);
        EXPECT_EQ(str(Zlib::Raw::decompress(Zlib::Raw::compress(in))), s);
        // Compares the compressed bytes themselves with those of the fixture's zlibCompress, so
        // neither the chunking of the input nor the module may change the encoding.
        EXPECT_EQ(str(GZip::compress(in)), zlibCompress({s}, Format::GZip));
        EXPECT_EQ(str(Zlib::compress(in)), zlibCompress({s}, Format::Zlib));
        EXPECT_EQ(str(Zlib::Raw::compress(in)), zlibCompress({s}, Format::Raw));
        // Even the raw format, which has no header or trailer, must write something for empty
        // input, because a deflate stream needs a final block.
        EXPECT_FALSE(L::null(Zlib::Raw::compress(lbs(""))));
    }
    // The lambda is called on the spot to copy the default parameters and change only the level.
    // compressWith then returns a function that is applied to the input below.
    auto best = GZip::compressWith([] {
        ZI::CompressParams p = ZI::defaultCompressParams();
        p.compressLevel = ZS::bestCompression;
        return p;
    }());
    EXPECT_EQ(str(best(lbs(big))), zlibCompress({big}, Format::GZip, 9));
}

TEST(Whole, EverySplitOfSmallInputs) {
    std::string s = "split me anywhere, split me anywhere, split me!";
    for (Format f : {Format::GZip, Format::Zlib, Format::Raw}) {
        std::string z = zlibCompress({s}, f);
        // i is the length of the first piece, and both ends are included, so the cut also falls
        // before the first byte and after the last one.
        for (std::size_t i = 0; i <= s.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(str(compressIn(f, pieces(s, {i}))), z);
        }
        // i and j are the lengths of the first two pieces and the third takes what remains, so the
        // bound i + j <= z.size() visits every way to cut the stream in three, including cuts
        // inside headers and trailers.
        for (std::size_t i = 0; i <= z.size(); ++i)
            for (std::size_t j = 0; i + j <= z.size(); ++j) {
                // Packs both lengths into one number: 12005 means i = 12 and j = 5.
                SCOPED_TRACE(i * 1000 + j);
                // ASSERT ends the test at the first bad split, where EXPECT could report thousands
                // from this quadratic loop.
                ASSERT_EQ(str(decompressIn(f, pieces(z, {i, j}))), s);
            }
        for (std::size_t n = 1; n <= 3; ++n) EXPECT_EQ(str(decompressIn(f, chunked(z, n))), s);
    }
}

TEST(Whole, ErrorsAreRaisedWhereTheOutputReachesThem) {
    std::string zl = zlibCompress({"zlib data"}, Format::Zlib);
    // str has to run inside the lambda: decompress returns a lazy value, and the error appears
    // only when that value is read. Empty input counts as a truncated stream, not as empty output.
    EXPECT_EQ(thrownText([] { str(Zlib::decompress(lbs(""))); }),
              "Codec.Compression.Zlib: premature end of compressed data stream");
    EXPECT_EQ(thrownText([&] { str(GZip::decompress(lbs(zl))); }),
              "Codec.Compression.Zlib: compressed data stream format error (incorrect header check)");
    // Zlib and raw streams end at their own end marker and the bytes behind it are ignored,
    // whereas a second gzip member is decoded and appended, giving "ab" below.
    EXPECT_EQ(str(Zlib::decompress(lbs(zl + "trailing bytes"))), "zlib data");
    std::string raw = zlibCompress({"raw data"}, Format::Raw);
    EXPECT_EQ(str(Zlib::Raw::decompress(lbs(raw + "more"))), "raw data");
    EXPECT_EQ(str(GZip::decompress(lbs(zlibCompress({"a"}, Format::GZip) + zlibCompress({"b"}, Format::GZip)))), "ab");

    // A prefix of the data, then the exception, raised only when the consumer gets there.
    std::string text = textLike(200000);
    std::string z = zlibCompress({text}, Format::Zlib);
    // A zlib stream ends in a 4-byte checksum, so dropping 30 bytes also cuts into the compressed
    // data.
    LBS out = Zlib::decompress(lbs(z.substr(0, z.size() - 30)));
    ASSERT_FALSE(out.isEmpty());
    std::string seen = str(out.chunk());
    EXPECT_EQ(seen, text.substr(0, seen.size()));
    // Walks again from the head, whose first chunk was already computed above.
    LBS at = out;
    std::string got;
    // got and at live outside the lambda, so the text read so far and the failing position survive
    // the exception.
    auto e = raised<ZI::DecompressError>([&] {
        for (; !at.isEmpty(); at = at.rest()) got += str(at.chunk());
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, ZI::DecompressError(ZI::DecompressErrors::TruncatedInput{}));
    // At least half of the text must arrive before the error, which rules out checking the whole
    // stream first.
    EXPECT_GT(got.size(), 100000u);
    EXPECT_EQ(got, text.substr(0, got.size()));
    EXPECT_TRUE(raised<ZI::DecompressError>([&] { at.isEmpty(); })); // raised again at the same point
}

// The raise records its call site: one frame, the throw in the internal module, whichever module
// the caller went through.
TEST(Whole, TheRaisedErrorRecordsItsThrow) {
    // run only builds the lazy result; the loop below forces it with str, and text is the full
    // message expected from that.
    struct Case {
        const char* what;
        std::function<LBS()> run;
        std::string text;
    };
    const std::string truncated = "Codec.Compression.Zlib: premature end of compressed data stream";
    const Case cases[] = {
        {"Internal", [] { return decompressIn(Format::Zlib, lbs("")); }, truncated},
        {"GZip", [] { return GZip::decompress(lbs("not gzip")); },
         "Codec.Compression.Zlib: compressed data stream format error (incorrect header check)"},
        {"Zlib", [] { return Zlib::decompressWith(ZI::defaultDecompressParams())(lbs("")); }, truncated},
        {"Raw", [] { return Zlib::Raw::decompress(lbs("")); }, truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the record left by an earlier raise, so the frame checked below can only come
        // from this case.
        qz::recordThrowCallStack(qz::CallStack());
        auto e = raised<ZI::DecompressError>([&] { str(c.run()); });
        ASSERT_TRUE(e);
        EXPECT_EQ(decompressErrorText(*e), c.text);
        const auto frames = qz::lastThrowCallStack().getCallStack();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "throw");
        EXPECT_EQ(frames[0].second.srcLocPackage, "deflux");
        EXPECT_EQ(frames[0].second.srcLocModule, "Codec.Compression.Zlib.Internal");
        EXPECT_EQ(frames[0].second.srcLocFile, "Codec/Compression/Zlib/Internal");
        // Line and column are only required to be positive, so that edits to the module do not
        // break the test.
        EXPECT_GT(frames[0].second.srcLocStartLine, 0);
        EXPECT_GT(frames[0].second.srcLocStartCol, 0);
    }
}

TEST(Whole, OnlyWhatTheConsumerDemandsIsComputed) {
    std::string text = textLike(2000000);
    auto made = std::make_shared<std::atomic<int>>(0);
    LBS out = compressIn(Format::Zlib, counted(text, 4096, made));
    EXPECT_EQ(made->load(), 0); // nothing before the first demand
    // isEmpty is the first demand: to answer it the compressor must pull input until it has a
    // chunk or reaches the end.
    ASSERT_FALSE(out.isEmpty());
    int first = made->load();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 200); // far from the 489 chunks of the input
    EXPECT_EQ(out.chunk().size(), 16368u);
    // The same for decompression: the first chunk asks for a little compressed input.
    std::string z = zlibCompress({text}, Format::GZip);
    auto read = std::make_shared<std::atomic<int>>(0);
    LBS back = decompressIn(Format::GZip, counted(z, 512, read));
    ASSERT_FALSE(back.isEmpty());
    EXPECT_LT(read->load(), 30); // of about 650
    // Reads the same value to its end, showing that the early stop lost nothing and that the
    // remaining input is still pulled on demand.
    EXPECT_EQ(str(back), text);
}

TEST(Whole, ARestForcedByTwoThreadsRunsOnce) {
    std::string text = textLike(400000);
    std::string z = zlibCompress({text}, Format::Zlib);
    // Whether the threads really collide depends on timing, so the race is repeated with a fresh,
    // uncomputed rest each round.
    for (int round = 0; round < 20; ++round) {
        LBS out = decompressIn(Format::Zlib, chunked(z, 1000));
        ASSERT_FALSE(out.isEmpty());
        LBS rest = out.rest(); // not yet computed
        // Each thread writes its own slot and both are joined before the slots are read, so the
        // test adds no data race of its own.
        const BS* seen[2] = {nullptr, nullptr};
        std::thread a([&] { seen[0] = &rest.chunk(); });
        std::thread b([&] { seen[1] = &rest.chunk(); });
        a.join();
        b.join();
        // Addresses are compared because two separate runs would give equal bytes in different
        // chunks.
        EXPECT_EQ(seen[0], seen[1]); // one computed chunk, seen by both
        EXPECT_EQ(str(out), text);
    }
}

TEST(Whole, FoldWithInputHandsOverTheLeftover) {
    std::string z = zlibCompress({"inner"}, Format::Zlib);
    // The stream ends inside c2: its first 3 bytes are in c1, the others open c2, and "abc"
    // follows them directly. The leftover is therefore the unread tail of c2 and then the
    // untouched c3.
    std::string c1 = z.substr(0, 3), c2 = z.substr(3) + "abc", c3 = "def";
    LBS in = L::fromChunks(std::vector<BS>{bs(c1), bs(c2), bs(c3)});
    auto fold = [&](const LBS& input) {
        // The three handlers take an output chunk with the lazy result of the rest, the leftover
        // at the end, and an error. Dereferencing rest drives the stream on.
        return ZI::foldDecompressStreamWithInput<std::string>(
            [](const BS& o, qz::Lazy<std::string> rest) { return str(o) + *rest; },
            [](const LBS& left) {
                std::string r = "|";
                // The brackets make chunk borders visible, so a merged leftover would read
                // [abcdef] and fail.
                for (const BS& c : L::toChunks(left)) r += "[" + str(c) + "]";
                return r;
            },
            [](const ZI::DecompressError& e) { return std::string(e.what()); },
            ZI::decompressST(Format::Zlib, ZI::defaultDecompressParams()), input);
    };
    EXPECT_EQ(fold(in), "inner|[abc][def]");
    EXPECT_EQ(fold(lbs(z)), "inner|");
    // Five bytes are the 2-byte zlib header and 24 bits of data. The block header takes 3 bits and
    // each letter 8, so two letters fit (19 bits) and a third (27 bits) does not; "in" comes out
    // before the error.
    EXPECT_EQ(fold(lbs(z.substr(0, 5))), "in" "Codec.Compression.Zlib: premature end of compressed data stream");
    // Counts output chunks, starting from 0 at the end of the stream: empty input still produces
    // exactly one.
    EXPECT_EQ(ZI::foldCompressStreamWithInput<int>([](const BS&, qz::Lazy<int> rest) { return 1 + *rest; }, 0,
                                                   ZI::compressST(Format::Raw, ZI::defaultCompressParams()), LBS()),
              1);
}

TEST(Whole, ChunksAreLimitedNeverMerged) {
    auto sizes = [](const LBS& in) {
        std::vector<std::size_t> r;
        for (const BS& c : ZI::toLimitedChunks(in)) r.push_back(c.size());
        return r;
    };
    EXPECT_EQ(sizes(pieces("abcdefgh", {1, 2, 3})), (std::vector<std::size_t>{1, 2, 3, 2}));
    EXPECT_TRUE(sizes(LBS()).empty());
    // Chunks beyond a 32-bit count, over memory that is reserved and never touched.
    const std::size_t limit = 4294967295u, big = 2 * limit + 5;
    void* p = ::mmap(nullptr, big, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(p, MAP_FAILED);
    {
        // The views made in this block do not own the mapping, so the block closes before munmap
        // releases it.
        const Word8* b = static_cast<const Word8*>(p);
        struct Case {
            std::size_t n;
            std::vector<std::size_t> want;
        } cases[] = {{limit, {limit}}, {limit + 1, {limit, 1}}, {big, {limit, limit, 5}}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.n);
            LBS in = L::fromChunks(std::vector<BS>{qz::Data::ByteString::unsafeFromForeign(b, c.n), bs("xy")});
            std::vector<std::size_t> want = c.want;
            // The two bytes of "xy" stay a chunk of their own, even after a remainder as short as
            // 1 or 5 bytes.
            want.push_back(2);
            EXPECT_EQ(sizes(in), want);
            std::vector<const Word8*> starts;
            for (const BS& piece : ZI::toLimitedChunks(in)) starts.push_back(piece.data());
            for (std::size_t k = 0; k + 1 < c.want.size(); ++k) EXPECT_EQ(starts[k], b + k * limit); // views
        }
        // Supplied directly, an over-long chunk is refused before zlib sees it.
        auto s = ZI::compressIO(Format::Zlib, ZI::defaultCompressParams());
        // The last pair of parentheses runs the action that supplying the chunk returns, so it
        // belongs inside the lambda whose exception is caught.
        EXPECT_EQ(thrownText([&] { ZI::compressSupplyInput(s)(qz::Data::ByteString::unsafeFromForeign(b, limit + 1))(); }),
                  "int2cuint: cannot cast 4294967296");
    }
    ::munmap(p, big);
}

// ---- other programs ----------------------------------------------------------------------------

std::string slurp(const std::string& path) {
    // Binary mode keeps compressed bytes unchanged. A file that cannot be opened reads as an empty
    // string.
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}
// cmd reads the file $IN and writes $OUT; the output, or nothing when the command failed.
std::optional<std::string> filter(const std::string& cmd, const std::string& input) {
    // mkstemp writes the generated name over the X's, so these must be writable arrays, not
    // pointers to literals.
    char in[] = "/tmp/deflux-in-XXXXXX";
    char out[] = "/tmp/deflux-out-XXXXXX";
    int fi = ::mkstemp(in), fo = ::mkstemp(out);
    if (fi < 0 || fo < 0) return std::nullopt;
    ::close(fo);
    if (::write(fi, input.data(), input.size()) != ssize_t(input.size())) return std::nullopt;
    ::close(fi);
    // The semicolon matters: the shell expands $IN and $OUT in cmd only if the assignments were
    // completed as a command before it.
    std::string full = "IN=" + std::string(in) + " OUT=" + std::string(out) + "; " + cmd;
    int rc = std::system(full.c_str());
    std::optional<std::string> r;
    // An empty optional means the command failed, which stays distinct from a command that
    // succeeded with empty output.
    if (rc == 0) r = slurp(out);
    ::unlink(in);
    ::unlink(out);
    return r;
}
// Asks the shell to look the tool up and uses only the exit status, so a machine without it skips
// the test.
bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

TEST(Interop, GzipTool) {
    if (!have("gzip")) GTEST_SKIP() << "no gzip";
    std::string text = textLike(100000);
    auto unz = filter("gzip -dc < $IN > $OUT", str(GZip::compress(chunked(text, 3000))));
    ASSERT_TRUE(unz);
    EXPECT_EQ(*unz, text);
    // Two members written by the tool at different levels are joined, then cut every 777 bytes
    // without regard to where the second begins.
    auto z1 = filter("gzip -c < $IN > $OUT", text);
    auto z2 = filter("gzip -9c < $IN > $OUT", "second member");
    ASSERT_TRUE(z1 && z2);
    EXPECT_EQ(str(GZip::decompress(chunked(*z1 + *z2, 777))), text + "second member");
}

TEST(Interop, PythonZlib) {
    if (!have("python3")) GTEST_SKIP() << "no python3";
    std::string text = textLike(50000);
    struct Case {
        Format f;
        // Python's zlib selects the container through this number: 15 is a zlib stream, adding 16
        // makes it gzip, and a negative value means raw deflate.
        int wbits;
    } cases[] = {{Format::GZip, 31}, {Format::Zlib, 15}, {Format::Raw, -15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wbits);
        std::string w = std::to_string(c.wbits);
        // The shell variables are not exported, so the paths go in as arguments; with -c,
        // sys.argv[1] is the first one after the script.
        auto back = filter("python3 -c 'import sys,zlib; d=open(sys.argv[1],\"rb\").read(); "
                           "open(sys.argv[2],\"wb\").write(zlib.decompress(d," + w + "))' $IN $OUT",
                           str(compressIn(c.f, chunked(text, 5000))));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, text);
        auto theirs = filter("python3 -c 'import sys,zlib; d=open(sys.argv[1],\"rb\").read(); "
                             "c=zlib.compressobj(9,zlib.DEFLATED," + w + "); "
                             "open(sys.argv[2],\"wb\").write(c.compress(d)+c.flush())' $IN $OUT",
                             text);
        ASSERT_TRUE(theirs);
        EXPECT_EQ(str(decompressIn(c.f, chunked(*theirs, 999))), text);
    }
}

// ---- hostile input -----------------------------------------------------------------------------

TEST(Hostile, AZipBombIsDrainedInBoundedMemory) {
    // About 1 MiB of gzip that expands to 1 GiB of zeros: 1024 members of 1 MiB each. The
    // address sanitizer's build sets no memory limit, so it drains fewer.
    const auto members = qz_test::deepSize(1024, 64);
    std::string member = zlibCompress({std::string(1 << 20, '\0')}, Format::GZip, 9);
    std::string bomb;
    for (int i = 0; i < members; ++i) bomb += member;
    ASSERT_LT(bomb.size(), 2u << 20);
    // The memory limit set below cannot be raised back by an ordinary process, so it is confined
    // to a child that reports through its exit status.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
#ifndef DEFLUX_TEST_ASAN // the address sanitizer reserves far more address space than this
        // 512 MiB is half of the full 1 GiB output, so a run that kept all its chunks would fail
        // to allocate.
        rlimit lim{512u << 20, 512u << 20};
        ::setrlimit(RLIMIT_AS, &lim);
#endif
        std::size_t total = 0;
        bool zeros = true;
        LBS at = GZip::decompress(chunked(bomb, 32768));
        while (!at.isEmpty()) {
            const BS& c = at.chunk();
            total += c.size();
            // Samples the first and last byte of each chunk, which relies on a lazy string holding
            // no empty chunks.
            zeros = zeros && c.data()[0] == 0 && c.data()[c.size() - 1] == 0;
            at = at.rest(); // drops what was read
        }
        ::_exit(total == (static_cast<std::size_t>(members) << 20) && zeros ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False if a signal ended the child, as happens when an uncaught allocation failure aborts it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Hostile, AbandonedRunsEndTheirStreams) {
    // Left half-way in each form; the sanitizer build's leak check sees what was not released.
    std::string text = textLike(100000);
    LBS c = GZip::compress(chunked(text, 1000));
    // Forces just the first chunk, so the compressor is suspended mid-stream when c goes out of
    // scope.
    EXPECT_FALSE(c.isEmpty());
    std::string z = zlibCompress({text}, Format::Zlib);
    LBS d = Zlib::decompress(chunked(z, 100));
    EXPECT_FALSE(d.isEmpty());
    // Ten bytes are not a whole stream, so the stepwise form stops in its input-required state and
    // is dropped there without an end of input.
    auto io = ZI::decompressSupplyInput(ZI::decompressIO(Format::Zlib, ZI::defaultDecompressParams()))(bs(z.substr(0, 10)))();
    EXPECT_TRUE(io.inputRequired());
    auto cio = ZI::compressSupplyInput(ZI::compressIO(Format::GZip, ZI::defaultCompressParams()))(bs(text))();
    EXPECT_TRUE(cio.inputRequired());
}

} // namespace whole_test_cpp

#undef DEFLUX_TEST_ASAN
