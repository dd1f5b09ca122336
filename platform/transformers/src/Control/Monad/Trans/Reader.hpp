#pragma once
// ReaderT r m: a computation that reads an environment of type R.
#include "Control/Monad/Trans/Class.hpp"

namespace qz::Control::Monad::Trans::Reader {

template <class R, class M, class A>
struct ReaderT {
    using value_type = A;
    Closure<App<M, A>(const R&)> runReaderT;
};

template <class R, class M>
struct ReaderTm {
    using Inner = M;
    template <class A>
    using apply = ReaderT<R, M, A>;
    template <class A>
    static ReaderT<R, M, std::decay_t<A>> pure(A&& x) {
        return {[x = std::decay_t<A>(std::forward<A>(x))](const R&) { return qz::pure<M>(x); }};
    }
    template <class A, class K>
    static auto bind(ReaderT<R, M, A> m, K k) -> std::invoke_result_t<K&, A> {
        return {[m = qz::detail::deepOwned(std::move(m)), k = qz::detail::deepOwned(std::move(k))](const R& r) {
            return Stack::deep([&] { return qz::MonadInstance<M>::bind(m->runReaderT(r), [k = *k, r](A a) { return k(std::move(a)).runReaderT(r); }); });
        }};
    }
    template <class A>
    static ReaderT<R, M, A> lift(App<M, A> m) {
        return {[m = std::move(m)](const R&) { return m; }};
    }
};

template <class R, class M, class A>
App<M, A> runReaderT(const ReaderT<R, M, A>& m, const R& r) {
    return m.runReaderT(r);
}
// ask
template <class R, class M>
ReaderT<R, M, R> ask() {
    return {[](const R& r) { return qz::pure<M>(r); }};
}
// asks f
template <class R, class M, class F>
auto asks(F f) {
    using A = std::decay_t<std::invoke_result_t<F&, const R&>>;
    return ReaderT<R, M, A>{[f = std::move(f)](const R& r) { return qz::pure<M>(f(r)); }};
}
// local f m: m run with the environment changed by f.
template <class R, class M, class A, class F>
ReaderT<R, M, A> local(F f, ReaderT<R, M, A> m) {
    return {[f = std::move(f), m = std::move(m)](const R& r) { return m.runReaderT(f(r)); }};
}
// withReaderT f m: m over another environment type.
template <class R2, class R, class M, class A, class F>
ReaderT<R2, M, A> withReaderT(F f, ReaderT<R, M, A> m) {
    return {[f = std::move(f), m = std::move(m)](const R2& r) { return m.runReaderT(f(r)); }};
}
// mapReaderT f m: f from App<M, A> to App<M2, B>.
template <class M2, class B, class R, class M, class A, class F>
ReaderT<R, M2, B> mapReaderT(F f, ReaderT<R, M, A> m) {
    return {[f = std::move(f), m = std::move(m)](const R& r) { return f(m.runReaderT(r)); }};
}
template <class Catch, class R, class M, class A, class H>
ReaderT<R, M, A> liftCatch(Catch c, ReaderT<R, M, A> m, H h) {
    return {[c, m = std::move(m), h = std::move(h)](const R& r) {
        return c(m.runReaderT(r), [h, r](const auto& e) { return h(e).runReaderT(r); });
    }};
}
} // namespace qz::Control::Monad::Trans::Reader

// The tag of the transformer's actions, so that fmap, bind and traverse deduce it.
template <class R, class M, class A>
struct qz::TagOfTrait<qz::Control::Monad::Trans::Reader::ReaderT<R, M, A>> {
    using type = qz::Control::Monad::Trans::Reader::ReaderTm<R, M>;
};
