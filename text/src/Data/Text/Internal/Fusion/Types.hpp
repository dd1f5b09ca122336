#pragma once
// The stream protocol that text operations are written in: a step function, an initial
// state of the producer's own type and a size hint. A step is Done, Skip (new state) or
// Yield (element, new state).
//
// Streams are templates over their state and step function so that a pipeline of
// combinators inlines into one loop; `erase` gives a uniform type where one is needed at an
// API boundary. A step function takes its state by value and is a pure function of it:
// consumers move the state in when they will not use it again, so states that hold handles
// (lazy text) are stepped without reference-count traffic, and a state can still be stepped
// any number of times by passing a copy.
#include "Data/Text/Internal/Fusion/Size.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <concepts>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <variant>

namespace qz::Data::Text::Internal::Fusion::Types {

using qz::Char;
using Size::Between;
using Size::Unknown;
using SizeHint = Size::Size;

enum class StepTag : unsigned char { Done, Skip, Yield };

// Tags from which a Step of any state and element type is built.
struct DoneT {};
inline constexpr DoneT Done{};
template <class S>
struct SkipT {
    S s;
};
template <class A, class S>
struct YieldT {
    A a;
    S s;
};
template <class S>
SkipT<std::decay_t<S>> Skip(S&& s) {
    return {std::forward<S>(s)};
}
template <class A, class S>
YieldT<std::decay_t<A>, std::decay_t<S>> Yield(A&& a, S&& s) {
    return {std::forward<A>(a), std::forward<S>(s)};
}

template <class S, class A>
class Step {
public:
    using state_type = S;
    using elem_type = A;

    Step(DoneT) noexcept : tag_(StepTag::Done) {}
    template <class S2>
        requires std::constructible_from<S, S2&&>
    Step(SkipT<S2>&& k) : tag_(StepTag::Skip) {
        ::new (static_cast<void*>(&s_)) S(std::move(k.s));
    }
    template <class A2, class S2>
        requires std::constructible_from<S, S2&&> && std::constructible_from<A, A2&&>
    Step(YieldT<A2, S2>&& y) : tag_(StepTag::Yield) {
        ::new (static_cast<void*>(&s_)) S(std::move(y.s));
        ::new (static_cast<void*>(&a_)) A(std::move(y.a));
    }

    Step(const Step& o)
        requires(std::is_trivially_copy_constructible_v<S> && std::is_trivially_copy_constructible_v<A>)
    = default;
    Step(const Step& o) : tag_(o.tag_) {
        if (tag_ != StepTag::Done) ::new (static_cast<void*>(&s_)) S(o.s_);
        if (tag_ == StepTag::Yield) ::new (static_cast<void*>(&a_)) A(o.a_);
    }
    Step(Step&& o)
        requires(std::is_trivially_move_constructible_v<S> && std::is_trivially_move_constructible_v<A>)
    = default;
    Step(Step&& o) noexcept(std::is_nothrow_move_constructible_v<S> && std::is_nothrow_move_constructible_v<A>)
        : tag_(o.tag_) {
        if (tag_ != StepTag::Done) ::new (static_cast<void*>(&s_)) S(std::move(o.s_));
        if (tag_ == StepTag::Yield) ::new (static_cast<void*>(&a_)) A(std::move(o.a_));
    }
    Step& operator=(const Step& o)
        requires(std::is_trivially_copy_constructible_v<S> && std::is_trivially_copy_constructible_v<A> &&
                 std::is_trivially_copy_assignable_v<S> && std::is_trivially_copy_assignable_v<A> &&
                 std::is_trivially_destructible_v<S> && std::is_trivially_destructible_v<A>)
    = default;
    Step& operator=(const Step& o) {
        if (this != &o) {
            Step tmp(o);
            this->~Step();
            ::new (static_cast<void*>(this)) Step(std::move(tmp));
        }
        return *this;
    }
    Step& operator=(Step&& o)
        requires(std::is_trivially_move_constructible_v<S> && std::is_trivially_move_constructible_v<A> &&
                 std::is_trivially_move_assignable_v<S> && std::is_trivially_move_assignable_v<A> &&
                 std::is_trivially_destructible_v<S> && std::is_trivially_destructible_v<A>)
    = default;
    Step& operator=(Step&& o) noexcept(std::is_nothrow_move_constructible_v<S> &&
                                       std::is_nothrow_move_constructible_v<A>) {
        if (this != &o) {
            this->~Step();
            ::new (static_cast<void*>(this)) Step(std::move(o));
        }
        return *this;
    }
    ~Step()
        requires(std::is_trivially_destructible_v<S> && std::is_trivially_destructible_v<A>)
    = default;
    ~Step() {
        if (tag_ != StepTag::Done) s_.~S();
        if (tag_ == StepTag::Yield) a_.~A();
    }

    StepTag tag() const noexcept { return tag_; }
    bool isDone() const noexcept { return tag_ == StepTag::Done; }
    bool isSkip() const noexcept { return tag_ == StepTag::Skip; }
    bool isYield() const noexcept { return tag_ == StepTag::Yield; }
    // The new state of a Skip or Yield.
    S& state() noexcept { return s_; }
    const S& state() const noexcept { return s_; }
    // The element of a Yield.
    A& elem() noexcept { return a_; }
    const A& elem() const noexcept { return a_; }

private:
    StepTag tag_;
    union {
        S s_;
    };
    union {
        A a_;
    };
};

// States and elements with a cheap empty value (ints, pairs, handles) are held as plain
// members, which lets the compiler keep a step in registers through a whole pipeline.
template <class S, class A>
    requires(std::is_nothrow_default_constructible_v<S> && std::is_nothrow_default_constructible_v<A>)
class Step<S, A> {
public:
    using state_type = S;
    using elem_type = A;

    Step(DoneT) noexcept : tag_(StepTag::Done), s_(), a_() {}
    template <class S2>
        requires std::constructible_from<S, S2&&>
    Step(SkipT<S2>&& k) : tag_(StepTag::Skip), s_(std::move(k.s)), a_() {}
    template <class A2, class S2>
        requires std::constructible_from<S, S2&&> && std::constructible_from<A, A2&&>
    Step(YieldT<A2, S2>&& y) : tag_(StepTag::Yield), s_(std::move(y.s)), a_(std::move(y.a)) {}

    StepTag tag() const noexcept { return tag_; }
    bool isDone() const noexcept { return tag_ == StepTag::Done; }
    bool isSkip() const noexcept { return tag_ == StepTag::Skip; }
    bool isYield() const noexcept { return tag_ == StepTag::Yield; }
    S& state() noexcept { return s_; }
    const S& state() const noexcept { return s_; }
    A& elem() noexcept { return a_; }
    const A& elem() const noexcept { return a_; }

private:
    StepTag tag_;
    S s_;
    A a_;
};

// A stream of A: the step function, the initial state and the size hint.
template <class A, class S, class F>
struct Stream {
    using elem_type = A;
    using state_type = S;
    using next_type = F;
    F next;
    S s0;
    SizeHint size;
};

template <class A, class S, class F>
Stream<A, std::decay_t<S>, std::decay_t<F>> makeStream(F&& next, S&& s0, SizeHint size) {
    return {std::forward<F>(next), std::forward<S>(s0), size};
}

template <class T>
struct IsStreamType : std::false_type {};
template <class A, class S, class F>
struct IsStreamType<Stream<A, S, F>> : std::true_type {};

// Any stream, and a stream of a given element type.
template <class T>
concept AnyStreamT = IsStreamType<std::remove_cvref_t<T>>::value;
template <class T, class A>
concept StreamOf = AnyStreamT<T> && std::same_as<typename std::remove_cvref_t<T>::elem_type, A>;

template <AnyStreamT Str>
using ElemOf = typename std::remove_cvref_t<Str>::elem_type;
template <AnyStreamT Str>
using StateOf = typename std::remove_cvref_t<Str>::state_type;
template <AnyStreamT Str>
using StepOf = Step<StateOf<Str>, ElemOf<Str>>;

// Shared state records; every field is evaluated when the record is built.

// Scanning: Scan1 holds the initial value not yet emitted, Scan2 the running accumulator.
template <class S>
struct Scan1 {
    Char c;
    S s;
};
template <class S>
struct Scan2 {
    Char c;
    S s;
};
template <class S>
using Scan = std::variant<Scan1<S>, Scan2<S>>;

// A strict pair (`:*:`).
template <class A, class B>
struct PairS {
    A first;
    B second;
    friend bool operator==(const PairS&, const PairS&) = default;
};
template <class A, class B>
PairS(A, B) -> PairS<A, B>;

// Re-streaming a character stream as bytes: the inner state and 0 to 3 pending bytes,
// emitted in field order before the inner stream is stepped again.
template <class S>
struct RS0 {
    S s;
};
template <class S>
struct RS1 {
    S s;
    Word8 b1;
};
template <class S>
struct RS2 {
    S s;
    Word8 b1, b2;
};
template <class S>
struct RS3 {
    S s;
    Word8 b1, b2, b3;
};
template <class S>
using RS = std::variant<RS0<S>, RS1<S>, RS2<S>, RS3<S>>;

// Case conversion: the inner state and the pending output characters, packed as 21-bit
// fields with the next one lowest (0: none pending).
template <class S>
struct CC {
    S s;
    Int64 pending;
};

namespace detail {
template <class A>
struct EmptyNext {
    Step<Unit, A> operator()(Unit) const noexcept { return Done; }
};
} // namespace detail

// The stream that yields nothing, with hint Between 0 0.
template <class A>
Stream<A, Unit, detail::EmptyNext<A>> empty() {
    return {detail::EmptyNext<A>{}, Unit{}, Between{0, 0}};
}

// Element-wise equality; the hints are ignored and skips never count as elements.
template <AnyStreamT S1, AnyStreamT S2>
    requires std::equality_comparable_with<ElemOf<S1>, ElemOf<S2>>
bool eq(const S1& a, const S2& b) {
    auto x1 = a.next(a.s0);
    auto x2 = b.next(b.s0);
    for (;;) {
        if (x1.isSkip()) {
            x1 = a.next(std::move(x1.state()));
        } else if (x1.isDone() && x2.isDone()) {
            return true;
        } else if (x2.isSkip()) {
            x2 = b.next(std::move(x2.state()));
        } else if (x1.isDone() || x2.isDone()) {
            return false;
        } else {
            if (!(x1.elem() == x2.elem())) return false;
            x1 = a.next(std::move(x1.state()));
            x2 = b.next(std::move(x2.state()));
        }
    }
}

// Lexicographic comparison: a proper prefix compares less.
template <AnyStreamT S1, AnyStreamT S2>
Ordering cmp(const S1& a, const S2& b) {
    auto x1 = a.next(a.s0);
    auto x2 = b.next(b.s0);
    for (;;) {
        if (x1.isSkip()) {
            x1 = a.next(std::move(x1.state()));
        } else if (x1.isDone() && x2.isDone()) {
            return EQ;
        } else if (x2.isSkip()) {
            x2 = b.next(std::move(x2.state()));
        } else if (x1.isDone()) {
            return LT;
        } else if (x2.isDone()) {
            return GT;
        } else {
            Ordering o = qz::compare(x1.elem(), x2.elem());
            if (o != EQ) return o;
            x1 = a.next(std::move(x1.state()));
            x2 = b.next(std::move(x2.state()));
        }
    }
}

template <class A, class S1, class F1, class S2, class F2>
    requires std::equality_comparable<A>
bool operator==(const Stream<A, S1, F1>& a, const Stream<A, S2, F2>& b) {
    return eq(a, b);
}
template <class A, class S1, class F1, class S2, class F2>
    requires std::three_way_comparable<A>
std::strong_ordering operator<=>(const Stream<A, S1, F1>& a, const Stream<A, S2, F2>& b) {
    return toStrongOrdering(cmp(a, b));
}

// Type erasure for API boundaries: every stream of A becomes one type. Each step of an
// erased stream allocates its new state, so pipelines are written over the typed streams
// and erased only where they are stored or passed across a library boundary.
class ErasedState {
public:
    ErasedState() = default;
    template <class S>
    static ErasedState of(S s) {
        ErasedState e;
        e.p_ = std::make_shared<const Holder<S>>(std::move(s));
        return e;
    }
    template <class S>
    const S& get() const noexcept {
        return static_cast<const Holder<S>&>(*p_).s;
    }

private:
    struct Base {
        virtual ~Base() = default;
    };
    template <class S>
    struct Holder final : Base {
        explicit Holder(S v) : s(std::move(v)) {}
        S s;
    };
    std::shared_ptr<const Base> p_;
};

template <class A>
using ErasedNext = std::function<Step<ErasedState, A>(ErasedState)>;
template <class A>
using ErasedStream = Stream<A, ErasedState, ErasedNext<A>>;

template <AnyStreamT Str>
ErasedStream<ElemOf<Str>> erase(Str s) {
    using A = ElemOf<Str>;
    using S = StateOf<Str>;
    if constexpr (std::is_same_v<std::remove_cvref_t<Str>, ErasedStream<A>>) {
        return s;
    } else {
        auto f = std::make_shared<const typename std::remove_cvref_t<Str>::next_type>(std::move(s.next));
        ErasedNext<A> next = [f](ErasedState st) -> Step<ErasedState, A> {
            auto r = (*f)(st.template get<S>());
            switch (r.tag()) {
            case StepTag::Done: return Done;
            case StepTag::Skip: return Skip(ErasedState::of<S>(std::move(r.state())));
            case StepTag::Yield: break;
            }
            return Yield(std::move(r.elem()), ErasedState::of<S>(std::move(r.state())));
        };
        return {std::move(next), ErasedState::of<S>(std::move(s.s0)), s.size};
    }
}

} // namespace qz::Data::Text::Internal::Fusion::Types
