// execPut: the builder a Put writes, without its value.
#include "helpers.hpp"

#include "Data/Binary/Put.hpp"
#include "Data/ByteString/Builder.hpp"

#include <gtest/gtest.h>

namespace exec_put_test_cpp {

using namespace binary_test;
namespace BW = qz::Data::ByteString::Builder;

// The bytes are 1 and then 02 03, the big-endian form of 0x0203. The pure 7 between them writes
// nothing, so a Put made of pure alone gives no bytes.
TEST(ExecPut, GivesTheBuilderOfThePut) {
    auto m = P::then(P::putWord8(1), P::thenFirst(P::pure(qz::Int{7}), P::putWord16be(0x0203)));
    EXPECT_EQ(toBytes(BW::toLazyByteString(P::execPut(m))), Bytes({1, 2, 3}));
    EXPECT_EQ(toBytes(BW::toLazyByteString(P::execPut(P::pure(qz::Int{5})))), Bytes({}));
}

} // namespace exec_put_test_cpp
