#include "helpers.hpp"

#include <gtest/gtest.h>

#include <compare>
#include <optional>
#include <vector>

namespace compare_test_cpp {

namespace {

using namespace zt;

// Derived ordering: constructors in declaration order, then fields left to right; lists
// element by element with a proper prefix first; an absent optional before a present one;
// names by flavour, then occurrence string.
struct Case {
    const char* what;
    Exp lo;
    Exp hi;
};

Exp tup(std::vector<std::optional<Exp>> xs) { return TupE{std::move(xs)}; }
Exp list(std::vector<Exp> xs) { return ListE{std::move(xs)}; }
Exp str(const char32_t* s) { return LitE{StringL{s}}; }
Exp chr(qz::Char c) { return LitE{CharL{c}}; }

TEST(Compare, DerivedOrderingTable) {
    const std::vector<Case> cases = {
        {"constructor order: VarE before ConE", var(U"z"), con(U"a")},
        {"constructor order: ConE before LitE", con(U"z"), intE(0)},
        {"literal constructors: CharL before StringL", chr(U'z'), str(U"a")},
        {"integer field", intE(-5), intE(3)},
        {"string field, lexicographic", str(U"ab"), str(U"b")},
        {"string field, prefix first", str(U"ab"), str(U"abc")},
        {"first field decides", app(var(U"a"), var(U"z")), app(var(U"b"), var(U"a"))},
        {"second field when the first is equal", app(var(U"a"), var(U"a")), app(var(U"a"), var(U"b"))},
        {"list, element by element", list({intE(1), intE(9)}), list({intE(2)})},
        {"list, proper prefix first", list({intE(1)}), list({intE(1), intE(0)})},
        {"empty list first", list({}), list({intE(0)})},
        {"absent before present", tup({std::nullopt}), tup({intE(0)})},
        {"present items compare", tup({intE(1)}), tup({intE(2)})},
        {"name flavour before string", var(U"z"), Exp(VarE{mkNameQ(U"A", U"a")})},
        {"qualified names by module", Exp(VarE{mkNameQ(U"A", U"z")}), Exp(VarE{mkNameQ(U"B", U"a")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE((c.lo <=> c.hi) < 0);
        EXPECT_TRUE((c.hi <=> c.lo) > 0);
        EXPECT_FALSE(c.lo == c.hi);
        EXPECT_TRUE(c.lo == c.lo);
        EXPECT_TRUE((c.hi <=> c.hi) == 0);
    }
}

// Values built apart compare equal through every kind of field, and the sum types and
// constructor structs compare as the trees holding them do.
TEST(Compare, EqualValuesBuiltApart) {
    auto build = [] {
        return tup({app(var(U"f"), list({str(U"x"), chr(U'y')})), std::nullopt,
                    Exp(VarE{mkNameQ(U"M", U"g")})});
    };
    const Exp a = build();
    const Exp b = build();
    EXPECT_TRUE(a == b);
    EXPECT_TRUE((a <=> b) == 0);

    const Lit l1 = StringL{U"7"};
    const Lit l2 = IntegerL{Integer::IS(7)};
    EXPECT_TRUE((l1 <=> l2) < 0);
    EXPECT_FALSE(l1 == l2);
    EXPECT_TRUE(l2 == Lit(IntegerL{Integer::IS(7)}));

    const AppE x{var(U"a"), intE(1)};
    const AppE y{var(U"a"), intE(2)};
    EXPECT_TRUE((x <=> y) < 0);
    EXPECT_TRUE(x == AppE(x));
}

} // namespace

} // namespace compare_test_cpp
