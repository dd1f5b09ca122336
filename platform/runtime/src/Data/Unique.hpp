#pragma once
// Unique values: each `newUnique` gives a value unequal to every other one made in this
// process, ordered by creation. The runtime numbers them from 1; `hashUnique` is that number.
#include "qz/Types.hpp"

#include <atomic>
#include <compare>

namespace qz::Data::Unique {

class Unique {
public:
    friend Unique newUnique() noexcept;
    Int number() const noexcept { return n_; }
    friend bool operator==(Unique a, Unique b) noexcept { return a.n_ == b.n_; }
    friend std::strong_ordering operator<=>(Unique a, Unique b) noexcept { return a.n_ <=> b.n_; }

private:
    explicit Unique(Int n) noexcept : n_(n) {}
    Int n_;
};

inline Unique newUnique() noexcept {
    // A 64-bit counter does not wrap within any process's lifetime.
    static std::atomic<Int> next{1};
    return Unique(next.fetch_add(1, std::memory_order_relaxed));
}
inline Int hashUnique(Unique u) noexcept { return u.number(); }

} // namespace qz::Data::Unique
