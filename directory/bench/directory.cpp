// The directory operations beside what a C++ user would otherwise pick, in one run:
//   - copyFile of 64 MiB and of 4 KiB over an existing target against
//     std::filesystem::copy_file with overwrite (which copies inside the kernel) and, for the
//     large file, against running /bin/cp as a process;
//   - listDirectory of 10,000 entries against collecting std::filesystem::directory_iterator;
//   - removeDirectoryRecursive and removePathForcibly of a tree of 100 directories of 100 files
//     against std::filesystem::remove_all (the tree is rebuilt outside the timing);
//   - canonicalizePath through one symbolic link against std::filesystem::canonical.
// Everything happens in a fresh folder under /tmp, removed at the end.
#include "System/Directory/OsPath.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace D = qz::System::Directory::OsPath;
namespace fs = std::filesystem;
using D::OsPath;

OsPath os(const std::string& s) { return OsPath{qz::Data::ByteString::Short::ShortByteString(s)}; }

// The benchmark folder, made on first use and removed when the program ends. Its name is
// never destroyed, so the removal at exit can still read it.
const std::string& root() {
    static const std::string* dir = [] {
        char name[] = "/tmp/qz-directory-bench-XXXXXX";
        if (!::mkdtemp(name)) std::abort();
        auto* d = new std::string(name);
        std::atexit([] { fs::remove_all(root()); });
        return d;
    }();
    return *dir;
}

std::string file(const std::string& name, std::size_t size) {
    std::string p = root() + "/" + name;
    if (fs::exists(p) && fs::file_size(p) == size) return p;
    std::string block(1 << 16, 'q');
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (std::size_t done = 0; done < size;) {
        std::size_t n = std::min(block.size(), size - done);
        if (::write(fd, block.data(), n) != ssize_t(n)) std::abort();
        done += n;
    }
    ::close(fd);
    return p;
}

void setBytes(benchmark::State& state, std::size_t size) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_copyFile(benchmark::State& state) {
    const std::size_t size = std::size_t(state.range(0));
    std::string src = file("src" + std::to_string(size), size), dst = root() + "/dst-qz";
    for (auto _ : state) D::copyFile(os(src), os(dst));
    setBytes(state, size);
}
void BM_std_copy_file(benchmark::State& state) {
    const std::size_t size = std::size_t(state.range(0));
    std::string src = file("src" + std::to_string(size), size), dst = root() + "/dst-std";
    for (auto _ : state) fs::copy_file(src, dst, fs::copy_options::overwrite_existing);
    setBytes(state, size);
}
void BM_bin_cp(benchmark::State& state) {
    const std::size_t size = std::size_t(state.range(0));
    std::string src = file("src" + std::to_string(size), size), dst = root() + "/dst-cp";
    std::string cmd = "/bin/cp '" + src + "' '" + dst + "'";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("cp failed");
    setBytes(state, size);
}
// Wall-clock time: the kernel copies and the child process do their work outside this
// process's CPU time.
BENCHMARK(BM_copyFile)->Arg(64 << 20)->Arg(4 << 10)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_std_copy_file)->Arg(64 << 20)->Arg(4 << 10)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_bin_cp)->Arg(64 << 20)->Unit(benchmark::kMicrosecond)->UseRealTime();

const std::string& wideDirectory() {
    static const std::string d = [] {
        std::string p = root() + "/wide";
        fs::create_directory(p);
        for (int i = 0; i < 10000; ++i) ::close(::open((p + "/entry-" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0644));
        return p;
    }();
    return d;
}

void BM_listDirectory(benchmark::State& state) {
    OsPath p = os(wideDirectory());
    for (auto _ : state) benchmark::DoNotOptimize(D::listDirectory(p));
}
void BM_std_directory_iterator(benchmark::State& state) {
    const std::string& p = wideDirectory();
    for (auto _ : state) {
        std::vector<fs::path> names;
        for (const fs::directory_entry& e : fs::directory_iterator(p)) names.push_back(e.path().filename());
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_listDirectory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_std_directory_iterator)->Unit(benchmark::kMicrosecond);

std::string buildTree() {
    std::string t = root() + "/tree";
    ::mkdir(t.c_str(), 0755);
    for (int i = 0; i < 100; ++i) {
        std::string d = t + "/d" + std::to_string(i);
        ::mkdir(d.c_str(), 0755);
        for (int j = 0; j < 100; ++j) ::close(::open((d + "/f" + std::to_string(j)).c_str(), O_CREAT | O_WRONLY, 0644));
    }
    return t;
}

template <class Remove>
void removeTrees(benchmark::State& state, Remove remove) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string t = buildTree();
        state.ResumeTiming();
        remove(t);
    }
}
void BM_removeDirectoryRecursive(benchmark::State& state) {
    removeTrees(state, [](const std::string& t) { D::removeDirectoryRecursive(os(t)); });
}
void BM_removePathForcibly(benchmark::State& state) {
    removeTrees(state, [](const std::string& t) { D::removePathForcibly(os(t)); });
}
void BM_std_remove_all(benchmark::State& state) {
    removeTrees(state, [](const std::string& t) { fs::remove_all(t); });
}
BENCHMARK(BM_removeDirectoryRecursive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_removePathForcibly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_std_remove_all)->Unit(benchmark::kMillisecond);

const std::string& linked() {
    static const std::string l = [] {
        std::string d = root() + "/target";
        fs::create_directories(d + "/inner");
        std::string link = root() + "/link";
        fs::create_directory_symlink(d, link);
        return link + "/inner";
    }();
    return l;
}
void BM_canonicalizePath(benchmark::State& state) {
    OsPath p = os(linked());
    for (auto _ : state) benchmark::DoNotOptimize(D::canonicalizePath(p));
}
void BM_std_canonical(benchmark::State& state) {
    fs::path p = linked();
    for (auto _ : state) benchmark::DoNotOptimize(fs::canonical(p));
}
BENCHMARK(BM_canonicalizePath);
BENCHMARK(BM_std_canonical);

// Runs f on a thread with a 1 GiB stack: a run over a monad other than input/output chains one
// bind per step, as deep as the sequence is long.
template <class F>
void onLargeStack(F& f) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, std::size_t(1) << 30);
    pthread_t t;
    auto body = [](void* p) -> void* {
        (*static_cast<F*>(p))();
        return nullptr;
    };
    if (pthread_create(&t, &attr, body, &f) != 0) std::abort();
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
}

// Collecting a sequence of n elements in the Maybe monad: the time per element should not grow
// with n.
void BM_listTToList_Maybe(benchmark::State& state) {
    namespace C = qz::System::Directory::Internal::Common;
    using qz::MaybeM;
    const int n = static_cast<int>(state.range(0));
    C::ListT<MaybeM, int> l = C::emptyListT<MaybeM, int>();
    for (int i = n; i-- > 0;) l = C::ListT<MaybeM, int>{std::optional(C::ListStep<MaybeM, int>(std::in_place, i, l))};
    for (auto _ : state) {
        std::optional<std::vector<int>> r;
        auto run = [&] { r = C::listTToList<MaybeM, int>(l); };
        onLargeStack(run);
        if (!r || r->size() != std::size_t(n)) state.SkipWithError("wrong result");
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    auto drop = [&] { l = C::emptyListT<MaybeM, int>(); };
    onLargeStack(drop);
}
BENCHMARK(BM_listTToList_Maybe)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
