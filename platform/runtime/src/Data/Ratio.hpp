#pragma once
// Ratios of two integral values (the constructor `:%`): the fields as stored, numerator
// first. Building a ratio in lowest terms is left to the arithmetic that makes one.
#include "qz/Tag.hpp"

#include <compare>

namespace qz::Data::Ratio {

template <class A>
struct Ratio {
    A numerator;
    A denominator;
    friend bool operator==(const Ratio&, const Ratio&) = default;
};

struct RatioF {
    template <class A>
    using apply = Ratio<A>;
};

} // namespace qz::Data::Ratio

template <class A>
struct qz::TagOfTrait<qz::Data::Ratio::Ratio<A>> {
    using type = qz::Data::Ratio::RatioF;
};
