// Counting and offset checks, the shared failures, and the defaults of the mutable class.
#include "Data/Array/Base.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace classes_test_cpp {

using namespace qz;
using namespace qz::Data::Array::Base;

namespace {

// An index type whose class answers what the test wants, to reach the checks behind it.
struct Odd {
    Int v;
    [[maybe_unused]] friend auto operator<=>(const Odd&, const Odd&) = default;
};

Int oddRangeSize = 3;
Int oddIndex = 0;

} // namespace

} // namespace classes_test_cpp

template <>
struct qz::Data::Ix::IxInstance<classes_test_cpp::Odd> {
    static std::vector<classes_test_cpp::Odd> range(const Bounds<classes_test_cpp::Odd>&) {
        return {classes_test_cpp::Odd{0}, classes_test_cpp::Odd{1}, classes_test_cpp::Odd{2}};
    }
    static Int index(const Bounds<classes_test_cpp::Odd>&, const classes_test_cpp::Odd&) {
        return classes_test_cpp::oddIndex;
    }
    static Int unsafeIndex(const Bounds<classes_test_cpp::Odd>&, const classes_test_cpp::Odd&) {
        return classes_test_cpp::oddIndex;
    }
    static bool inRange(const Bounds<classes_test_cpp::Odd>&, const classes_test_cpp::Odd&) {
        return true;
    }
    static Int rangeSize(const Bounds<classes_test_cpp::Odd>&) {
        return classes_test_cpp::oddRangeSize;
    }
};

namespace classes_test_cpp {

namespace {

struct Caught {
    std::string message;
    CallStack stack;
};
template <class F>
Caught catchError(F&& f) {
    try {
        f();
    } catch (const ErrorCall& e) {
        return {e.message(), e.callStack()};
    }
    return {"<no error>", {}};
}

void expectModuleFrame(const CallStack& cs) {
    auto frames = cs.getCallStack();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].first, "error");
    EXPECT_EQ(frames[0].second.srcLocModule, "Data.Array.Base");
}

} // namespace

TEST(Classes, SafeRangeSize) {
    EXPECT_EQ(safeRangeSize<Int>({1, 0}), 0);
    EXPECT_EQ(safeRangeSize<Int>({0, 9}), 10);
    oddRangeSize = -1;
    Caught c = catchError([] { safeRangeSize<Odd>({Odd{0}, Odd{0}}); });
    EXPECT_EQ(c.message, "Negative range size");
    expectModuleFrame(c.stack);
    oddRangeSize = 3;
}

TEST(Classes, SafeIndexChecksTheIndexClassThenTheCount) {
    EXPECT_EQ(safeIndex<Int>({0, 9}, 10, 9), 9);
    // The class accepts 5, the count 3 does not.
    Caught c = catchError([] { safeIndex<Int>({0, 9}, 3, 5); });
    EXPECT_EQ(c.message, "Error in array index; 5 not in range [0..3)");
    expectModuleFrame(c.stack);
    // The class's own check runs first.
    EXPECT_EQ(catchError([] { safeIndex<Int>({0, 2}, 3, 7); }).message, "Ix{Int}.index: Index (7) out of range ((0,2))");
    // A class answering a negative offset: the sign is shown.
    oddIndex = -1;
    EXPECT_EQ(catchError([] { safeIndex<Odd>({Odd{0}, Odd{2}}, 3, Odd{1}); }).message,
              "Error in array index; -1 not in range [0..3)");
    // A negative count refuses every offset.
    oddIndex = 0;
    EXPECT_EQ(catchError([] { safeIndex<Odd>({Odd{0}, Odd{2}}, -2, Odd{1}); }).message,
              "Error in array index; 0 not in range [0..-2)");
}

TEST(Classes, UndefinedElementAndOverflowMessages) {
    Caught c = catchError([] { arrEleBottomError(); });
    EXPECT_EQ(c.message, "MArray: undefined array element");
    expectModuleFrame(c.stack);
    c = catchError([] { safe_scale(4, 2305843009213693952); });
    EXPECT_EQ(c.message, "Data.Array.Base.safe_scale: Overflow; scale: 4, n: 2305843009213693952");
    expectModuleFrame(c.stack);
    // The runtime library's own negative-range failure carries no stack.
    c = catchError([] { negRange(); });
    EXPECT_EQ(c.message, "Negative range size");
    EXPECT_TRUE(c.stack.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// A mutable array type that gives only unsafeNewArray_ and records what the defaults do.

namespace {

struct Log {
    std::vector<std::string> events;
};
Log logged;

template <class I, class E>
struct LogArray {
    using index_type = I;
    using element_type = E;
    Bounds<I> b;
    std::shared_ptr<std::vector<std::optional<E>>> v;
};

// The monad the array is used in. Effects here are direct, so it is the identity monad: it
// picks the instance and is a monad as the class asks of it.
struct LogMonad {
    template <class A>
    using apply = A;
    template <class A>
    static std::decay_t<A> pure(A&& x) {
        return std::forward<A>(x);
    }
    template <class A, class K>
    static auto bind(A x, K&& k) {
        return k(std::move(x));
    }
};
// A tag that is no monad at all.
struct NotAMonad {};

} // namespace

} // namespace classes_test_cpp

template <class I, class E>
struct qz::Data::Array::Base::MArrayInstance<classes_test_cpp::LogArray<I, E>,
                                             classes_test_cpp::LogMonad>
    : MArrayDefaults<classes_test_cpp::LogArray<I, E>, classes_test_cpp::LogMonad> {
    using A = classes_test_cpp::LogArray<I, E>;
    using MArrayDefaults<A, classes_test_cpp::LogMonad>::newArray;
    static Bounds<I> getBounds(const A& a) { return a.b; }
    static Int getNumElements(const A& a) { return static_cast<Int>(a.v->size()); }
    static A unsafeNewArray_(const Bounds<I>& b) {
        classes_test_cpp::logged.events.push_back("alloc");
        return A{b, std::make_shared<std::vector<std::optional<E>>>(static_cast<std::size_t>(qz::Data::Ix::rangeSize(b)))};
    }
    static A newArray(const Bounds<I>& b, ArrEleBottom) { return unsafeNewArray_(b); }
    static E unsafeRead(const A& a, Int k) {
        const auto& s = (*a.v)[static_cast<std::size_t>(k)];
        if (!s) arrEleBottomError();
        return *s;
    }
    static void unsafeWrite(const A& a, Int k, const E& x) {
        classes_test_cpp::logged.events.push_back("write " + std::to_string(k));
        (*a.v)[static_cast<std::size_t>(k)] = x;
    }
};

// The same instance table under a tag that is no monad.
template <class I, class E>
struct qz::Data::Array::Base::MArrayInstance<classes_test_cpp::LogArray<I, E>, classes_test_cpp::NotAMonad>
    : qz::Data::Array::Base::MArrayInstance<classes_test_cpp::LogArray<I, E>, classes_test_cpp::LogMonad> {};

namespace classes_test_cpp {

// Monad is the mutable class's superclass: a table under a tag that is no monad makes no
// instance.
TEST(Classes, MutableArraysLiveInAMonad) {
    EXPECT_TRUE((qz::Monad<LogMonad>));
    EXPECT_TRUE((MArray<LogArray<Int, int>, LogMonad>));
    EXPECT_FALSE((MArray<LogArray<Int, int>, NotAMonad>));
    EXPECT_TRUE((MArray<STUArray<Int, Int>, STm>));
    EXPECT_TRUE((MArray<STArray<Int, Int>, LazySTm>));
    EXPECT_TRUE((MArray<IOArray<Int, Int>, IOm>));
}

TEST(Classes, DefaultNewArrayAllocatesThenWritesInOrder) {
    using A = LogArray<Int, int>;
    logged.events.clear();
    A a = newArray<A, LogMonad>({0, 2}, 7);
    EXPECT_EQ(logged.events, (std::vector<std::string>{"alloc", "write 0", "write 1", "write 2"}));
    EXPECT_EQ(getElems<LogMonad>(a), (std::vector<int>{7, 7, 7}));

    using B = LogArray<Odd, int>;
    logged.events.clear();
    oddRangeSize = -4;
    EXPECT_EQ(catchError([] { newArray<B, LogMonad>({Odd{0}, Odd{1}}, 1); }).message, "Negative range size");
    EXPECT_TRUE(logged.events.empty());
    oddRangeSize = 3;

    // newArray_ fills with the unwritten element: reading works, using it fails.
    A u = newArray_<A, LogMonad>({1, 2});
    EXPECT_EQ(catchError([&] { readArray<LogMonad>(u, 1); }).message, "MArray: undefined array element");
    writeArray<LogMonad>(u, 1, 5);
    EXPECT_EQ(readArray<LogMonad>(u, 1), 5);
}

} // namespace classes_test_cpp
