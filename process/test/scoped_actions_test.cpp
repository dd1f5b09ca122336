// A child process handed to a function that gives an action: the action runs before the clean
// up, once, and withCreateProcess gives its result.
#include "fixtures.hpp"
#include "qz/IO.hpp"

#include <optional>
#include <utility>
#include <string>

namespace scoped_actions_test_cpp {

using namespace pt;

TEST(ScopedActions, TheActionRunsBeforeTheCleanUp) {
    CreateProcess c = proc(U"echo", {U"hi"});
    c.std_out = CreatePipe{};
    int runs = 0;
    std::optional<Handle> out;
    std::string got = withCreateProcess(c, [&](auto&, auto& o, auto&, const ProcessHandle& p) {
        out = *o;
        // The action runs after this callback has returned, so it holds its own copies of the
        // handle and the process. runs is a reference to the test's counter.
        return IO<std::string>([&runs, h = *o, p] {
            ++runs;
            std::string s = showU(System::IO::Strings::hGetContents(h));
            return waitForProcess(p) == ExitCode(ExitSuccess{}) ? s : std::string("failed");
        });
    });
    EXPECT_EQ(got, "hi\n");
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(System::IO::hIsClosed(*out));
}

TEST(ScopedActions, TheProcessStateIsTakenWhileTheActionRuns) {
    int runs = 0;
    withCreateProcess(proc(U"true", {}), [&](auto&, auto&, auto&, const ProcessHandle& p) {
        // The state is out of its variable while the action runs, so phandle is empty then.
        // Running the action after the state was put back would give false.
        bool taken = withProcessHandle(p, [&](const ProcessHandle__&) { return IO<bool>([&runs, p] { return ++runs, p.phandle.isEmpty(); }); });
        EXPECT_TRUE(taken);
        int r = modifyProcessHandle(p, [&](const ProcessHandle__& st) {
            // The pair is the state to store and the result to return. 7 stands for "empty while
            // running", and st goes back unchanged, so phandle is full again afterwards.
            return IO<std::pair<ProcessHandle__, int>>([&runs, p, st] { return ++runs, std::pair<ProcessHandle__, int>(st, p.phandle.isEmpty() ? 7 : 0); });
        });
        EXPECT_EQ(r, 7);
        EXPECT_FALSE(p.phandle.isEmpty());
        waitForProcess(p);
    });
    EXPECT_EQ(runs, 2);
}

} // namespace scoped_actions_test_cpp
