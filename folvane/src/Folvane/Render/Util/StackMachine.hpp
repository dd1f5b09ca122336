#pragma once
// A renderer step over a stack of styles (StackMachine), and two ready renderers that call a
// text function, a push function and a pop function as they walk a laid-out stream.
//
// A step is an immutable value: running it on a style stack gives (result, output, new stack);
// the stack passes by value, so a step never changes a stack its caller still holds. Combined
// steps append their outputs left to right with the output's Monoid. A step is a graph of
// immutable parts that one loop runs over an explicit stack of continuations, gathering the
// output in one value from the left (appends are associative: the same value as the nested
// appends of the stepping rule) and keeping the styles in one stack whose top is pushed and
// popped in place. So a chain of a great many steps, nested either way or made by recursion
// in a bound function, runs in constant C++ stack, and dropping one is a loop too.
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
#include "qz/Rc.hpp"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Folvane::Render::Util::StackMachine {

using Internal::SimpleDocStream;
using Internal::StrictText;

// The styles, top first: element 0, front() and the first one iterated are the top. They are
// kept bottom first underneath, so pushing or popping the top leaves the others in place.
template <class S>
class Styles {
public:
    using value_type = S;
    using size_type = std::size_t;
    using reference = const S&;
    using const_reference = const S&;
    using const_iterator = typename std::vector<S>::const_reverse_iterator;
    using iterator = const_iterator;

    Styles() = default;
    // Given top first.
    Styles(std::initializer_list<S> topFirst) : v_(topFirst.begin(), topFirst.end()) { reverseAll(); }
    template <std::input_iterator It>
    Styles(It first, It last) : v_(first, last) {
        reverseAll();
    }

    bool empty() const noexcept { return v_.empty(); }
    size_type size() const noexcept { return v_.size(); }
    const S& front() const { return v_.back(); }
    const S& operator[](size_type i) const { return v_[v_.size() - 1 - i]; }
    const_iterator begin() const noexcept { return v_.rbegin(); }
    const_iterator end() const noexcept { return v_.rend(); }
    const_iterator cbegin() const noexcept { return v_.rbegin(); }
    const_iterator cend() const noexcept { return v_.rend(); }

    void push_front(S x) { v_.push_back(std::move(x)); }
    // The top, taken off.
    S takeFront() {
        S x = std::move(v_.back());
        v_.pop_back();
        return x;
    }
    void pop_front() { v_.pop_back(); }

    friend bool operator==(const Styles& a, const Styles& b) { return a.v_ == b.v_; }

private:
    void reverseAll() {
        for (std::size_t i = 0, j = v_.size(); i + 1 < j; ++i, --j) std::swap(v_[i], v_[j - 1]);
    }
    std::vector<S> v_; // bottom first
};

template <class W, class S, class A>
struct StackMachine;

namespace detail {
template <class W, class S, class A>
using Out = std::tuple<A, W, Styles<S>>;

template <class W, class S>
struct Machine;

template <class W, class S>
struct MachineStep : RcObject {
    MachineStep() = default;
    MachineStep(const MachineStep&) = delete;
    MachineStep& operator=(const MachineStep&) = delete;
    virtual ~MachineStep() = default;
    // Runs on m's styles, appending its output to m's; the value goes to dest (the address of a
    // std::optional of the step's result type). A step made of others pushes a continuation and
    // calls the next.
    virtual void start(Machine<W, S>& m, void* dest, const Rc<MachineStep>& self) const = 0;
    static void rcDestroy(MachineStep* p) noexcept {
        Internal::detail::destroyLater(p, [](void* q) { delete static_cast<MachineStep*>(q); });
    }
};

template <class W, class S>
struct MachineFrame {
    virtual ~MachineFrame() = default;
    // The step this continuation waited for has ended.
    virtual void resume(Machine<W, S>& m) = 0;
};

template <class W, class S>
struct Machine {
    explicit Machine(Styles<S> s) : styles(std::move(s)) {}
    Styles<S> styles;
    std::optional<W> out;
    std::vector<std::unique_ptr<MachineFrame<W, S>>> frames;
    Rc<MachineStep<W, S>> next;
    void* nextDest = nullptr;

    void write(W w) {
        if (!out) {
            out.emplace(std::move(w));
        } else {
            // A second output comes only from a step that combines two, which needs a Monoid.
            if constexpr (Monoid<W>) mappendInto(*out, std::move(w));
        }
    }
    W output() {
        if constexpr (Monoid<W>) {
            if (!out) return mempty<W>();
        }
        return std::move(*out);
    }
    void call(const Rc<MachineStep<W, S>>& p, void* dest) {
        if (!p) throw std::bad_function_call();
        next = p;
        nextDest = dest;
    }
    void loop() {
        for (;;) {
            if (next) {
                const Rc<MachineStep<W, S>> p = std::move(next);
                p->start(*this, nextDest, p);
                continue;
            }
            if (frames.empty()) return;
            std::unique_ptr<MachineFrame<W, S>> f = std::move(frames.back());
            frames.pop_back();
            f->resume(*this);
        }
    }
};

template <class A>
void deliver(void* dest, A&& a) {
    static_cast<std::optional<std::decay_t<A>>*>(dest)->emplace(std::forward<A>(a));
}

template <class W, class S, class A>
Out<W, S, A> runMachine(const Rc<MachineStep<W, S>>& p, Styles<S> s) {
    Machine<W, S> m(std::move(s));
    std::optional<A> x;
    m.call(p, &x);
    m.loop();
    W w = m.output();
    return Out<W, S, A>(std::move(*x), std::move(w), std::move(m.styles));
}

// The caller's function from the stack to (result, output, new stack).
template <class W, class S, class A, class F>
struct FnStep final : MachineStep<W, S> {
    explicit FnStep(F fn) : f(std::move(fn)) {}
    mutable F f;
    void start(Machine<W, S>& m, void* dest, const Rc<MachineStep<W, S>>&) const override {
        Out<W, S, A> o = f(std::move(m.styles));
        m.styles = std::move(std::get<2>(o));
        m.write(std::move(std::get<1>(o)));
        deliver(dest, std::move(std::get<0>(o)));
    }
};
// The empty output of pure, pushStyle and the others is left out of the appends (it is the
// identity).
template <class W, class S, class A>
struct PureStep final : MachineStep<W, S> {
    explicit PureStep(A a) : x(std::move(a)) {}
    A x;
    void start(Machine<W, S>&, void* dest, const Rc<MachineStep<W, S>>&) const override { deliver(dest, A(x)); }
};
template <class W, class S>
struct PushStep final : MachineStep<W, S> {
    explicit PushStep(S s) : x(std::move(s)) {}
    S x;
    void start(Machine<W, S>& m, void* dest, const Rc<MachineStep<W, S>>&) const override {
        m.styles.push_front(x);
        deliver(dest, Unit{});
    }
};
template <class W, class S>
struct PopStep final : MachineStep<W, S> {
    void start(Machine<W, S>& m, void* dest, const Rc<MachineStep<W, S>>&) const override {
        if (m.styles.empty()) Panic::panicPoppedEmpty();
        deliver(dest, m.styles.takeFront());
    }
};
template <class W, class S>
struct PeekStep final : MachineStep<W, S> {
    void start(Machine<W, S>& m, void* dest, const Rc<MachineStep<W, S>>&) const override {
        if (m.styles.empty()) Panic::panicPeekedEmpty();
        deliver(dest, S(m.styles.front()));
    }
};
template <class W, class S>
struct WriteStep final : MachineStep<W, S> {
    explicit WriteStep(W o) : w(std::move(o)) {}
    W w;
    void start(Machine<W, S>& m, void* dest, const Rc<MachineStep<W, S>>&) const override {
        m.write(W(w));
        deliver(dest, Unit{});
    }
};

// A continuation that keeps its step alive and waits for a value of type X.
template <class W, class S, class Step, class X>
struct Waiting : MachineFrame<W, S> {
    Waiting(const Rc<MachineStep<W, S>>& s, void* d) : self(s), dest(d) {}
    Rc<MachineStep<W, S>> self;
    void* dest;
    std::optional<X> slot;
    const Step& step() const { return static_cast<const Step&>(*self); }
};
template <class W, class S, class Frame>
void await(Machine<W, S>& m, std::unique_ptr<Frame> f, const Rc<MachineStep<W, S>>& p) {
    void* slot = &f->slot;
    m.frames.push_back(std::move(f));
    m.call(p, slot);
}

template <class W, class S, class A, class B, class F>
struct FmapStep final : MachineStep<W, S> {
    FmapStep(F fn, Rc<MachineStep<W, S>> q) : f(std::move(fn)), p(std::move(q)) {}
    mutable F f;
    Rc<MachineStep<W, S>> p;
    struct Frame final : Waiting<W, S, FmapStep, A> {
        using Waiting<W, S, FmapStep, A>::Waiting;
        void resume(Machine<W, S>&) override { deliver(this->dest, B(this->step().f(std::move(*this->slot)))); }
    };
    void start(Machine<W, S>& m, void* dest, const Rc<MachineStep<W, S>>& self) const override {
        await(m, std::make_unique<Frame>(self, dest), p);
    }
};
// <$: x with m's output and stack.
template <class W, class S, class A, class B>
struct ReplaceStep final : MachineStep<W, S> {
    ReplaceStep(B b, Rc<MachineStep<W, S>> q) : x(std::move(b)), p(std::move(q)) {}
    B x;
    Rc<MachineStep<W, S>> p;
    struct Frame final : Waiting<W, S, ReplaceStep, A> {
        using Waiting<W, S, ReplaceStep, A>::Waiting;
        void resume(Machine<W, S>&) override { deliver(this->dest, B(this->step().x)); }
    };
    void start(Machine<W, S>& m, void* dest, const Rc<MachineStep<W, S>>& self) const override {
        await(m, std::make_unique<Frame>(self, dest), p);
    }
};
template <class W, class S, class A, class B, class C, class F>
struct LiftA2Step final : MachineStep<W, S> {
    LiftA2Step(F fn, Rc<MachineStep<W, S>> x, Rc<MachineStep<W, S>> y) : f(std::move(fn)), p(std::move(x)), q(std::move(y)) {}
    mutable F f;
    Rc<MachineStep<W, S>> p, q;
    struct Second;
    struct First final : Waiting<W, S, LiftA2Step, A> {
        using Waiting<W, S, LiftA2Step, A>::Waiting;
        void resume(Machine<W, S>& m) override {
            auto g = std::make_unique<Second>(this->self, this->dest);
            g->a = std::move(this->slot);
            await(m, std::move(g), this->step().q);
        }
    };
    struct Second final : Waiting<W, S, LiftA2Step, B> {
        using Waiting<W, S, LiftA2Step, B>::Waiting;
        std::optional<A> a;
        void resume(Machine<W, S>&) override { deliver(this->dest, C(this->step().f(std::move(*a), std::move(*this->slot)))); }
    };
    void start(Machine<W, S>& m, void* dest, const Rc<MachineStep<W, S>>& self) const override {
        await(m, std::make_unique<First>(self, dest), p);
    }
};
// p, then q in p's place: its value is the whole step's.
template <class W, class S, class A>
struct ThenStep final : MachineStep<W, S> {
    ThenStep(Rc<MachineStep<W, S>> x, Rc<MachineStep<W, S>> y) : p(std::move(x)), q(std::move(y)) {}
    Rc<MachineStep<W, S>> p, q;
    struct Frame final : Waiting<W, S, ThenStep, A> {
        using Waiting<W, S, ThenStep, A>::Waiting;
        void resume(Machine<W, S>& m) override { m.call(this->step().q, this->dest); }
    };
    void start(Machine<W, S>& m, void* dest, const Rc<MachineStep<W, S>>& self) const override {
        await(m, std::make_unique<Frame>(self, dest), p);
    }
};
// p, then the step k gives for its value, in p's place.
template <class W, class S, class A, class K>
struct BindStep final : MachineStep<W, S> {
    BindStep(Rc<MachineStep<W, S>> x, K kf) : p(std::move(x)), k(std::move(kf)) {}
    Rc<MachineStep<W, S>> p;
    mutable K k;
    struct Frame final : Waiting<W, S, BindStep, A> {
        using Waiting<W, S, BindStep, A>::Waiting;
        void resume(Machine<W, S>& m) override {
            auto q = this->step().k(std::move(*this->slot));
            m.call(q.run.step(), this->dest);
        }
    };
    void start(Machine<W, S>& m, void* dest, const Rc<MachineStep<W, S>>& self) const override {
        await(m, std::make_unique<Frame>(self, dest), p);
    }
};

template <class W, class S, class Step, class... X>
Rc<MachineStep<W, S>> stepOf(X&&... x) {
    return Rc<MachineStep<W, S>>(Rc<Step>::make(std::forward<X>(x)...));
}

// The run field: the function from the style stack to (result, output, new stack).
template <class W, class S, class A>
class MachineFn {
public:
    MachineFn() noexcept = default;
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, MachineFn> && std::is_invocable_v<std::decay_t<F>&, Styles<S>> &&
                 std::is_convertible_v<std::invoke_result_t<std::decay_t<F>&, Styles<S>>, Out<W, S, A>>)
    MachineFn(F&& f) : step_(stepOf<W, S, FnStep<W, S, A, std::decay_t<F>>>(std::forward<F>(f))) {}
    explicit MachineFn(Rc<MachineStep<W, S>> s) noexcept : step_(std::move(s)) {}

    Out<W, S, A> operator()(Styles<S> s) const { return runMachine<W, S, A>(step_, std::move(s)); }
    explicit operator bool() const noexcept { return static_cast<bool>(step_); }
    const Rc<MachineStep<W, S>>& step() const noexcept { return step_; }

private:
    Rc<MachineStep<W, S>> step_;
};

template <class Q>
struct MachineValue;
template <class W, class S, class B>
struct MachineValue<StackMachine<W, S, B>> {
    using type = B;
};
} // namespace detail

template <class W, class S, class A>
struct StackMachine {
    detail::MachineFn<W, S, A> run;
};

template <class W, class S>
struct StackMachineM;

template <class W, class S>
StackMachine<W, S, Unit> pushStyle(S x)
    requires Monoid<W>
{
    return {detail::MachineFn<W, S, Unit>(detail::stepOf<W, S, detail::PushStep<W, S>>(std::move(x)))};
}
template <class W, class S>
StackMachine<W, S, S> unsafePopStyle()
    requires Monoid<W>
{
    return {detail::MachineFn<W, S, S>(detail::stepOf<W, S, detail::PopStep<W, S>>())};
}
template <class W, class S>
StackMachine<W, S, S> unsafePeekStyle()
    requires Monoid<W>
{
    return {detail::MachineFn<W, S, S>(detail::stepOf<W, S, detail::PeekStep<W, S>>())};
}
template <class S, class W>
StackMachine<W, S, Unit> writeOutput(W w) {
    return {detail::MachineFn<W, S, Unit>(detail::stepOf<W, S, detail::WriteStep<W, S>>(std::move(w)))};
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
        return StackMachine<W, S, B>{detail::MachineFn<W, S, B>(detail::stepOf<W, S, detail::FmapStep<W, S, A, B, F>>(std::move(f), m.run.step()))};
    }
    template <class B, class A>
    static StackMachine<W, S, std::decay_t<B>> replace(B&& x, StackMachine<W, S, A> m) {
        using V = std::decay_t<B>;
        return {detail::MachineFn<W, S, V>(detail::stepOf<W, S, detail::ReplaceStep<W, S, A, V>>(V(std::forward<B>(x)), m.run.step()))};
    }
    template <class A>
    static StackMachine<W, S, std::decay_t<A>> pure(A&& x)
        requires Monoid<W>
    {
        using V = std::decay_t<A>;
        return {detail::MachineFn<W, S, V>(detail::stepOf<W, S, detail::PureStep<W, S, V>>(V(std::forward<A>(x))))};
    }
    template <class A, class K>
        requires Monoid<W>
    static auto bind(StackMachine<W, S, A> m, K k) -> std::invoke_result_t<K&, A> {
        using R = std::invoke_result_t<K&, A>;
        using B = typename detail::MachineValue<R>::type;
        return R{detail::MachineFn<W, S, B>(detail::stepOf<W, S, detail::BindStep<W, S, A, K>>(m.run.step(), std::move(k)))};
    }
    template <class F, class A, class B>
        requires Monoid<W>
    static auto liftA2(F f, StackMachine<W, S, A> m1, StackMachine<W, S, B> m2) {
        using C = std::decay_t<std::invoke_result_t<F&, A, B>>;
        return StackMachine<W, S, C>{
            detail::MachineFn<W, S, C>(detail::stepOf<W, S, detail::LiftA2Step<W, S, A, B, C, F>>(std::move(f), m1.run.step(), m2.run.step()))};
    }
    template <class FF, class A>
        requires Monoid<W>
    static auto ap(StackMachine<W, S, FF> mf, StackMachine<W, S, A> mx) {
        return liftA2([](FF g, A a) { return g(std::move(a)); }, std::move(mf), std::move(mx));
    }
    template <class A, class B>
        requires Monoid<W>
    static StackMachine<W, S, B> then_(StackMachine<W, S, A> m1, StackMachine<W, S, B> m2) {
        return {detail::MachineFn<W, S, B>(detail::stepOf<W, S, detail::ThenStep<W, S, A>>(m1.run.step(), m2.run.step()))};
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
    template <class B, class X>
    static auto replace(B&& b, X&& x) {
        return qz::Folvane::Render::Util::StackMachine::StackMachineM<W, S>::replace(std::forward<B>(b), std::forward<X>(x));
    }
};
