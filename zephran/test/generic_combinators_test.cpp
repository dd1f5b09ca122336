// many', many1, many1', count and eitherP over a parser type other than zephran's own: the
// zepto parser, through its class instances alone, over the identity monad and over IO.
#include "Data/Zephran/Combinator.hpp"
#include "Data/Zephran/Zepto.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace generic_combinators_test_cpp {

namespace C = qz::Data::Zephran::Combinator;
namespace Zp = qz::Data::Zephran::Zepto;
using BS = qz::Data::ByteString::ByteString;
using qz::Either;
using qz::Int;
using qz::IdentityM;
using qz::IOm;
using qz::String;
template <class A>
using Z = Zp::ZeptoT<IdentityM, A>;

namespace {
BS bs(std::string_view s) { return BS(s); }
std::string str(const BS& b) { return std::string(reinterpret_cast<const char*>(b.data()), b.size()); }
// An ASCII message as it reads.
std::string ascii(const String& m) {
    std::string r;
    for (char32_t c : m) r += static_cast<char>(c);
    return r;
}
std::vector<std::string> strs(const std::vector<BS>& v) {
    std::vector<std::string> r;
    for (const BS& b : v) r.push_back(str(b));
    return r;
}
// The piece c, when the input starts with it.
Z<BS> lit(char c) {
    BS b = bs(std::string(1, c));
    return qz::then_(Zp::string(b), qz::pure<Zp::ZeptoF<IdentityM>>(b));
}
// The values of p over s, followed by the piece after them (to show where p stopped), or the
// failure's message.
template <class P>
std::string valuesThenRest(const P& p, const std::string& s) {
    auto r = Zp::parse(qz::liftA2([](const std::vector<BS>& v, const BS& rest) { return std::pair(v, rest); }, p,
                                  Zp::takeWhile([](qz::Word8) { return true; })),
                       bs(s));
    if (r.isLeft()) return "Left " + ascii(r.left());
    std::string out;
    for (const std::string& v : strs(r.right().first)) out += v + ",";
    return out + "|" + str(r.right().second);
}
} // namespace

TEST(GenericCombinators, RepetitionsOverTheZeptoParser) {
    struct Case {
        const char* name;
        std::string got;
        std::string want;
    };
    const Z<BS> one = Zp::take(1);
    const Case cases[] = {
        {"many' to the end", valuesThenRest(C::many_(one), "abc"), "a,b,c,|"},
        {"many' stops where the failing attempt began", valuesThenRest(C::many_(lit('a')), "aab"), "a,a,|b"},
        {"many' of a parser failing at once", valuesThenRest(C::many_(lit('x')), "ab"), "|ab"},
        {"many1", valuesThenRest(C::many1(lit('a')), "aab"), "a,a,|b"},
        {"many1 fails with its parser's failure", valuesThenRest(C::many1(Zp::take(3)), "ab"), "Left insufficient input"},
        {"many1 of a literal", valuesThenRest(C::many1(qz::replace(bs("-"), Zp::string(bs("ab")))), "ababa"), "-,-,|a"},
        {"many1'", valuesThenRest(C::many1_(lit('a')), "aab"), "a,a,|b"},
        {"many1' fails with its parser's failure", valuesThenRest(C::many1_(lit('a')), "b"), "Left string"},
        {"count", valuesThenRest(C::count(2, one), "abc"), "a,b,|c"},
        {"count runs out of input", valuesThenRest(C::count(4, one), "abc"), "Left insufficient input"},
        {"count 0 runs nothing", valuesThenRest(C::count(0, Zp::take(5)), "ab"), "|ab"},
        {"count below 0 runs nothing", valuesThenRest(C::count(-3, Zp::take(5)), "ab"), "|ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;

    // Every count up to 40 runs p that many times, one after the other, values in order.
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (Int n = 1; n <= 40; ++n) {
        std::string want;
        for (Int i = 0; i < n; ++i) want += std::string(1, letters[static_cast<std::size_t>(i)]) + ",";
        EXPECT_EQ(valuesThenRest(C::count(n, one), letters), want + "|" + letters.substr(static_cast<std::size_t>(n))) << n;
    }
    auto big = Zp::parse(C::count(100'000, one), bs(std::string(100'000, 'z')));
    ASSERT_TRUE(big.isRight());
    EXPECT_EQ(big.right().size(), 100'000u);
}

TEST(GenericCombinators, EitherPOverTheZeptoParser) {
    auto shown = [](const Either<BS, bool>& e) { return e.isLeft() ? "Left " + str(e.left()) : std::string("Right ") + (e.right() ? "1" : "0"); };
    auto r = Zp::parse(C::eitherP(Zp::take(1), Zp::atEnd()), bs("ab"));
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(shown(r.right()), "Left a");
    r = Zp::parse(C::eitherP(Zp::take(5), Zp::atEnd()), bs("ab"));
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(shown(r.right()), "Right 0");
    // Both failing: the second's failure.
    auto both = Zp::parse(C::eitherP(Zp::take(5), qz::then_(Zp::string(bs("x")), Zp::atEnd())), bs("ab"));
    ASSERT_TRUE(both.isLeft());
    EXPECT_EQ(both.left(), U"string");
}

TEST(GenericCombinators, OverTheZeptoParserInIO) {
    using ZIO = Zp::ZeptoT<IOm, BS>;
    const ZIO one = Zp::take<IOm>(1);
    auto valuesOf = [](const auto& act) {
        auto r = act();
        return r.isLeft() ? "Left " + ascii(r.left()) : [&] {
            std::string s;
            for (const std::string& v : strs(r.right())) s += v + ",";
            return s;
        }();
    };
    EXPECT_EQ(valuesOf(Zp::parseT(C::many_(one), bs("abc"))), "a,b,c,");
    EXPECT_EQ(valuesOf(Zp::parseT(C::many1(one), bs("ab"))), "a,b,");
    EXPECT_EQ(valuesOf(Zp::parseT(C::many1_(Zp::take<IOm>(2)), bs("abc"))), "ab,");
    EXPECT_EQ(valuesOf(Zp::parseT(C::many1_(Zp::take<IOm>(4)), bs("abc"))), "Left insufficient input");
    EXPECT_EQ(valuesOf(Zp::parseT(C::count(3, one), bs("abcd"))), "a,b,c,");
    auto e = Zp::parseT(C::eitherP(Zp::take<IOm>(5), one), bs("ab"))();
    ASSERT_TRUE(e.isRight());
    ASSERT_TRUE(e.right().isRight());
    EXPECT_EQ(str(e.right().right()), "a");
}

TEST(GenericCombinators, LongRepetitions) {
    const auto n = static_cast<std::size_t>(qz_test::deepSize(100'000, 10'000));
    for (auto rep : {+[](const Z<BS>& p) { return C::many_(p); }, +[](const Z<BS>& p) { return C::many1_(p); },
                     +[](const Z<BS>& p) { return C::many1(p); }}) {
        auto r = Zp::parse(rep(Zp::take(1)), bs(std::string(n, 'q')));
        ASSERT_TRUE(r.isRight());
        EXPECT_EQ(r.right().size(), n);
    }
}

// The same over IO and the list monad: many' and many1' run the parser's own loop, so a long
// input takes time in proportion to its length there too (the chain of mplus and >>= they were
// built from grew with its square).
TEST(GenericCombinators, LongRepetitionsInIOAndTheListMonad) {
    const auto n = static_cast<std::size_t>(qz_test::deepSize(100'000, 20'000));
    const BS in = bs(std::string(n, 'q'));
    const Zp::ZeptoT<IOm, BS> io = Zp::take<IOm>(1);
    for (auto r : {Zp::parseT(C::many_(io), in)(), Zp::parseT(C::many1_(io), in)()}) {
        ASSERT_TRUE(r.isRight());
        EXPECT_EQ(r.right().size(), n);
    }
    using L = qz::AsTag<qz::ListF>;
    const Zp::ZeptoT<L, BS> one = Zp::take<L>(1);
    for (const auto& rs : {Zp::parseT(C::many_(one), in), Zp::parseT(C::many1_(one), in)}) {
        ASSERT_EQ(rs.size(), 1u);
        ASSERT_TRUE(rs[0].isRight());
        EXPECT_EQ(rs[0].right().size(), n);
    }
    // The values and where a failed attempt leaves the input are as before.
    auto ab = Zp::parseT(qz::then_(C::many_(Zp::take<L>(2)), Zp::takeWhile<L>([](qz::Word8) { return true; })), bs("abcde"));
    ASSERT_EQ(ab.size(), 1u);
    ASSERT_TRUE(ab[0].isRight());
    EXPECT_EQ(str(ab[0].right()), "e");
}

} // namespace generic_combinators_test_cpp
