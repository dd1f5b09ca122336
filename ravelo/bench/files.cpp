// The writers beside the plain POSIX sequence a C++ user would write:
//   writeBinaryFileDurableAtomic (4 KB, 64 MB)  vs  fwrite, fflush, fsync, rename, directory fsync
//   writeBinaryFileAtomic (4 KB)                vs  fwrite, fclose, rename
// Both sides write into one directory under TMPDIR (or /tmp).
#include "Ravelo/IO/File.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

std::string dir() {
    // A function-local static, so the directory is made on the first call and shared by all the
    // benchmarks. An unset or empty TMPDIR falls back to /tmp.
    static std::string d = [] {
        const char* t = std::getenv("TMPDIR");
        std::string tmpl = std::string(t && *t ? t : "/tmp") + "/ravelo-bench-XXXXXX";
        // mkdtemp overwrites the trailing XXXXXX in place, so it needs a mutable buffer.
        return std::string(::mkdtemp(tmpl.data()));
    }();
    return d;
}

qz::Data::ByteString::ByteString payload(std::size_t n) { return qz::Data::ByteString::ByteString(std::string(n, 'x')); }

void plainWrite(const std::string& target, const qz::Data::ByteString::ByteString& b, bool durable) {
    // The temporary file sits beside the target, so the rename stays within one file system and
    // replaces the target in one step.
    std::string tmp = target + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    // fsync covers only what the kernel already holds, so the stdio buffer has to be flushed
    // first.
    std::fflush(f);
    if (durable) ::fsync(::fileno(f));
    std::fclose(f);
    std::rename(tmp.c_str(), target.c_str());
    if (durable) {
        // Syncing the file does not persist its new name, so the directory holding the entry is
        // synced as well. Every target here is built from dir(), which makes it the right
        // directory.
        int d = ::open(dir().c_str(), O_RDONLY);
        ::fsync(d);
        ::close(d);
    }
}

void DurableAtomic_Ravelo(benchmark::State& st) {
    auto b = payload(std::size_t(st.range(0)));
    std::string p = dir() + "/ravelo.bin";
    for (auto _ : st) qz::Ravelo::IO::File::writeBinaryFileDurableAtomic(p, b);
}
void DurableAtomic_Posix(benchmark::State& st) {
    auto b = payload(std::size_t(st.range(0)));
    std::string p = dir() + "/posix.bin";
    for (auto _ : st) plainWrite(p, b, true);
}
void Atomic_Ravelo(benchmark::State& st) {
    auto b = payload(std::size_t(st.range(0)));
    std::string p = dir() + "/ravelo-a.bin";
    for (auto _ : st) qz::Ravelo::IO::File::writeBinaryFileAtomic(p, b);
}
void Atomic_Posix(benchmark::State& st) {
    auto b = payload(std::size_t(st.range(0)));
    std::string p = dir() + "/posix-a.bin";
    for (auto _ : st) plainWrite(p, b, false);
}

} // namespace

// The sizes are 4096 and 64 << 20 = 67108864 bytes. Real time includes the waits for the disk,
// which CPU time would miss.
BENCHMARK(DurableAtomic_Ravelo)->Arg(4096)->Arg(64 << 20)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DurableAtomic_Posix)->Arg(4096)->Arg(64 << 20)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Atomic_Ravelo)->Arg(4096)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Atomic_Posix)->Arg(4096)->UseRealTime()->Unit(benchmark::kMicrosecond);
