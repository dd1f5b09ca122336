#pragma once
// Test helpers shared by the deep-evaluation tests.
#include "qz/Lazy.hpp"

#include <stdexcept>
#include <string>
#include <vector>

namespace vesk_test {

// Deferred values that log their evaluation; `bad` ones fail after logging.
struct Log {
    std::vector<int> order;
    qz::Lazy<int> ok(int id) {
        return qz::Lazy<int>([this, id] {
            order.push_back(id);
            return id;
        });
    }
    qz::Lazy<int> bad(int id) {
        return qz::Lazy<int>([this, id]() -> int {
            order.push_back(id);
            throw std::runtime_error("component " + std::to_string(id));
        });
    }
};

template <class F>
std::string failure(F f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no failure";
}

} // namespace vesk_test
