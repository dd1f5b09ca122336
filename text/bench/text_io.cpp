// Text file input and output against the C library and iostreams: hPutStr of a large UTF-8
// text against fwrite of the same bytes (also with CRLF output), hGetContents against fread
// into one buffer, and hGetLine over many lines (also in CRLF input mode) against std::getline
// on an ifstream.
#include "Data/Text.hpp"
#include "Data/Text/IO.hpp"
#include "System/IO.hpp"

#include "thread_time.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace TIO = qz::Data::Text::IO;
namespace SIO = qz::System::IO;
using qz::Data::Text::Internal::Text;

namespace {

constexpr std::size_t kBytes = 32 << 20;
constexpr std::size_t kLines = 1'000'000;

std::string path(const char* tag) { return "/tmp/qz-bench-textio-" + std::to_string(::getpid()) + "-" + tag; }

const std::string& content() {
    static const std::string s = [] {
        std::string r;
        while (r.size() < kBytes) r += "a line of text with caf\xc3\xa9 and \xe2\x82\xac in it\n";
        return r;
    }();
    return s;
}
const Text& contentText() {
    static const Text t = qz::Data::Text::Internal::Text(
        qz::Data::Text::Array::run([] {
            auto m = qz::Data::Text::Array::new_(qz::Int(content().size()));
            std::memcpy(m.data(), content().data(), content().size());
            return m;
        }),
        0, qz::Int(content().size()));
    return t;
}

void putText(const std::string& p, bool crlf) {
    SIO::withFile(p, SIO::IOMode::WriteMode, [&](const SIO::Handle& h) {
        if (crlf) SIO::hSetNewlineMode(h, SIO::NewlineMode{SIO::Newline::LF, SIO::Newline::CRLF});
        TIO::hPutStr(h, contentText());
    });
}
void writeBytes(const std::string& p) {
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(content().data(), 1, content().size(), f);
    std::fclose(f);
}

void HPutStr(benchmark::State& st) {
    const std::string p = path("out");
    const bool crlf = st.range(0) != 0;
    (void)contentText();
    for (auto _ : st) putText(p, crlf);
    std::remove(p.c_str());
    st.SetBytesProcessed(int64_t(st.iterations() * kBytes));
}
BENCHMARK(HPutStr)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void Fwrite(benchmark::State& st) {
    const std::string p = path("fwrite");
    (void)content();
    for (auto _ : st) writeBytes(p);
    std::remove(p.c_str());
    st.SetBytesProcessed(int64_t(st.iterations() * kBytes));
}
BENCHMARK(Fwrite)->Unit(benchmark::kMillisecond);

using qz_bench::threadSeconds;

// hPutStr and fwrite in every iteration, one after the other, so that the load of the machine
// and of its disk falls on both: `ratio` is hPutStr's CPU time over fwrite's.
void HPutStrAgainstFwrite(benchmark::State& st) {
    const std::string p = path("out"), q = path("fwrite");
    const bool crlf = st.range(0) != 0;
    (void)contentText();
    double mine = 0, theirs = 0;
    for (auto _ : st) {
        mine += threadSeconds([&] { putText(p, crlf); });
        theirs += threadSeconds([&] { writeBytes(q); });
    }
    std::remove(p.c_str());
    std::remove(q.c_str());
    st.counters["ratio"] = mine / theirs;
}
BENCHMARK(HPutStrAgainstFwrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

struct InputFile {
    std::string p = path("in");
    InputFile() { std::ofstream(p, std::ios::binary) << content(); }
    ~InputFile() { std::remove(p.c_str()); }
};
struct LinesFile {
    std::string p = path("lines");
    LinesFile() {
        std::ofstream o(p, std::ios::binary);
        for (std::size_t i = 0; i < kLines; ++i) o << "line number " << i << " of the file\n";
    }
    ~LinesFile() { std::remove(p.c_str()); }
};

void HGetContents(benchmark::State& st) {
    InputFile f;
    for (auto _ : st) {
        Text t = TIO::readFile(f.p);
        benchmark::DoNotOptimize(t.length);
    }
    st.SetBytesProcessed(int64_t(st.iterations() * kBytes));
}
BENCHMARK(HGetContents)->Unit(benchmark::kMillisecond);

void Fread(benchmark::State& st) {
    InputFile f;
    for (auto _ : st) {
        FILE* fp = std::fopen(f.p.c_str(), "rb");
        std::fseek(fp, 0, SEEK_END);
        long n = std::ftell(fp);
        std::fseek(fp, 0, SEEK_SET);
        std::string buf(std::size_t(n), '\0');
        benchmark::DoNotOptimize(std::fread(buf.data(), 1, buf.size(), fp));
        std::fclose(fp);
    }
    st.SetBytesProcessed(int64_t(st.iterations() * kBytes));
}
BENCHMARK(Fread)->Unit(benchmark::kMillisecond);

// Arg 1: CRLF input mode (the file has LF endings; the mode still has to look for CRs).
void getLines(const std::string& p, bool crlf) {
    SIO::Handle h = SIO::openFile(p, SIO::IOMode::ReadMode);
    if (crlf) SIO::hSetNewlineMode(h, SIO::universalNewlineMode);
    qz::Int total = 0;
    for (std::size_t i = 0; i < kLines; ++i) total += TIO::hGetLine(h).length;
    SIO::hClose(h);
    benchmark::DoNotOptimize(total);
}
void stdGetlines(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::string line;
    std::size_t total = 0;
    while (std::getline(in, line)) total += line.size();
    benchmark::DoNotOptimize(total);
}

void HGetLine(benchmark::State& st) {
    LinesFile f;
    for (auto _ : st) getLines(f.p, st.range(0) != 0);
    st.SetItemsProcessed(int64_t(st.iterations() * kLines));
}
BENCHMARK(HGetLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void StdGetline(benchmark::State& st) {
    LinesFile f;
    for (auto _ : st) stdGetlines(f.p);
    st.SetItemsProcessed(int64_t(st.iterations() * kLines));
}
BENCHMARK(StdGetline)->Unit(benchmark::kMillisecond);

// Both in every iteration, as above: `ratio` is hGetLine's CPU time over std::getline's.
void HGetLineAgainstGetline(benchmark::State& st) {
    LinesFile f;
    double mine = 0, theirs = 0;
    for (auto _ : st) {
        mine += threadSeconds([&] { getLines(f.p, st.range(0) != 0); });
        theirs += threadSeconds([&] { stdGetlines(f.p); });
    }
    st.counters["ratio"] = mine / theirs;
}
BENCHMARK(HGetLineAgainstGetline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
