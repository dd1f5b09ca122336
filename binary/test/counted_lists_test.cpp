// The counted readers of the collection instances: each element decoded once however the input
// is cut into chunks, and counts read as given (a negative count reads elements until the
// input runs out).
#include "helpers.hpp"

#include <functional>
#include <string>

namespace counted_lists_test_cpp {
// Every decoding of a Tally counts once.
inline int tallies = 0;
struct Tally {
    qz::Word8 v;
    auto operator<=>(const Tally&) const = default;
};
} // namespace counted_lists_test_cpp

template <>
struct qz::Data::Binary::Class::BinaryInstance<counted_lists_test_cpp::Tally>
    : qz::Data::Binary::Class::BinaryDefaults<counted_lists_test_cpp::Tally> {
    static Put put(const counted_lists_test_cpp::Tally& t) { return qz::Data::Binary::Put::putWord8(t.v); }
    static Get<counted_lists_test_cpp::Tally> get() {
        namespace DG = qz::Data::Binary::Get;
        return DG::bindG(DG::getWord8(), [](qz::Word8 w) {
            ++counted_lists_test_cpp::tallies;
            return DG::pure(counted_lists_test_cpp::Tally{w});
        });
    }
};

namespace counted_lists_test_cpp {

using namespace binary_test;
using qz::Int;
using qz::Word16;
using qz::Word32;
using qz::Word8;
using Tree = qz::Data::Tree::Tree<Tally>;

template <class T>
bool same(const T& a, const T& b) {
    if constexpr (requires { qz::Data::Array::Base::elems(a); })
        return a.lowerBound() == b.lowerBound() && a.upperBound() == b.upperBound() &&
               qz::Data::Array::Base::elems(a) == qz::Data::Array::Base::elems(b);
    else
        return a == b;
}

// Decodes x's encoding whole and in pieces of the given sizes (every size up to the length when
// none are given), copied and moved: x back each time, with `calls` Tally decodings.
template <class T>
void expectEachElementOnce(const char* name, const T& x, int calls, std::vector<std::size_t> sizes = {}) {
    SCOPED_TRACE(name);
    const Bytes b = enc(x);
    if (sizes.empty())
        for (std::size_t p = 1; p <= b.size(); ++p) sizes.push_back(p);
    tallies = 0;
    Outcome<T> w = whole(C::get<T>(), b);
    ASSERT_TRUE(w.ok) << w.message;
    EXPECT_TRUE(same(*w.value, x));
    EXPECT_EQ(tallies, calls) << "whole";
    for (std::size_t piece : sizes) {
        for (bool moved : {false, true}) {
            tallies = 0;
            Outcome<T> p = pieces(C::get<T>(), b, piece, moved);
            std::string how = "piece " + std::to_string(piece) + (moved ? " moved" : "");
            ASSERT_TRUE(p.ok) << how << ": " << p.message;
            EXPECT_TRUE(same(*p.value, x)) << how;
            EXPECT_EQ(p.offset, static_cast<qz::Int64>(b.size())) << how;
            EXPECT_EQ(tallies, calls) << how;
        }
    }
}

std::vector<Tally> tallyRun(int n) {
    std::vector<Tally> xs;
    for (int j = 0; j < n; ++j) xs.push_back(Tally{static_cast<Word8>(j)});
    return xs;
}

TEST(CountedLists, EachElementIsDecodedOnce) {
    expectEachElementOnce("list", tallyRun(3), 3);
    expectEachElementOnce("list of pairs", std::vector<std::pair<Tally, Word32>>{{Tally{1}, 7}, {Tally{2}, 8}}, 2);
    expectEachElementOnce("list of lists", std::vector<std::vector<Tally>>{tallyRun(2), {}, tallyRun(1)}, 3);
    expectEachElementOnce("Seq", qz::Data::Sequence::fromList(tallyRun(3)), 3);
    expectEachElementOnce("NonEmpty", qz::NonEmpty<Tally>{Tally{9}, tallyRun(2)}, 3);
    expectEachElementOnce("Tree", Tree(Tally{1}, {Tree(Tally{2}, {Tree(Tally{4})}), Tree(Tally{3})}), 4);
    expectEachElementOnce("Map", qz::Data::Map::fromList(std::vector<std::pair<Tally, Word16>>{{Tally{1}, 10}, {Tally{2}, 20}}), 2);
    expectEachElementOnce("IntMap", qz::Data::IntMap::fromList(std::vector<std::pair<Int, Tally>>{{-1, Tally{1}}, {4, Tally{2}}}), 2);
    expectEachElementOnce("Array",
                          qz::Data::Array::Base::listArray<qz::Data::Array::Base::Array<Int, Tally>>(std::pair<Int, Int>{0, 2}, tallyRun(3)),
                          3);
    // A first chunk that ends inside a long list.
    expectEachElementOnce("long list", tallyRun(1000), 1000, {7, 100, 999, 1007, 4096});
    expectEachElementOnce("long tree", Tree(Tally{0}, std::vector<Tree>(300, Tree(Tally{1}))), 301, {7, 100, 2000, 4096});
}

// ---- negative counts --------------------------------------------------------------------------

struct NegativeCase {
    const char* name;
    G::Get<Boxed> g;
    Bytes input;
    qz::Int64 offset;
};

TEST(CountedLists, ANegativeCountReadsUntilTheInputRunsOut) {
    using Pair = std::pair<Word8, Word32>;
    using U = qz::Data::Array::Base::UArray<Int, Word8>;
    const NegativeCase cases[] = {
        {"list of bytes", boxed(C::get<std::vector<Word8>>()), cat({count(-1), {1, 2, 3}}), 11},
        // The second pair's word is cut short: the failure is where that read began.
        {"list of pairs", boxed(C::get<std::vector<Pair>>()), cat({count(-1), {1, 0, 0, 0, 1}, {2, 0, 0}}), 14},
        {"list of user elements", boxed(C::get<std::vector<Tally>>()), cat({count(-2), {1, 2}}), 10},
        {"inner list", boxed(C::get<std::vector<std::vector<Word8>>>()), cat({count(1), count(-5), {1}}), 17},
        {"Seq", boxed(C::get<qz::Data::Sequence::Seq<Word8>>()), cat({count(-2), {1}}), 9},
        {"NonEmpty", boxed(C::get<qz::NonEmpty<Word8>>()), cat({count(-1), {1, 2}}), 10},
        // The root's children never end: after its one leaf child the next header is missing.
        {"Tree", boxed(C::get<qz::Data::Tree::Tree<Word8>>()), cat({{1}, count(-1), {2}, count(0)}), 18},
        {"UArray", boxed(C::get<U>()), cat({count(0), count(2), count(-1), {1, 2, 3, 4, 5}}), 29},
        {"Map", boxed(C::get<qz::Data::Map::Map<Word8, Word8>>()), cat({count(-1), {1, 10, 2}}), 11},
        {"IntSet", boxed(C::get<qz::Data::IntSet::IntSet>()), cat({count(-1), count(5)}), 16},
        {"String", boxed(C::get<std::u32string>()), cat({count(-1), {0x61, 0x62}}), 10},
        {"Version branch", boxed(C::get<qz::Data::Version::Version>()), cat({count(-1), count(7), {1, 2, 3}}), 16},
        {"Version tags", boxed(C::get<qz::Data::Version::Version>()), cat({count(0), count(-1), count(1), {0x41}}), 25},
        {"Integer magnitude", boxed(C::get<C::Integer>()), cat({{1, 1}, count(-1), {1, 2, 3}}), 13},
        {"Natural magnitude", boxed(C::get<C::Natural>()), cat({{1}, count(-1), {1, 2}}), 11},
        {"byte list", boxed(C::getByteList(-1)), {1, 2, 3}, 3},
        {"Alt of a list", boxed(C::get<qz::Data::Monoid::Alt<qz::ListF, Word8>>()), count(-3), 8},
    };
    for (const NegativeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome<Boxed> o = decodeBoxedAllWays(c.g, c.input, {1, 3, 4096});
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, "not enough bytes");
        EXPECT_EQ(o.offset, c.offset);
        // More input is read as more elements: the decoder waits for it.
        for (bool moved : {false, true}) {
            G::Decoder<Boxed> d = G::runGetIncremental(c.g);
            d = moved ? G::pushChunk(std::move(d), bs(c.input)) : G::pushChunk(d, bs(c.input));
            EXPECT_TRUE(d.isPartial());
        }
    }
}

// Elements that occupy no input would never end under a negative count: refused.
TEST(CountedLists, ANegativeCountOfElementsOfNoInputIsRefused) {
    expectFail<std::vector<qz::Unit>>(count(-1), 8, "negative count: -1");
    expectFail<std::vector<std::vector<qz::Unit>>>(cat({count(2), count(0), count(-4)}), 24, "negative count: -4");
    auto g = G::thenG(G::getWord8(), C::getMany<qz::Bool>(-2, G::isEmpty()));
    auto o = decodeAllWays(g, {9, 1, 2});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.offset, 1);
    EXPECT_EQ(o.message, "negative count: -2");
}

// ---- sets of Int --------------------------------------------------------------------------------

TEST(CountedLists, IntSetTakesRepeatedElements) {
    using S = qz::Data::IntSet::IntSet;
    auto o = decodeAs<S>(cat({count(3), count(5), count(5), count(7)}));
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_TRUE(*o.value == qz::Data::IntSet::fromList({5, 7}));
    EXPECT_EQ(o.offset, 32);
    // Elements out of order would make a set that answers lookups wrongly: refused.
    expectFail<S>(cat({count(2), count(9), count(-9)}), 24, "keys not in ascending order");
}

} // namespace counted_lists_test_cpp
