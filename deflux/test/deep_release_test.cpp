#include "Codec/Compression/Zlib/Stream.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

// A stream action nested a million levels deep by the generic operations is destroyed on the
// test's own 8 MiB stack: each level's closure holds the level before it.
namespace deep_release_test_cpp {

using qz::Unit;
namespace Z = qz::Codec::Compression::Zlib::Stream;

constexpr int depth = static_cast<int>(qz_test::deepSize(1'000'000, 100'000));

// Counts its live copies, so that a test sees every level released, none kept.
struct Witness {
    std::shared_ptr<int> live;
    explicit Witness(std::shared_ptr<int> l) : live(std::move(l)) { ++*live; }
    Witness(const Witness& o) : live(o.live) { ++*live; }
    Witness& operator=(const Witness&) = delete;
    ~Witness() { --*live; }
};

// unit nested `depth` levels deep by fmap, >>= (both ways), and *> (both ways), each nest
// destroyed on the test's own stack.
template <class P>
void nestEveryWay(const P& unit) {
    auto live = std::make_shared<int>(0);
    {
        SCOPED_TRACE("fmap");
        const Witness w(live);
        P m = unit;
        for (int i = 0; i < depth; ++i) m = qz::fmap([w](Unit u) { return u; }, std::move(m));
    }
    EXPECT_EQ(*live, 0);
    {
        SCOPED_TRACE(">>=, left-nested");
        const Witness w(live);
        P m = unit;
        for (int i = 0; i < depth; ++i) m = qz::bind(std::move(m), [w, unit](Unit) { return unit; });
    }
    EXPECT_EQ(*live, 0);
    {
        SCOPED_TRACE(">>=, right-nested");
        const Witness w(live);
        P m = unit;
        for (int i = 0; i < depth; ++i) m = qz::bind(unit, [w, m = std::move(m)](Unit) { return m; });
    }
    EXPECT_EQ(*live, 0);
    {
        SCOPED_TRACE("*>, both ways");
        P l = unit;
        P r = unit;
        for (int i = 0; i < depth; ++i) {
            l = qz::then_(std::move(l), unit);
            r = qz::then_(unit, std::move(r));
        }
    }
}

TEST(DeepRelease, NestedStreamActions) { nestEveryWay(Z::StreamM::pure(Unit{})); }

} // namespace deep_release_test_cpp
