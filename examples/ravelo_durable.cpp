// ravelo_durable [file] — writes a file atomically and durably with writeBinaryFileDurableAtomic, over and over, while
// a second thread keeps reading it: every read sees one whole version, old or new, never a
// mixture. Prints the versions the reader saw and how many reads it made.
#include "Data/ByteString.hpp"
#include "Ravelo/IO/File.hpp"
#include "Ravelo/Internals/Async.hpp"

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Version n: one line repeated, so a torn file would show two different lines.
std::string version(int n) {
    std::string line = "version " + std::to_string(n) + "\n";
    std::string s;
    for (int i = 0; i < 2000; ++i) s += line;
    return s;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

int main(int argc, char** argv) {
    using namespace qz;
    std::string path = argc > 1 ? argv[1] : "/tmp/ravelo_durable_" + std::to_string(::getpid()) + ".txt";
    auto write = [&](int n) {
        Ravelo::IO::File::writeBinaryFileDurableAtomic(path, Data::ByteString::ByteString(std::string_view(version(n))));
    };
    write(0);
    const int versions = 20;
    std::set<int> seen;
    int reads = 0, torn = 0;
    Ravelo::Internals::Async::concurrently(
        [&] {
            for (int n = 1; n <= versions; ++n) write(n);
        },
        [&] {
            for (;;) {
                std::string s = readAll(path);
                ++reads;
                int n = -1;
                if (std::sscanf(s.c_str(), "version %d", &n) != 1 || s != version(n)) ++torn;
                else seen.insert(n);
                if (n == versions) break;
            }
        });
    std::printf("reader made %d reads, saw %zu distinct whole versions, %d torn\n", reads, seen.size(), torn);
    std::printf("final contents: %s", readAll(path).substr(0, 11).c_str());
    std::printf("\n");
    if (argc <= 1) ::unlink(path.c_str());
    return torn == 0 ? 0 : 1;
}
