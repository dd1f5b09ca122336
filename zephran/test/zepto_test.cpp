// The zepto parser: primitives, instances and the order of effects.
#include "Data/Zephran/Combinator.hpp"
#include "Data/Zephran/Zepto.hpp"
#include "qz/Utf8.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

namespace zepto_test_cpp {

using namespace qz;
namespace Zp = qz::Data::Zephran::Zepto;
using BS = qz::Data::ByteString::ByteString;

namespace {
template <class A>
std::string res(const Either<String, A>& e) {
    if (e.isLeft()) return "L:" + toUtf8(e.left());
    String o;
    qz::showsPrec(0, e.right(), o);
    return "R:" + toUtf8(o);
}
using ZF = Zp::ZeptoF<IdentityM>;
template <class A>
using ZI = Zp::ZeptoT<IdentityM, A>;
} // namespace

TEST(Zepto, Primitives) {
    auto digits = Zp::takeWhile([](Word8 w) { return w >= '0' && w <= '9'; });
    EXPECT_EQ(res(Zp::parse(digits, BS("12a"))), R"(R:"12")");
    EXPECT_EQ(res(Zp::parse(digits, BS("a"))), R"(R:"")");
    EXPECT_EQ(res(Zp::parse(digits, BS(""))), R"(R:"")");
    EXPECT_EQ(res(Zp::parse(Zp::take(3), BS("ab"))), "L:insufficient input");
    EXPECT_EQ(res(Zp::parse(Zp::take(0), BS(""))), R"(R:"")");
    EXPECT_EQ(res(Zp::parse(Zp::take(-2), BS("ab"))), R"(R:"")");
    EXPECT_EQ(res(Zp::parse(qz::then_(Zp::take(2), Zp::atEnd()), BS("ab"))), "R:True");
    EXPECT_EQ(res(Zp::parse(Zp::string(BS("")), BS("x"))), "R:()");
    EXPECT_EQ(res(Zp::parse(Zp::string(BS("ab")), BS("a"))), "L:string");
    EXPECT_EQ(res(Zp::parse(Zp::string(BS("ab")), BS("ax"))), "L:string");
    // Literals in sequences are matched in place of a call: the same outcomes and messages.
    struct Seq {
        const char* in;
        const char* then, *before, *both;
    };
    auto thenLit = qz::then_(Zp::string(BS("ab")), Zp::take(1));
    auto beforeLit = qz::before(Zp::take(1), Zp::string(BS("\r\n")));
    auto both = qz::then_(Zp::string(BS("a")), qz::before(Zp::string(BS("b")), Zp::string(BS("c"))));
    for (const Seq& c : {Seq{"abc", R"(R:"c")", "L:string", "R:()"}, Seq{"ax", "L:string", "L:string", "L:string"},
                         Seq{"x\r\n", "L:string", R"(R:"x")", "L:string"}, Seq{"x\r", "L:string", "L:string", "L:string"},
                         Seq{"ab", "L:insufficient input", "L:string", "L:string"}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(res(Zp::parse(thenLit, BS(c.in))), c.then);
        EXPECT_EQ(res(Zp::parse(beforeLit, BS(c.in))), c.before);
        EXPECT_EQ(res(Zp::parse(both, BS(c.in))), c.both);
    }
    // Sequences of sequences: the kept value from the middle, dropped fields run in order, the
    // first failing field's message.
    auto open = qz::then_(Zp::string(BS("<")), Zp::take(1));
    auto close = qz::then_(Zp::string(BS(">")), qz::before(Zp::string(BS("!")), Zp::take(1)));
    auto nested = qz::then_(open, qz::before(qz::before(Zp::take(2), close), Zp::atEnd()));
    auto dropped = qz::then_(qz::before(open, open), qz::then_(nested, Zp::take(1)));
    struct Nest {
        const char* in;
        const char* nested, *dropped;
    };
    for (const Nest& c : {Nest{"<abc>!d", R"(R:"bc")", "L:string"}, Nest{"<abc>?d", "L:string", "L:string"},
                          Nest{"<abc>!", "L:insufficient input", "L:string"}, Nest{"<a", "L:insufficient input", "L:string"},
                          Nest{"<x<y<abc>!de", "L:string", R"(R:"e")"}, Nest{"", "L:string", "L:string"}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(res(Zp::parse(nested, BS(c.in))), c.nested);
        EXPECT_EQ(res(Zp::parse(dropped, BS(c.in))), c.dropped);
    }
    // Long chains built a step at a time, either way round.
    ZI<BS> last = Zp::take(1), first = Zp::take(1);
    for (int i = 1; i < 100; ++i) {
        last = qz::then_(last, Zp::take(1));
        first = qz::before(first, Zp::take(1));
    }
    std::string hundred = "f" + std::string(98, '-') + "l";
    EXPECT_EQ(res(Zp::parse(last, BS(hundred))), R"(R:"l")");
    EXPECT_EQ(res(Zp::parse(first, BS(hundred))), R"(R:"f")");
    EXPECT_EQ(res(Zp::parse(first, BS(hundred.substr(1)))), "L:insufficient input");
    // The first alternative consumed three bytes and failed: the second starts over.
    auto p = Zp::altZ(qz::then_(Zp::take(3), Zp::string(BS("x"))), qz::fmap([](const BS&) { return Unit{}; }, Zp::take(2)));
    EXPECT_EQ(res(Zp::parse(qz::then_(p, Zp::take(2)), BS("abcd"))), R"(R:"cd")");
}

// Literals are compared a word at a time where eight bytes of input are left: every length up
// to past a word, matching, differing in the last byte, and cut short, with the input ending
// right after or long after, alone and inside a sequence built from plain parts.
TEST(Zepto, LiteralsAroundAWord) {
    for (std::size_t n = 0; n <= 10; ++n) {
        std::string lit;
        for (std::size_t i = 0; i < n; ++i) lit += static_cast<char>('a' + i);
        ZI<BS> rest = Zp::takeWhile([](Word8) { return true; });
        ZI<Unit> plainLit = Zp::string(BS(lit));
        auto typedThen = qz::then_(Zp::string(BS(lit)), Zp::takeWhile([](Word8) { return true; }));
        auto plainThen = qz::then_(plainLit, rest);
        for (std::size_t tail : {0, 1, 7, 8, 20}) {
            std::string after(tail, '-');
            std::string wrong = lit.empty() ? lit : lit.substr(0, n - 1) + "?";
            struct Case {
                std::string in, out, thenOut;
            };
            const Case cases[] = {{lit + after, "R:()", R"(R:")" + after + R"(")"},
                                  {wrong + after, n ? "L:string" : "R:()", n ? "L:string" : R"(R:")" + after + R"(")"},
                                  {lit.substr(0, n ? n - 1 : 0), n ? "L:string" : "R:()", n ? "L:string" : R"(R:"")"}};
            for (const Case& c : cases) {
                SCOPED_TRACE(std::to_string(n) + " \"" + c.in + "\"");
                EXPECT_EQ(res(Zp::parse(Zp::string(BS(lit)), BS(c.in))), c.out);
                EXPECT_EQ(res(Zp::parse(plainLit, BS(c.in))), c.out);
                EXPECT_EQ(res(Zp::parse(typedThen, BS(c.in))), c.thenOut);
                EXPECT_EQ(res(Zp::parse(plainThen, BS(c.in))), c.thenOut);
            }
        }
    }
}

// Grammars whose parts keep their steps by type run them inline; built from plain parts, or
// from a mix, they give the same outcomes and messages.
TEST(Zepto, TypedAndPlainPartsAgree) {
    auto name = [] { return Zp::takeWhile([](Word8 w) { return w != ':'; }); };
    auto value = [] { return Zp::takeWhile([](Word8 w) { return w != '\r'; }); };
    auto plain = [](auto p) { return ZI<typename decltype(p)::Value>(p); };
    auto typedLine = qz::then_(name(), qz::then_(Zp::string(BS(": ")), qz::before(value(), Zp::string(BS("\r\n")))));
    auto plainLine = plain(qz::then_(plain(name()), plain(qz::then_(plain(Zp::string(BS(": "))),
                                                                    plain(qz::before(plain(value()), plain(Zp::string(BS("\r\n")))))))));
    auto mixedLine = qz::then_(plain(name()), qz::then_(Zp::string(BS(": ")), qz::before(plain(value()), Zp::string(BS("\r\n")))));
    using Lines = ZI<std::vector<BS>>;
    struct Form {
        const char* name;
        Lines many, some;
        ZI<BS> line;
    };
    const Form forms[] = {{"typed", qz::many(typedLine), qz::some(typedLine), typedLine},
                          {"plain", qz::many(plainLine), qz::some(plainLine), plainLine},
                          {"mixed", qz::many(mixedLine), qz::some(mixedLine), mixedLine},
                          {"plain repetition of typed lines", qz::many(plain(typedLine)), qz::some(plain(typedLine)), typedLine}};
    struct Case {
        const char *in, *many, *some, *line;
    };
    const Case cases[] = {
        {"", "R:[]", "L:string", "L:string"},
        {"A: 1\r\nBee: two\r\n", R"(R:["1","two"])", R"(R:["1","two"])", R"(R:"1")"},
        {"A: 1\r\nB:2\r\n", R"(R:["1"])", R"(R:["1"])", R"(R:"1")"},
        {"A: 1\r", "R:[]", "L:string", "L:string"},
        {"A: 1\r\nB: ", R"(R:["1"])", R"(R:["1"])", R"(R:"1")"},
        {": \r\n: x\r\n", R"(R:["","x"])", R"(R:["","x"])", R"(R:"")"},
    };
    for (const Case& c : cases) {
        for (const Form& f : forms) {
            SCOPED_TRACE(std::string(f.name) + " over \"" + c.in + "\"");
            EXPECT_EQ(res(Zp::parse(f.many, BS(c.in))), c.many);
            EXPECT_EQ(res(Zp::parse(f.some, BS(c.in))), c.some);
            EXPECT_EQ(res(Zp::parse(f.line, BS(c.in))), c.line);
        }
    }
}

// takeWhile tests sixteen bytes at a time: runs ending on either side of each block and
// half-block edge, from an offset, with and without a stopping byte.
TEST(Zepto, TakeWhileAcrossBlockEdges) {
    auto digits = Zp::takeWhile([](Word8 w) { return w >= '0' && w <= '9'; });
    for (std::size_t skip : {0, 5}) {
        for (std::size_t len : {0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 47}) {
            for (bool stop : {true, false}) {
                std::string run(len, '4');
                std::string in = std::string(skip, 'x') + run + (stop ? "a5" : "");
                SCOPED_TRACE(std::to_string(skip) + "/" + std::to_string(len) + (stop ? " stop" : ""));
                auto p = qz::then_(Zp::take(Int(skip)), qz::liftA2([](const BS& d, const BS& r) { return std::pair(d, r); },
                                                                  digits, Zp::take(stop ? 2 : 0)));
                auto r = Zp::parse(p, BS(in));
                ASSERT_TRUE(r.isRight());
                EXPECT_EQ(r.right().first, BS(run));
                EXPECT_EQ(r.right().second, BS(stop ? "a5" : ""));
            }
        }
    }
}

TEST(Zepto, InstancesAndMessages) {
    EXPECT_EQ(res(Zp::parse(qz::empty<ZF, Int>(), BS(""))), "L:empty");
    EXPECT_EQ(res(Zp::parse(qz::mzero<ZF, Int>(), BS(""))), "L:mzero");
    EXPECT_EQ(res(Zp::parse(qz::mempty<ZI<Int>>(), BS(""))), "L:mempty");
    EXPECT_EQ(res(Zp::parse(qz::fail<ZF, Int>(U"own"), BS(""))), "L:own");
    EXPECT_EQ(res(Zp::parse(Zp::mconcatZ<IdentityM, Int>({}), BS(""))), "L:mempty");
    EXPECT_EQ(res(Zp::parse(Zp::mconcatZ<IdentityM, Int>({qz::fail<ZF, Int>(U"a")}), BS(""))), "L:mempty");
    EXPECT_EQ(res(Zp::parse(Zp::stimesZ<IdentityM, Unit>(2, Zp::string(BS("q"))), BS(""))), "L:string");
    EXPECT_THROW((void)(Zp::stimesZ<IdentityM, Unit>(0, Zp::string(BS("q")))), ErrorCall);
    auto byte = qz::fmap([](const BS& b) { return Int(b.data()[0]); }, Zp::take(1));
    EXPECT_EQ(res(Zp::parse(qz::many(byte), BS("ab"))), "R:[97,98]");
    EXPECT_EQ(res(Zp::parse(qz::some(byte), BS(""))), "L:insufficient input");
    EXPECT_EQ(res(Zp::parse(qz::liftA2([](Int a, Int b) { return a - b; }, byte, byte), BS("ba"))), "R:1");
    // A long repetition over identity is a loop.
    std::string big(1'000'000, 'x');
    auto n = Zp::parse(qz::fmap([](const std::vector<Int>& v) { return Int(v.size()); }, qz::many(byte)), BS(big));
    EXPECT_EQ(n.right(), 1'000'000);
}

TEST(Zepto, EffectsOverIO) {
    std::vector<std::string> log;
    auto say = [&log](std::string s) { return Zp::liftIO<IOm, Unit>(IO<Unit>([&log, s] { log.push_back(s); return Unit{}; })); };
    auto p = Zp::altZ(qz::then_(say("first"), qz::then_(Zp::take<IOm>(5), say("never"))),
                      qz::then_(say("second"), qz::fmap([](const BS&) { return Unit{}; }, Zp::take<IOm>(1))));
    auto act = Zp::parseT(p, BS("ab"));
    EXPECT_TRUE(log.empty());
    auto r = act();
    EXPECT_EQ(res(r), "R:()");
    // The failed branch's effects are not undone.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    auto many = Zp::parseT(qz::many(qz::then_(say("x"), Zp::take<IOm>(1))), BS("abc"));
    log.clear();
    EXPECT_EQ(res(many()), R"(R:["a","b","c"])");
    EXPECT_EQ(log.size(), 4u);
}

// Over a tag known by its class tables alone (Maybe's).
TEST(Zepto, OverMaybe) {
    auto two = Zp::parseT(Zp::take<qz::MaybeF>(2), BS("abc"));
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(res(*two), R"(R:"ab")");
    auto all = Zp::parseT(qz::many(Zp::take<qz::MaybeF>(1)), BS("abc"));
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(res(*all), R"(R:["a","b","c"])");
    auto none = Zp::parseT(Zp::take<qz::MaybeF>(4), BS("abc"));
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(res(*none).substr(0, 2), "L:");
}


namespace {
namespace C = qz::Data::Zephran::Combinator;
// One byte of the given class, else a failure naming the class.
template <class M = IdentityM>
Zp::ZeptoT<M, BS> byteOf(std::string cls, bool (*ok)(Word8)) {
    return Zp::bindZ(Zp::take<M>(1), [cls, ok](const BS& b) {
        if (ok(b.data()[0])) return Zp::pureZ<M, BS>(b);
        return Zp::failZ<M, BS>(fromUtf8(cls));
    });
}
bool isLetter(Word8 w) { return w >= 'a' && w <= 'z'; }
bool isComma(Word8 w) { return w == ','; }
template <class M = IdentityM>
Zp::ZeptoT<M, BS> letter() { return byteOf<M>("letter", isLetter); }
template <class M = IdentityM>
Zp::ZeptoT<M, BS> comma() { return byteOf<M>("comma", isComma); }
// The value and what is left after it.
template <class A>
std::string withRest(const ZI<A>& p, std::string_view in) {
    auto both = qz::liftA2([](const A& a, const BS& rest) { return std::pair<A, BS>(a, rest); }, p,
                           Zp::takeWhile([](Word8) { return true; }));
    auto r = Zp::parse(both, BS(in));
    if (r.isLeft()) return "L:" + toUtf8(r.left());
    String o;
    qz::showsPrec(0, r.right().first, o);
    return toUtf8(o) + " rest " + std::string(reinterpret_cast<const char*>(r.right().second.data()), r.right().second.size());
}

} // namespace

// A writer monad that binds by nesting, as most monads do: the repetitions take their
// one-bind-per-round path over it. (Outside the unnamed namespace: the class tables probe its
// members, which a tag of internal linkage would leave undefined.)
struct LogM {
    template <class A>
    using apply = std::pair<A, std::string>;
    template <class A>
    static std::pair<std::decay_t<A>, std::string> pure(A&& x) {
        return {std::forward<A>(x), {}};
    }
    template <class A, class K>
    static auto bind(std::pair<A, std::string> m, K&& k) {
        auto r = k(std::move(m.first));
        r.second = m.second + r.second;
        return r;
    }
};

TEST(Zepto, Combinators) {
    struct Case {
        std::string name, got, want;
    };
    auto unitOf = [](auto p) { return qz::fmap([](const auto&) { return Unit{}; }, p); };
    const Case cases[] = {
        {"choice empty", withRest(C::choice<IdentityM, BS>({}), "ab"), "L:empty"},
        {"choice all fail", withRest(C::choice<IdentityM, BS>({comma(), qz::then_(letter(), comma())}), "ab"), "L:empty"},
        // The second alternative starts over after the first consumed a letter.
        {"choice second", withRest(C::choice<IdentityM, BS>({qz::then_(letter(), comma()), letter()}), "ab"), R"("a" rest b)"},
        {"option default", withRest(C::option(BS("z"), qz::then_(letter(), comma())), "ab"), R"("z" rest ab)"},
        {"option value", withRest(C::option(BS("z"), letter()), "ab"), R"("a" rest b)"},
        // A trailing separator is given back; a leading one ends the list at once.
        {"sepBy trailing", withRest(C::sepBy(letter(), comma()), "a,b,"), R"(["a","b"] rest ,)"},
        {"sepBy leading", withRest(C::sepBy(letter(), comma()), ",a"), "[] rest ,a"},
        {"sepBy empty", withRest(C::sepBy(letter(), comma()), ""), "[] rest "},
        {"sepBy' double", withRest(C::sepBy_(letter(), comma()), "a,,b"), R"(["a"] rest ,,b)"},
        {"sepBy1 none", withRest(C::sepBy1(letter(), comma()), ",a"), "L:letter"},
        {"sepBy1' one", withRest(C::sepBy1_(letter(), comma()), "x1"), R"(["x"] rest 1)"},
        // The terminator is tried first, and its input is consumed.
        {"manyTill", withRest(C::manyTill(letter(), comma()), "ab,c"), R"(["a","b"] rest c)"},
        {"manyTill terminator wins", withRest(C::manyTill(letter(), letter()), "ab"), R"([] rest b)"},
        {"manyTill element fails", withRest(C::manyTill(letter(), comma()), "a1,"), "L:letter"},
        {"manyTill runs out", withRest(C::manyTill_(letter(), comma()), "ab"), "L:insufficient input"},
        {"skipMany", withRest(C::skipMany(letter()), "abc,d"), "() rest ,d"},
        {"skipMany none", withRest(C::skipMany(letter()), ",d"), "() rest ,d"},
        {"skipMany1 none", withRest(C::skipMany1(letter()), ",d"), "L:letter"},
        {"then", withRest(qz::then_(letter(), letter()), "abc"), R"("b" rest c)"},
        {"before", withRest(qz::before(letter(), comma()), "a,c"), R"("a" rest c)"},
        {"before fails", withRest(qz::before(letter(), comma()), "ab"), "L:comma"},
        {"fmap", withRest(unitOf(letter()), "ab"), "() rest b"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Zepto, RepetitionLoopsOverST) {
    // Many rounds in ST: one loop, no stack growth (a bind nested per round would overflow, at
    // a sixth of the length under a sanitizer too).
    const Int rounds = qz_test::deepSize(300'000, 50'000);
    std::string big(static_cast<std::size_t>(rounds), 'q');
    big += ",x";
    auto counted = [](const std::vector<BS>& v) { return Int(v.size()); };
    auto act = Zp::parseT(qz::fmap(counted, qz::many(letter<STm>())), BS(big));
    EXPECT_EQ(runST(act).right(), rounds);
    auto till = Zp::parseT(qz::fmap(counted, C::manyTill(letter<STm>(), comma<STm>())), BS(big));
    EXPECT_EQ(runST(till).right(), rounds);
    auto skip = Zp::parseT(qz::then_(C::skipMany(letter<STm>()), Zp::take<STm>(1)), BS(big));
    EXPECT_EQ(toUtf8(qz::show(runST(skip).right())), R"(",")");
    auto sep = Zp::parseT(qz::fmap(counted, C::sepBy(letter<STm>(), comma<STm>())), BS("a,b,c"));
    EXPECT_EQ(runST(sep).right(), 3);
}

TEST(Zepto, RepetitionOverNestingMonad) {
    // Each round logs what it took; the log shows the rounds in order.
    auto logged = [](char tag, Zp::ZeptoT<LogM, BS> p) {
        return Zp::bindZ(p, [tag](const BS& b) {
            return Zp::detail::make<LogM, BS>([tag, b](const Zp::S& s) {
                auto r = LogM::pure(Zp::Result<BS>(Zp::OK<BS>{b, s}));
                r.second = std::string(1, tag) + std::string(reinterpret_cast<const char*>(b.data()), b.size());
                return r;
            });
        });
    };
    auto run = [](auto p, std::string in) {
        auto r = Zp::parseT(p, BS(in));
        return (r.first.isLeft() ? "L:" + toUtf8(r.first.left()) : toUtf8(qz::show(r.first.right()))) + " log " + r.second;
    };
    EXPECT_EQ(run(qz::many(logged('+', letter<LogM>())), "ab,"), R"(["a","b"] log +a+b)");
    EXPECT_EQ(run(C::sepBy(logged('+', letter<LogM>()), logged('s', comma<LogM>())), "a,b,"), R"(["a","b"] log +as,+bs,)");
    EXPECT_EQ(run(C::manyTill(logged('+', letter<LogM>()), logged('t', comma<LogM>())), "ab,c"), R"(["a","b"] log +a+bt,)");
    EXPECT_EQ(run(C::manyTill(logged('+', letter<LogM>()), comma<LogM>()), "a1"), "L:letter log +a");
    EXPECT_EQ(run(qz::fmap([](Unit) { return Int(7); }, C::skipMany(logged('+', letter<LogM>()))), "abc"), "7 log +a+b+c");
}

TEST(Zepto, RepetitionStopsWithTheMonad) {
    // Over optional values an absent action ends the whole run, in the middle of a loop too.
    auto absentAfter = [](std::size_t left) {
        return Zp::detail::make<MaybeM, BS>([left](const Zp::S& s) -> std::optional<Zp::Result<BS>> {
            if (s.size() <= left) return std::nullopt;
            return Zp::Result<BS>(Zp::OK<BS>{s.take(1), s.drop(1)});
        });
    };
    EXPECT_FALSE(Zp::parseT(qz::many(absentAfter(1)), BS("abcd")).has_value());
    EXPECT_FALSE(Zp::parseT(C::skipMany(absentAfter(2)), BS("abcd")).has_value());
    auto all = Zp::parseT(qz::many(qz::then_(qz::fmap([](const BS&) { return Unit{}; }, absentAfter(0)), letter<MaybeM>())), BS("abcde"));
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(toUtf8(qz::show(all->right())), R"(["b","d"])");
}

namespace {
template <class M, class X>
auto outcomeOf(X x) {
    if constexpr (std::is_same_v<M, IdentityM>) return x.runIdentity;
    else if constexpr (std::is_same_v<M, MaybeM>) return *x;
    else return x.first;
}
// The outcomes of a set of parsers over M, one line each.
template <class M>
std::string outcomes(const std::string& in) {
    auto notColon = Zp::takeWhile<M>([](Word8 w) { return w != ':'; });
    auto notCR = Zp::takeWhile<M>([](Word8 w) { return w != '\r'; });
    auto header = qz::then_(notColon, qz::then_(Zp::string<M>(BS(": ")), qz::before(notCR, Zp::string<M>(BS("\r\n")))));
    auto digitCount = Zp::bindZ(Zp::take<M>(1), [](const BS& b) { return Zp::take<M>(Int(b.data()[0]) - '0'); });
    auto pair = qz::liftA2([](const BS& a, const BS& b) { return BS(a.toStdString() + "|" + b.toStdString()); }, letter<M>(),
                           qz::fmap([](const BS& b) { return BS(b.toStdString() + "!"); }, Zp::take<M>(2)));
    std::string out;
    auto add = [&](const auto& p) {
        auto e = outcomeOf<M>(Zp::parseT(p, BS(in)));
        out += res(e) + "\n";
    };
    add(qz::many(header));
    add(qz::some(header));
    add(C::sepBy(letter<M>(), comma<M>()));
    add(C::sepBy1(letter<M>(), comma<M>()));
    add(C::manyTill(letter<M>(), comma<M>()));
    add(C::skipMany(letter<M>()));
    add(Zp::altZ(qz::then_(Zp::take<M>(3), Zp::string<M>(BS("x"))), qz::fmap([](const BS&) { return Unit{}; }, Zp::take<M>(2))));
    add(Zp::altZ(Zp::failZ<M, BS>(U"no"), Zp::pureZ<M, BS>(BS("p"))));
    add(Zp::altZ(qz::then_(Zp::string<M>(BS("ab")), Zp::take<M>(1)), qz::then_(Zp::string<M>(BS("a")), Zp::take<M>(2))));
    add(qz::then_(Zp::string<M>(BS("a")), qz::before(Zp::string<M>(BS("b")), Zp::string<M>(BS("c")))));
    add(digitCount);
    add(qz::many(digitCount));
    add(pair);
    add(qz::then_(Zp::take<M>(1), Zp::atEnd<M>()));
    add(qz::before(Zp::take<M>(-1), Zp::failZ<M, Unit>(U"after")));
    return out;
}
} // namespace

TEST(Zepto, IdentityStepsMatchOtherMonads) {
    // The identity monad's parsers run by their own steps; the same parsers over other monads
    // run through binds. Both give the same outcomes.
    for (const char* in : {"", "a", "ab,c", "a,b,", "2ab3xyz", "N: v\r\nM: w\r\n", "N: v\r\nM: w\r", "x", "1a", "abc,d", "acd", "abc"}) {
        std::string id = outcomes<IdentityM>(in);
        EXPECT_EQ(id, outcomes<MaybeM>(in)) << in;
        EXPECT_EQ(id, outcomes<LogM>(in)) << in;
    }
}

TEST(Zepto, SlicesHoldTheirInput) {
    // Slices cut in one run share the input's storage; the holds a run claims ahead are all
    // given back, and slices outlive the input value.
    std::vector<BS> kept;
    std::string text(1000, 'k');
    text[999] = 'z';
    {
        BS in(text);
        for (std::size_t n : {0u, 1u, 3u, 64u, 130u, 999u}) {
            auto r = Zp::parse(qz::many(Zp::take(1)), Data::ByteString::take(Int(n), in));
            ASSERT_TRUE(r.isRight());
            EXPECT_EQ(r.right().size(), n);
            EXPECT_EQ(in.owner()->rcCount(), 1u + n) << n; // this value and n slices
        }
        EXPECT_EQ(in.owner()->rcCount(), 1u);
        kept = Zp::parse(qz::many(Zp::take(1)), in).right();
    }
    ASSERT_EQ(kept.size(), 1000u);
    EXPECT_EQ(kept.back().toStdString(), "z");
    EXPECT_EQ(kept.front().owner()->rcCount(), 1000u);
}

} // namespace zepto_test_cpp
