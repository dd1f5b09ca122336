// Lazy text: how often split runs its test, how much of a replacement replace demands, and
// where the frames of the extremes' empty-input error point.
#include "Data/Text/Lazy.hpp"
#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"

#include "lazy_text_util.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace lazy_text_mends_test_cpp {

using namespace lazy_text_test;

// ---- split: the test runs once per character, in text order ----

TEST(LazyTextSplitCalls, TestRunsOncePerCharacterInOrder) {
    std::string many;
    for (int k = 0; k < 300; ++k) many += "a,";
    struct Case {
        std::vector<std::string_view> input;
        std::vector<std::string> fields;
    } cases[] = {
        {{"a,b,c"}, {"a", "b", "c"}},
        {{"a,b", "c,"}, {"a", "bc", ""}},
        {{"a,b", "c,d"}, {"a", "bc", "d"}},
        {{",", ","}, {"", "", ""}},
        {{"ab", "cd"}, {"abcd"}},
        {{"a,", "b"}, {"a", "b"}},
        {{"x,y", "z", "w,v"}, {"x", "yzw", "v"}},
        // More fields than one demand hands out, so the batches stop inside the chunk.
        {{many}, {}},
        {{many, "b"}, {}},
    };
    for (const Case& c : cases) {
        std::string whole;
        Text t;
        for (auto it = c.input.rbegin(); it != c.input.rend(); ++it) t = L::Chunk(Strict(*it), t);
        for (std::string_view s : c.input) whole += s;
        std::string seen;
        const auto fields = texts(L::split([&](Char ch) {
                                               seen += static_cast<char>(ch);
                                               return ch == U',';
                                           },
                                           t));
        EXPECT_EQ(seen, whole) << whole;
        if (!c.fields.empty()) EXPECT_EQ(fields, c.fields) << whole;
        else EXPECT_EQ(fields.size(), static_cast<std::size_t>(std::count(whole.begin(), whole.end(), ',')) + 1);
    }
}

// Lines and words (whose scans skip bytes the demand before has searched) agree with a plain
// reference on every cut of the input into two or three chunks, with more lines or words in a
// chunk than one demand hands out.
TEST(LazyTextSplitCalls, LinesAndWordsOverEveryCut) {
    std::string many;
    for (int k = 0; k < 140; ++k) many += k % 3 ? "ab\n" : "c \n";
    const std::string inputs[] = {"ab\ncd", "\n\nx\n", "a b  c", " x\ny z ", many, many + "tail"};
    const auto refLines = [](const std::string& s) {
        std::vector<std::string> out;
        std::size_t i = 0;
        while (i < s.size()) {
            const std::size_t j = s.find('\n', i);
            if (j == std::string::npos) {
                out.push_back(s.substr(i));
                break;
            }
            out.push_back(s.substr(i, j - i));
            i = j + 1;
        }
        return out;
    };
    const auto refWords = [](const std::string& s) {
        std::vector<std::string> out;
        std::string w;
        for (char ch : s + " ") {
            if (ch == ' ' || ch == '\n') {
                if (!w.empty()) out.push_back(w);
                w.clear();
            } else {
                w += ch;
            }
        }
        return out;
    };
    for (const std::string& s : inputs) {
        for (std::size_t a = 1; a < s.size(); a += s.size() > 40 ? 37 : 1) {
            for (std::size_t b = a; b < s.size(); b += s.size() > 40 ? 53 : 1) {
                Text t = L::Chunk(Strict(std::string_view(s).substr(b)), Text());
                if (b > a) t = L::Chunk(Strict(std::string_view(s).substr(a, b - a)), t);
                t = L::Chunk(Strict(std::string_view(s).substr(0, a)), t);
                EXPECT_EQ(texts(L::lines(t)), refLines(s)) << s << " cut " << a << "," << b;
                EXPECT_EQ(texts(L::words(t)), refWords(s)) << s << " cut " << a << "," << b;
            }
        }
    }
}

// ---- replace: the replacement is demanded only as the output is ----

Text throwingAfter(std::string_view first) {
    return L::Chunk(Strict(first), qz::Lazy<Text>([]() -> Text { throw std::runtime_error("rep touched"); }));
}

TEST(LazyTextReplaceLaziness, ReplacementUntouchedWithoutOccurrence) {
    const Text bad = throwingAfter("q");
    const std::pair<const char32_t*, const char32_t*> cases[] = {
        {U"zz", U"abcd"}, {U"z", U"abcd"}, {U"zz", U""}, {U"z", U""}, {U"bcx", U"abcbc"}};
    for (const auto& [pat, hay] : cases) {
        Text r;
        ASSERT_NO_THROW(r = L::replace(L::pack(pat), bad, L::pack(hay)));
        EXPECT_EQ(L::unpack(r), std::u32string(hay));
    }
}

TEST(LazyTextReplaceLaziness, InfiniteReplacementIsSharedOnDemand) {
    struct Case {
        std::u32string pat, rep, hay;
        Int64 n;
        std::u32string want;
    } cases[] = {
        {U",", U"x", U"a,b", 5, U"axxxx"},
        {U",", U"xy", U",b", 5, U"xyxyx"},
        {U"ab", U"x", U"cabd", 4, U"cxxx"},
        {U"ab", U"xy", U"ab", 3, U"xyx"},
    };
    for (const Case& c : cases) {
        Text r;
        ASSERT_NO_THROW(r = L::take(c.n, L::replace(L::pack(c.pat), L::cycle(L::pack(c.rep)), L::pack(c.hay))));
        EXPECT_EQ(L::unpack(r), c.want);
    }
}

TEST(LazyTextReplaceLaziness, DeferredReplacementDemandedChunkByChunk) {
    // The replacement's first chunk comes out before its rest is demanded.
    for (const char32_t* pat : {U",", U",,"}) {
        const Text r = L::replace(L::pack(pat), throwingAfter("q"), L::pack(std::u32string(U"a") + pat + U"b"));
        ASSERT_TRUE(r.isChunk());
        EXPECT_EQ(r.chunk().view(), "a");
        const Text& q = r.rest();
        ASSERT_TRUE(q.isChunk());
        EXPECT_EQ(q.chunk().view(), "q");
        EXPECT_THROW(q.rest(), std::runtime_error);
    }
    // A finite replacement behind deferred rests gives every insertion its chunks, in order.
    const auto deferred = [] {
        return L::Chunk(Strict(std::string_view("x")),
                        qz::Lazy<Text>([] { return L::Chunk(Strict(std::string_view("yz")), Text()); }));
    };
    const struct {
        const char32_t* pat;
        std::vector<std::string> chunks;
    } cases[] = {
        {U",", {"a", "x", "yz", "b", "x", "yz", "c"}},
        {U"b,", {"a,", "x", "yz", "c"}},
        {U"a", {"x", "yz", ",b,c"}},
    };
    for (const auto& c : cases) EXPECT_EQ(chunkBytes(L::replace(L::pack(c.pat), deferred(), L::pack(U"a,b,c"))), c.chunks);
    // Touching occurrences, the empty replacement and a haystack of several chunks.
    EXPECT_EQ(chunkBytes(L::replace(L::pack(U"ab"), deferred(), chunks({"aba", "bc"}))),
              (std::vector<std::string>{"x", "yz", "x", "yz", "c"}));
    EXPECT_EQ(chunkBytes(L::replace(L::pack(U"ab"), Text(), chunks({"aba", "bc"}))), (std::vector<std::string>{"c"}));
}

// ---- the frames of the seedless folds' and extremes' empty-input error ----

// The source line `line` of `file`, a path under this package's sources ("src/...").
std::string sourceLine(const std::string& file, int line) {
    std::string root = __FILE__;
    root = root.substr(0, root.rfind("/test/") + 1);
    std::ifstream in(root + file);
    std::string s;
    for (int k = 0; k < line && std::getline(in, s);) ++k;
    return in ? s : std::string();
}

TEST(LazyTextErrorSites, FramesNameTheFileTheirLineIsIn) {
    const auto f = [](Char a, Char) { return a; };
    const std::string transform = "src/Data/Text/Lazy/Transform.cpp", common = "src/Data/Text/Internal/Fusion/Common.cpp";
    struct Case {
        const char* op;
        std::function<void(qz::CallStack)> run;
    } cases[] = {
        {"maximum", [](qz::CallStack cs) { L::maximum(Text(), cs); }},
        {"minimum", [](qz::CallStack cs) { L::minimum(Text(), cs); }},
        {"foldl1", [&](qz::CallStack cs) { L::foldl1(f, Text(), cs); }},
        {"foldr1", [&](qz::CallStack cs) { L::foldr1(f, Text(), cs); }},
    };
    for (const Case& c : cases) {
        std::vector<std::tuple<std::string, std::string, std::string>> got;
        try {
            c.run(qz::CallStack::at("caller"));
            ADD_FAILURE() << c.op << ": no error";
        } catch (const qz::ErrorCall& e) {
            for (const auto& [fn, loc] : e.callStack().getCallStack()) {
                if (fn == "caller") continue;
                std::string file = loc.srcLocFile;
                got.emplace_back(fn, file, sourceLine(file, loc.srcLocStartLine));
            }
        }
        // (function, file, what the line calls)
        const std::vector<std::tuple<std::string, std::string, std::string>> want = {
            {"error", common, "qz::error("},
            {"streamError", common, "streamError("},
            {"internalError", common, "streamError("},
            {"emptyError", transform, "emptyError("},
            {c.op, transform, "foldEmpty("},
        };
        ASSERT_EQ(got.size(), want.size()) << c.op;
        for (std::size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(std::get<0>(got[k]), std::get<0>(want[k])) << c.op;
            EXPECT_EQ(std::get<1>(got[k]), std::get<1>(want[k])) << c.op << " " << std::get<0>(got[k]);
            EXPECT_NE(std::get<2>(got[k]).find(std::get<2>(want[k])), std::string::npos)
                << c.op << " " << std::get<0>(got[k]) << " at: " << std::get<2>(got[k]);
        }
    }
}

} // namespace lazy_text_mends_test_cpp
