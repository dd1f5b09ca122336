#pragma once
// The machine types and the small algebraic types every library speaks in.
#include <compare>
#include <cstdint>
#include <utility>
#include <variant>

namespace qz {

using Int = std::int64_t;
using Word = std::uint64_t;
using Int8 = std::int8_t;
using Int16 = std::int16_t;
using Int32 = std::int32_t;
using Int64 = std::int64_t;
using Word8 = std::uint8_t;
using Word16 = std::uint16_t;
using Word32 = std::uint32_t;
using Word64 = std::uint64_t;
using Char = char32_t;
using Double = double;
using Float = float;
using Bool = bool;

struct Unit {
    friend constexpr bool operator==(Unit, Unit) noexcept { return true; }
    friend constexpr std::strong_ordering operator<=>(Unit, Unit) noexcept {
        return std::strong_ordering::equal;
    }
};
inline constexpr Unit unit{};

enum class Ordering : signed char { LT = -1, EQ = 0, GT = 1 };
inline constexpr Ordering LT = Ordering::LT;
inline constexpr Ordering EQ = Ordering::EQ;
inline constexpr Ordering GT = Ordering::GT;

// A three-way answer as an Ordering: LT when less, EQ when equivalent, otherwise GT. So the
// unordered answer of a partial order (a NaN on either side) is GT, as compare on floating
// values is: LT when x < y, EQ when x == y, otherwise GT.
constexpr Ordering toOrdering(std::strong_ordering o) noexcept {
    return o < 0 ? LT : o == 0 ? EQ : GT;
}
constexpr Ordering toOrdering(std::weak_ordering o) noexcept {
    return o < 0 ? LT : o == 0 ? EQ : GT;
}
constexpr Ordering toOrdering(std::partial_ordering o) noexcept {
    return o < 0 ? LT : o == 0 ? EQ : GT;
}
constexpr std::strong_ordering toStrongOrdering(Ordering o) noexcept {
    return o == LT ? std::strong_ordering::less
           : o == GT ? std::strong_ordering::greater
                     : std::strong_ordering::equal;
}

// compare x y for any type with <=>; an unordered pair is GT (see toOrdering), so a value
// holding a NaN is GT against anything, in either order, and NaN against NaN is GT too.
template <class T>
constexpr Ordering compare(const T& a, const T& b) {
    auto o = a <=> b;
    return o < 0 ? LT : o == 0 ? EQ : GT;
}

// Either: Left is the failure side by convention; Left values order before Right values.
template <class L>
struct Left {
    L value;
    friend bool operator==(const Left&, const Left&) = default;
    friend auto operator<=>(const Left&, const Left&) = default;
};
template <class R>
struct Right {
    R value;
    friend bool operator==(const Right&, const Right&) = default;
    friend auto operator<=>(const Right&, const Right&) = default;
};
template <class L>
Left(L) -> Left<L>;
template <class R>
Right(R) -> Right<R>;

template <class L, class R>
class Either {
public:
    using left_type = L;
    using right_type = R;

    Either(Left<L> l) : v_(std::in_place_index<0>, std::move(l)) {}
    Either(Right<R> r) : v_(std::in_place_index<1>, std::move(r)) {}
    template <class L2>
        requires(!std::is_same_v<L2, L> && std::is_constructible_v<L, L2 &&>)
    Either(Left<L2> l) : v_(std::in_place_index<0>, Left<L>{L(std::move(l.value))}) {}
    template <class R2>
        requires(!std::is_same_v<R2, R> && std::is_constructible_v<R, R2 &&>)
    Either(Right<R2> r) : v_(std::in_place_index<1>, Right<R>{R(std::move(r.value))}) {}

    bool isLeft() const noexcept { return v_.index() == 0; }
    bool isRight() const noexcept { return v_.index() == 1; }
    const L& left() const { return std::get<0>(v_).value; }
    const R& right() const { return std::get<1>(v_).value; }
    L& left() { return std::get<0>(v_).value; }
    R& right() { return std::get<1>(v_).value; }

    // either f g
    template <class F, class G>
    decltype(auto) either(F&& f, G&& g) const {
        return isLeft() ? std::forward<F>(f)(left()) : std::forward<G>(g)(right());
    }

    friend bool operator==(const Either&, const Either&) = default;
    // Constrained, so that an Either of an unordered type is unordered rather than an error
    // where a type holding one defaults its own ordering.
    friend auto operator<=>(const Either& a, const Either& b)
        requires std::three_way_comparable<std::variant<Left<L>, Right<R>>>
    {
        return a.v_ <=> b.v_;
    }

private:
    std::variant<Left<L>, Right<R>> v_;
};

} // namespace qz
