#pragma once
// Small arrays: the twin of boxed arrays (Data.Primitive.Array) with their own names and
// messages; a mutable small array can also be shrunk and resized in place. `==` of two
// mutable small arrays is identity.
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

namespace qz::Data::Primitive::SmallArray {

namespace B = Internal::Boxed;

template <class A>
using SmallArray = B::Boxed<A, B::SmallFlavor>;
template <class A>
using SmallMutableArray = B::MutableBoxed<A, B::SmallFlavor>;

// The constructor tag of SmallArray; its flavour gives it the class tables of
// Internal/BoxedClasses.hpp.
struct SmallArrayF {
    template <class A>
    using apply = SmallArray<A>;
    using flavor = B::SmallFlavor;
};

template <class A>
SmallMutableArray<A> newSmallArray(Int n, const A& x) {
    return B::newBoxed<A, B::SmallFlavor>(n, x);
}
template <class A>
A readSmallArray(const SmallMutableArray<A>& m, Int i) {
    return m.slots()[i];
}
template <class A>
void writeSmallArray(const SmallMutableArray<A>& m, Int i, A x) {
    m.slots()[i] = std::move(x);
}
template <class A>
const A& indexSmallArray(const SmallArray<A>& a, Int i) {
    return a[i];
}
template <class A>
A indexSmallArrayM(const SmallArray<A>& a, Int i) {
    return a[i];
}
// In a monad M named first: the slot is read now, when the action is made, and the action
// gives that element through pure.
template <qz::Monad M, class A>
auto indexSmallArrayM(const SmallArray<A>& a, Int i) {
    return qz::App<M, A>(qz::pure<M>(a[i]));
}
// The element as a one-tuple (the unboxed form).
template <class A>
std::tuple<A> indexSmallArray_u(const SmallArray<A>& a, Int i) {
    return std::tuple<A>(a[i]);
}
template <class A>
Int sizeofSmallArray(const SmallArray<A>& a) noexcept {
    return a.size();
}
template <class A>
Int sizeofSmallMutableArray(const SmallMutableArray<A>& m) noexcept {
    return m.size();
}
// The current element count, which shrinking lowers.
template <class A>
Int getSizeofSmallMutableArray(const SmallMutableArray<A>& m) noexcept {
    return m.size();
}
// Keeps the first n elements; a count outside 0 to the current count is ignored.
template <class A>
void shrinkSmallMutableArray(const SmallMutableArray<A>& m, Int n) {
    B::BoxedRep<A>* r = m.rep().get();
    if (n < 0 || n >= r->n) return;
    std::destroy(r->slots() + n, r->slots() + r->n);
    r->n = n;
}
// Below the current count: shrinks in place and gives the same array; the same count: the
// same array; above: a new array holding the old elements and then copies of x.
template <class A>
SmallMutableArray<A> resizeSmallMutableArray(const SmallMutableArray<A>& m, Int n, const A& x) {
    Int c = m.size();
    if (n <= c) {
        shrinkSmallMutableArray(m, n);
        return m;
    }
    B::Builder<A> b(n);
    b.copy(static_cast<const A*>(m.slots()), c);
    for (Int i = c; i < n; ++i) b.emplace(x);
    return std::move(b).template mut<B::SmallFlavor>();
}
template <class A>
SmallArray<A> cloneSmallArray(const SmallArray<A>& a, Int off, Int len) {
    return B::cloneBoxed<A, B::SmallFlavor>(a.begin() + off, len);
}
template <class A>
SmallMutableArray<A> cloneSmallMutableArray(const SmallMutableArray<A>& m, Int off, Int len) {
    return B::cloneMutableBoxed<A, B::SmallFlavor>(m.slots() + off, len);
}
// A copy of the slice; the mutable array stays usable.
template <class A>
SmallArray<A> freezeSmallArray(const SmallMutableArray<A>& m, Int off, Int len) {
    return B::cloneBoxed<A, B::SmallFlavor>(m.slots() + off, len);
}
// No copy: the mutable array must not be written afterwards.
template <class A>
SmallArray<A> unsafeFreezeSmallArray(const SmallMutableArray<A>& m) {
    return SmallArray<A>(m.rep());
}
template <class A>
SmallMutableArray<A> thawSmallArray(const SmallArray<A>& a, Int off, Int len) {
    return B::cloneMutableBoxed<A, B::SmallFlavor>(a.begin() + off, len);
}
// No copy: writes change the immutable array too.
template <class A>
SmallMutableArray<A> unsafeThawSmallArray(const SmallArray<A>& a) {
    return SmallMutableArray<A>(a.rep());
}
template <class A>
void copySmallArray(const SmallMutableArray<A>& dst, Int doff, const SmallArray<A>& src, Int soff, Int n) {
    B::copySlots(dst.slots() + doff, src.begin() + soff, n);
}
template <class A>
void copySmallMutableArray(const SmallMutableArray<A>& dst, Int doff, const SmallMutableArray<A>& src, Int soff, Int n) {
    B::copySlots(dst.slots() + doff, static_cast<const A*>(src.slots() + soff), n);
}
// Runs f, which gives a mutable array, and freezes that array without copying.
template <class F>
auto runSmallArray(F&& f) {
    auto m = std::forward<F>(f)();
    return unsafeFreezeSmallArray(m);
}
// n slots holding x, filled further by f; n = 0 gives the shared empty array without f. f
// may fill the array itself or give the state-thread action that does, which runs then.
template <class A, class F>
SmallArray<A> createSmallArray(Int n, const A& x, F&& f) {
    if (n == 0) return SmallArray<A>();
    SmallMutableArray<A> m = newSmallArray<A>(n, x);
    (void)qz::callAndRun(std::forward<F>(f), m);
    return unsafeFreezeSmallArray(m);
}
template <class A>
SmallArray<A> emptySmallArray() {
    return SmallArray<A>();
}
// The runtime array inside the shared empty array (the unboxed form).
template <class A>
Rc<B::BoxedRep<A>> emptySmallArray_u() {
    return SmallArray<A>().rep();
}

template <class A, std::ranges::input_range R>
SmallArray<A> smallArrayFromListN(Int n, R&& xs) {
    return B::fromListNImpl<A, B::SmallFlavor>(n, std::forward<R>(xs));
}
template <class A>
SmallArray<A> smallArrayFromListN(Int n, std::initializer_list<A> xs) {
    return B::fromListNImpl<A, B::SmallFlavor>(n, xs);
}
template <class A, std::ranges::input_range R>
SmallArray<A> smallArrayFromList(R&& xs) {
    return B::fromListImpl<A, B::SmallFlavor>(std::forward<R>(xs));
}
template <class A>
SmallArray<A> smallArrayFromList(std::initializer_list<A> xs) {
    return B::fromListImpl<A, B::SmallFlavor>(xs);
}
// n slots: x, then the elements of xs (no more than n - 1 of them are used).
template <class A, std::ranges::input_range R>
SmallArray<A> unsafeSmallArrayFromListN_(Int n, const A& x, R&& xs) {
    return B::unsafeFromListNImpl<A, B::SmallFlavor>(n, x, std::forward<R>(xs));
}
template <class A, class F>
auto mapSmallArray_(F&& f, const SmallArray<A>& a) {
    return B::mapStrict(std::forward<F>(f), a);
}
template <class A, class F>
auto traverseSmallArrayP(F&& f, const SmallArray<A>& a) {
    return B::traverseP(std::forward<F>(f), a);
}
// In a primitive monad M whose actions f gives (M named first): the effects in index order.
template <Control::Monad::Primitive::PrimMonad M, class A, class F>
auto traverseSmallArrayP(F f, const SmallArray<A>& a) {
    return B::traverseP<M>(std::move(f), a);
}
template <class G, class A, class F>
auto traverseSmallArray(F&& f, const SmallArray<A>& a) {
    return B::traverse<G>(std::forward<F>(f), a);
}

template <class A, class C, class Eq>
bool smallArrayLiftEq(Eq&& eq, const SmallArray<A>& a, const SmallArray<C>& b) {
    return B::liftEqImpl(std::forward<Eq>(eq), a, b);
}
template <class A, class C, class Cmp>
Ordering smallArrayLiftCompare(Cmp&& cmp, const SmallArray<A>& a, const SmallArray<C>& b) {
    return B::liftCompareImpl(std::forward<Cmp>(cmp), a, b);
}
// The rendering by a list renderer sl of the elements (a span of them, or a std::vector where
// sl takes that); the precedence is not used.
template <class A, class SL>
void smallArrayLiftShowsPrec(SL&& sl, Int, const SmallArray<A>& a, String& out) {
    B::liftShowsPrecImpl(std::forward<SL>(sl), a, out);
}
// liftShowList sp sl: a list of arrays, "[", each array by sl, separated by ",", "]"; sp is
// not used.
template <class SP, class SL, class A>
void liftShowList(SP&&, SL&& sl, std::span<const SmallArray<A>> as, String& out) {
    B::liftShowListImpl(sl, as, out);
}
template <class SP, class SL, class A>
void liftShowList(SP&& sp, SL&& sl, const std::vector<SmallArray<A>>& as, String& out) {
    liftShowList(sp, sl, std::span<const SmallArray<A>>(as.data(), as.size()), out);
}

// The reading parser over a parser rl of element lists: the list alone at any precedence, or
// "fromList" and a list, or "fromListN", a count and a list (those lists at precedence 10),
// when the precedence is at most 10, optionally in parentheses. A count that does not match
// its list raises the fromListN messages when the array is made.
template <class L>
auto smallArrayLiftReadPrec(B::RPrec::ReadPrec<L> rl) {
    return B::liftReadPrecImpl<B::SmallFlavor>(std::move(rl));
}
// liftReadPrec rp rl: the same parser; the element parser rp is not used.
template <class A, class L>
auto liftReadPrec(const B::RPrec::ReadPrec<A>&, B::RPrec::ReadPrec<L> rl) {
    return B::liftReadPrecImpl<B::SmallFlavor>(std::move(rl));
}
// liftReadListPrec rp rl: a bracketed, comma-separated list of such arrays.
template <class A, class L>
auto liftReadListPrec(const B::RPrec::ReadPrec<A>&, B::RPrec::ReadPrec<L> rl) {
    return B::liftReadListPrecImpl<B::SmallFlavor>(std::move(rl));
}
// liftReadList rp rl s: that list of arrays with the list reader rl(s) of elements.
template <class RP, class RL>
auto liftReadList(RP&&, RL&& rl, std::u32string_view s) {
    using A = typename qz::detail::ReadResultOf<RL, std::u32string_view>::value_type;
    return B::liftReadListImpl<A, B::SmallFlavor>(rl, s);
}

// The generic data description: one constructor, "fromList", applied to the element list.
inline const Data_::DataType& smallArrayDataType() {
    return B::DataNames<B::SmallFlavor>::dataType();
}
inline const Data_::Constr& fromListConstr() {
    return B::DataNames<B::SmallFlavor>::fromListConstr();
}

template <class A>
SmallArray<A> pure(A x) {
    return B::pureOf<A, B::SmallFlavor>(std::move(x));
}
template <class A>
SmallArray<A> empty() {
    return SmallArray<A>();
}
template <class A>
SmallArray<A> mzero() {
    return SmallArray<A>();
}
template <class A>
SmallArray<A> mempty() {
    return SmallArray<A>();
}
template <class A>
SmallArray<A> fail(std::u32string_view) {
    return SmallArray<A>();
}
template <class A, std::ranges::input_range R>
SmallArray<A> fromList(R&& xs) {
    return smallArrayFromList<A>(std::forward<R>(xs));
}
template <class A, std::ranges::input_range R>
SmallArray<A> fromListN(Int n, R&& xs) {
    return smallArrayFromListN<A>(n, std::forward<R>(xs));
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
// its argument to decide the length ("mfix for Data.Primitive.SmallArray applied to strict
// function." otherwise).
template <class T, class F>
SmallArray<Lazy<T>> mfix(F f) {
    return B::mfix<T, B::SmallFlavor>(std::move(f));
}

} // namespace qz::Data::Primitive::SmallArray

template <>
struct qz::Control::Vesk::NFData1Instance<qz::Data::Primitive::SmallArray::SmallArrayF> : qz::Data::Primitive::Internal::Boxed::LiftRnfBoxed {};
// Deduces the tag where a class function takes an array (liftRnf, rnf1).
template <class A>
struct qz::TagOfTrait<qz::Data::Primitive::Internal::Boxed::Boxed<A, qz::Data::Primitive::Internal::Boxed::SmallFlavor>> {
    using type = qz::Data::Primitive::SmallArray::SmallArrayF;
};
