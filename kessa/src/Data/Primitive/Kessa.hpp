#pragma once
// Kessa cells: modification, swapping, copying, scoped use, the atomic operations on cells of
// Int, and the address views that refuse movable cells.
#include "Control/Monad/Primitive.hpp"
#include "Data/Primitive/Kessa/Internal.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz/RunAction.hpp"

#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace qz::Data::Primitive::Kessa {

using Internal::alignmentKessa;
using Internal::alignmentKessa_u;
using Internal::atomicModifyIntKessa;
using Internal::atomicModifyIntKessa_;
using Internal::isPinnedKessa;
using Internal::Kessa;
using Internal::newAlignedPinnedKessa;
using Internal::newKessa;
using Internal::newPinnedKessa;
using Internal::rawAlignedPinnedKessa;
using Internal::rawAlignedStorableKessa;
using Internal::rawKessa;
using Internal::rawPinnedKessa;
using Internal::rawStorableKessa;
using Internal::readKessa;
using Internal::sizeOfKessa;
using Internal::sizeOfKessa_u;
using Internal::writeKessa;
using Types::Prim;
using Types::PrimInstance;

// Modification: a read, the function, a write; not atomic. A function that throws leaves the
// cell as it was. Code that runs its effects directly calls the M forms without a monad, its
// function giving the value itself; named with a primitive monad (below), they take a
// function giving an action of that monad.

// f(old) gives (new, extra): new is written, extra returned.
template <Prim A, class F>
auto modifyKessa(const Kessa<A>& c, F&& f) {
    auto r = f(readKessa(c));
    writeKessa(c, static_cast<A>(r.first));
    return std::move(r.second);
}
template <Prim A, class F>
auto modifyKessaM(const Kessa<A>& c, F&& f) {
    return modifyKessa(c, std::forward<F>(f));
}
template <Prim A, class F>
void modifyKessa_(const Kessa<A>& c, F&& f) {
    writeKessa(c, static_cast<A>(f(readKessa(c))));
}
template <Prim A, class F>
void modifyKessaM_(const Kessa<A>& c, F&& f) {
    modifyKessa_(c, std::forward<F>(f));
}
// Gives the old element.
template <Prim A, class F>
A fetchModifyKessa(const Kessa<A>& c, F&& f) {
    A old = readKessa(c);
    writeKessa(c, static_cast<A>(f(old)));
    return old;
}
template <Prim A, class F>
A fetchModifyKessaM(const Kessa<A>& c, F&& f) {
    return fetchModifyKessa(c, std::forward<F>(f));
}
// Gives the new element.
template <Prim A, class F>
A modifyFetchKessa(const Kessa<A>& c, F&& f) {
    A n = static_cast<A>(f(readKessa(c)));
    writeKessa(c, n);
    return n;
}
template <Prim A, class F>
A modifyFetchKessaM(const Kessa<A>& c, F&& f) {
    return modifyFetchKessa(c, std::forward<F>(f));
}

// The M forms in a primitive monad M named first (IO, a state thread, a transformer over
// them), where f gives an action of M: the read, then f's action, then the write, each a step
// of M when the action runs. f's action may itself write the cell; the write overwrites it.
// An action that fails leaves the cell as it was.
namespace detail {
template <Control::Monad::Primitive::PrimMonad M, Prim A, class F, class Finish>
auto readActWrite(const Kessa<A>& c, F f, Finish finish) {
    using R = qz::ElemIn<M, std::invoke_result_t<F&, A>>;
    return qz::MonadInstance<M>::bind(Control::Monad::Primitive::primitive<M>([c] { return readKessa(c); }),
                                      [c, f = std::move(f), finish = std::move(finish)](A old) {
                                          return qz::MonadInstance<M>::bind(f(old), [c, old, finish](R r) {
                                              return Control::Monad::Primitive::primitive<M>(
                                                  [c, old, finish, r = std::move(r)] { return finish(c, old, r); });
                                          });
                                      });
}
} // namespace detail
// f(old) gives an action yielding (new, extra): new is written, extra yielded.
template <Control::Monad::Primitive::PrimMonad M, Prim A, class F>
auto modifyKessaM(const Kessa<A>& c, F f) {
    return detail::readActWrite<M>(c, std::move(f), [](const Kessa<A>& k, const A&, const auto& r) {
        writeKessa(k, static_cast<A>(r.first));
        return r.second;
    });
}
template <Control::Monad::Primitive::PrimMonad M, Prim A, class F>
auto modifyKessaM_(const Kessa<A>& c, F f) {
    return detail::readActWrite<M>(c, std::move(f), [](const Kessa<A>& k, const A&, const auto& n) {
        writeKessa(k, static_cast<A>(n));
        return unit;
    });
}
// Yields the old element.
template <Control::Monad::Primitive::PrimMonad M, Prim A, class F>
auto fetchModifyKessaM(const Kessa<A>& c, F f) {
    return detail::readActWrite<M>(c, std::move(f), [](const Kessa<A>& k, const A& old, const auto& n) {
        writeKessa(k, static_cast<A>(n));
        return old;
    });
}
// Yields the new element.
template <Control::Monad::Primitive::PrimMonad M, Prim A, class F>
auto modifyFetchKessaM(const Kessa<A>& c, F f) {
    return detail::readActWrite<M>(c, std::move(f), [](const Kessa<A>& k, const A&, const auto& n) {
        A x = static_cast<A>(n);
        writeKessa(k, x);
        return x;
    });
}

// Exchanges the elements; gives (old element of a, old element of b).
template <Prim A>
std::pair<A, A> swapKessas(const Kessa<A>& a, const Kessa<A>& b) {
    A x1 = readKessa(a);
    A x2 = readKessa(b);
    writeKessa(b, x1);
    writeKessa(a, x2);
    return {x1, x2};
}
template <Prim A>
void swapKessas_(const Kessa<A>& a, const Kessa<A>& b) {
    swapKessas(a, b);
}
// The source's element bytes into the destination.
template <Prim A>
void copyKessa(const Kessa<A>& src, const Kessa<A>& dst) {
    constexpr auto S = static_cast<std::size_t>(PrimInstance<A>::sizeOfType());
    if (src.byteArray().object() == dst.byteArray().object()) std::memmove(dst.contents(), src.contents(), S);
    else std::memcpy(dst.contents(), src.contents(), S);
}

// Runs k on a fresh movable cell holding x, private to the call; gives k's result. k may give
// a state-thread (or input/output) action, which is run there.
template <Prim A, class K>
auto withKessaST(const A& x, K&& k) {
    Kessa<A> c = newKessa(x);
    return qz::callAndRun(std::forward<K>(k), c);
}

// Atomic operations on cells of Int (sequentially consistent; arithmetic wraps) ---------------

namespace detail {
inline std::atomic_ref<Int> word(const Kessa<Int>& c) noexcept {
    return std::atomic_ref<Int>(*reinterpret_cast<Int*>(c.contents()));
}
} // namespace detail

inline Int atomicReadIntKessa(const Kessa<Int>& c) noexcept { return detail::word(c).load(); }
inline void atomicWriteIntKessa(const Kessa<Int>& c, Int x) noexcept { detail::word(c).store(x); }
// Stores n when the cell holds e; gives the word found (e exactly when it stored).
inline Int casIntKessa(const Kessa<Int>& c, Int e, Int n) noexcept {
    detail::word(c).compare_exchange_strong(e, n);
    return e;
}
// The fetch operations give the old word.
inline Int atomicAddIntKessa(const Kessa<Int>& c, Int x) noexcept { return detail::word(c).fetch_add(x); }
inline Int atomicSubIntKessa(const Kessa<Int>& c, Int x) noexcept { return detail::word(c).fetch_sub(x); }
inline Int atomicAndIntKessa(const Kessa<Int>& c, Int x) noexcept { return detail::word(c).fetch_and(x); }
inline Int atomicOrIntKessa(const Kessa<Int>& c, Int x) noexcept { return detail::word(c).fetch_or(x); }
inline Int atomicXorIntKessa(const Kessa<Int>& c, Int x) noexcept { return detail::word(c).fetch_xor(x); }
inline Int atomicNotIntKessa(const Kessa<Int>& c) noexcept { return detail::word(c).fetch_xor(~Int{0}); }
inline Int atomicNandIntKessa(const Kessa<Int>& c, Int x) noexcept {
    auto w = detail::word(c);
    Int old = w.load(std::memory_order_relaxed);
    while (!w.compare_exchange_weak(old, ~(old & x))) {
    }
    return old;
}
// The compare-and-swap loop storing f of the current word; f runs again on the word found
// when another thread got in between. Gives the old word (fetchModify) or the new one.
template <class F>
Int atomicFetchModifyIntKessa(const Kessa<Int>& c, F&& f) {
    return Internal::atomicModifyIntArray(c.byteArray(), 0, [&](Int o) { return std::pair<Int, Int>(f(o), o); });
}
template <class F>
Int atomicModifyFetchIntKessa(const Kessa<Int>& c, F&& f) {
    return Internal::atomicModifyIntArray(c.byteArray(), 0, [&](Int o) {
        Int n = f(o);
        return std::pair<Int, Int>(n, n);
    });
}

// Address views and copies ---------------------------------------------------------------------

// Runs f on the cell's address when the cell is pinned (Just f's result), else nothing
// (f not run). The cell is held while f runs.
template <Prim A, class F>
auto withPtrKessa(const Kessa<A>& c, F&& f) -> std::optional<std::decay_t<qz::CallAndRunResult<F&, A*>>> {
    if (!isPinnedKessa(c)) return std::nullopt;
    Kessa<A> held = c;
    return qz::callAndRun(std::forward<F>(f), Internal::unsafeToPtrKessa(held));
}
// The same in a primitive monad M named first, f giving an action of M: for a movable cell the
// action yields nothing and f is not called; for a pinned one it runs f's action and then a
// step that holds the cell, so the address stays valid until f's action has finished.
template <Control::Monad::Primitive::PrimMonad M, Prim A, class F>
auto withPtrKessa(const Kessa<A>& c, F f) {
    using B = qz::ElemIn<M, std::invoke_result_t<F&, A*>>;
    if (!isPinnedKessa(c)) return qz::ApplicativeInstance<M>::pure(std::optional<B>());
    return qz::MonadInstance<M>::bind(f(Internal::unsafeToPtrKessa(c)), [held = c](B b) {
        return Control::Monad::Primitive::primitive<M>([held, b = std::move(b)] { return std::optional<B>(b); });
    });
}
// A foreign pointer to a pinned cell's element that keeps the cell's byte array alive.
template <class A>
std::optional<std::shared_ptr<A>> toForeignPtrKessa(const Kessa<A>& c) {
    if (!isPinnedKessa(c)) return std::nullopt;
    auto owner = std::make_shared<Kessa<A>>(c);
    return std::shared_ptr<A>(owner, Internal::unsafeToPtrKessa(c));
}
// The element's bytes to the address.
template <Prim A>
void copyKessaToPtr(const Kessa<A>& c, A* p) {
    std::memcpy(static_cast<void*>(p), c.contents(), static_cast<std::size_t>(PrimInstance<A>::sizeOfType()));
}
// A pinned cell of the Storable size holding x as Storable poke writes it; f gets the cell
// and its address; gives f's result. The element type needs only a Storable instance.
template <class A, class F>
    requires qz::Foreign::Storable::Storable<A>
auto withStorableKessa(const A& x, F&& f) {
    return Internal::runWithPokedPtr(rawStorableKessa<A>(), x, std::forward<F>(f));
}
template <class A, class F>
    requires qz::Foreign::Storable::Storable<A>
auto withAlignedStorableKessa(const A& x, F&& f) {
    return Internal::runWithPokedPtr(rawAlignedStorableKessa<A>(), x, std::forward<F>(f));
}

// The same in a primitive monad M named first, f giving an action of M: the allocation, the
// poke, f's action and the step that holds the cell run in turn when the action runs.
template <Control::Monad::Primitive::PrimMonad M, class A, class F>
    requires qz::Foreign::Storable::Storable<A>
auto withStorableKessa(const A& x, F f) {
    return qz::MonadInstance<M>::bind(Control::Monad::Primitive::primitive<M>([] { return rawStorableKessa<A>(); }),
                                      [x, f = std::move(f)](Kessa<A> c) { return Internal::runWithPokedPtr<M>(c, x, f); });
}
template <Control::Monad::Primitive::PrimMonad M, class A, class F>
    requires qz::Foreign::Storable::Storable<A>
auto withAlignedStorableKessa(const A& x, F f) {
    return qz::MonadInstance<M>::bind(Control::Monad::Primitive::primitive<M>([] { return rawAlignedStorableKessa<A>(); }),
                                      [x, f = std::move(f)](Kessa<A> c) { return Internal::runWithPokedPtr<M>(c, x, f); });
}

} // namespace qz::Data::Primitive::Kessa
