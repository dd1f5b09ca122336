#pragma once
// Compensated summation: Kahan, Kahan-Babuska-Neumaier and second-order Kahan-Babuska states,
// the plain double as a fourth state, folds over containers and vectors, and pairwise sums.
// The order of every floating-point operation below is part of the result.
#include "Control/Vesk.hpp"
#include "Data/Semigroup.hpp"
#include "qz/Foldable.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Show.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Numeric::Sum {

struct KahanSum {
    double s = 0, c = 0;
    friend bool operator==(const KahanSum&, const KahanSum&) = default;
};
struct KBNSum {
    double s = 0, c = 0;
    friend bool operator==(const KBNSum&, const KBNSum&) = default;
};
struct KB2Sum {
    double s = 0, c = 0, cc = 0;
    friend bool operator==(const KB2Sum&, const KB2Sum&) = default;
};

// The class of summation states: zero and add.
template <class S>
struct SummationInstance;

template <>
struct SummationInstance<double> {
    static constexpr double zero() noexcept { return 0.0; }
    static constexpr double add(double s, double x) noexcept { return s + x; }
};
template <>
struct SummationInstance<KahanSum> {
    static constexpr KahanSum zero() noexcept { return {}; }
    static constexpr KahanSum add(KahanSum st, double x) noexcept {
        const double y = x - st.c;
        const double t = st.s + y;
        return {t, (t - st.s) - y};
    }
};
template <>
struct SummationInstance<KBNSum> {
    static KBNSum add(KBNSum st, double x) noexcept {
        const double t = st.s + x;
        const double c = std::fabs(st.s) >= std::fabs(x) ? st.c + ((st.s - t) + x) : st.c + ((x - t) + st.s);
        return {t, c};
    }
    static constexpr KBNSum zero() noexcept { return {}; }
};
template <>
struct SummationInstance<KB2Sum> {
    static constexpr KB2Sum zero() noexcept { return {}; }
    static KB2Sum add(KB2Sum st, double x) noexcept {
        const double t = st.s + x;
        const double k = std::fabs(st.s) >= std::fabs(x) ? (st.s - t) + x : (x - t) + st.s;
        const double c1 = st.c + k;
        const double kk = std::fabs(st.c) >= std::fabs(k) ? (st.c - c1) + k : (k - c1) + st.c;
        return {t, c1, st.cc + kk};
    }
};

template <class S>
concept Summation = requires(S s, double x) {
    { SummationInstance<S>::zero() } -> std::convertible_to<S>;
    { SummationInstance<S>::add(s, x) } -> std::convertible_to<S>;
};

template <Summation S>
S zero() noexcept {
    return SummationInstance<S>::zero();
}
template <Summation S>
S add(const S& s, double x) noexcept {
    return SummationInstance<S>::add(s, x);
}

// Finalisers.
constexpr double kahan(const KahanSum& k) noexcept { return k.s; }
constexpr double kbn(const KBNSum& k) noexcept { return k.s + k.c; }
constexpr double kb2(const KB2Sum& k) noexcept { return (k.s + k.c) + k.cc; }

namespace detail {
// The state type of a finaliser: the argument type of a function, a function pointer or a
// callable object with one call operator.
template <class F>
struct FinaliserArg : FinaliserArg<decltype(&F::operator())> {};
template <class R, class A>
struct FinaliserArg<R (*)(A)> {
    using type = std::remove_cvref_t<A>;
};
template <class R, class A>
struct FinaliserArg<R (*)(A) noexcept> : FinaliserArg<R (*)(A)> {};
template <class R, class A>
struct FinaliserArg<R(A)> : FinaliserArg<R (*)(A)> {};
template <class R, class A>
struct FinaliserArg<R(A) noexcept> : FinaliserArg<R (*)(A)> {};
template <class R, class C, class A>
struct FinaliserArg<R (C::*)(A)> : FinaliserArg<R (*)(A)> {};
template <class R, class C, class A>
struct FinaliserArg<R (C::*)(A) const> : FinaliserArg<R (*)(A)> {};
template <class R, class C, class A>
struct FinaliserArg<R (C::*)(A) noexcept> : FinaliserArg<R (*)(A)> {};
template <class R, class C, class A>
struct FinaliserArg<R (C::*)(A) const noexcept> : FinaliserArg<R (*)(A)> {};
} // namespace detail

// The state type a finaliser f (state to double) takes.
template <class F>
using FinaliserState = typename detail::FinaliserArg<std::remove_cvref_t<F>>::type;

// sum f xs: a strict left fold of add from zero over the container (through its Foldable
// table when it has one, else as a range), then f once. The state type is the finaliser's
// argument type; f is any callable (a function such as kbn, a lambda, a std::function).
template <class F, class Range>
    requires Summation<FinaliserState<F>>
double sum(F&& f, const Range& xs) {
    using S = FinaliserState<F>;
    if constexpr (qz::FoldableValue<Range>) {
        return std::forward<F>(f)(qz::foldl_([](const S& st, double x) { return add(st, x); }, zero<S>(), xs));
    } else {
        S st = zero<S>();
        for (const double x : xs) st = add(st, x);
        return std::forward<F>(f)(st);
    }
}

// sumVector f v: as sum, over a vector read by index.
template <class F, class V>
    requires Summation<FinaliserState<F>>
double sumVector(F&& f, const V& v) {
    using S = FinaliserState<F>;
    S st = zero<S>();
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) st = add(st, v[i]);
    return std::forward<F>(f)(st);
}
inline double identity(double x) noexcept { return x; }

// Blocks of up to 256 elements are summed by a plain loop, larger ones split in halves.
double pairwiseSum(std::span<const double> v) noexcept;
template <class V>
double pairwiseSum(const V& v) {
    if constexpr (requires { std::span<const double>(v.data(), v.size()); }) {
        return pairwiseSum(std::span<const double>(v.data(), v.size()));
    } else {
        const auto go = [&v](auto& self, std::size_t off, std::size_t n) -> double {
            if (n <= 256) {
                double s = 0.0;
                for (std::size_t i = 0; i < n; ++i) s = s + v[off + i];
                return s;
            }
            const std::size_t h = n >> 1;
            const double a = self(self, off, h);
            return a + self(self, off + h, n - h);
        };
        return go(go, 0, v.size());
    }
}

// ---- Semigroup and Monoid: merging feeds the right operand's fields into the left state.

inline KahanSum append(const KahanSum& a, const KahanSum& b) noexcept { return add(a, b.s); }
inline KBNSum append(const KBNSum& a, const KBNSum& b) noexcept { return add(add(a, b.s), b.c); }
inline KB2Sum append(const KB2Sum& a, const KB2Sum& b) noexcept { return add(add(add(a, b.s), b.c), b.cc); }
inline KahanSum operator+(const KahanSum& a, const KahanSum& b) noexcept { return append(a, b); }
inline KBNSum operator+(const KBNSum& a, const KBNSum& b) noexcept { return append(a, b); }
inline KB2Sum operator+(const KB2Sum& a, const KB2Sum& b) noexcept { return append(a, b); }

template <class S>
concept MergeableState = std::is_same_v<S, KahanSum> || std::is_same_v<S, KBNSum> || std::is_same_v<S, KB2Sum>;

template <MergeableState S>
S mempty() noexcept {
    return zero<S>();
}

// x1 <> (x2 <> (... <> xn)); a single element unchanged.
template <MergeableState S>
S sconcat(const S& first, std::span<const S> rest) noexcept {
    if (rest.empty()) return first;
    S acc = rest.back();
    for (std::size_t i = rest.size() - 1; i-- > 0;) acc = append(rest[i], acc);
    return append(first, acc);
}
// x1 <> (... <> (xn <> zero)).
template <MergeableState S>
S mconcat(std::span<const S> xs) noexcept {
    S acc = zero<S>();
    for (std::size_t i = xs.size(); i-- > 0;) acc = append(xs[i], acc);
    return acc;
}

// Repeated doubling with the doubled value on the left.
template <class N, MergeableState S>
S stimes(const N& n, const S& x) {
    if (n <= N(0)) Data::Semigroup::stimesError();
    N y = n;
    S a = x;
    while (y % N(2) == N(0)) {
        a = append(a, a);
        y = y / N(2);
    }
    if (y == N(1)) return a;
    S z = a;
    a = append(a, a);
    y = y / N(2);
    for (;;) {
        if (y % N(2) == N(0)) {
            a = append(a, a);
            y = y / N(2);
        } else if (y == N(1)) {
            return append(a, z);
        } else {
            z = append(a, z);
            a = append(a, a);
            y = y / N(2);
        }
    }
}

} // namespace qz::Numeric::Sum

// The fields are strict doubles: evaluating a state evaluates it fully.
template <>
struct qz::Control::Vesk::NFDataInstance<qz::Numeric::Sum::KahanSum> : WhnfOnly<qz::Numeric::Sum::KahanSum> {};
template <>
struct qz::Control::Vesk::NFDataInstance<qz::Numeric::Sum::KBNSum> : WhnfOnly<qz::Numeric::Sum::KBNSum> {};
template <>
struct qz::Control::Vesk::NFDataInstance<qz::Numeric::Sum::KB2Sum> : WhnfOnly<qz::Numeric::Sum::KB2Sum> {};

// The states are monoids (mempty the zero state, mappend the merge), so foldMap sums in
// them.
template <qz::Numeric::Sum::MergeableState S>
struct qz::MonoidInstance<S> {
    static S mempty() noexcept { return qz::Numeric::Sum::mempty<S>(); }
    static S mappend(const S& a, const S& b) noexcept { return qz::Numeric::Sum::append(a, b); }
    // Nested from the right and closed with zero: the order is part of the result.
    static S mconcat(const std::vector<S>& xs) noexcept { return qz::Numeric::Sum::mconcat(std::span<const S>(xs)); }
};

// Their semigroup tables keep the merge orders of this module (sconcat nested from the right,
// stimes doubling with the doubled value on the left) rather than the generic ones, since
// merging states is not associative in the last bits.
namespace qz::Numeric::Sum::detail {
template <class S>
struct StateSemigroup {
    static S append(const S& a, const S& b) noexcept { return Sum::append(a, b); }
    static void appendTo(S& acc, const S& b) noexcept { acc = Sum::append(acc, b); }
    static S sconcat(const qz::NonEmpty<S>& xs) noexcept { return Sum::sconcat(xs.head, std::span<const S>(xs.tail)); }
    // Any whole-number multiplier: the machine integers, Integer, Natural.
    template <qz::IntegralCount N>
    static S stimes(const N& n, const S& x) {
        return Sum::stimes(n, x);
    }
};
} // namespace qz::Numeric::Sum::detail
template <>
struct qz::SemigroupInstance<qz::Numeric::Sum::KahanSum> : qz::Numeric::Sum::detail::StateSemigroup<qz::Numeric::Sum::KahanSum> {};
template <>
struct qz::SemigroupInstance<qz::Numeric::Sum::KBNSum> : qz::Numeric::Sum::detail::StateSemigroup<qz::Numeric::Sum::KBNSum> {};
template <>
struct qz::SemigroupInstance<qz::Numeric::Sum::KB2Sum> : qz::Numeric::Sum::detail::StateSemigroup<qz::Numeric::Sum::KB2Sum> {};

namespace qz {
template <>
struct ShowInstance<Numeric::Sum::KahanSum> : ShowDefaults<Numeric::Sum::KahanSum> {
    static void showsPrec(Int d, const Numeric::Sum::KahanSum& k, String& out);
};
template <>
struct ShowInstance<Numeric::Sum::KBNSum> : ShowDefaults<Numeric::Sum::KBNSum> {
    static void showsPrec(Int d, const Numeric::Sum::KBNSum& k, String& out);
};
template <>
struct ShowInstance<Numeric::Sum::KB2Sum> : ShowDefaults<Numeric::Sum::KB2Sum> {
    static void showsPrec(Int d, const Numeric::Sum::KB2Sum& k, String& out);
};
} // namespace qz

#include "Numeric/Sum/Instances.hpp"

// Unboxed vectors of the summation states: wherever the states can be named, so can their tables.
#include "Numeric/Sum/Vectors.hpp"
