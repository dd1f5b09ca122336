#pragma once
// Non-empty finite lists: a head and a (possibly empty) tail. (Kept in namespace qz rather
// than under Data::List, which would hide qz::List from code inside qz::Data.)
#include "qz/Tag.hpp"

#include <compare>
#include <cstddef>
#include <utility>
#include <vector>

namespace qz {

template <class A>
struct NonEmpty {
    A head;
    std::vector<A> tail;

    std::size_t size() const noexcept { return tail.size() + 1; }
    std::vector<A> toList() const {
        std::vector<A> xs;
        xs.reserve(size());
        xs.push_back(head);
        xs.insert(xs.end(), tail.begin(), tail.end());
        return xs;
    }

    friend bool operator==(const NonEmpty&, const NonEmpty&) = default;
    friend auto operator<=>(const NonEmpty&, const NonEmpty&) = default;
};

struct NonEmptyF {
    template <class A>
    using apply = NonEmpty<A>;
};

template <class A>
struct TagOfTrait<NonEmpty<A>> {
    using type = NonEmptyF;
};

} // namespace qz
