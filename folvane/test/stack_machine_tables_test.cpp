// The style stack machine's class tables, reached with its module's header alone: the
// stepping rule through the generic operations, and the stack renderers over an applicative
// with many outcomes.
#include "Folvane/Render/Util/StackMachine.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stack_machine_tables_test_cpp {
using namespace qz::Folvane::Render::Util::StackMachine;
using qz::Int;
using qz::Unit;
using W = std::string;
using M = StackMachineM<W, Int>;
using S = SimpleDocStream<Int>;

struct NoMonoid {
    int v;
};
static_assert(qz::Monad<M>);
static_assert(std::is_same_v<qz::TagOf<StackMachine<W, Int, Unit>>, M>);
// Mapping needs no monoid output; everything else does. There is no alternative.
static_assert(qz::Functor<StackMachineM<NoMonoid, Int>> && !qz::Applicative<StackMachineM<NoMonoid, Int>>);
static_assert(!qz::Alternative<M>);

// A step that records the stack it ran on into its output, pushes x and yields x.
StackMachine<W, Int, Int> note(Int x) {
    return {[x](Styles<Int> s) {
        W w = "[";
        for (Int v : s) w += std::to_string(v);
        w += "]";
        s.push_front(x);
        return std::make_tuple(x, w, std::move(s));
    }};
}

TEST(StackMachineTables, SteppingRuleThroughGenericOperations) {
    struct Case {
        const char* name;
        StackMachine<W, Int, Int> m;
        Int result;
        W out;
        Styles<Int> stack;
    } cases[] = {
        {"pure", qz::pure<M>(Int(4)), 4, "", {9}},
        {"fmap", qz::fmap([](Int a) { return a * 10; }, note(1)), 10, "[9]", {1, 9}},
        {"<$", qz::replace(Int(7), note(1)), 7, "[9]", {1, 9}},
        {"liftA2", qz::liftA2([](Int a, Int b) { return a * 10 + b; }, note(1), note(2)), 12, "[9][19]", {2, 1, 9}},
        {"*>", qz::then_(note(1), note(2)), 2, "[9][19]", {2, 1, 9}},
        {"<*", qz::before(note(1), note(2)), 1, "[9][19]", {2, 1, 9}},
        {"<*>", qz::ap(qz::fmap([](Int a) { return std::function<Int(Int)>([a](Int b) { return a - b; }); }, note(5)), note(3)), 2,
         "[9][59]", {3, 5, 9}},
        {">>=", qz::bind(note(1), [](Int a) { return note(a + 1); }), 2, "[9][19]", {2, 1, 9}},
        {"pop then peek", qz::liftA2([](Int a, Int b) { return a * 10 + b; }, unsafePopStyle<W, Int>(), unsafePeekStyle<W, Int>()), 98, "",
         {8}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Styles<Int> start = c.name == std::string("pop then peek") ? Styles<Int>{9, 8} : Styles<Int>{9};
        const Styles<Int> kept = start;
        auto [x, w, s] = c.m.run(start);
        EXPECT_EQ(x, c.result);
        EXPECT_EQ(w, c.out);
        EXPECT_EQ(s, c.stack);
        EXPECT_EQ(start, kept); // the caller's stack is never changed
        // A step runs the same way again.
        EXPECT_EQ(std::get<1>(c.m.run(kept)), c.out);
    }
    auto [w, s] = execStackMachine(Styles<Int>{1}, qz::then_(pushStyle<W, Int>(2), writeOutput<Int>(W("w"))));
    EXPECT_EQ(w, "w");
    EXPECT_EQ(s, (Styles<Int>{2, 1}));
}

TEST(StackMachineTables, RenderersInTheListApplicative) {
    // Stream order: each piece's choices vary faster than those before it; a line break is the
    // newline, then the indentation, then the rest.
    auto twice = [](const StrictText& t) {
        W x(t.view());
        return std::vector<W>{x, x + x};
    };
    auto tag = [](Int a) { return std::vector<W>{std::to_string(a)}; };
    auto r = renderSimplyDecoratedA(twice, tag, tag, S::SAnnPush(1, S::SChar('a', S::SAnnPop(S::SChar('b', S::SEmpty())))));
    EXPECT_EQ(r, (std::vector<W>{"1a1b", "1a1bb", "1aa1b", "1aa1bb"}));
    auto line = renderSimplyDecoratedA<qz::ListF>(
        [](const StrictText& t) {
            W x(t.view());
            return x == "\n" ? std::vector<W>{"\n", "|"} : std::vector<W>{x + "."};
        },
        tag, tag, S::SLine(2, S::SEmpty()));
    EXPECT_EQ(line, (std::vector<W>{"\n  .", "|  ."}));
    EXPECT_EQ(renderSimplyDecoratedA(twice, tag, tag, S::SEmpty()), (std::vector<W>{""}));
    EXPECT_EQ(qz_test::errorOf([&] { (void)renderSimplyDecoratedA(twice, tag, tag, S::SAnnPop(S::SEmpty())); }),
              "An unpaired style terminator was encountered. This is a bug in the layout algorithm! Please report this as a bug");
}

} // namespace stack_machine_tables_test_cpp
