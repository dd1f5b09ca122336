// Each module header brings every class table of its types, whatever else a file includes
// first: Control/Comonad/Trans/Env.hpp alone gives EnvT its comonad, functor and fold tables
// and, beside them, its run-time type identity and generic description (which once came only
// with Control/Comonad/Env.hpp).
#include "Control/Comonad/Trans/Env.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace instances_alone_test_cpp {

namespace CE = qz::Control::Comonad::Trans::Env;
using qz::Int;
using W = CE::EnvTF<Int, qz::NonEmptyF>;
using E = CE::EnvT<Int, qz::ListF, Int>;

static_assert(qz::Control::Comonad::Comonad<W> && qz::Functor<W> && qz::Foldable<W>);
static_assert(qz::Data::Typeable::Typeable<E> && qz::Data::Data_::Data<E>);

TEST(InstancesAlone, EnvTIsDescribedThroughItsTables) {
    const E e{3, std::vector<Int>{4, 5}};
    EXPECT_EQ(qz::length(e), 2);
    EXPECT_EQ(qz::Data::Data_::showConstr(qz::Data::Data_::toConstr(e)), U"EnvT");
}

} // namespace instances_alone_test_cpp
