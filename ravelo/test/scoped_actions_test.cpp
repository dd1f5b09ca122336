// Scoped operations given a function that gives an action: the action runs inside the scope
// (before the release, while the variable is taken, while the file exists), once, and the
// operation gives its result. The forms over any monad hand on their action's result as it is,
// even when that result is itself an action.
#include "Ravelo/Exception.hpp"
#include "Ravelo/Foreign.hpp"
#include "Ravelo/IO.hpp"
#include "Ravelo/MVar.hpp"
#include "Ravelo/Temporary.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace scoped_actions_test_cpp {

using namespace qz;
namespace Ex = qz::Ravelo::Exception;
namespace MV = qz::Ravelo::MVar;
namespace Tmp = qz::Ravelo::Temporary;
namespace RF = qz::Ravelo::Foreign;
namespace RIO = qz::Ravelo::IO;

bool exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

TEST(ScopedActions, BracketsRunTheActionBeforeTheRelease) {
    std::vector<std::string> log;
    int r = Ex::bracket([&] { return log.push_back("acquire"), 20; }, [&](int) { log.push_back("release"); },
                        [&](const int& x) { return IO<int>([&log, x] { return log.push_back("use"), x + 1; }); });
    EXPECT_EQ(r, 21);
    EXPECT_EQ(log, (std::vector<std::string>{"acquire", "use", "release"}));
    log.clear();
    int e = Ex::bracketOnError([&] { return 5; }, [&](int) { log.push_back("release"); },
                               [&](const int& x) { return ST<int>{[&log, x] { return log.push_back("use"), x * 2; }}; });
    EXPECT_EQ(e, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"use"}));
    log.clear();
    // The error of the action itself releases (once) and propagates.
    EXPECT_THROW(Ex::bracketOnError([] { return 1; }, [&](int) { log.push_back("release"); },
                                    [&](const int&) { return IO<int>([&log]() -> int { log.push_back("use"); throw userError("no"); }); }),
                 IOException);
    EXPECT_EQ(log, (std::vector<std::string>{"use", "release"}));
    // bracket_'s body is the action itself: what it gives, an action here, comes back unrun.
    int inner = 0;
    IO<int> kept = Ex::bracket_([] { return unit; }, [] {}, [&] { return IO<int>([&inner] { return ++inner; }); });
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(kept(), 1);
}

TEST(ScopedActions, MVarFormsRunTheActionWhileTheValueIsTaken) {
    MVar<int> v(3);
    int runs = 0;
    int seen = MV::withMVar(v, [&](const int& x) {
        return IO<int>([&runs, v, x] {
            ++runs;
            EXPECT_TRUE(v.isEmpty());
            return x * 10;
        });
    });
    EXPECT_EQ(seen, 30);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(v.read(), 3);
    std::string r = MV::modifyMVar(v, [&](const int& x) {
        return IO<std::pair<int, std::string>>([&runs, v, x] {
            ++runs;
            EXPECT_TRUE(v.isEmpty());
            return std::pair<int, std::string>(x + 1, "done");
        });
    });
    EXPECT_EQ(r, "done");
    EXPECT_EQ(v.read(), 4);
    MV::modifyMVar_(v, [&](const int& x) { return IO<int>([&runs, x] { return ++runs, x * 2; }); });
    EXPECT_EQ(v.read(), 8);
    EXPECT_EQ(runs, 3);
}

TEST(ScopedActions, TemporaryFilesExistWhileTheActionRuns) {
    int runs = 0;
    std::string path;
    bool there = Tmp::withSystemTempFile("scoped.txt", [&](const std::string& p, const System::IO::Handle&) {
        path = p;
        return IO<bool>([&runs, p] { return ++runs, exists(p); });
    });
    EXPECT_TRUE(there);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(exists(path));
    there = Tmp::withSystemTempDirectory("scoped", [&](const std::string& p) {
        path = p;
        return IO<bool>([&runs, p] { return ++runs, exists(p); });
    });
    EXPECT_TRUE(there);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(exists(path));
}

// The action of a form over any monad yields an action: it is the result, not run again.
TEST(ScopedActions, MonadicFormsHandOnAnActionResultUnrun) {
    int inner = 0;
    auto yieldsAction = [&inner](auto&&...) { return IO<IO<int>>([&inner] { return IO<int>([&inner] { return ++inner; }); }); };
    MVar<int> v(1);
    IO<int> a = MV::withMVar<IOm>(v, yieldsAction)();
    IO<int> b = RF::withCString<IOm>(U"x", yieldsAction)();
    IO<int> c = RF::allocaBytes<IOm>(4, yieldsAction)();
    IO<int> d = Ex::bracket<IOm>(IO<int>([] { return 0; }), [](int) { return IO<Unit>([] { return unit; }); }, yieldsAction)();
    IO<int> e = Tmp::withSystemTempDirectory<IOm>("scoped", yieldsAction)();
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(a() + b() + c() + d() + e(), 1 + 2 + 3 + 4 + 5);
}

} // namespace scoped_actions_test_cpp
