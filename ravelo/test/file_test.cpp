// Durable and atomic writers on the real file system, both routes (unnamed and visible
// temporary files), with the descriptor layer under them.
#include "Ravelo/IO/File.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <dlfcn.h>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace file_test_cpp {

using namespace qz;
using namespace qz::Ravelo::IO::File;
using namespace qz::Ravelo::IO::File::Posix;
using System::IO::Handle;
using System::IO::IOMode;

// Runs the writers against a fresh directory under /tmp and then checks bytes, modes, error fields
// and the directory listing, where a leftover temporary file shows up as an extra entry. The
// Writers tests run twice: their parameter goes to forceTmpfileUnsupported, and true sends the
// writes to visible temporary files. That switch and the current directory belong to the whole
// process, so tests that change them must set them back. The helpers that prepare files and read
// them back use plain streams and system calls, independent of the writers under test. Other tests
// cover error locations, flag words, the C constants and the monadic with-forms.
struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp overwrites the six X's in place, so it needs a writable array and not a string
        // literal.
        char tmpl[] = "/tmp/ravelo-file-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    // This also runs after a failed ASSERT, which returns early from the test.
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string at(const std::string& name) const { return path + "/" + name; }
    // Only "." and ".." are left out. Visible temporary files begin with a dot, and the tests rely
    // on seeing them here.
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        DIR* d = ::opendir(path.c_str());
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
        ::closedir(d);
        // readdir promises no order, and the tests compare with fixed lists.
        std::sort(out.begin(), out.end());
        return out;
    }
};
// A file that cannot be opened gives the same empty string as an empty file, so a check for ""
// does not prove that the file exists.
std::string contents(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
void put(const std::string& p, const std::string& s, mode_t mode = 0644) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are written
    // before the mode changes. The chmod then sets the mode exactly, untouched by the creation
    // mask.
    std::ofstream(p, std::ios::binary) << s;
    ::chmod(p.c_str(), mode);
}
mode_t modeOf(const std::string& p) {
    struct stat st;
    ::stat(p.c_str(), &st);
    // Drops the file type bits and keeps the permission, set-id and sticky bits.
    return st.st_mode & 07777;
}
Data::ByteString::ByteString bytes(const std::string& s) { return Data::ByteString::ByteString(std::string_view(s)); }
void write(const Handle& h, const std::string& s) { System::IO::hPutBuf(h, s.data(), Int(s.size())); }

// Every writer test runs on both routes.
class Writers : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { Posix::detail::forceTmpfileUnsupported(GetParam()); }
    // GoogleTest calls this after a failed test body too, so the forced route does not leak into
    // later tests.
    void TearDown() override { Posix::detail::forceTmpfileUnsupported(false); }
    TempDir dir;
};

TEST_P(Writers, NewFileGetsExactBytesAndTheMaskedDefaultMode) {
    std::string p = dir.at("new.bin");
    writeBinaryFileDurableAtomic(p, bytes("hello"));
    EXPECT_EQ(contents(p), "hello");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"new.bin"});
    // The unnamed file gets the default mode of a new file; a visible temporary file keeps the
    // owner-only mode it was created with.
    const mode_t want = mode_t((GetParam() ? 0600 : 0666) & ~fileCreationMask());
    EXPECT_EQ(modeOf(p), want);
    // Writing no bytes must still create the file; the mode check below shows that it exists.
    writeBinaryFileAtomic(dir.at("b"), bytes(""));
    EXPECT_EQ(contents(dir.at("b")), "");
    EXPECT_EQ(modeOf(dir.at("b")), want);
}

TEST_P(Writers, ExistingTargetKeepsItsModeAndIsReplacedWhole) {
    std::string p = dir.at("old.bin");
    // The old text is longer than the new, so bytes left from it would show. Under a mask of 022
    // the mode 0640 differs from both defaults, 0644 and 0600, so it can only come from the old
    // file.
    put(p, "previous contents", 0640);
    writeBinaryFileDurableAtomic(p, bytes("hello"));
    EXPECT_EQ(contents(p), "hello");
    EXPECT_EQ(modeOf(p), mode_t(0640));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"old.bin"});
    writeBinaryFileAtomic(p, bytes("again"));
    EXPECT_EQ(contents(p), "again");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"old.bin"});
}

TEST_P(Writers, AppendAndReadWriteStartFromTheOldBytes) {
    // Each row gives the bytes before, the bytes written and the bytes after. Read-write mode
    // starts at the front of the old bytes, so X over "abc" gives "Xbc"; write mode starts empty
    // and gives "X"; append mode writes at the end and gives "abcd".
    struct Case {
        IOMode mode;
        const char* before; // null: no file
        const char* write;
        const char* after;
    } cases[] = {
        {IOMode::AppendMode, "abc", "d", "abcd"},
        {IOMode::ReadWriteMode, "abc", "X", "Xbc"},
        {IOMode::WriteMode, "abc", "X", "X"},
        {IOMode::AppendMode, nullptr, "d", "d"},
        {IOMode::ReadWriteMode, nullptr, "X", "X"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        std::string p = dir.at("f" + std::to_string(i++));
        if (c.before) put(p, c.before);
        withBinaryFileDurableAtomic(p, c.mode, [&](const Handle& h) { write(h, c.write); });
        EXPECT_EQ(contents(p), c.after);
        // The second form gets a file of its own with the same starting bytes, since the first
        // form has already changed p.
        std::string q = p + "-plain";
        if (c.before) put(q, c.before);
        withBinaryFileAtomic(q, c.mode, [&](const Handle& h) { write(h, c.write); });
        EXPECT_EQ(contents(q), c.after);
    }
}

TEST_P(Writers, ActionRaisingLeavesTargetAndDirectoryUnchanged) {
    std::string p = dir.at("keep");
    put(p, "old");
    EXPECT_THROW(withBinaryFileDurableAtomic(p, IOMode::WriteMode, [](const Handle& h) {
                     // These bytes reach only the temporary file, which is given up when the
                     // action throws.
                     write(h, "partial");
                     throw std::runtime_error("stop");
                 }),
                 std::runtime_error);
    EXPECT_EQ(contents(p), "old");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"keep"});
    // The target did not exist before, so the failed write must not create it either.
    EXPECT_THROW(withBinaryFileAtomic(dir.at("none"), IOMode::WriteMode, [](const Handle&) { throw std::runtime_error("s"); }),
                 std::runtime_error);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"keep"});
}

// An unsupported-operation error while the unnamed file is in use (here raised by the action
// itself) sends the whole write to a visible file, running the action again there; on the
// visible route the same error has nowhere further to go and propagates.
TEST_P(Writers, AnUnsupportedErrorOfTheActionRetriesOnAVisibleFile) {
    const bool visible = GetParam();
    const std::function<void(const std::string&, IOMode, const HandleAction&)> forms[] = {
        [](const std::string& p, IOMode m, const HandleAction& a) { withBinaryFileDurableAtomic(p, m, a); },
        [](const std::string& p, IOMode m, const HandleAction& a) { withBinaryFileAtomic(p, m, a); },
    };
    int i = 0;
    for (const auto& form : forms) {
        SCOPED_TRACE(i);
        std::string p = dir.at("u" + std::to_string(i++));
        put(p, "abc", 0640);
        std::vector<std::string> names;
        // Each run adds its handle's name, so the length of the list is the number of runs. Only
        // the first run throws, which lets a second one succeed.
        auto act = [&](const Handle& h) {
            names.push_back(h.name());
            write(h, "X");
            if (names.size() == 1) throw IOException(IOErrorType::UnsupportedOperation, "mine", "unsupported");
        };
        if (visible) {
            EXPECT_THROW(form(p, IOMode::ReadWriteMode, act), IOException);
            // One run only: on the visible route the error goes straight to the caller.
            EXPECT_EQ(names.size(), 1u);
            EXPECT_EQ(contents(p), "abc");
        } else {
            form(p, IOMode::ReadWriteMode, act);
            // Ends the test on a wrong count before the two names are indexed.
            ASSERT_EQ(names.size(), 2u);
            EXPECT_EQ(names[0], "openAnonymousTempFileFromDir - " + p);
            // The second handle is named by a path in the target's directory, beginning with a dot
            // and the target's name. i has already been advanced, hence i - 1.
            EXPECT_EQ(names[1].rfind(dir.at(".u" + std::to_string(i - 1)), 0), 0u) << names[1];
            // The second run starts again from the old bytes, not from the first run's.
            EXPECT_EQ(contents(p), "Xbc");
            EXPECT_EQ(modeOf(p), mode_t(0640));
        }
        // i is the number of targets made so far, so one leftover file would make the listing
        // longer.
        EXPECT_EQ(dir.entries().size(), std::size_t(i)); // no temporary file left behind
    }
    EXPECT_EQ(dir.entries().size(), 2u);
    // Other errors of the action are never retried.
    int runs = 0;
    EXPECT_THROW(withBinaryFileDurableAtomic(dir.at("n"), IOMode::WriteMode, [&](const Handle&) {
                     ++runs;
                     throw IOException(IOErrorType::IllegalOperation, "mine", "illegal");
                 }),
                 IOException);
    EXPECT_EQ(runs, 1);
    // The target "n" did not exist, and the failed write has not created it.
    EXPECT_EQ(dir.entries().size(), 2u);
}

// A bare name resolves against the current directory, with or without a directory descriptor.
TEST_P(Writers, BareNamesResolveAgainstTheCurrentDirectory) {
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(dir.path.c_str()), 0);
    // Its destructor returns to the old directory even when an ASSERT ends the test early. As a
    // local it is destroyed before the fixture's directory is removed, so the process does not sit
    // in a deleted directory.
    struct Back {
        const char* to;
        ~Back() { (void)::chdir(to); }
    } back{old};
    writeBinaryFileAtomic("plain", bytes("p"));
    writeBinaryFileAtomic("plain", bytes("q")); // over an existing target
    writeBinaryFileDurableAtomic("durable", bytes("d"));
    EXPECT_EQ(contents(dir.at("plain")), "q");
    EXPECT_EQ(contents(dir.at("durable")), "d");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"durable", "plain"}));
}

TEST_P(Writers, ASymbolicLinkTargetIsReplacedByAFile) {
    put(dir.at("real"), "abc");
    ASSERT_EQ(::symlink("real", dir.at("link").c_str()), 0);
    // The old bytes are read through the link, so the result starts from "abc". The finished file
    // then takes the place of the link itself, and the file it pointed to keeps its bytes.
    withBinaryFileAtomic(dir.at("link"), IOMode::AppendMode, [](const Handle& h) { write(h, "d"); });
    struct stat st;
    // lstat looks at the name itself; stat would follow a link and report a regular file in either
    // case.
    ASSERT_EQ(::lstat(dir.at("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(contents(dir.at("link")), "abcd");
    EXPECT_EQ(contents(dir.at("real")), "abc");
}

TEST_P(Writers, TheLongestNameStillFitsItsTemporaryName) {
    // A visible temporary name adds a dot, 16 hex digits and ".tmp" to the target's name, 21 bytes
    // in all. For a target already at the limit that would be too long, so the name has to be cut
    // to fit.
    std::string name(NAME_MAX, 'n');
    writeBinaryFileDurableAtomic(dir.at(name), bytes("long"));
    EXPECT_EQ(contents(dir.at(name)), "long");
    writeBinaryFileDurableAtomic(dir.at(name), bytes("longer"));
    EXPECT_EQ(contents(dir.at(name)), "longer");
    EXPECT_EQ(dir.entries().size(), 1u);
}

// The Writers test further down is covered as well, because GoogleTest expands a parameterised
// suite when tests are registered at run time, not at this point in the text.
INSTANTIATE_TEST_SUITE_P(Routes, Writers, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Visible" : "Unnamed"; });

TEST(Files, ReadModeAndDurableInPlace) {
    TempDir dir;
    std::string p = dir.at("r");
    put(p, "bytes");
    std::string seen;
    withBinaryFileDurableAtomic(p, IOMode::ReadMode, [&](const Handle& h) {
        char buf[16];
        // Only the count returned is used: 5 bytes are read, and the rest of the buffer is
        // uninitialised.
        seen.assign(buf, std::size_t(System::IO::hGetBuf(h, buf, 16)));
    });
    EXPECT_EQ(seen, "bytes");
    EXPECT_THROW(withBinaryFileAtomic(dir.at("missing"), IOMode::ReadMode, [](const Handle&) {}), IOException);
    // Failing to read a missing file leaves nothing behind in the directory.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"r"});
    writeBinaryFileDurable(p, bytes("in place"));
    EXPECT_EQ(contents(p), "in place");
    writeBinaryFile(dir.at("plain"), bytes("p"));
    EXPECT_EQ(contents(dir.at("plain")), "p");
    EXPECT_NO_THROW(ensureFileDurable(p));
}

TEST(Files, ErrorLocations) {
    TempDir dir;
    // The location names the step that failed. For "missing" the directory opens and the file does
    // not; for "no/such" the directory is already absent, so the error comes from openDir.
    struct Case {
        std::function<void()> f;
        const char* location;
        IOErrorType type;
    } cases[] = {
        {[&] { ensureFileDurable(dir.at("missing")); }, "openFileFromDir", IOErrorType::NoSuchThing},
        {[&] { ensureFileDurable(dir.at("no/such")); }, "openDir", IOErrorType::NoSuchThing},
        {[&] { withDirectory(dir.path, [&](DirFd d) { openFileFromDir(d, dir.path + "/", IOMode::WriteMode); }); }, "openFileFromDir",
         IOErrorType::NoSuchThing},
        // The durable writers open the directory first; the plain atomic ones open no directory
        // descriptor, so the unnamed file's open names the missing directory.
        {[&] { writeBinaryFileDurableAtomic(dir.at("no/such"), bytes("x")); }, "openDir", IOErrorType::NoSuchThing},
        {[&] { writeBinaryFileAtomic(dir.at("no/such"), bytes("x")); }, "openAnonymousTempFileFromDir", IOErrorType::NoSuchThing},
        {[&] { withBinaryFileAtomic(dir.at("no/such"), IOMode::AppendMode, [](const Handle&) {}); }, "openAnonymousTempFileFromDir",
         IOErrorType::NoSuchThing},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        // Caught by hand because the exception's fields are checked, which EXPECT_THROW does not
        // offer.
        try {
            c.f();
            // Reached only when the call returned without throwing.
            ADD_FAILURE();
        } catch (const IOException& e) {
            EXPECT_EQ(e.location(), c.location);
            EXPECT_EQ(e.type(), c.type);
            EXPECT_FALSE(e.path().has_value());
        }
    }
}

TEST(Files, DescriptorsAreCloseOnExecAndDirectoriesNeverBlock) {
    TempDir dir;
    put(dir.at("reg"), "0123456789");
    // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a blocking
    // open would hang the test.
    ASSERT_EQ(::mkfifo(dir.at("fifo").c_str(), 0600), 0);
    // A FIFO in place of the directory opens at once (the relative open then fails).
    EXPECT_THROW(withDirectory(dir.at("fifo"), [&](DirFd d) { openFileFromDir(d, "x", IOMode::ReadMode); }), IOException);
    // A regular file opens as a "directory"; a relative open through it fails.
    EXPECT_THROW(withDirectory(dir.at("reg"), [&](DirFd d) { openFileFromDir(d, "x", IOMode::ReadMode); }), IOException);
    withDirectory(dir.path, [&](DirFd d) {
        // The flag keeps the descriptor from being inherited by a program started with exec. It is
        // checked on the directory's descriptor here and on the file's below.
        EXPECT_NE(::fcntl(d.unDirFd, F_GETFD) & FD_CLOEXEC, 0);
        Handle h = openFileFromDir(d, dir.at("reg"), IOMode::WriteMode);
        withHandleFd(h, [](int fd) { EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0); });
        System::IO::hClose(h);
    });
    EXPECT_EQ(contents(dir.at("reg")), ""); // write mode truncated it
    withDirectory(dir.path, [&](DirFd d) {
        Handle h = openFileFromDir(d, "/dev/null", IOMode::WriteMode);
        System::IO::hClose(h);
    });
}

TEST(Files, Renderings) {
    // Record fields are shown at precedence 0, so -100 stands bare. The argument of CFlag is shown
    // at 11, so -1 gets parentheses of its own. An outer precedence of 11 wraps the whole value.
    EXPECT_EQ(showsPrecCAt(0, CAt{-100}), "CAt {unCAt = -100}");
    EXPECT_EQ(showsPrecCAt(11, CAt{-100}), "(CAt {unCAt = -100})");
    EXPECT_EQ(showsPrecCFlag(0, CFlag{-1}), "CFlag (-1)");
    EXPECT_EQ(showsPrecCFlag(11, CFlag{5}), "(CFlag 5)");
    // The same forms through the Show tables; lists in the standard layout.
    struct Case {
        Int d;
        CFlag f;
        CAt a;
        const char* flag;
        const char* at;
    } cases[] = {
        {0, CFlag{5}, CAt{3}, "CFlag 5", "CAt {unCAt = 3}"},
        {0, CFlag{-1}, CAt{-100}, "CFlag (-1)", "CAt {unCAt = -100}"},
        {11, CFlag{-1}, CAt{-100}, "(CFlag (-1))", "(CAt {unCAt = -100})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        String f, a;
        qz::showsPrec(c.d, c.f, f);
        qz::showsPrec(c.d, c.a, a);
        EXPECT_EQ(toUtf8(f), c.flag);
        EXPECT_EQ(toUtf8(a), c.at);
    }
    String list;
    const CFlag flags[] = {CFlag{1}, CFlag{-2}};
    // Elements are shown at precedence 0, so they have no outer parentheses, while the -2 keeps
    // its own.
    qz::showList(std::span<const CFlag>(flags), list);
    EXPECT_EQ(toUtf8(list), "[CFlag 1,CFlag (-2)]");
}

// The flag words combine with the bit operations of their 32-bit integer.
TEST(Files, FlagBits) {
    static_assert(qz::FiniteBits<CFlag> && qz::FiniteBits<CAt>);
    EXPECT_EQ(qz::orBits(CFlag{O_RDWR}, ravelo_o_tmpfile()), (CFlag{O_RDWR | ravelo_o_tmpfile().value}));
    // In binary 110 and 011 share only 010, which is 2; they differ in 101, which is the 5 of the
    // next line.
    EXPECT_EQ(qz::andBits(CFlag{6}, CFlag{3}), CFlag{2});
    EXPECT_EQ(qz::xor_(CAt{6}, CAt{3}), CAt{5});
    EXPECT_EQ(qz::complement(CFlag{0}), CFlag{-1});
    // Bit 10 is 0x400, the value checked further down.
    EXPECT_TRUE(qz::testBit(ravelo_at_symlink_follow(), 10));
    // The shift is arithmetic: the sign is kept, so -8 becomes -4 and not a large positive number.
    EXPECT_EQ(qz::shiftR(CFlag{-8}, 1), CFlag{-4});
    EXPECT_EQ(qz::zeroBits<CAt>(), CAt{0});
    EXPECT_EQ(qz::popCount(CFlag{-1}), 32);
    EXPECT_TRUE(qz::isSigned(CAt{0}));
    EXPECT_EQ(qz::finiteBitSize(CFlag{0}), 32);
    EXPECT_EQ(ravelo_at_fdcwd().unCAt, -100);
    EXPECT_EQ(ravelo_at_symlink_follow().unCAt, 0x400);
    EXPECT_EQ(ravelo_o_tmpfile().value, 020200000);
    EXPECT_EQ(read_flags(), (CFlag{O_NOCTTY | O_RDONLY}));
    EXPECT_EQ(ravelo_s_irusr(), 0400);
    EXPECT_EQ(ravelo_s_iwusr(), 0200);
    static_assert(std::is_same_v<decltype(ravelo_s_irusr()), std::int32_t>);
}

// The constants are C functions under their own names, for callers in any language; the typed
// forms read the same values.
TEST(Files, ConstantsAreCFunctions) {
    struct Case {
        const char* symbol;
        std::int32_t value;
        std::int32_t typed;
    } cases[] = {
        {"ravelo_o_tmpfile", 020200000, ravelo_o_tmpfile().value},
        {"ravelo_at_fdcwd", -100, ravelo_at_fdcwd().unCAt},
        {"ravelo_at_symlink_follow", 0x400, ravelo_at_symlink_follow().unCAt},
        {"ravelo_s_irusr", 0400, ravelo_s_irusr()},
        {"ravelo_s_iwusr", 0200, ravelo_s_iwusr()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        // The lookup goes by the bare name at run time, so each function needs C linkage and must
        // be visible to the dynamic linker.
        void* f = ::dlsym(RTLD_DEFAULT, c.symbol);
        // Stops before a null pointer is called.
        ASSERT_NE(f, nullptr);
        // The cast holds only while each of these functions takes no arguments and returns a
        // 32-bit integer; a changed signature would not be noticed by the compiler here.
        EXPECT_EQ(reinterpret_cast<std::int32_t (*)()>(f)(), c.value);
        EXPECT_EQ(c.typed, c.value);
    }
    static_assert(std::is_same_v<decltype(ravelo_o_tmpfile()), CFlag>);
    static_assert(std::is_same_v<decltype(ravelo_at_fdcwd()), CAt>);
    static_assert(std::is_same_v<decltype(ravelo_at_symlink_follow()), CAt>);
}

namespace RT = qz::Control::Monad::Trans::Reader;
using RIO = RT::ReaderTm<std::string, IOm>;
using RAction = std::function<RT::ReaderT<std::string, IOm, Int>(const Handle&)>;

// The with-forms of File are Posix's own, the monadic ones included.
static_assert(&qz::Ravelo::IO::File::withBinaryFileDurable<RIO, RAction> == &Posix::withBinaryFileDurable<RIO, RAction>);
static_assert(&qz::Ravelo::IO::File::withBinaryFileDurableAtomic<RIO, RAction> == &Posix::withBinaryFileDurableAtomic<RIO, RAction>);
static_assert(&qz::Ravelo::IO::File::withBinaryFileAtomic<RIO, RAction> == &Posix::withBinaryFileAtomic<RIO, RAction>);

// Each monadic with-form writes what the caller's action of the monad writes and gives its
// result, and on a failing action leaves the target as it was.
TEST_P(Writers, MonadicFormsRunTheActionInTheirMonad) {
    using Form = std::function<RT::ReaderT<std::string, IOm, Int>(std::string, IOMode, RAction)>;
    const Form forms[] = {
        [](std::string p, IOMode m, RAction a) { return Posix::withBinaryFileDurable<RIO>(std::move(p), m, std::move(a)); },
        [](std::string p, IOMode m, RAction a) { return Posix::withBinaryFileDurableAtomic<RIO>(std::move(p), m, std::move(a)); },
        [](std::string p, IOMode m, RAction a) { return Posix::withBinaryFileAtomic<RIO>(std::move(p), m, std::move(a)); },
    };
    // Writes the environment and returns its length, so both the file and the result show that the
    // action ran with the caller's environment. The handle and the text are copied because the
    // action is performed after these functions have returned.
    RAction writeEnv = [](const Handle& h) {
        return RT::ReaderT<std::string, IOm, Int>{[h](const std::string& env) {
            return qz::IO<Int>{[h, env] {
                write(h, env);
                return Int(env.size());
            }};
        }};
    };
    // The throw sits in the innermost action, so it happens while the file is in use and not while
    // the action is being built.
    RAction raise = [](const Handle&) {
        return RT::ReaderT<std::string, IOm, Int>{[](const std::string& env) { return qz::IO<Int>{[env]() -> Int { throw userError(env); }}; }};
    };
    int i = 0;
    for (const Form& form : forms) {
        SCOPED_TRACE(i);
        const std::string p = dir.at("m" + std::to_string(i++));
        put(p, "abc");
        // Appending "de" to "abc" gives "abcde", and the length of the environment is the result
        // 2.
        EXPECT_EQ(RT::runReaderT(form(p, IOMode::AppendMode, writeEnv), std::string("de"))(), 2);
        EXPECT_EQ(contents(p), "abcde");
        EXPECT_THROW(RT::runReaderT(form(p, IOMode::WriteMode, raise), std::string("boom"))(), IOException);
        // i has already been advanced, so this leaves out the first form, the one that is not
        // atomic; its contents after the failure are not checked.
        if (i > 1) {
            EXPECT_EQ(contents(p), "abcde"); // the atomic forms never touched it
        }
        EXPECT_EQ(dir.entries().size(), std::size_t(i));
    }
}

// On the visible route the handle goes by the temporary file's path in the target's directory,
// a bare target's temporary file by "./" and its name.
TEST(Files, VisibleTemporaryHandlesAreNamedByTheirPaths) {
    TempDir dir;
    // This is a plain test without the Writers fixture, so it sets and resets the switch itself.
    Posix::detail::forceTmpfileUnsupported(true);
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(dir.path.c_str()), 0);
    const std::function<void(const std::string&, const HandleAction&)> forms[] = {
        [](const std::string& p, const HandleAction& a) { withBinaryFileDurableAtomic(p, IOMode::WriteMode, a); },
        [](const std::string& p, const HandleAction& a) { withBinaryFileAtomic(p, IOMode::WriteMode, a); },
    };
    struct Case {
        std::string target, prefix;
    } cases[] = {{dir.at("v.bin"), dir.at(".v.bin")}, {"b.bin", "./.b.bin"}};
    for (const auto& form : forms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.target);
            std::string name;
            form(c.target, [&](const Handle& h) { name = h.name(); });
            // The dots of the prefix are escaped so that they match only dots. For the bare target
            // a match is "./.b.bin0123456789abcdef.tmp".
            EXPECT_TRUE(std::regex_match(name, std::regex(std::regex_replace(c.prefix, std::regex("\\."), "\\.") + "[0-9a-f]{16}\\.tmp")))
                << name;
        }
    }
    // The directory must be left before the destructor of dir deletes it.
    EXPECT_EQ(::chdir(old), 0);
    Posix::detail::forceTmpfileUnsupported(false);
}

// The descriptor's function gives its result through withHandleFd, values and actions alike.
TEST(Files, WithHandleFdGivesTheFunctionsResult) {
    TempDir dir;
    Handle h = System::IO::openBinaryFile(dir.at("f"), IOMode::WriteMode);
    // The number is carried out of the call and stays valid because h is still open, which the
    // fcntl below confirms.
    int n = withHandleFd(h, [](int fd) { return fd; });
    EXPECT_GE(n, 0);
    EXPECT_NE(::fcntl(n, F_GETFD), -1);
    // When the function gives an action, withHandleFd performs it and returns its result, so a
    // string comes back and not an action.
    std::string s = withHandleFd(h, [](int fd) { return qz::IO<std::string>([fd] { return std::to_string(fd); }); });
    EXPECT_EQ(s, std::to_string(n));
    EXPECT_THROW(withHandleFd(h, [](int) -> int { throw std::runtime_error("f"); }), std::runtime_error);
    // The lock was released when the function raised.
    write(h, "ok");
    System::IO::hClose(h);
    EXPECT_EQ(contents(dir.at("f")), "ok");
}

} // namespace file_test_cpp
