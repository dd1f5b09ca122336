#include "qz/STM.hpp"

#include <algorithm>
#include <thread>
#include <unordered_map>

namespace qz::detail::stm {

// A thread sleeping in `retry`, registered on the variables it read. The first commit that
// changes one of them signals it and takes it off every list at once, so later commits find no
// waiter and skip the wait lock altogether.
struct Waiter {
    std::atomic<std::uint32_t> signalled{0};
    std::vector<TVarCell*> cells; // guarded by the wait lock; empty once taken off
};

namespace {

// Internal control flow; deliberately unrelated to std::exception so that handlers for user
// exception types never intercept them.
struct RetrySignal {};
struct ConflictSignal {};

constexpr std::uint64_t kCommitting = 1;
constexpr std::uint64_t kReading = 2;
constexpr std::uint64_t kBits = kCommitting | kReading;

alignas(64) std::atomic<std::uint64_t> globalClock{0};
// Guards the waiter lists of all variables and the finaliser lists; taken only by a thread
// going to sleep in `retry`, by a commit that finds sleepers, and by weak-pointer set-up.
std::mutex waitLock;

struct ReadEntry {
    CellRef cell;
    std::uint64_t version;
};
struct WriteEntry {
    CellRef cell;
    Rc<BoxBase> box;
    std::uint64_t lockedWord = 0;
};
struct UndoEntry {
    std::size_t index;
    Rc<BoxBase> old;
};

struct Tx {
    bool active = false; // a transaction body (or its commit) is running
    bool busy = false;   // inside atomically at all
    std::uint64_t rv = 0;
    std::vector<ReadEntry> reads;
    std::vector<WriteEntry> writes;
    std::vector<UndoEntry> undo;
    std::vector<Mark> scopes;
    std::unordered_map<TVarCell*, std::size_t> index;
    bool indexValid = false;
    unsigned aborts = 0;
    std::vector<std::shared_ptr<FinaliserSlot>> pendingFinalisers;

    void clear() noexcept {
        reads.clear();
        writes.clear();
        undo.clear();
        scopes.clear();
        index.clear();
        indexValid = false;
    }
};

thread_local Tx tx;

// Boxes whose last reference died while another box was being destroyed: freeing them one at
// a time keeps long chains of variables (channel cells) from recursing to their full length.
thread_local std::vector<BoxBase*> graveyard;
thread_local bool draining = false;

void releaseBox(BoxBase* b) noexcept {
    if (!b || !b->rcRelease()) return;
    graveyard.push_back(b);
    if (draining) return;
    draining = true;
    while (!graveyard.empty()) {
        BoxBase* x = graveyard.back();
        graveyard.pop_back();
        delete x;
    }
    draining = false;
}

inline void pause(unsigned spins) noexcept {
    if (spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    } else {
        std::this_thread::yield();
    }
}

// A reference to the current box and its version, taken while no commit holds the cell.
std::pair<Rc<BoxBase>, std::uint64_t> snapshot(TVarCell& c) noexcept {
    std::uint64_t w = c.word.load(std::memory_order_acquire);
    for (unsigned spins = 0;; ++spins) {
        if ((w & kBits) == 0 &&
            c.word.compare_exchange_weak(w, w | kReading, std::memory_order_acquire, std::memory_order_relaxed)) {
            BoxBase* b = c.box;
            b->rcRetain();
            c.word.store(w, std::memory_order_release);
            return {Rc<BoxBase>::adopt(b), w >> 2};
        }
        pause(spins);
        w = c.word.load(std::memory_order_acquire);
    }
}

void requireActive(const char* op) {
    if (!tx.active) error(std::string(op) + ": not inside a transaction");
}

WriteEntry* findWrite(TVarCell* c) {
    auto& ws = tx.writes;
    if (ws.size() <= 8) {
        for (std::size_t i = ws.size(); i-- > 0;)
            if (ws[i].cell.get() == c) return &ws[i];
        return nullptr;
    }
    if (!tx.indexValid) {
        tx.index.clear();
        for (std::size_t i = 0; i < ws.size(); ++i) tx.index[ws[i].cell.get()] = i;
        tx.indexValid = true;
    }
    auto it = tx.index.find(c);
    return it == tx.index.end() ? nullptr : &ws[it->second];
}

bool readCurrent(const ReadEntry& r) noexcept {
    std::uint64_t w = r.cell->word.load(std::memory_order_seq_cst);
    return (w & kCommitting) == 0 && (w >> 2) == r.version;
}

// Moves the snapshot forward to the present if everything read so far is still current.
void extend() {
    std::uint64_t now = globalClock.load(std::memory_order_acquire);
    for (const ReadEntry& r : tx.reads)
        if (!readCurrent(r)) throw ConflictSignal{};
    tx.rv = now;
}

void lockCell(WriteEntry& e) noexcept {
    TVarCell& c = *e.cell;
    std::uint64_t w = c.word.load(std::memory_order_relaxed);
    for (unsigned spins = 0;; ++spins) {
        if ((w & kBits) == 0 &&
            c.word.compare_exchange_weak(w, w | kCommitting, std::memory_order_acquire, std::memory_order_relaxed)) {
            e.lockedWord = w;
            return;
        }
        pause(spins);
        w = c.word.load(std::memory_order_relaxed);
    }
}

// Takes a waiter off every variable it is registered on; the wait lock is held.
void unregister(Waiter& w) {
    for (TVarCell* c : w.cells) {
        auto& v = *c->waiters;
        v.erase(std::find(v.begin(), v.end(), &w));
        c->waiting.fetch_sub(1, std::memory_order_seq_cst);
    }
    w.cells.clear();
}

void wake(TVarCell& c) {
    std::lock_guard<std::mutex> lk(waitLock);
    if (!c.waiters) return;
    while (!c.waiters->empty()) {
        Waiter* w = c.waiters->back();
        unregister(*w);
        w->signalled.store(1, std::memory_order_release);
        w->signalled.notify_one();
    }
}

void commit() {
    auto& ws = tx.writes;
    if (ws.empty()) return; // every read was validated when it was made
    std::sort(ws.begin(), ws.end(), [](const WriteEntry& a, const WriteEntry& b) { return a.cell.get() < b.cell.get(); });
    tx.indexValid = false;
    for (WriteEntry& e : ws) lockCell(e);
    std::uint64_t wv = globalClock.fetch_add(1, std::memory_order_acq_rel) + 1;
    if (wv != tx.rv + 1) {
        auto mine = [&](TVarCell* c) {
            auto it = std::lower_bound(ws.begin(), ws.end(), c, [](const WriteEntry& e, TVarCell* p) { return e.cell.get() < p; });
            return it != ws.end() && it->cell.get() == c;
        };
        for (const ReadEntry& r : tx.reads) {
            std::uint64_t w = r.cell->word.load(std::memory_order_acquire);
            if (((w & kCommitting) && !mine(r.cell.get())) || (w >> 2) != r.version) {
                for (WriteEntry& e : ws) e.cell->word.store(e.lockedWord, std::memory_order_release);
                throw ConflictSignal{};
            }
        }
    }
    for (WriteEntry& e : ws) {
        TVarCell& c = *e.cell;
        BoxBase* old = c.box;
        c.box = e.box.release();
        e.box = Rc<BoxBase>::adopt(old); // released with the log, outside the lock
        c.word.store(wv << 2, std::memory_order_seq_cst);
    }
    for (WriteEntry& e : ws)
        if (e.cell->waiting.load(std::memory_order_seq_cst) != 0) wake(*e.cell);
}

// Sleeps until a commit changes a variable this transaction has read.
void waitForChange() {
    thread_local Waiter me;
    std::vector<TVarCell*> cells;
    cells.reserve(tx.reads.size());
    for (const ReadEntry& r : tx.reads) cells.push_back(r.cell.get());
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    if (cells.empty()) throw BlockedIndefinitelyOnSTM();

    me.signalled.store(0, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lk(waitLock);
        for (TVarCell* c : cells) {
            if (!c->waiters) c->waiters = new std::vector<Waiter*>();
            c->waiters->push_back(&me);
            c->waiting.fetch_add(1, std::memory_order_seq_cst);
        }
        me.cells = std::move(cells);
    }
    // A commit after the registration wakes us; one before it shows up here.
    bool unchanged = std::all_of(tx.reads.begin(), tx.reads.end(), readCurrent);
    if (unchanged)
        while (me.signalled.load(std::memory_order_acquire) == 0) me.signalled.wait(0, std::memory_order_acquire);
    std::lock_guard<std::mutex> lk(waitLock);
    unregister(me); // nothing left to do when a commit already took us off
}

void backoff() {
    unsigned n = ++tx.aborts;
    if (n > 16) {
        std::this_thread::yield();
        return;
    }
    for (unsigned i = 0, lim = 1u << std::min(n, 10u); i < lim; ++i) pause(0);
}

void runPendingFinalisers() noexcept {
    while (!tx.pendingFinalisers.empty()) {
        auto slots = std::move(tx.pendingFinalisers);
        tx.pendingFinalisers.clear();
        for (auto& s : slots) s->run();
    }
}

} // namespace

TVarCell::~TVarCell() {
    releaseBox(box);
    delete waiters;
    if (finalisers) {
        for (auto& s : *finalisers) {
            if (tx.busy) tx.pendingFinalisers.push_back(std::move(s));
            else s->run();
        }
        delete finalisers;
    }
}

void FinaliserSlot::run() noexcept {
    std::function<void()> f;
    {
        std::lock_guard<std::mutex> lk(m);
        f = std::move(action);
        action = nullptr;
    }
    if (f) {
        try {
            f();
        } catch (...) {
        }
    }
}

void attachFinaliser(TVarCell& cell, std::shared_ptr<FinaliserSlot> slot) {
    std::lock_guard<std::mutex> lk(waitLock);
    if (!cell.finalisers) cell.finalisers = new std::vector<std::shared_ptr<FinaliserSlot>>();
    cell.finalisers->push_back(std::move(slot));
}

bool inTransaction() noexcept { return tx.active; }

void requireTransaction(const char* operation) { requireActive(operation); }

[[noreturn]] void retrySignal() {
    requireActive("retry");
    throw RetrySignal{};
}

Rc<BoxBase> read(const CellRef& cell) {
    requireActive("readTVar");
    if (WriteEntry* w = findWrite(cell.get())) return w->box;
    auto [box, version] = snapshot(*cell);
    // Recorded first: moving the snapshot forward must re-check this read as well, or a commit
    // landing between the read and the move would go unnoticed.
    tx.reads.push_back(ReadEntry{cell, version});
    if (version > tx.rv) extend();
    return std::move(box);
}

void write(const CellRef& cell, Rc<BoxBase> box) {
    requireActive("writeTVar");
    if (WriteEntry* w = findWrite(cell.get())) {
        std::size_t i = static_cast<std::size_t>(w - tx.writes.data());
        if (!tx.scopes.empty() && i < tx.scopes.back().writes) tx.undo.push_back(UndoEntry{i, std::move(w->box)});
        w->box = std::move(box);
        return;
    }
    tx.writes.push_back(WriteEntry{cell, std::move(box)});
    if (tx.indexValid) tx.index[cell.get()] = tx.writes.size() - 1;
}

Rc<BoxBase> readCommitted(TVarCell& cell) { return snapshot(cell).first; }

Mark enterScope() {
    Mark m{tx.writes.size(), tx.undo.size(), tx.scopes.size()};
    tx.scopes.push_back(m);
    return m;
}

void keepScope(Mark m) noexcept { tx.scopes.resize(m.depth); }

void rollback(Mark m) noexcept {
    while (tx.undo.size() > m.undo) {
        UndoEntry& u = tx.undo.back();
        tx.writes[u.index].box = std::move(u.old);
        tx.undo.pop_back();
    }
    if (tx.writes.size() > m.writes) {
        tx.writes.erase(tx.writes.begin() + static_cast<std::ptrdiff_t>(m.writes), tx.writes.end());
        tx.indexValid = false;
    }
    tx.scopes.resize(m.depth);
}

bool runOrElse(Body first, void* ctx) {
    requireActive("orElse");
    Mark m = enterScope();
    try {
        first(ctx);
    } catch (const RetrySignal&) {
        rollback(m);
        return false;
    }
    keepScope(m);
    return true;
}

void runAtomically(Body body, void* ctx) {
    if (tx.busy) error("Control.Concurrent.STM.atomically was nested");
    struct Busy {
        Busy() { tx.busy = true; }
        ~Busy() {
            tx.active = false;
            tx.clear();
            tx.busy = false;
            runPendingFinalisers();
        }
    } busy;
    for (;;) {
        tx.clear();
        tx.rv = globalClock.load(std::memory_order_acquire);
        tx.active = true;
        try {
            body(ctx);
            commit();
            tx.aborts = 0;
            return;
        } catch (const RetrySignal&) {
            tx.active = false;
            tx.scopes.clear();
            waitForChange();
        } catch (const ConflictSignal&) {
            tx.active = false;
            backoff();
        }
    }
}

} // namespace qz::detail::stm
