// C finalisers typed for their element, fresh foreign memory with hostile sizes, pooled blocks
// after a resize, minus-one checks over narrow result types, and maybeNew over actions.
#include "Foreign/C/Error.hpp"
#include "Foreign/ForeignPtr.hpp"
#include "Foreign/Marshal.hpp"
#include "qz/Exception.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lists_pools_and_limits_test_cpp {

using namespace qz;
namespace FP = qz::Foreign::ForeignPtr;
namespace Ma = qz::Foreign::Marshal;
namespace Err = qz::Foreign::C::Error;

std::vector<std::string> trail;
void typedFin(int* p) { trail.push_back("typed " + std::to_string(*p)); }
void untypedFin(void*) { trail.push_back("untyped"); }
struct Tag {
    const char* name;
};
void typedEnvFin(Tag* env, int* p) {
    trail.push_back(std::string("env ") + env->name + " " + std::to_string(*p));
}

TEST(ForeignPtr, CFinalisersTypedForTheElementStartAndJoinTheList) {
    static Tag tag{"T"};
    int x = 3;
    struct Case {
        const char* name;
        FP::ForeignPtr<int> (*make)(int*);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"newForeignPtr",
         [](int* p) { return FP::newForeignPtr(&typedFin, p); },
         {"untyped", "env T 3", "typed 3", "typed 3"}},
        {"newForeignPtr, function named",
         [](int* p) { return FP::newForeignPtr(typedFin, p); },
         {"untyped", "env T 3", "typed 3", "typed 3"}},
        {"newForeignPtrEnv",
         [](int* p) { return FP::newForeignPtrEnv(&typedEnvFin, &tag, p); },
         {"untyped", "env T 3", "typed 3", "env T 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trail.clear();
        auto fp = c.make(&x);
        FP::addForeignPtrFinalizer(&typedFin, fp);
        FP::addForeignPtrFinalizerEnv(&typedEnvFin, &tag, fp);
        FP::addForeignPtrFinalizer(&untypedFin, fp);
        EXPECT_TRUE(trail.empty());
        FP::finalizeForeignPtr(fp); // newest first, each once
        EXPECT_EQ(trail, c.expected);
        fp.reset();
        EXPECT_EQ(trail, c.expected);
    }
    // A fresh block's list takes typed finalisers too; it runs them before the memory goes.
    trail.clear();
    {
        auto fp = FP::mallocForeignPtr<int>();
        *fp = 11;
        FP::addForeignPtrFinalizer(&typedFin, fp);
    }
    EXPECT_EQ(trail, (std::vector<std::string>{"typed 11"}));
}

TEST(ForeignPtr, APointerWithAPlainDeleterRefusesFinalisersWithAnErrorCall) {
    int deleted = 0;
    auto fp = FP::newForeignPtr(
        [&deleted](int* p) {
            ++deleted;
            delete p;
        },
        new int(1));
    for (auto f :
         std::vector<std::function<void()>>{[&] { FP::addForeignPtrFinalizer(&untypedFin, fp); },
                                            [&] { FP::addForeignPtrFinalizer(&typedFin, fp); },
                                            [&] { FP::finalizeForeignPtr(fp); }}) {
        try {
            f();
            ADD_FAILURE();
        } catch (const ErrorCall& e) {
            EXPECT_EQ(e.message(), "Foreign.ForeignPtr: this pointer has no list of C finalisers");
        }
    }
    fp.reset();
    EXPECT_EQ(deleted, 1);
}

TEST(ForeignPtr, FreshMemoryChecksItsSizeAndReportsExhaustion) {
    struct Case {
        const char* name;
        std::function<void()> f;
        const char* message;
    } cases[] = {
        {"negative bytes", [] { FP::mallocForeignPtrBytes<char>(Int(-1)); },
         "mallocForeignPtrBytes: negative count"},
        {"most negative", [] { FP::mallocForeignPtrBytes(INT64_MIN); },
         "mallocForeignPtrBytes: negative count"},
        {"array product", [] { FP::mallocForeignPtrArray<std::int64_t>(INT64_MAX / 4); },
         "mallocForeignPtrArray: size overflow"},
        {"array0 plus one", [] { FP::mallocForeignPtrArray0<std::int8_t>(INT64_MAX); },
         "mallocForeignPtrArray0: size overflow"},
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
    auto empty = FP::mallocForeignPtrBytes<unsigned char>(0);
    EXPECT_NE(empty.get(), nullptr);
    auto some = FP::mallocForeignPtrBytes<unsigned char>(Int(24));
    std::memset(some.get(), 0xAB, 24);
    EXPECT_EQ(some.get()[23], 0xAB);
#if !defined(__SANITIZE_ADDRESS__) // the sanitizer's allocator stops the program on such a request
    try {
        FP::mallocForeignPtrBytes<char>(Int(1) << 62);
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.type(), IOErrorType::ResourceExhausted);
        EXPECT_EQ(e.location(), "mallocForeignPtrBytes");
    }
#endif
}

TEST(Marshal, PooledResizingLeavesTheOldBlockAllocatedUntilThePoolGoes) {
    Ma::withPool([](Ma::Pool& pool) {
        const char text[] = "an old block of thirty-two bytes";
        static_assert(sizeof text == 33);
        auto* a = static_cast<char*>(Ma::pooledMallocBytes(pool, 33));
        std::memcpy(a, text, 33);
        auto* grown = static_cast<char*>(Ma::pooledReallocBytes(pool, a, 64));
        auto* shrunk = static_cast<char*>(Ma::pooledReallocBytes(pool, a, 8));
        EXPECT_EQ(std::string(grown, 32), text);
        EXPECT_EQ(std::string(shrunk, 8), std::string(text, 8));
        EXPECT_EQ(std::string(a, 32), text); // the old block still holds its bytes
        std::int64_t* xs = Ma::pooledNewArray<std::int64_t>(pool, {1, 2, 3, 4});
        std::int64_t* ys = Ma::pooledReallocArray<std::int64_t>(pool, xs, 8);
        std::int64_t* zs = Ma::pooledReallocArray0<std::int64_t>(pool, xs, 2);
        std::int64_t* one = Ma::pooledRealloc<std::int64_t>(pool, xs);
        EXPECT_EQ(Ma::peekArray<std::int64_t>(4, xs), (std::vector<std::int64_t>{1, 2, 3, 4}));
        EXPECT_EQ(Ma::peekArray<std::int64_t>(4, ys), (std::vector<std::int64_t>{1, 2, 3, 4}));
        EXPECT_EQ(Ma::peekArray<std::int64_t>(3, zs), (std::vector<std::int64_t>{1, 2, 3}));
        EXPECT_EQ(*one, 1);
        // The old block is still the pool's: it resizes again.
        auto* again = static_cast<std::int64_t*>(Ma::pooledReallocBytes(pool, xs, 16));
        EXPECT_EQ(again[1], 2);
    });
}

TEST(ErrnoChecks, MinusOneIsTakenInTheResultsOwnType) {
    // Each check runs `f` once with errno set and says whether it raised.
    auto raises = [](auto check) {
        errno = ENOENT;
        try {
            check();
            return false;
        } catch (const IOException& e) {
            EXPECT_EQ(e.location(), "loc");
            return true;
        }
    };
    auto all = [&](auto r) {
        using R = decltype(r);
        auto f = [r] { return r; };
        return std::vector<bool>{
                   raises([&] { Err::throwErrnoIfMinus1("loc", f); }),
                   raises([&] { Err::throwErrnoIfMinus1_("loc", f); }),
                   raises([&] { Err::throwErrnoIfMinus1Retry("loc", f); }),
                   raises([&] { Err::throwErrnoIfMinus1Retry_("loc", f); }),
                   raises([&] { Err::throwErrnoIfMinus1RetryMayBlock("loc", f, [] {}); }),
                   raises([&] { Err::throwErrnoIfMinus1RetryMayBlock_("loc", f, [] {}); }),
                   raises([&] { Err::throwErrnoPathIfMinus1("loc", "/p", f); }),
                   raises([&] { Err::throwErrnoPathIfMinus1_("loc", "/p", f); })} ==
               std::vector<bool>(8, R(r) == R(-1));
    };
    EXPECT_TRUE(all(std::uint8_t(255)));
    EXPECT_TRUE(all(std::uint8_t(254)));
    EXPECT_TRUE(all(std::uint16_t(65535)));
    EXPECT_TRUE(all(std::uint16_t(255)));
    EXPECT_TRUE(all(std::int8_t(-1)));
    EXPECT_TRUE(all(std::uint32_t(0xFFFFFFFFu)));
    EXPECT_TRUE(all(std::int64_t(-1)));
    EXPECT_TRUE(all(std::int64_t(0xFFFFFFFF)));
    EXPECT_TRUE(all(-1.0));
    EXPECT_TRUE(all(0));
    // The narrow minus one is what the check compares, so 255 of a byte raises while 255 of a
    // wider type does not.
    errno = ENOENT;
    EXPECT_THROW(Err::throwErrnoIfMinus1("loc", [] { return std::uint8_t(255); }), IOException);
    EXPECT_EQ(Err::throwErrnoIfMinus1("loc", [] { return std::uint16_t(255); }), 255);
}

TEST(Marshal, MaybeNewOverActionsGivesAnActionYieldingNull) {
    int calls = 0;
    auto make = Ma::maybeNew([&calls](const std::int32_t& v) {
        ++calls;
        return qz::IO<std::int32_t*>([v] { return Ma::new_<std::int32_t>(v); });
    });
    qz::IO<std::int32_t*> none = make(std::optional<std::int32_t>());
    EXPECT_EQ(none(), nullptr);
    EXPECT_EQ(none(), nullptr); // the action may run again
    EXPECT_EQ(calls, 0);
    std::int32_t* p = make(std::optional<std::int32_t>(6))();
    EXPECT_EQ(*p, 6);
    EXPECT_EQ(calls, 1);
    Ma::free(p);
}

} // namespace lists_pools_and_limits_test_cpp
