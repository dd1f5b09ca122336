/*
 * Builds, for each monad tag in a typed list, actions nested `depth` levels deep and lets them go
 * out of scope, so the test passes only if tearing such a chain down does not exhaust the stack.
 * The functions given to `fmap` and `bind` carry a `Witness`, whose copies share one counter that
 * must be back at zero once a block ends. The `then_` block takes no function, so there the
 * destruction itself is the whole check.
 */
#include "Control/Monad/Trans/Accum.hpp"
#include "Control/Monad/Trans/Cont.hpp"
#include "Control/Monad/Trans/Except.hpp"
#include "Control/Monad/Trans/Identity.hpp"
#include "Control/Monad/Trans/Maybe.hpp"
#include "Control/Monad/Trans/RWS/CPS.hpp"
#include "Control/Monad/Trans/RWS/Lazy.hpp"
#include "Control/Monad/Trans/RWS/Strict.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "Control/Monad/Trans/Select.hpp"
#include "Control/Monad/Trans/State/Lazy.hpp"
#include "Control/Monad/Trans/State/Strict.hpp"
#include "Control/Monad/Trans/Writer/CPS.hpp"
#include "Control/Monad/Trans/Writer/Lazy.hpp"
#include "Control/Monad/Trans/Writer/Strict.hpp"
#include "qz/Functor.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

// A transformer's action nested a million levels deep by fmap, >>= or *> is destroyed on the
// test's own 8 MiB stack: each level's closure holds the level before it, and its release
// frees that one's, which without an iterative release took a frame per level.
namespace deep_release_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::Trans;

constexpr int depth = static_cast<int>(qz_test::deepSize(1'000'000, 100'000));

// Counts its live copies, so that a test sees every level released, none kept.
struct Witness {
    std::shared_ptr<int> live;
    explicit Witness(std::shared_ptr<int> l) : live(std::move(l)) { ++*live; }
    Witness(const Witness& o) : live(o.live) { ++*live; }
    // Assignment would swap the counter pointer without adjusting any count, so only construction
    // and destruction may change it. With no move constructor declared, moving a closure copies
    // its witness and is counted too.
    Witness& operator=(const Witness&) = delete;
    ~Witness() { --*live; }
};

template <class T>
class DeepRelease : public ::testing::Test {};

using Tags = ::testing::Types<
    State::Strict::StateTm<int, IdentityM>, State::Strict::StateTm<int, IOm>, State::Lazy::StateTm<int, IdentityM>,
    State::Lazy::StateTm<int, IOm>, Reader::ReaderTm<int, IdentityM>, Reader::ReaderTm<int, IOm>,
    Except::ExceptTm<std::string, IdentityM>, Except::ExceptTm<std::string, IOm>, Maybe::MaybeTm<IdentityM>,
    Maybe::MaybeTm<IOm>, Identity::IdentityTm<IOm>, Writer::Strict::WriterTm<std::string, IdentityM>,
    Writer::Lazy::WriterTm<std::string, IOm>, Writer::CPS::WriterTm<std::string, IdentityM>,
    RWS::Strict::RWSTm<int, std::string, int, IdentityM>, RWS::Lazy::RWSTm<int, std::string, int, IOm>,
    RWS::CPS::RWSTm<int, std::string, int, IdentityM>, Cont::ContTm<int, IdentityM>, Cont::ContTm<int, IOm>,
    Accum::AccumTm<std::string, IdentityM>, Select::SelectTm<int, IdentityM>, FunctionM<int>>;
TYPED_TEST_SUITE(DeepRelease, Tags);

TYPED_TEST(DeepRelease, NestedFmapBindAndThen) {
    using T = TypeParam;
    // One type has to hold every level, so each step maps Unit to Unit and its result can be
    // assigned back to `m`.
    const auto unit = T::pure(Unit{});
    using Act = std::decay_t<decltype(unit)>;
    auto live = std::make_shared<int>(0);
    {
        SCOPED_TRACE("fmap");
        const Witness w(live);
        Act m = unit;
        for (int i = 0; i < depth; ++i) m = qz::fmap([w](Unit u) { return u; }, std::move(m));
    }
    // Checked outside the block, when both `m` and `w` itself are gone; a higher count would mean
    // some closure outlived its action.
    EXPECT_EQ(*live, 0);
    {
        SCOPED_TRACE(">>=, left-nested");
        const Witness w(live);
        Act m = unit;
        for (int i = 0; i < depth; ++i) m = qz::bind(std::move(m), [w, unit](Unit) { return unit; });
    }
    EXPECT_EQ(*live, 0);
    {
        SCOPED_TRACE(">>=, right-nested");
        const Witness w(live);
        Act m = unit;
        // The init-capture moves the chain so far into the new continuation, so here the nesting
        // runs through the function rather than through the first argument.
        for (int i = 0; i < depth; ++i) m = qz::bind(unit, [w, m = std::move(m)](Unit) { return m; });
    }
    EXPECT_EQ(*live, 0);
    {
        SCOPED_TRACE("*>, both ways");
        Act l = unit;
        Act r = unit;
        for (int i = 0; i < depth; ++i) {
            l = qz::then_(std::move(l), unit);
            r = qz::then_(unit, std::move(r));
        }
    }
}

} // namespace deep_release_test_cpp
