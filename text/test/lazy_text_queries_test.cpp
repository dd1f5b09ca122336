// Lazy text: the module's errors, access at both ends, cycling, character queries, the right
// scan from the last character, and zipping.
#include "lazy_text_util.hpp"

#include <string>

namespace lazy_text_queries_test_cpp {

namespace {

using namespace lazy_text_test;

// One character of four UTF-8 bytes, so a test that uses it notices when a character count is
// taken for a byte count.
const char* const emoji = "\xF0\x9F\x98\x80"; // U+1F600

TEST(LazyTextErrors, MessagesAndFrames) {
    EXPECT_EQ(errorOf([] { L::emptyError(qz::CallStack(), "count"); }),
              "Data.Text.Lazy.count: empty input");
    EXPECT_EQ(errorOf([] { L::impossibleError(qz::CallStack(), "lines"); }),
              "Data.Text.Lazy.lines: impossible case");
    // Called directly with an empty stack, emptyError leaves only the frame named error. The cases
    // below enter through another function and also show emptyError and that function's name.
    EXPECT_EQ(errorFrames([] { L::emptyError(qz::CallStack(), "x"); }),
              (std::vector<std::string>{"error"}));

    // One function that rejects the empty text, called in two ways: run leaves the stack argument
    // out, so the last frame is the function's own name, and withStack passes a given stack.
    struct Case {
        const char* name;
        std::function<void()> run;
        std::function<void(qz::CallStack)> withStack;
    };
    const Case cases[] = {
        {"tail", [] { L::tail(Text()); }, [](qz::CallStack s) { L::tail(Text(), s); }},
        {"init", [] { L::init(Text()); }, [](qz::CallStack s) { L::init(Text(), s); }},
        {"last", [] { L::last(Text()); }, [](qz::CallStack s) { L::last(Text(), s); }},
        {"cycle", [] { L::cycle(Text()); }, [](qz::CallStack s) { L::cycle(Text(), s); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(c.run), std::string("Data.Text.Lazy.") + c.name + ": empty input");
        EXPECT_EQ(errorFrames(c.run), (std::vector<std::string>{"error", "emptyError", c.name}));
        // A frozen stack is carried unchanged.
        const qz::CallStack frozen = qz::CallStack::at("caller").freeze();
        // EXPECT_THROW would not give access to the exception, whose stack has to be compared, so
        // the call is caught by hand and a normal return is reported as a failure.
        try {
            c.withStack(frozen);
            ADD_FAILURE() << c.name;
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.callStack(), frozen) << c.name;
        }
    }
}

TEST(LazyTextEnds, Tail) {
    // A first chunk of one character: the second cell itself.
    Text t = chunks({emoji, "ab", "c"});
    // The emoji is the whole first chunk, so removing one character leaves nothing of it. The
    // result has to be the existing second cell, not an equal copy and not a cell with an empty
    // chunk.
    EXPECT_TRUE(L::tail(t).sameNode(t.rest()));
    // Demanding the rest of this text throws RestDemanded, so the lines below also show that tail
    // cuts inside the first chunk without looking further.
    Text abc = chunks({"abc"}, failing());
    Text r = L::tail(abc);
    EXPECT_EQ(r.chunk().view(), "bc");
    EXPECT_EQ(r.chunk().array.data(), abc.chunk().array.data());
    // The character a is one byte, so the slice starts one byte later in the same array; no bytes
    // are copied.
    EXPECT_EQ(r.chunk().offset, abc.chunk().offset + 1);
}

TEST(LazyTextEnds, InitAndLast) {
    // The last character is two bytes long, so its lead byte has to be found; reading only the
    // final byte would give a wrong character.
    EXPECT_EQ(L::last(chunks({"a", "b", "x\xC3\xA9"})), U'\u00e9');
    // The last chunk held a single character and disappears, since an empty chunk must not be left
    // at the end.
    EXPECT_EQ(chunkBytes(L::init(chunks({"ab", "c"}))), (std::vector<std::string>{"ab"}));
    // Four bytes are taken off here, for one character, and the c before them stays as the last
    // chunk.
    EXPECT_EQ(chunkBytes(L::init(chunks({"ab", std::string("c") + emoji}))),
              (std::vector<std::string>{"ab", "c"}));
    // Chunk k of the result needs input chunk k + 1, and no further.
    Text i = L::init(chunks({"ab", "cd"}, failing()));
    EXPECT_EQ(i.chunk().view(), "ab");
    // Handing out ab only needs to know that cd follows. Whether cd is kept whole or loses its
    // last character depends on what comes after it, and that demand throws.
    EXPECT_THROW(i.rest(), RestDemanded);
    EXPECT_EQ(L::init(chunks({"q"})).isEmpty(), true);
}

TEST(LazyTextEnds, CycleRepeatsTheChunks) {
    Text t = chunks({"ab", "c"});
    Text c = L::cycle(t);
    std::vector<std::string> seen;
    Text cur = c;
    for (int i = 0; i < 7; ++i) {
        seen.emplace_back(cur.chunk().view());
        // Even steps show the first chunk's array and odd steps the second's, so every turn reuses
        // the input's bytes. Seven steps over two chunks end on the first one again.
        EXPECT_EQ(cur.chunk().array.data(), (i % 2 == 0 ? t : t.rest()).chunk().array.data());
        Text next = cur.rest();
        cur = std::move(next);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"ab", "c", "ab", "c", "ab", "c", "ab"}));
    // Only the first cell of the input is looked at before the result is walked.
    Text lazy = L::cycle(chunks({"x"}, failing()));
    EXPECT_EQ(lazy.chunk().view(), "x");
    EXPECT_THROW(lazy.rest(), RestDemanded);
}

TEST(LazyTextEnds, CycleWalkedFarIsFreed) {
    // A long walk holds only the current cell: the cells behind it are freed (the leak
    // checker of the sanitizer build sees any cycle of references).
    Text cur = L::cycle(chunks({"a", "b", "c"}));
    for (Int i = 0; i < 3 * qz_test::deepSize(100000, 33333); ++i) { // whole turns of the cycle
        // The next cell is held in its own variable before cur lets go of the old one, so the old
        // cell is still alive while its rest is read.
        Text next = cur.rest();
        cur = std::move(next);
    }
    // The number of steps is a multiple of the three chunks, so the walk ends on the chunk it
    // started from.
    EXPECT_EQ(cur.chunk().view(), "a");
}

TEST(LazyTextQueries, FindElemCount) {
    // Six characters of one to four bytes: a, é, the emoji, b, the euro sign and the emoji again,
    // two in each chunk.
    Text t = chunks({"a\xC3\xA9", std::string(emoji) + "b", "\xE2\x82\xAC" + std::string(emoji)});
    // Four characters lie above 0x7F; the first in text order, in the middle of the input's first
    // chunk, is the answer.
    EXPECT_EQ(L::find([](Char c) { return c > 0x7F; }, t), std::optional<Char>(U'\u00e9'));
    EXPECT_EQ(L::find([](Char) { return false; }, t), std::nullopt);
    EXPECT_EQ(L::find([](Char) { return true; }, Text()), std::nullopt);
    EXPECT_EQ(L::countChar(U'\U0001F600', t), 2);
    EXPECT_EQ(L::countChar(U'b', t), 1);
    EXPECT_EQ(L::countChar(U'z', Text()), 0);
    EXPECT_TRUE(L::elem(U'\u20ac', t));
    EXPECT_FALSE(L::elem(U'z', t));
    // The answer stops the walk.
    Text failsLater = chunks({"ab"}, failing());
    EXPECT_TRUE(L::elem(U'b', failsLater));
    EXPECT_EQ(L::find([](Char c) { return c == U'a'; }, failsLater), std::optional<Char>(U'a'));
    // No z is in the first chunk, so a negative answer would need the rest, and demanding it
    // throws.
    EXPECT_THROW(L::elem(U'z', failsLater), RestDemanded);
}

TEST(LazyTextQueries, Index) {
    Text t = chunks({"a\xC3\xA9", emoji});
    EXPECT_EQ(L::index(t, 0), U'a');
    // Positions count characters, not bytes: index 2 is the emoji, although it starts at byte 3
    // and opens the second chunk.
    EXPECT_EQ(L::index(t, 2), U'\U0001F600');
    const std::string large = "Data.Text.Internal.Fusion.Common.index: Index too large";
    // The text has three characters, so 3 is the first position past the end. The empty text gives
    // the same message even for 0, not the empty input error of tail or last.
    EXPECT_EQ(errorOf([&] { L::index(t, 3); }), large);
    EXPECT_EQ(errorOf([] { L::index(Text(), 0); }), large);
    // A negative index reads nothing beyond the first chunk.
    EXPECT_EQ(errorOf([] { L::index(chunks({"a"}, failing()), -1); }),
              "Data.Text.Internal.Fusion.Common.index: Negative index");
    EXPECT_EQ(errorFrames([] { L::index(Text(), -1, qz::CallStack::at("caller")); }),
              (std::vector<std::string>{"error", "streamError", "indexI", "index", "caller"}));
    // With no stack given, the outermost frame carries the name index too, where the call above
    // shows caller; that is why the name appears twice.
    EXPECT_EQ(errorFrames([] { L::index(Text(), 0); }),
              (std::vector<std::string>{"error", "streamError", "indexI", "index", "index"}));
    const qz::CallStack frozen = qz::CallStack::at("caller").freeze();
    try {
        // The error passes through the same inner functions as above, yet a frozen stack must
        // arrive without their frames.
        L::index(t, 9, frozen);
        ADD_FAILURE();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.callStack(), frozen);
    }
}

TEST(LazyTextQueries, PartitionSides) {
    auto [yes, no] = L::partition([](Char c) { return c != U'b'; },
                                  chunks({"b", "ab\xC3\xA9", "bb", std::string(emoji) + "b"}));
    // An input chunk gives a side one chunk with all its selected characters, as abé gives aé, and
    // none when nothing was selected: b and bb leave no empty chunk here.
    EXPECT_EQ(chunkBytes(yes.force()), (std::vector<std::string>{"a\xC3\xA9", emoji}));
    EXPECT_EQ(chunkBytes(no.force()), (std::vector<std::string>{"b", "b", "bb", "b"}));
    auto e = L::partition([](Char) { return true; }, Text());
    EXPECT_TRUE(e.first.force().isEmpty());
    EXPECT_TRUE(e.second.force().isEmpty());
    // New arrays, exactly the selected bytes, offset 0.
    Text in = chunks({std::string(100, 'x'), "yz"});
    auto all = L::partition([](Char) { return true; }, in);
    Text out = all.first.force();
    EXPECT_EQ(chunkSizes(out), (std::vector<Int>{100, 2}));
    // Even a chunk selected whole is copied, unlike in takeWhile, which keeps the input's array.
    EXPECT_NE(out.chunk().array.data(), in.chunk().array.data());
    EXPECT_EQ(out.chunk().offset, 0);
    EXPECT_EQ(out.chunk().array.size(), 100);
    EXPECT_TRUE(all.second.force().isEmpty());
    // Neither side reads the input before it is demanded; a side reads only what it needs.
    auto lazy = L::partition([](Char c) { return c == U'a'; }, chunks({"ab"}, failing()));
    // Each side finds a character of its own in ab, so neither has to go on to the rest that
    // throws.
    EXPECT_EQ(lazy.first.force().chunk().view(), "a");
    EXPECT_EQ(lazy.second.force().chunk().view(), "b");
}

TEST(LazyTextQueries, TakeWhile) {
    Text t = chunks({"ab", "cd"});
    Text whole = L::takeWhile([](Char c) { return c < U'c'; }, t);
    EXPECT_EQ(chunkBytes(whole), (std::vector<std::string>{"ab"}));
    // The first rejected character opens the second chunk, so the first is kept whole and still
    // points at the input's bytes.
    EXPECT_EQ(whole.chunk().array.data(), t.chunk().array.data());
    EXPECT_TRUE(L::takeWhile([](Char) { return false; }, t).isEmpty());
    Text mixed = chunks({"\xE2\x82\xAC" "ab"});
    Text cut = L::takeWhile([](Char c) { return c != U'b'; }, mixed);
    // The euro sign takes three bytes and a takes one, so the cut falls at byte 4, before b.
    EXPECT_EQ(chunkSizes(cut), (std::vector<Int>{4}));
    EXPECT_EQ(cut.chunk().array.data(), mixed.chunk().array.data());
    EXPECT_TRUE(cut.rest().isEmpty());
    // The chunk after a whole one is read only on demand.
    Text lazy = L::takeWhile([](Char) { return true; }, chunks({"ab"}, failing()));
    EXPECT_EQ(lazy.chunk().view(), "ab");
    EXPECT_THROW(lazy.rest(), RestDemanded);
}

TEST(LazyTextQueries, Scanr1) {
    // Returns its right argument, the result so far, so every position repeats the last character
    // and abc becomes ccc.
    auto second = [](Char, Char b) { return b; };
    EXPECT_TRUE(L::scanr1(second, Text()).isEmpty());
    EXPECT_EQ(utf8(L::scanr1(second, chunks({"q"}))), "q");
    EXPECT_EQ(utf8(L::scanr1(second, chunks({"a", "bc"}))), "ccc");
    // Works from the right with letters as distances from a: c stays 2, b adds 1 to give 3, a adds
    // 0 and gives 3 again, so the result is ddc.
    EXPECT_EQ(L::unpack(L::scanr1([](Char a, Char b) { return a + b - U'a'; }, chunks({"ab", "c"}))),
              std::u32string({U'a' + 1 + 2, U'b' + 2, U'c'}));
}

TEST(LazyTextZip, ZipStopsAtTheShorter) {
    auto pairs = [](qz::List<std::pair<Char, Char>> l) {
        std::vector<std::pair<Char, Char>> out;
        // The list is walked one cell at a time, so a RestDemanded thrown while a cell is computed
        // passes out of this lambda to the EXPECT_THROW below.
        for (auto cur = l; cur.uncons();) {
            out.push_back(cur.uncons()->first);
            auto next = cur.uncons()->second;
            cur = next;
        }
        return out;
    };
    EXPECT_TRUE(pairs(L::zip(Text(), chunks({"ab"}))).empty());
    EXPECT_TRUE(pairs(L::zip(chunks({"ab"}), Text())).empty());
    using P = std::pair<Char, Char>;
    // The chunk ends of the two texts do not line up: é opens a second chunk while its partner y
    // lies inside a first one. The z has no partner and is dropped.
    EXPECT_EQ(pairs(L::zip(chunks({"a", "\xC3\xA9"}), chunks({"xy", "z"}))),
              (std::vector<P>{{U'a', U'x'}, {U'\u00e9', U'y'}}));
    // The third character of the longer second text is never read.
    EXPECT_EQ(pairs(L::zip(chunks({"ab"}), chunks({"xy"}, failing()))).size(), 2U);
    // With the texts swapped, the first text's third character is read before the end.
    EXPECT_THROW(pairs(L::zip(chunks({"xy"}, failing()), chunks({"ab"}))), RestDemanded);
}

TEST(LazyTextZip, ZipWithChunksAndSafety) {
    auto first = [](Char a, Char) { return a; };
    EXPECT_TRUE(L::zipWith(first, Text(), chunks({"a"})).isEmpty());
    EXPECT_TRUE(L::zipWith(first, chunks({"a"}), Text()).isEmpty());
    // A surrogate such as 0xD800 has no UTF-8 form, so the result holds the replacement character
    // U+FFFD, three bytes.
    EXPECT_EQ(utf8(L::zipWith([](Char, Char) { return Char(0xD800); }, chunks({"a"}), chunks({"b"}))),
              "\xEF\xBF\xBD");
    Text a = repeatedChunks(20000, "a");
    Text b = L::pack(std::u32string(20000, U'b'));
    // The output is packed anew and does not follow the 20000 small chunks of the first text; the
    // two sizes add up to 20000 one-byte characters.
    EXPECT_EQ(chunkSizes(L::zipWith(first, a, b)), (std::vector<Int>{16365, 3635}));
    // The same count of characters now takes 80000 bytes: four chunks of 16368 are 65472, and
    // 14528 remain. Each size is a multiple of four, so no character is split between chunks.
    EXPECT_EQ(chunkSizes(L::zipWith([](Char, Char) { return U'\U0001F600'; }, a, b)),
              (std::vector<Int>{16368, 16368, 16368, 16368, 14528}));
    // Takes the smaller of each pair: a against b gives a, b against a gives a, and c is left
    // without a partner.
    EXPECT_EQ(utf8(L::zipWith([](Char x, Char y) { return x < y ? x : y; }, chunks({"abc"}),
                              chunks({"b", "a"}))),
              "aa");
}

} // namespace

}  // namespace lazy_text_queries_test_cpp
