// Class instances, combinators, backtracking, resumption and long runs.
#include "util.hpp"

#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <random>

namespace combinator_test_cpp {

using namespace ztest;
namespace C = qz::Data::Zephran::Combinator;
namespace I = qz::Data::Zephran::Internal;

namespace {
using PB = T::Parser<BS, Word8>;
PB takeN(int n) {
    PB p = anyByte();
    for (int i = 1; i < n; ++i) p = T::thenP(p, anyByte());
    return p;
}
} // namespace

TEST(Instances, Messages) {
    EXPECT_EQ(render(run(qz::fail<T::ParserF<BS>, Int>(U""), bs("a"))), R"(Fail "a" [] "Failed reading: ")");
    EXPECT_EQ(render(run(qz::fail<T::ParserF<BS>, Int>(U"bad"), bs("a"))), R"(Fail "a" [] "Failed reading: bad")");
    EXPECT_EQ(render(run(qz::empty<T::ParserF<BS>, Int>(), bs(""))), R"(Fail "" [] "Failed reading: empty")");
    EXPECT_EQ(render(run(qz::mzero<T::ParserF<BS>, Int>(), bs(""))), R"(Fail "" [] "Failed reading: mzero")");
    EXPECT_EQ(render(run(qz::mempty<PB>(), bs(""))), R"(Fail "" [] "Failed reading: mempty")");
    EXPECT_EQ(render(run(T::mconcatP<BS, Word8>({}), bs("a"))), R"(Fail "a" [] "Failed reading: mempty")");
    EXPECT_EQ(render(run(T::mconcatP<BS, Word8>({byteIs('x'), byteIs('y')}), bs("a"))), R"(Fail "a" [] "Failed reading: mempty")");
    EXPECT_EQ(render(run(T::mconcatP<BS, Word8>({byteIs('x'), byteIs('a')}), bs("ab"))), R"(Done "b" 97)");
    EXPECT_EQ(render(run(T::sconcatP<BS, Word8>({byteIs('x')}), bs("a"))), R"(Fail "a" [] "satisfyElem")");
    EXPECT_EQ(render(run(T::stimesP<BS, Word8>(2, byteIs('x')), bs("a"))), R"(Fail "a" [] "satisfyElem")");
    try {
        (void)T::stimesP<BS, Word8>(0, byteIs('x'));
        FAIL();
    } catch (const ErrorCall& e) { EXPECT_EQ(e.message(), "stimes: positive multiplier expected"); }
}

TEST(Instances, Sequencing) {
    auto pair = qz::liftA2([](Word8 a, Word8 b) { return Int(a - '0') * 10 + (b - '0'); }, digit(), digit());
    EXPECT_EQ(render(run(pair, bs("42!"))), R"(Done "!" 42)");
    EXPECT_EQ(render(run(qz::before(digit(), byteIs(',')), bs("4,"))), R"(Done "" 52)");
    EXPECT_EQ(render(run(qz::then_(digit(), byteIs(',')), bs("4,"))), R"(Done "" 44)");
    auto fp = T::pureP<std::function<Int(Word8)>, BS>([](Word8 w) { return Int(w) + 1; });
    EXPECT_EQ(render(run(qz::ap(fp, digit()), bs("0"))), R"(Done "" 49)");
    auto b = qz::bind(digit(), [](Word8 n) { return C::count(n - '0', anyByte()); });
    EXPECT_EQ(render(run(b, bs("2abc"))), R"(Done "c" [97,98])");
    EXPECT_EQ(render(run(qz::replace(Int(7), digit()), bs("1"))), R"(Done "" 7)");
    EXPECT_EQ(render(run(qz::fmap([](Word8 w) { return Int(w); }, digit()), bs("x"))), R"(Fail "x" [] "satisfyElem")");
}

TEST(Instances, ChoiceBacktracks) {
    // The first branch reads three bytes and fails; the second starts over.
    auto p = T::altP(T::thenP(takeN(3), byteIs('x')), takeN(1));
    EXPECT_EQ(render(run(p, bs("abcd"))), R"(Done "bcd" 97)");
    // Both fail: the second's failure.
    auto q = (byteIs('x') | byteIs('y'));
    EXPECT_EQ(render(run(C::label(q, U"ctx"), bs("a"))), R"(Fail "a" ["ctx"] "satisfyElem")");
    // Input fetched by the failed branch is kept: no second Partial for it.
    auto r = run(p, bs("a"));
    ASSERT_TRUE(r.isPartial());
    r = feedAll(r, {bs("bcd")});
    EXPECT_EQ(render(r), R"(Done "bcd" 97)");
    // The end of input seen by the first branch stays signalled.
    auto s = T::altP(T::thenP(takeN(2), byteIs('x')), T::thenP(I::endOfInput<BS>(), T::pureP<Word8, BS>('e')));
    auto rs = run(s, bs(""));
    rs = feedAll(rs, {bs("")});
    EXPECT_EQ(render(rs), R"(Done "" 101)");
    // A <> B is choice; the second is never run when the first succeeds.
    EXPECT_EQ(render(run(qz::mappend<PB>(byteIs('a'), PB{}), bs("a"))), R"(Done "" 97)");
}

TEST(Instances, ManySome) {
    EXPECT_EQ(render(run(qz::many(digit()), bs("x"))), R"(Done "x" [])");
    EXPECT_EQ(render(run(qz::some(digit()), bs("x"))), R"(Fail "x" [] "satisfyElem")");
    EXPECT_EQ(render(run(qz::many(digit()), bs("12x"))), R"(Done "x" [49,50])");
    EXPECT_EQ(render(runWith(qz::many(digit()), bs("12"), T::Complete)), R"(Done "" [49,50])");
}

// Repetitions of an element test step over buffered elements in one pass; the same element
// test behind fmap takes the general path. Both give the same outcome, with every split of
// the input, for bytes and for text.
TEST(Instances, ElementRepetitionsMatchGeneralPath) {
    auto plain = [](auto p) { return T::fmapP([](const auto& e) { return e; }, p); };
    auto txtLetter = I::satisfyElem<Txt>([](Char c) { return c != U'!' && c != U'1'; });
    auto txtComma = I::satisfyElem<Txt>([](Char c) { return c == U','; });
    const char* inputs[] = {"", "1", "ab1", "abc", "h\u00e9\u20ac\U0001F600!", "!x", "1,2,", ",1", "1,,2", "1,2", "a,\u00e9,b,1"};
    for (const char* raw : inputs) {
        std::string in = toUtf8(fromUtf8(raw));
        for (std::size_t cut = 0; cut <= in.size(); ++cut) {
            auto pieces = [&](auto r, auto mk) {
                if (r.isPartial()) r = std::get<1>(r).continuation(mk(in.substr(cut)));
                if (r.isPartial()) r = std::get<1>(r).continuation(mk(""));
                return render(r);
            };
            std::string head = in.substr(0, cut);
            auto b = [](std::string s) { return bs(s); };
            auto t = [](std::string s) { return tx(s); };
            bool whole = toUtf8(fromUtf8(head)) == head; // text pieces cut only at character bounds
            EXPECT_EQ(pieces(run(qz::many(digit()), bs(head)), b), pieces(run(qz::many(plain(digit())), bs(head)), b)) << in << cut;
            EXPECT_EQ(pieces(run(qz::some(digit()), bs(head)), b), pieces(run(qz::some(plain(digit())), bs(head)), b)) << in << cut;
            EXPECT_EQ(pieces(run(C::skipMany(digit()), bs(head)), b), pieces(run(C::skipMany(plain(digit())), bs(head)), b));
            EXPECT_EQ(pieces(run(C::sepBy(digit(), byteIs(',')), bs(head)), b),
                      pieces(run(C::sepBy(digit(), plain(byteIs(','))), bs(head)), b)) << in << cut;
            EXPECT_EQ(pieces(run(C::sepBy1(plain(digit()), byteIs(',')), bs(head)), b),
                      pieces(run(C::sepBy1(plain(digit()), plain(byteIs(','))), bs(head)), b)) << in << cut;
            if (!whole) continue;
            EXPECT_EQ(pieces(run(qz::many(txtLetter), tx(head)), t), pieces(run(qz::many(plain(txtLetter)), tx(head)), t)) << in << cut;
            EXPECT_EQ(pieces(run(qz::some(txtLetter), tx(head)), t), pieces(run(qz::some(plain(txtLetter)), tx(head)), t)) << in << cut;
            auto txtItem = I::satisfyElem<Txt>([](Char c) { return c != U',' && c != U'1'; });
            EXPECT_EQ(pieces(run(C::sepBy(txtItem, txtComma), tx(head)), t), pieces(run(C::sepBy(txtItem, plain(txtComma)), tx(head)), t))
                << in << cut;
        }
    }
    EXPECT_EQ(render(run(qz::some(I::satisfyElem<Txt>([](Char c) { return c > 0x7F; })), tx("\u00e9\u20acx"))), R"(Done "x" "\233\8364")");
    EXPECT_EQ(render(run(qz::some(digit()), bs("12x"))), R"(Done "x" [49,50])");
    EXPECT_EQ(render(run(C::sepBy(digit(), byteIs(',')), bs("1,2,x"))), R"(Done ",x" [49,50])");
    EXPECT_EQ(render(run(C::sepBy(txtComma, I::satisfyElem<Txt>([](Char c) { return c == U'\u00e9'; })), tx(",\u00e9,\u00e9x"))),
              R"(Done "\233x" ",,")");
}

TEST(Combinators, Labels) {
    auto p = C::label(C::label(byteIs('x'), U"inner"), U"outer");
    EXPECT_EQ(render(run(p, bs("a"))), R"(Fail "a" ["outer","inner"] "satisfyElem")");
    EXPECT_EQ(render(run(C::choice<BS, Word8>({}), bs("a"))), R"(Fail "a" [] "Failed reading: empty")");
    EXPECT_EQ(render(run(C::choice<BS, Word8>({C::label(byteIs('x'), U"c"), byteIs('y')}), bs("a"))),
              R"(Fail "a" [] "Failed reading: empty")");
    EXPECT_EQ(render(run(C::choice<BS, Word8>({byteIs('x'), byteIs('a')}), bs("a"))), R"(Done "" 97)");
    // A choice's failure is its last branch's, with that branch's labels inside the choice's own;
    // however the choice nests, a failed branch leaves no label behind.
    auto a = C::label(byteIs('a'), U"A"), b = C::label(byteIs('b'), U"B");
    auto d = C::label(digit(), U"D");
    const char* b1 = R"(Done "!" 98)";
    struct Case {
        T::Parser<BS, Word8> p;
        const char *onX, *onB;
    };
    for (const Case& c : {Case{C::label(a | b, U"o"), R"(Fail "x" ["o","B"] "satisfyElem")", b1},
                          Case{C::label(C::label(a | b, U"i") | d, U"o"), R"(Fail "x" ["o","D"] "satisfyElem")", b1},
                          Case{C::label((a | b) | d, U"o"), R"(Fail "x" ["o","D"] "satisfyElem")", b1},
                          Case{C::label(a | (b | C::label(d, U"E")), U"o"), R"(Fail "x" ["o","E","D"] "satisfyElem")", b1},
                          Case{C::label(C::label(a, U"o"), U"p") | byteIs('c'), R"(Fail "x" [] "satisfyElem")",
                               R"(Fail "b!" [] "satisfyElem")"}}) {
        SCOPED_TRACE(c.onX);
        EXPECT_EQ(render(run(c.p, bs("x"))), c.onX);
        EXPECT_EQ(render(run(c.p, bs("b!"))), c.onB);
    }
}

TEST(Combinators, OptionKeepsDemandedInput) {
    auto p = C::option<BS, Word8>('d', T::thenP(takeN(2), byteIs('x')));
    auto r = feedAll(run(p, bs("a")), {bs("bc")});
    EXPECT_EQ(render(r), R"(Done "abc" 100)");
}

TEST(Combinators, SepByManyTillCount) {
    struct Case {
        std::string input;
        std::string sepBy, sepBy1, manyTill;
    };
    auto comma = byteIs(',');
    auto letter = I::satisfyElem<BS>([](Word8 w) { return w >= 'a' && w <= 'z'; });
    const Case cases[] = {
        {"a,b,", R"(Done "," [97,98])", R"(Done "," [97,98])", R"(Done "b," [97])"},
        {",a", R"(Done ",a" [])", R"(Fail ",a" [] "satisfyElem")", R"(Done "a" [])"},
        {"a,b;", R"(Done ";" [97,98])", R"(Done ";" [97,98])", R"(Done "b;" [97])"},
        {"ab", R"(Done "b" [97])", R"(Done "b" [97])", R"(Fail "b" [] "satisfyElem")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(render(runWith(C::sepBy(letter, comma), bs(c.input), T::Complete)), c.sepBy);
        EXPECT_EQ(render(runWith(C::sepBy1(letter, comma), bs(c.input), T::Complete)), c.sepBy1);
        auto anyUntil = C::manyTill(I::satisfyElem<BS>([](Word8 w) { return w != 'b'; }), comma);
        EXPECT_EQ(render(runWith(anyUntil, bs(c.input), T::Complete)), c.manyTill);
    }
    // The terminator wins where both would succeed.
    EXPECT_EQ(render(run(C::manyTill(anyByte(), byteIs('a')), bs("ab"))), R"(Done "b" [])");
    EXPECT_EQ(render(run(C::count(0, anyByte()), bs("ab"))), R"(Done "ab" [])");
    EXPECT_EQ(render(run(C::count(-4, anyByte()), bs("ab"))), R"(Done "ab" [])");
    EXPECT_EQ(render(runWith(C::count(3, anyByte()), bs("ab"), T::Complete)), R"(Fail "" [] "not enough input")");
    EXPECT_EQ(render(run(C::skipMany(digit()), bs("123x"))), R"(Done "x" ())");
    EXPECT_EQ(render(run(C::skipMany1(digit()), bs("x"))), R"(Fail "x" [] "satisfyElem")");
    auto e = C::eitherP(byteIs('a'), digit());
    EXPECT_EQ(render(run(e, bs("1"))), R"(Done "" (Right 49))");
    EXPECT_EQ(render(run(e, bs("a"))), R"(Done "" (Left 97))");
}

// Element runs are tested sixteen bytes at a time: runs ending on either side of each block
// and half-block edge, from an offset inside the buffer, with and without a stopping byte.
TEST(Combinators, ElementRunsAcrossBlockEdges) {
    for (std::size_t skip : {0, 3}) {
        for (std::size_t len : {0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 47}) {
            for (bool stop : {true, false}) {
                std::string in = std::string(skip, 'x') + std::string(len, '7') + (stop ? "a7" : "");
                SCOPED_TRACE(std::to_string(skip) + "/" + std::to_string(len) + (stop ? " stop" : ""));
                std::string rest = stop ? R"("a7")" : R"("")";
                auto counted = T::fmapP([](const std::vector<Word8>& v) { return Int(v.size()); }, qz::many(digit()));
                auto after = [&](auto p) { return T::thenP(C::count(Int(skip), anyByte()), p); };
                EXPECT_EQ(render(runWith(after(counted), bs(in), T::Complete)), "Done " + rest + " " + std::to_string(len));
                EXPECT_EQ(render(runWith(after(C::skipMany(digit())), bs(in), T::Complete)), "Done " + rest + " ()");
            }
        }
    }
}

// A list handed to a function is made afresh for each value, also where its storage is
// reused within a run: lists that shrink, grow, nest and are discarded.
TEST(Combinators, ListsHandedOnAreFresh) {
    auto text = [](const std::vector<Word8>& v) { return String(v.begin(), v.end()); };
    auto joined = [](const std::vector<String>& v) {
        String r;
        for (const auto& x : v) r += U"<" + x + U">";
        return r;
    };
    auto letter = I::satisfyElem<BS>([](Word8 w) { return w >= 'a' && w <= 'z'; });
    auto semi = byteIs(';');
    struct Case {
        const char* name;
        T::Parser<BS, String> p;
        const char* input;
        const char* out;
    };
    const Case cases[] = {
        {"some", T::fmapP(joined, C::sepBy(T::fmapP(text, qz::some(digit())), byteIs(','))), "12345,6,789,0;",
         R"(Done ";" "<12345><6><789><0>")"},
        {"sepBy", T::fmapP(joined, qz::many(T::fmapP(text, T::thenP(byteIs('['), qz::before(C::sepBy(letter, byteIs(',')), byteIs(']')))))),
         "[a,b,c][][d][e,f]!", R"(Done "!" "<abc><><d><ef>")"},
        {"manyTill", T::fmapP(joined, qz::many(T::fmapP(text, C::manyTill(letter, semi)))), "abc;d;;ef;1",
         R"(Done "1" "<abc><d><><ef>")"},
        {"count", T::fmapP(joined, qz::many(T::fmapP(text, T::bindP(digit(), [letter](Word8 d) { return C::count(d - '0', letter); })))),
         "3abc1d0x", R"(Done "x" "<abc><d><>")"},
        {"discarded", T::fmapP(joined, qz::many(T::fmapP(text, T::thenP(qz::many(digit()), qz::before(qz::some(letter), semi))))),
         "12ab;c;345de;", R"(Done "" "<ab><c><de>")"},
        {"bound", T::fmapP(joined, qz::many(T::bindP(qz::some(digit()), [&](const std::vector<Word8>& ds) {
             return T::fmapP([t = text(ds)](const std::vector<Word8>& ls) { return t + String(ls.begin(), ls.end()); },
                             qz::some(letter));
         }))), "123ab4c", R"(Done "" "<123ab><4c>")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render(runWith(c.p, bs(c.input), T::Complete)), c.out);
        NoDirect off;
        EXPECT_EQ(render(runCont(c.p, bs(c.input), T::Complete)), c.out);
    }
}

TEST(Combinators, LookAheadAndFeed) {
    auto p = qz::liftA2([](Word8 a, Word8 b) { return Int(a) * 1000 + b; }, C::lookAhead(anyByte()), anyByte());
    EXPECT_EQ(render(run(p, bs("ab"))), R"(Done "b" 97097)");
    EXPECT_EQ(render(run(C::lookAhead(C::label(byteIs('x'), U"c")), bs("ab"))), R"(Fail "ab" ["c"] "satisfyElem")");
    T::IResult<BS, Int> d = T::Done<BS, Int>{bs("a"), 1};
    EXPECT_EQ(render(C::feed(d, bs("b"))), R"(Done "ab" 1)");
    T::IResult<BS, Int> f = T::Fail<BS>{bs("a"), {}, U"m"};
    EXPECT_EQ(render(C::feed(f, bs("b"))), R"(Fail "ab" [] "m")");
    auto r = run(C::count(2, anyByte()), bs("a"));
    EXPECT_EQ(render(C::feed(r, bs(""))), R"(Fail "" [] "not enough input")");
}

namespace {
// Nested bracketed comma lists of digits, summed.
T::Parser<BS, Int> list();
T::Parser<BS, Int> item() {
    auto num = T::fmapP([](const std::vector<Word8>& ds) {
        Int n = 0;
        for (Word8 d : ds) n = n * 10 + (d - '0');
        return n;
    }, T::someP(digit()));
    auto nested = T::makeParser<Int, BS>([](const T::Buffer<BS>& t, T::Pos pos, T::More more, const T::FailK<BS>& lose,
                                           const T::SuccK<BS, Int>& succ) { return list()(t, pos, more, lose, succ); });
    return C::label(num | nested, U"item");
}
T::Parser<BS, Int> list() {
    auto sum = T::fmapP([](const std::vector<Int>& v) {
        Int s = 0;
        for (Int x : v) s += x;
        return s;
    }, C::sepBy(item(), byteIs(',')));
    return qz::before(T::thenP(byteIs('['), sum), byteIs(']'));
}

// The same grammar with a recursion that forwards its direct form too, so that whole nested
// lists run directly.
T::Parser<BS, Int> listD();
const T::Parser<BS, Int>& theListD() {
    static const T::Parser<BS, Int> l = listD();
    return l;
}
T::Parser<BS, Int> listD() {
    auto num = T::fmapP([](const std::vector<Word8>& ds) {
        Int n = 0;
        for (Word8 d : ds) n = n * 10 + (d - '0');
        return n;
    }, T::someP(digit()));
    auto nested = T::makeParser<Int, BS>(
        [](const T::Buffer<BS>& t, T::Pos pos, T::More more, const T::FailK<BS>& lose, const T::SuccK<BS, Int>& succ) {
            return theListD()(t, pos, more, lose, succ);
        },
        [](const T::Buffer<BS>& t, T::Pos& pos, T::More more, T::DCtx& c, std::optional<Int>& out) {
            return theListD().direct(t, pos, more, c, out);
        });
    auto sum = T::fmapP([](const std::vector<Int>& v) {
        Int s = 0;
        for (Int x : v) s += x;
        return s;
    }, C::sepBy(C::label(num | nested, U"item"), byteIs(',')));
    return qz::before(T::thenP(byteIs('['), sum), byteIs(']'));
}

// p over in, given whole with either flag and cut in two at every place: the drivers' runs
// (direct where they can) and runs through continuations only give the same outcomes.
template <class A>
void sameBothWays(const T::Parser<BS, A>& p, const std::string& in) {
    for (T::More more : {T::Incomplete, T::Complete}) {
        std::string direct = render(runWith(p, bs(in), more)), cont;
        {
            NoDirect off;
            cont = render(runCont(p, bs(in), more));
        }
        EXPECT_EQ(direct, cont) << in << " whole, " << (more == T::Complete ? "complete" : "incomplete");
    }
    for (std::size_t cut = 0; cut <= in.size(); ++cut) {
        auto finish = [&](T::IResult<BS, A> r) {
            if (r.isPartial()) r = std::get<1>(r).continuation(bs(in.substr(cut)));
            if (r.isPartial()) r = std::get<1>(r).continuation(bs(""));
            return render(r);
        };
        std::string direct = finish(run(p, bs(in.substr(0, cut)))), cont;
        {
            NoDirect off;
            cont = finish(runCont(p, bs(in.substr(0, cut)), T::Incomplete));
        }
        EXPECT_EQ(direct, cont) << in << " cut at " << cut;
    }
}
} // namespace

TEST(Runs, DirectRunsMatchContinuations) {
    const char* lists[] = {"[1,[2,33,[]],[[4]],5]tail", "[1,[2,x]]", "[1,", "[", "x", "[]", "[[[7]]],", "[1,2,]", "[12,[3,45],6]"};
    for (const char* in : lists) {
        sameBothWays(list(), in);
        sameBothWays(listD(), in);
    }
    auto plain = [](auto p) { return T::fmapP([](const auto& e) { return e; }, p); };
    // A bind whose second parser is made per run, failing with texts of its own.
    auto bound = T::bindP(digit(), [](Word8 d) {
        if (d == '0') return T::failWith<Int, BS>(U"zero");
        return C::label(T::fmapP([](const std::vector<Word8>& v) { return Int(v.size()); }, C::count(d - '0', anyByte())),
                        U"count " + String(1, Char(d)));
    });
    auto semi = C::label(byteIs(';'), U"end");
    for (const char* in : {"", "0", "2ab", "3a", "1", "ab;c", "ab", ";", "12;", "a1b2"}) {
        SCOPED_TRACE(in);
        sameBothWays(bound, in);
        sameBothWays(C::manyTill(anyByte(), semi), in);
        sameBothWays(C::manyTill(plain(digit()), semi), in);
        sameBothWays(C::skipMany(plain(digit())), in);
        sameBothWays(C::skipMany(digit()), in);
        sameBothWays(C::count(2, plain(digit())), in);
        sameBothWays(C::lookAhead(qz::then_(digit(), digit())), in);
        sameBothWays(qz::before(qz::many(digit()), I::endOfInput<BS>()), in);
        sameBothWays(qz::then_(qz::many(plain(digit())), I::atEnd<BS>()), in);
        sameBothWays(qz::then_(anyByte(), I::wantInput<BS>()), in);
        sameBothWays(qz::some(C::label(byteIs('a') | byteIs('b'), U"ab")), in);
        // Functions of element-test repetitions run them inline.
        sameBothWays(qz::then_(plain(qz::many(digit())), anyByte()), in);
        sameBothWays(qz::before(plain(qz::some(digit())), anyByte()), in);
        // Choices nested either way, labelled inside and out, one branch with no direct form.
        auto lab = [](auto p, const char32_t* n) { return C::label(p, n); };
        sameBothWays(lab((lab(byteIs('a'), U"A") | lab(byteIs(';'), U"S")) | lab(plain(digit()), U"D"), U"o"), in);
        sameBothWays(lab(byteIs('a') | (qz::then_(I::demandInput<BS>(), lab(byteIs('b'), U"B")) | digit()), U"o"), in);
        sameBothWays(C::sepBy1(C::label(plain(digit()), U"d"), plain(byteIs(';'))), in);
        sameBothWays(C::option<BS, Word8>('z', qz::then_(anyByte(), C::label(digit(), U"digit"))), in);
        sameBothWays(qz::liftA2([](Word8 a, Unit) { return a; }, anyByte(), T::pureP<Unit, BS>(Unit{})), in);
    }
}

namespace {
// p as a plain parser: combinators over it call its direct form through its handle.
template <class P>
T::Parser<BS, typename P::Value> erased(const P& p) {
    return p;
}
// p with its continuations only: a combinator over it can never decide it directly.
template <class P>
T::Parser<BS, typename P::Value> contOnly(const P& p) {
    T::Parser<BS, typename P::Value> q = p;
    return T::makeParser<typename P::Value, BS>(q.runParser);
}
} // namespace

// A grammar whose parts keep their types runs their direct forms inline; built from plain
// parsers, or from a mix, or over a part with no direct form, it gives the same outcomes.
TEST(Runs, TypedAndPlainPartsAgree) {
    auto numOf = [](auto digits) {
        return T::fmapP([](const std::vector<Word8>& ds) { return Int(ds.size()); }, T::someP(digits));
    };
    auto typedItem =
        C::label(C::label(numOf(digit()), U"num") | C::label(T::fmapP([](Word8) { return Int(-1); }, byteIs('x')), U"x"), U"item");
    auto plainItem = erased(C::label(erased(C::label(erased(numOf(erased(digit()))), U"num")) |
                                         erased(C::label(erased(T::fmapP([](Word8) { return Int(-1); }, erased(byteIs('x')))), U"x")),
                                     U"item"));
    auto bracketed = [](auto open, auto body, auto close) { return qz::before(T::thenP(open, body), close); };
    struct Case {
        const char* name;
        T::Parser<BS, std::vector<Int>> p;
    };
    const Case cases[] = {
        {"typed", bracketed(byteIs('['), C::sepBy(typedItem, byteIs(',')), byteIs(']'))},
        {"plain", bracketed(erased(byteIs('[')), erased(C::sepBy(plainItem, erased(byteIs(',')))), erased(byteIs(']')))},
        {"plain items", bracketed(byteIs('['), C::sepBy(plainItem, byteIs(',')), byteIs(']'))},
        {"plain separator", bracketed(byteIs('['), C::sepBy(typedItem, erased(byteIs(','))), byteIs(']'))},
        {"separator without direct form", bracketed(byteIs('['), C::sepBy(typedItem, contOnly(byteIs(','))), byteIs(']'))},
        {"close without direct form", bracketed(byteIs('['), C::sepBy(typedItem, byteIs(',')), contOnly(byteIs(']')))},
        {"relabelled", bracketed(byteIs('['), C::sepBy(C::label(erased(typedItem), U"again"), byteIs(',')), byteIs(']'))},
    };
    // Expected of the typed grammar; the relabelled one adds its name outside.
    const std::pair<const char*, const char*> expected[] = {
        {"[12,x,345]!", R"(Done "!" [2,-1,3])"},
        {"[]", R"(Done "" [])"},
        {"[1,]", R"(Fail ",]" [] "satisfyElem")"},
        {"[y]", R"(Fail "y]" [] "satisfyElem")"},
        {"[1,2", R"(Fail "" [] "not enough input")"},
        {"(1]", R"(Fail "(1]" [] "satisfyElem")"},
    };
    for (const auto& [in, text] : expected) {
        std::string typedOut = render(runWith(cases[0].p, bs(in), T::Complete));
        EXPECT_EQ(typedOut, text) << in;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " over " + in);
            if (std::string(c.name) != "relabelled") {
                EXPECT_EQ(render(runWith(c.p, bs(in), T::Complete)), typedOut);
            }
            sameBothWays(c.p, in);
        }
    }
    // Labels of items that fail inside other parsers: innermost last, the choice's first
    // branch's gone, the outer name in front.
    auto one = C::label(C::label(typedItem, U"again"), U"outer");
    for (const auto& p : {T::Parser<BS, Int>(one), T::Parser<BS, Int>(C::label(erased(C::label(plainItem, U"again")), U"outer"))}) {
        EXPECT_EQ(render(runWith(p, bs("y"), T::Complete)), R"(Fail "y" ["outer","again","item","x"] "satisfyElem")");
        EXPECT_EQ(render(runWith(p, bs(""), T::Complete)), R"(Fail "" ["outer","again","item","x"] "not enough input")");
        EXPECT_EQ(render(runWith(p, bs("42;"), T::Complete)), R"(Done ";" 2)");
    }
}

// liftA2 over typed parts runs them inline; over plain parts, a mix, or a part with no direct
// form it gives the same outcomes, and a function taking the values by value gets them whole.
TEST(Runs, LiftA2OverTypedAndPlainPartsAgrees) {
    auto digits = T::someP(digit());
    auto letters = T::someP(I::satisfyElem<BS>([](Word8 w) { return w >= 'a' && w <= 'z'; }));
    auto join = [](std::vector<Word8> a, std::vector<Word8> b) {
        a.push_back('/');
        a.insert(a.end(), b.begin(), b.end());
        return String(a.begin(), a.end());
    };
    struct Case {
        const char* name;
        T::Parser<BS, String> p;
    };
    const Case cases[] = {
        {"typed", T::liftA2P(join, digits, letters)},
        {"plain", T::liftA2P(join, erased(digits), erased(letters))},
        {"mixed", T::liftA2P(join, digits, erased(letters))},
        {"second without direct form", T::liftA2P(join, digits, contOnly(letters))},
        {"first without direct form", T::liftA2P(join, contOnly(digits), letters)},
    };
    const std::pair<const char*, const char*> expected[] = {
        {"12ab;", R"(Done ";" "12/ab")"},
        {"1a", R"(Done "" "1/a")"},
        {"12;", R"(Fail ";" [] "satisfyElem")"},
        {"ab", R"(Fail "ab" [] "satisfyElem")"},
        {"12", R"(Fail "" [] "not enough input")"},
    };
    for (const auto& [in, text] : expected)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " over " + in);
            EXPECT_EQ(render(runWith(c.p, bs(in), T::Complete)), text);
            sameBothWays(c.p, in);
        }
}

TEST(Runs, SplitsMatchWholeInput) {
    std::string in = "[1,[2,33,[]],[[4]],5]tail";
    auto p = list();
    std::string whole = render(run(p, bs(in)));
    EXPECT_EQ(whole, R"(Done "tail" 45)");
    std::mt19937 g(7);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<std::string> pieces;
        std::size_t i = 0;
        while (i < in.size()) {
            std::size_t k = trial == 0 ? 1 : 1 + g() % 6;
            pieces.push_back(in.substr(i, k));
            i += k;
        }
        auto r = run(p, bs(pieces[0]));
        std::size_t next = 1;
        while (r.isPartial()) r = std::get<1>(r).continuation(next < pieces.size() ? bs(pieces[next++]) : bs(""));
        // Whatever was not fed is the rest of the leftover.
        std::string rest;
        for (; next < pieces.size(); ++next) rest += pieces[next];
        auto& d = std::get<2>(r);
        EXPECT_EQ(d.value, 45);
        EXPECT_EQ(d.leftover.toStdString() + rest, "tail");
    }
}

// Lists long enough to be collected across several suspensions (and several chunks of the
// values kept between them) come out whole and in order, however the input is cut.
TEST(Runs, LongListsInPiecesKeepEveryValueInOrder) {
    std::string digits, listed;
    for (int i = 0; i < 300; ++i) {
        digits += static_cast<char>('0' + i * 7 % 10);
        if (i) listed += ',';
        listed += static_cast<char>('0' + i * 3 % 10);
    }
    digits += 'x';
    listed += ';';
    auto plain = [](auto p) { return T::fmapP([](const auto& e) { return e; }, p); };
    struct Case {
        const char* name;
        T::Parser<BS, std::vector<Word8>> p;
        std::string in;
    };
    const Case cases[] = {
        {"many", qz::many(digit()), digits},
        {"many, general", qz::many(plain(digit())), digits},
        {"some", qz::some(digit()), digits},
        {"sepBy", C::sepBy(digit(), byteIs(',')), listed},
        {"sepBy1, general", C::sepBy1(plain(digit()), plain(byteIs(','))), listed},
        {"manyTill", C::manyTill(digit(), byteIs('x')), digits},
    };
    std::mt19937 g(11);
    for (const Case& c : cases) {
        std::string whole = render(run(c.p, bs(c.in)));
        ASSERT_EQ(whole.find("Done"), 0u) << c.name;
        for (int trial = 0; trial < 20; ++trial) {
            auto r = run(c.p, bs(c.in.substr(0, 1)));
            std::size_t i = 1;
            while (r.isPartial()) {
                std::size_t k = trial == 0 ? 1 : 1 + g() % 40;
                r = std::get<1>(r).continuation(bs(c.in.substr(std::min(i, c.in.size()), k)));
                i += k;
            }
            EXPECT_EQ(render(r), whole) << c.name << " trial " << trial;
        }
    }
}

// A list longer than the largest chunk the collected values are kept in, fed in pieces.
TEST(Runs, ListsLongerThanAChunkInPieces) {
    const std::size_t n = (std::size_t{4} << 20) + 300'000, piece = 1 << 16;
    std::string in(n, '0');
    for (std::size_t i = 0; i < n; i += 4099) in[i] = static_cast<char>('1' + i % 9);
    in += 'x';
    auto r = run(qz::many(digit()), bs(in.substr(0, piece)));
    for (std::size_t at = piece; r.isPartial(); at += piece) r = std::get<1>(r).continuation(bs(in.substr(std::min(at, in.size()), piece)));
    ASSERT_TRUE(r.isDone());
    const auto& v = std::get<2>(r).value;
    ASSERT_EQ(v.size(), n);
    EXPECT_TRUE(std::equal(v.begin(), v.end(), in.begin(), [](Word8 a, char b) { return a == static_cast<Word8>(b); }));
}

TEST(Runs, PartialResumedTwiceGivesIndependentRuns) {
    auto p = qz::before(qz::many(digit()), byteIs(';'));
    auto r = run(p, bs("12"));
    ASSERT_TRUE(r.isPartial());
    auto a = feedAll(r, {bs("3;")});
    auto b = feedAll(r, {bs("45;")});
    auto c = feedAll(r, {bs(""), });
    EXPECT_EQ(render(a), R"(Done "" [49,50,51])");
    EXPECT_EQ(render(b), R"(Done "" [49,50,52,53])");
    EXPECT_EQ(render(c), R"(Fail "" [] "not enough input")");
    // From two threads at once.
    std::vector<std::string> out(2);
    std::thread t1([&] { out[0] = render(feedAll(r, {bs("7"), bs("8;")})); });
    std::thread t2([&] { out[1] = render(feedAll(r, {bs("9"), bs(";")})); });
    t1.join();
    t2.join();
    EXPECT_EQ(out[0], R"(Done "" [49,50,55,56])");
    EXPECT_EQ(out[1], R"(Done "" [49,50,57])");
}

namespace {
// Runs f on a thread with a 256 KiB stack: runs nest a bounded number of direct calls, sized
// for inlined frames, so without inlining, or with AddressSanitizer's red zones around every
// frame's locals, each level takes several times the room and the stack is 1 MiB. Either way
// it is far less than a long run would need if its depth grew with its input.
template <class F>
void onSmallStack(F f) {
#if defined(__NO_INLINE__) || defined(__SANITIZE_ADDRESS__)
    constexpr std::size_t stackBytes = 1024 * 1024;
#else
    constexpr std::size_t stackBytes = 256 * 1024;
#endif
    qz_test::onSmallStack(f, stackBytes);
}

T::Parser<BS, Int> deep(Int n) {
    if (n == 0) return T::pureP<Int, BS>(0);
    return T::bindP(anyByte(), [n](Word8) { return T::fmapP([](Int k) { return k + 1; }, deep(n - 1)); });
}
T::Parser<BS, Int> deepRight(Int n) {
    if (n == 0) return T::pureP<Int, BS>(0);
    return T::bindP(anyByte(), [n](Word8) { return deepRight(n - 1); });
}
} // namespace

TEST(Runs, LongRunsOnASmallStack) {
    // A tenth of each length under a sanitizer: still far past what a frame per element could
    // take on the small stack.
    onSmallStack([] {
        const auto n = static_cast<std::size_t>(qz_test::deepSize(10'000'000, 1'000'000));
        std::string big(n, '7');
        auto r = runWith(C::skipMany(digit()), bs(big.substr(0, n / 10)), T::Complete);
        EXPECT_EQ(render(r), R"(Done "" ())");
        auto m = runWith(qz::many(digit()), bs(big), T::Complete);
        ASSERT_TRUE(m.isDone());
        EXPECT_EQ(std::get<2>(m).value.size(), n);
    });
    onSmallStack([] {
        const Int n = qz_test::deepSize(1'000'000, 100'000);
        std::string big(static_cast<std::size_t>(n), 'a');
        auto r = runWith(deepRight(n), bs(big), T::Complete);
        EXPECT_EQ(render(r), R"(Done "" 0)");
        auto c = runWith(C::count(n, anyByte()), bs(big), T::Complete);
        EXPECT_EQ(std::get<2>(c).value.size(), static_cast<std::size_t>(n));
        auto s = runWith(C::sepBy(digit(), byteIs(',')), bs(std::string(static_cast<std::size_t>(n), ',').insert(0, "1")), T::Complete);
        EXPECT_EQ(std::get<2>(s).value.size(), 1u);
    });
    onSmallStack([] {
        // Lists nested deeper than direct runs go: the continuations take over there.
        const auto n = static_cast<std::size_t>(qz_test::deepSize(100'000, 10'000));
        std::string in = std::string(n, '[') + "7" + std::string(n, ']');
        EXPECT_EQ(render(runWith(listD(), bs(in), T::Complete)), R"(Done "" 7)");
        std::string wide;
        const Int items = qz_test::deepSize(2000, 200);
        for (Int i = 0; i < items; ++i) wide.append(300, '[').append("1").append(300, ']').append(",");
        wide = "[" + wide + "2]";
        EXPECT_EQ(render(runWith(listD(), bs(wide), T::Complete)), "Done \"\" " + std::to_string(items + 2));
    });
    onSmallStack([] {
        // Byte-by-byte feeding.
        const auto n = static_cast<std::size_t>(qz_test::deepSize(200'000, 20'000));
        auto r = run(qz::before(qz::many(digit()), byteIs(';')), bs(""));
        for (std::size_t i = 0; i < n; ++i) r = std::get<1>(r).continuation(bs("5"));
        r = std::get<1>(r).continuation(bs(";"));
        ASSERT_TRUE(r.isDone());
        EXPECT_EQ(std::get<2>(r).value.size(), n);
        auto t = run(C::manyTill(anyByte(), byteIs(';')), bs(""));
        for (std::size_t i = 0; i < n; ++i) t = std::get<1>(t).continuation(bs("x"));
        t = std::get<1>(t).continuation(bs(";"));
        EXPECT_EQ(std::get<2>(t).value.size(), n);
    });
}

// ---- values handed on to the final continuation ----------------------------------------------

namespace {
// A value that counts the copies made of it.
inline int copiesMade = 0;
struct Counted {
    Word8 w;
    explicit Counted(Word8 x) : w(x) {}
    Counted(const Counted& o) : w(o.w) { ++copiesMade; }
    Counted(Counted&&) noexcept = default;
    Counted& operator=(const Counted& o) {
        w = o.w;
        ++copiesMade;
        return *this;
    }
    Counted& operator=(Counted&&) noexcept = default;
};
std::string digitsOf(const T::IResult<BS, std::vector<Counted>>& r) {
    if (!r.isDone()) return "not done";
    std::string s;
    for (const Counted& c : std::get<2>(r).value) s += static_cast<char>(c.w);
    return s;
}
} // namespace

TEST(HandedOn, TheListEndedByTheLastPieceIsCopiedOnceAndAResumedRunStillHasIt) {
    auto p = qz::many(T::fmapP([](Word8 w) { return Counted(w); }, digit()));
    std::string in(500, '7');
    in[0] = '1';
    in[499] = '9';
    for (auto start : {&run<BS, std::vector<Counted>>, +[](const T::Parser<BS, std::vector<Counted>>& q, const BS& s) {
             NoDirect off;
             return runCont(q, s, T::Incomplete);
         }}) {
        auto r = start(p, bs(in));
        ASSERT_TRUE(r.isPartial());
        // The input ends: the values collected so far are the list, copied out of what the
        // suspended run keeps once, then handed on as they are.
        copiesMade = 0;
        auto a = feedAll(r, {bs("")});
        EXPECT_LE(copiesMade, 500);
        EXPECT_EQ(digitsOf(a), in);
        // The same suspended run, resumed again, still has every value.
        auto b = feedAll(r, {bs("")});
        EXPECT_EQ(digitsOf(b), in);
        auto c = feedAll(r, {bs("42"), bs("")});
        EXPECT_EQ(digitsOf(c), in + "42");
        EXPECT_EQ(digitsOf(a), in);
    }
}

// ---- parsers nested deep in their construction ------------------------------------------------

namespace {
// many1 (each list counted, to keep the value's type) and skipMany1 nested n deep over one
// digit: each level's run calls the next level's from inside its own.
T::Parser<BS, Int> nestedMany1(std::size_t n) {
    T::Parser<BS, Int> p = T::fmapP([](Word8 w) { return static_cast<Int>(w - '0'); }, T::Parser<BS, Word8>(digit()));
    for (std::size_t i = 0; i < n; ++i)
        p = T::fmapP([](const std::vector<Int>& v) { return v.empty() ? Int(-1) : v[0] + 1; }, C::many1(p));
    return p;
}
T::Parser<BS, Unit> nestedSkipMany1(std::size_t n) {
    T::Parser<BS, Unit> p = T::fmapP([](Word8) { return Unit{}; }, T::Parser<BS, Word8>(digit()));
    for (std::size_t i = 0; i < n; ++i) p = C::skipMany1(p);
    return p;
}
} // namespace

TEST(Runs, ParsersNestedDeepInTheirConstruction) {
    // Above the depths that once overflowed the stack (many1 600, skipMany1 1,000). Each level
    // tries a second element, which descends to the innermost level again: the work grows with
    // the square of the depth, so the largest depths run once, directly, on the whole input.
#if defined(__SANITIZE_ADDRESS__) || defined(__NO_INLINE__)
    // Slow there: the continuations' runs only, just above those depths. The sanitizer's
    // frames are larger: run without fresh stacks, these overflow by many1 120, skipMany1 200.
    const auto many1 = static_cast<std::size_t>(qz_test::deepSize(650, 350));
    const auto skip = static_cast<std::size_t>(qz_test::deepSize(1'050, 600));
    const std::size_t many1Big = many1, skipBig = skip, many1Small = many1, skipSmall = skip;
    const std::initializer_list<bool> modes = {true};
#else
    const std::size_t many1Big = 2'400, skipBig = 4'000, many1Small = 1'200, skipSmall = 2'000;
    const std::initializer_list<bool> modes = {false, true};
#endif
    EXPECT_EQ(render(runWith(nestedMany1(many1Big), bs("7x"), Com)), "Done \"x\" " + std::to_string(7 + many1Big));
    EXPECT_EQ(render(runWith(nestedSkipMany1(skipBig), bs("77"), Com)), R"(Done "" ())");
    auto m = nestedMany1(many1Small);
    auto s = nestedSkipMany1(skipSmall);
    for (bool cont : modes) {
        SCOPED_TRACE(cont ? "continuations" : "direct");
        std::optional<NoDirect> off;
        if (cont) off.emplace();
        auto go = [&](const auto& p, const std::string& in, T::More more) { return cont ? runCont(p, bs(in), more) : runWith(p, bs(in), more); };
        EXPECT_EQ(render(go(m, "7x", Com)), "Done \"x\" " + std::to_string(7 + many1Small));
        EXPECT_EQ(render(go(m, "x", Com)), R"(Fail "x" [] "satisfyElem")");
        EXPECT_EQ(render(go(s, "x7", Com)), R"(Fail "x7" [] "satisfyElem")");
        // Fed in pieces.
        auto r = go(s, "7", Inc);
        ASSERT_TRUE(r.isPartial());
        EXPECT_EQ(render(feedAll(r, {bs("7;")})), R"(Done ";" ())");
        auto q = go(m, "", Inc);
        ASSERT_TRUE(q.isPartial());
        EXPECT_EQ(render(feedAll(q, {bs("3"), bs("")})), "Done \"\" " + std::to_string(3 + many1Small));
    }
}
} // namespace combinator_test_cpp
