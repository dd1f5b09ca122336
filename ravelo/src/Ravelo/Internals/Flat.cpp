#include "Ravelo/Internals/Flat.hpp"

#include "qz/STM.hpp"
#include "qz/Thread.hpp"

#include <optional>
#include <string>

namespace qz::Ravelo::Internals::Async {

FNodeP flatPure(Box v) {
    auto n = std::make_shared<FNode>();
    n->kind = FNode::Pure;
    n->value = std::move(v);
    return n;
}
FNodeP flatAction(std::function<Box()> io) {
    auto n = std::make_shared<FNode>();
    n->kind = FNode::Action;
    n->action = std::move(io);
    return n;
}
FNodeP flatLiftA2(std::function<Box(const Box&, const Box&)> g, FNodeP x, FNodeP y) {
    auto n = std::make_shared<FNode>();
    n->kind = FNode::LiftA2;
    n->combine = std::move(g);
    n->x = std::move(x);
    n->y = std::move(y);
    return n;
}
FNodeP flatAlt(std::vector<FNodeP> alts) {
    auto n = std::make_shared<FNode>();
    n->kind = FNode::Alt;
    n->alts = std::move(alts);
    return n;
}

namespace {

using ExcSlot = TVar<std::optional<SomeExceptionValue>>;
using ResSlot = TVar<std::optional<Box>>;

// What the caller waits on for one subtree: `ready` runs inside a transaction and says whether
// every result below is in; `value` runs after that transaction and combines the committed
// results (slots are written once and never emptied, so they read the same afterwards).
struct Wait {
    std::function<bool()> ready;
    std::function<Box()> value;
};

struct Run {
    TVar<Int> count = newTVarIO(Int(0));
    std::vector<ThreadId> threads;
};

void record(Run& run, const ExcSlot& slot, const ResSlot* res, std::optional<SomeExceptionValue> exc, Box value) {
    atomically([&] {
        writeTVar(run.count, readTVar(run.count) + 1);
        if (exc) {
            if (!readTVar(slot)) writeTVar(slot, std::optional<SomeExceptionValue>(*exc));
        } else if (res) {
            if (readTVar(*res)) retry();
            writeTVar(*res, std::optional<Box>(value)); // a copy: the transaction may run again
        }
    });
}

Wait start(Run& run, const ExcSlot& slot, const FNodeP& f);

Wait startAction(Run& run, const ExcSlot& slot, const FNodeP& f) {
    ResSlot res = newTVarIO(std::optional<Box>());
    TVar<Int> count = run.count;
    // The thread inherits the caller's uninterruptible mask and unmasks for the action only, so
    // recording its end cannot be cut short.
    run.threads.push_back(forkIO([f, slot, res, count] {
        Run r{count, {}};
        std::optional<SomeExceptionValue> exc;
        Box v;
        try {
            v = unsafeUnmask([&] { return f->action(); });
        } catch (...) {
            exc.emplace(SomeExceptionValue::current());
        }
        record(r, slot, &res, std::move(exc), std::move(v));
    }));
    return {[res] { return readTVar(res).has_value(); }, [res] { return *readTVarIO(res); }};
}

Wait startGroup(Run& run, const ExcSlot& outer, const FNodeP& f) {
    ExcSlot groupExc = newTVarIO(std::optional<SomeExceptionValue>());
    ResSlot groupRes = newTVarIO(std::optional<Box>());
    std::vector<Wait> waits;
    const std::size_t before = run.threads.size();
    for (const FNodeP& a : f->alts) waits.push_back(start(run, groupExc, a));
    std::vector<ThreadId> altThreads(run.threads.begin() + std::ptrdiff_t(before), run.threads.end());
    TVar<Int> count = run.count;
    // The watcher comes first in the thread list, before its alternatives.
    run.threads.insert(run.threads.begin() + std::ptrdiff_t(before), forkIO([waits, groupExc, groupRes, outer, count, altThreads] {
        Run r{count, {}};
        std::optional<SomeExceptionValue> interrupted;
        std::optional<Box> value;
        std::optional<SomeExceptionValue> failure;
        try {
            unsafeUnmask([&] {
                auto pick = atomically([&]() -> std::pair<int, std::optional<SomeExceptionValue>> {
                    for (std::size_t i = 0; i < waits.size(); ++i)
                        if (waits[i].ready()) return {int(i), std::nullopt};
                    if (auto e = readTVar(groupExc)) return {-1, *e};
                    retry();
                });
                if (pick.first >= 0) value.emplace(waits[std::size_t(pick.first)].value());
                else failure = pick.second;
            });
        } catch (...) {
            interrupted.emplace(SomeExceptionValue::current());
        }
        atomically([&] {
            writeTVar(count, readTVar(count) + 1);
            if (interrupted) return;
            if (failure) {
                if (!readTVar(outer)) writeTVar(outer, failure);
            } else {
                writeTVar(groupRes, value);
            }
        });
        for (const ThreadId& t : altThreads) killThread(t);
    }));
    return {[groupRes] { return readTVar(groupRes).has_value(); }, [groupRes] { return *readTVarIO(groupRes); }};
}

Wait start(Run& run, const ExcSlot& slot, const FNodeP& f) {
    switch (f->kind) {
    case FNode::Pure: {
        Box v = f->value;
        return {[] { return true; }, [v] { return v; }};
    }
    case FNode::Action:
        return startAction(run, slot, f);
    case FNode::LiftA2: {
        Wait wx = start(run, slot, f->x);
        Wait wy = start(run, slot, f->y);
        auto g = f->combine;
        return {[rx = wx.ready, ry = wy.ready] { return rx() && ry(); },
                [g, vx = wx.value, vy = wy.value] { return g(vx(), vy()); }};
    }
    case FNode::Alt:
        return startGroup(run, slot, f);
    }
    return {};
}

[[noreturn]] void countError(Int count, Int threads) {
    error("allDone: count (" + std::to_string(count) + ") should never be greater than tidCount (" + std::to_string(threads) +
              ")",
          CallStack::at("error"));
}

// Kills every started thread still running and waits until each has counted itself done.
void accountFor(Run& run, const Restore& restore) {
    const Int n = Int(run.threads.size());
    Int c = readTVarIO(run.count);
    if (c > n) countError(c, n);
    if (c == n) return;
    for (const ThreadId& t : run.threads) killThread(t);
    restore([&] {
        atomically([&] {
            Int k = readTVar(run.count);
            if (k > n) countError(k, n);
            if (k != n) retry();
        });
    });
}

template <class F>
auto autoRetry(F&& f) {
    for (;;) {
        try {
            return f();
        } catch (const BlockedIndefinitelyOnSTM&) {
        }
    }
}

} // namespace

Box runFlatErased(const FNodeP& f) {
    if (f->kind == FNode::Pure) return f->value;
    if (f->kind == FNode::Action) return f->action();
    return uninterruptibleMask([&](const Restore& restore) {
        Run run;
        ExcSlot slot = newTVarIO(std::optional<SomeExceptionValue>());
        Wait w;
        try {
            w = start(run, slot, f);
        } catch (...) {
            // A thread that could not be started: those already running are not left behind.
            accountFor(run, restore);
            throw;
        }
        std::optional<SomeExceptionValue> interrupted, failure;
        try {
            restore([&] {
                autoRetry([&] {
                    atomically([&] {
                        if (auto e = readTVar(slot)) {
                            failure = *e;
                            return;
                        }
                        failure.reset();
                        if (!w.ready()) retry();
                    });
                });
            });
        } catch (...) {
            interrupted.emplace(SomeExceptionValue::current());
        }
        accountFor(run, restore);
        if (interrupted) qz::throwIO(*interrupted);
        if (failure) qz::throwIO(*failure);
        return w.value();
    });
}

} // namespace qz::Ravelo::Internals::Async
