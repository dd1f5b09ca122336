#pragma once
// Infinite sequences held as a hidden state and two step functions, and the loops that consume
// them: series sums, power series and continued fractions.
//
// A sequence is a state s0 with `value(s)` (the element at s) and `next(s)` (the following
// state): element k is value(next^k(s0)). Keeping the element apart from the advance lets `<$`
// step a sequence without computing any of its elements. `Seq` is the template form, which the
// special functions use so that their series compile to plain loops; `Sequence<A>` erases the
// state type, and is also built from a state and one step function to (element, next state);
// such a step yields the element as it advances, so `<$` over it runs the step (an element that
// must stay uncomputed is a Lazy element).
#include "Numeric/Numbrel/Constants.hpp"
#include "qz/Functor.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Num.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <any>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace qz::Numeric::Series {

template <class S, class V, class N>
struct Seq {
    S state;
    V value; // const S& -> element
    N next;  // const S& -> S
    using State = S;
    using Element = std::decay_t<std::invoke_result_t<const V&, const S&>>;
};
template <class S, class V, class N>
Seq(S, V, N) -> Seq<S, V, N>;

template <class T>
concept SequenceLike = requires(const T& t) {
    t.value(t.state);
    t.next(t.state);
};

template <SequenceLike Q>
using ElementOf = std::decay_t<decltype(std::declval<const Q&>().value(std::declval<const Q&>().state))>;

// The sequence with its state type hidden.
template <class A>
class Sequence {
public:
    using Element = A;
    using State = std::any;
    template <SequenceLike Q>
        requires(!std::is_same_v<std::decay_t<Q>, Sequence>)
    Sequence(Q q) // NOLINT: a template sequence converts implicitly, as the erased form of it
        : state(std::any(q.state)),
          value(erasedValue<typename Q::State>(std::move(q.value))),
          next(erasedNext<typename Q::State>(std::move(q.next))) {}

    // The sequence's own constructor: an initial state and a step function from a state to the
    // pair (element, next state). A state is stepped once, when its element or the state after
    // it is first asked for, and the two share that step. The step is kept by the state object
    // itself and a copy of the state starts unstepped, so each consumer (which starts from a
    // copy) runs the step afresh and no result is kept between calls; stepping never changes a
    // state, so the sequence may be consumed any number of times, by any thread.
    template <class S, class Step>
        requires(!SequenceLike<S> && std::is_invocable_v<const Step&, const S&>)
    Sequence(S s0, Step step) : Sequence(stepped(std::move(s0), std::make_shared<const Step>(std::move(step)))) {}

    std::any state;
    std::function<A(const std::any&)> value;
    std::function<std::any(const std::any&)> next;

private:
    // A state with its step, computed on first demand: the element and the next state.
    // Copying gives an unstepped state (the step is not shared with the copy); moving keeps it.
    template <class S, class Step>
    class Stepped {
    public:
        Stepped(std::shared_ptr<const Step> step, S s) : step_(std::move(step)), s_(std::move(s)), r_(stepAt(step_, s_)) {}
        Stepped(const Stepped& o) : Stepped(o.step_, o.s_) {}
        Stepped(Stepped&&) = default;
        Stepped& operator=(const Stepped& o) { return *this = Stepped(o); }
        Stepped& operator=(Stepped&&) = default;
        ~Stepped() = default;

        const A& element() const { return r_->first; }
        Stepped after() const { return Stepped(step_, r_->second); }

    private:
        static qz::Lazy<std::pair<A, S>> stepAt(const std::shared_ptr<const Step>& step, const S& s) {
            return qz::Lazy<std::pair<A, S>>([step, s] {
                auto r = (*step)(s);
                return std::pair<A, S>(A(std::move(std::get<0>(r))), S(std::move(std::get<1>(r))));
            });
        }
        std::shared_ptr<const Step> step_;
        S s_;
        qz::Lazy<std::pair<A, S>> r_;
    };
    template <class S, class Step>
    static auto stepped(S s0, std::shared_ptr<const Step> step) {
        using St = Stepped<S, Step>;
        return Seq{St(std::move(step), std::move(s0)), [](const St& st) { return st.element(); },
                   [](const St& st) { return st.after(); }};
    }

    // A state that is already erased (a sequence made from another Sequence's parts) is kept as
    // it is: wrapping it again would hide its type from the parts that read it.
    template <class S, class V>
    static std::function<A(const std::any&)> erasedValue(V v) {
        if constexpr (std::is_same_v<S, std::any>) return [v = std::move(v)](const std::any& s) -> A { return v(s); };
        else return [v = std::move(v)](const std::any& s) -> A { return v(std::any_cast<const S&>(s)); };
    }
    template <class S, class N>
    static std::function<std::any(const std::any&)> erasedNext(N n) {
        if constexpr (std::is_same_v<S, std::any>) return [n = std::move(n)](const std::any& s) -> std::any { return n(s); };
        else return [n = std::move(n)](const std::any& s) -> std::any { return std::any(n(std::any_cast<const S&>(s))); };
    }
};

// The element type of a (state, step) sequence: the first of the step's pair.
template <class S, class Step>
    requires(!SequenceLike<S> && std::is_invocable_v<const Step&, const S&>)
Sequence(S, Step) -> Sequence<std::decay_t<decltype(std::get<0>(std::declval<std::invoke_result_t<const Step&, const S&>>()))>>;

// ---- Construction

template <class A>
auto pure(A c) {
    return Seq{Unit{}, [c](const Unit&) { return c; }, [](const Unit&) { return Unit{}; }};
}

// x, x+1, x+1+1, ... (repeated sums, not x + k), with the element type's own 1 and addition. A
// machine number's 1 is known at compile time, which keeps the step a constant in the loops
// over doubles.
template <qz::Num A>
auto enumSequenceFrom(A x) {
    if constexpr (qz::MachineFloat<A> || qz::MachineInteger<A>)
        return Seq{std::move(x), [](const A& s) { return s; }, [](const A& s) { return qz::plus(s, A(1)); }};
    else
        return Seq{std::move(x), [](const A& s) { return s; },
                   [one = qz::fromInteger<A>(qz::NumDetail::Integer::IS(1))](const A& s) { return qz::plus(s, one); }};
}

template <qz::Num A>
auto enumSequenceFromStep(A x, A d) {
    return Seq{std::move(x), [](const A& s) { return s; }, [d = std::move(d)](const A& s) { return qz::plus(s, d); }};
}

// b0, f(b0, s0), f(f(b0, s0), s1), ...
template <class F, class B, SequenceLike Q>
auto scanSequence(F f, B b0, Q s) {
    using S = std::pair<B, typename Q::State>;
    return Seq{S{std::move(b0), s.state}, [](const S& st) { return st.first; },
               [f, s](const S& st) { return S{B(f(st.first, s.value(st.second))), s.next(st.second)}; }};
}

// ---- Functor and Applicative

template <class F, SequenceLike Q>
auto fmap(F f, Q s) {
    return Seq{s.state, [f, v = s.value](const typename Q::State& st) { return f(v(st)); }, s.next};
}

// c <$ s: every element is c; the elements of s are never computed.
template <class C, SequenceLike Q>
auto constAs(C c, Q s) {
    return Seq{s.state, [c](const typename Q::State&) { return c; }, s.next};
}

template <class F, SequenceLike Q1, SequenceLike Q2>
auto liftA2(F f, Q1 a, Q2 b) {
    using S = std::pair<typename Q1::State, typename Q2::State>;
    return Seq{S{a.state, b.state}, [f, va = a.value, vb = b.value](const S& st) { return f(va(st.first), vb(st.second)); },
               [na = a.next, nb = b.next](const S& st) { return S{na(st.first), nb(st.second)}; }};
}

// sf <*> sx
template <SequenceLike Q1, SequenceLike Q2>
auto ap(Q1 sf, Q2 sx) {
    return liftA2([](const auto& f, const auto& x) { return f(x); }, std::move(sf), std::move(sx));
}

// a *> b: the elements of b; both advance. a <* b: the elements of a.
template <SequenceLike Q1, SequenceLike Q2>
auto then_(Q1 a, Q2 b) {
    using S = std::pair<typename Q1::State, typename Q2::State>;
    return Seq{S{a.state, b.state}, [vb = b.value](const S& st) { return vb(st.second); },
               [na = a.next, nb = b.next](const S& st) { return S{na(st.first), nb(st.second)}; }};
}
template <SequenceLike Q1, SequenceLike Q2>
auto before(Q1 a, Q2 b) {
    using S = std::pair<typename Q1::State, typename Q2::State>;
    return Seq{S{a.state, b.state}, [va = a.value](const S& st) { return va(st.first); },
               [na = a.next, nb = b.next](const S& st) { return S{na(st.first), nb(st.second)}; }};
}

// ---- Num and Fractional, element-wise, through the element type's own tables

template <class Q1, class Q2>
concept SameElements = SequenceLike<Q1> && SequenceLike<Q2> && std::is_same_v<ElementOf<Q1>, ElementOf<Q2>>;

template <SequenceLike Q1, SequenceLike Q2>
    requires SameElements<Q1, Q2> && qz::Num<ElementOf<Q1>>
auto operator+(Q1 a, Q2 b) {
    using A = ElementOf<Q1>;
    return liftA2([](const A& x, const A& y) { return qz::plus(x, y); }, std::move(a), std::move(b));
}
template <SequenceLike Q1, SequenceLike Q2>
    requires SameElements<Q1, Q2> && qz::Num<ElementOf<Q1>>
auto operator-(Q1 a, Q2 b) {
    using A = ElementOf<Q1>;
    return liftA2([](const A& x, const A& y) { return qz::minus(x, y); }, std::move(a), std::move(b));
}
template <SequenceLike Q1, SequenceLike Q2>
    requires SameElements<Q1, Q2> && qz::Num<ElementOf<Q1>>
auto operator*(Q1 a, Q2 b) {
    using A = ElementOf<Q1>;
    return liftA2([](const A& x, const A& y) { return qz::times(x, y); }, std::move(a), std::move(b));
}
template <SequenceLike Q1, SequenceLike Q2>
    requires SameElements<Q1, Q2> && qz::Fractional<ElementOf<Q1>>
auto operator/(Q1 a, Q2 b) {
    using A = ElementOf<Q1>;
    return liftA2([](const A& x, const A& y) { return qz::divide(x, y); }, std::move(a), std::move(b));
}
// 0 - s, so a zero element of either sign becomes +0.
template <SequenceLike Q>
    requires qz::Num<ElementOf<Q>>
auto negate(Q s) {
    using A = ElementOf<Q>;
    return pure(qz::fromInteger<A>(qz::NumDetail::Integer::IS(0))) - std::move(s);
}
template <SequenceLike Q>
    requires qz::Num<ElementOf<Q>>
auto operator-(Q s) {
    return negate(std::move(s));
}
template <SequenceLike Q>
    requires qz::Num<ElementOf<Q>>
auto abs(Q s) {
    using A = ElementOf<Q>;
    return fmap([](const A& x) { return qz::abs(x); }, std::move(s));
}
template <SequenceLike Q>
    requires qz::Num<ElementOf<Q>>
auto signum(Q s) {
    using A = ElementOf<Q>;
    return fmap([](const A& x) { return qz::signum(x); }, std::move(s));
}
template <SequenceLike Q>
    requires qz::Fractional<ElementOf<Q>>
auto recip(Q s) {
    using A = ElementOf<Q>;
    return fmap([](const A& x) { return qz::recip(x); }, std::move(s));
}
// fromInteger / fromRational: the constant sequence of the converted number (an integral number
// of any type goes through Integer, as fromIntegral does).
template <qz::Num A, qz::Integral N>
auto fromNumber(const N& n) {
    return pure(qz::fromIntegral<A>(n));
}
template <qz::Fractional A>
auto fromNumber(const qz::NumDetail::Rational& r) {
    return pure(qz::fromRational<A>(r));
}

// ---- Consumers

// The elements, produced on demand.
template <SequenceLike Q>
qz::List<ElementOf<Q>> sequenceToList(Q s) {
    using A = ElementOf<Q>;
    struct Go {
        static qz::List<A> from(std::shared_ptr<const Q> q, typename Q::State st) {
            return qz::List<A>::defer([q, st] {
                return qz::List<A>::cons(q->value(st), from(q, q->next(st)));
            });
        }
    };
    auto q = std::make_shared<const Q>(std::move(s));
    auto st = q->state;
    return Go::from(std::move(q), std::move(st));
}
// Adds terms until one is below m_epsilon relative to the sum; that term is still added.
template <SequenceLike Q>
double sumSeries(const Q& s) {
    auto st = s.state;
    double sum = s.value(st);
    for (;;) {
        st = s.next(st);
        const double t = s.value(st);
        if (std::fabs(t / sum) >= Numbrel::Constants::m_epsilon) sum = sum + t;
        else return sum + t;
    }
}

// sum s_k x^k, the powers built by repeated multiplication.
template <SequenceLike Q>
double sumPowerSeries(double x, const Q& s) {
    auto st = s.state;
    double sum = s.value(st), p = x;
    for (;;) {
        st = s.next(st);
        const double t = p * s.value(st);
        if (std::fabs(t / sum) >= Numbrel::Constants::m_epsilon) {
            sum = sum + t;
            p = p * x;
        } else {
            return sum + t;
        }
    }
}

// b0 + a1/(b1 + a2/(b2 + ...)) by the modified Lentz method; elements are (a, b) pairs.
template <SequenceLike Q>
double evalContFractionB(const Q& s) {
    constexpr double tiny = 1e-60;
    auto st = s.state;
    const auto first = s.value(st);
    double f = first.second == 0 ? tiny : first.second;
    double C = f, D = 0;
    for (;;) {
        st = s.next(st);
        const auto [a, b] = s.value(st);
        double C2 = b + a / C;
        if (C2 == 0) C2 = tiny;
        const double den = b + a * D;
        const double D2 = den == 0 ? 1e60 : 1 / den;
        const double delta = C2 * D2;
        f = f * delta;
        if (!(std::fabs(delta - 1) >= Numbrel::Constants::m_epsilon)) return f;
        C = C2;
        D = D2;
    }
}

// Sequence as a constructor tag, for the classes over type constructors.
struct SequenceF {
    template <class A>
    using apply = Sequence<A>;
};

} // namespace qz::Numeric::Series

template <class A>
struct qz::TagOfTrait<qz::Numeric::Series::Sequence<A>> {
    using type = qz::Numeric::Series::SequenceF;
};

// ---- Functor, Applicative, Num and Fractional of the erased sequence: each method is this
// module's function of that name, its result erased again.

template <>
struct qz::FunctorInstance<qz::Numeric::Series::SequenceF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Numeric::Series::Sequence<A>& s) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return qz::Numeric::Series::Sequence<B>(qz::Numeric::Series::fmap(std::forward<Fn>(f), s));
    }
    template <class B, class A>
    static auto replace(B b, const qz::Numeric::Series::Sequence<A>& s) {
        return qz::Numeric::Series::Sequence<std::decay_t<B>>(qz::Numeric::Series::constAs(std::move(b), s));
    }
};
template <>
struct qz::ApplicativeInstance<qz::Numeric::Series::SequenceF> {
    template <class A>
    static auto pure(A&& c) {
        return qz::Numeric::Series::Sequence<std::decay_t<A>>(qz::Numeric::Series::pure(std::decay_t<A>(std::forward<A>(c))));
    }
    template <class G, class A>
    static auto ap(const qz::Numeric::Series::Sequence<G>& sf, const qz::Numeric::Series::Sequence<A>& sx) {
        using B = std::decay_t<std::invoke_result_t<const G&, const A&>>;
        return qz::Numeric::Series::Sequence<B>(qz::Numeric::Series::ap(sf, sx));
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn&& f, const qz::Numeric::Series::Sequence<A>& a, const qz::Numeric::Series::Sequence<B>& b) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
        return qz::Numeric::Series::Sequence<C>(qz::Numeric::Series::liftA2(std::forward<Fn>(f), a, b));
    }
    template <class A, class B>
    static auto then_(const qz::Numeric::Series::Sequence<A>& a, const qz::Numeric::Series::Sequence<B>& b) {
        return qz::Numeric::Series::Sequence<B>(qz::Numeric::Series::then_(a, b));
    }
    template <class A, class B>
    static auto before(const qz::Numeric::Series::Sequence<A>& a, const qz::Numeric::Series::Sequence<B>& b) {
        return qz::Numeric::Series::Sequence<A>(qz::Numeric::Series::before(a, b));
    }
};
template <qz::Num A>
struct qz::NumInstance<qz::Numeric::Series::Sequence<A>> {
    using S = qz::Numeric::Series::Sequence<A>;
    static S plus(const S& a, const S& b) { return S(a + b); }
    static S minus(const S& a, const S& b) { return S(a - b); }
    static S times(const S& a, const S& b) { return S(a * b); }
    static S negate(const S& s) { return S(qz::Numeric::Series::negate(s)); }
    static S abs(const S& s) { return S(qz::Numeric::Series::abs(s)); }
    static S signum(const S& s) { return S(qz::Numeric::Series::signum(s)); }
    static S fromInteger(const qz::NumDetail::Integer& n) { return S(qz::Numeric::Series::fromNumber<A>(n)); }
};
template <qz::Fractional A>
struct qz::FractionalInstance<qz::Numeric::Series::Sequence<A>> {
    using S = qz::Numeric::Series::Sequence<A>;
    static S divide(const S& a, const S& b) { return S(a / b); }
    static S recip(const S& s) { return S(qz::Numeric::Series::recip(s)); }
    static S fromRational(const qz::NumDetail::Rational& r) { return S(qz::Numeric::Series::fromNumber<A>(r)); }
};
