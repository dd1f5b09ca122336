// The tag lexer of the array reading forms.
#include "Data/Primitive/Internal/Read.hpp"

#include <gtest/gtest.h>

namespace read_tag_test_cpp {

using namespace qz::Data::Primitive::Internal::Read;

TEST(LexTag, TheTwoFormsAndTheirBoundaries) {
    // For rows with ok false, tag and rest are only fillers and are not compared.
    struct Case {
        std::u32string_view in;
        bool ok;
        Tag tag;
        std::u32string_view rest;
    };
    // The rows fix where one form gives way to the other. After fromListN a space or a letter
    // gives the longer tag, the end of input falls back to the shorter tag and leaves N, and a
    // digit gives no parse at all.
    const Case cases[] = {
        {U"fromList [1,2]", true, FromListTag, U" [1,2]"},
        {U"fromListN 2 [1,2]", true, FromListNTag, U" 2 [1,2]"},
        {U"fromListN3 [1]", false, FromListTag, U""},
        {U"fromListNx", true, FromListNTag, U"x"},
        {U"fromListN", true, FromListTag, U"N"},
        {U"fromList", true, FromListTag, U""},
        {U"fromListX [1]", true, FromListTag, U"X [1]"},
        {U" fromList [1]", false, FromListTag, U""},
        {U"fromLis", false, FromListTag, U""},
        {U"FromList [1]", false, FromListTag, U""},
    };
    for (const Case& c : cases) {
        auto r = lexTag(c.in);
        if (!c.ok) {
            EXPECT_TRUE(r.empty()) << std::string(c.in.begin(), c.in.end());
            continue;
        }
        // Must stop the test on failure, because r[0] is read next.
        ASSERT_EQ(r.size(), 1u) << std::string(c.in.begin(), c.in.end());
        EXPECT_EQ(r[0].first, c.tag);
        EXPECT_EQ(r[0].second, c.rest);
    }
}

}  // namespace read_tag_test_cpp
