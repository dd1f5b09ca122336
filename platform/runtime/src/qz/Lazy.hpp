#pragma once
// A value computed once, on first demand, by whichever thread asks first; other threads
// asking meanwhile wait. An exception thrown by the computation is kept and rethrown on every
// demand. A thread that demands a value it is itself computing gets NonTermination ("<<loop>>")
// instead of a deadlock. Copies share the one computation.
#include "qz/Exception.hpp"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>

namespace qz {

template <class T>
class Lazy {
public:
    using value_type = T;

    // A deferred value.
    template <class F>
        requires std::is_invocable_r_v<T, F&>
    explicit Lazy(F f) : s_(std::make_shared<State>(std::function<T()>(std::move(f)))) {}
    // An already computed value.
    static Lazy ready(T v) { return Lazy(std::make_shared<State>(std::move(v))); }

    // The value; computes it on first demand.
    const T& force() const {
        State& s = *s_;
        if (s.st.load(std::memory_order_acquire) == Done) return *s.value;
        return s.slow();
    }
    const T& operator*() const { return force(); }
    const T* operator->() const { return &force(); }
    bool isEvaluated() const noexcept { return s_->st.load(std::memory_order_acquire) == Done; }
    // The computed value for in-place tear-down by a sole owner (see List); null if not computed
    // or if another handle shares the computation.
    T* stealable() noexcept {
        return s_ && s_.use_count() == 1 && isEvaluated() ? &*s_->value : nullptr;
    }

private:
    enum : unsigned char { Pending, Running, Done, Failed };
    struct State {
        explicit State(std::function<T()> f) : thunk(std::move(f)) {}
        explicit State(T v) : st(Done), value(std::move(v)) {}
        const T& slow() {
            for (;;) {
                unsigned char cur = st.load(std::memory_order_acquire);
                if (cur == Done) return *value;
                if (cur == Failed) std::rethrow_exception(err);
                if (cur == Pending) {
                    if (!st.compare_exchange_strong(cur, Running, std::memory_order_acq_rel)) continue;
                    owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
                    unsigned char next = Done;
                    try {
                        value.emplace(thunk());
                    } catch (...) {
                        err = std::current_exception();
                        next = Failed;
                    }
                    // Drop what the computation captured as soon as it is no longer needed.
                    std::function<T()> dead = std::move(thunk);
                    thunk = nullptr;
                    st.store(next, std::memory_order_release);
                    st.notify_all();
                    if (next == Failed) std::rethrow_exception(err);
                    return *value;
                }
                // Running
                if (owner.load(std::memory_order_relaxed) == std::this_thread::get_id()) throw NonTermination();
                st.wait(Running, std::memory_order_acquire);
            }
        }
        std::atomic<unsigned char> st{Pending};
        std::atomic<std::thread::id> owner{};
        std::function<T()> thunk;
        std::optional<T> value;
        std::exception_ptr err;
    };
    explicit Lazy(std::shared_ptr<State> s) : s_(std::move(s)) {}
    std::shared_ptr<State> s_;
};

template <class F>
Lazy(F) -> Lazy<std::invoke_result_t<F&>>;

} // namespace qz
