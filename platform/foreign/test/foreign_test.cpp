#include "Foreign/ForeignPtr.hpp"
#include "Foreign/Storable.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace foreign_test_cpp {

using namespace qz;
namespace S = qz::Foreign::Storable;
namespace FP = qz::Foreign::ForeignPtr;

TEST(Storable, ScalarsAtOffsets) {
    alignas(8) unsigned char buf[16] = {};
    S::pokeElemOff<std::uint16_t>(buf, 1, 0xBEEF);
    EXPECT_EQ(S::peekElemOff<std::uint16_t>(buf, 1), 0xBEEF);
    EXPECT_EQ(S::peekByteOff<std::uint8_t>(buf, 2), 0xEF); // little-endian machine
    S::pokeByteOff<std::int32_t>(buf, 5, -7); // unaligned offsets are fine
    EXPECT_EQ(S::peekByteOff<std::int32_t>(buf, 5), -7);
    S::poke<double>(buf + 8, 2.5);
    EXPECT_EQ(S::peek<double>(buf + 8), 2.5);
    EXPECT_EQ(S::sizeOf<std::int64_t>(), 8);
    EXPECT_EQ(S::alignment<std::int32_t>(), alignof(std::int32_t));
}

TEST(ForeignPtr, KeepsTheContentsAliveForAnAccess) {
    int finalised = 0;
    auto fp = FP::newForeignPtr([&finalised](int* p) { ++finalised; delete p; }, new int(3));
    int seen = FP::withForeignPtr(fp, [&](int* p) {
        fp.reset(); // the last outside copy goes away during the access
        EXPECT_EQ(finalised, 0);
        return *p;
    });
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(finalised, 1);
    int plain = 9;
    auto unowned = FP::newForeignPtr_(&plain);
    EXPECT_EQ(FP::unsafeForeignPtrToPtr(unowned), &plain);
}

int finaliserCalls = 0;
void* finalisedAt = nullptr;
std::vector<int> finaliserOrder;
void countFinaliser(void* p) {
    ++finaliserCalls;
    finalisedAt = p;
}
void firstFinaliser(void*) { finaliserOrder.push_back(1); }
void secondFinaliser(void*) { finaliserOrder.push_back(2); }

TEST(ForeignPtr, FinalisersAddedLaterRunOnceEarlyOrAtTheEnd) {
    finaliserCalls = 0;
    {
        auto fp = FP::mallocForeignPtrBytes<unsigned char>(112);
        FP::addForeignPtrFinalizer(&countFinaliser, fp);
        auto copy = fp;
        FP::finalizeForeignPtr(copy);
        EXPECT_EQ(finaliserCalls, 1);
        EXPECT_EQ(finalisedAt, fp.get());
        FP::finalizeForeignPtr(fp); // nothing left to run
    }
    EXPECT_EQ(finaliserCalls, 1); // not again when the last copy dies
    {
        auto fp = FP::mallocForeignPtrBytes(8);
        FP::addForeignPtrFinalizer(&countFinaliser, fp);
    }
    EXPECT_EQ(finaliserCalls, 2); // run by the last copy when never run early
    finaliserOrder.clear();
    {
        int plain = 0;
        auto fp = FP::newForeignPtr_(&plain);
        FP::addForeignPtrFinalizer(&firstFinaliser, fp);
        FP::addForeignPtrFinalizer(&secondFinaliser, fp);
    }
    EXPECT_EQ(finaliserOrder, (std::vector<int>{2, 1})); // newest first
    auto plain = FP::newForeignPtr([](int* p) { delete p; }, new int(1));
    EXPECT_THROW(FP::addForeignPtrFinalizer(&countFinaliser, plain), ErrorCall);
}

} // namespace foreign_test_cpp
