// The colour keywords and their lookup.
#include "Data/Colour/Names.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace names_test_cpp {

using namespace qz::Data::Colour;
using C = Internal::Colour<double>;

// A result context that keeps the failure's message.
struct Outcome {
    // Empty exactly when the lookup failed; message is then the text handed to fail.
    std::optional<C> value;
    std::string message;
};
// The tag passed to readColourName as its result context. Its apply ignores A and gives Outcome
// each time, so the tag suits only lookups that yield a C.
struct RecordF {
    template <class A>
    using apply = Outcome;
};

} // namespace names_test_cpp

// A specialisation of a qz template cannot be declared inside names_test_cpp, so that namespace is
// closed here and reopened afterwards. Both specialisations must come before lookup, whose body
// names RecordF as the context.
template <>
struct qz::ApplicativeInstance<names_test_cpp::RecordF> {
    // Success carries an empty message.
    static names_test_cpp::Outcome pure(const names_test_cpp::C& c) { return {c, ""}; }
};
template <>
struct qz::MonadFailInstance<names_test_cpp::RecordF> {
    template <class A>
    static names_test_cpp::Outcome fail(std::string m) {
        return {std::nullopt, std::move(m)};
    }
};

namespace names_test_cpp {

// Runs the lookup in the recording context, so that a test can read either the colour or the
// failure text.
Outcome lookup(std::u32string_view name) { return Names::readColourName<RecordF, double>(name); }

TEST(ColourNames, EveryKeywordIsFoundWithItsConstantsColour) {
    int n = 0;
    // Walks the library's own table, so a new keyword is covered without a change here. Black is
    // compared with its own constant, the others with the colour built from their table bytes.
    for (const auto& k : Names::detail::keywords) {
        ++n;
        const auto m = Names::readColourName<qz::MaybeF, double>(k.name);
        ASSERT_TRUE(m.has_value());
        if (k.name == U"black") EXPECT_EQ(*m, Names::black<double>());
        else EXPECT_EQ(*m, SRGB::sRGB24<double>(k.r, k.g, k.b));
    }
    // The loop would still pass if entries were dropped from the table; the count catches that.
    EXPECT_EQ(n, 147);
    EXPECT_EQ(*lookup(U"aliceblue").value, Names::aliceblue<double>());
    EXPECT_EQ(*lookup(U"yellowgreen").value, Names::yellowgreen<double>());
    EXPECT_EQ(*lookup(U"tomato").value, Names::tomato<double>());
    // Green is the half-strength 0x80 and lime the full 0xff, a pair that is easily swapped.
    EXPECT_EQ(SRGB::sRGB24show(Names::green<double>()), U"#008000");
    EXPECT_EQ(SRGB::sRGB24show(Names::lime<double>()), U"#00ff00");
    EXPECT_EQ(SRGB::sRGB24show(Names::gray<double>()), U"#808080");
    EXPECT_EQ(Names::black<float>(), (Internal::Colour<float>{{0}, {0}, {0}}));
}

TEST(ColourNames, SecondNamesArePartners) {
    EXPECT_EQ(Names::grey<double>(), Names::gray<double>());
    EXPECT_EQ(Names::cyan<double>(), Names::aqua<double>());
    EXPECT_EQ(Names::magenta<double>(), Names::fuchsia<double>());
    EXPECT_EQ(Names::darkslategrey<double>(), Names::darkslategray<double>());
    EXPECT_EQ(Names::lightslategrey<double>(), Names::lightslategray<double>());
    EXPECT_EQ(*lookup(U"dimgrey").value, *lookup(U"dimgray").value);
}

TEST(ColourNames, UnknownNamesFailWithTheNameQuoted) {
    const std::string prefix = "Data.Colour.Names.readColourName: Unknown colour name ";
    struct Case {
        std::u32string_view name;
        std::string shown;
    };
    // Matching is on the whole name, case included: nothing is trimmed, and neither a prefix such
    // as dark nor a longer word such as bluee is accepted. The shown form escapes an inner quote
    // and writes é, code point 0xE9, as the decimal escape \233.
    const Case cases[] = {
        {U"Red", "\"Red\""},       {U"RED", "\"RED\""},       {U" red", "\" red\""},
        {U"red ", "\"red \""},     {U"", "\"\""},             {U"dark", "\"dark\""},
        {U"bluee", "\"bluee\""},   {U"a\"b", "\"a\\\"b\""},   {U"caf\u00e9", "\"caf\\233\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const Outcome o = lookup(c.name);
        EXPECT_FALSE(o.value.has_value());
        EXPECT_EQ(o.message, prefix + c.shown);
        // The Maybe context drops the message and reports the same failure as an empty optional.
        EXPECT_FALSE((Names::readColourName<qz::MaybeF, double>(c.name).has_value()));
    }
}

// The lookup runs in the project's own failing contexts: lists give no element on failure.
TEST(ColourNames, LookupInTheListMonad) {
    const C red = SRGB::sRGB24<double>(255, 0, 0);
    // A hit is a list of exactly one colour.
    EXPECT_EQ((Names::readColourName<qz::ListF, double>(U"red")), std::vector<C>{red});
    EXPECT_TRUE((Names::readColourName<qz::ListF, double>(U"Red")).empty());
}

} // namespace names_test_cpp
