// The strict byte-string front and the lazy drivers.
#include "util.hpp"

#include "Data/Zephran/ByteString/Char8.hpp"
#include "Data/Zephran/ByteString/Lazy.hpp"
#include "Data/Zephran/Text.hpp"
#include "Data/Zephran/Text/Lazy.hpp"
#include "qz/Monad.hpp"

#include <cstdio>
#include <unistd.h>

namespace front_test_cpp {

using namespace ztest;
namespace C = qz::Data::Zephran::Combinator;
namespace I = qz::Data::Zephran::Internal;
namespace ZB = qz::Data::Zephran::ByteString;
namespace ZBL = qz::Data::Zephran::ByteString::Lazy;
namespace ZTL = qz::Data::Zephran::Text::Lazy;
using LBS = qz::Data::ByteString::Lazy::ByteString;
using LTxt = qz::Data::Text::Internal::Lazy::Text;

namespace {
LBS lbs(std::vector<std::string> cs) {
    std::vector<BS> v;
    for (auto& c : cs) v.push_back(bs(c));
    return qz::Data::ByteString::Lazy::fromChunks(v);
}
LTxt lt(std::vector<std::string> cs) {
    std::vector<Txt> v;
    for (auto& c : cs) v.push_back(tx(c));
    return qz::Data::Text::Lazy::fromChunks(v);
}
template <class X>
std::string shown(const X& x, Int d = 0) {
    String o;
    qz::showsPrec(d, x, o);
    return u8(o);
}
std::vector<std::string> chunksOf(const LBS& l) {
    std::vector<std::string> r;
    for (LBS x = l; !x.isEmpty(); x = x.rest()) r.push_back(x.chunk().toStdString());
    return r;
}
// Captures what f writes to standard output.
template <class F>
std::string captureStdout(F f) {
    std::fflush(stdout);
    char path[] = "/tmp/zephran-outXXXXXX";
    int fd = mkstemp(path);
    int saved = dup(1);
    dup2(fd, 1);
    f();
    dup2(saved, 1);
    close(saved);
    std::string s;
    char buf[256];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
    close(fd);
    unlink(path);
    return s;
}
auto two() { return C::count(2, anyByte()); }
} // namespace

TEST(Front, ParseWith) {
    int calls = 0;
    std::vector<std::string> pieces{"b", "c", ""};
    auto refill = [&] { return bs(pieces[static_cast<std::size_t>(calls++)]); };
    auto r = ZB::parseWith(refill, C::count(3, anyByte()), bs("a"));
    EXPECT_EQ(render(r), R"(Done "" [97,98,99])");
    EXPECT_EQ(calls, 2);
    calls = 0;
    pieces = {""};
    EXPECT_EQ(render(ZB::parseWith(refill, two(), bs("a"))), R"(Fail "" [] "not enough input")");
    EXPECT_EQ(calls, 1);
    calls = 0;
    EXPECT_EQ(render(ZB::parseWith(refill, two(), bs("abc"))), R"(Done "c" [97,98])");
    EXPECT_EQ(calls, 0);
    // Over a monad tag, the refill is an action of the monad, performed at every Partial: the
    // identity monad loops; IO gives an action that runs the steps, performing the refill (a
    // call) afresh each time.
    auto idr = ZB::parseWith<qz::IdentityM>(qz::IdentityM::pure(bs("")), two(), bs("a"));
    EXPECT_EQ(render(idr.runIdentity), R"(Fail "" [] "not enough input")");
    int ioCalls = 0;
    qz::IO<BS> ioRefill = [&ioCalls] { return bs(++ioCalls == 1 ? "y" : "z"); };
    auto act = ZB::parseWith<qz::IOm>(ioRefill, two(), bs(""));
    EXPECT_EQ(ioCalls, 0);
    EXPECT_EQ(render(act()), R"(Done "" [121,122])");
    EXPECT_EQ(ioCalls, 2);
    // An action that ends the input at once is performed exactly once.
    ioCalls = 0;
    qz::IO<BS> ends = [&ioCalls] { ++ioCalls; return bs(""); };
    EXPECT_EQ(render(ZB::parseWith<qz::IOm>(ends, two(), bs("a"))()), R"(Fail "" [] "not enough input")");
    EXPECT_EQ(ioCalls, 1);
    // A lambda is taken as the IO action it is.
    EXPECT_EQ(render(ZB::parseWith<qz::IOm>([] { return bs("x"); }, two(), bs("a"))()), R"(Done "" [97,120])");
    // A tag known by its class tables alone: Maybe's, whose Nothing ends the run.
    auto just = ZB::parseWith<qz::MaybeF>(std::optional<BS>(bs("z")), two(), bs(""));
    ASSERT_TRUE(just.has_value());
    EXPECT_EQ(render(*just), R"(Done "" [122,122])");
    EXPECT_FALSE(ZB::parseWith<qz::MaybeF>(std::optional<BS>(), two(), bs("a")).has_value());
    EXPECT_EQ(render(*ZB::parseWith<qz::MaybeF>(std::optional<BS>(bs("z")), two(), bs("ab"))), R"(Done "" [97,98])");
}

// The text parseWith over a monad tag, as the byte-string one: the identity monad and Maybe
// loop, IO gives an action that refills only when run; and the text runners' outcomes.
TEST(Front, TextParseWithOverMonads) {
    namespace TI = qz::Data::Zephran::Text::Internal;
    namespace ZT = qz::Data::Zephran::Text;
    auto three = [] { return T::Parser<Txt, Txt>(TI::take(3)); };
    auto idr = ZT::parseWith<qz::IdentityM>(qz::IdentityM::pure(tx("")), three(), tx("a"));
    EXPECT_EQ(render(idr.runIdentity), R"(Fail "a" [] "not enough input")");
    int ioCalls = 0;
    qz::IO<Txt> ioRefill = [&ioCalls] { ++ioCalls; return tx("\u00e9"); };
    auto act = ZT::parseWith<qz::IOm>(ioRefill, three(), tx("a"));
    EXPECT_EQ(ioCalls, 0);
    EXPECT_EQ(render(act()), R"(Done "" "a\233\233")");
    EXPECT_EQ(ioCalls, 2);
    // Each run of the action refills afresh.
    EXPECT_EQ(render(act()), R"(Done "" "a\233\233")");
    EXPECT_EQ(ioCalls, 4);
    auto just = ZT::parseWith<qz::MaybeF>(std::optional<Txt>(tx("")), T::Parser<Txt, Txt>(TI::takeText()), tx("a"));
    ASSERT_TRUE(just.has_value());
    EXPECT_EQ(render(*just), R"(Done "" "a")");
    EXPECT_FALSE(ZT::parseWith<qz::MaybeF>(std::optional<Txt>(), three(), tx("a")).has_value());
    // The list monad nests its binds: one outcome per branch of pieces, in order.
    auto branches = ZT::parseWith<qz::ListF>(std::vector<Txt>{tx("x"), tx("yz")}, three(), tx("a"));
    std::vector<std::string> shownBranches;
    for (const auto& r : branches) shownBranches.push_back(render(r));
    EXPECT_EQ(shownBranches, (std::vector<std::string>{R"(Done "" "axx")", R"(Done "z" "axy")", R"(Done "" "ayz")"}));

    auto digitP = T::Parser<Txt, Char>(ZT::digit());
    EXPECT_EQ(ZT::maybeResult(ZT::parse(digitP, tx("7x"))), std::optional<Char>(U'7'));
    EXPECT_FALSE(ZT::maybeResult(ZT::parse(digitP, tx(""))));
    EXPECT_EQ(u8(ZT::eitherResult(ZT::parse(digitP, tx(""))).left()), "Result: incomplete input");
    EXPECT_EQ(u8(ZT::eitherResult(ZT::parse(digitP, tx("x"))).left()), "digit: Failed reading: satisfy");
    EXPECT_EQ(captureStdout([&] { ZT::parseTest(T::Parser<Txt, Txt>(TI::takeText()), tx("ab")); }), "Partial _\n");
    EXPECT_EQ(captureStdout([&] { ZT::parseTest(digitP, tx("\u00e9")); }), "Fail \"\\233\" [\"digit\"] \"Failed reading: satisfy\"\n");
}

// A function of parsed values that runs a parser of its own: a run inside a run on one
// thread, its lists made while the outer run's are in use. Both keep their own values,
// whole or fed byte by byte (where the outer run resumes inside its loops).
TEST(Front, RunInsideARun) {
    auto ones = C::sepBy(T::fmapP([](const std::vector<Word8>& v) { return Int(v.size()); }, qz::some(byteIs('1'))), byteIs('+'));
    auto field = T::fmapP([ones](const std::vector<Word8>& ds) {
        std::string spelled; // "31" spelled "111+1"
        for (Word8 d : ds) spelled += (spelled.empty() ? "" : "+") + std::string(d - '0', '1');
        auto r = ZB::parse(qz::before(ones, I::endOfInput<BS>()), bs(spelled));
        r = C::feed(r, bs(""));
        String out = U"<";
        for (Int n : std::get<2>(r).value) out += static_cast<Char>(U'0' + n);
        return out + U">";
    }, qz::before(qz::some(digit()), byteIs(';')));
    auto p = qz::many(field);
    const std::string in = "31;2;;", expected = R"(Done ";" ["<31>","<2>"])";
    EXPECT_EQ(render(ZB::parse(p, bs(in))), expected);
    std::size_t at = 1;
    auto r = ZB::parseWith([&] { return bs(in.substr(std::min(at++, in.size()), 1)); }, p, bs(in.substr(0, 1)));
    EXPECT_EQ(render(r), expected);
}

// A function of a run of digits that parses digits itself still reads its own run afterwards,
// whole and fed byte by byte: the run inside keeps its digits apart.
TEST(Front, FunctionOfARunThatParsesKeepsItsRun) {
    auto count = T::fmapP([](const std::vector<Word8>& ds) { return Int(ds.size()); }, qz::some(digit()));
    auto field = T::fmapP([count](const std::vector<Word8>& ds) {
        auto inner = ZB::parse(count, bs("12345;"));
        String out;
        for (Word8 d : ds) out += static_cast<Char>(d);
        return out + U"/" + static_cast<Char>(U'0' + std::get<2>(inner).value);
    }, qz::some(digit()));
    auto p = qz::many(qz::before(field, byteIs(';')));
    const std::string in = "314;2;;", expected = R"(Done ";" ["314/5","2/5"])";
    EXPECT_EQ(render(ZB::parse(p, bs(in))), expected);
    std::size_t at = 1;
    auto r = ZB::parseWith([&] { return bs(in.substr(std::min(at++, in.size()), 1)); }, p, bs(in.substr(0, 1)));
    EXPECT_EQ(render(r), expected);
}

// Runs of digits of every length up to past the short copy, each longer or shorter than the
// last, read by a function of the run: each value holds exactly its own digits.
TEST(Front, RunsLongerAndShorterThanTheLastKeepTheirOwnElements) {
    auto spelled = T::fmapP([](const std::vector<Word8>& ds) { return String(ds.begin(), ds.end()); }, qz::some(digit()));
    auto p = C::sepBy(spelled, byteIs(','));
    const std::vector<std::size_t> lengths = {3, 1, 2, 17, 16, 1, 5, 5, 4, 8, 9, 15, 2, 33, 7};
    std::string in, expected = R"(Done "." [)";
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        std::string run;
        for (std::size_t k = 0; k < lengths[i]; ++k) run += static_cast<char>('0' + (i + k) % 10);
        in += (i ? "," : "") + run;
        expected += (i ? ",\"" : "\"") + run + "\"";
    }
    in += ".";
    expected += "]";
    EXPECT_EQ(render(ZB::parse(p, bs(in))), expected);
    std::size_t at = 1;
    auto r = ZB::parseWith([&] { return bs(in.substr(std::min(at++, in.size()), 1)); }, p, bs(in.substr(0, 1)));
    EXPECT_EQ(render(r), expected);
}

TEST(Front, ResultsAndParseTest) {
    T::IResult<BS, Int> part = T::Partial<BS, Int>{[](const BS&) -> T::IResult<BS, Int> { throw 1; }};
    T::IResult<BS, Int> f0 = T::Fail<BS>{bs(""), {}, U"x"};
    T::IResult<BS, Int> f1 = T::Fail<BS>{bs(""), {U""}, U"x"};
    T::IResult<BS, Int> f2 = T::Fail<BS>{bs(""), {U"a", U"b"}, U"m"};
    T::IResult<BS, Int> d = T::Done<BS, Int>{bs(""), 4};
    EXPECT_FALSE(ZB::maybeResult(part));
    EXPECT_EQ(ZB::maybeResult(d), std::optional<Int>(4));
    EXPECT_EQ(u8(ZB::eitherResult(part).left()), "Result: incomplete input");
    EXPECT_EQ(u8(ZB::eitherResult(f0).left()), "x");
    EXPECT_EQ(u8(ZB::eitherResult(f1).left()), ": x");
    EXPECT_EQ(u8(ZB::eitherResult(f2).left()), "a > b: m");
    EXPECT_EQ(ZB::eitherResult(d).right(), 4);
    EXPECT_EQ(captureStdout([] { ZB::parseTest(two(), bs("a")); }), "Partial _\n");
    EXPECT_EQ(captureStdout([] { ZB::parseTest(two(), bs("ab\xff")); }), "Done \"\\255\" [97,98]\n");
    EXPECT_EQ(captureStdout([] { ZB::parseTest(C::label(byteIs('q'), U"c"), bs("a")); }),
              "Fail \"a\" [\"c\"] \"satisfyElem\"\n");
}

TEST(Lazy, ByteStrings) {
    // Fails after taking in three chunks: one chunk of their unconsumed part, then the rest.
    auto p = T::altP(qz::then_(C::count(5, anyByte()), byteIs('!')),
                     qz::then_(anyByte(), qz::fail<T::ParserF<BS>, Word8>(U"x")));
    auto r = ZBL::parse(p, lbs({"ab", "cd", "ef", "gh"}));
    ASSERT_TRUE(r.isFail());
    EXPECT_EQ(chunksOf(std::get<0>(r).leftover), (std::vector<std::string>{"bcdef", "gh"}));
    // Succeeding without consuming leaves the whole input, chunks unchanged.
    auto z = ZBL::parse(T::pureP<Int, BS>(1), lbs({"ab", "cd"}));
    EXPECT_EQ(chunksOf(std::get<1>(z).leftover), (std::vector<std::string>{"ab", "cd"}));
    // Everything consumed: no empty chunk.
    auto all = ZBL::parse(C::count(4, anyByte()), lbs({"ab", "cd"}));
    EXPECT_TRUE(std::get<1>(all).leftover.isEmpty());
    // Empty input: the first Partial gets the end of input.
    EXPECT_EQ(shown(ZBL::parse(I::endOfInput<BS>(), LBS())), R"(Done "" ())");
    EXPECT_EQ(shown(ZBL::parse(anyByte(), LBS())), R"(Fail "" [] "not enough input")");
    ZBL::Result<Int> neg = I::LDone<LBS, Int>{LBS(), -1};
    EXPECT_EQ(shown(neg), R"(Done "" -1)");
    EXPECT_EQ(shown(neg, 11), R"(Done "" -1)");
    ZBL::Result<Int> f = I::LFail<LBS>{lbs({"ab"}), {}, U"m"};
    EXPECT_EQ(shown(f), R"(Fail "ab" [] "m")");
    EXPECT_FALSE(ZBL::maybeResult(f));
    ZBL::Result<Int> fc = I::LFail<LBS>{LBS(), {U"c"}, U"m"};
    EXPECT_EQ(u8(ZBL::eitherResult(fc).left()), "c: m");
    EXPECT_EQ(u8(ZBL::parseOnly(anyByte(), LBS()).left()), "not enough input");
    auto mapped = I::fmapLazy([](Int x) { return x * 2; }, neg);
    EXPECT_EQ(std::get<1>(mapped).value, -2);
    EXPECT_EQ(captureStdout([&] { ZBL::parseTest(anyByte(), lbs({"x", "y"})); }), "Done \"y\" 120\n");
    qz::Control::Vesk::rnf(ZBL::parse(C::count(1, anyByte()), lbs({"x", "y", "z"})));
    // Deep evaluation of a Partial never runs its continuation.
    T::IResult<BS, Int> part = T::Partial<BS, Int>{[](const BS&) -> T::IResult<BS, Int> { throw 1; }};
    qz::Control::Vesk::rnf(part);
    qz::Control::Vesk::rnf(T::IResult<BS, Int>(T::Done<BS, Int>{bs(""), 3}));
    // rnfBS walks the whole chunk list, once.
    int calls = 0;
    const LBS gen = qz::Data::ByteString::Lazy::fromGenerator([&]() -> std::optional<BS> {
        ++calls;
        if (calls > 3) return std::nullopt;
        return bs("ab");
    });
    EXPECT_EQ(calls, 0);
    ZBL::rnfBS(gen);
    EXPECT_EQ(calls, 4);
    ZBL::rnfBS(gen);
    EXPECT_EQ(calls, 4);
    ZBL::rnfBS(LBS());
    // A Complete run never suspends, so parseOnly's error for one is only reached directly.
    try {
        I::parseOnlyImpossible();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "parseOnly: impossible error!");
    }
}

TEST(Lazy, Text) {
    auto letter = I::satisfyElem<Txt>([](Char c) { return c != U'!'; });
    auto p = C::count(3, letter);
    auto r = ZTL::parse(p, lt({"\xC3\xA9", "b", "cd"}));
    EXPECT_EQ(shown(r), R"(Done "d" "\233bc")");
    ZTL::Result<Int> neg = I::LDone<LTxt, Int>{LTxt(), -1};
    EXPECT_EQ(shown(neg), R"(Done "" (-1))");
    EXPECT_EQ(shown(neg, 11), R"((Done "" (-1)))");
    auto empty = ZTL::parse(I::endOfInput<Txt>(), LTxt());
    EXPECT_EQ(shown(empty), R"(Done "" ())");
    auto f = ZTL::parse(qz::then_(letter, C::label(letter, U"second")), lt({"a"}));
    EXPECT_EQ(shown(f), R"(Fail "" ["second"] "not enough input")");
}

TEST(Lazy, SplitsMatchWholeText) {
    // Random chunkings of one text give one outcome.
    std::string in = "h\xC3\xA9llo w\xE2\x82\xACrld!";
    auto word = T::someP(I::satisfyElem<Txt>([](Char c) { return c != U' ' && c != U'!'; }));
    auto p = C::sepBy(word, I::satisfyElem<Txt>([](Char c) { return c == U' '; }));
    std::string whole = shown(ZTL::parse(p, lt({in})));
    EXPECT_EQ(whole, R"(Done "!" ["h\233llo","w\8364rld"])");
    const std::size_t cuts[][3] = {{1, 3, 5}, {3, 4, 8}, {1, 7, 12}, {6, 8, 11}};
    for (auto& c : cuts) {
        std::vector<std::string> parts{in.substr(0, c[0]), in.substr(c[0], c[1] - c[0]), in.substr(c[1], c[2] - c[1]), in.substr(c[2])};
        EXPECT_EQ(shown(ZTL::parse(p, lt(parts))), whole);
    }
}

// ---- parse, then the end of input --------------------------------------------------------

namespace {
namespace B = qz::Data::Zephran::ByteString::Internal;
namespace C8 = qz::Data::Zephran::ByteString::Char8;
using Line = std::pair<BS, BS>;

// Calls of the functions below: an element decided directly before a run stopped for input is
// not parsed again on the continuations.
inline int calls = 0;

// "Name: value\r\n" lines, each a pair of slices.
T::Parser<BS, Line> line() {
    ZB::Parser<BS> name = qz::before(C8::takeTill([](Char c) { return c == U':'; }),
                                    qz::then_(C8::char8(U':'), B::skipWhile(C8::isHorizontalSpace)));
    ZB::Parser<BS> value = qz::before(B::takeTill(C8::isEndOfLine), B::endOfLine());
    return C::label(T::liftA2P([](const BS& n, const BS& v) { return ++calls, Line(n, v); }, name, value), U"line");
}
T::Parser<BS, Int> number() {
    return T::fmapP([](const std::vector<Word8>& ds) {
        ++calls;
        Int n = 0;
        for (Word8 d : ds) n = n * 10 + (d - '0');
        return n;
    }, qz::some(digit()));
}
// "[1,2]" lists of numbers.
T::Parser<BS, std::vector<Int>> bracketed() {
    return qz::before(T::thenP(byteIs('['), C::sepBy(number(), byteIs(','))), byteIs(']'));
}
template <class A>
T::Parser<BS, A> ended(T::Parser<BS, A> p) {
    return qz::before(std::move(p), I::endOfInput<BS>());
}

// The outcome once the Partials are given an empty piece.
template <class A>
T::IResult<BS, A> ending(T::IResult<BS, A> r) {
    while (r.isPartial()) r = std::get<1>(r).continuation(bs(""));
    return r;
}

struct Grammar {
    const char* name;
    std::function<std::string(const std::string& in, std::vector<std::string>& outcomes)> run;
};
// The outcome of parseOnly over in, then, for the same input, of parse followed by the end of
// input, whole and cut in two at every place, with the continuations alone, and of parse's
// Partial resumed a second time. Each is rendered; parseOnly's text is its Left or its value.
template <class A>
Grammar grammar(const char* name, T::Parser<BS, A> p) {
    return {name, [p](const std::string& in, std::vector<std::string>& outcomes) {
                auto only = B::parseOnly(p, bs(in));
                auto complete = runWith(p, bs(in), T::Complete);
                std::string want = render(complete);
                // parseOnly says what the complete run does.
                if (auto* f = std::get_if<T::Fail<BS>>(&complete)) {
                    EXPECT_TRUE(only.isLeft() && only.left() == I::joinError(f->contexts, f->message)) << in;
                } else {
                    EXPECT_TRUE(only.isRight() && only.right() == std::get<2>(complete).value) << in;
                }
                auto r = ZB::parse(p, bs(in));
                outcomes.push_back(render(ending(r)));
                if (r.isPartial()) {
                    // Resumed again, and once more with input after the end: still every value.
                    outcomes.push_back(render(ending(r)));
                    auto more = ending(std::get<1>(r).continuation(bs("~")));
                    EXPECT_FALSE(more.isPartial());
                    outcomes.push_back(render(ending(r)));
                }
                for (std::size_t cut = 0; cut <= in.size(); ++cut) {
                    auto q = ZB::parse(p, bs(in.substr(0, cut)));
                    if (!q.isPartial()) continue; // decided before the rest: a shorter leftover
                    q = std::get<1>(q).continuation(bs(in.substr(cut)));
                    outcomes.push_back(render(ending(q)));
                }
                {
                    NoDirect off;
                    outcomes.push_back(render(ending(runCont(p, bs(in), T::Incomplete))));
                }
                return want;
            }};
}
} // namespace

// A run that stops for input inside a repetition goes on from where its loops stopped; given
// the end of input it reaches what parseOnly reaches over the same input: value, leftover,
// contexts and message, however the input is cut and however often the Partial is resumed.
TEST(Ending, ParseThenEndMatchesParseOnly) {
    const Grammar grammars[] = {
        grammar("many lines", qz::many(line())),
        grammar("some lines", qz::some(line())),
        grammar("many lines, then the end", ended(qz::many(line()))),
        grammar("sepBy", C::sepBy(number(), byteIs(','))),
        grammar("sepBy1, then the end", ended(C::sepBy1(number(), byteIs(',')))),
        grammar("nested", qz::many(bracketed())),
        grammar("nested, then the end", ended(qz::many(C::label(bracketed(), U"list")))),
        grammar("many of many", qz::many(qz::before(qz::many(number()), byteIs(';')))),
    };
    const char* inputs[] = {
        "",
        "A: 1\r\nBb: two\r\n",
        "A: 1\r\nBb: two\r\nC",
        "A: 1\r\nBb: two\r\nC: 3",
        "A: 1\r\nBb two\r\n",
        "1,22,333",
        "1,22,",
        "1,22,x",
        "[1,2][3,44]",
        "[1,2][3,44",
        "[1,2][3,]",
        "[1,2][][7,",
        "[1,2]x",
        "12;3;;",
    };
    for (const Grammar& g : grammars)
        for (const char* in : inputs) {
            SCOPED_TRACE(std::string(g.name) + " over " + testing::PrintToString(std::string(in)));
            std::vector<std::string> outcomes;
            std::string want = g.run(in, outcomes);
            for (std::size_t i = 0; i < outcomes.size(); ++i) EXPECT_EQ(outcomes[i], want) << "outcome " << i;
        }
}

// parse then the end of input parses each element once, at the top, nested and in a list
// stopped inside its last element; the values are all there.
TEST(Ending, ElementsDecidedBeforeTheStopAreNotParsedAgain) {
    struct Case {
        const char* name;
        std::function<std::string()> run;
        int calls;
    };
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "N" + std::to_string(i) + ": v\r\n";
    const Case cases[] = {
        {"many lines", [&] { return render(ending(ZB::parse(qz::many(line()), bs(lines)))).substr(0, 12); }, 40},
        {"sepBy", [] { return render(ending(ZB::parse(C::sepBy(number(), byteIs(',')), bs("1,2,3,4,5")))); }, 5},
        {"nested, stopped inside a list",
         [] { return render(ending(ZB::parse(qz::many(bracketed()), bs("[1,2][3,4][5,6")))); }, 6},
        {"nested, fed the rest",
         [] {
             auto r = ZB::parse(qz::many(bracketed()), bs("[1,2][3,4][5,6"));
             return render(ending(std::get<1>(r).continuation(bs("]"))));
         },
         6},
    };
    const char* want[] = {R"(Done "" [("N)", R"(Done "" [1,2,3,4,5])", R"(Done "[5,6" [[1,2],[3,4]])",
                          R"(Done "" [[1,2],[3,4],[5,6]])"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        calls = 0;
        EXPECT_EQ(cases[i].run(), want[i]);
        EXPECT_EQ(calls, cases[i].calls);
    }
}

// ---- a caller's function under parse -----------------------------------------------------

namespace {
namespace TI = qz::Data::Zephran::Text::Internal;

// The elements a caller's test or scan step was handed, in order, as UTF-8.
inline std::string seen;
void see(Char c) { seen += toUtf8(String(1, c)); }
// Passes elements up to ';' or ',' (both handed to it), seeing each.
bool runOn(Word8 b) { return see(b), b != ';' && b != ','; }
bool runOnC(Char c) { return see(c), c != U';' && c != U','; }
bool stopAt(Word8 b) { return !runOn(b); }
bool stopAtC(Char c) { return !runOnC(c); }
// Pass ',' or ';' alone, seeing each element.
bool commaOn(Word8 b) { return see(b), b == ','; }
bool commaOnC(Char c) { return see(c), c == U','; }
bool semiOn(Word8 b) { return see(b), b == ';'; }
bool semiOnC(Char c) { return see(c), c == U';'; }
std::optional<Int> countOn(Int n, Word8 b) { return runOn(b) ? std::optional<Int>(n + 1) : std::nullopt; }
std::optional<Int> countOnC(Int n, Char c) { return runOnC(c) ? std::optional<Int>(n + 1) : std::nullopt; }

// The outcome of parse over the first piece, each later piece fed to it (given to a Partial,
// appended to a Done's or Fail's leftover) and then the end of input, as a user of either
// flavour's front runs it: the same however the input is split.
template <class P>
std::string parsedInPieces(const P& p, const std::vector<std::string>& pieces) {
    using In = typename P::Input;
    T::Parser<In, typename P::Value> q = p;
    auto r = [&] {
        if constexpr (std::is_same_v<In, BS>) return ZB::parse(q, bs(pieces[0]));
        else return qz::Data::Zephran::Text::parse(q, tx(pieces[0]));
    }();
    for (std::size_t i = 1; i < pieces.size(); ++i) r = C::feed(r, chunk<In>(pieces[i]));
    return render(C::feed(r, chunk<In>("")));
}

// in whole, cut in two at every character boundary (the first piece empty too), and one
// character a piece.
std::vector<std::vector<std::string>> splits(const std::string& in) {
    std::vector<std::vector<std::string>> r{{in}, {"", in}};
    std::vector<std::string> each;
    std::size_t from = 0;
    for (std::size_t i = 1; i <= in.size(); ++i) {
        if (i < in.size() && (static_cast<unsigned char>(in[i]) & 0xC0) == 0x80) continue;
        if (i < in.size()) r.push_back({in.substr(0, i), in.substr(i)});
        each.push_back(in.substr(from, i - from));
        from = i;
    }
    if (each.size() > 1) r.push_back(each);
    return r;
}
} // namespace

// Under parse each element a caller's test or scan step decides, and the one that ends its
// run, is handed to it once, in input order, however the input is split: the direct run over
// the first piece does not leave its stretch to be tested again, at the top, after a literal,
// or in a repetition (counted, skipping, nested) resumed with later pieces.
TEST(CallerFunctions, SeeEachElementOnceUnderParse) {
    struct Case {
        const char* name;
        std::function<std::string(const std::vector<std::string>&)> run;
        std::string in, want, sees;
    };
    auto of = [](auto p) { return [p](const std::vector<std::string>& pieces) { return parsedInPieces(p, pieces); }; };
    const std::string bytes = "abcd;e", chars = "a\u00e9\u20ac;z";
    auto tests = B::satisfy(&runOn);
    auto testsC = TI::satisfy(&runOnC);
    auto elemsC = I::satisfyElem<Txt>(&runOnC); // its runs are found in one pass
    auto sizeOf = [](const std::vector<Char>& cs) { return Int(cs.size()); };
    auto comma = byteIs(',');
    auto commaC = TI::char_(U',');
    auto pairOf = [](Word8 a, Word8 b) { return std::vector<Word8>{a, b}; };
    auto one = [](Word8 a) { return std::vector<Word8>{a}; };
    auto oneC = [](Char a) { return std::vector<Char>{a}; };
    // Parsers a bind's function makes anew for each value, all kept, so that none is made where
    // one made before was.
    struct Made {
        std::vector<T::Parser<BS, BS>> runs;
        std::vector<T::Parser<BS, std::vector<Word8>>> loops;
        T::Parser<BS, BS> run() { return runs.emplace_back(B::takeWhile(&runOn)); }
        T::Parser<BS, std::vector<Word8>> loop() { return loops.emplace_back(C::count(2, B::satisfy(&runOn))); }
    };
    auto made = std::make_shared<Made>();
    // Alternatives whose first parts fail after a test, then a count.
    const std::vector<T::Parser<BS, std::vector<Word8>>> alternatives{
        T::fmapP(one, qz::before(tests, byteIs('!'))), T::fmapP(one, qz::before(tests, byteIs('?'))), C::count(3, tests)};
    const Case cases[] = {
        {"takeWhile", of(B::takeWhile(&runOn)), bytes, R"(Done ";e" "abcd")", "abcd;"},
        {"takeWhile, the end", of(B::takeWhile(&runOn)), "abcd", R"(Done "" "abcd")", "abcd"},
        {"takeTill", of(B::takeTill(&stopAt)), bytes, R"(Done ";e" "abcd")", "abcd;"},
        {"skipWhile", of(B::skipWhile(&runOn)), bytes, R"(Done ";e" ())", "abcd;"},
        {"takeWhile1", of(B::takeWhile1(&runOn)), bytes, R"(Done ";e" "abcd")", "abcd;"},
        {"scan", of(B::scan(Int{0}, &countOn)), bytes, R"(Done ";e" "abcd")", "abcd;"},
        {"runScanner", of(B::runScanner(Int{0}, &countOn)), bytes, R"(Done ";e" ("abcd",4))", "abcd;"},
        {"takeWhileIncluding", of(B::takeWhileIncluding(&runOn)), bytes, R"(Done "e" "abcd;")", "abcd;"},
        {"Char8 takeWhile", of(C8::takeWhile(&runOnC)), bytes, R"(Done ";e" "abcd")", "abcd;"},
        {"Char8 scan", of(C8::scan(Int{0}, &countOnC)), bytes, R"(Done ";e" "abcd")", "abcd;"},
        {"after a literal", of(qz::then_(B::string(bs("x")), B::takeWhile(&runOn))), "xabcd;", R"(Done ";" "abcd")",
         "abcd;"},
        {"in a repetition", of(qz::many(qz::before(B::takeWhile1(&runOn), comma))), "ab,cd,ef,",
         R"(Done "" ["ab","cd","ef"])", "ab,cd,ef,"},
        {"many", of(qz::many(tests)), "abc;d", R"(Done ";d" [97,98,99])", "abc;"},
        {"sepBy", of(C::sepBy(tests, byteIs('+'))), "a+b+c;", R"(Done ";" [97,98,99])", "abc"},
        {"many1", of(C::many1(tests)), "abc;d", R"(Done ";d" [97,98,99])", "abc;"},
        {"sepBy, a tested separator", of(C::sepBy(tests, B::satisfy(&commaOn))), "a,b,c;", R"(Done ";" [97,98,99])",
         "a,b,c;"},
        {"skipMany", of(C::skipMany(tests)), "abc;d", R"(Done ";d" ())", "abc;"},
        {"skipMany, the end", of(C::skipMany(tests)), "abc", R"(Done "" ())", "abc"},
        {"skipMany1", of(C::skipMany1(tests)), "abc;d", R"(Done ";d" ())", "abc;"},
        {"skipMany1, none", of(C::skipMany1(tests)), ";d", R"(Fail ";d" [] "Failed reading: satisfy")", ";"},
        {"count", of(C::count(3, tests)), "abcd", R"(Done "d" [97,98,99])", "abc"},
        {"count, short", of(C::count(3, tests)), "ab;", R"(Fail ";" [] "Failed reading: satisfy")", "ab;"},
        {"count, the end", of(C::count(3, tests)), "ab", R"(Fail "" [] "not enough input")", "ab"},
        {"manyTill", of(C::manyTill(tests, byteIs(';'))), "abc;d", R"(Done "d" [97,98,99])", "abc"},
        {"manyTill, a tested end", of(C::manyTill(tests, B::satisfy(&semiOn))), "abc;d", R"(Done "d" [97,98,99])",
         "aabbcc;"},
        {"many of many1", of(qz::many(qz::before(C::many1(tests), comma))), "ab,c,;", R"(Done ";" [[97,98],[99]])",
         "ab,c,;"},
        {"skipMany of many1", of(C::skipMany(qz::before(C::many1(tests), comma))), "ab,c,;", R"(Done ";" ())",
         "ab,c,;"},
        {"count of skipMany", of(C::count(2, qz::before(C::skipMany(tests), comma))), "ab,c,d", R"(Done "d" [(),()])",
         "ab,c,"},
        {"sepBy of count", of(C::sepBy(C::count(2, tests), byteIs(';'))), "ab;cd;e", R"(Done ";e" [[97,98],[99,100]])",
         "abcde"},
        {"sepBy1 of count, none", of(C::sepBy1(C::count(2, tests), byteIs(';'))), "a;b",
         R"(Fail ";b" [] "Failed reading: satisfy")", "a;"},
        {"many of count", of(qz::many(C::count(2, tests))), "abcde", R"(Done "e" [[97,98],[99,100]])", "abcde"},
        {"manyTill of count, a tested end", of(C::manyTill(C::count(2, tests), B::satisfy(&semiOn))), "abcd;e",
         R"(Done "e" [[97,98],[99,100]])", "aabccd;"},
        {"manyTill of skipMany1", of(C::manyTill(qz::before(C::skipMany1(tests), comma), byteIs(';'))), "ab,c,;",
         R"(Done "" [(),()])", "ab,c,"},
        {"then", of(qz::then_(tests, tests)), "ab", R"(Done "" 98)", "ab"},
        {"a pair", of(T::liftA2P(pairOf, tests, tests)), "abc", R"(Done "c" [97,98])", "ab"},
        {"bind", of(T::bindP(tests, [tests](Word8) { return tests; })), "ab;", R"(Done ";" 98)", "ab"},
        {"bind, a parser made for the value", of(T::bindP(tests, [made](Word8) { return made->run(); })), "ab;c",
         R"(Done ";c" "b")", "ab;"},
        {"bind, a loop made for the value", of(T::bindP(tests, [made](Word8) { return made->loop(); })), "abc;",
         R"(Done ";" [98,99])", "abc"},
        {"many of a sequence", of(qz::many(qz::before(tests, comma))), "a,b,;", R"(Done ";" [97,98])", "ab;"},
        {"count of pairs", of(C::count(2, T::liftA2P(pairOf, tests, tests))), "abcde", R"(Done "e" [[97,98],[99,100]])",
         "abcd"},
        {"many of count, then a comma", of(qz::many(qz::before(C::count(2, tests), comma))), "ab,cd,e",
         R"(Done "e" [[97,98],[99,100]])", "abcde"},
        {"a choice", of(T::altP(T::fmapP(one, qz::before(tests, byteIs('!'))), C::count(3, tests))), "abc",
         R"(Done "" [97,98,99])", "aabc"},
        {"a choice of plain parsers", of(C::choice(alternatives)), "abc", R"(Done "" [97,98,99])", "aaabc"},
        {"text takeWhile", of(TI::takeWhile(&runOnC)), chars, R"(Done ";z" "a\233\8364")", "a\u00e9\u20ac;"},
        {"text takeTill", of(TI::takeTill(&stopAtC)), chars, R"(Done ";z" "a\233\8364")", "a\u00e9\u20ac;"},
        {"text skipWhile", of(TI::skipWhile(&runOnC)), chars, R"(Done ";z" ())", "a\u00e9\u20ac;"},
        {"text takeWhile1", of(TI::takeWhile1(&runOnC)), chars, R"(Done ";z" "a\233\8364")", "a\u00e9\u20ac;"},
        {"text scan", of(TI::scan(Int{0}, &countOnC)), chars, R"(Done ";z" "a\233\8364")", "a\u00e9\u20ac;"},
        {"text runScanner", of(TI::runScanner(Int{0}, &countOnC)), chars, R"(Done ";z" ("a\233\8364",3))",
         "a\u00e9\u20ac;"},
        {"text in a repetition", of(qz::many(qz::before(TI::takeWhile1(&runOnC), commaC))), "\u00e9b,cd,ef,",
         R"(Done "" ["\233b","cd","ef"])", "\u00e9b,cd,ef,"},
        {"text many", of(qz::many(testsC)), chars, R"(Done ";z" "a\233\8364")", "a\u00e9\u20ac;"},
        {"text skipMany", of(C::skipMany(testsC)), chars, R"(Done ";z" ())", "a\u00e9\u20ac;"},
        {"text skipMany1", of(C::skipMany1(testsC)), chars, R"(Done ";z" ())", "a\u00e9\u20ac;"},
        {"text count", of(C::count(2, testsC)), chars, R"(Done "\8364;z" "a\233")", "a\u00e9"},
        {"text count, short", of(C::count(4, testsC)), chars, R"(Fail ";z" [] "Failed reading: satisfy")",
         "a\u00e9\u20ac;"},
        {"text manyTill", of(C::manyTill(testsC, TI::char_(U';'))), chars, R"(Done "z" "a\233\8364")", "a\u00e9\u20ac"},
        {"text manyTill, a tested end", of(C::manyTill(testsC, TI::satisfy(&semiOnC))), chars,
         R"(Done "z" "a\233\8364")", "aa\u00e9\u00e9\u20ac\u20ac;"},
        {"text sepBy, a tested separator", of(C::sepBy(testsC, TI::satisfy(&commaOnC))), "\u00e9,b,\u20ac;",
         R"(Done ";" "\233b\8364")", "\u00e9,b,\u20ac;"},
        {"text many of many1", of(qz::many(qz::before(C::many1(testsC), commaC))), "\u00e9b,\u20ac,;",
         R"(Done ";" ["\233b","\8364"])", "\u00e9b,\u20ac,;"},
        {"text count of skipMany", of(C::count(2, qz::before(C::skipMany(testsC), commaC))), "\u00e9b,\u20ac,d",
         R"(Done "d" [(),()])", "\u00e9b,\u20ac,"},
        {"text sepBy of count", of(C::sepBy(C::count(2, testsC), TI::char_(U';'))), "\u00e9b;c\u20ac;e",
         R"(Done ";e" ["\233b","c\8364"])", "\u00e9bc\u20ace"},
        {"text many of a sequence", of(qz::many(qz::before(testsC, commaC))), "\u00e9,\u20ac,;",
         R"(Done ";" "\233\8364")", "\u00e9\u20ac;"},
        {"text many of satisfyElem", of(qz::many(elemsC)), chars, R"(Done ";z" "a\233\8364")", "a\u00e9\u20ac;"},
        {"text some of satisfyElem", of(qz::some(elemsC)), chars, R"(Done ";z" "a\233\8364")", "a\u00e9\u20ac;"},
        {"text skipMany of satisfyElem", of(C::skipMany(elemsC)), chars, R"(Done ";z" ())", "a\u00e9\u20ac;"},
        {"text a function of many satisfyElem", of(T::fmapP(sizeOf, qz::many(elemsC))), chars, R"(Done ";z" 3)",
         "a\u00e9\u20ac;"},
        {"text a function of plain many satisfyElem",
         of(T::fmapP(sizeOf, T::Parser<Txt, std::vector<Char>>(qz::many(elemsC)))), chars, R"(Done ";z" 3)",
         "a\u00e9\u20ac;"},
        {"text many of many satisfyElem", of(qz::many(qz::before(qz::some(elemsC), commaC))), "\u00e9b,\u20ac,;",
         R"(Done ";" ["\233b","\8364"])", "\u00e9b,\u20ac,;"},
        {"text a choice", of(T::altP(T::fmapP(oneC, qz::before(testsC, TI::char_(U'!'))), C::count(2, testsC))),
         "\u00e9\u20ac", R"(Done "" "\233\8364")", "\u00e9\u00e9\u20ac"},
    };
    for (const Case& c : cases)
        for (const std::vector<std::string>& pieces : splits(c.in)) {
            SCOPED_TRACE(std::string(c.name) + " over " + testing::PrintToString(pieces));
            seen.clear();
            EXPECT_EQ(c.run(pieces), c.want);
            EXPECT_EQ(seen, c.sees);
        }
}

} // namespace front_test_cpp
