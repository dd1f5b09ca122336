#include "Codec/Compression/Zlib/Internal.hpp"
#include "Codec/Compression/Zlib/Stream.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz_test/DeepRelease.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A stream action nested a million levels deep by the generic operations is destroyed on the
// test's own 8 MiB stack: each level's closure holds the level before it.
namespace deep_release_test_cpp {

using qz::Unit;
namespace Z = qz::Codec::Compression::Zlib::Stream;
namespace ZI = qz::Codec::Compression::Zlib::Internal;

using qz_test::nestEveryWay;

TEST(DeepRelease, NestedStreamActions) { nestEveryWay(Z::StreamM::pure(Unit{})); }

// A stream over Maybe whose outputs each hold the next, a million deep, is folded and released
// on the test's stack; the input request at its end holds a witness.
TEST(DeepRelease, AMillionOutputsInARowOverMaybe) {
    using S = ZI::CompressStream<qz::MaybeF>;
    auto live = std::make_shared<int>(0);
    {
        const qz_test::Witness w(live);
        S s = ZI::CompressStreams::CompressInputRequired<qz::MaybeF>{
            [w](const Z::StrictByteString&) -> std::optional<S> { return S(ZI::CompressStreams::CompressStreamEnd{}); }};
        for (int i = 0; i < qz_test::deepReleaseDepth; ++i)
            s = ZI::CompressStreams::CompressOutputAvailable<qz::MaybeF>{Z::StrictByteString(), std::optional<S>(std::move(s))};
        int inputs = 0;
        std::optional<qz::Int> n = ZI::foldCompressStream<qz::MaybeF, qz::Int>(
            [&](auto k) {
                ++inputs;
                return k(Z::StrictByteString());
            },
            [](const Z::StrictByteString&, std::optional<qz::Int> rest) { return rest ? std::optional<qz::Int>(*rest + 1) : rest; },
            std::optional<qz::Int>(0), s);
        EXPECT_EQ(n, std::optional<qz::Int>(qz_test::deepReleaseDepth));
        EXPECT_EQ(inputs, 1);
    }
    EXPECT_EQ(*live, 0);
}

} // namespace deep_release_test_cpp
