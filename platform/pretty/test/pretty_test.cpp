#include "Text/PrettyPrint.hpp"

#include "Text/PrettyPrint/Stack.hpp"

#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <malloc.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qz::Text::PrettyPrint;
using qz::Int;

std::string r(const Doc& d) { return qz::toUtf8(render(d)); }
std::string r(Int width, const Doc& d) { return qz::toUtf8(renderStyle(Style{Mode::PageMode, width, 1.0}, d)); }
Doc t(const char32_t* s) { return text(s); }

TEST(Pretty, EmptyIsTheUnitOfComposition) {
    EXPECT_EQ(r(appendSpace(t(U"a"), empty())), "a");
    EXPECT_EQ(r(appendSpace(empty(), t(U"a"))), "a");
    EXPECT_TRUE(isEmpty(append(empty(), empty())));
    EXPECT_TRUE(isEmpty(hsep({empty(), empty()})));
    EXPECT_EQ(r(parens(empty())), "()");
    EXPECT_EQ(r(braces(empty())), "{}");
    EXPECT_EQ(r(hcat(punctuate(comma(), {t(U"a"), t(U"b"), t(U"c")}))), "a,b,c");
    EXPECT_EQ(r(hsep({t(U"a"), empty(), t(U"b")})), "a b");
    EXPECT_EQ(r(sep({})), "");
    // An empty text is a document: it takes part in spacing, and grows like any other text.
    EXPECT_FALSE(isEmpty(t(U"")));
    EXPECT_EQ(r(appendSpace(t(U""), t(U"a"))), " a");
    EXPECT_EQ(r(appendSpace(t(U""), t(U""))), " ");
    EXPECT_EQ(r(append(append(t(U""), t(U"")), t(U"b"))), "b");
    EXPECT_EQ(r(append(t(U"x"), t(U""))), "x");
}

TEST(Pretty, ComposingADocumentLeavesItAsItWas) {
    Doc ab = text(U"ab");
    Doc abc = append(ab, t(U"c"));
    Doc abd = appendSpace(ab, t(U"d"));
    EXPECT_EQ(r(ab), "ab");
    EXPECT_EQ(r(abc), "abc");
    EXPECT_EQ(r(abd), "ab d");
    // A temporary's text may grow in place; the result is the same.
    EXPECT_EQ(r(append(append(text(U"x"), t(U"y")), char_(U'z'))), "xyz");
    EXPECT_EQ(r(hcat({abc, abc})), "abcabc");
}

TEST(Pretty, RowsOfShortTextsLayOutAsTheirParts) {
    // An empty text still takes its space; a text's width is its own, not its length.
    EXPECT_EQ(r(hsep({t(U""), t(U"a")})), " a");
    EXPECT_EQ(r(hsep({t(U"a"), t(U""), t(U"")})), "a  ");
    EXPECT_EQ(r(hcat({char_(U'('), t(U"ab"), char_(U')')})), "(ab)");
    Doc bold = hcat({zeroWidthText(U"<b>"), t(U"ab")});
    EXPECT_EQ(r(5, sep({bold, t(U"cd")})), "<b>ab cd");
    EXPECT_EQ(r(4, sep({bold, t(U"cd")})), "<b>ab\ncd");
    EXPECT_EQ(r(4, sep({hsep({sizedText(3, U"x"), t(U"y")}), t(U"z")})), "x y\nz");
    // Rows too long to be one piece, and rows with more than text in them, are laid out the same.
    std::string longRow;
    std::vector<Doc> items;
    for (int i = 0; i < 60; ++i) {
        items.push_back(t(U"ab"));
        longRow += i ? " ab" : "ab";
    }
    EXPECT_EQ(r(200, hsep(items)), longRow);
    EXPECT_EQ(r(hsep({t(U"a"), vcat({t(U"b"), t(U"c")})})), "a b\n  c");
}

// Numbers render as the runtime shows them; enclosures put their characters around the document.
TEST(Pretty, NumbersAndEnclosures) {
    struct Case {
        Doc d;
        const char* out;
    };
    const Case cases[] = {
        {double_(1.5), "1.5"},       {double_(0.1), "0.1"},        {double_(-0.0), "-0.0"},
        {double_(1e-2), "1.0e-2"},   {double_(1e7), "1.0e7"},      {double_(123456.0), "123456.0"},
        {float_(0.1f), "0.1"},       {float_(-2.5f), "-2.5"},      {float_(1e7f), "1.0e7"},
        {float_(3.4028235e38f), "3.4028235e38"},                   {int_(-12), "-12"},
        {doubleQuotes(t(U"ab")), "\"ab\""},                        {doubleQuotes(empty()), "\"\""},
        {quotes(t(U"x")), "'x'"},    {brackets(t(U"y")), "[y]"},   {doubleQuotes(vcat({t(U"a"), t(U"b")})), "\"a\n b\""},
    };
    for (const Case& c : cases) EXPECT_EQ(r(c.d), c.out);
    // The quotes count towards the width.
    EXPECT_EQ(r(6, sep({doubleQuotes(t(U"ab")), t(U"c")})), "\"ab\" c");
    EXPECT_EQ(r(5, sep({doubleQuotes(t(U"ab")), t(U"c")})), "\"ab\"\nc");
}

TEST(Pretty, AboveOverlapsOnlyWhenAllowed) {
    // The upper line ends before the lower one starts: one line.
    EXPECT_EQ(r(above(t(U"a"), nest(4, t(U"b")))), "a   b");
    EXPECT_EQ(r(aboveNoOverlap(t(U"a"), nest(4, t(U"b")))), "a\n    b");
    EXPECT_EQ(r(above(t(U"abcd"), nest(4, t(U"b")))), "abcd\n    b");
    EXPECT_EQ(r(vcat({t(U"x"), t(U"y")})), "x\ny");
    // Text beside a block indents the block's later lines to where the text ended.
    EXPECT_EQ(r(append(t(U"ab "), vcat({t(U"x"), t(U"y")}))), "ab x\n   y");
    // Nesting has no effect beside text.
    EXPECT_EQ(r(append(t(U"a"), nest(8, t(U"b")))), "ab");
}

TEST(Pretty, SepFitsOrStacks) {
    Doc d = sep({t(U"aaaa"), t(U"bbbb"), t(U"cccc")});
    EXPECT_EQ(r(14, d), "aaaa bbbb cccc");
    EXPECT_EQ(r(13, d), "aaaa\nbbbb\ncccc");
    EXPECT_EQ(r(13, cat({t(U"aaaa"), t(U"bbbb"), t(U"cccc")})), "aaaabbbbcccc");
    EXPECT_EQ(r(5, hang(t(U"ab"), 4, t(U"cd"))), "ab cd");
    EXPECT_EQ(r(4, hang(t(U"ab"), 4, t(U"cd"))), "ab  cd"); // the nested line overlaps
    EXPECT_EQ(r(4, hang(t(U"abcd"), 4, t(U"cd"))), "abcd\n    cd");
    // A multi-line first element forces the vertical form.
    EXPECT_EQ(r(sep({vcat({t(U"a"), t(U"b")}), t(U"c")})), "a\nb\nc");
    // The text after a sep counts on its line.
    EXPECT_EQ(r(10, append(sep({t(U"aaa"), t(U"bbb")}), t(U"ccc"))), "aaa bbbccc");
    EXPECT_EQ(r(9, append(sep({t(U"aaa"), t(U"bbb")}), t(U"ccc"))), "aaa\nbbbccc");
}

TEST(Pretty, RibbonLimitsTextWithoutIndentation) {
    Doc d = nest(10, sep({t(U"aaaa"), t(U"bbbb")}));
    EXPECT_EQ(qz::toUtf8(renderStyle(Style{Mode::PageMode, 40, 5.0}, d)), "          aaaa\n          bbbb");
    EXPECT_EQ(qz::toUtf8(renderStyle(Style{Mode::PageMode, 40, 2.0}, d)), "          aaaa bbbb");
}

TEST(Pretty, FillPutsAsManyAsFitOnALine) {
    Doc d = fsep({t(U"aa"), t(U"bb"), t(U"cc"), t(U"dd")});
    EXPECT_EQ(r(8, d), "aa bb cc\ndd");
    EXPECT_EQ(r(5, d), "aa bb\ncc dd");
    EXPECT_EQ(r(8, fcat({t(U"aa"), t(U"bb"), t(U"cc"), t(U"dd"), t(U"ee")})), "aabbccdd\nee");
}

TEST(Pretty, WidthsCountCodePoints) {
    Doc d = sep({t(U"ééé"), t(U"ü")});
    EXPECT_EQ(r(5, d), "ééé ü");
    EXPECT_EQ(r(4, d), "ééé\nü");
}

TEST(Pretty, ChoicesInsideChoicesAndBlocksBesideText) {
    Doc f = fsep({t(U"aa"), sep({t(U"bb"), t(U"cc")}), t(U"dd")});
    EXPECT_EQ(r(8, f), "aa bb cc\ndd");
    EXPECT_EQ(r(6, f), "aa\nbb cc\ndd");
    // A block beside text keeps its lines at the column where it began.
    EXPECT_EQ(r(6, append(t(U"ab "), sep({t(U"cc"), t(U"dd")}))), "ab cc\n   dd");
    // A multi-line item cannot join a line of a fill, and the item after it starts a line.
    EXPECT_EQ(r(20, fsep({t(U"a"), vcat({t(U"b"), t(U"c")}), t(U"d")})), "a\nb\nc\nd");
    EXPECT_EQ(r(20, fsep({vcat({t(U"b"), t(U"c")}), t(U"d"), t(U"e")})), "b\nc\nd e");
    // Inside a one-line layout, lines may still overlap: c is 3 columns in from where b began.
    EXPECT_EQ(r(20, sep({t(U"a"), above(t(U"b"), nest(3, t(U"c")))})), "a b  c");
    // The overlap that breaks the width abandons the one-line layout, c with it.
    EXPECT_EQ(r(10, sep({t(U"a"), above(t(U"b"), nest(30, t(U"c")))})), "a\nb" + std::string(29, ' ') + "c");
    EXPECT_EQ(r(10, fsep({t(U"a"), t(U"b"), above(t(U"c"), nest(30, t(U"d")))})), "a b\nc" + std::string(29, ' ') + "d");
}

TEST(Pretty, TheTextPrinterSeesOnlyTheChosenLayout) {
    Doc d = sep({t(U"aaaa"), nest(2, t(U"bbbb")), t(U"cccc")});
    std::vector<std::string> seen;
    auto txt = [&](const TextDetails& p, String& out) {
        String piece = p.isChr ? String(1, p.chr) : *p.str;
        seen.push_back(qz::toUtf8(piece));
        out += piece;
    };
    EXPECT_EQ(qz::toUtf8(fullRender(Mode::PageMode, 13, 1.0, txt, U"!", d)), "aaaa\n  bbbb\ncccc!");
    EXPECT_EQ(seen, (std::vector<std::string>{"aaaa", "\n", "  ", "bbbb", "\n", "cccc"}));
    // A text printer may itself render: each render's text is its own.
    Doc inner = sep({t(U"x"), t(U"y")});
    auto nested = [&](const TextDetails& p, String& out) {
        out += p.isChr ? String(1, p.chr) : *p.str;
        if (!p.isChr && *p.str == U"bbbb") out += U"[" + render(inner) + U"]";
    };
    EXPECT_EQ(qz::toUtf8(fullRender(Mode::PageMode, 13, 1.0, nested, U"", d)), "aaaa\n  bbbb[x y]\ncccc");
    EXPECT_EQ(r(d), "aaaa bbbb cccc");
}

TEST(Pretty, DeepDocumentsRenderOnASmallStack) {
    qz::Text::PrettyPrint::Stack::onStack(std::size_t{256} << 10, [] {
        // Left-nested compositions alternating with and without spaces, as an operator chain
        // in parentheses makes them.
        Doc d = t(U"x");
        for (int i = 0; i < 100000; ++i) d = i % 2 ? parens(d) : appendSpace(d, t(U"y"));
        std::string s = r(d);
        EXPECT_EQ(s.size(), 200001u);
        EXPECT_EQ(s.substr(0, 4), "((((");
        EXPECT_EQ(s.substr(s.size() - 9), " y) y) y)");
        Doc v = t(U"x");
        for (int i = 0; i < 100000; ++i) v = i % 2 ? above(v, t(U"y")) : append(v, t(U"z"));
        std::string sv = r(v);
        EXPECT_EQ(sv.size(), 150001u);
        EXPECT_EQ(sv.substr(0, 7), "xz\nyz\ny");
    });
}

TEST(Pretty, LongChainsRenderAndAreReleased) {
    std::vector<Doc> xs(100000, t(U"x"));
    Doc d = hsep(xs);
    std::string s = r(d);
    EXPECT_EQ(s.size(), 100000u * 2 - 1);
    EXPECT_EQ(r(vcat(xs)).size(), 100000u * 2 - 1);
    EXPECT_EQ(r(sep(xs)).size(), 100000u * 2 - 1);
}

TEST(Pretty, TextGrownInPlaceLeavesEarlierDocumentsAsTheyWere) {
    // Odd and even lengths: the characters after a text may be padding that a later text took.
    Doc x = t(U"abc");
    Doc y = append(x, t(U"d"));
    Doc z = append(x, char_(U'e'));
    Doc w = appendSpace(y, t(U"f"));
    Doc v = append(y, t(U"g"));
    EXPECT_EQ(r(x), "abc");
    EXPECT_EQ(r(y), "abcd");
    EXPECT_EQ(r(z), "abce");
    EXPECT_EQ(r(w), "abcd f");
    EXPECT_EQ(r(v), "abcdg");
    // One character at a time across blocks, some of the documents on the way kept.
    std::string want;
    std::vector<std::pair<Doc, std::string>> kept;
    Doc d;
    for (int i = 0; i < 40000; ++i) {
        char32_t c = static_cast<char32_t>(U'a' + i % 26);
        d = i % 3 ? append(d, char_(c)) : appendSpace(d, text(std::u32string(1 + i % 2, c)));
        want += i % 3 ? std::string(1, static_cast<char>(c)) : (i ? " " : "") + std::string(1 + i % 2, static_cast<char>(c));
        if (i % 211 == 0) kept.emplace_back(d, want);
    }
    EXPECT_EQ(r(d), want);
    for (const auto& [doc, text] : kept) ASSERT_EQ(r(doc), text);
}

TEST(Pretty, LongTextsAndCharactersOutsideAscii) {
    std::u32string big(5000, U'x');
    big[4999] = U'y';
    Doc d = sep({text(big), char_(U'é')});
    EXPECT_EQ(qz::toUtf8(render(d)), qz::toUtf8(big) + "\n" + "é");
    EXPECT_EQ(r(hsep({sizedText(1, big), char_(U'é')})).size(), 5000u + 1 + 2);
    EXPECT_EQ(r(5, sep({sizedText(1, big), t(U"ab")})), qz::toUtf8(big) + " ab");
}

TEST(Pretty, DocumentsCrossThreadsAndOutliveTheirs) {
    Doc mine = append(t(U"main"), char_(U'é'));
    Doc theirs;
    std::string seen;
    std::thread([&] {
        theirs = hsep({t(U"from"), t(U"thread"), mine});
        seen = r(append(mine, t(U"!")));
    }).join();
    EXPECT_EQ(seen, "mainé!");
    EXPECT_EQ(r(theirs), "from thread mainé");
    EXPECT_EQ(r(vcat({theirs, mine, theirs})), "from thread mainé\nmainé\nfrom thread mainé");
    // Passed back and forth: each side builds on what the other made.
    Doc d = t(U"0");
    for (int i = 1; i <= 6; ++i) {
        if (i % 2)
            std::thread([&, i] { d = appendSpace(d, int_(i)); }).join();
        else
            d = appendSpace(d, nest(2, sep({int_(i), d})));
    }
    EXPECT_EQ(r(d), "0 1 2 0 1 3 4 0 1 2 0 1 3 5 6 0 1 2 0 1 3 4 0 1 2 0 1 3 5");
}

TEST(Pretty, AKeptDocumentAndManyLargeOnes) {
    // A document kept while much more is made (more than one arena's worth each round) stays
    // whole, and so do those made after it.
    Doc kept = append(t(U"kept"), t(U"!"));
    for (int round = 0; round < 4; ++round) {
        std::vector<Doc> xs;
        for (int i = 0; i < 30000; ++i) xs.push_back(hcat({int_(i % 10), t(U"-")}));
        Doc d = fsep(xs);
        std::string s = r(d);
        ASSERT_EQ(s.size(), 30000u * 3 - 1);
        ASSERT_EQ(s.substr(0, 8), "0- 1- 2-");
        ASSERT_EQ(r(append(kept, xs.back())), "kept!9-");
    }
    EXPECT_EQ(r(kept), "kept!");
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(Pretty, LongTextsMadeBesideAKeptDocumentAreFreed) {
    // The kept document holds its arena; long texts made and dropped after it must not gather
    // there: 200 texts of 400 KB each are 80 MB.
    std::thread([] {
        Doc kept = t(U"kept");
        std::size_t before = mallinfo2().uordblks;
        for (int i = 0; i < 200; ++i) {
            Doc d = hcat({kept, text(std::u32string(100000, U'x'))});
            ASSERT_EQ(r(d).size(), 100004u);
        }
        EXPECT_LT(mallinfo2().uordblks, before + (std::size_t{16} << 20));
        EXPECT_EQ(r(kept), "kept");
    }).join();
}
#endif

} // namespace
