// The quotation monad's tag is its own Functor, Applicative and Monad instance.
#include "Language/Lomen/Zyntax/Lift.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quotation_test_cpp {

namespace S = qz::Language::Lomen::Zyntax::Syntax;

// Each check runs the action with runQ and no environment, then compares a plain value.
TEST(QuotationMonad, ThroughTheClassFunctions) {
    static_assert(qz::Monad<S::QM>);
    EXPECT_EQ(S::runQ(qz::fmap([](int x) { return x + 1; }, S::QM::pure(1))), 2);
    // Subtraction is order-sensitive: 5 - 3 gives 2, while swapped arguments would give -2.
    EXPECT_EQ(S::runQ(qz::liftA2([](int a, int b) { return a - b; }, S::QM::pure(5), S::QM::pure(3))), 2);
    EXPECT_EQ(S::runQ(qz::bind(S::QM::pure(2), [](int x) { return S::QM::pure(x * 10); })), 20);
    // The vector comes back inside one action, with its order kept.
    EXPECT_EQ(S::runQ(qz::traverse<S::QM>([](int x) { return S::QM::pure(-x); }, std::vector<int>{1, 2})), (std::vector<int>{-1, -2}));
}

} // namespace quotation_test_cpp
