// Starting children: both launch paths, stream settings, failure texts, descriptors that must
// not leak into a child, user switches and exit codes.
#include "fixtures.hpp"

#include "runProcess.h"

#include <pwd.h>

namespace launch_test_cpp {

using namespace pt;

// The descriptors open in a child, as it lists them itself.
String childFds(CreateProcess c) {
    c.std_in = NoStream{};
    c.std_out = CreatePipe{};
    return readCreateProcess(c, U"");
}

TEST(Launch, ExitCodesOfBothPaths) {
    struct Case {
        const char* name;
        bool fork;
        const char* script;
        ExitCode want;
    } cases[] = {
        {"spawn exit 0", false, "exit 0", ExitSuccess{}},
        {"spawn exit 3", false, "exit 3", ExitFailure{3}},
        {"fork exit 255", true, "exit 255", ExitFailure{255}},
        {"spawn SIGKILL", false, "kill -9 $$", ExitFailure{-9}},
        {"fork SIGTERM", true, "kill -15 $$", ExitFailure{-15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateProcess d = proc(U"/bin/sh", {U"-c", fromUtf8(c.script)});
        if (c.fork) d.cwd = U"/";
        auto [i, o, e, p] = createProcess(d);
        EXPECT_FALSE(i || o || e);
        EXPECT_EQ(waitForProcess(p), c.want);
        EXPECT_EQ(waitForProcess(p), c.want);
    }
}

TEST(Launch, PipesAndWorkingDirectory) {
    CreateProcess c = proc(U"pwd", {});
    c.cwd = U"/usr";
    EXPECT_EQ(showU(readCreateProcess(c, U"")), "/usr\n");
    CreateProcess onlyIn = proc(U"/bin/sh", {U"-c", U"read x; exit 0"});
    onlyIn.std_in = CreatePipe{};
    onlyIn.std_out = NoStream{};
    auto [i, o, e, p] = createProcess(onlyIn);
    ASSERT_TRUE(i);
    EXPECT_FALSE(o);
    EXPECT_FALSE(e);
    System::IO::hClose(*i);
    EXPECT_EQ(waitForProcess(p), ExitCode(ExitSuccess{}));
    // A closed stream is closed in the child.
    CreateProcess closed = proc(U"/bin/sh", {U"-c", U"echo x >&2 && exit 0 || exit 7"});
    closed.std_err = NoStream{};
    EXPECT_EQ(waitForProcess(std::get<3>(createProcess(closed))), ExitCode(ExitFailure{7}));
}

TEST(Launch, EnvironmentReplacesTheParents) {
    CreateProcess c = proc(U"/bin/sh", {U"-c", U"echo \"$A|$HOME\""});
    c.env = std::vector<std::pair<String, String>>{{U"A", U"x y"}};
    EXPECT_EQ(showU(readCreateProcess(c, U"")), "x y|\n");
    c.cwd = U"/"; // the fork path's execvpe
    EXPECT_EQ(showU(readCreateProcess(c, U"")), "x y|\n");
}

TEST(Launch, FailureTexts) {
    struct Case {
        const char* name;
        CreateProcess c;
        const char* location;
        std::optional<std::string> path;
    } cases[] = {
        {"spawn", proc(U"/no/such/program", {}), "createProcess: posix_spawnp", "/no/such/program"},
        {"fork exec", [] {
             CreateProcess c = proc(U"/no/such/program", {});
             c.cwd = U"/";
             return c;
         }(), "createProcess: execvp", "/no/such/program"},
        {"chdir", [] {
             CreateProcess c = proc(U"true", {});
             c.cwd = U"/no/such/dir";
             return c;
         }(), "createProcess: chdir", "true"},
        {"shell", [] {
             CreateProcess c = shell(U"true");
             c.cwd = U"/no/such/dir";
             return c;
         }(), "createProcess: chdir", "/bin/sh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = raised<IOException>([&] { createProcess(c.c); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->location(), c.location);
        EXPECT_EQ(e->errnum(), std::optional<int>(ENOENT));
        EXPECT_EQ(e->type(), IOErrorType::NoSuchThing);
        EXPECT_EQ(e->path(), c.path);
    }
}

TEST(Launch, EmbeddedNulIsRefusedBeforeStarting) {
    struct Case {
        const char* name;
        CreateProcess c;
        const char* description;
    } cases[] = {
        {"argument", proc(U"true", {String(U"a\0b", 3)}), "embedded NUL in argument"},
        {"program", proc(String(U"tr\0ue", 5), {}), "embedded NUL in program"},
        {"cwd", [] {
             CreateProcess c = proc(U"true", {});
             c.cwd = String(U"/\0tmp", 5);
             return c;
         }(), "embedded NUL in working directory"},
        {"env", [] {
             CreateProcess c = proc(U"true", {});
             c.env = std::vector<std::pair<String, String>>{{U"A", String(U"1\0" "2", 3)}};
             return c;
         }(), "embedded NUL in environment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = raised<IOException>([&] { createProcess(c.c); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type(), IOErrorType::InvalidArgument);
        EXPECT_EQ(e->location(), "createProcess");
        EXPECT_EQ(e->description(), c.description);
    }
}

// What a child lists of its descriptors when it inherits those this process leaves
// inheritable: 0, 1 (the pipe), 2, the one ls reads the folder through, and the inheritable.
std::string inheritedListing() {
    std::set<int> fds = {0, 1, 2};
    for (int fd : openFds())
        if (fd > 2 && !(::fcntl(fd, F_GETFD) & FD_CLOEXEC)) fds.insert(fd);
    int dirFd = 0;
    while (fds.count(dirFd)) ++dirFd; // ls takes the lowest free one
    fds.insert(dirFd);
    std::set<std::string> names;
    for (int fd : fds) names.insert(std::to_string(fd));
    std::string out;
    for (const std::string& n : names) out += n + "\n";
    return out;
}

TEST(Launch, NoDescriptorLeaksIntoChildren) {
    // Pipes made meanwhile by others (createPipe, a launch's own pipes) close on exec.
    auto [r, w] = createPipe();
    const String listing = U"ls /proc/self/fd";
    for (bool fork : {false, true}) {
        SCOPED_TRACE(fork ? "fork" : "spawn");
        CreateProcess c = shell(listing);
        if (fork) c.cwd = U"/";
        EXPECT_EQ(showU(childFds(c)), inheritedListing());
    }
    // close_fds closes what the parent left inheritable, however high.
    int open = ::dup(0);
    ASSERT_EQ(::dup2(0, 1000), 1000);
    CreateProcess c = shell(listing);
    EXPECT_NE(showU(childFds(c)).find("\n" + std::to_string(open) + "\n"), std::string::npos);
    c.close_fds = true;
    EXPECT_EQ(showU(childFds(c)), "0\n1\n2\n3\n");
    c.cwd = U"/"; // the fork path closes them as well
    EXPECT_EQ(showU(childFds(c)), "0\n1\n2\n3\n");
    ::close(open);
    ::close(1000);
    System::IO::hClose(r);
    System::IO::hClose(w);
}

TEST(Launch, ParentsPipeEndsCloseOnExecAndChildEndsAreClosed) {
    // What a reader's threads opened is closed when it returns, not a moment later.
    EXPECT_EQ(showU(readProcess(U"cat", {}, U"x")), "x");
    const std::set<int> before = openFds();
    CreateProcess c = proc(U"cat", {});
    c.std_in = CreatePipe{};
    c.std_out = CreatePipe{};
    auto [i, o, e, p] = createProcess(c);
    std::set<int> now = openFds();
    EXPECT_EQ(now.size(), before.size() + 2); // only the parent's two ends
    for (int fd : now)
        if (!before.count(fd)) {
            EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        }
    System::IO::hClose(*i);
    EXPECT_EQ(showU(System::IO::Strings::hGetContents(*o)), "");
    EXPECT_EQ(waitForProcess(p), ExitCode(ExitSuccess{}));
    EXPECT_EQ(openFds(), before);
}

TEST(Launch, DescriptorOnItsOwnNumberSurvivesExec) {
    // A close-on-exec descriptor that is already the child's standard output stays open there.
    auto [r, w] = createPipeFd();
    int saved = ::dup(1);
    ASSERT_EQ(::dup3(w, 1, O_CLOEXEC), 1);
    Handle out = System::IO::mkHandleFromFd(1, System::IO::IODeviceType::Stream, "o", IOMode::WriteMode, nullptr, false);
    for (bool fork : {false, true}) {
        CreateProcess c = shell(U"echo here");
        c.std_out = UseHandle{out};
        if (fork) c.cwd = U"/";
        auto p = std::get<3>(Internals::createProcess_("createProcess", c));
        EXPECT_EQ(waitForProcess(p), ExitCode(ExitSuccess{}));
    }
    ::dup2(saved, 1);
    ::close(saved);
    ::close(w);
    char buf[32] = {};
    EXPECT_EQ(::read(r, buf, sizeof buf), 10);
    EXPECT_EQ(std::string(buf), "here\nhere\n");
    ::close(r);
}

TEST(Launch, ClosedStandardDescriptorInParent) {
    // With descriptor 0 closed, pipes land on it; the launch still works in both paths.
    int saved = ::dup(0);
    ::close(0);
    for (bool fork : {false, true}) {
        SCOPED_TRACE(fork ? "fork" : "spawn");
        CreateProcess c = proc(U"cat", {});
        if (fork) c.cwd = U"/";
        EXPECT_EQ(showU(readCreateProcess(c, U"abc")), "abc");
    }
    ::dup2(saved, 0);
    ::close(saved);
}

TEST(Launch, ClosedStandardDescriptorUnderAnotherStream) {
    // Descriptor 0 closed in the parent, standard input from a descriptor of the caller's and
    // standard output a pipe: the pipe must not take number 0, which the child fills with the
    // caller's input before it closes its copy of the parent's end.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "in\n", 3), 3);
    ::close(fds[1]);
    const int saved = ::dup(0);
    ::close(0);
    for (const char* dir : {static_cast<const char*>(nullptr), "/"}) {
        SCOPED_TRACE(dir ? "fork" : "spawn");
        const int in = ::fcntl(fds[0], F_DUPFD, 10);
        const char* argv[] = {"sh", "-c", "cat; echo rc=$?", nullptr};
        int pin = -1, pout = -1, perr = -1;
        const char* failed = nullptr;
        const pid_t pid = ::runInteractiveProcess(const_cast<char* const*>(argv), dir, nullptr, in, -1, 2, &pin, &pout, &perr,
                                                  nullptr, nullptr, 0, &failed);
        ASSERT_GT(pid, 0) << (failed ? failed : "");
        EXPECT_GT(pout, 2);
        std::string got;
        char buf[64];
        for (ssize_t n; (n = ::read(pout, buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
        int code = -1;
        EXPECT_EQ(::waitForProcess(pid, &code), 0);
        EXPECT_EQ(got, dir ? "rc=0\n" : "in\nrc=0\n");
        ::close(pout);
        ::close(in);
    }
    ::dup2(saved, 0);
    ::close(saved);
    ::close(fds[0]);
}

TEST(Launch, UserSwitchIsChecked) {
    if (::geteuid() != 0) {
        // Not allowed: the launch must fail, not run as this user.
        CreateProcess c = proc(U"true", {});
        c.child_user = 0;
        auto e = raised<IOException>([&] { createProcess(c); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->location(), "createProcess: initgroups");
        return;
    }
    passwd* nobody = ::getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no user nobody";
    CreateProcess c = shell(U"id -u; id -g; id -G");
    c.child_user = nobody->pw_uid;
    const std::string uid = std::to_string(nobody->pw_uid), gid = std::to_string(nobody->pw_gid);
    // The user's own primary group, never the parent's (root's) group.
    EXPECT_EQ(showU(readCreateProcess(c, U"")), uid + "\n" + gid + "\n" + gid + "\n");
    c.child_group = 1234;
    EXPECT_EQ(showU(readCreateProcess(c, U"")).substr(0, uid.size() + 6), uid + "\n1234\n");
    CreateProcess noUser = proc(U"true", {});
    noUser.child_user = 4000000000u;
    auto e = raised<IOException>([&] { createProcess(noUser); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "createProcess: getpwuid");
}

TEST(Launch, LauncherHelpers) {
    EXPECT_GT(get_max_fd(), 2);
    EXPECT_EQ(get_max_fd(), get_max_fd());
    const char* failed = nullptr;
    EXPECT_EQ(unshadow_pipe_fd(7, &failed), 7);
    int w = ::dup(2);
    EXPECT_EQ(terminateProcess(999999999), 0);
    int code = 5;
    EXPECT_EQ(getProcessExitCode(999999999, &code), 1); // not our child: reported as gone
    EXPECT_EQ(code, 0);
    ::close(w);
}

TEST(Launch, UseHandleIsClosedInTheParentUnlessStandard) {
    auto [r, w] = createPipe();
    CreateProcess c = shell(U"echo hi");
    c.std_out = UseHandle{w};
    auto p = std::get<3>(createProcess(c));
    EXPECT_TRUE(System::IO::hIsClosed(w));
    EXPECT_EQ(showU(System::IO::Strings::hGetContents(r)), "hi\n");
    EXPECT_EQ(waitForProcess(p), ExitCode(ExitSuccess{}));
    CreateProcess s = proc(U"true", {});
    s.std_err = UseHandle{System::IO::stderr()};
    EXPECT_EQ(waitForProcess(std::get<3>(createProcess(s))), ExitCode(ExitSuccess{}));
    EXPECT_TRUE(System::IO::hIsOpen(System::IO::stderr()));
}

} // namespace launch_test_cpp
