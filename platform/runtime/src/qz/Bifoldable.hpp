#pragma once
// The Bifoldable class over two-parameter constructor tags (apply2, see Tag.hpp):
//
//   BifoldableInstance<P>: bifold<M>(x), bifoldMap<M>(f, g, x), bifoldr(f, g, z, x),
//                          bifoldl(f, g, z, x), and optionally bifoldrLazy(f, g, Lazy z, x)
//
// f folds the values of the first parameter, g those of the second, in the structure's own
// order. bifoldr's steps are f(a, acc) and g(b, acc), applied from the last value back to the
// first; bifoldl's are f(acc, a) and g(acc, b), from the first value on. An instance defines
// bifoldMap or bifoldr; the defaults are bifold = bifoldMap id id, bifoldMap from bifoldr
// into mappend from mempty, bifoldr = bifoldMap into function composition applied to z,
// bifoldl = bifoldMap into the dual of composition. M is a Monoid (qz/Monoid.hpp).
//
// The free functions deduce M: bifold gives the first parameter's type, bifoldMap the type
// of f's result on a first-parameter value (of g's on a second-parameter value where f
// cannot take one, as for a phantom first parameter). Both accept M explicitly as well. A
// type whose first parameter is a phantom that holds no value (a tag) sets
// biFirstHoldsNoValue, and then both deduce from the second parameter alone.
// The functions that treat the two parameters alike (biList, bisum, bimaximum, ...) need one
// element type; bifoldr1, bifoldl1, bimaximum and biminimum throw ErrorCall("<name>: empty
// structure") on a structure without values, and the two extrema keep the earlier of equal
// values.
//
// Instances: pairs, qz::Either, the tuples (their last two components), Const (its value is of
// the first parameter; nothing of the second) and Arg.
#include "Data/Functor/Const.hpp"
#include "Data/Semigroup.hpp"
#include "qz/Bifunctor.hpp"
#include "qz/Functor.hpp"
#include "qz/Lazy.hpp"
#include "qz/Monoid.hpp"
#include "qz/Tag.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz {

template <class P>
struct BifoldableInstance;
template <class P>
concept Bifoldable = requires { sizeof(BifoldableInstance<P>); };

namespace detail {

[[noreturn]] void biEmptyStructure(const char* function);

struct BiDeduced {};

// The two parameters of a structure App2<P, A, B>: its type's last two template arguments.
template <class X>
struct BiParams;
template <template <class...> class T, class... Ts>
    requires(sizeof...(Ts) >= 2)
struct BiParams<T<Ts...>> {
    using First = std::tuple_element_t<sizeof...(Ts) - 2, std::tuple<Ts...>>;
    using Second = std::tuple_element_t<sizeof...(Ts) - 1, std::tuple<Ts...>>;
};
template <class X>
using BiFirst = typename BiParams<std::decay_t<X>>::First;
template <class X>
using BiSecond = typename BiParams<std::decay_t<X>>::Second;

} // namespace detail

// Whether a structure's first parameter is a phantom that holds no value (a tag): a type's
// header sets it, and then the second parameter's type is the one value type (bifold's result,
// biList's elements, ...) and f is never asked for bifoldMap's result type.
template <class X>
inline constexpr bool biFirstHoldsNoValue = false;

namespace detail {

// The one type of the values, for the functions that treat the two parameters alike.
template <class X, bool = biFirstHoldsNoValue<std::decay_t<X>>>
struct BiValueOf {
    using type = BiFirst<X>;
};
template <class X>
struct BiValueOf<X, true> {
    using type = BiSecond<X>;
};
template <class X>
using BiValue = typename BiValueOf<X>::type;

template <class F, class G, class X>
struct BiFoldResultOf {
    using type = std::decay_t<std::invoke_result_t<G&, const BiSecond<X>&>>;
};
template <class F, class G, class X>
    requires(!biFirstHoldsNoValue<std::decay_t<X>> && std::is_invocable_v<F&, const BiFirst<X>&>)
struct BiFoldResultOf<F, G, X> {
    using type = std::decay_t<std::invoke_result_t<F&, const BiFirst<X>&>>;
};
template <class M, class F, class G, class X>
using BiMonoidOf = std::conditional_t<std::is_same_v<M, BiDeduced>, typename BiFoldResultOf<F, G, X>::type, M>;

} // namespace detail

template <class P>
struct BifoldableDefaults {
    template <class M, class X>
    static M bifold(const X& x) {
        auto id = [](const M& m) -> const M& { return m; };
        return BifoldableInstance<P>::template bifoldMap<M>(id, id, x);
    }
    template <class M, class F, class G, class X>
    static M bifoldMap(F f, G g, const X& x) {
        return BifoldableInstance<P>::bifoldr([&f](const auto& a, M acc) { return qz::mappend<M>(f(a), acc); },
                                              [&g](const auto& b, M acc) { return qz::mappend<M>(g(b), acc); }, qz::mempty<M>(), x);
    }
    template <class F, class G, class C, class X>
    static C bifoldr(F f, G g, C z, const X& x) {
        using E = Data::Monoid::Endo<C>;
        return BifoldableInstance<P>::template bifoldMap<E>(
                   [&f](const auto& a) { return E{[&f, a](C c) { return f(a, std::move(c)); }}; },
                   [&g](const auto& b) { return E{[&g, b](C c) { return g(b, std::move(c)); }}; }, x)
            .appEndo(std::move(z));
    }
    template <class F, class G, class C, class X>
    static C bifoldl(F f, G g, C z, const X& x) {
        using E = Data::Monoid::Dual<Data::Monoid::Endo<C>>;
        return BifoldableInstance<P>::template bifoldMap<E>(
                   [&f](const auto& a) { return E{{[&f, a](C c) { return f(std::move(c), a); }}}; },
                   [&g](const auto& b) { return E{{[&g, b](C c) { return g(std::move(c), b); }}}; }, x)
            .getDual.appEndo(std::move(z));
    }
};

template <class M = detail::BiDeduced, class X>
    requires detail::HasTag2<std::decay_t<X>>
auto bifold(const X& x) {
    using R = std::conditional_t<std::is_same_v<M, detail::BiDeduced>, detail::BiValue<X>, M>;
    return BifoldableInstance<Tag2Of<std::decay_t<X>>>::template bifold<R>(x);
}
template <class M = detail::BiDeduced, class F, class G, class X>
    requires detail::HasTag2<std::decay_t<X>>
auto bifoldMap(F&& f, G&& g, const X& x) {
    using R = detail::BiMonoidOf<M, F, G, X>;
    return BifoldableInstance<Tag2Of<std::decay_t<X>>>::template bifoldMap<R>(std::forward<F>(f), std::forward<G>(g), x);
}
template <class F, class G, class C, class X>
    requires detail::HasTag2<std::decay_t<X>>
C bifoldr(F&& f, G&& g, C z, const X& x) {
    return BifoldableInstance<Tag2Of<std::decay_t<X>>>::bifoldr(std::forward<F>(f), std::forward<G>(g), std::move(z), x);
}
// With z a qz::Lazy, the lazy right fold of an instance that has one (bifoldrLazy): f and g
// receive the rest of the fold deferred, so a step that does not force it ends the fold there.
template <class F, class G, class B, class X>
    requires detail::HasTag2<std::decay_t<X>> &&
             requires(F& f, G& g, Lazy<B> z, const X& x) { BifoldableInstance<Tag2Of<std::decay_t<X>>>::bifoldrLazy(f, g, z, x); }
B bifoldr(F&& f, G&& g, Lazy<B> z, const X& x) {
    return BifoldableInstance<Tag2Of<std::decay_t<X>>>::bifoldrLazy(std::forward<F>(f), std::forward<G>(g), std::move(z), x);
}
template <class F, class G, class C, class X>
    requires detail::HasTag2<std::decay_t<X>>
C bifoldl(F&& f, G&& g, C z, const X& x) {
    return BifoldableInstance<Tag2Of<std::decay_t<X>>>::bifoldl(std::forward<F>(f), std::forward<G>(g), std::move(z), x);
}
// bifoldr' and bifoldl': every step is computed when it is reached already.
template <class F, class G, class C, class X>
C bifoldr_(F&& f, G&& g, C z, const X& x) {
    return qz::bifoldr(std::forward<F>(f), std::forward<G>(g), std::move(z), x);
}
template <class F, class G, class C, class X>
C bifoldl_(F&& f, G&& g, C z, const X& x) {
    return qz::bifoldl(std::forward<F>(f), std::forward<G>(g), std::move(z), x);
}

// bifoldr1 f: the right fold whose start is the last value; bifoldl1 f: the left fold whose
// start is the first.
template <class F, class X>
auto bifoldr1(F f, const X& x) {
    using A = detail::BiValue<X>;
    auto step = [&f](const A& a, std::optional<A> acc) -> std::optional<A> {
        if (!acc) return a;
        return f(a, std::move(*acc));
    };
    std::optional<A> r = qz::bifoldr(step, step, std::optional<A>(), x);
    if (!r) detail::biEmptyStructure("bifoldr1");
    return std::move(*r);
}
template <class F, class X>
auto bifoldl1(F f, const X& x) {
    using A = detail::BiValue<X>;
    auto step = [&f](std::optional<A> acc, const A& a) -> std::optional<A> {
        if (!acc) return a;
        return f(std::move(*acc), a);
    };
    std::optional<A> r = qz::bifoldl(step, step, std::optional<A>(), x);
    if (!r) detail::biEmptyStructure("bifoldl1");
    return std::move(*r);
}

// bitraverse_ f g: the actions of f and g in order, their results dropped.
template <class G, class F, class H, class X>
auto bitraverse_(F&& f, H&& g, const X& x) {
    auto start = ApplicativeInstance<G>::pure(unit);
    using Act = decltype(start);
    return qz::bifoldr([&f](const auto& a, Act acc) -> Act { return ApplicativeInstance<G>::then_(f(a), std::move(acc)); },
                       [&g](const auto& b, Act acc) -> Act { return ApplicativeInstance<G>::then_(g(b), std::move(acc)); },
                       std::move(start), x);
}
template <class G, class X, class F, class H>
auto bifor_(const X& x, F&& f, H&& g) {
    return qz::bitraverse_<G>(std::forward<F>(f), std::forward<H>(g), x);
}
template <class M, class F, class H, class X>
auto bimapM_(F&& f, H&& g, const X& x) {
    return qz::bitraverse_<M>(std::forward<F>(f), std::forward<H>(g), x);
}
// bisequenceA_: the actions a structure holds, in order, their results dropped.
template <class G, class X>
auto bisequenceA_(const X& x) {
    auto self = [](const auto& act) { return act; };
    return qz::bitraverse_<G>(self, self, x);
}
template <class M, class X>
auto bisequence_(const X& x) {
    return qz::bisequenceA_<M>(x);
}

// The values in order.
template <class X>
std::vector<detail::BiValue<X>> biList(const X& x) {
    using A = detail::BiValue<X>;
    std::vector<A> out;
    auto push = [&out](Unit, const A& a) {
        out.push_back(a);
        return unit;
    };
    qz::bifoldl(push, push, unit, x);
    return out;
}
template <class X>
Int bilength(const X& x) {
    auto count = [](Int n, const auto&) { return n + 1; };
    return qz::bifoldl(count, count, Int(0), x);
}
template <class X>
bool binull(const X& x) {
    return bilength(x) == 0;
}

// biany p q: whether p holds of a first-parameter value or q of a second-parameter one; the
// predicates are not called after the first hit. biall likewise stops at the first miss.
template <class F, class G, class X>
bool biany(F&& p, G&& q, const X& x) {
    return qz::bifoldl([&p](bool hit, const auto& a) { return hit || static_cast<bool>(p(a)); },
                       [&q](bool hit, const auto& b) { return hit || static_cast<bool>(q(b)); }, false, x);
}
template <class F, class G, class X>
bool biall(F&& p, G&& q, const X& x) {
    return qz::bifoldl([&p](bool ok, const auto& a) { return ok && static_cast<bool>(p(a)); },
                       [&q](bool ok, const auto& b) { return ok && static_cast<bool>(q(b)); }, true, x);
}
template <class X>
bool biand(const X& x) {
    auto self = [](bool b) { return b; };
    return qz::biall(self, self, x);
}
template <class X>
bool bior(const X& x) {
    auto self = [](bool b) { return b; };
    return qz::biany(self, self, x);
}
// bielem v: whether some value equals v (v on the left of ==).
template <class A, class X>
bool bielem(const A& v, const X& x) {
    auto eq = [&v](const auto& a) { return v == a; };
    return qz::biany(eq, eq, x);
}
template <class A, class X>
bool binotElem(const A& v, const X& x) {
    return !qz::bielem(v, x);
}
// bifind p: the first value p holds of.
template <class F, class X>
std::optional<detail::BiValue<X>> bifind(F&& p, const X& x) {
    using A = detail::BiValue<X>;
    auto step = [&p](std::optional<A> hit, const A& a) -> std::optional<A> {
        if (hit || !p(a)) return hit;
        return a;
    };
    return qz::bifoldl(step, step, std::optional<A>(), x);
}

// bisum = ((0 + x0) + x1) + ...; biproduct = ((1 * x0) * x1) * ...
template <class X>
detail::BiValue<X> bisum(const X& x) {
    using A = detail::BiValue<X>;
    auto add = [](A acc, const A& a) { return acc + a; };
    return qz::bifoldl(add, add, A(0), x);
}
template <class X>
detail::BiValue<X> biproduct(const X& x) {
    using A = detail::BiValue<X>;
    auto mul = [](A acc, const A& a) { return acc * a; };
    return qz::bifoldl(mul, mul, A(1), x);
}

// biconcat: the lists a structure holds, joined; biconcatMap f g: the lists f and g give.
template <class X>
detail::BiValue<X> biconcat(const X& x) {
    using L = detail::BiValue<X>;
    auto join = [](L acc, const L& l) {
        acc.insert(acc.end(), l.begin(), l.end());
        return acc;
    };
    return qz::bifoldl(join, join, L(), x);
}
template <class F, class G, class X>
auto biconcatMap(F&& f, G&& g, const X& x) {
    using L = typename detail::BiFoldResultOf<F, G, X>::type;
    auto join = [](L& acc, const L& l) { acc.insert(acc.end(), l.begin(), l.end()); };
    return qz::bifoldl(
        [&](L acc, const auto& a) {
            join(acc, f(a));
            return acc;
        },
        [&](L acc, const auto& b) {
            join(acc, g(b));
            return acc;
        },
        L(), x);
}

template <class X>
detail::BiValue<X> bimaximum(const X& x) {
    using A = detail::BiValue<X>;
    auto step = [](std::optional<A> best, const A& a) -> std::optional<A> {
        if (best && !(*best < a)) return best;
        return a;
    };
    std::optional<A> r = qz::bifoldl(step, step, std::optional<A>(), x);
    if (!r) detail::biEmptyStructure("bimaximum");
    return std::move(*r);
}
template <class X>
detail::BiValue<X> biminimum(const X& x) {
    using A = detail::BiValue<X>;
    auto step = [](std::optional<A> best, const A& a) -> std::optional<A> {
        if (best && !(a < *best)) return best;
        return a;
    };
    std::optional<A> r = qz::bifoldl(step, step, std::optional<A>(), x);
    if (!r) detail::biEmptyStructure("biminimum");
    return std::move(*r);
}

// Instances.

template <>
struct BifoldableInstance<PairF> : BifoldableDefaults<PairF> {
    template <class M, class F, class G, class A, class B>
    static M bifoldMap(F f, G g, const std::pair<A, B>& p) {
        // f on the first component before g on the second (two arguments of one call would
        // run in either order).
        M l = f(p.first);
        M r = g(p.second);
        return qz::mappend<M>(std::move(l), std::move(r));
    }
    template <class F, class G, class C, class A, class B>
    static C bifoldr(F f, G g, C z, const std::pair<A, B>& p) {
        return f(p.first, g(p.second, std::move(z)));
    }
    template <class F, class G, class C, class A, class B>
    static C bifoldl(F f, G g, C z, const std::pair<A, B>& p) {
        return g(f(std::move(z), p.first), p.second);
    }
};

template <>
struct BifoldableInstance<EitherF> : BifoldableDefaults<EitherF> {
    template <class M, class F, class G, class A, class B>
    static M bifoldMap(F f, G g, const Either<A, B>& e) {
        if (e.isLeft()) return f(e.left());
        return g(e.right());
    }
    template <class F, class G, class C, class A, class B>
    static C bifoldr(F f, G g, C z, const Either<A, B>& e) {
        if (e.isLeft()) return f(e.left(), std::move(z));
        return g(e.right(), std::move(z));
    }
    template <class F, class G, class C, class A, class B>
    static C bifoldl(F f, G g, C z, const Either<A, B>& e) {
        if (e.isLeft()) return f(std::move(z), e.left());
        return g(std::move(z), e.right());
    }
};

template <class... As>
struct BifoldableInstance<Tuple2F<As...>> : BifoldableDefaults<Tuple2F<As...>> {
    static constexpr std::size_t n = sizeof...(As);
    template <class M, class F, class G, class B, class C>
    static M bifoldMap(F f, G g, const std::tuple<As..., B, C>& t) {
        M l = f(std::get<n>(t));
        M r = g(std::get<n + 1>(t));
        return qz::mappend<M>(std::move(l), std::move(r));
    }
    template <class F, class G, class Z, class B, class C>
    static Z bifoldr(F f, G g, Z z, const std::tuple<As..., B, C>& t) {
        return f(std::get<n>(t), g(std::get<n + 1>(t), std::move(z)));
    }
    template <class F, class G, class Z, class B, class C>
    static Z bifoldl(F f, G g, Z z, const std::tuple<As..., B, C>& t) {
        return g(f(std::move(z), std::get<n>(t)), std::get<n + 1>(t));
    }
};

template <>
struct BifoldableInstance<Data::Functor::Const::ConstF> : BifoldableDefaults<Data::Functor::Const::ConstF> {
    template <class M, class F, class G, class A, class B>
    static M bifoldMap(F f, G, const Data::Functor::Const::Const<A, B>& c) {
        return f(c.getConst);
    }
    template <class F, class G, class C, class A, class B>
    static C bifoldr(F f, G, C z, const Data::Functor::Const::Const<A, B>& c) {
        return f(c.getConst, std::move(z));
    }
    template <class F, class G, class C, class A, class B>
    static C bifoldl(F f, G, C z, const Data::Functor::Const::Const<A, B>& c) {
        return f(std::move(z), c.getConst);
    }
};

template <>
struct BifoldableInstance<Data::Semigroup::ArgF> : BifoldableDefaults<Data::Semigroup::ArgF> {
    template <class M, class F, class G, class A, class B>
    static M bifoldMap(F f, G g, const Data::Semigroup::Arg<A, B>& x) {
        M l = f(x.first);
        M r = g(x.second);
        return qz::mappend<M>(std::move(l), std::move(r));
    }
    template <class F, class G, class C, class A, class B>
    static C bifoldr(F f, G g, C z, const Data::Semigroup::Arg<A, B>& x) {
        return f(x.first, g(x.second, std::move(z)));
    }
    template <class F, class G, class C, class A, class B>
    static C bifoldl(F f, G g, C z, const Data::Semigroup::Arg<A, B>& x) {
        return g(f(std::move(z), x.first), x.second);
    }
};

} // namespace qz
