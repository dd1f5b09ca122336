#include "Text/ParserCombinators/ReadP.hpp"
#include "Text/ParserCombinators/ReadPrec.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

// A parser nested a million levels deep by the generic operations is destroyed on the test's
// own 8 MiB stack: each level's closure holds the level before it.
namespace deep_release_test_cpp {

using qz::Unit;
namespace RP = qz::Text::ParserCombinators::ReadP;

constexpr int depth = static_cast<int>(qz_test::deepSize(1'000'000, 100'000));

// Counts its live copies, so that a test sees every level released, none kept.
struct Witness {
    std::shared_ptr<int> live;
    explicit Witness(std::shared_ptr<int> l) : live(std::move(l)) { ++*live; }
    Witness(const Witness& o) : live(o.live) { ++*live; }
    Witness& operator=(const Witness&) = delete;
    ~Witness() { --*live; }
};

// unit nested `depth` levels deep by fmap, >>= (both ways), *> (both ways) and <|>, each nest
// destroyed on the test's own stack.
template <class P>
void nestEveryWay(const P& unit) {
    auto live = std::make_shared<int>(0);
    {
        SCOPED_TRACE("fmap");
        const Witness w(live);
        P m = unit;
        for (int i = 0; i < depth; ++i) m = qz::fmap([w](Unit u) { return u; }, std::move(m));
    }
    EXPECT_EQ(*live, 0);
    {
        SCOPED_TRACE(">>=, left-nested");
        const Witness w(live);
        P m = unit;
        for (int i = 0; i < depth; ++i) m = qz::bind(std::move(m), [w, unit](Unit) { return unit; });
    }
    EXPECT_EQ(*live, 0);
    {
        SCOPED_TRACE(">>=, right-nested");
        const Witness w(live);
        P m = unit;
        for (int i = 0; i < depth; ++i) m = qz::bind(unit, [w, m = std::move(m)](Unit) { return m; });
    }
    EXPECT_EQ(*live, 0);
    {
        SCOPED_TRACE("*>, both ways");
        P l = unit;
        P r = unit;
        for (int i = 0; i < depth; ++i) {
            l = qz::then_(std::move(l), unit);
            r = qz::then_(unit, std::move(r));
        }
    }
    {
        SCOPED_TRACE("<|>, both ways");
        P l = unit;
        P r = unit;
        for (int i = 0; i < depth; ++i) {
            l = qz::alt(std::move(l), unit);
            r = qz::alt(unit, std::move(r));
        }
    }
}

TEST(DeepRelease, NestedReadP) { nestEveryWay(qz::pure<qz::TagOf<RP::ReadP<Unit>>>(Unit{})); }
TEST(DeepRelease, NestedReadPrec) {
    nestEveryWay(qz::pure<qz::TagOf<qz::Text::ParserCombinators::ReadPrec::ReadPrec<Unit>>>(Unit{}));
}

// Nested less deep, a parser still parses, and gives what every level makes.
TEST(DeepRelease, NestedReadPStillParses) {
    constexpr int runDepth = static_cast<int>(qz_test::deepSize(10'000, 1'000));
    RP::ReadP<int> p = qz::fmap([](qz::Char) { return 0; }, RP::get());
    for (int i = 0; i < runDepth; ++i) p = qz::fmap([](int x) { return x + 1; }, std::move(p));
    const auto parses = RP::readP_to_S(p, U"ab");
    ASSERT_EQ(parses.size(), 1u);
    EXPECT_EQ(parses[0].first, runDepth);
    EXPECT_EQ(parses[0].second, U"b");
}

} // namespace deep_release_test_cpp
