// The text a pattern-match failure shows, from the location text recorded at the match.
#include "qz/PatternMatchFail.hpp"

#include <gtest/gtest.h>

namespace pattern_match_fail_test_cpp {

// Passes each recorded location to patError and checks both texts of the exception thrown: what
// stands before the bar leads, and what stands after it ends the sentence.
TEST(PatternMatchFail, ShowsLocationAndWhatFailed) {
    struct Case {
        const char* location;
        const char* text;
    };
    // With no bar, as in the last case, the text stops at "in" with no space before the newline.
    const Case cases[] = {
        {"Data/Colour/Matrix:(35,1)-(36,41)|function determinant",
         "Data/Colour/Matrix:(35,1)-(36,41): Non-exhaustive patterns in function determinant\n"},
        {"Data/Colour/RGB:114:3-31|Just o", "Data/Colour/RGB:114:3-31: Non-exhaustive patterns in Just o\n"},
        {"Main:1:1-5", "Main:1:1-5: Non-exhaustive patterns in\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        try {
            qz::patError(c.location);
            // Reached only if patError returns; without it a call that threw nothing would pass.
            FAIL();
        } catch (const qz::PatternMatchFail& e) {
            EXPECT_STREQ(e.what(), c.text);
            EXPECT_EQ(e.displayException(), c.text);
        }
    }
}

} // namespace pattern_match_fail_test_cpp
