#include "Control/Sequential/STM.hpp"
#include "qz/StackCarried.hpp"

#include <string>

namespace qz::Control::Sequential::STM::detail {

namespace {
thread_local Log* current = nullptr;
thread_local Log threadLog;
// A fresh stack's thread works in the transaction of the thread that waits for it.
[[maybe_unused]] const bool logCarried = (qz::Stack::carry({[]() noexcept -> void* { return current; },
                                           [](void* p) noexcept { current = static_cast<Log*>(p); }}),
                         true);
} // namespace

void Log::undoTo(std::size_t mark) noexcept {
    while (undo.size() > mark) {
        std::function<void()> restore = std::move(undo.back());
        undo.pop_back();
        restore(); // a compare-and-swap: cannot throw
    }
}

Log& requireLog(const char* operation) {
    if (!current) error(std::string(operation) + ": not inside a transaction");
    return *current;
}

Log* enter() {
    if (current) error("Control.Sequential.STM.atomically was nested");
    threadLog.undo.clear();
    current = &threadLog;
    return current;
}

void leave(Log* log) noexcept {
    current = nullptr;
    log->undo.clear();
}

} // namespace qz::Control::Sequential::STM::detail
