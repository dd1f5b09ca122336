// The zero-terminated sizes, the one-value blocks, the optional-value helpers and the
// underscore checks.
#include "Foreign/Marshal.hpp"
#include "qz/Exception.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <malloc.h>

namespace marshal_more_test_cpp {

using namespace qz;
using namespace qz::Foreign::Marshal;

TEST(Marshal, ZeroTerminatedFormsTakeOneMoreElement) {
    auto* a = callocArray0<std::uint32_t>(3);
    // The terminator is one more element: (3 + 1) * 4 bytes = 16. The allocator may round a block
    // up, so the usable size is only bounded from below.
    EXPECT_GE(malloc_usable_size(a), 16u);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(a[k], 0u);
    a[3] = 9;
    // The count again leaves out the terminator, so 5 makes room for six elements and index 5
    // below is the last. The result replaces a, because growing may move the block.
    a = reallocArray0<std::uint32_t>(a, 5);
    EXPECT_EQ(a[3], 9u);
    a[5] = 1;
    Foreign::Marshal::free(a);
    std::int64_t* one = new_<std::int64_t>(-4);
    EXPECT_EQ(*one, -4);
    one = realloc<std::int64_t>(one);
    EXPECT_EQ(*one, -4);
    Foreign::Marshal::free(one);
    auto* z = calloc<std::uint64_t>();
    EXPECT_EQ(*z, 0u);
    Foreign::Marshal::free(z);
}

TEST(Marshal, PooledValuesAndTerminatedArrays) {
    withPool([](Pool& pool) {
        std::int32_t* x = pooledNew<std::int32_t>(pool, 42);
        EXPECT_EQ(*x, 42);
        // The terminator -1 is given first but stored after 5, 6, 7; lengthArray0 counts what
        // stands in front of it, hence 3.
        std::int32_t* xs = pooledNewArray0<std::int32_t>(pool, -1, {5, 6, 7});
        EXPECT_EQ(lengthArray0<std::int32_t>(-1, xs), 3);
        // The old terminator is carried along with the three values, which is why peekArray0 still
        // finds the end of ys. Nothing is freed by hand here, since the pool owns its blocks.
        std::int32_t* ys = pooledReallocArray0<std::int32_t>(pool, xs, 5);
        EXPECT_EQ(peekArray0<std::int32_t>(-1, ys), (std::vector<std::int32_t>{5, 6, 7}));
        std::int32_t* y = pooledRealloc<std::int32_t>(pool, x);
        EXPECT_EQ(*y, 42);
    });
}

TEST(Marshal, OptionalValuesGiveNullWithoutCallingTheFunction) {
    int calls = 0;
    // calls is captured by reference and shared with peek and peekIO further down, so the expected
    // counts run on through the test: 0, 1, 2, 3.
    auto make = maybeNew([&](const std::int32_t& v) {
        ++calls;
        return new_<std::int32_t>(v);
    });
    EXPECT_EQ(make(std::optional<std::int32_t>()), nullptr);
    EXPECT_EQ(calls, 0);
    std::int32_t* p = make(std::optional<std::int32_t>(3));
    EXPECT_EQ(*p, 3);
    EXPECT_EQ(calls, 1);
    auto withIt = maybeWith([&](const std::int32_t& v, auto&& k) { return with<std::int32_t>(v, k); });
    // An empty optional still runs the continuation, with a null pointer, and so gives -1.
    EXPECT_EQ(withIt(std::optional<std::int32_t>(), [](std::int32_t* q) { return q == nullptr ? -1 : *q; }), -1);
    EXPECT_EQ(withIt(std::optional<std::int32_t>(8), [](std::int32_t* q) { return q == nullptr ? -1 : *q; }), 8);
    auto peek = [&](std::int32_t* q) {
        ++calls;
        return *q;
    };
    EXPECT_EQ(maybePeek(peek, static_cast<std::int32_t*>(nullptr)), std::nullopt);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(maybePeek(peek, p), std::optional<std::int32_t>(3));
    EXPECT_EQ(calls, 2);
    // An action the function gives is run, once, and its value kept.
    auto peekIO = [&](std::int32_t* q) {
        // The action keeps its own copy of q, because the parameter is gone by the time the action
        // runs.
        return qz::IO<std::int32_t>([&calls, q] {
            ++calls;
            return *q;
        });
    };
    EXPECT_EQ(maybePeek(peekIO, p), std::optional<std::int32_t>(3));
    EXPECT_EQ(calls, 3);
    Foreign::Marshal::free(p);
}

TEST(Marshal, UnderscoreChecksRaiseTheSameUserErrors) {
    try {
        // 2 > 1 holds, so the value 2 is handed to the message function, which gives "got 2".
        throwIf_([](int r) { return r > 1; }, [](int r) { return "got " + std::to_string(r); }, [] { return 2; });
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.displayException(), "user error (got 2)");
        EXPECT_EQ(e.type(), IOErrorType::UserError);
    }
    try {
        throwIfNeg_([](int r) { return "negative " + std::to_string(r); }, [] { return -3; });
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.displayException(), "user error (negative -3)");
    }
    EXPECT_NO_THROW(throwIfNeg_([](int) { return std::string("x"); }, [] { return 0; }));
}

} // namespace marshal_more_test_cpp
