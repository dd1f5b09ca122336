// Each module header on its own offers its operations: environment, processes, semaphores,
// channels, time-outs, tasks, fold-based catching and the directory operations, links included.
#include "Ravelo/Async.hpp"
#include "Ravelo/Chan.hpp"
#include "Ravelo/Directory.hpp"
#include "Ravelo/Environment.hpp"
#include "Ravelo/Exception/Lens.hpp"
#include "Ravelo/Process.hpp"
#include "Ravelo/QSem.hpp"
#include "Ravelo/QSemN.hpp"
#include "Ravelo/Timeout.hpp"
#include "fixtures.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

namespace modules_test_cpp {

using namespace qz;

// Each operation here acts on state that the whole process shares, or on a child process.
TEST(Modules, EnvironmentAndProcess) {
    namespace E = qz::Ravelo::Environment;
    // getArgs is called inside the action so that it reads the list while withArgs has it in
    // place. Building the action runs nothing; the call args() on the next line does.
    auto args = E::withArgs<IOm>({U"a", U"b"}, IO<std::vector<std::u32string>>([] { return E::getArgs(); }));
    EXPECT_EQ(args(), (std::vector<std::u32string>{U"a", U"b"}));
    E::setEnv("RAVELO_MODULES_TEST", "1");
    EXPECT_EQ(E::lookupEnv("RAVELO_MODULES_TEST"), std::optional<std::string>("1"));
    E::unsetEnv("RAVELO_MODULES_TEST");
    // An unset variable comes back as nullopt, which keeps it distinct from one set to an empty
    // string.
    EXPECT_EQ(E::lookupEnv("RAVELO_MODULES_TEST"), std::nullopt);

    namespace P = qz::Ravelo::Process;
    // cat copies its input to its output, so equal text shows that the third argument reached the
    // child's input and that its output was collected in full.
    EXPECT_EQ(P::readProcess(U"cat", {}, U"piped"), U"piped");
    auto created = P::createProcess_("modules", qz::System::Process::proc(U"true", {}));
    // The process handle is the fourth element of the tuple, hence index 3.
    EXPECT_TRUE(std::holds_alternative<qz::System::Exit::ExitSuccess>(P::waitForProcess(std::get<3>(created))));
}

TEST(Modules, SemaphoresChannelsAndTimeouts) {
    QSem s = qz::Ravelo::QSem::newQSem(1);
    EXPECT_EQ(qz::Ravelo::QSem::withQSem<IOm>(s, IO<int>([] { return 3; }))(), 3);
    // The semaphore has a single unit, so if withQSem had kept it this wait would block: a lost
    // unit shows as a hang, not as a failed expectation.
    qz::Ravelo::QSem::waitQSem(s); // the unit came back
    qz::Ravelo::QSem::signalQSem(s);

    QSemN n = qz::Ravelo::QSemN::newQSemN(3);
    // The body throws while it holds 2 of the 3 units, so this covers the release on the exception
    // path. Had they been lost, 1 would remain and the wait for 3 below would block.
    EXPECT_THROW(qz::Ravelo::QSemN::withQSemN(n, 2, []() -> int { throw ErrorCall("inside"); }), ErrorCall);
    qz::Ravelo::QSemN::waitQSemN(n, 3); // both units came back

    namespace C = qz::Ravelo::Chan;
    auto c = C::newChan<int>();
    // The duplicate is made before the write, and both ends then read the same 9: reading from c
    // does not take the item away from d.
    auto d = C::dupChan(c);
    C::writeChan(c, 9);
    EXPECT_EQ(C::readChan(c), 9);
    EXPECT_EQ(C::readChan(d), 9);

    EXPECT_EQ(qz::Ravelo::Timeout::timeout<IOm>(10'000'000, IO<int>([] { return 2; }))(), std::optional<int>(2));
    // The body can't finish by itself, so a result of nullopt means the time-out interrupted a
    // blocked call. The return after it only gives the lambda its int type.
    EXPECT_EQ(qz::Ravelo::Timeout::timeout(10'000, [] {
                  ravelo_fixtures::blockForever();
                  return 1;
              }),
              std::nullopt);
}

TEST(Modules, TasksAndFoldBasedCatching) {
    namespace A = qz::Ravelo::Async;
    auto both = A::concurrently([] { return 1; }, [] { return std::string("two"); });
    EXPECT_EQ(both, (std::pair<int, std::string>(1, "two")));
    EXPECT_EQ(A::mapConcurrently([](int x) { return x + 1; }, std::vector<int>{1, 2}), (std::vector<int>{2, 3}));
    A::Async<int> t = A::async([] { return 5; });
    EXPECT_EQ(A::wait(t), 5);
    EXPECT_EQ(A::runConc(A::concPure<IOm>(4))(), 4);

    namespace Lens = qz::Ravelo::Exception::Lens;
    // The selector decides what is caught: a value means catch and hand that value on, nullopt
    // means let the exception pass.
    auto messageOf = [](const SomeExceptionValue& e) -> std::optional<std::string> {
        if (const auto* c = e.fromException<ErrorCall>()) return c->message();
        return std::nullopt;
    };
    auto r = Lens::trying(messageOf, []() -> int { throw ErrorCall("found"); });
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(r.left(), "found");
    EXPECT_EQ(Lens::trying_(messageOf, [] { return 7; }), std::optional<int>(7));
    EXPECT_EQ(Lens::catching(messageOf, []() -> std::string { throw ErrorCall("c"); }, [](const std::string& m) { return m + "!"; }), "c!");
    // An IOException is no ErrorCall, so messageOf gives nullopt and the exception must come out
    // instead of the handler's 0.
    EXPECT_THROW(Lens::handling(messageOf, [](const std::string&) { return 0; }, []() -> int { throw IOException(IOErrorType::EOF_, "x", "y"); }),
                 IOException);
}

TEST(Modules, DirectoryOperationsAndLinks) {
    namespace D = qz::Ravelo::Directory;
    const String base = D::getTemporaryDirectory() + U"/ravelo-modules-" + fromUtf8(std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left. Usually there is nothing at
    // this path, so the call has to accept a missing one.
    D::removePathForcibly(base);
    D::createDirectory(base);
    EXPECT_TRUE(D::doesDirectoryExist(base));
    EXPECT_THROW(D::createDirectory(base), IOException);
    D::createDirectory(base + U"/sub");
    // The target is never created, so the link dangles; the two checks below must look at the link
    // itself and not follow it.
    D::createFileLink(base + U"/target", base + U"/flink");
    EXPECT_TRUE(D::pathIsSymbolicLink(base + U"/flink"));
    EXPECT_EQ(D::getSymbolicLinkTarget(base + U"/flink"), base + U"/target");
    D::createDirectoryLink(base + U"/sub", base + U"/dlink");
    EXPECT_TRUE(D::doesDirectoryExist(base + U"/dlink"));
    D::removeDirectoryLink(base + U"/dlink");
    EXPECT_FALSE(D::doesPathExist(base + U"/dlink"));
    // Only the link went: the directory it pointed to is still there.
    EXPECT_TRUE(D::doesDirectoryExist(base + U"/sub"));
    auto names = D::listDirectory(base);
    // Sorted because the test does not rely on the order of a listing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<String>{U"flink", U"sub"}));
    D::removeDirectoryRecursive(base);
    EXPECT_FALSE(D::doesPathExist(base));
}

} // namespace modules_test_cpp
