#include "Codec/Compression/Zlib/Stream.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz_test/DeepRelease.hpp"

#include <gtest/gtest.h>

// A stream action nested a million levels deep by the generic operations is destroyed on the
// test's own 8 MiB stack: each level's closure holds the level before it.
namespace deep_release_test_cpp {

using qz::Unit;
namespace Z = qz::Codec::Compression::Zlib::Stream;

using qz_test::nestEveryWay;

TEST(DeepRelease, NestedStreamActions) { nestEveryWay(Z::StreamM::pure(Unit{})); }

} // namespace deep_release_test_cpp
