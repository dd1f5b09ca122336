#pragma once
// The results one demand of a lazy list yields at once: gathered on the stack (a heap buffer
// regrown per demand would cost more than the cells), then linked in front of the rest of
// the list in cells carved from one allocation.
#include "Data/Text/Internal/Lazy.hpp"
#include "qz/List.hpp"

#include <cstddef>
#include <new>
#include <span>
#include <utility>

namespace qz::Data::Text::Lazy::detail {

template <class T, std::size_t N = 128>
class Batch {
public:
    Batch() = default;
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch() { clear(); }
    std::size_t size() const noexcept { return n_; }
    bool empty() const noexcept { return n_ == 0; }
    bool full() const noexcept { return n_ == N; }
    template <class... A>
    void push(A&&... a) {
        ::new (static_cast<void*>(buf_ + n_ * sizeof(T))) T(std::forward<A>(a)...);
        ++n_;
    }
    T* data() noexcept { return n_ ? &at(0) : room(); }
    // The room after the elements, for the caller to construct k more in place, then
    // announce them with grown(k).
    T* room() noexcept { return reinterpret_cast<T*>(buf_ + n_ * sizeof(T)); }
    void grown(std::size_t k) noexcept { n_ += k; }
    // The elements, in order, in front of tail; the batch is left empty.
    List<T> prepend(List<T> tail) {
        if (n_ == 0) return tail;
        tail = List<T>::consAll(std::span<T>(&at(0), n_), std::move(tail));
        clear();
        return tail;
    }

private:
    void clear() noexcept {
        for (; n_ > 0; --n_) at(n_ - 1).~T();
    }
    T& at(std::size_t i) noexcept { return *std::launder(reinterpret_cast<T*>(buf_ + i * sizeof(T))); }
    alignas(T) unsigned char buf_[N * sizeof(T)];
    std::size_t n_ = 0;
};

// A batch of texts that mostly are slices of one chunk: the slices are noted as byte ranges
// and made together, their nodes sharing one allocation and the array counted once. Whole
// texts may be pushed only before the first slice.
template <std::size_t N = 128>
class SliceBatch {
    using Text = Internal::Lazy::Text;
    using Slice = Internal::Lazy::Slice;

public:
    bool empty() const noexcept { return texts_.empty() && n_ == 0; }
    bool full() const noexcept { return texts_.size() + n_ == N; }
    void push(Text t) { texts_.push(std::move(t)); }
    // Bytes [off, off + len) of the chunk's array; Empty for len 0.
    void slice(Int off, Int len) noexcept { slices_[n_++] = Slice{off, len}; }
    // The texts, in order, in front of tail, the slices cut from arr.
    List<Text> prepend(const Array::ByteArray& arr, List<Text> tail) {
        Internal::Lazy::sliceChunks(arr, slices_, n_, texts_.room());
        texts_.grown(std::exchange(n_, 0));
        return texts_.prepend(std::move(tail));
    }

private:
    Batch<Text, N> texts_;
    Slice slices_[N];
    std::size_t n_ = 0;
};

} // namespace qz::Data::Text::Lazy::detail
