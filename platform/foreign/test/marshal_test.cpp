// C memory: checked sizes, scoped and pooled blocks, arrays, C strings and errno checks.
#include "Foreign/C/Error.hpp"
#include "Foreign/C/String.hpp"
#include "Foreign/Marshal.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace marshal_test_cpp {

using namespace qz;
using namespace qz::Foreign::Marshal;
using namespace qz::Foreign::C::String;
namespace Err = qz::Foreign::C::Error;

// Each row asks for a count that is negative or a size beyond the signed 64-bit range. For example
// INT64_MAX / 4 elements of 8 bytes come to about twice INT64_MAX, and INT64_MAX one-byte elements
// just fit until the terminator adds one. The message must carry the name of the function called,
// so a check made inside a shared helper still has to report its caller.
TEST(Marshal, HostileCountsRaiseInsteadOfShortBlocks) {
    struct Case {
        const char* name;
        std::function<void()> f;
        const char* message;
    } cases[] = {
        {"negative", [] { mallocArray<std::int32_t>(-1); }, "mallocArray: negative count"},
        {"product", [] { mallocArray<std::int64_t>(INT64_MAX / 4); }, "mallocArray: size overflow"},
        {"plus one", [] { mallocArray0<std::int8_t>(INT64_MAX); }, "mallocArray0: size overflow"},
        {"scoped", [] { allocaArray<std::int32_t>(-5, [](std::int32_t*) {}); }, "allocaArray: negative count"},
        {"pooled", [] { withPool([](Pool& p) { pooledMallocArray<std::int64_t>(p, INT64_MAX / 2); }); }, "pooledMallocArray: size overflow"},
        {"copy", [] { std::int32_t a = 0, b = 0; copyArray(&a, &b, -1); }, "copyArray: negative count"},
        {"callocArray0", [] { callocArray0<std::int8_t>(INT64_MAX); }, "callocArray0: size overflow"},
        {"reallocArray0", [] { reallocArray0<std::int32_t>(nullptr, -2); }, "reallocArray0: negative count"},
        {"peekCStringLen", [] { peekCStringLen("x", -1); }, "peekCStringLen: negative count"},
        {"pooledReallocArray0", [] { withPool([](Pool& p) { pooledReallocArray0<std::int8_t>(p, nullptr, INT64_MAX); }); },
         "pooledReallocArray0: size overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.f();
            // Reached only if the call returned without raising. ADD_FAILURE records that and goes
            // on, so the remaining rows still run.
            ADD_FAILURE();
        } catch (const ErrorCall& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(Marshal, ScopedArraysAndPools) {
    std::vector<std::int32_t> xs(1000);
    for (int i = 0; i < 1000; ++i) xs[std::size_t(i)] = i * 3;
    // Beyond the small stack block the scoped array lives on the heap.
    Int sum = withArrayLen(xs, [](Int n, std::int32_t* p) {
        Int s = 0;
        for (Int i = 0; i < n; ++i) s += p[i];
        return s;
    });
    // The values are 0, 3, ... 2997, so the sum is 3 * 499500 = 1498500.
    EXPECT_EQ(sum, 3 * 999 * 1000 / 2);
    std::int32_t* h = newArray0<std::int32_t>(-1, {4, 5, 6});
    EXPECT_EQ(lengthArray0<std::int32_t>(-1, h), 3);
    EXPECT_EQ(peekArray0<std::int32_t>(-1, h), (std::vector<std::int32_t>{4, 5, 6}));
    Foreign::Marshal::free(h);
    withPool([](Pool& pool) {
        auto* p = static_cast<unsigned char*>(pooledMallocBytes(pool, 4));
        for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(i + 1);
        // Growing copies the 4 old bytes only; shrinking copies what fits.
        auto* q = static_cast<unsigned char*>(pooledReallocBytes(pool, p, 64));
        // Index 3 is the last of the four bytes copied; the 60 after it hold nothing the test
        // could rely on.
        EXPECT_EQ(q[3], 4);
        auto* r = static_cast<unsigned char*>(pooledReallocBytes(pool, q, 2));
        EXPECT_EQ(r[1], 2);
    });
    EXPECT_EQ(with<std::int64_t>(42, [](std::int64_t* p) { return *p; }), 42);
}

TEST(CString, ConventionsRoundTripAndOneByteStringsDoNotWrap) {
    // The characters take 1, 2, 2 and 4 bytes in UTF-8, so one string covers several sequence
    // lengths.
    std::u32string s = U"a\u00e9\u012f\U0001F600";
    char* c = newCString(s);
    EXPECT_EQ(peekCString(c), s);
    Foreign::Marshal::free(c);
    // U+012F has no one-byte form: '?' rather than its low byte '/'.
    EXPECT_EQ(encodeOneByte(s), std::string("a\xe9??"));
    char* a = newCAString(U"x\u00ff");
    EXPECT_EQ(peekCAString(a), U"x\u00ff");
    Foreign::Marshal::free(a);
    EXPECT_EQ(withCWStringLen(s, [](CWStringLen w) { return peekCWStringLen(w.first, w.second); }), s);
    EXPECT_EQ(withCStringLen(U"abc", [](CStringLen l) { return l.second; }), 3);
    // With a length: exactly that many bytes, NULs included; without: up to the terminator.
    const char bytes[] = "a\0\xc3\xa9z";
    // The four bytes are 61 00 C3 A9: the last two decode to one character, so three come out and
    // 'z' is left. The expected string needs its explicit length, as the constructor would
    // otherwise stop at the NUL.
    EXPECT_EQ(peekCStringLen(bytes, 4), std::u32string(U"a\0\u00e9", 3));
    EXPECT_EQ(peekCStringLen(bytes, 0), U"");
    EXPECT_EQ(withCStringLen(s, [](CStringLen l) { return peekCStringLen(l.first, l.second); }), s);
    // wchar_t has 32 bits on Linux, so U+1F600 is one element. Reading from index 3 starts on a
    // terminator and gives an empty string.
    const wchar_t wide[] = {L'a', 0xE9, 0x1F600, 0, L'b', 0};
    EXPECT_EQ(peekCWString(wide), U"a\u00e9\U0001F600");
    EXPECT_EQ(peekCWString(wide + 3), U"");
    EXPECT_EQ(withCWString(s, [](const wchar_t* w) { return peekCWString(w); }), s);
}

TEST(CError, ChecksAndRetries) {
    int calls = 0;
    // The first two calls fail with EINTR and are repeated; the third gives 7, so calls ends at 3.
    EXPECT_EQ(Err::throwErrnoIfMinus1Retry("loc", [&] {
                  if (++calls < 3) {
                      errno = EINTR;
                      return -1;
                  }
                  return 7;
              }),
              7);
    EXPECT_EQ(calls, 3);
    try {
        Err::throwErrnoIfMinus1("loc", [] {
            // The errno set here picks the exception type: ENOENT becomes NoSuchThing.
            errno = ENOENT;
            return -1;
        });
        FAIL();
    } catch (const IOException& e) {
        EXPECT_EQ(e.location(), "loc");
        EXPECT_EQ(e.type(), IOErrorType::NoSuchThing);
    }
    EXPECT_THROW(throwIfNeg([](int) { return std::string("neg"); }, [] { return -1; }), IOException);
}

} // namespace marshal_test_cpp
