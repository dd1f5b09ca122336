#pragma once
// A mutable variable holding one value, with plain and atomic modification. Copies of a
// handle share the variable; `==` is identity. It is the runtime's reference: the
// conversions to and from IORef and STRef rewrap the same object.
#include "Data/Typeable.hpp"
#include "qz/IORef.hpp"

#include <utility>

namespace qz::Data::Primitive::MutVar {

template <class A>
class MutVar {
public:
    explicit MutVar(IORef<A> r) : r_(std::move(r)) {}
    const IORef<A>& ref() const noexcept { return r_; }
    friend bool operator==(const MutVar& a, const MutVar& b) noexcept { return a.r_ == b.r_; }

private:
    IORef<A> r_;
};

template <class A>
MutVar<A> newMutVar(A x) {
    return MutVar<A>(IORef<A>(std::move(x)));
}
template <class A>
A readMutVar(const MutVar<A>& v) {
    return v.ref().read();
}
template <class A>
void writeMutVar(const MutVar<A>& v, A x) {
    v.ref().write(std::move(x));
}

// f(old) gives (new, result); the new value replaces the old one in one atomic step, and
// only after f has produced it: a function that throws leaves the variable as it was. f is
// applied once: other atomic modifications of the variable wait while it runs (so f must not
// modify this variable atomically itself).
template <class A, class F>
auto atomicModifyMutVar(const MutVar<A>& v, F&& f) {
    return v.ref().atomicModifyOnce(std::forward<F>(f));
}
template <class A, class F>
auto atomicModifyMutVar_(const MutVar<A>& v, F&& f) {
    return v.ref().atomicModifyOnce(std::forward<F>(f));
}

// Not atomic: a write by another thread between the read and the write is lost.
template <class A, class F>
void modifyMutVar(const MutVar<A>& v, F&& f) {
    v.ref().write(f(v.ref().read()));
}
template <class A, class F>
void modifyMutVar_(const MutVar<A>& v, F&& f) {
    v.ref().write(f(v.ref().read()));
}

template <class A>
IORef<A> mutVarToIORef(const MutVar<A>& v) {
    return v.ref();
}
template <class A>
MutVar<A> mutVarFromIORef(const IORef<A>& r) {
    return MutVar<A>(r);
}
template <class A>
STRef<A> mutVarToSTRef(const MutVar<A>& v) {
    return v.ref();
}
template <class A>
MutVar<A> mutVarFromSTRef(const STRef<A>& r) {
    return MutVar<A>(r);
}

} // namespace qz::Data::Primitive::MutVar

namespace qz::Data::Primitive::MutVar {
// The type constructor MutVar (state, element) and its constructor 'MutVar, which wraps the
// runtime's reference MutVar# of the same two. The state type is not a parameter of the C++
// type: a variable's representation names RealWorld for it.
inline const Typeable::TyCon& mutVarTyCon() {
    static const Typeable::TyCon c = Typeable::mkTyCon(U"primitive", U"Data.Primitive.MutVar", U"MutVar", 0, Typeable::typeArrowsKindRep(2));
    return c;
}
inline const Typeable::TyCon& mutVarConTyCon() {
    namespace Ty = Typeable;
    static const Ty::TyCon prim = Ty::mkTyCon(U"orvik-prim", U"Orvik.Prim", U"MutVar#", 0,
                                              Ty::KindRepFun{Ty::KindRep(), Ty::KindRepFun{Ty::KindRep(), Ty::KindRepTYPE{Ty::RuntimeRep::BoxedRep(Ty::Levity::Unlifted)}}});
    // forall s a. MutVar# s a -> MutVar s a
    static const Ty::TyCon c = Ty::mkTyCon(
        U"primitive", U"Data.Primitive.MutVar", U"'MutVar", 2,
        Ty::KindRepFun{Ty::KindRepTyConApp{prim, {Ty::KindRepVar{0}, Ty::KindRepVar{1}}}, Ty::KindRepTyConApp{mutVarTyCon(), {Ty::KindRepVar{0}, Ty::KindRepVar{1}}}});
    return c;
}
} // namespace qz::Data::Primitive::MutVar

template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Primitive::MutVar::MutVar<A>> {
    static SomeTypeRep typeRep() {
        return mkTrApp(mkTrApp(mkTrCon(qz::Data::Primitive::MutVar::mutVarTyCon(), {}), mkTrCon(TyCons::RealWorld(), {})), someTypeRep<A>());
    }
};
