#pragma once
// A renderer step over a stack of styles (StackMachine), and two ready renderers that call a
// text function, a push function and a pop function as they walk a laid-out stream.
//
// A step is an immutable function from the style stack to (result, output, new stack); the
// stack passes by value, so a step never changes a stack its caller still holds. Combined
// steps append their outputs left to right with the output's Monoid. A chain of a great many
// combined steps nests one call per step when run; the renderers below and the HTML example
// walk a stream in one loop instead, gathering the output in place (appends are associative:
// the same value as the right-nested one).
//
// The renderers keep their own stack of open annotations (top last here): SFail raises
// panicUncaughtFail before anything else, a pop with no open annotation panicUnpairedPop, and
// the end of the stream with annotations open panicInputNotFullyConsumed. The text function's
// output for the newline (or, in an applicative, its effect) is obtained once per rendering.
#include "Folvane/Internal/Algebra.hpp"
#include "Folvane/Internal/Types.hpp"
#include "Folvane/Render/Util/Panic.hpp"

#include "Data/Text/Show.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Monoid.hpp"

#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace qz::Folvane::Render::Util::StackMachine {

using Internal::SimpleDocStream;
using Internal::StrictText;

// The styles, top first.
template <class S>
using Styles = std::vector<S>;

template <class W, class S, class A>
struct StackMachine {
    std::function<std::tuple<A, W, Styles<S>>(Styles<S>)> run;
};

template <class W, class S>
struct StackMachineM;

namespace detail {
template <class W, class S, class A>
using Out = std::tuple<A, W, Styles<S>>;
// Runs m1, then m2 of its result on the stack it left; the outputs appended left to right.
template <class W, class S, class A, class K>
auto stepThen(const StackMachine<W, S, A>& m1, K k, Styles<S> s) {
    auto [x1, w1, s1] = m1.run(std::move(s));
    auto [x2, w2, s2] = k(std::move(x1)).run(std::move(s1));
    mappendInto(w1, std::move(w2));
    return std::make_tuple(std::move(x2), std::move(w1), std::move(s2));
}
} // namespace detail

template <class W, class S>
StackMachine<W, S, Unit> pushStyle(S x) {
    return {[x = std::move(x)](Styles<S> s) {
        s.insert(s.begin(), x);
        return detail::Out<W, S, Unit>(Unit{}, mempty<W>(), std::move(s));
    }};
}
template <class W, class S>
StackMachine<W, S, S> unsafePopStyle() {
    return {[](Styles<S> s) {
        if (s.empty()) Panic::panicPoppedEmpty();
        S x = std::move(s.front());
        s.erase(s.begin());
        return detail::Out<W, S, S>(std::move(x), mempty<W>(), std::move(s));
    }};
}
template <class W, class S>
StackMachine<W, S, S> unsafePeekStyle() {
    return {[](Styles<S> s) {
        if (s.empty()) Panic::panicPeekedEmpty();
        S x = s.front();
        return detail::Out<W, S, S>(std::move(x), mempty<W>(), std::move(s));
    }};
}
template <class S, class W>
StackMachine<W, S, Unit> writeOutput(W w) {
    return {[w = std::move(w)](Styles<S> s) { return detail::Out<W, S, Unit>(Unit{}, w, std::move(s)); }};
}
// Runs the step on the stack; the output and the final stack.
template <class W, class S, class A>
std::pair<W, Styles<S>> execStackMachine(Styles<S> styles, const StackMachine<W, S, A>& m) {
    auto [x, w, s] = m.run(std::move(styles));
    (void)x;
    return {std::move(w), std::move(s)};
}

// The tag of steps with output W and styles S: its static members are the Functor table (any
// W) and, for a Monoid W, the Applicative and Monad tables.
template <class W, class S>
struct StackMachineM {
    template <class A>
    using apply = StackMachine<W, S, A>;

    template <class F, class A>
    static auto fmap(F f, StackMachine<W, S, A> m) {
        using B = std::decay_t<std::invoke_result_t<F&, A>>;
        return StackMachine<W, S, B>{[f = std::move(f), m = std::move(m)](Styles<S> s) {
            auto [x, w, s1] = m.run(std::move(s));
            return detail::Out<W, S, B>(f(std::move(x)), std::move(w), std::move(s1));
        }};
    }
    template <class A>
    static StackMachine<W, S, std::decay_t<A>> pure(A&& x)
        requires Monoid<W>
    {
        return {[x = std::forward<A>(x)](Styles<S> s) { return detail::Out<W, S, std::decay_t<A>>(x, mempty<W>(), std::move(s)); }};
    }
    template <class A, class K>
        requires Monoid<W>
    static auto bind(StackMachine<W, S, A> m, K k) -> std::invoke_result_t<K&, A> {
        using R = std::invoke_result_t<K&, A>;
        return R{[m = std::move(m), k = std::move(k)](Styles<S> s) { return detail::stepThen(m, k, std::move(s)); }};
    }
    template <class F, class A, class B>
        requires Monoid<W>
    static auto liftA2(F f, StackMachine<W, S, A> m1, StackMachine<W, S, B> m2) {
        using C = std::decay_t<std::invoke_result_t<F&, A, B>>;
        return StackMachine<W, S, C>{[f = std::move(f), m1 = std::move(m1), m2 = std::move(m2)](Styles<S> s) {
            auto [x1, w1, s1] = m1.run(std::move(s));
            auto [x2, w2, s2] = m2.run(std::move(s1));
            mappendInto(w1, std::move(w2));
            return detail::Out<W, S, C>(f(std::move(x1), std::move(x2)), std::move(w1), std::move(s2));
        }};
    }
    template <class FF, class A>
        requires Monoid<W>
    static auto ap(StackMachine<W, S, FF> mf, StackMachine<W, S, A> mx) {
        return liftA2([](FF g, A a) { return g(std::move(a)); }, std::move(mf), std::move(mx));
    }
    template <class A, class B>
        requires Monoid<W>
    static StackMachine<W, S, B> then_(StackMachine<W, S, A> m1, StackMachine<W, S, B> m2) {
        return liftA2([](A, B b) { return b; }, std::move(m1), std::move(m2));
    }
    template <class A, class B>
        requires Monoid<W>
    static StackMachine<W, S, A> before(StackMachine<W, S, A> m1, StackMachine<W, S, B> m2) {
        return liftA2([](A a, B) { return a; }, std::move(m1), std::move(m2));
    }
};

// ---------------------------------------------------------------------------------------------
// The renderers

namespace detail {
// The walk both renderers share: the callbacks for each character (as a one-character text),
// text, line break, push and pop, in stream order, with the checks of the walk table; each
// callback returns whether to go on.
template <class A, class Text, class Line, class Push, class Pop>
void walkStream(const SimpleDocStream<A>& s0, Text&& text, Line&& line, Push&& push, Pop&& pop) {
    using C = typename SimpleDocStream<A>::Con;
    std::vector<const A*> open;
    for (const SimpleDocStream<A>* s = &s0;; s = &s->rest()) {
        switch (s->con()) {
        case C::SFail: Panic::panicUncaughtFail();
        case C::SEmpty:
            if (!open.empty()) Panic::panicInputNotFullyConsumed();
            return;
        case C::SChar:
            if (!text(Data::Text::Show::singleton((*s)->ch))) return;
            break;
        case C::SText:
            if (!text((*s)->text)) return;
            break;
        case C::SLine:
            if (!line((*s)->n)) return;
            break;
        case C::SAnnPush:
            open.push_back(&*(*s)->ann);
            if (!push(*open.back())) return;
            break;
        case C::SAnnPop: {
            if (open.empty()) Panic::panicUnpairedPop();
            const A* a = open.back();
            open.pop_back();
            if (!pop(*a)) return;
            break;
        }
        }
    }
}
} // namespace detail

// The output of the stream: text of each character (one-character text), run and line break
// (the newline's output, then text of the indentation), push(a) where a region opens and
// pop(a) where it closes.
template <class Text, class Push, class Pop, class A>
auto renderSimplyDecorated(Text&& text, Push&& push, Pop&& pop, const SimpleDocStream<A>& s) {
    using W = std::decay_t<std::invoke_result_t<Text&, const StrictText&>>;
    W out = mempty<W>();
    std::optional<W> newline;
    auto put = [&out](W w) {
        mappendInto(out, std::move(w));
        return true;
    };
    detail::walkStream(
        s, [&](const StrictText& t) { return put(W(text(t))); },
        [&](Int i) {
            if (!newline) newline.emplace(text(Internal::newlineSpaces(0)));
            put(W(*newline));
            return put(W(text(Internal::indentSpaces(i))));
        },
        [&](const A& a) { return put(W(push(a))); }, [&](const A& a) { return put(W(pop(a))); });
    return out;
}

// The same in the applicative G, the effects combined in stream order. In a monad run by
// calling (IO), the walk happens when the action runs, each piece's effect taking place as it
// is reached (a panic comes after the effects of everything before it); in one that binds at
// once (Maybe, Either) the walk stops at the first failure; in any other the effects are
// combined with liftA2 as the walk reaches them.
template <class G, class Text, class Push, class Pop, class A>
auto renderSimplyDecoratedA(Text&& text, Push&& push, Pop&& pop, const SimpleDocStream<A>& s) {
    using GW = std::decay_t<std::invoke_result_t<Text&, const StrictText&>>;
    using W = ElemIn<G, GW>;
    if constexpr (runsByCall<G>) {
        return qz::detail::actionOf<G, W>([text = std::forward<Text>(text), push = std::forward<Push>(push),
                                           pop = std::forward<Pop>(pop), s]() mutable {
            W out = mempty<W>();
            std::optional<GW> newline;
            auto run = [&out](const GW& e) {
                mappendInto(out, W(e()));
                return true;
            };
            detail::walkStream(
                s, [&](const StrictText& t) { return run(GW(text(t))); },
                [&](Int i) {
                    if (!newline) newline.emplace(text(Internal::newlineSpaces(0)));
                    run(*newline);
                    return run(GW(text(Internal::indentSpaces(i))));
                },
                [&](const A& a) { return run(GW(push(a))); }, [&](const A& a) { return run(GW(pop(a))); });
            return out;
        });
    } else {
        GW acc = ApplicativeInstance<G>::pure(mempty<W>());
        std::optional<GW> newline;
        auto both = [](W x, W y) {
            mappendInto(x, std::move(y));
            return x;
        };
        // Appends e's effect; false once the result has failed (a monad that binds at once).
        auto add = [&](GW e) {
            if constexpr (qz::detail::AtOnce<G>::value) {
                if (!qz::detail::AtOnce<G>::valueOf(e)) {
                    acc = std::move(e);
                    return false;
                }
            }
            acc = ApplicativeInstance<G>::liftA2(both, std::move(acc), std::move(e));
            return true;
        };
        detail::walkStream(
            s, [&](const StrictText& t) { return add(GW(text(t))); },
            [&](Int i) {
                if (!newline) newline.emplace(text(Internal::newlineSpaces(0)));
                return add(GW(ApplicativeInstance<G>::liftA2(both, GW(*newline), GW(text(Internal::indentSpaces(i))))));
            },
            [&](const A& a) { return add(GW(push(a))); }, [&](const A& a) { return add(GW(pop(a))); });
        return acc;
    }
}
// The applicative taken from the text function's result.
template <class Text, class Push, class Pop, class A>
auto renderSimplyDecoratedA(Text&& text, Push&& push, Pop&& pop, const SimpleDocStream<A>& s) {
    using G = TagOf<std::decay_t<std::invoke_result_t<Text&, const StrictText&>>>;
    return renderSimplyDecoratedA<G>(std::forward<Text>(text), std::forward<Push>(push), std::forward<Pop>(pop), s);
}

} // namespace qz::Folvane::Render::Util::StackMachine

template <class W, class S, class A>
struct qz::TagOfTrait<qz::Folvane::Render::Util::StackMachine::StackMachine<W, S, A>> {
    using type = qz::Folvane::Render::Util::StackMachine::StackMachineM<W, S>;
};
// Functor for every output type (the tag's pure and bind need a Monoid one).
template <class W, class S>
    requires(!qz::Monoid<W>)
struct qz::FunctorInstance<qz::Folvane::Render::Util::StackMachine::StackMachineM<W, S>>
    : qz::FunctorDefaults<qz::Folvane::Render::Util::StackMachine::StackMachineM<W, S>> {
    template <class Fn, class X>
    static auto fmap(Fn&& f, X&& x) {
        return qz::Folvane::Render::Util::StackMachine::StackMachineM<W, S>::fmap(std::forward<Fn>(f), std::forward<X>(x));
    }
};
