#include "qz/Weak.hpp"

namespace qz::detail::weak {

namespace {
// Attaching is rare: one lock serves every key. Never destroyed, so keys dying at exit find it.
std::mutex& hooksLock() {
    static std::mutex* m = new std::mutex;
    return *m;
}
} // namespace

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

void Hooks::attach(std::shared_ptr<FinaliserSlot> slot) {
    std::lock_guard<std::mutex> lk(hooksLock());
    if (!list_) list_ = new std::vector<std::shared_ptr<FinaliserSlot>>();
    list_->push_back(std::move(slot));
}

void Hooks::runAll() noexcept {
    std::vector<std::shared_ptr<FinaliserSlot>>* fins = list_;
    list_ = nullptr;
    for (auto& s : *fins) s->run();
    delete fins;
}

} // namespace qz::detail::weak
