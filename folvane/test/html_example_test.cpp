// The two HTML examples' own operations: the tag table, enclosing, the tree renderer, the
// machine on a given stack, and the chunks of the text they make.
#include "Folvane/Render/Tutorials/StackMachineTutorial.hpp"
#include "Folvane/Render/Tutorials/TreeRenderingTutorial.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace html_example_test_cpp {
namespace ST = qz::Folvane::Render::Tutorials::StackMachineTutorial;
namespace TT = qz::Folvane::Render::Tutorials::TreeRenderingTutorial;
namespace SM = qz::Folvane::Render::Util::StackMachine;
namespace SDT = qz::Folvane::Render::Util::SimpleDocTree;
namespace B = qz::Data::Text::Internal::Builder;
using qz::Int;
using StrictText = qz::Folvane::Internal::StrictText;

// Walks the lazy text by pointer through rest(), so t must stay alive for the whole loop. Every
// chunk is copied into its own string, so the result keeps the cut positions and outlives t; an
// empty text gives an empty vector.
std::vector<std::string> chunks(const ST::LazyText& t) {
    std::vector<std::string> out;
    for (const ST::LazyText* c = &t; !c->isEmpty(); c = &c->rest()) out.emplace_back(c->chunk().view());
    return out;
}
std::string text(const B::Builder& b) {
    std::string s;
    // The lazy text is a temporary that may be gone before the loop body runs; this works because
    // chunks returns owned strings, not views.
    for (auto& c : chunks(B::toLazyText(b))) s += c;
    return s;
}

// One table drives both modules: htmlTag of the stack machine yields the two tags apart, and
// encloseInTagFor of the tree renderer must put the same two around its content.
TEST(HtmlExamples, TagTableAndEnclosing) {
    using H = ST::SimpleHtml;
    struct Case {
        H h;
        const char* open;
        const char* close;
    } cases[] = {
        {H::Bold(), "<strong>", "</strong>"},
        {H::Italics(), "<em>", "</em>"},
        {H::Color(ST::Color::Red), "<span style=\"color: #f00\">", "</span>"},
        {H::Color(ST::Color::Green), "<span style=\"color: #0f0\">", "</span>"},
        {H::Color(ST::Color::Blue), "<span style=\"color: #00f\">", "</span>"},
        {H::Paragraph(), "<p>", "</p>"},
        {H::Headline(), "<h1>", "</h1>"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.open);
        auto [open, close] = ST::htmlTag(c.h);
        EXPECT_EQ(text(open), c.open);
        EXPECT_EQ(text(close), c.close);
        // The casts carry the enum values over by number, so both modules must declare their
        // constructors and colours with matching values, or a row would test another tag.
        TT::SimpleHtml th{static_cast<TT::SimpleHtml::Con>(c.h.con), static_cast<TT::Color>(c.h.color)};
        // The content comes through unescaped: "<&>" stays as it is between the tags.
        EXPECT_EQ(text(TT::encloseInTagFor(th, B::fromString(std::u32string(U"<&>")))), std::string(c.open) + "<&>" + c.close);
    }
}

TEST(HtmlExamples, TreeRendererNodeByNode) {
    using T = SDT::SimpleDocTree<TT::SimpleHtml>;
    // The stated length 99 does not match the three characters of "x&y", and the output shows the
    // text alone decides. STLine(2) gives a newline and two spaces, STLine(-1) a bare newline, and
    // the lone surrogate 0xD800 becomes U+FFFD.
    T t = T::STConcat({T::STEmpty(), T::STAnn(TT::SimpleHtml::Bold(), T::STConcat({T::STText(99, StrictText(std::string_view("x&y"))), T::STLine(2)})),
                       T::STLine(-1), T::STChar(0xD800), T::STAnn(TT::SimpleHtml::Paragraph(), T::STConcat({}))});
    EXPECT_EQ(text(TT::renderTree(t)), "<strong>x&y\n  </strong>\n\xEF\xBF\xBD<p></p>");
}

TEST(HtmlExamples, MachineOnAGivenStack) {
    using H = ST::SimpleHtml;
    using Stream = ST::Stream;
    // The end does not look at the stack; a pop closes with the tag of the style it pops.
    auto [out, styles] = SM::execStackMachine(SM::Styles<H>{H::Headline(), H::Bold()}, ST::renderStackMachine(Stream::SAnnPop(Stream::SEmpty())));
    // Headline is first in the list and so on top: the pop writes its closing tag and leaves Bold,
    // with no error for the leftover style.
    EXPECT_EQ(text(out), "</h1>");
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0].con, H::Con::Bold);
    auto [o2, s2] = SM::execStackMachine(SM::Styles<H>{H::Italics()},
                                         ST::renderStackMachine(Stream::SAnnPush(H::Paragraph(), Stream::SChar('a', Stream::SEmpty()))));
    EXPECT_EQ(text(o2), "<p>a");
    ASSERT_EQ(s2.size(), 2u);
    EXPECT_EQ(s2[0].con, H::Con::Paragraph); // top first
    EXPECT_EQ(s2[1].con, H::Con::Italics);
    // Unlike execStackMachine, render refuses styles left over at the end; two pushes without a
    // pop are counted as 2.
    EXPECT_EQ(qz_test::errorOf([] { (void)ST::render(Stream::SAnnPush(H::Bold(), Stream::SAnnPush(H::Bold(), Stream::SEmpty()))); }),
              "There are 2 unpaired styles! Please report this as a bug.");
}

TEST(HtmlExamples, ChunksAreTheBuildersOfTheTags) {
    // Tags are appended as characters, each needing 4 free bytes: the chunks of fromString.
    using H = ST::SimpleHtml;
    // Streams are built from the end backwards, so they read as 12 pushes, 'z', then 12 pops,
    // which balances.
    ST::Stream s = ST::Stream::SEmpty();
    TT::Stream ts = TT::Stream::SEmpty();
    B::Builder want;
    for (int i = 0; i < 12; ++i) {
        s = ST::Stream::SAnnPop(std::move(s));
        ts = TT::Stream::SAnnPop(std::move(ts));
    }
    s = ST::Stream::SChar('z', std::move(s));
    ts = TT::Stream::SChar('z', std::move(ts));
    for (int i = 0; i < 12; ++i) {
        s = ST::Stream::SAnnPush(H::Color(ST::Color::Blue), std::move(s));
        ts = TT::Stream::SAnnPush(TT::SimpleHtml::Color(TT::Color::Blue), std::move(ts));
    }
    // An opening tag has 20 + 4 + 2 = 26 characters, so the whole text has 12 * 26 + 1 + 12 * 7 =
    // 397.
    for (int i = 0; i < 12; ++i) {
        want = B::append(std::move(want), B::fromString(std::u32string(U"<span style=\"color: ")));
        want = B::append(std::move(want), B::fromString(std::u32string(U"#00f")));
        want = B::append(std::move(want), B::fromString(std::u32string(U"\">")));
    }
    want = B::append(std::move(want), B::singleton('z'));
    for (int i = 0; i < 12; ++i) want = B::append(std::move(want), B::fromString(std::u32string(U"</span>")));
    const auto expected = chunks(B::toLazyText(want));
    // Makes sure the text spans several chunks; with a single one, the comparisons below would say
    // nothing about where the cuts fall.
    EXPECT_GT(expected.size(), 3u);
    EXPECT_EQ(chunks(ST::render(s)), expected);
    EXPECT_EQ(chunks(TT::render(ts)), expected);
}

} // namespace html_example_test_cpp
