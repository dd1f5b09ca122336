/*
 * Pins down the text encoding errors: how they print, when two are equal, and what the ready-made
 * handlers do with bad input. A handler takes a description and an optional offending unit, then
 * yields a replacement, yields nothing, or throws a UnicodeException carrying those same two
 * values. The expected exceptions are built directly and compared with what the strict handlers
 * throw. The last test reads, inside the catch block, the call stack recorded for the throw.
 */
#include "Data/Text/Encoding/Error.hpp"
#include "encoding_test_util.hpp"
#include "qz/SomeExceptionValue.hpp"
#include "qz/Utf8.hpp"

#include <functional>

#include <gtest/gtest.h>

namespace encoding_error_test_cpp {

using namespace enctest;
using namespace qz::Data::Text::Encoding::Error;

TEST(EncodingError, ShowTexts) {
    const String d = U"Data.Text.Encoding: Invalid UTF-8 stream";
    struct Case {
        UnicodeException e;
        String text;
        String description;
    } cases[] = {
        {DecodeError{d, Word8(0xC3)}, U"Cannot decode byte '\\xc3': " + d, d},
        {DecodeError{d, Word8(0x00)}, U"Cannot decode byte '\\x0': " + d, d},
        {DecodeError{d, Word8(0xFF)}, U"Cannot decode byte '\\xff': " + d, d},
        {DecodeError{d, std::nullopt}, U"Cannot decode input: " + d, d},
        {DecodeError{U"", std::nullopt}, U"Cannot decode input: ", U""},
        {EncodeError{d, Char(0x10FFFF)}, U"Cannot encode character '\\x10ffff': " + d, d},
        {EncodeError{U"x", Char(0x41)}, U"Cannot encode character '\\x41': x", U"x"},
        {EncodeError{U"", std::nullopt}, U"Cannot encode input: ", U""},
    };
    // The offending unit prints as lower-case hexadecimal without padding, so 0x00 gives \x0 and
    // 0x10FFFF gives \x10ffff. Without a unit the wording changes to "input", and the colon and
    // space stay even when the description is empty.
    for (const Case& c : cases) {
        EXPECT_EQ(show(c.e), c.text);
        String s11;
        // Precedence 11 is that of a constructor argument, where a derived Show would add
        // parentheses.
        showsPrec(11, c.e, s11);
        EXPECT_EQ(s11, c.text); // never parenthesised
        EXPECT_EQ(std::string(c.e.what()), qz::toUtf8(c.text));
        EXPECT_EQ(c.e.description(), c.description);
    }
    std::vector<UnicodeException> two{DecodeError{U"a", std::nullopt}, EncodeError{U"b", std::nullopt}};
    String list;
    qz::showList(std::span<const UnicodeException>(two), list);
    EXPECT_EQ(list, U"[Cannot decode input: a,Cannot encode input: b]");
}

TEST(EncodingError, Equality) {
    EXPECT_EQ(UnicodeException(DecodeError{U"a", Word8(1)}), UnicodeException(DecodeError{U"a", Word8(1)}));
    EXPECT_NE(UnicodeException(DecodeError{U"a", Word8(1)}), UnicodeException(DecodeError{U"a", std::nullopt}));
    // Description and missing unit agree here, so only the constructor can make the two differ.
    EXPECT_NE(UnicodeException(DecodeError{U"a", std::nullopt}), UnicodeException(EncodeError{U"a", std::nullopt}));
    EXPECT_NE(UnicodeException(DecodeError{U"a", std::nullopt}), UnicodeException(DecodeError{U"b", std::nullopt}));
}

TEST(EncodingError, Handlers) {
    EXPECT_EQ(lenientDecode(U"x", Word8(3)), Char(0xFFFD));
    EXPECT_EQ(ignore(U"x", std::optional<Word8>(3)), std::nullopt);
    EXPECT_EQ(ignore(U"x", std::optional<Char>(U'a')), std::nullopt);
    EXPECT_EQ(replace(U'?')(U"x", std::optional<Word8>()), Char(U'?'));
    // Assigning to the handler type selects the byte form of ignore, which was called above for
    // both bytes and characters.
    DecodeHandler asHandler = ignore;
    EXPECT_EQ(asHandler(U"", Word8(0)), std::nullopt);

    UnicodeException e = thrown([] { strictDecode(U"d", Word8(0x82)); });
    EXPECT_EQ(e, UnicodeException(DecodeError{U"d", Word8(0x82)}));
    e = thrown([] { strictDecode(U"d", std::nullopt); });
    EXPECT_EQ(show(e), U"Cannot decode input: d");
    e = thrown([] { strictEncode(U"d", Char(0xE9)); });
    EXPECT_EQ(e, UnicodeException(EncodeError{U"d", Char(0xE9)}));
    // A UnicodeException is caught as the runtime's exception too, and nothing else is one.
    try {
        strictDecode(U"d", Word8(1));
    } catch (const qz::SomeException& s) {
        // The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so the
        // result can be checked directly.
        EXPECT_NE(dynamic_cast<const UnicodeException*>(&s), nullptr);
    }
    qz::ErrorCall other("x");
    EXPECT_EQ(dynamic_cast<const UnicodeException*>(static_cast<const qz::SomeException*>(&other)), nullptr);
}

}  // namespace encoding_error_test_cpp

namespace encoding_error_test_cpp {
// The strict handlers throw with the runtime's throw, whose call site is recorded as "throw" in
// this module; and the exception asks for a backtrace.
TEST(EncodingError, StrictHandlersRecordTheirThrow) {
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"strictDecode", [] { (void)strictDecode(U"d", qz::Word8(1)); }},
        {"strictEncode", [] { (void)strictEncode(U"e", std::nullopt); }},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            // Reached only when a handler returns instead of throwing; the failure is recorded and
            // the loop goes on.
            ADD_FAILURE() << c.what << " returned";
        } catch (const UnicodeException& e) {
            EXPECT_TRUE(e.backtraceDesired());
            const auto frames = qz::lastThrowCallStack().getCallStack();
            // ASSERT leaves the test at once on a mismatch, so frames[0] below is never read from
            // an empty list.
            ASSERT_EQ(frames.size(), 1u) << c.what;
            EXPECT_EQ(frames[0].first, "throw");
            EXPECT_EQ(frames[0].second.srcLocModule, "Data.Text.Encoding.Error");
            EXPECT_EQ(frames[0].second.srcLocFile, "Data/Text/Encoding/Error");
        }
    }
}
} // namespace encoding_error_test_cpp
