// Right folds that stop where their step stops, the call-site chains of the partial
// reductions, and the array layouts of the right scans and accumulating maps.
#include "Data/Text.hpp"
#include "Data/Text/Lazy.hpp"
#include "text_core_helpers.hpp"

#include "Data/Text/Internal/Fusion/Common.hpp"
#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"
#include "qz/Lazy.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace folds_audit_test_cpp {

using namespace textcore;
namespace T = qz::Data::Text;
namespace L = qz::Data::Text::Lazy;
using qz::CallStack;
using qz::Char;
using Strict = qz::Data::Text::Internal::Text;

namespace {

// A type of its own lets EXPECT_THROW tell this failure from any other. It is thrown from two
// places: by steps that meet a character they should not, and by the tail that chunksThenFail
// leaves at the end of a lazy text.
struct LaterChar : std::runtime_error {
    LaterChar() : std::runtime_error("step applied to a later character") {}
};

// (function name, module) of each entry, innermost first.
using Entries = std::vector<std::pair<std::string, std::string>>;
// Keeps just the function name and module of each entry and drops the rest of the location, so an
// expected chain can be written as a plain table that does not depend on where a call stands in
// its source.
Entries entriesOf(const CallStack& cs) {
    Entries out;
    for (const auto& [f, loc] : cs.getCallStack()) out.emplace_back(f, loc.srcLocModule);
    return out;
}

// A lazy text of the given chunks whose rest after them fails when demanded.
L::Text chunksThenFail(std::initializer_list<std::string_view> cs) {
    // The list must hold at least one chunk, because v.back() is read without a check.
    std::vector<std::string_view> v(cs);
    // The last chunk is built first, since it alone carries the failing tail. Building the text
    // runs nothing: the throw sits inside the lazy value and happens when a fold asks for what
    // follows the last chunk.
    L::Text out = L::Chunk(Strict(v.back()), qz::Lazy<L::Text>([]() -> L::Text { throw LaterChar(); }));
    // Wraps from the back to the front. For {"a", "b"} the text starts as "b" plus the failing
    // tail, then i = 1 puts v[0], "a", before it. Counting down to 1 and reading v[i - 1] keeps
    // the unsigned index from passing below zero.
    for (std::size_t i = v.size() - 1; i > 0; --i) out = L::Chunk(Strict(v[i - 1]), std::move(out));
    return out;
}

} // namespace

// ---- right folds with a deferred rest ----

TEST(TextFoldsAudit, FoldrWithDeferredRestStopsAtFirstCharacter) {
    // The text has 100001 characters, so a count of one shows that the walk ended because the step
    // left its rest alone, not because the text ran out.
    int calls = 0;
    const Text t = T::pack(U"a" + std::u32string(100000, U'x'));
    EXPECT_EQ(T::foldr([&](char32_t c, qz::Lazy<char32_t>) { ++calls; return c; }, U'z', t), U'a');
    EXPECT_EQ(calls, 1);
    // A step that fails on any later character is never applied to one.
    EXPECT_EQ(T::foldr(
                  [](Char c, const qz::Lazy<Char>&) {
                      // The first character is the one that passes. If the fold applied the step
                      // to 'b' or 'c' before it was asked for the rest, LaterChar would escape and
                      // fail the test.
                      if (c != 0x10348) throw LaterChar();
                      return c;
                  },
                  U'z', padded("\U00010348bc")),
              Char(0x10348));
    // Forcing the rest goes on in text order; the empty text gives the seed.
    auto cons = [](Char c, qz::Lazy<std::u32string> r) { return std::u32string(1, c) + *r; };
    // The input mixes characters of 1, 2, 3 and 4 UTF-8 bytes, so each forced rest has to resume
    // at the right byte. The seed "!" comes last because the innermost rest is the seed itself.
    EXPECT_EQ(T::foldr(cons, std::u32string(U"!"), padded("a\u00e9\u20ac\U0001F600")), U"a\u00e9\u20ac\U0001F600!");
    EXPECT_EQ(T::foldr(cons, std::u32string(U"!"), T::empty()), U"!");
    // Stops where the step stops: the first digit ends the walk.
    std::u32string seen;
    // The conditional reads *r just for a non-digit. In "ab7cd", 'a' and 'b' force their rest and
    // '7' returns itself, so 'c' and 'd' are not visited and the seed '-' is not reached.
    auto untilDigit = [&](Char c, qz::Lazy<Char> r) {
        seen += c;
        return (c >= U'0' && c <= U'9') ? c : *r;
    };
    EXPECT_EQ(T::foldr(untilDigit, U'-', tx("ab7cd")), U'7');
    EXPECT_EQ(seen, U"ab7");
}

// foldr1 has no seed, so its last character takes that part. These cases check that the step runs
// lazily and also that the last character is returned without the step being applied to it.
TEST(TextFoldsAudit, Foldr1WithDeferredRest) {
    auto onlyA = [](Char c, qz::Lazy<Char>) {
        if (c != U'a') throw LaterChar();
        return c;
    };
    EXPECT_EQ(T::foldr1(onlyA, tx("abc")), U'a');
    int calls = 0;
    // A single character is the result by itself. The step returns the same character, so the
    // value alone could not show whether it ran; the counter does.
    EXPECT_EQ(T::foldr1([&](Char c, qz::Lazy<Char>) { return ++calls, c; }, tx("\u00e9")), Char(0xE9));
    EXPECT_EQ(calls, 0);
    // f(a, f(b, c)) when every rest is forced: the order of the strict form.
    auto minus = [](Char a, qz::Lazy<Char> b) { return Char(a * 2 - *b); };
    // The rest of 3 is 1, which gives 3 * 2 - 1 = 5, and then 5 * 2 - 5 = 5. Grouping from the
    // left would give (5 * 2 - 3) * 2 - 1 = 13, so the two orders cannot be confused.
    EXPECT_EQ(T::foldr1(minus, tx("\x05\x03\x01")), Char(5 * 2 - (3 * 2 - 1)));
    auto larger = [](Char a, const qz::Lazy<Char>& b) { return a > *b ? a : *b; };
    EXPECT_EQ(T::foldr1(larger, padded("a\U0001F600c")), Char(0x1F600));

    // The lazy text: the step meets a character once the next one is found, and later chunks
    // are demanded only when the step forces the rest.
    EXPECT_EQ(L::foldr1(onlyA, chunksThenFail({"ab"})), U'a');
    // The second chunk has to be opened to learn that 'a' is not the last character, but nothing
    // beyond it is demanded.
    EXPECT_EQ(L::foldr1(onlyA, chunksThenFail({"a", "b"})), U'a');
    EXPECT_EQ(L::foldr1(larger, L::pack(U"acb")), U'c');
    // larger reads its rest for 'a'. To decide whether 'b' is the last character the fold must
    // then look past the second chunk, and that runs the failing tail.
    EXPECT_THROW(L::foldr1(larger, chunksThenFail({"a", "b"})), LaterChar);
}

// Steps that force their rest at each character nest as deep as the text is long, so this checks
// that such a fold completes within an ordinary stack.
TEST(TextFoldsAudit, DeferredRestsForcedToTheEndOfALongText) {
    const std::size_t n = static_cast<std::size_t>(qz_test::deepSize(1000000, 100000));
    const Text t = T::pack(std::u32string(n, U'x'));
    // The step has no shortcut: it needs the count of the rest before it can add one. The result
    // equals n just when the walk reached the seed.
    auto count = [](Char, qz::Lazy<qz::Int> r) { return *r + 1; };
    auto larger = [](Char a, qz::Lazy<Char> b) { return a > *b ? a : *b; };
    qz::Int folded = 0;
    Char top = 0;
    // On a thread with an 8 MiB stack, as a program's main thread has.
    qz_test::onSmallStack(
        [&] {
            folded = T::foldr(count, qz::Int(0), t);
            // The largest character is put last, so 'y' can come out only if the comparisons were
            // carried through the whole run of 'x'.
            top = T::foldr1(larger, T::snoc(t, U'y'));
        },
        std::size_t{8} << 20);
    EXPECT_EQ(folded, static_cast<qz::Int>(n));
    EXPECT_EQ(top, U'y');
    Char lazyTop = 0;
    // Here the largest character comes first. The comparison still reads the rest before it can
    // choose 'y', so the lazy fold also has to go to the end of the text.
    qz_test::onSmallStack([&] { lazyTop = L::foldr1(larger, L::fromStrict(T::cons(U'y', t))); }, std::size_t{8} << 20);
    EXPECT_EQ(lazyTop, U'y');
}

// ---- call-site chains of the partial reductions ----

TEST(TextFoldsAudit, EmptyInputChains) {
    const std::string common = "Data.Text.Internal.Fusion.Common";
    const CallStack mine = CallStack::at("mine");
    const Entries callers = entriesOf(mine);
    // The two steps differ in their second parameter, a plain character or a deferred one. Passing
    // each to foldr1 covers both of its forms, which must report an empty text alike.
    auto keep = [](Char a, Char) { return a; };
    auto keepLazy = [](Char a, qz::Lazy<Char>) { return a; };
    // Builds the chain expected of a reduction, innermost entry first: four entries from the
    // shared stream module, then the operation under the module that offers it, then the caller's
    // chain unchanged.
    auto reduction = [&](std::string op, std::string module) {
        Entries e{{"error", common}, {"streamError", common}, {"internalError", common}, {"emptyError", common},
                  {op, module}};
        e.insert(e.end(), callers.begin(), callers.end());
        return e;
    };
    // head fails through head_empty, which takes the place of the internalError and emptyError
    // entries, so its chain is one entry shorter than a reduction's.
    Entries headChain{{"error", common}, {"streamError", common}, {"head_empty", common}, {"head", "Data.Text"}};
    headChain.insert(headChain.end(), callers.begin(), callers.end());
    Entries lazyHead = headChain;
    // Index 3 is the "head" entry, after error, streamError and head_empty. The strict and the
    // lazy chain differ there alone, in the module.
    lazyHead[3].second = "Data.Text.Lazy";

    // Message and chain are stated separately because they need not name the same function: the
    // lazy foldl1' row expects foldl1 in its message but foldl1' in its chain.
    struct Case {
        const char* what;
        std::function<void()> run;
        std::string message;
        Entries chain;
    } cases[] = {
        {"head", [&] { T::head(T::empty(), mine); }, "Data.Text.Internal.Fusion.Common.head: Empty stream", headChain},
        {"foldl1", [&] { T::foldl1(keep, T::empty(), mine); }, "Data.Text.Internal.Fusion.Common.foldl1: Internal error",
         reduction("foldl1", "Data.Text")},
        {"foldl1'", [&] { T::foldl1_(keep, T::empty(), mine); },
         "Data.Text.Internal.Fusion.Common.foldl1': Internal error", reduction("foldl1'", "Data.Text")},
        {"foldr1", [&] { T::foldr1(keep, T::empty(), mine); }, "Data.Text.Internal.Fusion.Common.foldr1: Internal error",
         reduction("foldr1", "Data.Text")},
        {"foldr1 lazy step", [&] { T::foldr1(keepLazy, T::empty(), mine); },
         "Data.Text.Internal.Fusion.Common.foldr1: Internal error", reduction("foldr1", "Data.Text")},
        {"maximum", [&] { T::maximum(T::empty(), mine); }, "Data.Text.Internal.Fusion.Common.maximum: Internal error",
         reduction("maximum", "Data.Text")},
        {"minimum", [&] { T::minimum(T::empty(), mine); }, "Data.Text.Internal.Fusion.Common.minimum: Internal error",
         reduction("minimum", "Data.Text")},
        {"lazy head", [&] { L::head(L::Text(), mine); }, "Data.Text.Internal.Fusion.Common.head: Empty stream",
         lazyHead},
        {"lazy foldl1", [&] { L::foldl1(keep, L::Text(), mine); },
         "Data.Text.Internal.Fusion.Common.foldl1: Internal error", reduction("foldl1", "Data.Text.Lazy")},
        {"lazy foldl1'", [&] { L::foldl1_(keep, L::Text(), mine); },
         "Data.Text.Internal.Fusion.Common.foldl1: Internal error", reduction("foldl1'", "Data.Text.Lazy")},
        {"lazy foldr1", [&] { L::foldr1(keep, L::Text(), mine); },
         "Data.Text.Internal.Fusion.Common.foldr1: Internal error", reduction("foldr1", "Data.Text.Lazy")},
        {"lazy foldr1 lazy step", [&] { L::foldr1(keepLazy, L::Text(), mine); },
         "Data.Text.Internal.Fusion.Common.foldr1: Internal error", reduction("foldr1", "Data.Text.Lazy")},
        {"lazy maximum", [&] { L::maximum(L::Text(), mine); },
         "Data.Text.Internal.Fusion.Common.maximum: Internal error", reduction("maximum", "Data.Text.Lazy")},
        {"lazy minimum", [&] { L::minimum(L::Text(), mine); },
         "Data.Text.Internal.Fusion.Common.minimum: Internal error", reduction("minimum", "Data.Text.Lazy")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qz::ErrorCall e = caught(c.run);
        EXPECT_EQ(e.message(), c.message);
        EXPECT_EQ(entriesOf(e.callStack()), c.chain);
        // The frames the operation adds are sites in this package.
        for (const auto& [f, loc] : e.callStack().getCallStack()) {
            // The entry named "mine" was made by this test and not by the operation, so its
            // package is left out of the check.
            if (f != "mine") {
                EXPECT_EQ(loc.srcLocPackage, "text") << f;
            }
        }
    }

    // Without a chain of the caller's, the caller's own entry is the operation's call site.
    qz::ErrorCall d = caught([] { T::head(T::empty()); });
    const auto frames = d.callStack().getCallStack();
    // An assertion that ends the test, because the lines below index entries 3 and 4 and would
    // read past the end of a shorter chain.
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[3].first, "head");
    EXPECT_EQ(frames[3].second.srcLocModule, "Data.Text");
    // The two "head" entries are different sites: entry 3 lies inside Data.Text, and entry 4 is
    // this test's call, recorded by the default chain.
    EXPECT_EQ(frames[4].first, "head");

    // A frozen chain is passed on unchanged.
    const CallStack frozen = mine.freeze();
    // With a frozen chain none of the entries from error to the operation may appear. The three
    // calls cover the head path, a plain reduction and the deferred form of foldr1.
    EXPECT_EQ(entriesOf(caught([&] { T::head(T::empty(), frozen); }).callStack()), callers);
    EXPECT_EQ(entriesOf(caught([&] { T::minimum(T::empty(), frozen); }).callStack()), callers);
    EXPECT_EQ(entriesOf(caught([&] { T::foldr1(keepLazy, T::empty(), frozen); }).callStack()), callers);
}

TEST(TextFoldsAudit, StreamRoutinesRecordTheirOwnModule) {
    const std::string common = "Data.Text.Internal.Fusion.Common";
    namespace FC = qz::Data::Text::Internal::Fusion::Common;
    const CallStack mine = CallStack::at("mine");
    Entries callers = entriesOf(mine);
    Entries empty{{"error", common}, {"streamError", common}, {"internalError", common}};
    empty.insert(empty.end(), callers.begin(), callers.end());
    // Called directly, emptyError does not list itself: a function's entry is added where it is
    // called. The chain therefore starts with error, streamError and internalError and goes
    // straight on to the caller. The two checks below peel off further levels in the same way.
    EXPECT_EQ(entriesOf(caught([&] { FC::emptyError("foldl1", mine); }).callStack()), empty);
    Entries head{{"error", common}, {"streamError", common}};
    head.insert(head.end(), callers.begin(), callers.end());
    EXPECT_EQ(entriesOf(caught([&] { FC::head_empty(mine); }).callStack()), head);
    Entries stream{{"error", common}};
    stream.insert(stream.end(), callers.begin(), callers.end());
    EXPECT_EQ(entriesOf(caught([&] { FC::streamError("index", "Negative index", mine); }).callStack()), stream);
}

// ---- right scans: results written in place at the end of their array ----

TEST(TextScansAudit, RightScanLayout) {
    // Returning the input character makes the result of scanr the input followed by the seed, so
    // these rows test the layout and not the arithmetic of a step.
    auto first = [](Char a, Char) { return a; };
    auto larger = [](Char a, Char b) { return a > b ? a : b; };
    auto euro = [](Char, Char) { return Char(0x20AC); };
    struct Case {
        const char* what;
        std::function<Text()> run;
        std::string bytes;
        // Expected array size and start of the text in it. Because the text ends the array, the
        // offset is the size less the bytes: "ab." gives 4 - 3 = 1, and three euro signs give 16 -
        // 9 = 7.
        qz::Int array, off;
    } cases[] = {
        {"scanr of the empty text", [&] { return T::scanr(first, U'x', T::empty()); }, "x", 4, 3},
        {"scanr, 3 bytes", [&] { return T::scanr(first, U'.', padded("abc")); }, "abc.", 4, 0},
        {"scanr, 5 bytes fill the array", [&] { return T::scanr(first, U'.', tx("abcde")); }, "abcde.", 6, 0},
        {"scanr, 2 bytes", [&] { return T::scanr(first, U'.', tx("ab")); }, "ab.", 4, 1},
        {"scanr, 1 byte", [&] { return T::scanr(first, U'.', tx("a")); }, "a.", 4, 2},
        {"scanr growing twice", [&] { return T::scanr(euro, U'\u20ac', tx("ab")); }, "\u20ac\u20ac\u20ac", 16, 7},
        {"scanr1", [&] { return T::scanr1(first, tx("abc")); }, "abc", 4, 1},
        {"scanr1 larger", [&] { return T::scanr1(larger, tx("acb")); }, "ccb", 4, 1},
        {"scanr1 of one character", [&] { return T::scanr1(first, tx("q")); }, "q", 4, 3},
        {"scanr1 ending in 4 bytes", [&] { return T::scanr1(first, padded("a\U0001F600")); }, "a\U0001F600", 8, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Text r = c.run();
        EXPECT_EQ(std::string(r.view()), c.bytes);
        EXPECT_EQ(r.array.size(), c.array);
        EXPECT_EQ(r.offset, c.off);
        EXPECT_EQ(r.length, static_cast<qz::Int>(c.bytes.size()));
        // The filled slice ends the array.
        EXPECT_EQ(r.offset + r.length, r.array.size());
    }
    // One call per input character; a surrogate result is written as U+FFFD and passed on.
    std::u32string accs;
    int calls = 0;
    // The walk goes right to left: for 'b' the accumulator is the seed 'z', for the next character
    // it is U+FFFD. The step must see the replacement and not the surrogate it returned, so that
    // the accumulator agrees with what was written.
    const Text s = T::scanr([&](Char, Char acc) { ++calls, accs += acc; return Char(0xDFFF); }, U'z', tx("\u00e9b"));
    EXPECT_EQ(bytesOf(s), bytesOf("\xEF\xBF\xBD\xEF\xBF\xBDz"));
    EXPECT_EQ(accs, U"z\ufffd");
    EXPECT_EQ(calls, 2);
}

// ---- accumulating maps ----

TEST(TextMapAccumAudit, Layouts) {
    auto wide = [](int n, Char) { return std::pair<int, Char>(n + 1, Char(0x1F600)); };
    // Subtracting 32 turns a lower-case ASCII letter into upper case, 0x61 into 0x41 for 'a'. It
    // holds for a to z only, which is all the rows feed it.
    auto upper = [](int n, Char c) { return std::pair<int, Char>(n + 1, c - 32); };
    std::string four;
    for (int i = 0; i < 4; ++i) four += "\U0001F600";
    struct Case {
        const char* what;
        std::function<std::pair<int, Text>()> run;
        int acc;
        std::string bytes;
        // The right-to-left map keeps its unused room in front, so "ABC" lies at offset 4 of 7
        // bytes. The left-to-right map starts at 0 and is cut to its length, 3 bytes for the same
        // text.
        qz::Int array, off;
    } cases[] = {
        // Filled from the end: 7, 3 and -1 fit; then arrays of 13 and 17 bytes.
        {"mapAccumR growing twice", [&] { return T::mapAccumR(wide, 0, padded("abcd")); }, 4, four, 17, 1},
        {"mapAccumR within the first array", [&] { return T::mapAccumR(upper, 0, padded("abc")); }, 3, "ABC", 7, 4},
        {"mapAccumL growing twice, then shrunk", [&] { return T::mapAccumL(wide, 0, padded("abcd")); }, 4, four, 16, 0},
        {"mapAccumL shrunk", [&] { return T::mapAccumL(upper, 0, padded("abc")); }, 3, "ABC", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [acc, r] = c.run();
        EXPECT_EQ(acc, c.acc);
        EXPECT_EQ(std::string(r.view()), c.bytes);
        EXPECT_EQ(r.array.size(), c.array);
        EXPECT_EQ(r.offset, c.off);
    }
    // Visited last to first, each character once; the text keeps the input's order.
    std::u32string order;
    // order records the visits as a side effect, while the accumulator collects the same
    // characters through the return value. Both must read backwards. The accumulator keeps the
    // original 'b', although the text receives a surrogate in its place.
    auto collect = [&](std::u32string a, Char c) {
        order += c;
        return std::pair<std::u32string, Char>(a + c, c == U'b' ? Char(0xD800) : c);
    };
    const auto r = T::mapAccumR(collect, std::u32string(), tx("a\u00e9b\U0001F600"));
    EXPECT_EQ(order, U"\U0001F600b\u00e9a");
    EXPECT_EQ(r.first, U"\U0001F600b\u00e9a");
    EXPECT_EQ(bytesOf(r.second), bytesOf("a\xC3\xA9\xEF\xBF\xBD\xF0\x9F\x98\x80"));
    int calls = 0;
    // The step is not called for an empty text, so the starting accumulator 7 comes back as it was
    // given.
    const auto e = T::mapAccumR([&](int n, Char c) { return ++calls, std::pair<int, Char>(n, c); }, 7, T::empty());
    EXPECT_EQ(e.first, 7);
    EXPECT_EQ(e.second.length, 0);
    EXPECT_EQ(calls, 0);
}

} // namespace folds_audit_test_cpp
