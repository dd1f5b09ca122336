#pragma once
// A pseudo-terminal for the query tests: its slave side is the query's handle and, for the
// length of a test, standard input (descriptor 0); a thread on the master side reads the
// request and answers as told.
#include "System/IO.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace termek_fixtures {

namespace IO = qz::System::IO;

// How the master side answers a request.
struct Answer {
    std::string bytes;                // written after the request is seen
    int delayMs = 0;                  // wait before answering
    bool never = false;               // write nothing
};

class Pty {
public:
    Pty() : fds_(openPty()), handle_(IO::mkHandleFromFd(::dup(fds_.second), IO::IODeviceType::Stream, "<pty>",
                                                         IO::IOMode::ReadWriteMode, IO::utf8())) {
        master_ = fds_.first;
        slave_ = fds_.second;
        savedStdin_ = ::dup(0);
        ::dup2(slave_, 0);
    }
    ~Pty() {
        if (answerer_.joinable()) answerer_.join();
        ::dup2(savedStdin_, 0);
        ::close(savedStdin_);
        ::close(slave_);
        ::close(master_);
    }
    const IO::Handle& handle() const { return handle_; }
    // Answers the first request that ends with `request` with `a`; what was received is kept.
    void answer(std::string request, Answer a) {
        answerer_ = std::thread([this, request = std::move(request), a = std::move(a)] {
            std::string got;
            char buf[256];
            while (got.size() < request.size() || got.compare(got.size() - request.size(), request.size(), request) != 0) {
                const ssize_t n = ::read(master_, buf, sizeof buf);
                if (n <= 0) return;
                got.append(buf, static_cast<std::size_t>(n));
            }
            received = got;
            if (a.never) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(a.delayMs));
            (void)::write(master_, a.bytes.data(), a.bytes.size());
        });
    }
    void join() {
        if (answerer_.joinable()) answerer_.join();
    }
    // Everything the slave side wrote, read without waiting.
    std::string drain() {
        std::string out;
        char buf[256];
        for (;;) {
            fd_set s;
            FD_ZERO(&s);
            FD_SET(master_, &s);
            timeval tv{0, 20000};
            if (::select(master_ + 1, &s, nullptr, nullptr, &tv) <= 0) break;
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }
    int master() const { return master_; }
    std::string received;

private:
    static std::pair<int, int> openPty() {
        int m = -1, sl = -1;
        if (::openpty(&m, &sl, nullptr, nullptr, nullptr) != 0) std::abort();
        return {m, sl};
    }
    std::pair<int, int> fds_;
    int master_ = -1, slave_ = -1, savedStdin_ = -1;
    IO::Handle handle_;
    std::thread answerer_;
};

// Runs f in a forked child (fresh process-wide constants) and returns its exit status.
inline int inChild(const std::function<int()>& f) {
    const pid_t pid = ::fork();
    if (pid == 0) _exit(f());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

} // namespace termek_fixtures
