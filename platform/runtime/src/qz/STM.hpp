#pragma once
// The runtime's transactional memory: transactional variables shared between threads, and
// transactions that read and write them as one indivisible step.
//
//   TVar<T> v = newTVarIO(0);
//   int old = atomically([&] {
//       int x = readTVar(v);
//       if (x >= 10) retry();          // sleep until v changes, then run again
//       writeTVar(v, x + 1);
//       return x;
//   });
//
// A transaction is a callable run by `atomically`. The transactional operations (readTVar,
// writeTVar, retry, orElse, throwSTM, catchSTM) act on the transaction running on the calling
// thread and may be called at any depth below `atomically`; outside a transaction they raise an
// ErrorCall. A transaction may run several times (after a conflict or a `retry`), so its body
// must have no effects besides transactional ones.
//
// How it works. Every variable carries a version number. A transaction keeps a log: each read
// records the variable and the version it saw, each write stores the new value in the log only.
// After each read the earlier reads are checked to be still current, so a running transaction
// only ever sees a consistent snapshot (it never observes half of another transaction's commit);
// a transaction that has read many variables re-checks only when some commit has happened
// meanwhile. At commit the written variables are locked in address order, the versions of
// everything read are re-checked, and the new values are published with the next version. A
// failed check discards the log and runs the transaction again. Reading writes no shared
// memory, and a commit touches no shared line but its own variables', so threads working on
// different variables do not slow each other down. `retry` registers the thread on every
// variable read so far and sleeps until a commit changes one of them (after watching them
// briefly, since a change is often only microseconds away).
//
// Control flow inside a transaction uses two internal exception types that derive from nothing
// users catch. A transaction body must not swallow them with `catch (...)`; catch the exception
// types you mean instead (or use catchSTM).
#include "qz/Exception.hpp"
#include "qz/IO.hpp"
#include "qz/Lazy.hpp"
#include "qz/Monad.hpp"
#include "qz/Rc.hpp"
#include "qz/SmallBlocks.hpp"
#include "qz/Weak.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz {

// Raised by `atomically` when the transaction retries having read no variable at all: no
// commit can ever wake it.
class BlockedIndefinitelyOnSTM : public SomeException {
public:
    BlockedIndefinitelyOnSTM() : SomeException("thread blocked indefinitely in an STM transaction") {}
};

namespace detail::stm {

// Per-thread caches of freed box blocks, by size in steps of 16 bytes.
inline constexpr std::size_t kBoxPoolClasses = 16; // blocks up to 256 bytes
inline constexpr std::uint32_t kBoxPoolDepth = 256; // blocks kept per class
struct BoxPool {
    void* head[kBoxPoolClasses] = {}; // each free block starts with the next one's address
    std::uint32_t count[kBoxPoolClasses] = {};
};
// The calling thread's cache: null until the thread's transaction record exists, and again
// once it is torn down. Taking and giving back a block is inlined into every write, so the
// variable sits in the static TLS block (the library is loaded with the program).
extern constinit thread_local BoxPool* boxPool __attribute__((tls_model("initial-exec")));
void* newBoxSlow(std::size_t size);
void deleteBoxSlow(void* p, std::size_t size) noexcept;
// The bytes of the block a box of `size` bytes takes: its whole class when the cache keeps it.
constexpr std::size_t blockBytes(std::size_t size) noexcept {
    const std::size_t c = (size + 15) / 16 - 1;
    return c < kBoxPoolClasses ? (c + 1) * 16 : size;
}

// Under the address sanitizer boxes come from the ordinary allocator, so that a box used after
// it was freed is reported instead of being read from the cache.
#if defined(__SANITIZE_ADDRESS__)
#define QZ_STM_BOX_CACHE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZ_STM_BOX_CACHE 0
#endif
#endif
#ifndef QZ_STM_BOX_CACHE
#define QZ_STM_BOX_CACHE 1
#endif

// Values are kept in immutable boxes. Boxes are small and short-lived (one per write), so
// each thread keeps a cache of freed blocks by size.
struct BoxBase : RcObject {
    virtual ~BoxBase() = default;
#if QZ_STM_BOX_CACHE
    static void* operator new(std::size_t size) {
        const std::size_t c = (size + 15) / 16 - 1;
        if (c < kBoxPoolClasses)
            if (BoxPool* p = boxPool)
                if (void* f = p->head[c]) {
                    p->head[c] = *static_cast<void**>(f);
                    --p->count[c];
                    return f;
                }
        return newBoxSlow(size);
    }
    static void operator delete(void* ptr, std::size_t size) noexcept {
        const std::size_t c = (size + 15) / 16 - 1;
        if (c < kBoxPoolClasses)
            if (BoxPool* p = boxPool; p && p->count[c] < kBoxPoolDepth) {
                *static_cast<void**>(ptr) = p->head[c];
                p->head[c] = ptr;
                ++p->count[c];
                return;
            }
        deleteBoxSlow(ptr, size);
    }
#else
    // A block of a cached size is taken whole, as the cache takes it, so that a program and
    // libraries built one with the sanitizer and one without agree on every box's block.
    static void* operator new(std::size_t size) { return ::operator new(blockBytes(size)); }
    static void operator delete(void* ptr, std::size_t size) noexcept { SmallBlocks::freeSized(ptr, blockBytes(size)); }
#endif
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* p, std::size_t size, std::align_val_t a) noexcept { SmallBlocks::freeSized(p, size, a); }
};
template <class T>
struct Box final : BoxBase {
    template <class... A>
    explicit Box(A&&... a) : value(std::forward<A>(a)...) {}
    T value;
};

struct Waiter;
using detail::weak::FinaliserSlot;
struct WeakControl;

// The shared part of a variable. `word` is (version << 2) | sleepers | committing: a committer
// sets the low bit while it holds the variable, and a thread sleeping in `retry` sets the next
// one so that the commit that changes the variable knows to wake it. Readers write nothing: they read the word, the box pointer
// and the word again, and retry if a commit came between. Handles count references to the
// cell; a cell whose last handle is gone, like a box replaced by a commit, is freed only once
// no running transaction can still be looking at it (epoch-based reclamation), so transaction
// logs hold plain pointers.
class alignas(64) TVarCell {
public:
    explicit TVarCell(Rc<BoxBase> initial) noexcept : box(initial.release()) {}
    ~TVarCell();
    TVarCell(const TVarCell&) = delete;
    TVarCell& operator=(const TVarCell&) = delete;

    std::atomic<std::uint64_t> word{0};
    std::atomic<BoxBase*> box;               // one reference owned by the cell
    std::atomic<std::uint32_t> refs{1};      // handles
    std::vector<Waiter*>* waiters = nullptr; // guarded by the global wait lock
    std::vector<std::shared_ptr<FinaliserSlot>>* finalisers = nullptr; // guarded likewise
    std::shared_ptr<WeakControl> weak;       // guarded likewise
};

// The last handle of a cell is gone: its finalisers run and the cell is retired.
void cellDied(TVarCell* c) noexcept;
// A new handle to a cell that may be dying: fails once the count has reached zero.
inline bool tryRetain(TVarCell* c) noexcept {
    std::uint32_t n = c->refs.load(std::memory_order_relaxed);
    while (n != 0)
        if (c->refs.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) return true;
    return false;
}

// A counted handle to a cell.
class CellRef {
public:
    CellRef() noexcept = default;
    // Takes over one reference already counted.
    static CellRef adopt(TVarCell* c) noexcept {
        CellRef r;
        r.p_ = c;
        return r;
    }
    CellRef(const CellRef& o) noexcept : p_(o.p_) {
        if (p_) p_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    CellRef(CellRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    CellRef& operator=(const CellRef& o) noexcept {
        CellRef(o).swap(*this);
        return *this;
    }
    CellRef& operator=(CellRef&& o) noexcept {
        CellRef(std::move(o)).swap(*this);
        return *this;
    }
    ~CellRef() {
        if (p_ && p_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) cellDied(p_);
    }
    void swap(CellRef& o) noexcept { std::swap(p_, o.p_); }
    TVarCell* get() const noexcept { return p_; }
    TVarCell* operator->() const noexcept { return p_; }
    TVarCell& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    friend bool operator==(const CellRef& a, const CellRef& b) noexcept { return a.p_ == b.p_; }

private:
    TVarCell* p_ = nullptr;
};

// The link from weak pointers to a cell; cleared when the cell dies.
struct WeakControl {
    std::mutex m;
    TVarCell* target = nullptr;
};
// The weak control of a live cell (made on first use).
std::shared_ptr<WeakControl> weakControl(TVarCell& cell);

// Copies a box's value to `out`.
using CopyFn = void (*)(const BoxBase& box, void* out);
// The box holding the variable's value in the running transaction (its own pending write
// first). Boxes never change, and one the transaction can see is not freed before the
// transaction ends, so the value may be copied out of it afterwards; a box of the
// transaction's own pending write lives until the transaction writes the variable again.
const BoxBase& readBox(const CellRef& cell);
// Records a write in the running transaction.
void write(const CellRef& cell, Rc<BoxBase> box);
// The most recently committed value, outside any transaction, copied out.
void readCommitted(TVarCell& cell, CopyFn copy, void* out);

template <class T>
void copyInto(const BoxBase& b, void* out) {
    static_cast<std::optional<T>*>(out)->emplace(static_cast<const Box<T>&>(b).value);
}

bool inTransaction() noexcept;
[[noreturn]] void retrySignal();

// How `retry` leaves a transaction: thrown where `retry` is called and caught in the wrapper
// of the transaction or orElse alternative, in the caller's own code. Each frame between the
// throw and the catch is decoded twice by the unwinder, which makes that distance the larger
// part of what blocking costs. Unrelated to std::exception, so that no handler for a user
// exception type intercepts it.
struct RetrySignal {};

// Type-erased drivers; the templates below wrap the caller's callables. A body returns false
// when it retried.
using Body = bool (*)(void*);
void runAtomically(Body body, void* ctx);
// Runs `first`; when it retries, discards its writes and runs `second`. Returns whether the
// first alternative completed.
bool runOrElse(Body first, void* ctxFirst);
// Nested scopes (orElse, catchSTM): entering one marks the log; leaving it keeps its writes
// (still undoable by an enclosing scope) or rolls them back.
struct Mark {
    std::size_t writes;
    std::size_t undo;
    std::size_t depth;
};
Mark enterScope();
void keepScope(Mark m) noexcept;
void rollback(Mark m) noexcept;
// Called by operations that need a running transaction.
void requireTransaction(const char* operation);

// Finalisers attached to variables (weak pointers).
void attachFinaliser(TVarCell& cell, std::shared_ptr<FinaliserSlot> slot);

template <class F>
using Result = std::invoke_result_t<F&>;

template <class F>
struct Runner {
    F* f;
    std::optional<Result<F>>* out;
    static bool call(void* p) {
        auto* r = static_cast<Runner*>(p);
        r->out->reset();
        try {
            r->out->emplace((*r->f)());
        } catch (const RetrySignal&) {
            return false;
        }
        return true;
    }
};
template <class F>
bool callVoid(void* p) {
    try {
        (*static_cast<F*>(p))();
    } catch (const RetrySignal&) {
        return false;
    }
    return true;
}
// The address of a callable, for the untyped entry points; F may be const, in which case
// callVoid<F> and Runner<F> call it as const.
template <class F>
void* opaque(F* f) noexcept {
    return const_cast<void*>(static_cast<const void*>(f));
}

// The parameter type of a handler: `void(const E&)` gives E.
template <class H>
struct HandlerArg : HandlerArg<decltype(&H::operator())> {};
template <class C, class R, class A>
struct HandlerArg<R (C::*)(A) const> {
    using type = std::remove_cvref_t<A>;
};
template <class C, class R, class A>
struct HandlerArg<R (C::*)(A)> {
    using type = std::remove_cvref_t<A>;
};
template <class R, class A>
struct HandlerArg<R (*)(A)> {
    using type = std::remove_cvref_t<A>;
};

} // namespace detail::stm

// A transactional variable holding a T. Copies of a handle name the same variable; `==` is
// identity. Values are stored as immutable boxes, so readers never see a value being changed.
template <class T>
class TVar {
public:
    using value_type = T;

    const detail::stm::CellRef& cell() const noexcept { return c_; }
    // The handle of an existing cell (used by structures that keep bare cells).
    static TVar fromCell(detail::stm::CellRef c) noexcept { return TVar(std::move(c)); }

    friend bool operator==(const TVar& a, const TVar& b) noexcept { return a.c_ == b.c_; }

private:
    explicit TVar(detail::stm::CellRef c) noexcept : c_(std::move(c)) {}
    template <class U>
    friend TVar<U> newTVar(U x);
    detail::stm::CellRef c_;
};

// newTVar: a fresh variable. Creating a variable needs no log, so it works alike inside and
// outside a transaction.
template <class T>
TVar<T> newTVar(T x) {
    Rc<detail::stm::BoxBase> b(Rc<detail::stm::Box<T>>::make(std::move(x)));
    return TVar<T>(detail::stm::CellRef::adopt(new detail::stm::TVarCell(std::move(b))));
}
// newTVarIO: the same, outside any transaction.
template <class T>
TVar<T> newTVarIO(T x) {
    return newTVar<T>(std::move(x));
}

namespace detail::stm {
// The variable's value as the running transaction sees it, without a copy: for structures
// that build a new value out of the old one. The reference stays valid until the transaction
// writes the variable again (so compute the new value first) or ends.
template <class T>
const T& readTVarRef(const TVar<T>& v) {
    return static_cast<const Box<T>&>(readBox(v.cell())).value;
}
} // namespace detail::stm
// readTVar: the variable's value as this transaction sees it.
template <class T>
T readTVar(const TVar<T>& v) {
    return detail::stm::readTVarRef(v);
}

// writeTVar: the new value becomes visible to others when the transaction commits.
template <class T>
void writeTVar(const TVar<T>& v, T x) {
    detail::stm::write(v.cell(), Rc<detail::stm::BoxBase>(Rc<detail::stm::Box<T>>::make(std::move(x))));
}
// readTVarIO: the most recently committed value, without a transaction.
template <class T>
T readTVarIO(const TVar<T>& v) {
    std::optional<T> out;
    detail::stm::readCommitted(*v.cell(), &detail::stm::copyInto<T>, &out);
    return std::move(*out);
}

// atomically: runs the transaction `f` as one indivisible step and returns its result. An
// exception leaving `f` discards every write of the transaction and propagates unchanged.
// Transactions do not nest: calling atomically inside one raises an ErrorCall.
template <class F>
auto atomically(F&& f) -> detail::stm::Result<F> {
    using R = detail::stm::Result<F>;
    using Fn = std::remove_reference_t<F>;
    if constexpr (std::is_void_v<R>) {
        detail::stm::runAtomically(&detail::stm::callVoid<Fn>, detail::stm::opaque(&f));
    } else {
        std::optional<R> out;
        detail::stm::Runner<Fn> r{&f, &out};
        detail::stm::runAtomically(&detail::stm::Runner<Fn>::call, &r);
        return std::move(*out);
    }
}

// retry: abandons the transaction; the thread sleeps until a variable the transaction has read
// is changed by another commit, then the transaction runs again from the start.
// Always inlined: the throw then starts in the caller's frame, one frame fewer to unwind.
[[noreturn, gnu::always_inline]] inline void retry() {
    if (!detail::stm::inTransaction()) [[unlikely]]
        detail::stm::retrySignal(); // raises the error for a retry outside a transaction
    throw detail::stm::RetrySignal{};
}

// orElse a b: runs `a`; if it retries, its writes are discarded and `b` runs instead. If `b`
// retries too, the whole orElse retries (waking on the variables either alternative read).
template <class A, class B>
auto orElse(A&& a, B&& b) -> detail::stm::Result<A> {
    using R = detail::stm::Result<A>;
    using Fn = std::remove_reference_t<A>;
    if constexpr (std::is_void_v<R>) {
        if (!detail::stm::runOrElse(&detail::stm::callVoid<Fn>, detail::stm::opaque(&a))) b();
    } else {
        std::optional<R> out;
        detail::stm::Runner<Fn> r{&a, &out};
        if (detail::stm::runOrElse(&detail::stm::Runner<Fn>::call, &r)) return std::move(*out);
        return b();
    }
}

// throwSTM: raises the exception inside the transaction (a plain throw: the enclosing catchSTM
// or atomically discards the writes).
template <class E>
[[noreturn]] void throwSTM(E e) {
    detail::stm::requireTransaction("throwSTM");
    throw std::move(e);
}

// catchSTM m h: runs `m`; if it raises an exception of h's parameter type, the writes made by
// `m` are discarded and `h` runs on the exception. Other exceptions, and retry, pass through.
// The exception type is that of h's parameter, or given explicitly: catchSTM<E>(m, h).
template <class E, class M, class H>
auto catchSTM(M&& m, H&& h) -> detail::stm::Result<M> {
    detail::stm::requireTransaction("catchSTM");
    detail::stm::Mark mk = detail::stm::enterScope();
    try {
        if constexpr (std::is_void_v<detail::stm::Result<M>>) {
            m();
            detail::stm::keepScope(mk);
            return;
        } else {
            detail::stm::Result<M> r = m();
            detail::stm::keepScope(mk);
            return r;
        }
    } catch (const E& e) {
        detail::stm::rollback(mk);
        return h(e);
    }
}
template <class M, class H>
auto catchSTM(M&& m, H&& h) -> detail::stm::Result<M> {
    using E = typename detail::stm::HandlerArg<std::remove_cvref_t<H>>::type;
    return catchSTM<E>(std::forward<M>(m), std::forward<H>(h));
}

// An action of the transactional monad, for code written against any monad: a callable that
// performs its transactional effects when called inside a transaction. STMm is the monad's
// tag (pure, bind, fmap, liftA2).
template <class A>
using STM = std::function<A()>;
struct STMm : detail::CallableMonad<STM> {};
// A transaction's actions run by being called, inside atomically: a loop over them (mapM_, a
// fold, a traversal) is one action that runs the steps in turn.
template <>
inline constexpr bool runsByCall<STMm> = true;

// A weak pointer to a transactional variable (or a structure built on one) does not keep the
// variable alive. A finaliser due while the dying thread is inside a transaction runs when that
// transaction has finished.
template <class V>
Weak<V>::Weak(const detail::stm::CellRef& key, V (*rebuild)(detail::stm::CellRef), std::function<void()> finaliser)
    : deref_([control = detail::stm::weakControl(*key), rebuild]() -> std::optional<V> {
          std::lock_guard<std::mutex> lk(control->m);
          if (control->target && detail::stm::tryRetain(control->target))
              return rebuild(detail::stm::CellRef::adopt(control->target));
          return std::nullopt;
      }) {
    if (finaliser) {
        slot_ = std::make_shared<detail::stm::FinaliserSlot>();
        slot_->action = std::move(finaliser);
        detail::stm::attachFinaliser(*key, slot_);
    }
}

} // namespace qz
