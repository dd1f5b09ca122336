// Each module header brings every class table of its types, whatever else a file includes
// first: Data/Trevik.hpp and Data/Trevik/DNonEmpty.hpp alone give difference lists their
// functor-to-monad, fold, traversal, literal and deep-evaluation tables (they once came only
// with Data/Trevik/Classes.hpp).
#include "Data/Trevik.hpp"
#include "Data/Trevik/DNonEmpty.hpp"

#include "qz/Utf8.hpp"

#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace instances_alone_test_cpp {

namespace DT = qz::Data::Trevik::Internal;
namespace DN = qz::Data::Trevik::DNonEmpty::Internal;
using qz::Int;

static_assert(qz::MonadPlus<DT::TrevikF> && qz::Traversable<DT::TrevikF>);
static_assert(qz::Monad<DN::DNonEmptyF> && qz::Foldable<DN::DNonEmptyF>);
static_assert(qz::IsList<DT::Trevik<Int>> && qz::Data::String_::IsString<DT::Trevik<qz::Char>> && qz::Control::Vesk::NFData<DT::Trevik<Int>>);
static_assert(qz::IsList<DN::DNonEmpty<Int>> && qz::Control::Vesk::NFData<DN::DNonEmpty<Int>>);

TEST(InstancesAlone, TrevikFoldsThroughItsTable) {
    const auto t = DT::fromList(std::vector<Int>{1, 2, 3});
    EXPECT_EQ(qz::sum(t), 6);
    EXPECT_EQ(qz::length(qz::fmap([](Int x) { return x * 2; }, t)), 3);
}

static_assert(qz::Monoid<DT::Trevik<Int>> && qz::Semigroup<DN::DNonEmpty<Int>> && !qz::Monoid<DN::DNonEmpty<Int>>);
static_assert(qz::Data::Typeable::Typeable<DT::Trevik<Int>> && qz::Data::Typeable::Typeable<DN::DNonEmpty<Int>>);

std::vector<Int> all(const DT::Trevik<Int>& d) { return DT::toVector(d); }
std::vector<Int> all(const DN::DNonEmpty<Int>& d) { return DT::toVector(DN::toTrevik(d)); }

// The semigroup and monoid through the generic operations: sconcat nests from the right,
// mconcat is concat, and stimes takes counts past the signed range (built lazily, so only
// the head is walked).
TEST(InstancesAlone, SemigroupAndMonoidTables) {
    const auto a = DT::fromList(std::vector<Int>{1, 2}), b = DT::singleton<Int>(3);
    EXPECT_TRUE(DT::null(qz::mempty<DT::Trevik<Int>>()));
    EXPECT_EQ(all(qz::mappend(a, b)), (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(all(qz::mconcat(std::vector{a, qz::mempty<DT::Trevik<Int>>(), b, a})), (std::vector<Int>{1, 2, 3, 1, 2}));
    EXPECT_EQ(all(qz::sconcat(qz::NonEmpty<DT::Trevik<Int>>{b, {a, b}})), (std::vector<Int>{3, 1, 2, 3}));
    EXPECT_TRUE(DT::null(qz::stimes(0, a)));
    EXPECT_EQ(all(qz::stimes(3, a)), (std::vector<Int>{1, 2, 1, 2, 1, 2}));
    EXPECT_EQ(DT::head(qz::stimes(std::uint64_t{1} << 63, a)), 1);
    EXPECT_EQ(trevik_fixtures::errorOf([&] { (void)qz::stimes(-1, a); }), "Data.Trevik.stimes: negative multiplier");

    const auto d = DN::fromList(std::vector<Int>{1, 2}), e = DN::singleton<Int>(3);
    EXPECT_EQ(all(qz::append(d, e)), (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(all(qz::sconcat(qz::NonEmpty<DN::DNonEmpty<Int>>{e, {d, e}})), (std::vector<Int>{3, 1, 2, 3}));
    EXPECT_EQ(all(qz::stimes(2, d)), (std::vector<Int>{1, 2, 1, 2}));
    EXPECT_EQ(qz::stimes(std::uint64_t{1} << 63, d).head, 1);
    EXPECT_EQ(trevik_fixtures::errorOf([&] { (void)qz::stimes(0, d); }), "stimes: positive multiplier expected");

    // fold is the monoid's mconcat of the list: a floating sum nests from the right.
    using S = qz::Data::Monoid::Sum<double>;
    const auto sums = DT::fromList(std::vector<S>{{1e16}, {1}, {1}});
    EXPECT_EQ(qz::fold(sums).getSum, 10000000000000002.0);
    EXPECT_EQ(qz::fold(DN::fromList(std::vector<S>{{1e16}, {1}, {1}})).getSum, 10000000000000002.0);
    // foldMap' is the strict left fold.
    EXPECT_EQ(qz::foldMap_([](const S& s) { return s; }, sums).getSum, 1e16);
}

// Generic order: qz::compare and <=> agree with the module's compare.
TEST(InstancesAlone, OrderThroughCompare) {
    const auto a = DT::fromList(std::vector<Int>{1, 2}), b = DT::fromList(std::vector<Int>{1, 2, 0});
    EXPECT_EQ(qz::compare(a, b), qz::Ordering::LT);
    EXPECT_TRUE(b > a && a <= a);
    EXPECT_EQ(qz::compare(DN::fromList(std::vector<Int>{2}), DN::fromList(std::vector<Int>{1, 9})), qz::Ordering::GT);
}

// The type representations: "Trevik" and "'UnsafeTrevik" in Data.Trevik.Internal, "DNonEmpty"
// and "':|" in Data.Trevik.DNonEmpty.Internal, each of package trevik.
TEST(InstancesAlone, TypeRepresentations) {
    namespace T = qz::Data::Typeable;
    auto shown = [](const T::SomeTypeRep& r) { return qz::toUtf8(T::showTypeRep(r)); };
    EXPECT_EQ(shown(T::someTypeRep<DT::Trevik<Int>>()), "Trevik Int");
    EXPECT_EQ(shown(T::someTypeRep<DN::DNonEmpty<qz::Char>>()), "DNonEmpty Char");
    const T::SomeTypeRep i = T::someTypeRep<Int>();
    struct Case {
        T::TyCon con;
        std::vector<T::SomeTypeRep> kindArgs;
        const char* module;
        const char* name;
        const char* kind;
    } cases[] = {
        {T::typeRepTyCon(T::someTypeRep<DT::Trevik<Int>>()), {}, "Data.Trevik.Internal", "Trevik", "Type -> Type"},
        {DT::unsafeTrevikTyCon(), {i}, "Data.Trevik.Internal", "'UnsafeTrevik", "([Int] -> [Int]) -> Trevik Int"},
        {T::typeRepTyCon(T::someTypeRep<DN::DNonEmpty<Int>>()), {}, "Data.Trevik.DNonEmpty.Internal", "DNonEmpty", "Type -> Type"},
        {DN::consTyCon(), {i}, "Data.Trevik.DNonEmpty.Internal", "':|", "Int -> Trevik Int -> DNonEmpty Int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qz::toUtf8(T::tyConPackage(c.con)), "trevik");
        EXPECT_EQ(qz::toUtf8(T::tyConModule(c.con)), c.module);
        EXPECT_EQ(qz::toUtf8(T::tyConName(c.con)), c.name);
        EXPECT_EQ(shown(T::typeRepKind(T::mkTrCon(c.con, c.kindArgs))), c.kind);
    }
    EXPECT_TRUE(T::someTypeRep<DT::TrevikF>() == T::mkTrCon(DT::trevikTyCon(), {}));
}

} // namespace instances_alone_test_cpp
