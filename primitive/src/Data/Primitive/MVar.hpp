#pragma once
// The synchronising variable, empty or full, from code over mutable objects: take waits while
// it is empty, put while it is full; the try forms never wait. `==` is identity.
#include "Data/Typeable.hpp"
#include "qz/MVar.hpp"

#include <optional>
#include <utility>

namespace qz::Data::Primitive::MVar {

template <class A>
using MVar = qz::MVar<A>;

template <class A>
MVar<A> newEmptyMVar() {
    return MVar<A>();
}
template <class A>
MVar<A> newMVar(A x) {
    MVar<A> v;
    v.put(std::move(x));
    return v;
}
template <class A>
A takeMVar(const MVar<A>& v) {
    return v.take();
}
// Waits for a value and leaves the variable full (one step, not a take and a put).
template <class A>
A readMVar(const MVar<A>& v) {
    return v.read();
}
template <class A>
void putMVar(const MVar<A>& v, A x) {
    v.put(std::move(x));
}
template <class A>
std::optional<A> tryTakeMVar(const MVar<A>& v) {
    return v.tryTake();
}
template <class A>
bool tryPutMVar(const MVar<A>& v, A x) {
    return v.tryPut(std::move(x));
}
template <class A>
std::optional<A> tryReadMVar(const MVar<A>& v) {
    return v.tryRead();
}
template <class A>
bool isEmptyMVar(const MVar<A>& v) {
    return v.isEmpty();
}

} // namespace qz::Data::Primitive::MVar

// The runtime's blocking variable, MVar :: Type -> Type of Orvik.MVar.
template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::MVar<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(TyCons::MVar()); }
};
