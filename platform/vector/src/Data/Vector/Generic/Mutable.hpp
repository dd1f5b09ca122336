#pragma once
// The method tables of mutable and immutable vectors. A vector type provides the methods as
// members; the tables forward to them so generic code names one place, and a type may
// specialise a table instead. Nothing here checks indices: the checked operations do that
// before they call a method.
#include "Data/Stream/Monadic/Box.hpp"
#include "qz/Types.hpp"

namespace qz::Data::Vector::Generic::Mutable {

template <class MV>
struct MVectorInstance {
    static Int basicLength(const MV& v) noexcept { return v.basicLength(); }
    static MV basicUnsafeSlice(Int i, Int m, const MV& v) { return v.basicUnsafeSlice(i, m); }
    static bool basicOverlaps(const MV& a, const MV& b) noexcept { return a.basicOverlaps(b); }
    static MV basicUnsafeNew(Int n) { return MV::basicUnsafeNew(n); }
    static void basicInitialize(const MV& v) { v.basicInitialize(); }
    template <class A>
    static MV basicUnsafeReplicate(Int n, const A& x) {
        return MV::basicUnsafeReplicate(n, x);
    }
    static auto basicUnsafeRead(const MV& v, Int i) { return v.basicUnsafeRead(i); }
    template <class A>
    static void basicUnsafeWrite(const MV& v, Int i, const A& x) {
        v.basicUnsafeWrite(i, x);
    }
    static void basicClear(const MV&) noexcept {}
    template <class A>
    static void basicSet(const MV& v, const A& x) {
        v.basicSet(x);
    }
    static void basicUnsafeCopy(const MV& target, const MV& source) { target.basicUnsafeCopy(source); }
    static void basicUnsafeMove(const MV& target, const MV& source) { target.basicUnsafeMove(source); }
    static MV basicUnsafeGrow(const MV& v, Int by) { return v.basicUnsafeGrow(by); }
};

// Raises "Primitive.basicUnsafeNew: negative length: n" or "... length too large: n" unless
// n elements of the given size fit a machine integer's byte count.
void checkNewLength(Int n, Int elementSize);

} // namespace qz::Data::Vector::Generic::Mutable
