// The parsers' Semigroup and Monoid through the generic operations: choice, not concatenation.
#include "util.hpp"

#include "qz/Exception.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"

namespace parser_tables_test_cpp {

using namespace ztest;
using PB = T::Parser<BS, Word8>;

PB is(char c) { return byteIs(c); }

// The expected text tells choice from sequencing. In "second wins", 'x' fails on "ab", then 'a'
// matches one byte and leaves "b"; running the parsers in sequence would need more input. When all
// fail, mconcat reports mempty's message, while sconcat, which has no empty case, reports the last
// parser's own.
TEST(ParserTables, ChoiceThroughTheGenericOperations) {
    struct Case {
        const char* name;
        PB p;
        const char* in;
        // Rendered result compared as a whole, so the leftover input is checked along with the
        // value: 97 is the byte 'a'.
        std::string want;
    } cases[] = {
        {"mconcat of none", qz::mconcat(std::vector<PB>{}), "a", R"(Fail "a" [] "Failed reading: mempty")"},
        {"mconcat, all fail", qz::mconcat(std::vector<PB>{is('x'), is('y')}), "a",
         R"(Fail "a" [] "Failed reading: mempty")"},
        {"mconcat, second wins", qz::mconcat(std::vector<PB>{is('x'), is('a'), is('a')}), "ab",
         R"(Done "b" 97)"},
        {"sconcat of one", qz::sconcat(qz::NonEmpty<PB>{is('x'), {}}), "a", R"(Fail "a" [] "satisfyElem")"},
        {"sconcat, last wins", qz::sconcat(qz::NonEmpty<PB>{is('x'), {is('y'), is('a')}}), "ab",
         R"(Done "b" 97)"},
        {"append is choice", qz::append(is('a'), is('b')), "ab", R"(Done "b" 97)"},
        {"stimes of a failure", qz::stimes(2, is('x')), "a", R"(Fail "a" [] "satisfyElem")"},
        {"stimes tries again from the start", qz::stimes(3, is('a')), "ab", R"(Done "b" 97)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render(runWith(c.p, bs(c.in), T::Complete)), c.want);
    }
    // A zero count throws while the parser is being built, before any input is run, so this case
    // can't sit in the table.
    try {
        (void)qz::stimes(0, is('x'));
        ADD_FAILURE() << "no error";
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "stimes: positive multiplier expected");
    }
}

} // namespace parser_tables_test_cpp
