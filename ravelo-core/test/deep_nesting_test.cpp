// Runners nested as deep as the input: performing the outermost action neither copies the
// levels under it again on every level nor takes a frame of the C++ stack per level.
#include "Control/Monad/IO/Unlift.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace deep_nesting_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::IO_::Unlift;
using qz::Control::Monad::Trans::Identity::IdentityT;
using qz::Control::Monad::Trans::Identity::IdentityTm;
using qz::Control::Monad::Trans::Reader::ask;
using qz::Control::Monad::Trans::Reader::ReaderT;
using qz::Control::Monad::Trans::Reader::ReaderTm;
using qz::Control::Monad::Trans::Reader::runReaderT;

constexpr int deep = 100000;

TEST(DeepNesting, IORunnerHandsBackWhatItIsGiven) {
    IORunner run;
    qz::IO<int> act = [] { return 4; };
    EXPECT_EQ(&run(act), &act); // an lvalue comes back as it is
    const qz::IO<int>& same = run(std::as_const(act));
    EXPECT_EQ(&same, &act);
    qz::IO<int> moved = run(qz::IO<int>{[] { return 5; }});
    EXPECT_EQ(moved(), 5);
    // A plain callable is an IO action too.
    qz::IO<int> fromLambda = run([] { return 6; });
    EXPECT_EQ(fromLambda(), 6);
    qz::IO<int> fromClosure = run(qz::Closure<int()>{[] { return 7; }});
    EXPECT_EQ(fromClosure(), 7);
}

// The action at the bottom counts its copies.
struct Counted {
    std::shared_ptr<int> copies;
    explicit Counted(std::shared_ptr<int> c) : copies(std::move(c)) {}
    Counted(const Counted& o) : copies(o.copies) { ++*copies; }
    Counted(Counted&&) noexcept = default;
    Counted& operator=(const Counted&) = delete;
    Counted& operator=(Counted&&) = delete;
    ~Counted() = default;
    int operator()() const { return 5; }
};

struct CopyCounts {
    int building;
    int running;
};
CopyCounts copiesOfTheBottom(int depth) {
    auto copies = std::make_shared<int>(0);
    qz::IO<int> m = Counted(copies);
    for (int i = 0; i < depth; ++i)
        m = withRunInIO<IOm>([m](IORunner run) { return run(m); });
    int built = *copies;
    EXPECT_EQ(m(), 5);
    return {built, *copies - built};
}

// Each level's inner copies the action it keeps when it hands it to the runner: the level
// under it, which must not copy all the levels under that in turn.
TEST(DeepNesting, IOLevelsAreNotCopiedPerLevel) {
    CopyCounts shallow = copiesOfTheBottom(2);
    CopyCounts deeper = copiesOfTheBottom(1000);
    EXPECT_EQ(deeper.building, shallow.building);
    EXPECT_EQ(deeper.running, shallow.running);
}

TEST(DeepNesting, EveryInstanceNestedDeep) {
    qz::IO<int> io = [] { return 5; };
    for (int i = 0; i < deep; ++i) io = withRunInIO<IOm>([io](IORunner run) { return run(io); });
    EXPECT_EQ(io(), 5);
    EXPECT_EQ(io(), 5);

    using RIO = ReaderTm<int, IOm>;
    ReaderT<int, IOm, int> rd = ask<int, IOm>();
    for (int i = 0; i < deep; ++i) rd = withRunInIO<RIO>([rd](const RunnerOf<RIO>& run) { return run(rd); });
    EXPECT_EQ(runReaderT(rd, 3)(), 3);

    using IdIO = IdentityTm<IOm>;
    IdentityT<IOm, int> id{qz::IO<int>{[] { return 7; }}};
    for (int i = 0; i < deep; ++i) id = withRunInIO<IdIO>([id](const RunnerOf<IdIO>& run) { return run(id); });
    EXPECT_EQ(id.runIdentityT(), 7);

    using Stacked = ReaderTm<std::string, IdIO>;
    ReaderT<std::string, IdIO, std::string> st = ask<std::string, IdIO>();
    for (int i = 0; i < deep; ++i) st = withRunInIO<Stacked>([st](const RunnerOf<Stacked>& run) { return run(st); });
    EXPECT_EQ(runReaderT(st, std::string("env")).runIdentityT(), "env");
}

} // namespace deep_nesting_test_cpp
