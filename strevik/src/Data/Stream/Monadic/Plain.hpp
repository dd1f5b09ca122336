#pragma once
// Records for the optional values and two-way choices that stream states are made of. Where
// the parts are plain (trivially copied, default-constructible) they are held side by side with
// a flag, not in a union, so that a fused loop keeps a whole state in registers; otherwise they
// are std::optional and std::variant.
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace qz::Data::Stream::Monadic::detail {

// Copied by its bytes, with nothing to destroy (std::pair of such types included, which is not
// trivially copyable only for its assignment).
template <class T>
inline constexpr bool trivialCopy = std::is_trivially_copy_constructible_v<T> && std::is_trivially_destructible_v<T>;
// A type may also declare itself cheap to default-construct and copy (`plainStepValue`), and
// a pair is as plain as its parts.
template <class T>
inline constexpr bool plainValue = (trivialCopy<T> && std::is_default_constructible_v<T>) ||
                                   requires { requires T::plainStepValue; };
template <class A, class B>
inline constexpr bool plainValue<std::pair<A, B>> = plainValue<A> && plainValue<B>;

template <class T>
struct PlainOpt {
    bool has = false;
    T v{};
    static constexpr bool plainStepValue = plainValue<T>;
    PlainOpt() = default;
    PlainOpt(std::nullopt_t) {}
    PlainOpt(T x) : has(true), v(std::move(x)) {}
    explicit operator bool() const noexcept { return has; }
    bool has_value() const noexcept { return has; }
    T& operator*() noexcept { return v; }
    const T& operator*() const noexcept { return v; }
    T* operator->() noexcept { return &v; }
    const T* operator->() const noexcept { return &v; }
    friend bool operator==(const PlainOpt& a, const PlainOpt& b) { return a.has == b.has && (!a.has || a.v == b.v); }
};
// An optional value of a stream state.
template <class T>
using Opt = std::conditional_t<plainValue<T>, PlainOpt<T>, std::optional<T>>;

template <class A, class B>
struct PlainAlt {
    int which;
    A a;
    B b;
    static constexpr bool plainStepValue = true;
    PlainAlt() : which(0), a(), b() {}
    template <class... X>
    explicit PlainAlt(std::in_place_index_t<0>, X&&... x) : which(0), a(std::forward<X>(x)...), b() {}
    template <class... X>
    explicit PlainAlt(std::in_place_index_t<1>, X&&... x) : which(1), a(), b(std::forward<X>(x)...) {}
    int index() const noexcept { return which; }
    template <std::size_t I>
    auto& get() noexcept {
        if constexpr (I == 0) return a;
        else return b;
    }
    template <std::size_t I>
    const auto& get() const noexcept {
        if constexpr (I == 0) return a;
        else return b;
    }
    friend bool operator==(const PlainAlt& x, const PlainAlt& y) {
        return x.which == y.which && (x.which == 0 ? x.a == y.a : x.b == y.b);
    }
};
template <class A, class B>
struct VariantAlt {
    std::variant<A, B> v;
    template <std::size_t I, class... X>
    explicit VariantAlt(std::in_place_index_t<I> i, X&&... x) : v(i, std::forward<X>(x)...) {}
    int index() const noexcept { return static_cast<int>(v.index()); }
    template <std::size_t I>
    auto& get() noexcept {
        return *std::get_if<I>(&v);
    }
    template <std::size_t I>
    const auto& get() const noexcept {
        return *std::get_if<I>(&v);
    }
    friend bool operator==(const VariantAlt&, const VariantAlt&) = default;
};
// One of two states: which() says which.
template <class A, class B>
using Alt = std::conditional_t<plainValue<A> && plainValue<B>, PlainAlt<A, B>, VariantAlt<A, B>>;

} // namespace qz::Data::Stream::Monadic::detail
