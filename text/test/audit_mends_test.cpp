// Array layouts of intersperse, the first array of a bounded unfold, size checks of the
// one-character builders near the Int range, counts of type Natural in the stream layer, the
// invariant error of a chunk of negative length, and the modules named by call-stack entries.
#include "Data/Text.hpp"
#include "Data/Text/Lazy.hpp"
#include "text_core_helpers.hpp"

#include "Data/Text/Internal/Fusion/Common.hpp"
#include "Data/Text/Internal/Lazy.hpp"
#include "Data/Text/Internal/Lazy/Fusion.hpp"
#include "fusion_test_util.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace audit_mends_test_cpp {

using namespace textcore;
namespace T = qz::Data::Text;
namespace L = qz::Data::Text::Lazy;
namespace IL = qz::Data::Text::Internal::Lazy;
namespace Co = qz::Data::Text::Internal::Fusion::Common;
namespace DD = qz::Data::Data_;
using qz::CallStack;
using qz::Char;
using Strict = qz::Data::Text::Internal::Text;
using Natural = qz::Orvik::Num::Natural::Natural;

namespace {

// (function name, module) of each entry, innermost first.
using Entries = std::vector<std::pair<std::string, std::string>>;
Entries entriesOf(const CallStack& cs) {
    Entries out;
    for (const auto& [f, loc] : cs.getCallStack()) out.emplace_back(f, loc.srcLocModule);
    return out;
}

// A text claiming `len` bytes over a 16-byte array, as only the unchecked constructor makes.
Strict claiming(Int len) {
    std::vector<Word8> v(16, 'a');
    return Strict(arrayOf(v), 0, len);
}

std::string bytesStr(const Strict& t) { return std::string(t.view()); }

// Supplies each field of gunfold.
struct Supply {
    template <class B, class R>
    R operator()(std::type_identity<B>, std::function<R(B)> cf) const {
        return cf(B{});
    }
};
struct Plain {
    template <class A>
    using apply = A;
};

} // namespace

// ---- intersperse: every character is followed by the separator in the array ----

TEST(AuditMends, IntersperseKeepsTheTrailingSeparatorInTheArray) {
    struct Case {
        Char sep;
        std::string in;
        std::string out;
        Int arraySize;
    } cases[] = {
        {U',', "a", "a", 2},
        {U',', "abc", "a,b,c", 6},
        {U'\u20ac', "ab", "a\xE2\x82\xAC" "b", 8},
        {Char(0xD800), "ab", "a\xEF\xBF\xBD" "b", 8},
        {U'-', "\xF0\x9F\x98\x80\xC3\xA9", "\xF0\x9F\x98\x80-\xC3\xA9", 8},
    };
    for (const Case& c : cases) {
        const Strict r = T::intersperse(c.sep, padded(c.in));
        EXPECT_EQ(bytesStr(r), c.out) << c.out;
        EXPECT_EQ(r.offset, 0) << c.out;
        EXPECT_EQ(r.array.size(), c.arraySize) << c.out;
        // The copy after the last character lies just past the text.
        const std::string sepBytes = bytesStr(T::singleton(c.sep));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.array.data()) + r.length, sepBytes.size()), sepBytes)
            << c.out;
    }
    EXPECT_TRUE(isShared(T::intersperse(U',', T::empty())));
}

// ---- unfoldrN: the bound sizes the first array ----

TEST(AuditMends, UnfoldrNStartsFromTwiceTheBoundPlusThree) {
    int calls = 0;
    auto five = [&](int i) -> std::optional<std::pair<Char, int>> {
        ++calls;
        if (i == 5) return std::nullopt;
        return std::pair<Char, int>(U'z', i + 1);
    };
    // 2n + 3 is still an Int, but no array of that size can be had: the failure comes before
    // the generator is applied, not from a small first array that would have sufficed.
    constexpr Int fits = (Int(1) << 62) - 2;
    EXPECT_THROW(T::unfoldrN(fits, five, 0), std::bad_alloc);
    EXPECT_EQ(calls, 0);
    // Beyond it the capacity leaves the Int range.
    for (Int n : {fits + 1, Int(INT64_MAX / 2), Int(INT64_MAX)}) {
        calls = 0;
        EXPECT_EQ(qz_test::errorOf([&] { T::unfoldrN(n, five, 0); }), "Data.Text.Internal.Fusion.Size: size overflow")
            << n;
        EXPECT_EQ(calls, 0) << n;
    }
    // One 2-byte character under a bound of 1: the generator is asked twice, the second answer
    // dropped.
    calls = 0;
    auto twoByte = [&](int i) -> std::optional<std::pair<Char, int>> {
        ++calls;
        return std::pair<Char, int>(U'\u00e9', i + 1);
    };
    EXPECT_EQ(bytesStr(T::unfoldrN(1, twoByte, 0)), "\xC3\xA9");
    EXPECT_EQ(calls, 2);
    calls = 0;
    EXPECT_EQ(T::unfoldrN(20, twoByte, 0), T::pack(std::u32string(20, U'\u00e9')));
    EXPECT_EQ(calls, 21);
}

// ---- cons, snoc and scanl near the top of the Int range ----

TEST(AuditMends, OneCharacterBuildersCheckTheirCapacity) {
    const std::string overflow = "Data.Text.Internal.Fusion.Size: size overflow";
    auto plus = [](Char a, Char) { return a; };
    for (Int back = 0; back <= 6; ++back) {
        const Strict t = claiming(INT64_MAX - back);
        EXPECT_EQ(qz_test::errorOf([&] { T::cons(U'x', t); }), overflow) << back;
        EXPECT_EQ(qz_test::errorOf([&] { T::snoc(t, U'x'); }), overflow) << back;
        if (back <= 3) {
            EXPECT_EQ(qz_test::errorOf([&] { T::scanl(plus, U'x', t); }), overflow) << back;
        }
    }
}

// ---- counts of type Natural in the stream layer ----

TEST(AuditMends, StreamCountsOfTypeNatural) {
    using namespace fusion_test;
    EXPECT_EQ(Co::lengthI<Natural>(scripted({U'a', skip, U'b'})), Natural(2));
    EXPECT_EQ(Co::compareLengthI(chars(U"abc"), Natural(3)), qz::EQ);
    EXPECT_EQ(Co::compareLengthI(chars(U"abc", Between{3, 3}), Natural(2)), qz::GT);
    EXPECT_EQ(Co::compareLengthI(chars(U"abc"), Natural(7)), qz::LT);
    EXPECT_EQ(Co::indexI(chars(U"abc"), Natural(2)), U'c');
    Raised big = raised([] { Co::indexI(chars(U"abc"), Natural(3)); });
    EXPECT_EQ(big.message, "Data.Text.Internal.Fusion.Common.index: Index too large");
    EXPECT_EQ(Co::findIndexI<Natural>([](Char c) { return c == U'c'; }, chars(U"abc")), std::optional<Natural>(2));
    EXPECT_EQ(Co::findIndexI<Natural>([](Char c) { return c == U'q'; }, chars(U"abc")), std::nullopt);
    EXPECT_EQ(Co::countCharI<Natural>(U'a', chars(U"banana")), Natural(3));
    int calls = 0;
    auto gen = [&](int i) -> std::optional<std::pair<Char, int>> {
        ++calls;
        return std::pair<Char, int>(Char(U'a' + i), i + 1);
    };
    EXPECT_EQ(collect(Co::unfoldrNI(Natural(3), gen, 0)), U"abc");
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(Co::unfoldrNI(Natural(3), gen, 0).size, Hint(Between{0, 6}));
    EXPECT_EQ(collect(Co::replicateCharI(Natural(3), U'x')), U"xxx");
    EXPECT_EQ(Co::replicateCharI(Natural(3), U'x').size, Hint(Between{3, 3}));
    EXPECT_EQ(collect(Co::justifyLeftI(Natural(4), U'-', chars(U"ab"))), U"ab--");
    EXPECT_EQ(collect(Co::take(Natural(2), chars(U"abcd"))), U"ab");
    EXPECT_EQ(collect(Co::take(Natural(0), chars(U"abcd"))), U"");
    EXPECT_EQ(collect(Co::drop(Natural(3), chars(U"abcd"))), U"d");
    EXPECT_EQ(collect(Co::drop(Natural(9), chars(U"abcd"))), U"");
    // A count beyond the machine range is exact in the stream and enters a hint clamped to
    // Int's bound, as a big Integer's or a large word's does: a hint never calls such a stream
    // empty, so nothing written from it is lost.
    const Natural huge = Natural(UINT64_MAX) + Natural(3);
    EXPECT_EQ(collect(Co::take(huge, chars(U"abcd"))), U"abcd");
    EXPECT_EQ(Co::take(huge, chars(U"abcd")).size, Co::take(INT64_MAX, chars(U"abcd")).size);
    using qz::Orvik::Num::Integer::Integer;
    const Integer beyond = Integer(INT64_MAX) + Integer(qz::Int(1));
    const auto keepsAll = [](const auto& stream) {
        EXPECT_FALSE(qz::Data::Text::Internal::Fusion::Size::isEmpty(stream.size));
        const IL::Text t = qz::Data::Text::Internal::Lazy::Fusion::unstream(stream);
        ASSERT_FALSE(t.isEmpty());
        EXPECT_EQ(bytesStr(t.chunk()), "abc");
    };
    keepsAll(Co::take(UINT64_MAX, chars(U"abc", Between{0, 3})));
    keepsAll(Co::take(beyond, chars(U"abc", Between{0, 3})));
    keepsAll(Co::take(Natural(UINT64_MAX), chars(U"abc", Between{0, 3})));
    EXPECT_FALSE(qz::Data::Text::Internal::Fusion::Size::isEmpty(Co::replicateCharI(UINT64_MAX - 1, U'x').size));
    EXPECT_EQ(Co::compareLengthI(chars(U"abcde", Between{5, 5}), UINT64_MAX), qz::LT);
    EXPECT_EQ(Co::compareLengthI(chars(U"abcde", Between{5, 5}), beyond), qz::LT);
    EXPECT_EQ(Co::compareLengthI(chars(U"abcde", Between{5, 5}), Natural(UINT64_MAX) + Natural(1)), qz::LT);
}

// ---- the invariant error of a chunk of negative length ----

TEST(AuditMends, InvariantErrorShowsANegativeChunkAsEmpty) {
    const IL::Text bad = IL::Chunk(claiming(-3), IL::Chunk(Strict("ab"), IL::Text()));
    EXPECT_EQ(IL::showStructure(bad), U"Chunk \"\" (Chunk \"ab\" Empty)");
    const std::string expected = "Data.Text.Lazy: invariant violation: Chunk \"\" (Chunk \"ab\" Empty)";
    EXPECT_EQ(qz_test::errorOf([&] { IL::strictInvariant(bad); }), expected);
    EXPECT_EQ(qz_test::errorOf([&] { IL::lazyInvariant(bad); }), expected);
    // Behind a good chunk the error comes when the consumer reaches the faulty one.
    const IL::Text later = IL::Chunk(Strict("x"), bad);
    const IL::Text checked = IL::lazyInvariant(later);
    EXPECT_EQ(bytesStr(checked.chunk()), "x");
    EXPECT_EQ(qz_test::errorOf([&] { (void)checked.rest(); }), expected);
    EXPECT_EQ(qz_test::errorOf([&] { IL::strictInvariant(later); }), expected);
}

// ---- call-stack entries name modules ----

TEST(AuditMends, IndexChainNamesEachModule) {
    const std::string common = "Data.Text.Internal.Fusion.Common";
    const CallStack mine = CallStack::at("mine");
    Entries chain{{"error", common}, {"streamError", common}, {"indexI", "Data.Text.Internal.Fusion"},
                  {"index", "Data.Text"}};
    const Entries callers = entriesOf(mine);
    chain.insert(chain.end(), callers.begin(), callers.end());
    Entries lazyChain = chain;
    lazyChain[2].second = "Data.Text.Internal.Lazy.Fusion";
    lazyChain[3].second = "Data.Text.Lazy";
    const IL::Text lazy = IL::Chunk(Strict("a"), IL::Chunk(Strict("b"), IL::Text()));
    for (Int n : {Int(-1), Int(2), Int(INT64_MAX)}) {
        const qz::ErrorCall e = caught([&] { T::index(tx("ab"), n, mine); });
        EXPECT_EQ(entriesOf(e.callStack()), chain) << n;
        for (const auto& [f, loc] : e.callStack().getCallStack())
            if (f != "mine") {
                EXPECT_EQ(loc.srcLocPackage, "text") << f;
            }
        const qz::ErrorCall le = caught([&] { L::index(lazy, n, mine); });
        EXPECT_EQ(entriesOf(le.callStack()), lazyChain) << n;
    }
    const CallStack frozen = mine.freeze();
    EXPECT_EQ(entriesOf(caught([&] { T::index(tx("ab"), 2, frozen); }).callStack()), callers);
    EXPECT_EQ(entriesOf(caught([&] { L::index(lazy, 2, frozen); }).callStack()), callers);
}

TEST(AuditMends, GunfoldErrorEntryNamesItsModule) {
    auto id = [](auto g) { return g; };
    const qz::ErrorCall s = caught([&] { DD::gunfold<Plain, Strict>(Supply{}, id, DD::consConstr()); });
    EXPECT_EQ(s.message(), "gunfold");
    EXPECT_EQ(entriesOf(s.callStack()), (Entries{{"error", "Data.Text"}}));
    const qz::ErrorCall l = caught([&] { DD::gunfold<Plain, IL::Text>(Supply{}, id, DD::consConstr()); });
    EXPECT_EQ(l.message(), "Data.Text.Lazy.Text.gunfold");
    EXPECT_EQ(entriesOf(l.callStack()), (Entries{{"error", "Data.Text.Lazy"}}));
}

} // namespace audit_mends_test_cpp
