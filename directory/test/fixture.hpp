#pragma once
// A fresh directory under /tmp for each test (removed with what it holds afterwards), paths and
// files inside it, the exception a call raises, and running a check as an unprivileged user.
#include "System/Directory/OsPath.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace directory_test {

using qz::IOErrorType;
using qz::IOException;
using OsPath = qz::System::Directory::OsPath::OsPath;

inline OsPath os(std::string_view s) { return OsPath{qz::Data::ByteString::Short::ShortByteString(s)}; }
inline std::string str(const OsPath& p) { return std::string(p.getPosixString.view()); }

// The IOException f raises; nothing when it returns.
template <class F>
std::optional<IOException> ioErrorOf(F&& f) {
    try {
        f();
    } catch (const IOException& e) {
        return e;
    }
    return std::nullopt;
}

inline int removeEntry(const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }

class Dir : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        char name[] = "/tmp/qz-directory-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override {
        // Tests leave directories without permissions behind; give them back first.
        std::system(("chmod -R u+rwx '" + dir + "' 2>/dev/null").c_str());
        ::nftw(dir.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS);
    }
    std::string at(const std::string& name) const { return dir + "/" + name; }
    OsPath path(const std::string& name) const { return os(at(name)); }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(at(name), std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(at(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void mkdir(const std::string& name, mode_t m = 0755) const { ASSERT_EQ(::mkdir(at(name).c_str(), m), 0) << name; }
    void symlink(const std::string& target, const std::string& name) const {
        ASSERT_EQ(::symlink(target.c_str(), at(name).c_str()), 0) << name;
    }
    bool exists(const std::string& name) const {
        struct stat st {};
        return ::lstat(at(name).c_str(), &st) == 0;
    }
    mode_t modeOf(const std::string& name) const {
        struct stat st {};
        ::lstat(at(name).c_str(), &st);
        return st.st_mode & 07777;
    }
    // The names in the test directory (or below it) that begin with `prefix`.
    int countPrefixed(const std::string& sub, const std::string& prefix) const {
        int n = 0;
        for (const OsPath& e : qz::System::Directory::OsPath::listDirectory(path(sub)))
            if (str(e).rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

// Runs the check in a child process as an unprivileged user (nobody, when this process is
// root; itself otherwise, since it then has no privilege to bypass checks) and answers whether
// it returned true. Paths the check uses must be reachable by that user.
inline bool asUnprivileged(const std::function<bool()>& check) {
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        bool ok = false;
        try {
            ok = check();
        } catch (...) {
            ok = false;
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The number of descriptors the process has open.
inline int openDescriptors() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

// Sets an environment variable (or unsets it, given nothing) for one scope.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace directory_test
