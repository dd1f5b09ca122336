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
#include "qz/STM.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qz::Control::Concurrent::STM::TQueue {

namespace detail {

// A persistent stack, newest first. Every node knows the stack's length and its oldest node, so
// a hand-over finds the front element without walking the stack.
template <class A>
struct Node {
    A value;
    std::shared_ptr<const Node> next;
    std::size_t length;
    const Node* oldest;

    Node(A v, std::shared_ptr<const Node> n)
        : value(std::move(v)), next(std::move(n)), length(next ? next->length + 1 : 1), oldest(next ? next->oldest : this) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node() {
        // Long stacks are freed one node at a time, not by recursion. Nodes are never created
        // const, so a sole owner may take the next link out of one.
        std::shared_ptr<const Node> p = std::move(next);
        while (p && p.use_count() == 1) {
            std::shared_ptr<const Node> q = std::move(const_cast<std::shared_ptr<const Node>&>(p->next));
            p = std::move(q);
        }
    }
};
template <class A>
using Stack = std::shared_ptr<const Node<A>>;

template <class A>
Stack<A> push(A x, Stack<A> s) {
    return std::make_shared<Node<A>>(std::move(x), std::move(s)); // not const: see ~Node
}

// The stack's elements oldest first, without its oldest one when `dropOldest`.
template <class A>
std::vector<A> reversed(const Stack<A>& s, bool dropOldest) {
    std::vector<A> out;
    if (!s) return out;
    out.reserve(s->length);
    for (const Node<A>* n = s.get(); n; n = n->next.get()) out.push_back(n->value);
    if (dropOldest) out.pop_back();
    return std::vector<A>(out.rbegin(), out.rend());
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
    std::size_t size() const noexcept { return (pushed ? pushed->length : 0) + (len - pos); }

    // The front value and the side without it; the side must not be empty.
    A pop(Front& rest) const {
        rest = *this;
        if (pushed) {
            rest.pushed = pushed->next;
            return pushed->value;
        }
        A x = run->force()[pos];
        if (++rest.pos == len) rest = Front{}; // drop the spent run
        return x;
    }
    A peek() const { return pushed ? pushed->value : run->force()[pos]; }

    // Everything, in order.
    std::vector<A> toVector() const {
        std::vector<A> out;
        for (const Node<A>* n = pushed.get(); n; n = n->next.get()) out.push_back(n->value);
        if (run)
            for (std::size_t i = pos; i < len; ++i) out.push_back(run->force()[i]);
        return out;
    }
};

// The hand-over of a non-empty write list: its oldest value, and the read side holding the
// rest (all of it, oldest included, when `keepOldest`) reversed on demand.
template <class A>
A handOver(const Stack<A>& ys, bool keepOldest, Front<A>& side) {
    A z = ys->oldest->value;
    side = Front<A>{};
    side.len = keepOldest ? ys->length : ys->length - 1;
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

// readTQueue: the oldest value, blocking while the queue is empty.
template <class A>
A readTQueue(const TQueue<A>& q) {
    detail::Front<A> xs = qz::readTVar(q.readSide());
    if (!xs.empty()) {
        detail::Front<A> rest;
        A x = xs.pop(rest);
        qz::writeTVar(q.readSide(), std::move(rest));
        return x;
    }
    detail::Stack<A> ys = qz::readTVar(q.writeList());
    if (!ys) qz::retry();
    qz::writeTVar(q.writeList(), detail::Stack<A>{});
    detail::Front<A> side;
    A z = detail::handOver(ys, false, side);
    qz::writeTVar(q.readSide(), std::move(side));
    return z;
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

} // namespace qz::Control::Concurrent::STM::TQueue
