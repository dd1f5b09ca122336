// ravelo_core_reader — a logger that reads its prefix from a ReaderT environment, run from inside
// a plain IO helper that only accepts IO callbacks, by unlifting the ReaderT with withRunInIO.
#include "Control/Monad/IO/Unlift.hpp"
#include "Control/Monad/Trans/Reader.hpp"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace U = qz::Control::Monad::IO_::Unlift;
using qz::Control::Monad::Trans::Reader::ReaderT;
using qz::Control::Monad::Trans::Reader::ReaderTm;
using qz::Control::Monad::Trans::Reader::runReaderT;

using Prefix = std::string;
using Logging = ReaderTm<Prefix, qz::IOm>;

// Stands for any library function written against plain IO: it knows nothing of the environment.
qz::IO<int> forEachJob(std::vector<std::string> jobs, std::function<qz::IO<qz::Unit>(const std::string&)> each) {
    return qz::IO<int>{[jobs, each] {
        int done = 0;
        for (const std::string& j : jobs) {
            each(j)();
            ++done;
        }
        return done;
    }};
}

ReaderT<Prefix, qz::IOm, qz::Unit> logLine(std::string msg) {
    return {[msg](const Prefix& p) {
        return qz::IO<qz::Unit>{[p, msg] {
            std::printf("%s%s\n", p.c_str(), msg.c_str());
            return qz::Unit{};
        }};
    }};
}

int main() {
    std::vector<std::string> jobs{"fetch", "build", "test"};
    // The runner carries the environment into each callback, so the helper's calls still log
    // with the caller's prefix.
    auto runAll = U::withRunInIO<Logging>([jobs](U::RunnerOf<Logging> run) {
        return forEachJob(jobs, [run](const std::string& j) { return run(logLine("ran " + j)); });
    });
    int a = runReaderT(runAll, Prefix("[nightly] "))();
    int b = runReaderT(runAll, Prefix("[release] "))();
    std::printf("jobs run: %d + %d = %d\n", a, b, a + b);

    // A runner handed out under one environment keeps it, even when called from elsewhere later.
    auto stored = runReaderT(U::askRunInIO<Logging, qz::Unit>(), Prefix("[kept] "))();
    forEachJob({"deploy"}, [stored](const std::string& j) { return stored(logLine("late " + j)); })();
}
