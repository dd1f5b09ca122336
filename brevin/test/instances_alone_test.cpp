// Each module header brings every class table of its types, whatever else a file includes
// first: a file naming short text through Data/Text/Short/Partial.hpp (or Unsafe.hpp) reaches
// hashing, deep evaluation, serialisation, formatting and the generic description too.
#include "Data/Text/Short/Partial.hpp"

#include <gtest/gtest.h>

namespace instances_alone_test_cpp {

using qz::Data::Text::Short::Internal::ShortText;

static_assert(qz::Data::Hashable::Class::Hashable<ShortText> && qz::Control::Vesk::NFData<ShortText>);
static_assert(qz::Data::Binary::Class::Binary<ShortText> && qz::Text::Printf::PrintfArg<ShortText>);
static_assert(qz::Data::Typeable::Typeable<ShortText> && qz::Data::Data_::Data<ShortText>);
static_assert(qz::Show<ShortText> && qz::Read<ShortText> && qz::IsList<ShortText> && qz::Data::String_::IsString<ShortText>);
static_assert(sizeof(qz::Language::Lomen::Zyntax::Syntax::LiftInstance<ShortText>) > 0);

TEST(InstancesAlone, ShortTextHashesThroughItsTable) {
    const ShortText a = qz::Data::String_::fromString<ShortText>(U"ab");
    EXPECT_EQ(qz::Data::Hashable::Class::hash(a), qz::Data::Hashable::Class::hash(qz::Data::String_::fromString<ShortText>(U"ab")));
}

} // namespace instances_alone_test_cpp
