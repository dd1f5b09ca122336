// The names the modules give their unboxed forms, record fields and monadic reads: the empty
// arrays' runtime arrays, the one-tuple reads, the fields array and marray, and the reads in a
// monad named first.
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/PrimArray.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "qz/IO.hpp"
#include "qz/Lazy.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace unboxed_names_test_cpp {

using namespace qz;
namespace PA = qz::Data::Primitive::Array;
namespace PS = qz::Data::Primitive::SmallArray;
namespace PP = qz::Data::Primitive::PrimArray;
namespace BA = qz::Data::Primitive::ByteArray;

TEST(UnboxedNames, EmptyArraysRuntimeArrays) {
    EXPECT_EQ(BA::emptyByteArray_u().get(), BA::emptyByteArray().object());
    EXPECT_EQ(BA::emptyByteArray_u().get(), BA::cloneByteArray(BA::byteArrayFromList<Word8>({1}), 0, 0).object());
    EXPECT_EQ(PA::emptyArray_u<Int>(), PA::emptyArray<Int>().rep());
    EXPECT_EQ(PA::emptyArray_u<Int>(), PA::arrayFromList<Int>(std::vector<Int>{}).rep());
    EXPECT_EQ(PA::Array<Int>(PA::emptyArray_u<Int>()).size(), 0);
    EXPECT_EQ(PS::emptySmallArray_u<Int>(), PS::emptySmallArray<Int>().rep());
    EXPECT_EQ(PP::emptyPrimArray_u().get(), PP::emptyPrimArray<Int>().byteArray().object());
}

TEST(UnboxedNames, OneTupleReadsAndRecordFields) {
    const auto a = PA::arrayFromList<std::string>({"x", "y"});
    static_assert(std::is_same_v<decltype(PA::indexArray_u(a, 1)), std::tuple<std::string>>);
    EXPECT_EQ(std::get<0>(PA::indexArray_u(a, 1)), "y");
    const auto s = PS::smallArrayFromList<Int>({4, 5});
    EXPECT_EQ(std::get<0>(PS::indexSmallArray_u(s, 0)), 4);
    // The fields hold the runtime arrays: the same object for a frozen array and its thaw.
    EXPECT_EQ(PA::array(a), a.rep());
    auto m = PA::unsafeThawArray(a);
    EXPECT_EQ(PA::marray(m).get(), PA::array(a).get());
    EXPECT_EQ(PA::Array<std::string>(PA::marray(m)).size(), 2);
}

// The slot is read when the action is made; the action gives that element through pure. An
// element that fails only when demanded does not fail the read.
TEST(UnboxedNames, IndexReadsInAMonadNamedFirst) {
    auto a = PA::arrayFromList<Int>({10, 20});
    IO<Int> io = PA::indexArrayM<IOm>(a, 1);
    auto m = PA::unsafeThawArray(a);
    PA::writeArray(m, 1, Int{99}); // after the read: the action keeps the element it read
    EXPECT_EQ(io(), 20);
    std::optional<Int> mb = PA::indexArrayM<MaybeF>(a, 0);
    EXPECT_EQ(mb, std::optional<Int>(10));
    EXPECT_EQ(PS::indexSmallArrayM<ListF>(PS::smallArrayFromList<Int>({3}), 0), (std::vector<Int>{3}));
    const auto lazies = PA::arrayFromList<Lazy<Int>>({Lazy<Int>([]() -> Int { throw ErrorCall("undefined"); })});
    std::optional<Lazy<Int>> got = PA::indexArrayM<MaybeF>(lazies, 0);
    ASSERT_TRUE(got);
    EXPECT_EQ(qz_test::errorOf([&] { (void)got->force(); }), "undefined");
}

} // namespace unboxed_names_test_cpp
