#include "System/Mem/StableName.hpp"

#include <mutex>
#include <unordered_map>

namespace qz::System::Mem::StableName::detail {

namespace {
struct Table {
    std::mutex lock;
    std::unordered_map<const void*, Entry*> entries;
    // Numbers are never handed out twice, so a name's number tells it apart from every name
    // made before it in this process.
    Int next = 1;
};
Table& table() {
    static Table* t = new Table; // outlives every static stable name
    return *t;
}
} // namespace

Entry* acquire(const void* object) {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    auto [it, fresh] = t.entries.try_emplace(object, nullptr);
    if (fresh) {
        try {
            it->second = new Entry{object, t.next, 0};
        } catch (...) {
            t.entries.erase(it);
            throw;
        }
        ++t.next;
    }
    // Under the lock: an entry leaves the table only under it too.
    it->second->holders.fetch_add(1, std::memory_order_relaxed);
    return it->second;
}

void release(Entry* e) noexcept {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    if (e->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        t.entries.erase(e->object);
        delete e;
    }
}

} // namespace qz::System::Mem::StableName::detail
