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
#include <cstdint>
#include <type_traits>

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

// A list of plain values in pooled segments: it grows without copying what it holds and
// without taking fresh pages from the system, however long it gets.
template <class T>
class PoolList {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    static constexpr std::size_t per = (240 - 3 * sizeof(void*)) / sizeof(T);
    static_assert(per >= 1);
    struct Seg {
        Seg* prev;
        Seg* next;
        std::size_t n;
        T items[per];
    };

public:
    PoolList() = default;
    PoolList(const PoolList&) = delete;
    PoolList& operator=(const PoolList&) = delete;
    ~PoolList() {
        for (Seg* s = head_; s;) {
            Seg* next = s->next;
            nodeFree(s, sizeof(Seg));
            s = next;
        }
    }

    bool empty() const noexcept { return size_ == 0; }
    std::size_t size() const noexcept { return size_; }
    const T& first() const noexcept { return head_->items[0]; }
    const T& last() const noexcept { return tail_->items[tail_->n - 1]; }
    void push_back(const T& v) {
        if (!tail_ || tail_->n == per) {
            Seg* s = static_cast<Seg*>(nodeAllocate(sizeof(Seg)));
            s->prev = tail_;
            s->next = nullptr;
            s->n = 0;
            (tail_ ? tail_->next : head_) = s;
            tail_ = s;
        }
        tail_->items[tail_->n++] = v;
        ++size_;
    }
    template <class F>
    void forEach(F f) const {
        for (const Seg* s = head_; s; s = s->next)
            for (std::size_t k = 0; k < s->n; ++k) f(s->items[k]);
    }
    template <class F>
    void forEachReverse(F f) const {
        for (const Seg* s = tail_; s; s = s->prev)
            for (std::size_t k = s->n; k-- > 0;) f(s->items[k]);
    }

private:
    Seg* head_ = nullptr;
    Seg* tail_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace qz::Folvane::Internal::detail
