// runStreamST: a stream action run on a state when first demanded, and only once.
#include "Codec/Compression/Zlib/Internal.hpp"
#include "Codec/Compression/Zlib/Stream.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace deferred_run_test_cpp {

using namespace qz::Codec::Compression::Zlib::Stream;
using qz::Int;
namespace ZI = qz::Codec::Compression::Zlib::Internal;

// The counter sits inside the action, so it shows when the action runs and how often, apart from
// the value it yields.
TEST(DeferredRun, RunsOnFirstDemandOnly) {
    int runs = 0;
    auto out = qz::Data::ByteString::Storage::allocate(8);
    // Offers five bytes of the buffer from offset 1. Nothing is written, so the space stays 5 and
    // the offset 1.
    Stream<Int> m = StreamM::bind(pushOutputBuffer(out, 1, 5), [&](qz::Unit) {
        return StreamM::bind(unsafeLiftIO<Int>([&] { return Int(++runs); }), [](Int) { return outputBufferSpaceRemaining(); });
    });
    auto d = ZI::runStreamST(m, mkState());
    EXPECT_EQ(runs, 0);
    const auto& [space, st] = d.force();
    EXPECT_EQ(space, 5);
    EXPECT_EQ(st.outOffset, 1);
    EXPECT_EQ(st.outBuffer.get(), out.get());
    (void)d.force();
    // The second force returned the stored result without running the action again.
    EXPECT_EQ(runs, 1);
}

} // namespace deferred_run_test_cpp
