#pragma once
// The runtime's synchronising variable: empty or full; take waits while it is empty, put
// while it is full. Copies of a handle share one variable; `==` is identity.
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
        c_->full.wait(lk, [&] { return c_->v.has_value(); });
        A x = std::move(*c_->v);
        c_->v.reset();
        c_->empty.notify_all();
        return x;
    }
    // Waits for a value and leaves it in place, in one step.
    A read() const {
        std::unique_lock<std::mutex> lk(c_->m);
        c_->full.wait(lk, [&] { return c_->v.has_value(); });
        return *c_->v;
    }
    void put(A x) const {
        std::unique_lock<std::mutex> lk(c_->m);
        c_->empty.wait(lk, [&] { return !c_->v.has_value(); });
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

    friend bool operator==(const MVar& a, const MVar& b) noexcept { return a.c_ == b.c_; }

private:
    struct Cell {
        std::mutex m;
        std::condition_variable full, empty;
        std::optional<A> v;
    };
    std::shared_ptr<Cell> c_;
};

} // namespace qz
