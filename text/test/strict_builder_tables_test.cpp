// The strict text builder through its class tables alone: the generic append, empty value,
// list folds and repetition keep the module's rules, and the type has its run-time identity.
#include "Data/Text/Internal/StrictBuilder.hpp"
#include "Orvik/Num/Integer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

namespace strict_builder_tables_test_cpp {

namespace SB = qz::Data::Text::Internal::StrictBuilder;
namespace Ty = qz::Data::Typeable;
using SB::StrictTextBuilder;
using qz::Orvik::Num::Integer::Integer;

// A missing class instance stops the build here, before a test can run.
static_assert(qz::Monoid<StrictTextBuilder> && qz::Semigroup<StrictTextBuilder> && Ty::Typeable<StrictTextBuilder>);

// Runs the builder and reads the bytes from the text's own offset, so the result does not depend
// on where the text starts in its array.
std::string run(const StrictTextBuilder& b) {
    const qz::Data::Text::Internal::Text t = SB::toText(b);
    return std::string(reinterpret_cast<const char*>(t.array.data() + t.offset), std::size_t(t.length));
}
// Makes one character from each byte, so it suits ASCII input only: a byte from 0x80 up would turn
// into a two-byte character. The cast to unsigned char stops such a byte from becoming a huge
// value where char is signed.
StrictTextBuilder str(const std::string& s) {
    StrictTextBuilder b = qz::mempty<StrictTextBuilder>();
    for (char c : s) b = qz::append(b, SB::fromChar(qz::Char(static_cast<unsigned char>(c))));
    return b;
}

TEST(StrictBuilderTables, GenericAppendsFollowTheModule) {
    const StrictTextBuilder a = str("ab"), c = SB::fromChar(0x20AC);
    EXPECT_EQ(qz::mempty<StrictTextBuilder>().sbLength, 0);
    // The empty builder allocates nothing of its own; its text uses the shared empty array.
    EXPECT_TRUE(SB::toText(qz::mempty<StrictTextBuilder>()).array.sameArray(qz::Data::Text::Internal::empty().array));
    EXPECT_EQ(run(qz::mappend(a, c)), "ab\xE2\x82\xAC");
    EXPECT_EQ(run(qz::append(c, a)), "\xE2\x82\xAC" "ab");
    // The empty builder in the middle adds nothing: 2 + 0 + 3 + 2 bytes.
    EXPECT_EQ(run(qz::mconcat(std::vector<StrictTextBuilder>{a, qz::mempty<StrictTextBuilder>(), c, a})),
              "ab\xE2\x82\xAC" "ab");
    EXPECT_EQ(qz::mconcat(std::vector<StrictTextBuilder>{}).sbLength, 0);
    // A NonEmpty is a head and a list of the rest, so the next case, with an empty rest, folds to
    // its head.
    EXPECT_EQ(run(qz::sconcat(qz::NonEmpty<StrictTextBuilder>{a, {qz::mempty<StrictTextBuilder>(), c}})), "ab\xE2\x82\xAC");
    EXPECT_EQ(run(qz::sconcat(qz::NonEmpty<StrictTextBuilder>{c, {}})), "\xE2\x82\xAC");
    // An empty operand gives the other one itself, through the table as through the module.
    StrictTextBuilder general{2, [](qz::Data::Text::Array::MArray& m, qz::Int o) {
                                  // The writer must fill exactly the two bytes that the length
                                  // promises, counted from the offset it is given.
                                  m.data()[o] = 'g';
                                  m.data()[o + 1] = 'w';
                              }};
    // Equal output could also come from a new builder wrapped around the old one, so the writers'
    // blocks are compared.
    EXPECT_EQ(qz::append(general, qz::mempty<StrictTextBuilder>()).sbWrite.block(), general.sbWrite.block());
    EXPECT_EQ(qz::mappend(qz::mempty<StrictTextBuilder>(), general).sbWrite.block(), general.sbWrite.block());
}

TEST(StrictBuilderTables, GenericRepetition) {
    const StrictTextBuilder a = SB::fromChar(U'a');
    EXPECT_EQ(run(qz::stimes(3, a)), "aaa");
    EXPECT_EQ(run(qz::stimes(qz::Int(1), str("xy"))), "xy");
    EXPECT_EQ(run(qz::stimes(Integer(qz::Int(5)), str("xy"))), "xyxyxyxyxy");
    // A step for each copy would not finish with 2^62 copies, and the length must stay 0.
    EXPECT_EQ(qz::stimes(qz::Int(1) << 62, qz::mempty<StrictTextBuilder>()).sbLength, 0);
    for (qz::Int n : {0, -1}) {
        try {
            qz::stimes(n, a);
            // Reached only if the count was accepted, which would otherwise pass unnoticed.
            ADD_FAILURE() << n;
        } catch (const qz::ErrorCall& e) {
            EXPECT_STREQ(e.what(), "stimes: positive multiplier expected");
        }
    }
}

// Each member's writer runs once per run, at its own place, whatever the nesting: the right
// operand's writers first, the left operand's last.
TEST(StrictBuilderTables, EachWriterRunsOncePerRunRightOperandFirst) {
    std::string log;
    auto logged = [&log](char name) {
        // The writer holds a reference to log, so log must outlive each run of these builders; the
        // name is copied.
        return StrictTextBuilder{1, [&log, name](qz::Data::Text::Array::MArray& m, qz::Int o) {
                                     log += name;
                                     m.data()[o] = qz::Word8(name);
                                 }};
    };
    const StrictTextBuilder a = logged('a'), b = logged('b'), c = logged('c');
    // Returns the log and empties it, so each check sees only the writers run since the previous
    // one.
    auto taken = [&log] { return std::exchange(log, std::string()); };
    // The bytes stand in reading order while the log shows the reverse.
    EXPECT_EQ(run(qz::append(a, b)), "ab");
    EXPECT_EQ(taken(), "ba");
    const StrictTextBuilder folded = qz::mconcat(std::vector<StrictTextBuilder>{a, b, c});
    EXPECT_EQ(run(folded), "abc");
    EXPECT_EQ(taken(), "cba");
    EXPECT_EQ(run(folded), "abc"); // a second run runs every writer again
    EXPECT_EQ(taken(), "cba");
    EXPECT_EQ(run(qz::sconcat(qz::NonEmpty<StrictTextBuilder>{c, {b, a}})), "cba");
    EXPECT_EQ(taken(), "abc");
    // Five copies of two writers make ten runs, logged as "ba" five times.
    EXPECT_EQ(run(qz::stimes(5, qz::append(a, b))), "ababababab");
    EXPECT_EQ(taken(), "bababababa");
    // Built from the left, from the right, and with texts and bytes between the writers.
    StrictTextBuilder left;
    for (char n : {'a', 'b', 'c'}) left = qz::append(qz::append(left, str("--")), logged(n));
    EXPECT_EQ(run(left), "--a--b--c");
    EXPECT_EQ(taken(), "cba");
    // Only the logged writers leave a trace, so the forty digits and "xy" must not disturb the
    // order "ba".
    const StrictTextBuilder right = qz::append(a, qz::append(str("0123456789012345678901234567890123456789"), qz::append(b, str("xy"))));
    EXPECT_EQ(run(right), "a0123456789012345678901234567890123456789bxy");
    EXPECT_EQ(taken(), "ba");
    // Called directly, at an offset.
    const StrictTextBuilder ab = qz::append(a, b);
    qz::Data::Text::Array::MArray m = qz::Data::Text::Array::new_(4);
    // With offset 1 in a four-byte array, the builder owns bytes 1 and 2 only.
    ab.sbWrite(m, 1);
    EXPECT_EQ(taken(), "ba");
    EXPECT_EQ(m.data()[1], qz::Word8('a'));
    EXPECT_EQ(m.data()[2], qz::Word8('b'));
}

TEST(StrictBuilderTables, TypeRepresentation) {
    const Ty::SomeTypeRep& r = Ty::someTypeRep<StrictTextBuilder>();
    EXPECT_EQ(Ty::showTypeRep(r), U"StrictTextBuilder");
    EXPECT_EQ(Ty::tyConModule(Ty::typeRepTyCon(r)), U"Data.Text.Internal.StrictBuilder");
    EXPECT_EQ(Ty::tyConPackage(Ty::typeRepTyCon(r)), U"text");
    // A vector of builders is shown as a list, with the element type in brackets.
    EXPECT_EQ(Ty::showTypeRep(Ty::someTypeRep<std::vector<StrictTextBuilder>>()), U"[StrictTextBuilder]");
}

} // namespace strict_builder_tables_test_cpp
