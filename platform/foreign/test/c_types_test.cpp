// The C types are the C library's own: the ones the C declarations use (so a value or a
// pointer crosses unchanged), and the opaque objects work through pointers as the C calls
// expect.
#include "Foreign/C/Types.hpp"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <type_traits>

#include <sys/time.h>
#include <unistd.h>

namespace c_types_test_cpp {

namespace C = qz::Foreign::C::Types;

static_assert(std::is_same_v<C::CBool, bool> && sizeof(C::CBool) == 1);
// usleep takes a useconds_t; a timeval's microseconds are a suseconds_t.
static_assert(std::is_same_v<C::CUSeconds, useconds_t> && std::is_unsigned_v<C::CUSeconds>);
static_assert(std::is_same_v<C::CSUSeconds, decltype(timeval{}.tv_usec)> && std::is_signed_v<C::CSUSeconds>);
static_assert(std::is_same_v<C::CFile*, decltype(std::tmpfile())>);
static_assert(std::is_same_v<C::CFpos, std::fpos_t> && std::is_same_v<C::CJmpBuf, std::jmp_buf>);

// Jumps back to where the buffer was filled; true when the jump lands with the value it took.
bool jumpsBack(C::CJmpBuf& env) {
    switch (setjmp(env)) {
    case 0: std::longjmp(env, 7);
    case 7: return true;
    default: return false;
    }
}

TEST(CTypes, OpaqueObjectsThroughPointers) {
    C::CFile* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_GE(std::fputs("abc", f), 0);
    C::CFpos mark;
    ASSERT_EQ(std::fgetpos(f, &mark), 0);
    ASSERT_GE(std::fputs("def", f), 0);
    ASSERT_EQ(std::fsetpos(f, &mark), 0);
    ASSERT_GE(std::fputs("XY", f), 0);
    std::rewind(f);
    char back[8] = {};
    EXPECT_EQ(std::fread(back, 1, sizeof back - 1, f), 6u);
    EXPECT_STREQ(back, "abcXYf");
    EXPECT_EQ(std::fclose(f), 0);

    C::CJmpBuf env;
    EXPECT_TRUE(jumpsBack(env));
}

} // namespace c_types_test_cpp
