#include "qz/STM.hpp"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <unordered_map>

namespace qz::detail::stm {

// A thread sleeping in `retry`, registered on the variables it read. The first commit that
// changes one of them signals it and takes it off every list at once, so later commits find no
// waiter and skip the wait lock altogether.
// A sleeping thread waits on `signalled` with the kernel's futex directly: the library's
// atomic wait first yields the processor a dozen times, and on a busy machine a yielding thread
// can stay off the processor for whole time slices after it has been signalled.
struct Waiter {
    std::atomic<std::uint32_t> signalled{0};
    std::vector<TVarCell*> cells; // guarded by the wait lock; empty once taken off
    ~Waiter();
};

namespace {

// Internal control flow; deliberately unrelated to std::exception so that handlers for user
// exception types never intercept them.
struct RetrySignal {};
struct ConflictSignal {};

// A cell's word: (version << 2) | sleepers | committing.
constexpr std::uint64_t kCommitting = 1;
// Set by a thread going to sleep in `retry` while the version it read is still current; the
// committer that next locks the cell sees it in the word it replaces and wakes the sleepers.
// Both sides change the word with an atomic read-modify-write, so one of them always sees the
// other: the commit sees the flag, or the sleeper sees the new version and does not sleep.
constexpr std::uint64_t kSleepers = 2;
constexpr unsigned kVersionShift = 2;
inline std::uint64_t versionOf(std::uint64_t w) noexcept { return w >> kVersionShift; }

// There is no global version clock: every commit would have to bump it, and its cache line
// would bounce between all committing threads even when their transactions share nothing.
// Versions are counted per variable instead, and a transaction keeps its snapshot consistent by
// checking, after each read, that everything it read before is still current. Once its read set
// is large it stops doing that on every read: it registers in `largeReaders`, and from then on
// re-checks only when `commitCount` has moved, which every commit does while a large reader is
// registered (see `read` and `commit` for why no change can slip by unnoticed). Commits of
// small transactions, the usual case, thus touch no shared line but their own variables'.
alignas(64) std::atomic<std::uint64_t> commitCount{0};
alignas(64) std::atomic<std::uint32_t> largeReaders{0};
// Reads checked one by one after each read; beyond this many, the transaction registers.
constexpr std::size_t kSmallReadSet = 24;
// Guards the waiter lists of all variables and the finaliser lists; taken only by a thread
// going to sleep in `retry`, by a commit that finds sleepers, and by weak-pointer set-up.
std::mutex waitLock;

// ---------------------------------------------------------------------------------------------
// Epochs. A thread announces the global epoch while it may be reading boxes (during a
// transaction attempt, or a readTVarIO); a box replaced by a commit is retired with the epoch
// of its retirement and freed once the global epoch is two further on, when no thread can
// still hold a pointer to it. The epoch moves on when every announcing thread has caught up.

// One cache line each: every transaction writes its thread's record twice, and records of
// threads allocated side by side would otherwise bounce one line between them.
struct alignas(64) EpochRecord {
    std::atomic<std::uint64_t> announced{0}; // 0 when outside
    std::atomic<bool> taken{false};
    EpochRecord* next = nullptr;
};
// Records are reused by later threads and never freed.
std::atomic<EpochRecord*> epochRecords{nullptr};
alignas(64) std::atomic<std::uint64_t> globalEpoch{1};

// A retired object: a box (one reference to drop) or a cell (to delete), told apart by the
// low bit.
using RetiredPtr = std::uintptr_t;
inline RetiredPtr retiredBox(BoxBase* b) noexcept { return reinterpret_cast<RetiredPtr>(b); }
inline RetiredPtr retiredCell(TVarCell* c) noexcept { return reinterpret_cast<RetiredPtr>(c) | 1; }

// Retired objects in three buckets by epoch: a bucket is emptied whole once its epoch is two
// behind the global one.
struct RetiredBucket {
    std::uint64_t epoch = 0;
    std::vector<RetiredPtr> items;
};
struct Retired {
    RetiredPtr item;
    std::uint64_t epoch;
};
// Boxes left behind by threads that ended; collected by the others.
std::mutex orphanLock;
std::vector<Retired>* const orphans = new std::vector<Retired>();
std::atomic<bool> haveOrphans{false};

constexpr std::size_t kReclaimEvery = 64;

// Checks of the watched variables before a retrying transaction sleeps (each followed by a
// pause of some hundreds of nanoseconds).
constexpr unsigned kMaxWatch = 96;
constexpr unsigned kMinWatch = 4;

// Per-thread caches of freed box blocks, by size in steps of 16 bytes.
constexpr std::size_t kPoolClasses = 16;  // blocks up to 256 bytes
constexpr std::size_t kPoolDepth = 256;   // blocks kept per class
struct FreeBlock {
    FreeBlock* next;
};
struct BoxPool {
    FreeBlock* head[kPoolClasses] = {};
    std::size_t count[kPoolClasses] = {};
};

// Log entries hold plain pointers: a cell that dies meanwhile is not freed before the
// transaction leaves its epoch.
struct ReadEntry {
    TVarCell* cell;
    std::uint64_t version;
};
struct WriteEntry {
    TVarCell* cell;
    Rc<BoxBase> box;
    std::uint64_t lockedWord = 0;
    BoxBase* replaced = nullptr; // set by the commit: the cell's previous box
};
struct UndoEntry {
    std::size_t index;
    Rc<BoxBase> old;
};

struct Tx {
    bool active = false; // a transaction body (or its commit) is running
    bool busy = false;   // inside atomically at all
    unsigned watchBudget = kMaxWatch; // checks before a retrying transaction sleeps
    bool large = false;          // registered in largeReaders (this attempt)
    std::uint64_t seenCommits = 0; // commitCount when the reads were last checked
    std::vector<ReadEntry> reads;
    std::vector<WriteEntry> writes;
    std::vector<UndoEntry> undo;
    std::vector<Mark> scopes;
    std::unordered_map<TVarCell*, std::size_t> index;
    bool indexValid = false;
    // One bit per cell written (by address), so that most reads skip the write-set search.
    std::uint64_t writeFilter = 0;
    unsigned aborts = 0;
    std::vector<std::shared_ptr<FinaliserSlot>> pendingFinalisers;
    EpochRecord* record = nullptr;
    unsigned epochDepth = 0;
    RetiredBucket retired[3];
    std::size_t retiredCount = 0;
    bool reclaiming = false;
    // Boxes whose last reference died while another box was being destroyed: freeing them one
    // at a time keeps long chains of values from recursing to their full length.
    std::vector<BoxBase*> graveyard;
    bool draining = false;
    BoxPool pool;

    void clear() noexcept {
        if (large) {
            largeReaders.fetch_sub(1, std::memory_order_seq_cst);
            large = false;
        }
        reads.clear();
        writes.clear();
        undo.clear();
        scopes.clear();
        if (!index.empty()) index.clear();
        indexValid = false;
        writeFilter = 0;
    }
};

// The calling thread's transaction record. A plain pointer keeps the hot paths free of the
// checks that a thread_local object with a constructor costs on every access. The library is
// loaded with the program, never opened later, so its thread-locals can sit in the static TLS
// block, reached by one load instead of a call to __tls_get_addr.
#define QZ_STM_TLS __attribute__((tls_model("initial-exec")))
constinit thread_local Tx* current QZ_STM_TLS = nullptr;
// Set once the thread's record has been torn down (thread exit): no new one is made.
constinit thread_local bool txGone QZ_STM_TLS = false;

void releaseBox(BoxBase* b) noexcept;

struct TxOwner {
    std::unique_ptr<Tx> tx;
    ~TxOwner() {
        current = nullptr;
        txGone = true;
        if (!tx) return;
        {
            std::lock_guard<std::mutex> lk(orphanLock);
            for (RetiredBucket& b : tx->retired)
                for (RetiredPtr item : b.items) orphans->push_back(Retired{item, b.epoch});
            haveOrphans.store(!orphans->empty(), std::memory_order_release);
        }
        for (std::size_t c = 0; c < kPoolClasses; ++c)
            while (FreeBlock* f = tx->pool.head[c]) {
                tx->pool.head[c] = f->next;
                ::operator delete(f, (c + 1) * 16);
            }
        if (tx->record) {
            tx->record->announced.store(0, std::memory_order_release);
            tx->record->taken.store(false, std::memory_order_release);
        }
    }
};

Tx& makeTx() {
    thread_local TxOwner owner;
    owner.tx = std::make_unique<Tx>();
    current = owner.tx.get();
    return *current;
}

inline Tx& txRecord() {
    Tx* t = current;
    return t ? *t : makeTx();
}

EpochRecord* takeRecord() {
    for (EpochRecord* r = epochRecords.load(std::memory_order_acquire); r; r = r->next) {
        bool expected = false;
        if (!r->taken.load(std::memory_order_relaxed) && r->taken.compare_exchange_strong(expected, true)) return r;
    }
    auto* r = new EpochRecord();
    r->taken.store(true, std::memory_order_relaxed);
    r->next = epochRecords.load(std::memory_order_relaxed);
    while (!epochRecords.compare_exchange_weak(r->next, r, std::memory_order_release, std::memory_order_relaxed)) {
    }
    return r;
}

void enterEpoch(Tx& t) {
    if (t.epochDepth++ != 0) return;
    if (!t.record) t.record = takeRecord();
    // Announced before any box pointer is read (seq_cst: ordered before the loads that follow).
    t.record->announced.store(globalEpoch.load(std::memory_order_acquire), std::memory_order_seq_cst);
}

// Moves the global epoch on when every thread inside a critical section has announced the
// current one; gives whether it is now further than `seen`.
bool tryAdvance(std::uint64_t seen) {
    std::uint64_t e = globalEpoch.load(std::memory_order_seq_cst);
    if (e != seen) return true;
    for (EpochRecord* r = epochRecords.load(std::memory_order_acquire); r; r = r->next) {
        std::uint64_t a = r->announced.load(std::memory_order_seq_cst);
        if (a != 0 && a != e) return false;
    }
    globalEpoch.compare_exchange_strong(e, e + 1, std::memory_order_seq_cst);
    return true;
}

void freeItem(RetiredPtr item) noexcept {
    if (item & 1) delete reinterpret_cast<TVarCell*>(item & ~RetiredPtr{1});
    else releaseBox(reinterpret_cast<BoxBase*>(item));
}

void drainGraveyard(Tx& t) noexcept;

void freeAll(std::vector<RetiredPtr>& items) noexcept {
    Tx* t = current;
    if (t && !t->draining) {
        // The common case, done for the whole batch at once: boxes freed by the destructors
        // run here wait in the graveyard until the batch is through.
        t->draining = true;
        for (RetiredPtr item : items) {
            if (item & 1) {
                delete reinterpret_cast<TVarCell*>(item & ~RetiredPtr{1});
            } else {
                auto* b = reinterpret_cast<BoxBase*>(item);
                if (b && b->rcRelease()) delete b;
            }
        }
        drainGraveyard(*t);
        t->draining = false;
    } else {
        for (RetiredPtr item : items) freeItem(item);
    }
    items.clear();
}

// Frees a bucket's content; the destructors may retire more objects meanwhile.
void emptyBucket(Tx& t, RetiredBucket& b) noexcept {
    t.retiredCount -= b.items.size();
    std::vector<RetiredPtr> ready = std::move(b.items);
    b.items = std::vector<RetiredPtr>();
    freeAll(ready);
    if (b.items.empty()) b.items = std::move(ready); // keep the capacity
}

// Frees what no critical section can see any more. Outside a critical section of its own the
// thread keeps moving the epoch on while that frees something, so a long chain of cells (each
// freed cell retiring the next) is freed here, link by link, not by recursion.
void reclaim(Tx& t) {
    if (t.reclaiming) return; // the running loop below picks up what destructors retire
    struct Flag {
        bool& f;
        ~Flag() { f = false; }
    } flag{t.reclaiming};
    t.reclaiming = true;
    for (;;) {
        std::uint64_t e = globalEpoch.load(std::memory_order_acquire);
        if (!tryAdvance(e)) return;
        e = globalEpoch.load(std::memory_order_acquire);
        bool freed = false;
        for (RetiredBucket& b : t.retired)
            if (!b.items.empty() && b.epoch + 2 <= e) {
                emptyBucket(t, b);
                freed = true;
            }
        if (haveOrphans.load(std::memory_order_acquire)) {
            std::vector<RetiredPtr> ready;
            {
                std::lock_guard<std::mutex> lk(orphanLock);
                std::size_t keep = 0;
                for (Retired& r : *orphans) {
                    if (r.epoch + 2 <= e) ready.push_back(r.item);
                    else (*orphans)[keep++] = r;
                }
                orphans->resize(keep);
                haveOrphans.store(keep != 0, std::memory_order_release);
            }
            freed = freed || !ready.empty();
            freeAll(ready);
        }
        if (t.epochDepth != 0 || t.retiredCount == 0) return;
        (void)freed;
    }
}

// The bucket for objects retired now (the epoch must be read after they were unlinked).
RetiredBucket& retireBucket(Tx& t) {
    std::uint64_t e = globalEpoch.load(std::memory_order_relaxed);
    RetiredBucket& b = t.retired[e % 3];
    if (b.epoch != e) {
        // Whatever the bucket holds is from epoch e - 3 or earlier: safe to free now.
        if (!b.items.empty()) emptyBucket(t, b);
        b.epoch = e;
    }
    return b;
}

// Retires an object: it is freed two epochs from now.
void retire(Tx& t, RetiredPtr item) {
    retireBucket(t).items.push_back(item);
    ++t.retiredCount;
}

void leaveEpoch(Tx& t) noexcept {
    if (--t.epochDepth != 0) return;
    t.record->announced.store(0, std::memory_order_release);
    if (t.retiredCount >= kReclaimEvery) {
        try {
            reclaim(t);
        } catch (...) {
            // Out of memory while sorting the lists: try again at the next exit.
        }
    }
}

struct EpochGuard {
    Tx& t;
    explicit EpochGuard(Tx& tx) : t(tx) { enterEpoch(t); }
    ~EpochGuard() { leaveEpoch(t); }
    EpochGuard(const EpochGuard&) = delete;
    EpochGuard& operator=(const EpochGuard&) = delete;
};

// ---------------------------------------------------------------------------------------------

void releaseBox(BoxBase* b) noexcept {
    // A box has one owner at a time (a log entry, a cell, a retired list), never two: the
    // atomic decrement is needed only if that ever changes.
    if (!b || (b->rcCount() != 1 && !b->rcRelease())) return;
    Tx* t = current;
    if (!t && !txGone) t = &makeTx();
    if (!t) { // the thread is being torn down
        delete b;
        return;
    }
    if (t->draining) {
        t->graveyard.push_back(b);
        return;
    }
    t->draining = true;
    delete b;
    drainGraveyard(*t);
    t->draining = false;
}

void drainGraveyard(Tx& t) noexcept {
    while (!t.graveyard.empty()) {
        BoxBase* x = t.graveyard.back();
        t.graveyard.pop_back();
        delete x;
    }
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

// Copies the current value out and gives its version; retries when a commit intervenes. The
// caller has announced its epoch, so the box cannot be freed under it.
std::uint64_t snapshot(TVarCell& c, CopyFn copy, void* out) {
    for (unsigned spins = 0;; ++spins) {
        std::uint64_t w1 = c.word.load(std::memory_order_acquire);
        if (w1 & kCommitting) {
            pause(spins);
            continue;
        }
        BoxBase* b = c.box.load(std::memory_order_acquire);
        copy(*b, out);
        // A sleeper setting its flag meanwhile changes nothing that was read.
        if (((c.word.load(std::memory_order_acquire) ^ w1) & ~kSleepers) == 0) return versionOf(w1);
    }
}

[[noreturn, gnu::cold, gnu::noinline]] void notInTransaction(const char* op) {
    error(std::string(op) + ": not inside a transaction");
}
inline Tx& requireActive(const char* op) {
    Tx* t = current;
    if (!t || !t->active) [[unlikely]]
        notInTransaction(op);
    return *t;
}

inline std::uint64_t filterBit(const TVarCell* c) noexcept {
    return std::uint64_t{1} << ((reinterpret_cast<std::uintptr_t>(c) >> 6) & 63); // cells are 64-byte aligned
}

[[gnu::noinline]] WriteEntry* findWriteSlow(Tx& tx, TVarCell* c) {
    auto& ws = tx.writes;
    if (ws.size() <= 8) {
        for (std::size_t i = ws.size(); i-- > 0;)
            if (ws[i].cell == c) return &ws[i];
        return nullptr;
    }
    if (!tx.indexValid) {
        tx.index.clear();
        for (std::size_t i = 0; i < ws.size(); ++i) tx.index[ws[i].cell] = i;
        tx.indexValid = true;
    }
    auto it = tx.index.find(c);
    return it == tx.index.end() ? nullptr : &ws[it->second];
}
// The pending write of this transaction to `c`, if any; most cells miss the filter.
inline WriteEntry* findWrite(Tx& tx, TVarCell* c) {
    if (!(tx.writeFilter & filterBit(c))) return nullptr;
    return findWriteSlow(tx, c);
}

bool unchangedSince(const TVarCell& c, std::uint64_t version) noexcept {
    std::uint64_t w = c.word.load(std::memory_order_seq_cst);
    return (w & kCommitting) == 0 && versionOf(w) == version;
}
bool readCurrent(const ReadEntry& r) noexcept { return unchangedSince(*r.cell, r.version); }

// Checks that the first `n` reads still hold the versions read; a conflict otherwise.
inline void validate(const Tx& tx, std::size_t n) {
    const ReadEntry* rs = tx.reads.data();
    for (std::size_t i = 0; i < n; ++i)
        if (!readCurrent(rs[i])) throw ConflictSignal{};
}

void lockCell(WriteEntry& e) noexcept {
    TVarCell& c = *e.cell;
    std::uint64_t w = c.word.load(std::memory_order_relaxed);
    for (unsigned spins = 0;; ++spins) {
        if ((w & kCommitting) == 0 &&
            c.word.compare_exchange_weak(w, w | kCommitting, std::memory_order_seq_cst, std::memory_order_relaxed)) {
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
    }
    w.cells.clear();
}

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) && std::atomic<std::uint32_t>::is_always_lock_free);
inline std::uint32_t* futexWord(std::atomic<std::uint32_t>& a) noexcept { return reinterpret_cast<std::uint32_t*>(&a); }
// Sleeps while the word holds `expected` (returns at once when it does not, or on a signal).
void futexWait(std::atomic<std::uint32_t>& a, std::uint32_t expected) noexcept {
    syscall(SYS_futex, futexWord(a), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}
void futexWake(std::atomic<std::uint32_t>& a) noexcept {
    syscall(SYS_futex, futexWord(a), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

void wake(TVarCell& c) {
    std::lock_guard<std::mutex> lk(waitLock);
    if (!c.waiters) return;
    while (!c.waiters->empty()) {
        Waiter* w = c.waiters->back();
        unregister(*w);
        w->signalled.store(1, std::memory_order_release);
        futexWake(w->signalled);
    }
}

// Publishes the writes; false on a conflict (nothing published). A conflict found here is
// reported by value, not thrown: there is no user code to unwind, and the conflicts of two
// threads working at either end of one queue are found here almost always.
bool commit() {
    Tx& tx = *current;
    auto& ws = tx.writes;
    if (ws.empty()) return true; // every read was validated when it was made
    auto byCell = [](const WriteEntry& a, const WriteEntry& b) { return a.cell < b.cell; };
    if (ws.size() > 16) {
        std::sort(ws.begin(), ws.end(), byCell);
    } else {
        for (std::size_t i = 1; i < ws.size(); ++i)
            for (std::size_t j = i; j > 0 && byCell(ws[j], ws[j - 1]); --j) std::swap(ws[j], ws[j - 1]);
    }
    tx.indexValid = false;
    // Nothing may fail between taking the first lock and publishing the last value.
    // Room for retiring the replaced boxes, made before anything is locked (in the bucket of
    // the present epoch, which is almost always still the present one after the commit).
    {
        RetiredBucket& bucket = retireBucket(tx);
        bucket.items.reserve(bucket.items.size() + ws.size());
    }
    for (WriteEntry& e : ws) lockCell(e);
    // Every read must still be current with the write set locked: the transaction then takes
    // effect at this instant. A variable locked by this very commit is checked against the
    // word it held when locked.
    auto mine = [&](TVarCell* c) -> const WriteEntry* {
        if (ws.size() <= 8) {
            for (const WriteEntry& e : ws)
                if (e.cell == c) return &e;
            return nullptr;
        }
        auto it = std::lower_bound(ws.begin(), ws.end(), c, [](const WriteEntry& e, TVarCell* p) { return e.cell < p; });
        return it != ws.end() && it->cell == c ? &*it : nullptr;
    };
    for (const ReadEntry& r : tx.reads) {
        std::uint64_t w = r.cell->word.load(std::memory_order_seq_cst);
        if (w & kCommitting) {
            const WriteEntry* m = mine(r.cell);
            if (m) w = m->lockedWord;
        }
        if ((w & kCommitting) || versionOf(w) != r.version) {
            for (WriteEntry& e : ws) e.cell->word.store(e.lockedWord, std::memory_order_release);
            return false;
        }
    }
    // Announced to large readers before any new value can be seen (see `read`).
    if (largeReaders.load(std::memory_order_seq_cst) != 0) commitCount.fetch_add(1, std::memory_order_seq_cst);
    for (WriteEntry& e : ws) {
        TVarCell& c = *e.cell;
        BoxBase* old = c.box.load(std::memory_order_relaxed);
        c.box.store(e.box.release(), std::memory_order_release);
        // The next version; sleepers are woken below.
        c.word.store((versionOf(e.lockedWord) + 1) << kVersionShift, std::memory_order_release);
        e.replaced = old;
    }
    for (WriteEntry& e : ws)
        if (e.lockedWord & kSleepers) wake(*e.cell);
    RetiredBucket& bucket = retireBucket(tx);
    for (WriteEntry& e : ws) {
        try {
            bucket.items.push_back(retiredBox(e.replaced));
            ++tx.retiredCount;
        } catch (...) {
            // Out of memory: the old value stays allocated rather than be freed early.
        }
    }
    return true;
}

// The variables a retrying transaction waits on: counted handles, taken while the transaction
// is still in its epoch, with the versions it read. A variable already dead cannot change.
struct Watch {
    CellRef cell;
    std::uint64_t version;
};
std::vector<Watch> watchList(const Tx& tx) {
    std::vector<Watch> ws;
    ws.reserve(tx.reads.size());
    for (const ReadEntry& r : tx.reads)
        if (tryRetain(r.cell)) ws.push_back(Watch{CellRef::adopt(r.cell), r.version});
    return ws;
}

// Sleeps until a commit changes one of the watched variables.
void waitForChange(const std::vector<Watch>& watch) {
    thread_local Waiter me;
    auto changed = [&] {
        for (const Watch& w : watch)
            if (!unchangedSince(*w.cell, w.version)) return true;
        return false;
    };
    // A variable read twice was read at one version (else the transaction had conflicted).
    std::vector<std::pair<TVarCell*, std::uint64_t>> cells;
    cells.reserve(watch.size());
    for (const Watch& w : watch) cells.emplace_back(w.cell.get(), w.version);
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                cells.end());
    if (cells.empty()) throw BlockedIndefinitelyOnSTM();

    // A change often comes within microseconds (a producer a step behind its consumer): watch
    // for it for a while before paying for a sleep and a wake-up. Checks are spaced out so that
    // the watcher does not keep pulling the variables' cache lines away from the thread about
    // to commit to them. No yielding: on a busy machine a yield can hand the processor away for
    // a whole time slice, far longer than a sleep that a commit ends.
    // How long to watch is learnt per thread: watching that keeps failing is halved, down to a
    // microsecond or so. It fails when the thread that would make the change is not running,
    // above all when it shares this processor: there every moment spent watching only delays
    // it, and two such threads handing a queue back and forth would waste a watch on every turn.
    Tx& tx = *current;
    const unsigned budget = tx.watchBudget;
    for (unsigned spins = 0; spins < budget; ++spins) {
        if (changed()) {
            tx.watchBudget = std::min(kMaxWatch, budget + 8);
            return;
        }
        for (int i = 0; i < 8; ++i) pause(0);
    }

    tx.watchBudget = std::max(kMinWatch, budget / 2);
    me.signalled.store(0, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lk(waitLock);
        me.cells.clear();
        for (const auto& [c, version] : cells) {
            if (!c->waiters) c->waiters = new std::vector<Waiter*>();
            c->waiters->push_back(&me);
            me.cells.push_back(c);
        }
    }
    // Flag every variable as watched, as long as it still holds the version read. A commit
    // that locks one afterwards sees the flag and wakes us (we are registered already); one
    // that locked it before shows up here, and we do not sleep.
    bool stale = false;
    for (const auto& [c, version] : cells) {
        std::uint64_t w = c->word.load(std::memory_order_relaxed);
        for (;;) {
            if ((w & kCommitting) || versionOf(w) != version) {
                stale = true;
                break;
            }
            if ((w & kSleepers) ||
                c->word.compare_exchange_weak(w, w | kSleepers, std::memory_order_seq_cst, std::memory_order_relaxed))
                break;
        }
        if (stale) break;
    }
    if (!stale) {
        // The commit that signals us has taken us off every list already, so the woken thread
        // goes straight back to work without queueing for the lock its waker still holds.
        while (me.signalled.load(std::memory_order_acquire) == 0) futexWait(me.signalled, 0);
        return;
    }
    std::lock_guard<std::mutex> lk(waitLock);
    unregister(me); // nothing left to do when a commit already took us off
}

// Waits a little after a conflict. A commit fails only because another one succeeded, so the
// threads as a whole always progress; waiting only spares the shared lines. It stays short: a
// transaction that lost to a stream of short ones (a reader taking a queue's write list over
// while a writer keeps adding to it) has the same chance on each attempt, and every moment
// spent waiting is lost to it.
void backoff() {
    Tx& tx = *current;
    unsigned n = ++tx.aborts;
    if (n > 32) {
        std::this_thread::yield();
        return;
    }
    if (n <= 2) return;
    for (unsigned i = 0, lim = 1u << std::min(n - 2, 6u); i < lim; ++i) pause(0);
}

void runPendingFinalisers() noexcept {
    Tx& tx = *current;
    while (!tx.pendingFinalisers.empty()) {
        auto slots = std::move(tx.pendingFinalisers);
        tx.pendingFinalisers.clear();
        for (auto& s : slots) s->run();
    }
}

} // namespace

void* BoxBase::operator new(std::size_t size) {
    std::size_t c = (size + 15) / 16 - 1;
    if (c >= kPoolClasses) return ::operator new(size);
    Tx* t = current;
    if (!t && !txGone) t = &makeTx();
    if (t) {
        BoxPool& p = t->pool;
        if (FreeBlock* f = p.head[c]) {
            p.head[c] = f->next;
            --p.count[c];
            return f;
        }
    }
    return ::operator new((c + 1) * 16); // a whole class, whichever thread frees it
}

void BoxBase::operator delete(void* ptr, std::size_t size) noexcept {
    std::size_t c = (size + 15) / 16 - 1;
    if (c < kPoolClasses) {
        Tx* t = current;
        if (t && t->pool.count[c] < kPoolDepth) {
            auto* f = static_cast<FreeBlock*>(ptr);
            f->next = t->pool.head[c];
            t->pool.head[c] = f;
            ++t->pool.count[c];
            return;
        }
        ::operator delete(ptr, (c + 1) * 16);
        return;
    }
    ::operator delete(ptr, size);
}

// A commit signals a waiter while holding the wait lock; taking it once here makes sure no
// commit is still signalling a thread that is ending.
Waiter::~Waiter() { std::lock_guard<std::mutex> lk(waitLock); }

TVarCell::~TVarCell() {
    releaseBox(box.load(std::memory_order_relaxed));
    delete waiters;
    delete finalisers;
}

void cellDied(TVarCell* c) noexcept {
    // Whoever set these held a handle, and gave it up before the count reached zero.
    if (std::shared_ptr<WeakControl> w = std::move(c->weak)) {
        std::lock_guard<std::mutex> lk(w->m);
        w->target = nullptr;
    }
    if (auto* fins = std::exchange(c->finalisers, nullptr)) {
        for (auto& s : *fins) {
            if (current && current->busy) current->pendingFinalisers.push_back(std::move(s));
            else s->run();
        }
        delete fins;
    }
    if (txGone) {
        std::lock_guard<std::mutex> lk(orphanLock);
        orphans->push_back(Retired{retiredCell(c), globalEpoch.load(std::memory_order_relaxed)});
        haveOrphans.store(true, std::memory_order_release);
        return;
    }
    try {
        Tx& t = txRecord();
        retire(t, retiredCell(c));
        if (t.epochDepth == 0) reclaim(t);
    } catch (...) {
        // Out of memory while recording it: the cell stays allocated rather than be freed early.
    }
}

std::shared_ptr<WeakControl> weakControl(TVarCell& cell) {
    std::lock_guard<std::mutex> lk(waitLock);
    if (!cell.weak) {
        cell.weak = std::make_shared<WeakControl>();
        cell.weak->target = &cell;
    }
    return cell.weak;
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

bool inTransaction() noexcept { return current && current->active; }

void requireTransaction(const char* operation) { requireActive(operation); }

[[noreturn]] void retrySignal() {
    requireActive("retry");
    throw RetrySignal{};
}

void read(const CellRef& cell, CopyFn copy, void* out) {
    Tx& tx = requireActive("readTVar");
    if (WriteEntry* w = findWrite(tx, cell.get())) {
        copy(*w->box, out);
        return;
    }
    std::uint64_t version = snapshot(*cell, copy, out);
    tx.reads.push_back(ReadEntry{cell.get(), version});
    std::size_t n = tx.reads.size() - 1;
    // Why the reads stay consistent. A commit locks all it writes before it publishes any of
    // it, and unlocks each variable only by publishing it. Say the earlier reads are checked,
    // one after the other, once the new value has been read, and each still holds the version
    // read. Then at the moment the first check began, every variable read held the value this
    // transaction saw: each was unchanged from its read until its check, and all reads came
    // before the first check. So a commit half published (one variable new, another still
    // locked) can never be seen half: the locked variable fails its check, or is read later,
    // after it has been published.
    if (!tx.large) {
        if (n < kSmallReadSet) {
            validate(tx, n);
            return;
        }
        // Too many reads to check them all on every read. From now on every commit that gets
        // as far as publishing first moves `commitCount` on, and a read re-checks only when it
        // has moved. A commit that looked at `largeReaders` before this registration (and
        // does not move it) had locked its whole write set by then, all sequentially
        // consistent operations: the full check below, which comes after the registration,
        // sees each of its variables locked or already published, so none of them is seen
        // old after being checked.
        largeReaders.fetch_add(1, std::memory_order_seq_cst);
        tx.large = true;
        tx.seenCommits = commitCount.load(std::memory_order_seq_cst);
        validate(tx, n);
        return;
    }
    // A commit moves the count before it publishes: a value read new is therefore followed by a
    // count that has moved, and the check runs.
    std::uint64_t seen = commitCount.load(std::memory_order_seq_cst);
    if (seen != tx.seenCommits) {
        tx.seenCommits = seen;
        validate(tx, n);
    }
}

void write(const CellRef& cell, Rc<BoxBase> box) {
    Tx& tx = requireActive("writeTVar");
    if (WriteEntry* w = findWrite(tx, cell.get())) {
        std::size_t i = static_cast<std::size_t>(w - tx.writes.data());
        if (!tx.scopes.empty() && i < tx.scopes.back().writes) tx.undo.push_back(UndoEntry{i, std::move(w->box)});
        w->box = std::move(box);
        return;
    }
    tx.writes.push_back(WriteEntry{cell.get(), std::move(box)});
    tx.writeFilter |= filterBit(cell.get());
    if (tx.indexValid) tx.index[cell.get()] = tx.writes.size() - 1;
}

void readCommitted(TVarCell& cell, CopyFn copy, void* out) {
    EpochGuard g(txRecord());
    snapshot(cell, copy, out);
}

Mark enterScope() {
    Tx& tx = *current;
    Mark m{tx.writes.size(), tx.undo.size(), tx.scopes.size()};
    tx.scopes.push_back(m);
    return m;
}

void keepScope(Mark m) noexcept { current->scopes.resize(m.depth); }

void rollback(Mark m) noexcept {
    Tx& tx = *current;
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
    Tx& tx = txRecord();
    if (tx.busy) error("Control.Concurrent.STM.atomically was nested");
    struct Busy {
        Tx& tx;
        explicit Busy(Tx& t) : tx(t) { tx.busy = true; }
        ~Busy() {
            tx.active = false;
            tx.clear();
            tx.busy = false;
            if (!tx.pendingFinalisers.empty()) [[unlikely]]
                runPendingFinalisers();
        }
    } busy(tx);
    for (;;) {
        bool retried = false;
        std::vector<Watch> watch;
        {
            EpochGuard epoch(tx);
            // The log is empty: cleared when the last attempt or transaction ended.
            tx.active = true;
            try {
                body(ctx);
                if (commit()) {
                    tx.aborts = 0;
                    return;
                }
            } catch (const RetrySignal&) {
                retried = true;
            } catch (const ConflictSignal&) {
            }
            tx.active = false;
            tx.scopes.clear();
            if (retried) watch = watchList(tx);
            tx.clear();
        }
        // Outside the epoch: a sleeping thread must not hold reclamation back.
        if (retried) waitForChange(watch);
        else backoff();
    }
}

} // namespace qz::detail::stm
