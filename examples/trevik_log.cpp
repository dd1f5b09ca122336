// trevik_log [BATCHES]: a job runner's log, built by adding lines at its end as each of
// BATCHES batches (default 2000) of 50 tasks finishes, with each batch's lines gathered
// apart and appended whole. A difference list makes every one of those appends O(1), where
// appending to a plain list would copy it each time; the log becomes a list once, at the end.
#include "Data/Trevik.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace T = qz::Data::Trevik;

int main(int argc, char** argv) {
    const long batches = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000;
    if (batches < 1 || batches > 100000) {
        std::fprintf(stderr, "BATCHES must be between 1 and 100000\n");
        return 2;
    }
    auto log = T::singleton(std::string("runner started"));
    long failures = 0;
    for (long b = 0; b < batches; ++b) {
        auto batch = T::empty<std::string>();
        for (int t = 0; t < 50; ++t) {
            // Every 997th task fails, so that the failures fall in different batches.
            bool failed = (b * 50 + t) % 997 == 996;
            failures += failed;
            batch = T::snoc(batch, "batch " + std::to_string(b) + " task " + std::to_string(t) + (failed ? " FAILED" : " ok"));
        }
        // The batch's summary line goes before its tasks, added once they are all known.
        batch = T::cons("batch " + std::to_string(b) + " done", batch);
        log = T::append(log, batch);
    }
    log = T::snoc(log, "runner stopped: " + std::to_string(failures) + " failures");

    qz::List<std::string> lines = T::toList(log);
    long count = 0, failedLines = 0;
    std::string last;
    for (qz::List<std::string> l = lines; !l.null(); l.advance(), ++count) {
        const std::string& s = l.head();
        if (count < 4) std::printf("%s\n", s.c_str());
        if (s.size() > 7 && s.compare(s.size() - 6, 6, "FAILED") == 0) {
            if (++failedLines <= 2) std::printf("  ... %s\n", s.c_str());
        }
        last = s;
    }
    std::printf("  ...\n%s\n", last.c_str());
    std::printf("%ld lines (%ld expected), %ld marked FAILED\n", count, 2 + batches * 51, failedLines);
    return 0;
}
