// The lazy text builder through its class tables alone, reached from the public module: the
// generic append, empty value, folds and repetition, and equality and order of the texts built.
#include "Data/String.hpp"
#include "Data/Text/Lazy/Builder.hpp"
#include "Orvik/Num/Integer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lazy_builder_tables_test_cpp {

namespace B = qz::Data::Text::Internal::Builder;
namespace LZ = qz::Data::Text::Internal::Lazy;
using B::Builder;
using qz::Orvik::Num::Integer::Integer;

static_assert(qz::Monoid<Builder> && qz::Semigroup<Builder> && qz::Show<Builder>);
static_assert(qz::Data::String_::IsString<Builder> && qz::Data::Typeable::Typeable<Builder>);
static_assert(std::totally_ordered<Builder>);

std::vector<std::string> chunks(const Builder& b) {
    std::vector<std::string> r;
    const LZ::Text t = B::toLazyText(b);
    for (const LZ::Text* cur = &t; cur->isChunk(); cur = &cur->rest())
        r.emplace_back(reinterpret_cast<const char*>(cur->chunk().array.data() + cur->chunk().offset),
                       std::size_t(cur->chunk().length));
    return r;
}
std::string all(const Builder& b) {
    std::string s;
    for (const std::string& c : chunks(b)) s += c;
    return s;
}

TEST(LazyBuilderTables, GenericAppendsFoldsAndRepetition) {
    const Builder a = qz::Data::String_::fromString<Builder>(U"ab"), c = B::singleton(0x20AC);
    EXPECT_TRUE(chunks(qz::mempty<Builder>()).empty());
    EXPECT_EQ(all(qz::mappend(a, c)), "ab\xE2\x82\xAC");
    EXPECT_EQ(all(qz::append(c, a)), "\xE2\x82\xAC" "ab");
    EXPECT_EQ(all(qz::mconcat(std::vector<Builder>{a, qz::mempty<Builder>(), B::flush(), c})), "ab\xE2\x82\xAC");
    EXPECT_TRUE(chunks(qz::mconcat(std::vector<Builder>{})).empty());
    EXPECT_EQ(all(qz::sconcat(qz::NonEmpty<Builder>{a, {c, a}})), "ab\xE2\x82\xAC" "ab");
    EXPECT_EQ(all(qz::sconcat(qz::NonEmpty<Builder>{c, {}})), "\xE2\x82\xAC");
    // A flush between the parts hands out the bytes before it as a chunk of their own.
    EXPECT_EQ(chunks(qz::mconcat(std::vector<Builder>{a, B::flush(), c})), (std::vector<std::string>{"ab", "\xE2\x82\xAC"}));
    EXPECT_EQ(all(qz::stimes(3, B::singleton(U'a'))), "aaa");
    EXPECT_EQ(all(qz::stimes(Integer(qz::Int(4)), a)), "abababab");
    std::string many;
    for (int i = 0; i < 100; ++i) many += "ab";
    EXPECT_EQ(all(qz::stimes(100, a)), many);
    for (qz::Int n : {0, -1}) {
        try {
            qz::stimes(n, a);
            ADD_FAILURE() << n;
        } catch (const qz::ErrorCall& e) {
            EXPECT_STREQ(e.what(), "stimes: positive multiplier expected");
        }
    }
}

// Equality and order are those of the texts built, wherever the chunks were cut.
TEST(LazyBuilderTables, EqualityAndOrderOfTheTextsBuilt) {
    const Builder cut = B::fromString(U"ab") + B::flush() + B::fromString(U"c");
    EXPECT_TRUE(cut == B::fromString(U"abc"));
    EXPECT_FALSE(cut != B::fromString(U"abc"));
    EXPECT_TRUE(B::singleton(U'a') < B::singleton(U'b'));
    EXPECT_TRUE(B::fromString(U"ab") < cut);
    EXPECT_TRUE(cut <= B::fromString(U"abc"));
    EXPECT_TRUE(B::fromString(U"b") > cut);
    EXPECT_EQ(B::compare(cut, B::fromString(U"abc")), qz::Ordering::EQ);
    EXPECT_EQ(B::compare(B::fromString(U"abd"), cut), qz::Ordering::GT);
    EXPECT_EQ(std::max(B::singleton(U'x'), cut), B::singleton(U'x'));
    EXPECT_EQ(qz::show(std::max(B::singleton(U'x'), cut)), U"\"x\"");
}

} // namespace lazy_builder_tables_test_cpp
