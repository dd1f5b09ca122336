// The descriptive instances: type identity, the generic description, lifting, deep evaluation.
#include "Data/Scientific/Describe.hpp"
#include "Data/Scientific/Instances.hpp"
#include "Language/Lomen/Zyntax/Syntax.hpp"
#include "fixtures.hpp"

namespace describe_test_cpp {

using namespace st;
namespace D = qz::Data::Data_;
namespace Z = qz::Language::Lomen::Zyntax::Syntax;

// Reads one value, 1.5 stored as coefficient 15 and exponent -1, through the generic interface, so
// names, field order and field values are checked against the same constructor.
TEST(Describe, GenericDescription) {
    const Scientific s = sci(15, -1);
    const D::DataType t = D::dataTypeOf(s);
    EXPECT_EQ(narrow(D::dataTypeName(t)), "Data.Scientific.Scientific");
    const D::Constr c = D::toConstr(s);
    EXPECT_EQ(narrow(D::showConstr(c)), "Scientific");
    // Constructor indexes count from 1, while the field positions below count from 0.
    EXPECT_EQ(D::constrIndex(c), 1);
    // ASSERT rather than EXPECT, because the next lines index into the list and must not run on a
    // shorter one.
    ASSERT_EQ(D::constrFields(c).size(), 2u);
    EXPECT_EQ(narrow(D::constrFields(c)[0]), "coefficient");
    EXPECT_EQ(narrow(D::constrFields(c)[1]), "base10Exponent");
    // The prefix records the static type each field arrives with, so a coefficient passed as Int,
    // or an exponent passed as Integer, would change the text.
    auto query = [](const auto& field) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, Int>) return "Int " + std::to_string(field);
        else return "Integer " + qz::Orvik::Num::Integer::toString(field);
    };
    EXPECT_EQ(D::gmapQi<std::string>(0, query, s), "Integer 15");
    EXPECT_EQ(D::gmapQi<std::string>(1, query, s), "Int -1");
    // Positions 0 and 1 are the two fields, so 2 is the first one past the end and must raise an
    // error.
    EXPECT_EQ(errorOf([&] { D::gmapQi<std::string>(2, query, s); }), "Maybe.fromJust: Nothing");
    const auto fields = D::gmapQ<std::string>(query, s);
    EXPECT_EQ(fields, (std::vector<std::string>{"Integer 15", "Int -1"}));
}

TEST(Describe, TypeIdentity) {
    const auto con = qz::Data::Typeable::typeRepTyCon(qz::Data::Typeable::someTypeRep<Scientific>());
    EXPECT_EQ(narrow(qz::Data::Typeable::tyConName(con)), "Scientific");
    EXPECT_EQ(narrow(qz::Data::Typeable::tyConModule(con)), "Data.Scientific");
}

TEST(Describe, Lift) {
    const Z::Exp e = Z::runQ(Z::lift(sci(-15, -1)));
    // The expected tree is curried: the constructor is applied to -15, and that result to -1. Both
    // arguments are integer literals, although the exponent is an Int.
    const Z::Exp want = Z::AppE{Z::Exp(Z::AppE{Z::Exp(Z::ConE{Z::mkNameG_d(U"scientific", U"Data.Scientific", U"Scientific")}),
                                                Z::integerLitE(Integer::IS(-15))}),
                                Z::integerLitE(Integer::IS(-1))};
    EXPECT_EQ(e, want);
    EXPECT_EQ(Z::runQ(Z::liftTyped(sci(-15, -1))).unType, want);
    // There is no result to compare; this passes when forcing the value returns without throwing.
    qz::Control::Vesk::rnf(sci(1, 1));
}

} // namespace describe_test_cpp
