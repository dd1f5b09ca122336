// A laid-out stream's class tables: its annotation folds and traversal reached through
// Foldable and Traversable.
#include "Shape.hpp"

#include "qz/Exception.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace foldable_test_cpp {
using namespace folvane_test;
using SI = SimpleDocStream<int>;

// The annotations come as 3, 1, 2, neither rising nor falling, so a fold that met them in another
// order would give different digits. The character, the line and the three pops between and after
// them are not elements for the folds.
SI sample() {
    return SI::SAnnPush(3, SI::SChar('c', SI::SAnnPush(1, SI::SLine(2, SI::SAnnPush(2, SI::SAnnPop(SI::SAnnPop(SI::SAnnPop(SI::SEmpty()))))))));
}

TEST(StreamClasses, FoldsThroughTheTablesSeeTheAnnotationsInOrder) {
    const SI s = sample();
    EXPECT_EQ(qz::toList(s), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(qz::sum(s), 6);
    EXPECT_EQ(qz::length(s), 3);
    // Right fold: "3" + ("1" + ("2" + ".")) gives "312.".
    EXPECT_EQ(qz::foldr([](int a, std::string acc) { return std::to_string(a) + acc; }, std::string("."), s), "312.");
    // Left fold: 0 becomes 3, then 31, then 312.
    EXPECT_EQ(qz::foldl_([](int acc, int a) { return acc * 10 + a; }, 0, s), 312);
    EXPECT_EQ(qz::foldMap([](int a) { return std::to_string(a); }, s), "312");
    EXPECT_EQ(qz::maximum(s), 3);
    EXPECT_TRUE(qz::any([](int a) { return a == 1; }, s));
    EXPECT_FALSE(qz::null(s));
    // A stream that holds text but no annotation counts as empty.
    EXPECT_TRUE(qz::null(SI::SChar('x', SI::SEmpty())));
    try {
        (void)qz::foldl1([](int a, int b) { return a + b; }, SI::SFail());
        ADD_FAILURE() << "no error";
    } catch (const qz::ErrorCall& e) {
        EXPECT_STREQ(e.what(), "foldl1: empty structure");
    }
}

TEST(StreamClasses, TraverseAndFmapKeepTheStream) {
    const SI s = sample();
    auto m = qz::fmap([](int a) { return a * 10; }, s);
    EXPECT_EQ(qz::toList(m), (std::vector<int>{30, 10, 20}));
    auto t = qz::traverse([](int a) { return std::optional<int>(a + 1); }, s);
    ASSERT_TRUE(t);
    EXPECT_EQ(qz::show(*t), U"SAnnPush 4 (SChar 'c' (SAnnPush 2 (SLine 2 (SAnnPush 3 (SAnnPop (SAnnPop (SAnnPop SEmpty)))))))");
    // One empty result, here for annotation 1, makes the whole traversal empty; no partly mapped
    // stream comes back.
    EXPECT_FALSE(qz::traverse([](int a) { return a == 1 ? std::nullopt : std::optional<int>(a); }, s));
    std::string log;
    // The traversal only builds an action. Nothing is logged until io() runs it, and then the
    // steps run in stream order. The steps hold log by reference, so log must outlive io.
    auto io = qz::traverse<qz::IOm>([&log](int a) { return qz::IO<int>([&log, a] { log += std::to_string(a); return -a; }); }, s);
    EXPECT_EQ(log, "");
    EXPECT_EQ(qz::toList(io()), (std::vector<int>{-3, -1, -2}));
    EXPECT_EQ(log, "312");
}

// Annotations k, k + 1, ... with no end, each element made when it is read.
SI endless(int k, std::shared_ptr<int> made) {
    // The count rises when an annotation is built. The next one is built inside two deferred
    // tails, so it is counted only once the fold reads past the 'x'.
    ++*made;
    return SI::SAnnPushL(k, [k, made] { return SI::SCharL('x', [k, made] { return endless(k + 1, made); }); });
}

TEST(StreamClasses, LazyRightFoldReadsOnlyWhatItsStepsForce) {
    auto made = std::make_shared<int>(0);
    const SI s = endless(0, made);
    std::vector<int> seen;
    // From 3 upwards the step returns without touching r, which is what lets the fold end on an
    // endless stream.
    auto upTo3 = [&seen](int a, qz::Lazy<int> r) {
        seen.push_back(a);
        return a >= 3 ? a : *r;
    };
    EXPECT_EQ(qz::foldr(upTo3, qz::Lazy<int>([] { return -1; }), s), 3);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    // Annotations 0 to 3 were built; the one holding 4 was not.
    EXPECT_EQ(*made, 4);
    // A step that never forces its rest ends the fold at the first annotation.
    seen.clear();
    EXPECT_EQ(qz::foldr(upTo3, qz::Lazy<int>([] { return -1; }), endless(7, made)), 7);
    EXPECT_EQ(seen, (std::vector<int>{7}));

    // On a finite stream the start value is reached after the last annotation, and only then.
    bool startForced = false;
    auto cons = [](int a, qz::Lazy<std::string> r) { return std::to_string(a) + *r; };
    EXPECT_EQ(qz::foldr(cons, qz::Lazy<std::string>([&] { startForced = true; return std::string("."); }), sample()), "312.");
    EXPECT_TRUE(startForced);
    // Without annotations the result is the start value alone, whether the stream ends in SEmpty
    // or in SFail.
    struct Case {
        SI s;
        const char* out;
    } cases[] = {
        {SI::SEmpty(), "."},
        {SI::SFail(), "."},
        {SI::SChar('a', SI::SLine(1, SI::SEmpty())), "."},
        {SI::SChar('a', SI::SAnnPush(5, SI::SAnnPop(SI::SFail()))), "5."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qz::foldr(cons, qz::Lazy<std::string>([] { return std::string("."); }), c.s), c.out) << utf8(qz::show(c.s));
    // The deferred rest may be forced after the stream is gone.
    qz::Lazy<std::string> kept([] { return std::string(); });
    {
        SI tmp = SI::SAnnPush(1, SI::SAnnPush(2, SI::SAnnPop(SI::SAnnPop(SI::SEmpty()))));
        (void)qz::foldr([&kept](int a, qz::Lazy<std::string> r) {
            if (a == 2) return *r;
            // At annotation 1 the rest is stored and not forced. It is forced after tmp is gone,
            // when the step meets annotation 2, forces its own rest and reaches the start value
            // "!".
            kept = r;
            return std::string();
        }, qz::Lazy<std::string>([] { return std::string("!"); }), std::move(tmp));
    }
    EXPECT_EQ(*kept, "!");
}

} // namespace foldable_test_cpp
