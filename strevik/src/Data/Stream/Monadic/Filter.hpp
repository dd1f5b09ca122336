#pragma once
// Filtering and trimming. A dropped element becomes a Skip of the result; takeWhile ends the
// result at the first element that fails. No step loops over the input.
#include "Data/Stream/Monadic/Types.hpp"

#include <optional>
#include <variant>

namespace qz::Data::Stream::Monadic {

namespace detail {
// A transformer that keeps the input state: on a Yield, the action of `test` on the element
// decides (through `choose(x, s', result)`) which Step the result takes.
template <AStream Str, class Test, class Choose>
auto keepState(Str str, Test test, Choose choose) {
    QZ_STREVIK_TYPES(Str);
    using R = ElemIn<M, std::invoke_result_t<Test&, const A&>>;
    using St2 = decltype(choose(std::declval<A>(), std::declval<S>(), std::declval<R>()));
    auto step = [inner = std::move(str.step), test = std::move(test), choose](S s) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(inner(std::move(s)), [test = hold<M>(test), choose](St st) QZ_STREVIK_INLINE -> App<M, St2> {
            if (st.isYield()) {
                auto act = held(test)(st.x());
                return qz::MonadInstance<M>::bind(std::move(act), [choose, y = Yield<S, A>{std::move(st.x()), std::move(st.s())}](R r) QZ_STREVIK_INLINE { return qz::pure<M>(choose(y.x, y.s, std::move(r))); });
            }
            if (st.isSkip()) return qz::pure<M>(St2::skip(std::move(st.s())));
            return qz::pure<M>(St2::done());
        });
    };
    return Stream<M, S, decltype(step)>{std::move(step), std::move(str.s0)};
}
template <class M, class Pred>
auto liftPred(Pred p) {
    return [p = std::move(p)](const auto& x) QZ_STREVIK_INLINE { return qz::pure<M>(static_cast<bool>(p(x))); };
}
} // namespace detail

template <class Pred, AStream Str>
auto filterM(Pred p, Str str) {
    using St = StepOf<Str>;
    return detail::keepState(std::move(str), std::move(p), [](const auto& x, const auto& s, bool b) QZ_STREVIK_INLINE { return b ? St::yield(x, s) : St::skip(s); });
}
template <class Pred, AStream Str>
auto filter(Pred p, Str str) {
    QZ_STREVIK_TYPES(Str);
    auto step = [inner = std::move(str.step), p = std::move(p)](S s) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(inner(std::move(s)), [p = detail::hold<M>(p)](St st) QZ_STREVIK_INLINE -> App<M, St> {
            if (st.isYield() && !detail::held(p)(st.x())) return qz::pure<M>(St::skip(std::move(st.s())));
            return qz::pure<M>(std::move(st));
        });
    };
    return Stream<M, S, decltype(step)>{std::move(step), std::move(str.s0)};
}

template <class Pred, AStream Str>
auto takeWhileM(Pred p, Str str) {
    using St = StepOf<Str>;
    return detail::keepState(std::move(str), std::move(p), [](const auto& x, const auto& s, bool b) QZ_STREVIK_INLINE { return b ? St::yield(x, s) : St::done(); });
}
template <class Pred, AStream Str>
auto takeWhile(Pred p, Str str) {
    return takeWhileM(detail::liftPred<MonadT<Str>>(std::move(p)), std::move(str));
}

// The states of dropWhile: still dropping; an element to emit at the next step; passing on.
template <class S>
struct DropWhile_Drop {
    S s;
    friend bool operator==(const DropWhile_Drop&, const DropWhile_Drop&) = default;
};
template <class S, class A>
struct DropWhile_Yield {
    A x;
    S s;
    friend bool operator==(const DropWhile_Yield&, const DropWhile_Yield&) = default;
};
template <class S>
struct DropWhile_Next {
    S s;
    friend bool operator==(const DropWhile_Next&, const DropWhile_Next&) = default;
};
// Built from their fields alone, as constructor functions are (the element comes first in
// DropWhile_Yield, the state first in its type).
template <class S>
DropWhile_Drop(S) -> DropWhile_Drop<S>;
template <class A, class S>
DropWhile_Yield(A, S) -> DropWhile_Yield<S, A>;
template <class S>
DropWhile_Next(S) -> DropWhile_Next<S>;
template <class S, class A>
using DropWhile = std::variant<DropWhile_Drop<S>, DropWhile_Yield<S, A>, DropWhile_Next<S>>;

// Drops the prefix that satisfies p, then passes every element on in two steps (a Skip that
// carries it, then its Yield); p is not applied after the first element that fails it.
template <class Pred, AStream Str>
auto dropWhileM(Pred p, Str str) {
    QZ_STREVIK_TYPES(Str);
    using D = DropWhile<S, A>;
    using St2 = Step<D, A>;
    auto step = [inner = std::move(str.step), p = std::move(p)](D d) QZ_STREVIK_INLINE -> App<M, St2> {
        if (d.index() == 1) {
            auto& y = std::get<1>(d);
            return qz::pure<M>(St2::yield(std::move(y.x), D(DropWhile_Next<S>{std::move(y.s)})));
        }
        if (d.index() == 0) {
            return qz::MonadInstance<M>::bind(inner(std::move(std::get<0>(d).s)), [p = detail::hold<M>(p)](St st) QZ_STREVIK_INLINE -> App<M, St2> {
                if (st.isYield()) {
                    auto act = detail::held(p)(st.x());
                    return qz::MonadInstance<M>::bind(std::move(act), [y = Yield<S, A>{std::move(st.x()), std::move(st.s())}](bool b) QZ_STREVIK_INLINE {
                        if (b) return qz::pure<M>(St2::skip(D(DropWhile_Drop<S>{y.s})));
                        return qz::pure<M>(St2::skip(D(DropWhile_Yield<S, A>{y.x, y.s})));
                    });
                }
                if (st.isSkip()) return qz::pure<M>(St2::skip(D(DropWhile_Drop<S>{std::move(st.s())})));
                return qz::pure<M>(St2::done());
            });
        }
        return qz::MonadInstance<M>::bind(inner(std::move(std::get<2>(d).s)), [](St st) QZ_STREVIK_INLINE -> App<M, St2> {
            if (st.isYield()) return qz::pure<M>(St2::skip(D(DropWhile_Yield<S, A>{std::move(st.x()), std::move(st.s())})));
            if (st.isSkip()) return qz::pure<M>(St2::skip(D(DropWhile_Next<S>{std::move(st.s())})));
            return qz::pure<M>(St2::done());
        });
    };
    return Stream<M, D, decltype(step)>{std::move(step), D(DropWhile_Drop<S>{std::move(str.s0)})};
}
template <class Pred, AStream Str>
auto dropWhile(Pred p, Str str) {
    return dropWhileM(detail::liftPred<MonadT<Str>>(std::move(p)), std::move(str));
}

namespace detail {
template <class S, class A>
struct UniqState {
    Opt<A> last; // the last element kept
    S s;
    friend bool operator==(const UniqState&, const UniqState&) = default;
};
} // namespace detail

// Drops every element equal (==, the new element on the left) to the last one kept.
template <AStream Str>
auto uniq(Str str) {
    QZ_STREVIK_TYPES(Str);
    using S2 = detail::UniqState<S, A>;
    using St2 = Step<S2, A>;
    auto step = [inner = std::move(str.step)](S2 u) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(inner(std::move(u.s)), [last = detail::hold<M>(u.last)](St st) QZ_STREVIK_INLINE -> App<M, St2> {
            const detail::Opt<A>& l = detail::held(last);
            if (st.isYield()) {
                if (l && st.x() == *l) return qz::pure<M>(St2::skip(S2{l, std::move(st.s())}));
                A x = st.x();
                return qz::pure<M>(St2::yield(std::move(x), S2{std::move(st.x()), std::move(st.s())}));
            }
            if (st.isSkip()) return qz::pure<M>(St2::skip(S2{l, std::move(st.s())}));
            return qz::pure<M>(St2::done());
        });
    };
    return Stream<M, S2, decltype(step)>{std::move(step), S2{std::nullopt, std::move(str.s0)}};
}

// The present results of f's actions.
template <class Fn, AStream Str>
auto mapMaybeM(Fn f, Str str) {
    QZ_STREVIK_TYPES(Str);
    using B = typename ElemIn<M, std::invoke_result_t<Fn&, const A&>>::value_type;
    using St2 = Step<S, B>;
    return detail::keepState(std::move(str), std::move(f), [](const auto&, const auto& s, std::optional<B> r) QZ_STREVIK_INLINE {
        return r ? St2::yield(std::move(*r), s) : St2::skip(s);
    });
}

// The present values of a stream of optional values.
template <AStream Str>
auto catMaybes(Str str) {
    QZ_STREVIK_TYPES(Str);
    using B = typename A::value_type;
    using St2 = Step<S, B>;
    auto step = [inner = std::move(str.step)](S s) QZ_STREVIK_INLINE {
        return qz::MonadInstance<M>::bind(inner(std::move(s)), [](St st) QZ_STREVIK_INLINE -> App<M, St2> {
            if (st.isYield()) {
                if (st.x()) return qz::pure<M>(St2::yield(std::move(*st.x()), std::move(st.s())));
                return qz::pure<M>(St2::skip(std::move(st.s())));
            }
            if (st.isSkip()) return qz::pure<M>(St2::skip(std::move(st.s())));
            return qz::pure<M>(St2::done());
        });
    };
    return Stream<M, S, decltype(step)>{std::move(step), std::move(str.s0)};
}

} // namespace qz::Data::Stream::Monadic
