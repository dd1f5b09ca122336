// Lazy text: ordering, lengths, construction, padding and cutting at positions.
#include "lazy_text_util.hpp"

#include <string>

namespace lazy_text_positions_test_cpp {

namespace {

using namespace lazy_text_test;
using qz::Ordering;

TEST(LazyTextOrder, CompareText) {
    struct Case {
        Text a, b;
        Ordering want;
    };
    // A proper prefix is less, wherever the seams fall. The last two rows cross from one to two
    // bytes and from three to four; U+FFFF against U+10000 would come out the other way round in
    // UTF-16 code unit order.
    const Case cases[] = {
        {Text(), Text(), Ordering::EQ},
        {Text(), chunks({"a"}), Ordering::LT},
        {chunks({"a"}), Text(), Ordering::GT},
        {chunks({"abc"}), chunks({"a", "bc"}), Ordering::EQ},
        {chunks({"ab"}), chunks({"a", "bc"}), Ordering::LT},
        {chunks({"a", "bd"}), chunks({"abc"}), Ordering::GT},
        {chunks({"abc"}), chunks({"a", "b", "d"}), Ordering::LT},
        {chunks({"\x7F"}), chunks({"\xC2\x80"}), Ordering::LT},
        {chunks({"\xEF\xBF\xBF"}), chunks({"\xF0\x90\x80\x80"}), Ordering::LT},
    };
    // The operators must agree with compareText on each row, so that sorting and explicit
    // comparison give one order.
    for (const Case& c : cases) {
        EXPECT_EQ(L::compareText(c.a, c.b), c.want) << utf8(c.a) << " " << utf8(c.b);
        EXPECT_EQ(c.a < c.b, c.want == Ordering::LT);
        EXPECT_EQ(c.a <= c.b, c.want != Ordering::GT);
        EXPECT_EQ(c.a > c.b, c.want == Ordering::GT);
        EXPECT_EQ(c.a >= c.b, c.want != Ordering::LT);
    }
    // An endless text against a finite one that differs at the fifth character.
    EXPECT_EQ(L::compareText(L::cycle(chunks({"ab"})), chunks({"ab", "abb"})), Ordering::LT);
    // The same memory is not read: a text whose rest fails compares equal up to it.
    Text self = chunks({"xyz"}, failing());
    // Being the same node does not settle the comparison: the first chunks match, and then the
    // rest is demanded, which throws.
    EXPECT_THROW(L::compareText(self, self), RestDemanded);
    Text same = chunks({"xyz"});
    EXPECT_EQ(L::compareText(same, same), Ordering::EQ);
    Text a = chunks({"ab"}), b = chunks({"a", "b"});
    // The two texts are equal but chunked differently, so the node shows which one a tie returns:
    // max gives the second argument, min the first.
    EXPECT_TRUE(L::max(a, b).sameNode(b));
    EXPECT_TRUE(L::min(a, b).sameNode(a));
}

TEST(LazyTextOrder, Lengths) {
    EXPECT_EQ(L::length(Text()), 0);
    // The length is in characters: six bytes over two chunks make three.
    EXPECT_EQ(L::length(chunks({"\xC3\xA9\xC3\xA9", "\xC3\xA9"})), 3);
    Text abc = chunks({"a", "bc"});
    EXPECT_EQ(L::compareLength(abc, 3), Ordering::EQ);
    EXPECT_EQ(L::compareLength(abc, 2), Ordering::GT);
    EXPECT_EQ(L::compareLength(abc, 4), Ordering::LT);
    // A negative length is below that of any text, the empty one included.
    EXPECT_EQ(L::compareLength(abc, -1), Ordering::GT);
    EXPECT_EQ(L::compareLength(Text(), 0), Ordering::EQ);
    EXPECT_EQ(L::compareLength(Text(), -5), Ordering::GT);
    // Two characters in the first chunk settle the answer against 0 without the rest. With a
    // single character, as in the next line, the rest is demanded first.
    EXPECT_EQ(L::compareLength(chunks({"ab"}, failing()), 0), Ordering::GT);
    EXPECT_THROW(L::compareLength(chunks({"a"}, failing()), 0), RestDemanded);
    EXPECT_EQ(L::compareLength(L::cycle(chunks({"ab"})), 5), Ordering::GT);
}

TEST(LazyTextBuild, FromChunks) {
    EXPECT_TRUE(L::fromChunks(qz::List<Strict>()).isEmpty());
    // Empty strict pieces are dropped, so they leave no empty chunk in the result.
    qz::List<Strict> l = qz::List<Strict>::fromVector({Strict(""), Strict("ab"), Strict(""), Strict("c")});
    EXPECT_EQ(chunkBytes(L::fromChunks(l)), (std::vector<std::string>{"ab", "c"}));
    // The list's tail throws when it is reached. The first chunk must come out without touching
    // it, and asking for the rest must pass the error on.
    qz::List<Strict> lazy = qz::List<Strict>::cons(
        Strict("ab"), qz::List<Strict>::defer([]() -> qz::List<Strict> { throw RestDemanded(); }));
    Text t = L::fromChunks(lazy);
    EXPECT_EQ(t.chunk().view(), "ab");
    EXPECT_THROW(t.rest(), RestDemanded);
}

TEST(LazyTextBuild, Replicate) {
    // A count of zero gives the empty text without demanding the rest of its argument.
    EXPECT_TRUE(L::replicate(0, chunks({"a"}, failing())).isEmpty());
    EXPECT_TRUE(L::replicate(-1, Text()).isEmpty());
    EXPECT_TRUE(L::replicate(3, Text()).isEmpty());
    // Copies of a short single-chunk text are merged into one chunk instead of a chain of small
    // ones.
    EXPECT_EQ(chunkBytes(L::replicate(3, chunks({"ab"}))), (std::vector<std::string>{"ababab"}));
    EXPECT_EQ(chunkBytes(L::replicate(5, chunks({"\xC3\xA9"}))),
              (std::vector<std::string>{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"}));
    Text a = chunks({"a"});
    // Merged copies fill chunks of up to 16368 bytes. One copy more does not extend the chunk: the
    // remainder, 16369 - 16368 = 1, comes first and uses the argument's own array.
    EXPECT_EQ(chunkSizes(L::replicate(16368, a)), (std::vector<Int>{16368}));
    Text r = L::replicate(16369, a);
    EXPECT_EQ(chunkSizes(r), (std::vector<Int>{1, 16368}));
    EXPECT_EQ(r.chunk().array.data(), a.chunk().array.data());
    // 32736 is 2 * 16368, so there is no remainder, and the two full chunks share one array.
    Text two = L::replicate(32736, a);
    EXPECT_EQ(chunkSizes(two), (std::vector<Int>{16368, 16368}));
    EXPECT_EQ(two.chunk().array.data(), two.rest().chunk().array.data());
    // A chunk already longer than 16368 bytes is repeated as it is, each time over the same array.
    Text big = chunks({std::string(20000, 'z')});
    Text bigs = L::replicate(2, big);
    EXPECT_EQ(chunkSizes(bigs), (std::vector<Int>{20000, 20000}));
    EXPECT_EQ(bigs.rest().chunk().array.data(), big.chunk().array.data());
    // A text of several chunks is repeated chunk by chunk, without merging.
    EXPECT_EQ(chunkBytes(L::replicate(2, chunks({"ab", "c"}))),
              (std::vector<std::string>{"ab", "c", "ab", "c"}));
    // A huge count is never materialised.
    Text huge = L::replicate(std::numeric_limits<Int64>::max(), chunks({"ab", "c"}));
    EXPECT_EQ(utf8(L::take(7, huge)), "abcabca");
    Text hugeOne = L::replicate(std::numeric_limits<Int64>::max(), a);
    // The maximum count is odd and 16368 is even, so the first chunk is a shorter remainder; the
    // second is the first full one.
    EXPECT_EQ(L::take(40000, hugeOne).rest().chunk().length, 16368);
}

TEST(LazyTextBuild, Padding) {
    Text abc = chunks({"abc"});
    // The padding is a chunk of its own in front of the text, whose chunk stays as it was.
    EXPECT_EQ(chunkBytes(L::justifyRight(5, U'x', abc)), (std::vector<std::string>{"xx", "abc"}));
    EXPECT_TRUE(L::justifyRight(2, U'x', abc).sameNode(abc));
    // A surrogate cannot be encoded in UTF-8, so as padding it becomes U+FFFD, the three bytes
    // expected here.
    EXPECT_EQ(utf8(L::justifyRight(4, Char(0xDC00), abc)), "\xEF\xBF\xBD" "abc");
    EXPECT_EQ(chunkSizes(L::justifyRight(16371, U' ', abc)), (std::vector<Int>{16368, 3}));
    // The padding character takes four bytes, so 4092 of them fill 16368 bytes. Twice that many
    // give two full chunks, which share one array.
    Text wide = L::justifyRight(3 + 4092 * 2, U'\U0001F600', abc);
    EXPECT_EQ(chunkSizes(wide), (std::vector<Int>{16368, 16368, 3}));
    EXPECT_EQ(wide.chunk().array.data(), wide.rest().chunk().array.data());
    struct Case {
        Int64 k;
        const char* want;
    };
    // An odd amount of padding puts the extra character on the left: width 6 needs three, two
    // before and one after, and width 4 needs one, before.
    for (const Case& c : {Case{6, "xxabcx"}, Case{5, "xabcx"}, Case{4, "xabc"}, Case{3, "abc"}})
        EXPECT_EQ(utf8(L::center(c.k, U'x', abc)), c.want) << c.k;
    EXPECT_TRUE(L::center(3, U'x', abc).sameNode(abc));
    // A huge width yields its chunks on demand.
    EXPECT_EQ(L::take(5, L::justifyRight(std::numeric_limits<Int64>::max(), U'-', abc)).chunk().view(),
              "-----");
}

TEST(LazyTextCut, DropAndSplitAt) {
    Text abcd = chunks({"ab", "cd"});
    EXPECT_TRUE(L::drop(0, abcd).sameNode(abcd));
    EXPECT_TRUE(L::drop(-3, abcd).sameNode(abcd));
    // Dropping exactly the first chunk returns the existing rest node, with nothing rebuilt.
    EXPECT_TRUE(L::drop(2, abcd).sameNode(abcd.rest()));
    Text one = chunks({"abc"});
    // A cut inside a chunk only narrows the view: the array is the same and the offset moves.
    Text c = L::drop(2, one);
    EXPECT_EQ(c.chunk().view(), "c");
    EXPECT_EQ(c.chunk().array.data(), one.chunk().array.data());
    EXPECT_TRUE(L::drop(3, chunks({"ab", "c"})).isEmpty());
    Text ee = chunks({"\xC3\xA9\xC3\xA9"});
    // drop counts characters and drop_ bytes, so dropping one two-byte character and dropping two
    // bytes move the offset equally.
    EXPECT_EQ(L::drop(1, ee).chunk().offset, ee.chunk().offset + 2);
    EXPECT_EQ(L::drop_(2, ee).chunk().offset, ee.chunk().offset + 2);

    struct Case {
        Int64 n;
        std::vector<std::string> pre, suf;
    };
    // The cuts fall inside a chunk, on the seam, past the end and at the start; none may leave an
    // empty chunk in either half.
    const Case cases[] = {
        {1, {"a"}, {"b", "cd"}}, {2, {"ab"}, {"cd"}}, {10, {"ab", "cd"}, {}}, {0, {}, {"ab", "cd"}},
    };
    for (const Case& k : cases) {
        auto [p, s] = L::splitAt(k.n, abcd);
        EXPECT_EQ(chunkBytes(p.force()), k.pre) << k.n;
        EXPECT_EQ(chunkBytes(s.force()), k.suf) << k.n;
    }
    // Both halves of the first chunk are available although the input behind it fails; the error
    // shows only when the suffix is followed further.
    auto [p, s] = L::splitAt(1, chunks({"ab"}, failing()));
    EXPECT_EQ(p.force().chunk().view(), "a");
    EXPECT_EQ(s.force().chunk().view(), "b");
    EXPECT_THROW(s.force().rest(), RestDemanded);
}

TEST(LazyTextCut, ChunksOfAndEnds) {
    auto pieces = [](qz::List<Text> l) {
        std::vector<std::string> out;
        for (auto cur = l; cur.uncons();) {
            out.push_back(utf8(cur.uncons()->first));
            // The tail is taken into a variable of its own before cur is overwritten.
            auto next = cur.uncons()->second;
            cur = next;
        }
        return out;
    };
    // Pieces are cut by characters, regardless of seams: "cd" joins the end of one chunk to the
    // start of the next, and the last piece may be shorter.
    EXPECT_EQ(pieces(L::chunksOf(2, chunks({"abc", "de"}))), (std::vector<std::string>{"ab", "cd", "e"}));
    // A size of zero or less gives an empty list, not an endless one of empty pieces.
    EXPECT_TRUE(pieces(L::chunksOf(0, chunks({"ab"}))).empty());
    EXPECT_TRUE(pieces(L::chunksOf(-1, chunks({"ab"}))).empty());
    EXPECT_TRUE(pieces(L::chunksOf(3, Text())).empty());

    Text abc = chunks({"ab", "c"});
    // The result keeps the seams of its source: the first chunk is cut to "b" and the last is kept
    // whole.
    EXPECT_EQ(chunkBytes(L::takeEnd(2, abc)), (std::vector<std::string>{"b", "c"}));
    // Taking nothing must not look for the end of the text, which would demand the failing rest.
    EXPECT_TRUE(L::takeEnd(0, chunks({"a"}, failing())).isEmpty());
    EXPECT_EQ(chunkBytes(L::takeEnd(5, abc)), (std::vector<std::string>{"ab", "c"}));
    EXPECT_EQ(chunkBytes(L::dropEnd(1, abc)), (std::vector<std::string>{"ab"}));
    // The two characters come from different chunks: "c" goes entirely and "ab" is cut to "a".
    EXPECT_EQ(chunkBytes(L::dropEnd(2, abc)), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(L::dropEnd(3, abc).isEmpty());
    EXPECT_TRUE(L::dropEnd(0, abc).sameNode(abc));
}

TEST(LazyTextCut, ByteCounts) {
    Text abcd = chunks({"ab", "cd"});
    struct Case {
        Int64 n;
        std::vector<std::string> pre, suf;
    };
    // The texts are ASCII, so n counts bytes and characters alike. The cut at 3 falls inside the
    // second chunk and splits it into "c" and "d".
    const Case cases[] = {{2, {"ab"}, {"cd"}}, {0, {}, {"ab", "cd"}}, {10, {"ab", "cd"}, {}}, {3, {"ab", "c"}, {"d"}}};
    for (const Case& k : cases) {
        auto [p, s] = L::splitAtWord(k.n, abcd);
        EXPECT_EQ(chunkBytes(p), k.pre) << k.n;
        EXPECT_EQ(chunkBytes(s), k.suf) << k.n;
    }
    Strict x("x");
    // The count here is of whole chunks: 1 takes all of "ab". The strict text is appended as the
    // last chunk, also when the input runs out early or nothing is taken.
    EXPECT_EQ(chunkBytes(L::takeChunks(1, abcd, x)), (std::vector<std::string>{"ab", "x"}));
    EXPECT_EQ(chunkBytes(L::takeChunks(5, chunks({"ab"}), x)), (std::vector<std::string>{"ab", "x"}));
    EXPECT_EQ(chunkBytes(L::takeChunks(0, abcd, x)), (std::vector<std::string>{"x"}));
}

} // namespace

}  // namespace lazy_text_positions_test_cpp
