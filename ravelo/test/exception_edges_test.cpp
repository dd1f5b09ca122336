// The exception interface where protected code and clean-up both fail, where a thrown value is
// of an asynchronous type, and where an exception goes to another thread.
#include "Ravelo/Exception.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace exception_edges_test_cpp {

using namespace qz;
using namespace qz::Ravelo::Exception;
using ravelo_fixtures::blockForever;

struct E : std::runtime_error {
    E() : std::runtime_error("E") {}
};
struct F : std::runtime_error {
    F() : std::runtime_error("F") {}
};
IOException ioErr(const char* loc = "loc") { return IOException(IOErrorType::NoSuchThing, loc, "missing"); }

TEST(ExceptionEdges, TheProtectedCodesExceptionWinsOverTheCleanUps) {
    std::string log;
    EXPECT_THROW(finally([&]() -> int { log += "a"; throw E(); }, [&] { log += "f"; throw F(); }), E);
    EXPECT_THROW(finally([&] { log += "a"; return 1; }, [&] { log += "f"; throw F(); }), F);
    EXPECT_THROW(bracket_([&] { log += "<"; return 0; }, [&] { log += ">"; throw F(); }, [&]() -> int { log += "u"; throw E(); }), E);
    EXPECT_EQ(bracket_([&] { log += "<"; return 0; }, [&] { log += ">"; }, [&] { log += "u"; return 7; }), 7);
    EXPECT_EQ(bracketOnError_([&] { log += "["; return 0; }, [&] { log += "]"; }, [&] { log += "v"; return 8; }), 8);
    EXPECT_THROW(bracketOnError_([&] { log += "["; return 0; }, [&] { log += "]"; throw F(); }, [&]() -> int { log += "v"; throw E(); }), E);
    EXPECT_EQ(log, "afaf<u><u>[v[v]");

    // withException hands the reaction the value, drops the reaction's own failure and lets the
    // exception go on; onException reacts to nothing after success.
    std::string seen;
    try {
        withException<IOException>([]() -> int { throw ioErr("here"); }, [&](const IOException& e) {
            seen = e.location();
            throw F();
        });
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.location(), "here");
    }
    EXPECT_EQ(seen, "here");
    bool reacted = false;
    EXPECT_EQ(onException([] { return 3; }, [&] { reacted = true; }), 3);
    EXPECT_FALSE(reacted);
}

TEST(ExceptionEdges, RaisedValuesOfAnAsynchronousTypeTravelWrapped) {
    auto wrapsKill = [](auto raise) {
        return catchAny([&]() -> bool { raise(); return false; }, [](const SomeExceptionValue& e) {
            const SyncExceptionWrapper* w = e.fromException<SyncExceptionWrapper>();
            return w && w->exception().fromException<ThreadKilled>() != nullptr;
        });
    };
    EXPECT_TRUE(wrapsKill([] { fromEither(Either<ThreadKilled, int>(Left<ThreadKilled>{ThreadKilled()})); }));
    EXPECT_TRUE(wrapsKill([] { impureThrow(ThreadKilled()); }));
    EXPECT_TRUE(wrapsKill([] { mapExceptionM<IOException>([](const IOException&) { return ThreadKilled(); }, []() -> int { throw ioErr(); }); }));
    // A selector that finds nothing: the exception goes on as it came.
    auto none = [](const IOException&) -> std::optional<int> { return std::nullopt; };
    EXPECT_THROW(tryJust<IOException>(none, []() -> int { throw ioErr(); }), IOException);
    EXPECT_THROW(catchJust<IOException>(none, []() -> int { throw ioErr(); }, [](int) { return 0; }), IOException);
}

// throwTo of a synchronous exception arrives as an asynchronous one: ordinary handlers in the
// target pass it by, and it holds the exception thrown.
TEST(ExceptionEdges, ThrowToDeliversAnAsynchronousWrapper) {
    MVar<Unit> started;
    MVar<std::string> outcome;
    ThreadId t = forkIO([&] {
        try {
            catchAny([&] {
                started.put(Unit{});
                blockForever();
            }, [&](const SomeExceptionValue&) { outcome.put("handled"); });
        } catch (const AsyncExceptionWrapper& w) {
            const IOException* io = w.exception().fromException<IOException>();
            outcome.put(io ? io->location() : "other");
        }
    });
    started.take();
    Ravelo::Exception::throwTo(t, ioErr("sent"));
    EXPECT_EQ(outcome.take(), "sent");
}

} // namespace exception_edges_test_cpp
