#pragma once
// A fresh empty file under /tmp, removed when the test is done with it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace handle_test {

struct TempFile {
    std::string path;
    TempFile() {
        char name[] = "/tmp/qz-handle-XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) ::close(fd);
        path = name;
    }
    ~TempFile() { std::remove(path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    void write(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
    std::string contents() const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace handle_test
