// Strict text as a printf argument.
#include "Data/Text.hpp"
#include "text_core_helpers.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <string>

namespace printf_test_cpp {

using namespace textcore;
namespace T = qz::Data::Text;
namespace P = qz::Text::Printf;

namespace {

// Gives the message of the ErrorCall that f raises, so a test can compare it as a plain string.
// When f returns normally the text "(no error)" comes back and the comparison fails visibly. An
// exception of another type is not caught here and ends the test.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        EXPECT_TRUE(e.callStack().isEmpty());
        return e.message();
    }
    return "(no error)";
}

} // namespace

TEST(TextPrintf, FormatsAsAString) {
    // A slice inside filler bytes: only its own characters are formatted.
    const Text t = sliceOf(bytesOf("a\u00e9\u20ac\U0001F600"), 2);
    struct Row {
        const char* fmt;
        std::string want;
    };
    // Width and precision count characters, not bytes. The text has 4 characters in 10 bytes, so
    // "%6s" adds two spaces, where a byte count would add none. Precision cuts before padding:
    // "%5.2s" keeps 2 characters and then fills with 3 spaces.
    const Row rows[] = {
        {"[%s]", "[a\u00e9\u20ac\U0001F600]"},
        {"[%v]", "[a\u00e9\u20ac\U0001F600]"},
        {"[%6s]", "[  a\u00e9\u20ac\U0001F600]"},
        {"[%-6s]", "[a\u00e9\u20ac\U0001F600  ]"},
        {"[%06s]", "[00a\u00e9\u20ac\U0001F600]"},
        {"[%.3s]", "[a\u00e9\u20ac]"},
        {"[%5.2s]", "[   a\u00e9]"},
        {"[%.0s]", "[]"},
        {"[%2s]", "[a\u00e9\u20ac\U0001F600]"},
        {"[%+s]", "[a\u00e9\u20ac\U0001F600]"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fmt);
        EXPECT_EQ(P::printf(r.fmt, t), r.want);
    }
    EXPECT_EQ(P::printf("%s|%s|%d", T::empty(), Text("x"), qz::Int(3)), "|x|3");
    EXPECT_EQ(P::printf(U"%3s", Text("\u00e9")), U"  \u00e9");
}

TEST(TextPrintf, Errors) {
    const Text t("ab");
    EXPECT_EQ(errorOf([&] { P::printf("%d", t); }), "printf: bad formatting char 'd'");
    EXPECT_EQ(errorOf([&] { P::printf("%c", t); }), "printf: bad formatting char 'c'");
    // No modifiers: "h" is taken as the conversion.
    EXPECT_EQ(errorOf([&] { P::printf("%hs", t); }), "printf: bad formatting char 'h'");
    EXPECT_EQ(errorOf([&] { P::printf("%5", t); }), "printf: formatting string ended prematurely");
    EXPECT_EQ(errorOf([&] { P::parseFormat(t, U""); }), "printf: formatting string ended prematurely");
    // The parse stops right after the conversion character, so the "s" that follows "h" stays in
    // the unread remainder.
    EXPECT_EQ(P::parseFormat(t, U"hs rest"), (P::FormatParse{U"", U'h', U"s rest"}));
    qz::String out = U"<";
    P::FieldFormat f;
    f.fmtChar = U's';
    f.fmtWidth = 4;
    // formatArg appends to out: the "<" already there stays, and width 4 puts two spaces before
    // "ab".
    P::formatArg(t, f, out);
    EXPECT_EQ(out, U"<  ab");
}

}  // namespace printf_test_cpp
