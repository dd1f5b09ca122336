#pragma once
// Helpers for tests that block and wake real threads. Waits are bounded only by a limit that a
// loaded machine under sanitizers never reaches unless something hangs; no test asserts on
// elapsed time.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <utility>

namespace tranzo_test {

inline constexpr auto kHang = std::chrono::seconds(120);

template <class F>
auto runAsync(F f) {
    return std::async(std::launch::async, std::move(f));
}

// Fails the test (instead of hanging it) when the thread never finishes.
template <class T>
::testing::AssertionResult finishes(std::future<T>& f) {
    if (f.wait_for(kHang) == std::future_status::ready) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "thread still blocked";
}

// Whether a transactional action blocks (retries) now: it runs as the first alternative of an
// orElse, so a block shows up as the second alternative instead of a sleep. Its writes are
// discarded either way (the transaction throws them away afterwards).
template <class F>
bool blocks(F action) {
    struct Discard {};
    bool blocked = false;
    try {
        qz::atomically([&] {
            blocked = qz::orElse([&] { action(); return false; }, [] { return true; });
            throw Discard{};
        });
    } catch (const Discard&) {
    }
    return blocked;
}

} // namespace tranzo_test
