#pragma once
// Typed arrays of unboxed elements: a byte array seen through a Prim element type. Indices,
// offsets and counts are in elements. Nothing checks an index or a range (callers keep them
// inside the array); counts of zero or less copy and fill nothing; sizes are checked when
// memory is allocated.
// The deep-evaluation class and the syntax trees come with the arrays, so that rnf and lift
// are called on them with this header alone.
#include "Control/Vesk.hpp"
#include "Data/Array/Byte.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/Internal/Contents.hpp"
#include "Data/Primitive/Internal/Count.hpp"
#include "Data/Primitive/Internal/Steps.hpp"
#include "Data/Primitive/Types.hpp"
#include "Data/Typeable.hpp"
#include "Language/Lomen/Zyntax/Syntax.hpp"
#include "qz/Exception.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/IsList.hpp"
#include "qz/Lazy.hpp"
#include "qz/RunAction.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Show.hpp"
#include "qz/Traversable.hpp"

#include <algorithm>
#include <compare>
#include <concepts>
#include <cstring>
#include <limits>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Primitive::PrimArray {

using qz::Data::Array::Byte::ByteArray;
using qz::Data::Array::Byte::ByteArrayRep;
using qz::Data::Array::Byte::MutableByteArray;
using Types::Prim;
using Types::PrimInstance;
namespace BA = qz::Data::Primitive::ByteArray;

template <class A>
class PrimArray {
public:
    using value_type = A;
    PrimArray() noexcept = default; // the shared empty array
    explicit PrimArray(ByteArray b) noexcept : b_(std::move(b)) {}

    // Whole elements in the array (trailing bytes that do not fill one are not counted).
    Int size() const noexcept { return b_.size() / PrimInstance<A>::sizeOfType(); }
    A operator[](Int i) const { return PrimInstance<A>::indexOffAddr(b_.contents(), i); }
    const ByteArray& byteArray() const noexcept { return b_; }

private:
    ByteArray b_;
};

template <class A>
class MutablePrimArray {
public:
    using value_type = A;
    explicit MutablePrimArray(MutableByteArray b) noexcept : b_(std::move(b)) {}
    Int size() const noexcept { return b_.size() / PrimInstance<A>::sizeOfType(); }
    const MutableByteArray& byteArray() const noexcept { return b_; }
    // Identity: both handles name the same array.
    friend bool operator==(const MutablePrimArray& a, const MutablePrimArray& b) noexcept {
        return a.b_.object() == b.b_.object();
    }

private:
    MutableByteArray b_;
};

namespace detail {
template <class A>
Int bytesFor(Int n) {
    Int r;
    if (__builtin_mul_overflow(n, PrimInstance<A>::sizeOfType(), &r)) throw std::bad_array_new_length();
    return r;
}
template <class A>
MutablePrimArray<A> alloc(Int n, bool pinned = false, Int alignment = 16) {
    return MutablePrimArray<A>(
        MutableByteArray(Rc<ByteArrayRep>::adopt(ByteArrayRep::allocate(bytesFor<A>(n), pinned, alignment))));
}
[[noreturn]] void diePrimArray(const char* fn, const char* problem);
} // namespace detail

// Allocation and sizes ---------------------------------------------------------------------

template <Prim A>
MutablePrimArray<A> newPrimArray(Int n) {
    return detail::alloc<A>(n);
}
template <Prim A>
MutablePrimArray<A> newPinnedPrimArray(Int n) {
    return detail::alloc<A>(n, true);
}
// Pinned, element 0 at a multiple of the element type's alignment.
template <Prim A>
MutablePrimArray<A> newAlignedPinnedPrimArray(Int n) {
    return detail::alloc<A>(n, true, PrimInstance<A>::alignmentOfType());
}
// The same array or a new one; only the result may be used afterwards.
template <Prim A>
MutablePrimArray<A> resizeMutablePrimArray(const MutablePrimArray<A>& m, Int n) {
    return MutablePrimArray<A>(BA::resizeMutableByteArray(m.byteArray(), detail::bytesFor<A>(n)));
}
template <Prim A>
void shrinkMutablePrimArray(const MutablePrimArray<A>& m, Int n) {
    BA::shrinkMutableByteArray(m.byteArray(), detail::bytesFor<A>(n));
}
template <Prim A>
Int getSizeofMutablePrimArray(const MutablePrimArray<A>& m) noexcept {
    return m.size();
}
template <Prim A>
Int sizeofMutablePrimArray(const MutablePrimArray<A>& m) noexcept {
    return m.size();
}
template <Prim A>
Int sizeofPrimArray(const PrimArray<A>& a) noexcept {
    return a.size();
}

// Element access and filling ---------------------------------------------------------------

template <Prim A>
A readPrimArray(const MutablePrimArray<A>& m, Int i) {
    return PrimInstance<A>::readByteArray(m.byteArray(), i);
}
template <Prim A>
void writePrimArray(const MutablePrimArray<A>& m, Int i, const A& x) {
    PrimInstance<A>::writeByteArray(m.byteArray(), i, x);
}
template <Prim A>
A indexPrimArray(const PrimArray<A>& a, Int i) {
    return PrimInstance<A>::indexByteArray(a.byteArray(), i);
}
template <Prim A>
void setPrimArray(const MutablePrimArray<A>& m, Int off, Int n, const A& x) {
    if (n > 0) PrimInstance<A>::setByteArray(m.byteArray(), off, n, x);
}

// Copying and cloning (destination first) ------------------------------------------------------

// Within one array the ranges may overlap (a move); between arrays they are copied.
template <Prim A>
void copyMutablePrimArray(const MutablePrimArray<A>& dst, Int doff, const MutablePrimArray<A>& src, Int soff, Int n) {
    constexpr Int S = PrimInstance<A>::sizeOfType();
    if (n > 0) BA::moveByteArray(dst.byteArray(), doff * S, src.byteArray(), soff * S, n * S);
}
template <Prim A>
void copyPrimArray(const MutablePrimArray<A>& dst, Int doff, const PrimArray<A>& src, Int soff, Int n) {
    constexpr Int S = PrimInstance<A>::sizeOfType();
    if (n > 0) BA::copyByteArray(dst.byteArray(), doff * S, src.byteArray(), soff * S, n * S);
}
template <Prim A>
void copyPrimArrayToPtr(A* p, const PrimArray<A>& src, Int off, Int n) {
    BA::copyByteArrayToPtr(p, src.byteArray(), off, n);
}
template <Prim A>
void copyMutablePrimArrayToPtr(A* p, const MutablePrimArray<A>& src, Int off, Int n) {
    BA::copyMutableByteArrayToPtr(p, src.byteArray(), off, n);
}
template <Prim A>
void copyPtrToMutablePrimArray(const MutablePrimArray<A>& dst, Int off, const A* p, Int n) {
    BA::copyPtrToMutableByteArray(dst.byteArray(), off, p, n);
}
template <Prim A>
MutablePrimArray<A> cloneMutablePrimArray(const MutablePrimArray<A>& m, Int off, Int n) {
    MutablePrimArray<A> r = newPrimArray<A>(n);
    copyMutablePrimArray(r, 0, m, off, n);
    return r;
}
// A count of 0 gives the shared empty array.
template <Prim A>
PrimArray<A> clonePrimArray(const PrimArray<A>& a, Int off, Int n) {
    if (n == 0) return PrimArray<A>();
    MutablePrimArray<A> r = newPrimArray<A>(n);
    copyPrimArray(r, 0, a, off, n);
    return PrimArray<A>(BA::unsafeFreezeByteArray(r.byteArray()));
}

// Freezing and thawing ---------------------------------------------------------------------

template <Prim A>
PrimArray<A> unsafeFreezePrimArray(const MutablePrimArray<A>& m) noexcept {
    return PrimArray<A>(BA::unsafeFreezeByteArray(m.byteArray()));
}
template <Prim A>
MutablePrimArray<A> unsafeThawPrimArray(const PrimArray<A>& a) noexcept {
    return MutablePrimArray<A>(BA::unsafeThawByteArray(a.byteArray()));
}
template <Prim A>
PrimArray<A> freezePrimArray(const MutablePrimArray<A>& m, Int off, Int n) {
    return unsafeFreezePrimArray(cloneMutablePrimArray(m, off, n));
}
template <Prim A>
MutablePrimArray<A> thawPrimArray(const PrimArray<A>& a, Int off, Int n) {
    MutablePrimArray<A> r = newPrimArray<A>(n);
    copyPrimArray(r, 0, a, off, n);
    return r;
}
// Runs f, which gives a mutable array, and freezes that array without copying.
template <class F>
auto runPrimArray(F&& f) {
    auto m = std::forward<F>(f)();
    return unsafeFreezePrimArray(m);
}
// n elements filled by f; n = 0 gives the shared empty array without calling f. f may fill
// the array itself or give the state-thread action that does, which runs then.
template <Prim A, class F>
PrimArray<A> createPrimArray(Int n, F&& f) {
    if (n == 0) return PrimArray<A>();
    MutablePrimArray<A> m = newPrimArray<A>(n);
    (void)qz::callAndRun(std::forward<F>(f), m);
    return unsafeFreezePrimArray(m);
}

// Identity, pinnedness and contents ----------------------------------------------------------

template <class A>
bool sameMutablePrimArray(const MutablePrimArray<A>& a, const MutablePrimArray<A>& b) noexcept {
    return a == b;
}
template <class A>
bool isPrimArrayPinned(const PrimArray<A>& a) noexcept {
    return a.byteArray().pinned();
}
template <class A>
bool isMutablePrimArrayPinned(const MutablePrimArray<A>& m) noexcept {
    return m.byteArray().pinned();
}
template <class A>
const A* primArrayContents(const PrimArray<A>& a) noexcept {
    return reinterpret_cast<const A*>(a.byteArray().contents());
}
template <class A>
A* mutablePrimArrayContents(const MutablePrimArray<A>& m) noexcept {
    return reinterpret_cast<A*>(m.byteArray().contents());
}
// Runs f on the address of element 0 while the array is held. When f gives an action of IO
// or a state thread, that action runs here and its result is given; when it gives an action
// of another primitive monad (IdentityT over IO, ...), the action comes back holding the
// array until it has run.
template <class A, class F>
auto withPrimArrayContents(const PrimArray<A>& a, F&& f) {
    return Internal::withHeld(a, std::forward<F>(f), primArrayContents(a));
}
template <class A, class F>
auto withMutablePrimArrayContents(const MutablePrimArray<A>& m, F&& f) {
    return Internal::withHeld(m, std::forward<F>(f), mutablePrimArrayContents(m));
}
// The same in a primitive monad M named first, f giving an action of M: the action of M that
// runs f's action while the array is held (keepAlive).
template <Control::Monad::Primitive::PrimBase M, class A, class F>
auto withPrimArrayContents(const PrimArray<A>& a, F f) {
    return Internal::withHeldIn<M>(a, f(primArrayContents(a)));
}
template <Control::Monad::Primitive::PrimBase M, class A, class F>
auto withMutablePrimArrayContents(const MutablePrimArray<A>& m, F f) {
    return Internal::withHeldIn<M>(m, f(mutablePrimArrayContents(m)));
}

// Conversions --------------------------------------------------------------------------------

template <class A>
ByteArray primArrayToByteArray(const PrimArray<A>& a) noexcept {
    return a.byteArray();
}
template <class A>
PrimArray<A> byteArrayToPrimArray(const ByteArray& b) noexcept {
    return PrimArray<A>(b);
}
template <class A>
PrimArray<A> emptyPrimArray() noexcept {
    return PrimArray<A>();
}
// The runtime byte array inside the shared empty array (the unboxed form).
inline Rc<ByteArrayRep> emptyPrimArray_u() noexcept {
    return ByteArray().rep();
}

// Exactly n elements; a list of another length raises "Data.Primitive.PrimArray.fromListN:
// list length greater than specified size" (as soon as element n + 1 is reached) or "...
// less than specified size". A count of 0 gives the shared empty array without looking at the
// list, so a longer list is accepted there.
template <Prim A, std::ranges::input_range R>
PrimArray<A> primArrayFromListN(Int n, R&& xs) {
    if (n == 0) return PrimArray<A>();
    auto it = std::ranges::begin(xs);
    auto end = std::ranges::end(xs);
    if (n < 0) {
        if (it != end) detail::diePrimArray("fromListN", "list length greater than specified size");
        detail::diePrimArray("fromListN", "list length less than specified size");
    }
    MutablePrimArray<A> m = newPrimArray<A>(n);
    std::byte* p = m.byteArray().contents();
    Int i = 0;
    for (; it != end; ++it, ++i) {
        if (i >= n) detail::diePrimArray("fromListN", "list length greater than specified size");
        PrimInstance<A>::writeOffAddr(p, i, static_cast<A>(*it));
    }
    if (i != n) detail::diePrimArray("fromListN", "list length less than specified size");
    return unsafeFreezePrimArray(m);
}
template <Prim A>
PrimArray<A> primArrayFromListN(Int n, std::initializer_list<A> xs) {
    return primArrayFromListN<A>(n, std::views::all(xs));
}
template <Prim A, std::ranges::input_range R>
PrimArray<A> primArrayFromList(R&& xs) {
    if constexpr (std::ranges::sized_range<R>) {
        return primArrayFromListN<A>(static_cast<Int>(std::ranges::size(xs)), xs);
    } else {
        Int n = 0;
        for (auto it = std::ranges::begin(xs); it != std::ranges::end(xs); ++it) ++n;
        return primArrayFromListN<A>(n, xs);
    }
}
template <Prim A>
PrimArray<A> primArrayFromList(std::initializer_list<A> xs) {
    return primArrayFromListN<A>(static_cast<Int>(xs.size()), std::views::all(xs));
}
template <Prim A>
std::vector<A> primArrayToList(const PrimArray<A>& a) {
    Int n = a.size();
    std::vector<A> out;
    out.reserve(static_cast<std::size_t>(n));
    const std::byte* p = a.byteArray().contents();
    for (Int i = 0; i < n; ++i) out.push_back(PrimInstance<A>::indexOffAddr(p, i));
    return out;
}
template <Prim A, std::ranges::input_range R>
PrimArray<A> fromList(R&& xs) {
    return primArrayFromList<A>(std::forward<R>(xs));
}
template <Prim A, std::ranges::input_range R>
PrimArray<A> fromListN(Int n, R&& xs) {
    return primArrayFromListN<A>(n, std::forward<R>(xs));
}
template <Prim A>
std::vector<A> toList(const PrimArray<A>& a) {
    return primArrayToList(a);
}

// Folds ----------------------------------------------------------------------------------------

// f(x0, f(x1, ... f(x(n-1), z))). Lazy in the accumulator when z is a Lazy or f takes its
// second argument as a Lazy<B>: a step that does not force the rest ends the fold. An f that
// takes the accumulator's value needs it first: computed from the last element.
template <Prim A, class F, class B>
B foldrPrimArray(F&& f, Lazy<B> z, const PrimArray<A>& a) {
    return lazyFoldrAt<B>([a](Int i) { return indexPrimArray(a, i); }, a.size(), std::forward<F>(f), std::move(z));
}
template <Prim A, class F, class B>
B foldrPrimArray_(F&& f, B z, const PrimArray<A>& a) {
    const std::byte* p = a.byteArray().contents();
    for (Int i = a.size() - 1; i >= 0; --i) z = f(PrimInstance<A>::indexOffAddr(p, i), std::move(z));
    return z;
}
template <Prim A, class F, class B>
B foldrPrimArray(F&& f, B z, const PrimArray<A>& a) {
    if constexpr (std::is_invocable_v<F&, A, B>)
        return foldrPrimArray_(std::forward<F>(f), std::move(z), a);
    else
        return foldrPrimArray(std::forward<F>(f), Lazy<B>::ready(std::move(z)), a);
}
template <Prim A, class F, class B>
B foldlPrimArray(F&& f, B z, const PrimArray<A>& a) {
    const std::byte* p = a.byteArray().contents();
    Int n = a.size();
    for (Int i = 0; i < n; ++i) z = f(std::move(z), PrimInstance<A>::indexOffAddr(p, i));
    return z;
}
template <Prim A, class F, class B>
B foldlPrimArray_(F&& f, B z, const PrimArray<A>& a) {
    return foldlPrimArray(std::forward<F>(f), std::move(z), a);
}
// The monadic strict left fold: f(z, x0) bound to f(., x1) ..., in index order, in the monad
// M of f's results (the tag of its result type unless given). A monad that binds at once stops
// at the first step without a result; an action monad gives one action that runs the steps in
// turn. An f that gives the accumulator itself is the fold run directly.
template <class M = void, Prim A, class F, class B>
auto foldlPrimArrayM_(F&& f, B z, const PrimArray<A>& a) {
    using R = std::decay_t<std::invoke_result_t<F&, B, A>>;
    if constexpr (std::is_void_v<M> && std::is_same_v<R, B>) {
        return foldlPrimArray(std::forward<F>(f), std::move(z), a);
    } else {
        using Tag = std::conditional_t<std::is_void_v<M>, qz::TagOf<R>, M>;
        Int n = a.size();
        if constexpr (qz::detail::AtOnce<Tag>::value) {
            for (Int i = 0; i < n; ++i) {
                auto m = f(std::move(z), a[i]);
                auto* p = qz::detail::AtOnce<Tag>::valueOf(m);
                if (!p) return qz::App<Tag, B>(std::move(m));
                z = std::move(*p);
            }
            return qz::App<Tag, B>(qz::pure<Tag>(std::move(z)));
        } else if constexpr (qz::runsByCall<Tag>) {
            return qz::detail::actionOf<Tag, B>([f = std::forward<F>(f), z = std::move(z), a]() mutable {
                B acc = z;
                for (Int i = 0, k = a.size(); i < k; ++i) acc = f(std::move(acc), a[i])();
                return acc;
            });
        } else {
            qz::App<Tag, B> acc = qz::pure<Tag>(std::move(z));
            for (Int i = 0; i < n; ++i)
                acc = qz::MonadInstance<Tag>::bind(std::move(acc), [f, x = a[i]](B b) { return f(std::move(b), x); });
            return acc;
        }
    }
}

namespace detail {
// g x_0 *> (g x_1 *> ... *> pure unit) in the applicative G, act(i) being g's action for
// element i: the actions are made in index order, and a G that binds at once makes none after
// the first without a result (its *> would not look at the rest).
template <class G, class Act>
qz::App<G, Unit> effectsInOrder(Int n, Act&& act) {
    using MB = std::decay_t<std::invoke_result_t<Act&, Int>>;
    if constexpr (qz::detail::AtOnce<G>::value) {
        for (Int i = 0; i < n; ++i) {
            MB m = act(i);
            if (!qz::detail::AtOnce<G>::valueOf(m)) return qz::detail::failAs<G, Unit>(std::move(m));
        }
        return qz::pure<G>(unit);
    } else {
        std::vector<MB> acts;
        acts.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
        for (Int i = 0; i < n; ++i) acts.push_back(act(i));
        if constexpr (qz::runsByCall<G>) {
            return qz::detail::actionOf<G, Unit>([acts = std::move(acts)]() {
                for (const MB& m : acts) (void)m();
                return unit;
            });
        } else {
            qz::App<G, Unit> acc = qz::pure<G>(unit);
            for (std::size_t i = acts.size(); i-- > 0;)
                acc = qz::ApplicativeInstance<G>::liftA2([](const auto&, Unit u) { return u; }, std::move(acts[i]), std::move(acc));
            return acc;
        }
    }
}
} // namespace detail

// Effect-only traversals in an applicative G: g(x0) *> (g(x1) *> ... *> pure unit).
template <class G, Prim A, class F>
auto traversePrimArray_(F&& g, const PrimArray<A>& a) {
    return detail::effectsInOrder<G>(a.size(), [&](Int i) { return g(a[i]); });
}
template <class G, Prim A, class F>
auto itraversePrimArray_(F&& g, const PrimArray<A>& a) {
    return detail::effectsInOrder<G>(a.size(), [&](Int i) { return g(i, a[i]); });
}

// Maps and generation ---------------------------------------------------------------------

namespace detail {
// n elements, element i = gen(i); n = 0 gives the shared empty array when shortcut holds.
template <Prim B, class Gen>
PrimArray<B> build(Int n, Gen&& gen, bool shortcut) {
    if (n == 0 && shortcut) return PrimArray<B>();
    MutablePrimArray<B> m = alloc<B>(n);
    std::byte* q = m.byteArray().contents();
    for (Int i = 0; i < n; ++i) PrimInstance<B>::writeOffAddr(q, i, gen(i));
    return unsafeFreezePrimArray(m);
}
template <class F, class... X>
using ResultOf = std::decay_t<std::invoke_result_t<F&, X...>>;
} // namespace detail

template <Prim A, class F, Prim B = detail::ResultOf<F, A>>
PrimArray<B> mapPrimArray(F&& f, const PrimArray<A>& a) {
    const std::byte* p = a.byteArray().contents();
    return detail::build<B>(a.size(), [&](Int i) { return f(PrimInstance<A>::indexOffAddr(p, i)); }, true);
}
template <Prim A, class F, Prim B = detail::ResultOf<F, Int, A>>
PrimArray<B> imapPrimArray(F&& f, const PrimArray<A>& a) {
    const std::byte* p = a.byteArray().contents();
    return detail::build<B>(a.size(), [&](Int i) { return f(i, PrimInstance<A>::indexOffAddr(p, i)); }, true);
}
template <class F, Prim A = detail::ResultOf<F, Int>>
PrimArray<A> generatePrimArray(Int n, F&& f) {
    return detail::build<A>(n, f, true);
}
// n copies of x, written by one fill.
template <Prim A>
PrimArray<A> replicatePrimArray(Int n, const A& x) {
    if (n == 0) return PrimArray<A>();
    MutablePrimArray<A> m = newPrimArray<A>(n);
    setPrimArray(m, 0, n, x);
    return unsafeFreezePrimArray(m);
}

// The forms run directly (effects in index order, each result written right after its
// effect; no shared empty result).
template <Prim A, class F, Prim B = detail::ResultOf<F, A>>
PrimArray<B> traversePrimArrayP(F&& f, const PrimArray<A>& a) {
    const std::byte* p = a.byteArray().contents();
    return detail::build<B>(a.size(), [&](Int i) { return f(PrimInstance<A>::indexOffAddr(p, i)); }, false);
}
template <Prim A, class F, Prim B = detail::ResultOf<F, Int, A>>
PrimArray<B> itraversePrimArrayP(F&& f, const PrimArray<A>& a) {
    const std::byte* p = a.byteArray().contents();
    return detail::build<B>(a.size(), [&](Int i) { return f(i, PrimInstance<A>::indexOffAddr(p, i)); }, false);
}
template <class F, Prim A = detail::ResultOf<F, Int>>
PrimArray<A> generatePrimArrayP(Int n, F&& f) {
    return detail::build<A>(n, f, false);
}
template <class F, Prim A = detail::ResultOf<F>>
PrimArray<A> replicatePrimArrayP(Int n, F&& act) {
    return detail::build<A>(n, [&](Int) { return act(); }, false);
}

// The same in a primitive monad M (named first) whose actions the function gives: an action
// that, when it runs, allocates the result, then runs the element's action from index 0 and
// writes its result before the next action is made.
namespace detail {
template <class M, class Act>
auto buildP(Int n, Act act) {
    using B = qz::ElemIn<M, std::decay_t<std::invoke_result_t<Act&, Int>>>;
    return Internal::stepsP<M>(
        n, [n] { return alloc<B>(n); }, std::move(act), [](MutablePrimArray<B>& m, Int i, const B& y) { writePrimArray(m, i, y); },
        [](MutablePrimArray<B>& m) { return unsafeFreezePrimArray(m); });
}
} // namespace detail
template <Control::Monad::Primitive::PrimMonad M, Prim A, class F>
auto traversePrimArrayP(F f, const PrimArray<A>& a) {
    return detail::buildP<M>(a.size(), [f = std::move(f), a](Int i) { return f(a[i]); });
}
template <Control::Monad::Primitive::PrimMonad M, Prim A, class F>
auto itraversePrimArrayP(F f, const PrimArray<A>& a) {
    return detail::buildP<M>(a.size(), [f = std::move(f), a](Int i) { return f(i, a[i]); });
}
template <Control::Monad::Primitive::PrimMonad M, class F>
auto generatePrimArrayP(Int n, F f) {
    return detail::buildP<M>(n, std::move(f));
}
template <Control::Monad::Primitive::PrimMonad M, class MA>
auto replicatePrimArrayP(Int n, MA act) {
    return detail::buildP<M>(n, [act = std::move(act)](Int) { return act; });
}

// The applicative forms: the effects combine in index order; the array is built afterwards,
// once for every result the functor produces. A count of 0 gives pure of the shared empty
// array without applying the function.
namespace detail {
// The results of acts (not empty), in index order, inside G.
template <class G, class B, class GB>
auto collect(std::vector<GB> acts) {
    return qz::detail::joinActions<G, B>(std::move(acts), [](std::vector<B> v) { return v; });
}
template <class Gen>
auto gather(Int n, Gen&& gen) {
    if (n < 0) throw std::bad_array_new_length();
    using GB = std::decay_t<decltype(gen(Int{0}))>;
    std::vector<GB> acts;
    acts.reserve(static_cast<std::size_t>(n));
    for (Int i = 0; i < n; ++i) acts.push_back(gen(i));
    return acts;
}
// The indices 0 to n - 1, as the runtime's traversal visits elements.
struct EachIndex {
    using elem_type = Int;
    Int n;
    template <class Visit>
    void operator()(Visit&& visit) const {
        for (Int i = 0; i < n; ++i)
            if (!visit(i)) return;
    }
    std::size_t sizeHint() const noexcept { return static_cast<std::size_t>(n); }
};
// The results of gen(0) ... gen(n - 1) (n > 0), in index order, inside G. In a G that binds at
// once (Maybe, Either) the first index without a result ends it: liftA2 would not look at the
// rest, so gen is not called for it.
template <class G, class B, class Gen>
auto resultsA(Int n, Gen&& gen) {
    if constexpr (qz::detail::AtOnce<G>::value) {
        if (n < 0) throw std::bad_array_new_length();
        auto at = [&gen](const Int& i) { return gen(i); };
        return qz::detail::traverseElems<G>(at, EachIndex{n}, [](std::vector<B>&& v) { return std::move(v); });
    } else {
        return collect<G, B>(gather(n, gen));
    }
}
template <class G, class Gen>
auto buildA(Int n, Gen&& gen) {
    using GB = std::decay_t<decltype(gen(Int{0}))>;
    using B = qz::ElemIn<G, GB>;
    if (n == 0) return qz::App<G, PrimArray<B>>(qz::pure<G>(PrimArray<B>()));
    return qz::FunctorInstance<G>::fmap(
        [](const std::vector<B>& v) {
            return build<B>(static_cast<Int>(v.size()), [&](Int i) { return v[static_cast<std::size_t>(i)]; }, false);
        },
        resultsA<G, B>(n, gen));
}
} // namespace detail

template <class G, Prim A, class F>
auto traversePrimArray(F&& f, const PrimArray<A>& a) {
    return detail::buildA<G>(a.size(), [&](Int i) { return f(a[i]); });
}
template <class G, Prim A, class F>
auto itraversePrimArray(F&& f, const PrimArray<A>& a) {
    return detail::buildA<G>(a.size(), [&](Int i) { return f(i, a[i]); });
}
template <class G, class F>
auto generatePrimArrayA(Int n, F&& f) {
    return detail::buildA<G>(n, f);
}
template <class G, class GA>
auto replicatePrimArrayA(Int n, const GA& act) {
    return detail::buildA<G>(n, [&](Int) { return act; });
}

// Filters ------------------------------------------------------------------------------------

namespace detail {
// Keeps, in order, the results that keep(x) gives a value for; the array is allocated for the
// worst case and shrunk once at the end.
template <Prim B, Prim A, class Keep>
PrimArray<B> filterInto(const PrimArray<A>& a, Keep&& keep) {
    Int n = a.size();
    MutablePrimArray<B> m = alloc<B>(n);
    const std::byte* p = a.byteArray().contents();
    std::byte* q = m.byteArray().contents();
    Int k = 0;
    for (Int i = 0; i < n; ++i) {
        std::optional<B> y = keep(PrimInstance<A>::indexOffAddr(p, i));
        if (y) PrimInstance<B>::writeOffAddr(q, k++, *y);
    }
    return unsafeFreezePrimArray(resizeMutablePrimArray(m, k));
}
} // namespace detail

template <Prim A, class P>
PrimArray<A> filterPrimArray(P&& pred, const PrimArray<A>& a) {
    Int n = a.size();
    MutablePrimArray<A> m = detail::alloc<A>(n);
    const std::byte* p = a.byteArray().contents();
    std::byte* q = m.byteArray().contents();
    Int k = 0;
    // Slot k is always free (k <= i < n), so every element is stored there and kept by
    // advancing k: no branch on the predicate's result. Four elements are read before any of
    // them is stored, so that the reads need not wait for the store addresses, which depend
    // on the predicate's earlier results.
    Int i = 0;
    for (; i + 4 <= n; i += 4) {
        A x0 = PrimInstance<A>::indexOffAddr(p, i), x1 = PrimInstance<A>::indexOffAddr(p, i + 1);
        A x2 = PrimInstance<A>::indexOffAddr(p, i + 2), x3 = PrimInstance<A>::indexOffAddr(p, i + 3);
        Int k0 = static_cast<bool>(pred(x0)), k1 = static_cast<bool>(pred(x1));
        Int k2 = static_cast<bool>(pred(x2)), k3 = static_cast<bool>(pred(x3));
        PrimInstance<A>::writeOffAddr(q, k, x0);
        PrimInstance<A>::writeOffAddr(q, k + k0, x1);
        PrimInstance<A>::writeOffAddr(q, k + k0 + k1, x2);
        PrimInstance<A>::writeOffAddr(q, k + k0 + k1 + k2, x3);
        k += k0 + k1 + k2 + k3;
    }
    for (; i < n; ++i) {
        A x = PrimInstance<A>::indexOffAddr(p, i);
        PrimInstance<A>::writeOffAddr(q, k, x);
        k += static_cast<bool>(pred(x));
    }
    return unsafeFreezePrimArray(resizeMutablePrimArray(m, k));
}
template <Prim A, class F, Prim B = typename detail::ResultOf<F, A>::value_type>
PrimArray<B> mapMaybePrimArray(F&& f, const PrimArray<A>& a) {
    return detail::filterInto<B>(a, f);
}
template <Prim A, class P>
PrimArray<A> filterPrimArrayP(P&& pred, const PrimArray<A>& a) {
    return filterPrimArray(std::forward<P>(pred), a);
}
template <Prim A, class F, Prim B = typename detail::ResultOf<F, A>::value_type>
PrimArray<B> mapMaybePrimArrayP(F&& f, const PrimArray<A>& a) {
    return detail::filterInto<B>(a, f);
}
// The filters in a primitive monad M (named first) whose actions the predicate (function)
// gives: allocated for every element, the kept ones written at consecutive positions right
// after their actions, shrunk once at the end.
namespace detail {
template <class M, class B, Prim A, class F, class Keep>
auto filterP(const PrimArray<A>& a, F f, Keep keep) {
    using S = std::pair<MutablePrimArray<B>, Int>;
    return Internal::stepsP<M>(
        a.size(), [n = a.size()] { return S(alloc<B>(n), 0); }, [f = std::move(f), a](Int i) { return f(a[i]); },
        [a, keep](S& s, Int i, const auto& r) {
            if (auto y = keep(a[i], r)) writePrimArray(s.first, s.second++, *y);
        },
        [](S& s) { return unsafeFreezePrimArray(resizeMutablePrimArray(s.first, s.second)); });
}
} // namespace detail
template <Control::Monad::Primitive::PrimMonad M, Prim A, class P>
auto filterPrimArrayP(P pred, const PrimArray<A>& a) {
    return detail::filterP<M, A>(a, std::move(pred), [](const A& x, bool kept) { return kept ? std::optional<A>(x) : std::nullopt; });
}
template <Control::Monad::Primitive::PrimMonad M, Prim A, class F>
auto mapMaybePrimArrayP(F f, const PrimArray<A>& a) {
    using B = typename qz::ElemIn<M, std::decay_t<std::invoke_result_t<F&, A>>>::value_type;
    return detail::filterP<M, B>(a, std::move(f), [](const A&, const std::optional<B>& y) { return y; });
}
// The applicative filters: the predicate's (or function's) effects in index order, then one
// array of the kept elements for each result.
template <class G, Prim A, class P>
auto filterPrimArrayA(P&& pred, const PrimArray<A>& a) {
    using Out = PrimArray<A>;
    if (a.size() == 0) return qz::App<G, Out>(qz::pure<G>(Out()));
    return qz::FunctorInstance<G>::fmap(
        [a](const std::vector<bool>& keep) {
            Int i = 0;
            return detail::filterInto<A>(a, [&](const A& x) {
                return keep[static_cast<std::size_t>(i++)] ? std::optional<A>(x) : std::nullopt;
            });
        },
        detail::resultsA<G, bool>(a.size(), [&](Int i) { return pred(a[i]); }));
}
template <class G, Prim A, class F>
auto mapMaybePrimArrayA(F&& f, const PrimArray<A>& a) {
    using GMB = std::decay_t<std::invoke_result_t<F&, A>>;
    using MB = qz::ElemIn<G, GMB>;
    using B = typename MB::value_type;
    using Out = PrimArray<B>;
    if (a.size() == 0) return qz::App<G, Out>(qz::pure<G>(Out()));
    return qz::FunctorInstance<G>::fmap(
        [a](const std::vector<MB>& ys) {
            Int i = 0;
            return detail::filterInto<B>(a, [&](const A&) { return ys[static_cast<std::size_t>(i++)]; });
        },
        detail::resultsA<G, MB>(a.size(), [&](Int i) { return f(a[i]); }));
}

// Equality, ordering and concatenation --------------------------------------------------------

// Element equality (not byte equality): the same array is equal without reading; arrays of
// different byte sizes are not; otherwise the elements from the last index down.
template <Prim A>
    requires std::equality_comparable<A>
bool operator==(const PrimArray<A>& x, const PrimArray<A>& y) {
    const ByteArray& bx = x.byteArray();
    const ByteArray& by = y.byteArray();
    if (bx.object() == by.object()) return true;
    if (bx.size() != by.size()) return false;
    const std::byte* p = bx.contents();
    const std::byte* q = by.contents();
    for (Int i = x.size() - 1; i >= 0; --i)
        if (!(PrimInstance<A>::indexOffAddr(p, i) == PrimInstance<A>::indexOffAddr(q, i))) return false;
    return true;
}

// The elements of the common prefix from index 0, then the byte sizes (shorter is less).
template <Prim A>
    requires std::three_way_comparable<A>
auto operator<=>(const PrimArray<A>& x, const PrimArray<A>& y) -> std::compare_three_way_result_t<A> {
    using R = std::compare_three_way_result_t<A>;
    const ByteArray& bx = x.byteArray();
    const ByteArray& by = y.byteArray();
    if (bx.object() == by.object()) return R::equivalent;
    Int k = std::min(bx.size(), by.size()) / PrimInstance<A>::sizeOfType();
    const std::byte* p = bx.contents();
    const std::byte* q = by.contents();
    for (Int i = 0; i < k; ++i) {
        auto o = PrimInstance<A>::indexOffAddr(p, i) <=> PrimInstance<A>::indexOffAddr(q, i);
        if (o != 0) return o;
    }
    return bx.size() <=> by.size();
}
template <Prim A>
    requires std::three_way_comparable<A>
Ordering compare(const PrimArray<A>& x, const PrimArray<A>& y) {
    // An unordered answer (a NaN element decides) is GT, as the element type's compare says.
    return qz::toOrdering(x <=> y);
}
// x <= y: the same array is; otherwise the common prefix from index 0, where an element pair
// that compares LT answers true and one that compares GT (an unordered pair, a NaN, included)
// false; then whether x's byte size is at most y's. The other operators answer from it:
// x < y is not y <= x, x > y is not x <= y, x >= y is y <= x.
template <Prim A>
    requires std::three_way_comparable<A>
bool operator<=(const PrimArray<A>& x, const PrimArray<A>& y) {
    const ByteArray& bx = x.byteArray();
    const ByteArray& by = y.byteArray();
    if (bx.object() == by.object()) return true;
    Int k = std::min(bx.size(), by.size()) / PrimInstance<A>::sizeOfType();
    const std::byte* p = bx.contents();
    const std::byte* q = by.contents();
    for (Int i = 0; i < k; ++i) {
        Ordering o = qz::toOrdering(PrimInstance<A>::indexOffAddr(p, i) <=> PrimInstance<A>::indexOffAddr(q, i));
        if (o != EQ) return o == LT;
    }
    return bx.size() <= by.size();
}
template <Prim A>
    requires std::three_way_comparable<A>
bool operator<(const PrimArray<A>& x, const PrimArray<A>& y) {
    return !(y <= x);
}
template <Prim A>
    requires std::three_way_comparable<A>
bool operator>(const PrimArray<A>& x, const PrimArray<A>& y) {
    return !(x <= y);
}
template <Prim A>
    requires std::three_way_comparable<A>
bool operator>=(const PrimArray<A>& x, const PrimArray<A>& y) {
    return y <= x;
}
// max and min answer from `<=` too: max x y is y when x <= y, else x; min x y is x when
// x <= y, else y. So on arrays that are equal, max answers its second argument and min its
// first.
template <Prim A>
    requires std::three_way_comparable<A>
const PrimArray<A>& max(const PrimArray<A>& x, const PrimArray<A>& y) {
    return x <= y ? y : x;
}
template <Prim A>
    requires std::three_way_comparable<A>
const PrimArray<A>& min(const PrimArray<A>& x, const PrimArray<A>& y) {
    return x <= y ? x : y;
}

// x <> y: the bytes of x, then those of y.
template <class A>
PrimArray<A> append(const PrimArray<A>& x, const PrimArray<A>& y) {
    return PrimArray<A>(qz::Data::Array::Byte::append(x.byteArray(), y.byteArray()));
}
template <class A>
PrimArray<A> operator+(const PrimArray<A>& x, const PrimArray<A>& y) {
    return append(x, y);
}
template <class A>
PrimArray<A> mconcat(const std::vector<PrimArray<A>>& xs) {
    std::vector<ByteArray> bs;
    bs.reserve(xs.size());
    for (const auto& x : xs) bs.push_back(x.byteArray());
    return PrimArray<A>(qz::Data::Array::Byte::concat(bs));
}
// sconcat of a non-empty list.
template <class A>
PrimArray<A> sconcat(const std::vector<PrimArray<A>>& xs) {
    return mconcat(xs);
}
// n copies of x's bytes, n of any whole-number type (a machine integer, Integer, Natural): 0
// gives the empty array, a negative n raises "Data.Array.Byte.stimes: negative multiplier". A
// count beyond a machine integer repeats as often as the largest one, which no non-empty array
// survives.
template <IntegralCount N, class A>
PrimArray<A> stimes(const N& n, const PrimArray<A>& x) {
    const Int c = Internal::countIsNegative(n) ? Int{-1} : Internal::countAsInt(n).value_or(std::numeric_limits<Int>::max());
    return PrimArray<A>(qz::Data::Array::Byte::stimes(c, x.byteArray()));
}
template <class A>
PrimArray<A> mempty() noexcept {
    return PrimArray<A>();
}

// The type constructors PrimArray (element) and MutablePrimArray (state, element), and their
// constructors used as types, 'PrimArray over ByteArray# and 'MutablePrimArray over
// MutableByteArray#. A mutable array's representation names RealWorld for its state.
const Typeable::TyCon& primArrayTyCon();
const Typeable::TyCon& mutablePrimArrayTyCon();
const Typeable::TyCon& primArrayConTyCon();
const Typeable::TyCon& mutablePrimArrayConTyCon();

} // namespace qz::Data::Primitive::PrimArray

template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Primitive::PrimArray::PrimArray<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Data::Primitive::PrimArray::primArrayTyCon()); }
};
template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Primitive::PrimArray::MutablePrimArray<A>> {
    static SomeTypeRep typeRep() {
        return mkTrApp(mkTrApp(mkTrCon(qz::Data::Primitive::PrimArray::mutablePrimArrayTyCon(), {}), mkTrCon(TyCons::RealWorld(), {})),
                       someTypeRep<A>());
    }
};

namespace qz {

// Rendered as the list of the elements, at every precedence.
template <Data::Primitive::Types::Prim A>
    requires Show<A>
struct ShowInstance<Data::Primitive::PrimArray::PrimArray<A>> : ShowDefaults<Data::Primitive::PrimArray::PrimArray<A>> {
    static void showsPrec(Int, const Data::Primitive::PrimArray::PrimArray<A>& a, String& out) {
        qz::showList(Data::Primitive::PrimArray::primArrayToList(a), out);
    }
};

// The monoid of byte concatenation (the element type is not consulted) and list conversion,
// each method the module's function of that name.
template <class A>
struct SemigroupInstance<Data::Primitive::PrimArray::PrimArray<A>> : SemigroupDefaults<Data::Primitive::PrimArray::PrimArray<A>> {
    using Arr = Data::Primitive::PrimArray::PrimArray<A>;
    static Arr append(const Arr& x, const Arr& y) { return Data::Primitive::PrimArray::append(x, y); }
    static Arr sconcat(const NonEmpty<Arr>& xs) { return Data::Primitive::PrimArray::sconcat(xs.toList()); }
    template <IntegralCount N>
    static Arr stimes(const N& n, const Arr& x) {
        return Data::Primitive::PrimArray::stimes(n, x);
    }
};
template <class A>
struct MonoidInstance<Data::Primitive::PrimArray::PrimArray<A>> {
    using Arr = Data::Primitive::PrimArray::PrimArray<A>;
    static Arr mempty() noexcept { return Data::Primitive::PrimArray::mempty<A>(); }
    static Arr mappend(const Arr& x, const Arr& y) { return Data::Primitive::PrimArray::append(x, y); }
    static Arr mconcat(const std::vector<Arr>& xs) { return Data::Primitive::PrimArray::mconcat(xs); }
};
template <Data::Primitive::Types::Prim A>
struct IsListInstance<Data::Primitive::PrimArray::PrimArray<A>> {
    using Item = A;
    using Arr = Data::Primitive::PrimArray::PrimArray<A>;
    static Arr fromList(const std::vector<A>& xs) { return Data::Primitive::PrimArray::primArrayFromList<A>(xs); }
    static Arr fromListN(Int n, const std::vector<A>& xs) { return Data::Primitive::PrimArray::primArrayFromListN<A>(n, xs); }
    static std::vector<A> toList(const Arr& a) { return Data::Primitive::PrimArray::primArrayToList(a); }
};

} // namespace qz

// Lifting into syntax: `byteArrayToPrimArray` applied to the lifted byte array, whatever the
// element type. The tree is built in PrimArray.cpp.
namespace qz::Data::Primitive::PrimArray::detail {
// Instantiated for Syntax::Exp only.
template <class E>
E liftedPrimArray(const ByteArray& bytes);
} // namespace qz::Data::Primitive::PrimArray::detail
template <class A>
struct qz::Language::Lomen::Zyntax::Syntax::LiftInstance<qz::Data::Primitive::PrimArray::PrimArray<A>>
    : LiftDefaults<qz::Data::Primitive::PrimArray::PrimArray<A>> {
    using E = typename LiftedExp<qz::Data::Primitive::PrimArray::PrimArray<A>>::type;
    static Q<E> lift(const qz::Data::Primitive::PrimArray::PrimArray<A>& a) {
        return {qz::Data::Primitive::PrimArray::detail::liftedPrimArray<E>(a.byteArray())};
    }
};

// Deep evaluation: the contents are raw bytes, so an array value is already in normal form.
template <class A>
struct qz::Control::Vesk::NFDataInstance<qz::Data::Primitive::PrimArray::PrimArray<A>> {
    static void rnf(const qz::Data::Primitive::PrimArray::PrimArray<A>&) noexcept {}
};
template <class A>
struct qz::Control::Vesk::NFDataInstance<qz::Data::Primitive::PrimArray::MutablePrimArray<A>> {
    static void rnf(const qz::Data::Primitive::PrimArray::MutablePrimArray<A>&) noexcept {}
};
