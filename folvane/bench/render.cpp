// The text renderers on a forced stream of a million lines, side by side with what a C++ user
// would otherwise write: a hand loop walking the same stream and appending its bytes to a
// std::string (the memcpy-bound floor over the same nodes), fmt::format_to of the lines into a
// memory buffer, and fmt::print of the lines to a FILE*. Compare the ratios within one run.
//   renderStrict           vs the hand loop (and fmt::format_to)
//   renderLazy, consumed   vs the hand loop: one chunk cell and buffer per 112 bytes
//   renderIO to a file     vs fmt::print to a FILE*: one locked handle operation per piece
//   tree and stack renderers into a Builder, then run to its end
#include "lines.hpp"

#include "Folvane/Render/Text.hpp"
#include "Folvane/Render/Util/SimpleDocTree.hpp"
#include "Folvane/Render/Util/StackMachine.hpp"

#include <benchmark/benchmark.h>

#if __has_include(<fmt/format.h>)
#include <fmt/format.h>
#define FOLVANE_HAVE_FMT 1
#endif

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {
using namespace folvane_bench;
namespace R = qz::Folvane::Render::Text;
namespace B = qz::Data::Text::Internal::Builder;

void BM_HandLoopBytes(benchmark::State& st) {
    const St& s0 = lines().stream;
    for (auto _ : st) {
        std::string out;
        for (const St* s = &s0; s->con() != St::Con::SEmpty; s = &s->rest()) {
            switch (s->con()) {
            case St::Con::SChar: out.push_back(static_cast<char>((*s)->ch)); break;
            case St::Con::SText: out.append((*s)->text.view()); break;
            case St::Con::SLine:
                out.push_back('\n');
                out.append(static_cast<std::size_t>(std::max<Int>(0, (*s)->n)), ' ');
                break;
            default: break;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_HandLoopBytes)->Unit(benchmark::kMillisecond);

void BM_RenderStrict(benchmark::State& st) {
    const St& s = lines().stream;
    for (auto _ : st) benchmark::DoNotOptimize(R::renderStrict(s).length);
}
BENCHMARK(BM_RenderStrict)->Unit(benchmark::kMillisecond);

Int consume(const R::LazyText& t) {
    Int n = 0;
    for (const R::LazyText* c = &t; !c->isEmpty(); c = &c->rest()) n += c->chunk().length;
    return n;
}

void BM_RenderLazy(benchmark::State& st) {
    const St& s = lines().stream;
    for (auto _ : st) benchmark::DoNotOptimize(consume(R::renderLazy(s)));
}
BENCHMARK(BM_RenderLazy)->Unit(benchmark::kMillisecond);

// The builder's own run over the same pieces, already appended into one builder: the bound
// that chunking by the builder's rules sets for renderLazy.
B::Builder appendAll() {
    B::Builder r;
    for (const St* s = &lines().stream; s->con() != St::Con::SEmpty; s = &s->rest()) {
        if (s->con() == St::Con::SText) r = B::append(std::move(r), B::fromText((*s)->text));
        else if (s->con() == St::Con::SLine) {
            r = B::append(std::move(r), B::singleton(U'\n'));
            if ((*s)->n > 0) r = B::append(std::move(r), B::fromText(indentSpaces((*s)->n)));
        }
    }
    return r;
}
void BM_BuilderRunOnly(benchmark::State& st) {
    static const B::Builder b = appendAll();
    for (auto _ : st) benchmark::DoNotOptimize(consume(B::toLazyText(b)));
}
BENCHMARK(BM_BuilderRunOnly)->Unit(benchmark::kMillisecond);
// The appends alone, into one builder that is then dropped.
void BM_BuilderAppendOnly(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(appendAll().isEmpty());
}
BENCHMARK(BM_BuilderAppendOnly)->Unit(benchmark::kMillisecond);

std::string scratch() { return "/tmp/qz_folvane_bench_" + std::to_string(::getpid()); }

void BM_RenderIOFile(benchmark::State& st) {
    namespace IO = qz::System::IO;
    const St& s = lines().stream;
    const std::string path = scratch();
    for (auto _ : st) {
        IO::Handle h = IO::openFile(path, IO::IOMode::WriteMode);
        IO::hSetBuffering(h, IO::BlockBuffering());
        R::renderIO(h, s);
        IO::hClose(h);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_RenderIOFile)->Unit(benchmark::kMillisecond);

#ifdef FOLVANE_HAVE_FMT
void BM_FmtFormatToLines(benchmark::State& st) {
    const auto& l = lines();
    for (auto _ : st) {
        fmt::memory_buffer out;
        for (std::size_t i = 0; i < l.texts.size(); ++i)
            fmt::format_to(std::back_inserter(out), "\n{:{}}{}", "", l.indents[i], l.texts[i].view());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FmtFormatToLines)->Unit(benchmark::kMillisecond);

void BM_FmtPrintFile(benchmark::State& st) {
    const auto& l = lines();
    const std::string path = scratch();
    for (auto _ : st) {
        std::FILE* f = std::fopen(path.c_str(), "w");
        for (std::size_t i = 0; i < l.texts.size(); ++i) fmt::print(f, "\n{:{}}{}", "", l.indents[i], l.texts[i].view());
        std::fclose(f);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_FmtPrintFile)->Unit(benchmark::kMillisecond);
#endif

void BM_TreeRenderBuilder(benchmark::State& st) {
    namespace T = qz::Folvane::Render::Util::SimpleDocTree;
    static const T::SimpleDocTree<Unit> tree = T::treeForm(lines().stream);
    for (auto _ : st) {
        B::Builder b = T::renderSimplyDecorated([](const StrictText& t) { return B::fromText(t); }, [](Unit, B::Builder in) { return in; }, tree);
        benchmark::DoNotOptimize(consume(B::toLazyText(std::move(b))));
    }
}
BENCHMARK(BM_TreeRenderBuilder)->Unit(benchmark::kMillisecond);

void BM_StackRenderBuilder(benchmark::State& st) {
    namespace SM = qz::Folvane::Render::Util::StackMachine;
    const St& s = lines().stream;
    for (auto _ : st) {
        B::Builder b = SM::renderSimplyDecorated([](const StrictText& t) { return B::fromText(t); }, [](Unit) { return B::Builder(); },
                                                 [](Unit) { return B::Builder(); }, s);
        benchmark::DoNotOptimize(consume(B::toLazyText(std::move(b))));
    }
}
BENCHMARK(BM_StackRenderBuilder)->Unit(benchmark::kMillisecond);

} // namespace
