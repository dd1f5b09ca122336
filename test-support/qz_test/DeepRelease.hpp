#pragma once
// Values nested a million levels deep by the generic operations, destroyed on the test's own
// stack: each level holds the level before it, so a release that took a frame per level would
// overflow. A witness counts its live copies, so that a test sees every level released.
#include "qz/Functor.hpp"
#include "qz/Types.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace qz_test {

inline constexpr int deepReleaseDepth = static_cast<int>(deepSize(1'000'000, 100'000));

// Counts its live copies in *live.
struct Witness {
    std::shared_ptr<int> live;
    explicit Witness(std::shared_ptr<int> l) : live(std::move(l)) { ++*live; }
    Witness(const Witness& o) : live(o.live) { ++*live; }
    Witness& operator=(const Witness&) = delete;
    ~Witness() { --*live; }
};

// unit (an action giving qz::Unit) nested deepReleaseDepth levels deep by fmap, >>= (both
// ways), *> (both ways) and, where the type has it, <|> (both ways), each nest destroyed here.
template <class P>
void nestEveryWay(const P& unit) {
    constexpr int depth = deepReleaseDepth;
    auto live = std::make_shared<int>(0);
    {
        SCOPED_TRACE("fmap");
        const Witness w(live);
        P m = unit;
        for (int i = 0; i < depth; ++i) m = qz::fmap([w](qz::Unit u) { return u; }, std::move(m));
    }
    EXPECT_EQ(*live, 0);
    {
        SCOPED_TRACE(">>=, left-nested");
        const Witness w(live);
        P m = unit;
        for (int i = 0; i < depth; ++i) m = qz::bind(std::move(m), [w, unit](qz::Unit) { return unit; });
    }
    EXPECT_EQ(*live, 0);
    {
        SCOPED_TRACE(">>=, right-nested");
        const Witness w(live);
        P m = unit;
        for (int i = 0; i < depth; ++i) m = qz::bind(unit, [w, m = std::move(m)](qz::Unit) { return m; });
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
    if constexpr (requires { qz::alt(unit, unit); }) {
        SCOPED_TRACE("<|>, both ways");
        P l = unit;
        P r = unit;
        for (int i = 0; i < depth; ++i) {
            l = qz::alt(std::move(l), unit);
            r = qz::alt(unit, std::move(r));
        }
    }
}

} // namespace qz_test
