#pragma once
// Tasks, races, concurrent pairs, the Concurrently applicative, concurrent traversals and
// worker pools, for code in any unliftable monad. Direct forms take callables and perform now;
// monadic forms take the tag first (async<M>(act), race<M>(a, b), pooledMapConcurrentlyN<M>).
//
// Threads are started only here and are all accounted for before a call returns: tasks by the
// task library's brackets, traversals and pools by runFlat (Flat.hpp). Waits that the runtime
// declares blocked for ever (BlockedIndefinitelyOnSTM) are tried once more before the
// exception reaches the caller.
#include "Control/Concurrent/Async.hpp"
#include "Control/Monad/IO/Unlift.hpp"
#include "Ravelo/Internals/Conc.hpp"
#include "Ravelo/Internals/Flat.hpp"
#include "Ravelo/Exception.hpp"
#include "Data/Functor/Identity.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz/RunAction.hpp"
#include "qz/STM.hpp"
#include "qz/Traversable.hpp"
#include "qz/Thread.hpp"

#include <atomic>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace qz::Ravelo::Internals::Async {

namespace L = qz::Control::Concurrent::Async;
using Control::Monad::IO_::Unlift::lifted;
using Control::Monad::IO_::Unlift::unlifted;
using L::Async;
using L::AsyncCancelled;
using L::Outcome;

// ---- tasks (direct) ------------------------------------------------------------------------------

using L::async;
using L::asyncBound;
using L::asyncOn;
using L::asyncOnWithUnmask;
using L::asyncWithUnmask;
using L::link;
using L::link2;
using L::poll;
using L::waitAny;
using L::waitAnyCancel;
using L::waitAnyCatch;
using L::waitAnyCatchCancel;
using L::waitEither;
using L::waitEither_;
using L::waitEitherCancel;
using L::waitEitherCatchCancel;
using L::withAsync;
using L::withAsyncBound;
using L::withAsyncOn;
using L::withAsyncOnWithUnmask;
using L::withAsyncWithUnmask;

// wait, waitCatch, waitEitherCatch, waitBoth and cancel are the library's: their waits are
// tried once more when the runtime declares them blocked for ever.
using L::cancel;
using L::uninterruptibleCancel;
using L::wait;
using L::waitBoth;
using L::waitCatch;
using L::waitEitherCatch;
// cancelWith a e: e travels as an asynchronous exception (a synchronous one wrapped, an
// asynchronous one, or a SomeExceptionValue holding one, as it is).
template <class A, class E>
void cancelWith(const Async<A>& a, E e) {
    L::cancelWith(a, Exception::toAsyncException(std::move(e)));
}

// ---- tasks (monadic) -----------------------------------------------------------------------------

template <class M, class MA>
    requires MonadRavelo<M>
auto async(MA act) {
    return unlifted<M>([act = std::move(act)](const RunnerOf<M>& run) { return L::async(run(act)); });
}
template <class M, class MA, class Inner>
    requires MonadRavelo<M>
auto withAsync(MA act, Inner inner) {
    return unlifted<M>([act = std::move(act), inner = std::move(inner)](const RunnerOf<M>& run) {
        return L::withAsync(run(act), qz::valueResult([&](const auto& a) { return run(inner(a))(); }));
    });
}

template <class M, class MA, class Inner>
    requires MonadRavelo<M>
auto withAsyncBound(MA act, Inner inner) {
    return unlifted<M>([act = std::move(act), inner = std::move(inner)](const RunnerOf<M>& run) {
        return L::withAsyncBound(run(act), qz::valueResult([&](const auto& a) { return run(inner(a))(); }));
    });
}
template <class M, class MA, class Inner>
    requires MonadRavelo<M>
auto withAsyncOn(Int cap, MA act, Inner inner) {
    return unlifted<M>([cap, act = std::move(act), inner = std::move(inner)](const RunnerOf<M>& run) {
        return L::withAsyncOn(cap, run(act), qz::valueResult([&](const auto& a) { return run(inner(a))(); }));
    });
}
namespace detail {
// The unmasking function handed to a task body of M: an action of M run unmasked.
template <class M, class Run>
auto unmaskOf(const Run& run) {
    return [run](auto m) {
        using A = Control::Monad::IO_::Unlift::IOResult<decltype(run(m))>;
        return lifted<M>([io = run(m)]() -> A { return unsafeUnmask(io); });
    };
}
// The body of a task whose function takes the unmasking function: the function is applied in
// the new thread, when it starts running the body, not in the thread that starts the task.
template <class M, class Run, class F>
auto bodyOf(const Run& run, const F& f) {
    return [run, f] { return run(f(unmaskOf<M>(run)))(); };
}
} // namespace detail
template <class M, class F>
    requires MonadRavelo<M>
auto asyncWithUnmask(F f) {
    return unlifted<M>([f = std::move(f)](const RunnerOf<M>& run) { return L::async(detail::bodyOf<M>(run, f)); });
}
template <class M, class F>
    requires MonadRavelo<M>
auto asyncOnWithUnmask(Int cap, F f) {
    return unlifted<M>([cap, f = std::move(f)](const RunnerOf<M>& run) { return L::asyncOn(cap, detail::bodyOf<M>(run, f)); });
}
template <class M, class F, class Inner>
    requires MonadRavelo<M>
auto withAsyncWithUnmask(F f, Inner inner) {
    return unlifted<M>([f = std::move(f), inner = std::move(inner)](const RunnerOf<M>& run) {
        return L::withAsync(detail::bodyOf<M>(run, f), qz::valueResult([&](const auto& a) { return run(inner(a))(); }));
    });
}
template <class M, class F, class Inner>
    requires MonadRavelo<M>
auto withAsyncOnWithUnmask(Int cap, F f, Inner inner) {
    return unlifted<M>([cap, f = std::move(f), inner = std::move(inner)](const RunnerOf<M>& run) {
        return L::withAsyncOn(cap, detail::bodyOf<M>(run, f), qz::valueResult([&](const auto& a) { return run(inner(a))(); }));
    });
}

// ---- races and pairs -----------------------------------------------------------------------------

using L::concurrently;
using L::concurrently_;
using L::race;
using L::race_;

template <class M, class MA, class MB>
    requires MonadRavelo<M>
auto race(MA a, MB b) {
    return unlifted<M>([a = std::move(a), b = std::move(b)](const RunnerOf<M>& run) { return L::race(run(a), run(b)); });
}
template <class M, class MA, class MB>
    requires MonadRavelo<M>
auto race_(MA a, MB b) {
    return unlifted<M>([a = std::move(a), b = std::move(b)](const RunnerOf<M>& run) {
        L::race(run(a), run(b));
        return Unit{};
    });
}
template <class M, class MA, class MB>
    requires MonadRavelo<M>
auto concurrently(MA a, MB b) {
    return unlifted<M>([a = std::move(a), b = std::move(b)](const RunnerOf<M>& run) { return L::concurrently(run(a), run(b)); });
}
template <class M, class MA, class MB>
    requires MonadRavelo<M>
auto concurrently_(MA a, MB b) {
    return unlifted<M>([a = std::move(a), b = std::move(b)](const RunnerOf<M>& run) {
        L::concurrently_(run(a), run(b));
        return Unit{};
    });
}

// Concurrently: <*> runs both operands concurrently, <|> races them; each combination of two
// operands is one call of the task library.
template <class M, class A>
struct Concurrently {
    App<M, A> runConcurrently;
};
template <class M, class A>
Concurrently<M, A> concurrentlyPure(A x) {
    return {qz::pure<M>(std::move(x))};
}
template <class M, class F, class A>
auto concurrentlyFmap(F f, Concurrently<M, A> x) {
    using B = std::invoke_result_t<F&, A>;
    return Concurrently<M, B>{qz::MonadInstance<M>::bind(std::move(x.runConcurrently), [f = std::move(f)](A a) { return qz::pure<M>(f(std::move(a))); })};
}
// b <$ x: runs x and gives b.
template <class M, class B, class A>
Concurrently<M, B> concurrentlyReplace(B b, Concurrently<M, A> x) {
    return {qz::MonadInstance<M>::bind(std::move(x.runConcurrently), [b = std::move(b)](A) { return qz::pure<M>(b); })};
}
template <class M, class F, class A>
auto concurrentlyAp(Concurrently<M, F> f, Concurrently<M, A> x) {
    auto both = concurrently<M>(std::move(f.runConcurrently), std::move(x.runConcurrently));
    using B = std::invoke_result_t<F&, A>;
    return Concurrently<M, B>{qz::MonadInstance<M>::bind(std::move(both), [](std::pair<F, A> p) { return qz::pure<M>(B(p.first(std::move(p.second)))); })};
}
template <class M, class G, class X, class Y>
auto concurrentlyLiftA2(G g, Concurrently<M, X> x, Concurrently<M, Y> y) {
    auto both = concurrently<M>(std::move(x.runConcurrently), std::move(y.runConcurrently));
    using C = std::invoke_result_t<G&, X, Y>;
    return Concurrently<M, C>{qz::MonadInstance<M>::bind(std::move(both), [g = std::move(g)](std::pair<X, Y> p) {
        return qz::pure<M>(C(g(std::move(p.first), std::move(p.second))));
    })};
}
// a *> b, a <* b: both run concurrently; the result is one side's.
template <class M, class X, class Y>
Concurrently<M, Y> concurrentlyThen(Concurrently<M, X> a, Concurrently<M, Y> b) {
    return concurrentlyAp(concurrentlyReplace(std::function<Y(Y)>([](Y y) { return y; }), std::move(a)), std::move(b));
}
template <class M, class X, class Y>
Concurrently<M, X> concurrentlyBefore(Concurrently<M, X> a, Concurrently<M, Y> b) {
    return concurrentlyLiftA2([](X x, Y) { return x; }, std::move(a), std::move(b));
}
template <class M, class A>
Concurrently<M, A> concurrentlyAlt(Concurrently<M, A> a, Concurrently<M, A> b) {
    auto r = race<M>(std::move(a.runConcurrently), std::move(b.runConcurrently));
    return {qz::MonadInstance<M>::bind(std::move(r), [](Either<A, A> e) { return qz::pure<M>(e.isLeft() ? e.left() : e.right()); })};
}
// empty: never finishes (ends only by an asynchronous exception).
template <class M, class A>
Concurrently<M, A> concurrentlyEmpty() {
    return {lifted<M>([]() -> A {
        for (;;) threadDelay(INT64_MAX);
    })};
}
// some v: v's result before many v's, the two run concurrently; many v: some v raced against
// the empty list.
//
// Inside many's race the left side never starts a next level. That level could only matter if
// it finished before the empty list, and it cannot: it ends only when its own race does, which
// the empty list beside it decides at once. Started anyway, each level's left side forks the
// next one before the race above can cancel it, and on a busy processor the chain outruns the
// cancellations by thousands of threads. So the left side runs v beside an action that never
// finishes (as `empty`), until the empty list wins and cancels both; v still runs, and an
// exception it raises before the empty list arrives still ends the race.
template <class M, class A>
Concurrently<M, std::vector<A>> concurrentlyConsOnto(Concurrently<M, A> v, Concurrently<M, std::vector<A>> rest) {
    return concurrentlyLiftA2(
        [](A x, std::vector<A> xs) {
            xs.insert(xs.begin(), std::move(x));
            return xs;
        },
        std::move(v), std::move(rest));
}
template <class M, class A>
Concurrently<M, std::vector<A>> concurrentlyMany(Concurrently<M, A> v) {
    return concurrentlyAlt(concurrentlyConsOnto(std::move(v), concurrentlyEmpty<M, std::vector<A>>()),
                           concurrentlyPure<M>(std::vector<A>{}));
}
template <class M, class A>
Concurrently<M, std::vector<A>> concurrentlySome(Concurrently<M, A> v) {
    return concurrentlyConsOnto(v, concurrentlyMany(v));
}
template <class M, class A, class Append>
Concurrently<M, A> concurrentlyAppend(Concurrently<M, A> a, Concurrently<M, A> b, Append append) {
    return concurrentlyLiftA2(std::move(append), std::move(a), std::move(b));
}
template <class M, class A, class Append>
Concurrently<M, A> concurrentlyMconcat(const std::vector<Concurrently<M, A>>& xs, A mempty, Append append) {
    if (xs.empty()) return concurrentlyPure<M>(std::move(mempty));
    Concurrently<M, A> acc = concurrentlyPure<M>(std::move(mempty));
    for (auto it = xs.rbegin(); it != xs.rend(); ++it) acc = concurrentlyAppend(*it, std::move(acc), append);
    return acc;
}
// sconcat: x alone, or x joined to the sconcat of the rest, nested to the right.
template <class M, class A, class Append>
Concurrently<M, A> concurrentlySconcat(const NonEmpty<Concurrently<M, A>>& xs, Append append) {
    if (xs.tail.empty()) return xs.head;
    Concurrently<M, A> acc = xs.tail.back();
    for (std::size_t i = xs.tail.size() - 1; i-- > 0;) acc = concurrentlyAppend(xs.tail[i], std::move(acc), append);
    return concurrentlyAppend(xs.head, std::move(acc), append);
}
template <IntegralCount N, class M, class A, class Append>
Concurrently<M, A> concurrentlyStimes(const N& n, Concurrently<M, A> x, Append append) {
    return stimesWith(n, std::move(x), [append](const Concurrently<M, A>& p, const Concurrently<M, A>& q) {
        return concurrentlyAppend(p, q, append);
    });
}

// The constructor tag of Concurrently over M; its tables follow the namespace.
template <class M>
struct ConcurrentlyF {
    template <class A>
    using apply = Concurrently<M, A>;
};

// ---- concurrent traversals -----------------------------------------------------------------------

namespace detail {
template <class R>
using UnitFor = std::conditional_t<std::is_void_v<R>, Unit, R>;
// A balanced tree of the actions for xs[lo, hi): the results come back in element order and
// the runner's walks stay shallow however many elements there are.
template <class B, class Leaf>
Flat<std::vector<B>> collect(std::size_t lo, std::size_t hi, const Leaf& leaf) {
    if (hi - lo == 1)
        return fmapFlat([](const B& b) { return std::vector<B>{b}; }, leaf(lo));
    std::size_t mid = lo + (hi - lo) / 2;
    return flatLiftA2Of(
        [](const std::vector<B>& l, const std::vector<B>& r) {
            std::vector<B> out;
            out.reserve(l.size() + r.size());
            out.insert(out.end(), l.begin(), l.end());
            out.insert(out.end(), r.begin(), r.end());
            return out;
        },
        collect<B>(lo, mid, leaf), collect<B>(mid, hi, leaf));
}
template <class Leaf>
Flat<Unit> collect_(std::size_t lo, std::size_t hi, const Leaf& leaf) {
    if (hi - lo == 1) return flatThen(leaf(lo), flatPureOf(Unit{}));
    std::size_t mid = lo + (hi - lo) / 2;
    return flatThen(collect_(lo, mid, leaf), collect_(mid, hi, leaf));
}
} // namespace detail

namespace detail {
template <class C>
inline constexpr bool isVector = false;
template <class T, class A>
inline constexpr bool isVector<std::vector<T, A>> = true;
// The elements of a foldable container in its order, as slots the threads read them through:
// addresses into c, or copies where c's walk makes its elements for the callback alone.
template <class C>
using HeldOf = HeldElements<TagOf<C>, ElemOf<C>>;
template <class C>
using SlotOf = typename HeldOf<C>::Slot;
template <class C>
std::vector<SlotOf<C>> elementsOf(const C& c) {
    return HeldOf<C>(c).slots();
}
// c's shape holding rs, position by position (a traversal in element order).
template <class C, class B>
auto refill(const C& c, std::vector<B> rs) {
    std::size_t k = 0;
    return TraversableInstance<TagOf<C>>::template traverse<IdentityM>(
               [&](const ElemOf<C>&) { return Data::Functor::Identity::Identity<B>{std::move(rs[k++])}; }, c)
        .runIdentity;
}
} // namespace detail

// mapConcurrently(f, xs): one thread per element, results in element order (any traversable
// container: the results come back in its shape).
template <class F, class T>
auto mapConcurrently(F f, const std::vector<T>& xs) {
    using B = detail::UnitFor<std::invoke_result_t<F&, const T&>>;
    if (xs.empty()) return std::vector<B>{};
    return runFlat(detail::collect<B>(0, xs.size(), [&](std::size_t i) { return flatActionOf([f, x = xs[i]] { return f(x); }); }));
}
template <class F, class C>
    requires(!detail::isVector<C> && Traversable<TagOf<C>>)
auto mapConcurrently(F f, const C& xs) {
    return detail::refill(xs, mapConcurrently([&f](const detail::SlotOf<C>& x) { return f(detail::HeldOf<C>::read(x)); }, detail::elementsOf(xs)));
}
template <class C, class F>
auto forConcurrently(const C& xs, F f) {
    return mapConcurrently(std::move(f), xs);
}
template <class F, class T>
void mapConcurrently_(F f, const std::vector<T>& xs) {
    if (xs.empty()) return;
    runFlat(detail::collect_(0, xs.size(), [&](std::size_t i) { return flatActionOf([f, x = xs[i]] { f(x); }); }));
}
template <class F, class C>
    requires(!detail::isVector<C> && Foldable<TagOf<C>>)
void mapConcurrently_(F f, const C& xs) {
    mapConcurrently_([&f](const detail::SlotOf<C>& x) { f(detail::HeldOf<C>::read(x)); }, detail::elementsOf(xs));
}
template <class C, class F>
void forConcurrently_(const C& xs, F f) {
    mapConcurrently_(std::move(f), xs);
}
template <class F>
auto replicateConcurrently(Int n, F f) {
    using B = L::ResultOf<F>;
    if (n <= 0) return std::vector<B>{};
    if (n == 1) return std::vector<B>{L::detail::runAction(f)};
    return runFlat(detail::collect<B>(0, std::size_t(n), [&](std::size_t) { return flatActionOf(f); }));
}
template <class F>
void replicateConcurrently_(Int n, F f) {
    if (n <= 0) return;
    if (n == 1) {
        f();
        return;
    }
    runFlat(detail::collect_(0, std::size_t(n), [&](std::size_t) { return flatActionOf(f); }));
}

template <class M, class F, class C>
    requires MonadRavelo<M>
auto mapConcurrently(F f, C xs) {
    return unlifted<M>([f = std::move(f), xs = std::move(xs)](const RunnerOf<M>& run) {
        return mapConcurrently([&](const ElemOf<C>& x) { return run(f(x))(); }, xs);
    });
}
template <class M, class F, class C>
    requires MonadRavelo<M>
auto mapConcurrently_(F f, C xs) {
    return unlifted<M>([f = std::move(f), xs = std::move(xs)](const RunnerOf<M>& run) {
        mapConcurrently_([&](const ElemOf<C>& x) { run(f(x))(); }, xs);
        return Unit{};
    });
}

template <class M, class C, class F>
    requires MonadRavelo<M>
auto forConcurrently(C xs, F f) {
    return mapConcurrently<M>(std::move(f), std::move(xs));
}
template <class M, class C, class F>
    requires MonadRavelo<M>
auto forConcurrently_(C xs, F f) {
    return mapConcurrently_<M>(std::move(f), std::move(xs));
}
template <class M, class MA>
    requires MonadRavelo<M>
auto replicateConcurrently(Int n, MA act) {
    return unlifted<M>([n, act = std::move(act)](const RunnerOf<M>& run) { return replicateConcurrently(n, run(act)); });
}
template <class M, class MA>
    requires MonadRavelo<M>
auto replicateConcurrently_(Int n, MA act) {
    return unlifted<M>([n, act = std::move(act)](const RunnerOf<M>& run) {
        replicateConcurrently_(n, run(act));
        return Unit{};
    });
}
template <class M, class MA>
    requires MonadRavelo<M>
auto asyncBound(MA act) {
    return unlifted<M>([act = std::move(act)](const RunnerOf<M>& run) { return L::asyncBound(run(act)); });
}
template <class M, class MA>
    requires MonadRavelo<M>
auto asyncOn(Int cap, MA act) {
    return unlifted<M>([cap, act = std::move(act)](const RunnerOf<M>& run) { return L::asyncOn(cap, run(act)); });
}

// ---- worker pools --------------------------------------------------------------------------------

// The jobs not yet taken: each is taken by exactly one worker, in order. The counter every
// take bumps has a cache line of its own: beside the jobs' address and count, which every
// take reads, each bump would evict those from every other worker.
template <class T>
class JobList {
public:
    explicit JobList(std::vector<T> jobs) : jobs_(std::move(jobs)), data_(jobs_.data()), size_(jobs_.size()) {}
    const T* take() {
        std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
        return i < size_ ? data_ + i : nullptr;
    }

private:
    std::vector<T> jobs_;
    const T* data_;
    std::size_t size_;
    alignas(64) std::atomic<std::size_t> next_{0};
};

[[noreturn]] void poolCountError(const char* name);

// pooledConcurrently(w, jobs, f): w workers (none when w < 1, the caller itself when w = 1)
// take jobs one at a time until none are left.
template <class T, class F>
void pooledConcurrently(Int w, JobList<T>& jobs, F f) {
    if (w <= 0) return;
    auto loop = [&jobs, f] {
        while (const T* j = jobs.take()) f(*j);
    };
    if (w == 1) return loop();
    Flat<Unit> tree = flatPureOf(Unit{});
    for (Int i = 0; i < w; ++i) tree = flatThen(flatActionOf(loop), tree);
    runFlat(tree);
}
// pooledMapConcurrentlyIO_(w, f, xs), the primed pooledMapConcurrentlyIO': no check of w;
// results in order. A worker count below 1 runs no job, so the result cells stay empty and
// reading one raises "pooledMapConcurrentlyIO': empty IORef".
template <class F, class T>
auto pooledMapConcurrentlyIO_(Int w, F f, const std::vector<T>& xs) {
    using B = detail::UnitFor<std::invoke_result_t<F&, const T&>>;
    std::vector<std::optional<B>> cells(xs.size());
    std::vector<std::size_t> idx(xs.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    JobList<std::size_t> jobs(std::move(idx));
    pooledConcurrently(w, jobs, [&](std::size_t i) {
        auto one = [&] { return f(xs[i]); };
        cells[i].emplace(L::detail::runAction(one));
    });
    std::vector<B> out;
    out.reserve(cells.size());
    for (auto& c : cells) {
        if (!c) error("pooledMapConcurrentlyIO': empty IORef", CallStack::at("error"));
        out.push_back(std::move(*c));
    }
    return out;
}
template <class F, class C>
    requires(!detail::isVector<C> && Traversable<TagOf<C>>)
auto pooledMapConcurrentlyIO_(Int w, F f, const C& xs) {
    return detail::refill(xs, pooledMapConcurrentlyIO_(w, [&f](const detail::SlotOf<C>& x) { return f(detail::HeldOf<C>::read(x)); }, detail::elementsOf(xs)));
}
template <class F, class C>
auto pooledMapConcurrentlyN(Int w, F f, const C& xs) {
    if (w < 1) poolCountError("pooledMapconcurrentlyIO");
    return pooledMapConcurrentlyIO_(w, std::move(f), xs);
}
template <class F, class C>
auto pooledMapConcurrentlyIO(Int w, F f, const C& xs) {
    return pooledMapConcurrentlyN(w, std::move(f), xs);
}
// pooledMapConcurrentlyIO__(w, f, xs), the primed pooledMapConcurrentlyIO_': the pool over the
// elements, no check of w.
template <class F, class C>
void pooledMapConcurrentlyIO__(Int w, F f, const C& xs) {
    JobList<detail::SlotOf<C>> jobs(detail::elementsOf(xs));
    pooledConcurrently(w, jobs, [&f](const detail::SlotOf<C>& x) { f(detail::HeldOf<C>::read(x)); });
}
template <class C, class F>
auto pooledForConcurrentlyN(Int w, const C& xs, F f) {
    return pooledMapConcurrentlyN(w, std::move(f), xs);
}
template <class F, class C>
auto pooledMapConcurrently(F f, const C& xs) {
    return pooledMapConcurrentlyN(getNumCapabilities(), std::move(f), xs);
}
template <class C, class F>
auto pooledForConcurrently(const C& xs, F f) {
    return pooledMapConcurrently(std::move(f), xs);
}
template <class F, class C>
void pooledMapConcurrentlyN_(Int w, F f, const C& xs) {
    if (w < 1) poolCountError("pooledMapconcurrentlyIO_");
    pooledMapConcurrentlyIO__(w, std::move(f), xs);
}
// pooledMapConcurrentlyIO___(w, f, xs), pooledMapConcurrentlyIO_ (its name meets the primed
// form's above): the worker count checked, the function's results discarded.
template <class F, class C>
void pooledMapConcurrentlyIO___(Int w, F f, const C& xs) {
    pooledMapConcurrentlyN_(w, std::move(f), xs);
}
template <class C, class F>
void pooledForConcurrentlyN_(Int w, const C& xs, F f) {
    pooledMapConcurrentlyN_(w, std::move(f), xs);
}
template <class F, class C>
void pooledMapConcurrently_(F f, const C& xs) {
    pooledMapConcurrentlyN_(getNumCapabilities(), std::move(f), xs);
}
template <class C, class F>
void pooledForConcurrently_(const C& xs, F f) {
    pooledMapConcurrently_(std::move(f), xs);
}
template <class F>
auto pooledReplicateConcurrentlyN(Int w, Int c, F f) {
    using B = L::ResultOf<F>;
    if (c <= 0) return std::vector<B>{};
    std::vector<Int> jobs(static_cast<std::size_t>(c));
    return pooledMapConcurrentlyN(w, [&f](Int) { return L::detail::runAction(f); }, jobs);
}
template <class F>
auto pooledReplicateConcurrently(Int c, F f) {
    return pooledReplicateConcurrentlyN(getNumCapabilities(), c, std::move(f));
}
template <class F>
void pooledReplicateConcurrentlyN_(Int w, Int c, F f) {
    if (c <= 0) return;
    std::vector<Int> jobs(static_cast<std::size_t>(c));
    pooledMapConcurrentlyN_(w, [&f](Int) { f(); }, jobs);
}
template <class F>
void pooledReplicateConcurrently_(Int c, F f) {
    pooledReplicateConcurrentlyN_(getNumCapabilities(), c, std::move(f));
}

template <class M, class F, class C>
    requires MonadRavelo<M>
auto pooledMapConcurrentlyN(Int w, F f, C xs) {
    return unlifted<M>([w, f = std::move(f), xs = std::move(xs)](const RunnerOf<M>& run) {
        return pooledMapConcurrentlyN(w, [&](const ElemOf<C>& x) { return run(f(x))(); }, xs);
    });
}
template <class M, class F, class C>
    requires MonadRavelo<M>
auto pooledMapConcurrentlyN_(Int w, F f, C xs) {
    return unlifted<M>([w, f = std::move(f), xs = std::move(xs)](const RunnerOf<M>& run) {
        pooledMapConcurrentlyN_(w, [&](const ElemOf<C>& x) { run(f(x))(); }, xs);
        return Unit{};
    });
}

template <class M, class C, class F>
    requires MonadRavelo<M>
auto pooledForConcurrentlyN(Int w, C xs, F f) {
    return pooledMapConcurrentlyN<M>(w, std::move(f), std::move(xs));
}
template <class M, class MA>
    requires MonadRavelo<M>
auto pooledReplicateConcurrentlyN(Int w, Int c, MA act) {
    return unlifted<M>([w, c, act = std::move(act)](const RunnerOf<M>& run) { return pooledReplicateConcurrentlyN(w, c, run(act)); });
}
template <class M, class C, class F>
    requires MonadRavelo<M>
auto pooledForConcurrentlyN_(Int w, C xs, F f) {
    return pooledMapConcurrentlyN_<M>(w, std::move(f), std::move(xs));
}
template <class M, class MA>
    requires MonadRavelo<M>
auto pooledReplicateConcurrentlyN_(Int w, Int c, MA act) {
    return unlifted<M>([w, c, act = std::move(act)](const RunnerOf<M>& run) {
        pooledReplicateConcurrentlyN_(w, c, run(act));
        return Unit{};
    });
}
// The forms over the runtime's capabilities read their number when the action runs.
template <class M, class F, class C>
    requires MonadRavelo<M>
auto pooledMapConcurrently(F f, C xs) {
    return unlifted<M>([f = std::move(f), xs = std::move(xs)](const RunnerOf<M>& run) {
        return pooledMapConcurrently([&](const ElemOf<C>& x) { return run(f(x))(); }, xs);
    });
}
template <class M, class C, class F>
    requires MonadRavelo<M>
auto pooledForConcurrently(C xs, F f) {
    return pooledMapConcurrently<M>(std::move(f), std::move(xs));
}
template <class M, class MA>
    requires MonadRavelo<M>
auto pooledReplicateConcurrently(Int c, MA act) {
    return unlifted<M>([c, act = std::move(act)](const RunnerOf<M>& run) { return pooledReplicateConcurrently(c, run(act)); });
}
template <class M, class F, class C>
    requires MonadRavelo<M>
auto pooledMapConcurrently_(F f, C xs) {
    return unlifted<M>([f = std::move(f), xs = std::move(xs)](const RunnerOf<M>& run) {
        pooledMapConcurrently_([&](const ElemOf<C>& x) { run(f(x))(); }, xs);
        return Unit{};
    });
}
template <class M, class C, class F>
    requires MonadRavelo<M>
auto pooledForConcurrently_(C xs, F f) {
    return pooledMapConcurrently_<M>(std::move(f), std::move(xs));
}
template <class M, class MA>
    requires MonadRavelo<M>
auto pooledReplicateConcurrently_(Int c, MA act) {
    return unlifted<M>([c, act = std::move(act)](const RunnerOf<M>& run) {
        pooledReplicateConcurrently_(c, run(act));
        return Unit{};
    });
}

} // namespace qz::Ravelo::Internals::Async

// Concurrently's tables: fmap and `<$` for any monad M, the applicative and alternative ones
// when M can be unlifted, `<>` over a semigroup result.
template <class M, class A>
struct qz::TagOfTrait<qz::Ravelo::Internals::Async::Concurrently<M, A>> {
    using type = qz::Ravelo::Internals::Async::ConcurrentlyF<M>;
};
template <qz::MonadTag M>
struct qz::FunctorInstance<qz::Ravelo::Internals::Async::ConcurrentlyF<M>> {
    template <class Fn, class A>
    static auto fmap(Fn f, qz::Ravelo::Internals::Async::Concurrently<M, A> x) {
        return qz::Ravelo::Internals::Async::concurrentlyFmap(std::move(f), std::move(x));
    }
    template <class B, class A>
    static auto replace(B b, qz::Ravelo::Internals::Async::Concurrently<M, A> x) {
        return qz::Ravelo::Internals::Async::concurrentlyReplace(std::move(b), std::move(x));
    }
};
template <class M>
    requires qz::Control::Monad::IO_::Unlift::MonadRavelo<M>
struct qz::ApplicativeInstance<qz::Ravelo::Internals::Async::ConcurrentlyF<M>> {
    template <class A>
    static auto pure(A&& a) {
        return qz::Ravelo::Internals::Async::concurrentlyPure<M>(std::decay_t<A>(std::forward<A>(a)));
    }
    template <class F, class X>
    static auto ap(qz::Ravelo::Internals::Async::Concurrently<M, F> f, qz::Ravelo::Internals::Async::Concurrently<M, X> x) {
        return qz::Ravelo::Internals::Async::concurrentlyAp(std::move(f), std::move(x));
    }
    template <class G, class X, class Y>
    static auto liftA2(G g, qz::Ravelo::Internals::Async::Concurrently<M, X> x, qz::Ravelo::Internals::Async::Concurrently<M, Y> y) {
        return qz::Ravelo::Internals::Async::concurrentlyLiftA2(std::move(g), std::move(x), std::move(y));
    }
    template <class X, class Y>
    static auto then_(qz::Ravelo::Internals::Async::Concurrently<M, X> x, qz::Ravelo::Internals::Async::Concurrently<M, Y> y) {
        return qz::Ravelo::Internals::Async::concurrentlyThen(std::move(x), std::move(y));
    }
    template <class X, class Y>
    static auto before(qz::Ravelo::Internals::Async::Concurrently<M, X> x, qz::Ravelo::Internals::Async::Concurrently<M, Y> y) {
        return qz::Ravelo::Internals::Async::concurrentlyBefore(std::move(x), std::move(y));
    }
};
template <class M>
    requires qz::Control::Monad::IO_::Unlift::MonadRavelo<M>
struct qz::AlternativeInstance<qz::Ravelo::Internals::Async::ConcurrentlyF<M>> {
    template <class A>
    static auto empty() {
        return qz::Ravelo::Internals::Async::concurrentlyEmpty<M, A>();
    }
    template <class A>
    static auto alt(qz::Ravelo::Internals::Async::Concurrently<M, A> x, qz::Ravelo::Internals::Async::Concurrently<M, A> y) {
        return qz::Ravelo::Internals::Async::concurrentlyAlt(std::move(x), std::move(y));
    }
    template <class A>
    static auto some(qz::Ravelo::Internals::Async::Concurrently<M, A> x) {
        return qz::Ravelo::Internals::Async::concurrentlySome(std::move(x));
    }
    template <class A>
    static auto many(qz::Ravelo::Internals::Async::Concurrently<M, A> x) {
        return qz::Ravelo::Internals::Async::concurrentlyMany(std::move(x));
    }
};
template <class M, qz::Semigroup A>
    requires qz::Control::Monad::IO_::Unlift::MonadRavelo<M>
struct qz::SemigroupInstance<qz::Ravelo::Internals::Async::Concurrently<M, A>>
    : qz::SemigroupDefaults<qz::Ravelo::Internals::Async::Concurrently<M, A>> {
    using C = qz::Ravelo::Internals::Async::Concurrently<M, A>;
    static C append(const C& x, const C& y) {
        return qz::Ravelo::Internals::Async::concurrentlyAppend(x, y, [](const A& a, const A& b) { return qz::append(a, b); });
    }
    static C sconcat(const qz::NonEmpty<C>& xs) {
        return qz::Ravelo::Internals::Async::concurrentlySconcat(xs, [](const A& a, const A& b) { return qz::append(a, b); });
    }
    template <qz::IntegralCount N>
    static C stimes(const N& n, const C& x) {
        return qz::stimesDoubling(n, x, [](const C& p, const C& q) { return append(p, q); });
    }
};
// mempty runs nothing: the result's unit at once; mconcat is right-nested, ending in mempty.
template <class M, qz::Monoid A>
    requires qz::Control::Monad::IO_::Unlift::MonadRavelo<M>
struct qz::MonoidInstance<qz::Ravelo::Internals::Async::Concurrently<M, A>> {
    using C = qz::Ravelo::Internals::Async::Concurrently<M, A>;
    static C mempty() { return qz::Ravelo::Internals::Async::concurrentlyPure<M>(qz::mempty<A>()); }
    static C mappend(const C& x, const C& y) { return qz::SemigroupInstance<C>::append(x, y); }
    static C mconcat(const std::vector<C>& xs) {
        return qz::Ravelo::Internals::Async::concurrentlyMconcat(xs, qz::mempty<A>(), [](const A& a, const A& b) { return qz::append(a, b); });
    }
};
