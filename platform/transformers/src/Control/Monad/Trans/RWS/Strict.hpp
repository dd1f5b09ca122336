#pragma once
// RWST r w s m: reader, writer and state in one transformer. Outputs are appended in order.
//
// Lazy and strict forms: C++ runs a step when its action runs, so the lazy form
// (RWS/Lazy.hpp) is this one under another name.
#include "Control/Monad/Trans/Class.hpp"

#include <tuple>

namespace qz::Control::Monad::Trans::RWS::Strict {

template <class R, class W, class S, class M, class A>
struct RWST {
    using value_type = A;
    std::function<App<M, std::tuple<A, S, W>>(const R&, S)> runRWST;
};

template <class R, class W, class S, class M>
struct RWSTm {
    using Inner = M;
    template <class A>
    using apply = RWST<R, W, S, M, A>;
    template <class A>
    static RWST<R, W, S, M, std::decay_t<A>> pure(A&& x) {
        return {[x = std::decay_t<A>(std::forward<A>(x))](const R&, S s) {
            return M::pure(std::tuple<std::decay_t<A>, S, W>(x, std::move(s), mempty<W>()));
        }};
    }
    template <class A, class K>
    static auto bind(RWST<R, W, S, M, A> m, K k) -> std::invoke_result_t<K&, A> {
        return {[m = std::move(m), k = std::move(k)](const R& r, S s) {
            return M::bind(m.runRWST(r, std::move(s)), [k, r](std::tuple<A, S, W> t) {
                return M::bind(k(std::move(std::get<0>(t))).runRWST(r, std::move(std::get<1>(t))),
                               [w = std::move(std::get<2>(t))](auto u) {
                                   std::get<2>(u) = mappend(w, std::get<2>(u));
                                   return M::pure(std::move(u));
                               });
            });
        }};
    }
    template <class A>
    static RWST<R, W, S, M, A> lift(App<M, A> m) {
        return {[m = std::move(m)](const R&, S s) {
            return M::bind(m, [s = std::move(s)](A a) { return M::pure(std::tuple<A, S, W>(std::move(a), s, mempty<W>())); });
        }};
    }
};

template <class R, class W, class S, class M, class A>
auto runRWST(const RWST<R, W, S, M, A>& m, const R& r, S s) {
    return m.runRWST(r, std::move(s));
}
template <class R, class W, class S, class M, class A>
auto evalRWST(const RWST<R, W, S, M, A>& m, const R& r, S s) {
    return M::bind(m.runRWST(r, std::move(s)), [](std::tuple<A, S, W> t) {
        return M::pure(std::pair<A, W>(std::move(std::get<0>(t)), std::move(std::get<2>(t))));
    });
}
template <class R, class W, class S, class M, class A>
auto execRWST(const RWST<R, W, S, M, A>& m, const R& r, S s) {
    return M::bind(m.runRWST(r, std::move(s)), [](std::tuple<A, S, W> t) {
        return M::pure(std::pair<S, W>(std::move(std::get<1>(t)), std::move(std::get<2>(t))));
    });
}
template <class R, class W, class S, class M>
RWST<R, W, S, M, R> ask() {
    return {[](const R& r, S s) { return M::pure(std::tuple<R, S, W>(r, std::move(s), mempty<W>())); }};
}
template <class R, class W, class S, class M, class A, class F>
RWST<R, W, S, M, A> local(F f, RWST<R, W, S, M, A> m) {
    return {[f = std::move(f), m = std::move(m)](const R& r, S s) { return m.runRWST(f(r), std::move(s)); }};
}
template <class R, class W, class S, class M>
RWST<R, W, S, M, S> get() {
    return {[](const R&, S s) { return M::pure(std::tuple<S, S, W>(s, s, mempty<W>())); }};
}
template <class R, class W, class S, class M>
RWST<R, W, S, M, Unit> put(S n) {
    return {[n = std::move(n)](const R&, S) { return M::pure(std::tuple<Unit, S, W>(Unit{}, n, mempty<W>())); }};
}
template <class R, class W, class S, class M, class F>
RWST<R, W, S, M, Unit> modify(F f) {
    return {[f = std::move(f)](const R&, S s) { return M::pure(std::tuple<Unit, S, W>(Unit{}, f(std::move(s)), mempty<W>())); }};
}
template <class R, class W, class S, class M>
RWST<R, W, S, M, Unit> tell(W w) {
    return {[w = std::move(w)](const R&, S s) { return M::pure(std::tuple<Unit, S, W>(Unit{}, std::move(s), w)); }};
}
// listen m
template <class R, class W, class S, class M, class A>
RWST<R, W, S, M, std::pair<A, W>> listen(RWST<R, W, S, M, A> m) {
    return {[m = std::move(m)](const R& r, S s) {
        return M::bind(m.runRWST(r, std::move(s)), [](std::tuple<A, S, W> t) {
            W w = std::get<2>(t);
            return M::pure(std::tuple<std::pair<A, W>, S, W>({std::move(std::get<0>(t)), w}, std::move(std::get<1>(t)), std::get<2>(t)));
        });
    }};
}
// pass m
template <class R, class W, class S, class M, class A, class F>
RWST<R, W, S, M, A> pass(RWST<R, W, S, M, std::pair<A, F>> m) {
    return {[m = std::move(m)](const R& r, S s) {
        return M::bind(m.runRWST(r, std::move(s)), [](std::tuple<std::pair<A, F>, S, W> t) {
            auto& [af, s2, w] = t;
            return M::pure(std::tuple<A, S, W>(std::move(af.first), std::move(s2), af.second(std::move(w))));
        });
    }};
}
template <class Catch, class R, class W, class S, class M, class A, class H>
RWST<R, W, S, M, A> liftCatch(Catch c, RWST<R, W, S, M, A> m, H h) {
    return {[c, m = std::move(m), h = std::move(h)](const R& r, S s) {
        return c(m.runRWST(r, s), [h, r, s](const auto& e) { return h(e).runRWST(r, s); });
    }};
}

} // namespace qz::Control::Monad::Trans::RWS::Strict
