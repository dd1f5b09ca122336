// The zepto parser's MonadIO table, reached through the generic liftIO.
#include "Data/Zephran/Zepto.hpp"

#include <gtest/gtest.h>

#include <type_traits>

namespace zepto_io_test_cpp {

// The action runs when the parse runs, once per run.
TEST(ZeptoMonadIO, LiftsThroughTheTable) {
    using Zp = qz::Data::Zephran::Zepto::ZeptoF<qz::IOm>;
    int runs = 0;
    auto p = qz::Control::Monad::Trans::liftIO<Zp>(qz::IO<qz::Int>([&runs] { return qz::Int{++runs}; }));
    static_assert(std::is_same_v<decltype(p), qz::Data::Zephran::Zepto::ZeptoT<qz::IOm, qz::Int>>);
    auto act = qz::Data::Zephran::Zepto::parseT(p, qz::Data::ByteString::ByteString("ab"));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(act().right(), 1);
    EXPECT_EQ(act().right(), 2);
}

} // namespace zepto_io_test_cpp
