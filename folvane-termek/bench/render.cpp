// renderStrict of a laid-out stream of a million lines, each with one styled region:
//   styled                  the renderer on the stream as it is
//   unannotated             the same renderer on the stream without its annotations
//                           (unAnnotateS): the escape texts' cost is the difference; the
//                           bound is one escape text written per push and per pop, kept with
//                           the style on the stack
//   fmt                     an fmt::format_to loop writing the same bytes into a buffer
#include "Folvane/Render/Terminal.hpp"

#include <benchmark/benchmark.h>

#include <string>
#ifdef __has_include
#if __has_include(<fmt/format.h>)
#include <fmt/format.h>
#define QZ_BENCH_FMT 1
#endif
#endif

namespace {

using namespace qz::Folvane::Render::Terminal;
using St = Internal::Stream;
constexpr int lines = 1000000;

const St& styled() {
    static const St s = [] {
        const Internal::StrictText word(std::string_view("warning"));
        const Internal::StrictText rest(std::string_view(": something happened on this line"));
        St acc = St::SEmpty();
        for (int i = 0; i < lines; ++i)
            acc = St::SAnnPush(color(Color::Red), St::SText(7, word, St::SAnnPop(St::SText(34, rest, St::SLine(2, std::move(acc))))));
        return acc;
    }();
    return s;
}
const St& plain() {
    static const St s = qz::Folvane::Internal::unAnnotateS<AnsiStyle>(styled());
    return s;
}

void renderStrict_styled(benchmark::State& st) {
    const St& s = styled();
    for (auto _ : st) benchmark::DoNotOptimize(renderStrict(s).length);
    st.SetItemsProcessed(st.iterations() * lines);
}
void renderStrict_unannotated(benchmark::State& st) {
    const St& s = plain();
    for (auto _ : st) benchmark::DoNotOptimize(renderStrict(s).length);
    st.SetItemsProcessed(st.iterations() * lines);
}
BENCHMARK(renderStrict_styled)->Unit(benchmark::kMillisecond);
BENCHMARK(renderStrict_unannotated)->Unit(benchmark::kMillisecond);

#ifdef QZ_BENCH_FMT
void fmtLoop(benchmark::State& st) {
    for (auto _ : st) {
        fmt::memory_buffer out;
        for (int i = 0; i < lines; ++i)
            fmt::format_to(std::back_inserter(out), "{}{}{}{}\n  ", "\x1b[0;91m", "warning", "\x1b[0m", ": something happened on this line");
        benchmark::DoNotOptimize(out.size());
    }
    st.SetItemsProcessed(st.iterations() * lines);
}
BENCHMARK(fmtLoop)->Unit(benchmark::kMillisecond);
#endif

} // namespace
