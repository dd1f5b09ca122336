// The zepto parser: primitives, instances and the order of effects.
#include "Data/Zephran/Zepto.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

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
    // The first alternative consumed three bytes and failed: the second starts over.
    auto p = Zp::altZ(qz::then_(Zp::take(3), Zp::string(BS("x"))), qz::fmap([](const BS&) { return Unit{}; }, Zp::take(2)));
    EXPECT_EQ(res(Zp::parse(qz::then_(p, Zp::take(2)), BS("abcd"))), R"(R:"cd")");
}

TEST(Zepto, InstancesAndMessages) {
    EXPECT_EQ(res(Zp::parse(qz::empty<ZF, Int>(), BS(""))), "L:empty");
    EXPECT_EQ(res(Zp::parse(qz::mzero<ZF, Int>(), BS(""))), "L:mzero");
    EXPECT_EQ(res(Zp::parse(qz::mempty<Zp::Parser<Int>>(), BS(""))), "L:mempty");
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
