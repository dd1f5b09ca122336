// The call-stack entries that the errors of lazy text push: each names the function, the
// package "text", the module of the call site and its source file.
#include "Data/Text/Internal/Fusion/Size.hpp"
#include "Data/Text/Lazy.hpp"
#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace lazy_error_frames_test_cpp {

namespace L = qz::Data::Text::Lazy;
using qz::CallStack;

namespace {

// (function, package, module, file) of each entry, most recent first.
using Frame = std::tuple<std::string, std::string, std::string, std::string>;
using Frames = std::vector<Frame>;

// What one failing call leaves behind, copied out of the exception so that it can be compared
// after the handler has ended.
struct Raised {
    std::string message;
    Frames frames;
    // Starts true and is only ever cleared, so an empty stack leaves it true; the comparison of
    // frames is what catches missing entries. Positions are checked for being set, not for their
    // values, so edits that shift lines in the library sources don't break the tests.
    bool linesSet = true;
};

// Runs f and turns its ErrorCall into a Raised. An exception of another type is not caught here
// and passes on to the test.
Raised raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        Raised r{e.message(), {}};
        // The walk keeps the order of getCallStack(), so frames[0] is the innermost entry, the
        // call of "error".
        for (const auto& [fn, loc] : e.callStack().getCallStack()) {
            r.frames.emplace_back(fn, loc.srcLocPackage, loc.srcLocModule, loc.srcLocFile);
            r.linesSet = r.linesSet && loc.srcLocStartLine > 0 && loc.srcLocStartCol > 0;
        }
        return r;
    }
    // Reached only when f returns normally. The failure is non-fatal, so an empty Raised goes back
    // and the caller's comparisons run on it too.
    ADD_FAILURE() << "no ErrorCall";
    return {};
}

const std::string core = "src/Data/Text/Lazy/Core.cpp", search = "src/Data/Text/Lazy/Search.cpp";
// Both source files report the module "Data.Text.Lazy", so the file is what tells an entry of
// Core.cpp from one of Search.cpp.
Frame lazyAt(const std::string& fn, const std::string& file) { return {fn, "text", "Data.Text.Lazy", file}; }

} // namespace

// Each row is run three times, with an empty, a filled and a frozen stack. Operations built on
// another one report the inner name: replace yields the message of splitOn plus a "splitOn" entry,
// and breakOnEnd does the same with breakOn.
TEST(LazyErrorFrames, EmptyInputErrorsNameTheirModule) {
    const L::Text e, a = L::pack(U"a");
    struct Case {
        const char* what;
        // Takes the stack as a parameter so that one row serves all three runs. The breakOnEnd row
        // forces its result inside the lambda, so that an error raised only on evaluation still
        // falls within the try of raised().
        std::function<void(CallStack)> run;
        std::string message;
        Frames frames; // pushed by the library on top of the caller's stack
    } cases[] = {
        {"tail", [&](CallStack cs) { L::tail(e, cs); }, "Data.Text.Lazy.tail: empty input",
         {lazyAt("error", core), lazyAt("emptyError", core)}},
        {"last", [&](CallStack cs) { L::last(e, cs); }, "Data.Text.Lazy.last: empty input",
         {lazyAt("error", core), lazyAt("emptyError", core)}},
        {"init", [&](CallStack cs) { L::init(e, cs); }, "Data.Text.Lazy.init: empty input",
         {lazyAt("error", core), lazyAt("emptyError", core)}},
        {"cycle", [&](CallStack cs) { L::cycle(e, cs); }, "Data.Text.Lazy.cycle: empty input",
         {lazyAt("error", core), lazyAt("emptyError", core)}},
        {"count", [&](CallStack cs) { L::count(e, a, cs); }, "Data.Text.Lazy.count: empty input",
         {lazyAt("error", core), lazyAt("emptyError", search)}},
        {"breakOn", [&](CallStack cs) { L::breakOn(e, a, cs); }, "Data.Text.Lazy.breakOn: empty input",
         {lazyAt("error", core), lazyAt("emptyError", search)}},
        {"breakOnEnd", [&](CallStack cs) { L::breakOnEnd(e, a, cs).first.force(); }, "Data.Text.Lazy.breakOn: empty input",
         {lazyAt("error", core), lazyAt("emptyError", search), lazyAt("breakOn", search)}},
        {"breakOnAll", [&](CallStack cs) { L::breakOnAll(e, a, cs); }, "Data.Text.Lazy.breakOnAll: empty input",
         {lazyAt("error", core), lazyAt("emptyError", search)}},
        {"splitOn", [&](CallStack cs) { L::splitOn(e, a, cs); }, "Data.Text.Lazy.splitOn: empty input",
         {lazyAt("error", core), lazyAt("emptyError", search)}},
        {"replace", [&](CallStack cs) { L::replace(e, a, a, cs); }, "Data.Text.Lazy.splitOn: empty input",
         {lazyAt("error", core), lazyAt("emptyError", search), lazyAt("splitOn", search)}},
        {"emptyError", [](CallStack cs) { L::emptyError(cs, "count"); }, "Data.Text.Lazy.count: empty input",
         {lazyAt("error", core)}},
        {"impossibleError", [](CallStack cs) { L::impossibleError(cs, "lines"); }, "Data.Text.Lazy.lines: impossible case",
         {lazyAt("error", core)}},
    };
    const CallStack caller = CallStack().push("caller", qz::SrcLoc{"app", "Main", "app/Main.hs", 3, 4, 3, 9});
    for (const Case& c : cases) {
        // From an empty stack: only the library's entries.
        Raised r = raised([&] { c.run(CallStack()); });
        // The checks in this loop are non-fatal, so later rows still run; c.what tells which row
        // failed.
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(r.frames, c.frames) << c.what;
        EXPECT_TRUE(r.linesSet) << c.what;
        // On top of the caller's stack, which stays below them untouched.
        Raised s = raised([&] { c.run(caller); });
        // The most recent entry comes first, so the caller's goes at the end: for tail the list is
        // error, emptyError, caller.
        Frames want = c.frames;
        want.emplace_back("caller", "app", "Main", "app/Main.hs");
        EXPECT_EQ(s.frames, want) << c.what;
        // A frozen stack gains nothing.
        Raised f = raised([&] { c.run(caller.freeze()); });
        EXPECT_EQ(f.frames, Frames{Frame("caller", "app", "Main", "app/Main.hs")}) << c.what;
    }
    // The default stack: the caller's own call of the operation is the bottom entry.
    Raised d = raised([&] { L::tail(e); });
    // Fatal on a mismatch, because the lines below index frames[0] to frames[2].
    ASSERT_EQ(d.frames.size(), 3u);
    EXPECT_EQ(d.frames[0], lazyAt("error", core));
    EXPECT_EQ(d.frames[1], lazyAt("emptyError", core));
    EXPECT_EQ(std::get<0>(d.frames[2]), "tail");
}

// Here "error" is the sole entry, with no emptyError above the empty starting stack, and its
// module is not the one lazyAt fills in, so the frame is spelled out.
TEST(LazyErrorFrames, SizeOverflowNamesItsModule) {
    Raised r = raised([] { qz::Data::Text::Internal::Fusion::Size::overflowError(CallStack()); });
    EXPECT_EQ(r.message, "Data.Text.Internal.Fusion.Size: size overflow");
    EXPECT_EQ(r.frames, (Frames{Frame("error", "text", "Data.Text.Internal.Fusion.Size", "src/Data/Text/Internal/Fusion/Size.cpp")}));
    EXPECT_TRUE(r.linesSet);
}

} // namespace lazy_error_frames_test_cpp
