#pragma once
// A minimal parser over any input: a function from the input to an error message or the
// result with the remaining input. Failures are values, never exceptions. A parser is a shared
// closure, so that copying one built of many steps costs a count update, and each step runs
// the parsers it holds under the stack guard, so that a chain as long as the input runs on any
// stack.
#include "Orvik/Num/Integer.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/Stack.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace qz::Data::Text::Internal::Read {
using qz::Char;

template <class In, class A>
struct IParser {
    using value_type = A;
    using Result = Either<std::u32string, std::pair<A, In>>;
    qz::Closure<Result(const In&)> runP;
};

// P: the parser of a function.
template <class In, class A, class F>
IParser<In, A> P(F&& f) {
    return IParser<In, A>{qz::Closure<typename IParser<In, A>::Result(const In&)>(std::forward<F>(f))};
}

template <class In, class A>
typename IParser<In, A>::Result runP(const IParser<In, A>& p, const In& input) {
    return p.runP(input);
}

// Functor: the result mapped on success, a failure passed through.
template <class In, class A, class F, class B = std::decay_t<std::invoke_result_t<F&, const A&>>>
IParser<In, B> fmap(F f, IParser<In, A> p) {
    return P<In, B>([f = std::move(f), p = std::move(p)](const In& in) -> typename IParser<In, B>::Result {
        auto r = Stack::deep([&] { return p.runP(in); });
        if (r.isLeft()) return Left{std::move(r.left())};
        return Right{std::pair<B, In>(f(r.right().first), std::move(r.right().second))};
    });
}
// The result replaced by a constant.
template <class In, class A, class B>
IParser<In, B> fmapConst(B b, IParser<In, A> p) {
    return fmap([b = std::move(b)](const A&) { return b; }, std::move(p));
}

// Applicative.
template <class In, class A>
IParser<In, A> pure(A a) {
    return P<In, A>([a = std::move(a)](const In& in) -> typename IParser<In, A>::Result {
        return Right{std::pair<A, In>(a, in)};
    });
}
template <class In, class A, class B, class F>
auto liftA2(F f, IParser<In, A> pa, IParser<In, B> pb) {
    using C = std::decay_t<std::invoke_result_t<F&, const A&, const B&>>;
    return P<In, C>([f = std::move(f), pa = std::move(pa), pb = std::move(pb)](const In& in) ->
                   typename IParser<In, C>::Result {
        auto ra = Stack::deep([&] { return pa.runP(in); });
        if (ra.isLeft()) return Left{std::move(ra.left())};
        auto rb = Stack::deep([&] { return pb.runP(ra.right().second); });
        if (rb.isLeft()) return Left{std::move(rb.left())};
        return Right{std::pair<C, In>(f(ra.right().first, rb.right().first), std::move(rb.right().second))};
    });
}
// The function result applied to the argument result.
template <class In, class F, class A>
auto ap(IParser<In, F> pf, IParser<In, A> pa) {
    return liftA2([](const F& f, const A& a) { return f(a); }, std::move(pf), std::move(pa));
}
template <class In, class A, class B>
IParser<In, A> keepLeft(IParser<In, A> pa, IParser<In, B> pb) {
    return liftA2([](const A& a, const B&) { return a; }, std::move(pa), std::move(pb));
}
template <class In, class A, class B>
IParser<In, B> keepRight(IParser<In, A> pa, IParser<In, B> pb) {
    return liftA2([](const A&, const B& b) { return b; }, std::move(pa), std::move(pb));
}

// Monad: k gives the parser to run on the rest.
template <class In, class A, class K, class Q = std::decay_t<std::invoke_result_t<K&, const A&>>>
Q bind(IParser<In, A> p, K k) {
    using B = typename Q::value_type;
    return P<In, B>([p = std::move(p), k = std::move(k)](const In& in) -> typename IParser<In, B>::Result {
        auto r = Stack::deep([&] { return p.runP(in); });
        if (r.isLeft()) return Left{std::move(r.left())};
        return Stack::deep([&] { return k(r.right().first).runP(r.right().second); });
    });
}
template <class In, class A, class B>
IParser<In, B> then_(IParser<In, A> pa, IParser<In, B> pb) {
    return keepRight(std::move(pa), std::move(pb));
}

// A failure becomes success with def and the input unchanged.
template <class In, class A>
IParser<In, A> perhaps(A def, IParser<In, A> p) {
    return P<In, A>([def = std::move(def), p = std::move(p)](const In& in) -> typename IParser<In, A>::Result {
        auto r = Stack::deep([&] { return p.runP(in); });
        if (r.isLeft()) return Right{std::pair<A, In>(def, in)};
        return r;
    });
}

// The constructor tag of parsers over In: their Functor, Applicative and Monad tables.
template <class In>
struct IParserM {
    template <class A>
    using apply = IParser<In, A>;
    template <class A>
    static IParser<In, std::decay_t<A>> pure(A&& a) {
        return Read::pure<In, std::decay_t<A>>(std::forward<A>(a));
    }
    template <class A, class K>
    static auto bind(IParser<In, A> p, K&& k) {
        return Read::bind(std::move(p), std::forward<K>(k));
    }
    template <class F, class A>
    static auto fmap(F&& f, IParser<In, A> p) {
        return Read::fmap(std::forward<F>(f), std::move(p));
    }
    template <class F, class A, class B>
    static auto liftA2(F&& f, IParser<In, A> pa, IParser<In, B> pb) {
        return Read::liftA2(std::forward<F>(f), std::move(pa), std::move(pb));
    }
    template <class F, class A>
    static auto ap(IParser<In, F> pf, IParser<In, A> pa) {
        return Read::ap(std::move(pf), std::move(pa));
    }
};

// The code point minus 48, unchecked.
constexpr Int digitToInt(Char c) noexcept { return Int(c) - 48; }
// '0'..'9' give 0..9, 'a'..'f' 10..15, anything else its code point minus 55 ('A'..'F' 10..15).
constexpr Int hexDigitToInt(Char c) noexcept {
    if (c >= U'0' && c <= U'9') return Int(c) - 48;
    if (c >= U'a' && c <= U'f') return Int(c) - 87;
    return Int(c) - 55;
}

// A big integer and a machine int, both strict.
struct T {
    Orvik::Num::Integer::Integer integer;
    Int int_;
};

} // namespace qz::Data::Text::Internal::Read

template <class In, class A>
struct qz::TagOfTrait<qz::Data::Text::Internal::Read::IParser<In, A>> {
    using type = qz::Data::Text::Internal::Read::IParserM<In>;
};
