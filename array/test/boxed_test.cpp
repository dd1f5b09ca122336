// Boxed mutable arrays, the state-thread builders, and the class defaults they back.
#include "Data/Array/Base.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace boxed_test_cpp {

using namespace qz;
using namespace qz::Data::Array::Base;

namespace {

// The same message can come from two different checks, so the presence of a call stack is kept as
// well to tell them apart.
struct Caught {
    std::string message;
    bool hasStack = false;
};
// Handles ErrorCall alone; an exception of another type passes through and fails the calling test.
template <class F>
Caught catchError(F&& f) {
    try {
        f();
    } catch (const ErrorCall& e) {
        return {e.message(), !e.callStack().isEmpty()};
    }
    // Names no stack flag, so hasStack keeps its default of false.
    return {"<no error>"};
}

// Index type whose instance below claims a range size of -1 whatever the bounds are, which drives
// the array constructors into their negative-size failures.
struct Neg {
    Int v;
    [[maybe_unused]] friend auto operator<=>(const Neg&, const Neg&) = default;
};

using Str = std::string;
using StrPairs = std::vector<std::pair<Int, Str>>;

} // namespace

} // namespace boxed_test_cpp

// The specialization has to stand outside the test namespace and ahead of the first use of Neg as
// an index, which is why the namespace is closed and reopened around it.
template <>
struct qz::Data::Ix::IxInstance<boxed_test_cpp::Neg>
    : qz::Data::Ix::IxDefaults<boxed_test_cpp::Neg> {
    static std::vector<boxed_test_cpp::Neg> range(const Bounds<boxed_test_cpp::Neg>&) { return {}; }
    static Int unsafeIndex(const Bounds<boxed_test_cpp::Neg>&, const boxed_test_cpp::Neg& i) {
        return i.v;
    }
    static bool inRange(const Bounds<boxed_test_cpp::Neg>&, const boxed_test_cpp::Neg&) {
        return true;
    }
    static Int rangeSize(const Bounds<boxed_test_cpp::Neg>&) { return -1; }
};

namespace boxed_test_cpp {

TEST(Boxed, UnwrittenSlotsAndTheRuntimeLibrarysNegativeRange) {
    // Allocation succeeds without any element value; the failure belongs to the read of a slot
    // that has not been written.
    auto a = newArray_<STArray<Int, Str>>({1, 3});
    EXPECT_EQ(getNumElements(a), 3);
    for (Int i = 1; i <= 3; ++i) EXPECT_EQ(catchError([&] { readArray(a, i); }).message, "MArray: undefined array element");
    writeArray(a, 2, Str("v"));
    EXPECT_EQ(readArray(a, 2), "v");
    // The boxed allocation fails with the runtime library's error (no stack), not the one of
    // safeRangeSize (with a stack).
    Bounds<Neg> nb{Neg{0}, Neg{0}};
    Caught c = catchError([&] { newArray_<STArray<Neg, Str>>(nb); });
    EXPECT_EQ(c.message, "Negative range size");
    EXPECT_FALSE(c.hasStack);
    c = catchError([&] { newArray<IOArray<Neg, Str>>(nb, Str("x")); });
    EXPECT_FALSE(c.hasStack);
    // The list builder reports the same message but with a stack, the mark of safeRangeSize, so
    // its size check comes ahead of the boxed allocation.
    c = catchError([&] { newListArray<STArray<Neg, Str>>(nb, {Str("x")}); });
    EXPECT_EQ(c.message, "Negative range size");
    EXPECT_TRUE(c.hasStack);
}

TEST(Boxed, InstancesInEveryMonad) {
    // The monad is a template argument here and has to be repeated on the later calls, since
    // leaving it out selects the default one for the array type.
    auto s = newArray<STArray<Int, Str>, LazySTm>({0, 1}, Str("l"));
    writeArray<LazySTm>(s, 1, Str("m"));
    EXPECT_EQ(getElems<LazySTm>(s), (std::vector<Str>{"l", "m"}));
    auto io = newArray<IOArray<Int, Str>>({0, 1}, Str("i"));
    EXPECT_EQ(getBounds(io), (Bounds<Int>{0, 1}));
    // Copying the array object copies a handle: both names refer to the same slots, so the write
    // through io2 is read back through io.
    auto io2 = io;
    writeArray(io2, 0, Str("j"));
    EXPECT_EQ(readArray(io, 0), "j");
    EXPECT_TRUE(io == io2);
    // Equality means the same array, not the same contents: a new array with equal bounds is
    // unequal.
    EXPECT_FALSE((io == newArray<IOArray<Int, Str>>({0, 1}, Str("i"))));
}

TEST(Boxed, StateThreadBuilders) {
    // Two values for three slots leave index 2 unwritten, while surplus values in the next case
    // are dropped.
    auto l = listArrayST<Int, Str>({0, 2}, std::vector<Str>{"a", "b"});
    EXPECT_EQ(readArray(l, 1), "b");
    EXPECT_EQ(catchError([&] { readArray(l, 2); }).message, "MArray: undefined array element");
    auto l4 = listArrayST<Int, Str>({0, 2}, std::vector<Str>{"a", "b", "c", "d"});
    EXPECT_EQ(getElems(l4), (std::vector<Str>{"a", "b", "c"}));
    // Unboxed storage cannot mark a slot as unwritten, so the missing third element reads as 0
    // instead of failing.
    auto lu = listUArrayST<Int, Int>({0, 2}, std::vector<Int>{4, 5});
    EXPECT_EQ(getElems(lu), (std::vector<Int>{4, 5, 0}));

    // A source is a callable that receives a sink and calls it with an offset and a value for each
    // update, in the order they should apply.
    auto src = [](auto&& sink) {
        sink(Int{0}, Int{1});
        sink(Int{0}, Int{2});
        sink(Int{1}, Int{5});
    };
    // Slot 0 goes 0, 1, 3 and slot 1 goes 0, 5.
    auto acc = unsafeAccumArrayST<Int, Int>(std::plus<>{}, Int{0}, {0, 1}, src);
    EXPECT_EQ(getElems(acc), (std::vector<Int>{3, 5}));

    auto base = listArray<Array<Int, Str>>({0, 1}, {"p", "q"});
    // Both updates hit offset 1, and the later one wins.
    auto rep = unsafeReplaceST(base, [](auto&& sink) {
        sink(Int{1}, Str("x"));
        sink(Int{1}, Str("y"));
    });
    EXPECT_EQ(getElems(rep), (std::vector<Str>{"p", "y"}));
    // The function gets the old element first and the new value second, so "p" becomes "p1" and
    // then "p12".
    auto acc2 = unsafeAccumST([](const Str& o, const Str& v) { return o + v; }, base, [](auto&& sink) {
        sink(Int{0}, Str("1"));
        sink(Int{0}, Str("2"));
    });
    EXPECT_EQ(getElems(acc2), (std::vector<Str>{"p12", "q"}));
    // Both builders worked on copies, so the immutable base still has its first contents.
    EXPECT_EQ(elems(base), (std::vector<Str>{"p", "q"}));
}

// With deferred elements the unwritten element is a value: reading it succeeds and hands out
// the deferred failure, which raises "MArray: undefined array element" (with its call stack)
// only when it is forced.
TEST(Boxed, UnwrittenDeferredElementsFailOnlyWhenForced) {
    using L = Lazy<Int>;
    using LS = STArray<Int, L>;
    using LIO = IOArray<Int, L>;
    // One value for arrays of two elements, so the short-list cases below read a slot that no
    // value reached.
    const std::vector<L> one{L::ready(1)};
    // Each read returns the element without forcing it, so that obtaining it and forcing it can be
    // checked as separate steps.
    struct Case {
        const char* name;
        std::function<L()> read;
    };
    const Case cases[] = {
        {"newArray_ STArray", [] { return readArray(newArray_<LS>({0, 1}), 1); }},
        {"unsafeNewArray_ STArray", [] { return unsafeRead(unsafeNewArray_<LS>({0, 1}), 0); }},
        {"newArray_ STArray, lazy ST", [] { return readArray<LazySTm>(newArray_<LS, LazySTm>({0, 1}), 0); }},
        {"newArray_ IOArray", [] { return readArray(newArray_<LIO>({0, 1}), 1); }},
        {"unsafeNewArray_ IOArray", [] { return unsafeRead(unsafeNewArray_<LIO>({0, 1}), 1); }},
        {"newArray with arrEleBottom", [] { return readArray(newArray<LIO>({0, 1}, arrEleBottom), 0); }},
        {"getElems", [] { return getElems(newArray_<LIO>({0, 1})).at(1); }},
        {"newListArray, short list", [&] { return readArray(newListArray<LIO>({0, 1}, one), 1); }},
        {"listArrayST, short list", [&] { return readArray(listArrayST<Int, L>({0, 1}, one), 1); }},
        {"listArray Array, short list", [&] { return listArray<Array<Int, L>>({0, 1}, one)[1]; }},
        {"freezeIOArray", [] { return freezeIOArray(newArray_<LIO>({0, 1}))[0]; }},
    };
    for (const Case& c : cases) {
        // Starts out evaluated, so the isEvaluated check below can succeed only with the element
        // that read returned.
        L x = L::ready(0);
        ASSERT_NO_THROW(x = c.read()) << c.name;
        EXPECT_FALSE(x.isEvaluated()) << c.name;
        // The deferred failure carries a stack, unlike the negative-size failure of the boxed
        // allocation.
        Caught e = catchError([&] { x.force(); });
        EXPECT_EQ(e.message, "MArray: undefined array element") << c.name;
        EXPECT_TRUE(e.hasStack) << c.name;
    }
    // A written element is the written value; the unwritten neighbour keeps failing when forced.
    auto a = newArray_<LIO>({0, 1});
    writeArray(a, 0, L::ready(5));
    EXPECT_EQ(readArray(a, 0).force(), 5);
    EXPECT_EQ(catchError([&] { readArray(a, 1).force(); }).message, "MArray: undefined array element");
    // Elements of other types still fail at the read.
    EXPECT_EQ(catchError([] { readArray(newArray_<IOArray<Int, Str>>({0, 1}), 0); }).message,
              "MArray: undefined array element");
}

// ---------------------------------------------------------------------------------------------
// An immutable array type of the user's that gives only the four required methods.

namespace {
// An empty optional stands for an unwritten element. Copies share one constant vector, so an
// update has to build a new array instead of changing this one.
template <class I, class E>
struct VecArray {
    using index_type = I;
    using element_type = E;
    Bounds<I> b;
    std::shared_ptr<const std::vector<std::optional<E>>> v;
};
} // namespace

} // namespace boxed_test_cpp

// Gives bounds, numElements, unsafeAt and unsafeArray; update, accum and accumArray in the test
// below come from IArrayDefaults.
template <class I, class E>
struct qz::Data::Array::Base::IArrayInstance<boxed_test_cpp::VecArray<I, E>>
    : IArrayDefaults<boxed_test_cpp::VecArray<I, E>> {
    using A = boxed_test_cpp::VecArray<I, E>;
    static Bounds<I> bounds(const A& a) { return a.b; }
    static Int numElements(const A& a) { return static_cast<Int>(a.v->size()); }
    // Takes an offset from 0, not an index, and does not check its range; an empty slot raises the
    // undefined-element error.
    static E unsafeAt(const A& a, Int k) {
        const auto& s = (*a.v)[static_cast<std::size_t>(k)];
        if (!s) arrEleBottomError();
        return *s;
    }
    template <class Src>
    static A unsafeArray(const Bounds<I>& b, Src&& src) {
        // The slots start empty, so an offset that the source does not deliver stays unwritten.
        std::vector<std::optional<E>> v(static_cast<std::size_t>(qz::Data::Ix::rangeSize(b)));
        // A repeated offset overwrites the earlier value, so the last one delivered remains.
        src([&](Int k, const auto& e) { v[static_cast<std::size_t>(k)] = e; });
        return A{b, std::make_shared<const std::vector<std::optional<E>>>(std::move(v))};
    }
};

namespace boxed_test_cpp {

TEST(Boxed, ClassDefaultsWorkThroughAStateThreadArray) {
    using V = VecArray<Int, Str>;
    V a = listArray<V>({0, 2}, {"a", "b", "c"});
    // Index 1 appears twice and the later "y" is kept; a itself must not change.
    V r = update(a, {{1, "x"}, {1, "y"}});
    EXPECT_EQ(elems(r), (std::vector<Str>{"a", "y", "c"}));
    EXPECT_EQ(elems(a), (std::vector<Str>{"a", "b", "c"}));
    V ac = accum([](const Str& o, const Str& v) { return o + v; }, a, StrPairs{{1, "y"}, {1, "z"}});
    EXPECT_EQ(elems(ac), (std::vector<Str>{"a", "byz", "c"}));
    // This function puts the new value in front, so "." becomes "1." and then "21.", which shows
    // the order of application. Index 1 gets no pair and keeps the initial ".".
    V aa = accumArray<V>([](const Str& o, const Str& v) { return v + o; }, Str("."), {0, 1}, StrPairs{{0, "1"}, {0, "2"}});
    EXPECT_EQ(elems(aa), (std::vector<Str>{"21.", "."}));
    using N = VecArray<Neg, Str>;
    // The missing stack shows that the default fails in the boxed allocation and not in
    // safeRangeSize.
    Caught c = catchError([] { IArrayInstance<N>::unsafeAccumArray(std::plus<>{}, Str(), {Neg{0}, Neg{0}}, [](auto&&) {}); });
    EXPECT_EQ(c.message, "Negative range size");
    EXPECT_FALSE(c.hasStack);
}

} // namespace boxed_test_cpp
