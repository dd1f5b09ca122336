// The document's class tables, reached with the document module's header alone: generic code
// takes them, and they do what the document's own operations do.
#include "Shape.hpp"

#include "Data/Functor/Const.hpp"
#include "Data/Functor/Identity.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace class_tables_test_cpp {

using namespace folvane_test;
namespace S = qz::Data::String_;

template <class... T>
constexpr bool allPretty = (Pretty<T> && ...);

// Every type the library gives a Pretty table, and the document's own tables.
static_assert(allPretty<bool, Char, Int, std::int8_t, std::int16_t, std::int32_t, std::int64_t, qz::Word, std::uint8_t,
                        std::uint16_t, std::uint32_t, std::uint64_t, qz::Orvik::Num::Integer::Integer,
                        qz::Orvik::Num::Natural::Natural, float, double, Unit, StrictText, qz::Data::Text::Lazy::Text,
                        qz::Data::Void::Void, std::optional<Int>, std::vector<Int>, qz::NonEmpty<Int>,
                        qz::Data::Functor::Identity::Identity<Int>, qz::Data::Functor::Const::Const<Int, bool>,
                        std::pair<Int, bool>, std::tuple<Int, bool, Char>>);
// The type without values is the runtime's own, reached through the document module's header.
static_assert(Pretty<qz::Data::Void::Void> && Pretty<std::vector<qz::Data::Void::Void>>);
static_assert(std::is_same_v<decltype(pretty<Unit>(std::declval<const qz::Data::Void::Void&>())), Dc>);
static_assert(qz::Semigroup<Dc> && qz::Monoid<Dc> && S::IsString<Dc> && qz::Show<Dc> && qz::Generic<Dc>);
static_assert(qz::Functor<DocF> && std::is_same_v<qz::TagOf<Doc<int>>, DocF>);

// String literals convert as text does: cut at line feeds only, joined with `line`.
TEST(DocIsString, ConvertsAsText) {
    struct Case {
        std::u32string in;
        std::string shape;
    } cases[] = {
        {U"", "Empty"},
        {U"\u00E9", "Char '\u00E9'"},
        {U"\u00E9x", "Text 2 \"\u00E9x\""},
        {U"\n", "Cat(Empty, Cat(FlatAlt(Line, Char ' '), Empty))"},
        {U"a\n\nb", "Cat(Char 'a', Cat(FlatAlt(Line, Char ' '), Cat(Empty, Cat(FlatAlt(Line, Char ' '), Char 'b'))))"},
        {U"a\r\nb", "Cat(Text 2 \"a\r\", Cat(FlatAlt(Line, Char ' '), Char 'b'))"},
        {U"a\u0085b\u2029\f\v", "Text 6 \"a\u0085b\u2029\f\v\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.in));
        EXPECT_EQ(shape(S::fromString<Dc>(c.in)), c.shape);
        EXPECT_EQ(shape(S::fromString<Doc<int>>(c.in)), c.shape);
    }
    // The empty string is the shared empty document.
    EXPECT_TRUE(S::fromString<Dc>(U"").same(emptyDoc<Unit>()));
    // The joins are `line`, so a flat layout shows each line feed as a space.
    EXPECT_EQ(render(group(S::fromString<Dc>(U"a\nb"))), "a b");
    EXPECT_EQ(render(S::fromString<Dc>(U"a\nb")), "a\nb");
}

// Mapping over the annotation through the Functor table: nested annotations stay nested in
// order, and <$ gives every annotation the one value.
TEST(DocFunctorTable, MapsAnnotationsOnly) {
    using DI = Doc<int>;
    DI d = D<int>::Nest(2, D<int>::Cat(annotate(1, annotate(2, D<int>::Text(2, StrictText(std::string_view("ab"))))),
                                     D<int>::FlatAlt(D<int>::Line(), annotate(3, D<int>::Empty()))));
    EXPECT_EQ(shape(qz::fmap([](int a) { return Int{a} * 10; }, d)),
              "Nest 2 (Cat(Annotated 10 (Annotated 20 (Text 2 \"ab\")), FlatAlt(Line, Annotated 30 (Empty))))");
    EXPECT_EQ(shape(qz::replace(Unit{}, d)),
              "Nest 2 (Cat(Annotated () (Annotated () (Text 2 \"ab\")), FlatAlt(Line, Annotated () (Empty))))");
    // What generic code gets is the document's own rewrite.
    EXPECT_EQ(shape(qz::fmap([](int a) { return a * 2; }, d)), shape(reAnnotate<int>([](int a) { return a * 2; }, d)));
}

// Each new annotation is computed once, when first read: never for the text alone, and in
// stream order (the outer one first) when the laid-out stream's annotations are read.
TEST(DocFunctorTable, OuterAnnotationFirst) {
    using DI = Doc<int>;
    std::vector<int> seen;
    DI d = annotate(1, D<int>::Cat(annotate(2, D<int>::Char('a')), annotate(3, annotate(4, D<int>::Char('b')))));
    DI m = qz::fmap([&seen](int a) { seen.push_back(a); return a; }, d);
    EXPECT_EQ(render(m), "ab");
    EXPECT_TRUE(seen.empty());
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(toList(layoutPretty(defaultLayoutOptions(), m)), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
}

// concatWith reads any container through its Foldable table: an empty one gives Empty and one
// element gives that element, without calling the operation; otherwise the right fold.
TEST(DocFolds, ConcatWithOverFoldableContainers) {
    int calls = 0;
    auto f = [&calls](const Dc& x, const Dc& y) {
        ++calls;
        return spaced(x, y);
    };
    Dc q = ch('q');
    EXPECT_TRUE(concatWith<Unit>(f, std::optional<Dc>()).same(emptyDoc<Unit>()));
    EXPECT_TRUE(concatWith<Unit>(f, std::optional<Dc>(q)).same(q));
    EXPECT_TRUE(concatWith<Unit>(f, qz::List<Dc>()).same(emptyDoc<Unit>()));
    EXPECT_EQ(calls, 0);
    const std::string abc = "Cat(Char 'a', Cat(Char ' ', Cat(Char 'b', Cat(Char ' ', Char 'c'))))";
    EXPECT_EQ(shape(concatWith<Unit>(f, qz::NonEmpty<Dc>{ch('a'), {ch('b'), ch('c')}})), abc);
    // A lazy list's rest reaches f unbuilt, inside a Nest 0 node (see combinators_test.cpp).
    EXPECT_EQ(shape(concatWith<Unit>(f, qz::List<Dc>::fromVector({ch('a'), ch('b'), ch('c')}))),
              "Cat(Char 'a', Cat(Char ' ', Nest 0 (Cat(Char 'b', Cat(Char ' ', Nest 0 (Char 'c'))))))");
    EXPECT_EQ(shape(concatWith<Unit>(f, std::vector<Dc>{ch('a'), ch('b'), ch('c')})), abc);
    EXPECT_EQ(calls, 6);
}

// The rendering of a document is its layout under the default options.
TEST(DocShowTable, RendersTheDefaultLayout) {
    Dc d = S::fromString<Dc>(U"a\nb");
    EXPECT_EQ(utf8(qz::show(d)), "a\nb");
    EXPECT_EQ(utf8(qz::show(group(d))), "a b");
    EXPECT_EQ(utf8(qz::show(qz::mconcat(std::vector<Dc>{ch('x'), S::fromString<Dc>(U"yz")}))), "xyz");
}

} // namespace class_tables_test_cpp
