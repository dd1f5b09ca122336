// liftCode: typed code from a computation of a typed expression, run each time it is examined.
#include "Language/Lomen/Zyntax/Quasi.hpp"
#include "Language/Lomen/Zyntax/QuasiEnv.hpp"

#include <gtest/gtest.h>

namespace lift_code_test_cpp {

using namespace qz::Language::Lomen::Zyntax::Syntax;
using qz::Int;

TEST(LiftCode, WrapsTheComputationUnrun) {
    QuasiEnv env;
    Code<Int> k = liftCode(QM::pure(TExp<Int>{VarE{mkName(U"k")}}));
    EXPECT_EQ(runQ(env, k.examineCode).unType, Exp(VarE{mkName(U"k")}));
    Code<Int> fresh = liftCode(QM::bind(newName(U"n"), [](Name n) { return QM::pure(TExp<Int>{VarE{n}}); }));
    EXPECT_EQ(runQ(env, fresh.examineCode).unType, Exp(VarE{mkNameU(U"n", 0)}));
    EXPECT_EQ(runQ(env, fresh.examineCode).unType, Exp(VarE{mkNameU(U"n", 1)}));
}

} // namespace lift_code_test_cpp
