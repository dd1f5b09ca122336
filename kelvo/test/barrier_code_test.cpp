// The store-load barrier is one full fence: on x86-64 its routine begins with `mfence`
// (0F AE F0), not a locked read-modify-write that orders the same way.
#include "Data/Atomics.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace barrier_code_test_cpp {

using namespace qz;
using namespace qz::Data::Atomics;

#if defined(__x86_64__)
std::string hex(const unsigned char* p, std::size_t n) {
    std::string out;
    char b[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", p[i]);
        out += b;
    }
    return out;
}
#endif

TEST(BarrierCode, StoreLoadRoutineIsAnMfence) {
    storeLoadBarrier();
#if defined(__x86_64__)
    const auto* code = reinterpret_cast<const unsigned char*>(&qz_kelvo_store_load_barrier);
    std::size_t at = 0;
    if (std::memcmp(code, "\xF3\x0F\x1E\xFA", 4) == 0) at = 4;            // endbr64, when built for it
    if (std::memcmp(code + at, "\x55\x48\x89\xE5", 4) == 0) at += 4;      // an unoptimised frame
    EXPECT_EQ(hex(code + at, 3), "0F AE F0");
#else
    GTEST_SKIP() << "the instruction is fixed for x86-64 only";
#endif
}

}  // namespace barrier_code_test_cpp
