#pragma once
// DNonEmpty: a difference list with at least one element, its head kept apart from a Trevik of
// the others, so the head is reachable without converting anything. Building operations keep
// the head field and work on the tail; only toList, toNonEmpty and toTrevik join the two.
#include "Data/Trevik/Internal.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Stack.hpp"
#include "qz/NonEmptyShow.hpp"

#include <compare>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Trevik {
// By name, so that the namespace qz::Data::Char, where declared, does not hide qz::Char here.
using qz::Char;
} // namespace qz::Data::Trevik

namespace qz::Data::Trevik::DNonEmpty::Internal {

namespace T = qz::Data::Trevik::Internal;
using T::Trevik;

template <class A>
struct DNonEmpty {
    using value_type = A;
    A head;
    Trevik<A> tail;
};

namespace detail {
[[noreturn]] void fromListEmpty(int line);
} // namespace detail

template <class A>
DNonEmpty<A> singleton(A x) {
    return {std::move(x), T::empty<A>()};
}
template <class A>
DNonEmpty<A> fromNonEmpty(const qz::NonEmpty<A>& ne) {
    return {ne.head, T::fromList(ne.tail)};
}
template <class A>
qz::NonEmpty<A> toNonEmpty(const DNonEmpty<A>& d) {
    return {d.head, T::toVector(d.tail)};
}
template <class A>
Trevik<A> toTrevik(const DNonEmpty<A>& d) {
    return T::cons(d.head, d.tail);
}
template <class A>
qz::List<A> toList(const DNonEmpty<A>& d) {
    return qz::List<A>::cons(d.head, T::toList(d.tail));
}
// "Data.Trevik.DNonEmpty.fromList: empty list" for no elements.
template <class A>
DNonEmpty<A> fromList(qz::List<A> xs) {
    if (xs.null()) detail::fromListEmpty(60);
    return {xs.head(), T::fromList(xs.tail())};
}
template <class A>
DNonEmpty<A> fromList(const std::vector<A>& xs) {
    if (xs.empty()) detail::fromListEmpty(65);
    return {xs[0], T::fromList(std::vector<A>(xs.begin() + 1, xs.end()))};
}
inline DNonEmpty<Char> fromString(std::u32string_view s) { return fromList(std::vector<Char>(s.begin(), s.end())); }

template <class A>
DNonEmpty<A> cons(A x, const DNonEmpty<A>& d) {
    return {std::move(x), T::cons(d.head, d.tail)};
}
template <class A>
DNonEmpty<A> snoc(const DNonEmpty<A>& d, A x) {
    return {d.head, T::snoc(d.tail, std::move(x))};
}
template <class A>
DNonEmpty<A> append(const DNonEmpty<A>& a, const DNonEmpty<A>& b) {
    return {a.head, T::append(a.tail, T::cons(b.head, b.tail))};
}
template <class A>
DNonEmpty<A> operator+(const DNonEmpty<A>& a, const DNonEmpty<A>& b) {
    return append(a, b);
}
template <class F, class A, class B = std::invoke_result_t<F&, const A&>>
DNonEmpty<B> map(F f, const DNonEmpty<A>& d) {
    B h = f(d.head);
    return {std::move(h), T::map(std::move(f), d.tail)};
}
// x once for each element.
template <class B, class A>
DNonEmpty<B> replaceAll(B x, const DNonEmpty<A>& d) {
    return map([x](const A&) { return x; }, d);
}
// step s gives (element, optional next seed); no next seed ends after that element. The first
// step runs at once; each later one when a walk of the tail reaches it, once per seed, its
// outcome shared by all walks.
namespace detail {
template <class A, class S, class F>
DNonEmpty<A> unfoldFrom(const std::shared_ptr<const F>& fp, const S& s) {
    auto [x, next] = (*fp)(s);
    if (!next) return {std::move(x), T::empty<A>()};
    Trevik<A> rest = T::detail::shared<A>([fp, s2 = S(*next)] { return toTrevik(unfoldFrom<A, S, F>(fp, s2)); });
    return {std::move(x), std::move(rest)};
}
} // namespace detail
template <class A, class S, class F>
DNonEmpty<A> unfoldr(F f, S s) {
    return detail::unfoldFrom<A, S, F>(std::make_shared<const F>(std::move(f)), s);
}
template <class A>
const A& head(const DNonEmpty<A>& d) {
    return d.head;
}
template <class A>
const Trevik<A>& tail(const DNonEmpty<A>& d) {
    return d.tail;
}

// m >>= k: k applied to the head once, its head the result's head; then its tail, then every
// element of k y for the later elements y.
template <class A, class K, class B = typename std::invoke_result_t<K&, const A&>::value_type>
DNonEmpty<B> bind(const DNonEmpty<A>& m, K k) {
    DNonEmpty<B> first = k(m.head);
    Trevik<B> rest = T::bind(m.tail, [k](const A& y) { return toTrevik(k(y)); });
    return {std::move(first.head), T::append(first.tail, rest)};
}
template <class A, class B, class F, class C = std::invoke_result_t<F&, const A&, const B&>>
DNonEmpty<C> liftA2(F f, const DNonEmpty<A>& a, const DNonEmpty<B>& b) {
    return bind(a, [f, b](const A& x) { return map([f, x](const B& y) { return f(x, y); }, b); });
}
template <class F, class A>
auto ap(const DNonEmpty<F>& fs, const DNonEmpty<A>& xs) {
    return liftA2([](const F& f, const A& x) { return f(x); }, fs, xs);
}
template <class A, class B>
DNonEmpty<B> then(const DNonEmpty<A>& a, const DNonEmpty<B>& b) {
    return bind(a, [b](const A&) { return b; });
}

// ---- folds: the head first, then the tail's elements ------------------------------------------

template <class A>
constexpr bool null(const DNonEmpty<A>&) noexcept {
    return false;
}
template <class A>
Int length(const DNonEmpty<A>& d) {
    return 1 + T::length(d.tail);
}
template <class A>
bool elem(const A& x, const DNonEmpty<A>& d) {
    return x == d.head || T::elem(x, d.tail);
}
template <class F, class B, class A>
B foldl_(F f, B z, const DNonEmpty<A>& d) {
    return T::foldl_(f, f(std::move(z), d.head), d.tail);
}
// The lazy right fold: f(head, rest), rest the deferred fold of the tail; a step that does not
// force it never walks the tail.
template <class F, class B, class A>
B foldr(F f, qz::Lazy<B> z, const DNonEmpty<A>& d) {
    auto fp = std::make_shared<F>(std::move(f));
    return (*fp)(d.head, qz::Lazy<B>([fp, z = std::move(z), t = d.tail] {
                     return T::foldr([fp](const A& x, qz::Lazy<B> r) { return (*fp)(x, std::move(r)); }, z, t);
                 }));
}
// A step that takes the rest as a qz::Lazy is the lazy fold; one that takes its value, the
// strict fold from the last element.
template <class F, class B, class A>
B foldr(F f, B z, const DNonEmpty<A>& d) {
    if constexpr (std::is_invocable_v<F&, const A&, B>) {
        B rest = T::foldr(f, std::move(z), d.tail);
        return f(d.head, std::move(rest));
    } else {
        return foldr(std::move(f), qz::Lazy<B>::ready(std::move(z)), d);
    }
}
// Never an error; a single element is returned without calling f.
template <class F, class A>
A foldr1(F f, const DNonEmpty<A>& d) {
    if constexpr (std::is_invocable_v<F&, const A&, qz::Lazy<A>>) {
        // A step that takes the rest deferred: the tail is walked only as far as the steps
        // force it, so one that ignores the rest stops (on an endless tail too).
        struct Go {
            static A at(const std::shared_ptr<F>& fp, const A& x, const qz::List<A>& rest) {
                const auto& cell = rest.uncons();
                if (!cell) return x;
                return (*fp)(x, qz::Lazy<A>([fp, next = cell->first, more = cell->second] {
                    return qz::Stack::deep([&] { return at(fp, next, more); });
                }));
            }
        };
        return Go::at(std::make_shared<F>(std::move(f)), d.head, T::toList(d.tail));
    } else {
        std::vector<A> xs = T::toVector(d.tail);
        if (xs.empty()) return d.head;
        A acc = xs.back();
        for (std::size_t i = xs.size() - 1; i-- > 0;) acc = f(xs[i], std::move(acc));
        return f(d.head, std::move(acc));
    }
}
template <class F, class A>
A foldl1(F f, const DNonEmpty<A>& d) {
    return T::foldl_(f, d.head, d.tail);
}
template <class A>
A maximum(const DNonEmpty<A>& d) {
    return T::detail::extremum(d.head, T::toList(d.tail), [](const A& c, const A& y) { return c >= y; });
}
template <class A>
A minimum(const DNonEmpty<A>& d) {
    return T::detail::extremum(d.head, T::toList(d.tail), [](const A& c, const A& y) { return c <= y; });
}
template <class A>
A sum(const DNonEmpty<A>& d) {
    return foldl_([](A a, const A& x) { return a + x; }, A(0), d);
}
template <class A>
A product(const DNonEmpty<A>& d) {
    return foldl_([](A a, const A& x) { return a * x; }, A(1), d);
}

// ---- semigroup -----------------------------------------------------------------------------------

template <class A>
DNonEmpty<A> sconcat(const DNonEmpty<A>& first, const std::vector<DNonEmpty<A>>& rest) {
    if (rest.empty()) return first;
    DNonEmpty<A> r = rest.back();
    for (std::size_t i = rest.size() - 1; i-- > 0;) r = append(rest[i], r);
    return append(first, r);
}
// n copies by the two doubling loops; n <= 0 raises "stimes: positive multiplier expected".
template <class N, class A>
DNonEmpty<A> stimes(N n, const DNonEmpty<A>& d) {
    if (n <= N(0)) qz::errorWithoutStackTrace("stimes: positive multiplier expected");
    DNonEmpty<A> x = d;
    N y = n;
    while (y % N(2) == N(0)) {
        x = append(x, x);
        y = y / N(2);
    }
    if (y == N(1)) return x;
    DNonEmpty<A> z = x;
    x = append(x, x);
    y = y / N(2);
    for (;;) {
        while (y % N(2) == N(0)) {
            x = append(x, x);
            y = y / N(2);
        }
        if (y == N(1)) return append(x, z);
        z = append(x, z);
        x = append(x, x);
        y = y / N(2);
    }
}

// ---- comparison ----------------------------------------------------------------------------------

template <class A>
bool operator==(const DNonEmpty<A>& a, const DNonEmpty<A>& b) {
    return a.head == b.head && a.tail == b.tail;
}
template <class A>
qz::Ordering compare(const DNonEmpty<A>& a, const DNonEmpty<A>& b) {
    // The heads by the element's compare: LT when x < y, EQ when x == y, otherwise GT (so a
    // NaN head decides GT instead of passing on to the tails).
    if (a.head < b.head) return qz::Ordering::LT;
    if (!(a.head == b.head)) return qz::Ordering::GT;
    return T::compare(a.tail, b.tail);
}
// Of two equal values, max gives the second and min the first.
template <class A>
DNonEmpty<A> max(const DNonEmpty<A>& a, const DNonEmpty<A>& b) {
    return compare(a, b) == qz::Ordering::GT ? a : b;
}
template <class A>
DNonEmpty<A> min(const DNonEmpty<A>& a, const DNonEmpty<A>& b) {
    return compare(a, b) == qz::Ordering::GT ? b : a;
}
template <class A>
std::weak_ordering operator<=>(const DNonEmpty<A>& a, const DNonEmpty<A>& b) {
    const qz::Ordering o = compare(a, b);
    return o == qz::Ordering::LT ? std::weak_ordering::less : o == qz::Ordering::GT ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

} // namespace qz::Data::Trevik::DNonEmpty::Internal

// "fromNonEmpty 1 :| [2,3]": the non-empty list at precedence 0, the whole in parentheses at 11.
template <class A>
struct qz::ShowInstance<qz::Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>>
    : ShowDefaults<qz::Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>> {
    static void showsPrec(Int d, const qz::Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>& x, String& out) {
        if (d >= 11) out += U'(';
        out += U"fromNonEmpty ";
        ShowInstance<qz::NonEmpty<A>>::showsPrec(0, qz::Data::Trevik::DNonEmpty::Internal::toNonEmpty(x), out);
        if (d >= 11) out += U')';
    }
};

// "fromNonEmpty" then a non-empty list read at precedence 10, which takes the infix form only
// in parentheses: the rendering above does not read back, "fromNonEmpty (1 :| [2,3])" does.
template <qz::Read A>
struct qz::ReadInstance<qz::Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>>
    : ReadDefaults<qz::Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>> {
    using D = qz::Data::Trevik::DNonEmpty::Internal::DNonEmpty<A>;
    static ReadS<D> readsPrec(Int d, std::u32string_view s) {
        return qz::parens(
            [](Int p, std::u32string_view in) {
                ReadS<D> out;
                if (p > 10) return out;
                auto r = qz::expectP(Lexeme::Kind::Ident, U"fromNonEmpty", in);
                if (!r) return out;
                for (auto& [ne, rest] : ReadInstance<qz::NonEmpty<A>>::readsPrec(10, *r))
                    out.emplace_back(qz::Data::Trevik::DNonEmpty::Internal::fromNonEmpty(ne), rest);
                return out;
            },
            d, s);
    }
};

// The class tables: wherever the module names the type, so can its tables.
#include "Data/Trevik/Classes/DNonEmpty.hpp"
