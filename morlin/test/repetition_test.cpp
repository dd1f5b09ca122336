// The repetition loops: manyErr as a value of its own, manyAccum's accumulation as the loop
// goes (order, values held, error handed on), and the Alternative many and some against their
// standard definitions, in both forms of a run.
#include "fixtures.hpp"

#include "Text/ParserCombinators/Morlin/Prim.hpp"

#include <algorithm>

namespace repetition_test_cpp {
using namespace morlin_fixtures;
using M = qz::IdentityM;
using V = std::vector<Char>;

std::string str(const V& v) { return n(String(v.begin(), v.end())); }

// The run in the direct form (cps false) or the continuation form.
template <class A>
Outcome<A> runIn(bool cps, const P<A>& p, const char* in) {
    return cps ? runCps(p, in) : runOn(p, in);
}

TEST(Repetition, ManyErrIsExported) {
    EXPECT_EQ(errorCallOf([] { Prim::manyErr(); }), Prim::manyErrMessage);
    EXPECT_EQ(errorCallOf([] { qz::Text::ParserCombinators::Morlin::Prim::manyErr(); }), Prim::manyErrMessage);
}

TEST(Repetition, ManyAccumAccumulatesAsTheLoopGoes) {
    std::string log;
    auto p = MChar::satisfy<S>([&log](Char c) {
        log += "p:" + n(String(1, c)) + " ";
        return c != U'.';
    });
    auto q = Prim::manyAccum(
        [&log](Char x, V xs) {
            log += "acc:" + n(String(1, x)) + " ";
            xs.insert(xs.begin(), x);
            return xs;
        },
        p);
    int calls = 0;
    auto pairs = Prim::manyAccum(
        [&calls](Char x, V xs) {
            ++calls;
            xs.push_back(x);
            return xs;
        },
        Prim::then_(MChar::anyChar<S>(), MChar::anyChar<S>()));
    for (bool cps : {false, true}) {
        SCOPED_TRACE(cps ? "continuation form" : "direct form");
        // A value is accumulated once the attempt after the next one has succeeded; the last
        // two when the loop ends.
        log.clear();
        auto o = runIn(cps, q, "abcd.");
        EXPECT_EQ(log, "p:a p:b p:c acc:a p:d acc:b p:. acc:c acc:d ");
        EXPECT_EQ(str(*o.value), "dcba");
        // Three pairs, then a failure after consuming g: only the first pair was accumulated.
        calls = 0;
        auto f = runIn(cps, pairs, "abcdefg");
        EXPECT_TRUE(f.consumed);
        EXPECT_FALSE(f.ok);
        EXPECT_EQ(calls, 1);
    }
}

// Counts its live copies, and the most that were ever alive at once.
struct Counted {
    static inline int live = 0;
    static inline int peak = 0;
    Counted() { bump(); }
    Counted(const Counted&) { bump(); }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --live; }
    static void bump() { peak = std::max(peak, ++live); }
    friend bool operator==(const Counted&, const Counted&) { return true; }
};

TEST(Repetition, ManyAccumHoldsOnlyItsAccumulation) {
    auto counted = Prim::morlinMap([](Char) { return Counted(); }, MChar::anyChar<S>());
    auto q = Prim::manyAccum([](const Counted&, const std::vector<Counted>&) { return std::vector<Counted>(); }, counted);
    const std::string input(1000, 'a');
    for (bool cps : {false, true}) {
        SCOPED_TRACE(cps ? "continuation form" : "direct form");
        Counted::peak = Counted::live;
        auto o = runIn(cps, q, input.c_str());
        ASSERT_TRUE(o.ok);
        EXPECT_TRUE(o.value->empty());
        EXPECT_LT(Counted::peak, 16);
    }
}

// manyAccum hands on the error of its failed last attempt as it is; many's trailing return
// puts an unknown one at the final state.
TEST(Repetition, ManyAccumHandsOnTheLastAttemptsError) {
    auto cons = [](Char x, V xs) {
        xs.insert(xs.begin(), x);
        return xs;
    };
    auto far = Prim::then_(Prim::setPosition<S, Unit, M>(Pos::newPos(U"", 9, 9)), Prim::parserZero<S, Unit, M, Char>());
    // One character at column 1; elsewhere an empty failure with an unknown error at 9:9.
    auto once = Prim::parserBind(Prim::getPosition<S, Unit, M>(), [far](const Pos::SourcePos& at) { return at.column() == 1 ? MChar::anyChar<S>() : far; });
    struct Case {
        const char* what;
        P<V> p;
        bool consumed;
        Int line, column, stateColumn;
    } cases[] = {
        {"manyAccum, nothing read", Prim::manyAccum(cons, far), false, 9, 9, 1},
        {"manyAccum, one read", Prim::manyAccum(cons, once), true, 9, 9, 2},
        {"many, nothing read", Prim::many(far), false, 1, 1, 1},
        {"many, one read", Prim::many(once), true, 1, 2, 2},
    };
    for (const Case& c : cases) {
        for (bool cps : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (cps ? ", continuation form" : ", direct form"));
            auto o = runIn(cps, c.p, "ab");
            EXPECT_TRUE(o.ok);
            EXPECT_EQ(o.consumed, c.consumed);
            EXPECT_TRUE(o.error.isUnknown());
            EXPECT_EQ(o.line(), c.line);
            EXPECT_EQ(o.column(), c.column);
            EXPECT_EQ(o.stateColumn(), c.stateColumn);
        }
    }
}

// many v = some v <|> pure [], some v = (:) <$> v <*> many v, spelled out as a rule.
struct Standard {
    Prim::Rule<S, Unit, M, V> many;
    P<V> some;
    explicit Standard(const P<Char>& v) {
        auto cons = Prim::morlinMap(
            [](Char x) {
                return qz::Closure<V(V)>([x](V xs) {
                    xs.insert(xs.begin(), x);
                    return xs;
                });
            },
            v);
        some = Prim::ap(cons, many.ref());
        many = some | Prim::parserReturn<S, Unit, M>(V());
    }
};

void same(const Outcome<V>& got, const Outcome<V>& want) {
    EXPECT_EQ(got.consumed, want.consumed);
    EXPECT_EQ(got.ok, want.ok);
    EXPECT_EQ(got.value, want.value);
    EXPECT_EQ(got.stateColumn(), want.stateColumn());
    EXPECT_TRUE(got.error == want.error);
    EXPECT_EQ(got.error.pos(), want.error.pos());
    EXPECT_EQ(got.rendered(), want.rendered());
}

TEST(Repetition, AlternativeManyAndSomeAreTheStandardDefinitions) {
    auto far = Prim::then_(Prim::setPosition<S, Unit, M>(Pos::newPos(U"", 1, 9)), Prim::parserZero<S, Unit, M, Char>());
    // A character at the first two columns, then an unknown error further on.
    auto twice = Prim::parserBind(Prim::getPosition<S, Unit, M>(), [far](const Pos::SourcePos& at) { return at.column() < 3 ? MChar::anyChar<S>() : far; });
    const struct {
        const char* what;
        P<Char> v;
    } parsers[] = {
        {"char a", ch(U'a')},
        {"many1 of char a", Prim::morlinMap([](const V& xs) { return xs.back(); }, Prim::many1(ch(U'a')))},
        {"a then b", Prim::then_(ch(U'a'), ch(U'b'))},
        {"labelled", Prim::label(ch(U'a'), U"an a")},
        {"unknown error further on", far},
        {"two, then an unknown error", twice},
    };
    for (const auto& v : parsers) {
        Standard standard(v.v);
        for (const char* in : {"", "b", "a", "ab", "aab", "aaa", "abab", "abac", "aaab"}) {
            for (bool cps : {false, true}) {
                SCOPED_TRACE(std::string(v.what) + " on \"" + in + (cps ? "\", continuation form" : "\", direct form"));
                {
                    SCOPED_TRACE("many");
                    same(runIn(cps, qz::many(v.v), in), runIn(cps, standard.many.ref(), in));
                }
                {
                    SCOPED_TRACE("some");
                    same(runIn(cps, qz::some(v.v), in), runIn(cps, standard.some, in));
                }
            }
        }
    }
    // The checked loop's message for an argument that succeeds without consuming.
    EXPECT_EQ(errorCallOf([] { runOn(qz::some(Comb::optional(ch(U'a'))), "aab"); }), Prim::manyErrMessage);
}

} // namespace repetition_test_cpp
