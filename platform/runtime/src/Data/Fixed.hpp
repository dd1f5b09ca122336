#pragma once
// Fixed-point numbers: Fixed<Res> counts units of 1/resolution, where Res is a resolution type
// (E0, E1, E2, E3, E6, E9, E12, or any type with a static `resolution`). The count is an
// Integer of the big-number library; this header names it without depending on that library,
// so a Fixed can be used wherever Orvik/Num/Integer.hpp is included.
#include "qz/Types.hpp"

#include <compare>

namespace qz::Orvik::Num::Integer {
class Integer;
}

namespace qz::Data::Fixed {

struct E0 {
    static constexpr Int resolution = 1;
};
struct E1 {
    static constexpr Int resolution = 10;
};
struct E2 {
    static constexpr Int resolution = 100;
};
struct E3 {
    static constexpr Int resolution = 1000;
};
struct E6 {
    static constexpr Int resolution = 1000000;
};
struct E9 {
    static constexpr Int resolution = 1000000000;
};
struct E12 {
    static constexpr Int resolution = 1000000000000;
};

// The value times the resolution, as an integer (I is always the big-number Integer; it is a
// parameter only so that this header need not see its definition).
template <class Res, class I = qz::Orvik::Num::Integer::Integer>
struct Fixed {
    I value;
    friend bool operator==(const Fixed&, const Fixed&) = default;
    friend auto operator<=>(const Fixed&, const Fixed&) = default;
};

using Uni = Fixed<E0>;
using Deci = Fixed<E1>;
using Centi = Fixed<E2>;
using Milli = Fixed<E3>;
using Micro = Fixed<E6>;
using Nano = Fixed<E9>;
using Pico = Fixed<E12>;

// The constructor tag: Fixed applied to a resolution.
struct FixedF {
    template <class Res>
    using apply = Fixed<Res>;
};

} // namespace qz::Data::Fixed

namespace qz {
template <class T>
struct TagOfTrait;
template <class Res>
struct TagOfTrait<Data::Fixed::Fixed<Res>> {
    using type = Data::Fixed::FixedF;
};
} // namespace qz
