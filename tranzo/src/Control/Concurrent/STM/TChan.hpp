#pragma once
// Unbounded first-in first-out transactional channels. A channel is a chain of cells linked by
// transactional variables, with a write end (the hole at the end of the chain) and one or more
// read ends that move through the chain independently: every read end receives every value
// written after its starting position. Readers block (retry) while nothing is left for them;
// writers never block. Readers of a non-empty channel and writers touch different variables.
//
// A broadcast channel has no usable read end: reading it raises an error; duplicates made from
// it (dupTChan) read normally. unGetTChan onto it succeeds, but the pushed-back cell's next link
// is that error, so the first reader that inspects the cell (read, peek, their try forms,
// isEmptyTChan, on it or on a clone made afterwards) raises it.
//
// All operations but the IO constructors run inside a transaction. Values are stored as given.
#include "qz/STM.hpp"
#include "Data/Typeable.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace qz::Control::Concurrent::STM::TChan {

namespace detail {
[[noreturn]] void broadcastRead(const char* message);
extern const char* const broadcastMessage;   // newBroadcastTChan
extern const char* const broadcastMessageIO; // newBroadcastTChanIO
} // namespace detail

template <class A>
struct TCons;

// A cell: TNil (no value yet) or TCons.
template <class A>
struct TList {
    std::shared_ptr<const TCons<A>> cons; // null: TNil
};
template <class A>
using Link = qz::TVar<TList<A>>;

// A read position: a link, or the error of a broadcast channel's read end.
template <class A>
struct ReadPos {
    std::optional<Link<A>> link;
    const char* broadcast = nullptr;

    const Link<A>& demand() const {
        if (!link) detail::broadcastRead(broadcast);
        return *link;
    }
};

template <class A>
struct TCons {
    A value;
    ReadPos<A> next;
};

namespace detail {
// The cell at a read position, completed as a reader sees it: a cell that unGetTChan pushed
// onto a broadcast read end has the broadcast error for its next link, raised here.
template <class A>
TList<A> cellAt(const ReadPos<A>& pos) {
    TList<A> cell = qz::readTVar(pos.demand());
    if (cell.cons) (void)cell.cons->next.demand();
    return cell;
}
} // namespace detail

template <class A>
class TChan {
public:
    TChan(qz::TVar<ReadPos<A>> read, qz::TVar<Link<A>> write) noexcept : read_(std::move(read)), write_(std::move(write)) {}
    const qz::TVar<ReadPos<A>>& readEnd() const noexcept { return read_; }
    const qz::TVar<Link<A>>& writeEnd() const noexcept { return write_; }
    // Equal when both ends are the same variables.
    friend bool operator==(const TChan& a, const TChan& b) noexcept { return a.read_ == b.read_ && a.write_ == b.write_; }

private:
    qz::TVar<ReadPos<A>> read_;
    qz::TVar<Link<A>> write_;
};

template <class A>
TChan<A> newTChan() {
    Link<A> hole = qz::newTVar(TList<A>{});
    auto read = qz::newTVar(ReadPos<A>{hole});
    auto write = qz::newTVar(hole);
    return TChan<A>(std::move(read), std::move(write));
}
template <class A>
TChan<A> newTChanIO() {
    return newTChan<A>();
}
template <class A>
TChan<A> newBroadcastTChan() {
    Link<A> hole = qz::newTVar(TList<A>{});
    auto read = qz::newTVar(ReadPos<A>{std::nullopt, detail::broadcastMessage});
    auto write = qz::newTVar(hole);
    return TChan<A>(std::move(read), std::move(write));
}
template <class A>
TChan<A> newBroadcastTChanIO() {
    Link<A> hole = qz::newTVar(TList<A>{});
    auto read = qz::newTVar(ReadPos<A>{std::nullopt, detail::broadcastMessageIO});
    auto write = qz::newTVar(hole);
    return TChan<A>(std::move(read), std::move(write));
}

// writeTChan: appends a value; never blocks.
template <class A>
void writeTChan(const TChan<A>& c, A x) {
    Link<A> hole = qz::readTVar(c.writeEnd());
    Link<A> next = qz::newTVar(TList<A>{});
    qz::writeTVar(hole, TList<A>{std::make_shared<const TCons<A>>(TCons<A>{std::move(x), ReadPos<A>{next}})});
    qz::writeTVar(c.writeEnd(), std::move(next));
}

// readTChan: the next value of this read end, blocking while there is none.
template <class A>
A readTChan(const TChan<A>& c) {
    TList<A> cell = detail::cellAt(qz::readTVar(c.readEnd()));
    if (!cell.cons) qz::retry();
    qz::writeTVar(c.readEnd(), cell.cons->next);
    return cell.cons->value;
}
template <class A>
std::optional<A> tryReadTChan(const TChan<A>& c) {
    TList<A> cell = detail::cellAt(qz::readTVar(c.readEnd()));
    if (!cell.cons) return std::nullopt;
    qz::writeTVar(c.readEnd(), cell.cons->next);
    return cell.cons->value;
}
// peekTChan: the next value without taking it.
template <class A>
A peekTChan(const TChan<A>& c) {
    TList<A> cell = detail::cellAt(qz::readTVar(c.readEnd()));
    if (!cell.cons) qz::retry();
    return cell.cons->value;
}
template <class A>
std::optional<A> tryPeekTChan(const TChan<A>& c) {
    TList<A> cell = detail::cellAt(qz::readTVar(c.readEnd()));
    if (!cell.cons) return std::nullopt;
    return cell.cons->value;
}

// dupTChan: a new read end starting at the hole: it receives what is written from now on.
template <class A>
TChan<A> dupTChan(const TChan<A>& c) {
    Link<A> hole = qz::readTVar(c.writeEnd());
    return TChan<A>(qz::newTVar(ReadPos<A>{hole}), c.writeEnd());
}
// cloneTChan: a new read end at this one's position: it also receives what this one has not
// read yet.
template <class A>
TChan<A> cloneTChan(const TChan<A>& c) {
    ReadPos<A> pos = qz::readTVar(c.readEnd());
    return TChan<A>(qz::newTVar(std::move(pos)), c.writeEnd());
}

// unGetTChan: puts a value back in front of this read end only. Onto a broadcast read end it
// succeeds, and the reader that reaches the value raises the broadcast error instead.
template <class A>
void unGetTChan(const TChan<A>& c, A x) {
    ReadPos<A> pos = qz::readTVar(c.readEnd());
    Link<A> front = qz::newTVar(TList<A>{std::make_shared<const TCons<A>>(TCons<A>{std::move(x), std::move(pos)})});
    qz::writeTVar(c.readEnd(), ReadPos<A>{std::move(front)});
}

template <class A>
bool isEmptyTChan(const TChan<A>& c) {
    return !detail::cellAt(qz::readTVar(c.readEnd())).cons;
}

// Package "tranzo", module "Control.Concurrent.STM.TChan": the types TChan and TList
// (Type -> Type) and the constructors as types, each polymorphic in the element type:
//   'TChan :: TVar (TVar (TList a)) -> TVar (TVar (TList a)) -> TChan a
//   'TNil  :: TList a
//   'TCons :: a -> TVar (TList a) -> TList a
const Data::Typeable::TyCon& tChanTyCon();
const Data::Typeable::TyCon& tListTyCon();
const Data::Typeable::TyCon& tChanConTyCon();
const Data::Typeable::TyCon& tNilConTyCon();
const Data::Typeable::TyCon& tConsConTyCon();
} // namespace qz::Control::Concurrent::STM::TChan
template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Concurrent::STM::TChan::TChan<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Control::Concurrent::STM::TChan::tChanTyCon()); }
};
template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Concurrent::STM::TChan::TList<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Control::Concurrent::STM::TChan::tListTyCon()); }
};
