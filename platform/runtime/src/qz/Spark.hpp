#pragma once
// The runtime's spark pool: computations offered to idle processors.
//
// A spark is a hint, not a task: a pool worker may run it, or it may be dropped (when the pool
// is full, or because the value it would compute has been demanded and computed already).
// Whoever demands the value first computes it; a `qz::Lazy` is computed at most once, so a
// spark and a consumer never repeat each other's work, and a value whose computation failed
// in a spark fails again, with the same exception, when the consumer demands it.
//
// The pool has one worker thread per hardware thread, started on the first spark. Workers take
// sparks oldest first, so work sparked in order is picked up in that order.
#include "qz/Lazy.hpp"

#include <cstddef>
#include <functional>
#include <vector>

namespace qz {

// newSpark: offers `work` to the pool. Exceptions escaping `work` are dropped.
void newSpark(std::function<void()> work);

// par-style spark of a deferred value: offers its computation to the pool unless it is
// computed already.
template <class T>
void spark(const Lazy<T>& v) {
    if (v.isEvaluated()) return;
    newSpark([v] { (void)v.force(); });
}

// The number of pool workers (the machine's hardware threads, at least 1).
std::size_t sparkWorkers() noexcept;

// While a capture is alive, the sparks created by its thread are recorded in it instead of
// being offered to the pool, so that a test can see exactly which sparks a computation made,
// in which order, and run them when it chooses. Captures nest; the innermost one records.
class SparkCapture {
public:
    SparkCapture();
    ~SparkCapture();
    SparkCapture(const SparkCapture&) = delete;
    SparkCapture& operator=(const SparkCapture&) = delete;

    std::size_t size() const noexcept { return sparks_.size(); }
    // Runs the recorded spark at position i (in creation order).
    void run(std::size_t i) const;
    // Runs every recorded spark in creation order.
    void runAll() const;

private:
    friend void newSpark(std::function<void()> work);
    std::vector<std::function<void()>> sparks_;
    SparkCapture* outer_;
};

} // namespace qz
