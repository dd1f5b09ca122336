// A scoped task handed to a function that gives an action: the action runs before the task is
// cancelled, once, and withAsync gives its result.
#include "Control/Concurrent/Async.hpp"
#include "qz/IO.hpp"
#include "qz/MVar.hpp"

#include <gtest/gtest.h>

namespace scoped_actions_test_cpp {

using namespace qz;
using namespace qz::Control::Concurrent::Async;

TEST(ScopedActions, TheInnerActionRunsWhileTheTaskLives) {
    int runs = 0;
    // The task waits for the inner action to let it finish: a task cancelled before the action
    // ran would make wait raise instead.
    MVar<Unit> go;
    int r = withAsync([go] { return go.read(), 41; },
                      [&](const Async<int>& a) {
                          return IO<int>([&runs, &a, go] {
                              ++runs;
                              go.put(Unit{});
                              return wait(a) + 1;
                          });
                      });
    EXPECT_EQ(r, 42);
    EXPECT_EQ(runs, 1);
    MVar<Unit> go2;
    int s = withAsyncWithUnmask([go2](const Unmask&) { return go2.read(), 6; },
                                [&](const Async<int>& a) {
                                    return ST<int>{[&runs, &a, go2] {
                                        ++runs;
                                        go2.put(Unit{});
                                        return wait(a) * 7;
                                    }};
                                });
    EXPECT_EQ(s, 42);
    EXPECT_EQ(runs, 2);
}

} // namespace scoped_actions_test_cpp
