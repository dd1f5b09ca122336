/*
 * Stores summation states as parallel arrays of doubles and rebuilds a state when one is read. On
 * a write, fields splits the state into a tuple for the wrapped vector; on a read, fromFields
 * turns the stored fields back into a state. The other operations of the two wrappers hand the
 * call to that vector, so lengths, slices and copies act on the field arrays together. The
 * specializations at the end tie each state type to its mutable and immutable vector.
 */
#pragma once
// Unboxed vectors of summation states: one array of doubles per field.
#include "Data/Vector/Unboxed.hpp"
#include "Numeric/Sum.hpp"

#include <tuple>

namespace qz::Numeric::Sum {

namespace detail {
// The order written here is the order fromFields passes to S{...}, so the two must agree. With s
// and c swapped on one side only, a stored state would come back with its sum and its correction
// exchanged.
inline std::tuple<double, double> fields(const KahanSum& k) { return {k.s, k.c}; }
inline std::tuple<double, double> fields(const KBNSum& k) { return {k.s, k.c}; }
inline std::tuple<double, double, double> fields(const KB2Sum& k) { return {k.s, k.c, k.cc}; }
// std::apply unpacks a pair as well as a tuple, so one template serves the two-field and the
// three-field states. S must be named by the caller, since it cannot be deduced from the tuple.
template <class S, class Tup>
S fromFields(const Tup& t) {
    return std::apply([](auto... x) { return S{x...}; }, t);
}

// A state vector over the struct-of-arrays vector of its fields: MV_KahanSum wraps the mutable
// unboxed vector of pairs of doubles (MV_KBNSum too; MV_KB2Sum of triples).
template <class S, class Rep>
class StateMVector {
public:
    explicit StateMVector(Rep r) : r_(std::move(r)) {}
    Int basicLength() const noexcept { return r_.basicLength(); }
    StateMVector basicUnsafeSlice(Int i, Int m) const { return StateMVector(r_.basicUnsafeSlice(i, m)); }
    bool basicOverlaps(const StateMVector& o) const noexcept { return r_.basicOverlaps(o.r_); }
    static StateMVector basicUnsafeNew(Int n) { return StateMVector(Rep::basicUnsafeNew(n)); }
    void basicInitialize() const { r_.basicInitialize(); }
    static StateMVector basicUnsafeReplicate(Int n, const S& x) { return StateMVector(Rep::basicUnsafeReplicate(n, fields(x))); }
    S basicUnsafeRead(Int i) const { return fromFields<S>(r_.basicUnsafeRead(i)); }
    // Const because the wrapper itself does not change: the write goes through r_ to the elements.
    // There is no index check here, so i must already be in range.
    void basicUnsafeWrite(Int i, const S& x) const { r_.basicUnsafeWrite(i, fields(x)); }
    // States hold plain doubles and refer to nothing, so there is nothing to release.
    void basicClear() const noexcept {}
    void basicSet(const S& x) const { r_.basicSet(fields(x)); }
    void basicUnsafeCopy(const StateMVector& s) const { r_.basicUnsafeCopy(s.r_); }
    void basicUnsafeMove(const StateMVector& s) const { r_.basicUnsafeMove(s.r_); }
    StateMVector basicUnsafeGrow(Int by) const { return StateMVector(r_.basicUnsafeGrow(by)); }
    const Rep& rep() const noexcept { return r_; }

private:
    Rep r_;
};

// The immutable form: V_KahanSum wraps the immutable unboxed vector of pairs of doubles (V_KBNSum
// too; V_KB2Sum of triples), so a vector of fields built elsewhere is a vector of states, and
// freezing and thawing pass the same arrays through.
template <class S, class Rep>
class StateVector {
public:
    using Mutable = StateMVector<S, typename Rep::Mutable>;
    explicit StateVector(Rep r) : r_(std::move(r)) {}
    // No state is converted one by one. As the arrays are passed through, a caller should stop
    // writing through mv once it is frozen.
    static StateVector basicUnsafeFreeze(const Mutable& mv) { return StateVector(Rep::basicUnsafeFreeze(mv.rep())); }
    Mutable basicUnsafeThaw() const { return Mutable(r_.basicUnsafeThaw()); }
    Int basicLength() const noexcept { return r_.basicLength(); }
    StateVector basicUnsafeSlice(Int i, Int m) const { return StateVector(r_.basicUnsafeSlice(i, m)); }
    S basicUnsafeIndex(Int i) const { return fromFields<S>(r_.basicUnsafeIndex(i)); }
    std::size_t size() const noexcept { return static_cast<std::size_t>(basicLength()); }
    // The check has to come before the read, because basicUnsafeIndex makes none of its own.
    S index(Int i) const {
        Data::Vector::Generic::checkIndex(i, basicLength());
        return basicUnsafeIndex(i);
    }
    const Rep& rep() const noexcept { return r_; }

private:
    Rep r_;
};
} // namespace detail

using MV_KahanSum = detail::StateMVector<KahanSum, Data::Vector::Unboxed::MVector<std::pair<double, double>>>;
using MV_KBNSum = detail::StateMVector<KBNSum, Data::Vector::Unboxed::MVector<std::pair<double, double>>>;
using MV_KB2Sum = detail::StateMVector<KB2Sum, Data::Vector::Unboxed::MVector<std::tuple<double, double, double>>>;
using V_KahanSum = detail::StateVector<KahanSum, Data::Vector::Unboxed::Vector<std::pair<double, double>>>;
using V_KBNSum = detail::StateVector<KBNSum, Data::Vector::Unboxed::Vector<std::pair<double, double>>>;
using V_KB2Sum = detail::StateVector<KB2Sum, Data::Vector::Unboxed::Vector<std::tuple<double, double, double>>>;

} // namespace qz::Numeric::Sum

// These specializations sit outside the namespace above and must be visible before an unboxed
// vector of the state type is first instantiated.
template <>
struct qz::Data::Vector::Unboxed::UnboxInstance<qz::Numeric::Sum::KahanSum> {
    using MVector = qz::Numeric::Sum::MV_KahanSum;
    using Vector = qz::Numeric::Sum::V_KahanSum;
};
template <>
struct qz::Data::Vector::Unboxed::UnboxInstance<qz::Numeric::Sum::KBNSum> {
    using MVector = qz::Numeric::Sum::MV_KBNSum;
    using Vector = qz::Numeric::Sum::V_KBNSum;
};
template <>
struct qz::Data::Vector::Unboxed::UnboxInstance<qz::Numeric::Sum::KB2Sum> {
    using MVector = qz::Numeric::Sum::MV_KB2Sum;
    using Vector = qz::Numeric::Sum::V_KB2Sum;
};
