// Lazy text mapping, interspersing, reversal, scans, case conversion, folds, predicates,
// accumulating maps, generation, trimming and filtering.
#include "lazy_text_util.hpp"

#include "Data/Char.hpp"

#include <string>

namespace lazy_text_transform_test_cpp {

namespace {

using namespace lazy_text_test;

// Mapping keeps the input's chunk boundaries: each result chunk comes from one source chunk, so
// ab, c becomes bc, d and is never merged into bcd.
TEST(LazyTextMap, ChunkByChunk) {
    EXPECT_TRUE(L::map([](Char c) { return c; }, Text()).isEmpty());
    Text t = L::map([](Char c) { return Char(c + 1); }, chunks({"ab", "c"}));
    EXPECT_EQ(chunkBytes(t), (std::vector<std::string>{"bc", "d"}));
    // Results that are surrogates are stored as U+FFFD; the chunk grows to fit.
    Text s = L::map([](Char) { return Char(0xD800); }, chunks({"abcdefgh"}));
    // Eight one-byte letters each become U+FFFD, which takes three bytes in UTF-8, so the chunk
    // must grow from 8 to 8 * 3 = 24 bytes.
    EXPECT_EQ(s.chunk().length, 24);
    EXPECT_EQ(L::unpack(s), std::u32string(8, U'\uFFFD'));
    // Only demanded chunks are mapped.
    Text lazy = L::map([](Char c) { return c; }, chunks({"x"}, failing()));
    // Reading the first chunk must not touch the failing tail; only rest() below may raise
    // RestDemanded.
    EXPECT_EQ(lazy.chunk().view(), "x");
    EXPECT_THROW(lazy.rest(), RestDemanded);
}

// A separator goes between neighbouring characters only, so an empty text and a single character
// come back without one.
TEST(LazyTextMap, Intersperse) {
    EXPECT_TRUE(L::intersperse(U',', Text()).isEmpty());
    EXPECT_EQ(chunkBytes(L::intersperse(U',', chunks({"a"}))), (std::vector<std::string>{"a"}));
    // The separator also has to appear across a chunk boundary: b ends one chunk and c starts the
    // next, yet a comma stands between them. Both input chunks are gathered into one output chunk.
    EXPECT_EQ(chunkBytes(L::intersperse(U',', chunks({"ab", "cd"}))),
              (std::vector<std::string>{"a,b,c,d"}));
    // The expected bytes are split into two literals because a C++ hex escape consumes every hex
    // digit after it; written together, the b would become part of \xBD. The same split appears
    // wherever a letter from a to f follows an escape.
    EXPECT_EQ(chunkBytes(L::intersperse(Char(0xD800), chunks({"ab"}))),
              (std::vector<std::string>{"a\xEF\xBF\xBD"
                                        "b"}));
    // Chunks of its own, whatever the input's.
    Text t = L::intersperse(U'-', repeatedChunks(3000, "abcd"));
    // 3000 * 4 = 12000 letters plus 11999 separators make 23999 bytes: one chunk of 16365 and a
    // remainder of 7634.
    EXPECT_EQ(chunkSizes(t), (std::vector<Int>{16365, 7634}));
}

TEST(LazyTextMap, ReverseAndScanr) {
    EXPECT_TRUE(L::reverse(Text()).isEmpty());
    // Both the order of the chunks and the characters inside each one are reversed. The four-byte
    // character must keep its own byte order, so reversal goes by character and not by byte.
    EXPECT_EQ(chunkBytes(L::reverse(chunks({"ab", "c\xF0\x9F\x98\x80"
                                                  "e"}))),
              (std::vector<std::string>{"e\xF0\x9F\x98\x80"
                                        "c",
                                        "ba"}));
    // The first chunk of the result is the last chunk of the input, so reverse walks the whole
    // text before it returns. The exception therefore comes from the call itself, without any
    // chunk being asked for.
    EXPECT_THROW(L::reverse(chunks({"ab"}, failing())), RestDemanded);
    // The second argument is reversed in front of the first: ab, c turns into c, ba, and z follows
    // as the tail.
    EXPECT_EQ(chunkBytes(L::breakOnEnd_rev(chunks({"z"}), chunks({"ab", "c"}))),
              (std::vector<std::string>{"c", "ba", "z"}));

    // A right scan of n characters yields n + 1, with the seed at the end, so an empty text gives
    // just the seed.
    EXPECT_EQ(utf8(L::scanr([](Char, Char acc) { return acc; }, U'v', Text())), "v");
    EXPECT_EQ(utf8(L::scanr([](Char, Char acc) { return acc; }, U'z', chunks({"ab", "c"}))),
              "zzzz");
    // The step returns its own character and ignores the accumulator, so each character stays in
    // its place and the seed z closes the text.
    EXPECT_EQ(utf8(L::scanr([](Char c, Char) { return c; }, U'z', chunks({"ab", "c"}))), "abcz");
    EXPECT_EQ(L::unpack(L::scanr([](Char c, Char) { return c; }, Char(0xD800), chunks({"a"}))),
              U"a\uFFFD");
    // The right scan's chunks are the left scan's, reversed: the last one is full.
    Text long_ = L::scanr([](Char c, Char) { return c; }, U'z',
                          repeatedChunks(1000, "abcdefghijklmnopqrstuvwxyz0123"));
    std::vector<Int> sizes = chunkSizes(long_);
    // The scan holds 1000 * 30 + 1 = 30001 one-byte characters. Chunks are filled starting from
    // the right end, so the last has 16365 bytes and the short one, 30001 - 16365 = 13636, comes
    // first.
    EXPECT_EQ(sizes.back(), 16365);
}

// Case conversion works on each chunk separately and keeps the boundaries. One character may turn
// into several, so neither the byte length nor the character count of a chunk can be assumed to
// survive.
TEST(LazyTextCase, PerChunkConversion) {
    EXPECT_TRUE(L::toUpper(Text()).isEmpty());
    EXPECT_EQ(chunkBytes(L::toUpper(chunks({"ab", "cd"}))), (std::vector<std::string>{"AB", "CD"}));
    EXPECT_EQ(utf8(L::toUpper(chunks({"\xC3\x9F"}))), "SS");
    // U+0130 lowers to two characters, i and the combining dot U+0307, so two input bytes become
    // three.
    EXPECT_EQ(L::unpack(L::toLower(chunks({"\xC4\xB0"}))), U"i\u0307");
    EXPECT_EQ(L::unpack(L::toCaseFold(chunks({"A\xC2\xB5"}))), U"a\u03BC");
    // A chunk made only of expanding characters outgrows its slack.
    std::string many;
    for (int i = 0; i < 20; ++i) many += "\xC3\x9F";
    EXPECT_EQ(utf8(L::toUpper(chunks({many}))), std::string(40, 'S'));
    // Characters without case, here a digit and a three-byte ideograph, pass through unchanged.
    EXPECT_EQ(utf8(L::toUpper(chunks({"1\xE4\xB8\x80"}))), "1\xE4\xB8\x80");
    Text lazy = L::toUpper(chunks({"a"}, failing()));
    EXPECT_EQ(lazy.chunk().view(), "A");
    EXPECT_THROW(lazy.rest(), RestDemanded);
}

// Every chunk starts outside a word, so a word cut by a chunk boundary is capitalised again
// after it; a chunk is converted only when its cell is demanded.
TEST(LazyTextCase, TitleCaseStartsEveryChunkOutsideAWord) {
    EXPECT_TRUE(L::toTitle(Text()).isEmpty());
    // Each case pairs the input's chunks with the expected output chunks, since the position of
    // the cut decides the result. Letters inside a word are also lowered, as WORLD becoming World
    // shows.
    const struct {
        std::vector<std::string> in, want;
    } cases[] = {
        {{"hello world"}, {"Hello World"}},
        {{"hello wo", "rld"}, {"Hello Wo", "Rld"}},
        {{"hel", "lo world"}, {"Hel", "Lo World"}},
        {{"hello ", "WORLD"}, {"Hello ", "World"}},
        {{"a", "b", " ", "c"}, {"A", "B", " ", "C"}},
        // A digit that begins a chunk starts no word, so the letter after it does.
        {{"x1", "1y"}, {"X1", "1Y"}},
        // A two-byte letter after a boundary takes its title mapping too (U+01C4 becomes U+01C5).
        {{"a", "\xC7\x84" "A"}, {"A", "\xC7\x85" "a"}},
    };
    for (const auto& c : cases) {
        std::vector<Strict> in;
        for (const std::string& b : c.in) in.emplace_back(std::string_view(b));
        // The first expected chunk labels a failure, so want must not be empty in any case.
        EXPECT_EQ(chunkBytes(L::toTitle(L::fromChunks(in))), c.want) << c.want[0];
    }
    // The effect of the cut is visible in the joined text too: rld starts a chunk, so its r is
    // raised in the middle of the word.
    EXPECT_EQ(L::unpack(L::toTitle(chunks({"hello wo", "rld"}))), U"Hello WoRld");
    Text lazy = L::toTitle(chunks({"ab"}, failing()));
    EXPECT_EQ(lazy.chunk().view(), "Ab");
    EXPECT_THROW(lazy.rest(), RestDemanded);
}

TEST(LazyTextFolds, LeftAndRight) {
    // The step narrows each character to a char, so it suits only the ASCII inputs used with it.
    auto snocS = [](std::string acc, Char c) { return acc + char(c); };
    EXPECT_EQ(L::foldl(snocS, std::string(">"), chunks({"ab", "c"})), ">abc");
    EXPECT_EQ(L::foldl_(snocS, std::string(">"), chunks({"ab", "c"})), ">abc");
    EXPECT_EQ(L::foldl_(snocS, std::string(">"), Text()), ">");
    // A right fold passes the character first and the accumulator second. Prepending from the end
    // rebuilds abc in front of the seed.
    EXPECT_EQ(L::foldr([](Char c, std::string acc) { return char(c) + acc; }, std::string("<"),
                       chunks({"ab", "c"})),
              "abc<");
    // A lazy step that stops at the first character does not demand the rest of the text.
    Char first =
        L::foldr([](Char c, const qz::Lazy<Char>&) { return c; }, U'?', chunks({"x"}, failing()));
    EXPECT_EQ(first, U'x');
    // What a lazy step leaves deferred keeps its own handle on the text: forced after the text
    // and its chunks are gone, it still reads them.
    qz::Lazy<Int> sum = [] {
        // This text is local to the enclosing lambda and is destroyed when the lambda returns,
        // while the sum is still unforced.
        Text t = chunks({"ab", "c\u00e9"});
        return L::foldr(
            [](Char c, qz::Lazy<qz::Lazy<Int>> rest) {
                // The fold's result type is itself lazy, so rest is a lazy value inside a lazy
                // value. The first dereference runs the fold over the remaining characters, the
                // second computes the sum they deferred.
                return qz::Lazy<Int>([c, rest] { return Int(c) + **rest; });
            },
            qz::Lazy<Int>::ready(0), t);
    }();
    // Forcing the sum reads every character: 97 + 98 + 99 + 233 = 527.
    EXPECT_EQ(*sum, Int(U'a' + U'b' + U'c' + 0xE9));
    // foldl walks the whole text before any step; foldl' stops where the step fails.
    int steps = 0;
    EXPECT_THROW(L::foldl([&](int a, Char) { return a + ++steps; }, 0, chunks({"ab"}, failing())),
                 RestDemanded);
    EXPECT_EQ(steps, 0);
    // The step throws at b, the last character of the first chunk, before the failing tail is
    // needed. The error seen is therefore the step's own and not RestDemanded.
    EXPECT_THROW(L::foldl_(
                     [](int a, Char c) {
                         if (c == U'b') throw std::logic_error("step");
                         return a;
                     },
                     0, chunks({"ab"}, failing())),
                 std::logic_error);
    // Multi-byte characters across chunks reach the step whole.
    EXPECT_EQ(L::foldl_([](std::u32string s, Char c) { return s + c; }, std::u32string(),
                        chunks({"\xC3\xA9", "\xE2\x82\xAC\xF0\x9F\x98\x80"})),
              U"\u00e9\u20ac\U0001F600");
    // The right fold of a long text runs in constant stack.
    Int n = L::foldr([](Char, Int acc) { return acc + 1; }, Int(0), repeatedChunks(200000, "ab"));
    // 200000 chunks of two characters each give 400000 steps.
    EXPECT_EQ(n, 400000);
}

TEST(LazyTextFolds, SeedlessFolds) {
    std::string order;
    // The step logs its arguments and returns the second one, so the log shows both the order of
    // the calls and which value was carried on.
    auto f = [&](Char a, Char b) {
        order += std::string(1, char(a)) + char(b) + ";";
        return b;
    };
    EXPECT_EQ(L::foldl1(f, chunks({"ab", "c"})), U'c');
    // From the left, f(a, b) gives b, and then f(b, c) gives c.
    EXPECT_EQ(order, "ab;bc;");
    order.clear();
    EXPECT_EQ(L::foldr1(f, chunks({"ab", "c"})), U'c');
    // From the right, f(b, c) runs first and gives c, which then meets a. The log is bc;ac;
    // although the final value is the same as from the left.
    EXPECT_EQ(order, "bc;ac;");
    order.clear();
    EXPECT_EQ(L::foldl1_(f, chunks({"x"})), U'x');
    EXPECT_EQ(L::foldr1(f, chunks({"x"})), U'x');
    // A single character is already the result, so neither fold may call the step; the log stays
    // empty.
    EXPECT_EQ(order, "");

    // An empty text has no first character to start from, so each run must fail with a fixed
    // message and call stack.
    struct Case {
        std::function<void()> run;
        std::string message;
        std::vector<std::string> frames;
    };
    const auto cs = qz::CallStack::at("caller");
    // Frames are listed innermost first and end with the caller's. The strict left fold shares
    // foldl1's message and differs only in its frame, foldl1'. A frozen stack accepts no further
    // frames, so the last case reports just the caller.
    const Case cases[] = {
        {[&] { L::foldl1(f, Text(), cs); },
         "Data.Text.Internal.Fusion.Common.foldl1: Internal error",
         {"error", "streamError", "internalError", "emptyError", "foldl1", "caller"}},
        {[&] { L::foldl1_(f, Text(), cs); },
         "Data.Text.Internal.Fusion.Common.foldl1: Internal error",
         {"error", "streamError", "internalError", "emptyError", "foldl1'", "caller"}},
        {[&] { L::foldr1(f, Text(), cs); },
         "Data.Text.Internal.Fusion.Common.foldr1: Internal error",
         {"error", "streamError", "internalError", "emptyError", "foldr1", "caller"}},
        {[&] { L::maximum(Text(), cs); },
         "Data.Text.Internal.Fusion.Common.maximum: Internal error",
         {"error", "streamError", "internalError", "emptyError", "maximum", "caller"}},
        {[&] { L::minimum(Text(), cs); },
         "Data.Text.Internal.Fusion.Common.minimum: Internal error",
         {"error", "streamError", "internalError", "emptyError", "minimum", "caller"}},
        {[&] { L::minimum(Text(), cs.freeze()); },
         "Data.Text.Internal.Fusion.Common.minimum: Internal error",
         {"caller"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(c.run), c.message);
        EXPECT_EQ(errorFrames(c.run), c.frames) << c.message;
    }
}

// The step decides when the fold goes on. With an optional result, an empty value ends it and
// becomes the result of the whole fold; with IO, the fold only builds an action.
TEST(LazyTextFolds, MonadicFold) {
    auto step = [](std::u32string acc, Char c) -> std::optional<std::u32string> {
        if (c == U'!') return std::nullopt;
        return acc + c;
    };
    EXPECT_EQ(L::foldlM_<qz::MaybeM>(step, std::u32string(), chunks({"ab", "c"})),
              std::u32string(U"abc"));
    EXPECT_EQ(L::foldlM_<qz::MaybeM>(step, std::u32string(U"z"), Text()), std::u32string(U"z"));
    // A monad that stops ends the walk: the failing rest is never demanded.
    EXPECT_EQ(L::foldlM_<qz::MaybeM>(step, std::u32string(), chunks({"a!"}, failing())),
              std::nullopt);
    // In IO the steps run, in order, when the action runs.
    std::u32string seen;
    // The inner action copies acc and c but refers to seen, so seen has to outlive io.
    auto io = L::foldlM_<qz::IOm>(
        [&seen](Int acc, Char c) {
            return qz::IO<Int>([&seen, acc, c] {
                seen.push_back(c);
                return acc + 1;
            });
        },
        Int(0), chunks({"ab", "\xC3\xA9"}));
    // Building the action must not run a single step; the characters are recorded only once io is
    // called. The count of 3 then shows that the two-byte character is one step.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(io(), 3);
    EXPECT_EQ(seen, U"ab\u00e9");
}

// The empty text satisfies all and fails any. On other texts the walk ends at the first character
// that settles the answer, so a failing tail matters only while the answer is still open.
TEST(LazyTextPredicates, AnyAllExtremesAscii) {
    auto isB = [](Char c) { return c == U'b'; };
    EXPECT_FALSE(L::any(isB, Text()));
    EXPECT_TRUE(L::all(isB, Text()));
    EXPECT_TRUE(L::any(isB, chunks({"b"}, failing())));
    EXPECT_FALSE(L::all(isB, chunks({"a"}, failing())));
    EXPECT_TRUE(L::any(isB, chunks({"a", "cb"})));
    EXPECT_TRUE(L::all(isB, chunks({"bb", "b"})));
    // The a does not settle any, so the walk has to go on and meets the failing tail.
    EXPECT_THROW(L::any(isB, chunks({"a"}, failing())), RestDemanded);

    EXPECT_TRUE(L::isAscii(Text()));
    // The length is given explicitly because a plain literal would end at the NUL. NUL and 0x7F
    // are the two ends of the ASCII range, and U+0080 in the next check is the first character
    // beyond it.
    EXPECT_TRUE(L::isAscii(chunks({std::string_view("\0", 1), "\x7F"})));
    EXPECT_FALSE(L::isAscii(chunks({"ab", "c\xC2\x80"})));
    EXPECT_FALSE(L::isAscii(chunks({"\xC2\x80"}, failing())));

    Text mixed = chunks({"m\xC3\xA9", "\xF4\x8F\xBF\xBF"
                                      "a\xE2\x82\xAC"});
    // Both extremes lie in the second chunk, so the best value so far has to be carried over the
    // boundary. U+10FFFF is the highest code point there is.
    EXPECT_EQ(L::maximum(mixed), Char(0x10FFFF));
    EXPECT_EQ(L::minimum(mixed), U'a');
    EXPECT_EQ(L::maximum(chunks({"q"})), U'q');
}

TEST(LazyTextScans, LeftScans) {
    EXPECT_EQ(utf8(L::scanl([](Char a, Char) { return a; }, U'z', Text())), "z");
    EXPECT_EQ(L::unpack(L::scanl([](Char a, Char) { return a; }, Char(0xDC00), Text())), U"\uFFFD");
    // The scan keeps a running maximum, starting with the seed b: a leaves b, c raises it to c,
    // and the last a leaves c. With the seed in front that is bbcc, four characters for three
    // inputs.
    EXPECT_EQ(
        utf8(L::scanl([](Char a, Char c) { return a < c ? c : a; }, U'b', chunks({"ac", "a"}))),
        "bbcc");
    // f sees the replacement of a surrogate it returned, not the surrogate.
    std::u32string accs;
    // The returned text is dropped, yet both calls are expected in accs. The steps for the first
    // chunk therefore run during the call itself.
    L::scanl(
        [&](Char a, Char) {
            accs.push_back(a);
            return Char(0xD800);
        },
        U'x', chunks({"ab"}));
    EXPECT_EQ(accs, U"x\uFFFD");
    EXPECT_TRUE(L::scanl1([](Char a, Char) { return a; }, Text()).isEmpty());
    int calls = 0;
    // Without a seed, the first character starts the scan and is emitted as it is, so a
    // one-character text needs no call.
    EXPECT_EQ(utf8(L::scanl1(
                  [&](Char a, Char) {
                      ++calls;
                      return a;
                  },
                  chunks({"q"}))),
              "q");
    EXPECT_EQ(calls, 0);
    // The digits are added up as characters: 1, then 1 + 2 = 3, then 3 + 3 = 6.
    EXPECT_EQ(
        utf8(L::scanl1([](Char a, Char c) { return Char(a + c - U'0'); }, chunks({"1", "23"}))),
        "136");

    struct Case {
        const char* piece;
        Int first;
    };
    // A chunk takes characters until it holds at least 16365 bytes, so its final size depends on
    // their width. Two-byte characters stop at 8183 * 2 = 16366, three-byte ones at 5455 * 3 =
    // 16365, and four-byte ones at 4092 * 4 = 16368.
    for (const Case c : {Case{"a", 16365}, Case{"\xC3\xA9", 16366}, Case{"\xE2\x82\xAC", 16365},
                         Case{"\xF0\x9F\x98\x80", 16368}}) {
        Text t =
            L::scanl([](Char, Char x) { return x; }, U'\U0001F600', repeatedChunks(40000, c.piece));
        if (std::string_view(c.piece).size() < 4) {
            // The seed takes 4 bytes; the rest of the first chunk is the piece's width.
            EXPECT_GE(t.chunk().length, 16365);
            // The second chunk is measured because it holds nothing but the piece, free of the
            // four-byte seed. 40000 repetitions are enough to fill it for each width.
            EXPECT_EQ(t.rest().chunk().length, c.first) << c.piece;
        } else {
            EXPECT_EQ(t.chunk().length, c.first);
        }
    }
}

TEST(LazyTextScans, AccumulatingMaps) {
    // The step returns the new accumulator first and the output character second. Here it counts
    // characters and raises only a.
    auto count = [](Int n, Char c) { return std::pair<Int, Char>(n + 1, c == U'a' ? U'A' : c); };
    auto [z0, e0] = L::mapAccumL(count, Int(7), Text());
    // The left map hands back its accumulator unevaluated, so it must be forced before it is
    // compared.
    EXPECT_EQ(z0.force(), 7);
    EXPECT_TRUE(e0.isEmpty());
    auto [z, t] = L::mapAccumL(count, Int(0), chunks({"ab", "a", "\xC3\xA9"}));
    EXPECT_EQ(chunkBytes(t), (std::vector<std::string>{"Ab", "A", "\xC3\xA9"}));
    EXPECT_EQ(z.force(), 4);
    // Chunks come one by one; the final accumulator needs the whole text.
    auto [zl, tl] = L::mapAccumL(count, Int(0), chunks({"ab"}, failing()));
    EXPECT_EQ(tl.chunk().view(), "Ab");
    EXPECT_THROW(zl.force(), RestDemanded);
    // The accumulator passes from chunk to chunk.
    auto [zp, tp] = L::mapAccumL([](Char prev, Char c) { return std::pair<Char, Char>(c, prev); },
                                 U'>', chunks({"ab", "cd"}));
    EXPECT_EQ(chunkBytes(tp), (std::vector<std::string>{">a", "bc"}));
    EXPECT_EQ(zp.force(), U'd');

    // From the right, d receives the seed, c receives d, b receives c and a receives b, leaving a
    // as the accumulator. That value is compared without forcing, unlike the one from the left
    // map.
    auto [zr, tr] = L::mapAccumR([](Char next, Char c) { return std::pair<Char, Char>(c, next); },
                                 U'<', chunks({"ab", "cd"}));
    EXPECT_EQ(chunkBytes(tr), (std::vector<std::string>{"bc", "d<"}));
    EXPECT_EQ(zr, U'a');
    auto [zs, ts] = L::mapAccumR([](int n, Char) { return std::pair<int, Char>(n, Char(0xD800)); },
                                 0, chunks({"a"}));
    EXPECT_EQ(L::unpack(ts), U"\uFFFD");
    (void)zs;
}

TEST(LazyTextGeneration, RepeatAndIterate) {
    Text a = L::repeat(U'a');
    // A repeated chunk holds 112 characters whatever their width: 112 bytes for a, and 112 * 4 =
    // 448 for a four-byte character.
    EXPECT_EQ(a.chunk().length, 112);
    // The following cell points at the same array, so an endless text needs storage for one chunk
    // only.
    EXPECT_EQ(a.rest().chunk().array.data(), a.chunk().array.data());
    EXPECT_EQ(L::repeat(U'\U0001F600').chunk().length, 448);
    EXPECT_EQ(L::unpack(L::take(3, L::repeat(U'\u00e9'))), U"\u00e9\u00e9\u00e9");
    // Every surrogate repeats the one shared U+FFFD array.
    EXPECT_EQ(L::repeat(Char(0xD800)).chunk().array.data(),
              L::repeat(Char(0xDFFF)).chunk().array.data());
    EXPECT_EQ(L::unpack(L::take(2, L::repeat(Char(0xD800)))), U"\uFFFD\uFFFD");
    // Walking far into it keeps memory flat.
    EXPECT_EQ(
        L::foldl_([](Int n, Char) { return n + 1; }, Int(0), L::take(1000000, L::repeat(U'x'))),
        1000000);

    std::u32string args;
    // Each character gets a chunk of its own, computed when it is demanded. The step refers to
    // args, so args must outlive the text.
    Text it = L::iterate(
        [&](Char c) {
            args.push_back(c);
            return c == U'b' ? Char(0xD800) : Char(c + 1);
        },
        U'a');
    EXPECT_EQ(L::unpack(L::take(4, it)), (std::u32string{U'a', U'b', Char(0xFFFD), Char(0xFFFD)}));
    // Four characters take three calls, since the first one is given. The third call receives the
    // raw surrogate although U+FFFD was stored, whereas scanl passes the replacement on.
    EXPECT_EQ(args, (std::u32string{U'a', U'b', Char(0xD800)}));
    EXPECT_EQ(chunkSizes(L::take(3, it)), (std::vector<Int>{1, 1, 3}));
}

TEST(LazyTextGeneration, Unfolds) {
    int calls = 0;
    // Builds a generator that yields limit letters, cycling through the alphabet, and then ends.
    // It counts its calls, including the one that reports the end.
    auto upTo = [&calls](Int limit) {
        return [&calls, limit](Int i) -> std::optional<std::pair<Char, Int>> {
            ++calls;
            if (i >= limit) return std::nullopt;
            return std::pair<Char, Int>(U'a' + Char(i % 26), i + 1);
        };
    };
    EXPECT_TRUE(L::unfoldr(upTo(0), Int(0)).isEmpty());
    // Even an empty result costs one call, because only the generator can tell that there is
    // nothing.
    EXPECT_EQ(calls, 1);
    calls = 0;
    Text t = L::unfoldr(upTo(40000), Int(0));
    EXPECT_EQ(chunkSizes(t), (std::vector<Int>{16365, 16365, 7270}));
    // The walk over the chunk sizes above has forced the whole text: 40000 characters plus the
    // final call that ends it.
    EXPECT_EQ(calls, 40001);
    // A surrogate from the generator is stored as U+FFFD; 4-byte characters fill 16368 bytes.
    auto wide = [](Int i) -> std::optional<std::pair<Char, Int>> {
        if (i >= 5000) return std::nullopt;
        return std::pair<Char, Int>(i == 0 ? Char(0xD800) : U'\U0001F600', i + 1);
    };
    Text w = L::unfoldr(wide, Int(0));
    // The replacement character takes 3 bytes and 4091 four-byte characters follow: 3 + 4091 * 4 =
    // 16367. With one fewer the chunk would hold 16363 bytes, still short of the 16365 at which it
    // closes.
    EXPECT_EQ(w.chunk().length, 16367);
    EXPECT_EQ(L::unpack(L::take(1, w)), U"\uFFFD");

    calls = 0;
    // A negative bound counts as zero, and with no character allowed the generator is not called
    // at all.
    EXPECT_TRUE(L::unfoldrN(-1, upTo(10), Int(0)).isEmpty());
    EXPECT_TRUE(L::unfoldrN(0, upTo(10), Int(0)).isEmpty());
    EXPECT_EQ(calls, 0);
    // The generator is never asked beyond the bound, within a chunk or across chunks.
    EXPECT_EQ(utf8(L::unfoldrN(1, upTo(10), Int(0))), "a");
    EXPECT_EQ(calls, 1);
    calls = 0;
    Text bounded = L::unfoldrN(16365, upTo(100000), Int(0));
    EXPECT_EQ(chunkSizes(bounded), (std::vector<Int>{16365}));
    // The bound falls exactly where the chunk is full, so there must be neither an extra call nor
    // an empty chunk after it.
    EXPECT_EQ(calls, 16365);
    // The bound is only an upper limit; the generator ends the text after three characters.
    EXPECT_EQ(utf8(L::unfoldrN(100, upTo(3), Int(0))), "abc");
    // The largest possible bound must not overflow, and taking five characters must not generate
    // the rest.
    EXPECT_EQ(L::unpack(L::take(
                  5, L::unfoldrN(std::numeric_limits<Int64>::max(), upTo(1 << 30), Int(0)))),
              U"abcde");
}

TEST(LazyTextTrim, Start) {
    auto sp = [](Char c) { return c == U' '; };
    EXPECT_TRUE(L::dropWhile(sp, Text()).isEmpty());
    // Chunks that are dropped completely leave no empty chunks behind; the result is the empty
    // text itself.
    EXPECT_TRUE(L::dropWhile(sp, chunks({"  ", " "})).isEmpty());
    Text t = chunks({"ab"});
    // When nothing is dropped, the very same node comes back and not a copy.
    EXPECT_TRUE(L::dropWhile(sp, t).sameNode(t));
    Text cut = L::dropWhile(sp, chunks({"  ", " ab", "c "}, failing()));
    EXPECT_EQ(cut.chunk().view(), "ab");
    // The first chunk vanishes, the second is cut to ab, and c with its space stays as it was.
    // Only the cell after that one reaches the failing tail, so trimming demands no more than it
    // needs.
    EXPECT_THROW(cut.rest().rest(), RestDemanded);
    EXPECT_EQ(chunkBytes(L::dropWhile([](Char c) { return c != U'x'; },
                                      chunks({"\xF0\x9F\x98\x80\xC3\xA9x"}))),
              (std::vector<std::string>{"x"}));
    EXPECT_EQ(utf8(L::stripStart(chunks({" \t", "\n x "}))), "x ");
}

TEST(LazyTextTrim, EndAndBoth) {
    auto sp = [](Char c) { return c == U' '; };
    EXPECT_TRUE(L::dropWhileEnd(sp, Text()).isEmpty());
    EXPECT_TRUE(L::dropWhileEnd(sp, chunks({" ", "  "})).isEmpty());
    // The last chunk disappears as a whole and the one before it loses its space, so trimming at
    // the end has to work back across boundaries.
    EXPECT_EQ(chunkBytes(L::dropWhileEnd(sp, chunks({"a", "b ", "  "}))),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(chunkBytes(L::dropWhileEnd([](Char c) { return c == U'\U0001F600'; },
                                         chunks({"a\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}))),
              (std::vector<std::string>{"a"}));
    EXPECT_EQ(utf8(L::dropAround([](Char c) { return c == U'x'; }, chunks({"xxa", "xx"}))), "a");

    Text four = chunks({"  ", " ab", "c ", "  "});
    Text s = L::strip(four);
    EXPECT_EQ(chunkBytes(s), (std::vector<std::string>{"ab", "c"}));
    // Trimming copies no characters: the result uses the input's array, with the offset moved past
    // the one leading space.
    EXPECT_EQ(s.chunk().array.data(), four.rest().chunk().array.data());
    EXPECT_EQ(s.chunk().offset, four.rest().chunk().offset + 1);
    // The ideographic space U+3000 counts as white space, while the space between a and b is kept.
    EXPECT_EQ(utf8(L::strip(chunks({" a b \u3000"}))), "a b");
    EXPECT_TRUE(L::strip(chunks({" \t", "\r\n"})).isEmpty());
    EXPECT_EQ(utf8(L::stripEnd(chunks({" a ", " "}))), " a");
    // Trimming the end of a long chain of chunks runs in constant stack.
    Text longSpaces = L::append(chunks({"x"}), repeatedChunks(qz_test::deepSize(300000, 100000), " "));
    EXPECT_EQ(utf8(L::stripEnd(longSpaces)), "x");
}

TEST(LazyTextFilter, ChunkByChunk) {
    auto none = [](Char) { return false; };
    auto every = [](Char) { return true; };
    EXPECT_TRUE(L::filter(every, Text()).isEmpty());
    EXPECT_TRUE(L::filter(none, chunks({"ab", "c"})).isEmpty());
    Text in = chunks({"ab", "c"});
    Text same = L::filter(every, in);
    EXPECT_EQ(chunkBytes(same), (std::vector<std::string>{"ab", "c"}));
    // Filtering writes a new array even if every character is kept, in contrast to dropWhile,
    // which returns the same node when it drops nothing.
    EXPECT_NE(same.chunk().array.data(), in.chunk().array.data());
    // The first chunk loses all its characters and is skipped, so the result has no empty chunk.
    EXPECT_EQ(chunkBytes(L::filter([](Char c) { return c != U'a'; },
                                   chunks({"aa", "ab\xF0\x9F\x98\x80", "c"}))),
              (std::vector<std::string>{"b\xF0\x9F\x98\x80", "c"}));
    Text lazy = L::filter(every, chunks({"x"}, failing()));
    EXPECT_EQ(lazy.chunk().view(), "x");
    EXPECT_THROW(lazy.rest(), RestDemanded);
    EXPECT_EQ(chunkSizes(L::filter(every, chunks({std::string(100, 'q')}))),
              (std::vector<Int>{100}));
}

} // namespace

namespace {

using namespace lazy_text_test;

// The text of s cut into chunks of k characters each (the last may hold fewer).
Text chunked(const std::u32string& s, std::size_t k) {
    // k must be at least 1, as the loop advances by k. substr shortens the last piece: five
    // characters with k = 2 give pieces of 2, 2 and 1. An empty string gives no pieces.
    std::vector<Strict> cs;
    for (std::size_t i = 0; i < s.size(); i += k)
        cs.push_back(Strict(std::u32string_view(s).substr(i, k)));
    return L::fromChunks(cs);
}

TEST(LazyTextChunking, ResultsDoNotDependOnChunkBoundaries) {
    // The 26 characters mix widths of one, two and four bytes, include two that expand under case
    // conversion, U+0130 and U+00DF, and have two spaces at either end for the trimming functions.
    const std::u32string sample = U"  hel\u00e9o W\u00d6rld \U0001F600x\u0130\u00df 12 ab  ";
    auto isSp = [](Char c) { return c == U' '; };
    auto next = [](Char c) { return Char(c + 1); };
    using Op = std::function<std::u32string(const Text&)>;
    // Every operation is reduced to a plain string of characters, so the comparison ignores how
    // the result is chunked. Those that yield a pair keep only the text, and maximum wraps its
    // single character.
    const std::pair<const char*, Op> ops[] = {
        {"map", [&](const Text& t) { return L::unpack(L::map(next, t)); }},
        {"filter", [&](const Text& t) { return L::unpack(L::filter(isSp, t)); }},
        {"toUpper", [](const Text& t) { return L::unpack(L::toUpper(t)); }},
        {"toLower", [](const Text& t) { return L::unpack(L::toLower(t)); }},
        {"toCaseFold", [](const Text& t) { return L::unpack(L::toCaseFold(t)); }},
        {"reverse", [](const Text& t) { return L::unpack(L::reverse(t)); }},
        {"intersperse", [](const Text& t) { return L::unpack(L::intersperse(U'.', t)); }},
        {"scanl",
         [](const Text& t) {
             return L::unpack(L::scanl([](Char a, Char c) { return a > c ? a : c; }, U'a', t));
         }},
        {"scanr",
         [](const Text& t) {
             return L::unpack(L::scanr([](Char c, Char a) { return a > c ? a : c; }, U'a', t));
         }},
        {"strip", [](const Text& t) { return L::unpack(L::strip(t)); }},
        {"dropWhile", [&](const Text& t) { return L::unpack(L::dropWhile(isSp, t)); }},
        {"takeWhileEnd",
         [&](const Text& t) {
             return L::unpack(L::takeWhileEnd([](Char c) { return c != U'x'; }, t));
         }},
        {"take", [](const Text& t) { return L::unpack(L::take(9, t)); }},
        {"justifyLeft", [](const Text& t) { return L::unpack(L::justifyLeft(40, U'-', t)); }},
        {"mapAccumL",
         [](const Text& t) {
             return L::unpack(
                 L::mapAccumL([](Char p, Char c) { return std::pair<Char, Char>(c, p); }, U'<', t)
                     .second);
         }},
        {"mapAccumR",
         [](const Text& t) {
             return L::unpack(
                 L::mapAccumR([](Char p, Char c) { return std::pair<Char, Char>(c, p); }, U'>', t)
                     .second);
         }},
        {"foldl'",
         [](const Text& t) {
             // Each character is put in front of the string so far, which makes the result depend
             // on the order of the steps.
             return L::foldl_([](std::u32string s, Char c) { return std::u32string(1, c) + s; },
                              std::u32string(), t);
         }},
        {"maximum", [](const Text& t) { return std::u32string(1, L::maximum(t)); }},
    };
    for (const auto& [name, op] : ops) {
        // The reference result comes from the sample as a single chunk. The smaller sizes then
        // move the cuts: take(9) ends on a boundary in chunks of 3 but inside a chunk in chunks of
        // 2 or 5.
        const std::u32string whole = op(chunked(sample, sample.size()));
        for (std::size_t k : {1, 2, 3, 5})
            EXPECT_EQ(op(chunked(sample, k)), whole) << name << " in chunks of " << k;
    }
    // Strict and lazy agree on the whole text; title casing only when it is one chunk, since
    // every chunk starts a word afresh.
    const Strict s(sample);
    EXPECT_EQ(L::unpack(L::toTitle(chunked(sample, sample.size()))),
              qz::Data::Text::toList(qz::Data::Text::toTitle(s)));
    // In chunks of two, the double space at each end is a whole chunk, so strip has to remove
    // entire chunks on both sides.
    EXPECT_EQ(L::unpack(L::strip(chunked(sample, 2))),
              qz::Data::Text::toList(qz::Data::Text::strip(s)));
}

TEST(LazyTextChunking, OperationsFromTheEndRunInConstantStack) {
    // Expected values below are derived from n, so they hold for whichever depth is chosen. One
    // character per chunk makes the chain of cells as long as the text, which is what recursion
    // per chunk would fail on.
    const Int n = qz_test::deepSize(500000, 50000);
    Text t = repeatedChunks(n, "a");
    EXPECT_EQ(chunkSizes(L::reverse(t)).size(), std::size_t(n));
    EXPECT_EQ(chunkSizes(L::takeWhileEnd([](Char) { return true; }, t)).size(), std::size_t(n));
    EXPECT_EQ(
        L::mapAccumR([](Int a, Char c) { return std::pair<Int, Char>(a + 1, c); }, Int(0), t).first,
        n);
    // The scan has n + 1 characters and its full chunks lie at the end, so the first one holds the
    // remainder. For n = 500000 that is 500001 - 30 * 16365 = 9051.
    EXPECT_EQ(L::scanr([](Char c, Char) { return c; }, U'z', t).chunk().length, (n + 1) % 16365);
    EXPECT_TRUE(L::dropWhileEnd([](Char) { return true; }, t).isEmpty());
    auto acc =
        L::mapAccumL([](Int a, Char c) { return std::pair<Int, Char>(a + 1, c); }, Int(0), t);
    // Forcing the accumulator runs through all the chunks at once, since none of the mapped text
    // has been walked before.
    EXPECT_EQ(acc.first.force(), n);
    EXPECT_EQ(L::foldr1([](Char a, Char) { return a; }, t), U'a');
}

} // namespace

}  // namespace lazy_text_transform_test_cpp
