// The character-classification namespace qz::Data::Char is a sibling of every qz::Data::…
// namespace, so an unqualified `Char` there would find the namespace rather than the type
// once Data/Char.hpp has been seen. This file includes it first, and stays out of unity
// batches so nothing else is included before it.
#include "Data/Char.hpp"

#include "Data/Binary/Class.hpp"
#include "Data/ByteString/Builder.hpp"
#include "Data/Text.hpp"
#include "Data/Text/Encoding.hpp"
#include "Data/Text/IO.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Lazy/Builder.hpp"
#include "Data/Text/Read.hpp"

#include <gtest/gtest.h>

TEST(CharNamespace, TypeAndClassificationCoexist) {
    qz::Char c = U'\u00e9';
    EXPECT_TRUE(qz::Data::Char::isAlpha(c));
    EXPECT_EQ(qz::Data::Text::singleton(c), qz::Data::Text::pack(U"\u00e9"));
}
