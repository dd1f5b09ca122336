// Permutation descriptions as data: their constructors and fields, made on demand, and the
// building operators that take an optional element as its default and parser together.
#include "fixtures.hpp"

#include "Text/Morlin/Perm.hpp"

#include <functional>

namespace perm_test_cpp {
using namespace morlin_fixtures;
namespace Perm = qz::Text::Morlin::Perm;

auto three = [](Char a, Char b, Char c) { return String{a, b, c}; };

TEST(Perm, FieldsOfBuiltDescriptions) {
    auto req = Perm::permReq(three, ch(U'a'));
    EXPECT_FALSE(req.default_.has_value());
    EXPECT_EQ(req.branches->size(), 1u);
    // One value at a time: a function of the first value gives the function of the second.
    auto pairUp = [](Char a) { return [a](Char b) { return String{a, b}; }; };
    auto opt = Perm::permOpt(pairUp, std::pair(Char(U'1'), ch(U'a')));
    ASSERT_TRUE(opt.default_.has_value());
    EXPECT_EQ(opt.branches->size(), 1u);
    auto both = Perm::addOpt(opt, std::pair(Char(U'2'), ch(U'b')));
    ASSERT_TRUE(both.default_.has_value());
    EXPECT_EQ(n(**both.default_), "12");
    EXPECT_EQ(both.branches->size(), 2u);
    auto same = Perm::addopt(opt, Char(U'2'), ch(U'b'));
    EXPECT_EQ(n(**same.default_), "12");
    // A required element removes the default; every element is a branch.
    auto withReq = Perm::addReq(Perm::addOpt(Perm::permOpt(three, std::pair(Char(U'1'), ch(U'a'))), std::pair(Char(U'2'), ch(U'b'))), ch(U'c'));
    EXPECT_TRUE(Perm::addOpt(Perm::permOpt(three, std::pair(Char(U'1'), ch(U'a'))), std::pair(Char(U'2'), ch(U'b'))).default_.has_value());
    EXPECT_FALSE(withReq.default_.has_value());
    EXPECT_EQ(withReq.branches->size(), 3u);
    auto unary = Perm::permOpt([](Char c) { return Int(c); }, std::pair(Char(U'x'), ch(U'a')));
    EXPECT_EQ(**unary.default_, Int(U'x'));
}

TEST(Perm, DescriptionsMadeWithTheConstructors) {
    using Twice = std::function<String(Char)>;
    auto last = Perm::Perm<S, Unit, Twice>(Twice([](Char c) { return String(2, c); }), {});
    auto d = Perm::Perm<S, Unit, String>(String(U"none"), {Perm::Branch(last, ch(U'a')), Perm::Branch(last, ch(U'b'))});
    struct Case {
        const char* input;
        const char* value;
        bool consumed;
    } cases[] = {{"a", "aa", true}, {"bx", "bb", true}, {"x", "none", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        auto o = runOn(Perm::permute(d), c.input);
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(n(*o.value), c.value);
        EXPECT_EQ(o.consumed, c.consumed);
    }
    // Without a default, the branches' expectations merge in their order.
    auto noDefault = Perm::Perm<S, Unit, String>(std::nullopt, *d.branches);
    EXPECT_EQ(parsed(Perm::permute(noDefault), "x"), "(line 1, column 1):\nunexpected \"x\"\nexpecting \"a\" or \"b\"");
    // No alternative at all: an unknown error where the parse stands.
    auto nothing = runOn(Perm::permute(Perm::Perm<S, Unit, String>(std::nullopt, {})), "x");
    EXPECT_FALSE(nothing.ok);
    EXPECT_FALSE(nothing.consumed);
    EXPECT_TRUE(nothing.error.isUnknown());
}

TEST(Perm, BranchesMadeOnlyWhereAParseReaches) {
    auto d = Perm::addReq(Perm::addReq(Perm::permReq(three, ch(U'a')), ch(U'b')), ch(U'c'));
    EXPECT_FALSE(d.branches.isEvaluated());
    auto p = Perm::permute(d);
    EXPECT_FALSE(d.branches.isEvaluated());
    auto o = runOn(p, "abc");
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(n(*o.value), "abc");
    // The element added last is tried first: c and b fail on "a", so their rests are never made.
    const auto& bs = *d.branches;
    ASSERT_EQ(bs.size(), 3u);
    EXPECT_FALSE(bs[0].rest.branches.isEvaluated());
    EXPECT_FALSE(bs[1].rest.branches.isEvaluated());
    EXPECT_TRUE(bs[2].rest.branches.isEvaluated());
    // Twelve elements would have 12! branches: each parse makes those of its own path.
    auto twelve = [](Char a, Char b, Char c, Char d, Char e, Char f, Char g, Char h, Char i, Char j, Char k, Char l) {
        return String{a, b, c, d, e, f, g, h, i, j, k, l};
    };
    auto big = Perm::addReq(Perm::addReq(Perm::addReq(Perm::addReq(Perm::addReq(Perm::addReq(Perm::addReq(Perm::addReq(Perm::addReq(Perm::addReq(Perm::addReq(Perm::permReq(twelve, ch(U'a')), ch(U'b')), ch(U'c')), ch(U'd')), ch(U'e')), ch(U'f')), ch(U'g')), ch(U'h')), ch(U'i')), ch(U'j')), ch(U'k')), ch(U'l'));
    for (const char* in : {"lkjihgfedcba", "abcdefghijkl", "fkalbgchidej"}) {
        SCOPED_TRACE(in);
        EXPECT_EQ(n(*runOn(Perm::permute(big), in).value), "abcdefghijkl");
    }
}

TEST(Perm, FunctionCalledOncePerParse) {
    int calls = 0;
    // The default is applied only where a parse ends with it.
    auto pairs = [&calls](Char a, Char b) {
        ++calls;
        return String{a, b};
    };
    auto opts = Perm::permute(Perm::addOpt(Perm::permOpt(pairs, std::pair(Char(U'x'), ch(U'a'))), std::pair(Char(U'y'), ch(U'b'))));
    EXPECT_EQ(n(*runOn(opts, "ba").value), "ab");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n(*runCps(opts, "b").value), "xb");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(n(*runOn(opts, "").value), "xy");
    EXPECT_EQ(n(*runOn(opts, "").value), "xy");
    EXPECT_EQ(calls, 3);
    calls = 0;
    auto counted = [&calls](Char a, Char b, Char c) {
        ++calls;
        return String{a, b, c};
    };
    auto d = Perm::addOpt(Perm::addReq(Perm::permReq(counted, ch(U'a')), ch(U'b')), std::pair(Char(U'-'), ch(U'c')));
    auto p = Perm::permute(d);
    EXPECT_EQ(parsed(p, "cba"), "ok");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n(*runOn(p, "ba").value), "ab-");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(parsed(p, "cb"), "(line 1, column 3):\nunexpected end of input\nexpecting \"a\"");
    EXPECT_EQ(calls, 2);
}

} // namespace perm_test_cpp
