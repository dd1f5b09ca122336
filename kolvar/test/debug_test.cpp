// The invariant checker: the first violation in depth-first pre-order, with its path, and the
// rendered text of its results.
#include "fixtures.hpp"

namespace debug_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
using namespace qz::Data::HashMap::Internal::Debug;
using kt::CKey;
namespace Arr = qz::Data::HashMap::Internal::Array;
using M = HashMap<CKey, Int>;
using P = L<CKey, Int>;
using V = Validity<CKey>;

namespace {
// A leaf holding key id with the key's own hash kh, stored under hash h.
M leaf(Int id, Word h, Word kh) { return M::Leaf(h, P{CKey{id, kh}, 0}); }
// The common case: the key's own hash and the stored hash agree, so a violation can come only from
// where the leaf sits.
M leaf(Int id, Word h) { return leaf(id, h, h); }
// The bitmap is taken as given and not derived from the children, which lets the cases below build
// broken nodes.
M bi(Bitmap b, std::vector<M> kids) { return M::BitmapIndexed(b, Arr::fromList(static_cast<Int>(kids.size()), kids)); }
// The stored hash h is separate from the hash inside each key, so a key with another hash can be
// planted among the pairs.
M coll(Word h, std::vector<P> ps) { return M::Collision(h, Arr::fromList(static_cast<Int>(ps.size()), ps)); }
// p holds the hash bits fixed on the way down and n says how many there are, five per level.
V invalid(Error<CKey> e, Word p, Int n) { return Invalid<CKey>{std::move(e), SubHashPath{p, n}}; }
// Narrows character by character, which is enough because the rendered texts are plain ASCII.
std::string text(const V& x) {
    String s = show(x);
    return std::string(s.begin(), s.end());
}
} // namespace

TEST(Valid, BuiltMapsAreValid) {
    EXPECT_EQ(valid(M()), V(Valid{}));
    EXPECT_EQ(valid(leaf(1, 77)), V(Valid{}));
    // Bitmap 0x6 has slots 1 and 2. The low five bits of 0x21 are 1 and those of 0x22 are 2, so
    // each leaf sits in its own slot.
    EXPECT_EQ(valid(bi(0x6, {leaf(1, 0x21), leaf(2, 0x22)})), V(Valid{}));
    // Both hashes have 1 in their low five bits, hence the outer bitmap 0x2. The next five bits
    // are 1 for 0x21 and 2 for 0x41, hence the inner 0x6. A lone child is allowed here because it
    // is an inner node.
    EXPECT_EQ(valid(bi(0x2, {bi(0x6, {leaf(1, 0x21), leaf(2, 0x41)})})), V(Valid{}));
}

TEST(Valid, EachViolationWithItsPath) {
    Arr::MArray<M> kids32(32);
    // Leaf i has hash i and so belongs in slot i. Nothing is wrong with the children, and the
    // 32-child case can fail on the node's size alone.
    for (Int i = 0; i < 32; ++i) kids32.set(i, leaf(i, static_cast<Word>(i)));
    Array::Array<M> k32 = kids32.freeze();

    struct Case {
        const char* what;
        M map;
        V expect;
    };
    // Paths name the slot, not the array position: under bitmap 0x5 the second child is in slot 2,
    // hence path 2 with 5 bits. Cases with two faults fix the order of the checks: placement comes
    // before the key's hash and before the collision size, and a wrong key hash comes before a
    // duplicate key.
    const Case cases[] = {
        {"a lone Leaf child", bi(0x1, {leaf(1, 0)}), invalid(INV5_BitmapIndexed_invalid_single_subtree{}, 0, 0)},
        {"a lone Collision child", bi(0x1, {coll(0, {{CKey{1, 0}, 0}, {CKey{2, 0}, 0}})}),
         invalid(INV5_BitmapIndexed_invalid_single_subtree{}, 0, 0)},
        {"an Empty child", bi(0x5, {leaf(1, 0), M()}), invalid(INV1_internal_Empty{}, 2, 5)},
        {"bit 40", bi((Bitmap(1) << 40) | 0x1 | 0x2, {leaf(1, 0), leaf(2, 1), leaf(3, 2)}),
         invalid(INV2_Bitmap_unexpected_1_bits{(Bitmap(1) << 40) | 0x3}, 0, 0)},
        {"32 children", M::BitmapIndexed(fullBitmap, k32), invalid(INV3_bad_BitmapIndexed_size{32}, 0, 0)},
        {"no child", bi(0, {}), invalid(INV3_bad_BitmapIndexed_size{0}, 0, 0)},
        {"misplaced leaf", bi(0x6, {leaf(1, 0x22), leaf(2, 0x21)}), invalid(INV6_misplaced_hash{0x22}, 1, 5)},
        {"misplaced before its key is hashed", bi(0x6, {leaf(1, 0x22, 0x99), leaf(2, 0x21)}),
         invalid(INV6_misplaced_hash{0x22}, 1, 5)},
        {"key hashes elsewhere", bi(0x6, {leaf(1, 0x21, 0x41), leaf(2, 0x22)}),
         invalid(INV7_key_hash_mismatch<CKey>{CKey{1, 0x41}, 0x21}, 1, 5)},
        {"collision of one", coll(5, {{CKey{1, 5}, 0}}), invalid(INV9_Collision_size{1}, 0, 0)},
        {"collision of one, misplaced first", bi(0x3, {leaf(1, 0), coll(0x22, {{CKey{1, 0x22}, 0}})}),
         invalid(INV6_misplaced_hash{0x22}, 1, 5)},
        {"duplicate key", coll(5, {{CKey{1, 5}, 0}, {CKey{2, 5}, 0}, {CKey{1, 5}, 1}}),
         invalid(INV10_Collision_duplicate_key<CKey>{CKey{1, 5}, 5}, 0, 0)},
        {"a wrong hash beats a duplicate", coll(5, {{CKey{1, 5}, 0}, {CKey{1, 5}, 1}, {CKey{3, 6}, 0}}),
         invalid(INV7_key_hash_mismatch<CKey>{CKey{3, 6}, 5}, 0, 0)},
        {"the lower slice is reported", bi(0x3, {bi(0x1, {leaf(1, 0)}), bi(0x1, {leaf(2, 1)})}),
         invalid(INV5_BitmapIndexed_invalid_single_subtree{}, 0, 5)},
    };
    for (const Case& c : cases) EXPECT_EQ(valid(c.map), c.expect) << c.what << ": " << text(valid(c.map));
    // The same two leaves in the right order, under keys of those hashes: valid.
    EXPECT_EQ(valid(bi(0x6, {leaf(2, 0x21), leaf(1, 0x22)})), V(Valid{}));
    // Paths go down the levels: a misplaced leaf two levels down.
    M deep = bi(0x2, {bi(0x6, {leaf(1, 0x21), leaf(2, 0x45)})});
    // Slot 1 and then slot 2 give the path 1 + 2 * 32 = 0x41 over 10 bits. The hash 0x45 has the
    // right second slice, 2, but its lowest slice is 5 and not 1.
    EXPECT_EQ(valid(deep), invalid(INV6_misplaced_hash{0x45}, 0x41, 10));
    // Below a Full node, child i has the path i.
    Arr::MArray<M> fk(32);
    // Leaf 9 gets 10 both as stored hash and as key hash, so the error is a misplaced hash and not
    // a key mismatch.
    for (Int i = 0; i < 32; ++i) fk.set(i, leaf(i, i == 9 ? 10 : static_cast<Word>(i)));
    EXPECT_EQ(valid(M::Full(fk.freeze())), invalid(INV6_misplaced_hash{10}, 9, 5));
}

// A chain of one-child nodes far deeper than any hash: checked and dropped without one nested
// call per level.
TEST(Valid, AChainDeeperThanAnyHash) {
    M m = bi(0x3, {leaf(1, 0), leaf(2, 1)});
    // The length matters: a million levels of five bits make 5,000,000 bits, exactly 78,125 times
    // 64, so the shift is back at 0 and slot 1 matches hash 1 again.
    for (int i = 0; i < 1000000; ++i) m = bi(0x1, {m});
    // Deeper than 64 bits the path wraps around as the hash's bits do: both leaves fit again.
    EXPECT_EQ(valid(m), V(Valid{})) << text(valid(m));
}

TEST(Valid, RenderedText) {
    // INV5 has no fields, so it stands without parentheses, while the path, a record, has them.
    EXPECT_EQ(text(valid(bi(0x1, {leaf(1, 0)}))),
              "Invalid INV5_BitmapIndexed_invalid_single_subtree (SubHashPath {partialHash = 0, lengthInBits = 0})");
    EXPECT_EQ(text(V(Valid{})), "Valid");
    struct Case {
        V value;
        const char* expect;
    };
    // These values are built by hand, so they can hold numbers chosen for the rendering. A
    // negative number is put in parentheses as a constructor argument, as in (-1), but not as a
    // record field, as in lengthInBits = -5.
    const Case cases[] = {
        {invalid(INV1_internal_Empty{}, 2, 5), "Invalid INV1_internal_Empty (SubHashPath {partialHash = 2, lengthInBits = 5})"},
        {invalid(INV2_Bitmap_unexpected_1_bits{0xffffffffffffffffULL}, 0, 0),
         "Invalid (INV2_Bitmap_unexpected_1_bits 18446744073709551615) (SubHashPath {partialHash = 0, lengthInBits = 0})"},
        {invalid(INV3_bad_BitmapIndexed_size{-1}, 0, 0),
         "Invalid (INV3_bad_BitmapIndexed_size (-1)) (SubHashPath {partialHash = 0, lengthInBits = 0})"},
        {invalid(INV4_bitmap_array_size_mismatch{7, 2}, 0, 0),
         "Invalid (INV4_bitmap_array_size_mismatch 7 2) (SubHashPath {partialHash = 0, lengthInBits = 0})"},
        {invalid(INV7_key_hash_mismatch<CKey>{CKey{3, 0}, 9}, 1, 5),
         "Invalid (INV7_key_hash_mismatch (K 3) 9) (SubHashPath {partialHash = 1, lengthInBits = 5})"},
        {invalid(INV8_bad_Full_size{31}, 0, -5),
         "Invalid (INV8_bad_Full_size 31) (SubHashPath {partialHash = 0, lengthInBits = -5})"},
        {invalid(INV10_Collision_duplicate_key<CKey>{CKey{-2, 0}, 5}, 0, 65),
         "Invalid (INV10_Collision_duplicate_key (K (-2)) 5) (SubHashPath {partialHash = 0, lengthInBits = 65})"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.value), c.expect);
    String at11;
    // Precedence 11 is that of a function argument, so the whole value gains an outer pair of
    // parentheses.
    showsPrec(11, V(invalid(INV9_Collision_size{1}, 0, 0)), at11);
    EXPECT_EQ(at11, U"(Invalid (INV9_Collision_size 1) (SubHashPath {partialHash = 0, lengthInBits = 0}))");
    String lst;
    // List elements are separated by a comma with no space.
    showList(std::vector<V>{Valid{}, Valid{}}, lst);
    EXPECT_EQ(lst, U"[Valid,Valid]");
}

TEST(Valid, CombiningResults) {
    // The two violations differ in kind and in path, so a mixed-up result cannot compare equal by
    // chance.
    V bad = invalid(INV9_Collision_size{1}, 0, 0);
    V bad2 = invalid(INV1_internal_Empty{}, 1, 5);
    V ok = Valid{};
    EXPECT_EQ(append(bad, ok), bad);
    EXPECT_EQ(append(ok, bad2), bad2);
    EXPECT_EQ(append(bad, bad2), bad);
    // The template argument is the key type, whereas the class-table form qz::mempty takes the
    // whole Validity type.
    EXPECT_EQ(Debug::mempty<CKey>(), ok);
    EXPECT_EQ(Debug::mconcat(std::vector<V>{}), ok);
    // The first violation from the left is kept even though another follows it.
    EXPECT_EQ(Debug::mconcat(std::vector<V>{ok, bad2, bad}), bad2);
    EXPECT_EQ(Debug::sconcat(qz::NonEmpty<V>{ok, {ok, bad, bad2}}), bad);
    EXPECT_EQ(Debug::sconcat(qz::NonEmpty<V>{ok, {}}), ok);
    // Repeating a violation yields that same violation, not a list of three.
    EXPECT_EQ(Debug::stimes(3, bad), bad);
    try {
        (void)Debug::stimes(0, ok);
        FAIL();
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "stimes: positive multiplier expected");
    }
    // The order checks above mean something only if the two violations really compare unequal.
    EXPECT_NE(bad, bad2);
    EXPECT_EQ(SubHashPath({1, 5}), SubHashPath({1, 5}));
}

}  // namespace debug_test_cpp
