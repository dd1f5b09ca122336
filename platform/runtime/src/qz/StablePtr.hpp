#pragma once
// Stable pointers: words that foreign code holds to refer to values of the runtime. A stable
// pointer owns a copy of its value until freeStablePtr; the word is the copy's address, so it
// never moves while foreign code holds it.
#include <utility>

namespace qz {

template <class A>
struct StablePtr {
    void* value = nullptr;
    friend bool operator==(const StablePtr&, const StablePtr&) = default;
};

template <class A>
void* castStablePtrToPtr(StablePtr<A> p) noexcept {
    return p.value;
}
template <class A>
StablePtr<A> castPtrToStablePtr(void* p) noexcept {
    return StablePtr<A>{p};
}

// newStablePtr x: a stable pointer to (a copy of) x.
template <class A>
StablePtr<A> newStablePtr(A x) {
    return StablePtr<A>{new A(std::move(x))};
}
// deRefStablePtr p: the value; p must not have been freed.
template <class A>
const A& deRefStablePtr(StablePtr<A> p) noexcept {
    return *static_cast<const A*>(p.value);
}
// freeStablePtr p: lets the value go; p and every copy of its word are dangling afterwards.
template <class A>
void freeStablePtr(StablePtr<A> p) noexcept {
    delete static_cast<A*>(p.value);
}

} // namespace qz
