#pragma once
// Weak pointers: a reference to a value that does not keep its key alive, with an optional
// finaliser that runs once, when the key dies or when `finalize` is called, whichever comes
// first. Keys are the runtime's shared objects (transactional variables, MVars, IORefs,
// threads); each carries the hooks its finalisers wait on.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace qz {

namespace detail::weak {
// One finaliser, shared by the weak pointer (for finalize) and its key (for its death).
struct FinaliserSlot {
    std::mutex m;
    std::function<void()> action; // empty once run
    // Runs the action if it has not run yet; an exception it raises is dropped, as nothing is
    // left to receive it.
    void run() noexcept;
};
// The finalisers attached to a key, run when the key is destroyed. Only a holder of the key
// attaches, so attaching never meets the destruction.
class Hooks {
public:
    Hooks() noexcept = default;
    Hooks(const Hooks&) = delete;
    Hooks& operator=(const Hooks&) = delete;
    ~Hooks() {
        if (list_) runAll();
    }
    void attach(std::shared_ptr<FinaliserSlot> slot);

private:
    void runAll() noexcept;
    std::vector<std::shared_ptr<FinaliserSlot>>* list_ = nullptr; // guarded by one global lock
};
} // namespace detail::weak
namespace detail::stm {
class CellRef;
}

template <class V>
class Weak {
public:
    // A weak pointer whose value `deref` gives while the key lives; `slot`, when set, is the
    // finaliser, already attached to the key.
    Weak(std::function<std::optional<V>()> deref, std::shared_ptr<detail::weak::FinaliserSlot> slot)
        : deref_(std::move(deref)), slot_(std::move(slot)) {}
    // Keyed on a transactional variable (defined in qz/STM.hpp).
    Weak(const detail::stm::CellRef& key, V (*rebuild)(detail::stm::CellRef), std::function<void()> finaliser);

    // deRefWeak: the value while the key lives.
    std::optional<V> deRefWeak() const { return deref_(); }
    // finalize: runs the finaliser now, unless it has run.
    void finalize() const {
        if (slot_) slot_->run();
    }

private:
    std::function<std::optional<V>()> deref_;
    std::shared_ptr<detail::weak::FinaliserSlot> slot_;
};

namespace detail::weak {
// A weak pointer to a key held by shared owners: `owner` is the key's shared state, `rebuild`
// makes the value from it again, `hooks` are the key's.
template <class V, class T, class Rebuild>
Weak<V> keyedOn(const std::shared_ptr<T>& owner, Hooks& hooks, Rebuild rebuild, std::function<void()> finaliser) {
    std::shared_ptr<FinaliserSlot> slot;
    if (finaliser) {
        slot = std::make_shared<FinaliserSlot>();
        slot->action = std::move(finaliser);
        hooks.attach(slot);
    }
    return Weak<V>(
        [w = std::weak_ptr<T>(owner), rebuild]() -> std::optional<V> {
            if (std::shared_ptr<T> s = w.lock()) return rebuild(std::move(s));
            return std::nullopt;
        },
        std::move(slot));
}
} // namespace detail::weak

} // namespace qz
