#pragma once
// Tickets: a handle on the exact object that was read from, or stored into, a reference or an
// array slot. A ticket is that object itself: for scalar element types the value (compared by
// its bits), for others the shared box (compared by identity, never by contents).
#include "Data/Primitive/Array.hpp"
#include "Data/Typeable.hpp"
#include "qz/IORef.hpp"
#include "qz/Show.hpp"

#include <atomic>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

namespace qz::Data::Atomics::Internal {

// The same object: the identical box, or for scalars the identical bits.
template <class O>
bool ptrEq(const O& a, const O& b) noexcept {
    if constexpr (std::is_scalar_v<O>) return std::memcmp(&a, &b, sizeof(O)) == 0;
    else return a == b;
}

template <class A>
class Ticket {
public:
    using Object = typename IORef<A>::Object;
    explicit Ticket(Object o) : o_(std::move(o)) {}
    const Object& object() const noexcept { return o_; }
    // The value the ticket holds.
    const A& peek() const noexcept { return IORef<A>::unbox(o_); }
    friend bool operator==(const Ticket& a, const Ticket& b) noexcept { return ptrEq(a.o_, b.o_); }

private:
    Object o_;
};

template <class A>
const A& peekTicket(const Ticket<A>& t) noexcept {
    return t.peek();
}

// The raw forms, for code below the ticket level: the object a reference holds, and the
// compare-and-swap of a reference or of an array slot giving the runtime's outcome code (0
// when it swapped, 1 when not) and the object the slot holds afterwards.
template <class A>
typename IORef<A>::Object readForCAS_u(const IORef<A>& r) {
    return r.readObject();
}
template <class A>
std::pair<Int, typename IORef<A>::Object> casMutVarTicketed(const IORef<A>& r, typename IORef<A>::Object old,
                                                            typename IORef<A>::Object next) {
    auto [ok, seen] = r.casObject(std::move(old), std::move(next));
    return {ok ? 0 : 1, std::move(seen)};
}
// Array slots whose elements are scalars, read and swapped as one atomic word.
template <class A>
    requires unboxedRefObject<A>
std::pair<Int, A> casArrayTicketed(const qz::Data::Primitive::Array::MutableArray<A>& a, Int i, A old, A next) {
    if (std::atomic_ref<A>(a.slots()[i]).compare_exchange_strong(old, next)) return {0, next};
    return {1, old};
}

// Ticket :: Type -> Type, of package "kelvo".
inline const Data::Typeable::TyCon& ticketTyCon() {
    static const Data::Typeable::TyCon c =
        Data::Typeable::mkTyCon(U"kelvo", U"Data.Atomics.Internal", U"Ticket", 0, Data::Typeable::typeArrowsKindRep(1));
    return c;
}

} // namespace qz::Data::Atomics::Internal

namespace qz {

// Every ticket renders as "<CAS_ticket>", whatever it holds.
template <class A>
struct ShowInstance<Data::Atomics::Internal::Ticket<A>> : ShowDefaults<Data::Atomics::Internal::Ticket<A>> {
    static void showsPrec(Int, const Data::Atomics::Internal::Ticket<A>&, String& out) { out.append(U"<CAS_ticket>"); }
};

} // namespace qz

template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Atomics::Internal::Ticket<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Data::Atomics::Internal::ticketTyCon()); }
};
