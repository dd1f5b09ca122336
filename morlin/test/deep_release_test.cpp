#include "Text/Morlin/Prim.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz_test/DeepRelease.hpp"

#include <gtest/gtest.h>

// A parser nested a million levels deep by the generic operations is destroyed on the test's
// own 8 MiB stack: each level's closure holds the level before it.
namespace deep_release_test_cpp {

using qz::Unit;
namespace Prim = qz::Text::Morlin::Prim;

using qz_test::nestEveryWay;

TEST(DeepRelease, NestedParsers) {
    using P = Prim::MorlinT<Prim::StringView, Unit, qz::IdentityM, Unit>;
    nestEveryWay(qz::pure<qz::TagOf<P>>(Unit{}));
}

TEST(DeepRelease, NestedParsersOverIO) {
    using P = Prim::MorlinT<Prim::StringView, Unit, qz::IOm, Unit>;
    nestEveryWay(qz::pure<qz::TagOf<P>>(Unit{}));
}

} // namespace deep_release_test_cpp
