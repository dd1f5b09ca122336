// One runner converts actions of every result type, inner runs once per performance, failures
// pass unchanged, and a runner works from another thread.
#include "Control/Monad/IO/Unlift.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace runner_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::IO_::Unlift;
using qz::Control::Monad::Trans::Identity::IdentityT;
using qz::Control::Monad::Trans::Identity::IdentityTm;
using qz::Control::Monad::Trans::Reader::ask;
using qz::Control::Monad::Trans::Reader::ReaderT;
using qz::Control::Monad::Trans::Reader::ReaderTm;
using qz::Control::Monad::Trans::Reader::runReaderT;

using RIO = ReaderTm<std::string, IOm>;
using RIdIO = ReaderTm<std::string, IdentityTm<IOm>>;

struct Marked : std::runtime_error {
    int tag;
    explicit Marked(int t) : std::runtime_error("marked"), tag(t) {}
};

TEST(Runner, OneRunnerForEveryResultTypeAndInnerOncePerRun) {
    int inners = 0;
    auto both = withRunInIO<RIO>([&inners](RunnerOf<RIO> run) {
        ++inners;
        qz::IO<std::size_t> n = run(ReaderT<std::string, IOm, std::size_t>{[](const std::string& e) { return IOm::pure(e.size()); }});
        qz::IO<std::string> s = run(ask<std::string, IOm>());
        return qz::IO<std::string>{[n, s] { return s() + std::to_string(n()); }};
    });
    EXPECT_EQ(inners, 0);
    EXPECT_EQ(runReaderT(both, std::string("abc"))(), "abc3");
    EXPECT_EQ(inners, 1);
    EXPECT_EQ(runReaderT(both, std::string("xy"))(), "xy2");
    EXPECT_EQ(inners, 2);

    // ReaderT over IdentityT over IO: the runner applies the environment, then unwraps.
    auto stacked = withRunInIO<RIdIO>([](RunnerOf<RIdIO> run) {
        return run(ReaderT<std::string, IdentityTm<IOm>, std::string>{[](const std::string& e) {
            return IdentityT<IOm, std::string>{qz::IO<std::string>{[e] { return e + "!"; }}};
        }});
    });
    EXPECT_EQ(runReaderT(stacked, std::string("e")).runIdentityT(), "e!");
}

TEST(Runner, FailuresPassUnchanged) {
    auto throwsInInner = withRunInIO<RIO>([](RunnerOf<RIO>) -> qz::IO<int> { throw Marked(1); });
    try {
        runReaderT(throwsInInner, std::string())();
        FAIL();
    } catch (const Marked& m) {
        EXPECT_EQ(m.tag, 1);
    }
    auto throwsInAction = withRunInIO<RIO>([](RunnerOf<RIO> run) {
        return run(ReaderT<std::string, IOm, int>{[](const std::string&) { return qz::IO<int>{[]() -> int { throw Marked(2); }}; }});
    });
    try {
        runReaderT(throwsInAction, std::string())();
        FAIL();
    } catch (const Marked& m) {
        EXPECT_EQ(m.tag, 2);
    }
}

// A runner outlives the action that handed it out and keeps its environment on another thread.
TEST(Runner, StoredRunnerRunsOnAnotherThread) {
    Ravelo<RIO> u = runReaderT(askRavelo<RIO>(), std::string("kept"))();
    std::string seen;
    std::thread t([&] { seen = ravelo(u)(ask<std::string, IOm>())(); });
    t.join();
    EXPECT_EQ(seen, "kept");
    // toIO's action performs the given action each time it is run, with the environment it had.
    int runs = 0;
    qz::IO<int> io = runReaderT(toIO<RIO, int>(ReaderT<std::string, IOm, int>{[&runs](const std::string& e) {
                                    return qz::IO<int>{[&runs, n = int(e.size())] { return ++runs * 10 + n; }};
                                }}),
                                std::string("ab"))();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(io(), 12);
    EXPECT_EQ(io(), 22);
}

} // namespace runner_test_cpp
