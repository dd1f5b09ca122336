// The class defaults of newArray_ and unsafeNewArray_ for a mutable array type of the user's that
// gives only getBounds, getNumElements, newArray, unsafeRead and unsafeWrite: the new array is
// newArray with the unwritten element, for element types of every kind.
#include "Data/Array/Base.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace marray_defaults_test_cpp {

using namespace qz;
using namespace qz::Data::Array::Base;

namespace {

// Slots of any element type; newArray takes its initial element as a slot.
template <class I, class E>
struct SlotArray {
    using index_type = I;
    using element_type = E;
    Bounds<I> b;
    std::shared_ptr<std::vector<ElemSlot<E>>> v;
};

// Deferred elements, taken by newArray as they are.
template <class I, class E>
struct LazyArray {
    using index_type = I;
    using element_type = E;
    Bounds<I> b;
    std::shared_ptr<std::vector<E>> v;
};

// An element type that has no default value and no value standing for "nothing".
struct Pt {
    Pt(Int x_, Int y_) : x(x_), y(y_) {}
    Int x, y;
    friend bool operator==(const Pt&, const Pt&) = default;
};

Int slotNewArrays = 0;

} // namespace

} // namespace marray_defaults_test_cpp

template <class I, class E>
struct qz::Data::Array::Base::DefaultMonad<marray_defaults_test_cpp::SlotArray<I, E>> {
    using type = qz::IOm;
};
template <class I, class E>
struct qz::Data::Array::Base::MArrayInstance<marray_defaults_test_cpp::SlotArray<I, E>, qz::IOm>
    : MArrayDefaults<marray_defaults_test_cpp::SlotArray<I, E>, qz::IOm> {
    using A = marray_defaults_test_cpp::SlotArray<I, E>;
    static Bounds<I> getBounds(const A& a) { return a.b; }
    static Int getNumElements(const A& a) { return static_cast<Int>(a.v->size()); }
    static A newArray(const Bounds<I>& b, ElemSlot<E> x) {
        ++marray_defaults_test_cpp::slotNewArrays;
        Int n = safeRangeSize(b);
        return A{b, std::make_shared<std::vector<ElemSlot<E>>>(static_cast<std::size_t>(n), std::move(x))};
    }
    static E unsafeRead(const A& a, Int k) { return (*a.v)[static_cast<std::size_t>(k)].get(); }
    static void unsafeWrite(const A& a, Int k, const E& x) { (*a.v)[static_cast<std::size_t>(k)] = x; }
};

template <class I, class E>
struct qz::Data::Array::Base::DefaultMonad<marray_defaults_test_cpp::LazyArray<I, E>> {
    using type = qz::IOm;
};
template <class I, class E>
struct qz::Data::Array::Base::MArrayInstance<marray_defaults_test_cpp::LazyArray<I, E>, qz::IOm>
    : MArrayDefaults<marray_defaults_test_cpp::LazyArray<I, E>, qz::IOm> {
    using A = marray_defaults_test_cpp::LazyArray<I, E>;
    static Bounds<I> getBounds(const A& a) { return a.b; }
    static Int getNumElements(const A& a) { return static_cast<Int>(a.v->size()); }
    static A newArray(const Bounds<I>& b, const E& x) {
        Int n = safeRangeSize(b);
        return A{b, std::make_shared<std::vector<E>>(static_cast<std::size_t>(n), x)};
    }
    static E unsafeRead(const A& a, Int k) { return (*a.v)[static_cast<std::size_t>(k)]; }
    static void unsafeWrite(const A& a, Int k, const E& x) { (*a.v)[static_cast<std::size_t>(k)] = x; }
};

namespace marray_defaults_test_cpp {

namespace {

template <class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const ErrorCall& e) {
        auto frames = e.callStack().getCallStack();
        if (frames.size() != 1 || frames[0].first != "error" || frames[0].second.srcLocModule != "Data.Array.Base")
            return "<unexpected call stack>";
        return e.message();
    }
    return "<no error>";
}

} // namespace

static_assert(MArray<SlotArray<Int, Pt>, IOm> && MArray<LazyArray<Int, Lazy<Int>>, IOm>);

// Each default goes through the instance's newArray once; every slot starts unwritten.
TEST(MArrayDefaults, SlotsStartUnwrittenForAnyElementType) {
    slotNewArrays = 0;
    using P = SlotArray<Int, Pt>;
    P a = newArray_<P>({1, 3});
    P u = unsafeNewArray_<P>({0, 1});
    EXPECT_EQ(slotNewArrays, 2);
    EXPECT_EQ(getNumElements(a), 3);
    EXPECT_EQ(getNumElements(u), 2);
    for (Int i : {1, 2, 3}) EXPECT_EQ(errorOf([&] { readArray(a, i); }), "MArray: undefined array element");
    EXPECT_EQ(errorOf([&] { unsafeRead(u, 1); }), "MArray: undefined array element");
    writeArray(a, 2, Pt{4, 5});
    EXPECT_EQ(readArray(a, 2), (Pt{4, 5}));
    EXPECT_EQ(errorOf([&] { readArray(a, 3); }), "MArray: undefined array element");
    // An initial element given by the caller fills every slot.
    P f = newArray<P>({0, 1}, Pt{1, 2});
    EXPECT_EQ(getElems(f), (std::vector<Pt>{{1, 2}, {1, 2}}));
    // No elements: nothing to read.
    EXPECT_TRUE(getElems(newArray_<P>({1, 0})).empty());
}

// The generic operations that start from the defaults: a short list leaves its tail unwritten,
// a generating action writes every slot, mapArray fills a new array of another element type.
TEST(MArrayDefaults, GenericOperationsOverTheDefaults) {
    using S = SlotArray<Int, std::string>;
    S a = newListArray<S>({1, 3}, std::vector<std::string>{"x", "y"});
    EXPECT_EQ(readArray(a, 1), "x");
    EXPECT_EQ(readArray(a, 2), "y");
    EXPECT_EQ(errorOf([&] { readArray(a, 3); }), "MArray: undefined array element");
    EXPECT_EQ(errorOf([&] { getElems(a); }), "MArray: undefined array element");

    std::vector<Int> seen;
    S g = newGenArray<S>({5, 7}, [&](Int i) {
        seen.push_back(i);
        return std::to_string(i);
    });
    EXPECT_EQ(seen, (std::vector<Int>{5, 6, 7}));
    EXPECT_EQ(getElems(g), (std::vector<std::string>{"5", "6", "7"}));

    SlotArray<Int, Int> m = mapArray([](const std::string& s) { return static_cast<Int>(s.size()); },
                                                newListArray<S>({0, 1}, std::vector<std::string>{"ab", "c"}));
    EXPECT_EQ(getElems(m), (std::vector<Int>{2, 1}));
}

// Deferred elements: reading an unwritten element succeeds; forcing it fails.
TEST(MArrayDefaults, DeferredElementsFailWhenForced) {
    using L = LazyArray<Int, Lazy<Int>>;
    L a = newListArray<L>({1, 3}, std::vector<Lazy<Int>>{Lazy<Int>::ready(1), Lazy<Int>::ready(2)});
    EXPECT_EQ(readArray(a, 1).force(), 1);
    EXPECT_EQ(readArray(a, 2).force(), 2);
    Lazy<Int> third = readArray(a, 3);
    EXPECT_FALSE(third.isEvaluated());
    EXPECT_EQ(errorOf([&] { third.force(); }), "MArray: undefined array element");
    // Forced again, through another array: the same failure.
    L b = unsafeNewArray_<L>({0, 0});
    EXPECT_EQ(errorOf([&] { unsafeRead(b, 0).force(); }), "MArray: undefined array element");

    // Slots holding deferred elements: the unwritten slot is the deferred failure too, so the
    // read succeeds and only forcing fails.
    using S = SlotArray<Int, Lazy<Int>>;
    S s = newArray_<S>({0, 1});
    Lazy<Int> unwritten = Lazy<Int>::ready(0);
    ASSERT_NO_THROW(unwritten = readArray(s, 1));
    EXPECT_FALSE(unwritten.isEvaluated());
    EXPECT_EQ(errorOf([&] { unwritten.force(); }), "MArray: undefined array element");
    EXPECT_EQ(errorOf([] { ElemSlot<Lazy<Int>>(arrEleBottom).get().force(); }), "MArray: undefined array element");
}

} // namespace marray_defaults_test_cpp
