#pragma once
// Conc: a tree of applicative and alternative combinations of actions, built without running
// anything and run by runConc with one thread per action (see Flat.hpp). The tree is erased:
// each node knows how to build its IO form once the runner of the caller's monad is known.
// some and many would build infinite trees; here they build a node that runConc rejects with
// an ErrorCall before anything runs.
#include "Control/Monad/IO/Unlift.hpp"
#include "Ravelo/Internals/Flat.hpp"
#include "qz/Semigroup.hpp"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace qz::Ravelo::Internals::Async {

using Control::Monad::IO_::Unlift::MonadRavelo;
using Control::Monad::IO_::Unlift::RunnerOf;

struct CNode;
using CNodeP = std::shared_ptr<const CNode>;
struct CNode {
    enum Kind { Action, LiftA2, Pure, Alt, Empty, Unbounded } kind;
    std::function<Box()> action;
    std::function<Box(const Box&, const Box&)> combine;
    Box value;
    CNodeP x, y;
};
CNodeP concNode(CNode n);
// flatten of an erased tree: raises ConcException for an Empty that cannot drop out, and an
// ErrorCall for some/many.
FNodeP flattenErased(const CNodeP& c);

template <class M, class A>
struct Conc {
    using value_type = A;
    std::function<CNodeP(const RunnerOf<M>&)> build;
};

// conc<M>(act)
template <class M, class MA>
auto conc(MA act) {
    using A = Control::Monad::IO_::Unlift::IOResult<decltype(std::declval<RunnerOf<M>&>()(act))>;
    return Conc<M, A>{[act = std::move(act)](const RunnerOf<M>& run) {
        auto io = run(act);
        return concNode({CNode::Action, [io]() -> Box { return box(io()); }, {}, {}, {}, {}});
    }};
}
template <class M, class A>
Conc<M, A> concPure(A x) {
    Box b = box(std::move(x));
    return {[b](const RunnerOf<M>&) { return concNode({CNode::Pure, {}, {}, b, {}, {}}); }};
}
template <class M, class G, class X, class Y>
auto concLiftA2(G g, Conc<M, X> x, Conc<M, Y> y) {
    using C = std::invoke_result_t<G&, const X&, const Y&>;
    auto combine = [g = std::move(g)](const Box& a, const Box& b) { return box(g(unbox<X>(a), unbox<Y>(b))); };
    return Conc<M, C>{[combine, x = std::move(x), y = std::move(y)](const RunnerOf<M>& run) {
        return concNode({CNode::LiftA2, {}, combine, {}, x.build(run), y.build(run)});
    }};
}
// f <*> x
template <class M, class F, class X>
auto concAp(Conc<M, F> f, Conc<M, X> x) {
    return concLiftA2([](const F& fn, const X& v) { return fn(v); }, std::move(f), std::move(x));
}
template <class M, class F, class A>
auto concFmap(F f, Conc<M, A> x) {
    return concLiftA2([f = std::move(f)](const A& a, const Unit&) { return f(a); }, std::move(x), concPure<M>(Unit{}));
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
    return {[a = std::move(a), b = std::move(b)](const RunnerOf<M>& run) {
        return concNode({CNode::Alt, {}, {}, {}, a.build(run), b.build(run)});
    }};
}
template <class M, class A>
Conc<M, A> concEmpty() {
    return {[](const RunnerOf<M>&) { return concNode({CNode::Empty, {}, {}, {}, {}, {}}); }};
}
// some v, many v: trees without end.
template <class M, class A>
Conc<M, std::vector<A>> concSome(const Conc<M, A>&) {
    return {[](const RunnerOf<M>&) { return concNode({CNode::Unbounded, {}, {}, {}, {}, {}}); }};
}
template <class M, class A>
Conc<M, std::vector<A>> concMany(const Conc<M, A>&) {
    return {[](const RunnerOf<M>&) { return concNode({CNode::Unbounded, {}, {}, {}, {}, {}}); }};
}
// <> over results with `append`.
template <class M, class A, class Append>
Conc<M, A> concAppend(Conc<M, A> a, Conc<M, A> b, Append append) {
    return concLiftA2(std::move(append), std::move(a), std::move(b));
}

// stimes n x with the standard doubling, for any semigroup operation `op` on X.
template <class X, class Op>
X stimesWith(Int n, X x, Op op) {
    return qz::stimesDoubling(n, std::move(x), std::move(op));
}

// mconcat: Pure of mempty for none, else the head joined to the mconcat of the rest.
template <class M, class A, class Append>
Conc<M, A> concMconcat(const std::vector<Conc<M, A>>& xs, A mempty, Append append) {
    Conc<M, A> acc = concPure<M>(std::move(mempty));
    for (auto it = xs.rbegin(); it != xs.rend(); ++it) acc = concAppend(*it, acc, append);
    return acc;
}

// flatten<M>(tree): the action of M giving the flat tree.
template <class M, class A>
auto flatten(Conc<M, A> c) {
    return Control::Monad::IO_::Unlift::unlifted<M>([c = std::move(c)](const RunnerOf<M>& run) {
        return Flat<A>{flattenErased(c.build(run))};
    });
}
// runConc<M>(tree)
template <class M, class A>
auto runConc(Conc<M, A> c) {
    return Control::Monad::IO_::Unlift::unlifted<M>([c = std::move(c)](const RunnerOf<M>& run) {
        return runFlat(Flat<A>{flattenErased(c.build(run))});
    });
}

} // namespace qz::Ravelo::Internals::Async
