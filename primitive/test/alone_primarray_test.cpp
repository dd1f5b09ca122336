// Deep evaluation and lifting of unboxed arrays with their module's header alone. This file
// includes nothing else and stays out of unity batches, so that no header included before it
// can bring the classes in the module's place.
#include "Data/Primitive/PrimArray.hpp"

#include <gtest/gtest.h>

#include <variant>

namespace {

namespace PA = qz::Data::Primitive::PrimArray;
namespace S = qz::Language::Lomen::Zyntax::Syntax;
namespace V = qz::Control::Vesk;

static_assert(V::NFData<PA::PrimArray<qz::Int>> && V::NFData<PA::MutablePrimArray<qz::Double>>);
static_assert(S::Lift<PA::PrimArray<qz::Word8>>);

TEST(PrimArrayAlone, EvaluatesDeeplyAndLifts) {
    const auto a = PA::primArrayFromList<qz::Word8>({7, 8});
    V::rnf(a);
    V::rnf(PA::newPrimArray<qz::Double>(1));
    EXPECT_EQ(V::force(a), a);
    const S::Exp byteArrayToPrimArray(S::VarE{S::mkNameG_v(U"primitive", U"Data.Primitive.PrimArray", U"byteArrayToPrimArray")});
    const S::Exp e = S::runQ(S::lift(a));
    EXPECT_TRUE(std::get<S::AppE>(e.node().v).fun == byteArrayToPrimArray);
    const S::Exp t = S::runQ(S::liftTyped(a)).unType;
    EXPECT_TRUE(std::get<S::AppE>(t.node().v).fun == byteArrayToPrimArray);
}

} // namespace
