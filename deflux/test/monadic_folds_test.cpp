// The stream types and the monadic folds over monads whose actions hold their result by value
// (Maybe under both of its tags, Either, Identity): streams built and read over them, whole compression
// and decompression runs walked through the folds with many thousands of input requests and of
// outputs in a row, and a step or an input handler that ends the fold with its own result.
#include "Codec/Compression/Zlib/Internal.hpp"
#include "fixtures.hpp"
#include "qz/Monad.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace monadic_folds_test_cpp {

using namespace deflux_test;
using namespace qz::Codec::Compression::Zlib::Internal;
using ZS::Format;
using qz::App;

using EitherS = qz::Partial<qz::EitherF, std::string>;

// The value an action of Maybe or Either holds, or null.
template <class A>
A* valueIn(std::optional<A>& m) {
    return m ? &*m : nullptr;
}
template <class L, class A>
A* valueIn(qz::Either<L, A>& m) {
    return m.isRight() ? &m.right() : nullptr;
}
template <class A>
A* valueIn(qz::Data::Functor::Identity::Identity<A>& m) {
    return &m.runIdentity;
}

// The action of M that ended without a value: Nothing, or Left with the text.
template <class M, class A>
App<M, A> stopped(const std::string& why) {
    if constexpr (std::is_same_v<M, EitherS>) return qz::Left<std::string>{why};
    else return std::nullopt;
}

// An IO stream as a stream over M. A supply runs its IO step when it is called; the outputs that
// follow one another are all stepped through when the first is built (an action of M holds the
// stream it yields), in a loop, and chained last first.
template <class M>
CompressStream<M> lifted(CompressStream<qz::IOm> s);
template <class M>
DecompressStream<M> lifted(DecompressStream<qz::IOm> s);

template <class M>
CompressStream<M> liftedStop(const CompressStream<qz::IOm>& s) {
    if (auto* a = s.inputRequired())
        return CompressStreams::CompressInputRequired<M>{[f = a->compressSupplyInput](const BS& c) {
            return qz::pure<M>(lifted<M>(f(c)()));
        }};
    return CompressStreams::CompressStreamEnd{};
}
template <class M>
DecompressStream<M> liftedStop(const DecompressStream<qz::IOm>& s) {
    if (auto* a = s.inputRequired())
        return DecompressStreams::DecompressInputRequired<M>{[f = a->decompressSupplyInput](const BS& c) {
            return qz::pure<M>(lifted<M>(f(c)()));
        }};
    if (auto* e = s.streamEnd()) return DecompressStreams::DecompressStreamEnd{e->decompressUnconsumedInput};
    return DecompressStreams::DecompressStreamError{s.streamError()->decompressStreamError};
}
template <class M, class SM, class SIO>
SM liftedRun(SIO s) {
    std::vector<BS> outs;
    while (auto* o = s.outputAvailable()) {
        outs.push_back(deflux_test::detail::outputOf(*o));
        SIO t = deflux_test::detail::nextOf(*o)();
        s = std::move(t);
    }
    SM cur = liftedStop<M>(s);
    for (std::size_t i = outs.size(); i-- > 0;) cur = typename SM::OutputAvailable{outs[i], qz::pure<M>(std::move(cur))};
    return cur;
}
template <class M>
CompressStream<M> lifted(CompressStream<qz::IOm> s) {
    return liftedRun<M, CompressStream<M>>(std::move(s));
}
template <class M>
DecompressStream<M> lifted(DecompressStream<qz::IOm> s) {
    return liftedRun<M, DecompressStream<M>>(std::move(s));
}

// A fold's result: the output chunks, last first (each output handler adds its chunk after the
// rest of the fold), after what the end handler put there.
using Chunks = std::vector<std::string>;
std::string inOrder(const Chunks& cs) {
    std::string s;
    for (std::size_t i = cs.size(); i-- > 0;) s += cs[i];
    return s;
}
template <class M>
auto collect() {
    return [](const BS& o, App<M, Chunks> rest) {
        if (Chunks* v = valueIn(rest)) v->push_back(str(o));
        return rest;
    };
}
template <class M>
App<M, Chunks> decompressFold(const DecompressStream<M>& s, const std::string& in, std::size_t piece) {
    std::size_t next = 0;
    return foldDecompressStream<M, Chunks>(
        [&](auto k) {
            BS c = next < in.size() ? bs(in.substr(next, piece)) : BS();
            next += piece;
            return k(c);
        },
        collect<M>(), [](const BS& u) { return qz::pure<M>(Chunks{"end(" + str(u) + ")"}); },
        [](const DecompressError& e) { return qz::pure<M>(Chunks{std::string("error(") + e.what() + ")"}); }, s);
}

// Input requests and outputs in a row by the ten thousand: a fold that nested a frame per step
// would need far more than the test's stack.
constexpr auto manySteps = static_cast<std::size_t>(qz_test::deepSize(20000, 10000));

// Bytes that do not compress, so the compressed stream is as long as they are.
std::string noise(std::size_t n) {
    std::string data(n, '\0');
    std::uint32_t x = 1;
    for (char& c : data) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return data;
}

TEST(MonadicFolds, StreamsAreBuiltAndReadOverMaybeAndEither) {
    using CSM = CompressStream<qz::MaybeF>;
    using DSE = DecompressStream<EitherS>;
    CSM end = CompressStreams::CompressStreamEnd{};
    CSM out = CompressStreams::CompressOutputAvailable<qz::MaybeF>{bs("abc"), std::optional<CSM>(end)};
    EXPECT_EQ(str(compressOutput(out)), "abc");
    const std::optional<CSM>& n = compressNext(out);
    ASSERT_TRUE(n);
    EXPECT_TRUE(n->isEnd());
    EXPECT_TRUE((*out.outputAvailable()->compressNext).isEnd()); // the field reads as its action
    EXPECT_EQ(thrownText([&] { compressNext(end); }), "No match in record selector compressNext");

    DSE de = DecompressStreams::DecompressStreamEnd{bs("left")};
    DSE dout = DecompressStreams::DecompressOutputAvailable<EitherS>{bs("xyz"), qz::Right<DSE>{de}};
    const qz::Either<std::string, DSE>& dn = decompressNext(dout);
    ASSERT_TRUE(dn.isRight());
    EXPECT_EQ(str(decompressUnconsumedInput(dn.right())), "left");
    DSE dstop = DecompressStreams::DecompressOutputAvailable<EitherS>{bs("xyz"), qz::Left<std::string>{"no more"}};
    EXPECT_EQ(decompressNext(dstop).left(), "no more");
    EXPECT_EQ(thrownText([&] { decompressNext(de); }), "No match in record selector decompressNext");

    // Over IO and deferred values the field still reads as the action it holds.
    CompressStream<qz::IOm> io = compressIO(Format::Raw, defaultCompressParams());
    io = compressSupplyInput(io)(BS())();
    io = compressSupplyInput(io)(BS())();
    ASSERT_TRUE(io.outputAvailable());
    qz::IO<CompressStream<qz::IOm>> step = io.outputAvailable()->compressNext;
    EXPECT_TRUE(step().isEnd());
    auto lazy = *compressSupplyInput(compressST(Format::Raw, defaultCompressParams()))(BS());
    lazy = *compressSupplyInput(lazy)(BS());
    ASSERT_TRUE(lazy.outputAvailable());
    EXPECT_TRUE((*lazy.outputAvailable()->compressNext).isEnd());

    // Copies share the step; a copy outlives the original.
    std::optional<CSM> copy;
    {
        CSM chain = CompressStreams::CompressOutputAvailable<qz::MaybeF>{bs("1"), std::optional<CSM>(out)};
        copy = compressNext(chain);
    }
    EXPECT_EQ(str(compressOutput(*copy)), "abc");
}

template <class M>
void roundTrip() {
    const std::string data = noise(manySteps);
    std::size_t next = 0;
    App<M, Chunks> c = foldCompressStream<M, Chunks>(
        [&](auto k) { return k(next < data.size() ? bs(data.substr(next++, 1)) : BS()); }, collect<M>(),
        qz::pure<M>(Chunks{}), lifted<M>(compressIO(Format::Zlib, defaultCompressParams())));
    Chunks* cs = valueIn(c);
    ASSERT_TRUE(cs);
    EXPECT_EQ(next, data.size());
    const std::string compressed = inOrder(*cs);
    std::vector<std::string> ones;
    for (char ch : data) ones.emplace_back(1, ch);
    EXPECT_TRUE(compressed == zlibCompress(ones, Format::Zlib)); // the bytes zlib itself makes of these pieces
    ASSERT_GE(compressed.size(), manySteps);

    App<M, Chunks> d = decompressFold(lifted<M>(decompressIO(Format::Zlib, defaultDecompressParams())), compressed, 1);
    Chunks* ds = valueIn(d);
    ASSERT_TRUE(ds);
    EXPECT_TRUE(inOrder(*ds) == data + "end()");

    // Gzip members one after another in one chunk: as many outputs in a row as members.
    const std::string member = zlibCompress({"x"}, Format::GZip);
    std::string members;
    for (std::size_t i = 0; i < manySteps; ++i) members += member;
    App<M, Chunks> g =
        decompressFold(lifted<M>(decompressIO(Format::GZip, defaultDecompressParams())), members + "tail", members.size() + 4);
    Chunks* gs = valueIn(g);
    ASSERT_TRUE(gs);
    EXPECT_GE(gs->size(), manySteps);
    EXPECT_EQ(inOrder(*gs), std::string(manySteps, 'x') + "end(tail)");

    // A decompression error reaches the error handler.
    App<M, Chunks> e = decompressFold(lifted<M>(decompressIO(Format::GZip, defaultDecompressParams())), compressed, 7);
    Chunks* es = valueIn(e);
    ASSERT_TRUE(es);
    EXPECT_EQ(inOrder(*es), "error(Codec.Compression.Zlib: compressed data stream format error (incorrect header check))");
}

TEST(MonadicFolds, RoundTripsInMaybeAndEither) {
    {
        SCOPED_TRACE("MaybeF");
        roundTrip<qz::MaybeF>();
    }
    {
        SCOPED_TRACE("MaybeM");
        roundTrip<qz::MaybeM>();
    }
    {
        SCOPED_TRACE("Either");
        roundTrip<EitherS>();
    }
    {
        SCOPED_TRACE("Identity");
        roundTrip<qz::Data::Functor::Identity::IdentityF>();
    }
}

// The input handler ends the fold with a value of its own instead of supplying the next chunk:
// that value is the fold's result, every output handler before it sees it as the rest, and
// nothing is supplied after it.
template <class M>
void inputHandlerStops() {
    const std::string data = noise(manySteps);
    const std::size_t stopAt = manySteps / 2;
    std::size_t next = 0;
    int outputs = 0;
    auto count = [&](const BS&, App<M, Chunks> rest) {
        ++outputs;
        EXPECT_FALSE(valueIn(rest));
        return rest;
    };
    App<M, Chunks> c = foldCompressStream<M, Chunks>(
        [&](auto k) -> App<M, Chunks> {
            if (next == stopAt) return stopped<M, Chunks>("input failed");
            return k(bs(data.substr(next++, 1)));
        },
        count, qz::pure<M>(Chunks{}), lifted<M>(compressIO(Format::Raw, defaultCompressParams())));
    EXPECT_EQ(c, (stopped<M, Chunks>("input failed")));
    EXPECT_EQ(next, stopAt);

    // Gzip members fed a byte at a time: each member's output comes before the stop.
    const std::string member = zlibCompress({"x"}, Format::GZip);
    std::string members;
    while (members.size() < manySteps) members += member;
    next = 0;
    outputs = 0;
    App<M, Chunks> d = foldDecompressStream<M, Chunks>(
        [&](auto k) -> App<M, Chunks> {
            if (next == stopAt) return stopped<M, Chunks>("input failed");
            return k(bs(members.substr(next++, 1)));
        },
        count, [](const BS&) { return qz::pure<M>(Chunks{"end"}); },
        [](const DecompressError&) { return qz::pure<M>(Chunks{"error"}); },
        lifted<M>(decompressIO(Format::GZip, defaultDecompressParams())));
    EXPECT_EQ(d, (stopped<M, Chunks>("input failed")));
    EXPECT_EQ(next, stopAt);
    EXPECT_GE(outputs, static_cast<int>(stopAt / member.size()) - 1);
}

TEST(MonadicFolds, AnInputHandlerEndsTheFold) {
    {
        SCOPED_TRACE("Maybe");
        inputHandlerStops<qz::MaybeF>();
    }
    {
        SCOPED_TRACE("Either");
        inputHandlerStops<EitherS>();
    }
}

// A step whose action ends without a stream (Nothing, Left) ends the fold with it: after an
// output, the output handler gets it as the rest; after a supply, it is the fold's result.
template <class M>
void stepStops() {
    using CS = CompressStream<M>;
    using DS = DecompressStream<M>;
    int inputs = 0;
    auto supplyOnce = [&](auto k) {
        ++inputs;
        return k(bs("in"));
    };
    CS afterOutput = CompressStreams::CompressOutputAvailable<M>{bs("a"), stopped<M, CS>("next failed")};
    App<M, Chunks> r = foldCompressStream<M, Chunks>(supplyOnce, collect<M>(), qz::pure<M>(Chunks{"end"}), afterOutput);
    EXPECT_EQ(r, (stopped<M, Chunks>("next failed")));

    CS afterSupply = CompressStreams::CompressInputRequired<M>{[](const BS& c) -> App<M, CS> {
        EXPECT_EQ(str(c), "in");
        return stopped<M, CS>("supply failed");
    }};
    r = foldCompressStream<M, Chunks>(supplyOnce, collect<M>(), qz::pure<M>(Chunks{"end"}), afterSupply);
    EXPECT_EQ(r, (stopped<M, Chunks>("supply failed")));
    EXPECT_EQ(inputs, 1);

    // Outputs before the end, then the end handler.
    DS two = DecompressStreams::DecompressOutputAvailable<M>{
        bs("1"), qz::pure<M>(DS(DecompressStreams::DecompressOutputAvailable<M>{
                     bs("2"), qz::pure<M>(DS(DecompressStreams::DecompressStreamEnd{bs("u")}))}))};
    App<M, Chunks> d = foldDecompressStream<M, Chunks>(
        supplyOnce, collect<M>(), [](const BS& u) { return qz::pure<M>(Chunks{"end(" + str(u) + ")"}); },
        [](const DecompressError&) { return qz::pure<M>(Chunks{"error"}); }, two);
    ASSERT_TRUE(valueIn(d));
    EXPECT_EQ(*valueIn(d), (Chunks{"end(u)", "2", "1"}));
    DS stop = DecompressStreams::DecompressOutputAvailable<M>{bs("1"), stopped<M, DS>("next failed")};
    d = foldDecompressStream<M, Chunks>(
        supplyOnce, collect<M>(), [](const BS&) { return qz::pure<M>(Chunks{"end"}); },
        [](const DecompressError&) { return qz::pure<M>(Chunks{"error"}); }, stop);
    EXPECT_EQ(d, (stopped<M, Chunks>("next failed")));
    EXPECT_EQ(inputs, 1);
}

TEST(MonadicFolds, AStepEndsTheFold) {
    {
        SCOPED_TRACE("MaybeF");
        stepStops<qz::MaybeF>();
    }
    {
        SCOPED_TRACE("MaybeM");
        stepStops<qz::MaybeM>();
    }
    {
        SCOPED_TRACE("Either");
        stepStops<EitherS>();
    }
}

} // namespace monadic_folds_test_cpp
