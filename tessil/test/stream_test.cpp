// The stream alignment machine step by step (Skips never break a pair, the finished right
// stream stepped once more per remaining left element), zips, bundles' size hints and a
// vector built from a bundle whose stream yields more than its hint.
#include "Data/Tessil.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace stream_test_cpp {

namespace T = qz::Data::Tessil::Internal;
namespace SM = qz::Data::Stream::Monadic;
namespace VB = qz::Data::Vector::Fusion::Bundle;
using qz::Int;
using qz::Data::These::That;
using qz::Data::These::These;
using qz::Data::These::These_;
using qz::Data::These::This;
using std::string;
using std::vector;
using TI = These<Int, Int>;

// A stream over script: a negative entry is a Skip, others Yield; every step is logged with
// the stream's name and the position it was stepped from.
auto scripted(vector<Int> script, string name, vector<string>& log) {
    auto step = [script, name, &log](Int i) {
        using St = SM::Step<Int, Int>;
        log.push_back(name + std::to_string(i));
        if (i >= static_cast<Int>(script.size())) return SM::Box<St>{St::done()};
        if (script[i] < 0) return SM::Box<St>{St::skip(i + 1)};
        return SM::Box<St>{St::yield(script[i], i + 1)};
    };
    return SM::Stream<SM::BoxM, Int, decltype(step)>{step, 0};
}
template <class Str>
auto drain(Str s) {
    return SM::unBox(SM::toList(std::move(s)));
}

TEST(Streams, AlignPairsAcrossSkipsAndStepsTheFinishedRightAgain) {
    vector<string> log;
    auto r = drain(T::alignStream(scripted({1, 2, 3}, "L", log), scripted({-1, 10}, "R", log)));
    EXPECT_EQ(r, (vector<TI>{These_<Int, Int>{1, 10}, This<Int>{2}, This<Int>{3}}));
    // After R reports Done at 2, each later left element steps R from 2 once more, and so does
    // the end once L has finished.
    EXPECT_EQ(log, (vector<string>{"L0", "R0", "R1", "L1", "R2", "L2", "R2", "L3", "R2"}));
    log.clear();
    auto e = drain(T::alignStream(scripted({}, "L", log), scripted({4, 5}, "R", log)));
    EXPECT_EQ(e, (vector<TI>{That<Int>{4}, That<Int>{5}}));
    EXPECT_EQ(log, (vector<string>{"L0", "R0", "R1", "R2"}));
    log.clear();
    auto z = drain(T::zipStream(scripted({1, 2, 3}, "L", log), scripted({7, 8}, "R", log)));
    EXPECT_EQ(z, (vector<std::pair<Int, Int>>{{1, 7}, {2, 8}}));
    EXPECT_EQ(log.back(), "R2"); // the third left element was taken, then dropped
    EXPECT_TRUE(drain(T::nilStream<SM::BoxM, Int>()).empty());
}

// Streams over any monad take part in the class tables through their tag: the generic align,
// zip and nil run the same machine, and salign and padZip come with them.
TEST(Streams, ThroughTheClassTables) {
    static_assert(T::Align<SM::StreamF<SM::BoxM>> && T::Zip<SM::StreamF<qz::MaybeM>>);
    static_assert(!T::Unalign<SM::StreamF<SM::BoxM>> && !T::Repeat<SM::StreamF<SM::BoxM>>);
    vector<string> log;
    auto al = drain(T::align(scripted({1, -1, 2}, "L", log), scripted({10}, "R", log)));
    EXPECT_EQ(al, (vector<TI>{These_<Int, Int>{1, 10}, This<Int>{2}}));
    auto text = [](Int x) { return std::to_string(x); };
    EXPECT_EQ(drain(T::salign(qz::fmap(text, scripted({1, 2}, "L", log)), qz::fmap(text, scripted({10, -1, 20, 30}, "R", log)))),
              (vector<string>{"110", "220", "30"}));
    EXPECT_EQ(drain(T::zipWith(std::minus<Int>(), scripted({5, 6, 7}, "L", log), scripted({1, 1}, "R", log))),
              (vector<Int>{4, 5}));
    EXPECT_EQ(drain(T::padZip(scripted({}, "L", log), scripted({3}, "R", log))),
              (vector<std::pair<std::optional<Int>, std::optional<Int>>>{{std::nullopt, 3}}));
    EXPECT_TRUE(drain(T::nil<SM::StreamF<SM::BoxM>, Int>()).empty());
    // Over Maybe the machine stops at a failed step of either side.
    auto maybeStream = [](vector<std::optional<Int>> xs) {
        auto step = [xs](Int i) -> std::optional<SM::Step<Int, Int>> {
            if (i >= static_cast<Int>(xs.size())) return SM::Step<Int, Int>::done();
            if (!xs[i]) return std::nullopt;
            return SM::Step<Int, Int>::yield(*xs[i], i + 1);
        };
        return SM::Stream<qz::MaybeM, Int, decltype(step)>{step, 0};
    };
    auto ok = SM::toList(T::align(maybeStream({1}), maybeStream({2, 3})));
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, (vector<TI>{These_<Int, Int>{1, 2}, That<Int>{3}}));
    EXPECT_FALSE(SM::toList(T::align(maybeStream({1}), maybeStream({2, std::nullopt}))));
}

// Over a monad whose actions run later (IO) an aligned step is only an action: the inputs are
// stepped when it runs, in the machine's order, with f applied as each element is made; an
// action run twice starts from the same state both times.
TEST(Streams, AlignOverAMonadWhoseActionsRunLater) {
    vector<string> log;
    auto io = [&log](vector<Int> script, string name) {
        auto step = [script, name, &log](Int i) -> qz::IO<SM::Step<Int, Int>> {
            return [script, name, &log, i] {
                using St = SM::Step<Int, Int>;
                log.push_back(name + std::to_string(i));
                if (i >= static_cast<Int>(script.size())) return St::done();
                if (script[i] < 0) return St::skip(i + 1);
                return St::yield(script[i], i + 1);
            };
        };
        return SM::Stream<qz::IOm, Int, decltype(step)>{step, 0};
    };
    auto al = T::alignStreamWith(
        [&log](const TI& t) {
            log.push_back("f");
            return t;
        },
        io({1, 2, 3}, "L"), io({-1, 10}, "R"));
    auto first = al.step(al.s0);
    auto all = SM::toList(al);
    EXPECT_TRUE(log.empty());
    auto once = first(), again = first();
    EXPECT_TRUE(once.isSkip());
    EXPECT_EQ(once, again);
    EXPECT_EQ(log, (vector<string>{"L0", "L0"}));
    log.clear();
    EXPECT_EQ(all(), (vector<TI>{These_<Int, Int>{1, 10}, This<Int>{2}, This<Int>{3}}));
    EXPECT_EQ(log, (vector<string>{"L0", "R0", "R1", "f", "L1", "R2", "f", "L2", "R2", "f", "L3", "R2"}));
}

TEST(Bundles, SizeHintsAndVectors) {
    using qz::Data::Vector::Vector;
    struct Case {
        VB::Size a, b, larger, smaller;
    } cases[] = {
        {VB::Exact(3), VB::Exact(5), VB::Exact(5), VB::Exact(3)},
        {VB::Exact(3), VB::Max(5), VB::Max(5), VB::Max(3)},
        {VB::Exact(7), VB::Max(5), VB::Exact(7), VB::Max(5)},
        {VB::Max(2), VB::Unknown(), VB::Unknown(), VB::Max(2)},
        {VB::Unknown(), VB::Unknown(), VB::Unknown(), VB::Unknown()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.a.kind) * 10 + static_cast<int>(c.b.kind));
        EXPECT_EQ(VB::larger(c.a, c.b), c.larger);
        EXPECT_EQ(VB::smaller(c.a, c.b), c.smaller);
    }
    auto xs = Vector<Int>::fromList({1, 2, 3});
    auto ys = Vector<Int>::fromList({10, 20, 30, 40, 50});
    auto b =
        T::alignBundleWith([](const TI& t) { return t.isThese(); }, VB::stream(xs), VB::stream(ys));
    EXPECT_EQ(b.sSize, VB::Exact(5));
    EXPECT_FALSE(b.sVector.has_value());
    EXPECT_EQ(T::zipBundle(VB::stream(xs), VB::stream(ys)).sSize, VB::Exact(3));
    auto n = T::nilBundle<SM::BoxM, Int>();
    EXPECT_EQ(n.sSize, VB::Exact(0));
    EXPECT_EQ(VB::fromBundle<Int>(n).basicLength(), 0);
    auto v = T::alignVectorWith(
        [](const TI& t) {
            return t.isThese() ? *t.here() + *t.there() : t.isThis() ? *t.here() : -*t.there();
        },
        xs, ys);
    EXPECT_EQ(vector<Int>(v.begin(), v.end()), (vector<Int>{11, 22, 33, -40, -50}));
    EXPECT_EQ(T::alignVectorWith([](const TI&) { return 0; }, Vector<Int>::fromList({}),
                                 Vector<Int>::fromList({}))
                  .basicLength(),
              0);
    std::vector<Int> idx;
    (void)T::ialignWith(
        [&](Int i, const TI&) {
            idx.push_back(i);
            return i;
        },
        xs, ys);
    EXPECT_EQ(idx, (vector<Int>{0, 1, 2, 3, 4}));
}

TEST(Bundles, AStreamLongerThanItsHintIsWrittenInsideTheArray) {
    vector<string> log;
    for (VB::Size hint : {VB::Exact(2), VB::Max(0), VB::Unknown()}) {
        SCOPED_TRACE(static_cast<int>(hint.kind));
        auto b = VB::fromStream<Int>(scripted({1, -1, 2, 3, 4, 5}, "S", log), hint);
        auto v = VB::fromBundle<Int>(b);
        EXPECT_EQ(vector<Int>(v.begin(), v.end()), (vector<Int>{1, 2, 3, 4, 5}));
    }
}

// An element type with no default constructor, counting its copies.
struct Tally {
    explicit Tally(Int v) : v(v) {}
    Int v;
    friend bool operator==(const Tally&, const Tally&) = default;
};

TEST(Bundles, ElementsWithoutADefaultConstructorAreBuiltInPlace) {
    using qz::Data::Vector::Vector;
    static_assert(!std::is_default_constructible_v<TI> && !std::is_default_constructible_v<Tally>);
    auto xs = Vector<Int>::fromList({1, 2, 3});
    auto ys = Vector<Int>::fromList({10});
    // align is alignVectorWith with the identity: a vector of These.
    auto v = T::alignVectorWith([](const TI& t) { return t; }, xs, ys);
    EXPECT_EQ(vector<TI>(v.begin(), v.end()), (vector<TI>{These_<Int, Int>{1, 10}, This<Int>{2}, This<Int>{3}}));
    // Every hint, including one too short and none at all, through the growing path.
    vector<string> log;
    for (VB::Size hint : {VB::Exact(5), VB::Exact(2), VB::Max(0), VB::Unknown()}) {
        SCOPED_TRACE(static_cast<int>(hint.kind) * 10 + hint.n);
        auto elems = SM::map([](const Int& x) { return Tally(x); }, scripted({1, -1, 2, 3, 4, 5}, "S", log));
        auto w = VB::fromBundle<Tally>(VB::fromStream<Tally>(std::move(elems), hint));
        EXPECT_EQ(vector<Tally>(w.begin(), w.end()), (vector<Tally>{Tally(1), Tally(2), Tally(3), Tally(4), Tally(5)}));
    }
}

// A writer that fills its whole slice: the path for chunks of more than one element.
struct FillPair {
    Int first;
    void operator()(const qz::Data::Vector::MVector<Int>& slice) const {
        slice.basicUnsafeWrite(0, first);
        slice.basicUnsafeWrite(1, first + 1);
    }
};

TEST(Bundles, ChunksOfSeveralElementsFillTheirSlices) {
    // Three chunks of two elements each, under a hint too short for them.
    auto step = [](Int i) {
        using St = SM::Step<Int, VB::Chunk<FillPair>>;
        if (i == 3) return SM::Box<St>{St::done()};
        return SM::Box<St>{St::yield(VB::Chunk<FillPair>{2, FillPair{10 * i}}, i + 1)};
    };
    auto chunks = SM::Stream<SM::BoxM, Int, decltype(step)>{step, 0};
    VB::Bundle b{T::nilStream<SM::BoxM, Int>(), chunks, std::optional<qz::Data::Vector::Vector<Int>>(), VB::Exact(3)};
    auto v = VB::fromBundle<Int>(b);
    EXPECT_EQ(vector<Int>(v.begin(), v.end()), (vector<Int>{0, 1, 10, 11, 20, 21}));
}

} // namespace stream_test_cpp
