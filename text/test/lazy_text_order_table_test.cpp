// The lazy text's order through the generic compare: characters by code point, whatever the
// chunking, and only as much of either text read as the answer needs.
#include "lazy_text_util.hpp"

#include <compare>
#include <concepts>

namespace lazy_text_order_table_test_cpp {

using namespace lazy_text_test;
using qz::Ordering;

TEST(LazyTextOrderTable, CompareThroughTheGenericOperation) {
    static_assert(std::totally_ordered<Text> && std::three_way_comparable<Text, std::strong_ordering>);
    struct Case {
        Text a, b;
        Ordering want;
    } cases[] = {
        {Text(), Text(), Ordering::EQ},
        {Text(), chunks({"a"}), Ordering::LT},
        {chunks({"abc"}), chunks({"a", "bc"}), Ordering::EQ},
        {chunks({"ab"}), chunks({"a", "bc"}), Ordering::LT},
        {chunks({"a", "bd"}), chunks({"abc"}), Ordering::GT},
        {chunks({"\xEF\xBF\xBF"}), chunks({"\xF0\x90\x80\x80"}), Ordering::LT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.a) + " / " + utf8(c.b));
        EXPECT_EQ(qz::compare(c.a, c.b), c.want);
        EXPECT_EQ(qz::toOrdering(c.a <=> c.b), c.want);
    }
    // The first differing byte decides: the failing rests are never reached.
    EXPECT_EQ(qz::compare(chunks({"ab"}, failing()), chunks({"ac"}, failing())), Ordering::LT);
    EXPECT_EQ(qz::compare(L::cycle(chunks({"ab"})), chunks({"ab", "abb"})), Ordering::LT);
}

} // namespace lazy_text_order_table_test_cpp
