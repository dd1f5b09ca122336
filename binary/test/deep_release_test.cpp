#include "Data/Binary/Get.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz_test/DeepRelease.hpp"

#include <gtest/gtest.h>

// A decoder nested a million levels deep by the generic operations is destroyed on the test's
// own 8 MiB stack: each level's node holds the level before it.
namespace deep_release_test_cpp {

using qz::Unit;
namespace G = qz::Data::Binary::Get;

using qz_test::nestEveryWay;

TEST(DeepRelease, NestedDecoders) { nestEveryWay(qz::pure<qz::TagOf<G::Get<Unit>>>(Unit{})); }

} // namespace deep_release_test_cpp
