// The styled renderers: escape texts, nesting, line breaks, chunking and failures.
#include "Folvane/Render/Terminal.hpp"
#include "Folvane/Internal/Algebra.hpp"
#include "Data/Text/Lazy.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace render_test_cpp {

using namespace qz::Folvane::Render::Terminal;
namespace IO = qz::System::IO;
using St = Internal::Stream;
using Internal::StrictText;

// Renders small hand-built streams through renderLazy, renderStrict and renderIO and checks escape
// texts, chunk boundaries and error messages. The helpers bring each renderer's result down to
// std::string, by walking the lazy chunks, copying the strict text or reading back a temporary
// file, so one expected value can serve all three. The last test instead lays out real documents
// with hPutDoc. The temporary path is the same throughout a process, so its users run one after
// another and remove the file when done.
const std::string reset = "\x1b[0m";
const std::string red = "\x1b[0;91m";
// A nested style's text repeats the outer attributes after the leading 0, which resets everything.
// Each text is therefore complete by itself, and leaving a region only means writing the outer
// style's text again.
const std::string redBold = "\x1b[0;91;1m";
const std::string redBoldUnder = "\x1b[0;91;1;4m";

std::string str(const StrictText& t) { return std::string(t.view()); }
StrictText txt(std::string_view s) { return StrictText(s); }
std::vector<std::string> chunks(const Internal::LazyText& t) {
    std::vector<std::string> out;
    // rest() may have to render the next chunk, so an error lying further on in the stream is
    // raised from this loop.
    for (auto c = t; c.isChunk(); c = c.rest()) out.push_back(str(c.chunk()));
    return out;
}
std::string joined(const Internal::LazyText& t) {
    std::string s;
    for (auto& c : chunks(t)) s += c;
    return s;
}
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
std::string tempPath() { return testing::TempDir() + "folvane_termek_" + std::to_string(::getpid()); }
// What renderIO writes, and the message it raises ("" when none).
std::pair<std::string, std::string> viaHandle(const St& s) {
    const std::string path = tempPath();
    std::string message;
    IO::withFile(path, IO::IOMode::WriteMode, [&](const IO::Handle& h) {
        // Handling the error here lets withFile finish, so whatever was written before the failure
        // can still be read.
        try {
            renderIO(h, s);
        } catch (const qz::ErrorCall& e) {
            message = e.message();
        }
    });
    std::string out = readAll(path);
    std::remove(path.c_str());
    return {out, message};
}

TEST(TerminalRender, EscapeTextsOfStyles) {
    EXPECT_EQ(str(Internal::styleToRawText(AnsiStyle{})), reset);
    EXPECT_EQ(str(Internal::styleToRawText(color(Color::Red))), red);
    // The initialisers are foreground, background, bold, italics and underlining, and the codes
    // keep that order: 33 is dull yellow text (30 + 3), 104 a vivid blue background (100 + 4),
    // then 1, 3 and 4.
    const AnsiStyle all{std::pair(Intensity::Dull, Color::Yellow), std::pair(Intensity::Vivid, Color::Blue), Bold{}, Italicized{},
                        Underlined{}};
    EXPECT_EQ(str(Internal::styleToRawText(all)), "\x1b[0;33;104;1;3;4m");
    // The reset plus one command for each of the five set fields.
    EXPECT_EQ(Internal::stylesToSgrs(all).size(), 6u);
    EXPECT_EQ(Internal::convertColor(Color::Cyan), qz::System::Console::ANSI::Types::Color::Cyan);
}

TEST(TerminalRender, RenderersAgreeOnBalancedStreams) {
    struct Case {
        const char* name;
        St stream;
        std::string want;
    };
    // A push writes the combined style and a pop writes the one beneath it, down to the bare reset
    // of the base style. A line writes a line feed and its indentation, and a negative indentation
    // such as -2 counts as none. In the last case the inner foreground replaces the outer one, so
    // only 34 follows the 0.
    const Case cases[] = {
        {"plain", St::SChar('a', St::SText(2, txt("bc"), St::SLine(0, St::SLine(3, St::SLine(-2, St::SChar(U'\u00e9', St::SEmpty())))))),
         "abc\n\n   \n\xc3\xa9"},
        {"one region", St::SAnnPush(color(Color::Red), St::SChar('x', St::SAnnPop(St::SEmpty()))), red + "x" + reset},
        {"nested", St::SAnnPush(color(Color::Red), St::SAnnPush(bold, St::SAnnPush(underlined, St::SChar('u', St::SAnnPop(St::SChar('b', St::SAnnPop(St::SChar('r', St::SAnnPop(St::SEmpty()))))))))),
         red + redBold + redBoldUnder + "u" + redBold + "b" + red + "r" + reset},
        {"dull inside vivid", St::SAnnPush(color(Color::Red), St::SAnnPush(Internal::colorDull(Color::Blue), St::SChar('d', St::SAnnPop(St::SChar('v', St::SAnnPop(St::SEmpty())))))),
         red + "\x1b[0;34md" + red + "v" + reset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(joined(renderLazy(c.stream)), c.want);
        EXPECT_EQ(str(renderStrict(c.stream)), c.want);
        // The empty message matters too: with every push popped, only the base style is left and
        // renderIO raises nothing.
        EXPECT_EQ(viaHandle(c.stream), std::pair(c.want, std::string()));
    }
}

// The builder writes a surrogate as U+FFFD; a handle's encoding refuses one.
TEST(TerminalRender, SurrogateCharacters) {
    // 0xD800 is the first surrogate and has no valid UTF-8 form; the expected bytes are U+FFFD
    // encoded.
    const St s = St::SChar(0xD800, St::SEmpty());
    EXPECT_EQ(joined(renderLazy(s)), "\xef\xbf\xbd");
    EXPECT_EQ(str(renderStrict(s)), "\xef\xbf\xbd");
}

TEST(TerminalRender, UnbalancedStreams) {
    // Only renderIO complains about the missing pop, and only after writing all the text; its
    // count of 2 is the base style plus red. The other two return their text without an error.
    const St open = St::SAnnPush(color(Color::Red), St::SChar('x', St::SEmpty()));
    EXPECT_EQ(joined(renderLazy(open)), red + "x");
    EXPECT_EQ(str(renderStrict(open)), red + "x");
    EXPECT_EQ(viaHandle(open), std::pair(red + "x", std::string("There are 2 styles left at theend of rendering (there should be "
                                                               "only 1). Please report this as a bug.")));
    // The pop removes the base style, leaving nothing to go back to, so the error comes after 'a'
    // and before 'b'.
    const St extraPop = St::SChar('a', St::SAnnPop(St::SChar('b', St::SEmpty())));
    const std::string peeked = "Peeked an empty style stack! Please report this as a bug.";
    EXPECT_EQ(viaHandle(extraPop), std::pair(std::string("a"), peeked));
    try {
        renderStrict(extraPop);
        ADD_FAILURE();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), peeked);
    }
    // Called directly, not reached through a stream.
    try {
        Internal::panicStyleStackFullyConsumed();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "There is no empty style left at the end of rendering (but there should be). Please report this as a bug.");
        const auto frames = e.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        EXPECT_EQ(frames[0].second.srcLocFile, "src/Folvane/Render/Terminal/Internal");
        EXPECT_EQ(frames[0].second.srcLocStartLine, 236);
        EXPECT_EQ(frames[0].second.srcLocStartCol, 5);
        EXPECT_EQ(frames[0].second.srcLocEndCol, 10);
    }
}

// 0.14's chunking: a first buffer of 112 bytes, each character wanting 4 free bytes, texts
// up to 128 bytes copied, longer ones chunks of their own.
TEST(TerminalRender, LazyChunksFollowTheBuilder) {
    St s = St::SEmpty();
    for (int i = 0; i < 200; ++i) s = St::SChar('a', s);
    const auto cs = chunks(renderLazy(s));
    // After 109 characters 3 of the 112 bytes are free, fewer than the 4 wanted, so the 110th
    // opens a second chunk that takes the other 91.
    ASSERT_EQ(cs.size(), 2u);
    EXPECT_EQ(cs[0].size(), 109u);
    EXPECT_EQ(cs[1].size(), 91u);
    const std::string big(200, 'z');
    // At 200 bytes the text is over the copying limit, so the pending "a" is emitted first and 'b'
    // starts a new chunk after it.
    const auto ts = chunks(renderLazy(St::SChar('a', St::SText(200, txt(big), St::SChar('b', St::SEmpty())))));
    EXPECT_EQ(ts, (std::vector<std::string>{"a", big, "b"}));
    // An indentation of 130 is treated like a long text: the line feed goes out alone and the
    // spaces follow as their own chunk.
    const auto line = chunks(renderLazy(St::SLine(130, St::SEmpty())));
    EXPECT_EQ(line, (std::vector<std::string>{"\n", std::string(130, ' ')}));
}

TEST(TerminalRender, LazyFailsAtTheChunkThatReachesTheFailure) {
    St s = St::SFail();
    // Two chunks of 109 leave 82 characters before the failure, so it surfaces only when the third
    // chunk is asked for.
    for (int i = 0; i < 300; ++i) s = St::SChar('a', s);
    const auto t = renderLazy(s);
    ASSERT_TRUE(t.isChunk());
    EXPECT_EQ(t.chunk().length, 109);
    const auto t2 = t.rest();
    EXPECT_EQ(t2.chunk().length, 109);
    try {
        (void)t2.rest();
        ADD_FAILURE();
    } catch (const qz::ErrorCall& e) {
        // Nine bytes: two for each quotation mark and five for the name.
        EXPECT_EQ(e.message().substr(0, 9), "\xC2\xBBSFail\xC2\xAB");
    }
    // Here the failure falls within the first chunk, so renderLazy itself throws and 'a' is lost,
    // while renderIO has already written it.
    EXPECT_THROW(renderLazy(St::SChar('a', St::SFail())), qz::ErrorCall);
    EXPECT_EQ(viaHandle(St::SChar('a', St::SFail())).first, "a");
}

TEST(TerminalRender, PutDocLaysOutAtEighty) {
    using namespace qz::Folvane::Internal;
    const std::string path = tempPath();
    const std::string word(30, 'w');
    // Flat, this takes 30 + 1 + 30 = 61 columns and stays on one line.
    const auto d = group(vsep<AnsiStyle>({annotate(color(Color::Red), prettyText<AnsiStyle>(txt(word))), prettyText<AnsiStyle>(txt(word))}));
    // Three words need 92 columns, over eighty, so the group breaks at both of its separators.
    const auto wide = group(vsep<AnsiStyle>({prettyText<AnsiStyle>(txt(word)), prettyText<AnsiStyle>(txt(word)), prettyText<AnsiStyle>(txt(word))}));
    IO::withFile(path, IO::IOMode::WriteMode, [&](const IO::Handle& h) {
        hPutDoc(h, d);
        hPutDoc(h, wide);
    });
    // hPutDoc adds no line feed of its own, so the second document's first word directly follows
    // the first document's last.
    EXPECT_EQ(readAll(path), red + word + reset + " " + word + word + "\n" + word + "\n" + word);
    std::remove(path.c_str());
}

} // namespace render_test_cpp
