// Positions, flags, outcomes and their renderings; buffers; input demand and element tests.
#include "util.hpp"

#include "qz/Exception.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Utf8.hpp"

#include <array>

namespace core_test_cpp {
struct NoMonoid {};
} // namespace core_test_cpp

template <>
struct qz::Data::Zephran::Internal::Types::ChunkInstance<core_test_cpp::NoMonoid> {
    using Buffer = int;
};

namespace core_test_cpp {

using namespace ztest;

TEST(Types, PosAndMoreRender) {
    String o;
    qz::showsPrec(0, T::Pos{5}, o);
    EXPECT_EQ(u8(o), "Pos {fromPos = 5}");
    o.clear();
    qz::showsPrec(11, T::Pos{5}, o);
    EXPECT_EQ(u8(o), "(Pos {fromPos = 5})");
    o.clear();
    qz::showsPrec(0, T::Pos{-3}, o);
    EXPECT_EQ(u8(o), "Pos {fromPos = -3}");
    o.clear();
    qz::showsPrec(11, T::Incomplete, o);
    EXPECT_EQ(u8(o), "Incomplete");
    EXPECT_EQ(T::Pos{2} + T::Pos{3}, T::Pos{5});
    EXPECT_LT(T::Pos{2}, T::Pos{3});
}

TEST(Types, MoreMonoid) {
    EXPECT_EQ(T::append(T::Incomplete, T::Complete), T::Complete);
    EXPECT_EQ(T::append(T::Complete, T::Incomplete), T::Complete);
    EXPECT_EQ(T::append(T::Incomplete, T::Incomplete), T::Incomplete);
    EXPECT_EQ(T::mconcat({}), T::Incomplete);
    EXPECT_EQ(T::mconcat({T::Incomplete, T::Complete}), T::Complete);
    EXPECT_EQ(T::stimes(3, T::Incomplete), T::Incomplete);
    try {
        (void)T::stimes(0, T::Complete);
        FAIL();
    } catch (const ErrorCall& e) { EXPECT_EQ(e.message(), "stimes: positive multiplier expected"); }
}

TEST(Types, IResultRender) {
    T::IResult<Txt, Int> f = T::Fail<Txt>{tx("ab"), {U"x", U"y"}, U"m"};
    EXPECT_EQ(render(f), R"(Fail "ab" ["x","y"] "m")");
    EXPECT_EQ(render(f, 11), R"((Fail "ab" ["x","y"] "m"))");
    T::IResult<Txt, Int> f0 = T::Fail<Txt>{tx("a\"\n"), {}, U"\x80m"};
    EXPECT_EQ(render(f0), R"(Fail "a\"\n" [] "\128m")");
    T::IResult<BS, Int> d = T::Done<BS, Int>{bs(""), -1};
    EXPECT_EQ(render(d), R"(Done "" (-1))");
    T::IResult<BS, Int> p = T::Partial<BS, Int>{[](const BS&) -> T::IResult<BS, Int> { throw 1; }};
    EXPECT_EQ(render(p), "Partial _");
    EXPECT_EQ(render(p, 11), "(Partial _)");
}

TEST(Types, IResultFunctor) {
    T::IResult<BS, Int> f = T::Fail<BS>{bs("z"), {U"c"}, U"m"};
    auto g = qz::fmap([](Int x) { return x + 1; }, f);
    EXPECT_EQ(render(g), R"(Fail "z" ["c"] "m")");
    auto r = run(qz::Data::Zephran::Internal::Types::manyP(digit()), bs("12"));
    auto m = qz::fmap([](const std::vector<Word8>& v) { return static_cast<Int>(v.size()); }, r);
    ASSERT_TRUE(m.isPartial());
    // The piece goes to the parser, the function to its outcome.
    auto done = feedAll(m, {bs("3x")});
    EXPECT_EQ(render(done), R"(Done "x" 3)");
}

// A chunk type is a monoid; a type with the instance's buffer alone is not a chunk.
TEST(Types, ChunksAreMonoids) {
    static_assert(T::Chunk<BS> && T::Chunk<Txt>);
    static_assert(qz::Monoid<BS> && qz::Monoid<Txt>);
    static_assert(!T::Chunk<NoMonoid>);
}

TEST(Types, ElementsAtPositions) {
    using CT = T::ChunkInstance<Txt>;
    using CB = T::ChunkInstance<BS>;
    auto tb = CT::buffer(tx("a\xE2\x82\xAC\xC3\xA9"));
    auto e = CT::bufferElemAt(T::Pos{1}, tb);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->first, U'\u20AC');
    EXPECT_EQ(e->second, 3);
    EXPECT_EQ(CT::bufferElemAt(T::Pos{4}, tb)->first, U'\u00E9');
    EXPECT_FALSE(CT::bufferElemAt(T::Pos{6}, tb));
    EXPECT_FALSE(CT::bufferElemAt(T::Pos{-1}, tb));
    auto bb = CB::buffer(bs("\xE9z"));
    EXPECT_EQ(CB::bufferElemAt(T::Pos{0}, bb)->second, 1);
    EXPECT_EQ(CB::chunkElemToChar(CB::bufferElemAt(T::Pos{0}, bb)->first), U'\u00E9');
    EXPECT_FALSE(CB::bufferElemAt(T::Pos{2}, bb));
    EXPECT_FALSE(CB::bufferElemAt(T::Pos{-5}, bb));
    EXPECT_THROW((void)bb.dropUnits(3), std::out_of_range);
    EXPECT_THROW((void)bb.dropUnits(-1), std::out_of_range);
    EXPECT_EQ(bb.dropUnits(2), bs(""));
}

TEST(Buffers, AppendsKeepOlderBuffersAndSlices) {
    using B = qz::Data::Zephran::ByteString::Buffer::Buffer;
    B b0(bs("ab"));
    EXPECT_EQ(b0.capacity(), 2);
    B b1 = b0.append(bs("cd"));
    BS s1 = b1.dropUnits(0);
    B b2 = b1.append(bs("ef")); // in place: b1 is at the fill mark
    B b3 = b1.append(bs("XY")); // b1 is behind the mark now: copies
    EXPECT_EQ(b2.dropUnits(0), bs("abcdef"));
    EXPECT_EQ(b3.dropUnits(0), bs("abcdXY"));
    EXPECT_EQ(s1, bs("abcd"));
    EXPECT_EQ(b1.length(), 4);
    EXPECT_EQ(b0.dropUnits(0), bs("ab"));
    // Many small appends: the capacity grows geometrically.
    B b = B(bs("x"));
    for (int i = 0; i < 10000; ++i) b = b.append(bs("y"));
    EXPECT_EQ(b.length(), 10001);
    EXPECT_LE(b.capacity(), 4 * 10001);

    using TB = qz::Data::Zephran::Text::Buffer::Buffer;
    TB t0 = qz::Data::Zephran::Text::Buffer::emptyBuffer();
    TB t1 = t0.append(tx("h\xC3\xA9"));
    TB t2 = t1.append(tx("!"));
    EXPECT_EQ(qz::Data::Zephran::Text::Buffer::dropCodeUnits(1, t2), tx("\xC3\xA9!"));
    EXPECT_EQ(t1.dropUnits(0), tx("h\xC3\xA9"));
}

// The five fields of both flavours: over a caller's piece (a slice: its own offset, nothing
// copied), empty, and after appends that copy; position p is the unit at offset + p.
TEST(Buffers, FieldsOverPiecesEmptyAndGrown) {
    namespace BB = qz::Data::Zephran::ByteString::Buffer;
    BS whole = bs("xxhello");
    BS piece = whole.unsafeSlice(2, 5);
    BB::Buffer b = BB::buffer(piece);
    EXPECT_EQ(b.storage().address, piece.data());
    EXPECT_EQ(b.storage().owner.get(), whole.owner().get());
    EXPECT_EQ((std::array<Int, 4>{b.offset(), b.length(), b.capacity(), b.generation()}),
              (std::array<Int, 4>{0, 5, 5, 0}));

    // The empty buffer has no storage at all, and appends and drops on it still work.
    BB::Buffer e = BB::emptyBuffer();
    EXPECT_EQ(e.storage().address, nullptr);
    EXPECT_FALSE(e.storage().owner);
    EXPECT_EQ((std::array<Int, 4>{e.offset(), e.length(), e.capacity(), e.generation()}),
              (std::array<Int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(BB::unsafeDrop(0, e), bs(""));
    EXPECT_EQ(BB::pappend(e, BS()).storage().address, nullptr);
    BB::Buffer g = BB::pappend(BB::pappend(e, bs("ab")), bs("cd"));
    EXPECT_EQ(BB::unsafeDrop(1, g), bs("bcd"));
    ASSERT_NE(g.storage().address, nullptr);
    EXPECT_TRUE(g.storage().owner);
    EXPECT_EQ(g.storage().address[g.offset() + 2], 'c');
    EXPECT_EQ(BB::unsafeDrop(0, g).data(), g.storage().address + g.offset());

    namespace TB = qz::Data::Zephran::Text::Buffer;
    Txt big = tx("xxhello\xC3\xA9yy");
    Txt t(big.array, 2, 7);
    struct TextCase {
        const char* name;
        TB::Buffer buf;
        const Txt& over; // the text whose array and offset the buffer keeps
        Int length, capacity;
    };
    const Txt& none = qz::Data::Text::Internal::empty();
    const TextCase cases[] = {
        {"over a slice", TB::buffer(t), t, 7, 7},
        {"empty", TB::emptyBuffer(), none, 0, 0},
        {"first piece into the empty buffer", TB::pappend(TB::emptyBuffer(), t), t, 7, 7},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.buf.array().data(), c.over.array.data()) << c.name;
        EXPECT_EQ(c.buf.offset(), c.over.offset) << c.name;
        EXPECT_EQ(c.buf.length(), c.length) << c.name;
        EXPECT_EQ(c.buf.capacity(), c.capacity) << c.name;
        EXPECT_EQ(c.buf.generation(), 0) << c.name;
    }
    TB::Buffer tg = TB::pappend(TB::buffer(t), tx("!"));
    EXPECT_EQ(tg.array().data()[tg.offset() + 7], '!');
    EXPECT_EQ(TB::dropCodeUnits(0, tg).bytes(), tg.array().data() + tg.offset());
}

// Collected values in more chunks than a list usually has: each push from a list that another
// push has passed starts a chunk of its own over the shared values, and the values come out
// in order, without those of the other pushes; values that own storage (texts) are copied
// and freed with their chunks.
TEST(Buffers, CollectedValuesOverManyChunksComeOutInOrder) {
    T::Acc<Int> acc;
    std::vector<Int> expected;
    std::vector<T::Acc<Int>> passers;
    for (Int i = 0; i < 150; ++i) {
        passers.push_back(acc.push(-1)); // claims the slot acc would fill in place
        acc = acc.push(i);
        expected.push_back(i);
    }
    EXPECT_EQ(acc.toVector(), expected);
    EXPECT_EQ(acc.toVector(2).capacity(), expected.size() + 2);
    std::vector<Int> passed70(expected.begin(), expected.begin() + 70);
    passed70.push_back(-1);
    EXPECT_EQ(passers[70].toVector(), passed70);

    const String text = U"a text too long for the short form of a string";
    T::Acc<String> texts;
    for (int i = 0; i < 100; ++i) {
        T::Acc<String> passer = texts.push(U"passed");
        texts = texts.push(text);
    }
    EXPECT_EQ(texts.toVector(), std::vector<String>(100, text));
}

namespace {
namespace I = qz::Data::Zephran::Internal;
}

TEST(Demand, DemandInput) {
    auto d = I::demandInput<BS>();
    EXPECT_EQ(render(runWith(d, bs("abc"), T::Complete)), R"(Fail "abc" [] "not enough input")");
    auto r = run(d, bs("abc"));
    ASSERT_TRUE(r.isPartial()); // unread input does not stop it from asking
    EXPECT_EQ(render(feedAll(r, {bs("")})), R"(Fail "abc" [] "not enough input")");
    EXPECT_EQ(render(feedAll(r, {bs("def")})), R"(Done "abcdef" ())");
    auto d_ = I::demandInput_<BS>();
    EXPECT_EQ(render(feedAll(run(d_, bs("")), {bs("xyz")})), R"(Done "xyz" "xyz")");
}

TEST(Demand, WantInputAtEndEndOfInput) {
    struct Case {
        std::string input;
        T::More more;
        std::optional<std::string> piece; // fed when the parser suspends
        std::string want, atEnd, endOfInput;
    };
    const Case cases[] = {
        {"a", T::Incomplete, {}, R"(Done "a" True)", R"(Done "a" False)", R"(Fail "a" [] "endOfInput")"},
        {"", T::Complete, {}, R"(Done "" False)", R"(Done "" True)", R"(Done "" ())"},
        {"", T::Incomplete, "", R"(Done "" False)", R"(Done "" True)", R"(Done "" ())"},
        {"", T::Incomplete, "bc", R"(Done "bc" True)", R"(Done "bc" False)", R"(Fail "bc" [] "endOfInput")"},
    };
    for (const Case& c : cases) {
        auto go = [&](auto p) {
            auto r = runWith(p, bs(c.input), c.more);
            EXPECT_EQ(r.isPartial(), c.piece.has_value()) << c.input;
            if (r.isPartial()) r = feedAll(r, {bs(*c.piece)});
            return render(r);
        };
        EXPECT_EQ(go(I::wantInput<BS>()), c.want);
        EXPECT_EQ(go(I::atEnd<BS>()), c.atEnd);
        EXPECT_EQ(go(I::endOfInput<BS>()), c.endOfInput);
    }
    // The piece that made endOfInput fail is seen by the next alternative.
    auto p = T::altP(T::thenP(I::endOfInput<BS>(), T::pureP<Word8, BS>('!')), anyByte());
    EXPECT_EQ(render(feedAll(run(p, bs("")), {bs("q")})), R"(Done "" 113)");
}

TEST(Demand, SatisfyElem) {
    auto letter = I::satisfyElem<Txt>([](Char c) { return c != U'x'; });
    EXPECT_EQ(render(run(letter, tx("\xC3\xA9z"))), R"(Done "z" '\233')");
    EXPECT_EQ(render(run(letter, tx("xz"))), R"(Fail "xz" [] "satisfyElem")");
    EXPECT_EQ(render(runWith(letter, tx(""), T::Complete)), R"(Fail "" [] "not enough input")");
    auto r = run(letter, tx(""));
    ASSERT_TRUE(r.isPartial());
    EXPECT_EQ(render(feedAll(r, {tx("\xE2\x82\xAC!")})), R"(Done "!" '\8364')");
    EXPECT_EQ(render(feedAll(r, {tx("")})), R"(Fail "" [] "not enough input")");
    EXPECT_EQ(render(run(anyByte(), bs("\xE9!"))), R"(Done "!" 233)");
}

TEST(Demand, PromptAndCompare) {
    auto b = T::ChunkInstance<BS>::buffer(bs("ab"));
    auto o = I::prompt<BS>(
        b, T::Pos{1}, T::Complete,
        [](const T::Buffer<BS>& t, T::Pos p, T::More m) {
            return T::Out<BS>(T::Fail<BS>{t.dropUnits(p.fromPos), {}, m == T::Complete ? U"C" : U"I"});
        },
        [](const T::Buffer<BS>& t, T::Pos p, T::More m) {
            return T::Out<BS>(T::Fail<BS>{t.dropUnits(p.fromPos), {}, m == T::Complete ? U"sC" : U"sI"});
        });
    auto r = T::retype<Int>(o);
    ASSERT_TRUE(r.isPartial());
    EXPECT_EQ(render(feedAll(r, {bs("")})), R"(Fail "b" [] "C")");
    EXPECT_EQ(render(feedAll(r, {bs("c")})), R"(Fail "bc" [] "sI")");

    T::IResult<BS, Int> d1 = T::Done<BS, Int>{bs("a"), 1}, d2 = T::Done<BS, Int>{bs("a"), 2};
    T::IResult<BS, Int> f1 = T::Fail<BS>{bs("a"), {U"c"}, U"m"};
    EXPECT_EQ(I::compareResults(d1, d1), std::optional<bool>(true));
    EXPECT_EQ(I::compareResults(d1, d2), std::optional<bool>(false));
    EXPECT_EQ(I::compareResults(d1, f1), std::optional<bool>(false));
    EXPECT_EQ(I::compareResults(f1, f1), std::optional<bool>(true));
    EXPECT_EQ(I::compareResults(r, r), std::nullopt);
    EXPECT_EQ(I::concatReverse(std::vector<String>{U"a", U"b", U"c"}), U"cba");
    EXPECT_EQ(I::concatReverse(std::vector<String>{}), U"");
}

// Both chunk types and a plain string: nothing, one piece (handed back as it is, sharing its
// bytes), and several pieces joined last first, empty ones among them.
template <class M>
void concatReverseAt(M (*mk)(const std::string&), std::string (*out)(const M&)) {
    struct Case {
        std::vector<std::string> pieces;
        std::string joined;
    } cases[] = {
        {{}, ""}, {{"abc"}, "abc"}, {{"ab", "c"}, "cab"}, {{"a", "", "bc", "d"}, "dbca"}, {{"", ""}, ""}, {{"", "x"}, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pieces));
        std::vector<M> xs;
        for (const std::string& s : c.pieces) xs.push_back(mk(s));
        EXPECT_EQ(out(I::concatReverse(xs)), c.joined);
    }
}

TEST(Internal, ConcatReverseAtEveryInputType) {
    concatReverseAt<BS>(+[](const std::string& s) { return bs(s); }, +[](const BS& b) { return b.toStdString(); });
    concatReverseAt<Txt>(+[](const std::string& s) { return tx(s); },
                         +[](const Txt& t) { return u8(qz::Data::Text::toList(t)); });
    concatReverseAt<String>(+[](const std::string& s) { return fromUtf8(s); }, +[](const String& s) { return u8(s); });

    BS one = bs("shared");
    EXPECT_EQ(I::concatReverse(std::vector<BS>{one}).data(), one.data());
    // The unit of the strict byte string's monoid is empty, and its append is concatenation.
    EXPECT_TRUE(qz::mempty<BS>().empty());
    EXPECT_EQ(qz::mappend(bs("ab"), bs("cd")), bs("abcd"));
    EXPECT_EQ(qz::mconcat(std::vector<BS>{bs("a"), bs(""), bs("bc")}), bs("abc"));
    // Its semigroup comes with it.
    EXPECT_EQ(qz::append(bs("x"), bs("y")), bs("xy"));
    EXPECT_EQ(qz::stimes(3, bs("ab")), bs("ababab"));
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<BS>{bs("p"), {bs("q"), bs("r")}}), bs("pqr"));
}

} // namespace core_test_cpp
