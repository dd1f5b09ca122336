#pragma once
// What the folvane benchmarks share: a steady heap, and a forced stream of a million lines.
#include "Folvane/Internal.hpp"

#include "Data/Text.hpp"

#include <cstdlib>
#include <vector>

#include <malloc.h>

namespace folvane_bench {

// Every iteration frees the text it made. The C library would give the top of its heap back to
// the system each time and fault the same pages in again on the next iteration, at a cost (tens
// of microseconds a page on a virtual machine) that swamps the work and varies from run to run.
// The heap is kept instead, for every form alike; set QZ_BENCH_SYSTEM_HEAP to measure with the
// defaults. Blocks of any size come from the heap: the C library maps a block above 32 MB (the
// most its threshold allows) afresh each time, and the kernel clears every page of it again,
// so only the larger documents' text (four bytes a character) would pay for its memory anew.
inline const bool steadyHeap = [] {
    if (std::getenv("QZ_BENCH_SYSTEM_HEAP")) return false;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();

using namespace qz::Folvane::Internal;
using qz::Int;
using qz::Unit;
using St = SimpleDocStream<Unit>;

// ---------------------------------------------------------------------------------------------
// Rendering a forced stream of a million lines

struct Lines {
    std::vector<StrictText> texts;
    std::vector<Int> indents;
    St stream;
};

inline const Lines& lines() {
    static const Lines l = [] {
        Lines r;
        const int n = 1000000;
        for (int i = 0; i < n; ++i) {
            r.texts.emplace_back(std::string_view(i % 3 ? "field = value, \xC3\xA9t\xC3\xA9" : "{ \"key\": [1, 2, 3] }"));
            r.indents.push_back(i % 8);
        }
        St s = St::SEmpty();
        for (int i = n; i-- > 0;) {
            const auto& t = r.texts[static_cast<std::size_t>(i)];
            s = St::SLine(r.indents[static_cast<std::size_t>(i)], St::SText(qz::Data::Text::length(t), t, std::move(s)));
        }
        r.stream = s;
        return r;
    }();
    return l;
}

} // namespace folvane_bench
