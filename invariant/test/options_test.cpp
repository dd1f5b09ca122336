// The deriver's options record: its rendering byte for byte, reading the rendered forms back,
// and its equality and order.
#include "Data/Functor/Invariant/Zyntax.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace options_test_cpp {

using qz::String;
using qz::Data::Functor::Invariant::Zyntax::defaultOptions;
using qz::Data::Functor::Invariant::Zyntax::Options;

// Checks the text form of the options record in both directions, then its comparisons. The helper
// exposes the precedence argument that plain show leaves out, so the point where parentheses
// appear can be pinned down: none at 10, a pair at 11. The reading test then feeds rendered text
// and loose variants to the parser, which accepts the bare record one level higher than the
// renderer writes it, at 11 but not at 12.
String rendered(qz::Int d, const Options& o) {
    String out;
    qz::ShowInstance<Options>::showsPrec(d, o, out);
    return out;
}

TEST(InvariantOptions, RenderedAsARecord) {
    EXPECT_FALSE(defaultOptions.emptyCaseBehavior);
    EXPECT_EQ(qz::show(defaultOptions), U"Options {emptyCaseBehavior = False}");
    EXPECT_EQ(rendered(10, Options{true}), U"Options {emptyCaseBehavior = True}");
    EXPECT_EQ(rendered(11, defaultOptions), U"(Options {emptyCaseBehavior = False})");
    EXPECT_EQ(qz::show(std::vector<Options>{defaultOptions, Options{true}}),
              U"[Options {emptyCaseBehavior = False},Options {emptyCaseBehavior = True}]");
}

TEST(InvariantOptions, ReadsTheRenderedForms) {
    struct Case {
        const char32_t* in;
        // An empty optional marks input that must be refused: a positional argument, a number
        // where a Boolean belongs, or a misspelt field name.
        std::optional<Options> want;
    } cases[] = {
        {U"Options {emptyCaseBehavior = False}", defaultOptions},
        {U"(Options {emptyCaseBehavior = False})", defaultOptions},
        {U" ( ( Options{ emptyCaseBehavior=True } ) ) ", Options{true}},
        {U"Options {emptyCaseBehavior = (True)}", Options{true}},
        {U"Options True", std::nullopt},
        {U"Options {emptyCaseBehavior = 1}", std::nullopt},
        {U"Options {emptyCaseBehaviour = True}", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qz::String(c.in).size());
        EXPECT_EQ(qz::readMaybe<Options>(c.in), c.want);
    }
    // The record form only at precedence 11 or less; parentheses open a fresh context.
    EXPECT_EQ(qz::ReadInstance<Options>::readsPrec(11, U"Options {emptyCaseBehavior = True}").size(), 1u);
    // Refusal shows up as an empty list of parses, not as an exception.
    EXPECT_TRUE(qz::ReadInstance<Options>::readsPrec(12, U"Options {emptyCaseBehavior = True}").empty());
    EXPECT_EQ(qz::ReadInstance<Options>::readsPrec(12, U"(Options {emptyCaseBehavior = True})").size(), 1u);
    // The two elements differ, so a reader that dropped or swapped them would fail this round
    // trip.
    EXPECT_EQ(qz::readMaybe<std::vector<Options>>(qz::show(std::vector<Options>{Options{true}, defaultOptions})),
              (std::optional<std::vector<Options>>(std::vector<Options>{Options{true}, defaultOptions})));
}

TEST(InvariantOptions, EqualAndOrderedByTheirField) {
    EXPECT_EQ(defaultOptions, Options{false});
    EXPECT_NE(defaultOptions, Options{true});
    // False sorts before True, so the default comes first.
    EXPECT_LT(defaultOptions, Options{true});
    EXPECT_EQ(qz::compare(Options{true}, defaultOptions), qz::Ordering::GT);
}

} // namespace options_test_cpp
