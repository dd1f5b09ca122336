#include "Data/Text.hpp"
#include "Data/Text/Internal/Lazy.hpp"
#include "fusion_test_util.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lazy_test_cpp {

namespace {

using namespace fusion_test;
using Lz::Text;
using qz::Int;
using Strict = qz::Data::Text::Internal::Text;

using qz_test::errorOf;

// A rest that fails when demanded.
qz::Lazy<Text> failing() {
    return qz::Lazy<Text>([]() -> Text { throw std::runtime_error("rest demanded"); });
}

// A text of n chunks, built from the back, all computed.
Text builtChunks(Int n, const char* piece = "ab") {
    Text t;
    Strict c{std::string_view(piece)};
    for (Int i = 0; i < n; ++i) t = Lz::Chunk(c, std::move(t));
    return t;
}

TEST(LazyText, Constants) {
    EXPECT_EQ(Lz::chunkOverhead, 16);
    EXPECT_EQ(Lz::smallChunkSize, 112);
    EXPECT_EQ(Lz::defaultChunkSize, 16368);
    EXPECT_TRUE(Lz::empty().isEmpty());
}

// The type and its two constructors are named from this module's header alone.
TEST(LazyText, TypeRepresentations) {
    namespace T = qz::Data::Typeable;
    auto shown = [](const T::SomeTypeRep& r) { return qz::toUtf8(T::showTypeRep(r)); };
    static_assert(T::Typeable<Text>);
    const T::SomeTypeRep rep = T::typeRep<Text>().some();
    EXPECT_TRUE(T::typeRepTyCon(rep) == Lz::textTyCon());
    struct Case {
        T::TyCon con;
        const char* name;
        const char* kind;
    } cases[] = {
        {T::typeRepTyCon(rep), "Text", "Type"},
        {Lz::emptyConTyCon(), "'Empty", "Text"},
        {Lz::chunkConTyCon(), "'Chunk", "Text -> Text -> Text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qz::toUtf8(T::tyConPackage(c.con)), "text");
        EXPECT_EQ(qz::toUtf8(T::tyConModule(c.con)), "Data.Text.Internal.Lazy");
        EXPECT_EQ(qz::toUtf8(T::tyConName(c.con)), c.name);
        EXPECT_EQ(shown(T::typeRepKind(T::mkTrCon(c.con, {}))), c.kind);
    }
    // The chunk field is the strict text of its own module.
    EXPECT_FALSE(T::sameTypeRep(rep, T::someTypeRep<Strict>()));
    EXPECT_EQ(shown(T::someTypeRep<std::vector<Text>>()), "[Text]");
}

TEST(LazyText, ChunkDropsEmptyStrictTexts) {
    Text ts = lazyOf({"xy"});
    Text a = Lz::chunk(Strict(), ts);
    EXPECT_TRUE(a.sameNode(ts));
    Text b = Lz::chunk(Strict(), qz::Lazy<Text>::ready(ts));
    EXPECT_TRUE(b.sameNode(ts));
    // A non-empty chunk leaves its rest untouched.
    Text c = Lz::chunk(Strict(std::string_view("a")), failing());
    ASSERT_TRUE(c.isChunk());
    EXPECT_EQ(c.chunk().view(), "a");
    EXPECT_FALSE(c.restIsEvaluated());
}

TEST(LazyText, UnpackedChunkConstructor) {
    Strict whole(std::string_view("hello"));
    Text t = Lz::Chunk(whole.array, 1, 3, qz::Lazy<Text>::ready(Text()));
    EXPECT_EQ(t.chunk().view(), "ell");
    EXPECT_EQ(t.chunk().offset, 1);
}

TEST(LazyText, FoldrChunksIsLazy) {
    int seen = 0;
    // A function that ignores the rest stops after the first chunk.
    Text t = Lz::Chunk(Strict(std::string_view("ab")), failing());
    std::string first = Lz::foldrChunks(
        [&seen](const Strict& c, qz::Lazy<std::string>) {
            ++seen;
            return std::string(c.view());
        },
        std::string(), t);
    EXPECT_EQ(first, "ab");
    EXPECT_EQ(seen, 1);
    std::string all = Lz::foldrChunks(
        [](const Strict& c, qz::Lazy<std::string> r) { return "<" + std::string(c.view()) + ">" + *r; },
        std::string("."), lazyOf({"a", "bc", "d"}));
    EXPECT_EQ(all, "<a><bc><d>.");
    EXPECT_EQ(Lz::foldrChunks([](const Strict&, qz::Lazy<int> r) { return *r + 1; }, 0, Text()), 0);
}

TEST(LazyText, FoldlChunks) {
    auto f = [](std::string z, const Strict& c) { return z + "[" + std::string(c.view()) + "]"; };
    EXPECT_EQ(Lz::foldlChunks(f, std::string("."), lazyOf({"a", "bc"})), ".[a][bc]");
    EXPECT_EQ(Lz::foldlChunks(f, std::string("z"), Text()), "z");
}

TEST(LazyText, ShowStructure) {
    EXPECT_EQ(Lz::showStructure(Text()), U"Empty");
    EXPECT_EQ(Lz::showStructure(lazyOf({"ab"})), U"Chunk \"ab\" Empty");
    EXPECT_EQ(Lz::showStructure(lazyOf({"ab", "c"})), U"Chunk \"ab\" (Chunk \"c\" Empty)");
    EXPECT_EQ(Lz::showStructure(lazyOf({"a", "b", "c"})), U"Chunk \"a\" (Chunk \"b\" (Chunk \"c\" Empty))");
    EXPECT_EQ(Lz::showStructure(lazyOf({"\"\xC3\xA9\\"})), U"Chunk \"\\\"\\233\\\\\" Empty");
}

TEST(LazyText, EqualityAcrossChunkings) {
    struct Case {
        std::vector<std::string> a, b;
        bool eq;
    } cases[] = {
        {{}, {}, true},
        {{}, {"a"}, false},
        {{"a"}, {}, false},
        {{"abc"}, {"a", "bc"}, true},
        {{"ab", "c"}, {"a", "bc"}, true},
        {{"a", "b", "c"}, {"abc"}, true},
        {{"abc"}, {"ab"}, false},
        {{"ab"}, {"abc"}, false},
        {{"abcx"}, {"a", "bcy"}, false},
        {{"\xC3\xA9", "x"}, {"\xC3\xA9x"}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lz::equal(lazyOf(c.a), lazyOf(c.b)), c.eq);
        EXPECT_EQ(Lz::equal(lazyOf(c.b), lazyOf(c.a)), c.eq);
    }
}

TEST(LazyText, EqualityStopsAtFirstDifference) {
    Text a = Lz::Chunk(Strict(std::string_view("ab")), failing());
    Text b = Lz::Chunk(Strict(std::string_view("ax")), failing());
    EXPECT_FALSE(Lz::equal(a, b));
    Text c = Lz::Chunk(Strict(std::string_view("abc")), failing());
    Text d = lazyOf({"ab", "d"});
    EXPECT_FALSE(Lz::equal(c, d)); // the shorter chunk moves on; c's rest is not needed
    EXPECT_FALSE(Lz::equal(d, c));
}

TEST(LazyText, EqualSlicesOfOneArrayCompareWithoutReading) {
    Strict whole(std::string_view("abcabc"));
    Text a = Lz::Chunk(Strict(whole.array, 0, 3), Text());
    Text b = Lz::Chunk(Strict(whole.array, 3, 3), Text());
    EXPECT_TRUE(Lz::equal(a, b));
    EXPECT_TRUE(Lz::equal(a, a));
}

TEST(LazyText, LazyInvariantChecksChunksWhenReached) {
    // The third chunk is empty: the first two come out, the third raises when demanded.
    Text bad = Lz::Chunk(Strict(std::string_view("a")), Lz::Chunk(Strict(std::string_view("b")),
                                                               Lz::Chunk(Strict(), lazyOf({"c"}))));
    Text checked = Lz::lazyInvariant(bad);
    ASSERT_TRUE(checked.isChunk());
    EXPECT_EQ(checked.chunk().view(), "a");
    const Text& second = checked.rest();
    ASSERT_TRUE(second.isChunk());
    EXPECT_EQ(second.chunk().view(), "b");
    EXPECT_EQ(errorOf([&] { (void)second.rest(); }),
              "Data.Text.Lazy: invariant violation: Chunk \"\" (Chunk \"c\" Empty)");
    EXPECT_EQ(errorOf([&] { Lz::strictInvariant(bad); }),
              "Data.Text.Lazy: invariant violation: Chunk \"\" (Chunk \"c\" Empty)");
    EXPECT_TRUE(Lz::strictInvariant(Text()));
    EXPECT_TRUE(Lz::strictInvariant(lazyOf({"a", "b"})));
    EXPECT_TRUE(Lz::lazyInvariant(Text()).isEmpty());
    EXPECT_TRUE(Lz::equal(Lz::lazyInvariant(lazyOf({"a", "bc"})), lazyOf({"abc"})));
}

TEST(LazyText, MillionChunksInConstantStack) {
    // Comparing, folding, checking and destroying walk the chunks in a loop: a million chunks
    // must not overflow the stack (nor a tenth as many under a sanitizer, whose frames are larger).
    constexpr Int n = qz_test::deepSize(1000000, 100000);
    Text built = builtChunks(n, "x");
    Text checked = Lz::lazyInvariant(built); // every rest deferred
    EXPECT_TRUE(Lz::equal(checked, built));  // forces them all
    EXPECT_EQ(Lz::foldlChunks([](Int z, const Strict& c) { return z + c.length; }, Int(0), checked), n);
    EXPECT_TRUE(Lz::strictInvariant(built));
    // Both are destroyed at the end of the scope, one node at a time.
}

} // namespace

}  // namespace lazy_test_cpp
