#include "Foreign/ForeignPtr.hpp"
#include "Foreign/Ptr.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace finalizer_kinds_test_cpp {

using namespace qz;
namespace FP = qz::Foreign::ForeignPtr;
namespace P = qz::Foreign::Ptr;

// Every kind of finaliser leaves its mark here: the kind, the address and the environment.
std::vector<std::string> trail;
void plainFin(void* p) { trail.push_back("plain " + std::to_string(*static_cast<int*>(p))); }
void envFin(void* env, void* p) {
    trail.push_back(std::string("env ") + static_cast<const char*>(env) + " " + std::to_string(*static_cast<int*>(p)));
}

TEST(ForeignPtr, TheThreeKindsShareOneListNewestFirst) {
    trail.clear();
    static char envText[] = "E";
    int x = 7;
    {
        auto fp = FP::newForeignPtrEnv(&envFin, envText, &x);
        FP::addForeignPtrFinalizer(&plainFin, fp);
        FP::addOrvikForeignPtrFinalizer(fp, [] { trail.push_back("action"); });
        FP::addForeignPtrFinalizerEnv(&envFin, envText, fp);
        EXPECT_TRUE(trail.empty());
    }
    EXPECT_EQ(trail, (std::vector<std::string>{"env E 7", "action", "plain 7", "env E 7"}));
}

TEST(ForeignPtr, EachMakerStartsItsListWithItsFinaliser) {
    int x = 5;
    struct Case {
        const char* name;
        FP::ForeignPtr<int> (*make)(int*);
        std::vector<std::string> expected;
    };
    static char envText[] = "Q";
    const Case cases[] = {
        {"newForeignPtr with a C finaliser", [](int* p) { return FP::newForeignPtr(&plainFin, p); }, {"plain 5"}},
        {"newForeignPtrEnv", [](int* p) { return FP::newForeignPtrEnv(&envFin, envText, p); }, {"env Q 5"}},
        {"newOrvikForeignPtr", [](int* p) { return FP::newOrvikForeignPtr(p, [] { trail.push_back("action"); }); }, {"action"}},
        {"newForeignPtr_", [](int* p) { return FP::newForeignPtr_(p); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trail.clear();
        auto fp = c.make(&x);
        EXPECT_EQ(FP::unsafeForeignPtrToPtr(fp), &x);
        FP::finalizeForeignPtr(fp); // early, and only once
        EXPECT_EQ(trail, c.expected);
        fp.reset();
        EXPECT_EQ(trail, c.expected);
    }
}

TEST(ForeignPtr, AThrowingActionDoesNotStopTheRest) {
    trail.clear();
    int x = 1;
    {
        auto fp = FP::newForeignPtr(&plainFin, &x);
        FP::addOrvikForeignPtrFinalizer(fp, [] { throw std::runtime_error("finaliser"); });
    }
    EXPECT_EQ(trail, (std::vector<std::string>{"plain 1"}));
}

TEST(ForeignPtr, TypedAllocationsAreSizedAndChecked) {
    auto one = FP::mallocForeignPtr<std::uint64_t>();
    *one = 1;
    auto arr = FP::mallocForeignPtrArray<std::uint32_t>(4);
    auto arr0 = FP::mallocForeignPtrArray0<std::uint32_t>(4);
    for (int k = 0; k < 4; ++k) arr.get()[k] = arr0.get()[k] = std::uint32_t(k);
    arr0.get()[4] = 0; // the terminator's room
    trail.clear();
    FP::addForeignPtrFinalizer(&plainFin, arr0);
    FP::touchForeignPtr(arr0);
    arr0.reset();
    EXPECT_EQ(trail, (std::vector<std::string>{"plain 0"}));
    EXPECT_THROW(FP::mallocForeignPtrArray<std::uint32_t>(-1), ErrorCall);
    EXPECT_THROW(FP::mallocForeignPtrArray0<std::uint64_t>(Int(1) << 61), ErrorCall);
}

TEST(StablePtr, OwnsItsValueUntilFreed) {
    auto p = P::newStablePtr(std::string("kept"));
    void* word = P::castStablePtrToPtr(p);
    auto back = P::castPtrToStablePtr<std::string>(word);
    EXPECT_EQ(back, p);
    EXPECT_EQ(P::deRefStablePtr(back), "kept");
    P::freeStablePtr(back);
    P::freeLomenFunPtr<void(void*)>(&plainFin);
}

} // namespace finalizer_kinds_test_cpp
