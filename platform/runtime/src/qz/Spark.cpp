/*
 * Routes a new spark to the innermost capture on the calling thread or, without one, to a
 * process-wide pool. The pool guards its queue with one mutex, and its workers take from the
 * front. Because the capture pointer is thread-local, a spark made by a pool worker's work skips
 * captures open on other threads.
 */
#include "qz/Spark.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace qz {

namespace {

thread_local SparkCapture* currentCapture = nullptr;

// Sparks beyond this many pending ones are dropped: the consumer computes those values itself.
constexpr std::size_t kMaxPending = std::size_t{1} << 16;

class Pool {
public:
    // hardware_concurrency may return 0; the floor of 1 keeps a worker to run the queue.
    Pool() : size_(std::max<std::size_t>(1, std::thread::hardware_concurrency())) {}
    ~Pool() {
        {
            std::lock_guard<std::mutex> lk(m_);
            stop_ = true;
            // Sparks still pending are discarded; one already running finishes before its worker
            // can be joined.
            queue_.clear();
        }
        cv_.notify_all();
        for (auto& t : workers_) t.join();
    }

    void push(std::function<void()> work) {
        std::unique_lock<std::mutex> lk(m_);
        // Checked under the lock, so two first pushes cannot both start workers.
        if (workers_.empty()) start();
        if (queue_.size() >= kMaxPending) return;
        queue_.push_back(std::move(work));
        // No wake-up is lost when this is false: a busy worker looks at the queue again before it
        // waits.
        bool wake = idle_ > 0;
        lk.unlock();
        if (wake) cv_.notify_one();
    }

    std::size_t size() const noexcept { return size_; }

private:
    void start() {
        workers_.reserve(size_);
        for (std::size_t i = 0; i < size_; ++i) workers_.emplace_back([this] { loop(); });
    }

    void loop() {
        std::unique_lock<std::mutex> lk(m_);
        for (;;) {
            while (!stop_ && queue_.empty()) {
                ++idle_;
                cv_.wait(lk);
                --idle_;
            }
            if (stop_) return;
            std::function<void()> work = std::move(queue_.front());
            queue_.pop_front();
            // Released so that work may itself push sparks, which locks m_ again.
            lk.unlock();
            try {
                work();
            } catch (...) {
                // The value keeps its failure; its consumer sees it.
            }
            work = nullptr; // drop what the spark held before sleeping
            lk.lock();
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> workers_;
    std::size_t idle_ = 0;
    bool stop_ = false;
    const std::size_t size_;
};

Pool& pool() {
    static Pool p;
    return p;
}

} // namespace

void newSpark(std::function<void()> work) {
    if (SparkCapture* c = currentCapture) {
        c->sparks_.push_back(std::move(work));
        return;
    }
    pool().push(std::move(work));
}

std::size_t sparkWorkers() noexcept { return pool().size(); }

// Captures must end in reverse order of creation, on their own thread, for the saved pointer to
// restore correctly.
SparkCapture::SparkCapture() : outer_(currentCapture) { currentCapture = this; }
SparkCapture::~SparkCapture() { currentCapture = outer_; }

void SparkCapture::run(std::size_t i) const {
    if (i >= sparks_.size()) throw std::out_of_range("SparkCapture::run: no such spark");
    try {
        sparks_[i]();
    } catch (...) {
        // As in the pool: the value keeps its failure.
    }
}

void SparkCapture::runAll() const {
    for (std::size_t i = 0; i < sparks_.size(); ++i) run(i);
}

} // namespace qz
