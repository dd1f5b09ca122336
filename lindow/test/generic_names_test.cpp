#include "Data/Functor/Classes/Generic/Internal.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace generic_names_test_cpp {

namespace {
// Names outside ASCII, stored as UTF-8 in the descriptions:
//   data Capo = Ĉapo Int
//   data Arrow = Arrow {(→) :: Int, ñame :: Int}
//   data Op = Int :→ Int (infix 6) | Int `Fö` Int (infix 9)
struct Capo { qz::Int v; };
struct Arrow { qz::Int a, b; };
struct Op { bool arrow; qz::Int l, r; };
// data Chain = End | Link Int Chain: a value as deep as its length.
struct Chain {
    std::shared_ptr<const Chain> next;
    qz::Int v = 0;
};
using ChainW = qz::Data::Functor::Classes::Generic::Internal::FunctorClassesDefault<Chain>;
} // namespace

} // namespace generic_names_test_cpp

namespace qz {
template <>
struct GenericInstance<generic_names_test_cpp::Capo> {
    using Rep = std::tuple<Int>;
    static Rep from(const generic_names_test_cpp::Capo& c) { return {c.v}; }
    static generic_names_test_cpp::Capo to(Rep r) { return {std::get<0>(r)}; }
    static constexpr ConstructorInfo constructors[] = {{"\xC4\x88" "apo", {}}};
};
template <>
struct GenericInstance<generic_names_test_cpp::Arrow> {
    using Rep = std::tuple<Int, Int>;
    static Rep from(const generic_names_test_cpp::Arrow& x) { return {x.a, x.b}; }
    static generic_names_test_cpp::Arrow to(Rep r) { return {std::get<0>(r), std::get<1>(r)}; }
    static constexpr FieldInfo fields[] = {{"\xE2\x86\x92"}, {"\xC3\xB1" "ame"}};
    static constexpr ConstructorInfo constructors[] = {{"Arrow", fields, {}, true}};
};
template <>
struct GenericInstance<generic_names_test_cpp::Op> {
    using Rep = std::variant<std::tuple<Int, Int>, std::tuple<Int, Int>>;
    static Rep from(const generic_names_test_cpp::Op& x) {
        if (x.arrow) return Rep(std::in_place_index<0>, x.l, x.r);
        return Rep(std::in_place_index<1>, x.l, x.r);
    }
    static generic_names_test_cpp::Op to(Rep r) {
        if (r.index() == 0) return {true, std::get<0>(std::get<0>(r)), std::get<1>(std::get<0>(r))};
        return {false, std::get<0>(std::get<1>(r)), std::get<1>(std::get<1>(r))};
    }
    static constexpr ConstructorInfo constructors[] = {{":\xE2\x86\x92", {}, {true, 6}}, {"F\xC3\xB6", {}, {true, 9}}};
};
template <>
struct GenericInstance<generic_names_test_cpp::Chain> {
    using Rep = std::variant<std::tuple<>, std::tuple<Int, generic_names_test_cpp::ChainW>>;
    static Rep from(const generic_names_test_cpp::Chain& c) {
        if (!c.next) return Rep(std::in_place_index<0>);
        return Rep(std::in_place_index<1>, c.v, generic_names_test_cpp::ChainW{*c.next});
    }
    static constexpr ConstructorInfo constructors[] = {{"End", {}}, {"Link", {}}};
};
} // namespace qz

namespace generic_names_test_cpp {

using namespace qz;
namespace G = qz::Data::Functor::Classes::Generic::Internal;

template <class T>
std::string shown(const T& x) {
    String out;
    G::showsPrecDefault(0, x, out);
    return toUtf8(out);
}
template <class T>
std::vector<T> readWhole(std::string_view utf8) {
    String in = fromUtf8(utf8);
    std::vector<T> out;
    for (auto& [x, rest] : G::readsPrecDefault<T>(0, in))
        if (rest.empty()) out.push_back(x);
    return out;
}

// Names are characters, not bytes: they render as written and read back, and an operator
// outside ASCII is an operator (in parentheses as a field, bare between operands).
TEST(GenericNames, NonAsciiNamesRenderAndReadBack) {
    EXPECT_EQ(shown(Capo{5}), "\xC4\x88" "apo 5");
    EXPECT_EQ(shown(Arrow{1, -2}), "Arrow {(\xE2\x86\x92) = 1, \xC3\xB1" "ame = -2}");
    EXPECT_EQ(shown(Op{true, 1, 2}), "1 :\xE2\x86\x92 2");
    EXPECT_EQ(shown(Op{false, 1, 2}), "1 `F\xC3\xB6` 2");

    auto capo = readWhole<Capo>("\xC4\x88" "apo 5");
    ASSERT_EQ(capo.size(), 1u);
    EXPECT_EQ(capo[0].v, 5);
    auto arrow = readWhole<Arrow>("Arrow {(\xE2\x86\x92) = 1, \xC3\xB1" "ame = -2}");
    ASSERT_EQ(arrow.size(), 1u);
    EXPECT_EQ(arrow[0].a, 1);
    EXPECT_EQ(arrow[0].b, -2);
    // The operator field must be in parentheses.
    EXPECT_TRUE(readWhole<Arrow>("Arrow {\xE2\x86\x92 = 1, \xC3\xB1" "ame = -2}").empty());
    auto arrowOp = readWhole<Op>("1 :\xE2\x86\x92 2");
    ASSERT_EQ(arrowOp.size(), 1u);
    EXPECT_TRUE(arrowOp[0].arrow);
    auto named = readWhole<Op>("3 `F\xC3\xB6` 4");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_FALSE(named[0].arrow);
    EXPECT_EQ(named[0].r, 4);

    EXPECT_TRUE(G::isSymVar(U"\u2192"));
    EXPECT_FALSE(G::isSymVar(U"\u00F1ame"));
}

// Rendering a value nested far deeper than the thread's stack would hold one frame per level.
TEST(GenericNames, DeeplyNestedValueRenders) {
    constexpr int depth = 100000;
    std::vector<std::shared_ptr<Chain>> keep; // destroyed one by one, outermost first
    keep.reserve(depth + 1);
    keep.push_back(std::make_shared<Chain>());
    for (int i = 0; i < depth; ++i) keep.push_back(std::make_shared<Chain>(Chain{keep.back(), i % 10}));
    String out;
    G::showsPrecDefault(0, *keep.back(), out);
    std::string text = toUtf8(out);
    EXPECT_EQ(text.substr(0, 24), "Link 9 (Link 8 (Link 7 (");
    ASSERT_EQ(text.size(), std::size_t(depth) * 9 + 1);
    EXPECT_EQ(text.substr(text.size() - (depth - 1) - 10), "Link 0 End" + std::string(depth - 1, ')'));
    while (!keep.empty()) keep.pop_back();
}

} // namespace generic_names_test_cpp
