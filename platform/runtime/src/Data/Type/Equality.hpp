#pragma once
// Evidence that two types are one. Refl<A, B> stands for `a :~: b` and HRefl<A, B> for
// `a :~~: b`, each named after its one constructor: a value exists only when A and B are the
// same type, so holding one proves it. The runtime lets the two sides of `:~~:` have different
// kinds; C++ types have none, so here the two witnesses differ only as types.
//
//     constexpr Refl<Int, Int64> same{};   // compiles: Int is Int64 here
//     Refl<Int, Word> no{};                // does not: no constructor
//
// ReflF and HReflF are their two-parameter constructor tags; Partial<ReflF, A> is `(a :~:)`.
#include "qz/Tag.hpp"

#include <compare>
#include <type_traits>

namespace qz::Data::Type::Equality {

template <class A, class B>
struct Refl {
    constexpr Refl() noexcept
        requires std::is_same_v<A, B>
    = default;
    friend constexpr bool operator==(Refl, Refl) noexcept { return true; }
    friend constexpr std::strong_ordering operator<=>(Refl, Refl) noexcept { return std::strong_ordering::equal; }
};

template <class A, class B>
struct HRefl {
    constexpr HRefl() noexcept
        requires std::is_same_v<A, B>
    = default;
    friend constexpr bool operator==(HRefl, HRefl) noexcept { return true; }
    friend constexpr std::strong_ordering operator<=>(HRefl, HRefl) noexcept { return std::strong_ordering::equal; }
};

struct ReflF {
    template <class A, class B>
    using apply2 = Refl<A, B>;
};
struct HReflF {
    template <class A, class B>
    using apply2 = HRefl<A, B>;
};

} // namespace qz::Data::Type::Equality

template <class A, class B>
struct qz::TagOfTrait<qz::Data::Type::Equality::Refl<A, B>> {
    using type = qz::Partial<qz::Data::Type::Equality::ReflF, A>;
};
template <class A, class B>
struct qz::Tag2OfTrait<qz::Data::Type::Equality::Refl<A, B>> {
    using type = qz::Data::Type::Equality::ReflF;
};
template <class A, class B>
struct qz::TagOfTrait<qz::Data::Type::Equality::HRefl<A, B>> {
    using type = qz::Partial<qz::Data::Type::Equality::HReflF, A>;
};
template <class A, class B>
struct qz::Tag2OfTrait<qz::Data::Type::Equality::HRefl<A, B>> {
    using type = qz::Data::Type::Equality::HReflF;
};
