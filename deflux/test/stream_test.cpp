// The state of a zlib stream, its buffer operations, the C-boundary conversions and the zlib
// calls with their status mapping and failure kinds.
#include "Codec/Compression/Zlib/ByteStringCompat.hpp"
#include "Codec/Compression/Zlib/Stream.hpp"
#include "fixtures.hpp"
#include "qz_zlib.h"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <vector>

namespace stream_test_cpp {

using namespace deflux_test;
using namespace qz::Codec::Compression::Zlib::Stream;
using qz::Data::ByteString::Storage;

// Gives the zlib record behind a State. The reference leads to the record itself and not to a
// copy, so a test can move next_out or next_in by hand to imitate a zlib step, and the functions
// under test then see the change.
z_stream& zs(const State& s) { return *static_cast<z_stream*>(streamRecord(s)); }

// Follows the bookkeeping of both buffers without calling zlib. A fresh state has no output
// buffer, which counts as full (no space remaining) and at the same time has no bytes to take out.
TEST(Stream, FreshStateAndBufferBookkeeping) {
    State s = mkState();
    EXPECT_EQ(outputBufferBytesAvailable(s), 0);
    EXPECT_TRUE(inputBufferEmpty(s));
    EXPECT_EQ(outputBufferSpaceRemaining(s), 0);
    EXPECT_TRUE(outputBufferFull(s));
    EXPECT_EQ(zs(s).msg, nullptr);
    // The size reported by the C wrapper must match the z_stream this test is compiled with, or
    // the two sides would disagree on the layout that zs relies on.
    EXPECT_EQ(qz_zlib_stream_size(), sizeof(z_stream));

    auto out = Storage::allocate(100);
    pushOutputBuffer(s, out, 0, 100);
    EXPECT_EQ(outputBufferSpaceRemaining(s), 100);
    EXPECT_FALSE(outputBufferFull(s));
    EXPECT_EQ(outputBufferBytesAvailable(s), 0);
    // A step that wrote 30 bytes, then one that wrote 20.
    zs(s).next_out += 30;
    zs(s).avail_out -= 30;
    // outAvailable is kept beside zlib's own record, so an imitated step has to change all three
    // values together: the pointer forward, the space down and the available count up.
    s.outAvailable += 30;
    // Popping hands out the bytes written since the last pop and moves the offset past them. The
    // buffer stays in place: the first pop gives offset 0 and length 30, the next starts at 30
    // with length 20.
    auto [b1, o1, n1] = popOutputBuffer(s);
    EXPECT_EQ(b1.get(), out.get());
    EXPECT_EQ(o1, 0);
    EXPECT_EQ(n1, 30);
    zs(s).next_out += 20;
    zs(s).avail_out -= 20;
    s.outAvailable += 20;
    auto [b2, o2, n2] = popOutputBuffer(s);
    EXPECT_EQ(o2, 30);
    EXPECT_EQ(n2, 20);
    // The invariant between State and zlib's record: start of buffer plus offset plus available
    // bytes is where zlib writes next. After the two pops that is 50 + 0.
    EXPECT_EQ(out->bytes() + s.outOffset + s.outAvailable, zs(s).next_out);

    auto in = Storage::allocate(20);
    pushInputBuffer(s, in, 5, 10);
    EXPECT_FALSE(inputBufferEmpty(s));
    // Nothing has been consumed, so the whole range comes back as it was pushed, offset 5 and
    // length 10. Taking it out leaves the input empty.
    auto [ib, io, il] = popRemainingInputBuffer(s);
    EXPECT_EQ(ib.get(), in.get());
    EXPECT_EQ(io, 5);
    EXPECT_EQ(il, 10);
    EXPECT_TRUE(inputBufferEmpty(s));
    // A buffer of length 0 counts as no input, even though one was pushed.
    pushInputBuffer(s, in, 0, 0);
    EXPECT_TRUE(inputBufferEmpty(s));
}

TEST(Stream, StreamActionsThreadTheState) {
    auto out = Storage::allocate(8);
    // Building the action does nothing yet. runStream carries it out on the given state and
    // returns the result paired with the state it ended in.
    Stream<Int> m = StreamM::bind(pushOutputBuffer(out, 2, 6), [](qz::Unit) { return outputBufferSpaceRemaining(); });
    auto [space, st] = runStream(m, mkState());
    EXPECT_EQ(space, 6);
    EXPECT_EQ(st.outBuffer.get(), out.get());
    EXPECT_EQ(st.outOffset, 2);
    auto [full, st2] = runStream(outputBufferFull(), st);
    EXPECT_FALSE(full);
    // A query leaves the state on the same zlib record; the states passed along share it.
    EXPECT_EQ(st2.stream, st.stream);
    auto [x, st3] = runStream(StreamM::fmap([](Int v) { return v * 2; }, unsafeLiftIO<Int>([] { return Int{21}; })), st2);
    EXPECT_EQ(x, 42);
    // Through the class tables: fmap, pure and bind of the tag.
    Stream<Int> doubled = qz::fmap([](Int v) { return v * 2; }, outputBufferSpaceRemaining());
    // st3 still has the 6 free bytes of the first push, as nothing has been written since, so
    // doubling gives 12.
    EXPECT_EQ(runStream(doubled, st3).first, 12);
    Stream<Int> chained = qz::bind(qz::pure<StreamM>(Int{5}), [](Int v) { return StreamM::pure(v + 1); });
    EXPECT_EQ(runStream(chained, st3).first, 6);
    // The same by the monad's own names; thenZ_ runs the first action for its effect only.
    auto pushed = thenZ_(pushOutputBuffer(out, 1, 7), outputBufferSpaceRemaining());
    // The answer 7 shows that the push ran before the query; on a fresh state alone the query
    // would give 0.
    EXPECT_EQ(runStream(pushed, mkState()).first, 7);
    auto next = thenZ(returnZ(Int{1}), [](Int v) { return returnZ(v + 1); });
    EXPECT_EQ(runStream(next, mkState()).first, 2);
}

// The header alone gives Stream its Functor, Applicative, Monad and MonadFail tables (and the
// parameter types their generic descriptions); the applicative forms run their actions left to
// right on the one state.
TEST(Stream, ClassTablesRunActionsInOrder) {
    static_assert(qz::MonadFail<StreamM>);
    static_assert(qz::Generic<Format> && qz::Generic<CompressionStrategy> && qz::Generic<WindowBits>);
    std::string log;
    // Makes an action that appends its letter when it runs, not when it is built. The log
    // therefore records the order of execution, whatever order C++ evaluates the function
    // arguments in.
    auto note = [&log](char c, Int v) { return unsafeLiftIO<Int>([&log, c, v] { log += c; return v; }); };
    State s = mkState();
    // 1 * 10 + 2 is 12, while swapped arguments would give 21, so the result checks the order of
    // the values as the log checks that of the effects.
    EXPECT_EQ(runStream(qz::liftA2([](Int a, Int b) { return a * 10 + b; }, note('a', 1), note('b', 2)), s).first, 12);
    // The next three forms differ in which result they keep: before keeps the first, then_ the
    // second, and replace puts 9 in place of the 7. A dropped result does not skip its action, as
    // the letters d, e and g in the log show.
    EXPECT_EQ(runStream(qz::before(note('c', 3), note('d', 4)), s).first, 3);
    EXPECT_EQ(runStream(qz::then_(note('e', 5), note('f', 6)), s).first, 6);
    EXPECT_EQ(runStream(qz::replace(Int{9}, note('g', 7)), s).first, 9);
    EXPECT_EQ(log, "abcdefg");
    // A failure raised through the class table carries the same library prefix as one raised by
    // fail directly.
    auto failed = raised<qz::IOException>([&] { runStream(qz::fail<StreamM, Int>("boom"), mkState()); });
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->description(), "Codec.Compression.Zlib: boom");
}

// Loops as long as a long input: a loop that binds its next round, a chain of binds and of
// maps built step by step before it runs, and the same through the class tables; each runs a
// million steps (a hundred thousand under a sanitizer) on the one state, in order.
namespace {
// Calling it with left gives an action that adds one to the shared counter and then asks for the
// next round with left - 1. At 0 it ends with a query of the output space. From 2 it counts twice,
// then queries.
struct Countdown {
    std::shared_ptr<Int> steps;
    Stream<Int> operator()(Int left) const {
        if (left == 0) return outputBufferSpaceRemaining();
        // The continuation holds its own copy, so it does not depend on the lifetime of the object
        // this call was made on. The copies share one counter through the shared pointer.
        Countdown self = *this;
        // The next round is built when this one runs, inside the continuation. Building the action
        // for n rounds therefore takes one step and no recursion of depth n.
        return StreamM::bind(unsafeLiftIO<Int>([steps = steps] { return ++*steps; }),
                             [self, left](Int) { return self(left - 1); });
    }
};
} // namespace

// Covers the shapes a loop can take: nested to the right by Countdown, nested to the left by the
// loops that wrap an existing chain. A runner that used a stack frame for each step would overflow
// on them.
TEST(Stream, LongLoopsRunInConstantStack) {
    const Int n = qz_test::deepSize(1000000, 100000);
    auto out = Storage::allocate(16);
    State s = mkState();
    pushOutputBuffer(s, out, 0, 16);

    auto steps = std::make_shared<Int>(0);
    auto [space, after] = runStream(Countdown{steps}(n), s);
    EXPECT_EQ(space, 16);
    // Each round ran exactly once, none skipped or repeated.
    EXPECT_EQ(*steps, n);
    EXPECT_EQ(after.outBuffer.get(), out.get());

    // Left-nested: each step is bound onto the chain before it, which runs first.
    std::vector<Int> order;
    // Both chains start from a pure 0 and grow by wrapping themselves. The bound chain adds 1 at
    // each step and the mapped one 2, so their results n and 2 * n prove that no step was lost.
    Stream<Int> chain = StreamM::pure(Int{0});
    Stream<Int> mapped = StreamM::pure(Int{0});
    for (Int i = 0; i < n; ++i) {
        // The finished chain is moved into the new one. i is captured by value because it changes
        // with every turn; order can be captured by reference because the chain runs before this
        // test returns.
        chain = StreamM::bind(std::move(chain), [i, &order](Int acc) {
            return unsafeLiftIO<Int>([i, acc, &order] {
                // Three entries are enough to tell the direction: they are 0, 1, 2 when the oldest
                // step runs first, and would begin with n - 1 if the newest did. Storing all n
                // would add nothing.
                if (order.size() < 3) order.push_back(i);
                return acc + 1;
            });
        });
        mapped = StreamM::fmap([](Int v) { return v + 2; }, std::move(mapped));
    }
    EXPECT_EQ(runStream(chain, s).first, n);
    EXPECT_EQ(order, (std::vector<Int>{0, 1, 2}));
    EXPECT_EQ(runStream(mapped, s).first, 2 * n);

    // Through the class tables: bind, then_ and fmap of the tag.
    *steps = 0;
    Stream<Int> viaTables = qz::pure<StreamM>(Int{0});
    for (Int i = 0; i < n; ++i)
        viaTables = qz::bind(std::move(viaTables), [steps](Int v) {
            // Each step nests two more combinators inside the bind: then_ runs the counter and
            // drops its result, then fmap ignores the answer of the query and returns v + 1. The
            // final value and the counter must both reach n.
            return qz::then_(unsafeLiftIO<Int>([steps] { return ++*steps; }), qz::fmap([v](bool) { return v + 1; }, outputBufferFull()));
        });
    EXPECT_EQ(runStream(viaTables, s).first, n);
    EXPECT_EQ(*steps, n);
}

// The action forms of the buffer queries and of finalise act on the threaded state as the
// plain forms do.
TEST(Stream, BufferActionsAndFinaliseThroughTheMonad) {
    State s = mkState();
    auto out = Storage::allocate(16);
    pushOutputBuffer(s, out, 4, 12);
    // Imitates zlib writing 5 bytes, with the pointer, the space and the available count kept in
    // step.
    zs(s).next_out += 5;
    zs(s).avail_out -= 5;
    s.outAvailable += 5;
    auto [avail, s1] = runStream(outputBufferBytesAvailable(), s);
    EXPECT_EQ(avail, 5);
    auto [popped, s2] = runStream(popOutputBuffer(), s1);
    EXPECT_EQ(std::get<0>(popped).get(), out.get());
    EXPECT_EQ(std::get<1>(popped), 4);
    EXPECT_EQ(std::get<2>(popped), 5);
    // The pop moved the offset past the 5 bytes it handed out, from 4 to 9.
    EXPECT_EQ(s2.outOffset, 9);
    EXPECT_EQ(runStream(outputBufferBytesAvailable(), s2).first, 0);

    auto in = Storage::allocate(10);
    auto [empty0, s3] = runStream(inputBufferEmpty(), s2);
    EXPECT_TRUE(empty0);
    auto [u, s4] = runStream(pushInputBuffer(in, 3, 7), s3);
    (void)u;
    EXPECT_FALSE(runStream(inputBufferEmpty(), s4).first);
    // Imitates zlib reading 2 of the 7 input bytes. What is left then starts at 3 + 2 = 5 and is 5
    // bytes long.
    zs(s4).next_in += 2;
    zs(s4).avail_in -= 2;
    auto [rest, s5] = runStream(popRemainingInputBuffer(), s4);
    EXPECT_EQ(std::get<0>(rest).get(), in.get());
    EXPECT_EQ(std::get<1>(rest), 5);
    EXPECT_EQ(std::get<2>(rest), 5);
    EXPECT_TRUE(runStream(inputBufferEmpty(), s5).first);

    // The finalise check needs a stream that zlib has really set up; a non-null state field in the
    // record is the sign of that.
    inflateInit(s5, Format::Zlib, defaultWindowBits);
    EXPECT_NE(zs(s5).state, nullptr);
    auto [done, s6] = runStream(finalise(), s5);
    (void)done;
    EXPECT_EQ(zs(s6).state, nullptr); // inflateEnd ran
    runStream(finalise(), s6);        // and runs once only
}

// The conversions refuse a value that does not fit and do not cut it down. 4294967296 is 2^32, the
// first value past an unsigned 32-bit int, and would become 0 if it were truncated; 2147483648 is
// 2^31, the first past a signed one.
TEST(Stream, Conversions) {
    EXPECT_EQ(int2cuint(0), 0u);
    EXPECT_EQ(int2cuint(4294967295), 4294967295u);
    EXPECT_EQ(int2cint(-2147483648LL), INT32_MIN);
    EXPECT_EQ(int2cint(2147483647), INT32_MAX);
    // The largest unsigned value must stay positive on the way back, not turn into -1.
    EXPECT_EQ(cuint2int(4294967295u), 4294967295LL);
    struct Case {
        std::function<void()> f;
        std::string text;
    } cases[] = {
        {[] { int2cuint(4294967296LL); }, "int2cuint: cannot cast 4294967296"},
        {[] { int2cuint(-1); }, "int2cuint: cannot cast -1"},
        {[] { int2cint(2147483648LL); }, "int2cint: cannot cast 2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto e = raised<qz::ErrorCall>(c.f);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->message(), c.text);
        expectStreamModuleFrame(*e);
    }
}

// fail has two effects that belong together: it ends the zlib stream and then raises. The state
// field shows the first, the caught exception the second.
TEST(Stream, FailEndsTheStreamOnceAndRaisesAUserError) {
    State s = mkState();
    inflateInit(s, Format::Zlib, defaultWindowBits);
    auto e = raised<qz::IOException>([&] { fail(s, "boom"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), qz::IOErrorType::UserError);
    EXPECT_EQ(e->description(), "Codec.Compression.Zlib: boom");
    EXPECT_EQ(zs(s).state, nullptr); // inflateEnd ran
    finalise(s);                     // nothing left to run
    auto m = raised<qz::IOException>([&] { runStream(StreamM::fail<Int>("again"), mkState()); });
    ASSERT_TRUE(m);
    EXPECT_EQ(m->description(), "Codec.Compression.Zlib: again");
}

// Status 0 and 1 are no errors. Code 2 and the codes -1 to -6 each have their own alternative, and
// any other code falls into the last one, with its number in the message.
TEST(Stream, StatusMapping) {
    State s = mkState();
    struct Case {
        int code;
        std::size_t errorCode; // variant index; 99 for Ok/StreamEnd
        std::u32string message;
    } cases[] = {
        {2, 0, U"custom dictionary needed"}, {-1, 1, U"file error"},        {-2, 2, U"stream error"},
        {-3, 3, U"data error"},              {-4, 4, U"insufficient memory"}, {-5, 5, U"buffer error"},
        {-6, 6, U"incompatible zlib version"}, {3, 7, U"unexpected zlib status: 3"},
        {-7, 7, U"unexpected zlib status: -7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The record's msg is still null here, so the message comes from the fixed text for the
        // code.
        Status st = statusFromCode(s, c.code);
        auto* e = std::get_if<Statuses::Error>(&st);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->code.index(), c.errorCode);
        EXPECT_EQ(e->message, c.message);
    }
    EXPECT_TRUE(std::holds_alternative<Statuses::Ok>(statusFromCode(s, 0)));
    EXPECT_TRUE(std::holds_alternative<Statuses::StreamEnd>(statusFromCode(s, 1)));
    // zlib's own text wins, even an empty one; never for an unknown code.
    char empty[] = "";
    char text[] = "invalid stored block lengths";
    // msg is set by hand to play the part of zlib. An empty text must not be mistaken for a
    // missing one: a null pointer, not a length of 0, brings in the fixed message.
    zs(s).msg = empty;
    EXPECT_EQ(std::get<Statuses::Error>(statusFromCode(s, -3)).message, U"");
    zs(s).msg = text;
    EXPECT_EQ(std::get<Statuses::Error>(statusFromCode(s, -3)).message, U"invalid stored block lengths");
    // msg still holds the earlier text at this point, yet the unknown code gives its own message.
    EXPECT_EQ(std::get<Statuses::Error>(statusFromCode(s, 9)).message, U"unexpected zlib status: 9");
    // When zlib asks for a dictionary it leaves that dictionary's Adler-32 in adler, and the
    // NeedDict status has to pass it on so that the caller can find the right one.
    zs(s).adler = 0x12345678;
    auto nd = std::get<Statuses::Error>(statusFromCode(s, 2));
    EXPECT_EQ(std::get<ErrorCodes::NeedDict>(nd.code).hash, DictHash(0x12345678));
    // s was declared before the two arrays and outlives them, so the pointer to a local array is
    // cleared before they go.
    zs(s).msg = nullptr;
}

// Ok and StreamEnd pass through without raising. Every error code raises with the text that
// statusFromCode gives, after the library prefix.
TEST(Stream, FailIfError) {
    State s = mkState();
    failIfError(s, 0);
    failIfError(s, 1);
    auto e = raised<qz::IOException>([&] { failIfError(s, -7); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->description(), "Codec.Compression.Zlib: unexpected zlib status: -7");
    // Uses a new state, because the failure above has already ended the first one.
    auto d = raised<qz::IOException>([&] { failIfError(mkState(), -3); });
    ASSERT_TRUE(d);
    EXPECT_EQ(d->description(), "Codec.Compression.Zlib: data error");
}

// zlib takes the format as part of its window argument: zlib plain (15), gzip plus 16 (31),
// automatic detection plus 32 (47), raw as the negated size (-15).
TEST(Stream, WindowBitsByFormat) {
    struct Case {
        Format f;
        Int w;
        CInt arg;
    } cases[] = {{Format::GZip, 15, 31}, {Format::Zlib, 15, 15}, {Format::Raw, 15, -15},
                 {Format::GZipOrZlib, 15, 47}, {Format::Raw, 9, -9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        EXPECT_EQ(fromWindowBits(c.f, WindowBits{c.w}), c.arg);
    }
    // The size is checked before it is combined with the format. These values are built with
    // braces and so have not been through windowBits.
    for (Int w : {8, 16})
        EXPECT_EQ(thrownText([&] { fromWindowBits(Format::Zlib, WindowBits{w}); }), "WindowBits must be in the range 9..15");
}

// The refusal concerns versions that start with "1.1." and the two formats that involve gzip.
// "1.10.0" and the bare "1.1" both begin with "1.1" but lack the second dot in that place, so they
// must pass.
TEST(Stream, VersionCheck) {
    struct Case {
        const char* version;
        Format f;
        bool fails;
    } cases[] = {{"1.1.4", Format::GZip, true},   {"1.1.4", Format::GZipOrZlib, true}, {"1.1.4", Format::Zlib, false},
                 {"1.1.4", Format::Raw, false},   {"1.2.11", Format::GZip, false},     {"1.3.1", Format::GZip, false},
                 {"1.10.0", Format::GZip, false}, {"1.1", Format::GZip, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        State s = mkState();
        auto e = raised<qz::IOException>([&] { checkFormatSupportedFor(s, c.version, c.f); });
        EXPECT_EQ(bool(e), c.fails);
        if (e) {
            EXPECT_EQ(e->description(), "Codec.Compression.Zlib: version 1.1.x of the zlib C library does not support "
                                        "the 'gzip' format via the in-memory api, only the 'raw' and  'zlib' formats.");
        }
    }
    checkFormatSupported(mkState(), Format::GZip); // the zlib in use is newer
}

// Where several arguments are out of range, the first in the order level, window, memory is
// reported: with level 10 and memory 0 the text names the level. The level's text here says
// CompressLevel, unlike that of compressionLevel, and is compared word for word.
TEST(Stream, DeflateInitRangeErrorsComeFirstInArgumentOrder) {
    struct Case {
        Int level, w, mem;
        std::string text;
    } cases[] = {
        {-1, 15, 8, "CompressLevel must be in the range 0..9"},
        {10, 15, 0, "CompressLevel must be in the range 0..9"},
        {6, 8, 0, "WindowBits must be in the range 9..15"},
        {6, 15, 0, "MemoryLevel must be in the range 1..9"},
        {6, 15, 10, "MemoryLevel must be in the range 1..9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        State s = mkState();
        // Braces skip the checked constructors, so the bad values reach the checks inside
        // deflateInit itself.
        auto e = raised<qz::ErrorCall>([&] {
            deflateInit(s, Format::Zlib, CompressionLevel{c.level}, Method::Deflated, WindowBits{c.w},
                        MemoryLevel{c.mem}, CompressionStrategy::DefaultStrategy);
        });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->message(), c.text);
        expectStreamModuleFrame(*e);
        EXPECT_EQ(zs(s).state, nullptr); // zlib was not called
    }
    // The four combinations of the extreme levels and memory levels are all accepted, which shows
    // that the ends belong to the ranges.
    for (Int level : {0, 9})
        for (Int mem : {1, 9}) {
            State s = mkState();
            deflateInit(s, Format::Raw, CompressionLevel{level}, Method::Deflated, defaultWindowBits, MemoryLevel{mem},
                        CompressionStrategy::Fixed);
            EXPECT_NE(zs(s).state, nullptr);
        }
    State s = mkState();
    // Automatic detection makes sense only for reading. The range checks pass, zlib itself refuses
    // the window argument of 47 for deflate, and its status arrives as an IOException and not as
    // an ErrorCall.
    auto e = raised<qz::IOException>([&] {
        deflateInit(s, Format::GZipOrZlib, defaultCompression, Method::Deflated, defaultWindowBits, defaultMemoryLevel,
                    CompressionStrategy::DefaultStrategy);
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->description(), "Codec.Compression.Zlib: stream error");
}

TEST(Stream, ZlibOperationsAsActionsOfTheMonad) {
    // The same compression as below, written as one action of the Stream monad.
    BS input = bs("hello hello hello");
    auto out = Storage::allocate(64);
    auto act = StreamM::bind(
        deflateInit(Format::Zlib, defaultCompression, Method::Deflated, defaultWindowBits, defaultMemoryLevel,
                    CompressionStrategy::DefaultStrategy),
        [&](qz::Unit) {
            // The lambdas capture input and out by reference, which holds because the action is
            // run inside this test, while both are alive. input also keeps the bytes that zlib
            // reads through the pushed pointer.
            return StreamM::bind(pushInputBuffer(input.owner(), Int(input.offset()), CUInt(input.size())), [&](qz::Unit) {
                return StreamM::bind(pushOutputBuffer(out, 0, 64), [](qz::Unit) { return deflate(Flush::Finish); });
            });
        });
    auto [status, st] = runStream(act, mkState());
    EXPECT_TRUE(std::holds_alternative<Statuses::StreamEnd>(status));
    auto [b, off, len] = runStream(popOutputBuffer(), st).first;
    // The result must match the fixture's output for the same input byte for byte, not merely
    // decompress to the same text.
    EXPECT_EQ(str(qz::Codec::Compression::Zlib::ByteStringCompat::mkBS(b, off, len)), zlibCompress({"hello hello hello"}, Format::Zlib));
}

TEST(Stream, StepsCountWhatZlibWrote) {
    State s = mkState();
    deflateInit(s, Format::Zlib, defaultCompression, Method::Deflated, defaultWindowBits, defaultMemoryLevel,
                CompressionStrategy::DefaultStrategy);
    BS input = bs("hello hello hello");
    pushInputBuffer(s, input.owner(), Int(input.offset()), CUInt(input.size()));
    auto out = Storage::allocate(64);
    pushOutputBuffer(s, out, 0, 64);
    // Without a flush zlib may hold back most of its output, so the count after this step is only
    // a lower bound for the total and is not compared with a fixed number.
    EXPECT_TRUE(std::holds_alternative<Statuses::Ok>(deflate(s, Flush::NoFlush)));
    Int after = outputBufferBytesAvailable(s);
    EXPECT_TRUE(std::holds_alternative<Statuses::StreamEnd>(deflate(s, Flush::Finish)));
    Int total = outputBufferBytesAvailable(s);
    // Nothing has been popped yet, so the space used in the 64-byte buffer equals the bytes
    // available. This ties the count kept in State to zlib's avail_out.
    EXPECT_EQ(64 - outputBufferSpaceRemaining(s), total);
    EXPECT_GE(total, after);
    auto [b, off, len] = popOutputBuffer(s);
    BS z = qz::Codec::Compression::Zlib::ByteStringCompat::mkBS(b, off, len);
    EXPECT_EQ(str(z), zlibCompress({"hello hello hello"}, Format::Zlib));
    Int seen = qz::Codec::Compression::Zlib::ByteStringCompat::withBS(z, [](const Word8* p, Int n) {
        // 0x78 is the first byte of a zlib stream that uses deflate with a 32K window. If it is
        // missing the function returns -1, which can't equal len.
        return p[0] == 0x78 ? n : -1;
    });
    EXPECT_EQ(seen, len);
    // A view past the buffer's end is refused rather than handed out.
    namespace BC = qz::Codec::Compression::Zlib::ByteStringCompat;
    const auto tiny = qz::Data::ByteString::Storage::allocate(4);
    EXPECT_THROW(BC::mkBS(tiny, 2, 64), qz::ErrorCall);
    EXPECT_THROW(BC::mkBS(tiny, -1, 2), qz::ErrorCall);
    // 2^32 would become 0 if the length were cut to 32 bits before the check, and would then pass
    // as an empty view.
    EXPECT_THROW(BC::mkBS(tiny, 0, Int(1) << 32), qz::ErrorCall);
    // Offset 1 plus length 3 ends exactly at the buffer's end of 4, which is still allowed.
    EXPECT_EQ(BC::mkBS(tiny, 1, 3).size(), 3u);
}

// Walks through the dictionary exchange: inflate stops at the header and asks, the dictionary is
// supplied, and a second inflate finishes the data.
TEST(Stream, InflateAsksForItsDictionaryWithoutFailing) {
    std::string dict = "a dictionary of words";
    std::string z = zlibCompress({"words of a dictionary"}, Format::Zlib, 6, 8, Z_DEFAULT_STRATEGY, &dict);
    State s = mkState();
    inflateInit(s, Format::Zlib, defaultWindowBits);
    BS in = bs(z);
    pushInputBuffer(s, in.owner(), Int(in.offset()), CUInt(in.size()));
    pushOutputBuffer(s, Storage::allocate(64), 0, 64);
    // The request arrives as an Error status with NeedDict and not as an exception, which leaves
    // the stream open for the answer.
    Status st = inflate(s, Flush::NoFlush);
    auto* e = std::get_if<Statuses::Error>(&st);
    ASSERT_TRUE(e);
    // The stream names its dictionary by a standard Adler-32, so the hash has to start from 1;
    // zeroDictionaryHash would give another value.
    DictionaryHash want = dictionaryHash(DictHash(1), bs(dict));
    EXPECT_EQ(std::get<ErrorCodes::NeedDict>(e->code).hash, want);
    EXPECT_TRUE(std::holds_alternative<Statuses::Ok>(inflateSetDictionary(s, bs(dict))));
    // No input is pushed again: the rest of it is still in the stream and inflate goes on where it
    // stopped. The 21 bytes counted next are the length of "words of a dictionary".
    EXPECT_TRUE(std::holds_alternative<Statuses::StreamEnd>(inflate(s, Flush::NoFlush)));
    EXPECT_EQ(outputBufferBytesAvailable(s), 21);
    inflateReset(s); // keeps the stream usable
    // A call zlib refuses arrives as a status, never as a failure of the stream.
    Status wrong = deflateSetDictionary(s, BS());
    ASSERT_TRUE(std::holds_alternative<Statuses::Error>(wrong));
    EXPECT_TRUE(std::holds_alternative<ErrorCodes::StreamError>(std::get<Statuses::Error>(wrong).code));
    // Had the refusal been treated as a failure, the stream would have been ended and this field
    // would be null.
    EXPECT_NE(zs(s).state, nullptr);
}

} // namespace stream_test_cpp
