// Each module header brings every class table of its types, whatever else a file includes
// first: Data/Text.hpp alone gives strict text its run-time type identity, generic
// description and lifting table (they once came only with Data/Text/Lazy.hpp), beside
// rendering, reading, literals, formatting, deep evaluation and serialisation.
#include "Data/Text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace instances_alone_test_cpp {

using qz::Data::Text::Internal::Text;
namespace TY = qz::Data::Typeable;

static_assert(TY::Typeable<Text> && qz::Data::Data_::Data<Text>);
static_assert(qz::Show<Text> && qz::Read<Text> && qz::IsList<Text> && qz::Data::String_::IsString<Text>);
static_assert(qz::Text::Printf::PrintfArg<Text> && qz::Control::Vesk::NFData<Text> && qz::Data::Binary::Class::Binary<Text>);
static_assert(qz::Semigroup<Text> && qz::Monoid<Text>);
static_assert(sizeof(qz::Language::Lomen::Zyntax::Syntax::LiftInstance<Text>) > 0);

TEST(InstancesAlone, StrictTextIsDescribedThroughItsTables) {
    EXPECT_EQ(TY::showTypeRep(TY::typeRep<Text>().some()), U"Text");
    const Text t = qz::Data::Text::pack(U"abc");
    EXPECT_EQ(qz::Data::Data_::showConstr(qz::Data::Data_::toConstr(t)), U"pack");
}

} // namespace instances_alone_test_cpp
