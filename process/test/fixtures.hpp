#pragma once
// What the process tests share: catching a raised error, bounded waits, and looks at the
// descriptors and children of this process.
#include "System/Process.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Descriptors.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pt {

using namespace qz;
using namespace qz::System::Process;
using qz::System::Exit::ExitFailure;
using qz::System::Exit::ExitSuccess;

template <class E, class F>
std::optional<E> raised(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e;
    }
    return std::nullopt;
}

inline std::string showU(const String& s) { return toUtf8(s); }

// Polls until p gives an exit code, for at most ten seconds.
inline std::optional<ExitCode> exitWithin(const ProcessHandle& p) {
    for (int i = 0; i < 2000; ++i) {
        if (auto e = getProcessExitCode(p)) return e;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

// Whether a child of this process with that id is still unreaped (a zombie or running).
inline bool unreaped(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

using qz_test::openFds;

} // namespace pt
