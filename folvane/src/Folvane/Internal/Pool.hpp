#pragma once
// Memory for document and stream nodes. A document is built from a great many small nodes
// that are made together and walked together; taking them from per-thread blocks (instead of
// the general heap) keeps the nodes of one part of a document side by side, and freeing and
// reusing a node is a push and a pop on the thread's list for its size.
//
// Freed memory is kept for later nodes, never handed back to the system; a thread that ends
// passes its lists on to the threads that go on. Under AddressSanitizer nodes come from the
// general heap, so that its checks see every node.
#include <cstddef>

namespace qz::Folvane::Internal::detail {

// Memory for an object of n bytes (any size; sizes above the pooled ones use the heap).
void* nodeAllocate(std::size_t n);
// Frees what nodeAllocate(n) returned, from any thread.
void nodeFree(void* p, std::size_t n) noexcept;

// The pool itself, whatever the build: for its own tests.
void* poolAllocate(std::size_t n);
void poolFree(void* p, std::size_t n) noexcept;

// Derive from this to allocate a class's objects (and its subclasses') from the pool. Classes
// with virtual destructors get the dynamic size back from the sized delete.
struct PoolAllocated {
    static void* operator new(std::size_t n) { return nodeAllocate(n); }
    static void operator delete(void* p, std::size_t n) noexcept { nodeFree(p, n); }
};

} // namespace qz::Folvane::Internal::detail
