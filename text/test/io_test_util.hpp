#pragma once
// Fixtures of the input/output tests: temporary files, pipes, the message of a failing action
// and a child process with given standard descriptors.
#include "System/IO.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace iotest {

using qz::System::IO::Handle;
using qz::System::IO::IOMode;

struct TempFile {
    std::string path;
    TempFile() {
        char name[] = "/tmp/qz-textio-XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) ::close(fd);
        path = name;
    }
    ~TempFile() { std::remove(path.c_str()); }
    void write(const std::string& b) const { std::ofstream(path, std::ios::binary) << b; }
    std::string contents() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf(); // not a character at a time: files of megabytes are read
        return std::move(all).str();
    }
};

// A pipe whose read end does not block: what the writer has flushed so far.
struct Pipe {
    int fds[2];
    Pipe() {
        if (::pipe(fds) != 0) std::abort();
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    }
    ~Pipe() {
        ::close(fds[0]);
        if (fds[1] >= 0) ::close(fds[1]);
    }
    std::string drain() const {
        std::string out;
        char b[4096];
        for (;;) {
            ssize_t r = ::read(fds[0], b, sizeof b);
            if (r <= 0) return out;
            out.append(b, std::size_t(r));
        }
    }
    // A handle over the write end, through /dev/fd so that the layer opens it itself.
    Handle writer() {
        Handle h = qz::System::IO::openFile("/dev/fd/" + std::to_string(fds[1]), IOMode::WriteMode);
        ::close(fds[1]);
        fds[1] = -1;
        return h;
    }
};

inline std::string message(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// Runs body in a child whose standard descriptors are the given ones; returns its exit code.
inline int inChild(int in, int out, const std::function<void()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (in >= 0) ::dup2(in, 0);
        if (out >= 0) ::dup2(out, 1);
        try {
            body();
            qz::System::IO::hFlush(qz::System::IO::stdout());
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

} // namespace iotest
