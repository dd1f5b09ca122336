// Starting children, side by side with what a C++ user would write by hand:
//   createProcess + waitForProcess of /bin/true     vs posix_spawnp + waitpid
//   the fork path (cwd set)                          vs fork + chdir + execv + waitpid,
//                                                       also with 1 GiB of heap touched (arg 1)
//   a close_fds launch at the raised open-file limit vs one at the usual limit
//   readProcess of cat with 16 MiB                   vs posix_spawnp + a poll loop, on bytes and
//                                                       on strings of 4-byte characters
#include "System/Process.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace qz;
using namespace qz::System::Process;

void BM_createProcess_true(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(waitForProcess(std::get<3>(createProcess(proc(U"/bin/true", {})))));
}
BENCHMARK(BM_createProcess_true);

void BM_raw_posix_spawnp_true(benchmark::State& st) {
    char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
    for (auto _ : st) {
        pid_t pid;
        posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ);
        int status;
        waitpid(pid, &status, 0);
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_raw_posix_spawnp_true);

// 1 GiB of touched heap while the argument says so: fork copies its page tables.
struct Heap {
    std::vector<char> bytes;
    explicit Heap(int64_t on) {
        if (on) bytes.assign(std::size_t{1} << 30, 1);
    }
};

void BM_createProcess_fork_path(benchmark::State& st) {
    Heap heap(st.range(0));
    CreateProcess c = proc(U"/bin/true", {});
    c.cwd = String(U"/");
    for (auto _ : st) benchmark::DoNotOptimize(waitForProcess(std::get<3>(createProcess(c))));
}
BENCHMARK(BM_createProcess_fork_path)->Arg(0)->Arg(1);

void BM_raw_fork_exec(benchmark::State& st) {
    Heap heap(st.range(0));
    char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
    for (auto _ : st) {
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir("/") == 0) execv(argv[0], argv);
            _exit(127);
        }
        int status;
        waitpid(pid, &status, 0);
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_raw_fork_exec)->Arg(0)->Arg(1);

// The close_fds launch, at the usual limit (arg 0) and at the hard limit (arg 1).
void BM_createProcess_close_fds(benchmark::State& st) {
    rlimit old{};
    getrlimit(RLIMIT_NOFILE, &old);
    if (st.range(0)) {
        rlimit raised = old;
        raised.rlim_cur = old.rlim_max;
        setrlimit(RLIMIT_NOFILE, &raised);
    }
    CreateProcess c = proc(U"/bin/true", {});
    c.close_fds = true;
    for (auto _ : st) benchmark::DoNotOptimize(waitForProcess(std::get<3>(createProcess(c))));
    setrlimit(RLIMIT_NOFILE, &old);
}
BENCHMARK(BM_createProcess_close_fds)->Arg(0)->Arg(1);

const String& input16() {
    static const String s(16u << 20, U'x');
    return s;
}

void BM_readProcess_cat_16MiB(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(readProcess(U"cat", {}, input16()).size());
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * (16 << 20));
}
BENCHMARK(BM_readProcess_cat_16MiB)->Unit(benchmark::kMillisecond);

// cat of `in` through two pipes, the input written as the output is drained.
std::string rawCat(const std::string& in) {
    int toChild[2], fromChild[2];
    pipe2(toChild, O_CLOEXEC);
    pipe2(fromChild, O_CLOEXEC);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&fa, fromChild[1], 1);
    char* argv[] = {const_cast<char*>("cat"), nullptr};
    pid_t pid;
    posix_spawnp(&pid, "cat", &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(toChild[0]);
    close(fromChild[1]);
    fcntl(toChild[1], F_SETFL, O_NONBLOCK);
    std::string out;
    std::vector<char> buf(64 << 10);
    size_t written = 0;
    pollfd p[2] = {{fromChild[0], POLLIN, 0}, {toChild[1], POLLOUT, 0}};
    while (p[0].fd >= 0) {
        poll(p, p[1].fd >= 0 ? 2 : 1, -1);
        if (p[1].fd >= 0 && (p[1].revents & (POLLOUT | POLLERR))) {
            ssize_t n = write(toChild[1], in.data() + written, in.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            if (written == in.size() || n < 0) {
                close(toChild[1]);
                p[1].fd = -1;
            }
        }
        if (p[0].revents & (POLLIN | POLLHUP)) {
            ssize_t n = read(fromChild[0], buf.data(), buf.size());
            if (n <= 0) {
                close(fromChild[0]);
                p[0].fd = -1;
            } else {
                out.append(buf.data(), static_cast<size_t>(n));
            }
        }
    }
    int status;
    waitpid(pid, &status, 0);
    return out;
}

void BM_raw_spawn_poll_cat_16MiB(benchmark::State& st) {
    const std::string in(16u << 20, 'x');
    for (auto _ : st) benchmark::DoNotOptimize(rawCat(in).size());
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * (16 << 20));
}
BENCHMARK(BM_raw_spawn_poll_cat_16MiB)->Unit(benchmark::kMillisecond);

// The same loop with readProcess's string of 4-byte characters on both sides: the input
// narrowed to bytes, the output widened back. What is left between this and readProcess is
// the library's own cost; what lies between this and the byte loop is the result type's.
void BM_raw_spawn_poll_cat_16MiB_wide(benchmark::State& st) {
    for (auto _ : st) {
        const String& wide = input16();
        std::string in(wide.size(), '\0');
        for (std::size_t i = 0; i < wide.size(); ++i) in[i] = static_cast<char>(wide[i]);
        const std::string out = rawCat(in);
        String back(out.begin(), out.end());
        benchmark::DoNotOptimize(back.size());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * (16 << 20));
}
BENCHMARK(BM_raw_spawn_poll_cat_16MiB_wide)->Unit(benchmark::kMillisecond);

} // namespace
