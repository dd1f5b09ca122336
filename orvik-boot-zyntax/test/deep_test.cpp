#include "helpers.hpp"

#include "Text/PrettyPrint/Stack.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace deep_test_cpp {

namespace {

using namespace zt;
namespace Stack = qz::Text::PrettyPrint::Stack;

// Every case runs on a thread with a small stack: a step per level of the tree would overflow it
// long before the deepest level (a tenth as deep under a sanitizer still does, many times over).
constexpr std::size_t smallStack = std::size_t{256} << 10;
constexpr Int depth = qz_test::deepSize(100000, 10000);

template <class F>
void onSmallStack(F&& f) {
    Stack::onStack(smallStack, std::forward<F>(f));
}

std::string repeat(const std::string& s, Int n) {
    std::string r;
    r.reserve(s.size() * static_cast<std::size_t>(n));
    for (Int i = 0; i < n; ++i) r += s;
    return r;
}

// Two trees built apart, so comparing them cannot stop at a shared node; the second differs from
// the first only at its deepest leaf when `differ` is set.
template <class Build>
void expectEqualAndOrdered(Build build) {
    auto a = build(false);
    auto b = build(false);
    auto c = build(true);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE((a <=> b) == 0);
    EXPECT_FALSE(a == c);
    EXPECT_TRUE((a <=> c) != 0);
    EXPECT_TRUE((a <=> c) < 0 ? (c <=> a) > 0 : (c <=> a) < 0);
}

TEST(Deep, LeftNestedApplications) {
    onSmallStack([] {
        auto build = [](bool differ) {
            Exp e = var(differ ? U"g" : U"f");
            for (Int i = 0; i < depth; ++i) e = app(std::move(e), var(U"x"));
            return e;
        };
        Exp e = build(false);
        EXPECT_EQ(pp(e), "f" + repeat(" x", depth));
        std::string shown = qz::toUtf8(qz::show(e));
        EXPECT_EQ(shown.substr(0, 10), "AppE (AppE");
        EXPECT_EQ(shown.size(), std::string("AppE () (VarE x)").size() * depth + std::string("VarE f").size());
        expectEqualAndOrdered(build);
    });
}

TEST(Deep, OperatorChains) {
    onSmallStack([] {
        auto left = [](bool differ) {
            Exp e = var(differ ? U"y" : U"x");
            for (Int i = 1; i < depth; ++i) e = op(std::move(e), U"+", var(U"x"));
            return e;
        };
        auto right = [](bool differ) {
            Exp e = var(differ ? U"y" : U"x");
            for (Int i = 1; i < depth; ++i) e = op(var(U"x"), U"+", std::move(e));
            return e;
        };
        auto unresolved = [](bool differ) {
            Exp e = var(differ ? U"y" : U"x");
            for (Int i = 1; i < depth; ++i) e = UInfixE{std::move(e), var(U"+"), var(U"x")};
            return e;
        };
        EXPECT_EQ(pp(left(false)), repeat("(", depth - 2) + "x + x" + repeat(") + x", depth - 2));
        EXPECT_EQ(pp(right(false)), repeat("x + (", depth - 2) + "x + x" + repeat(")", depth - 2));
        EXPECT_EQ(pp(unresolved(false)), "x" + repeat(" + x", depth - 1));
        EXPECT_EQ(qz::toUtf8(qz::show(left(false))).substr(0, 27), "InfixE (Just (InfixE (Just ");
        expectEqualAndOrdered(left);
        expectEqualAndOrdered(right);
        expectEqualAndOrdered(unresolved);
    });
}

TEST(Deep, LongListsStackTheirItems) {
    onSmallStack([] {
        std::vector<Exp> xs(static_cast<std::size_t>(depth), var(U"x"));
        EXPECT_EQ(pp(Exp(ListE{xs})), "[x," + repeat("\n x,", depth - 2) + "\n x]");
        EXPECT_EQ(pp(Exp(ListE{{var(U"x"), var(U"y")}})), "[x, y]");
    });
}

TEST(Deep, NestedLambdas) {
    onSmallStack([] {
        auto build = [](bool differ) {
            Exp e = var(differ ? U"y" : U"x");
            for (Int i = 0; i < depth; ++i) e = LamE{{pvar(U"x")}, std::move(e)};
            return e;
        };
        EXPECT_EQ(pp(build(false)), repeat("\\x -> ", depth) + "x");
        expectEqualAndOrdered(build);
    });
}

TEST(Deep, NestedLets) {
    // Each level indents the next one by four columns, so the text grows with the square of the
    // depth: a thousand levels are deep enough for the small stack.
    constexpr Int lets = 1000;
    onSmallStack([] {
        Exp e = var(U"x");
        for (Int i = 0; i < lets; ++i) e = LetE{{ValD{pvar(U"a"), NormalB{intE(1)}, {}}}, std::move(e)};
        std::string want = "let a = 1";
        for (Int i = 1; i < lets; ++i) want += "\n" + repeat("    ", i - 1) + " in let a = 1";
        want += "\n" + repeat("    ", lets - 1) + " in x";
        EXPECT_EQ(pp(e), want);
    });
}

TEST(Deep, FunctionTypesBreakAtEachArrow) {
    onSmallStack([] {
        auto build = [](bool differ) {
            Type t = tcon(differ ? U"b" : U"a");
            for (Int i = 1; i < depth; ++i) t = fun(tcon(U"a"), std::move(t));
            return t;
        };
        // The last fourteen fit in a ribbon of 67 columns.
        EXPECT_EQ(pp(build(false)), repeat("a ->\n", depth - 14) + repeat("a -> ", 13) + "a");
        expectEqualAndOrdered(build);
    });
}

TEST(Deep, NestedPatterns) {
    onSmallStack([] {
        auto build = [](bool differ) {
            Pat q = pvar(differ ? U"y" : U"x");
            for (Int i = 0; i < depth; ++i) q = pcon(U"J", {std::move(q)});
            return q;
        };
        EXPECT_EQ(pp(build(false)), "J" + repeat(" (J", depth - 1) + " x" + repeat(")", depth - 1));
        expectEqualAndOrdered(build);
    });
}

// A tree that outlives the thread's own objects (one with static storage, destroyed at exit
// after them) is still released in a loop that touches nothing already freed. Run in a child,
// whose exit destroys it.
TEST(Deep, TreeDestroyedAtExit) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto chain = [] {
            Exp e = var(U"f");
            for (int i = 0; i < 1000; ++i) e = app(std::move(e), var(U"x"));
            return e;
        };
        { Exp warm = chain(); } // the release's list has been used once
        static Exp late = chain();
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace

} // namespace deep_test_cpp
