// The style stack machine, the stack renderers, and the two HTML examples side by side.
#include "Shape.hpp"

#include "Folvane/Render/Tutorials/StackMachineTutorial.hpp"
#include "Folvane/Render/Tutorials/TreeRenderingTutorial.hpp"
#include "Folvane/Render/Util/StackMachine.hpp"

#include <gtest/gtest.h>

#include <random>

namespace stack_machine_test_cpp {
using namespace folvane_test;
namespace SM = qz::Folvane::Render::Util::StackMachine;
namespace ST = qz::Folvane::Render::Tutorials::StackMachineTutorial;
namespace TT = qz::Folvane::Render::Tutorials::TreeRenderingTutorial;
using S = SimpleDocStream<Int>;
using W = std::string;

// Full message texts for the errorOf comparisons. The panic table in render_test.cpp spells out
// the same wording, so a change to a message has to be made in both places.
const std::string uncaughtFail =
    "\xC2\xBBSFail\xC2\xAB must not appear in a rendered \xC2\xBBSimpleDocStream\xC2\xAB. This is a bug in the layout algorithm! Please report this as a bug";
const std::string unpairedPop = "An unpaired style terminator was encountered. This is a bug in the layout algorithm! Please report this as a bug";
const std::string notConsumed = "Conversion from SimpleDocStream to SimpleDocTree left unconsumed input! Please report this as a bug";

TEST(StackMachine, Steps) {
    auto step = qz::then_(SM::pushStyle<W, Int>(2), SM::writeOutput<Int>(W("w")));
    // execStackMachine gives back the output and the final stack and drops the step's own result.
    // The top of the stack is at the front, so pushing 2 onto {1} gives {2, 1}.
    auto [w, s] = SM::execStackMachine(SM::Styles<Int>{1}, step);
    EXPECT_EQ(w, "w");
    EXPECT_EQ(s, (SM::Styles<Int>{2, 1}));
    // Peeking twice gives the same style and leaves the stack alone.
    auto peek2 = qz::liftA2([](Int a, Int b) { return a * 10 + b; }, SM::unsafePeekStyle<W, Int>(), SM::unsafePeekStyle<W, Int>());
    auto [x, w2, s2] = peek2.run({7, 8});
    // 7 * 10 + 7. Had the first peek removed its style, the second would have seen 8 and the
    // result would be 78.
    EXPECT_EQ(x, 77);
    EXPECT_EQ(s2, (SM::Styles<Int>{7, 8}));
    // bind hands the popped style to the next step: 4 leaves {4, 5}, is written as "4", and {5}
    // remains.
    auto popped = qz::bind(SM::unsafePopStyle<W, Int>(), [](Int a) { return SM::writeOutput<Int>(std::to_string(a)); });
    auto [w3, s3] = SM::execStackMachine(SM::Styles<Int>{4, 5}, popped);
    EXPECT_EQ(w3, "4");
    EXPECT_EQ(s3, (SM::Styles<Int>{5}));
    EXPECT_EQ(errorOf([] { (void)SM::unsafePopStyle<W, Int>().run({}); }), "Popped an empty style stack! Please report this as a bug.");
    EXPECT_EQ(errorOf([] { (void)SM::unsafePeekStyle<W, Int>().run({}); }), "Peeked an empty style stack! Please report this as a bug.");
    // Outputs in the order of the steps; fmap for an output without a monoid.
    auto seq = qz::then_(qz::then_(SM::writeOutput<Int>(W("a")), SM::writeOutput<Int>(W("b"))), SM::writeOutput<Int>(W("c")));
    EXPECT_EQ(SM::execStackMachine(SM::Styles<Int>{}, seq).first, "abc");
    struct NoMonoid {
        int v;
    };
    // fmap changes the result and passes the single output through untouched, so nothing has to be
    // appended and NoMonoid is enough.
    auto mapped = qz::fmap([](qz::Unit) { return 3; }, SM::writeOutput<Int>(NoMonoid{5}));
    auto [r, nm, s4] = mapped.run({});
    EXPECT_EQ(r, 3);
    EXPECT_EQ(nm.v, 5);
}

TEST(StackMachine, Renderers) {
    // Logs every callback in the order it is made, so the test can check when the renderer calls
    // back as well as what it returns.
    std::vector<std::string> calls;
    auto text = [&](const StrictText& t) {
        calls.push_back("t:" + std::string(t.view()));
        return W(t.view());
    };
    auto push = [&](Int a) {
        calls.push_back("push" + std::to_string(a));
        return "<" + std::to_string(a) + ">";
    };
    auto pop = [&](Int a) {
        calls.push_back("pop" + std::to_string(a));
        return "</" + std::to_string(a) + ">";
    };
    // Covers a lone surrogate, which is written as U+FFFD (EF BF BD), and indentations of 0, -2
    // and 1, of which only the last adds a space. The first pop closes 2 and the second closes 1,
    // innermost first.
    S s = S::SAnnPush(1, S::SAnnPush(2, S::SChar(0xDFFF, S::SAnnPop(S::SLine(0, S::SLine(-2, S::SLine(1, S::SAnnPop(S::SEmpty()))))))));
    EXPECT_EQ(SM::renderSimplyDecorated(text, push, pop, s), "<1><2>\xEF\xBF\xBD</2>\n\n\n </1>");
    // Three line breaks ask for the newline text once and reuse it, while the indentation is asked
    // for at every break, even when it is empty.
    EXPECT_EQ(calls, (std::vector<std::string>{"push1", "push2", "t:\xEF\xBF\xBD", "pop2", "t:\n", "t:", "t:", "t: ", "pop1"}));
    calls.clear();
    // An empty stream yields the monoid's empty output without calling back at all.
    EXPECT_EQ(SM::renderSimplyDecorated(text, push, pop, S::SEmpty()), "");
    EXPECT_TRUE(calls.empty());

    // A failing stream reports the SFail panic even with an annotation open. A pop with nothing
    // open and an annotation left open at the end each have their own message, so the three cases
    // can be told apart.
    struct Case {
        const char* name;
        S s;
        std::string error;
    } cases[] = {
        {"fail with open annotations", S::SAnnPush(1, S::SFail()), uncaughtFail},
        {"pop first", S::SAnnPop(S::SEmpty()), unpairedPop},
        {"open at the end", S::SAnnPush(1, S::SEmpty()), notConsumed},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { (void)SM::renderSimplyDecorated(text, push, pop, c.s); }), c.error);
    }

    // In IO the walk runs with the action: the effects before a panic have taken place, and
    // the newline's action is made once and run at every line break.
    std::vector<std::string> ran;
    int newlineMade = 0;
    // Two moments are recorded separately: newlineMade counts when an action is built, and ran
    // fills only when an action is executed.
    auto ioText = [&](const StrictText& t) {
        std::string v(t.view());
        if (v == "\n") ++newlineMade;
        return qz::IO<W>([&ran, v] { ran.push_back(v); return v; });
    };
    auto ioTag = [&](Int a) { return qz::IO<W>([&ran, a] { ran.push_back(std::to_string(a)); return std::to_string(a); }); };
    auto act = SM::renderSimplyDecoratedA(ioText, ioTag, ioTag, S::SChar('a', S::SLine(1, S::SLine(0, S::SAnnPop(S::SEmpty())))));
    // Building the whole action has run none of its effects, and the unpaired pop in the stream
    // has not panicked yet either.
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(errorOf([&] { (void)act(); }), unpairedPop);
    // Both line breaks ran completely, including the empty indentation of the second, before the
    // pop was reached.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "\n", " ", "\n", ""}));
    EXPECT_EQ(newlineMade, 1);
    auto ok = SM::renderSimplyDecoratedA(ioText, ioTag, ioTag, S::SAnnPush(3, S::SLine(2, S::SAnnPop(S::SEmpty()))));
    // The same callback serves for opening and closing, so the annotation prints 3 on both sides
    // of the newline and its two spaces.
    EXPECT_EQ(ok(), "3\n  3");
    // An applicative that binds at once stops at the first failure.
    int made = 0;
    auto maybe = SM::renderSimplyDecoratedA(
        [&](const StrictText& t) {
            ++made;
            return t.view() == "x" ? std::optional<W>() : std::optional<W>(W(t.view()));
        },
        [](Int) { return std::optional<W>("<"); }, [](Int) { return std::optional<W>(">"); },
        S::SChar('a', S::SChar('x', S::SChar('b', S::SEmpty()))));
    EXPECT_FALSE(maybe.has_value());
    // The callback is called for a and for x. The failure at x ends the walk, so b is never asked
    // for.
    EXPECT_EQ(made, 2);
    auto pureEmpty = SM::renderSimplyDecoratedA([](const StrictText&) { return std::optional<W>(W("t")); },
                                                [](Int) { return std::optional<W>("<"); }, [](Int) { return std::optional<W>(">"); }, S::SEmpty());
    // The result is a present but empty string, not an absent value; the callback that would give
    // "t" is not used.
    EXPECT_EQ(pureEmpty, std::optional<W>(""));
}

// Follows the chunks with a pointer and a loop, so no cells are copied and the stack does not grow
// with the length of the text. The pointers lead into t, which must stay alive for the whole call;
// a temporary argument does.
std::string joined(const ST::LazyText& t) {
    std::string s;
    for (const ST::LazyText* c = &t; !c->isEmpty(); c = &c->rest()) s += c->chunk().view();
    return s;
}

TEST(HtmlExamples, TagsAndOrder) {
    // Each tutorial has its own SimpleHtml type, so every document is written twice and both
    // renderers are held to one expected string. In the last row the indentation after the line
    // break stays inside the region, before the closing tag.
    struct Case {
        const char* name;
        ST::Doc st;
        TT::Doc tt;
        std::string html;
    } cases[] = {
        {"empty", D<ST::SimpleHtml>::Empty(), D<TT::SimpleHtml>::Empty(), ""},
        {"bold", ST::bold(prettyText<ST::SimpleHtml>(StrictText(std::string_view("x")))),
         TT::bold(prettyText<TT::SimpleHtml>(StrictText(std::string_view("x")))), "<strong>x</strong>"},
        {"red", ST::color(ST::Color::Red, prettyText<ST::SimpleHtml>(StrictText(std::string_view("hi")))),
         TT::color(TT::Color::Red, prettyText<TT::SimpleHtml>(StrictText(std::string_view("hi")))), "<span style=\"color: #f00\">hi</span>"},
        {"green", ST::color(ST::Color::Green, D<ST::SimpleHtml>::Char('g')), TT::color(TT::Color::Green, D<TT::SimpleHtml>::Char('g')),
         "<span style=\"color: #0f0\">g</span>"},
        {"blue", ST::color(ST::Color::Blue, D<ST::SimpleHtml>::Char('b')), TT::color(TT::Color::Blue, D<TT::SimpleHtml>::Char('b')),
         "<span style=\"color: #00f\">b</span>"},
        {"nested", ST::paragraph(ST::bold(D<ST::SimpleHtml>::Char('a'))), TT::paragraph(TT::bold(D<TT::SimpleHtml>::Char('a'))),
         "<p><strong>a</strong></p>"},
        {"italics headline", ST::headline(ST::italics(D<ST::SimpleHtml>::Char('i'))),
         TT::headline(TT::italics(D<TT::SimpleHtml>::Char('i'))), "<h1><em>i</em></h1>"},
        {"unescaped", ST::bold(prettyText<ST::SimpleHtml>(StrictText(std::string_view("<&>\"")))),
         TT::bold(prettyText<TT::SimpleHtml>(StrictText(std::string_view("<&>\"")))), "<strong><&>\"</strong>"},
        {"line in a region", ST::bold(nest(2, D<ST::SimpleHtml>::Cat(D<ST::SimpleHtml>::Char('a'), hardline<ST::SimpleHtml>()))),
         TT::bold(nest(2, D<TT::SimpleHtml>::Cat(D<TT::SimpleHtml>::Char('a'), hardline<TT::SimpleHtml>()))), "<strong>a\n  </strong>"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(joined(ST::render(layoutPretty(defaultLayoutOptions(), c.st))), c.html);
        EXPECT_EQ(joined(TT::render(layoutPretty(defaultLayoutOptions(), c.tt))), c.html);
    }
}

TEST(HtmlExamples, Failures) {
    using SS = ST::Stream;
    using TS = TT::Stream;
    try {
        (void)ST::render(SS::SAnnPush(ST::SimpleHtml::Bold(), SS::SChar('a', SS::SEmpty())));
        ADD_FAILURE() << "no error";
    } catch (const qz::ErrorCall& e) {
        // The stack renderer checks its stack at the end and reports how many styles are left,
        // here the one Bold.
        EXPECT_EQ(e.message(), "There are 1 unpaired styles! Please report this as a bug.");
        auto frames = e.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].second.srcLocFile, "src/Folvane/Render/Tutorials/StackMachineTutorial");
    }
    // The tutorial pops through the style stack, so an unmatched pop gives the stack's own message
    // and not the unpairedPop text of renderSimplyDecorated.
    EXPECT_EQ(errorOf([] { (void)ST::render(SS::SAnnPop(SS::SEmpty())); }), "Popped an empty style stack! Please report this as a bug.");
    EXPECT_EQ(errorOf([] { (void)ST::render(SS::SChar('a', SS::SFail())); }), uncaughtFail);
    EXPECT_EQ(errorOf([] { (void)TT::render(TS::SChar('a', TS::SFail())); }), uncaughtFail);
    // The machine alone leaves the final stack to its caller.
    auto [out, styles] = SM::execStackMachine(SM::Styles<ST::SimpleHtml>{}, ST::renderStackMachine(SS::SAnnPush(ST::SimpleHtml::Italics(), SS::SEmpty())));
    // Running the machine directly skips the check for leftover styles that ST::render makes, so
    // the open Italics simply stays on the stack and only its opening tag is written.
    EXPECT_EQ(styles.size(), 1u);
    EXPECT_EQ(joined(qz::Data::Text::Internal::Builder::toLazyText(out)), "<em>");
}

// Makes a balanced random stream in two passes: the kinds are drawn front to back so that open
// annotations can be counted, then the cells are built back to front because each one takes the
// rest of the stream. Kinds 0 to 4 are character, text, line, push and pop. For equal generator
// states the draws are the same whatever H is, which the comparison below relies on.
template <class H>
SimpleDocStream<H> randomHtml(std::mt19937& g, int n) {
    using X = SimpleDocStream<H>;
    std::vector<int> kinds;
    int open = 0;
    for (int i = 0; i < n; ++i) {
        int k = static_cast<int>(g() % 5);
        // A pop with nothing open is turned into a character, so open never goes below zero.
        if (k == 4 && open == 0) k = 0;
        open += k == 3 ? 1 : k == 4 ? -1 : 0;
        kinds.push_back(k);
    }
    // Closes whatever is still open. The stream can therefore be longer than n: three pushes and
    // nothing else become six cells.
    for (; open > 0; --open) kinds.push_back(4);
    X s = X::SEmpty();
    // The index is unsigned, so it is tested before it is decreased; the body sees size - 1 down
    // to 0, and an empty list is skipped.
    for (std::size_t i = kinds.size(); i-- > 0;) {
        switch (kinds[i]) {
        case 0: s = X::SChar(U"a<\u00e9\U0001F600"[g() % 4], std::move(s)); break;
        case 1: s = X::SText(3, StrictText(std::string_view(g() % 2 ? "abc" : std::string(150, 'q'))), std::move(s)); break;
        // Gives indentations from -1 to 2, so negative ones are covered too.
        case 2: s = X::SLine(static_cast<Int>(g() % 4) - 1, std::move(s)); break;
        case 3: {
            int k = static_cast<int>(g() % 5);
            // Constructor 2 carries a colour and takes one more draw; the others are cast straight
            // from their number. Both SimpleHtml types must number their constructors and colours
            // alike, or the two streams would differ.
            H h = k == 2 ? H::Color(static_cast<decltype(H().color)>(g() % 3)) : H{static_cast<typename H::Con>(k)};
            s = X::SAnnPush(h, std::move(s));
            break;
        }
        default: s = X::SAnnPop(std::move(s)); break;
        }
    }
    return s;
}

TEST(HtmlExamples, TreeAndStackAgreeOnRandomStreams) {
    // Equal seeds give both generators the same sequence, so each round builds the same stream in
    // the two types.
    std::mt19937 g1(56), g2(56);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        // Only g1 supplies the length. The discarded draw from g2 below keeps the generators in
        // step; without it the streams would differ from the first round on.
        const int n = static_cast<int>(g1() % 60);
        (void)g2();
        auto a = joined(ST::render(randomHtml<ST::SimpleHtml>(g1, n)));
        auto b = joined(TT::render(randomHtml<TT::SimpleHtml>(g2, n)));
        EXPECT_EQ(a, b);
    }
}

TEST(HtmlExamples, MillionLinesInSmallStack) {
    onSmallStack([] {
        using SS = ST::Stream;
        using TS = TT::Stream;
        SS s = SS::SEmpty();
        TS t = TS::SEmpty();
        // A fiftieth under a sanitizer is still several times what a 256 KB stack recurses there.
        const auto lines = qz_test::deepSize(1'000'000, 20'000);
        // Builds both streams by wrapping the previous one, moved in at each step, so construction
        // does not recurse. Rendering and freeing them happen on the small stack as well.
        for (std::int64_t i = 0; i < lines; ++i) {
            s = SS::SLine(0, std::move(s));
            t = TS::SLine(0, std::move(t));
        }
        // The bold region closes before the lines begin, so it surrounds only the a.
        s = SS::SAnnPush(ST::SimpleHtml::Bold(), SS::SChar('a', SS::SAnnPop(std::move(s))));
        // The extra 18 are the 8 characters of <strong>, the a, and the 9 of </strong>. Each line
        // adds just its newline because the indentation is 0.
        EXPECT_EQ(joined(ST::render(s)).size(), static_cast<std::size_t>(lines) + 18);
        EXPECT_EQ(joined(TT::render(t)).size(), static_cast<std::size_t>(lines));
    });
}

} // namespace stack_machine_test_cpp
