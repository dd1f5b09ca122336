// Long chains of tree-parser steps, in either nesting and through recursion in the bound
// function, run and are freed in small stack with their results kept; the effectful tree
// renderer hands each child's effect on without copying it.
#include "Folvane/Render/Util/SimpleDocTree.hpp"

#include "qz/IO.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace unique_parser_deep_test_cpp {
using namespace qz::Folvane::Render::Util::SimpleDocTree;
using qz::Int;

// The input is how many units are left to read; item reads one and yields 1.
using In = long;
using PM = UniqueParserM<In>;
using P = UniqueParser<In, long>;
using R = std::optional<std::pair<long, In>>;

P item() {
    return P{[](In s) -> R {
        if (s == 0) return std::nullopt;
        return R(std::in_place, 1, s - 1);
    }};
}
long plus(long a, long b) { return a + b; }

// k more items through the bound function: the chain is made as it runs.
P readMore(long k) {
    return qz::bind(item(), [k](long x) { return k == 1 ? qz::pure<PM>(x) : qz::fmap([x](long y) { return x + y; }, readMore(k - 1)); });
}
// The same as a tail call in the bound function, the count carried along.
P readOn(long k, long acc) {
    return qz::bind(item(), [k, acc](long x) { return k == 1 ? qz::pure<PM>(acc + x) : readOn(k - 1, acc + x); });
}

// Long enough to overflow a small stack if anything nested a call per step.
constexpr long n = qz_test::deepSize(100'000, 20'000);

TEST(UniqueParserDeep, ChainsRunAndFreeInSmallStack) {
    struct Case {
        const char* name;
        std::function<P()> make;
        In input;
        R out;
    } cases[] = {
        {"bind, left-nested",
         [] {
             P p = qz::pure<PM>(0L);
             for (long i = 0; i < n; ++i) p = qz::bind(std::move(p), [](long x) { return qz::pure<PM>(x + 1); });
             return p;
         },
         5, R(std::in_place, n, 5)},
        {"fmap, nested",
         [] {
             P p = item();
             for (long i = 0; i < n; ++i) p = qz::fmap([](long x) { return x + 2; }, std::move(p));
             return p;
         },
         3, R(std::in_place, 2 * n + 1, 2)},
        {"liftA2, left-nested",
         [] {
             P p = qz::pure<PM>(0L);
             for (long i = 0; i < n; ++i) p = qz::liftA2(plus, std::move(p), item());
             return p;
         },
         n + 1, R(std::in_place, n, 1)},
        {"liftA2, right-nested",
         [] {
             P p = qz::pure<PM>(0L);
             for (long i = 0; i < n; ++i) p = qz::liftA2(plus, item(), std::move(p));
             return p;
         },
         n, R(std::in_place, n, 0)},
        {"*>, right-nested",
         [] {
             P p = qz::pure<PM>(7L);
             for (long i = 0; i < n; ++i) p = qz::then_(item(), std::move(p));
             return p;
         },
         n, R(std::in_place, 7, 0)},
        {"<|>, each first alternative failing",
         [] {
             P p = item();
             for (long i = 0; i < n; ++i) p = qz::alt(qz::empty<PM, long>(), std::move(p));
             return p;
         },
         2, R(std::in_place, 1, 1)},
        {"failure deep inside",
         [] {
             P p = qz::empty<PM, long>();
             for (long i = 0; i < n; ++i) p = qz::bind(std::move(p), [](long x) { return qz::pure<PM>(x + 1); });
             return p;
         },
         2, std::nullopt},
        {"recursion through bind", [] { return readMore(n); }, n + 4, R(std::in_place, n, 4)},
        {"tail recursion through bind", [] { return readOn(n, 0); }, n, R(std::in_place, n, 0)},
        {"recursion that runs out of input", [] { return readOn(n, 0); }, n - 1, std::nullopt},
        {"many", [] { return qz::fmap([](std::vector<long> xs) { return static_cast<long>(xs.size()); }, qz::many(item())); }, n,
         R(std::in_place, n, 0)},
        // A failed attempt leaves the input it was given: many stops before the odd unit, the
        // second alternative starts afresh after the first read n units.
        {"many stops where an attempt fails",
         [] { return qz::fmap([](std::vector<long> xs) { return static_cast<long>(xs.size()); }, qz::many(qz::liftA2(plus, item(), item()))); },
         2 * n + 1, R(std::in_place, n, 1)},
        {"<|> after a long failing first alternative",
         [] {
             P p = qz::empty<PM, long>();
             for (long i = 0; i < n; ++i) p = qz::then_(item(), std::move(p));
             return qz::alt(std::move(p), qz::fmap([](long x) { return x + 10; }, item()));
         },
         n + 5, R(std::in_place, 11, n + 4)},
        {"some", [] { return qz::fmap([](std::vector<long> xs) { return static_cast<long>(xs.size()); }, qz::some(item())); }, n,
         R(std::in_place, n, 0)},
        {"some of nothing", [] { return qz::fmap([](std::vector<long> xs) { return static_cast<long>(xs.size()); }, qz::some(item())); }, 0,
         std::nullopt},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        qz_test::onSmallStack([&] {
            P p = c.make();
            EXPECT_EQ(p.runParser(c.input), c.out);
            // Runs again the same way; a copy shares the steps.
            P q = p;
            p = P{};
            EXPECT_EQ(q.runParser(c.input), c.out);
            // The field is a function like any other: kept apart from its parser, it still runs.
            auto f = q.runParser;
            q = P{};
            EXPECT_EQ(f(c.input), c.out);
        });
        // Made and dropped without running.
        qz_test::onSmallStack([&] { (void)c.make(); });
    }
}

// An action that counts the copies made of it.
struct Counted {
    std::shared_ptr<int> copies;
    std::string v;
    Counted(std::shared_ptr<int> c, std::string s) : copies(std::move(c)), v(std::move(s)) {}
    Counted(const Counted& o) : copies(o.copies), v(o.v) { ++*copies; }
    Counted(Counted&&) noexcept = default;
    Counted& operator=(const Counted&) = delete;
    Counted& operator=(Counted&&) = delete;
    std::string operator()() const { return v; }
};

TEST(TreeRendererA, ChildEffectsAreNotCopied) {
    using T = SimpleDocTree<Int>;
    // Each level a region over a character and the level below: copying a child's effect
    // would copy every effect beneath it.
    const int depth = 300;
    T t = T::STChar('x');
    for (int i = 0; i < depth; ++i) t = T::STAnn(i % 10, T::STConcat({T::STChar('y'), t}));
    auto copies = std::make_shared<int>(0);
    auto act = renderSimplyDecoratedA<qz::IOm>(
        [&](const StrictText& s) { return qz::IO<std::string>(Counted(copies, std::string(s.view()))); },
        [](Int a, qz::IO<std::string> inner) {
            return qz::IO<std::string>([a, inner = std::move(inner)] { return std::to_string(a) + "(" + inner() + ")"; });
        },
        t);
    EXPECT_EQ(*copies, 0);
    std::string want = "x";
    for (int i = 0; i < depth; ++i) want = std::to_string(i % 10) + "(y" + want + ")";
    EXPECT_EQ(act(), want);
    EXPECT_EQ(act(), want); // an action runs again
    EXPECT_EQ(*copies, 0);
    // In an applicative that binds at once the outputs are the same.
    auto maybe = renderSimplyDecoratedA([](const StrictText& s) { return std::optional<std::string>(std::string(s.view())); },
                                        [](Int a, std::optional<std::string> in) { return std::optional<std::string>(std::to_string(a) + "(" + *in + ")"); }, t);
    EXPECT_EQ(maybe, std::optional<std::string>(want));
}

} // namespace unique_parser_deep_test_cpp
