// Lazy text from and to strings and strict texts, access at both ends, appending and the
// operations at the end, and concatenation.
#include "lazy_text_util.hpp"

#include <string>

namespace lazy_text_core_test_cpp {

namespace {

using namespace lazy_text_test;

// A lazy string of the given characters followed by a cell that fails when evaluated.
qz::List<Char> charsThenFailure(const std::u32string& s) {
    // The failing cell is deferred, so building the string does not throw; RestDemanded comes only
    // when a reader evaluates past the last character.
    qz::List<Char> l = qz::List<Char>::defer([]() -> qz::List<Char> { throw RestDemanded(); });
    // Cells are added at the front, so s is walked backwards to keep its order: for "ab", b goes
    // before the failing cell, then a before b.
    for (auto it = s.rbegin(); it != s.rend(); ++it) l = qz::List<Char>::cons(*it, std::move(l));
    return l;
}

// Sizes are in bytes. A chunk of at most 16368 bytes is closed once fewer than 4 bytes, the
// longest UTF-8 sequence, are free and another character follows, even if that character is
// shorter. So 16365 ASCII characters fit in one chunk, and the next one starts a new chunk
// although 3 bytes are still free.
TEST(LazyTextStrings, PackChunkSizes) {
    struct Case {
        std::u32string s;
        std::vector<Int> sizes;
    };
    const std::u32string a16364(16364, U'a');
    // After 16364 ASCII bytes exactly 4 are free, so a four-byte character still fits and fills
    // the chunk to 16368. Two-byte characters stop at 16366, leaving 20000 - 16366 = 3634.
    // Three-byte ones stop at 16365, which is 5455 characters, leaving 18000 - 16365 = 1635.
    // Four-byte ones fill 16368 exactly with 4092 characters.
    const Case cases[] = {
        {U"", {}},
        {std::u32string(16365, U'a'), {16365}},
        {std::u32string(16366, U'a'), {16365, 1}},
        {a16364 + U"\U00010000", {16368}},
        {a16364 + U"\U00010000b", {16368, 1}},
        {std::u32string(10000, U'\u00e9'), {16366, 3634}},
        {std::u32string(6000, U'\u20ac'), {16365, 1635}},
        {std::u32string(5000, U'\U0001F600'), {16368, 3632}},
        {std::u32string(40000, U'x'), {16365, 16365, 7270}},
    };
    for (const Case& c : cases) {
        Text t = L::pack(c.s);
        EXPECT_EQ(chunkSizes(t), c.sizes) << c.s.size();
        // The round trip checks that no character is lost or split where a chunk is cut.
        EXPECT_EQ(L::unpack(t), c.s);
        // The lazy string form cuts at the same places.
        EXPECT_EQ(chunkSizes(L::pack(
                      qz::List<Char>::fromVector(std::vector<Char>(c.s.begin(), c.s.end())))),
                  c.sizes);
    }
}

TEST(LazyTextStrings, PackEncodesSafely) {
    EXPECT_EQ(chunkBytes(L::pack(U"\U00010000")), (std::vector<std::string>{"\xF0\x90\x80\x80"}));
    // A surrogate code point has no valid UTF-8 form, so pack stores U+FFFD (EF BF BD) in its
    // place. The replacement cannot be undone: unpack gives U+FFFD back, not the surrogate.
    EXPECT_EQ(chunkBytes(L::pack(std::u32string(1, Char(0xD800)))),
              (std::vector<std::string>{"\xEF\xBF\xBD"}));
    EXPECT_EQ(L::unpack(L::pack(std::u32string{U'a', Char(0xDFFF), U'b'})), U"a\uFFFDb");
}

TEST(LazyTextStrings, PackOfLazyStrings) {
    // An endless string gives an endless text; a prefix builds only the chunks it needs.
    Text endless = L::pack(qz::repeat<Char>(U'z'));
    // The prefix spans two chunks: all 16365 characters of the first and 20000 - 16365 = 3635 of
    // the second.
    EXPECT_EQ(L::unpack(L::take(20000, endless)), std::u32string(20000, U'z'));
    // The cell after the last character of a chunk is evaluated before the chunk is cut.
    EXPECT_THROW(L::pack(charsThenFailure(std::u32string(16365, U'a'))), RestDemanded);
    // One character more than above: the look-ahead after the first chunk now finds the 16366th
    // character, so the chunk is delivered. The failing cell is met only while the second chunk is
    // being filled, which is why the throw moves to rest().
    Text t = L::pack(charsThenFailure(std::u32string(16366, U'a')));
    EXPECT_EQ(t.chunk().length, 16365);
    EXPECT_THROW(t.rest(), RestDemanded);
}

TEST(LazyTextStrings, UnpackLazily) {
    Text t = chunks({"ab"}, failing());
    qz::List<Char> s = L::unpackList(t);
    EXPECT_EQ(s.take(2), (std::vector<Char>{U'a', U'b'}));
    // Both characters of "ab" come out without the rest; the third cell can be known only by
    // demanding it.
    EXPECT_THROW(s.take(3), RestDemanded);
    EXPECT_TRUE(L::unpackList(Text()).null());
    EXPECT_EQ(L::unpack(chunks({"a\xC3\xA9", "\xF0\x9F\x98\x80z"})), U"a\u00e9\U0001F600z");
}

TEST(LazyTextStrings, CStringLiteralsAndShow) {
    EXPECT_TRUE(L::unpackCString("").isEmpty());
    // C0 80 is the two-byte form of NUL used in C string literals, since a plain zero byte would
    // end the string. It decodes to a single zero byte, so the expected string needs its explicit
    // length of 3. The literal is split because b would otherwise be read as part of the hex
    // escape.
    EXPECT_EQ(chunkBytes(L::unpackCString("a\xC0\x80"
                                          "b")),
              (std::vector<std::string>{std::string("a\0b", 3)}));
    // These bytes encode the surrogate U+D800, which is replaced here just as in pack.
    EXPECT_EQ(chunkBytes(L::unpackCString("\xED\xA0\x80")),
              (std::vector<std::string>{"\xEF\xBF\xBD"}));
    EXPECT_EQ(utf8(L::show(Int(42))), "42");
    EXPECT_EQ(utf8(L::show(std::u32string(U"a"))), "\"a\"");
}

TEST(LazyTextAccess, FromStrictConsNullHead) {
    // An empty strict text must become Empty, because a chunk may not be empty.
    EXPECT_TRUE(L::fromStrict(Strict()).isEmpty());
    Strict s(std::string_view("hello"));
    Text t = L::fromStrict(s);
    // Equal data pointers show that the bytes are shared, not copied.
    EXPECT_EQ(t.chunk().array.data(), s.array.data());
    EXPECT_TRUE(t.rest().isEmpty());

    EXPECT_EQ(chunkBytes(L::cons(Char(0xD800), Text())),
              (std::vector<std::string>{"\xEF\xBF\xBD"}));
    // Each cons adds a chunk of its own and does not merge it with the next, yet the result equals
    // the single-chunk text below, because equality ignores chunk boundaries.
    Text two = L::cons(U'a', L::cons(U'b', Text()));
    EXPECT_EQ(chunkBytes(two), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(two == L::pack(U"ab"));
    // The rest of a cons is not looked at.
    Text lazyRest = L::cons(U'x', chunks({"y"}, failing()));
    EXPECT_EQ(L::head(lazyRest), U'x');
    EXPECT_FALSE(L::null(chunks({"a"}, failing())));
    EXPECT_TRUE(L::null(Text()));
    EXPECT_EQ(L::head(chunks({"\xF0\x9F\x98\x80", "b"})), U'\U0001F600');
}

TEST(LazyTextAccess, HeadOfEmptyText) {
    EXPECT_EQ(errorOf([] { L::head(Text()); }),
              "Data.Text.Internal.Fusion.Common.head: Empty stream");
    // Frames are listed from the innermost outwards, with the caller's own frame last.
    EXPECT_EQ(errorFrames([] { L::head(Text(), qz::CallStack::at("caller")); }),
              (std::vector<std::string>{"error", "streamError", "head_empty", "head", "caller"}));
    // A frozen stack accepts no further frames, so those that head and its helpers would push are
    // missing.
    const qz::CallStack frozen = qz::CallStack::at("caller").freeze();
    EXPECT_EQ(errorFrames([&] { L::head(Text(), frozen); }), (std::vector<std::string>{"caller"}));
    EXPECT_EQ(errorFrames([&] { L::headEmptyError(qz::CallStack::at("mine")); }),
              (std::vector<std::string>{"mine"}));
}

TEST(LazyTextAccess, Take) {
    Text bad = chunks({"ab"}, failing());
    // A count of zero or less returns Empty before the text's rest is touched, so the failing rest
    // does no harm.
    EXPECT_TRUE(L::take(0, bad).isEmpty());
    EXPECT_TRUE(L::take(-5, bad).isEmpty());
    // The rest after a chunk that holds the whole prefix is never demanded.
    EXPECT_EQ(chunkBytes(L::take(2, bad)), (std::vector<std::string>{"ab"}));

    Text t = chunks({"ab", "cdef"});
    Text p = L::take(3, t);
    // The first chunk uses up 2 of the 3 characters, which leaves 1 to take from "cdef". The cut
    // chunk is a slice of the input's array, as the pointer and offset checks show.
    EXPECT_EQ(chunkBytes(p), (std::vector<std::string>{"ab", "c"}));
    const Strict& second = p.rest().chunk();
    EXPECT_EQ(second.array.data(), t.rest().chunk().array.data());
    EXPECT_EQ(second.offset, t.rest().chunk().offset);
    EXPECT_EQ(chunkBytes(L::take(10, t)), (std::vector<std::string>{"ab", "cdef"}));
    // The count is 64 bits wide. Cut down to 32 bits, 2^40 would become 0 and the result would be
    // empty.
    EXPECT_EQ(chunkBytes(L::take(Int64(1) << 40, t)), (std::vector<std::string>{"ab", "cdef"}));
    // take counts characters, not bytes: two characters here are 2 + 4 = 6 bytes.
    EXPECT_EQ(chunkBytes(L::take(2, chunks({"\xC3\xA9\xF0\x9F\x98\x80x"}))),
              (std::vector<std::string>{"\xC3\xA9\xF0\x9F\x98\x80"}));
}

TEST(LazyTextAccess, UnconsAndUnsnoc) {
    EXPECT_FALSE(L::uncons(Text()).has_value());
    auto u = L::uncons(chunks({"\xC3\xA9x", "yz"}));
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->first, U'\u00e9');
    // The first character takes 2 bytes, so the rest begins with what is left of that chunk, "x",
    // followed by the next chunk as it was.
    EXPECT_EQ(chunkBytes(u->second.force()), (std::vector<std::string>{"x", "yz"}));
    // The rest after a partly used chunk is not demanded.
    auto lazy = L::uncons(chunks({"ab"}, failing()));
    EXPECT_EQ(lazy->first, U'a');
    EXPECT_EQ(lazy->second.force().chunk().view(), "b");
    // A chunk of one character: the rest is the input's own, still not demanded.
    Text oneThenFail = chunks({"\xF0\x9F\x98\x80"}, failing());
    auto single = L::uncons(oneThenFail);
    EXPECT_EQ(single->first, U'\U0001F600');
    EXPECT_THROW(single->second.force(), RestDemanded);

    EXPECT_FALSE(L::unsnoc(Text()).has_value());
    auto s = L::unsnoc(chunks({"ab", "c\xF0\x9F\x98\x80"}));
    ASSERT_TRUE(s.has_value());
    // The last character is found by its whole UTF-8 sequence, so 4 bytes go and "c" stays.
    EXPECT_EQ(s->second.force(), U'\U0001F600');
    EXPECT_EQ(chunkBytes(s->first.force()), (std::vector<std::string>{"ab", "c"}));
    // An emptied last chunk is dropped.
    EXPECT_EQ(chunkBytes(L::unsnoc(chunks({"ab", "c"}))->first.force()),
              (std::vector<std::string>{"ab"}));
    auto one = L::unsnoc(L::singleton(U'q'));
    EXPECT_TRUE(one->first.force().isEmpty());
    EXPECT_EQ(one->second.force(), U'q');

    std::string seen = L::matchSnoc(
        chunks({"ab", "cd"}),
        [](qz::Lazy<Text> init, qz::Lazy<Char> last) {
            // Narrowing to char works here because the last character is ASCII.
            return utf8(init.force()) + "|" + char(last.force());
        },
        [] { return std::string("none"); });
    EXPECT_EQ(seen, "abc|d");
    EXPECT_EQ(L::matchCons(
                  Text(), [](Char, qz::Lazy<Text>) { return 1; }, [] { return 0; }),
              0);
    // The rest of "xy" is the one-byte chunk "y", hence the 1 added to the code of x.
    EXPECT_EQ(L::matchCons(
                  chunks({"xy"}), [](Char c, qz::Lazy<Text> r) { return int(c) + int(r.force().chunk().length); },
                  [] { return 0; }),
              int(U'x') + 1);
}

TEST(LazyTextEnds, AppendSnocSingleton) {
    Text ab = chunks({"a", "b"});
    // With an empty first text the second is returned as the same node, without rebuilding its
    // chunks.
    EXPECT_TRUE(L::append(Text(), ab).sameNode(ab));
    EXPECT_EQ(chunkBytes(L::append(ab, Text())), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(chunkBytes(L::append(ab, chunks({"cd"}))),
              (std::vector<std::string>{"a", "b", "cd"}));
    // The second text is not looked at before the first has been walked.
    Text lazy = L::append(chunks({"x"}, failing()), ab);
    EXPECT_EQ(lazy.chunk().view(), "x");
    EXPECT_THROW(lazy.rest(), RestDemanded);

    EXPECT_EQ(chunkBytes(L::snoc(Text(), U'a')), (std::vector<std::string>{"a"}));
    // Every snoc leaves a one-character chunk behind; neighbours are not merged.
    EXPECT_EQ(chunkBytes(L::snoc(L::snoc(L::snoc(chunks({"xy"}), U'a'), U'b'), U'c')),
              (std::vector<std::string>{"xy", "a", "b", "c"}));
    EXPECT_EQ(chunkBytes(L::singleton(Char(0xD800))), (std::vector<std::string>{"\xEF\xBF\xBD"}));
    EXPECT_EQ(chunkSizes(L::singleton(U'\U0001F600')), (std::vector<Int>{4}));
    EXPECT_EQ(chunkBytes(ab + chunks({"c"})), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(LazyTextEnds, ChunksAndStrict) {
    EXPECT_TRUE(L::toChunks(Text()).null());
    auto cs = L::toChunks(chunks({"ab"}, failing()));
    EXPECT_EQ(cs.head().view(), "ab");
    // The first strict chunk is available without the rest; asking whether the tail is empty
    // forces it.
    EXPECT_THROW(cs.tail().null(), RestDemanded);

    EXPECT_EQ(L::toStrict(Text()).length, 0);
    Text one = chunks({"hello"});
    Strict s = L::toStrict(one);
    // A single-chunk text converts without a copy. Several chunks, as in the last check, are
    // joined into one strict text.
    EXPECT_EQ(s.array.data(), one.chunk().array.data());
    EXPECT_EQ(s.length, 5);
    EXPECT_EQ(L::toStrict(chunks({"a", "\xC3\xA9", "b"})).view(), "a\xC3\xA9"
                                                                  "b");
}

TEST(LazyTextEnds, Transpose) {
    // Rows that have run out are skipped, so the columns are a, d, e, then b, f, then c. Chunk
    // boundaries within a row do not matter.
    auto rows = L::transpose({L::pack(U"abc"), L::pack(U"d"), Text(), chunks({"e", "f"})});
    std::vector<std::string> got;
    for (const Text& r : rows) got.push_back(utf8(r));
    EXPECT_EQ(got, (std::vector<std::string>{"ade", "bf", "c"}));
    EXPECT_TRUE(L::transpose({}).null());
    // A row is one chunk, however long.
    std::vector<Text> many(20000, L::singleton(U'x'));
    // 20000 bytes exceed the default chunk size of 16368, which does not limit a transposed row.
    EXPECT_EQ(chunkSizes(L::transpose(many).head()), (std::vector<Int>{20000}));
}

TEST(LazyTextEnds, JustifyLeft) {
    struct Case {
        Int64 k;
        Char c;
        Text t;
        std::vector<Int> sizes;
    };
    // The padding puts its partial chunk first and full chunks after it: 20000 - 16368 = 3632. For
    // a four-byte character a full chunk holds 4092 of them, so 40000 makes 9 full chunks and 3172
    // over, which is 12688 bytes. An exact fit has no partial chunk, and a width not above the
    // text's length adds nothing.
    const Case cases[] = {
        {3, U'x', chunks({"ab"}), {2, 1}},
        {20000, U'x', Text(), {3632, 16368}},
        {16368, U'x', Text(), {16368}},
        {10, U'\u00e9', Text(), {20}},
        {40000,
         U'\U0001F600',
         Text(),
         {12688, 16368, 16368, 16368, 16368, 16368, 16368, 16368, 16368, 16368}},
        {2, U'x', chunks({"ab"}), {2}},
        {-1, U'x', chunks({"ab"}), {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chunkSizes(L::justifyLeft(c.k, c.c, c.t)), c.sizes) << c.k;
    EXPECT_EQ(utf8(L::justifyLeft(4, U'-', chunks({"a", "b"}))), "ab--");
    // The full chunks share one array.
    Text pad = L::justifyLeft(40000, U'x', Text());
    // 40000 is 7264 + 2 * 16368, so the first rest and the one after it are both full chunks.
    EXPECT_EQ(pad.rest().chunk().array.data(), pad.rest().rest().chunk().array.data());
    // An endless pad is produced as it is read.
    Text huge = L::justifyLeft(Int64(1) << 60, U'x', Text());
    EXPECT_EQ(L::take(40000, huge).isChunk(), true);
    Text same = chunks({"abc"});
    EXPECT_TRUE(L::justifyLeft(3, U'x', same).sameNode(same));
}

TEST(LazyTextEnds, TakeWhileEnd) {
    auto digit = [](Char c) { return c >= U'0' && c <= U'9'; };
    EXPECT_TRUE(L::takeWhileEnd(digit, Text()).isEmpty());
    EXPECT_TRUE(L::takeWhileEnd(digit, chunks({"12a"})).isEmpty());
    // The scan goes on into the previous chunk when a whole chunk matches, and that chunk is cut
    // to its matching end.
    EXPECT_EQ(chunkBytes(L::takeWhileEnd(digit, chunks({"ab3", "12"}))),
              (std::vector<std::string>{"3", "12"}));
    Text all = chunks({"1", "23"});
    EXPECT_EQ(chunkBytes(L::takeWhileEnd(digit, all)), (std::vector<std::string>{"1", "23"}));
    std::u32string seen;
    L::takeWhileEnd(
        [&](Char c) {
            seen.push_back(c);
            return c != U'x';
        },
        chunks({"ax\xF0\x9F\x98\x80", "b"}));
    // The predicate runs from the end, once per character, and stops at the first failure, so a is
    // not visited.
    EXPECT_EQ(seen, U"b\U0001F600x");
}

TEST(LazyTextConcat, Concat) {
    EXPECT_TRUE(L::concat(std::vector<Text>{}).isEmpty());
    EXPECT_TRUE(L::concat(std::vector<Text>{Text(), Text()}).isEmpty());
    // Empty texts in the list leave no trace in the chunks.
    EXPECT_EQ(chunkBytes(L::concat(std::vector<Text>{chunks({"a"}), Text(), chunks({"b", "c"})})),
              (std::vector<std::string>{"a", "b", "c"}));
    // The next text is looked at only when the chunk after the current one is demanded.
    qz::List<Text> l = qz::List<Text>::cons(
        chunks({"ab", "c"}),
        qz::List<Text>::defer([]() -> qz::List<Text> { throw RestDemanded(); }));
    Text t = L::concat(l);
    // Delivering "c" looks at the end of its own text but not at the next list cell; only the rest
    // after it does.
    EXPECT_EQ(t.rest().chunk().view(), "c");
    EXPECT_THROW(t.rest().rest(), RestDemanded);
    // One cell of look-ahead within a text.
    EXPECT_THROW(L::concat(std::vector<Text>{chunks({"a"}, failing())}), RestDemanded);
}

TEST(LazyTextConcat, JoinsAndConcatMap) {
    EXPECT_TRUE(L::intercalate(L::pack(U","), std::vector<Text>{}).isEmpty());
    EXPECT_EQ(utf8(L::intercalate(L::pack(U", "),
                                  std::vector<Text>{L::pack(U"a"), L::pack(U"b"), L::pack(U"c")})),
              "a, b, c");
    // An empty separator adds no chunk, so the pieces simply follow one another.
    EXPECT_EQ(chunkBytes(L::intercalate(Text(), std::vector<Text>{chunks({"a"}), chunks({"b"})})),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(utf8(L::unwords(std::vector<Text>{L::pack(U"a"), L::pack(U"b")})), "a b");
    EXPECT_EQ(utf8(L::unlines(std::vector<Text>{L::pack(U"a"), L::pack(U"b")})), "a\nb\n");
    EXPECT_TRUE(L::unlines(std::vector<Text>{}).isEmpty());
    // One empty line still gets its newline, unlike the empty list above.
    EXPECT_EQ(utf8(L::unlines(std::vector<Text>{Text()})), "\n");

    int calls = 0;
    Text none = L::concatMap(
        [&](Char) {
            ++calls;
            return Text();
        },
        chunks({"ab", "c"}));
    EXPECT_TRUE(none.isEmpty());
    // The function runs once for each of the three characters, across both chunks, although no
    // result adds a chunk.
    EXPECT_EQ(calls, 3);
    Text doubled = L::concatMap([](Char c) { return L::pack(std::u32string(2, c)); },
                                chunks({"ab"}, failing()));
    EXPECT_EQ(doubled.chunk().view(), "aa");
    EXPECT_EQ(doubled.rest().chunk().view(), "bb");
    // Both characters of "ab" are mapped and delivered before the failing rest is needed for a
    // third chunk.
    EXPECT_THROW(doubled.rest().rest(), RestDemanded);
}

} // namespace

}  // namespace lazy_text_core_test_cpp
