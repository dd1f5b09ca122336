// Whole-file reading and writing of 64 MiB beside a plain read(2)/write(2) loop. The raw read
// goes into a new buffer of the file's size each time, as a caller keeping the contents would.
#include "Data/ByteString.hpp"
#include "System/File/OsPath.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// 64 MiB is a whole multiple of the 1 MiB block that file() writes, so its fill loop takes 64
// rounds.
constexpr std::size_t kSize = 64u << 20;

// The lambda initialises a function-local static, so the first call creates and fills the file,
// and later calls return the same name. That way the benchmarks share one input.
const std::string& file() {
    static const std::string path = [] {
        char name[] = "/tmp/qz-oskan-bench-XXXXXX";
        int fd = ::mkstemp(name);
        std::vector<char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
        for (std::size_t done = 0; done < kSize; done += block.size())
            if (::write(fd, block.data(), block.size()) < 0) std::abort();
        ::close(fd);
        std::atexit([] { ::unlink(file().c_str()); ::unlink((file() + ".out").c_str()); });
        return std::string(name);
    }();
    return path;
}

qz::System::OsString::Internal::Types::OsPath os(const std::string& s) {
    return {qz::Data::ByteString::Short::ShortByteString(s)};
}

void BM_readFile_(benchmark::State& st) {
    // The path is converted before the loop, which keeps that work out of the timing.
    const auto p = os(file());
    for (auto _ : st) benchmark::DoNotOptimize(qz::System::File::OsPath::readFile_(p).size());
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kSize));
}
BENCHMARK(BM_readFile_)->Unit(benchmark::kMillisecond);

void BM_rawRead(benchmark::State& st) {
    for (auto _ : st) {
        int fd = ::open(file().c_str(), O_RDONLY);
        struct stat sb {};
        ::fstat(fd, &sb);
        const std::size_t size = static_cast<std::size_t>(sb.st_size);
        // Plain new char[size] leaves the bytes unset. A std::vector or std::make_unique would
        // zero 64 MiB first and add that cost to the measured read.
        std::unique_ptr<char[]> buf(new char[size]);
        std::size_t got = 0;
        // read may return less than asked, so each round continues at buf + got. Once got equals
        // size the request is for 0 bytes, read returns 0 and the loop ends.
        for (ssize_t r; (r = ::read(fd, buf.get() + got, size - got)) > 0;) got += static_cast<std::size_t>(r);
        ::close(fd);
        benchmark::DoNotOptimize(buf.get());
        benchmark::DoNotOptimize(got);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kSize));
}
BENCHMARK(BM_rawRead)->Unit(benchmark::kMillisecond);

void BM_writeFile_(benchmark::State& st) {
    // The input is loaded once before timing starts, so the iterations measure writing alone.
    const auto contents = qz::System::File::OsPath::readFile_(os(file()));
    const auto out = os(file() + ".out");
    for (auto _ : st) qz::System::File::OsPath::writeFile_(out, contents);
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kSize));
}
BENCHMARK(BM_writeFile_)->Unit(benchmark::kMillisecond);

void BM_rawWrite(benchmark::State& st) {
    const auto contents = qz::System::File::OsPath::readFile_(os(file()));
    const std::string out = file() + ".out";
    for (auto _ : st) {
        // O_TRUNC empties what the previous iteration left, so each round writes the full length
        // again.
        int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        std::size_t done = 0;
        // Testing done first means no further write is issued once the contents are out.
        for (ssize_t r; done < contents.size() && (r = ::write(fd, contents.data() + done, contents.size() - done)) > 0;)
            done += static_cast<std::size_t>(r);
        ::close(fd);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kSize));
}
BENCHMARK(BM_rawWrite)->Unit(benchmark::kMillisecond);

} // namespace
