#include "Data/Zephran/ByteString.hpp"
#include "Data/Zephran/Text.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

// A parser nested a million levels deep by the generic operations is destroyed on the test's
// own 8 MiB stack: each level's closure holds the level before it.
namespace deep_release_test_cpp {

using qz::Unit;
namespace ZB = qz::Data::Zephran::ByteString;
namespace ZT = qz::Data::Zephran::Text;

constexpr int depth = static_cast<int>(qz_test::deepSize(1'000'000, 100'000));

// Counts its live copies, so that a test sees every level released, none kept.
struct Witness {
    std::shared_ptr<int> live;
    explicit Witness(std::shared_ptr<int> l) : live(std::move(l)) { ++*live; }
    Witness(const Witness& o) : live(o.live) { ++*live; }
    Witness& operator=(const Witness&) = delete;
    ~Witness() { --*live; }
};

// unit nested `depth` levels deep by fmap, >>= (both ways), *> (both ways) and <|>, each nest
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
    {
        // Only right-nested: a left-nested choice rebuilds the alternatives after its first
        // part at every level, which takes time and memory growing with the square of the depth.
        SCOPED_TRACE("<|>");
        P r = unit;
        for (int i = 0; i < depth; ++i) r = qz::alt(unit, std::move(r));
    }
}

TEST(DeepRelease, NestedByteStringParsers) {
    using P = ZB::Parser<Unit>;
    nestEveryWay(qz::pure<qz::TagOf<P>>(Unit{}));
}

// A paused result mapped a million times: each map wraps the continuation before it.
TEST(DeepRelease, NestedMapsOfAPartialResult) {
    namespace T = qz::Data::Zephran::Internal::Types;
    using I = qz::Data::ByteString::ByteString;
    auto live = std::make_shared<int>(0);
    {
        const Witness w(live);
        ZB::Result<int> r = T::Partial<I, int>{[](const I& s) -> ZB::Result<int> { return T::Done<I, int>{s, 0}; }};
        for (int i = 0; i < depth; ++i) r = qz::fmap([w](int x) { return x + 1; }, r);
        EXPECT_EQ(*live, depth + 1);
        ASSERT_TRUE(r.isPartial());
    }
    EXPECT_EQ(*live, 0);
    // Mapped fewer times, it still feeds, and gives every map's work.
    constexpr int fedDepth = static_cast<int>(qz_test::deepSize(10'000, 1'000));
    ZB::Result<int> r = T::Partial<I, int>{[](const I& s) -> ZB::Result<int> { return T::Done<I, int>{s, 0}; }};
    for (int i = 0; i < fedDepth; ++i) r = qz::fmap([](int x) { return x + 1; }, r);
    const ZB::Result<int> fed = std::get<1>(r).continuation(I());
    ASSERT_TRUE(fed.isDone());
    EXPECT_EQ(std::get<2>(fed).value, fedDepth);
}

TEST(DeepRelease, NestedTextParsers) {
    using P = ZT::Parser<Unit>;
    nestEveryWay(qz::pure<qz::TagOf<P>>(Unit{}));
}

} // namespace deep_release_test_cpp
