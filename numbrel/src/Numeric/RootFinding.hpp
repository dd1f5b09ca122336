#pragma once
// Root searches: the result type `Root`, tolerances, method parameters and steps, the driver
// `findRoot`, Ridders' method and Newton-Raphson iteration safeguarded by bisection.
//
// A step sequence is a lazy, memoised list: the function is evaluated only for the steps a
// consumer examines. Operands that a `Root` combinator may skip are taken as callables.
#include "Control/Vesk.hpp"
#include "Data/Default.hpp"
#include "qz/Exception.hpp"
#include "qz/List.hpp"
#include "qz/Show.hpp"

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Numeric::RootFinding {

using Int = std::int64_t;

// ---- Root

// The two failures as values of their own: each converts to a Root of any element type, as a
// constructor without fields of every Root<A> (`return NotBracketed{};`, `r == SearchFailed{}`).
struct NotBracketed {
    friend bool operator==(NotBracketed, NotBracketed) noexcept = default;
};
struct SearchFailed {
    friend bool operator==(SearchFailed, SearchFailed) noexcept = default;
};

template <class A>
class Root {
public:
    using Value = A;
    enum class Tag { NotBracketed, SearchFailed, Root };

    explicit Root(A x) : tag_(Tag::Root), value_(std::move(x)) {}
    Root(NotBracketed) noexcept : tag_(Tag::NotBracketed) {} // NOLINT: the failures convert to any Root
    Root(SearchFailed) noexcept : tag_(Tag::SearchFailed) {} // NOLINT
    // The failure of r, of this element type.
    template <class B>
    static Root failureOf(const Root<B>& r) {
        if (r.tag() == Root<B>::Tag::NotBracketed) return NotBracketed{};
        return SearchFailed{};
    }

    Tag tag() const noexcept { return tag_; }
    bool isRoot() const noexcept { return tag_ == Tag::Root; }
    const A& value() const { return *value_; }

    friend bool operator==(const Root& a, const Root& b) {
        if (a.tag_ != b.tag_) return false;
        return a.tag_ != Tag::Root || *a.value_ == *b.value_;
    }

private:
    Tag tag_;
    std::optional<A> value_;
};

// pure / return
template <class A>
Root<std::decay_t<A>> pure(A&& x) {
    return Root<std::decay_t<A>>(std::forward<A>(x));
}

// fromRoot d r: the root, or the default (a callable, called only on failure).
template <class A, class D>
A fromRoot(D&& d, const Root<A>& r) {
    if (r.isRoot()) return r.value();
    if constexpr (std::is_invocable_v<D>) return std::forward<D>(d)();
    else return std::forward<D>(d);
}

template <class F, class A>
auto fmap(F&& f, const Root<A>& r) -> Root<std::decay_t<std::invoke_result_t<F, const A&>>> {
    using B = std::decay_t<std::invoke_result_t<F, const A&>>;
    if (!r.isRoot()) return Root<B>::failureOf(r);
    return Root<B>(std::forward<F>(f)(r.value()));
}

// v <$ r
template <class B, class A>
Root<B> constAs(B v, const Root<A>& r) {
    if (!r.isRoot()) return Root<B>::failureOf(r);
    return Root<B>(std::move(v));
}

// m >>= k
template <class A, class K>
auto bind(const Root<A>& m, K&& k) -> std::invoke_result_t<K, const A&> {
    using R = std::invoke_result_t<K, const A&>;
    if (!m.isRoot()) return R::failureOf(m);
    return std::forward<K>(k)(m.value());
}

// rf <*> ra: ra (a callable returning a Root) is run only when rf holds a function.
template <class G, class RA>
auto ap(const Root<G>& rf, RA&& ra) {
    const auto a = [&] {
        if constexpr (std::is_invocable_v<RA>) return std::forward<RA>(ra)();
        else return std::forward<RA>(ra);
    };
    using ArgRoot = std::decay_t<decltype(a())>;
    using B = std::decay_t<std::invoke_result_t<const G&, const typename ArgRoot::Value&>>;
    if (!rf.isRoot()) return Root<B>::failureOf(rf);
    const ArgRoot x = a();
    if (!x.isRoot()) return Root<B>::failureOf(x);
    return Root<B>(rf.value()(x.value()));
}

namespace detail {
template <class R>
decltype(auto) force(R&& r) {
    if constexpr (std::is_invocable_v<R>) return std::forward<R>(r)();
    else return std::forward<R>(r);
}
} // namespace detail

// liftA2 f ra rb: rb (value or callable) is looked at only when ra is a root.
template <class F, class A, class RB>
auto liftA2(F&& f, const Root<A>& ra, RB&& rb) {
    using BR = std::decay_t<decltype(detail::force(std::forward<RB>(rb)))>;
    using C = std::decay_t<std::invoke_result_t<F, const A&, const typename BR::Value&>>;
    if (!ra.isRoot()) return Root<C>::failureOf(ra);
    const BR b = detail::force(std::forward<RB>(rb));
    if (!b.isRoot()) return Root<C>::failureOf(b);
    return Root<C>(std::forward<F>(f)(ra.value(), b.value()));
}

// ra *> rb
template <class A, class RB>
auto then_(const Root<A>& ra, RB&& rb) {
    using BR = std::decay_t<decltype(detail::force(std::forward<RB>(rb)))>;
    if (!ra.isRoot()) return BR::failureOf(ra);
    return BR(detail::force(std::forward<RB>(rb)));
}

// ra <* rb
template <class A, class RB>
Root<A> before(const Root<A>& ra, RB&& rb) {
    if (!ra.isRoot()) return ra;
    const auto b = detail::force(std::forward<RB>(rb));
    if (!b.isRoot()) return Root<A>::failureOf(b);
    return ra;
}

// ra <|> rb: the first root wins; SearchFailed wins over NotBracketed; rb runs only on failure.
template <class A, class RB>
Root<A> alt(const Root<A>& ra, RB&& rb) {
    if (ra.isRoot()) return ra;
    Root<A> b = detail::force(std::forward<RB>(rb));
    if (b.isRoot()) return b;
    if (ra.tag() == Root<A>::Tag::SearchFailed) return ra;
    return b;
}
template <class A, class RB>
Root<A> mplus(const Root<A>& ra, RB&& rb) {
    return alt(ra, std::forward<RB>(rb));
}
template <class A>
Root<A> empty() {
    return NotBracketed{};
}

// many / some: a failure gives Root [] and the failure; on a root the definitions never end,
// so they raise instead.
template <class A>
Root<std::vector<A>> many(const Root<A>& v) {
    if (v.isRoot()) qz::error("Numeric.RootFinding.many: endless on a Root");
    return Root<std::vector<A>>(std::vector<A>{});
}
template <class A>
Root<std::vector<A>> some(const Root<A>& v) {
    if (v.isRoot()) qz::error("Numeric.RootFinding.some: endless on a Root");
    return Root<std::vector<A>>::failureOf(v);
}

// ---- Foldable

template <class A>
bool null(const Root<A>& r) noexcept {
    return !r.isRoot();
}
template <class A>
Int length(const Root<A>& r) noexcept {
    return r.isRoot() ? 1 : 0;
}
template <class A>
std::vector<A> toList(const Root<A>& r) {
    return r.isRoot() ? std::vector<A>{r.value()} : std::vector<A>{};
}
template <class A>
bool elem(const A& e, const Root<A>& r) {
    return r.isRoot() && e == r.value();
}
template <class F, class A, class B>
B foldr(F&& f, B z, const Root<A>& r) {
    return r.isRoot() ? B(std::forward<F>(f)(r.value(), std::move(z))) : z;
}
template <class F, class A, class B>
B foldl(F&& f, B z, const Root<A>& r) {
    return r.isRoot() ? B(std::forward<F>(f)(std::move(z), r.value())) : z;
}
template <class F, class A>
A foldr1(F&&, const Root<A>& r) {
    if (!r.isRoot()) qz::error("foldr1: empty structure");
    return r.value();
}
template <class F, class A>
A foldl1(F&&, const Root<A>& r) {
    if (!r.isRoot()) qz::error("foldl1: empty structure");
    return r.value();
}
template <class A>
A maximum(const Root<A>& r) {
    if (!r.isRoot()) qz::error("maximum: empty structure");
    return r.value();
}
template <class A>
A minimum(const Root<A>& r) {
    if (!r.isRoot()) qz::error("minimum: empty structure");
    return r.value();
}
// The element type's zero added on the left, one multiplied on the left.
template <class A>
A sum(const Root<A>& r) {
    return r.isRoot() ? A(A(0) + r.value()) : A(0);
}
template <class A>
A product(const Root<A>& r) {
    return r.isRoot() ? A(A(1) * r.value()) : A(1);
}

// ---- Tolerances, parameters, steps

struct RelTol {
    double value;
};
struct AbsTol {
    double value;
};
class Tolerance {
public:
    Tolerance(RelTol t) : rel_(true), v_(t.value) {} // NOLINT: each constructor builds a tolerance
    Tolerance(AbsTol t) : rel_(false), v_(t.value) {} // NOLINT
    bool isRelTol() const noexcept { return rel_; }
    double value() const noexcept { return v_; }
    friend bool operator==(const Tolerance& a, const Tolerance& b) noexcept { return a.rel_ == b.rel_ && a.v_ == b.v_; }

private:
    bool rel_;
    double v_;
};

struct RiddersParam {
    Int riddersMaxIter;
    Tolerance riddersTol;
    friend bool operator==(const RiddersParam&, const RiddersParam&) = default;
};
struct NewtonParam {
    Int newtonMaxIter;
    Tolerance newtonTol;
    friend bool operator==(const NewtonParam&, const NewtonParam&) = default;
};

// The steps: Kind is the constructor, a and b its fields in order (the one-field roots keep
// their number in a). The constructors are the two-field constructor of the type itself
// (RiddersStep(a, b), NewtonStep(x, x')) and the functions of the other constructors' names.
struct RiddersStep {
    enum class Kind { RiddersStep, RiddersBisect, RiddersRoot, RiddersNoBracket };
    Kind kind;
    double a = 0, b = 0;
    RiddersStep(double lo, double hi) noexcept : kind(Kind::RiddersStep), a(lo), b(hi) {}
    RiddersStep(Kind k, double x, double y) noexcept : kind(k), a(x), b(y) {}
    friend bool operator==(const RiddersStep& x, const RiddersStep& y) noexcept {
        if (x.kind != y.kind) return false;
        switch (x.kind) {
        case Kind::RiddersStep:
        case Kind::RiddersBisect: return x.a == y.a && x.b == y.b;
        case Kind::RiddersRoot: return x.a == y.a;
        default: return true;
        }
    }
};
struct NewtonStep {
    enum class Kind { NewtonStep, NewtonBisection, NewtonRoot, NewtonNoBracket };
    Kind kind;
    double a = 0, b = 0;
    NewtonStep(double x, double x2) noexcept : kind(Kind::NewtonStep), a(x), b(x2) {}
    NewtonStep(Kind k, double x, double y) noexcept : kind(k), a(x), b(y) {}
    friend bool operator==(const NewtonStep& x, const NewtonStep& y) noexcept {
        if (x.kind != y.kind) return false;
        switch (x.kind) {
        case Kind::NewtonStep:
        case Kind::NewtonBisection: return x.a == y.a && x.b == y.b;
        case Kind::NewtonRoot: return x.a == y.a;
        default: return true;
        }
    }
};
inline RiddersStep RiddersBisect(double a, double b) noexcept { return {RiddersStep::Kind::RiddersBisect, a, b}; }
inline RiddersStep RiddersRoot(double x) noexcept { return {RiddersStep::Kind::RiddersRoot, x, 0}; }
inline RiddersStep RiddersNoBracket() noexcept { return {RiddersStep::Kind::RiddersNoBracket, 0, 0}; }
inline NewtonStep NewtonBisection(double a, double b) noexcept { return {NewtonStep::Kind::NewtonBisection, a, b}; }
inline NewtonStep NewtonRoot(double x) noexcept { return {NewtonStep::Kind::NewtonRoot, x, 0}; }
inline NewtonStep NewtonNoBracket() noexcept { return {NewtonStep::Kind::NewtonNoBracket, 0, 0}; }

// ---- The searches

bool withinTolerance(const Tolerance& tol, double a, double b) noexcept;

// IterationStep: matchRoot tol step; nothing means go on.
std::optional<Root<double>> matchRoot(const Tolerance& tol, const RiddersStep& s) noexcept;
std::optional<Root<double>> matchRoot(const Tolerance& tol, const NewtonStep& s) noexcept;

// The class as a table of its one operation: IterationStepInstance<S>::matchRoot(tol, step).
template <class S>
struct IterationStepInstance;
template <class S>
concept IterationStep = requires(const Tolerance& tol, const S& s) {
    { IterationStepInstance<S>::matchRoot(tol, s) } -> std::convertible_to<std::optional<Root<double>>>;
};
template <>
struct IterationStepInstance<RiddersStep> {
    static std::optional<Root<double>> matchRoot(const Tolerance& tol, const RiddersStep& s) noexcept {
        return RootFinding::matchRoot(tol, s);
    }
};
template <>
struct IterationStepInstance<NewtonStep> {
    static std::optional<Root<double>> matchRoot(const Tolerance& tol, const NewtonStep& s) noexcept {
        return RootFinding::matchRoot(tol, s);
    }
};

template <IterationStep S>
Root<double> findRoot(Int maxIter, const Tolerance& tol, qz::List<S> steps) {
    for (Int i = 0;; ++i) {
        if (i >= maxIter) return SearchFailed{};
        if (steps.null()) return SearchFailed{};
        if (auto r = IterationStepInstance<S>::matchRoot(tol, steps.head())) return *r;
        steps = steps.tail();
    }
}

qz::List<RiddersStep> riddersIterations(std::pair<double, double> bracket, std::function<double(double)> f);
Root<double> ridders(const RiddersParam& param, std::pair<double, double> bracket, std::function<double(double)> f);

qz::List<NewtonStep> newtonRaphsonIterations(std::tuple<double, double, double> start,
                                             std::function<std::pair<double, double>(double)> f);
Root<double> newtonRaphson(const NewtonParam& param, std::tuple<double, double, double> start,
                           std::function<std::pair<double, double>(double)> f);

} // namespace qz::Numeric::RootFinding

// ---- Full evaluation, defaults and Show instances

// A Root's element is evaluated by its own rnf; the failures and the steps' plain numbers are
// already fully evaluated.
template <qz::Control::Vesk::NFData A>
struct qz::Control::Vesk::NFDataInstance<qz::Numeric::RootFinding::Root<A>> {
    static void rnf(const qz::Numeric::RootFinding::Root<A>& r) {
        if (r.isRoot()) qz::Control::Vesk::rnf(r.value());
    }
};
template <>
struct qz::Control::Vesk::NFDataInstance<qz::Numeric::RootFinding::RiddersStep>
    : qz::Control::Vesk::WhnfOnly<qz::Numeric::RootFinding::RiddersStep> {};
template <>
struct qz::Control::Vesk::NFDataInstance<qz::Numeric::RootFinding::NewtonStep>
    : qz::Control::Vesk::WhnfOnly<qz::Numeric::RootFinding::NewtonStep> {};

template <>
struct qz::Data::Default::DefaultInstance<qz::Numeric::RootFinding::RiddersParam> {
    static qz::Numeric::RootFinding::RiddersParam def() {
        return {100, qz::Numeric::RootFinding::RelTol{8.881784197001252e-16}};
    }
};
template <>
struct qz::Data::Default::DefaultInstance<qz::Numeric::RootFinding::NewtonParam> {
    static qz::Numeric::RootFinding::NewtonParam def() {
        return {50, qz::Numeric::RootFinding::RelTol{8.881784197001252e-16}};
    }
};

namespace qz {
template <class A>
    requires Show<A>
struct ShowInstance<Numeric::RootFinding::Root<A>> : ShowDefaults<Numeric::RootFinding::Root<A>> {
    static void showsPrec(Int d, const Numeric::RootFinding::Root<A>& r, String& out) {
        using Tag = typename Numeric::RootFinding::Root<A>::Tag;
        switch (r.tag()) {
        case Tag::NotBracketed: out.append(U"NotBracketed"); break;
        case Tag::SearchFailed: out.append(U"SearchFailed"); break;
        default:
            showParen(d > 10, [&](String& o) {
                o.append(U"Root ");
                qz::showsPrec(11, r.value(), o);
            }, out);
        }
    }
};
template <>
struct ShowInstance<Numeric::RootFinding::Tolerance> : ShowDefaults<Numeric::RootFinding::Tolerance> {
    static void showsPrec(Int d, const Numeric::RootFinding::Tolerance& t, String& out);
};
template <>
struct ShowInstance<Numeric::RootFinding::RiddersParam> : ShowDefaults<Numeric::RootFinding::RiddersParam> {
    static void showsPrec(Int d, const Numeric::RootFinding::RiddersParam& p, String& out);
};
template <>
struct ShowInstance<Numeric::RootFinding::NewtonParam> : ShowDefaults<Numeric::RootFinding::NewtonParam> {
    static void showsPrec(Int d, const Numeric::RootFinding::NewtonParam& p, String& out);
};
template <>
struct ShowInstance<Numeric::RootFinding::RiddersStep> : ShowDefaults<Numeric::RootFinding::RiddersStep> {
    static void showsPrec(Int d, const Numeric::RootFinding::RiddersStep& s, String& out);
};
template <>
struct ShowInstance<Numeric::RootFinding::NewtonStep> : ShowDefaults<Numeric::RootFinding::NewtonStep> {
    static void showsPrec(Int d, const Numeric::RootFinding::NewtonStep& s, String& out);
};
} // namespace qz

#include "Numeric/RootFinding/Instances.hpp"
