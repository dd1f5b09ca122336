#pragma once
// Unbounded first-in first-out transactional queues. The contents are kept in two variables:
// a read side (the front, oldest first) and a write list (the back, newest first). Writers only
// push onto the write list and readers only take from the read side, so they touch different
// variables; when the read side runs empty a reader takes the whole write list over. That
// hand-over does a constant amount of work inside the transaction: the write list is reversed
// later, once, by the first reader that needs it, in a transaction that no writer conflicts
// with. Readers block (retry) while the queue is empty; writers never block.
//
// All operations but newTQueueIO run inside a transaction.
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "Data/Typeable.hpp"
#include "qz/STM.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace qz::Control::Concurrent::STM::TQueue {

namespace detail {

// A persistent stack, newest first, stored in chunks of several values so that a writer pays
// for an allocation (and a reader for a cache miss) once per chunk rather than once per value.
//
// A stack value is a chunk and the number of its slots it uses; the chunk's remaining slots
// belong to no stack yet. Pushing onto a stack that uses exactly the slots claimed so far
// claims the next slot in place: every older stack value sharing the chunk uses fewer slots and
// never sees it. Any other push (the chunk is full, or another push already claimed the slot,
// perhaps in a transaction that was then abandoned) starts a new chunk. A slot, once written,
// is never changed, so stack values stay immutable for everyone holding them.
template <class A>
struct Chunk;

template <class A>
class Stack {
public:
    Stack() noexcept = default;

    explicit operator bool() const noexcept { return count_ != 0; }
    // The number of values, in constant time.
    std::size_t length() const noexcept;
    // The newest value; the stack must not be empty.
    const A& top() const noexcept { return chunk_->slot(count_ - 1); }
    // The oldest value, in constant time; the stack must not be empty.
    const A& oldest() const noexcept;
    // The stack without its newest value; the stack must not be empty.
    Stack pop() const;

    // Calls f on each value, newest first.
    template <class F>
    void forEachNewestFirst(F&& f) const;
    // The values oldest first, without the oldest one when `dropOldest`.
    std::vector<A> reversed(bool dropOldest) const;

    template <class B>
    friend Stack<B> push(B x, Stack<B> s);

private:
    Stack(std::shared_ptr<Chunk<A>> c, std::uint32_t n) noexcept : chunk_(std::move(c)), count_(n) {}
    friend struct Chunk<A>;
    std::shared_ptr<Chunk<A>> chunk_;
    std::uint32_t count_ = 0; // slots of chunk_ in this stack; 0 only for the empty stack
};

template <class A>
struct Chunk {
    // About 256 bytes of values per chunk, between 2 and 32 of them.
    static constexpr std::uint32_t kSlots =
        sizeof(A) >= 128 ? 2 : (256 / sizeof(A) > 32 ? 32 : static_cast<std::uint32_t>(256 / sizeof(A)));

    // The first value goes in at once: a chunk never has zero claimed slots.
    Chunk(A first, Stack<A> r)
        : rest(std::move(r)), below(rest.length()), bottom(rest ? rest.chunk_->bottom : this) {
        ::new (static_cast<void*>(storage)) A(std::move(first));
    }
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
    ~Chunk() {
        for (std::uint32_t i = claimed.load(std::memory_order_relaxed); i-- > 0;) slot(i).~A();
        // Long stacks are freed one chunk at a time, not by recursion.
        std::shared_ptr<Chunk> p = std::move(rest.chunk_);
        while (p && p.use_count() == 1) {
            std::shared_ptr<Chunk> q = std::move(p->rest.chunk_);
            p = std::move(q);
        }
    }

    A& slot(std::uint32_t i) noexcept { return *std::launder(reinterpret_cast<A*>(storage + i * sizeof(A))); }
    const A& slot(std::uint32_t i) const noexcept {
        return *std::launder(reinterpret_cast<const A*>(storage + i * sizeof(A)));
    }

    // Slots written so far (by any stack value, committed or not); only ever grows, except that
    // a claim whose value failed to copy is given back at once.
    std::atomic<std::uint32_t> claimed{1};
    Stack<A> rest;          // the older values
    const std::size_t below; // rest.length()
    const Chunk* bottom;    // the chunk holding the oldest value
    alignas(A) unsigned char storage[kSlots * sizeof(A)];
};

template <class A>
std::size_t Stack<A>::length() const noexcept {
    return chunk_ ? chunk_->below + count_ : 0;
}
template <class A>
const A& Stack<A>::oldest() const noexcept {
    return chunk_->bottom->slot(0);
}
template <class A>
Stack<A> Stack<A>::pop() const {
    if (count_ > 1) return Stack(chunk_, count_ - 1);
    return chunk_->rest;
}
template <class A>
template <class F>
void Stack<A>::forEachNewestFirst(F&& f) const {
    for (const Stack* s = this; s->count_ != 0; s = &s->chunk_->rest)
        for (std::uint32_t i = s->count_; i-- > 0;) f(s->chunk_->slot(i));
}
template <class A>
std::vector<A> Stack<A>::reversed(bool dropOldest) const {
    std::vector<A> out;
    if (count_ == 0) return out;
    // The chunks newest first, each with the slots this stack uses; then read back oldest first.
    std::vector<std::pair<const Chunk<A>*, std::uint32_t>> chunks;
    for (const Stack* s = this; s->count_ != 0; s = &s->chunk_->rest) chunks.emplace_back(s->chunk_.get(), s->count_);
    out.reserve(length() - (dropOldest ? 1 : 0));
    for (std::size_t k = chunks.size(); k-- > 0;)
        for (std::uint32_t i = (dropOldest && k + 1 == chunks.size()) ? 1 : 0; i < chunks[k].second; ++i)
            out.push_back(chunks[k].first->slot(i));
    return out;
}

template <class A>
Stack<A> push(A x, Stack<A> s) {
    if (s.count_ != 0 && s.count_ < Chunk<A>::kSlots) {
        std::uint32_t n = s.count_;
        Chunk<A>& c = *s.chunk_;
        if (c.claimed.load(std::memory_order_relaxed) == n &&
            c.claimed.compare_exchange_strong(n, n + 1, std::memory_order_relaxed)) {
            // The slot is ours alone: no other stack value uses it, and no other push can claim
            // it. Whoever reads it later got this stack value through a transactional variable,
            // and whoever frees the chunk gave up a reference after this write.
            try {
                ::new (static_cast<void*>(c.storage + n * sizeof(A))) A(std::move(x));
            } catch (...) {
                c.claimed.store(n, std::memory_order_relaxed);
                throw;
            }
            s.count_ = n + 1;
            return s;
        }
    }
    return Stack<A>(std::make_shared<Chunk<A>>(std::move(x), std::move(s)), 1);
}

template <class A>
std::vector<A> reversed(const Stack<A>& s, bool dropOldest) {
    return s.reversed(dropOldest);
}

// The read side: values pushed back in front, then a run of values taken over from a write
// list (reversed on first demand), of which `pos` have been read.
template <class A>
struct Front {
    Stack<A> pushed;
    std::optional<Lazy<std::vector<A>>> run;
    std::size_t pos = 0;
    std::size_t len = 0;

    bool empty() const noexcept { return !pushed && pos >= len; }
    std::size_t size() const noexcept { return pushed.length() + (len - pos); }

    A peek() const { return pushed ? pushed.top() : run->force()[pos]; }
    // This side without its front value, built without touching this one (the side must not
    // be empty): the value stored in place of a side read by reference.
    Front rest() const {
        if (pushed) return Front{pushed.pop(), run, pos, len};
        if (pos + 1 == len) return Front{}; // drop the spent run
        return Front{Stack<A>{}, run, pos + 1, len};
    }

    // Everything, in order.
    std::vector<A> toVector() const {
        std::vector<A> out;
        pushed.forEachNewestFirst([&](const A& x) { out.push_back(x); });
        if (run)
            for (std::size_t i = pos; i < len; ++i) out.push_back(run->force()[i]);
        return out;
    }
};

// The hand-over of a non-empty write list: its oldest value, and the read side holding the
// rest (all of it, oldest included, when `keepOldest`) reversed on demand.
template <class A>
A handOver(const Stack<A>& ys, bool keepOldest, Front<A>& side) {
    A z = ys.oldest();
    side = Front<A>{};
    side.len = keepOldest ? ys.length() : ys.length() - 1;
    if (side.len > 0) side.run.emplace([ys, keepOldest] { return reversed(ys, !keepOldest); });
    return z;
}

// The queue's contents after a flush: the read side, then the write list oldest first,
// computed when first demanded.
template <class A>
List<A> flushed(Front<A> xs, Stack<A> ys) {
    return List<A>::defer([xs = std::move(xs), ys = std::move(ys)] {
        std::vector<A> all = xs.toVector();
        std::vector<A> back = reversed(ys, false);
        all.insert(all.end(), std::make_move_iterator(back.begin()), std::make_move_iterator(back.end()));
        return List<A>::fromVector(std::move(all));
    });
}

} // namespace detail

template <class A>
class TQueue {
public:
    TQueue(qz::TVar<detail::Front<A>> read, qz::TVar<detail::Stack<A>> write) noexcept
        : read_(std::move(read)), write_(std::move(write)) {}
    const qz::TVar<detail::Front<A>>& readSide() const noexcept { return read_; }
    const qz::TVar<detail::Stack<A>>& writeList() const noexcept { return write_; }
    // The same queue: the same read variable.
    friend bool operator==(const TQueue& a, const TQueue& b) noexcept { return a.read_ == b.read_; }

private:
    qz::TVar<detail::Front<A>> read_;
    qz::TVar<detail::Stack<A>> write_;
};

template <class A>
TQueue<A> newTQueue() {
    auto read = qz::newTVar(detail::Front<A>{});
    auto write = qz::newTVar(detail::Stack<A>{});
    return TQueue<A>(std::move(read), std::move(write));
}
template <class A>
TQueue<A> newTQueueIO() {
    return newTQueue<A>();
}

// writeTQueue: appends a value; never blocks, never touches the read side.
template <class A>
void writeTQueue(const TQueue<A>& q, A x) {
    qz::writeTVar(q.writeList(), detail::push(std::move(x), qz::readTVar(q.writeList())));
}

namespace detail {
// The work of readTQueue once it knows it will not block, out of line: the checks stay small
// enough to be inlined into the caller, so that a `retry` is thrown from the frame that catches
// it (each frame in between is decoded twice by the unwinder). Nothing with a destructor is
// alive where `retry` throws, for the same reason: a frame with cleanups to run makes the
// unwinder stop there and start over.
template <class A>
[[gnu::noinline]] A readFront(const TQueue<A>& q, const Front<A>& xs) {
    A x = xs.peek();
    qz::writeTVar(q.readSide(), xs.rest());
    return x;
}
template <class A>
[[gnu::noinline]] A readHandOver(const TQueue<A>& q, const Stack<A>& back) {
    Stack<A> ys = back; // a copy: the write list is written below
    qz::writeTVar(q.writeList(), Stack<A>{});
    Front<A> side;
    A z = handOver(ys, false, side);
    qz::writeTVar(q.readSide(), std::move(side));
    return z;
}
} // namespace detail

// readTQueue: the oldest value, blocking while the queue is empty.
template <class A>
[[gnu::always_inline]] inline A readTQueue(const TQueue<A>& q) {
    const detail::Front<A>& xs = qz::detail::stm::readTVarRef(q.readSide());
    if (!xs.empty()) return detail::readFront(q, xs);
    const detail::Stack<A>& back = qz::detail::stm::readTVarRef(q.writeList());
    if (!back) qz::retry();
    return detail::readHandOver(q, back);
}
template <class A>
std::optional<A> tryReadTQueue(const TQueue<A>& q) {
    return qz::orElse([&] { return std::optional<A>(readTQueue(q)); }, [] { return std::optional<A>(); });
}

// peekTQueue: the oldest value, left in place.
template <class A>
A peekTQueue(const TQueue<A>& q) {
    detail::Front<A> xs = qz::readTVar(q.readSide());
    if (!xs.empty()) return xs.peek();
    detail::Stack<A> ys = qz::readTVar(q.writeList());
    if (!ys) qz::retry();
    qz::writeTVar(q.writeList(), detail::Stack<A>{});
    detail::Front<A> side;
    A z = detail::handOver(ys, true, side);
    qz::writeTVar(q.readSide(), std::move(side));
    return z;
}

// unGetTQueue: puts a value back at the front.
template <class A>
void unGetTQueue(const TQueue<A>& q, A x) {
    detail::Front<A> xs = qz::readTVar(q.readSide());
    xs.pushed = detail::push(std::move(x), std::move(xs.pushed));
    qz::writeTVar(q.readSide(), std::move(xs));
}

template <class A>
std::optional<A> tryPeekTQueue(const TQueue<A>& q) {
    std::optional<A> x = tryReadTQueue(q);
    if (x) unGetTQueue(q, *x);
    return x;
}

// flushTQueue: takes every value; the list of them, oldest first, is built when first demanded.
template <class A>
List<A> flushTQueue(const TQueue<A>& q) {
    detail::Front<A> xs = qz::readTVar(q.readSide());
    detail::Stack<A> ys = qz::readTVar(q.writeList());
    if (!xs.empty()) qz::writeTVar(q.readSide(), detail::Front<A>{});
    if (ys) qz::writeTVar(q.writeList(), detail::Stack<A>{});
    return detail::flushed(std::move(xs), std::move(ys));
}

template <class A>
bool isEmptyTQueue(const TQueue<A>& q) {
    if (!qz::readTVar(q.readSide()).empty()) return false;
    return !qz::readTVar(q.writeList());
}

// Package "tranzo", module "Control.Concurrent.STM.TQueue": TQueue :: Type -> Type.
const Data::Typeable::TyCon& tQueueTyCon();
} // namespace qz::Control::Concurrent::STM::TQueue
template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Concurrent::STM::TQueue::TQueue<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Control::Concurrent::STM::TQueue::tQueueTyCon()); }
};
