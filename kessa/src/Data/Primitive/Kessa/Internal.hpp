#pragma once
// A cell holding exactly one unboxed value of a Prim type, in a byte array of exactly the
// element's size (movable, pinned, or pinned and aligned). Reads decode those bytes, writes
// encode into them; the cell holds nothing else. Plain reads and writes are not atomic; cells
// of Int have atomic operations (Data.Primitive.Kessa).
#include "Control/Monad/Primitive.hpp"
#include "Data/Array/Byte.hpp"
#include "Data/Primitive/Types.hpp"
#include "Data/Typeable.hpp"
#include "Foreign/Storable.hpp"
#include "qz/Exception.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz/RunAction.hpp"

#include <atomic>
#include <optional>
#include <utility>

namespace qz::Data::Primitive::Kessa::Internal {

using qz::Data::Array::Byte::ByteArrayRep;
using qz::Data::Array::Byte::MutableByteArray;
using Types::Prim;
using Types::PrimInstance;
namespace St = qz::Foreign::Storable;

namespace detail {
[[noreturn]] void dieTooSmall(Int size, Int need);
// Marks the allocators' own byte arrays, which have the size they asked for.
struct Allocated {};
inline MutableByteArray allocate(Int size, bool pinned, Int alignment = 16) {
    return MutableByteArray(Rc<ByteArrayRep>::adopt(ByteArrayRep::allocate(size, pinned, alignment)));
}
} // namespace detail

template <class A>
class Kessa {
public:
    using value_type = A;
    // A cell over the given byte array, which must hold at least one element (of the Prim
    // size, or for an element type that is only Storable of the Storable size): a smaller one
    // raises "Data.Primitive.Kessa.Internal.Kessa: byte array of <n> bytes is smaller than
    // one element of <size> bytes".
    explicit Kessa(MutableByteArray b) : b_(std::move(b)) {
        if constexpr (Prim<A>) {
            constexpr Int need = PrimInstance<A>::sizeOfType();
            if (b_.size() < need) detail::dieTooSmall(b_.size(), need);
        } else if constexpr (St::Storable<A>) {
            const Int need = St::sizeOf<A>();
            if (b_.size() < need) detail::dieTooSmall(b_.size(), need);
        }
    }
    // A cell over a byte array that an allocator of this module made for it.
    Kessa(detail::Allocated, MutableByteArray b) noexcept : b_(std::move(b)) {}
    const MutableByteArray& byteArray() const noexcept { return b_; }
    std::byte* contents() const noexcept { return b_.contents(); }

private:
    MutableByteArray b_;
};

// Allocation: the raw forms leave the contents as allocated.
template <Prim A>
Kessa<A> rawKessa() {
    return Kessa<A>(detail::Allocated{}, detail::allocate(PrimInstance<A>::sizeOfType(), false));
}
template <Prim A>
Kessa<A> rawPinnedKessa() {
    return Kessa<A>(detail::Allocated{}, detail::allocate(PrimInstance<A>::sizeOfType(), true));
}
template <Prim A>
Kessa<A> rawAlignedPinnedKessa() {
    Int align = PrimInstance<A>::alignmentOfType();
    return Kessa<A>(detail::Allocated{}, detail::allocate(PrimInstance<A>::sizeOfType(), true, align));
}
// Pinned, of exactly the Storable size of the element; the element type needs no Prim
// instance, and a cell of one that has none serves the scoped Storable forms and the address
// views. readKessa and writeKessa on such a cell of a Prim type take its Storable size to
// hold one Prim element, as every type of primitive's does.
template <St::Storable A>
Kessa<A> rawStorableKessa() {
    return Kessa<A>(detail::Allocated{}, detail::allocate(St::sizeOf<A>(), true));
}
template <St::Storable A>
Kessa<A> rawAlignedStorableKessa() {
    Int size = St::sizeOf<A>();
    return Kessa<A>(detail::Allocated{}, detail::allocate(size, true, St::alignment<A>()));
}

template <Prim A>
A readKessa(const Kessa<A>& c) {
    return PrimInstance<A>::readByteArray(c.byteArray(), 0);
}
template <Prim A>
void writeKessa(const Kessa<A>& c, const A& x) {
    PrimInstance<A>::writeByteArray(c.byteArray(), 0, x);
}

template <Prim A>
Kessa<A> newKessa(const A& x) {
    Kessa<A> c = rawKessa<A>();
    writeKessa(c, x);
    return c;
}
template <Prim A>
Kessa<A> newPinnedKessa(const A& x) {
    Kessa<A> c = rawPinnedKessa<A>();
    writeKessa(c, x);
    return c;
}
template <Prim A>
Kessa<A> newAlignedPinnedKessa(const A& x) {
    Kessa<A> c = rawAlignedPinnedKessa<A>();
    writeKessa(c, x);
    return c;
}

// Size and alignment of the element type; the cell is not looked at.
template <Prim A>
constexpr Int sizeOfKessa(const Kessa<A>&) noexcept {
    return PrimInstance<A>::sizeOfType();
}
template <Prim A>
constexpr Int sizeOfKessa_u(const Kessa<A>&) noexcept {
    return PrimInstance<A>::sizeOfType();
}
template <Prim A>
constexpr Int alignmentKessa(const Kessa<A>&) noexcept {
    return PrimInstance<A>::alignmentOfType();
}
template <Prim A>
constexpr Int alignmentKessa_u(const Kessa<A>&) noexcept {
    return PrimInstance<A>::alignmentOfType();
}
template <class A>
bool isPinnedKessa(const Kessa<A>& c) noexcept {
    return c.byteArray().pinned();
}

// A boxed machine integer's unboxed value (the same Int here).
constexpr Int unI(Int x) noexcept {
    return x;
}

// The Storable peek and poke of the element at an address.
template <St::Storable A>
A peekPrim(const void* p) {
    return St::peek<A>(p);
}
template <St::Storable A>
void pokePrim(void* p, const A& x) {
    St::poke<A>(p, x);
}

// The address of the cell's first byte, without asking whether the cell is pinned.
template <class A>
A* unsafeToPtrKessa(const Kessa<A>& c) noexcept {
    return reinterpret_cast<A*>(c.contents());
}
// Writes x at the cell's address with the Storable poke, runs f on the cell and the address
// while the cell is held, and gives f's result.
template <class A, class F>
    requires St::Storable<A>
auto runWithPokedPtr(const Kessa<A>& c, const A& x, F&& f) {
    Kessa<A> held = c;
    A* p = unsafeToPtrKessa(held);
    pokePrim<A>(p, x);
    return qz::callAndRun(std::forward<F>(f), held, p);
}

// The same in a primitive monad M named first, f giving an action of M: the poke, f's action
// and a step that holds the cell run in turn when the action runs.
template <Control::Monad::Primitive::PrimMonad M, class A, class F>
    requires St::Storable<A>
auto runWithPokedPtr(const Kessa<A>& c, const A& x, F f) {
    using B = qz::ElemIn<M, std::invoke_result_t<F&, const Kessa<A>&, A*>>;
    A* p = unsafeToPtrKessa(c);
    return qz::MonadInstance<M>::bind(Control::Monad::Primitive::primitive<M>([p, x] { return (pokePrim<A>(p, x), unit); }),
                                      [c, p, f = std::move(f)](Unit) {
                                          return qz::MonadInstance<M>::bind(f(c, p), [held = c](B b) {
                                              return Control::Monad::Primitive::primitive<M>([held, b = std::move(b)] { return b; });
                                          });
                                      });
}

// The compare-and-swap loop over word i of a byte array: g(old) gives (new, extra); the
// extra result of the pass that stored is returned, a deferred one demanded only then, so
// its failure is raised with the word already stored. g must have no effects: it runs
// again, on the word found, whenever another thread changed the word in between.
template <class G>
auto atomicModifyIntArray(const MutableByteArray& a, Int i, G&& g) {
    std::atomic_ref<Int> w(*reinterpret_cast<Int*>(a.contents() + i * 8));
    Int o = w.load(std::memory_order_relaxed);
    for (;;) {
        auto r = g(o);
        Int n = static_cast<Int>(r.first);
        if (w.compare_exchange_strong(o, n)) {
            if constexpr (requires { r.second.force(); }) (void)r.second.force();
            return std::move(r.second);
        }
    }
}
template <class G>
void atomicModifyIntArray_(const MutableByteArray& a, Int i, G&& g) {
    std::atomic_ref<Int> w(*reinterpret_cast<Int*>(a.contents() + i * 8));
    Int o = w.load(std::memory_order_relaxed);
    while (!w.compare_exchange_strong(o, static_cast<Int>(g(o)))) {
    }
}
// f(old) gives (new, b); b is returned after the store.
template <class F>
auto atomicModifyIntKessa(const Kessa<Int>& c, F&& f) {
    return atomicModifyIntArray(c.byteArray(), 0, std::forward<F>(f));
}
template <class F>
void atomicModifyIntKessa_(const Kessa<Int>& c, F&& f) {
    atomicModifyIntArray_(c.byteArray(), 0, std::forward<F>(f));
}

// Type representations, package "kessa", module "Data.Primitive.Kessa.Internal". The cell's
// constructor is also represented as a type ('Kessa), with its field's kind.
const Typeable::TyCon& kessaTyCon();    // Kessa :: Type -> Type -> Type (a s)
const Typeable::TyCon& kessaConTyCon(); // 'Kessa :: MutableByteArray# s -> Kessa a s

} // namespace qz::Data::Primitive::Kessa::Internal

// A cell is the input/output one (its Storable instance is that of Kessa a RealWorld): C++
// cells carry no state type, so the representation names RealWorld for it.
template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Primitive::Kessa::Internal::Kessa<A>> {
    static SomeTypeRep typeRep() {
        return mkTrApp(applyTyCon<A>(qz::Data::Primitive::Kessa::Internal::kessaTyCon()), mkTrCon(TyCons::RealWorld(), {}));
    }
};

namespace qz::Foreign::Storable {

// A cell travels through foreign memory by value: a poke writes its element, a peek makes a
// fresh aligned pinned cell holding the element found.
template <qz::Data::Primitive::Types::Prim A>
struct StorableInstance<qz::Data::Primitive::Kessa::Internal::Kessa<A>> {
    using K = qz::Data::Primitive::Kessa::Internal::Kessa<A>;
    using I = qz::Data::Primitive::Types::PrimInstance<A>;
    static constexpr Int sizeOf() noexcept { return I::sizeOfType(); }
    static constexpr Int alignment() noexcept { return I::alignmentOfType(); }
    static K peekElemOff(const void* p, Int i) {
        return qz::Data::Primitive::Kessa::Internal::newAlignedPinnedKessa<A>(I::readOffAddr(p, i));
    }
    static void pokeElemOff(void* p, Int i, const K& c) { I::writeOffAddr(p, i, I::readByteArray(c.byteArray(), 0)); }
    static K peekByteOff(const void* p, Int off) { return peekElemOff(static_cast<const char*>(p) + off, 0); }
    static void pokeByteOff(void* p, Int off, const K& c) { pokeElemOff(static_cast<char*>(p) + off, 0, c); }
    static K peek(const void* p) { return peekElemOff(p, 0); }
    static void poke(void* p, const K& c) { pokeElemOff(p, 0, c); }
};

} // namespace qz::Foreign::Storable

// Deep evaluation: the element is unboxed bytes, so nothing past the cell is evaluated and the
// element is not read. Declared rather than included, as for primitive's arrays.
namespace qz::Control::Vesk {
template <class T>
struct NFDataInstance;
} // namespace qz::Control::Vesk
template <class A>
struct qz::Control::Vesk::NFDataInstance<qz::Data::Primitive::Kessa::Internal::Kessa<A>> {
    static void rnf(const qz::Data::Primitive::Kessa::Internal::Kessa<A>&) noexcept {}
};
