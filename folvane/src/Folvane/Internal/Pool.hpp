#pragma once
// Document and stream nodes take their memory from qz::SmallBlocks (they derive from its
// Allocated), so the nodes of one part of a document lie side by side; PoolList keeps plain
// values in segments from the same blocks.
#include "qz/SmallBlocks.hpp"

#include <cstddef>
#include <type_traits>

namespace qz::Folvane::Internal::detail {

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
            qz::SmallBlocks::release(s, sizeof(Seg));
            s = next;
        }
    }

    bool empty() const noexcept { return size_ == 0; }
    std::size_t size() const noexcept { return size_; }
    void push_back(const T& v) {
        if (!tail_ || tail_->n == per) {
            Seg* s = static_cast<Seg*>(qz::SmallBlocks::allocate(sizeof(Seg)));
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
