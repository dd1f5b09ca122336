// The plain renderers side by side on the output table, the builder's handling of a short
// text that does not fit, and what renderIO hands to the handle.
#include "Shape.hpp"

#include "Folvane/Render/String.hpp"
#include "Folvane/Render/Text.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace text_render_edges_test_cpp {
using namespace folvane_test;
namespace R = qz::Folvane::Render::Text;
namespace IO = qz::System::IO;

const std::string uncaughtFail =
    "\xC2\xBBSFail\xC2\xAB must not appear in a rendered \xC2\xBBSimpleDocStream\xC2\xAB. This is a bug in the layout algorithm! Please report this as a bug";

std::vector<std::string> chunks(const R::LazyText& t) {
    std::vector<std::string> out;
    for (const R::LazyText* c = &t; !c->isEmpty(); c = &c->rest()) out.emplace_back(c->chunk().view());
    return out;
}
St text(const std::string& s, St r) { return St::SText(static_cast<Int>(s.size()), StrictText(std::string_view(s)), std::move(r)); }
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
// What f writes to a file through a handle, or then the error it raises.
template <class F>
std::string toFile(const char* tag, F&& f) {
    std::string path = testing::TempDir() + "folvane_edges_" + tag + std::to_string(::getpid());
    std::string err;
    IO::withFile(path, IO::IOMode::WriteMode, [&](const IO::Handle& h) {
        try {
            f(h);
        } catch (const qz::ErrorCall& e) {
            err = e.message();
        } catch (const std::exception& e) {
            err = e.what();
        }
    });
    std::string out = readAll(path);
    std::remove(path.c_str());
    return err.empty() ? out : out + "error: " + err;
}
std::string written(const St& s) {
    return toFile("render", [&](const IO::Handle& h) { R::renderIO(h, s); });
}

TEST(PlainRenderers, AgreeOnTheOutputTable) {
    struct Case {
        const char* name;
        St s;
        std::string out;
    } cases[] = {
        {"empty", St::SEmpty(), ""},
        {"empty text", text("", St::SChar('a', St::SEmpty())), "a"},
        {"line 0", St::SLine(0, St::SEmpty()), "\n"},
        {"line -3", St::SLine(-3, St::SEmpty()), "\n"},
        {"line 4, nothing after", St::SLine(4, St::SEmpty()), "\n    "},
        {"trailing spaces kept", text("a  ", St::SLine(1, text(" ", St::SEmpty()))), "a  \n  "},
        {"annotations dropped unpaired", St::SAnnPop(St::SAnnPop(St::SAnnPush(Unit{}, St::SChar(U'\u00E9', St::SEmpty())))), "\xC3\xA9"},
        {"cached length not read", St::SText(99, StrictText(std::string_view("ab")), St::SEmpty()), "ab"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8(renderString(c.s)), c.out);
        std::string lazy;
        for (auto& ch : chunks(R::renderLazy(c.s))) lazy += ch;
        EXPECT_EQ(lazy, c.out);
        EXPECT_EQ(std::string(R::renderStrict(c.s).view()), c.out);
        EXPECT_EQ(written(c.s), c.out);
    }
    EXPECT_TRUE(R::renderLazy(St::SEmpty()).isEmpty());
    EXPECT_TRUE(R::renderLazy(text("", St::SAnnPush(Unit{}, St::SEmpty()))).isEmpty());
    EXPECT_EQ(errorOf([] { (void)renderString(St::SChar('a', St::SFail())); }), uncaughtFail);
    EXPECT_EQ(written(St::SChar('a', St::SLine(1, St::SFail()))), "a\n error: " + uncaughtFail);
}

TEST(PlainRenderers, ShortTextThatDoesNotFitOpensANewBuffer) {
    // 100 characters leave 12 bytes: a text of 128 closes that chunk and is copied into a new
    // buffer of its own size, which the next character then finds full.
    St s = text(std::string(128, 'x'), St::SChar('b', St::SEmpty()));
    for (int i = 0; i < 100; ++i) s = St::SChar('a', std::move(s));
    EXPECT_EQ(chunks(R::renderLazy(s)), (std::vector<std::string>{std::string(100, 'a'), std::string(128, 'x'), "b"}));
    // A long text first in the stream leaves no empty chunk before it.
    EXPECT_EQ(chunks(R::renderLazy(text(std::string(129, 'y'), St::SEmpty()))), (std::vector<std::string>{std::string(129, 'y')}));
}

TEST(PlainRenderers, RenderIOHandsSurrogatesToTheEncoder) {
    // The renderer writes the character as hPutChar does, whatever the encoder makes of it.
    const std::string direct = toFile("render", [](const IO::Handle& h) { IO::hPutChar(h, 0xD800); });
    EXPECT_EQ(written(St::SChar(0xD800, St::SEmpty())), direct);
    EXPECT_NE(direct, "\xEF\xBF\xBD"); // not replaced on the way, as the text renderers do
}

} // namespace text_render_edges_test_cpp
