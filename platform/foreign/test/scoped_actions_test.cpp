// Scoped memory handed to a function that gives an action: the action runs inside the scope,
// once, while the memory is alive, and the scoped operation gives the action's result.
#include "Foreign/C/String.hpp"
#include "Foreign/ForeignPtr.hpp"
#include "Foreign/Marshal.hpp"
#include "Foreign/Storable.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace scoped_actions_test_cpp {

using namespace qz;
using namespace qz::Foreign::Marshal;
using namespace qz::Foreign::C::String;
using namespace qz::Foreign::ForeignPtr;
namespace St = qz::Foreign::Storable;
using std::int32_t;

// An input/output action that counts its runs and then does `f`.
template <class F>
auto counted(int& runs, F f) {
    using R = std::invoke_result_t<F&>;
    // runs is held by reference, so the caller sees the count, while f is copied in because the
    // action outlives this call. mutable lets f be called as a non-const object, matching the F&
    // used to work out R.
    return IO<R>([&runs, f]() mutable {
        ++runs;
        return f();
    });
}

TEST(ScopedActions, CStringsAreAliveWhileTheActionRuns) {
    struct Case {
        const char* name;
        std::function<std::string(int&)> call;
    };
    const Case cases[] = {
        {"withCString", [](int& n) { return withCString(U"scoped", [&](char* p) { return counted(n, [p] { return std::string(p); }); }); }},
        {"withCStringLen",
         [](int& n) {
             // The pair is copied into the action and the string is built from pointer and length,
             // so a wrong length shows as a wrong string.
             return withCStringLen(U"scoped", [&](CStringLen s) { return counted(n, [s] { return std::string(s.first, std::size_t(s.second)); }); });
         }},
        {"withCAString", [](int& n) { return withCAString(U"scoped", [&](char* p) { return counted(n, [p] { return std::string(p); }); }); }},
        {"withCAStringLen",
         [](int& n) {
             return withCAStringLen(U"scoped", [&](CStringLen s) { return counted(n, [s] { return std::string(s.first, std::size_t(s.second)); }); });
         }},
        {"withCWString",
         [](int& n) {
             return withCWString(U"scoped", [&](wchar_t* p) {
                 // Each wide character is narrowed to one char, which loses nothing for the ASCII
                 // text used here.
                 return counted(n, [p] { return std::string(p, p + std::wcslen(p)); });
             });
         }},
        {"withCWStringLen",
         [](int& n) {
             return withCWStringLen(U"scoped", [&](CWStringLen s) {
                 return counted(n, [s] { return std::string(s.first, s.first + s.second); });
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter starts again for each row: an action handed back without being run would
        // leave it at 0, and one run twice would make it 2.
        int runs = 0;
        EXPECT_EQ(c.call(runs), "scoped");
        EXPECT_EQ(runs, 1);
    }
}

TEST(ScopedActions, ScopedBlocksAreAliveWhileTheActionRuns) {
    // Each action writes through the block and reads it back.
    auto roundTrip = [](int& n, int32_t* p, int32_t v) {
        // p and v are copied, since these parameters are gone when the action runs.
        return counted(n, [p, v] {
            St::poke(p, v);
            return St::peek<int32_t>(p);
        });
    };
    struct Case {
        const char* name;
        std::function<int32_t(int&)> call;
        int32_t want;
    };
    // The block rows use different values, so a result left over from another row would not match.
    // allocaArray writes to its last element, p + 2 of three, and allocaArray0 to p + 3, the slot
    // for the terminator.
    const Case cases[] = {
        {"allocaBytes", [&](int& n) { return allocaBytes(4, [&](void* p) { return roundTrip(n, static_cast<int32_t*>(p), 11); }); }, 11},
        {"allocaBytesAligned",
         [&](int& n) {
             return allocaBytesAligned(4, 64, [&](void* p) {
                 EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
                 return roundTrip(n, static_cast<int32_t*>(p), 12);
             });
         },
         12},
        {"alloca", [&](int& n) { return (alloca<int32_t>)([&](int32_t* p) { return roundTrip(n, p, 13); }); }, 13},
        {"allocaArray", [&](int& n) { return allocaArray<int32_t>(3, [&](int32_t* p) { return roundTrip(n, p + 2, 14); }); }, 14},
        {"allocaArray0", [&](int& n) { return allocaArray0<int32_t>(3, [&](int32_t* p) { return roundTrip(n, p + 3, 15); }); }, 15},
        {"with", [&](int& n) { return with<int32_t>(16, [&](int32_t* p) { return counted(n, [p] { return St::peek<int32_t>(p); }); }); }, 16},
        {"withArray",
         [&](int& n) {
             return withArray<int32_t>({1, 2, 3}, [&](int32_t* p) { return counted(n, [p] { return p[0] + p[1] + p[2]; }); });
         },
         6},
        {"withArrayLen",
         [&](int& n) {
             // Both arguments show in the result: 2 * 100 + 5 = 205.
             return withArrayLen<int32_t>({4, 5}, [&](Int len, int32_t* p) { return counted(n, [len, p] { return int32_t(len) * 100 + p[1]; }); });
         },
         205},
        {"withArray0",
         [&](int& n) {
             return withArray0<int32_t>(0, {7, 8, 9}, [&](int32_t* p) { return counted(n, [p] { return int32_t(lengthArray0<int32_t>(0, p)); }); });
         },
         3},
        {"withArrayLen0",
         [&](int& n) {
             return withArrayLen0<int32_t>(-1, {7, 8}, [&](Int len, int32_t* p) {
                 // The length given and the length counted up to -1 have to agree: 2 * 10 + 2 =
                 // 22.
                 return counted(n, [len, p] { return int32_t(len) * 10 + int32_t(lengthArray0<int32_t>(-1, p)); });
             });
         },
         22},
        {"withPool",
         [&](int& n) {
             return withPool([&](Pool& pool) {
                 // The action allocates from the pool itself, so the pool, and not only a block
                 // from it, has to be alive while it runs.
                 return counted(n, [&pool] {
                     auto* p = static_cast<int32_t*>(pooledMallocBytes(pool, 4));
                     *p = 17;
                     return *p;
                 });
             });
         },
         17},
        {"withForeignPtr (the only copy)",
         [&](int& n) {
             // The foreign pointer is a temporary with no other owner, so the block lasts only if
             // withForeignPtr keeps it alive until the action has run.
             return withForeignPtr(mallocForeignPtr<int32_t>(), [&](int32_t* p) { return roundTrip(n, p, 18); });
         },
         18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        EXPECT_EQ(c.call(runs), c.want);
        EXPECT_EQ(runs, 1);
    }
}

TEST(ScopedActions, StateThreadActionsAndPlainResults) {
    int runs = 0;
    int32_t st = allocaArray<int32_t>(2, [&](int32_t* p) {
        // An ST value has to be run inside the scope just as an IO one: the action fills both
        // elements and gives 20 + 21 = 41.
        return ST<int32_t>{[&runs, p] {
            ++runs;
            p[0] = 20;
            p[1] = 21;
            return p[0] + p[1];
        }};
    });
    EXPECT_EQ(st, 41);
    EXPECT_EQ(runs, 1);
    // The comma expression counts the run first and then gives the length. runs goes on from the
    // case above, hence 2.
    Int lazy = withCString(U"four", [&](char* p) { return LazyST<Int>{[&runs, p] { return ++runs, Int(std::strlen(p)); }}; });
    EXPECT_EQ(lazy, 4);
    EXPECT_EQ(runs, 2);
    // A plain result, a reference among them, passes through untouched.
    EXPECT_EQ(withCString(U"abc", [](char* p) { return std::string(p); }), "abc");
    int32_t outside = 0;
    // The lambda's return type is spelled out, as a deduced one would drop the reference;
    // comparing addresses then shows that no copy came between.
    int32_t& r = withForeignPtr(mallocForeignPtr<int32_t>(), [&](int32_t*) -> int32_t& { return outside; });
    EXPECT_EQ(&r, &outside);
}

} // namespace scoped_actions_test_cpp
