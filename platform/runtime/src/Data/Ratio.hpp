#pragma once
// Ratios of two integral values (the constructor `:%`): the fields as stored, numerator
// first. Building a ratio in lowest terms is left to the arithmetic that makes one.
#include <compare>

namespace qz::Data::Ratio {

template <class A>
struct Ratio {
    A numerator;
    A denominator;
    friend bool operator==(const Ratio&, const Ratio&) = default;
};

} // namespace qz::Data::Ratio
