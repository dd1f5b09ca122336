#include "qz/STM.hpp"
#include "qz/StackCarried.hpp"
#include "qz/Thread.hpp"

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
// A committer takes waiters off under the wait lock but signals them after releasing it: on a
// shared processor the woken thread often runs at once, and finding the lock still held by its
// preempted waker would cost two more switches. Whoever takes a waiter off is bound to signal
// it, so the waiter does not leave `retry` before that signal (see waitForChange), and
// `signalling` keeps the record alive until the waker is done with it.
struct Waiter {
    std::atomic<std::uint32_t> signalled{0};
    std::atomic<std::uint32_t> signalling{0}; // wakers between taking it off and done
    std::vector<TVarCell*> cells; // guarded by the wait lock; empty once taken off
    ~Waiter();
};

constinit thread_local BoxPool* boxPool __attribute__((tls_model("initial-exec"))) = nullptr;

namespace {

// Internal control flow (like RetrySignal); deliberately unrelated to std::exception so that
// handlers for user exception types never intercept it.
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
// A watch that keeps failing is given up altogether; one sleep in every kProbeEvery then
// watches kProbeWatch times, to find out whether watching pays again.
constexpr unsigned kProbeEvery = 16;
constexpr unsigned kProbeWatch = 4;


// Log entries hold plain pointers: a cell that dies meanwhile is not freed before the
// transaction leaves its epoch.
struct ReadEntry {
    TVarCell* cell;
    std::uint64_t version;
};
// Entries are plain data, cheap to sort and to drop: the log owns each entry's box (one
// reference) until a commit hands it to the cell, and releases it when the entry is dropped.
struct WriteEntry {
    TVarCell* cell;
    BoxBase* box;
    std::uint64_t lockedWord = 0;
    BoxBase* replaced = nullptr; // set by the commit: the cell's previous box
};
struct UndoEntry {
    std::size_t index;
    BoxBase* old; // owned likewise
};
void releaseBox(BoxBase* b) noexcept;

struct Tx {
    bool active = false; // a transaction body (or its commit) is running
    bool busy = false;   // inside atomically at all
    unsigned watchBudget = kMaxWatch; // checks before a retrying transaction sleeps
    unsigned unwatchedSleeps = 0;     // sleeps since the last probe, while the budget is 0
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
    std::vector<Waiter*> toWake; // taken off by this commit, to be signalled
    EpochRecord* record = nullptr;
    unsigned epochDepth = 0;
    RetiredBucket retired[3];
    RetiredBucket* lastBucket = &retired[0]; // the bucket retireBucket gave last (epochs start at 1)
    std::size_t retiredCount = 0;
    bool reclaiming = false;
    // Boxes whose last reference died while another box was being destroyed: freeing them one
    // at a time keeps long chains of values from recursing to their full length.
    std::vector<BoxBase*> graveyard;
    bool draining = false;
    BoxPool pool;

    // Drops the writes from index `from` on, and the undo entries from `from` on. Each box is
    // released after its entry has gone, so that a destructor run meanwhile finds a log in
    // order.
    void dropWrites(std::size_t from) noexcept {
        while (writes.size() > from) {
            BoxBase* b = writes.back().box;
            writes.pop_back();
            releaseBox(b);
        }
    }
    void dropUndo(std::size_t from) noexcept {
        while (undo.size() > from) {
            BoxBase* b = undo.back().old;
            undo.pop_back();
            releaseBox(b);
        }
    }

    void clear() noexcept {
        if (large) {
            largeReaders.fetch_sub(1, std::memory_order_seq_cst);
            large = false;
        }
        reads.clear();
        dropWrites(0);
        dropUndo(0);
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
        boxPool = nullptr;
        for (std::size_t c = 0; c < kBoxPoolClasses; ++c)
            while (void* f = tx->pool.head[c]) {
                tx->pool.head[c] = *static_cast<void**>(f);
                SmallBlocks::freeSized(f, (c + 1) * 16);
            }
        if (tx->record) {
            tx->record->announced.store(0, std::memory_order_release);
            tx->record->taken.store(false, std::memory_order_release);
        }
    }
};

// A fresh stack's thread works in the transaction of the thread that waits for it.
[[maybe_unused]] const bool txCarried = (qz::Stack::carry({[]() noexcept -> void* { return current; },
                                          [](void* p) noexcept {
                                              current = static_cast<Tx*>(p);
                                              boxPool = current ? &current->pool : nullptr;
                                          }}),
                        true);

Tx& makeTx() {
    thread_local TxOwner owner;
    owner.tx = std::make_unique<Tx>();
    current = owner.tx.get();
    boxPool = &current->pool;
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
[[gnu::noinline]] RetiredBucket& retireBucketSlow(Tx& t, std::uint64_t e) {
    RetiredBucket& b = t.retired[e % 3];
    t.lastBucket = &b;
    if (b.epoch != e) {
        // Whatever the bucket holds is from epoch e - 3 or earlier: safe to free now.
        if (!b.items.empty()) emptyBucket(t, b);
        b.epoch = e;
    }
    return b;
}
inline RetiredBucket& retireBucket(Tx& t) {
    std::uint64_t e = globalEpoch.load(std::memory_order_relaxed);
    // The epoch rarely moves between two commits: the bucket found last time is usually it.
    if (t.lastBucket->epoch == e) [[likely]]
        return *t.lastBucket;
    return retireBucketSlow(t, e);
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

// The current box and its version; tries again when a commit intervenes. The caller has
// announced its epoch, so the box cannot be freed under it. The box is immutable: the value may
// be copied out of it once it is known to be the box of the version read. A commit locks the
// word before it stores a new box, so a box loaded after an unlocked word and followed by the
// same word again is the box of that word's version.
inline const BoxBase& currentBox(TVarCell& c, std::uint64_t& version) {
    for (unsigned spins = 0;; ++spins) {
        std::uint64_t w1 = c.word.load(std::memory_order_acquire);
        if (w1 & kCommitting) {
            pause(spins);
            continue;
        }
        BoxBase* b = c.box.load(std::memory_order_acquire);
        // A sleeper setting its flag meanwhile changes nothing that was read.
        if (((c.word.load(std::memory_order_acquire) ^ w1) & ~kSleepers) == 0) {
            version = versionOf(w1);
            return *b;
        }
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

void signal(Waiter& w) noexcept {
    w.signalled.store(1, std::memory_order_release);
    futexWake(w.signalled);
    w.signalling.fetch_sub(1, std::memory_order_release);
}

// Takes the cell's waiters off every list; they are signalled by signalTaken, after the lock.
void takeWaiters(TVarCell& c, std::vector<Waiter*>& out) {
    std::lock_guard<std::mutex> lk(waitLock);
    if (!c.waiters) return;
    while (!c.waiters->empty()) {
        Waiter* w = c.waiters->back();
        unregister(*w);
        w->signalling.fetch_add(1, std::memory_order_relaxed);
        try {
            out.push_back(w);
        } catch (...) {
            signal(*w); // no room to keep it: signalled at once, under the lock
        }
    }
}
void signalTaken(std::vector<Waiter*>& ws) noexcept {
    for (Waiter* w : ws) signal(*w);
    ws.clear();
}

// Publishes the writes; false on a conflict (nothing published). A conflict found here is
// reported by value, not thrown: there is no user code to unwind, and the conflicts of two
// threads working at either end of one queue are found here almost always.
bool commit() {
    Tx& tx = *current;
    auto& ws = tx.writes;
    const std::size_t nw = ws.size();
    if (nw == 0) return true; // every read was validated when it was made
    WriteEntry* const wb = ws.data();
    WriteEntry* const we = wb + nw;
    auto byCell = [](const WriteEntry& a, const WriteEntry& b) { return a.cell < b.cell; };
    if (nw > 16) {
        std::sort(wb, we, byCell);
    } else {
        for (std::size_t i = 1; i < nw; ++i)
            for (std::size_t j = i; j > 0 && byCell(wb[j], wb[j - 1]); --j) std::swap(wb[j], wb[j - 1]);
    }
    tx.indexValid = false;
    // Nothing may fail between taking the first lock and publishing the last value.
    // Room for retiring the replaced boxes, made before anything is locked (in the bucket of
    // the present epoch, which is almost always still the present one after the commit).
    {
        RetiredBucket& bucket = retireBucket(tx);
        if (bucket.items.capacity() - bucket.items.size() < nw) bucket.items.reserve(bucket.items.size() + nw);
    }
    for (WriteEntry* e = wb; e != we; ++e) lockCell(*e);
    // Every read must still be current with the write set locked: the transaction then takes
    // effect at this instant. Locking leaves the version as it was, so a variable locked by this
    // very commit passes on its version alone; one locked by another commit is about to change.
    auto mine = [&](TVarCell* c) -> bool {
        if (!(tx.writeFilter & filterBit(c))) return false;
        if (nw <= 8) {
            for (const WriteEntry* e = wb; e != we; ++e)
                if (e->cell == c) return true;
            return false;
        }
        const WriteEntry* it = std::lower_bound(wb, we, c, [](const WriteEntry& e, TVarCell* p) { return e.cell < p; });
        return it != we && it->cell == c;
    };
    for (const ReadEntry& r : tx.reads) {
        std::uint64_t w = r.cell->word.load(std::memory_order_seq_cst);
        if (versionOf(w) != r.version || ((w & kCommitting) && !mine(r.cell))) {
            for (WriteEntry* e = wb; e != we; ++e) e->cell->word.store(e->lockedWord, std::memory_order_release);
            return false;
        }
    }
    // Announced to large readers before any new value can be seen (see `read`).
    if (largeReaders.load(std::memory_order_seq_cst) != 0) commitCount.fetch_add(1, std::memory_order_seq_cst);
    bool sleepers = false;
    for (WriteEntry* e = wb; e != we; ++e) {
        TVarCell& c = *e->cell;
        e->replaced = c.box.load(std::memory_order_relaxed);
        c.box.store(std::exchange(e->box, nullptr), std::memory_order_release);
        // The next version; sleepers are woken below.
        c.word.store((versionOf(e->lockedWord) + 1) << kVersionShift, std::memory_order_release);
        sleepers |= (e->lockedWord & kSleepers) != 0;
    }
    if (sleepers) [[unlikely]]
        for (WriteEntry* e = wb; e != we; ++e)
            if (e->lockedWord & kSleepers) takeWaiters(*e->cell, tx.toWake);
    if (!tx.toWake.empty()) [[unlikely]]
        signalTaken(tx.toWake);
    RetiredBucket& bucket = retireBucket(tx);
    if (bucket.items.capacity() - bucket.items.size() >= nw) [[likely]] {
        for (WriteEntry* e = wb; e != we; ++e) bucket.items.push_back(retiredBox(e->replaced));
        tx.retiredCount += nw;
    } else {
        for (WriteEntry* e = wb; e != we; ++e) {
            try {
                bucket.items.push_back(retiredBox(e->replaced));
                ++tx.retiredCount;
            } catch (...) {
                // Out of memory: the old value stays allocated rather than be freed early.
            }
        }
    }
    ws.clear(); // every box now belongs to its cell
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

void wakeForInterrupt(void* p) {
    Waiter& w = *static_cast<Waiter*>(p);
    std::uint32_t zero = 0;
    w.signalled.compare_exchange_strong(zero, 2, std::memory_order_release);
    futexWake(w.signalled);
}

// Sleeps until a commit changes one of the watched variables, or throwTo interrupts it.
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
    // How long to watch is learnt per thread: watching that fails is halved. It fails when the
    // thread that would make the change is not running, above all when it shares this
    // processor: there every moment spent watching only delays it, and two such threads handing
    // a queue back and forth would waste a watch on every turn.
    // So a watch that keeps failing stops altogether, and only an occasional short probe finds
    // out when the other thread runs elsewhere again.
    Tx& tx = *current;
    unsigned budget = tx.watchBudget;
    if (budget == 0 && ++tx.unwatchedSleeps >= kProbeEvery) {
        tx.unwatchedSleeps = 0;
        budget = kProbeWatch;
    }
    for (unsigned spins = 0; spins < budget; ++spins) {
        if (changed()) {
            tx.watchBudget = std::min(kMaxWatch, budget + 8);
            return;
        }
        for (int i = 0; i < 8; ++i) pause(0);
    }

    tx.watchBudget = tx.watchBudget == 0 ? 0 : budget / 2; // a failed probe changes nothing
    qz::detail::thread::InterruptibleWait interrupt(&wakeForInterrupt, &me);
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
        // throwTo wakes us too (signalled = 2): then we leave every list ourselves and take
        // the exception.
        // The futex is handed the very value just judged: a signal landing between a second
        // load and the wait would otherwise be slept through.
        for (std::uint32_t s; (s = me.signalled.load(std::memory_order_acquire)) != 1 && !interrupt.interrupted();)
            futexWait(me.signalled, s);
        if (me.signalled.load(std::memory_order_acquire) == 1) return;
        {
            std::lock_guard<std::mutex> lk(waitLock);
            unregister(me);
        }
        // A commit that took us off first is still signalling: let it finish with the record.
        while (me.signalling.load(std::memory_order_acquire) != 0) std::this_thread::yield();
        interrupt.deliver();
        return;
    }
    bool taken;
    {
        std::lock_guard<std::mutex> lk(waitLock);
        taken = me.cells.empty(); // a commit took us off already
        unregister(me);
    }
    // That commit is about to signal us: the signal must not fall into the next wait.
    if (taken)
        for (std::uint32_t s; (s = me.signalled.load(std::memory_order_acquire)) != 1;) futexWait(me.signalled, s);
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

void* newBoxSlow(std::size_t size) {
    std::size_t c = (size + 15) / 16 - 1;
    if (c >= kBoxPoolClasses) return ::operator new(size);
    if (!current && !txGone) {
        makeTx(); // makes the cache; empty still
    }
    return ::operator new((c + 1) * 16); // a whole class, whichever thread frees it
}

void deleteBoxSlow(void* ptr, std::size_t size) noexcept {
    SmallBlocks::freeSized(ptr, blockBytes(size));
}

// A commit signals a waiter while holding the wait lock; taking it once here makes sure no
// commit is still signalling a thread that is ending.
// A waker may still be calling into the record after it has set `signalled`.
Waiter::~Waiter() {
    while (signalling.load(std::memory_order_acquire) != 0) std::this_thread::yield();
}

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

const BoxBase& readBox(const CellRef& cell) {
    Tx& tx = requireActive("readTVar");
    if (WriteEntry* w = findWrite(tx, cell.get())) return *w->box;
    std::uint64_t version;
    const BoxBase& box = currentBox(*cell, version);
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
            return box;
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
        return box;
    }
    // A commit moves the count before it publishes: a value read new is therefore followed by a
    // count that has moved, and the check runs.
    std::uint64_t seen = commitCount.load(std::memory_order_seq_cst);
    if (seen != tx.seenCommits) {
        tx.seenCommits = seen;
        validate(tx, n);
    }
    return box;
}

[[gnu::noinline]] void rewrite(Tx& tx, WriteEntry* w, Rc<BoxBase>& box) {
    std::size_t i = static_cast<std::size_t>(w - tx.writes.data());
    BoxBase* old = w->box;
    if (!tx.scopes.empty() && i < tx.scopes.back().writes) {
        tx.undo.push_back(UndoEntry{i, old}); // an enclosing scope may need it back
        old = nullptr;
    }
    w->box = box.release();
    releaseBox(old);
}

void write(const CellRef& cell, Rc<BoxBase> box) {
    Tx& tx = requireActive("writeTVar");
    TVarCell* c = cell.get();
    const std::uint64_t bit = filterBit(c);
    if (tx.writeFilter & bit) [[unlikely]] {
        if (WriteEntry* w = findWriteSlow(tx, c)) {
            rewrite(tx, w, box);
            return;
        }
    }
    tx.writes.push_back(WriteEntry{c, box.get()});
    box.release();
    tx.writeFilter |= bit;
    if (tx.indexValid) [[unlikely]]
        tx.index[c] = tx.writes.size() - 1;
}

void readCommitted(TVarCell& cell, CopyFn copy, void* out) {
    EpochGuard g(txRecord());
    std::uint64_t version;
    copy(currentBox(cell, version), out);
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
        UndoEntry u = tx.undo.back();
        tx.undo.pop_back();
        releaseBox(std::exchange(tx.writes[u.index].box, u.old));
    }
    if (tx.writes.size() > m.writes) {
        tx.dropWrites(m.writes);
        tx.indexValid = false;
    }
    tx.scopes.resize(m.depth);
}

bool runOrElse(Body first, void* ctx) {
    requireActive("orElse");
    Mark m = enterScope();
    if (!first(ctx)) {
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
                if (!body(ctx)) retried = true;
                else if (commit()) {
                    tx.aborts = 0;
                    return;
                }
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
