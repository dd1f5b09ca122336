/*
 * Checks rendering to handles and standard output, the texts of the panics, and the word helpers
 * words, reflow and putDocW. Written output is compared through real files: a test writes to a
 * path from tempPath, and readAll fetches the raw bytes once the handle is done with.
 * captureStdout brings standard output onto the same route by pointing descriptor 1 at such a file
 * while a callback runs. The word tests compare document structure through shape as well as
 * laid-out text, and one of them measures node memory to show that words are made on demand.
 */
#include "Shape.hpp"

#include "Folvane/Render/Text.hpp"
#include "Folvane/Render/Util/Panic.hpp"
#include "Folvane/Util.hpp"
#include "qz/Exception.hpp"
#include "qz/SmallBlocks.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace render_test_cpp {
using namespace folvane_test;
namespace P = qz::Folvane::Render::Util::Panic;
namespace IO = qz::System::IO;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The process id keeps test processes running at the same time apart. Within one process a tag
// always gives the same path, so each use must be finished before the tag is used again.
std::string tempPath(const char* tag) { return testing::TempDir() + "folvane_" + tag + "_" + std::to_string(::getpid()); }

TEST(Panic, ExactTexts) {
    struct Case {
        void (*raise)();
        const char* text;
    } cases[] = {
        {P::panicUncaughtFail, "\xC2\xBBSFail\xC2\xAB must not appear in a rendered \xC2\xBBSimpleDocStream\xC2\xAB. This is a bug in the layout algorithm! Please report this as a bug"},
        {P::panicUnpairedPop, "An unpaired style terminator was encountered. This is a bug in the layout algorithm! Please report this as a bug"},
        {P::panicSimpleDocTreeConversionFailed, "Conversion from SimpleDocStream to SimpleDocTree failed! Please report this as a bug"},
        {P::panicInputNotFullyConsumed, "Conversion from SimpleDocStream to SimpleDocTree left unconsumed input! Please report this as a bug"},
        {P::panicPeekedEmpty, "Peeked an empty style stack! Please report this as a bug."},
        {P::panicPoppedEmpty, "Popped an empty style stack! Please report this as a bug."},
    };
    for (const auto& c : cases) {
        try {
            c.raise();
            ADD_FAILURE() << "no error";
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), c.text);
            auto frames = e.callStack().getCallStack();
            // Stops the test unless there is exactly one frame, so the index below stays in range.
            // That frame must name the panic module.
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].second.srcLocFile, "src/Folvane/Render/Util/Panic");
        }
    }
}

TEST(RenderIO, WritesEachElementToTheHandle) {
    std::string path = tempPath("renderio");
    // Annotation marks write nothing, and an indentation of -1 counts as none: the two line breaks
    // give a newline with three spaces, then a bare newline before z.
    St s = St::SAnnPush(Unit{}, St::SChar(U'\u00E9', St::SAnnPop(St::SText(2, StrictText(std::string_view("ab")),
                                                                             St::SLine(3, St::SLine(-1, St::SChar('z', St::SEmpty())))))));
    IO::withFile(path, IO::IOMode::WriteMode, [&](const IO::Handle& h) { qz::Folvane::Render::Text::renderIO(h, s); });
    // The literal is split after \xA9 because a and b are hex digits and would otherwise be read
    // as part of the escape.
    EXPECT_EQ(readAll(path), "\xC3\xA9" "ab\n   \nz");
    // SFail: what came before is written, then the panic.
    std::string msg;
    // The panic is caught inside the callback, so withFile ends normally and the file is complete
    // before it is read back.
    IO::withFile(path, IO::IOMode::WriteMode, [&](const IO::Handle& h) {
        try {
            qz::Folvane::Render::Text::renderIO(h, St::SChar('a', St::SFail()));
        } catch (const qz::ErrorCall& e) {
            msg = e.message();
        }
    });
    EXPECT_EQ(readAll(path), "a");
    // Nine bytes cover the quoted name: two for each guillemet and five for SFail.
    EXPECT_EQ(msg.substr(0, 9), "\xC2\xBBSFail\xC2\xAB");
    // WriteMode empties the file first, so the "a" of the previous step does not show up in the
    // result.
    IO::withFile(path, IO::IOMode::WriteMode,
                 [&](const IO::Handle& h) { qz::Folvane::Render::Text::hPutDoc(h, nest(2, txt("a\nb"))); });
    EXPECT_EQ(readAll(path), "a\n  b");
    std::remove(path.c_str());
}

// Captures what f writes to standard output.
template <class F>
std::string captureStdout(F f) {
    std::string path = tempPath("stdout");
    // Both buffers are emptied before the switch; text still waiting in them would otherwise end
    // up in the captured file.
    IO::hFlush(IO::stdout());
    std::fflush(stdout);
    int saved = ::dup(1);
    FILE* file = std::fopen(path.c_str(), "wb");
    ::dup2(::fileno(file), 1);
    f();
    // Flushed while descriptor 1 still points at the file. After the dup2 below, buffered output
    // would go to the real standard output and be missing from the result.
    IO::hFlush(IO::stdout());
    ::dup2(saved, 1);
    ::close(saved);
    std::fclose(file);
    std::string out = readAll(path);
    std::remove(path.c_str());
    return out;
}

TEST(Util, Words) {
    using qz::Folvane::Util::words;
    static_assert(std::is_same_v<decltype(words<Unit>(StrictText())), qz::List<Dc>>);
    // Text that is empty or all white space gives an empty list, not a list holding an empty word.
    // Likewise, leading, trailing and repeated separators below add no words.
    EXPECT_TRUE(words<Unit>(StrictText()).null());
    EXPECT_TRUE(words<Unit>(StrictText(std::string_view(" \t\n "))).null());
    auto ws = words<Unit>(StrictText(std::string_view("  alpha\tbeta\n\ngamma  "))).toVector();
    ASSERT_EQ(ws.size(), 3u);
    EXPECT_EQ(shape(ws[0]), "Text 5 \"alpha\"");
    EXPECT_EQ(shape(ws[2]), "Text 5 \"gamma\"");
    struct Case {
        const char* text;
        std::size_t count;
    } cases[] = {
        {"a\xC2\xA0" "b", 2},                                  // U+00A0 separates
        {"a\xC2\x85" "b", 1},                                  // U+0085 does not
        {"a\xE1\x9A\x80" "b\xE2\x81\x9F" "c\xE3\x80\x80" "d", 4}, // U+1680, U+205F, U+3000
        {"a\xF0\x9F\x98\x80" "b", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(words<Unit>(StrictText(std::string_view(c.text))).toVector().size(), c.count) << c.text;
    // A one-character word becomes Char instead of Text. The length in Text counts characters, not
    // bytes: three two-byte letters give 3.
    EXPECT_EQ(shape(words<Unit>(StrictText(std::string_view("x"))).head()), "Char 'x'");
    EXPECT_EQ(shape(words<Unit>(StrictText(std::string_view("\xC3\xA9\xC3\xA9\xC3\xA9"))).head()), "Text 3 \"\xC3\xA9\xC3\xA9\xC3\xA9\"");
    // Pieces share the input's bytes.
    StrictText src(std::string_view("one two"));
    // Compares the addresses of the underlying arrays, so a copy with equal contents would fail
    // here.
    EXPECT_EQ(words<Unit>(src).tail().head().node().as<Dc::Node::Text>().text.array.data(), src.array.data());
}

TEST(Util, WordsAndReflowAreMadeAsTheyAreRead) {
    // Many words: the list, and the reflowed document, make a word's document only when read
    // that far (the node memory this thread takes tells; the pooled blocks are not counted
    // under the address sanitizer, where the results alone are checked).
    using qz::Folvane::Util::reflow;
    using qz::Folvane::Util::words;
    std::string text;
    // The line feed follows words 0, 7, 14 and so on, which is not where a 20-column layout
    // breaks.
    for (int i = 0; i < 200000; ++i) text += "w" + std::to_string(i % 10) + (i % 7 ? " " : "\n ");
    StrictText t{std::string_view(text)};
    // Taken after the text is built, so the later differences cover only the list, the documents
    // and the layout.
    const std::ptrdiff_t before = qz::SmallBlocks::threadNetBytes();
    qz::List<Dc> ws = words<Unit>(t);
    std::vector<Dc> first = ws.take(3);
    Dc r = reflow<Unit>(t);
    // Three words read and a reflow begun must stay under 4096 bytes, far too little for 200000
    // word nodes.
    EXPECT_LT(qz::SmallBlocks::threadNetBytes() - before, 4096);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(shape(first[2]), "Text 2 \"w2\"");
    ASSERT_EQ(r.con(), Dc::Con::Cat);
    EXPECT_EQ(shape(r.node().as<Dc::Node::Cat>().x.get()), "Text 2 \"w0\"");
    // The document is Cat(w0, Cat(softline, rest)). Reading this far evaluates the second Cat but
    // must leave its own tail unevaluated.
    const auto& next = r.node().as<Dc::Node::Cat>().y.get().node().as<Dc::Node::Cat>();
    EXPECT_TRUE(next.x.get().same(softline<Unit>()));
    EXPECT_FALSE(next.y.isEvaluated());
    // The first line of the layout reads a line's worth of words.
    St s = layoutPretty(LayoutOptions{PageWidth::AvailablePerLine(20, 1.0)}, r);
    std::string line1;
    // Moves s along cell by cell up to the first line break. The cast to char is enough because
    // the words and spaces here are ASCII.
    for (; s.con() != St::Con::SLine; s.toRest())
        if (s.con() == St::Con::SText) line1 += std::string(s->text.view());
        else if (s.con() == St::Con::SChar) line1 += static_cast<char>(s->ch);
    EXPECT_EQ(line1, "w0 w1 w2 w3 w4 w5 w6");
    EXPECT_LT(qz::SmallBlocks::threadNetBytes() - before, 64 * 1024);
    // Seven words fill each line of 20 columns exactly; the line feeds of the text are gone.
    std::string want;
    // Each word is two columns wide, so seven words and six spaces take 14 + 6 = 20. Breaks
    // therefore fall before words 7, 14 and so on.
    for (int i = 0; i < 200000; ++i) want += (i == 0 ? "" : i % 7 ? " " : "\n") + ("w" + std::to_string(i % 10));
    EXPECT_EQ(utf8(renderString(layoutPretty(LayoutOptions{PageWidth::AvailablePerLine(20, 1.0)}, r))), want);
}

TEST(Util, Reflow) {
    using qz::Folvane::Util::reflow;
    EXPECT_EQ(shape(reflow<Unit>(StrictText())), "Empty");
    EXPECT_EQ(shape(reflow<Unit>(StrictText(std::string_view("  solo ")))), "Text 4 \"solo\"");
    // A separator is a choice between a space and a line break, made separately at each gap; this
    // is what lets the layout fill lines.
    EXPECT_EQ(shape(reflow<Unit>(StrictText(std::string_view("a b")))), "Cat(Char 'a', Cat(Union(Char ' ', Line), Char 'b'))");
    EXPECT_EQ(render(reflow<Unit>(StrictText(std::string_view("one\ntwo\nthree")))), "one two three");
}

TEST(Util, PutDocW) {
    using qz::Folvane::Util::putDocW;
    using qz::Folvane::Util::reflow;
    StrictText sentence(std::string_view("the quick brown fox jumps over the lazy dog and a supercalifragilisticexpialidocious word"));
    std::string out = captureStdout([&] { putDocW(20, reflow<Unit>(sentence)); });
    // The first line takes 19 columns and "jumps" would bring it to 25, so it moves down. The
    // 34-letter word is wider than the page but cannot be split, so it overruns on a line of its
    // own.
    EXPECT_EQ(out, "the quick brown fox\njumps over the lazy\ndog and a\nsupercalifragilisticexpialidocious\nword");
    // With a width of 0 nothing fits, so every gap becomes a line break.
    EXPECT_EQ(captureStdout([&] { putDocW(0, reflow<Unit>(StrictText(std::string_view("a b c")))); }), "a\nb\nc");
    EXPECT_EQ(captureStdout([&] { putDocW(20, reflow<Unit>(StrictText())); }), "");
    Doc<int> annotated = annotate(1, D<int>::Cat(D<int>::Char('a'), annotate(2, D<int>::Char('b'))));
    EXPECT_EQ(captureStdout([&] { putDocW(20, annotated); }), "ab");
    EXPECT_EQ(captureStdout([&] { qz::Folvane::Render::Text::putDoc(txt("x\ny")); }), "x\ny");
}

} // namespace render_test_cpp
