// Files opened relative to a directory descriptor: which name is opened, what each mode does to
// existing bytes, the permission bits of new files, and the bracketed forms in a reader monad.
#include "Ravelo/IO/File.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace dir_relative_test_cpp {

using namespace qz;
using namespace qz::Ravelo::IO::File::Posix;
using System::IO::Handle;
using System::IO::IOMode;
using qz::Control::Monad::Trans::Reader::ReaderT;
using qz::Control::Monad::Trans::Reader::ReaderTm;
using qz::Control::Monad::Trans::Reader::runReaderT;

struct Scratch {
    std::string path;
    Scratch() {
        char tmpl[] = "/tmp/ravelo-dirrel-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~Scratch() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string at(const std::string& name) const { return path + "/" + name; }
};
std::string contents(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
void put(const std::string& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
bool exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}
void write(const Handle& h, const std::string& s) { System::IO::hPutBuf(h, s.data(), Int(s.size())); }

TEST(DirRelative, ModesKeepOrCutTheOldBytes) {
    Scratch dir;
    struct Case {
        IOMode mode;
        const char* after;
    } cases[] = {
        {IOMode::WriteMode, "new"},
        {IOMode::AppendMode, "0123456789new"},
        {IOMode::ReadWriteMode, "new3456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        put(dir.at("f"), "0123456789");
        withDirectory(dir.path, [&](DirFd d) { withFileInDirectory(d, "f", c.mode, [](const Handle& h) { write(h, "new"); }); });
        EXPECT_EQ(contents(dir.at("f")), c.after);
    }
    // Read mode never creates the file.
    try {
        withDirectory(dir.path, [&](DirFd d) { openFileFromDir(d, "absent", IOMode::ReadMode); });
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.location(), "openFileFromDir");
        EXPECT_EQ(e.type(), IOErrorType::NoSuchThing);
    }
    EXPECT_FALSE(exists(dir.at("absent")));
}

// The flags of each mode, and a handle made over a descriptor: truncation only where wanted, in
// write mode, of a regular file; a descriptor that cannot be inspected is refused.
TEST(DirRelative, FlagsOfModesAndHandlesOverDescriptors) {
    const struct {
        IOMode mode;
        int open, temp;
    } modes[] = {
        {IOMode::ReadMode, O_NOCTTY | O_RDONLY, O_RDWR},
        {IOMode::WriteMode, O_NOCTTY | O_CREAT | O_WRONLY, O_WRONLY},
        {IOMode::AppendMode, O_NOCTTY | O_CREAT | O_WRONLY | O_APPEND, O_WRONLY},
        {IOMode::ReadWriteMode, O_NOCTTY | O_CREAT | O_RDWR, O_RDWR},
    };
    for (const auto& m : modes) {
        EXPECT_EQ(openFlagsForMode(m.mode).value, m.open);
        EXPECT_EQ(tempFlagsForMode(m.mode).value, m.temp);
    }
    EXPECT_EQ(openFlagsForMode(IOMode::ReadMode), read_flags());
    Scratch dir;
    for (bool truncate : {true, false}) {
        put(dir.at("f"), "0123456789");
        int fd = ::open(dir.at("f").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        Handle h = handleFromDescriptor(fd, IOMode::WriteMode, "named", truncate);
        write(h, "ab");
        System::IO::hClose(h);
        EXPECT_EQ(contents(dir.at("f")), truncate ? "ab" : "ab23456789");
    }
    try {
        handleFromDescriptor(-1, IOMode::ReadMode, "none", false);
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.location(), "handleFromDescriptor");
    }
}

// Only the path's file name is opened, relative to the descriptor, whatever directories the
// path names; a bare name given to the writers resolves against the current directory.
TEST(DirRelative, TheFileNameIsOpenedRelativeToTheDescriptor) {
    Scratch dir;
    withDirectory(dir.path, [&](DirFd d) {
        withFileInDirectory(d, "/nowhere/at/all/x", IOMode::WriteMode, [](const Handle& h) { write(h, "x"); });
    });
    EXPECT_EQ(contents(dir.at("x")), "x");

    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(dir.path.c_str()), 0);
    struct Back {
        const char* to;
        ~Back() { (void)::chdir(to); }
    } back{old};
    withBinaryFileDurable("bare", IOMode::WriteMode, [](const Handle& h) { write(h, "b"); });
    withDirectory(".", [&](DirFd d) { withFileInDirectory(d, "bare", IOMode::AppendMode, [](const Handle& h) { write(h, "c"); }); });
    EXPECT_EQ(contents(dir.at("bare")), "bc");
}

TEST(DirRelative, NewFilesTakeTheirModesLessTheMask) {
    Scratch dir;
    const mode_t mask = ::umask(022);
    struct Restore {
        mode_t m;
        ~Restore() { ::umask(m); }
    } restore{mask};
    withDirectory(dir.path, [&](DirFd d) {
        System::IO::hClose(openFileFromDir(d, "plain", IOMode::WriteMode));
        Handle anon = openAnonymousTempFileFromDir(d, dir.at("t"), IOMode::WriteMode);
        withHandleFd(anon, [](int fd) {
            struct stat st;
            ASSERT_EQ(::fstat(fd, &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u & ~022u);
        });
        System::IO::hClose(anon);
    });
    struct stat st;
    ASSERT_EQ(::stat(dir.at("plain").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~022u);
}

// The bracketed forms in a reader monad: the body sees the environment, the handle is closed
// and the descriptor released also when the body raises.
TEST(DirRelative, BracketedFormsInAReaderMonad) {
    using RIO = ReaderTm<std::string, IOm>;
    Scratch dir;
    auto body = [](DirFd d) {
        return withFileInDirectory<RIO>(d, "r", IOMode::WriteMode, [](const Handle& h) {
            return ReaderT<std::string, IOm, Int>{[h](const std::string& env) {
                return qz::IO<Int>{[h, env] {
                    write(h, env);
                    return Int(env.size());
                }};
            }};
        });
    };
    EXPECT_EQ(runReaderT(withDirectory<RIO>(dir.path, body), std::string("env"))(), 3);
    EXPECT_EQ(contents(dir.at("r")), "env");

    std::optional<Handle> kept;
    auto raising = [&kept](DirFd d) {
        return withFileInDirectory<RIO>(d, "r", IOMode::AppendMode, [&kept](const Handle& h) {
            kept = h;
            return ReaderT<std::string, IOm, Int>{[](const std::string& env) { return qz::IO<Int>{[env]() -> Int { throw userError(env); }}; }};
        });
    };
    EXPECT_THROW(runReaderT(withDirectory<RIO>(dir.path, raising), std::string("boom"))(), IOException);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(System::IO::hIsClosed(*kept));
}

} // namespace dir_relative_test_cpp
