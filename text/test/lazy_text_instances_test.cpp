// Monadic spans of lazy text and its class instances.
#include "../../binary/test/helpers.hpp"
#include "lazy_text_util.hpp"

#include "Language/Lomen/Zyntax/Syntax.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Utf8.hpp"

#include <string>

namespace lazy_text_instances_test_cpp {

// A writer monad that knows no shortcut: every bind nests, as for any monad. Outside the
// unnamed namespace: the class tables' check of a monad tag declares a function of it.
struct LogM {
    // A result paired with its log. The log comes second, so the tests below can take spans apart
    // as `auto [e, elog]`.
    template <class A>
    using apply = std::pair<A, std::u32string>;
    // Starts with an empty log, so a span that tests no character must report U"" exactly.
    template <class A>
    static std::pair<std::decay_t<A>, std::u32string> pure(A&& x) {
        return {std::forward<A>(x), {}};
    }
    // Runs k on the value, then puts m's log in front of the log k returned. The final string
    // therefore lists effects in the order they ran: 'a' logged by m and "bc" by the continuation
    // give "abc". Only m.first is moved from, which leaves m.second intact for the join.
    template <class A, class K>
    static auto bind(std::pair<A, std::u32string> m, K&& k) {
        auto r = k(std::move(m.first));
        r.second = m.second + r.second;
        return r;
    }
};

namespace {

using namespace lazy_text_test;
namespace DD = qz::Data::Data_;
namespace BC = qz::Data::Binary::Class;
namespace G = qz::Data::Binary::Get;
using binary_test::Bytes;
using binary_test::cat;
using binary_test::count;

// A predicate that records the characters it sees.
auto logging(Char stop) {
    // The character goes into the log whether or not it matches, so the one that ends a span is
    // logged as well. With stop 'x', testing 'd' gives (true, "d") and testing 'x' gives (false,
    // "x").
    return
        [stop](Char c) { return std::pair<bool, std::u32string>(c != stop, std::u32string(1, c)); };
}

// Supplies the string field for gunfold.
struct Supply {
    // cf is the constructor still waiting for its field. The type_identity tag carries the field's
    // type, because there is no existing value to deduce it from.
    template <class B, class R>
    R operator()(std::type_identity<B>, std::function<R(B)> cf) const {
        // if constexpr keeps cf(U"built") from being compiled for other field types, which get a
        // default value instead.
        if constexpr (std::is_same_v<B, std::u32string>)
            return cf(U"built");
        else
            return cf(B{});
    }
};

// The identity wrapper: apply<A> is A itself, so gunfold hands back a bare text that can be
// unpacked directly.
struct Plain {
    template <class A>
    using apply = A;
};

TEST(LazyTextSpans, SpanM) {
    // With no characters the predicate is not called, which the empty log confirms.
    auto [e, elog] = L::spanM<LogM>(logging(U'x'), Text());
    EXPECT_TRUE(e.first.isEmpty() && e.second.isEmpty());
    EXPECT_EQ(elog, U"");

    // When every character passes, the chunk boundaries survive in the first half and the second
    // half is empty.
    auto [all, alog] = L::spanM<LogM>(logging(U'x'), chunks({"ab", "c"}));
    EXPECT_EQ(chunkBytes(all.first), (std::vector<std::string>{"ab", "c"}));
    EXPECT_TRUE(all.second.isEmpty());
    EXPECT_EQ(alog, U"abc");

    // Demanding what follows the last chunk throws here, so the span has to stop at 'x' without
    // looking further. The chunk "dxe" is cut into "d" and "xe".
    auto [mid, mlog] = L::spanM<LogM>(logging(U'x'), chunks({"ab", "c", "dxe"}, failing()));
    EXPECT_EQ(chunkBytes(mid.first), (std::vector<std::string>{"ab", "c", "d"}));
    // Looks at the first chunk only: walking the whole second half would demand the failing tail.
    EXPECT_EQ(mid.second.chunk().view(), "xe");
    // 'x' is logged because it had to be tested; 'e' after it is not.
    EXPECT_EQ(mlog, U"abcdx");

    // The monads with shortcuts give the same splits.
    auto pred = [](Char c) { return std::optional<bool>(c != U'x'); };
    // The stop character opens the second chunk, so the cut falls on a chunk boundary and must not
    // leave an empty chunk after "ab".
    auto m = L::spanM<qz::MaybeM>(pred, chunks({"ab", "xc"}, failing()));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(chunkBytes(m->first), (std::vector<std::string>{"ab"}));
    EXPECT_EQ(m->second.chunk().view(), "xc");
    // A predicate that yields nothing makes the whole span yield nothing, rather than ending it as
    // false would.
    EXPECT_FALSE(L::spanM<qz::MaybeM>([](Char) { return std::optional<bool>(); }, chunks({"a"}))
                     .has_value());
    Text whole = chunks({"ab"});
    // When everything matches, the very same node must come back, not an equal copy.
    EXPECT_TRUE(L::spanM<qz::MaybeM>(pred, whole)->first.sameNode(whole));

    std::u32string seen;
    auto io = L::spanM<qz::IOm>(
        [&seen](Char c) {
            return qz::IO<bool>([&seen, c] {
                seen.push_back(c);
                return c != U'c';
            });
        },
        chunks({"ab", "cd"}));
    // Building the action must not run the predicate's effects; they happen when io() is called.
    EXPECT_TRUE(seen.empty());
    auto r = io();
    // 'c' ends the span after being tested, so 'd' is not visited.
    EXPECT_EQ(seen, U"abc");
    EXPECT_EQ(chunkBytes(r.first), (std::vector<std::string>{"ab"}));
    EXPECT_EQ(chunkBytes(r.second), (std::vector<std::string>{"cd"}));
}

TEST(LazyTextSpans, SpanEndM) {
    // spanEndM tests characters from the end backwards. Its second half is the longest suffix that
    // passes, and its first half is everything before that.
    auto [e, elog] = L::spanEndM<LogM>(logging(U'x'), Text());
    EXPECT_TRUE(e.first.isEmpty() && e.second.isEmpty());
    EXPECT_EQ(elog, U"");

    auto [all, alog] = L::spanEndM<LogM>(logging(U'x'), chunks({"ab", "c"}));
    EXPECT_TRUE(all.first.isEmpty());
    EXPECT_EQ(chunkBytes(all.second), (std::vector<std::string>{"ab", "c"}));
    // The reversed log shows the direction of the walk, both within a chunk and from one chunk to
    // the one before it.
    EXPECT_EQ(alog, U"cba");

    // The last character fails at once, so the suffix is empty and a single test is logged.
    auto [last, llog] = L::spanEndM<LogM>(logging(U'x'), chunks({"ab", "cx"}));
    EXPECT_EQ(chunkBytes(last.first), (std::vector<std::string>{"ab", "cx"}));
    EXPECT_TRUE(last.second.isEmpty());
    EXPECT_EQ(llog, U"x");

    auto isCD = [](Char c) { return std::optional<bool>(c == U'c' || c == U'd'); };
    // 'd' and 'c' pass and 'b' fails, so the cut lies between the chunks and neither of them is
    // split.
    auto whole = L::spanEndM<qz::MaybeM>(isCD, chunks({"ab", "cd"}));
    EXPECT_EQ(chunkBytes(whole->first), (std::vector<std::string>{"ab"}));
    EXPECT_EQ(chunkBytes(whole->second), (std::vector<std::string>{"cd"}));

    // The cut falls inside the last chunk: 'd' passes, 'c' fails and stays in the first half, so
    // "cd" becomes "c" and "d".
    auto [cut, clog] = L::spanEndM<LogM>(logging(U'c'), chunks({"ab", "cd"}));
    EXPECT_EQ(chunkBytes(cut.first), (std::vector<std::string>{"ab", "c"}));
    EXPECT_EQ(chunkBytes(cut.second), (std::vector<std::string>{"d"}));
    EXPECT_EQ(clog, U"dc");

    // The last chunk is one character of four bytes. The backward walk has to step over it as a
    // unit before it reaches 'b' in the previous chunk.
    auto [edge, _] = L::spanEndM<LogM>(logging(U'b'), chunks({"ab", "\xF0\x9F\x98\x80"}));
    EXPECT_EQ(chunkBytes(edge.first), (std::vector<std::string>{"ab"}));
    EXPECT_EQ(chunkBytes(edge.second), (std::vector<std::string>{"\xF0\x9F\x98\x80"}));

    std::u32string seen;
    auto io = L::spanEndM<qz::IOm>(
        [&seen](Char c) {
            return qz::IO<bool>([&seen, c] {
                seen.push_back(c);
                return c == U'd';
            });
        },
        chunks({"ab", "cd"}));
    auto r = io();
    // 'd' passes and 'c' stops the walk, so the effects run from the end and "ab" is not touched.
    EXPECT_EQ(seen, U"dc");
    EXPECT_EQ(chunkBytes(r.first), (std::vector<std::string>{"ab", "c"}));
    EXPECT_EQ(chunkBytes(r.second), (std::vector<std::string>{"d"}));
    // A long chain of chunks is walked from the end in constant stack.
    auto lots = L::spanEndM<qz::MaybeM>([](Char) { return std::optional<bool>(true); },
                                        repeatedChunks(300000, "a"));
    EXPECT_TRUE(lots->first.isEmpty());
}

TEST(LazyTextInstances, EqualitySemigroupMonoid) {
    // Equality is about the characters, not about where the chunks break.
    EXPECT_TRUE(chunks({"ab", "c"}) == chunks({"a", "bc"}));
    EXPECT_TRUE(Text() != chunks({"a"}));
    EXPECT_FALSE(chunks({"ab"}) != chunks({"a", "b"}));

    Text t = chunks({"ab", "c"});
    // A single element needs no joining, so its node is returned as it is.
    EXPECT_TRUE(L::sconcat({t}).sameNode(t));
    // Joining keeps each operand's chunks instead of merging them, and the same text may appear
    // more than once.
    EXPECT_EQ(chunkBytes(L::sconcat({t, chunks({"d"}), t})),
              (std::vector<std::string>{"ab", "c", "d", "ab", "c"}));
    EXPECT_TRUE(L::mempty().isEmpty());
    EXPECT_EQ(utf8(L::mconcat(std::vector<Text>{t, t})), "abcabc");

    EXPECT_TRUE(L::stimes(1, t).sameNode(t));
    EXPECT_EQ(chunkBytes(L::stimes(2, t)), (std::vector<std::string>{"ab", "c", "ab", "c"}));
    EXPECT_EQ(chunkSizes(L::stimes(3, t)), (std::vector<Int>{2, 1, 2, 1, 2, 1}));
    EXPECT_EQ(utf8(L::stimes(7, chunks({"x"}))), "xxxxxxx");
    // Zero is refused along with negative counts. The lambda discards the result, so the error
    // must be raised by the call itself and not when the text is consumed.
    for (int n : {0, -3})
        EXPECT_EQ(errorOf([&] { L::stimes(n, t); }), "stimes: positive multiplier expected");
    // A count far beyond the machine range, consumed lazily.
    using Integer = qz::Orvik::Num::Integer::Integer;
    // The count does not fit in 64 bits, so it is passed as an Integer read from decimal digits.
    // Building all the copies up front could not finish; take(5) needs only two and a half of
    // them.
    Text huge =
        L::stimes(Integer(std::string_view("1000000000000000000000000000000")), chunks({"ab"}));
    EXPECT_EQ(utf8(L::take(5, huge)), "ababa");
}

TEST(LazyTextInstances, DeepEvaluationAndRendering) {
    // Full evaluation walks to the end of the chunk chain and so must hit the failing tail.
    EXPECT_THROW(qz::Control::Vesk::rnf(chunks({"a"}, failing())), RestDemanded);
    qz::Control::Vesk::rnf(chunks({"a", "b"}));

    // The quote and the newline are escaped, and the boundary between the two chunks leaves no
    // trace in the output.
    EXPECT_EQ(qz::show(chunks({"a\"", "\n"})), U"\"a\\\"\\n\"");
    // The character shown as \233 is followed by the digit 1, so \& is put between them; without
    // it \2331 would read as one number. The C++ literal is split for a similar reason: a hex
    // escape would take the 1 as a further digit.
    EXPECT_EQ(qz::show(chunks({"\xC3\xA9"
                               "1"})),
              U"\"\\233\\&1\"");
    qz::String out;
    // showsPrec appends to out. Even at precedence 11 a string literal gets no parentheses.
    qz::showsPrec(11, chunks({"x"}), out);
    out += U"s";
    EXPECT_EQ(out, U"\"x\"s");
    EXPECT_EQ(qz::show(std::vector<Text>{}), U"[]");
    EXPECT_EQ(qz::show(std::vector<Text>{chunks({"a"}), Text()}), U"[\"a\",\"\"]");

    namespace P = qz::Text::Printf;
    // Precision and width count characters, not bytes or chunks. "%.2s" keeps two of three
    // characters, and "%-3s" adds two spaces to the accented letter although it takes two bytes.
    EXPECT_EQ(P::printf("%.2s|%5s|%-3s|", chunks({"ab", "c"}), chunks({"x"}), chunks({"\xC3\xA9"})),
              "ab|    x|\xC3\xA9  |");
    EXPECT_EQ(errorOf([] { P::printf("%d", chunks({"a"})); }), "printf: bad formatting char 'd'");
}

TEST(LazyTextInstances, LiteralsAndReading) {
    std::u32string s(20000, U'q');
    EXPECT_EQ(chunkSizes(L::fromList(s)), chunkSizes(L::pack(s)));
    // 16365 + 3635 = 20000: the first chunk is filled and the second takes the remainder.
    EXPECT_EQ(chunkSizes(qz::Data::String_::fromString<Text>(s)), (std::vector<Int>{16365, 3635}));
    // The length given is only a hint: all six characters arrive although 3 was announced.
    EXPECT_EQ(utf8(L::fromListN(3, U"abcdef")), "abcdef");
    EXPECT_EQ(L::toList(chunks({"a", "b"})), U"ab");
    // The list-literal table: pack's chunking, the count ignored, unpack back.
    using LT = qz::IsListInstance<Text>;
    static_assert(qz::IsList<Text>);
    // The list tables work on vectors of characters, not on u32string, so the same data is copied
    // into one.
    const std::vector<Char> cs(s.begin(), s.end());
    EXPECT_EQ(chunkSizes(LT::fromList(cs)), (std::vector<Int>{16365, 3635}));
    EXPECT_EQ(chunkSizes(LT::fromListN(1, cs)), (std::vector<Int>{16365, 3635}));
    EXPECT_EQ(LT::toList(chunks({"a", "\xC3\xA9"})), (std::vector<Char>{U'a', U'\u00e9'}));
    // A surrogate is not a valid character in a text, so it is replaced by U+FFFD, whose UTF-8
    // form is EF BF BD.
    EXPECT_EQ(utf8(LT::fromList({U'x', Char(0xD800)})), "x\xEF\xBF\xBD");
    using ST = qz::IsListInstance<qz::Data::Text::Text>;
    static_assert(qz::IsList<qz::Data::Text::Text>);
    EXPECT_EQ(qz::Data::Text::toList(ST::fromList({U'a', Char(0xDFFF), U'b'})), U"a\uFFFDb");
    // A count that is too large is ignored just like one that is too small.
    EXPECT_EQ(qz::Data::Text::toList(ST::fromListN(99, {U'z'})), U"z");
    EXPECT_EQ(ST::toList(qz::Data::Text::pack(U"h\u20ac")), (std::vector<Char>{U'h', U'\u20ac'}));
    EXPECT_TRUE(ST::toList(qz::Data::Text::Text()).empty());

    // Leading space is skipped, the escape inside the quotes becomes a real newline, and the
    // unread remainder is returned with its own leading space.
    auto r = L::readsPrec(0, U" \"a\\nb\" rest");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(utf8(r[0].first), "a\nb");
    EXPECT_EQ(r[0].second, U" rest");
    // Failing to parse is reported as an empty list of results, not as an error.
    EXPECT_TRUE(L::readsPrec(0, U"abc").empty());
    EXPECT_EQ(utf8(qz::read<Text>(U"\"x\"")), "x");

    // The parser slots: readsPrec at the parser's precedence, the list reader at any.
    namespace RPr = qz::Text::ParserCombinators::ReadPrec;
    using RI = qz::ReadInstance<Text>;
    // Parentheses around the literal are accepted and consumed along with it.
    auto one = RPr::readPrec_to_S(RI::readPrec(), 0, U"(\"ab\") x");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(utf8(one[0].first), "ab");
    EXPECT_EQ(one[0].second, U" x");
    // A string literal is atomic, so it reads at precedence 11 without parentheses.
    EXPECT_EQ(RPr::readPrec_to_S(RI::readPrec(), 11, U"\"ab\"").size(), 1u);
    EXPECT_TRUE(RPr::readPrec_to_S(RI::readPrec(), 0, U"ab").empty());
    for (qz::Int p : {0, 11}) {
        auto many = RPr::readPrec_to_S(RI::readListPrec(), p, U"[\"a\",\"\\233\"] .");
        ASSERT_EQ(many.size(), 1u) << p;
        ASSERT_EQ(many[0].first.size(), 2u);
        EXPECT_EQ(utf8(many[0].first[1]), "\xC3\xA9");
        EXPECT_EQ(many[0].second, U" .");
    }
}

TEST(LazyTextInstances, Binary) {
    // A text and its encoding: the number of UTF-8 bytes, then the bytes. One accented letter thus
    // has a count of 2, and "ab","c" encodes exactly like "abc".
    struct Case {
        Text t;
        Bytes bytes;
    };
    const Case cases[] = {
        {Text(), count(0)},
        {chunks({"ab", "c"}), cat({count(3), {0x61, 0x62, 0x63}})},
        {chunks({"abc"}), cat({count(3), {0x61, 0x62, 0x63}})},
        {chunks({"\xC3\xA9"}), cat({count(2), {0xC3, 0xA9}})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(binary_test::enc(c.t), c.bytes);
        // The extra byte 07 must be left over, which shows that the decoder takes no more than the
        // counted bytes.
        auto o = binary_test::decodeAllWays(BC::get<Text>(), cat({c.bytes, {0x07}}), {1, 2, 4096});
        ASSERT_TRUE(o.ok) << o.message;
        EXPECT_TRUE(*o.value == c.t);
        EXPECT_EQ(o.offset, static_cast<Int64>(c.bytes.size()));
        EXPECT_EQ(o.rest, Bytes({0x07}));
    }
    // A list is its length followed by the elements back to back; the empty text contributes only
    // its zero count.
    EXPECT_EQ(binary_test::run(BC::putList(std::vector<Text>{chunks({"a"}), Text()})),
              cat({count(2), count(1), {0x61}, count(0)}));
    // A long text round-trips, whatever its chunking.
    Text big = L::pack(std::u32string(50000, U'\u00e9'));
    auto o = binary_test::decodeAllWays(BC::get<Text>(), binary_test::enc(big), {7, 4096, 65536});
    ASSERT_TRUE(o.ok);
    // 50000 characters of two bytes make 100000 bytes. Comparing with == leaves the decoded text
    // free to be chunked differently from the original.
    EXPECT_TRUE(*o.value == big);
}

TEST(LazyTextInstances, BinaryFailures) {
    // The counted bytes, which are not valid UTF-8, and the two hex digits expected in the error
    // message.
    struct Case {
        Bytes bytes;
        const char* byte;
    };
    // The first byte can never begin a character, and the last case has a continuation byte with
    // nothing before it. ED A0 80 would spell a surrogate, which UTF-8 forbids, so its lead byte
    // is named.
    const Case cases[] = {
        {{0xFF}, "ff"},
        {{0xC3}, "c3"},
        {{0x61, 0xE2, 0x82}, "82"}, // cut off by the end: its last byte is named
        {{0xF0, 0x9F, 0x98}, "98"},
        {{0xED, 0xA0, 0x80}, "ed"},
        {{0x61, 0x80}, "80"},
    };
    for (const Case& c : cases) {
        const Int64 n = static_cast<Int64>(c.bytes.size());
        auto o = binary_test::decodeAllWays(BC::get<Text>(), cat({count(n), c.bytes, {0x01}}),
                                            {1, 2, 4096});
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, std::string("Cannot decode byte '\\x") + c.byte +
                                 "': Data.Text.Internal.Encoding: Invalid UTF-8 stream");
        // The failure is reported after all the counted bytes, not at the bad one: 61 E2 82 gives
        // 8 + 3 = 11, where 8 is the size of the count. The byte 01 is still unread.
        EXPECT_EQ(o.offset, 8 + n);
        EXPECT_EQ(o.rest, Bytes({0x01}));
    }
    // A count beyond the input fails as the byte reader does, without allocating the count.
    for (Int64 n : {Int64(5), Int64(1) << 62}) {
        auto o =
            binary_test::decodeAllWays(BC::get<Text>(), cat({count(n), {0x61, 0x62}}), {1, 4096});
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, "not enough bytes");
    }
}

// The bytes are decoded in the pieces they arrived in, so a sequence that a piece leaves open
// is judged as the lazy decoder judges it: its last byte so far is named when a later piece
// breaks it off or the input ends, its first byte when it is broken off inside one piece.
TEST(LazyTextInstances, BinaryFailureAcrossPieces) {
    struct Case {
        std::vector<Bytes> payload; // the pieces of the counted bytes
        const char* byte;
    };
    // In E2 | 82 41 only E2 was open when the second piece came, so e2 is named; in E2 82 | 41 it
    // is 82. In 61 | E2 82 41 the sequence starts and breaks within one piece, so its first byte
    // e2 is named. In E2 82 | AC FF the character is completed and FF fails by itself.
    const Case cases[] = {
        {{{0xE2, 0x82}, {0x41}}, "82"},
        {{{0xE2}, {0x82, 0x41}}, "e2"},
        {{{0xF0}, {0x9F}, {0x41}}, "9f"},
        {{{0xF0, 0x9F}, {0x98, 0x41}}, "9f"},
        {{{0xE2}, {0x82}}, "82"},
        {{{0xF0, 0x9F}, {0x98}}, "98"},
        {{{0x61}, {0xE2, 0x82, 0x41}}, "e2"},
        {{{0x61}, {0x80}}, "80"},
        {{{0xE2, 0x82}, {0xAC, 0xFF}}, "ff"},
        {{{0xED}, {0xA0, 0x80}}, "ed"},
    };
    for (const Case& c : cases) {
        Int64 n = 0;
        // The count covers all the pieces together, so it has to be summed before the first one
        // can be prefixed with it.
        for (const Bytes& p : c.payload) n += static_cast<Int64>(p.size());
        // The count travels with the first piece; the byte after the text comes on its own.
        std::vector<Bytes> input = c.payload;
        // Count and first piece are joined into one, which keeps the cuts between payload bytes
        // exactly where the case puts them.
        input.front() = cat({count(n), input.front()});
        input.push_back({0x01});
        const std::string expected = std::string("Cannot decode byte '\\x") + c.byte +
                                     "': Data.Text.Internal.Encoding: Invalid UTF-8 stream";

        auto whole = G::runGetOrFail(BC::get<Text>(), binary_test::lazyChunks(input));
        ASSERT_TRUE(whole.isLeft()) << c.byte;
        // A failure is a tuple of remaining input, offset and message, in that order.
        EXPECT_EQ(std::get<2>(whole.left()), expected);
        EXPECT_EQ(std::get<1>(whole.left()), 8 + n);
        EXPECT_EQ(binary_test::toBytes(std::get<0>(whole.left())), Bytes({0x01}));

        // The same pieces go in one at a time and must give the same message and offset as the
        // lazy run above.
        G::Decoder<Text> d = G::runGetIncremental(BC::get<Text>());
        // Pieces are pushed only while the decoder still asks for input; once it has finished, the
        // remaining ones are skipped.
        for (const Bytes& p : input)
            if (d.isPartial()) d = G::pushChunk(d, binary_test::bs(p));
        ASSERT_TRUE(d.isFail()) << c.byte;
        EXPECT_EQ(d.fail().message, expected);
        EXPECT_EQ(d.fail().offset, 8 + n);
    }
    // Decoded text is chunked as the lazy decoder chunks it: a character goes with the piece
    // that ends it.
    auto ok = G::runGetOrFail(BC::get<Text>(),
                              binary_test::lazyChunks({cat({count(5), {0x61, 0xE2}}), {0x82, 0xAC}, {0x62}}));
    ASSERT_TRUE(ok.isRight());
    // The piece 61 E2 yields only "a". E2 is held back until 82 AC completes the character, which
    // then forms the second chunk.
    EXPECT_EQ(chunkBytes(std::get<2>(ok.right())), (std::vector<std::string>{"a", "\xE2\x82\xAC", "b"}));
}

TEST(LazyTextInstances, GenericDescription) {
    EXPECT_EQ(DD::dataTypeName(L::textDataType()), U"Data.Text.Lazy.Text");
    EXPECT_EQ(DD::showConstr(L::packConstr()), U"pack");
    // Constructor indexes start at 1.
    EXPECT_EQ(DD::constrIndex(L::packConstr()), 1);
    EXPECT_TRUE(DD::constrFields(L::packConstr()).empty());
    EXPECT_EQ(DD::constrFixity(L::packConstr()), DD::Fixity::Prefix);
    EXPECT_EQ(DD::dataTypeConstrs(L::textDataType()).size(), 1u);
    // The generic view has the single constructor pack, so even an empty text reports it.
    EXPECT_TRUE(DD::toConstr(Text()) == L::packConstr());
    EXPECT_EQ(qz::Data::Typeable::showTypeRep(qz::Data::Typeable::someTypeRep<Text>()), U"Text");

    Text t = chunks({"ab", "c"});
    // Generic functions are applied to fields of whatever type, so this one must compile for all
    // of them and leaves anything but a string unchanged.
    auto rev = [](const auto& d) {
        using D = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<D, std::u32string>)
            return D(d.rbegin(), d.rend());
        else
            return d;
    };
    // The characters form one field across all chunks. Reversing chunk by chunk would have given
    // "bac" instead of "cba".
    EXPECT_EQ(utf8(DD::gmapT(rev, t)), "cba");
    EXPECT_TRUE(DD::gmapT([](const auto&) { return std::u32string(); }, t).isEmpty());
    // The changed field is packed again, which turns the lone surrogate into U+FFFD.
    EXPECT_EQ(L::unpack(DD::gmapT([](const auto&) { return std::u32string(1, Char(0xD800)); }, t)),
              U"\uFFFD");
    auto size = [](const auto& d) { return Int(d.size()); };
    // An empty text still has its one field, so the result is a list holding 0 and not an empty
    // list.
    EXPECT_EQ(DD::gmapQ<Int>(size, Text()), (std::vector<Int>{0}));
    EXPECT_EQ(DD::gmapQi<Int>(0, size, t), 3);
    // Index 0 is the only field; one past it and a negative index fail with the same message.
    EXPECT_EQ(errorOf([&] { DD::gmapQi<Int>(1, size, t); }), "Maybe.fromJust: Nothing");
    EXPECT_EQ(errorOf([&] { DD::gmapQi<Int>(-1, size, t); }), "Maybe.fromJust: Nothing");

    // Fails on an empty string, which gives the monadic maps both a success and a failure to pass
    // on.
    auto dropFirst = [](const auto& d) {
        using D = std::decay_t<decltype(d)>;
        if (d.empty()) return std::optional<D>();
        return std::optional<D>(D(d.begin() + 1, d.end()));
    };
    // With a single field, changing all fields, at least one, or exactly one amounts to the same
    // thing, so the three maps agree.
    EXPECT_EQ(utf8(*DD::gmapM<qz::MaybeM>(dropFirst, t)), "bc");
    EXPECT_EQ(utf8(*DD::gmapMp<qz::MaybeM>(dropFirst, t)), "bc");
    EXPECT_EQ(utf8(*DD::gmapMo<qz::MaybeM>(dropFirst, t)), "bc");
    EXPECT_FALSE(DD::gmapMp<qz::MaybeM>(dropFirst, Text()).has_value());

    // Lifts the bare constructor function into Plain, where no wrapping is needed.
    auto id = [](auto g) { return g; };
    EXPECT_EQ(utf8(DD::gunfold<Plain, Text>(Supply{}, id, L::packConstr())), "built");
    // The first constructor of any algebraic type is taken as pack.
    EXPECT_EQ(utf8(DD::gunfold<Plain, Text>(Supply{}, id, DD::nilConstr())), "built");
    // Cons is the second constructor of its type and has no counterpart here, so it is refused.
    EXPECT_EQ(errorOf([&] { DD::gunfold<Plain, Text>(Supply{}, id, DD::consConstr()); }),
              "Data.Text.Lazy.Text.gunfold");
}

namespace S = qz::Language::Lomen::Zyntax::Syntax;
// The byte literal of a lifted non-empty strict text.
const S::Bytes& embedded(const S::Exp& e) {
    // The tree is (unpack bytes) length, so the literal is the argument of the inner application.
    // std::get throws on any other shape, which is why the text must not be empty. The returned
    // reference points into e's tree, so e has to outlive it.
    const S::AppE& outer = std::get<S::AppE>(e.node().v);
    const S::AppE& inner = std::get<S::AppE>(outer.fun.node().v);
    return std::get<S::BytesPrimL>(std::get<S::LitE>(inner.arg.node().v).lit).value;
}
// Checks that e rebuilds a strict text of exactly these UTF-8 bytes. Byte literals compare by
// the buffer they point at, so the expected tree is built over e's own buffer once its
// contents are checked.
void expectStrictTree(const S::Exp& e, std::string_view utf8Bytes) {
    // An empty text is lifted to the name `empty` with no literal inside, so this case must return
    // before embedded is called.
    if (utf8Bytes.empty()) {
        EXPECT_EQ(e, S::Exp(S::VarE{S::mkNameG_v(U"text", U"Data.Text.Internal", U"empty")}));
        return;
    }
    const S::Bytes& b = embedded(e);
    // Stops here on a null buffer, since the next line dereferences it.
    ASSERT_TRUE(b.bytesPtr);
    EXPECT_EQ(std::string(b.bytesPtr->begin(), b.bytesPtr->end()), utf8Bytes);
    EXPECT_EQ(b.bytesOffset, 0u);
    EXPECT_EQ(b.bytesSize, utf8Bytes.size());
    const qz::Word n = utf8Bytes.size();
    // Reuses b, so both trees point at the same buffer and can compare equal. The length is in
    // bytes: "ab" and an accented letter give 4.
    EXPECT_EQ(e, S::Exp(S::AppE{
                     S::Exp(S::AppE{S::Exp(S::VarE{S::mkNameG_v(U"text", U"Data.Text", U"unpackCStringLen#")}),
                                    S::Exp(S::LitE{S::BytesPrimL{b}})}),
                     S::Exp(S::AppE{S::Exp(S::ConE{S::mkNameG_d(U"orvik-prim", U"Orvik.Types", U"I#")}),
                                    S::Exp(S::LitE{S::IntPrimL{qz::Orvik::Num::Integer::Integer(qz::Int(n))}})})}));
}
// fromStrict applied to a lifted strict text.
const S::Exp& fromStrictArgument(const S::Exp& e) {
    // The reference returned points into e. A temporary passed in lives to the end of the full
    // expression, so the nested calls below may use it there but must not keep it.
    const S::AppE& a = std::get<S::AppE>(e.node().v);
    EXPECT_EQ(a.fun, S::Exp(S::VarE{S::mkNameG_v(U"text", U"Data.Text.Lazy", U"fromStrict")}));
    return a.arg;
}

TEST(LazyTextInstances, Lift) {
    // fromStrict of the lifted strict text of all the chunks.
    expectStrictTree(fromStrictArgument(S::runQ(S::lift(chunks({"ab", "\xc3\xa9"})))), "ab\xc3\xa9");
    expectStrictTree(fromStrictArgument(S::runQ(S::lift(Text()))), "");
    // The typed form wraps an ordinary expression, and unType exposes it for the same check.
    S::Exp typed = S::runQ(S::liftTyped(chunks({"x"}))).unType;
    expectStrictTree(fromStrictArgument(typed), "x");
}

TEST(StrictTextInstances, LiftEmbedsTheBytesOfTheSlice) {
    namespace T = qz::Data::Text;
    // A slice of a larger array embeds only its own bytes, in a buffer of their exact size.
    T::Text whole = T::pack(U"xh\u00e9llo\u20ac");
    // Dropping 'x' leaves a slice that does not begin at the start of the text's bytes.
    T::Text slice = T::drop(1, whole);
    S::Exp e = S::runQ(S::lift(slice));
    expectStrictTree(e, "h\xc3\xa9llo\xe2\x82\xac");
    // h takes 1 byte, the accented letter 2, "llo" 3 and the euro sign 3, which makes 9; the
    // dropped 'x' is not among them.
    EXPECT_EQ(embedded(e).bytesPtr->size(), 9u);
    expectStrictTree(S::runQ(S::lift(T::Text())), "");
    // A slice of length zero taken from a non-empty text must also become `empty`, not a literal
    // of no bytes.
    expectStrictTree(S::runQ(S::lift(T::take(0, whole))), "");
    expectStrictTree(S::runQ(S::liftTyped(slice)).unType, "h\xc3\xa9llo\xe2\x82\xac");
}

TEST(StrictTextInstances, GenericDescription) {
    namespace T = qz::Data::Text;
    using ST = T::Text;
    EXPECT_EQ(DD::dataTypeName(T::textDataType()), U"Data.Text.Text");
    EXPECT_EQ(DD::showConstr(T::packConstr()), U"pack");
    EXPECT_EQ(DD::constrIndex(T::packConstr()), 1);
    EXPECT_TRUE(DD::constrFields(T::packConstr()).empty());
    EXPECT_EQ(DD::constrFixity(T::packConstr()), DD::Fixity::Prefix);
    EXPECT_EQ(DD::dataTypeConstrs(T::textDataType()).size(), 1u);
    EXPECT_TRUE(DD::toConstr(ST()) == T::packConstr());
    EXPECT_EQ(DD::dataTypeName(DD::dataTypeOf(ST())), U"Data.Text.Text");
    // The type's shown name is unqualified, so strict and lazy texts both give "Text"; the data
    // type names above tell them apart.
    EXPECT_EQ(qz::Data::Typeable::showTypeRep(qz::Data::Typeable::someTypeRep<ST>()), U"Text");

    ST t = T::pack(U"abc");
    auto rev = [](const auto& d) {
        using D = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<D, std::u32string>)
            return D(d.rbegin(), d.rend());
        else
            return d;
    };
    EXPECT_EQ(T::toList(DD::gmapT(rev, t)), U"cba");
    // The field goes back through pack: a surrogate becomes U+FFFD.
    EXPECT_EQ(T::toList(DD::gmapT([](const auto&) { return std::u32string(1, Char(0xD800)); }, t)), U"\uFFFD");
    auto size = [](const auto& d) { return Int(d.size()); };
    // As with lazy text, the one field is present even when it holds no characters.
    EXPECT_EQ(DD::gmapQ<Int>(size, ST()), (std::vector<Int>{0}));
    EXPECT_EQ(DD::gmapQi<Int>(0, size, t), 3);
    EXPECT_EQ(errorOf([&] { DD::gmapQi<Int>(1, size, t); }), "Maybe.fromJust: Nothing");
    auto dropFirst = [](const auto& d) {
        using D = std::decay_t<decltype(d)>;
        if (d.empty()) return std::optional<D>();
        return std::optional<D>(D(d.begin() + 1, d.end()));
    };
    EXPECT_EQ(T::toList(*DD::gmapM<qz::MaybeM>(dropFirst, t)), U"bc");
    EXPECT_EQ(T::toList(*DD::gmapMp<qz::MaybeM>(dropFirst, t)), U"bc");
    EXPECT_EQ(T::toList(*DD::gmapMo<qz::MaybeM>(dropFirst, t)), U"bc");
    // The only field cannot be changed, so the map that changes one field has nothing to succeed
    // on.
    EXPECT_FALSE(DD::gmapMo<qz::MaybeM>(dropFirst, ST()).has_value());

    auto id = [](auto g) { return g; };
    EXPECT_EQ(T::toList(DD::gunfold<Plain, ST>(Supply{}, id, T::packConstr())), U"built");
    EXPECT_EQ(T::toList(DD::gunfold<Plain, ST>(Supply{}, id, DD::nilConstr())), U"built");
    // The message is the bare word here, while the lazy type puts its qualified name in front.
    EXPECT_EQ(errorOf([&] { DD::gunfold<Plain, ST>(Supply{}, id, DD::consConstr()); }), "gunfold");
}

} // namespace

}  // namespace lazy_text_instances_test_cpp
