#pragma once
// Stable pointers: words that foreign code holds to refer to values of the runtime. Only the
// representation is here so far (unboxed arrays store them); creating, dereferencing and
// freeing them comes with the foreign-interface work that needs it.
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

} // namespace qz
