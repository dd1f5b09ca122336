#pragma once
// Comonads: structures from which one value can always be extracted, and which can be
// extended by a function consuming a whole structure, giving that function's result at every
// position. Instance tables keyed by a constructor tag (see qz/Functor.hpp):
//
//   ComonadInstance<W>:      extract(w), duplicate(w), extend(f, w)
//   ComonadApplyInstance<W>: ap(wf, wa) (`<@>`), then_(wa, wb) (`@>`), before(wa, wb) (`<@`)
//
// ComonadDefaults<W> gives duplicate = extend id and extend f = fmap f . duplicate (an instance
// defines extract and one of the two); ComonadApplyDefaults<W> gives `@>` and `<@` from `<@>`
// and W's fmap, and `<@>` itself as `<*>` when W is also Applicative. A Comonad is a Functor.
// Laws: extend extract = id, extract . extend f = f, extend f . extend g = extend (f . extend g).
//
// Operators by name: `=>>` cobind(w, f); `<<=` coextend(f, w); `=>=` cokleisliThen(f, g)
// (f, then g); `=<=` cokleisliAfter(f, g) (g, then f); `<@@>` apFlipped(wa, wf); the rest as
// the class has them: liftW, liftW2, liftW3, wfix, cfix, kfix, coproduct.
//
// The fixed points tie knots through qz::Lazy: the functions they are given take the
// structure they consume deferred (`const Lazy<W a>&`), and a knot forced while it is being
// computed raises NonTermination ("<<loop>>"). Over a comonad whose shape or environment is
// built eagerly (NonEmpty, Tree, pairs, EnvT, StoreT) the shape of cfix's and kfix's result is
// itself part of the knot, so there every function, even one that ignores its argument, ends
// in <<loop>>. Identity and Tagged defer the structure (extendDeferred, apDeferred), functions
// from a monoid rebuild the fixed point at every read (cfixOf, kfixOf), and IdentityT and
// TracedT defer as far as the comonad under them does, so there any function that does not
// demand its own position's result finishes.
//
// Instances here: Identity, NonEmpty (duplicate copies every suffix: O(n^2) elements for n),
// Tree (subtrees shared), pairs (the first component the environment), Arg, functions from a
// monoid (extract applies to mempty, duplicate f m n = f (m <> n)), IdentityT, Sum and Tagged;
// ComonadApply for Identity, NonEmpty, Tree, pairs over a semigroup, functions and IdentityT.
#include "Control/Monad/Trans/Identity.hpp"
#include "Data/Containers/Foldable.hpp"
#include "Data/Functor/Identity.hpp"
#include "Data/Functor/Sum.hpp"
#include "Data/Semigroup.hpp"
#include "Data/Tagged.hpp"
#include "Data/Tree.hpp"
#include "Data/Typeable.hpp"
#include "qz/Category.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/Lazy.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Control::Comonad {

// The classes as type constructors: "Comonad" and "ComonadApply" of Control.Comonad, each of
// kind (Type -> Type) -> Constraint.
const Data::Typeable::TyCon& comonadTyCon();
const Data::Typeable::TyCon& comonadApplyTyCon();

template <class W>
struct ComonadInstance;
template <class W>
struct ComonadApplyInstance;
// A comonad is a functor first: extend's default and every lifting below map with W's fmap.
template <class W>
concept Comonad = qz::Functor<W> && requires { sizeof(ComonadInstance<W>); };
template <class W>
concept ComonadApply = Comonad<W> && requires { sizeof(ComonadApplyInstance<W>); };

template <class W>
struct ComonadDefaults {
    template <class X>
    static auto duplicate(const X& w) {
        return ComonadInstance<W>::extend([](const X& sub) { return sub; }, w);
    }
    template <class Fn, class X>
    static auto extend(Fn&& f, const X& w) {
        return FunctorInstance<W>::fmap(std::forward<Fn>(f), ComonadInstance<W>::duplicate(w));
    }
    // extend over a deferred structure, f taking each sub-structure deferred. Only instances
    // whose shape needs nothing of the structure override it.
    template <class Fn, class X>
    static auto extendDeferred(Fn f, const Lazy<X>& w) {
        return ComonadInstance<W>::extend([f = std::move(f)](const X& sub) { return f(Lazy<X>::ready(sub)); }, *w);
    }
};

template <class W>
struct ComonadApplyDefaults {
    // A comonad that is also an applicative may take `<*>` as its `<@>`.
    template <class WF, class X>
        requires qz::Applicative<W>
    static auto ap(const WF& wf, const X& wa) {
        return qz::ApplicativeInstance<W>::ap(wf, wa);
    }
    template <class X, class Y>
    static auto then_(const X& a, const Y& b) {
        using B = ElemOf<Y>;
        return ComonadApplyInstance<W>::ap(FunctorInstance<W>::fmap([](const auto&) { return Closure<B(const B&)>([](const B& y) { return y; }); }, a), b);
    }
    template <class X, class Y>
    static auto before(const X& a, const Y& b) {
        using A = ElemOf<X>;
        using B = ElemOf<Y>;
        return ComonadApplyInstance<W>::ap(FunctorInstance<W>::fmap([](const A& x) { return Closure<A(const B&)>([x](const B&) { return x; }); }, a), b);
    }
    // `<@>` over a deferred right operand, the functions taking their argument deferred.
    template <class WF, class Y>
    static auto apDeferred(const WF& wf, const Lazy<Y>& y) {
        using B = ElemOf<Y>;
        return ComonadApplyInstance<W>::ap(
            FunctorInstance<W>::fmap([](const auto& fn) { return [fn](const B& b) { return fn(Lazy<B>::ready(b)); }; }, wf), *y);
    }
};

// By value: the focus of a temporary structure outlives it.
template <class X>
auto extract(const X& w) {
    return ComonadInstance<TagOf<X>>::extract(w);
}
template <class X>
auto duplicate(const X& w) {
    return ComonadInstance<TagOf<X>>::duplicate(w);
}
template <class Fn, class X>
auto extend(Fn&& f, const X& w) {
    return ComonadInstance<TagOf<X>>::extend(std::forward<Fn>(f), w);
}
// `=>>`
template <class X, class Fn>
auto cobind(const X& w, Fn&& f) {
    return extend(std::forward<Fn>(f), w);
}
// `<<=`
template <class Fn, class X>
auto coextend(Fn&& f, const X& w) {
    return extend(std::forward<Fn>(f), w);
}
// `=>=`: f, then g over the structure of f's results.
template <class F, class G>
auto cokleisliThen(F f, G g) {
    return [f = std::move(f), g = std::move(g)](const auto& w) { return g(extend(f, w)); };
}
// `=<=`: g, then f.
template <class F, class G>
auto cokleisliAfter(F f, G g) {
    return [f = std::move(f), g = std::move(g)](const auto& w) { return f(extend(g, w)); };
}
template <class Fn>
auto liftW(Fn f) {
    return [f = std::move(f)](const auto& w) { return extend([f](const auto& sub) { return f(extract(sub)); }, w); };
}
template <class Fn, class X>
auto liftW(Fn&& f, const X& w) {
    return extend([f](const X& sub) { return f(extract(sub)); }, w);
}

template <class X, class Y>
auto apW(const X& wf, const Y& wa) {
    return ComonadApplyInstance<TagOf<X>>::ap(wf, wa);
}
template <class X, class Y>
auto thenW(const X& a, const Y& b) {
    return ComonadApplyInstance<TagOf<X>>::then_(a, b);
}
template <class X, class Y>
auto beforeW(const X& a, const Y& b) {
    return ComonadApplyInstance<TagOf<X>>::before(a, b);
}
// `<@@>`: the values first, the functions second.
template <class X, class Y>
auto apFlipped(const X& wa, const Y& wf) {
    using A = ElemOf<X>;
    using Fn = ElemOf<Y>;
    using B = std::decay_t<std::invoke_result_t<const Fn&, const A&>>;
    return apW(qz::fmap([](const A& x) { return Closure<B(const Fn&)>([x](const Fn& g) { return g(x); }); }, wa), wf);
}
template <class Fn, class X, class Y>
auto liftW2(Fn f, const X& a, const Y& b) {
    using A = ElemOf<X>;
    using B = ElemOf<Y>;
    using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
    return apW(qz::fmap([f](const A& x) { return Closure<C(const B&)>([f, x](const B& y) { return f(x, y); }); }, a), b);
}
template <class Fn, class X, class Y, class Z>
auto liftW3(Fn f, const X& a, const Y& b, const Z& c) {
    using A = ElemOf<X>;
    using B = ElemOf<Y>;
    using C = ElemOf<Z>;
    using D = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&, const C&>>;
    using G = Closure<D(const C&)>;
    auto step = qz::fmap([f](const A& x) { return Closure<G(const B&)>([f, x](const B& y) { return G([f, x, y](const C& z) { return f(x, y, z); }); }); }, a);
    return apW(apW(step, b), c);
}

namespace detail {
// The deferred forms of extend and `<@>` the knots below are tied with: the table's own where
// it has one, else the class default over its plain extend and `<@>`, so that cfix and kfix
// take every instance, whichever base its table has.
template <class W, class Fn, class X>
auto extendDeferred(Fn f, const Lazy<X>& w) {
    if constexpr (requires { ComonadInstance<W>::extendDeferred(f, w); })
        return ComonadInstance<W>::extendDeferred(std::move(f), w);
    else
        return ComonadDefaults<W>::extendDeferred(std::move(f), w);
}
template <class W, class WF, class Y>
auto apDeferred(const WF& wf, const Lazy<Y>& y) {
    if constexpr (requires { ComonadApplyInstance<W>::apDeferred(wf, y); })
        return ComonadApplyInstance<W>::apDeferred(wf, y);
    else
        return ComonadApplyDefaults<W>::apDeferred(wf, y);
}
} // namespace detail

// wfix w: the function at w's focus applied to the deferred structure of the fixed points at
// every position (extend wfix w). A is the result type.
template <class A, class X>
A wfix(const X& w) {
    using W = TagOf<X>;
    using WA = App<W, A>;
    Lazy<WA> rest([w] { return ComonadInstance<W>::extend([](const X& sub) { return wfix<A>(sub); }, w); });
    return extract(w)(rest);
}
// cfix f: the structure x with x = extend f x; f takes its sub-structure deferred.
template <class W, class A, class Fn>
App<W, A> cfix(Fn f) {
    using WA = App<W, A>;
    // A comonad of functions rebuilds itself at each read instead of keeping a knot.
    if constexpr (requires { ComonadInstance<W>::template cfixOf<A>(f); }) {
        return ComonadInstance<W>::template cfixOf<A>(std::move(f));
    } else {
        auto cell = std::make_shared<std::optional<Lazy<WA>>>();
        Lazy<WA> knot([cell, f = std::move(f)]() -> WA {
            if (!*cell) throw NonTermination();
            return detail::extendDeferred<W>(f, **cell);
        });
        *cell = knot;
        return *knot;
    }
}
// kfix w: the structure u with u = w <@> duplicate u; the functions in w take the structure
// they see deferred.
template <class A, class X>
auto kfix(const X& w) {
    using W = TagOf<X>;
    using WA = App<W, A>;
    if constexpr (requires { ComonadApplyInstance<W>::template kfixOf<A>(w); }) {
        return WA(ComonadApplyInstance<W>::template kfixOf<A>(w));
    } else {
        auto cell = std::make_shared<std::optional<Lazy<WA>>>();
        Lazy<App<W, WA>> dup([cell]() -> App<W, WA> {
            if (!*cell) throw NonTermination();
            return ComonadInstance<W>::duplicate(***cell);
        });
        Lazy<WA> knot([w, dup]() -> WA { return detail::apDeferred<W>(w, dup); });
        *cell = knot;
        return WA(*knot);
    }
}

// coproduct p q s: p of an InL, q of an InR.
template <class P, class Q, class F, class G, class A>
auto coproduct(P&& p, Q&& q, const Data::Functor::Sum::Sum<F, G, A>& s) {
    return s.isInL() ? p(s.inL()) : q(s.inR());
}

} // namespace qz::Control::Comonad

namespace qz::Control::Comonad {

// ---- Identity, Tagged: the one value --------------------------------------------------------

template <>
struct ComonadInstance<Data::Functor::Identity::IdentityF> : ComonadDefaults<Data::Functor::Identity::IdentityF> {
    template <class A>
    static const A& extract(const Data::Functor::Identity::Identity<A>& x) {
        return x.runIdentity;
    }
    template <class A>
    static Data::Functor::Identity::Identity<Data::Functor::Identity::Identity<A>> duplicate(const Data::Functor::Identity::Identity<A>& x) {
        return {x};
    }
    template <class Fn, class A>
    static auto extend(Fn&& f, const Data::Functor::Identity::Identity<A>& x) {
        return Data::Functor::Identity::Identity<std::decay_t<std::invoke_result_t<Fn&, const Data::Functor::Identity::Identity<A>&>>>{f(x)};
    }
    // The only sub-structure is the structure itself: f receives it still deferred.
    template <class Fn, class A>
    static auto extendDeferred(Fn f, const Lazy<Data::Functor::Identity::Identity<A>>& x) {
        return Data::Functor::Identity::Identity<std::decay_t<std::invoke_result_t<Fn&, const Lazy<Data::Functor::Identity::Identity<A>>&>>>{f(x)};
    }
};
template <>
struct ComonadApplyInstance<Data::Functor::Identity::IdentityF> {
    template <class Fn, class A>
    static auto ap(const Data::Functor::Identity::Identity<Fn>& f, const Data::Functor::Identity::Identity<A>& x) {
        return Data::Functor::Identity::Identity<std::decay_t<std::invoke_result_t<const Fn&, const A&>>>{f.runIdentity(x.runIdentity)};
    }
    template <class A, class B>
    static Data::Functor::Identity::Identity<B> then_(const Data::Functor::Identity::Identity<A>&, Data::Functor::Identity::Identity<B> b) {
        return b;
    }
    template <class A, class B>
    static Data::Functor::Identity::Identity<A> before(Data::Functor::Identity::Identity<A> a, const Data::Functor::Identity::Identity<B>&) {
        return a;
    }
    template <class Fn, class B>
    static auto apDeferred(const Data::Functor::Identity::Identity<Fn>& f, const Lazy<Data::Functor::Identity::Identity<B>>& y) {
        using R = std::decay_t<std::invoke_result_t<const Fn&, const Lazy<B>&>>;
        return Data::Functor::Identity::Identity<R>{f.runIdentity(Lazy<B>([y] { return y->runIdentity; }))};
    }
};

template <class S>
struct ComonadInstance<Data::Tagged::TaggedS<S>> : ComonadDefaults<Data::Tagged::TaggedS<S>> {
    template <class A>
    static const A& extract(const Data::Tagged::Tagged<S, A>& x) {
        return x.unTagged;
    }
    template <class A>
    static Data::Tagged::Tagged<S, Data::Tagged::Tagged<S, A>> duplicate(const Data::Tagged::Tagged<S, A>& x) {
        return {x};
    }
    template <class Fn, class A>
    static auto extend(Fn&& f, const Data::Tagged::Tagged<S, A>& x) {
        return Data::Tagged::Tagged<S, std::decay_t<std::invoke_result_t<Fn&, const Data::Tagged::Tagged<S, A>&>>>{f(x)};
    }
    template <class Fn, class A>
    static auto extendDeferred(Fn f, const Lazy<Data::Tagged::Tagged<S, A>>& x) {
        return Data::Tagged::Tagged<S, std::decay_t<std::invoke_result_t<Fn&, const Lazy<Data::Tagged::Tagged<S, A>>&>>>{f(x)};
    }
};

// ---- NonEmpty: every suffix -----------------------------------------------------------------

template <>
struct ComonadInstance<NonEmptyF> : ComonadDefaults<NonEmptyF> {
    template <class A>
    static const A& extract(const NonEmpty<A>& xs) {
        return xs.head;
    }
    // f of each non-empty suffix, from the whole list on.
    template <class Fn, class A>
    static auto extend(Fn&& f, const NonEmpty<A>& xs) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const NonEmpty<A>&>>;
        NonEmpty<B> out{f(xs), {}};
        out.tail.reserve(xs.tail.size());
        for (std::size_t i = 0; i < xs.tail.size(); ++i) {
            NonEmpty<A> suffix{xs.tail[i], std::vector<A>(xs.tail.begin() + static_cast<std::ptrdiff_t>(i) + 1, xs.tail.end())};
            out.tail.push_back(f(suffix));
        }
        return out;
    }
    template <class A>
    static NonEmpty<NonEmpty<A>> duplicate(const NonEmpty<A>& xs) {
        return extend([](const NonEmpty<A>& s) { return s; }, xs);
    }
};
// Every function with every value, the functions outermost.
template <>
struct ComonadApplyInstance<NonEmptyF> : ComonadApplyDefaults<NonEmptyF> {
    template <class Fn, class A>
    static auto ap(const NonEmpty<Fn>& fs, const NonEmpty<A>& xs) {
        using B = std::decay_t<std::invoke_result_t<const Fn&, const A&>>;
        std::vector<B> all;
        all.reserve(fs.size() * xs.size());
        auto each = [&](const Fn& f) {
            all.push_back(f(xs.head));
            for (const A& x : xs.tail) all.push_back(f(x));
        };
        each(fs.head);
        for (const Fn& f : fs.tail) each(f);
        NonEmpty<B> out{std::move(all.front()), {}};
        out.tail.assign(std::make_move_iterator(all.begin() + 1), std::make_move_iterator(all.end()));
        return out;
    }
};

// ---- Tree: every subtree, shared --------------------------------------------------------------

template <>
struct ComonadInstance<Data::Tree::TreeF> : ComonadDefaults<Data::Tree::TreeF> {
    template <class A>
    static const A& extract(const Data::Tree::Tree<A>& t) {
        return t.rootLabel();
    }
    // Built bottom up with an explicit stack, so a deep tree does not deepen the C++ stack.
    template <class Fn, class A, class B = std::decay_t<std::invoke_result_t<Fn&, const Data::Tree::Tree<A>&>>>
    static Data::Tree::Tree<B> extend(Fn&& f, const Data::Tree::Tree<A>& t) {
        struct Frame {
            const Data::Tree::Tree<A>* node;
            std::size_t next;
            std::vector<Data::Tree::Tree<B>> kids;
        };
        std::vector<Frame> work;
        work.push_back(Frame{&t, 0, {}});
        for (;;) {
            Frame& top = work.back();
            const auto& forest = top.node->subForest();
            if (top.next < forest.size()) {
                const Data::Tree::Tree<A>* child = &forest[top.next++];
                work.push_back(Frame{child, 0, {}});
                continue;
            }
            Data::Tree::Tree<B> done(f(*top.node), std::move(top.kids));
            work.pop_back();
            if (work.empty()) return done;
            work.back().kids.push_back(std::move(done));
        }
    }
    template <class A>
    static Data::Tree::Tree<Data::Tree::Tree<A>> duplicate(const Data::Tree::Tree<A>& t) {
        return extend([](const Data::Tree::Tree<A>& s) { return s; }, t);
    }
};
template <>
struct ComonadApplyInstance<Data::Tree::TreeF> : ComonadApplyDefaults<Data::Tree::TreeF> {
    // Node f fs <@> tx@(Node x xs) = Node (f x) (map (fmap f) xs ++ map (<@> tx) fs), built
    // bottom up over the tree of functions with an explicit stack.
    template <class Fn, class A>
    static auto ap(const Data::Tree::Tree<Fn>& tf, const Data::Tree::Tree<A>& tx) {
        using B = std::decay_t<std::invoke_result_t<const Fn&, const A&>>;
        struct Frame {
            const Data::Tree::Tree<Fn>* node;
            std::size_t next;
            std::vector<Data::Tree::Tree<B>> kids;
        };
        auto open = [&tx](const Data::Tree::Tree<Fn>* n) {
            Frame fr{n, 0, {}};
            fr.kids.reserve(tx.subForest().size() + n->subForest().size());
            for (const auto& c : tx.subForest()) fr.kids.push_back(FunctorInstance<Data::Tree::TreeF>::fmap(n->rootLabel(), c));
            return fr;
        };
        std::vector<Frame> work;
        work.push_back(open(&tf));
        for (;;) {
            Frame& top = work.back();
            const auto& forest = top.node->subForest();
            if (top.next < forest.size()) {
                const Data::Tree::Tree<Fn>* child = &forest[top.next++];
                work.push_back(open(child));
                continue;
            }
            Data::Tree::Tree<B> done(top.node->rootLabel()(tx.rootLabel()), std::move(top.kids));
            work.pop_back();
            if (work.empty()) return done;
            work.back().kids.push_back(std::move(done));
        }
    }
};

// ---- pairs and Arg: a value beside an environment --------------------------------------------

template <class E>
struct ComonadInstance<Partial<PairF, E>> : ComonadDefaults<Partial<PairF, E>> {
    template <class A>
    static const A& extract(const std::pair<E, A>& p) {
        return p.second;
    }
    template <class A>
    static std::pair<E, std::pair<E, A>> duplicate(const std::pair<E, A>& p) {
        return {p.first, p};
    }
    template <class Fn, class A>
    static auto extend(Fn&& f, const std::pair<E, A>& p) {
        return std::pair<E, std::decay_t<std::invoke_result_t<Fn&, const std::pair<E, A>&>>>{p.first, f(p)};
    }
};
// The environments combine, the first pair's on the left.
template <class E>
    requires Semigroup<E>
struct ComonadApplyInstance<Partial<PairF, E>> : ComonadApplyDefaults<Partial<PairF, E>> {
    template <class Fn, class A>
    static auto ap(const std::pair<E, Fn>& f, const std::pair<E, A>& x) {
        return std::pair<E, std::decay_t<std::invoke_result_t<const Fn&, const A&>>>{qz::append(f.first, x.first), f.second(x.second)};
    }
    template <class A, class B>
    static std::pair<E, B> then_(const std::pair<E, A>& a, const std::pair<E, B>& b) {
        return {qz::append(a.first, b.first), b.second};
    }
    template <class A, class B>
    static std::pair<E, A> before(const std::pair<E, A>& a, const std::pair<E, B>& b) {
        return {qz::append(a.first, b.first), a.second};
    }
};
template <class E>
struct ComonadInstance<Partial<Data::Semigroup::ArgF, E>> : ComonadDefaults<Partial<Data::Semigroup::ArgF, E>> {
    template <class A>
    static const A& extract(const Data::Semigroup::Arg<E, A>& w) {
        return w.second;
    }
    template <class A>
    static Data::Semigroup::Arg<E, Data::Semigroup::Arg<E, A>> duplicate(const Data::Semigroup::Arg<E, A>& w) {
        return {w.first, w};
    }
    template <class Fn, class A>
    static auto extend(Fn&& f, const Data::Semigroup::Arg<E, A>& w) {
        return Data::Semigroup::Arg<E, std::decay_t<std::invoke_result_t<Fn&, const Data::Semigroup::Arg<E, A>&>>>{w.first, f(w)};
    }
};

// ---- functions from a monoid: read at an offset ------------------------------------------------

template <Monoid M>
struct ComonadInstance<Partial<FunctionF, M>> : ComonadDefaults<Partial<FunctionF, M>> {
    template <class A>
    static A extract(const Closure<A(const M&)>& f) {
        return f(qz::mempty<M>());
    }
    template <class A>
    static Closure<Closure<A(const M&)>(const M&)> duplicate(const Closure<A(const M&)>& f) {
        return [f](const M& m) { return Closure<A(const M&)>([f, m](const M& n) { return f(qz::mappend(m, n)); }); };
    }
    template <class Fn, class A>
    static auto extend(Fn g, const Closure<A(const M&)>& f) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const Closure<A(const M&)>&>>;
        return Closure<B(const M&)>([g = std::move(g), f](const M& m) {
            return g(Closure<A(const M&)>([f, m](const M& n) { return f(qz::mappend(m, n)); }));
        });
    }
    // cfix g: x m = g (the sub-structure at m, deferred), rebuilt at every read rather than
    // kept as a knot, so the result holds no reference to itself.
    template <class A, class Fn>
    static Closure<A(const M&)> cfixOf(Fn g) {
        using F = Closure<A(const M&)>;
        struct Fix {
            Fn g;
            A operator()(const M& m) const {
                Fix self = *this;
                return g(Lazy<F>([self, m] { return F([self, m](const M& n) { return self(qz::mappend(m, n)); }); }));
            }
        };
        return F(Fix{std::move(g)});
    }
};
template <Monoid M>
struct ComonadApplyInstance<Partial<FunctionF, M>> {
    template <class Fn, class A>
    static auto ap(const Closure<Fn(const M&)>& f, const Closure<A(const M&)>& g) {
        using B = std::decay_t<std::invoke_result_t<const Fn&, const A&>>;
        return Closure<B(const M&)>([f, g](const M& m) { return f(m)(g(m)); });
    }
    template <class A, class B>
    static Closure<B(const M&)> then_(const Closure<A(const M&)>&, Closure<B(const M&)> g) {
        return g;
    }
    template <class A, class B>
    static Closure<A(const M&)> before(Closure<A(const M&)> f, const Closure<B(const M&)>&) {
        return f;
    }
    // kfix w: u m = w m (u read from m on, deferred), rebuilt at every read.
    template <class A, class Fn>
    static Closure<A(const M&)> kfixOf(const Closure<Fn(const M&)>& w) {
        using F = Closure<A(const M&)>;
        struct Fix {
            Closure<Fn(const M&)> w;
            A operator()(const M& m) const {
                Fix self = *this;
                return w(m)(Lazy<F>([self, m] { return F([self, m](const M& n) { return self(qz::mappend(m, n)); }); }));
            }
        };
        return F(Fix{w});
    }
};

// ---- IdentityT: the inner comonad's -------------------------------------------------------------

template <Comonad W>
struct ComonadInstance<Control::Monad::Trans::Identity::IdentityTm<W>> {
    template <class A>
    using T = Control::Monad::Trans::Identity::IdentityT<W, A>;
    template <class A>
    static decltype(auto) extract(const T<A>& x) {
        return ComonadInstance<W>::extract(x.runIdentityT);
    }
    template <class Fn, class A>
    static auto extend(Fn&& f, const T<A>& x) {
        auto inner = ComonadInstance<W>::extend([f](const App<W, A>& y) { return f(T<A>{y}); }, x.runIdentityT);
        return T<ElemOf<decltype(inner)>>{std::move(inner)};
    }
    template <class A>
    static auto duplicate(const T<A>& x) {
        return extend([](const T<A>& y) { return y; }, x);
    }
    // The wrapper costs nothing to build, so the inner comonad's deferred extend decides how
    // much of the structure a fixed point needs.
    template <class Fn, class A>
    static auto extendDeferred(Fn f, const Lazy<T<A>>& x) {
        auto inner = detail::extendDeferred<W>(
            [f = std::move(f)](const Lazy<App<W, A>>& y) { return f(Lazy<T<A>>([y] { return T<A>{*y}; })); },
            Lazy<App<W, A>>([x] { return x->runIdentityT; }));
        return T<ElemOf<decltype(inner)>>{std::move(inner)};
    }
};
// `@>` and `<@` are the class defaults over the inner comonad's fmap and `<@>`: the inner
// comonad's own `@>` and `<@` are never called.
template <ComonadApply W>
struct ComonadApplyInstance<Control::Monad::Trans::Identity::IdentityTm<W>>
    : ComonadApplyDefaults<Control::Monad::Trans::Identity::IdentityTm<W>> {
    template <class A>
    using T = Control::Monad::Trans::Identity::IdentityT<W, A>;
    template <class Fn, class A>
    static auto ap(const T<Fn>& f, const T<A>& x) {
        auto inner = ComonadApplyInstance<W>::ap(f.runIdentityT, x.runIdentityT);
        return T<ElemOf<decltype(inner)>>{std::move(inner)};
    }
    template <class Fn, class Y>
    static auto apDeferred(const T<Fn>& f, const Lazy<Y>& y) {
        auto inner = detail::apDeferred<W>(f.runIdentityT, Lazy<App<W, ElemOf<Y>>>([y] { return y->runIdentityT; }));
        return T<ElemOf<decltype(inner)>>{std::move(inner)};
    }
};

// ---- Sum: the side it holds ----------------------------------------------------------------------

template <Comonad F, Comonad G>
struct ComonadInstance<Data::Functor::Sum::SumF<F, G>> : ComonadDefaults<Data::Functor::Sum::SumF<F, G>> {
    template <class A>
    using S = Data::Functor::Sum::Sum<F, G, A>;
    template <class A>
    static decltype(auto) extract(const S<A>& s) {
        return s.isInL() ? ComonadInstance<F>::extract(s.inL()) : ComonadInstance<G>::extract(s.inR());
    }
    template <class Fn, class A>
    static auto extend(Fn&& h, const S<A>& s) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const S<A>&>>;
        if (s.isInL()) return S<B>::InL(ComonadInstance<F>::extend([h](const App<F, A>& x) { return h(S<A>::InL(x)); }, s.inL()));
        return S<B>::InR(ComonadInstance<G>::extend([h](const App<G, A>& y) { return h(S<A>::InR(y)); }, s.inR()));
    }
};

} // namespace qz::Control::Comonad

// Cokleisli arrows and their class tables belong to this module: whoever names the class can
// name them.
#include "Control/Comonad/Cokleisli.hpp"
