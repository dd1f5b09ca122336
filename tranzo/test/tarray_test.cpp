/*
 * Exercises transactional arrays through the mutable-array interface, both inside transactions and
 * directly in input/output. Arrays are created over inclusive bounds, read and written by index,
 * and then checked for rollback, wake-up of blocked readers, equality, deferred elements and
 * concurrent updates. Calls without a monad argument run inside atomically, while those given IOm
 * stand alone. A small index type with a deliberately negative range size provokes the creation
 * error, and its index instance sits between two openings of the test namespace.
 */
#include "Control/Concurrent/STM/TArray.hpp"
#include "Threads.hpp"

#include "Data/Array/MArray.hpp"
#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <compare>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace tarray_test_cpp {

using namespace qz;
using namespace tranzo_test;
using qz::Control::Concurrent::STM::TArray::TArray;
namespace MA = qz::Data::Array::MArray;

namespace {

// An index type whose ranges claim a negative size.
struct Odd {
    Int v;
    [[maybe_unused]] friend auto operator<=>(const Odd&, const Odd&) = default;
};

using qz_test::errorOf;

} // namespace

} // namespace tarray_test_cpp

// A specialization has to be declared in a namespace that encloses the primary template, so the
// test namespace is closed before it and reopened after it. It must also come before the first use
// of the instance with this index type.
template <>
struct qz::Data::Ix::IxInstance<tarray_test_cpp::Odd> {
    static std::vector<tarray_test_cpp::Odd> range(const Bounds<tarray_test_cpp::Odd>&) {
        return {};
    }
    static Int index(const Bounds<tarray_test_cpp::Odd>&, const tarray_test_cpp::Odd& i) {
        return i.v;
    }
    static Int unsafeIndex(const Bounds<tarray_test_cpp::Odd>&, const tarray_test_cpp::Odd& i) {
        return i.v;
    }
    static bool inRange(const Bounds<tarray_test_cpp::Odd>&, const tarray_test_cpp::Odd&) {
        return false;
    }
    // The bounds are ignored and the size is negative whatever they are. Both creation paths,
    // newArray and newTArray, are expected to answer it with "Negative range size" instead of
    // making an array.
    static Int rangeSize(const Bounds<tarray_test_cpp::Odd>&) { return -1; }
};

namespace tarray_test_cpp {

TEST(TArray, TransactionalAccess) {
    using A = TArray<Int, std::string>;
    // Bounds are inclusive at both ends, so {1, 4} gives the indices 1, 2, 3 and 4, hence four
    // elements.
    A a = atomically([] { return MA::newArray<A>({1, 4}, std::string("init")); });
    EXPECT_EQ(MA::getNumElements(a), 4);
    EXPECT_EQ(MA::getBounds(a), (std::pair<Int, Int>{1, 4}));
    // The read and the write share one transaction, so element 2 becomes "init+" from the value
    // element 1 has at commit.
    atomically([&] { MA::writeArray(a, 2, MA::readArray(a, 1) + "+"); });
    EXPECT_EQ(atomically([&] { return MA::getElems(a); }), (std::vector<std::string>{"init", "init+", "init", "init"}));
    // A failed transaction leaves the elements as they were.
    EXPECT_THROW(atomically([&] {
                     MA::writeArray(a, 3, std::string("lost"));
                     // Throwing after the write is what makes this a rollback test: the pending
                     // "lost" in element 3 must be discarded while the exception still reaches the
                     // caller.
                     throwSTM(std::runtime_error("abort"));
                 }),
                 std::runtime_error);
    EXPECT_EQ(atomically([&] { return MA::readArray(a, 3); }), "init");
    // Indices are checked by the mutable array interface.
    EXPECT_EQ(errorOf([&] { atomically([&] { return MA::readArray(a, 5); }); }).rfind("Ix{", 0), 0u);

    // Unwritten elements raise when read; a write fills them.
    A b = atomically([] { return MA::newArray_<A>({0, 1}); });
    EXPECT_EQ(errorOf([&] { atomically([&] { return MA::readArray(b, 0); }); }), "MArray: undefined array element");
    atomically([&] { MA::writeArray(b, 0, std::string("x")); });
    EXPECT_EQ(atomically([&] { return MA::readArray(b, 0); }), "x");

    // A reader blocked on one element wakes when it changes.
    auto waiter = runAsync([&] {
        return atomically([&] {
            std::string s = MA::readArray(a, 4);
            // retry abandons the attempt and waits for a change to something it has read. Only
            // element 4 is read here, so only a new value there can let the waiter finish.
            if (s == "init") retry();
            return s;
        });
    });
    // This write cannot satisfy the waiter, whose condition looks at element 4 alone. If the
    // waiter starts only after both writes, it sees "changed" at once, so the expected result does
    // not depend on timing.
    atomically([&] { MA::writeArray(a, 1, std::string("other")); });
    atomically([&] { MA::writeArray(a, 4, std::string("changed")); });
    ASSERT_TRUE(finishes(waiter));
    EXPECT_EQ(waiter.get(), "changed");
}

TEST(TArray, InputOutputAccess) {
    using A = TArray<Int, int>;
    A a = MA::newArray<A, IOm>({0, 2}, 7);
    MA::writeArray<IOm>(a, 1, 8);
    EXPECT_EQ(MA::readArray<IOm>(a, 1), 8);
    EXPECT_EQ(MA::getElems<IOm>(a), (std::vector<int>{7, 8, 7}));
    EXPECT_EQ(atomically([&] { return MA::readArray(a, 1); }), 8); // the IO write committed
}

TEST(TArray, EqualityAndBounds) {
    using A = TArray<Int, int>;
    // An upper bound below the lower one is an empty range, not an error, so {1, 0} and {5, 2}
    // both hold zero elements even though their bounds and initial values differ.
    A empty1 = MA::newArray<A, IOm>({1, 0}, 0);
    A empty2 = MA::newArray<A, IOm>({5, 2}, 3);
    EXPECT_EQ(MA::getNumElements<IOm>(empty1), 0);
    EXPECT_TRUE(empty1 == empty2); // every empty array is equal to every other
    A x = MA::newArray<A, IOm>({0, 3}, 1);
    A y = MA::newArray<A, IOm>({0, 3}, 1);
    EXPECT_TRUE(x == x);
    // Same bounds and same contents are not enough: non-empty arrays are equal only when they are
    // the same array.
    EXPECT_FALSE(x == y);
    EXPECT_FALSE(x == empty1);
    EXPECT_FALSE(empty1 == x);

    using O = TArray<Odd, int>;
    EXPECT_EQ(errorOf([] { MA::newArray<O, IOm>({Odd{0}, Odd{1}}, 0); }), "Negative range size");
}

// With deferred elements the unwritten element is a value: the read succeeds, in a transaction
// or in input/output, and only forcing what it returned raises.
TEST(TArray, UnwrittenDeferredElementsFailOnlyWhenForced) {
    namespace AB = qz::Data::Array::Base;
    using L = Lazy<int>;
    using A = TArray<Int, L>;
    struct Case {
        const char* name;
        // Creation and reading are wrapped in a function so that both run inside the loop's
        // no-throw check, not while the table is being built.
        std::function<L()> read;
    };
    const Case cases[] = {
        {"newArray_ in STM", [] {
             A a = atomically([] { return MA::newArray_<A>({0, 1}); });
             return atomically([&] { return MA::readArray(a, 0); });
         }},
        {"unsafeNewArray_ in STM", [] {
             A a = atomically([] { return AB::unsafeNewArray_<A>({0, 1}); });
             return atomically([&] { return AB::unsafeRead(a, 1); });
         }},
        {"newArray with arrEleBottom", [] {
             A a = atomically([] { return MA::newArray<A>({0, 1}, AB::arrEleBottom); });
             return atomically([&] { return MA::readArray(a, 1); });
         }},
        {"newArray_ in IO", [] { return MA::readArray<IOm>(MA::newArray_<A, IOm>({0, 1}), 1); }},
        {"getElems in IO", [] { return MA::getElems<IOm>(MA::newArray_<A, IOm>({0, 1})).at(0); }},
    };
    for (const Case& c : cases) {
        // Starting from an already evaluated 0 gives the later check its force: isEvaluated() can
        // be false only if the read really replaced this value.
        L x = L::ready(0);
        ASSERT_NO_THROW(x = c.read()) << c.name;
        EXPECT_FALSE(x.isEvaluated()) << c.name;
        EXPECT_EQ(errorOf([&] { x.force(); }), "MArray: undefined array element") << c.name;
    }
    // A write replaces it with the written value.
    A a = MA::newArray_<A, IOm>({0, 1});
    MA::writeArray<IOm>(a, 0, L::ready(3));
    EXPECT_EQ(MA::readArray<IOm>(a, 0).force(), 3);
}

// The creation operation takes a plain initial value and deduces the element type from it; a
// deferred initial value that fails is stored as it is and fails only when forced.
TEST(TArray, NewTArrayTakesThePlainInitialValue) {
    using qz::Control::Concurrent::STM::TArray::newTArray;
    // The long literal fixes the element type, and the explicit pair fixes the index type. Bounds
    // 0 to 3 give the four elements compared below.
    auto a = newTArray(std::pair<Int, Int>(0, 3), 4L);
    static_assert(std::is_same_v<decltype(a), TArray<Int, long>>);
    EXPECT_EQ(MA::getElems<IOm>(a), std::vector<long>(4, 4L));
    EXPECT_FALSE(a == newTArray(std::pair<Int, Int>(0, 3), 4L));

    Lazy<int> failing([]() -> int { throw ErrorCall("initial"); });
    auto d = newTArray(std::pair<Int, Int>(1, 2), failing);
    // The read stands outside errorOf, so an exception raised here, before force(), would fail the
    // test.
    Lazy<int> x = MA::readArray<IOm>(d, 2);
    EXPECT_EQ(errorOf([&] { x.force(); }), "initial");

    auto empty = newTArray(std::pair<Int, Int>(1, 0), std::string("e"));
    EXPECT_EQ(MA::getNumElements<IOm>(empty), 0);
    EXPECT_EQ(errorOf([] { newTArray(std::pair<Odd, Odd>(Odd{0}, Odd{1}), 0); }), "Negative range size");
}

TEST(TArray, DisjointElementsCommitConcurrently) {
    using A = TArray<Int, long>;
    A a = MA::newArray<A, IOm>({0, 7}, 0L);
    std::vector<std::thread> ts;
    for (int t = 0; t < 8; ++t)
        ts.emplace_back([&, t] {
            // Each thread increments only the element with its own number, and t is captured by
            // value because the loop goes on changing it. The read and write form one transaction,
            // so after 500 rounds every element must be exactly 500; a lost update would leave a
            // smaller count.
            for (int i = 0; i < 500; ++i)
                atomically([&] { MA::writeArray(a, Int{t}, MA::readArray(a, Int{t}) + 1); });
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(MA::getElems<IOm>(a), std::vector<long>(8, 500));
}

} // namespace tarray_test_cpp
