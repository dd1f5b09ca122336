/*
 * Runs the primitive, boxed and unboxed vectors through their unchecked basicUnsafe operations and
 * the checked ones built on them. Errors are compared word for word by two helpers that run a
 * callable and expect qz::ErrorCall; the second also examines the call stack. Much of the rest is
 * about aliasing: slices, freezing and thawing share storage, so a write through one handle is
 * read back through another. The tests build their own vectors and do not depend on each other's
 * order.
 */
#include "Data/Vector.hpp"
#include "Data/Vector/Unboxed.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "qz/Exception.hpp"

namespace U = qz::Data::Vector::Unboxed;
namespace P = qz::Data::Vector::Primitive;
namespace B = qz::Data::Vector;
using qz::Int;

namespace {
// Only ErrorCall is caught; another exception type leaves the helper and fails the test through
// the framework. A callable that returns normally is recorded as a failure, and the test goes on.
void expectError(const std::function<void()>& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), message);
    }
}
} // namespace

TEST(Primitive, AllocationErrors) {
    expectError([] { P::MVector<double>::basicUnsafeNew(-1); }, "Primitive.basicUnsafeNew: negative length: -1");
    // 2^60 doubles of 8 bytes would need 2^63 bytes, one more than Int can hold.
    expectError([] { P::MVector<double>::basicUnsafeNew(1152921504606846976); },
                "Primitive.basicUnsafeNew: length too large: 1152921504606846976");
    EXPECT_EQ(P::MVector<double>::basicUnsafeNew(0).basicLength(), 0);
    // The boxed vector reports its length errors under the Primitive name as well.
    expectError([] { B::MVector<std::string>::basicUnsafeNew(-3); }, "Primitive.basicUnsafeNew: negative length: -3");
}

// The message and the one-frame call stack ("error", called in the vector library) of a length
// error.
void expectLengthError(const std::function<void()>& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), message);
        const auto frames = e.callStack().getCallStack();
        // Must be the fatal form: it returns from the helper, so frames[0] below is not read from
        // an empty list.
        ASSERT_EQ(frames.size(), 1u) << message;
        EXPECT_EQ(frames[0].first, "error");
        // Searching for a part of the path keeps the check independent of the directory the build
        // runs in.
        EXPECT_NE(frames[0].second.srcLocFile.find("Data/Vector"), std::string::npos) << frames[0].second.srcLocFile;
    }
}

TEST(Primitive, LengthErrorsCarryTheAllocationCallStack) {
    expectLengthError([] { P::MVector<double>::basicUnsafeNew(-1); }, "Primitive.basicUnsafeNew: negative length: -1");
    // The length has to be refused before any filling starts, with the same text as a plain
    // allocation.
    expectLengthError([] { P::MVector<double>::basicUnsafeReplicate(1152921504606846976, 0.5); },
                      "Primitive.basicUnsafeNew: length too large: 1152921504606846976");
    expectLengthError([] { B::MVector<std::string>::basicUnsafeReplicate(-2, "x"); },
                      "Primitive.basicUnsafeNew: negative length: -2");
}

TEST(Primitive, GrowChecksTheNewLength) {
    const Int maxInt = std::numeric_limits<Int>::max();
    const auto mv = P::MVector<double>::basicUnsafeReplicate(3, 2.5);
    // 3 + (2^63 - 1) is past every machine integer: the exact sum, not a wrapped negative one.
    expectLengthError([&] { mv.basicUnsafeGrow(maxInt); }, "Primitive.basicUnsafeNew: length too large: 9223372036854775810");
    expectLengthError([&] { mv.basicUnsafeGrow(1152921504606846973); },
                      "Primitive.basicUnsafeNew: length too large: 1152921504606846976");
    // The message names the resulting length, 3 - 4 = -1, and not the amount passed in.
    expectLengthError([&] { mv.basicUnsafeGrow(-4); }, "Primitive.basicUnsafeNew: negative length: -1");
    const auto same = mv.basicUnsafeGrow(0);
    EXPECT_EQ(same.basicLength(), 3);
    EXPECT_EQ(same.basicUnsafeRead(2), 2.5);
    // The boxed vector: the same checks, its own element size.
    const auto bv = B::MVector<std::string>::basicUnsafeReplicate(2, "ab");
    // 2 + (2^63 - 2) is exactly 2^63, the first sum that no longer fits Int.
    expectLengthError([&] { bv.basicUnsafeGrow(maxInt - 1); }, "Primitive.basicUnsafeNew: length too large: 9223372036854775808");
    expectLengthError([&] { bv.basicUnsafeGrow(-3); }, "Primitive.basicUnsafeNew: negative length: -1");
    const auto bigger = bv.basicUnsafeGrow(1);
    EXPECT_EQ(bigger.basicLength(), 3);
    EXPECT_EQ(bigger.basicUnsafeRead(1), "ab");
    // A struct of arrays checks each component's length.
    const auto pairs = U::MVector<std::pair<double, double>>::basicUnsafeNew(1);
    // Growing a pair vector grows its components in turn, so the error comes from the first one: 1
    // + (2^63 - 1) = 2^63.
    expectLengthError([&] { pairs.basicUnsafeGrow(maxInt); }, "Primitive.basicUnsafeNew: length too large: 9223372036854775808");
}

TEST(Primitive, SlicesShareAndFreezeInPlace) {
    auto mv = P::MVector<double>::basicUnsafeReplicate(6, 1.5);
    const auto s = mv.basicUnsafeSlice(2, 3);
    // Index 0 of the slice is index 2 of the whole vector.
    s.basicUnsafeWrite(0, -2.0);
    EXPECT_EQ(mv.basicUnsafeRead(2), -2.0);
    const auto v = P::Vector<double>::basicUnsafeFreeze(mv);
    // Freezing makes no copy, so this late write shows up in the frozen vector; code that needs v
    // to stay constant must stop writing to mv once it is frozen.
    mv.basicUnsafeWrite(5, 9.0);
    EXPECT_EQ(v.index(5), 9.0);
    expectError([&] { v.index(6); }, "index out of bounds (6,6)");
    // The numbers are the start, the requested length and the length of the vector.
    expectError([&] { v.slice(1, -1); }, "Data.Vector.Generic.slice: invalid slice (1,-1,6)");
    EXPECT_EQ(v.slice(1, 2).toList(), (std::vector<double>{1.5, -2.0}));
    EXPECT_EQ(P::Vector<double>::fromList({1, 2, 3}).toList(), (std::vector<double>{1, 2, 3}));
}

TEST(Unboxed, PairsAreStructOfArrays) {
    using MV = U::MVector<std::pair<double, double>>;
    // A pair is accepted because the components are picked with std::get, but reads give back a
    // std::tuple, hence make_tuple in the comparisons.
    auto mv = MV::basicUnsafeReplicate(3, std::pair{1.0, 2.0});
    for (Int i = 0; i < 3; ++i) EXPECT_EQ(mv.basicUnsafeRead(i), std::make_tuple(1.0, 2.0));
    // Indices 0 to 1 and 1 to 2 share index 1; in the next check 0 and 1 to 2 only touch, which is
    // no overlap.
    EXPECT_TRUE(mv.basicUnsafeSlice(0, 2).basicOverlaps(mv.basicUnsafeSlice(1, 2)));
    EXPECT_FALSE(mv.basicUnsafeSlice(0, 1).basicOverlaps(mv.basicUnsafeSlice(1, 2)));
    EXPECT_FALSE(mv.basicOverlaps(MV::basicUnsafeNew(3)));
    const auto grown = mv.basicUnsafeGrow(2);
    EXPECT_EQ(grown.basicLength(), 5);
    EXPECT_EQ(grown.basicUnsafeRead(2), std::make_tuple(1.0, 2.0));
    // The lengths, 3 and 5, are compared before overlap is tested, so this is the error seen.
    expectError([&] { U::copy(mv, grown); }, "length mismatch");
    expectError([&] { U::read(mv, 3); }, "index out of bounds (3,3)");
}

TEST(Unboxed, MoveBetweenOverlappingSlices) {
    using MV = U::MVector<std::tuple<double, double, double>>;
    auto mv = MV::basicUnsafeNew(6);
    for (Int i = 0; i < 6; ++i) mv.basicUnsafeWrite(i, std::tuple{double(i), double(10 * i), double(-i)});
    // Source 0 to 3 and target 1 to 4 overlap, which copy would refuse. The move must act as if
    // the source were read first: index 4 ends as (3, 30, -3), where a plain ascending loop would
    // spread element 0 over the whole target.
    U::move(mv.basicUnsafeSlice(1, 4), mv.basicUnsafeSlice(0, 4));
    for (Int i = 1; i < 5; ++i) EXPECT_EQ(mv.basicUnsafeRead(i), std::make_tuple(double(i - 1), double(10 * (i - 1)), double(1 - i)));
    mv.basicInitialize();
    EXPECT_EQ(mv.basicUnsafeRead(3), std::make_tuple(0.0, 0.0, 0.0));
}

TEST(Boxed, SlicesAndTables) {
    auto v = B::Vector<std::string>::fromList({"a", "b", "c"});
    EXPECT_EQ(v.slice(1, 2).index(1), "c");
    using Table = qz::Data::Vector::Generic::VectorInstance<B::Vector<std::string>>;
    EXPECT_EQ(Table::basicUnsafeIndexM(v, 0).unBox, "a");
    // Thawing through the table shares the elements too, so the write to mv changes v.
    auto mv = Table::basicUnsafeThaw(v);
    mv.basicUnsafeWrite(0, "z");
    EXPECT_EQ(v.index(0), "z");
}

#include "Data/Vector/Show.hpp"
#include "qz/Utf8.hpp"

namespace vector_test_cpp {

TEST(Show, ListForm) {
    EXPECT_EQ(qz::toUtf8(qz::show(P::Vector<double>::fromList({1, -2.5}))), "[1.0,-2.5]");
    EXPECT_EQ(qz::toUtf8(qz::show(P::Vector<double>())), "[]");
    // Only the sliced part is rendered, without the 3 before it.
    EXPECT_EQ(qz::toUtf8(qz::show(B::Vector<Int>::fromList({3, -4}).slice(1, 1))), "[-4]");
}

}  // namespace vector_test_cpp
