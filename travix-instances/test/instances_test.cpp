// Vectors, hash maps, tagged values and one-tuples: indices, the order every method meets the
// elements in, and each instance's own methods against the class defaults.
#include "Data/Foldable/WithIndex.hpp"
#include "Data/Functor/WithIndex/Instances.hpp"
#include "Data/Traversable/WithIndex.hpp"
#include "WithIndex.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace instances_test_cpp {

using namespace qz::WithIndex;
using qz::Int;
using qz::Unit;
using qz::Data::Vector::Vector;
namespace HM = qz::Data::HashMap::Internal;

// Collects the (index, element) pairs of t through the indexed maps, folds and traversal, checks
// that they agree, and returns the list from ifoldMap for the caller to compare with what it
// expects. The checks are not fatal, so a list comes back even when they disagree. Elements must
// be copyable and comparable.
template <class T>
auto pairsAllWays(const T& t) {
    using I = IndexOf<qz::TagOf<T>>;
    using E = qz::ElemOf<T>;
    using P = std::pair<I, E>;
    std::vector<P> a, c, d, e;
    // Returns each element unchanged, so folding the mapped container must give back the very
    // pairs noted here; that shows imap keeps both the indices and the order.
    auto mapped = imap([&](const I& i, const E& x) {
        a.push_back({i, x});
        return x;
    }, t);
    EXPECT_EQ(ifoldMap<std::vector<P>>([](const I& i, const E& x) { return std::vector<P>{{i, x}}; }, mapped), a);
    auto b = ifoldMap<std::vector<P>>([](const I& i, const E& x) { return std::vector<P>{{i, x}}; }, t);
    c = ifoldr([](const I& i, const E& x, std::vector<P> acc) {
        acc.insert(acc.begin(), P{i, x});
        return acc;
    }, std::vector<P>{}, t);
    (void)itraverse<qz::MaybeM>([&](const I& i, const E& x) {
        d.push_back({i, x});
        return std::optional<E>(x);
    }, t);
    e = ifoldl_([](const I& i, std::vector<P> acc, const E& x) {
        acc.push_back({i, x});
        return acc;
    }, std::vector<P>{}, t);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, c);
    EXPECT_EQ(c, d);
    EXPECT_EQ(d, e);
    // The defaults over itraverse agree with the instance's own methods.
    auto viaTraverse = ifoldMapDefault<qz::TagOf<T>, std::vector<P>>([](const I& i, const E& x) { return std::vector<P>{{i, x}}; }, t);
    EXPECT_EQ(viaTraverse, b);
    return b;
}

TEST(Instances, Vectors) {
    auto v = Vector<std::string>::fromList({"a", "b", "c", "d", "e", "f", "g"});
    using P = std::pair<Int, std::string>;
    EXPECT_EQ(pairsAllWays(v).size(), 7u);
    // A slice numbers from its own first element.
    EXPECT_EQ(pairsAllWays(v.slice(5, 2)), (std::vector<P>{{0, "f"}, {1, "g"}}));
    EXPECT_EQ(pairsAllWays(Vector<std::string>::fromList({})), (std::vector<P>{}));
    auto w = imap([](Int i, const std::string& x) { return x + std::to_string(i); }, v.slice(5, 2));
    // The element is g followed by its index in the slice, 1, not its place 6 in the whole vector.
    EXPECT_EQ(w[1], "g1");
    // Only index 3, the d, gives nullopt, yet that one empties the whole result.
    auto none = itraverse([](Int i, const std::string& x) { return i == 3 ? std::nullopt : std::optional<std::string>(x); }, v);
    EXPECT_FALSE(none);
    auto vd = imapDefault<qz::Data::Vector::VectorF>([](Int i, const std::string& x) { return x + std::to_string(i); }, v.slice(5, 2));
    EXPECT_EQ(vd[1], w[1]);
}

TEST(Instances, HashMaps) {
    std::vector<std::pair<Int, std::string>> kvs;
    // The keys are distinct multiples of 7919, from 0 to 1575881, so none replaces another and the
    // map must hold all 200.
    for (Int k = 0; k < 200; ++k) kvs.emplace_back(k * 7919, std::to_string(k));
    auto m = HM::fromList(kvs);
    auto seen = pairsAllWays(m);
    ASSERT_EQ(seen.size(), kvs.size());
    // The node order is kolvar's own.
    EXPECT_EQ(seen, HM::toList(m).toVector());
    auto one = HM::fromList(std::vector<std::pair<Int, std::string>>{{3, "x"}});
    EXPECT_EQ(ifoldMap<std::string>([](Int k, const std::string& v) { return std::to_string(k) + v; }, one), "3x");
    EXPECT_EQ(ifoldMap<std::string>([](Int, const std::string& v) { return v; }, HM::HashMap<Int, std::string>()), "");
    // The result has another element type than the map: key 3 plus the length 1 of x gives the Int
    // 4, still under key 3.
    auto doubled = imap([](Int k, const std::string& v) { return k + static_cast<Int>(v.size()); }, one);
    EXPECT_EQ(HM::toList(doubled).toVector(), (std::vector<std::pair<Int, Int>>{{3, 4}}));
}

TEST(Instances, TaggedAndSolo) {
    qz::Data::Tagged::Tagged<int, std::string> t{"v"};
    // There is one value and nothing to number, so the index is Unit; the int is only a type
    // argument and plays no part in the pairs.
    EXPECT_EQ(pairsAllWays(t), (std::vector<std::pair<Unit, std::string>>{{Unit{}, "v"}}));
    qz::Data::Tuple::Solo<std::string> s{"w"};
    EXPECT_EQ(pairsAllWays(s), (std::vector<std::pair<Unit, std::string>>{{Unit{}, "w"}}));
    EXPECT_EQ(imap([](Unit, const std::string& x) { return x + "!"; }, s).getSolo, "w!");
}

} // namespace instances_test_cpp
