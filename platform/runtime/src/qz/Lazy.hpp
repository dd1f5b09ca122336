#pragma once
// A value computed once, on first demand, by whichever thread asks first; other threads
// asking meanwhile wait. An exception thrown by the computation is kept and rethrown on every
// demand, except an asynchronous one (a kill, a timeout): that interrupts this demand only, and
// the value stays pending for the next. A thread that demands a value it is itself computing gets NonTermination ("<<loop>>")
// instead of a deadlock. Copies share the one computation. A computation that starts when the
// thread's stack runs low (the last of a long chain of values, each forced by the one before)
// continues on a fresh stack (qz/Stack.hpp), so forcing such a chain to its end needs no more of
// the caller's stack than one link does.
#include "qz/Closure.hpp"
#include "qz/Exception.hpp"
#include "qz/Stack.hpp"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>

namespace qz {

// The state machine of a value computed once: Pending -> Running -> Done | Failed, or back
// to Pending when an asynchronous exception interrupts the computation, with
// waiting threads parked on the state word. The computation itself belongs to the owner, who
// passes it to force(); OnceCell keeps it in a std::function, DeferredCell in a virtual
// compute() of the structure that holds it.
template <class T>
class OnceState {
public:
    OnceState() = default;
    explicit OnceState(std::in_place_t, T v) : st_(Done), value_(std::move(v)) {}
    OnceState(const OnceState&) = delete;
    OnceState& operator=(const OnceState&) = delete;

    // The value; the first demand runs run() to compute it, then drop() to release what the
    // computation captured (whether it threw or not), before other threads see the outcome.
    template <class Run, class Drop>
    const T& force(Run&& run, Drop&& drop) {
        if (st_.load(std::memory_order_acquire) == Done) return *value_;
        return slow(run, drop);
    }
    bool isEvaluated() const noexcept { return st_.load(std::memory_order_acquire) == Done; }
    // The computed value, for in-place tear-down by a sole owner; null when not computed.
    T* evaluatedOrNull() noexcept { return isEvaluated() ? &*value_ : nullptr; }

private:
    // Watched: Running, and some thread waits for the outcome (only then is there anyone to wake).
    enum : unsigned char { Pending, Running, Done, Failed, Watched };

    template <class Run, class Drop>
    const T& slow(Run& run, Drop& drop) {
        for (;;) {
            unsigned char cur = st_.load(std::memory_order_acquire);
            if (cur == Done) return *value_;
            if (cur == Failed) std::rethrow_exception(err_);
            if (cur == Pending) {
                if (!st_.compare_exchange_strong(cur, Running, std::memory_order_acq_rel)) continue;
                owner_.store(Stack::origin(), std::memory_order_relaxed);
                unsigned char next = Done;
                try {
                    value_.emplace(Stack::deep(run));
                } catch (const SomeAsyncException&) {
                    // Interrupted, not failed: the computation is kept and the next demand,
                    // here or on a waiting thread, runs it again.
                    if (st_.exchange(Pending, std::memory_order_acq_rel) == Watched) st_.notify_all();
                    throw;
                } catch (...) {
                    err_ = std::current_exception();
                    next = Failed;
                }
                drop();
                if (st_.exchange(next, std::memory_order_acq_rel) == Watched) st_.notify_all();
                if (next == Failed) std::rethrow_exception(err_);
                return *value_;
            }
            // Running: on this thread it can never finish; elsewhere, wait for it.
            if (owner_.load(std::memory_order_relaxed) == Stack::origin()) throw NonTermination();
            if (cur == Running && !st_.compare_exchange_strong(cur, Watched, std::memory_order_acq_rel)) continue;
            st_.wait(Watched, std::memory_order_acquire);
        }
    }

    std::atomic<unsigned char> st_{Pending};
    std::atomic<const void*> owner_{nullptr}; // Stack::origin() of the computing thread
    std::optional<T> value_;
    std::exception_ptr err_;
};

// The shared cell behind Lazy and behind each cell of List: the computation held as a
// std::function, dropped as soon as the value exists.
template <class T>
class OnceCell : public OnceState<T> {
public:
    explicit OnceCell(std::function<T()> f) : thunk_(std::move(f)) {}
    explicit OnceCell(std::in_place_t, T v) : OnceState<T>(std::in_place, std::move(v)) {}

    const T& force() {
        return OnceState<T>::force([this] { return thunk_(); },
                                   [this]() noexcept { std::function<T()> dead = std::move(thunk_); thunk_ = nullptr; });
    }

private:
    std::function<T()> thunk_;
};

// A cell whose computation is the subclass's compute(): a structure that holds its cells
// inline in its nodes needs no std::function beside each (one allocation per node). drop()
// lets go of what the computation captured, once the value exists.
template <class T>
class DeferredCell : public OnceState<T> {
public:
    DeferredCell() = default;
    explicit DeferredCell(T v) : OnceState<T>(std::in_place, std::move(v)) {}
    virtual ~DeferredCell() = default;

    const T& force() {
        return OnceState<T>::force([this] { return compute(); }, [this]() noexcept { drop(); });
    }

protected:
    virtual T compute() { throw NonTermination(); }
    virtual void drop() noexcept {}
};

template <class T>
class Lazy {
public:
    using value_type = T;

    // A deferred value. (Another Lazy is never taken for a computation, so copying one asks
    // nothing of T: a Lazy may sit inside the type it defers.)
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Lazy> && std::is_invocable_r_v<T, F&>)
    explicit Lazy(F f) : s_(std::make_shared<OnceCell<T>>(std::function<T()>(std::move(f)))) {}
    Lazy(const Lazy&) = default;
    Lazy(Lazy&&) noexcept = default;
    Lazy& operator=(const Lazy&) = default;
    Lazy& operator=(Lazy&&) noexcept = default;
    // A pending computation may hold the value before it in a chain as long as the input,
    // whose release would take a frame per link: released as a nested release (qz/Closure.hpp).
    ~Lazy() {
        if (s_) detail::resetNested(s_);
    }
    // An already computed value.
    static Lazy ready(T v) { return Lazy(std::make_shared<OnceCell<T>>(std::in_place, std::move(v))); }
    // The value computed by a cell that lives inside a block kept alive by owner, so that the
    // cells of many values made together share one allocation and one count.
    static Lazy inBlock(std::shared_ptr<void> owner, OnceCell<T>* cell) {
        return Lazy(std::shared_ptr<OnceCell<T>>(std::move(owner), cell));
    }

    // The value; computes it on first demand.
    const T& force() const { return s_->force(); }
    const T& operator*() const { return force(); }
    const T* operator->() const { return &force(); }
    bool isEvaluated() const noexcept { return s_->isEvaluated(); }
    // Both handles share one computation (so one value), told without evaluating it.
    bool sameCell(const Lazy& o) const noexcept { return s_ == o.s_; }
    // The computed value for in-place tear-down by a sole owner; null if not computed or if
    // another handle shares the computation.
    T* stealable() noexcept { return s_ && s_.use_count() == 1 ? s_->evaluatedOrNull() : nullptr; }

private:
    explicit Lazy(std::shared_ptr<OnceCell<T>> s) : s_(std::move(s)) {}
    std::shared_ptr<OnceCell<T>> s_;
};

template <class F>
Lazy(F) -> Lazy<std::invoke_result_t<F&>>;

} // namespace qz
