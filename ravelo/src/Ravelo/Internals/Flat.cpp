#include "Ravelo/Internals/Flat.hpp"

#include "qz/STM.hpp"
#include "qz/Thread.hpp"

#include <optional>
#include <string>

namespace qz::Ravelo::Internals::Async {

FNode::~FNode() {
    if (x) qz::detail::resetNested(x);
    if (y) qz::detail::resetNested(y);
    if (auto* alts = std::get_if<std::vector<FNodeP>>(&payload))
        for (FNodeP& a : *alts) qz::detail::resetNested(a);
}

FNodeP flatPure(Box v) { return std::make_shared<const FNode>(FNode{FNode::Pure, std::move(v), {}, {}}); }
FNodeP flatAction(FAction io) { return std::make_shared<const FNode>(FNode{FNode::Action, std::move(io), {}, {}}); }
FNodeP flatLiftA2(FCombine g, FNodeP x, FNodeP y) {
    return std::make_shared<const FNode>(FNode{FNode::LiftA2, std::move(g), std::move(x), std::move(y)});
}
FNodeP flatMap(FMap f, FNodeP x) { return std::make_shared<const FNode>(FNode{FNode::Map, std::move(f), std::move(x), {}}); }
FNodeP flatAlt(std::vector<FNodeP> alts) { return std::make_shared<const FNode>(FNode{FNode::Alt, std::move(alts), {}, {}}); }

namespace {

using ExcSlot = TVar<std::optional<SomeExceptionValue>>;
using ResSlot = TVar<std::optional<Box>>;
constexpr Int none = -1;

// One run of a tree, planned before any thread starts. Every place of the tree is a step of its
// own (a node the tree holds twice is two steps, with two threads), numbered children first, so
// that an alternative's threads start before its group's watcher.
//
// A level is what one wait covers: the whole tree outside any group, or one alternative of a
// group outside the groups nested in it; it waits for the result slots of its actions and
// groups. A slot once filled stays so, so a wait skips the slots already filled outside any
// transaction and then reads, in one transaction, only the first slot still empty (of each
// alternative, for a watcher): a tree of n actions costs the waiting thread O(n) reads in all,
// not a pass over every slot each time one is filled. Results are combined from the slots
// afterwards, once per level, by the thread that waited.
struct Step {
    const FNode* f;
    Int level;
    Int a = none, b = none; // LiftA2: its arguments' steps; Map: its argument's; Alt: its group
    Int slot = none;        // Action: its result slot
    Int thread = none;      // Action: its place in the thread list
};
struct Level {
    Int group = none;                // the group it is an alternative of; none at the top
    Int root = none;                 // its step
    std::vector<ResSlot> waits = {}; // the slots of its actions and groups, in tree order
};
struct Group {
    Int level = 0;                   // the enclosing level
    Int firstAlt = 0, alts = 0;      // its alternatives' levels
    Int watcher = 0, threadsEnd = 0; // its watcher's place in the thread list; its alternatives' threads follow it
    ExcSlot exc = newTVarIO(std::optional<SomeExceptionValue>());
    ResSlot res = newTVarIO(std::optional<Box>());
};
struct Run {
    explicit Run(FNodeP r) : root(std::move(r)) {}
    FNodeP root;
    std::vector<Step> steps;
    std::vector<Level> levels;
    std::vector<Group> groups;
    std::vector<ResSlot> slots;
    // In thread-list order: a watcher before its alternatives' threads, everything else in tree
    // order. Sized once, so that a watcher reads its alternatives' entries while later ones are
    // filled in.
    std::vector<std::optional<ThreadId>> threads;
    TVar<Int> count = newTVarIO(Int(0));
    ExcSlot top = newTVarIO(std::optional<SomeExceptionValue>());
};

Int addStep(Run& run, const FNode* f, Int level) {
    run.steps.push_back(Step{f, level});
    return Int(run.steps.size()) - 1;
}
Int popStep(std::vector<Int>& xs) {
    Int x = xs.back();
    xs.pop_back();
    return x;
}

void plan(Run& run) {
    struct Frame {
        const FNode* f;
        Int level;
        std::size_t step;
        Int group;
    };
    run.levels.push_back(Level{});
    Int threads = 0;
    std::vector<Frame> todo{{run.root.get(), 0, 0, none}};
    std::vector<Int> done; // the steps of the subtrees finished, in order
    while (!todo.empty()) {
        Frame& fr = todo.back();
        const FNode* f = fr.f;
        const Int level = fr.level;
        switch (f->kind) {
        case FNode::Pure:
            todo.pop_back();
            done.push_back(addStep(run, f, level));
            break;
        case FNode::Action: {
            todo.pop_back();
            Int s = addStep(run, f, level);
            run.steps[std::size_t(s)].slot = Int(run.slots.size());
            run.steps[std::size_t(s)].thread = threads++;
            run.slots.push_back(newTVarIO(std::optional<Box>()));
            run.levels[std::size_t(level)].waits.push_back(run.slots.back());
            done.push_back(s);
            break;
        }
        case FNode::LiftA2:
            if (fr.step < 2) {
                const FNode* next = (fr.step++ == 0 ? f->x : f->y).get();
                todo.push_back({next, level, 0, none});
            } else {
                todo.pop_back();
                Int y = popStep(done), x = popStep(done);
                Int s = addStep(run, f, level);
                run.steps[std::size_t(s)].a = x;
                run.steps[std::size_t(s)].b = y;
                done.push_back(s);
            }
            break;
        case FNode::Map:
            if (fr.step == 0) {
                fr.step = 1;
                todo.push_back({f->x.get(), level, 0, none});
            } else {
                todo.pop_back();
                Int x = popStep(done);
                Int s = addStep(run, f, level);
                run.steps[std::size_t(s)].a = x;
                done.push_back(s);
            }
            break;
        case FNode::Alt: {
            const auto& alts = std::get<std::vector<FNodeP>>(f->payload);
            if (fr.group == none) {
                fr.group = Int(run.groups.size());
                Group g;
                g.level = level;
                g.firstAlt = Int(run.levels.size());
                g.alts = Int(alts.size());
                g.watcher = threads++;
                run.groups.push_back(std::move(g));
                run.levels.resize(run.levels.size() + alts.size(), Level{fr.group});
                run.levels[std::size_t(level)].waits.push_back(run.groups.back().res);
            }
            Group& g = run.groups[std::size_t(fr.group)];
            if (fr.step < alts.size()) {
                const Int altLevel = g.firstAlt + Int(fr.step);
                const FNode* next = alts[fr.step++].get();
                todo.push_back({next, altLevel, 0, none});
            } else {
                const Int group = fr.group;
                todo.pop_back();
                for (Int i = g.alts; i-- > 0;) run.levels[std::size_t(g.firstAlt + i)].root = popStep(done);
                g.threadsEnd = threads;
                Int s = addStep(run, f, level);
                run.steps[std::size_t(s)].a = group;
                done.push_back(s);
            }
            break;
        }
        }
    }
    run.levels[0].root = done.back();
    run.threads.resize(std::size_t(threads));
}

// Moves `filled` past the level's slots that hold a result; whether all of them do.
bool skipFilled(const Level& l, std::size_t& filled) {
    while (filled < l.waits.size() && readTVarIO(l.waits[filled])) ++filled;
    return filled == l.waits.size();
}

// The result of a level, from the slots it covers (every one of them is filled).
Box evaluate(const Run& run, Int root) {
    struct Todo {
        Int step;
        bool argsDone;
    };
    std::vector<Todo> todo{{root, false}};
    std::vector<Box> values;
    auto take = [&values] {
        Box v = std::move(values.back());
        values.pop_back();
        return v;
    };
    while (!todo.empty()) {
        const Todo t = todo.back();
        todo.pop_back();
        const Step& s = run.steps[std::size_t(t.step)];
        switch (s.f->kind) {
        case FNode::Pure:
            values.push_back(std::get<Box>(s.f->payload));
            break;
        case FNode::Action:
            values.push_back(*readTVarIO(run.slots[std::size_t(s.slot)]));
            break;
        case FNode::Alt:
            values.push_back(*readTVarIO(run.groups[std::size_t(s.a)].res));
            break;
        case FNode::LiftA2:
            if (!t.argsDone) {
                todo.push_back({t.step, true});
                todo.push_back({s.b, false});
                todo.push_back({s.a, false});
            } else {
                Box y = take(), x = take();
                values.push_back(std::get<FCombine>(s.f->payload)(x, y));
            }
            break;
        case FNode::Map:
            if (!t.argsDone) {
                todo.push_back({t.step, true});
                todo.push_back({s.a, false});
            } else {
                values.push_back(std::get<FMap>(s.f->payload)(take()));
            }
            break;
        }
    }
    return take();
}

const ExcSlot& excOf(const Run& run, Int level) {
    Int g = run.levels[std::size_t(level)].group;
    return g == none ? run.top : run.groups[std::size_t(g)].exc;
}

void fail(const Run& run, Int level, const SomeExceptionValue& e) {
    const ExcSlot& slot = excOf(run, level);
    if (!readTVar(slot)) writeTVar(slot, std::optional<SomeExceptionValue>(e));
}

// The thread inherits the caller's uninterruptible mask and unmasks for the action only, so
// recording its end cannot be cut short.
void runAction(const Run& run, Int step) {
    const Step& s = run.steps[std::size_t(step)];
    std::optional<SomeExceptionValue> exc;
    Box v;
    try {
        v = unsafeUnmask([&] { return std::get<FAction>(s.f->payload)(); });
    } catch (...) {
        exc.emplace(SomeExceptionValue::current());
    }
    const ResSlot& res = run.slots[std::size_t(s.slot)];
    atomically([&] {
        writeTVar(run.count, readTVar(run.count) + 1);
        if (exc) return fail(run, s.level, *exc);
        if (readTVar(res)) retry();
        writeTVar(res, std::optional<Box>(v)); // a copy: the transaction may run again
    });
}

void watch(const Run& run, Int group) {
    const Group& g = run.groups[std::size_t(group)];
    std::optional<SomeExceptionValue> interrupted, failure;
    Int pick = none;
    try {
        unsafeUnmask([&] {
            // The first alternative in order with every result in wins; only when none has one
            // does the group's exception decide.
            std::vector<std::size_t> filled(std::size_t(g.alts), 0);
            for (bool moved = true; moved;) {
                for (Int i = 0; i < g.alts; ++i) skipFilled(run.levels[std::size_t(g.firstAlt + i)], filled[std::size_t(i)]);
                moved = atomically([&] {
                    pick = none; // the transaction may run again
                    failure.reset();
                    for (Int i = 0; i < g.alts; ++i) {
                        const Level& l = run.levels[std::size_t(g.firstAlt + i)];
                        const std::size_t k = filled[std::size_t(i)];
                        if (k == l.waits.size()) {
                            pick = i;
                            return false;
                        }
                        if (readTVar(l.waits[k])) return true; // filled meanwhile: skip further
                    }
                    auto e = readTVar(g.exc);
                    if (!e) retry();
                    failure = *e;
                    return false;
                });
            }
        });
    } catch (...) {
        interrupted.emplace(SomeExceptionValue::current());
    }
    Box value;
    if (!interrupted && pick != none) {
        // A caller's function that fails while the winner's result is combined fails the group.
        try {
            value = evaluate(run, run.levels[std::size_t(g.firstAlt + pick)].root);
        } catch (...) {
            failure.emplace(SomeExceptionValue::current());
        }
    }
    atomically([&] {
        writeTVar(run.count, readTVar(run.count) + 1);
        if (interrupted) return;
        if (failure) return fail(run, g.level, *failure);
        writeTVar(g.res, std::optional<Box>(value));
    });
    for (Int t = g.watcher + 1; t < g.threadsEnd; ++t)
        if (const auto& id = run.threads[std::size_t(t)]) killThread(*id);
}

[[noreturn]] void countError(Int count, Int threads) {
    error("allDone: count (" + std::to_string(count) + ") should never be greater than tidCount (" + std::to_string(threads) +
              ")",
          CallStack::at("error"));
}

// Kills every started thread still running and waits until each has counted itself done.
void accountFor(const Run& run, Int started, const Restore& restore) {
    Int c = readTVarIO(run.count);
    if (c > started) countError(c, started);
    if (c == started) return;
    for (const auto& t : run.threads)
        if (t) killThread(*t);
    restore([&] {
        atomically([&] {
            Int k = readTVar(run.count);
            if (k > started) countError(k, started);
            if (k != started) retry();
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
    // One value or one action, through any mappings, runs here and now.
    std::vector<const FMap*> maps;
    const FNode* n = f.get();
    for (; n->kind == FNode::Map; n = n->x.get()) maps.push_back(&std::get<FMap>(n->payload));
    if (n->kind == FNode::Pure || n->kind == FNode::Action) {
        Box v = n->kind == FNode::Pure ? std::get<Box>(n->payload) : std::get<FAction>(n->payload)();
        for (auto it = maps.rbegin(); it != maps.rend(); ++it) v = (**it)(v);
        return v;
    }
    auto run = std::make_shared<Run>(f);
    plan(*run);
    return uninterruptibleMask([&](const Restore& restore) {
        Int started = 0;
        try {
            for (std::size_t s = 0; s < run->steps.size(); ++s) {
                const Step& st = run->steps[s];
                if (st.f->kind == FNode::Action) {
                    run->threads[std::size_t(st.thread)] = forkIO([run, s] { runAction(*run, Int(s)); });
                    ++started;
                } else if (st.f->kind == FNode::Alt) {
                    run->threads[std::size_t(run->groups[std::size_t(st.a)].watcher)] = forkIO([run, g = st.a] { watch(*run, g); });
                    ++started;
                }
            }
        } catch (...) {
            // A thread that could not be started: those already running are not left behind.
            accountFor(*run, started, restore);
            throw;
        }
        std::optional<SomeExceptionValue> interrupted, failure;
        try {
            // The top-level exception slot first, then the results.
            const Level& top = run->levels[0];
            std::size_t filled = 0;
            restore([&] {
                autoRetry([&] {
                    for (bool moved = true; moved;) {
                        skipFilled(top, filled);
                        moved = atomically([&] {
                            failure.reset(); // the transaction may run again
                            if (auto e = readTVar(run->top)) {
                                failure = *e;
                                return false;
                            }
                            if (filled == top.waits.size()) return false;
                            if (!readTVar(top.waits[filled])) retry();
                            return true; // filled meanwhile: skip further
                        });
                    }
                });
            });
        } catch (...) {
            interrupted.emplace(SomeExceptionValue::current());
        }
        accountFor(*run, started, restore);
        // Every thread has recorded its end and none reads the tree again: it is released here,
        // not by whichever thread lets the run go last.
        struct Release {
            Run& run;
            ~Release() { run.root.reset(); }
        } release{*run};
        if (interrupted) qz::throwIO(*interrupted);
        if (failure) qz::throwIO(*failure);
        return evaluate(*run, run->levels[0].root);
    });
}

} // namespace qz::Ravelo::Internals::Async
