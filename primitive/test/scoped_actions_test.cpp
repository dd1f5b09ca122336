// Contents lent to a function that gives an action: the action runs while the array is held,
// once, and the lending operation gives its result; an action of a monad a call does not run
// comes back holding the array. The array builders run the filling action their function gives.
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/PrimArray.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "Control/Monad/Trans/Identity.hpp"
#include "Control/Monad/Trans/State/Strict.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace scoped_actions_test_cpp {

using namespace qz;
namespace PP = qz::Data::Primitive::PrimArray;
namespace BA = qz::Data::Primitive::ByteArray;

// Each array is a temporary, so the call's own hold is the only one the action can rely on.
TEST(ScopedActions, ContentsStayHeldWhileTheActionRuns) {
    int runs = 0;
    int b = BA::withByteArrayContents(BA::byteArrayFromList<Word8>({5, 6}), [&](const std::byte* q) {
        return IO<int>([&runs, q] { return ++runs, static_cast<int>(q[1]); });
    });
    EXPECT_EQ(b, 6);
    EXPECT_EQ(runs, 1);
    int mb = BA::withMutableByteArrayContents(BA::newByteArray(2), [&](std::byte* q) {
        return ST<int>{[&runs, q] {
            ++runs;
            q[0] = std::byte{7};
            return static_cast<int>(q[0]);
        }};
    });
    EXPECT_EQ(mb, 7);
    EXPECT_EQ(runs, 2);
    Int p = PP::withPrimArrayContents(PP::primArrayFromList<Int>(std::vector<Int>{10, 20, 30}),
                                      [&](const Int* q) { return IO<Int>([&runs, q] { return ++runs, q[0] + q[2]; }); });
    EXPECT_EQ(p, 40);
    EXPECT_EQ(runs, 3);
    Int mp = PP::withMutablePrimArrayContents(PP::newPrimArray<Int>(2), [&](Int* q) {
        return IO<Int>([&runs, q] {
            ++runs;
            q[1] = 9;
            return q[1];
        });
    });
    EXPECT_EQ(mp, 9);
    EXPECT_EQ(runs, 4);
    // A plain result is given as it is.
    EXPECT_EQ(PP::withPrimArrayContents(PP::primArrayFromList<Int>(std::vector<Int>{1, 2}), [](const Int* q) { return q[1]; }), 2);
}

namespace {
namespace T = qz::Control::Monad::Trans;
using IdIO = T::Identity::IdentityTm<IOm>;
// The holds on an array besides the one this test keeps to watch it.
std::uint32_t others(const BA::ByteArray& watch) { return watch.object()->rcCount() - 1; }
} // namespace

// An action of a primitive monad that a call does not run (IdentityT over IO) comes back
// unrun; it holds the array until it has run, so it reads live memory whenever it runs, and
// the hold ends with the action.
TEST(ScopedActions, AnActionOfAnotherMonadHoldsTheArray) {
    const BA::ByteArray watch = BA::byteArrayFromList<Word8>({1, 2, 3, 42});
    int runs = 0;
    auto read3 = [&runs](const std::byte* q) {
        return T::Identity::IdentityT<IOm, int>{IO<int>([&runs, q] { return ++runs, static_cast<int>(q[3]); })};
    };
    {
        auto act = BA::withByteArrayContents(BA::ByteArray(watch), read3);
        static_assert(std::is_same_v<decltype(act), T::Identity::IdentityT<IOm, int>>);
        EXPECT_EQ(runs, 0);
        EXPECT_GE(others(watch), 1u);
        EXPECT_EQ(T::Identity::runIdentityT(act)(), 42);
        EXPECT_EQ(T::Identity::runIdentityT(act)(), 42);
        EXPECT_EQ(runs, 2);
    }
    EXPECT_EQ(others(watch), 0u);
    {
        auto act = BA::withMutableByteArrayContents(BA::unsafeThawByteArray(watch), [](std::byte* q) {
            return T::Identity::IdentityT<IOm, int>{IO<int>([q] { return static_cast<int>(q[2]); })};
        });
        EXPECT_GE(others(watch), 1u);
        EXPECT_EQ(T::Identity::runIdentityT(act)(), 3);
    }
    EXPECT_EQ(others(watch), 0u);
    // A monad that is not a base one (StateT over IO) holds it the same way.
    {
        using St = T::State::Strict::StateTm<int, IOm>;
        auto act = BA::withByteArrayContents(BA::ByteArray(watch), [](const std::byte* q) {
            return qz::Control::Monad::Primitive::primitive<St>([q] { return static_cast<int>(q[0]); });
        });
        EXPECT_GE(others(watch), 1u);
        EXPECT_EQ(T::State::Strict::runStateT(act, 10)().first.force(), 1);
    }
    EXPECT_EQ(others(watch), 0u);

    const PP::PrimArray<Int> pwatch = PP::primArrayFromList<Int>(std::vector<Int>{7, 8});
    const BA::ByteArray pbytes = PP::primArrayToByteArray(pwatch);
    {
        auto act = PP::withPrimArrayContents(PP::PrimArray<Int>(pwatch), [](const Int* q) {
            return T::Identity::IdentityT<IOm, Int>{IO<Int>([q] { return q[1]; })};
        });
        EXPECT_GE(others(pbytes), 2u); // pwatch and the action
        EXPECT_EQ(T::Identity::runIdentityT(act)(), 8);
        auto mact = PP::withMutablePrimArrayContents(PP::unsafeThawPrimArray(pwatch), [](Int* q) {
            return T::Identity::IdentityT<IOm, Int>{IO<Int>([q] { return q[0]; })};
        });
        EXPECT_EQ(T::Identity::runIdentityT(mact)(), 7);
    }
    EXPECT_EQ(others(pbytes), 1u); // pwatch
}

// The forms with the monad named first give its action, which runs f's action while the
// array is held.
TEST(ScopedActions, MonadFirstFormsGiveTheMonadsAction) {
    const BA::ByteArray watch = BA::byteArrayFromList<Word8>({9, 8, 7});
    {
        IO<int> act = BA::withByteArrayContents<IOm>(BA::ByteArray(watch), [](const std::byte* q) {
            return IO<int>([q] { return static_cast<int>(q[1]); });
        });
        EXPECT_GE(others(watch), 1u);
        EXPECT_EQ(act(), 8);
        auto st = BA::withMutableByteArrayContents<STm>(BA::unsafeThawByteArray(watch), [](std::byte* q) {
            return ST<int>{[q] { return static_cast<int>(q[2]); }};
        });
        EXPECT_EQ(runST(st), 7);
        auto idt = BA::withByteArrayContents<IdIO>(BA::ByteArray(watch), [](const std::byte* q) {
            return T::Identity::IdentityT<IOm, int>{IO<int>([q] { return static_cast<int>(q[0]); })};
        });
        EXPECT_EQ(T::Identity::runIdentityT(idt)(), 9);
    }
    EXPECT_EQ(others(watch), 0u);
    const PP::PrimArray<Int> pwatch = PP::primArrayFromList<Int>(std::vector<Int>{4, 5});
    IO<Int> pact = PP::withPrimArrayContents<IOm>(PP::PrimArray<Int>(pwatch), [](const Int* q) { return IO<Int>([q] { return q[0] + q[1]; }); });
    EXPECT_EQ(pact(), 9);
    auto mact = PP::withMutablePrimArrayContents<IdIO>(PP::unsafeThawPrimArray(pwatch), [](Int* q) {
        return T::Identity::IdentityT<IOm, Int>{IO<Int>([q] { return q[1] * 2; })};
    });
    EXPECT_EQ(T::Identity::runIdentityT(mact)(), 10);
}

// The function handed to a builder may give the state-thread action that fills the array:
// the action runs, once, before the array is frozen.
TEST(ScopedActions, BuildersRunTheFillingAction) {
    namespace PA = qz::Data::Primitive::Array;
    namespace PS = qz::Data::Primitive::SmallArray;
    int runs = 0;
    auto a = PA::createArray<int>(3, 0, [&runs](const PA::MutableArray<int>& m) {
        return ST<Unit>{[&runs, m] { return ++runs, PA::writeArray(m, 0, 5), unit; }};
    });
    EXPECT_EQ(PA::indexArray(a, 0), 5);
    EXPECT_EQ(PA::indexArray(a, 1), 0);
    auto s = PS::createSmallArray<int>(2, 1, [&runs](const PS::SmallMutableArray<int>& m) {
        return ST<Unit>{[&runs, m] { return ++runs, PS::writeSmallArray(m, 1, 6), unit; }};
    });
    EXPECT_EQ(PS::indexSmallArray(s, 1), 6);
    auto b = BA::createByteArray(2, [&runs](const BA::MutableByteArray& m) {
        return ST<Unit>{[&runs, m] { return ++runs, BA::writeByteArray<Word8>(m, 0, 9), unit; }};
    });
    EXPECT_EQ(BA::indexByteArray<Word8>(b, 0), 9);
    auto p = PP::createPrimArray<Int>(2, [&runs](const PP::MutablePrimArray<Int>& m) {
        return ST<Unit>{[&runs, m] { return ++runs, PP::writePrimArray<Int>(m, 1, 7), PP::writePrimArray<Int>(m, 0, 3), unit; }};
    });
    EXPECT_EQ(PP::primArrayToList(p), (std::vector<Int>{3, 7}));
    EXPECT_EQ(runs, 4);
    // A lazy state-thread action runs too; a function that fills the array itself still works.
    auto lz = PA::createArray<int>(1, 0, [](const PA::MutableArray<int>& m) { return LazyST<Unit>{[m] { return PA::writeArray(m, 0, 8), unit; }}; });
    EXPECT_EQ(PA::indexArray(lz, 0), 8);
    auto direct = PP::createPrimArray<Int>(1, [](const PP::MutablePrimArray<Int>& m) { PP::writePrimArray<Int>(m, 0, 4); });
    EXPECT_EQ(PP::indexPrimArray(direct, 0), 4);
}

} // namespace scoped_actions_test_cpp
