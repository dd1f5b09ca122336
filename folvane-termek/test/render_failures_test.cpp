// The styled renderers' failures to the letter: the uncaught-fail text in every renderer,
// the count of styles left open with its call-site record, and a text's cached length
// playing no part.
#include "Folvane/Render/Terminal.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace render_failures_test_cpp {

using namespace qz::Folvane::Render::Terminal;
namespace IO = qz::System::IO;
using St = Internal::Stream;
using Internal::StrictText;

// Feeds the renderers streams that end in a failure, leave styles open or carry wrong text
// lengths, and compares output and error messages exactly. viaHandle runs renderIO against a
// temporary file and returns both the bytes that reached it and the error, so a test can see what
// was written before the failure. renderStrict and renderLazy have no such side output, so for
// them only the message or the finished text is checked.
const std::string uncaughtFail =
    "\xC2\xBBSFail\xC2\xAB must not appear in a rendered \xC2\xBBSimpleDocStream\xC2\xAB. This is a bug in the layout "
    "algorithm! Please report this as a bug";

// What renderIO writes and the error it raises.
std::pair<std::string, qz::ErrorCall> viaHandle(const St& s) {
    const std::string path = testing::TempDir() + "folvane_termek_failures_" + std::to_string(::getpid());
    std::optional<qz::ErrorCall> raised;
    IO::withFile(path, IO::IOMode::WriteMode, [&](const IO::Handle& h) {
        // Caught inside the callback, so withFile returns normally and the partial output can be
        // read back afterwards.
        try {
            renderIO(h, s);
        } catch (const qz::ErrorCall& e) {
            raised.emplace(e);
        }
    });
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::remove(path.c_str());
    EXPECT_TRUE(raised.has_value());
    // A missing error has already failed the expectation above; "none" only avoids reading an
    // empty optional.
    return {ss.str(), raised.value_or(qz::ErrorCall("none"))};
}

TEST(TerminalRenderFailures, UncaughtFailInEveryRenderer) {
    const St s = St::SChar('a', St::SAnnPush(bold, St::SFail()));
    const auto [written, e] = viaHandle(s);
    EXPECT_EQ(written, "a\x1b[0;1m");
    EXPECT_EQ(e.message(), uncaughtFail);
    // The unary plus turns each lambda into a plain function pointer, since a braced list needs
    // one common element type.
    for (auto render : {+[](const St& x) { (void)renderStrict(x); }, +[](const St& x) { (void)renderLazy(x); }}) {
        try {
            render(s);
            ADD_FAILURE();
        } catch (const qz::ErrorCall& err) {
            EXPECT_EQ(err.message(), uncaughtFail);
        }
    }
}

TEST(TerminalRenderFailures, StylesLeftOpenAreCounted) {
    const St s = St::SAnnPush(color(Color::Red), St::SAnnPush(underlined, St::SText(2, StrictText("ok"), St::SEmpty())));
    const auto [written, e] = viaHandle(s);
    EXPECT_EQ(written, "\x1b[0;91m\x1b[0;91;4mok");
    // Three is the base style plus the two pushes that are never popped.
    EXPECT_EQ(e.message(), "There are 3 styles left at theend of rendering (there should be only 1). Please report this as a bug.");
    const auto frames = e.callStack().getCallStack();
    // Asserted, because frames[0] is read below.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].first, "error");
    EXPECT_EQ(frames[0].second.srcLocModule, "Folvane.Render.Terminal.Internal");
    EXPECT_EQ(frames[0].second.srcLocFile, "src/Folvane/Render/Terminal/Internal");
    EXPECT_EQ(frames[0].second.srcLocStartLine, 241);
    EXPECT_EQ(frames[0].second.srcLocStartCol, 5);
    EXPECT_EQ(frames[0].second.srcLocEndCol, 10);
}

TEST(TerminalRenderFailures, CachedTextLengthIsNotUsed) {
    // Both stated lengths are wrong: 99 for two characters and 0 for three.
    const St s = St::SText(99, StrictText("bc"), St::SText(0, StrictText("def"), St::SEmpty()));
    EXPECT_EQ(std::string(renderStrict(s).view()), "bcdef");
}

} // namespace render_failures_test_cpp
