// Lists, optional and alternative values, tuples, wrappers, functor compositions, ordered
// containers and trees.
#include "Data/Hashable.hpp"
#include "Data/Hashable/Lifted.hpp"
#include "test_util.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace structure_test_cpp {

using namespace qz;
using namespace qz::Data::Hashable::Class;
using hashable_test::D;
using hashable_test::W;

namespace {
using Data::Functor::Identity::Identity;
using Data::Functor::Identity::IdentityF;
using IntList = std::vector<Int>;

// An element function that is not hashWithSalt, to show which parts the lifted forms hand it.
constexpr Int tag(Int salt, Int x) { return static_cast<Int>(static_cast<Word>(salt) * 31 + static_cast<Word>(x)); }
// The function object form of tag, for passing as a template argument's value. tag is easy to
// follow by hand, for example tag(2, 5) = 2 * 31 + 5 = 67, and it works on unsigned words so that
// large salts wrap instead of overflowing.
struct Tagger {
    Int operator()(Int salt, Int x) const { return tag(salt, x); }
};
} // namespace

TEST(Lists, ReferenceValues) {
    struct Case {
        const char* what;
        Int got, expected;
    };
    // An empty list only mixes in its count 0, so it gives 0 under salt 0. The element type and
    // the kind of list do not matter: strings agree with character vectors, and the lazy list with
    // the vector. NonEmpty differs from a list with the same elements because of its count.
    const Case cases[] = {
        {"[] :: [Int]", hash(IntList{}), W(0xefd01f60ba992926ULL)},
        {"[] :: String", hash(std::u32string()), W(0xefd01f60ba992926ULL)},
        {"[] with 0", hashWithSalt(0, IntList{}), 0},
        {"[1,2,3]", hash(IntList{1, 2, 3}), W(0x5f2e08d8a318a926ULL)},
        {"[1,2]", hash(IntList{1, 2}), W(0x6e783d220855b6a7ULL)},
        {"1 :| [2,3]", hash(NonEmpty<Int>{1, {2, 3}}), W(0xac494ae7dcfbfe17ULL)},
        {"5 :| []", hash(NonEmpty<Int>{5, {}}), W(0x664c510e1a5697c1ULL)},
        {"\"ab\"", hash(std::u32string(U"ab")), W(0x38ed3a1a9a490fe2ULL)},
        {"['a','b'] as a list", hash(std::vector<Char>{U'a', U'b'}), W(0x38ed3a1a9a490fe2ULL)},
        {"[[]]", hash(std::vector<IntList>{IntList{}}), W(0xfad11f8b7152b74bULL)},
        {"lazy [1,2,3]", hash(List<Int>::fromVector({1, 2, 3})), W(0x5f2e08d8a318a926ULL)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(Lists, CountComesLastAndLiftedFormsUseTheGivenFunction) {
    // The list rule written out: elements first, then the count.
    EXPECT_EQ(hashWithSalt(7, IntList{4, 5}), hashInt(hashInt(hashInt(7, 4), 5), 2));
    // Only the elements go through the given function. The count 2 is still mixed in by hashInt.
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 7, IntList{4, 5}), hashInt(tag(tag(7, 4), 5), 2));
    // NonEmpty's count covers the tail alone, so two elements give 1 here, against 2 for the list
    // above.
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 7, NonEmpty<Int>{4, {5}}), hashInt(tag(tag(7, 4), 5), 1));
    EXPECT_EQ(hashWithSalt1(7, IntList{4, 5}), hashWithSalt(7, IntList{4, 5}));
    // The specialised character-list table and the general rule agree.
    const std::u32string s = U"h\u00e9llo";
    // The accented letter is a single Char, so both sides hash five elements and then the count 5.
    EXPECT_EQ(hashWithSalt(D, s), hashWithSalt(D, std::vector<Char>(s.begin(), s.end())));
}

TEST(Optional, MarksAndReferenceValues) {
    using MI = std::optional<Int>;
    const Either<Int, Int> left0 = Left{Int(0)};
    const Either<Int, Int> right0 = Right{Int(0)};
    EXPECT_EQ(hash(MI{}), 0);
    // The empty optional mixes in the mark 0 and nothing more, so under D it collides with the
    // empty list.
    EXPECT_EQ(hashWithSalt(D, MI{}), W(0xefd01f60ba992926ULL));
    EXPECT_EQ(hash(MI{0}), W(0xbfa76d135217973dULL));
    EXPECT_EQ(hashWithSalt(D, MI{0}), W(0xdc56b6a16a9622d1ULL));
    EXPECT_EQ(hash(left0), 0);
    EXPECT_EQ(hash(right0), W(0xbfa76d135217973dULL));
    // The mark goes in first and the content second: 0 for Left, alternativeMark for Right.
    // Without the mark, Left 0 and Right 0 could not be told apart.
    EXPECT_EQ(hashWithSalt(9, left0), hashWithSalt(hashInt(9, 0), Int(0)));
    EXPECT_EQ(hashWithSalt(9, right0), hashWithSalt(hashInt(9, alternativeMark), Int(0)));
    EXPECT_EQ(hashInt(0, alternativeMark), W(0xbfa76d135217973dULL));
    // Lifted forms hand the content to the given function after the mark.
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 9, MI{4}), tag(hashInt(9, alternativeMark), 4));
    // There is no content, so the function is not called and only the mark remains.
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 9, MI{}), hashInt(9, 0));
    // The one-function form reaches only the last type parameter, so a Left still uses its own
    // hashWithSalt.
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 9, left0), hashWithSalt(hashInt(9, 0), Int(0)));
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 9, right0), tag(hashInt(9, alternativeMark), 0));
    // With two functions, the first one handles the Left content.
    EXPECT_EQ(liftHashWithSalt2(Tagger{}, hashWithSaltFn, 9, left0), tag(hashInt(9, 0), 0));
}

TEST(Tuples, ChainLeftToRight) {
    // A pair and a two-element tuple follow the same chain, so they are interchangeable as far as
    // hashing goes.
    EXPECT_EQ(hash(std::pair<Int, Int>{1, 2}), W(0xe177715167808770ULL));
    EXPECT_EQ(hash(std::tuple<Int, Int>{1, 2}), W(0xe177715167808770ULL));
    EXPECT_EQ(hash(std::tuple<Int, Int, Int>{1, 2, 3}), W(0xd0f1af38d4682f8cULL));
    const std::tuple<Int, Int, Int, Int, Int, Int, Int> seven{1, 2, 3, 4, 5, 6, 7};
    Int s = 11;
    // Each result is the salt for the next component. No count is added at the end, unlike for
    // lists.
    for (Int i = 1; i <= 7; ++i) s = hashInt(s, i);
    EXPECT_EQ(hashWithSalt(11, seven), s);
    const std::tuple<Int, Int, Int> t3{1, 2, 3};
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 5, t3), tag(hashInt(hashInt(5, 1), 2), 3));
    // The two functions take the last two components. Any earlier one, here the 1, keeps its own
    // hashWithSalt.
    EXPECT_EQ(liftHashWithSalt2(Tagger{}, Tagger{}, 5, t3), tag(tag(hashInt(5, 1), 2), 3));
    EXPECT_EQ(liftHashWithSalt2(Tagger{}, Tagger{}, 5, std::pair<Int, Int>{1, 2}), tag(tag(5, 1), 2));
    const std::tuple<Int, Int, Int, Int> t4{1, 2, 3, 4};
    EXPECT_EQ(hashWithSalt1(5, t4), hashWithSalt(5, t4));
}

TEST(Wrappers, HashLikeTheWrappedValue) {
    using namespace Data::Semigroup;
    using Data::Functor::Compose::Compose;
    using Data::Functor::Const::Const;
    // These wrappers pass hash straight through, so the result is the bare 5 and not a salted mix.
    EXPECT_EQ(hash(Identity<Int>{5}), 5);
    EXPECT_EQ(hash(Const<Int, Char>{5}), 5);
    EXPECT_EQ(hash(Min<Int>{5}), 5);
    EXPECT_EQ(hash(Max<Int>{5}), 5);
    EXPECT_EQ(hash(First<Int>{5}), 5);
    EXPECT_EQ(hash(Last<Int>{5}), 5);
    EXPECT_EQ(hash(WrappedMonoid<Int>{5}), 5);
    // The outer braces build the Compose, and each inner pair builds one of the two nested
    // Identity values.
    EXPECT_EQ(hash(Compose<IdentityF, IdentityF, Int>{{{5}}}), 5);
    EXPECT_EQ(hashWithSalt(D, Compose<IdentityF, IdentityF, Int>{{{5}}}), hashWithSalt(D, Int(5)));
    // Solo is the exception: its hash already mixes 5 into the default salt, as hashWithSalt(D,
    // Int(5)) does. With an explicit salt it behaves like the plain value again, as the next line
    // shows.
    EXPECT_EQ(hash(Data::Tuple::MkSolo(Int(5))), W(0x73807921BCCA8C70ULL));
    EXPECT_EQ(hashWithSalt(3, Data::Tuple::MkSolo(Int(5))), hashWithSalt(3, Int(5)));
    // Arg: the payload never enters.
    EXPECT_EQ(hash(Arg<Int, std::string>{1, "p"}), 1);
    EXPECT_EQ(hashWithSalt(D, Arg<Int, std::string>{1, "p"}), hashWithSalt(D, Arg<Int, std::string>{1, "q"}));
    // Proxy: the salt unchanged.
    for (Int s : {Int(0), D, Int(-8)}) EXPECT_EQ(hashWithSalt(s, Data::Proxy::Proxy<Int>{}), s);
    // hash of a Proxy is 0, not the default salt that hashWithSalt would hand back.
    EXPECT_EQ(hash(Data::Proxy::Proxy<Int>{}), 0);
}

TEST(Wrappers, LiftedForms) {
    using Data::Functor::Compose::Compose;
    using Data::Functor::Const::Const;
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 2, Identity<Int>{5}), tag(2, 5));
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 2, Data::Tuple::MkSolo(Int(5))), tag(2, 5));
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 2, Data::Proxy::Proxy<Int>{}), 2);
    // Const ignores the element function.
    auto other = [](Int, Int) { return Int(-1); };
    // Tagger and other give different results for any element they are called on, so equal hashes
    // show that neither was called.
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 2, Const<Int, Int>{5}), liftHashWithSalt(other, 2, Const<Int, Int>{5}));
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 2, Const<Int, Int>{5}), hashWithSalt(2, Int(5)));
    // The two-function form does reach the stored value, through the first function: tag(2, 5) is
    // 67.
    EXPECT_EQ(liftHashWithSalt2(Tagger{}, other, 2, Const<Int, Int>{5}), tag(2, 5));
    // Compose: f's lifted hash with g's lifted hash as its element function.
    using LM = Compose<ListF, MaybeF, Int>;
    // A list of two optionals, the first holding 4 and the second empty.
    const LM c{{std::optional<Int>{4}, std::nullopt}};
    EXPECT_EQ(hashWithSalt1(6, c), hashWithSalt(6, c.getCompose));
    // From the inside out: the mark of the first optional, its content through Tagger, the mark 0
    // of the empty one, then the list's count 2.
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 6, c), hashInt(hashInt(tag(hashInt(6, alternativeMark), 4), 0), 2));
}

TEST(Wrappers, FunctorProductAndSum) {
    using Data::Functor::Product::Product;
    using Data::Functor::Sum::Sum;
    using P = Product<IdentityF, IdentityF, Int>;
    using S = Sum<IdentityF, IdentityF, Int>;
    // A functor product chains its two halves with no mark, giving the same value as the pair (1,
    // 2) above.
    EXPECT_EQ(hash(P::Pair({1}, {2})), W(0xE177715167808770ULL));
    EXPECT_EQ(hash(S::InL({5})), W(0x31DBCC7CFB733171ULL));
    EXPECT_EQ(hash(S::InR({5})), W(0xEBC6EB66ED19C315ULL));
    EXPECT_EQ(hashInt(D, alternativeMark), W(0x94C899A377BBF44BULL));
    // With salt 0 the InL mark vanishes; InR still mixes.
    EXPECT_EQ(hashWithSalt(0, S::InL({5})), hashWithSalt(0, Int(5)));
    // 0xBFA76D135217973D is hashInt(0, alternativeMark), the salt that InR passes on to its
    // content.
    EXPECT_EQ(hashWithSalt(0, S::InR({5})), hashWithSalt(W(0xBFA76D135217973DULL), Int(5)));
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 3, P::Pair({1}, {2})), tag(tag(3, 1), 2));
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 3, S::InR({2})), tag(hashInt(3, alternativeMark), 2));
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 3, S::InL({2})), tag(hashInt(3, 0), 2));
}

TEST(Containers, ReferenceValues) {
    namespace M = Data::Map;
    namespace IM = Data::IntMap;
    namespace St = Data::Set;
    namespace IS = Data::IntSet;
    namespace Sq = Data::Sequence;
    namespace Tr = Data::Tree;
    // Shared by the containers below when empty: each mixes only the count 0 into the default
    // salt.
    const Int empty = W(0xefd01f60ba992926ULL);
    EXPECT_EQ(hash(M::Map<Int, Int>{}), empty);
    EXPECT_EQ(hash(St::Set<Int>{}), empty);
    EXPECT_EQ(hash(IM::IntMap<Int>{}), empty);
    EXPECT_EQ(hash(IS::IntSet{}), empty);
    EXPECT_EQ(hash(Sq::Seq<Int>{}), empty);
    EXPECT_EQ(hash(M::singleton<Int, Int>(1, 2)), W(0xe600f6893cc7892bULL));
    EXPECT_EQ(hash(IM::singleton<Int>(1, 2)), W(0xe600f6893cc7892bULL));
    // Given out of order on purpose. The entries are hashed by ascending key, so -5 comes before
    // 3, and the ordinary map in the next line must agree.
    EXPECT_EQ(hash(IM::fromList<Int>({{3, 2}, {-5, 1}})), W(0xcd284a73ec654565ULL));
    EXPECT_EQ(hash(M::fromList<Int, Int>({{3, 2}, {-5, 1}})), W(0xcd284a73ec654565ULL));
    // These containers put the count before the elements, so this differs from the plain list
    // [1,2], where the count comes last.
    const Int oneTwo = W(0xab3dd06c04be9c18ULL);
    EXPECT_EQ(hash(St::fromList<Int>({2, 1})), oneTwo);
    EXPECT_EQ(hash(Sq::fromList<Int>({1, 2})), oneTwo);
    // The repeated 2 is dropped when the set is built, so the count is 2 and not 3.
    EXPECT_EQ(hash(IS::fromList({2, 1, 2})), oneTwo);
    EXPECT_EQ(hash(IS::fromList({1, -1})), W(0x967a38c6e219c1bfULL));
    EXPECT_EQ(hash(Tr::Node<Int>(1)), W(0x6d979832135505d9ULL));
    EXPECT_EQ(hash(Tr::Node<Int>(1, {Tr::Node<Int>(2)})), W(0x978eaf7becfebd0eULL));
    EXPECT_EQ(hash(Tr::Node<Int>(1, {Tr::Node<Int>(2), Tr::Node<Int>(3)})), W(0xc58332d614efbab0ULL));
}

TEST(Containers, CountFirstKeyBeforeValue) {
    namespace M = Data::Map;
    const auto m = M::fromList<Int, Char>({{2, U'b'}, {1, U'a'}});
    // The chain is count 2, key 1, 'a', key 2, 'b': sorted by key, although 2 was listed first.
    EXPECT_EQ(hashWithSalt(4, m), hashWithSalt(hashInt(hashInt(hashInt(hashInt(4, 2), 1), 'a'), 2), Char(U'b')));
    EXPECT_EQ(liftHashWithSalt2(Tagger{}, Tagger{}, 4, M::fromList<Int, Int>({{1, 10}})), tag(tag(hashInt(4, 1), 1), 10));
    // With one function only the values go through it. Keys and count keep hashInt, while the
    // two-function form above hands over the keys as well.
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 4, M::fromList<Int, Int>({{1, 10}})), tag(hashInt(hashInt(4, 1), 1), 10));
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 4, Data::IntMap::fromList<Int>({{1, 10}})), tag(hashInt(hashInt(4, 1), 1), 10));
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 4, Data::Set::fromList<Int>({7})), tag(hashInt(4, 1), 7));
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 4, Data::Sequence::fromList<Int>({7})), tag(hashInt(4, 1), 7));
    // Trees: label, subtrees, count last.
    const auto t = Data::Tree::Node<Int>(1, {Data::Tree::Node<Int>(2)});
    // Traced from the inside out: root label 1, child label 2, the child's count 0, then the
    // root's count 1.
    EXPECT_EQ(liftHashWithSalt(Tagger{}, 4, t), hashInt(hashInt(tag(tag(4, 1), 2), 0), 1));
}

TEST(Containers, DeepTreesHashWithoutDeepRecursion) {
    namespace Tr = Data::Tree;
    Tr::Tree<Int> t = Tr::Node<Int>(0);
    const int depth = 100000;
    // Each round puts a new root over the old tree, so the labels run from 100000 at the root to 0
    // at the leaf, a chain of 100001 nodes.
    for (int i = 1; i <= depth; ++i) t = Tr::Node<Int>(i, {t});
    // A hash that called itself once per level would need about as many nested frames as there are
    // nodes, which could exhaust the stack.
    const Int h = hash(t);
    // From the root: each label mixed in on the way down, then each node's count on the way
    // back up.
    Int s = D;
    for (int i = depth; i >= 0; --i) s = hashInt(s, i);
    s = hashInt(s, 0); // the leaf's empty forest
    // One count of 1 for each of the 100000 nodes that have a single child. The counts are all
    // equal, so their order cannot show here.
    for (int i = 0; i < depth; ++i) s = hashInt(s, 1);
    EXPECT_EQ(h, s);
}

}  // namespace structure_test_cpp
