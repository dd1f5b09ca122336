/*
 * Runs short hand-made streams through producers, end operations and queries, and checks
 * separately the elements yielded, the size hint and the order of yields and skips. A hint bounds
 * the encoded length, so one unmeasured character counts as 1 to 4 units, and Unknown stands where
 * no bound is known. Shared step counters show how far an input was driven; they count yields,
 * skips and the closing step alike, which is how laziness and early exits are shown. Streams are
 * values that can be run again, so a test may collect the same one twice. Errors are compared by
 * message and call stack.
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

namespace fusion_common_test_cpp {

namespace {

using namespace fusion_test;
namespace Co = qz::Data::Text::Internal::Fusion::Common;
using qz::Int;
using qz::Int64;
using qz::List;

// ---------------------------------------------------------------------------------------
// The protocol: empty, equality and ordering, erasure.

TEST(FusionTypes, EmptyStream) {
    auto e = Ty::empty<Char>();
    EXPECT_EQ(e.size, Hint(Between{0, 0}));
    EXPECT_EQ(collect(e), U"");
    // The shape has y for a yield, s for a skip and nothing for the end, so a stream that ends at
    // once gives an empty string.
    EXPECT_EQ(shape(e), "");
}

TEST(FusionTypes, EqualityIgnoresSkipsAndHints) {
    EXPECT_TRUE(Ty::eq(scripted({U'a', skip, U'b'}), chars(U"ab", Between{2, 2})));
    EXPECT_TRUE(Ty::eq(scripted({skip, skip}), Ty::empty<Char>()));
    EXPECT_TRUE(Ty::eq(Ty::empty<Char>(), Ty::empty<Char>()));
    // A stream that ends first is unequal from either side. Both orders are tried because a
    // comparison that stopped with its first argument would pass one of them and fail the other.
    EXPECT_FALSE(Ty::eq(chars(U"ab"), chars(U"abc")));
    EXPECT_FALSE(Ty::eq(chars(U"abc"), chars(U"ab")));
    EXPECT_FALSE(Ty::eq(chars(U"ab"), chars(U"ax")));
    EXPECT_TRUE(chars(U"ab") == scripted({skip, U'a', skip, skip, U'b', skip}));
    EXPECT_TRUE(chars(U"ab") != chars(U"aa"));
}

TEST(FusionTypes, EqualityStopsAtFirstDifference) {
    auto steps = std::make_shared<int>(0);
    EXPECT_FALSE(Ty::eq(chars(U"axyz", Unknown{}, steps), chars(U"bxyz")));
    // One step suffices, since a against b already settles the answer and the rest of the stream
    // stays unread.
    EXPECT_EQ(*steps, 1);
}

TEST(FusionTypes, Ordering) {
    struct Case {
        std::u32string a, b;
        qz::Ordering o;
    } cases[] = {
        {U"ab", U"abc", qz::LT}, {U"abc", U"ab", qz::GT}, {U"ab", U"aaz", qz::GT},
        {U"", U"", qz::EQ},       {U"", U"a", qz::LT},     {U"ab", U"ab", qz::EQ},
    };
    // Elements decide before length: ab is greater than the longer aaz because b beats a at the
    // second place, while ab is less than abc because it ends first.
    for (const auto& c : cases) EXPECT_EQ(Ty::cmp(chars(c.a), chars(c.b)), c.o);
    EXPECT_EQ(Ty::cmp(scripted({skip, U'a', skip, U'b'}), chars(U"ab")), qz::EQ);
    EXPECT_TRUE(chars(U"ab") < chars(U"abc"));
    EXPECT_TRUE(chars(U"b") > chars(U"abc"));
    EXPECT_TRUE(chars(U"ab") <= chars(U"ab"));
}

TEST(FusionTypes, ErasedStreamBehavesAsTheOriginal) {
    auto s = Co::cons(U'x', scripted({U'a', skip, U'b'}, Between{2, 8}));
    // Erasing hides the state type behind one common stream type, so hint, skips and elements all
    // have to survive it; the shape check would catch an erasure that swallows the skip between a
    // and b.
    auto e = Ty::erase(s);
    EXPECT_EQ(e.size, s.size);
    EXPECT_EQ(shape(e), shape(s));
    EXPECT_EQ(collect(e), U"xab");
    // Streams of different state types meet through erasure.
    std::vector<Ty::ErasedStream<Char>> parts{Ty::erase(chars(U"ab")), Ty::erase(Co::singleton(U'c'))};
    EXPECT_EQ(collect(Co::concat(parts)), U"abc");
}

// A seed with no empty value and an owning member: steps hold it in their own storage, and
// copies, moves and destruction must manage its lifetime exactly.
struct Seed {
    // Declaring this constructor removes the default one, so a step that carries no state cannot
    // fill its slot with a blank Seed.
    explicit Seed(std::string s) : rest(std::move(s)) {}
    std::string rest;
};

TEST(FusionTypes, StatesWithoutAnEmptyValue) {
    auto gen = [](Seed s) -> std::optional<std::pair<Char, Seed>> {
        if (s.rest.empty()) return std::nullopt;
        Char c = Char(s.rest[0]);
        return std::pair<Char, Seed>(c, Seed(s.rest.substr(1)));
    };
    std::string longText(100, 'q'); // beyond any small-string buffer
    // The generator peels one byte off per call and ends on the empty string, so 100 q and xyz
    // give 103 elements.
    auto s = Co::unfoldr(gen, Seed(longText + "xyz"));
    auto m = Co::map([](Char c) { return c == U'q' ? U'Q' : c; }, s);
    // Filled in place: GCC 12 warns wrongly about appending to a 100-character string here.
    std::u32string expected(103, U'Q');
    expected[100] = U'x', expected[101] = U'y', expected[102] = U'z';
    EXPECT_EQ(collect(m), expected);
    EXPECT_TRUE(Ty::eq(s, Co::unfoldr(gen, Seed(longText + "xyz"))));
    // The filter turns each q into a skip, so uncons has to pass 100 of them before it finds x,
    // with the state replaced at every one of those steps.
    auto r = Co::uncons(Co::filter([](Char c) { return c != U'q'; }, s));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->first, U'x');
    auto copy = r->second; // a stream and its state are values
    // The copy runs first and the original still gives yz afterwards, so the two share no
    // position.
    EXPECT_EQ(collect(copy), U"yz");
    EXPECT_EQ(collect(r->second), U"yz");
}

// ---------------------------------------------------------------------------------------
// Producers.

// The state records are named, with their parameters, from this module's header.
TEST(FusionCommon, StateRecordTypeRepresentations) {
    namespace T = qz::Data::Typeable;
    namespace FC = qz::Data::Text::Internal::Fusion::Common;
    using qz::Int;
    // rep is the record applied to its arguments and con the bare constructor; shown is the text
    // expected of the first, conKind the kind expected of the second.
    struct Case {
        T::SomeTypeRep rep;
        T::TyCon con;
        const char* shown;
        const char* conKind;
    } cases[] = {
        {T::someTypeRep<FC::Zip<Int, Int, Char>>(), FC::zipTyCon(), "Zip Int Int Char", "Type -> Type -> Type -> Type"},
        {T::someTypeRep<FC::Drop<Int, Int>>(), FC::dropTyCon(), "Drop Int Int", "Type -> Type -> Type"},
        {T::someTypeRep<FC::RI<Int>>(), FC::riTyCon(), "RI Int", "Type -> Type"},
        {T::someTypeRep<FC::Justify<Int, Int>>(), FC::justifyTyCon(), "Justify Int Int", "Type -> Type -> Type"},
        {T::someTypeRep<FC::I<Int>>(), FC::iTyCon(), "I Int", "Type -> Type"},
        {T::someTypeRep<FC::Init<Int>>(), FC::initTyCon(), "Init Int", "Type -> Type"},
        {T::someTypeRep<FC::E<Int, Char>>(), FC::eTyCon(), "E Int Char", "Type -> Type -> Type"},
        {T::someTypeRep<FC::Snoc<Int>>(), FC::snocTyCon(), "Snoc Int", "Type -> Type"},
        {T::someTypeRep<FC::C<FC::E<Int, Int>>>(), FC::cTyCon(), "C (E Int Int)", "Type -> Type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(qz::toUtf8(T::showTypeRep(c.rep)), c.shown);
        EXPECT_EQ(qz::toUtf8(T::tyConPackage(c.con)), "text");
        EXPECT_EQ(qz::toUtf8(T::tyConModule(c.con)), "Data.Text.Internal.Fusion.Common");
        // The unapplied constructor takes one Type for each parameter, so Zip with its three shows
        // three arrows. Fully applied, as in the next check, it is a plain Type.
        EXPECT_EQ(qz::toUtf8(T::showTypeRep(T::typeRepKind(T::mkTrCon(c.con, {})))), c.conKind);
        EXPECT_EQ(qz::toUtf8(T::showTypeRep(T::typeRepKind(c.rep))), "Type");
    }
}

TEST(FusionCommon, Singleton) {
    auto s = Co::singleton(U'a');
    // The hint does not look at the character: a takes one unit, yet the bounds stay at the 1 to 4
    // that a character can need.
    EXPECT_EQ(s.size, Hint(Between{1, 4}));
    EXPECT_EQ(collect(s), U"a");
    EXPECT_EQ(collect(s), U"a"); // a stream can be run again
}

TEST(FusionCommon, StreamListAndBack) {
    auto s = Co::streamList(List<Char>::fromVector({U'a', U'b'}));
    EXPECT_EQ(s.size, Hint(Unknown{}));
    EXPECT_EQ(collect(s), U"ab");
    // The element type follows the container, so a vector of int gives a stream of int; a List and
    // a string work as sources too.
    EXPECT_EQ(collect(Co::streamList(std::vector<int>{1, 2, 3})), (std::basic_string<int>{1, 2, 3}));
    EXPECT_EQ(collect(Co::streamList(std::u32string(U"xyz"))), U"xyz");
    EXPECT_EQ(Co::unstreamList(scripted({skip, U'a', skip, U'b'})).toVector(), (std::vector<Char>{U'a', U'b'}));
    EXPECT_TRUE(Co::unstreamList(Ty::empty<Char>()).null());
}

TEST(FusionCommon, UnstreamListIsProducedOnDemand) {
    auto steps = std::make_shared<int>(0);
    List<Char> l = Co::unstreamList(scripted({skip, U'a', U'b', U'c'}, Unknown{}, steps));
    // Building the list drives nothing. Asking for the head takes two steps, the leading skip and
    // a, and leaves b and c unread.
    EXPECT_EQ(*steps, 0);
    EXPECT_EQ(l.head(), U'a');
    EXPECT_EQ(*steps, 2);
}

TEST(FusionCommon, StreamCString) {
    struct Case {
        // A zero byte ends the input, so a NUL inside the text has to be written as the pair 0xC0
        // 0x80, which comes out as character 0. A surrogate such as 0xD800 passes through without
        // being replaced.
        std::vector<unsigned char> bytes; // NUL-terminated
        std::u32string want;
    } cases[] = {
        {{0x61, 0xC0, 0x80, 0x62, 0x00}, {U'a', 0, U'b'}},
        {{0xE2, 0x82, 0xAC, 0x00}, U"\u20AC"},
        {{0xED, 0xA0, 0x80, 0x00}, {char32_t(0xD800)}},
        {{0xF0, 0x9F, 0x98, 0x80, 0x00}, U"\U0001F600"},
        {{0x00}, U""},
        // A sequence cut short by the terminator ends there; nothing past it is read.
        {{0x61, 0xC3, 0x00, 0x62, 0x00}, {U'a', 0xFFFD}},
        {{0xF8, 0x41, 0x00, 0x41, 0x41, 0x41, 0x00}, {0xFFFD}},
    };
    for (const auto& c : cases) {
        auto s = Co::streamCString(reinterpret_cast<const char*>(c.bytes.data()));
        EXPECT_EQ(s.size, Hint(Unknown{}));
        EXPECT_EQ(collect(s), c.want);
    }
}

// ---------------------------------------------------------------------------------------
// Operations at the ends.

TEST(FusionCommon, ConsAndSnoc) {
    // The new character adds 1 to the lower bound and 4 to the upper, so {2, 8} becomes {3, 12}.
    // It is yielded first, and the input's own y, s, y follow unchanged.
    auto c = Co::cons(U'x', scripted({U'a', skip, U'b'}, Between{2, 8}));
    EXPECT_EQ(c.size, Hint(Between{3, 12}));
    EXPECT_EQ(collect(c), U"xab");
    EXPECT_EQ(shape(c), "yysy");
    EXPECT_EQ(Co::cons(U'x', chars(U"a")).size, Hint(Unknown{}));
    auto s = Co::snoc(scripted({U'a', skip, U'b'}, Between{2, 8}), U'x');
    EXPECT_EQ(s.size, Hint(Between{3, 12}));
    EXPECT_EQ(collect(s), U"abx");
    EXPECT_EQ(collect(Co::snoc(Ty::empty<Char>(), U'x')), U"x");
    EXPECT_EQ(Co::snoc(chars(U"a"), U'x').size, Hint(Unknown{}));
    // Sums are checked while the hint is built, so the throw comes without running the stream.
    // MAXI + 1 breaks the lower bound here; in the snoc below the lower bound fits and MAXI - 2 +
    // 4 breaks the upper one.
    EXPECT_EQ(raised([] { Co::cons(U'x', chars(U"", Between{MAXI, MAXI})); }).message,
              "Data.Text.Internal.Fusion.Size: size overflow");
    EXPECT_EQ(raised([] { Co::snoc(chars(U"", Between{0, MAXI - 2}), U'x'); }).message,
              "Data.Text.Internal.Fusion.Size: size overflow");
}

TEST(FusionCommon, Append) {
    // Bounds add in pairs, {2, 2} and {1, 1} to {3, 3}. One Unknown side makes the whole Unknown,
    // and an upper bound of MAXI plus 1 overflows even where the lower bounds fit.
    auto a = Co::append(chars(U"ab", Between{2, 2}), chars(U"c", Between{1, 1}));
    EXPECT_EQ(a.size, Hint(Between{3, 3}));
    EXPECT_EQ(collect(a), U"abc");
    EXPECT_EQ(shape(a), "yysy"); // one skip at the switch-over
    auto e = Co::append(Ty::empty<Char>(), Ty::empty<Char>());
    EXPECT_EQ(e.size, Hint(Between{0, 0}));
    EXPECT_EQ(collect(e), U"");
    EXPECT_EQ(Co::append(chars(U"a", Between{1, 1}), chars(U"b")).size, Hint(Unknown{}));
    EXPECT_EQ(raised([] { Co::append(chars(U"", Between{1, MAXI}), chars(U"", Between{1, 1})); }).message,
              "Data.Text.Internal.Fusion.Size: size overflow");
}

TEST(FusionCommon, HeadAndLast) {
    EXPECT_EQ(Co::head(scripted({skip, U'a', U'b'})), U'a');
    // last has to run to the end, and the closing skip must not displace the c found before it.
    EXPECT_EQ(Co::last(scripted({U'a', U'b', skip, U'c', skip})), U'c');
    Raised h = raised([] { Co::head(scripted({skip})); });
    EXPECT_EQ(h.message, "Data.Text.Internal.Fusion.Common.head: Empty stream");
    // Frames run from the innermost call outwards, so the name of the called operation stands
    // last. An empty head goes through head_empty, while last goes through internalError and
    // emptyError, which also explains the different message.
    EXPECT_EQ(h.frames, (Frames{"error", "streamError", "head_empty", "head"}));
    Raised l = raised([] { Co::last(Ty::empty<Char>()); });
    EXPECT_EQ(l.message, "Data.Text.Internal.Fusion.Common.last: Internal error");
    EXPECT_EQ(l.frames, (Frames{"error", "streamError", "internalError", "emptyError", "last"}));
}

TEST(FusionCommon, FrozenCallStackIsPassedOnUnchanged) {
    // Nothing can be pushed on a frozen stack, so the error carries caller alone, without head or
    // the helpers under it.
    qz::CallStack frozen = qz::CallStack::at("caller").freeze();
    Raised h = raised([&] { Co::head(Ty::empty<Char>(), frozen); });
    EXPECT_EQ(h.message, "Data.Text.Internal.Fusion.Common.head: Empty stream");
    EXPECT_EQ(h.frames, (Frames{"caller"}));
}

TEST(FusionCommon, Uncons) {
    EXPECT_FALSE(Co::uncons(scripted({skip, skip})).has_value());
    auto r = Co::uncons(scripted({skip, U'a', skip, U'b'}, Between{2, 8}));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->first, U'a');
    // The removed character took between 1 and 4 units, so the rest is bounded by 2 - 4, held at
    // 0, and 8 - 1 = 7.
    EXPECT_EQ(r->second.size, Hint(Between{0, 7}));
    EXPECT_EQ(collect(r->second), U"b");
    EXPECT_EQ(Co::uncons(chars(U"ab"))->second.size, Hint(Unknown{}));
}

TEST(FusionCommon, TailAndInit) {
    auto t = Co::tail(scripted({skip, U'a', U'b', skip, U'c'}, Between{3, 3}));
    // The bounds follow the same rule as for uncons: 3 - 4 is held at 0, and 3 - 1 is 2.
    EXPECT_EQ(t.size, Hint(Between{0, 2}));
    EXPECT_EQ(collect(t), U"bc");
    EXPECT_EQ(collect(Co::init(chars(U"abc"))), U"ab");
    // An element can be yielded only once another is known to follow. The trailing skip is no such
    // element, so a is the last one and is dropped.
    EXPECT_EQ(collect(Co::init(scripted({U'a', skip}))), U"");
    EXPECT_EQ(Co::init(chars(U"ab", Between{2, 8})).size, Hint(Between{0, 7}));
    // Errors come when the stream is driven, not when it is built.
    auto emptyTail = Co::tail(Ty::empty<Char>());
    // Building emptyTail has already succeeded; the throw comes from the step that meets the end
    // in place of a first element.
    Raised rt = raised([&] { collect(emptyTail); });
    EXPECT_EQ(rt.message, "Data.Text.Internal.Fusion.Common.tail: Internal error");
    EXPECT_EQ(rt.frames, (Frames{"error", "streamError", "internalError", "emptyError", "tail"}));
    auto emptyInit = Co::init(scripted({skip}));
    EXPECT_EQ(raised([&] { collect(emptyInit); }).message, "Data.Text.Internal.Fusion.Common.init: Internal error");
}

// ---------------------------------------------------------------------------------------
// Queries.

TEST(FusionCommon, NullLengthSingleton) {
    EXPECT_TRUE(Co::null(scripted({skip, skip})));
    EXPECT_FALSE(Co::null(scripted({skip, U'a'})));
    EXPECT_EQ(Co::lengthI<Int>(scripted({skip, U'a', skip, skip, U'b'})), 2);
    // The count is kept in the type named by the caller, here unsigned char, so that type has to
    // be able to hold the length.
    EXPECT_EQ(Co::lengthI<unsigned char>(chars(U"abc")), 3);
    EXPECT_EQ(Co::lengthI<Int>(Ty::empty<Char>()), 0);
    EXPECT_FALSE(Co::isSingleton(Ty::empty<Char>()));
    EXPECT_FALSE(Co::isSingleton(chars(U"ab")));
    // A skip after a is not a second element, so the check has to go on until it meets the end or
    // another yield.
    EXPECT_TRUE(Co::isSingleton(scripted({skip, U'a', skip})));
}

TEST(FusionCommon, CompareLength) {
    struct Case {
        Hint hint;
        std::u32string s;
        // A negative n lies below the length of even an empty stream, so the answer is GT without
        // a step, whatever the hint.
        Int n;
        qz::Ordering want;
        // From 0 up, this is the exact number of steps expected. A length of n means n to 4n
        // units: 5 needs at least 5, above the 2 of {1, 2}, so LT; 2 needs at most 8, below 9, so
        // GT; 3 means 3 to 12, which overlaps {1, 12} and leaves counting as the only way.
        int maxSteps; // -1: any
    } cases[] = {
        {Between{0, 0}, U"", -1, qz::GT, 0},
        {Unknown{}, U"", -1, qz::GT, 0},
        {Between{0, 0}, U"", 0, qz::EQ, 0},
        {Between{1, 2}, U"ab", 5, qz::LT, 0}, // decided by the hint
        {Between{9, 12}, U"abc", 2, qz::GT, 0},
        {Unknown{}, U"abc", 2, qz::GT, -1},
        {Unknown{}, U"abc", 3, qz::EQ, -1},
        {Unknown{}, U"abc", 4, qz::LT, -1},
        {Between{1, 12}, U"abc", 3, qz::EQ, -1}, // overlapping hint: counted
        {Unknown{}, U"abcdefghij", 2, qz::GT, 4}, // stops at the fourth element
    };
    for (const auto& c : cases) {
        auto steps = std::make_shared<int>(0);
        EXPECT_EQ(Co::compareLengthI(chars(c.s, c.hint, steps), c.n), c.want)
            << qz::toUtf8(c.s) << " " << c.n;
        if (c.maxSteps >= 0) {
            EXPECT_EQ(*steps, c.maxSteps) << qz::toUtf8(c.s) << " " << c.n;
        }
    }
}

TEST(FusionCommon, CountsOfBigIntegerType) {
    using qz::Orvik::Num::Integer::Integer;
    EXPECT_EQ(Co::lengthI<Integer>(scripted({U'a', skip, U'b'})), Integer(2));
    EXPECT_EQ(Co::indexI(chars(U"abc"), Integer(2)), U'c');
    EXPECT_EQ(collect(Co::take(Integer(2), chars(U"abcd"))), U"ab");
    // A count below zero drops nothing.
    EXPECT_EQ(collect(Co::drop(Integer(-5), chars(U"ab"))), U"ab");
    // A count beyond the machine range enters a hint clamped to Int's bound (cut to its low
    // bits, 2^64 + 2 would take like 2 in the hint), while the count itself is exact.
    Integer big = Integer(UINT64_MAX) + Integer(3);
    // big is 2^64 + 2. Cut to its low 64 bits it would be 2, so the next checks would yield ab in
    // place of abcd and find abc longer than the count.
    EXPECT_EQ(Co::take(big, chars(U"abcd")).size, Co::take(INT64_MAX, chars(U"abcd")).size);
    EXPECT_EQ(collect(Co::take(big, chars(U"abcd"))), U"abcd");
    EXPECT_EQ(Co::compareLengthI(chars(U"abc"), big), qz::LT);
    EXPECT_EQ(Co::findIndexI<Integer>([](Char c) { return c == U'c'; }, chars(U"abc")), std::optional<Integer>(2));
    EXPECT_EQ(Co::countCharI<Integer>(U'a', chars(U"banana")), Integer(3));
    EXPECT_EQ(collect(Co::replicateCharI(Integer(3), U'x')), U"xxx");
    EXPECT_EQ(collect(Co::justifyLeftI(Integer(4), U'-', chars(U"ab"))), U"ab--");
}

TEST(FusionCommon, Index) {
    // Positions count elements from 0 and pass over skips, so index 2 is c although it comes from
    // the fourth step.
    EXPECT_EQ(Co::indexI(scripted({U'a', skip, U'b', U'c'}), 2), U'c');
    EXPECT_EQ(Co::indexI(chars(U"abc"), static_cast<unsigned char>(0)), U'a');
    Raised big = raised([] { Co::indexI(chars(U"abc"), 3); });
    EXPECT_EQ(big.message, "Data.Text.Internal.Fusion.Common.index: Index too large");
    EXPECT_EQ(big.frames, (Frames{"error", "streamError", "indexI"}));
    // A negative index is refused before the stream is touched, whereas index 3 above proves too
    // large only when the end is met.
    auto steps = std::make_shared<int>(0);
    Raised neg = raised([&] { Co::indexI(chars(U"abc", Unknown{}, steps), -1); });
    EXPECT_EQ(neg.message, "Data.Text.Internal.Fusion.Common.index: Negative index");
    EXPECT_EQ(*steps, 0);
}

} // namespace

}  // namespace fusion_common_test_cpp
