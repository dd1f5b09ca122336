#pragma once
// Conc: a tree of applicative and alternative combinations of actions, built without running
// anything and run by runConc with one thread per action (see Flat.hpp). The tree is erased:
// a node is a shared handle, so combining and copying trees costs one node per combination,
// and an action becomes its IO form once the runner of the caller's monad is known. some and
// many would build infinite trees; here they build a node that runConc rejects with an
// ErrorCall before anything runs.
//
// Mapping keeps the tree's shape (an action stays one action, so a mapped single action still
// runs in the calling thread) and runs the function where the result is combined: over a group
// of alternatives, once, on the winner's result. ConcF<M> is the constructor tag: the Functor,
// Applicative and Alternative tables at the end give qz::fmap, liftA2, traverse and the rest
// the operations below, and a Conc over a semigroup is a semigroup.
#include "Control/Monad/IO/Unlift.hpp"
#include "Ravelo/Internals/Flat.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"

#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace qz::Ravelo::Internals::Async {

using Control::Monad::IO_::Unlift::MonadRavelo;
using Control::Monad::IO_::Unlift::RunnerOf;

// An action of the tree's monad, made an IO action by the runner it is given: a RunnerOf<M> of
// the M the tree was built for, passed by address (Conc<M, A> never meets another M's runner).
using MakeAction = Closure<FAction(const void*)>;

struct CNode;
using CNodeP = std::shared_ptr<const CNode>;
struct CNode {
    enum Kind { Action, LiftA2, Pure, Alt, Empty, Unbounded, Map } kind;
    // Action: its maker; LiftA2: the function; Pure: the value; Map: the function.
    std::variant<std::monostate, MakeAction, FCombine, Box, FMap> payload = {};
    CNodeP x = nullptr, y = nullptr; // LiftA2 and Alt: both subtrees; Map: its subtree
    // Trees as deep as the input are released a bounded number of levels at a time.
    ~CNode();
};
CNodeP concNode(CNode n);
// flatten of an erased tree, given the address of the runner of its monad: raises
// ConcException for an Empty that cannot drop out, and an ErrorCall for some/many.
FNodeP flattenErased(const CNodeP& c, const void* runner);

template <class M, class A>
struct Conc {
    using value_type = A;
    CNodeP node;
};

// conc<M>(act)
template <class M, class MA>
auto conc(MA act) {
    using A = Control::Monad::IO_::Unlift::IOResult<decltype(std::declval<RunnerOf<M>&>()(act))>;
    return Conc<M, A>{concNode({CNode::Action, MakeAction([act = std::move(act)](const void* runner) {
                                    auto io = (*static_cast<const RunnerOf<M>*>(runner))(act);
                                    return FAction([io = std::move(io)]() -> Box { return box(io()); });
                                })})};
}
template <class M, class A>
Conc<M, A> concPure(A x) {
    return {concNode({CNode::Pure, box(std::move(x))})};
}
template <class M, class G, class X, class Y>
auto concLiftA2(G g, Conc<M, X> x, Conc<M, Y> y) {
    using C = std::invoke_result_t<G&, const X&, const Y&>;
    FCombine combine = [g = std::move(g)](const Box& a, const Box& b) { return box(g(unbox<X>(a), unbox<Y>(b))); };
    return Conc<M, C>{concNode({CNode::LiftA2, std::move(combine), std::move(x.node), std::move(y.node)})};
}
// f <*> x
template <class M, class F, class X>
auto concAp(Conc<M, F> f, Conc<M, X> x) {
    return concLiftA2([](const F& fn, const X& v) { return fn(v); }, std::move(f), std::move(x));
}
template <class M, class F, class A>
auto concFmap(F f, Conc<M, A> x) {
    using B = std::decay_t<std::invoke_result_t<F&, const A&>>;
    FMap g = [f = std::move(f)](const Box& a) { return box(B(f(unbox<A>(a)))); };
    return Conc<M, B>{concNode({CNode::Map, std::move(g), std::move(x.node)})};
}
// b <$ x
template <class M, class B, class A>
Conc<M, B> concReplace(B b, Conc<M, A> x) {
    FMap g = [v = box(std::move(b))](const Box&) { return v; };
    return {concNode({CNode::Map, std::move(g), std::move(x.node)})};
}
// a *> b, a <* b
template <class M, class X, class Y>
Conc<M, Y> concThen(Conc<M, X> a, Conc<M, Y> b) {
    return concLiftA2([](const X&, const Y& y) { return y; }, std::move(a), std::move(b));
}
template <class M, class X, class Y>
Conc<M, X> concBefore(Conc<M, X> a, Conc<M, Y> b) {
    return concLiftA2([](const X& x, const Y&) { return x; }, std::move(a), std::move(b));
}
// a <|> b, empty
template <class M, class A>
Conc<M, A> concAlt(Conc<M, A> a, Conc<M, A> b) {
    return {concNode({CNode::Alt, {}, std::move(a.node), std::move(b.node)})};
}
template <class M, class A>
Conc<M, A> concEmpty() {
    return {concNode({CNode::Empty})};
}
// some v, many v: trees without end.
template <class M, class A>
Conc<M, std::vector<A>> concSome(const Conc<M, A>&) {
    return {concNode({CNode::Unbounded})};
}
template <class M, class A>
Conc<M, std::vector<A>> concMany(const Conc<M, A>&) {
    return {concNode({CNode::Unbounded})};
}
// <> over results with `append`.
template <class M, class A, class Append>
Conc<M, A> concAppend(Conc<M, A> a, Conc<M, A> b, Append append) {
    return concLiftA2(std::move(append), std::move(a), std::move(b));
}

// sconcat: x alone, or x joined to the sconcat of the rest, nested to the right.
template <class M, class A, class Append>
Conc<M, A> concSconcat(const NonEmpty<Conc<M, A>>& xs, Append append) {
    if (xs.tail.empty()) return xs.head;
    Conc<M, A> acc = xs.tail.back();
    for (std::size_t i = xs.tail.size() - 1; i-- > 0;) acc = concAppend(xs.tail[i], std::move(acc), append);
    return concAppend(xs.head, std::move(acc), append);
}

// stimes n x with the standard doubling, for any semigroup operation `op` on X and a count of
// any integral type (a machine integer, Integer, Natural).
template <IntegralCount N, class X, class Op>
X stimesWith(const N& n, X x, Op op) {
    return qz::stimesDoubling(n, std::move(x), std::move(op));
}

// mconcat: Pure of mempty for none, else the head joined to the mconcat of the rest.
template <class M, class A, class Append>
Conc<M, A> concMconcat(const std::vector<Conc<M, A>>& xs, A mempty, Append append) {
    Conc<M, A> acc = concPure<M>(std::move(mempty));
    for (auto it = xs.rbegin(); it != xs.rend(); ++it) acc = concAppend(*it, std::move(acc), append);
    return acc;
}

// flatten<M>(tree): the action of M giving the flat tree.
template <class M, class A>
auto flatten(Conc<M, A> c) {
    return Control::Monad::IO_::Unlift::unlifted<M>([c = std::move(c)](const RunnerOf<M>& run) {
        return Flat<A>{flattenErased(c.node, &run)};
    });
}
// runConc<M>(tree)
template <class M, class A>
auto runConc(Conc<M, A> c) {
    return Control::Monad::IO_::Unlift::unlifted<M>([c = std::move(c)](const RunnerOf<M>& run) {
        return runFlat(Flat<A>{flattenErased(c.node, &run)});
    });
}

template <class M>
struct ConcF {
    template <class A>
    using apply = Conc<M, A>;
};

} // namespace qz::Ravelo::Internals::Async

template <class M, class A>
struct qz::TagOfTrait<qz::Ravelo::Internals::Async::Conc<M, A>> {
    using type = qz::Ravelo::Internals::Async::ConcF<M>;
};
template <class M>
struct qz::FunctorInstance<qz::Ravelo::Internals::Async::ConcF<M>> {
    template <class Fn, class A>
    static auto fmap(Fn f, qz::Ravelo::Internals::Async::Conc<M, A> x) {
        return qz::Ravelo::Internals::Async::concFmap(std::move(f), std::move(x));
    }
    template <class B, class A>
    static auto replace(B b, qz::Ravelo::Internals::Async::Conc<M, A> x) {
        return qz::Ravelo::Internals::Async::concReplace(std::move(b), std::move(x));
    }
};
template <class M>
    requires qz::Control::Monad::IO_::Unlift::MonadRavelo<M>
struct qz::ApplicativeInstance<qz::Ravelo::Internals::Async::ConcF<M>> {
    template <class A>
    static auto pure(A&& a) {
        return qz::Ravelo::Internals::Async::concPure<M>(std::decay_t<A>(std::forward<A>(a)));
    }
    template <class F, class X>
    static auto ap(qz::Ravelo::Internals::Async::Conc<M, F> f, qz::Ravelo::Internals::Async::Conc<M, X> x) {
        return qz::Ravelo::Internals::Async::concAp(std::move(f), std::move(x));
    }
    template <class G, class X, class Y>
    static auto liftA2(G g, qz::Ravelo::Internals::Async::Conc<M, X> x, qz::Ravelo::Internals::Async::Conc<M, Y> y) {
        return qz::Ravelo::Internals::Async::concLiftA2(std::move(g), std::move(x), std::move(y));
    }
    template <class X, class Y>
    static auto then_(qz::Ravelo::Internals::Async::Conc<M, X> x, qz::Ravelo::Internals::Async::Conc<M, Y> y) {
        return qz::Ravelo::Internals::Async::concThen(std::move(x), std::move(y));
    }
    template <class X, class Y>
    static auto before(qz::Ravelo::Internals::Async::Conc<M, X> x, qz::Ravelo::Internals::Async::Conc<M, Y> y) {
        return qz::Ravelo::Internals::Async::concBefore(std::move(x), std::move(y));
    }
};
template <class M>
    requires qz::Control::Monad::IO_::Unlift::MonadRavelo<M>
struct qz::AlternativeInstance<qz::Ravelo::Internals::Async::ConcF<M>> {
    template <class A>
    static auto empty() {
        return qz::Ravelo::Internals::Async::concEmpty<M, A>();
    }
    template <class A>
    static auto alt(qz::Ravelo::Internals::Async::Conc<M, A> x, qz::Ravelo::Internals::Async::Conc<M, A> y) {
        return qz::Ravelo::Internals::Async::concAlt(std::move(x), std::move(y));
    }
    template <class A>
    static auto some(const qz::Ravelo::Internals::Async::Conc<M, A>& x) {
        return qz::Ravelo::Internals::Async::concSome(x);
    }
    template <class A>
    static auto many(const qz::Ravelo::Internals::Async::Conc<M, A>& x) {
        return qz::Ravelo::Internals::Async::concMany(x);
    }
};
template <class M, qz::Semigroup A>
    requires qz::Control::Monad::IO_::Unlift::MonadRavelo<M>
struct qz::SemigroupInstance<qz::Ravelo::Internals::Async::Conc<M, A>>
    : qz::SemigroupDefaults<qz::Ravelo::Internals::Async::Conc<M, A>> {
    using C = qz::Ravelo::Internals::Async::Conc<M, A>;
    static C append(const C& x, const C& y) {
        return qz::Ravelo::Internals::Async::concAppend(x, y, [](const A& a, const A& b) { return qz::append(a, b); });
    }
    static C sconcat(const qz::NonEmpty<C>& xs) {
        return qz::Ravelo::Internals::Async::concSconcat(xs, [](const A& a, const A& b) { return qz::append(a, b); });
    }
    template <qz::IntegralCount N>
    static C stimes(const N& n, const C& x) {
        return qz::stimesDoubling(n, x, [](const C& p, const C& q) { return append(p, q); });
    }
};
// mempty is Pure of the result's unit; mconcat is right-nested, ending in mempty.
template <class M, qz::Monoid A>
    requires qz::Control::Monad::IO_::Unlift::MonadRavelo<M>
struct qz::MonoidInstance<qz::Ravelo::Internals::Async::Conc<M, A>> {
    using C = qz::Ravelo::Internals::Async::Conc<M, A>;
    static C mempty() { return qz::Ravelo::Internals::Async::concPure<M>(qz::mempty<A>()); }
    static C mappend(const C& x, const C& y) { return qz::SemigroupInstance<C>::append(x, y); }
    static C mconcat(const std::vector<C>& xs) {
        return qz::Ravelo::Internals::Async::concMconcat<M>(xs, qz::mempty<A>(), [](const A& a, const A& b) { return qz::append(a, b); });
    }
};
