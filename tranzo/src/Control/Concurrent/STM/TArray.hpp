#pragma once
// Mutable arrays whose every element is a transactional variable of its own: transactions that
// touch different elements of one array do not conflict. A TArray takes part in the mutable
// array class twice: with qz::STMm (each access is part of the running transaction) and with
// qz::IOm (each read sees the latest commit, each write commits on its own). Indexing, bounds
// checks and the derived operations (readArray, writeArray, getElems, ...) come from the
// mutable array interface; this module gives the representation and the class methods.
//
//   auto a = newArray<TArray<Int, long>, STMm>(...)   // or IOm; the default is STMm
//   atomically([&] { writeArray(a, 3, readArray(a, 2) + 1); });
#include "Data/Array/Base.hpp"
#include "Data/Ix.hpp"
#include "qz/STM.hpp"
#include "Data/Typeable.hpp"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qz::Control::Concurrent::STM::TArray {

namespace AB = qz::Data::Array::Base;
using AB::ArrEleBottom;
using AB::Bounds;

template <class I, class E>
class TArray {
public:
    using index_type = I;
    using element_type = E;
    // An element slot: empty for an element nobody has written yet (deferred elements hold the
    // deferred failure there instead, see AB::unwrittenSlot).
    using Slot = std::optional<E>;

    TArray(I lower, I upper, Int n, std::shared_ptr<const std::vector<qz::TVar<Slot>>> vars)
        : lower_(std::move(lower)), upper_(std::move(upper)), n_(n), vars_(std::move(vars)) {}

    const I& lowerBound() const noexcept { return lower_; }
    const I& upperBound() const noexcept { return upper_; }
    Int count() const noexcept { return n_; }
    const qz::TVar<Slot>& var(Int k) const { return (*vars_)[static_cast<std::size_t>(k)]; }

    // An empty array equals exactly the empty arrays; otherwise the bounds must be equal and the
    // first elements the same variable.
    friend bool operator==(const TArray& a, const TArray& b) {
        if (a.n_ == 0) return b.n_ == 0;
        return a.lower_ == b.lower_ && a.upper_ == b.upper_ && b.n_ > 0 && a.var(0) == b.var(0);
    }

private:
    I lower_, upper_;
    Int n_;
    std::shared_ptr<const std::vector<qz::TVar<Slot>>> vars_;
};

// newTArray#: one variable per element, each holding the initial value (unevaluated). A
// negative range size raises "Negative range size" before anything is created; the first
// variable is created even for an empty array. The slot form takes the initial content as a
// slot, so that the unwritten element (AB::unwrittenSlot<E>()) can be given.
template <AB::Ix I, class E>
TArray<I, E> newTArray(const Bounds<I>& b, std::optional<E> initial) {
    Int n = AB::IxInstance<I>::rangeSize(b);
    if (n < 0) AB::negRangeError();
    auto vars = std::make_shared<std::vector<qz::TVar<std::optional<E>>>>();
    vars->reserve(static_cast<std::size_t>(n > 0 ? n : 1));
    vars->push_back(qz::newTVar(initial));
    for (Int k = 1; k < n; ++k) vars->push_back(qz::newTVar(initial));
    if (n == 0) vars->clear();
    return TArray<I, E>(b.first, b.second, n, std::move(vars));
}
template <AB::Ix I, class E>
TArray<I, E> newTArray(const Bounds<I>& b, const E& initial) {
    return newTArray<I, E>(b, std::optional<E>(initial));
}

namespace detail {
template <class E>
E present(std::optional<E> slot) {
    if (!slot) AB::arrEleBottomError();
    return std::move(*slot);
}

template <class I, class E>
struct Common {
    using A = TArray<I, E>;
    static Bounds<I> getBounds(const A& a) { return {a.lowerBound(), a.upperBound()}; }
    static Int getNumElements(const A& a) noexcept { return a.count(); }
    static A newArray(const Bounds<I>& b, const E& x) { return newTArray<I, E>(b, std::optional<E>(x)); }
    // arrEleBottom: for deferred elements the deferred failure, read like any value; otherwise an
    // empty slot, which raises when read.
    static A newArray(const Bounds<I>& b, ArrEleBottom) { return newTArray<I, E>(b, AB::unwrittenSlot<E>()); }
    static A newArray_(const Bounds<I>& b) { return newTArray<I, E>(b, AB::unwrittenSlot<E>()); }
    static A unsafeNewArray_(const Bounds<I>& b) { return newTArray<I, E>(b, AB::unwrittenSlot<E>()); }
};
} // namespace detail

} // namespace qz::Control::Concurrent::STM::TArray

namespace qz::Data::Array::Base {

template <class I, class E>
struct DefaultMonad<Control::Concurrent::STM::TArray::TArray<I, E>> {
    using type = STMm;
};

// In a transaction: reads and writes of the element variables.
template <Ix I, class E>
struct MArrayInstance<Control::Concurrent::STM::TArray::TArray<I, E>, STMm>
    : Control::Concurrent::STM::TArray::detail::Common<I, E> {
    using A = Control::Concurrent::STM::TArray::TArray<I, E>;
    static E unsafeRead(const A& a, Int k) { return Control::Concurrent::STM::TArray::detail::present(qz::readTVar(a.var(k))); }
    static void unsafeWrite(const A& a, Int k, const E& x) { qz::writeTVar(a.var(k), std::optional<E>(x)); }
};

// In input/output: each read and each write stands alone.
template <Ix I, class E>
struct MArrayInstance<Control::Concurrent::STM::TArray::TArray<I, E>, IOm>
    : Control::Concurrent::STM::TArray::detail::Common<I, E> {
    using A = Control::Concurrent::STM::TArray::TArray<I, E>;
    static E unsafeRead(const A& a, Int k) { return Control::Concurrent::STM::TArray::detail::present(qz::readTVarIO(a.var(k))); }
    static void unsafeWrite(const A& a, Int k, const E& x) {
        qz::atomically([&] { qz::writeTVar(a.var(k), std::optional<E>(x)); });
    }
};

} // namespace qz::Data::Array::Base

namespace qz::Control::Concurrent::STM::TArray {
// Package "tranzo", module "Control.Concurrent.STM.TArray": TArray :: Type -> Type -> Type.
const Data::Typeable::TyCon& tArrayTyCon();
} // namespace qz::Control::Concurrent::STM::TArray
template <qz::Data::Typeable::Typeable I, qz::Data::Typeable::Typeable E>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Concurrent::STM::TArray::TArray<I, E>> {
    static SomeTypeRep typeRep() { return applyTyCon<I, E>(qz::Control::Concurrent::STM::TArray::tArrayTyCon()); }
};
