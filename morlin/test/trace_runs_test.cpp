// The trace lines of parserTrace and parserTraced through the runners: a failed run to a value
// runs the grammar again for its messages, and that run writes nothing.
#include "fixtures.hpp"

namespace trace_runs_test_cpp {
using namespace morlin_fixtures;
using M = qz::IdentityM;

// What parse writes to the trace output, and its rendered result.
struct Traced {
    std::string written;
    std::string result;
};
template <class A>
Traced traceOf(const P<A>& p, const char* input, int runs = 1) {
    testing::internal::CaptureStderr();
    std::string result;
    for (int i = 0; i < runs; ++i) result = parsed(p, input);
    return {testing::internal::GetCapturedStderr(), result};
}

TEST(TraceRuns, EachLineOnceThroughBindsAndRules) {
    auto trace = [](const char32_t* l) { return Comb::parserTrace<S>(l); };
    auto afterA = [](P<Unit> q) { return Prim::parserBind(ch(U'a'), [q](Char) { return q; }); };
    auto afterNothing = [](P<Unit> q) { return Prim::parserBind(Prim::parserReturn<S, Unit, M>(Unit{}), [q](Unit) { return q; }); };
    P<Unit> traceThenX = Prim::then_(trace(U"L"), Prim::replace(Unit{}, ch(U'x')));
    Prim::Rule<S, Unit, M, Unit> rule;
    rule = traceThenX;
    struct Case {
        const char* name;
        P<Unit> p;
        const char* input;
        const char* written;
        const char* result;
    } cases[] = {
        {"success after consuming", afterA(trace(U"L")), "ab", "L: \"b\"\n", "ok"},
        {"failure without consuming", afterNothing(traceThenX), "ab", "L: \"ab\"\n",
         "(line 1, column 1):\nunexpected end of input\nexpecting end of input or \"x\"\n\"ab\""},
        {"failure after consuming", afterA(traceThenX), "ab", "L: \"b\"\n",
         "(line 1, column 2):\nunexpected end of input\nexpecting end of input or \"x\"\n\"b\""},
        {"backtracked after consuming", afterA(Comb::parserTraced(U"T", Prim::replace(Unit{}, ch(U'x')))), "ab",
         "T: \"b\"\nT backtracked\n", "(line 1, column 2):\nunexpected end of input\nexpecting end of input or \"x\"\n\"b\" or T"},
        {"through a rule", rule.ref(), "ab", "L: \"ab\"\n", "(line 1, column 1):\nunexpected end of input\nexpecting end of input or \"x\"\n\"ab\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.p.direct());
        Traced t = traceOf(c.p, c.input);
        EXPECT_EQ(t.written, c.written);
        EXPECT_EQ(t.result, c.result);
    }
}

TEST(TraceRuns, LineOnEveryRunNoticeOnce) {
    auto p = Prim::parserBind(ch(U'a'), [t = Comb::parserTraced(U"T", Prim::replace(Unit{}, ch(U'x')))](Char) { return t; });
    Traced t = traceOf(p, "ab", 3);
    EXPECT_EQ(t.written, "T: \"b\"\nT backtracked\nT: \"b\"\nT: \"b\"\n");
    // Over the continuation form alone the run is made once, and writes the same.
    testing::internal::CaptureStderr();
    runCps(p, "ab");
    runCps(Comb::parserTraced(U"U", Prim::replace(Unit{}, ch(U'x'))), "b");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "T: \"b\"\nU: \"b\"\nU backtracked\n");
}

} // namespace trace_runs_test_cpp
