#pragma once
// Boxed arrays: fixed-length arrays of any copyable values, immutable (Array) or mutable
// (MutableArray, a handle with identity that belongs to the code that made it). An array
// behaves as a list in the functor, applicative and monad operations; results are allocated
// once at their final length, and empty results share one empty array.
// The deep-evaluation class and the syntax trees come with the arrays, so that rnf and lift
// are called on them with this header alone.
#include "Control/Vesk.hpp"
#include "Data/Primitive/Internal/Boxed.hpp"
#include "Data/Primitive/Internal/BoxedClasses.hpp"
#include "Data/Primitive/Internal/BoxedData.hpp"
#include "Data/Primitive/Internal/BoxedLift.hpp"
#include "Language/Lomen/Zyntax/Syntax.hpp"
#include "qz/RunAction.hpp"

#include <span>
#include <tuple>
#include <vector>

namespace qz::Data::Primitive::Array {

namespace B = Internal::Boxed;

template <class A>
using Array = B::Boxed<A, B::ArrayFlavor>;
template <class A>
using MutableArray = B::MutableBoxed<A, B::ArrayFlavor>;

// The constructor tag of Array; its flavour gives it the class tables of
// Internal/BoxedClasses.hpp.
struct ArrayF {
    template <class A>
    using apply = Array<A>;
    using flavor = B::ArrayFlavor;
};

template <class A>
MutableArray<A> newArray(Int n, const A& x) {
    return B::newBoxed<A, B::ArrayFlavor>(n, x);
}
template <class A>
A readArray(const MutableArray<A>& m, Int i) {
    return m.slots()[i];
}
template <class A>
void writeArray(const MutableArray<A>& m, Int i, A x) {
    m.slots()[i] = std::move(x);
}
template <class A>
const A& indexArray(const Array<A>& a, Int i) {
    return a[i];
}
template <class A>
A indexArrayM(const Array<A>& a, Int i) {
    return a[i];
}
// In a monad M named first: the slot is read now, when the action is made, and the action
// gives that element through pure.
template <qz::Monad M, class A>
auto indexArrayM(const Array<A>& a, Int i) {
    return qz::App<M, A>(qz::pure<M>(a[i]));
}
// The element as a one-tuple (the unboxed form).
template <class A>
std::tuple<A> indexArray_u(const Array<A>& a, Int i) {
    return std::tuple<A>(a[i]);
}
template <class A>
Int sizeofArray(const Array<A>& a) noexcept {
    return a.size();
}
template <class A>
Int sizeofMutableArray(const MutableArray<A>& m) noexcept {
    return m.size();
}
template <class A>
Array<A> cloneArray(const Array<A>& a, Int off, Int len) {
    return B::cloneBoxed<A, B::ArrayFlavor>(a.begin() + off, len);
}
template <class A>
MutableArray<A> cloneMutableArray(const MutableArray<A>& m, Int off, Int len) {
    return B::cloneMutableBoxed<A, B::ArrayFlavor>(m.slots() + off, len);
}
// A copy of the slice; the mutable array stays usable.
template <class A>
Array<A> freezeArray(const MutableArray<A>& m, Int off, Int len) {
    return B::cloneBoxed<A, B::ArrayFlavor>(m.slots() + off, len);
}
// No copy: the mutable array must not be written afterwards.
template <class A>
Array<A> unsafeFreezeArray(const MutableArray<A>& m) {
    return Array<A>(m.rep());
}
template <class A>
MutableArray<A> thawArray(const Array<A>& a, Int off, Int len) {
    return B::cloneMutableBoxed<A, B::ArrayFlavor>(a.begin() + off, len);
}
// No copy: writes change the immutable array too.
template <class A>
MutableArray<A> unsafeThawArray(const Array<A>& a) {
    return MutableArray<A>(a.rep());
}
template <class A>
bool sameMutableArray(const MutableArray<A>& a, const MutableArray<A>& b) noexcept {
    return a == b;
}
template <class A>
void copyArray(const MutableArray<A>& dst, Int doff, const Array<A>& src, Int soff, Int n) {
    B::copySlots(dst.slots() + doff, src.begin() + soff, n);
}
template <class A>
void copyMutableArray(const MutableArray<A>& dst, Int doff, const MutableArray<A>& src, Int soff, Int n) {
    B::copySlots(dst.slots() + doff, static_cast<const A*>(src.slots() + soff), n);
}
// Runs f, which gives a mutable array, and freezes that array without copying.
template <class F>
auto runArray(F&& f) {
    auto m = std::forward<F>(f)();
    return unsafeFreezeArray(m);
}
// n slots holding x, filled further by f; n = 0 gives the shared empty array without f. f
// may fill the array itself or give the state-thread action that does, which runs then.
template <class A, class F>
Array<A> createArray(Int n, const A& x, F&& f) {
    if (n == 0) return Array<A>();
    MutableArray<A> m = newArray<A>(n, x);
    (void)qz::callAndRun(std::forward<F>(f), m);
    return unsafeFreezeArray(m);
}
template <class A>
Array<A> emptyArray() {
    return Array<A>();
}
// The runtime array inside the shared empty array (the unboxed form).
template <class A>
Rc<B::BoxedRep<A>> emptyArray_u() {
    return Array<A>().rep();
}
// The record fields of the two types: the runtime array each one holds.
template <class A>
const Rc<B::BoxedRep<A>>& array(const Array<A>& a) noexcept {
    return a.rep();
}
template <class A>
const Rc<B::BoxedRep<A>>& marray(const MutableArray<A>& m) noexcept {
    return m.rep();
}

template <class A, std::ranges::input_range R>
Array<A> arrayFromListN(Int n, R&& xs) {
    return B::fromListNImpl<A, B::ArrayFlavor>(n, std::forward<R>(xs));
}
template <class A>
Array<A> arrayFromListN(Int n, std::initializer_list<A> xs) {
    return B::fromListNImpl<A, B::ArrayFlavor>(n, xs);
}
template <class A, std::ranges::input_range R>
Array<A> arrayFromList(R&& xs) {
    return B::fromListImpl<A, B::ArrayFlavor>(std::forward<R>(xs));
}
template <class A>
Array<A> arrayFromList(std::initializer_list<A> xs) {
    return B::fromListImpl<A, B::ArrayFlavor>(xs);
}
// n slots: x, then the elements of xs (no more than n - 1 of them are used).
template <class A, std::ranges::input_range R>
Array<A> unsafeArrayFromListN_(Int n, const A& x, R&& xs) {
    return B::unsafeFromListNImpl<A, B::ArrayFlavor>(n, x, std::forward<R>(xs));
}
template <class A, class F>
auto mapArray_(F&& f, const Array<A>& a) {
    return B::mapStrict(std::forward<F>(f), a);
}
template <class A, class F>
auto traverseArrayP(F&& f, const Array<A>& a) {
    return B::traverseP(std::forward<F>(f), a);
}
// In a primitive monad M whose actions f gives (M named first): the effects in index order.
template <Control::Monad::Primitive::PrimMonad M, class A, class F>
auto traverseArrayP(F f, const Array<A>& a) {
    return B::traverseP<M>(std::move(f), a);
}
template <class G, class A, class F>
auto traverseArray(F&& f, const Array<A>& a) {
    return B::traverse<G>(std::forward<F>(f), a);
}

template <class A, class C, class Eq>
bool arrayLiftEq(Eq&& eq, const Array<A>& a, const Array<C>& b) {
    return B::liftEqImpl(std::forward<Eq>(eq), a, b);
}
template <class A, class C, class Cmp>
Ordering arrayLiftCompare(Cmp&& cmp, const Array<A>& a, const Array<C>& b) {
    return B::liftCompareImpl(std::forward<Cmp>(cmp), a, b);
}
// The rendering by a list renderer sl of the elements (a span of them, or a std::vector where
// sl takes that); the precedence is not used.
template <class A, class SL>
void arrayLiftShowsPrec(SL&& sl, Int, const Array<A>& a, String& out) {
    B::liftShowsPrecImpl(std::forward<SL>(sl), a, out);
}
// liftShowList sp sl: a list of arrays, "[", each array by sl, separated by ",", "]"; sp is
// not used.
template <class SP, class SL, class A>
void liftShowList(SP&&, SL&& sl, std::span<const Array<A>> as, String& out) {
    B::liftShowListImpl(sl, as, out);
}
template <class SP, class SL, class A>
void liftShowList(SP&& sp, SL&& sl, const std::vector<Array<A>>& as, String& out) {
    liftShowList(sp, sl, std::span<const Array<A>>(as.data(), as.size()), out);
}

// The reading parser over a parser rl of element lists: the list alone at any precedence, or
// "fromList" and a list, or "fromListN", a count and a list (those lists at precedence 10),
// when the precedence is at most 10, optionally in parentheses. A count that does not match
// its list raises the fromListN messages when the array is made.
template <class L>
auto arrayLiftReadPrec(B::RPrec::ReadPrec<L> rl) {
    return B::liftReadPrecImpl<B::ArrayFlavor>(std::move(rl));
}
// liftReadPrec rp rl: the same parser; the element parser rp is not used.
template <class A, class L>
auto liftReadPrec(const B::RPrec::ReadPrec<A>&, B::RPrec::ReadPrec<L> rl) {
    return B::liftReadPrecImpl<B::ArrayFlavor>(std::move(rl));
}
// liftReadListPrec rp rl: a bracketed, comma-separated list of such arrays.
template <class A, class L>
auto liftReadListPrec(const B::RPrec::ReadPrec<A>&, B::RPrec::ReadPrec<L> rl) {
    return B::liftReadListPrecImpl<B::ArrayFlavor>(std::move(rl));
}
// liftReadList rp rl s: that list of arrays with the list reader rl(s) of elements.
template <class RP, class RL>
auto liftReadList(RP&&, RL&& rl, std::u32string_view s) {
    using A = typename qz::detail::ReadResultOf<RL, std::u32string_view>::value_type;
    return B::liftReadListImpl<A, B::ArrayFlavor>(rl, s);
}

// The generic data description: one constructor, "fromList", applied to the element list.
inline const Data_::DataType& arrayDataType() {
    return B::DataNames<B::ArrayFlavor>::dataType();
}
inline const Data_::Constr& fromListConstr() {
    return B::DataNames<B::ArrayFlavor>::fromListConstr();
}

template <class A>
Array<A> pure(A x) {
    return B::pureOf<A, B::ArrayFlavor>(std::move(x));
}
template <class A>
Array<A> empty() {
    return Array<A>();
}
template <class A>
Array<A> mzero() {
    return Array<A>();
}
template <class A>
Array<A> mempty() {
    return Array<A>();
}
template <class A>
Array<A> fail(std::u32string_view) {
    return Array<A>();
}
template <class A, std::ranges::input_range R>
Array<A> fromList(R&& xs) {
    return arrayFromList<A>(std::forward<R>(xs));
}
template <class A, std::ranges::input_range R>
Array<A> fromListN(Int n, R&& xs) {
    return arrayFromListN<A>(n, std::forward<R>(xs));
}

using B::alt;
using B::ap;
using B::append;
using B::apLeft;
using B::apRight;
using B::bind;
using B::compare;
using B::elem;
using B::fmap;
using B::fold;
using B::foldl;
using B::foldl1;
using B::foldl_;
using B::foldMap;
using B::foldMap_;
using B::foldr;
using B::foldr1;
using B::foldr_;
using B::length;
using B::liftA2;
using B::many;
using B::max;
using B::maximum;
using B::mconcat;
using B::min;
using B::minimum;
using B::mplus;
using B::munzip;
using B::mzip;
using B::mzipWith;
using B::null;
using B::product;
using B::replace;
using B::sconcat;
using B::sequenceA;
using B::some;
using B::stimes;
using B::sum;
using B::toList;
using B::traverse;

// mfix f: slot i is element i of f applied to slot i itself, a deferred value; f must not need
// its argument to decide the length ("mfix for Data.Primitive.Array applied to strict
// function." otherwise).
template <class T, class F>
Array<Lazy<T>> mfix(F f) {
    return B::mfix<T, B::ArrayFlavor>(std::move(f));
}

} // namespace qz::Data::Primitive::Array

template <>
struct qz::Control::Vesk::NFData1Instance<qz::Data::Primitive::Array::ArrayF> : qz::Data::Primitive::Internal::Boxed::LiftRnfBoxed {};
// Deduces the tag where a class function takes an array (liftRnf, rnf1).
template <class A>
struct qz::TagOfTrait<qz::Data::Primitive::Internal::Boxed::Boxed<A, qz::Data::Primitive::Internal::Boxed::ArrayFlavor>> {
    using type = qz::Data::Primitive::Array::ArrayF;
};
