/*
 * Checks showing, comparing and reading of values through descriptions given as specializations in
 * namespace qz. There, from turns a value into a tuple, or a variant of tuples for a sum, to turns
 * it back, and constructors names the alternatives in the same order. Comparison goes through from
 * alone, showing also needs the names, and reading needs to as well. Generic1Instance does the
 * same for a type with an element parameter, whose element operations the caller passes in. The
 * test namespace is closed and reopened around the specializations because each must be declared
 * before a use that would instantiate it.
 */
#include "Data/Functor/Classes/Generic.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace generic_test_cpp {

using namespace qz;
using namespace qz::Data::Functor::Classes::Generic;

namespace {
// data Shape = Circle Double | Rect {w :: Int, h :: Int} | None | Int :+ Int (infix 6) | (,) Int Int | (:*) Int Int
struct Circle { double r; };
struct Rect { Int w, h; };
struct None {};
// Plus, Tup and OpPrefix hold the same two Ints but stay separate types, so the index of the Shape
// variant tells them apart and each gets its own layout.
struct Plus { Int l, r; };
struct Tup { Int a, b; };
struct OpPrefix { Int a, b; };
using Shape = std::variant<Circle, Rect, None, Plus, Tup, OpPrefix>;
// data Ex = Lit Int | Ex :+: Ex (infix 6) | Int `Foo` Int (infix 9) | (): infix operands, nested and
// alphanumeric, and the unit constructor.
struct Ex;
using ExW = Data::Functor::Classes::Generic::Internal::FunctorClassesDefault<Ex>;
// One flat struct covers four constructors: kind 0 uses n, kind 2 uses n and m, kind 1 uses l and
// r, and kind 3 uses none of them.
struct Ex {
    int kind; // 0 Lit, 1 :+:, 2 Foo, 3 ()
    Int n = 0, m = 0;
    // Both must be set when kind is 1, because from dereferences them without a check. The other
    // kinds leave them null.
    std::shared_ptr<const Ex> l, r;
};
// An operator-named record field and unboxed fields.
struct Sym { Int v; };
// The fields are ordinary types; from wraps them in the unboxed ones. The tests fill them by
// position, so {0, 0, 0, nan, 0} puts the NaN into d.
struct Raw { Int i; Word w; float f; double d; Char c; };
} // namespace

} // namespace generic_test_cpp

namespace qz {
template <>
struct GenericInstance<generic_test_cpp::Shape> {
    using Rep = std::variant<std::tuple<double>, std::tuple<Int, Int>, std::tuple<>, std::tuple<Int, Int>, std::tuple<Int, Int>, std::tuple<Int, Int>>;
    // Four alternatives of Rep are the same tuple type, or would convert alike, so each is built
    // by index. Building by type would be ambiguous between Rect, Plus, Tup and OpPrefix.
    static Rep from(const generic_test_cpp::Shape& s) {
        switch (s.index()) {
        case 0: return Rep(std::in_place_index<0>, std::get<0>(s).r);
        case 1: return Rep(std::in_place_index<1>, std::get<1>(s).w, std::get<1>(s).h);
        case 2: return Rep(std::in_place_index<2>);
        case 3: return Rep(std::in_place_index<3>, std::get<3>(s).l, std::get<3>(s).r);
        case 4: return Rep(std::in_place_index<4>, std::get<4>(s).a, std::get<4>(s).b);
        default: return Rep(std::in_place_index<5>, std::get<5>(s).a, std::get<5>(s).b);
        }
    }
    // The inner get picks the alternative and the outer one the field: a Rep at index 1 holding
    // (3, -4) becomes Rect{3, -4}. The case numbers must match those in from, or a value would
    // come back as another constructor.
    static generic_test_cpp::Shape to(Rep r) {
        switch (r.index()) {
        case 0:
            return generic_test_cpp::Circle{std::get<0>(std::get<0>(r))};
        case 1:
            return generic_test_cpp::Rect{std::get<0>(std::get<1>(r)), std::get<1>(std::get<1>(r))};
        case 2:
            return generic_test_cpp::None{};
        case 3:
            return generic_test_cpp::Plus{std::get<0>(std::get<3>(r)), std::get<1>(std::get<3>(r))};
        case 4:
            return generic_test_cpp::Tup{std::get<0>(std::get<4>(r)), std::get<1>(std::get<4>(r))};
        default:
            return generic_test_cpp::OpPrefix{std::get<0>(std::get<5>(r)),
                                              std::get<1>(std::get<5>(r))};
        }
    }
    static constexpr FieldInfo rectFields[] = {{"w"}, {"h"}};
    // Entry i describes alternative i of Rep, so the two orders must change together. The {true,
    // 6} makes :+ infix at 6, while :* has no such mark and is therefore written in front as (:*)
    // 1 2.
    static constexpr ConstructorInfo constructors[] = {
        {"Circle", {}}, {"Rect", rectFields, {}, true}, {"None", {}}, {":+", {}, {true, 6}}, {"(,)", {}}, {":*", {}},
    };
};
template <>
struct GenericInstance<generic_test_cpp::Ex> {
    using W = generic_test_cpp::ExW;
    using Rep = std::variant<std::tuple<Int>, std::tuple<W, W>, std::tuple<Int, Int>, std::tuple<>>;
    // Unfolds one level per call. The operands of :+: are wrapped in W, so showing them comes back
    // to this instance for the next level.
    static Rep from(const generic_test_cpp::Ex& e) {
        switch (e.kind) {
        case 0: return Rep(std::in_place_index<0>, e.n);
        case 1: return Rep(std::in_place_index<1>, W{*e.l}, W{*e.r});
        case 2: return Rep(std::in_place_index<2>, e.n, e.m);
        default: return Rep(std::in_place_index<3>);
        }
    }
    // The order follows the values of kind. Foo is stored bare; the backquotes around it are added
    // when it is shown.
    static constexpr ConstructorInfo constructors[] = {{"Lit", {}}, {":+:", {}, {true, 6}}, {"Foo", {}, {true, 9}}, {"()", {}}};
};
template <>
struct GenericInstance<generic_test_cpp::Sym> {
    // A type with a single constructor gives a plain tuple, without a variant around it.
    static std::tuple<Int> from(const generic_test_cpp::Sym& s) { return {s.v}; }
    // Stored without parentheses: showing adds them because the name starts with an operator
    // character, giving (%%).
    static constexpr FieldInfo fields[] = {{"%%"}};
    static constexpr ConstructorInfo constructors[] = {{"Sym", fields, {}, true}};
};
template <>
struct GenericInstance<generic_test_cpp::Raw> {
    // The unboxed wrappers decide the hashes in the output: one for Int, Float and Char, two for
    // Word and Double.
    static std::tuple<UInt, UWord, UFloat, UDouble, UChar> from(const generic_test_cpp::Raw& r) {
        return {{r.i}, {r.w}, {r.f}, {r.d}, {r.c}};
    }
    static constexpr ConstructorInfo constructors[] = {{"C", {}}};
};
} // namespace qz

namespace generic_test_cpp {

namespace {
// Renders x at precedence d and converts the result to UTF-8, so that it can be compared with
// narrow literals.
template <class T>
std::string shown(Int d, const T& x, Options o = defaultOptions) {
    String out;
    showsPrecOptions(o, d, x, out);
    return toUtf8(out);
}
} // namespace

// Rows sit on both sides of the precedence where parentheses start: Circle 5.0 gets them at 11,
// and 1 :+ 2, infix 6, is bare at 6 and wrapped at 7. None and the tuple form stay as they are
// even at 11.
TEST(GenericShow, LayoutTable) {
    struct Row {
        Shape v;
        Int prec;
        const char* text;
    } rows[] = {
        {Circle{5}, 0, "Circle 5.0"},
        {Circle{5}, 11, "(Circle 5.0)"},
        {Circle{-5}, 0, "Circle (-5.0)"},
        {None{}, 11, "None"},
        {Rect{1, -2}, 0, "Rect {w = 1, h = -2}"},
        {Rect{1, -2}, 11, "(Rect {w = 1, h = -2})"},
        {Tup{1, -2}, 0, "(1,-2)"},
        {Tup{1, -2}, 11, "(1,-2)"},
        {Plus{1, 2}, 6, "1 :+ 2"},
        {Plus{1, 2}, 7, "(1 :+ 2)"},
        {OpPrefix{1, 2}, 0, "(:*) 1 2"},
    };
    for (const Row& r : rows) EXPECT_EQ(shown(r.prec, r.v), r.text) << r.text;
    EXPECT_EQ(shown(0, Sym{1}), "Sym {(%%) = 1}");
    Raw raw{-5, 7, -1.5f, 2.0, U'x'};
    EXPECT_EQ(shown(0, raw), "C -5# 7## -1.5# 2.0## 'x'#");
    // Without hashes the fields follow the ordinary rules, so -5 and -1.5 now need parentheses,
    // while -5# above stands bare.
    EXPECT_EQ(shown(0, raw, Options{false}), "C (-5) 7 (-1.5) 2.0 'x'");

    // Infix operands at one above the fixity, whatever the associativity; an alphanumeric
    // infix constructor in backquotes; the unit constructor is no tuple.
    auto lit = [](Int n) { return std::make_shared<const Ex>(Ex{0, n, 0, nullptr, nullptr}); };
    auto add = [](std::shared_ptr<const Ex> a, std::shared_ptr<const Ex> b) { return std::make_shared<const Ex>(Ex{1, 0, 0, a, b}); };
    // The operands of :+: are shown at 7, so a nested :+: is wrapped on either side, while Lit 1,
    // an application, stays bare. The operands of Foo, infix 9, are shown at 10, which wraps the
    // -2.
    struct ExRow {
        Ex v;
        Int prec;
        const char* text;
    } exRows[] = {
        {*add(add(lit(1), lit(2)), lit(3)), 0, "(Lit 1 :+: Lit 2) :+: Lit 3"},
        {*add(lit(1), add(lit(2), lit(3))), 7, "(Lit 1 :+: (Lit 2 :+: Lit 3))"},
        {Ex{2, 1, -2, nullptr, nullptr}, 0, "1 `Foo` (-2)"},
        {Ex{2, 1, 2, nullptr, nullptr}, 10, "(1 `Foo` 2)"},
        {Ex{3, 0, 0, nullptr, nullptr}, 11, "()"},
    };
    for (const ExRow& r : exRows) EXPECT_EQ(shown(r.prec, r.v), r.text) << r.text;
    // Only the first character counts, and the colon is no operator character.
    struct SymCase {
        const char32_t* name;
        bool sym;
    } syms[] = {{U"", false}, {U"abc", false}, {U"Foo", false}, {U"%%", true}, {U"\\", true}, {U":+", false}, {U"+x", true}, {U"\u2192", true}, {U"\u00e9", false}};
    // The empty name has no first character to look at and must give false. The name is also
    // streamed, to tell which row failed.
    for (const SymCase& c : syms) EXPECT_EQ(Data::Functor::Classes::Generic::Internal::isSymVar(c.name), c.sym) << toUtf8(c.name);
}

TEST(GenericEqOrd, SumsProductsAndUnboxed) {
    EXPECT_TRUE(eqDefault(Shape(Rect{1, 2}), Shape(Rect{1, 2})));
    EXPECT_FALSE(eqDefault(Shape(Rect{1, 2}), Shape(Rect{1, 3})));
    EXPECT_FALSE(eqDefault(Shape(Circle{1}), Shape(None{})));
    // Different constructors rank by their position in Rep, whatever their fields hold: Circle is
    // at 0 and None at 2.
    EXPECT_EQ(compareDefault(Shape(Circle{9}), Shape(None{})), Ordering::LT);
    // Fields compare from left to right, and the first difference decides: 1 against 2 gives LT
    // although 9 is above 0.
    EXPECT_EQ(compareDefault(Shape(Rect{1, 9}), Shape(Rect{2, 0})), Ordering::LT);
    EXPECT_EQ(compareDefault(Shape(Rect{2, 0}), Shape(Rect{2, 0})), Ordering::EQ);

    double nan = std::numeric_limits<double>::quiet_NaN();
    Raw a{0, 0, 0, nan, 0}, b{0, 0, 0, 1.0, 0};
    // The same object on both sides is still unequal, so equality must not take a shortcut when
    // the addresses match.
    EXPECT_FALSE(eqDefault(a, a));
    EXPECT_EQ(compareDefault(a, b), Ordering::GT);
    EXPECT_EQ(compareDefault(b, a), Ordering::GT);
    Raw z1{0, 0, 0, 0.0, 0}, z2{0, 0, 0, -0.0, 0};
    EXPECT_TRUE(eqDefault(z1, z2));
    EXPECT_EQ(compareDefault(z1, z2), Ordering::EQ);
    // The Word of w1 is the largest there is and would give GT, so LT also shows that the Int in
    // front of it decides.
    Raw w1{-1, ~Word(0), 0, 0, 0}, w2{0, 0, 0, 0, 0};
    EXPECT_EQ(compareDefault(w1, w2), Ordering::LT); // -1 below 0 as a machine integer

    // The wrapper's operators are one compareDefault each, in a fixed argument order: a NaN
    // pair ranks each above the other, so both < and > hold, and <=> calls it unordered.
    FunctorClassesDefault<Raw> x{a}, y{b};
    EXPECT_TRUE(x < y);
    EXPECT_TRUE(x > y);
    // Here <= is not the same as < or ==: x < y holds and x <= y does not, because x also ranks
    // above y.
    EXPECT_FALSE(x <= y);
    EXPECT_FALSE(x >= y);
    EXPECT_EQ(x <=> y, std::partial_ordering::unordered);
    EXPECT_FALSE(x == x);
    FunctorClassesDefault<Shape> s1{Circle{1}}, s2{None{}};
    EXPECT_TRUE(s1 < s2);
    EXPECT_TRUE(s1 <= s2);
    EXPECT_FALSE(s1 >= s2);
    EXPECT_FALSE(s1 > s2);
}

TEST(GenericEqOrd, WrapperMaxAndMinOnTiesAndNaN) {
    // +0.0 and -0.0 compare EQ: max gives its second argument, min its first.
    FunctorClassesDefault<Raw> pz{Raw{0, 0, 0, 0.0, 0}}, nz{Raw{0, 0, 0, -0.0, 0}};
    // The addresses are compared because the two values are equal: only identity tells which
    // argument came back. This relies on max and min returning references to their arguments.
    EXPECT_EQ(&max(pz, nz), &nz);
    EXPECT_EQ(&max(nz, pz), &pz);
    EXPECT_EQ(&min(pz, nz), &pz);
    EXPECT_EQ(&min(nz, pz), &nz);
    FunctorClassesDefault<Shape> lo{Circle{1}}, hi{None{}};
    // When the order is strict, swapping the arguments changes nothing.
    EXPECT_EQ(&max(lo, hi), &hi);
    EXPECT_EQ(&max(hi, lo), &hi);
    EXPECT_EQ(&min(lo, hi), &lo);
    EXPECT_EQ(&min(hi, lo), &lo);
    // A NaN pair ranks each above the other: max and min give the first and the second.
    double nan = std::numeric_limits<double>::quiet_NaN();
    FunctorClassesDefault<Raw> n1{Raw{0, 0, 0, nan, 0}}, one{Raw{0, 0, 0, 1.0, 0}};
    // Comparing n1 with one gives GT, so max keeps n1 as the greater and min takes the other
    // argument.
    EXPECT_EQ(&max(n1, one), &n1);
    EXPECT_EQ(&min(n1, one), &one);
}

TEST(GenericNullary, FieldPartsAndDataTypes) {
    namespace G = qz::Data::Functor::Classes::Generic::Internal;
    // These checks run at compile time, so isNullaryCon must stay usable in constant expressions
    // for the types listed.
    static_assert(G::isNullaryCon(std::tuple<>{}));
    static_assert(!G::isNullaryCon(std::tuple<Int>{}));
    static_assert(!G::isNullaryCon(std::tuple<Int, Int>{}));
    static_assert(!G::isNullaryCon(UChar{}) && !G::isNullaryCon(UDouble{}) && !G::isNullaryCon(UFloat{}));
    static_assert(!G::isNullaryCon(UInt{}) && !G::isNullaryCon(UWord{}));
    static_assert(!G::IsNullaryCon<UAddr>);
    // A constructor without fields is nullary, but the data type it belongs to is not: tuple<>
    // passes isNullaryCon above and fails isNullaryDataType here.
    static_assert(G::isNullaryDataType(V1{}));
    static_assert(!G::isNullaryDataType(std::tuple<>{}));
    static_assert(!G::isNullaryDataType(std::variant<std::tuple<>, std::tuple<Int>>{}));
    // Field views over a value: never nullary, whatever they view.
    Int v = 1;
    // Built from the local v, which is no constant, so this is checked at run time and not by
    // static_assert.
    EXPECT_FALSE(G::isNullaryCon(Par1<Int>{v}));
    EXPECT_FALSE(G::isNullaryCon(K1<Int>{v}));
}

namespace {
// data Box a = Box a (Maybe a) Int
template <class A>
struct Box {
    A x;
    std::optional<A> y;
    Int n;
};
// A template cannot be passed where a type is expected, so this tag stands for Box without its
// argument, and apply<A> gives Box<A> back.
struct BoxF {
    template <class A>
    using apply = Box<A>;
};
} // namespace

} // namespace generic_test_cpp

namespace qz {
template <>
struct Generic1Instance<generic_test_cpp::BoxF> {
    // Marks how each field uses the element: x is one element, y is a Maybe of elements, and n
    // does not depend on A.
    template <class A>
    static auto from1(const generic_test_cpp::Box<A>& b) {
        return std::tuple<Par1<A>, Rec1<MaybeF, A>, K1<Int>>{{b.x}, {b.y}, {b.n}};
    }
    static constexpr ConstructorInfo constructors[] = {{"Box", {}}};
};
} // namespace qz

namespace generic_test_cpp {

TEST(GenericLifted, ElementOperationsReachEveryUse) {
    // The two boxes have different element types, so their elements can be compared through the
    // passed function alone.
    Box<int> a{1, 2, 3};
    Box<std::string> b{"1", "2", 3};
    int calls = 0;
    auto eq = [&](int x, const std::string& s) {
        ++calls;
        return std::to_string(x) == s;
    };
    EXPECT_TRUE(liftEqDefault<BoxF>(eq, a, b));
    // One call for x and one for the content of y; n is compared without eq.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(liftEqOptions<BoxF>(Options{false}, eq, a, b));
    auto cmp = [](int x, int y) { return qz::compare(x, y); };
    // x and y tie, so n decides: 3 is below 4. In the next line y decides already, since Just
    // ranks above Nothing.
    EXPECT_EQ(liftCompareDefault<BoxF>(cmp, a, Box<int>{1, 2, 4}), Ordering::LT);
    EXPECT_EQ(liftCompareDefault<BoxF>(cmp, a, Box<int>{1, std::nullopt, 0}), Ordering::GT);
    String out;
    auto sp = [](Int d, int v, String& o) { qz::showsPrec(d, Int(v), o); };
    // Box has no list of its elements, so this placeholder must not turn up in the output.
    auto sl = [](const std::vector<int>&, String& o) { o.append(U"[..]"); };
    // At 11 the whole application is wrapped, and the fields are shown at 11 too, which wraps -1
    // and Just 2 but not 3.
    liftShowsPrecDefault<BoxF>(sp, sl, 11, Box<int>{-1, 2, 3}, out);
    EXPECT_EQ(toUtf8(out), "(Box (-1) (Just 2) 3)");
}

TEST(GenericLifted, WrapperEq1AndOrd1AreTheLiftedDefaults) {
    namespace C = qz::Data::Functor::Classes;
    using W = FunctorClassesDefaultF<BoxF>;
    // The outer braces fill the wrapper and the inner ones the Box inside it.
    App<W, int> a{{1, 2, 3}};
    App<W, std::string> b{{"1", "2", 3}}, c{{"1", std::nullopt, 3}};
    int calls = 0;
    auto eq = [&](int x, const std::string& s) {
        ++calls;
        return std::to_string(x) == s;
    };
    EXPECT_TRUE(C::liftEq<W>(eq, a, b));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(C::liftEq<W>(eq, a, c));
    EXPECT_EQ(calls, 3); // the Maybe field differs in shape: no element call for it
    auto cmp = [](int x, int y) { return qz::compare(x, y); };
    App<W, int> d{{1, 2, 4}}, e{{0, 9, 9}};
    EXPECT_EQ(C::liftCompare<W>(cmp, a, d), Ordering::LT);
    // x decides, 1 against 0, before the larger later fields of e are considered.
    EXPECT_EQ(C::liftCompare<W>(cmp, a, e), Ordering::GT);
    EXPECT_EQ(C::liftCompare<W>(cmp, a, a), Ordering::EQ);
    static_assert(C::Eq1<W> && C::Ord1<W>);
}

namespace {
// Keeps every parse, not just the first, so an ambiguous reading would show up as an extra pair.
// Each value is rendered again at 0 and paired with the text left over.
std::vector<std::pair<std::string, std::string>> reads(Int d, std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    String in = fromUtf8(text);
    for (auto& [v, rest] : readsPrecDefault<Shape>(d, in)) {
        String shownV;
        showsPrecDefault(0, v, shownV);
        out.emplace_back(toUtf8(shownV), toUtf8(String(rest)));
    }
    return out;
}
using Reads = std::vector<std::pair<std::string, std::string>>;
} // namespace

TEST(GenericRead, SyntaxTable) {
    EXPECT_EQ(reads(10, "Circle 5.0"), (Reads{{"Circle 5.0", ""}}));
    // An application is read up to precedence 10. At 11 it needs parentheses, and extra pairs with
    // spaces inside them are accepted.
    EXPECT_TRUE(reads(11, "Circle 5.0").empty());
    EXPECT_EQ(reads(11, "(Circle 5.0)"), (Reads{{"Circle 5.0", ""}}));
    EXPECT_EQ(reads(11, "((( Circle 5.0 )))"), (Reads{{"Circle 5.0", ""}}));
    EXPECT_EQ(reads(11, "None"), (Reads{{"None", ""}}));
    EXPECT_EQ(reads(0, "Rect {w = 1, h = -2}"), (Reads{{"Rect {w = 1, h = -2}", ""}}));
    // Spaces around the record punctuation are free, but the space after the closing brace belongs
    // to the remaining text.
    EXPECT_EQ(reads(0, "Rect{ w=1 ,h= -2 } tail"), (Reads{{"Rect {w = 1, h = -2}", " tail"}}));
    // Fields must come in declaration order, and a record constructor is not read from positional
    // arguments.
    EXPECT_TRUE(reads(0, "Rect {h = -2, w = 1}").empty());
    EXPECT_TRUE(reads(0, "Rect 1 (-2)").empty());
    EXPECT_EQ(reads(0, "(1,-2)"), (Reads{{"(1,-2)", ""}}));
    EXPECT_TRUE(reads(11, "(1,-2)").empty());
    EXPECT_EQ(reads(0, "1 :+ 2"), (Reads{{"1 :+ 2", ""}}));
    // The operands are Ints, so the parse stops after 2 and leaves the second operator unread.
    EXPECT_EQ(reads(0, "1 :+ 2 :+ 3"), (Reads{{"1 :+ 2", " :+ 3"}}));
    EXPECT_TRUE(reads(7, "1 :+ 2").empty());
    EXPECT_EQ(reads(0, "(:*) 1 2"), (Reads{{"(:*) 1 2", ""}}));
    EXPECT_TRUE(reads(0, "Square 1").empty());
    // Every shown form reads back.
    for (Shape v : {Shape(Circle{-1.5}), Shape(Rect{3, -4}), Shape(None{}), Shape(Plus{-1, 2}), Shape(Tup{0, 9}), Shape(OpPrefix{1, 2})}) {
        for (Int d : {0, 11}) {
            // At 11 the tuple form is still shown without extra parentheses, as (0,9), which the
            // reader then refuses at 11.
            if (d == 11 && v.index() == 4) continue; // a tuple-named constructor reads only up to 10
            String text;
            showsPrecDefault(d, v, text);
            auto r = readsPrecDefault<Shape>(d, text);
            // Stops the test here on a mismatch, because the next lines use r[0].
            ASSERT_EQ(r.size(), 1u) << toUtf8(text);
            EXPECT_TRUE(eqDefault(r[0].first, v)) << toUtf8(text);
            EXPECT_TRUE(r[0].second.empty());
        }
    }
}

namespace {
// data Nest = Leaf | Wrap Nest
struct Nest {
    // Null means Leaf; otherwise it points to the value inside Wrap.
    std::shared_ptr<const Nest> inner;
};
} // namespace

} // namespace generic_test_cpp

namespace qz {
template <>
struct GenericInstance<generic_test_cpp::Nest> {
    using Rep = std::variant<std::tuple<>, std::tuple<generic_test_cpp::Nest>>;
    // Copies one Nest, which is one shared_ptr, so a step costs the same however deep the chain
    // is.
    static Rep from(const generic_test_cpp::Nest& n) {
        return n.inner ? Rep(std::in_place_index<1>, *n.inner) : Rep(std::in_place_index<0>);
    }
    static generic_test_cpp::Nest to(Rep r) {
        if (r.index() == 0) return generic_test_cpp::Nest{};
        return generic_test_cpp::Nest{
            std::make_shared<const generic_test_cpp::Nest>(std::get<0>(std::get<1>(r)))};
    }
    static constexpr ConstructorInfo constructors[] = {{"Leaf", {}}, {"Wrap", {}}};
};
// The field of Wrap is itself a Nest, so reading it needs this instance, which goes back to the
// generic reader. That loop makes the recursion as deep as the input.
template <>
struct ReadInstance<generic_test_cpp::Nest> {
    static ReadS<generic_test_cpp::Nest> readsPrec(Int d, std::u32string_view s) {
        return Data::Functor::Classes::Generic::readsPrecDefault<generic_test_cpp::Nest>(d, s);
    }
};
} // namespace qz

namespace generic_test_cpp {

TEST(GenericRead, DeepNestingIsRefusedNotOverflowed) {
    // Builds n opening and n closing parentheses around Leaf: for 2, Wrap (Wrap (Leaf)).
    auto nested = [](int n) {
        std::u32string s;
        for (int i = 0; i < n; ++i) s += U"Wrap (";
        s += U"Leaf";
        s.append(n, U')');
        return s;
    };
    // Ordinary depth must still parse, so the guard has to lie above 100 levels.
    EXPECT_EQ(readsPrecDefault<Nest>(0, nested(100)).size(), 1u);
    // Far deeper than the guard: no result, and the stack survives.
    EXPECT_TRUE(readsPrecDefault<Nest>(0, nested(100000)).empty());
}

} // namespace generic_test_cpp

namespace generic_test_cpp {

// The parser forms of the plain wrapper's Read: readsPrec at the running precedence, and the
// list syntax whatever the precedence.
TEST(GenericRead, WrapperParserForms) {
    namespace RPrec = qz::Text::ParserCombinators::ReadPrec;
    using SW = FunctorClassesDefault<Shape>;
    using R = ReadInstance<SW>;
    String in = fromUtf8("Circle 1.5");
    // The precedence passed to readPrec_to_S reaches the Shape reader: Circle 1.5 is refused at 11
    // and accepted at 10.
    EXPECT_TRUE(RPrec::readPrec_to_S(R::readPrec(), 11, in).empty());
    auto one = RPrec::readPrec_to_S(R::readPrec(), 10, in);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(std::get<Circle>(one[0].first.getFunctorClassesDefault).r, 1.5);
    String list = fromUtf8("[None,Circle 2.0]");
    // The brackets delimit the elements, so Circle 2.0 inside them needs no parentheses even when
    // the list is read at 11.
    for (Int d : {Int{0}, Int{11}}) {
        auto many = RPrec::readPrec_to_S(R::readListPrec(), d, list);
        ASSERT_EQ(many.size(), 1u);
        ASSERT_EQ(many[0].first.size(), 2u);
        EXPECT_TRUE(std::holds_alternative<None>(many[0].first[0].getFunctorClassesDefault));
    }
    auto direct = qz::readList<SW>(list);
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_EQ(direct[0].first.size(), 2u);
}

} // namespace generic_test_cpp
