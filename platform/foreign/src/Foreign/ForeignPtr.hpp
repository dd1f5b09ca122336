#pragma once
// Foreign pointers: an address into memory together with what keeps that memory alive. A
// ForeignPtr<A> is a shared owner of the A at its address; the finaliser given when it is made
// runs once, after the last copy is dropped. `withForeignPtr` keeps the contents alive for the
// whole of the access it runs, so no finaliser of that pointer runs while the access is under way.
#include <memory>
#include <type_traits>
#include <utility>

namespace qz::Foreign::ForeignPtr {

template <class A>
using ForeignPtr = std::shared_ptr<A>;

// newForeignPtr finaliser p: p owned, with finaliser(p) run when it is no longer referenced.
template <class A, class Fin>
ForeignPtr<A> newForeignPtr(Fin finaliser, A* p) {
    return ForeignPtr<A>(p, std::move(finaliser));
}
// A pointer to memory that needs no finaliser (owned elsewhere for as long as it is used).
template <class A>
ForeignPtr<A> newForeignPtr_(A* p) {
    return ForeignPtr<A>(p, [](A*) {});
}
// withForeignPtr fp k: k of the address, with the contents kept alive until k returns.
template <class A, class K>
decltype(auto) withForeignPtr(const ForeignPtr<A>& fp, K&& k) {
    ForeignPtr<A> keep = fp;
    return std::forward<K>(k)(keep.get());
}
// The address, with nothing kept alive: valid only while another copy is held.
template <class A>
A* unsafeForeignPtrToPtr(const ForeignPtr<A>& fp) noexcept {
    return fp.get();
}

} // namespace qz::Foreign::ForeignPtr
