// Lazy and strict text renderers: the builder's chunk boundaries, laziness, and the output table.
#include "Shape.hpp"

#include "Folvane/Render/String.hpp"
#include "Folvane/Render/Text.hpp"
#include "Folvane/Render/Util/Panic.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace text_render_test_cpp {
using namespace folvane_test;
namespace R = qz::Folvane::Render::Text;
using LazyText = R::LazyText;

const std::string uncaughtFail =
    "\xC2\xBBSFail\xC2\xAB must not appear in a rendered \xC2\xBBSimpleDocStream\xC2\xAB. This is a bug in the layout algorithm! Please report this as a bug";

std::vector<std::string> chunks(const LazyText& t) {
    std::vector<std::string> out;
    for (const LazyText* c = &t; !c->isEmpty(); c = &c->rest()) out.emplace_back(c->chunk().view());
    return out;
}
std::string joined(const LazyText& t) {
    std::string s;
    for (auto& c : chunks(t)) s += c;
    return s;
}
St text(const std::string& s, St r, Int len = -1) {
    return St::SText(len < 0 ? static_cast<Int>(s.size()) : len, StrictText(std::string_view(s)), std::move(r));
}
St chars(int n, char32_t c, St rest) {
    for (int i = 0; i < n; ++i) rest = St::SChar(c, std::move(rest));
    return rest;
}

TEST(RenderLazy, OutputTable) {
    struct Case {
        const char* name;
        St s;
        std::string out;
    } cases[] = {
        {"empty", St::SEmpty(), ""},
        {"line 0", St::SLine(0, St::SEmpty()), "\n"},
        {"line -3", St::SLine(-3, St::SEmpty()), "\n"},
        {"line 4", St::SLine(4, St::SEmpty()), "\n    "},
        {"cached length not read", text("ab", St::SEmpty(), 99), "ab"},
        {"lone pop", St::SAnnPop(St::SEmpty()), ""},
        {"lone push", St::SAnnPush(Unit{}, St::SEmpty()), ""},
        {"surrogate", St::SChar(0xD800, St::SChar(U'\u00E9', St::SEmpty())), "\xEF\xBF\xBD\xC3\xA9"},
        {"mixed", St::SAnnPush(Unit{}, St::SChar('x', St::SAnnPop(text("yz", St::SLine(2, St::SChar('w', St::SEmpty())))))), "xyz\n  w"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(joined(R::renderLazy(c.s)), c.out);
        EXPECT_EQ(std::string(R::renderStrict(c.s).view()), c.out);
    }
    // renderString keeps the surrogate code point itself.
    EXPECT_EQ(qz::Folvane::Render::String::renderString(St::SChar(0xD800, St::SEmpty())), qz::String(1, char32_t(0xD800)));
}

TEST(RenderLazy, ChunkBoundariesAreTheBuilders) {
    // 200 letters then SFail: the 110th character finds 3 bytes free, so the first chunk holds
    // 109; the chunk that meets SFail raises when demanded.
    LazyText t = R::renderLazy(chars(200, 'a', St::SFail()));
    ASSERT_FALSE(t.isEmpty());
    EXPECT_EQ(t.chunk().length, 109);
    EXPECT_EQ(errorOf([&] { (void)t.rest(); }), uncaughtFail);
    EXPECT_EQ(errorOf([&] { (void)R::renderStrict(chars(200, 'a', St::SFail())); }), uncaughtFail);

    // A text up to 128 bytes is copied into the buffer; a longer one is a chunk of its own.
    std::string t128(128, 'x'), t129(129, 'y');
    EXPECT_EQ(chunks(R::renderLazy(St::SChar('a', text(t128, St::SEmpty())))), (std::vector<std::string>{"a", t128}));
    EXPECT_EQ(chunks(R::renderLazy(St::SChar('a', text(t129, St::SChar('b', St::SEmpty()))))),
              (std::vector<std::string>{"a", t129, "b"}));
    // The long text shares the stream's bytes.
    StrictText big{std::string_view(t129)};
    LazyText lt = R::renderLazy(St::SText(129, big, St::SEmpty()));
    EXPECT_EQ(lt.chunk().bytes(), big.bytes());
    // A long indentation is a chunk of its own too.
    EXPECT_EQ(chunks(R::renderLazy(St::SChar('a', St::SLine(200, St::SEmpty())))),
              (std::vector<std::string>{"a\n", std::string(200, ' ')}));
    // Many lines: every chunk at most 112 bytes, together the whole text.
    St s = St::SEmpty();
    std::string want;
    for (int i = 0; i < 300; ++i) s = St::SLine(i % 9, text("k" + std::to_string(i), std::move(s)));
    want = utf8(renderString(s));
    auto cs = chunks(R::renderLazy(s));
    std::string all;
    for (auto& c : cs) {
        EXPECT_LE(c.size(), 112u);
        all += c;
    }
    EXPECT_EQ(all, want);
    EXPECT_EQ(std::string(R::renderStrict(s).view()), want);
}

// A stream of n letters made on demand, counting the elements made.
St counted(std::shared_ptr<int> made, int i, int n) {
    ++*made;
    if (i == n) return St::SEmpty();
    return St::SCharL('a', [made, i, n] { return counted(made, i + 1, n); });
}

TEST(RenderLazy, ReadsTheStreamOnlyAsFarAsDemanded) {
    auto made = std::make_shared<int>(0);
    LazyText t = R::renderLazy(counted(made, 0, 1000));
    // The first chunk needs the elements up to the one that did not fit.
    EXPECT_EQ(t.chunk().length, 109);
    EXPECT_LE(*made, 111);
    EXPECT_GE(*made, 110);
    const int afterFirst = *made;
    (void)t.rest().chunk();
    EXPECT_GT(*made, afterFirst);
    EXPECT_LE(*made, 2 * 111);
    EXPECT_EQ(joined(t), std::string(1000, 'a'));
    EXPECT_EQ(*made, 1001);
}

TEST(RenderLazy, ErrorsOfTheStreamComeWhereTheirChunkIsDemanded) {
    St s = chars(150, 'b', St::SCharL('c', []() -> St { throw qz::ErrorCall("stream broke"); }));
    LazyText t = R::renderLazy(s);
    EXPECT_EQ(t.chunk().length, 109);
    EXPECT_EQ(errorOf([&] { (void)t.rest(); }), "stream broke");
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(RenderIO, WritesEverythingBeforeSFail) {
    namespace IO = qz::System::IO;
    std::string path = testing::TempDir() + "folvane_textrender_" + std::to_string(::getpid());
    std::string err;
    IO::withFile(path, IO::IOMode::WriteMode, [&](const IO::Handle& h) {
        err = errorOf([&] { R::renderIO(h, chars(200, 'a', St::SFail())); });
    });
    EXPECT_EQ(err, uncaughtFail);
    EXPECT_EQ(readAll(path), std::string(200, 'a'));
    // hPutDoc breaks at 80 columns and writes no trailing newline.
    std::vector<Dc> words;
    for (int i = 0; i < 30; ++i) words.push_back(txt("word"));
    IO::withFile(path, IO::IOMode::WriteMode, [&](const IO::Handle& h) { R::hPutDoc(h, fillSep(words)); });
    const std::string line = [] {
        std::string l = "word";
        for (int i = 1; i < 16; ++i) l += " word";
        return l;
    }();
    std::string rest = "word";
    for (int i = 1; i < 14; ++i) rest += " word";
    EXPECT_EQ(readAll(path), line + "\n" + rest);
    std::remove(path.c_str());
}

} // namespace text_render_test_cpp
