#include "Data/Zephran/ByteString.hpp"
#include "Data/Zephran/Text/Internal.hpp"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::Data::Zephran;
using BS = qz::Data::ByteString::ByteString;
namespace T = qz::Data::Zephran::Internal::Types;

TEST(Core, smoke) {
    auto digit = Internal::satisfyElem<BS>([](Word8 w) { return w >= '0' && w <= '9'; });
    auto r = ByteString::parse(T::manyP(digit), BS("123x"));
    ASSERT_TRUE(r.isDone());
}
