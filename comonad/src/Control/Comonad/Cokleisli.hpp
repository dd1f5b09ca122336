#pragma once
// Co-Kleisli arrows: functions from a comonad's structure to a value, `Cokleisli<W, A, B>`
// wrapping a function from W a to B at no cost. Functor, Applicative and Monad over the result
// (every operand reads the same structure); Category (id is extract, f . g reads the structure
// extended by g), Arrow (arr f reads the focus; f *** g reads the two halves of a structure of
// pairs), ArrowApply (the arrow at the focus applied to the second halves) and ArrowChoice
// (left through app) for a comonad W; ArrowLoop for every ComonadApply W, and for Tagged.
//
// loop f: the second outputs fed back as second inputs, position by position. f receives the
// structure `<@>` combines from the input and the structure of the fed-back values (fmap pair w
// <@> fmap snd fed, the fixed point wfix takes over the extended arrow), each fed-back value a
// Lazy<X> computed when demanded from the result of f at that position. Demanding, at a
// position, the value f is defining there raises NonTermination ("<<loop>>"): the position's
// own view of the structure holds, at its focus, the very computation being run. Over a comonad of one
// position (Identity, Tagged) that view is the knot itself. Over functions from a monoid, which
// build a fresh structure at every read, such a demand does not end. A fed-back value that
// f's second output holds of itself (a knot like x = 1 : x) is a reference cycle, which lives
// as long as the program.
//
// The run-time type representation is the constructor "Cokleisli" of Control.Comonad applied
// to W's, A's and B's; the constructor used as a type is "'Cokleisli".
#include "Control/Comonad.hpp"
#include "Data/Typeable.hpp"
#include "qz/Arrow.hpp"
#include "qz/Stack.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace qz::Control::Comonad {

template <class W, class A, class B>
struct Cokleisli {
    Closure<B(const App<W, A>&)> runCokleisli;
    // Set on composites: the arrow at every position, stage by stage (extend (f . g) is
    // extend f . extend g). Over a comonad that builds every position at once (NonEmpty, Tree)
    // a chain f . (g . (h . ...)) then extends once per stage; re-running the inner stages at
    // every position of the outer ones grows as a binomial in the chain's depth. Empty on
    // every other arrow, whose positions are `extend` of its function.
    Closure<App<W, B>(const App<W, A>&)> extendStages{};
};

template <class W>
struct CokleisliF {
    template <class A, class B>
    using apply2 = Cokleisli<W, A, B>;
};

const Data::Typeable::TyCon& cokleisliTyCon();
const Data::Typeable::TyCon& cokleisliConTyCon(); // 'Cokleisli :: (w a -> b) -> Cokleisli w a b

// Comonads whose structure holds exactly one position.
template <class W>
inline constexpr bool onePosition = false;
template <>
inline constexpr bool onePosition<Data::Functor::Identity::IdentityF> = true;
template <class S>
inline constexpr bool onePosition<Data::Tagged::TaggedS<S>> = true;

} // namespace qz::Control::Comonad

template <class W, class A, class B>
struct qz::TagOfTrait<qz::Control::Comonad::Cokleisli<W, A, B>> {
    using type = qz::Partial<qz::Control::Comonad::CokleisliF<W>, A>;
};
template <class W, class A, class B>
struct qz::Tag2OfTrait<qz::Control::Comonad::Cokleisli<W, A, B>> {
    using type = qz::Control::Comonad::CokleisliF<W>;
};

template <qz::Data::Typeable::Typeable W, qz::Data::Typeable::Typeable A, qz::Data::Typeable::Typeable B>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Comonad::Cokleisli<W, A, B>> {
    static SomeTypeRep typeRep() { return applyTyCon<W, A, B>(qz::Control::Comonad::cokleisliTyCon()); }
};

namespace qz {

template <class W, class A>
struct FunctorInstance<Partial<Control::Comonad::CokleisliF<W>, A>> {
    template <class B>
    using K = Control::Comonad::Cokleisli<W, A, B>;
    template <class Fn, class B>
    static auto fmap(Fn f, const K<B>& g) {
        using C = std::decay_t<std::invoke_result_t<Fn&, const B&>>;
        // One frame per map stacked on the arrow: under the stack guard, so that any number
        // of maps can be applied.
        return K<C>{[f = std::move(f), g](const App<W, A>& w) { return Stack::deep([&] { return f(g.runCokleisli(w)); }); }};
    }
    template <class C, class B>
    static K<C> replace(C x, const K<B>&) {
        return {[x = std::move(x)](const App<W, A>&) { return x; }};
    }
};
template <class W, class A>
struct ApplicativeInstance<Partial<Control::Comonad::CokleisliF<W>, A>> {
    template <class B>
    using K = Control::Comonad::Cokleisli<W, A, B>;
    template <class X>
    static K<std::decay_t<X>> pure(X&& x) {
        return {[x = std::decay_t<X>(std::forward<X>(x))](const App<W, A>&) { return x; }};
    }
    template <class Fn, class B>
    static auto ap(const K<Fn>& f, const K<B>& g) {
        using C = std::decay_t<std::invoke_result_t<const Fn&, const B&>>;
        return K<C>{[f, g](const App<W, A>& w) { return f.runCokleisli(w)(g.runCokleisli(w)); }};
    }
    template <class Fn, class B, class C>
    static auto liftA2(Fn h, const K<B>& f, const K<C>& g) {
        using D = std::decay_t<std::invoke_result_t<Fn&, const B&, const C&>>;
        return K<D>{[h = std::move(h), f, g](const App<W, A>& w) { return h(f.runCokleisli(w), g.runCokleisli(w)); }};
    }
    template <class B, class C>
    static K<C> then_(const K<B>&, K<C> g) {
        return g;
    }
    template <class B, class C>
    static K<B> before(K<B> f, const K<C>&) {
        return f;
    }
};
template <class W, class A>
struct MonadInstance<Partial<Control::Comonad::CokleisliF<W>, A>> {
    template <class B, class Fn>
    static auto bind(const Control::Comonad::Cokleisli<W, A, B>& k, Fn f) {
        using R = std::decay_t<std::invoke_result_t<Fn&, const B&>>;
        using C = typename detail::ArrowOut<Control::Comonad::CokleisliF<W>, R>;
        return Control::Comonad::Cokleisli<W, A, C>{
            [k, f = std::move(f)](const App<W, A>& w) { return f(k.runCokleisli(w)).runCokleisli(w); }};
    }
};

template <Control::Comonad::Comonad W>
struct CategoryInstance<Control::Comonad::CokleisliF<W>> {
    template <class A>
    static Control::Comonad::Cokleisli<W, A, A> id() {
        return {[](const App<W, A>& w) { return A(Control::Comonad::ComonadInstance<W>::extract(w)); }};
    }
    // f . g: g at every position, then f over the results.
    template <class A, class B, class C>
    static Control::Comonad::Cokleisli<W, A, C> compose(Control::Comonad::Cokleisli<W, B, C> f, Control::Comonad::Cokleisli<W, A, B> g) {
        using CW = Control::Comonad::ComonadInstance<W>;
        if constexpr (std::is_same_v<decltype(CW::extend(g.runCokleisli, std::declval<const App<W, A>&>())), App<W, B>> &&
                      std::is_same_v<decltype(CW::extend(f.runCokleisli, std::declval<const App<W, B>&>())), App<W, C>>) {
            auto stages = std::make_shared<const std::pair<Control::Comonad::Cokleisli<W, B, C>, Control::Comonad::Cokleisli<W, A, B>>>(
                std::move(f), std::move(g));
            return {[stages](const App<W, A>& w) {
                        return Stack::deep([&] { return stages->first.runCokleisli(extendAll(stages->second, w)); });
                    },
                    [stages](const App<W, A>& w) {
                        return Stack::deep([&] { return extendAll(stages->first, extendAll(stages->second, w)); });
                    }};
        } else {
            return {[f = std::move(f), g = std::move(g)](const App<W, A>& w) { return f.runCokleisli(CW::extend(g.runCokleisli, w)); }};
        }
    }

private:
    template <class A, class B>
    static App<W, B> extendAll(const Control::Comonad::Cokleisli<W, A, B>& k, const App<W, A>& w) {
        if (k.extendStages) return k.extendStages(w);
        return Control::Comonad::ComonadInstance<W>::extend(k.runCokleisli, w);
    }
};
template <Control::Comonad::Comonad W>
struct ArrowInstance<Control::Comonad::CokleisliF<W>> : ArrowDefaults<Control::Comonad::CokleisliF<W>> {
    template <class A, class Fn>
    static auto arr(Fn f) {
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return Control::Comonad::Cokleisli<W, A, B>{
            [f = std::move(f)](const App<W, A>& w) { return f(Control::Comonad::ComonadInstance<W>::extract(w)); }};
    }
    template <class D, class A, class B>
    static Control::Comonad::Cokleisli<W, std::pair<A, D>, std::pair<B, D>> first(Control::Comonad::Cokleisli<W, A, B> f) {
        return split(std::move(f), CategoryInstance<Control::Comonad::CokleisliF<W>>::template id<D>());
    }
    template <class D, class A, class B>
    static Control::Comonad::Cokleisli<W, std::pair<D, A>, std::pair<D, B>> second(Control::Comonad::Cokleisli<W, A, B> f) {
        return split(CategoryInstance<Control::Comonad::CokleisliF<W>>::template id<D>(), std::move(f));
    }
    // f on the first halves, g on the second halves of the same structure of pairs.
    template <class A, class B, class C, class D>
    static Control::Comonad::Cokleisli<W, std::pair<A, C>, std::pair<B, D>> split(Control::Comonad::Cokleisli<W, A, B> f,
                                                                                    Control::Comonad::Cokleisli<W, C, D> g) {
        return {[f = std::move(f), g = std::move(g)](const App<W, std::pair<A, C>>& w) {
            return std::pair<B, D>(f.runCokleisli(FunctorInstance<W>::fmap([](const std::pair<A, C>& p) { return p.first; }, w)),
                                   g.runCokleisli(FunctorInstance<W>::fmap([](const std::pair<A, C>& p) { return p.second; }, w)));
        }};
    }
};
template <Control::Comonad::Comonad W>
struct ArrowApplyInstance<Control::Comonad::CokleisliF<W>> {
    // The arrow at the focus, applied to the structure of second halves.
    template <class B, class C>
    static auto app() {
        using P = std::pair<Control::Comonad::Cokleisli<W, B, C>, B>;
        return Control::Comonad::Cokleisli<W, P, C>{[](const App<W, P>& w) {
            const P& focus = Control::Comonad::ComonadInstance<W>::extract(w);
            return focus.first.runCokleisli(FunctorInstance<W>::fmap([](const P& p) { return p.second; }, w));
        }};
    }
};
template <Control::Comonad::Comonad W>
    requires Control::Comonad::onePosition<W>
struct ArrowLoopInstance<Control::Comonad::CokleisliF<W>> {
    template <class B, class C, class X>
    static Control::Comonad::Cokleisli<W, B, C> loop(Control::Comonad::Cokleisli<W, std::pair<B, Lazy<X>>, std::pair<C, Lazy<X>>> f) {
        return {[f = std::move(f)](const App<W, B>& w) {
            auto knot = std::make_shared<std::optional<Lazy<X>>>();
            Lazy<X> fed([knot]() -> X {
                if (!*knot) throw NonTermination();
                return (**knot).force();
            });
            std::pair<C, Lazy<X>> out =
                f.runCokleisli(FunctorInstance<W>::fmap([fed](const B& b) { return std::pair<B, Lazy<X>>(b, fed); }, w));
            *knot = std::move(out.second);
            return std::move(out.first);
        }};
    }
};
namespace detail {
// One position of a looped arrow's fixed point: the structure of functions seen from it (sub),
// and, while it is about to run, that structure's positions seen from it (view), whose focus is
// itself. value is its result: f at this position, given the fed-back values of view.
template <class W, class Fn, class Out, class X>
struct CokleisliLoopSlot {
    using Ptr = std::shared_ptr<CokleisliLoopSlot>;
    // The fed-back value of a position: its slot until the slot's result is known, then only
    // that result's second component, so that a result holding the value it was fed does not
    // keep its own slot alive through it.
    struct Fed {
        std::mutex m;
        Ptr slot;
        std::optional<Lazy<X>> known;
    };

    explicit CokleisliLoopSlot(App<W, Fn> s) : sub(std::move(s)) {}
    App<W, Fn> sub;
    std::optional<App<W, Ptr>> view;
    std::optional<Lazy<Out>> value;
    std::weak_ptr<Fed> fed;

    static Lazy<X> fedValue(const Ptr& t) {
        auto c = std::make_shared<Fed>();
        c->slot = t;
        t->fed = c;
        return Lazy<X>([c]() -> X {
            Ptr s;
            {
                std::lock_guard<std::mutex> g(c->m);
                s = c->slot;
            }
            if (s) (void)s->value->force(); // its end fills in known
            std::optional<Lazy<X>> k;
            {
                std::lock_guard<std::mutex> g(c->m);
                k = c->known;
            }
            return k->force();
        });
    }

    static Ptr make(const App<W, Fn>& sub) {
        using CW = Control::Comonad::ComonadInstance<W>;
        auto slot = std::make_shared<CokleisliLoopSlot>(sub);
        // Weak: whoever forces a value holds its slot.
        slot->value.emplace([weak = std::weak_ptr<CokleisliLoopSlot>(slot)]() -> Out {
            const Ptr self = weak.lock();
            Out out = [&]() -> Out {
                if (!self->view) {
                    // Seen from here: a fresh structure of positions, whose focus stands for
                    // this one and runs with that structure as its view.
                    App<W, Ptr> v = CW::extend([](const App<W, Fn>& s) { return make(s); }, self->sub);
                    const Ptr focus = CW::extract(v);
                    focus->view = std::move(v);
                    return focus->value->force();
                }
                const App<W, Ptr> v = std::move(*self->view);
                self->view.reset();
                return CW::extract(self->sub)(FunctorInstance<W>::fmap([](const Ptr& t) { return fedValue(t); }, v));
            }();
            if (auto c = self->fed.lock()) {
                std::lock_guard<std::mutex> g(c->m);
                c->known = out.second;
                c->slot.reset();
            }
            return out;
        });
        return slot;
    }
};
} // namespace detail

template <Control::Comonad::ComonadApply W>
    requires(!Control::Comonad::onePosition<W>)
struct ArrowLoopInstance<Control::Comonad::CokleisliF<W>> {
    template <class B, class C, class X>
    static Control::Comonad::Cokleisli<W, B, C> loop(Control::Comonad::Cokleisli<W, std::pair<B, Lazy<X>>, std::pair<C, Lazy<X>>> f) {
        using Out = std::pair<C, Lazy<X>>;
        using Fed = App<W, Lazy<X>>;
        using Fn = Closure<Out(const Fed&)>;
        using Slot = detail::CokleisliLoopSlot<W, Fn, Out, X>;
        using Pairing = Closure<std::pair<B, Lazy<X>>(const Lazy<X>&)>;
        return {[f = std::move(f)](const App<W, B>& w) {
            // f' wa: f over the input at wa's positions paired, through <@>, with the fed-back values.
            auto ww = Control::Comonad::ComonadInstance<W>::extend(
                [f](const App<W, B>& wa) {
                    return Fn([f, wa](const Fed& fed) {
                        auto pairs = FunctorInstance<W>::fmap([](const B& b) { return Pairing([b](const Lazy<X>& d) { return std::pair<B, Lazy<X>>(b, d); }); }, wa);
                        return f.runCokleisli(Control::Comonad::ComonadApplyInstance<W>::ap(pairs, fed));
                    });
                },
                w);
            const typename Slot::Ptr top = Slot::make(ww);
            return C(top->value->force().first);
        }};
    }
};

template <Control::Comonad::Comonad W>
struct ArrowChoiceInstance<Control::Comonad::CokleisliF<W>> : ArrowChoiceDefaults<Control::Comonad::CokleisliF<W>> {
    template <class D, class X>
    static auto left(X f) {
        return leftApp<D>(std::move(f));
    }
};

} // namespace qz
