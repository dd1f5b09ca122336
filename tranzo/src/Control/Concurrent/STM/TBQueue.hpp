#pragma once
// Bounded first-in first-out transactional queues: a TQueue (see TQueue.hpp) whose writers
// block (retry) while it holds its capacity. The free capacity is kept in two counters split
// like the contents: readers add the slots they free to the read capacity, writers spend the
// write capacity and take the read capacity over only when theirs is exhausted, so a reader and
// a writer of a queue that is neither empty nor full touch different variables.
//
// Invariant: length = capacity - read capacity - write capacity.
// All operations but newTBQueueIO and capacityTBQueue run inside a transaction.
#include "Control/Concurrent/STM/TQueue.hpp"
#include "Orvik/Num/Natural.hpp"
#include "Data/Typeable.hpp"
#include "qz/STM.hpp"

#include <optional>
#include <utility>

namespace qz::Control::Concurrent::STM::TBQueue {

using Orvik::Num::Natural::Natural;
namespace L = TQueue::detail;

template <class A>
class TBQueue {
public:
    TBQueue(qz::TVar<Natural> rsize, qz::TVar<L::Front<A>> read, qz::TVar<Natural> wsize, qz::TVar<L::Stack<A>> write,
            Natural capacity)
        : rsize_(std::move(rsize)), read_(std::move(read)), wsize_(std::move(wsize)), write_(std::move(write)),
          capacity_(std::move(capacity)) {}
    const qz::TVar<Natural>& readCapacity() const noexcept { return rsize_; }
    const qz::TVar<L::Front<A>>& readSide() const noexcept { return read_; }
    const qz::TVar<Natural>& writeCapacity() const noexcept { return wsize_; }
    const qz::TVar<L::Stack<A>>& writeList() const noexcept { return write_; }
    const Natural& capacity() const noexcept { return capacity_; }
    // The same queue: the same read-capacity variable.
    friend bool operator==(const TBQueue& a, const TBQueue& b) noexcept { return a.rsize_ == b.rsize_; }

private:
    qz::TVar<Natural> rsize_;
    qz::TVar<L::Front<A>> read_;
    qz::TVar<Natural> wsize_;
    qz::TVar<L::Stack<A>> write_;
    Natural capacity_;
};

namespace detail {
inline bool positive(const Natural& n) noexcept { return !Orvik::Num::Natural::naturalIsZero(n); }
// The counters stay far below a machine word in practice: these step them without a call.
inline Natural minusOne(const Natural& n) {
    if (n.isNS() && n.word() != 0) return Natural::NS(n.word() - 1);
    return Orvik::Num::Natural::naturalSubThrow(n, Orvik::Num::Natural::naturalOne());
}
inline Natural plusOne(const Natural& n) {
    if (n.isNS() && n.word() != ~Word{0}) return Natural::NS(n.word() + 1);
    return Orvik::Num::Natural::naturalAdd(n, Orvik::Num::Natural::naturalOne());
}
} // namespace detail

// newTBQueue n: a queue of capacity n; with capacity 0 every write blocks.
template <class A>
TBQueue<A> newTBQueue(const Natural& capacity) {
    auto read = qz::newTVar(L::Front<A>{});
    auto write = qz::newTVar(L::Stack<A>{});
    auto rsize = qz::newTVar(Orvik::Num::Natural::naturalZero());
    auto wsize = qz::newTVar(capacity);
    return TBQueue<A>(std::move(rsize), std::move(read), std::move(wsize), std::move(write), capacity);
}
template <class A>
TBQueue<A> newTBQueueIO(const Natural& capacity) {
    return newTBQueue<A>(capacity);
}

// The work of writeTBQueue and readTBQueue once they know they will not block, out of line:
// the checks that decide whether to block stay small enough to be inlined into the caller, so
// that a `retry` is thrown from the frame that catches it, the transaction's own (each frame
// in between is decoded twice by the unwinder, the larger part of what blocking costs). Nothing
// with a destructor is alive where `retry` throws, for the same reason: a frame with cleanups
// to run makes the unwinder stop there and start over.
namespace detail {
template <class A>
[[gnu::noinline]] void spendAndPush(const TBQueue<A>& q, const Natural& w, A x) {
    qz::writeTVar(q.writeCapacity(), minusOne(w));
    qz::writeTVar(q.writeList(), L::push(std::move(x), qz::detail::stm::readTVarRef(q.writeList())));
}
// The write capacity is exhausted and the read capacity `r` is not: the writer takes it over.
template <class A>
[[gnu::noinline]] void takeOverAndPush(const TBQueue<A>& q, const Natural& r, A x) {
    Natural left = minusOne(r); // before the write that may free r's box
    qz::writeTVar(q.readCapacity(), Orvik::Num::Natural::naturalZero());
    qz::writeTVar(q.writeCapacity(), std::move(left));
    qz::writeTVar(q.writeList(), L::push(std::move(x), qz::detail::stm::readTVarRef(q.writeList())));
}
template <class A>
[[gnu::noinline]] A readFront(const TBQueue<A>& q, const L::Front<A>& xs) {
    qz::writeTVar(q.readCapacity(), plusOne(qz::detail::stm::readTVarRef(q.readCapacity())));
    A x = xs.peek();
    qz::writeTVar(q.readSide(), xs.rest());
    return x;
}
// The read side is empty and the write list `back` is not: the reader takes it over.
template <class A>
[[gnu::noinline]] A readHandOver(const TBQueue<A>& q, const L::Stack<A>& back) {
    L::Stack<A> ys = back; // a copy: the write list is written below
    qz::writeTVar(q.readCapacity(), plusOne(qz::detail::stm::readTVarRef(q.readCapacity())));
    qz::writeTVar(q.writeList(), L::Stack<A>{});
    L::Front<A> side;
    A z = L::handOver(ys, false, side);
    qz::writeTVar(q.readSide(), std::move(side));
    return z;
}
} // namespace detail

// writeTBQueue: appends a value, blocking while the queue is full.
template <class A>
[[gnu::always_inline]] inline void writeTBQueue(const TBQueue<A>& q, A x) {
    const Natural& w = qz::detail::stm::readTVarRef(q.writeCapacity());
    if (detail::positive(w)) return detail::spendAndPush(q, w, std::move(x));
    const Natural& r = qz::detail::stm::readTVarRef(q.readCapacity());
    if (!detail::positive(r)) qz::retry();
    detail::takeOverAndPush(q, r, std::move(x));
}

// readTBQueue: the oldest value, blocking while the queue is empty. The read capacity goes up
// by one. It is read only once the queue is known not to be empty: a blocked reader then
// waits on the two lists alone, and is not woken (to block again) each time another reader
// frees a slot. The outcome is the same either way, since blocking discards the update.
template <class A>
[[gnu::always_inline]] inline A readTBQueue(const TBQueue<A>& q) {
    const L::Front<A>& xs = qz::detail::stm::readTVarRef(q.readSide());
    if (!xs.empty()) return detail::readFront(q, xs);
    const L::Stack<A>& back = qz::detail::stm::readTVarRef(q.writeList());
    if (!back) qz::retry();
    return detail::readHandOver(q, back);
}
template <class A>
std::optional<A> tryReadTBQueue(const TBQueue<A>& q) {
    return qz::orElse([&] { return std::optional<A>(readTBQueue(q)); }, [] { return std::optional<A>(); });
}

// peekTBQueue: the oldest value, left in place; the capacities are not touched.
template <class A>
A peekTBQueue(const TBQueue<A>& q) {
    L::Front<A> xs = qz::readTVar(q.readSide());
    if (!xs.empty()) return xs.peek();
    L::Stack<A> ys = qz::readTVar(q.writeList());
    if (!ys) qz::retry();
    qz::writeTVar(q.writeList(), L::Stack<A>{});
    L::Front<A> side;
    A z = L::handOver(ys, true, side);
    qz::writeTVar(q.readSide(), std::move(side));
    return z;
}

// unGetTBQueue: puts a value back at the front; it counts against the capacity like a write
// and blocks while the queue is full.
template <class A>
void unGetTBQueue(const TBQueue<A>& q, A x) {
    Natural r = qz::readTVar(q.readCapacity());
    if (detail::positive(r)) {
        qz::writeTVar(q.readCapacity(), detail::minusOne(r));
    } else {
        Natural w = qz::readTVar(q.writeCapacity());
        if (!detail::positive(w)) qz::retry();
        qz::writeTVar(q.writeCapacity(), detail::minusOne(w));
    }
    L::Front<A> xs = qz::readTVar(q.readSide());
    xs.pushed = L::push(std::move(x), std::move(xs.pushed));
    qz::writeTVar(q.readSide(), std::move(xs));
}

template <class A>
std::optional<A> tryPeekTBQueue(const TBQueue<A>& q) {
    std::optional<A> x = tryReadTBQueue(q);
    if (x) unGetTBQueue(q, *x);
    return x;
}

// flushTBQueue: takes every value (oldest first, listed when first demanded) and frees the
// whole capacity; on an empty queue writes nothing.
template <class A>
List<A> flushTBQueue(const TBQueue<A>& q) {
    L::Front<A> xs = qz::readTVar(q.readSide());
    L::Stack<A> ys = qz::readTVar(q.writeList());
    if (xs.empty() && !ys) return List<A>();
    if (!xs.empty()) qz::writeTVar(q.readSide(), L::Front<A>{});
    if (ys) qz::writeTVar(q.writeList(), L::Stack<A>{});
    qz::writeTVar(q.readCapacity(), Orvik::Num::Natural::naturalZero());
    qz::writeTVar(q.writeCapacity(), q.capacity());
    return L::flushed(std::move(xs), std::move(ys));
}

template <class A>
Natural lengthTBQueue(const TBQueue<A>& q) {
    Natural r = qz::readTVar(q.readCapacity());
    Natural w = qz::readTVar(q.writeCapacity());
    return Orvik::Num::Natural::naturalSubThrow(Orvik::Num::Natural::naturalSubThrow(q.capacity(), r), w);
}
template <class A>
bool isEmptyTBQueue(const TBQueue<A>& q) {
    if (!qz::readTVar(q.readSide()).empty()) return false;
    return !qz::readTVar(q.writeList());
}
template <class A>
bool isFullTBQueue(const TBQueue<A>& q) {
    if (detail::positive(qz::readTVar(q.writeCapacity()))) return false;
    return !detail::positive(qz::readTVar(q.readCapacity()));
}
// capacityTBQueue: the capacity given at creation; a plain function, not a transaction.
template <class A>
const Natural& capacityTBQueue(const TBQueue<A>& q) noexcept {
    return q.capacity();
}

// Package "tranzo", module "Control.Concurrent.STM.TBQueue": TBQueue :: Type -> Type.
const Data::Typeable::TyCon& tbQueueTyCon();
} // namespace qz::Control::Concurrent::STM::TBQueue
template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Concurrent::STM::TBQueue::TBQueue<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Control::Concurrent::STM::TBQueue::tbQueueTyCon()); }
};
