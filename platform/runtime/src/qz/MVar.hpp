#pragma once
// The runtime's synchronising variable: empty or full; take waits while it is empty, put
// while it is full. Copies of a handle share one variable; `==` is identity. Both waits are
// interruption points (qz/Thread.hpp).
#include "qz/Thread.hpp"
#include "qz/Weak.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace qz {

template <class A>
class MVar {
public:
    // newEmptyMVar
    MVar() : c_(std::make_shared<Cell>()) {}
    // newMVar x
    explicit MVar(A x) : MVar() { c_->v.emplace(std::move(x)); }

    A take() const {
        std::unique_lock<std::mutex> lk(c_->m);
        await(lk, c_->full, [&] { return c_->v.has_value(); });
        A x = std::move(*c_->v);
        c_->v.reset();
        c_->empty.notify_all();
        return x;
    }
    // Waits for a value and leaves it in place, in one step.
    A read() const {
        std::unique_lock<std::mutex> lk(c_->m);
        await(lk, c_->full, [&] { return c_->v.has_value(); });
        return *c_->v;
    }
    void put(A x) const {
        std::unique_lock<std::mutex> lk(c_->m);
        await(lk, c_->empty, [&] { return !c_->v.has_value(); });
        c_->v.emplace(std::move(x));
        c_->full.notify_all();
    }
    std::optional<A> tryTake() const {
        std::lock_guard<std::mutex> lk(c_->m);
        if (!c_->v) return std::nullopt;
        std::optional<A> x(std::move(*c_->v));
        c_->v.reset();
        c_->empty.notify_all();
        return x;
    }
    bool tryPut(A x) const {
        std::lock_guard<std::mutex> lk(c_->m);
        if (c_->v) return false;
        c_->v.emplace(std::move(x));
        c_->full.notify_all();
        return true;
    }
    std::optional<A> tryRead() const {
        std::lock_guard<std::mutex> lk(c_->m);
        return c_->v;
    }
    bool isEmpty() const {
        std::lock_guard<std::mutex> lk(c_->m);
        return !c_->v.has_value();
    }

    // Whether this handle is the variable's only one (no other thread can reach it).
    bool unique() const noexcept { return c_.use_count() == 1; }

    friend bool operator==(const MVar& a, const MVar& b) noexcept { return a.c_ == b.c_; }

    template <class B>
    friend Weak<MVar<B>> mkWeakMVar(const MVar<B>& v, std::function<void()> finaliser);

private:
    struct Cell;
    explicit MVar(std::shared_ptr<Cell> c) noexcept : c_(std::move(c)) {}
    // Waits on `cv` until `ready`, giving way to an asynchronous exception. The wait is
    // registered with the thread outside the cell's lock: throwTo wakes it holding the
    // thread's lock and then the cell's, so the cell's lock is never held while taking the
    // thread's.
    template <class Ready>
    void await(std::unique_lock<std::mutex>& lk, std::condition_variable& cv, Ready ready) const {
        while (!ready()) {
            lk.unlock();
            {
                detail::thread::InterruptibleWait w(&wakeCell, c_.get());
                std::unique_lock<std::mutex> inner(c_->m);
                cv.wait(inner, [&] { return ready() || w.interrupted(); });
                bool interrupted = !ready();
                inner.unlock();
                if (interrupted) w.deliver();
            }
            lk.lock();
        }
    }
    static void wakeCell(void* p) {
        Cell& c = *static_cast<Cell*>(p);
        std::lock_guard<std::mutex> lk(c.m);
        c.full.notify_all();
        c.empty.notify_all();
    }

    struct Cell {
        std::mutex m;
        std::condition_variable full, empty;
        std::optional<A> v;
        detail::weak::Hooks hooks;
    };
    std::shared_ptr<Cell> c_;
};

// mkWeakMVar v fin: a weak pointer to the variable, fin run when it dies.
template <class A>
Weak<MVar<A>> mkWeakMVar(const MVar<A>& v, std::function<void()> finaliser) {
    using Cell = typename MVar<A>::Cell;
    return detail::weak::keyedOn<MVar<A>>(v.c_, v.c_->hooks, [](std::shared_ptr<Cell> c) { return MVar<A>(std::move(c)); },
                                          std::move(finaliser));
}

} // namespace qz
