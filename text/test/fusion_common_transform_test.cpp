/*
 * Checks the operations that reshape, fold, join, generate and search streams, by the elements
 * they yield, their size hint and their pattern of steps. Hints are computed when a stream is
 * built, so a size that overflows throws there without a run: a failed product says "overflow", a
 * failed sum "size overflow", while some counts saturate instead. Elements are mostly made as a
 * consumer drives the stream; concatMap is different and drives its outer input at once. Step
 * counters count yields, skips and the final step, and logs written by the passed functions show
 * the order in which folds combine.
 */
#include "Data/Text/Internal/Fusion/Common.hpp"
#include "Data/Text/Internal/Fusion/Types.hpp"
#include "fusion_test_util.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"
#include "qz/List.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace fusion_common_transform_test_cpp {

namespace {

using namespace fusion_test;
namespace Co = qz::Data::Text::Internal::Fusion::Common;
using qz::Int;
using qz::Int64;
using qz::List;

// ---------------------------------------------------------------------------------------
// Transformations and case conversion.

TEST(FusionCommon, MapKeepsHint) {
    auto m = Co::map([](Char c) { return c + 1; }, scripted({U'a', skip, U'b'}, Between{2, 7}));
    // One element gives one element, so neither the bounds nor the place of the skip may move.
    EXPECT_EQ(m.size, Hint(Between{2, 7}));
    EXPECT_EQ(collect(m), U"bc");
    EXPECT_EQ(shape(m), "ysy");
}

TEST(FusionCommon, Intersperse) {
    EXPECT_EQ(collect(Co::intersperse(U',', chars(U"abc", Between{3, 3}))), U"a,b,c");
    EXPECT_EQ(collect(Co::intersperse(U',', chars(U"a"))), U"a");
    EXPECT_EQ(collect(Co::intersperse(U',', Ty::empty<Char>())), U"");
    // A separator belongs before an element that has a predecessor, so skips before, between or
    // after the elements add none.
    EXPECT_EQ(collect(Co::intersperse(U',', scripted({skip, U'a', skip, skip, U'b', skip}))), U"a,b");
    EXPECT_EQ(Co::intersperse(U',', chars(U"abc", Between{3, 3})).size, Hint(Unknown{}));
}

TEST(FusionCommon, CaseConversionOfMultiCharacterMappings) {
    struct Case {
        const char* name;
        // The expected results of toUpper, toLower and toCaseFold, in that order. One character
        // may become three, as U+0390 does in upper case, so a single input element can need
        // several output steps.
        std::u32string in, upper, lower, fold;
    } cases[] = {
        {"sharp s", U"\u00DF", U"SS", U"\u00DF", U"ss"},
        {"n preceded by apostrophe", U"\u0149", U"\u02BCN", U"\u0149", U"\u02BCn"},
        {"iota with dialytika and tonos", U"\u0390", U"\u0399\u0308\u0301", U"\u0390", U"\u03B9\u0308\u0301"},
        {"ffi ligature", U"\uFB03", U"FFI", U"\uFB03", U"ffi"},
        {"capital I with dot", U"\u0130", U"\u0130", U"i\u0307", U"i\u0307"},
        {"unmapped", U"1 A", U"1 A", U"1 a", U"1 a"},
        {"mixed", U"a\u00DFb", U"ASSB", U"a\u00DFb", U"assb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(collect(Co::toUpper(chars(c.in))), c.upper) << c.name;
        EXPECT_EQ(collect(Co::toLower(chars(c.in))), c.lower) << c.name;
        EXPECT_EQ(collect(Co::toCaseFold(chars(c.in))), c.fold) << c.name;
    }
    // Pending characters come out over consecutive steps without stepping the input.
    EXPECT_EQ(shape(Co::toUpper(scripted({U'\u00DF', skip, U'a'}))), "yysy");
}

TEST(FusionCommon, CaseConversionHint) {
    // The upper bound is tripled, 2 to 6, since a character may become three; the lower bound is
    // kept.
    EXPECT_EQ(Co::toUpper(chars(U"\u00DF", Between{2, 2})).size, Hint(Between{2, 6}));
    EXPECT_EQ(Co::toLower(chars(U"a", Between{1, 4})).size, Hint(Between{1, 12}));
    EXPECT_EQ(Co::toCaseFold(chars(U"a")).size, Hint(Unknown{}));
    // Three times 2^62 is past Int's range. It is the multiplication that fails, hence the message
    // "overflow" and not the one of a failed addition.
    EXPECT_EQ(raised([] { Co::toUpper(chars(U"", Between{0, Int(1) << 62})); }).message, "overflow");
}

TEST(FusionCommon, TitleCase) {
    struct Case {
        // A space or hyphen starts a new word but an apostrophe does not, so it's keeps its small
        // s. Digits do not use up the capital: 123abc gives 123Abc. Title case is not upper case
        // either: U+01C6 becomes U+01C5, and sharp s becomes Ss, not SS. Later letters of a word
        // are lowered, as in HELLO.
        std::u32string in, want;
    } cases[] = {
        {U"hello world", U"Hello World"},
        {U"HELLO wORLD", U"Hello World"},
        {U"it's", U"It's"},
        {U"a-b c", U"A-b C"},
        {U"123abc", U"123Abc"},
        {U"\uFB01ne", U"Fine"},
        {U"\u01C6emal", U"\u01C5emal"},
        {U"\u00DFa \u00DF", U"Ssa Ss"},
        {U"  two\tspaces\u3000x", U"  Two\tSpaces\u3000X"},
        {U"", U""},
    };
    for (const auto& c : cases) EXPECT_EQ(collect(Co::toTitle(chars(c.in))), c.want) << qz::toUtf8(c.in);
    EXPECT_EQ(Co::toTitle(chars(U"ab", Between{2, 2})).size, Hint(Unknown{}));
}

TEST(FusionCommon, JustifyLeft) {
    // The pad fills what the text lacks: 5 - 3 gives two stars, and a width of 2 or -1 gives none.
    EXPECT_EQ(collect(Co::justifyLeftI(5, U'*', chars(U"abc"))), U"abc**");
    EXPECT_EQ(collect(Co::justifyLeftI(2, U'*', chars(U"abc"))), U"abc");
    EXPECT_EQ(collect(Co::justifyLeftI(-1, U'*', chars(U"abc"))), U"abc");
    // Skips do not count towards the width, so one element against 4 leaves three stars.
    EXPECT_EQ(collect(Co::justifyLeftI(static_cast<short>(4), U'*', scripted({skip, U'a', skip}))), U"a***");
    // The width times the pad's encoded length is added to both bounds: 5 * 1 turns {0, 3} into
    // {5, 8}, and the two-byte pad of the next check adds 10.
    EXPECT_EQ(Co::justifyLeftI(5, U'*', chars(U"abc", Between{0, 3})).size, Hint(Between{5, 8}));
    EXPECT_EQ(Co::justifyLeftI(5, U'\u00E9', chars(U"abc", Between{0, 3})).size, Hint(Between{10, 13}));
    // A negative target adds nothing, also to the hint.
    EXPECT_EQ(Co::justifyLeftI(-1, U'*', chars(U"abc", Between{0, 3})).size, Hint(Between{0, 3}));
    EXPECT_EQ(Co::justifyLeftI(5, U'*', chars(U"abc")).size, Hint(Unknown{}));
    // The product is checked even when the input's hint is Unknown.
    EXPECT_EQ(raised([] { Co::justifyLeftI(Int(1) << 62, U'\u00E9', chars(U"")); }).message, "overflow");
    // Above, 2^62 times a two-byte pad is 2^63, so the product itself fails. Here the product MAXI
    // still fits and adding the input's upper bound of 1 fails, hence the other message.
    EXPECT_EQ(raised([] { Co::justifyLeftI(MAXI, U'*', chars(U"", Between{0, 1})); }).message,
              "Data.Text.Internal.Fusion.Size: size overflow");
}

TEST(FusionCommon, Filter) {
    auto f = Co::filter([](Char c) { return c != U'b'; }, scripted({U'a', U'b', skip, U'c'}, Between{3, 9}));
    // Every element might be dropped, so the lower bound falls to 0, while the upper one stays
    // because nothing is added. The predicate has no say in this, as the one that accepts
    // everything shows below.
    EXPECT_EQ(f.size, Hint(Between{0, 9}));
    EXPECT_EQ(collect(f), U"ac");
    // The rejected b leaves a skip in its place, next to the input's own, which gives a, two skips
    // and c.
    EXPECT_EQ(shape(f), "yssy");
    EXPECT_EQ(Co::filter([](Char) { return true; }, chars(U"", Between{0, 9})).size, Hint(Between{0, 9}));
    EXPECT_EQ(Co::filter([](Char) { return true; }, chars(U"")).size, Hint(Unknown{}));
}

// ---------------------------------------------------------------------------------------
// Folds.

TEST(FusionCommon, LeftFolds) {
    // The order shows in the result: the accumulator goes 0, 1, 12, 123.
    auto digits = [](Int z, Char c) { return z * 10 + Int(c - U'0'); };
    EXPECT_EQ(Co::foldl(digits, Int(0), scripted({U'1', skip, U'2', U'3'})), 123);
    EXPECT_EQ(Co::foldl_(digits, Int(0), chars(U"123")), 123);
    EXPECT_EQ(Co::foldl_(digits, Int(42), Ty::empty<Char>()), 42);
    std::u32string calls;
    auto rec = [&](Char a, Char b) {
        calls += U'(';
        calls += a;
        calls += b;
        calls += U')';
        // Returning b + 1 makes the value handed on visible in the log: the call on a and b gives
        // c, which meets the stream's own c in the second call and gives d.
        return b + 1;
    };
    EXPECT_EQ(Co::foldl1(rec, chars(U"a")), U'a');
    EXPECT_EQ(calls, U"");
    EXPECT_EQ(Co::foldl1(rec, chars(U"abc")), U'd');
    EXPECT_EQ(calls, U"(ab)(cc)"); // f (f a b) c
    Raised r1 = raised([] { Co::foldl1([](Char a, Char) { return a; }, Ty::empty<Char>()); });
    EXPECT_EQ(r1.message, "Data.Text.Internal.Fusion.Common.foldl1: Internal error");
    // A skip does not stand in for the missing first element, so this stream counts as empty.
    Raised r2 = raised([] { Co::foldl1_([](Char a, Char) { return a; }, scripted({skip})); });
    EXPECT_EQ(r2.message, "Data.Text.Internal.Fusion.Common.foldl1': Internal error");
    EXPECT_EQ(r2.frames, (Frames{"error", "streamError", "internalError", "emptyError", "foldl1'"}));
}

TEST(FusionCommon, RightFoldsAreLazyInTheRest) {
    using LazyList = qz::Lazy<List<Char>>;
    auto steps = std::make_shared<int>(0);
    // The deferred tail leaves r unforced until the list is walked, so reading the head costs one
    // step; toVector then forces the rest.
    List<Char> l = Co::foldr(
        [](Char x, LazyList r) { return List<Char>::cons(x, List<Char>::defer([r] { return *r; })); }, List<Char>(),
        chars(U"abc", Unknown{}, steps));
    EXPECT_EQ(l.head(), U'a');
    EXPECT_EQ(*steps, 1);
    EXPECT_EQ(l.toVector(), (std::vector<Char>{U'a', U'b', U'c'}));
    // A function that ignores the rest stops the walk.
    *steps = 0;
    EXPECT_EQ(Co::foldr([](Char x, qz::Lazy<Int>) { return Int(x); }, Int(0), chars(U"xyz", Unknown{}, steps)), U'x');
    EXPECT_EQ(*steps, 1);
    // r stands for the fold of what follows, so adding 1 to it counts elements: the end gives 0, b
    // gives 1 and a gives 2.
    EXPECT_EQ(Co::foldr([](Char, qz::Lazy<Int> r) { return *r + 1; }, Int(0), scripted({U'a', skip, U'b'})), 2);
    std::u32string calls;
    auto rec = [&](Char a, qz::Lazy<Char> r) {
        // r is forced before anything is logged, so the inner call writes first. It returns its
        // first argument b, which is why the outer call logs a and b.
        Char b = *r;
        calls += U'(';
        calls += a;
        calls += b;
        calls += U')';
        return a;
    };
    EXPECT_EQ(Co::foldr1(rec, chars(U"abc")), U'a');
    EXPECT_EQ(calls, U"(bc)(ab)"); // f a (f b c)
    EXPECT_EQ(Co::foldr1(rec, chars(U"q")), U'q');
    EXPECT_EQ(raised([&] { Co::foldr1(rec, Ty::empty<Char>()); }).message,
              "Data.Text.Internal.Fusion.Common.foldr1: Internal error");
}

// A step that takes the folded rest as a value is folded from the last element back.
TEST(FusionCommon, RightFoldsWithAStepTakingTheRestAsAValue) {
    std::u32string calls;
    auto step = [&](Char a, std::u32string r) {
        // The rest has to be complete before it can be passed by value, so c is handled first and
        // the log reads cba, though the text still comes out as abc.
        calls += a;
        return a + r;
    };
    EXPECT_EQ(Co::foldr(step, std::u32string(U"."), scripted({U'a', skip, U'b', U'c'})), U"abc.");
    EXPECT_EQ(calls, U"cba");
    EXPECT_EQ(Co::foldr(step, std::u32string(U"z"), Ty::empty<Char>()), U"z");
    // f 7 (f 3 1), with f a b = 2a - b: 9 (from the left it would be 21).
    EXPECT_EQ(Co::foldr1([](Char a, Char b) { return Char(2 * a - b); }, chars(U"\x07\x03\x01")), Char(9));
    EXPECT_EQ(Co::foldr1([](Char a, Char) { return a; }, chars(U"q")), U'q');
    EXPECT_EQ(raised([&] { Co::foldr1([](Char a, Char) { return a; }, Ty::empty<Char>()); }).message,
              "Data.Text.Internal.Fusion.Common.foldr1: Internal error");
}

// A monad that records what its actions say: (value, log).
struct Recorder {
    template <class A>
    using apply = std::pair<A, std::vector<std::string>>;
    template <class A>
    static apply<A> pure(A a) {
        // A pure value logs nothing, so a fold over an empty stream leaves an empty log.
        return {std::move(a), {}};
    }
    template <class A, class K>
    static auto bind(apply<A> m, K k) {
        // The value is moved into k first and the logs are joined afterwards, m's entries before
        // k's, so the log keeps the order of the actions. The return type is taken from k's
        // result, since k may wrap another type than A.
        auto r = k(std::move(m.first));
        m.second.insert(m.second.end(), r.second.begin(), r.second.end());
        return decltype(r){std::move(r.first), std::move(m.second)};
    }
};

TEST(FusionCommon, MonadicLeftFold) {
    auto f = [](Int z, Char c) {
        // The log holds the accumulator each action received, so 10:a followed by 11:b shows that
        // the first result reached the second action.
        return Recorder::apply<Int>{z + 1, {std::to_string(z) + ":" + char(c)}};
    };
    auto r = Co::foldlM_<Recorder>(f, Int(10), scripted({U'a', skip, U'b'}));
    EXPECT_EQ(r.first, 12);
    EXPECT_EQ(r.second, (std::vector<std::string>{"10:a", "11:b"}));
    auto e = Co::foldlM_<Recorder>(f, Int(7), Ty::empty<Char>());
    EXPECT_EQ(e.first, 7);
    EXPECT_TRUE(e.second.empty());
    // The project's functor tags, through their tables: every path of the list monad in
    // order, and Maybe's first failure ending the fold.
    auto both = [](Int z, Char c) { return std::vector<Int>{z * 10 + (c - U'a'), -z}; };
    // Each step branches in two. From 1, a gives 10 and -1; b then turns 10 into 101 and -10, and
    // -1 into -9 and 1. The branches of the first result come before those of the second.
    EXPECT_EQ(Co::foldlM_<qz::ListF>(both, Int(1), scripted({U'a', skip, U'b'})), (std::vector<Int>{101, -10, -9, 1}));
    EXPECT_EQ(Co::foldlM_<qz::ListF>(both, Int(3), Ty::empty<Char>()), std::vector<Int>{3});
    auto upToB = [](Int z, Char c) { return c == U'b' ? std::nullopt : std::optional<Int>(z + 1); };
    EXPECT_EQ(Co::foldlM_<qz::MaybeF>(upToB, Int(0), scripted({U'a', skip, U'a'})), std::optional<Int>(2));
    // The b makes the result empty, and the a after it cannot bring a value back.
    EXPECT_EQ(Co::foldlM_<qz::MaybeF>(upToB, Int(0), scripted({U'a', U'b', U'a'})), std::nullopt);
}

// A long fold runs its steps in a loop in a monad that binds at once or one run by calling its
// actions: every step's frame stays where the first one was, nothing nests per element.
TEST(FusionCommon, MonadicLeftFoldDoesNotNest) {
    constexpr Int n = 200000;
    // The state is a bare counter from 0 to n, so the stream itself needs no storage that grows
    // with its length.
    auto stream = Ty::makeStream<Char>(
        [](Int i) -> Ty::Step<Int, Char> {
            if (i >= n) return Ty::Done;
            return Ty::Yield(Char(U'a'), i + 1);
        },
        Int(0), qz::Data::Text::Internal::Fusion::Size::Unknown{});
    std::uintptr_t lo = UINTPTR_MAX, hi = 0;
    auto note = [&] {
        // A frame address taken while a step runs shows how deep the stack is at that moment; the
        // distance between the lowest and the highest one tells whether calls piled up.
        const auto at = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        lo = std::min(lo, at);
        hi = std::max(hi, at);
    };
    auto inMaybe = [&](Int z, Char) {
        note();
        return std::optional<Int>(z + 1);
    };
    EXPECT_EQ(Co::foldlM_<qz::MaybeF>(inMaybe, Int(0), stream), std::optional<Int>(n));
    // If each element left even 16 bytes on the stack, 200000 of them would span 3.2 million
    // bytes, far past this bound of 64 KiB.
    EXPECT_LT(hi - lo, 65536u);
    // lo and hi still hold the range of the first fold; without this reset the second measurement
    // would include it.
    lo = UINTPTR_MAX, hi = 0;
    auto inIO = [&](Int z, Char) -> qz::IO<Int> {
        // The action runs after inIO has returned, so z is captured by value; the locals of the
        // test outlive the run and can be taken by reference.
        return [&, z] {
            note();
            return z + 1;
        };
    };
    // In this monad the fold gives an action, and the call at the end is what runs it.
    EXPECT_EQ(Co::foldlM_<qz::IOm>(inIO, Int(0), stream)(), n);
    EXPECT_LT(hi - lo, 65536u);
}

TEST(FusionCommon, AnyAllMaximumMinimum) {
    auto isB = [](Char c) { return c == U'b'; };
    EXPECT_FALSE(Co::any(isB, Ty::empty<Char>()));
    // With no elements nothing can contradict all, just as nothing can satisfy any.
    EXPECT_TRUE(Co::all(isB, Ty::empty<Char>()));
    auto steps = std::make_shared<int>(0);
    EXPECT_TRUE(Co::any(isB, chars(U"abcb", Unknown{}, steps)));
    // The search ends at the first b, the second step, with the rest unread.
    EXPECT_EQ(*steps, 2);
    EXPECT_FALSE(Co::all(isB, chars(U"bab")));
    EXPECT_TRUE(Co::all(isB, scripted({U'b', skip, U'b'})));
    EXPECT_EQ(Co::maximum(chars(U"bca")), U'c');
    EXPECT_EQ(Co::minimum(chars(U"bca")), U'a');
    Raised m = raised([] { Co::maximum(Ty::empty<Char>()); });
    EXPECT_EQ(m.message, "Data.Text.Internal.Fusion.Common.maximum: Internal error");
    EXPECT_EQ(m.frames, (Frames{"error", "streamError", "internalError", "emptyError", "maximum"}));
    EXPECT_EQ(raised([] { Co::minimum(scripted({skip})); }).message,
              "Data.Text.Internal.Fusion.Common.minimum: Internal error");
}

// ---------------------------------------------------------------------------------------
// Concatenation.

TEST(FusionCommon, Concat) {
    auto e = Co::concat(std::vector<ScriptStream>{});
    // With no parts the size is known exactly, so the hint is {0, 0} and not Unknown.
    EXPECT_EQ(e.size, Hint(Between{0, 0}));
    EXPECT_EQ(collect(e), U"");
    auto c = Co::concat(std::vector<ScriptStream>{chars(U"a", Between{1, 4}), chars(U"bc", Between{2, 8})});
    // The bounds of the parts are summed: 1 + 2 and 4 + 8. A single Unknown part makes the sum
    // Unknown, as checked below.
    EXPECT_EQ(c.size, Hint(Between{3, 12}));
    EXPECT_EQ(collect(c), U"abc");
    // The last skip is the switch after bc, taken although no part is left to follow.
    EXPECT_EQ(shape(c), "ysyys"); // as nested appends: one skip at each switch-over
    EXPECT_EQ(Co::concat(std::vector<ScriptStream>{chars(U"a", Between{1, 4}), chars(U"b")}).size, Hint(Unknown{}));
    EXPECT_EQ(raised([] {
                  Co::concat(std::vector<ScriptStream>{chars(U"", Between{0, MAXI}), chars(U"", Between{0, 1})});
              }).message,
              "Data.Text.Internal.Fusion.Size: size overflow");
}

TEST(FusionCommon, IntercalateAndConcatMap) {
    std::vector<ScriptStream> abc{chars(U"a"), chars(U"b"), chars(U"c")};
    EXPECT_EQ(collect(Co::intercalate(chars(U","), abc)), U"a,b,c");
    // Separators go between parts, so no part and a single part both come out without a comma.
    EXPECT_EQ(collect(Co::intercalate(chars(U","), std::vector<ScriptStream>{})), U"");
    EXPECT_EQ(collect(Co::intercalate(chars(U","), std::vector<ScriptStream>{chars(U"a")})), U"a");
    auto steps = std::make_shared<int>(0);
    // Each inner stream knows its size, so the two sum to {4, 4} although the outer hint is
    // Unknown. The four steps counted below are a, the skip, b and the end.
    auto dup = [](Char x) { return chars(std::u32string(2, x), Between{2, 2}); };
    auto m = Co::concatMap(dup, scripted({U'a', skip, U'b'}, Unknown{}, steps));
    EXPECT_EQ(*steps, 4); // the input was driven to its end when the result was built
    EXPECT_EQ(m.size, Hint(Between{4, 4}));
    EXPECT_EQ(collect(m), U"aabb");
    EXPECT_EQ(collect(Co::concatMap(dup, Ty::empty<Char>())), U"");
}

// ---------------------------------------------------------------------------------------
// Scans, generators, repetition.

TEST(FusionCommon, Scanl) {
    auto mx = [](Char a, Char b) { return a > b ? a : b; };
    // The start value is yielded first, then one running maximum per input element: a, then b, c
    // and c, as the final a does not exceed c. Three inputs give four outputs, so both bounds grow
    // by 1.
    auto s = Co::scanl(mx, U'a', scripted({U'b', skip, U'c', U'a'}, Between{3, 3}));
    EXPECT_EQ(s.size, Hint(Between{4, 4}));
    EXPECT_EQ(collect(s), U"abcc");
    EXPECT_EQ(collect(Co::scanl(mx, U'a', Ty::empty<Char>())), U"a");
    EXPECT_EQ(raised([&] { Co::scanl(mx, U'a', chars(U"", Between{0, MAXI})); }).message,
              "Data.Text.Internal.Fusion.Size: size overflow");
}

TEST(FusionCommon, Unfolds) {
    auto down = [](int n) -> std::optional<std::pair<Char, int>> {
        if (n == 0) return std::nullopt;
        return std::pair<Char, int>(Char(U'0' + n), n - 1);
    };
    auto u = Co::unfoldr(down, 3);
    EXPECT_EQ(u.size, Hint(Unknown{}));
    EXPECT_EQ(collect(u), U"321");

    auto calls = std::make_shared<int>(0);
    // This generator has no end of its own, so the count alone has to stop it.
    auto counting = [calls](int n) -> std::optional<std::pair<Char, int>> {
        ++*calls;
        return std::pair<Char, int>(Char(U'0' + n), n - 1);
    };
    auto two = Co::unfoldrNI(2, counting, 5);
    EXPECT_EQ(two.size, Hint(Between{0, 4}));
    EXPECT_EQ(collect(two), U"54");
    // The generator is called once more than there are elements: three calls for two elements and,
    // below, one call for a count of 0. A negative count ends without calling it.
    EXPECT_EQ(*calls, 3);
    *calls = 0;
    auto none = Co::unfoldrNI(-1, counting, 5);
    EXPECT_EQ(none.size, Hint(Between{0, 0}));
    EXPECT_EQ(collect(none), U"");
    EXPECT_EQ(*calls, 0);
    EXPECT_EQ(collect(Co::unfoldrNI(0, counting, 5)), U"");
    EXPECT_EQ(*calls, 1);
    // A count whose doubling would wrap saturates instead.
    EXPECT_EQ(Co::unfoldrNI(MAXI, counting, 5).size, Hint(Between{0, MAXI}));
    // Whichever ends first decides: down stops after 2 and 1, before the count of 3 is used up.
    EXPECT_EQ(collect(Co::unfoldrNI(3, down, 2)), U"21");
}

TEST(FusionCommon, Replicate) {
    auto x = Co::replicateCharI(3, U'x');
    EXPECT_EQ(x.size, Hint(Between{3, 3}));
    EXPECT_EQ(collect(x), U"xxx");
    EXPECT_EQ(Co::replicateCharI(3, U'\u00E9').size, Hint(Between{3, 3}));
    // A negative count works like 0, in the elements and in the hint.
    EXPECT_EQ(collect(Co::replicateCharI(-1, U'x')), U"");
    EXPECT_EQ(Co::replicateCharI(-1, U'x').size, Hint(Between{0, 0}));

    auto r = Co::replicateI(3, scripted({U'a', skip, U'b'}, Between{2, 2}));
    // Both bounds are multiplied by the count, 3 * 2 = 6; an Unknown input stays Unknown whatever
    // the count of copies.
    EXPECT_EQ(r.size, Hint(Between{6, 6}));
    EXPECT_EQ(collect(r), U"ababab");
    EXPECT_EQ(collect(Co::replicateI(0, chars(U"ab"))), U"");
    EXPECT_EQ(collect(Co::replicateI(-1, chars(U"ab"))), U"");
    EXPECT_EQ(Co::replicateI(-1, chars(U"ab", Between{2, 2})).size, Hint(Between{0, 0}));
    EXPECT_EQ(Co::replicateI(4, chars(U"ab")).size, Hint(Unknown{}));
    // 2^62 * 2 is 2^63, one past Int's maximum, so even the lower bound does not fit.
    EXPECT_EQ(raised([] { Co::replicateI(Int(1) << 62, chars(U"ab", Between{2, 8})); }).message, "overflow");
}

// ---------------------------------------------------------------------------------------
// Prefixes and suffixes.

TEST(FusionCommon, TakeAndDrop) {
    EXPECT_EQ(collect(Co::take(2, chars(U"abcd"))), U"ab");
    auto steps = std::make_shared<int>(0);
    EXPECT_EQ(collect(Co::take(0, chars(U"abcd", Unknown{}, steps))), U"");
    EXPECT_EQ(collect(Co::take(-3, chars(U"abcd", Unknown{}, steps))), U"");
    // Neither 0 nor a negative count needs to look at the input, and the counter covers both runs.
    EXPECT_EQ(*steps, 0);
    // Two characters take at most 8 units, but the input has at most 4, so the smaller bound holds
    // and the hint stays {1, 4}.
    EXPECT_EQ(Co::take(2, chars(U"a", Between{1, 4})).size, Hint(Between{1, 4}));
    EXPECT_EQ(Co::take(-3, chars(U"a", Between{1, 4})).size, Hint(Between{0, 0}));
    // Even an Unknown input gets an upper bound here, as three characters take at most 3 * 4 = 12
    // units.
    EXPECT_EQ(Co::take(3, chars(U"a")).size, Hint(Between{0, 12}));
    EXPECT_EQ(Co::take(MAXI, chars(U"a")).size, Hint(Between{0, MAXI})); // saturated, never negative
    EXPECT_EQ(collect(Co::take(MAXI, chars(U"abc"))), U"abc");

    EXPECT_EQ(collect(Co::drop(2, scripted({U'a', skip, U'b', U'c', U'd'}))), U"cd");
    EXPECT_EQ(collect(Co::drop(-1, chars(U"abc"))), U"abc");
    EXPECT_EQ(collect(Co::drop(10, chars(U"abc"))), U"");
    // A dropped character takes 1 to 4 units, so {4, 4} loses 4 below and 1 above and gives {0,
    // 3}; in the next check {8, 16} gives {4, 15} the same way.
    EXPECT_EQ(Co::drop(1, chars(U"abcd", Between{4, 4})).size, Hint(Between{0, 3}));
    EXPECT_EQ(Co::drop(1, chars(U"abcd", Between{8, 16})).size, Hint(Between{4, 15}));
    // The count far exceeds the input, so both bounds stop at 0; four times MAXI must not wrap on
    // the way there.
    EXPECT_EQ(Co::drop(MAXI, chars(U"abcd", Between{8, 16})).size, Hint(Between{0, 0}));
}

TEST(FusionCommon, TakeWhileAndDropWhile) {
    auto lower = [](Char c) { return c >= U'a' && c <= U'z'; };
    auto steps = std::make_shared<int>(0);
    auto tw = Co::takeWhile(lower, chars(U"abC d", Between{5, 5}, steps));
    // Anything from no element to all of them may pass, so the lower bound is 0 and the upper one
    // is kept; the same holds for dropWhile.
    EXPECT_EQ(tw.size, Hint(Between{0, 5}));
    EXPECT_EQ(collect(tw), U"ab");
    EXPECT_EQ(*steps, 3); // not stepped after 'C'
    auto dw = Co::dropWhile(lower, chars(U"abC d", Between{5, 5}));
    EXPECT_EQ(dw.size, Hint(Between{0, 5}));
    // d would satisfy the predicate again, yet it stays: after C has been refused, everything goes
    // through.
    EXPECT_EQ(collect(dw), U"C d");
    EXPECT_EQ(collect(Co::dropWhile(lower, chars(U"abc"))), U"");
}

// ---------------------------------------------------------------------------------------
// Searching and zipping.

TEST(FusionCommon, IsPrefixOf) {
    EXPECT_TRUE(Co::isPrefixOf(chars(U"ab"), chars(U"abc")));
    EXPECT_FALSE(Co::isPrefixOf(chars(U"abc"), chars(U"ab")));
    EXPECT_FALSE(Co::isPrefixOf(chars(U"ax"), chars(U"ab")));
    // The two streams skip at different places, so each has to move past its own skips before
    // elements are compared.
    EXPECT_TRUE(Co::isPrefixOf(scripted({U'a', skip, skip, U'b'}), scripted({skip, U'a', U'b', U'x'})));
    auto steps = std::make_shared<int>(0);
    EXPECT_TRUE(Co::isPrefixOf(Ty::empty<Char>(), chars(U"abc", Unknown{}, steps)));
    EXPECT_EQ(*steps, 0); // b is never stepped
    EXPECT_TRUE(Co::isPrefixOf(scripted({skip, skip}), chars(U"abc", Unknown{}, steps)));
    EXPECT_EQ(*steps, 1); // a skip is not an end: b's first step is taken
    EXPECT_TRUE(Co::isPrefixOf(Ty::empty<Char>(), Ty::empty<Char>()));
    EXPECT_FALSE(Co::isPrefixOf(chars(U"a"), scripted({skip})));
}

TEST(FusionCommon, Searches) {
    EXPECT_TRUE(Co::elem(U'n', chars(U"banana")));
    EXPECT_FALSE(Co::elem(U'x', chars(U"banana")));
    EXPECT_EQ(Co::findBy([](Char c) { return c >= U'c'; }, chars(U"abcd")), std::optional<Char>(U'c'));
    EXPECT_EQ(Co::findBy([](Char c) { return c >= U'x'; }, chars(U"abcd")), std::nullopt);
    auto isC = [](Char c) { return c == U'c'; };
    // The index counts elements and not steps, so c is at 2 although a skip comes before it.
    EXPECT_EQ(Co::findIndexI<Int>(isC, scripted({U'a', skip, U'b', U'c'})), std::optional<Int>(2));
    EXPECT_EQ(Co::findIndexI<Int>(isC, chars(U"ab")), std::nullopt);
    auto steps = std::make_shared<int>(0);
    EXPECT_EQ(Co::findIndexI<short>(isC, chars(U"cab", Unknown{}, steps)), std::optional<short>(0));
    EXPECT_EQ(*steps, 1);
    EXPECT_EQ(Co::countCharI<Int>(U'a', chars(U"banana")), 3);
    EXPECT_EQ(Co::countCharI<Int>(U'z', chars(U"banana")), 0);
}

TEST(FusionCommon, ZipWith) {
    auto pair = [](Char a, Char b) { return std::u32string{a, b}; };
    auto stepsA = std::make_shared<int>(0);
    auto z = Co::zipWith(pair, chars(U"abc", Between{3, 3}, stepsA), chars(U"de", Between{2, 8}));
    // The shorter side limits the result, so each bound is the smaller of the two: min(3, 2) = 2
    // and min(3, 8) = 3.
    EXPECT_EQ(z.size, Hint(Between{2, 3}));
    auto v = collectVec(z);
    EXPECT_EQ(v, (std::vector<std::u32string>{U"ad", U"be"}));
    EXPECT_EQ(*stepsA, 3); // 'c' is read, then dropped when the second stream ends
    // The element type of the result follows the function, here int. 1 + 3 and 2 + 4 give 4 and 6,
    // whatever the place of the skips, and the 5 finds no partner.
    auto sums = Co::zipWith([](Char a, Char b) { return int(a - U'0') + int(b - U'0'); },
                            scripted({U'1', skip, U'2'}), scripted({skip, U'3', U'4', U'5'}));
    EXPECT_EQ(collectVec(sums), (std::vector<int>{4, 6}));
}

} // namespace

}  // namespace fusion_common_transform_test_cpp
