/*
 * Gives each test a directory of its own, so short names such as "f" cannot clash between tests.
 * The helpers take names relative to it, and look at the disk through the standard and system
 * libraries rather than the code being tested.
 */
#pragma once
// A fresh directory under /tmp for one test, removed with what it holds when the test ends,
// and small helpers over real files.
#include "System/OsString/Internal/Types.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace oskan_test {

using qz::System::OsString::Internal::Types::OsPath;

inline OsPath os(std::string_view s) { return OsPath{qz::Data::ByteString::Short::ShortByteString(s)}; }
inline std::string str(const OsPath& p) { return std::string(p.getPosixString.view()); }

class Dir : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        // An array, not a pointer to a literal: mkdtemp writes the chosen name over the X's.
        char name[] = "/tmp/qz-oskan-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string at(const std::string& name) const { return dir + "/" + name; }
    OsPath path(const std::string& name) const { return os(at(name)); }
    void put(const std::string& name, const std::string& bytes) const {
        // The temporary stream is flushed and closed at the end of this statement, so the bytes
        // are on file when put returns.
        std::ofstream(at(name), std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        // A missing file also reads as "", so use exists to tell it from an empty one.
        std::ifstream in(at(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) const { return ::access(at(name).c_str(), F_OK) == 0; }
    mode_t modeOf(const std::string& full) const {
        struct stat st {};
        ::stat(full.c_str(), &st);
        return st.st_mode & 07777;
    }
};

// The number of descriptors the process has open.
inline int openDescriptors() {
    // Also counts ".", ".." and the descriptor opendir itself holds, so only the difference
    // between two calls means anything.
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

} // namespace oskan_test
