// Products align, zip, unalign and repeat component by component with Either indices;
// compositions align and zip outer then inner, one-sided inner structures marked throughout,
// with (outer, inner) indices.
#include "Data/Tessil.hpp"
#include "Data/Tessil/Indexed.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace combinators_test_cpp {

namespace T = qz::Data::Tessil::Internal;
using qz::Int;
using qz::List;
using qz::Data::These::That;
using qz::Data::These::These;
using qz::Data::These::These_;
using qz::Data::These::This;
using std::nullopt;
using std::optional;
using std::vector;
template <class A>
using PVM = qz::Data::Functor::Product::Product<qz::ListF, qz::MaybeF, A>;
template <class A>
using CVM = qz::Data::Functor::Compose::Compose<qz::ListF, qz::MaybeF, A>;
template <class A>
using CVV = qz::Data::Functor::Compose::Compose<qz::ListF, qz::ListF, A>;
using TI = These<Int, Int>;
using EI = qz::Either<qz::Int, qz::Unit>;

TEST(Product, ComponentByComponent) {
    // The list components have lengths 2 and 1 and only a has an optional value, so both
    // components meet a one-sided case.
    PVM<Int> a{{1, 2}, optional<Int>(7)};
    PVM<Int> b{{3}, nullopt};
    auto al = T::align(a, b);
    // Position 0 exists on both sides and gives a pair; 2 at position 1 has no partner and stays
    // as This.
    EXPECT_EQ(al.first, (vector<TI>{These_<Int, Int>{1, 3}, This<Int>{2}}));
    EXPECT_EQ(al.second, optional<TI>(This<Int>{7}));
    // Zip keeps only what both sides have: 9 has no partner in {1} and is dropped, while the two
    // optionals pair up independently of the lists.
    auto z = T::zip(PVM<Int>{{1}, optional<Int>(5)}, PVM<Int>{{2, 9}, optional<Int>(6)});
    EXPECT_EQ(z.first, (vector<std::pair<Int, Int>>{{1, 2}}));
    EXPECT_EQ(z.second, (optional<std::pair<Int, Int>>({5, 6})));
    using PM = qz::Data::Functor::Product::Product<qz::MaybeF, qz::MaybeF, These<Int, char>>;
    // The first component holds both values and fills both results; the second holds only 'y', so
    // the left result gets nullopt there.
    auto [l, r] = T::unalign(PM{optional<These<Int, char>>(These_<Int, char>{1, 'x'}),
                                optional<These<Int, char>>(That<char>{'y'})});
    EXPECT_EQ(l.first, optional<Int>(1));
    EXPECT_EQ(l.second, nullopt);
    EXPECT_EQ(r.first, optional<char>('x'));
    EXPECT_EQ(r.second, optional<char>('y'));
    std::vector<EI> seen;
    (void)T::ialignWith(
        [&](const EI& i, const TI&) {
            // The callback matters for the indices it records; its return value is discarded. The
            // list's positions arrive as Left 0 and Left 1, then the optional's single slot as
            // Right of unit.
            seen.push_back(i);
            return 0;
        },
        a, b);
    EXPECT_EQ(seen, (vector<EI>{qz::Left<Int>{0}, qz::Left<Int>{1}, qz::Right<qz::Unit>{{}}}));
    using PL = qz::Data::Functor::Product::ProductF<qz::LazyListF, qz::LazyListF>;
    // Both lists are endless, so only prefixes may be taken. Adding 100 to Right indices shows
    // which component an element came from: index 1 gives 1 on the left and 101 on the right.
    auto rep = T::irepeat<PL>(
        [](const qz::Either<Int, Int>& i) { return i.isLeft() ? i.left() : 100 + i.right(); });
    EXPECT_EQ(rep.first.take(3), (vector<Int>{0, 1, 2}));
    EXPECT_EQ(rep.second.take(2), (vector<Int>{100, 101}));
}

TEST(Compose, OuterThenInner) {
    // Outer position 0 exists on both sides, so its inner optionals 1 and nullopt align to This 1.
    // Position 1 exists only on the left and its empty inner stays empty.
    auto al = T::align(CVM<Int>{{optional<Int>(1), nullopt}}, CVM<Int>{{nullopt}});
    EXPECT_EQ(al.getCompose, (vector<optional<TI>>{optional<TI>(This<Int>{1}), nullopt}));
    // The outer lists have lengths 1 and 2. {1, 2} aligns with {3} element by element, whereas {4}
    // has no outer partner, so its whole content becomes That.
    auto nested = T::align(CVV<Int>{{{1, 2}}}, CVV<Int>{{{3}, {4}}});
    EXPECT_EQ(nested.getCompose,
              (vector<vector<TI>>{{These_<Int, Int>{1, 3}, This<Int>{2}}, {That<Int>{4}}}));
    std::vector<std::pair<Int, Int>> idx;
    (void)T::ialignWith(
        [&](const std::pair<Int, Int>& i, const TI&) {
            idx.push_back(i);
            return 0;
        },
        CVV<Int>{{{1, 2}}}, CVV<Int>{{{3}}});
    EXPECT_EQ(idx, (vector<std::pair<Int, Int>>{{0, 0}, {0, 1}}));
    // Elements are lost at both levels: {3} has no outer partner, and inside the first pair 2 has
    // no partner, which leaves only (1, 4).
    auto z = T::zip(CVV<Int>{{{1, 2}, {3}}}, CVV<Int>{{{4}}});
    EXPECT_EQ(z.getCompose, (vector<vector<std::pair<Int, Int>>>{{{1, 4}}}));
    // Identity always holds one value and cannot be empty, so the emptiness has to come from the
    // outer list alone.
    auto n = T::nil<
        qz::Data::Functor::Compose::ComposeF<qz::ListF, qz::Data::Functor::Identity::IdentityF>,
        Int>();
    EXPECT_TRUE(n.getCompose.empty());
    auto [u1, u2] =
        T::unzip(CVM<std::pair<Int, char>>{{optional<std::pair<Int, char>>({1, 'a'}), nullopt}});
    EXPECT_EQ(u1.getCompose, (vector<optional<Int>>{1, nullopt}));
    EXPECT_EQ(u2.getCompose, (vector<optional<char>>{'a', nullopt}));
    // A lazy composition calls the function after align returns.
    using CL = qz::Data::Functor::Compose::Compose<qz::LazyListF, qz::LazyListF, Int>;
    // Forcing the inner list runs the function: 1 meets 5 and gives 1, then 2 is alone and gives
    // 0. The function captures nothing, so a late call has no reference that could dangle.
    auto lz = T::alignWith([](const TI& t) { return t.isThese() ? 1 : 0; },
                           CL{List<List<Int>>::fromVector({List<Int>::fromVector({1, 2})})},
                           CL{List<List<Int>>::fromVector({List<Int>::fromVector({5})})});
    EXPECT_EQ(lz.getCompose.head().toVector(), (vector<int>{1, 0}));
}

} // namespace combinators_test_cpp
