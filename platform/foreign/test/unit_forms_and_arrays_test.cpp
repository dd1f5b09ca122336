// The errno checks' unit forms (each retries on EINTR where its value form does, waits on
// EAGAIN where it may block, and raises with the location and path), and the array forms of
// allocation, reallocation, moving and pooled allocation.
#include "Foreign/C/Error.hpp"
#include "Foreign/Marshal.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace unit_forms_and_arrays_test_cpp {

using namespace qz;
using namespace qz::Foreign::Marshal;
namespace Err = qz::Foreign::C::Error;

// A call that fails with the given errno values in turn, then gives 0.
struct Script {
    std::vector<int> errnos;
    int calls = 0;
    // The errno values are handed out in order, each with a result of -1, and after the last one
    // the call succeeds. With {EINTR, ENOENT} three calls would give -1, -1, 0. errno is set only
    // on failure, as with a real system call.
    int operator()() {
        if (calls < int(errnos.size())) {
            errno = errnos[std::size_t(calls++)];
            return -1;
        }
        ++calls;
        return 0;
    }
};

TEST(CErrorUnitForms, RetryWaitAndRaiseAsTheValueForms) {
    auto neg = [](int r) { return r == -1; };
    struct Case {
        const char* name;
        // Gets the script to call and the counter that onBlock raises.
        std::function<void(Script&, int&)> run;
        std::vector<int> errnos;
        int calls;   // calls made, a successful last one included
        int blocks;  // onBlock calls
        bool raises; // with ENOENT at the end
        std::optional<std::string> path;
    };
    // std::ref hands over the row's own Script, so s.calls read after the check is the number of
    // calls really made. In the row with EAGAIN, EINTR, EWOULDBLOCK the first and third failures
    // wait, the second only retries, and the fourth call succeeds: 4 calls, 2 waits.
    const Case cases[] = {
        {"If_", [&](Script& s, int&) { Err::throwErrnoIf_(neg, "loc", std::ref(s)); }, {ENOENT}, 1, 0, true, {}},
        {"If_ ok", [&](Script& s, int&) { Err::throwErrnoIf_(neg, "loc", std::ref(s)); }, {}, 1, 0, false, {}},
        {"Minus1_", [&](Script& s, int&) { Err::throwErrnoIfMinus1_("loc", std::ref(s)); }, {ENOENT}, 1, 0, true, {}},
        {"Retry_", [&](Script& s, int&) { Err::throwErrnoIfRetry_(neg, "loc", std::ref(s)); }, {EINTR, EINTR}, 3, 0, false, {}},
        {"Retry_ fails", [&](Script& s, int&) { Err::throwErrnoIfRetry_(neg, "loc", std::ref(s)); }, {EINTR, ENOENT}, 2, 0, true, {}},
        {"Minus1Retry_", [&](Script& s, int&) { Err::throwErrnoIfMinus1Retry_("loc", std::ref(s)); }, {EINTR}, 2, 0, false, {}},
        {"RetryMayBlock_", [&](Script& s, int& b) { Err::throwErrnoIfRetryMayBlock_(neg, "loc", std::ref(s), [&] { ++b; }); },
         {EAGAIN, EINTR, EWOULDBLOCK}, 4, 2, false, {}},
        {"Minus1RetryMayBlock_", [&](Script& s, int& b) { Err::throwErrnoIfMinus1RetryMayBlock_("loc", std::ref(s), [&] { ++b; }); },
         {EAGAIN, ENOENT}, 2, 1, true, {}},
        {"PathIf_", [&](Script& s, int&) { Err::throwErrnoPathIf_(neg, "loc", "/p", std::ref(s)); }, {ENOENT}, 1, 0, true, "/p"},
        {"PathIfMinus1_", [&](Script& s, int&) { Err::throwErrnoPathIfMinus1_("loc", "/q", std::ref(s)); }, {ENOENT}, 1, 0, true, "/q"},
        {"PathIfMinus1_ ok", [&](Script& s, int&) { Err::throwErrnoPathIfMinus1_("loc", "/q", std::ref(s)); }, {}, 1, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script s{c.errnos};
        int blocks = 0;
        // The exception is copied out of the handler, so the counts are checked whether or not the
        // call raised.
        std::optional<IOException> raised;
        try {
            c.run(s, blocks);
        } catch (const IOException& e) {
            raised = e;
        }
        EXPECT_EQ(s.calls, c.calls);
        EXPECT_EQ(blocks, c.blocks);
        ASSERT_EQ(raised.has_value(), c.raises);
        if (raised) {
            EXPECT_EQ(raised->location(), "loc");
            EXPECT_EQ(raised->type(), IOErrorType::NoSuchThing);
            EXPECT_EQ(raised->errnum(), ENOENT);
            // The path is empty for the forms that take none, so this also checks that they do not
            // report one.
            EXPECT_EQ(raised->path(), c.path);
        }
    }
}

TEST(MarshalArrays, AllocateGrowMoveAndPool) {
    auto* z = callocArray<std::int32_t>(4);
    EXPECT_EQ(peekArray<std::int32_t>(4, z), (std::vector<std::int32_t>{0, 0, 0, 0}));
    Foreign::Marshal::free(z);

    std::int32_t* a = newArray<std::int32_t>({1, 2, 3});
    // Growing may move the block, so the old pointer is replaced. Elements 3 and 4 have no value
    // yet, which is why only three are compared.
    a = reallocArray(a, 5);
    EXPECT_EQ(peekArray<std::int32_t>(3, a), (std::vector<std::int32_t>{1, 2, 3})); // kept across the growth
    // The destination comes first. Moving 1, 2, 3 one place up has to give 1, 1, 2, 3; a plain
    // forward copy would overwrite the 2 before reading it and give 1, 1, 1, 1.
    moveArray(a + 1, a, 3);                                                          // overlapping
    EXPECT_EQ(peekArray<std::int32_t>(4, a), (std::vector<std::int32_t>{1, 1, 2, 3}));
    Foreign::Marshal::free(a);

    withPool([](Pool& pool) {
        std::int16_t* p = pooledNewArray<std::int16_t>(pool, {7, 8});
        p = pooledReallocArray(pool, p, 3);
        // Only the two elements first stored are compared; the third is uninitialised.
        EXPECT_EQ(peekArray<std::int16_t>(2, p), (std::vector<std::int16_t>{7, 8}));
    });

    // INT64_MAX / 4 elements of 8 bytes and INT64_MAX / 2 elements of 4 bytes both come to about
    // twice INT64_MAX, so the size check has to raise although the old block is null and there is
    // nothing to copy.
    struct Case {
        const char* name;
        std::function<void()> f;
        const char* message;
    } cases[] = {
        {"callocArray", [] { callocArray<std::int64_t>(-1); }, "callocArray: negative count"},
        {"reallocArray", [] { reallocArray<std::int64_t>(nullptr, INT64_MAX / 4); }, "reallocArray: size overflow"},
        {"moveArray", [] { std::int32_t x = 0; moveArray(&x, &x, -1); }, "moveArray: negative count"},
        {"pooledReallocArray", [] { withPool([](Pool& p) { pooledReallocArray<std::int32_t>(p, nullptr, INT64_MAX / 2); }); },
         "pooledReallocArray: size overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.f();
            ADD_FAILURE();
        } catch (const ErrorCall& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

} // namespace unit_forms_and_arrays_test_cpp
