// The mixed compositions of covariant and contravariant functors, and consumers of whole data
// types assembled through their generic representations.
#include "Data/Functor/Contravariant/Compose.hpp"
#include "Data/Functor/Contravariant/Generic.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <compare>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace compose_generic_test_cpp {

namespace D = qz::Data::Functor::Contravariant::Divisible;
namespace C = qz::Data::Functor::Contravariant;
namespace K = qz::Data::Functor::Contravariant::Compose;
namespace G = qz::Data::Functor::Contravariant::Generic;
using namespace qz::Generics;
using qz::App;
using qz::Either;
using qz::Int;
using qz::Left;
using qz::Ordering;
using qz::Right;
using C::Op;
using C::Predicate;

using P = std::pair<int, int>;
using Log = std::vector<std::string>;

// The three compositions by name, module and kind, and their constructors used as types.
TEST(Compose, TypeRepresentations) {
    namespace Ty = qz::Data::Typeable;
    const auto shown = [](const Ty::SomeTypeRep& r) { return qz::toUtf8(Ty::showTypeRep(r)); };
    EXPECT_EQ(shown(Ty::someTypeRep<K::Compose<qz::MaybeF, qz::ListF, Int>>()), "Compose Maybe [] Int");
    EXPECT_EQ(shown(Ty::someTypeRep<K::ComposeFC<qz::MaybeF, qz::ListF, Int>>()), "ComposeFC Maybe [] Int");
    EXPECT_EQ(shown(Ty::someTypeRep<K::ComposeCF<qz::ListF, qz::MaybeF, bool>>()), "ComposeCF [] Maybe Bool");
    // Fills in the kinds of the constructors used as types. The order matters: Maybe outside and
    // [] inside give the argument Maybe [Int].
    const std::vector<Ty::SomeTypeRep> args{Ty::someTypeRep<qz::MaybeF>(), Ty::someTypeRep<qz::ListF>(), Ty::someTypeRep<Int>()};
    struct Case {
        const Ty::TyCon& con;
        // The data constructor promoted to a type: its name carries a leading quote, and its kind
        // ends in the composed type.
        const Ty::TyCon& conAsType;
        const char* name;
    } cases[] = {
        {K::composeTyCon(), K::composeConTyCon(), "Compose"},
        {K::composeFCTyCon(), K::composeFCConTyCon(), "ComposeFC"},
        {K::composeCFTyCon(), K::composeCFConTyCon(), "ComposeCF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(c.con)), "contravariant");
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(c.con)), "Data.Functor.Contravariant.Compose");
        EXPECT_EQ(qz::toUtf8(Ty::tyConName(c.con)), c.name);
        // No kind arguments are needed here, because this kind mentions no parameter; the promoted
        // constructor below can't do without them.
        EXPECT_EQ(shown(Ty::typeRepKind(Ty::mkTrCon(c.con, {}))), "(Type -> Type) -> (Type -> Type) -> Type -> Type");
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(c.conAsType)), "Data.Functor.Contravariant.Compose");
        EXPECT_EQ(qz::toUtf8(Ty::tyConName(c.conAsType)), std::string("'") + c.name);
        EXPECT_EQ(shown(Ty::typeRepKind(Ty::mkTrCon(c.conAsType, args))), std::string("Maybe [Int] -> ") + c.name + " Maybe [] Int");
    }
    // Both wrap the same layers and element, so the constructor alone has to keep the two apart.
    EXPECT_FALSE(Ty::sameTypeRep(Ty::someTypeRep<K::Compose<qz::MaybeF, qz::ListF, Int>>(),
                                 Ty::someTypeRep<K::ComposeFC<qz::MaybeF, qz::ListF, Int>>()));
}

// Each predicate layer reverses the direction of mapping, and two reversals give a forward map,
// hence fmap rather than contramap.
TEST(ContravariantCompose, PredicatesTwiceMapCovariantly) {
    // x's outer predicate asks its inner predicate about 10.
    K::Compose<C::PredicateF, C::PredicateF, int> x{{[](const Predicate<int>& q) { return q(10); }}};
    auto y = qz::fmap([](const int& v) { return v * 3; }, x);
    // y's outer predicate, given q over the mapped values, asks q about 3 * 10.
    EXPECT_TRUE(y.getCompose(Predicate<int>{[](const int& v) { return v == 30; }}));
    EXPECT_FALSE(y.getCompose(Predicate<int>{[](const int& v) { return v == 10; }}));
}

TEST(ContravariantCompose, FunctorOutsideDividesEveryPair) {
    using F = C::OpF<std::string>;
    // t is captured by value because it is a parameter and gone once tag returns. The label in
    // front shows which consumer produced a piece of output.
    auto tag = [](std::string t) { return Op<std::string, int>{[t](const int& v) { return t + std::to_string(v); }}; };
    K::ComposeFC<qz::ListF, F, int> x{{tag("a"), tag("b")}}, y{{tag("c")}};
    // Every consumer in x is paired with every one in y, so 2 and 1 give 2 results. For the input
    // 1 the split is (1, 2): the left half prints "a1" or "b1", the right half "c2", and the
    // strings are joined in that order.
    auto d = D::divide<int>([](const int& v) { return P{v, v + 1}; }, x, y);
    std::vector<std::string> got;
    for (const auto& o : d.getComposeFC) got.push_back(o(1));
    EXPECT_EQ(got, (std::vector<std::string>{"a1c2", "b1c2"}));
    auto sign = [](const int& v) { return v < 0 ? Either<int, int>(Left<int>{v}) : Either<int, int>(Right<int>{v}); };
    auto c = D::choose<int>(sign, x, y);
    ASSERT_EQ(c.getComposeFC.size(), 2u);
    // Index 1 is the pair of b and c. -2 goes left and just b prints it; 2 goes right and just c
    // does, so nothing is joined here.
    EXPECT_EQ(c.getComposeFC[1](-2), "b-2");
    EXPECT_EQ(c.getComposeFC[1](2), "c2");
    // The function runs before the consumer: "xyz" becomes its length 3, which the first consumer
    // prints as "a3".
    auto m = qz::contramap<std::string>([](const std::string& s) { return int(s.size()); }, x);
    EXPECT_EQ(m.getComposeFC[0]("xyz"), "a3");
    // The neutral element is a list with one consumer, not an empty list: pairing with an empty
    // list would leave no consumers at all.
    auto conq = D::conquer<K::ComposeFCF<qz::ListF, F>, int>();
    ASSERT_EQ(conq.getComposeFC.size(), 1u);
    EXPECT_EQ(conq.getComposeFC[0](1), "");
}

TEST(ContravariantCompose, ContravariantOutsideSplitsOncePerValue) {
    int calls = 0;
    // Counts its runs through a reference to calls, so the checks below can tell whether the split
    // is shared by both consumers or repeated for each.
    auto split = [&](const int& v) { return ++calls, P{v, -v}; };
    auto showOpt = [](const std::optional<int>& u) { return u ? std::to_string(*u) : std::string("-"); };
    using F = C::OpF<Log>;
    K::ComposeCF<F, qz::MaybeF, int> x{{[&](const std::optional<int>& u) { return Log{"x" + showOpt(u)}; }}};
    K::ComposeCF<F, qz::MaybeF, int> y{{[&](const std::optional<int>& u) { return Log{"y" + showOpt(u)}; }}};
    // The split is mapped over the optional first, and the resulting pair is then taken apart: 4
    // becomes (4, -4), x sees 4 and y sees -4, with one call in all.
    auto d = D::divide<int>(split, x, y);
    EXPECT_EQ(d.getComposeCF(std::optional<int>(4)), (Log{"x4", "y-4"}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d.getComposeCF(std::nullopt), (Log{"x-", "y-"}));
    // Still 1: an empty optional holds nothing to split, and both consumers are handed an empty
    // one.
    EXPECT_EQ(calls, 1);
    auto conq = D::conquer<K::ComposeCFF<F, qz::MaybeF>, int>();
    EXPECT_EQ(conq.getComposeCF(std::optional<int>(1)), Log{});
    auto m = qz::contramap<std::string>([](const std::string& s) { return int(s.size()); }, x);
    EXPECT_EQ(m.getComposeCF(std::optional<std::string>("ab")), Log{"x2"});
    // An empty optional holds no Either, so nothing would say which of two consumers should get
    // it.
    static_assert(!D::Decidable<K::ComposeCFF<F, qz::MaybeF>>);
}

// Generic deciding over a sum of products: Shape = Circle Int | Rect Int String | Dot.
struct Shape {
    struct Circle {
        Int r;
    };
    struct Rect {
        Int w;
        std::string name;
    };
    struct Dot {};
    // The order of alternatives here doesn't rank the shapes: from looks them up by type, and the
    // ranking follows the nesting in ShapeRep.
    std::variant<Circle, Rect, Dot> v;
};
using CircleRep = C1F<MetaCons<"Circle">, S1F<MetaSel<>, Rec0F<Int>>>;
using RectRep = C1F<MetaCons<"Rect">, ProductF<S1F<MetaSel<>, Rec0F<Int>>, S1F<MetaSel<>, Rec0F<std::string>>>>;
using DotRep = C1F<MetaCons<"Dot">, U1F>;
using ShapeRep = D1F<MetaData<"Shape", "Test">, SumF<CircleRep, SumF<RectRep, DotRep>>>;

// A type with a parameter: Tagged a = Tagged a (Maybe a) Int.
template <class A>
struct Pairing {
    A first;
    std::optional<A> second;
    Int count;
};
// Names Pairing without its argument, so that deciding1 can be given the type constructor itself.
struct PairingF {
    template <class A>
    using apply = Pairing<A>;
};
using PairingRep = D1F<MetaData<"Pairing", "Test">,
                       C1F<MetaCons<"Pairing">, ProductF<S1F<MetaSel<>, Par1F>, ProductF<S1F<MetaSel<>, Rec1F<qz::MaybeF>>, S1F<MetaSel<>, Rec0F<Int>>>>>>;

// The constraint class: types with an ordering.
template <class T>
    requires std::three_way_comparable<T>
struct Ordered {};

// The argument carries no data; it is there so that T can be deduced. Its constraint limits the
// family to types that can be compared three ways.
auto byOrder = []<class T>(Ordered<T>) { return C::defaultComparison<T>(); };
auto byEquality = []<class T>(Ordered<T>) { return C::defaultEquivalence<T>(); };

} // namespace compose_generic_test_cpp

template <>
struct qz::Generics::RepInstance<compose_generic_test_cpp::Shape> {
    using Rep = compose_generic_test_cpp::ShapeRep;
    // The sum without the datatype's metadata layer, which the outer braces of each return add.
    template <class P>
    using Inner = App<SumF<compose_generic_test_cpp::CircleRep, SumF<compose_generic_test_cpp::RectRep, compose_generic_test_cpp::DotRep>>, P>;
    // The right branch of that sum, holding Rect and Dot. Naming both levels is what lets from
    // call L1 and R1 on the proper type.
    template <class P>
    using Rest = App<SumF<compose_generic_test_cpp::RectRep, compose_generic_test_cpp::DotRep>, P>;
    // The path through the sum encodes the constructor: left for Circle, right then left for Rect,
    // right then right for Dot. It must agree with ShapeRep, or consumers would compare the wrong
    // alternatives.
    template <class P>
    static App<Rep, P> from(const compose_generic_test_cpp::Shape& s) {
        using compose_generic_test_cpp::Shape;
        // The three inner braces stand for the constructor layer, the selector layer and the field
        // itself.
        if (auto* c = std::get_if<Shape::Circle>(&s.v)) return {Inner<P>::L1({{{c->r}}})};
        if (auto* r = std::get_if<Shape::Rect>(&s.v)) return {Inner<P>::R1(Rest<P>::L1({{{{r->w}}, {{r->name}}}}))};
        // Dot is reached by elimination, so a further alternative in Shape would need its own
        // branch above this line.
        return {Inner<P>::R1(Rest<P>::R1({{}}))};
    }
};
template <>
struct qz::Generics::Rep1Instance<compose_generic_test_cpp::PairingF> {
    using Rep1 = compose_generic_test_cpp::PairingRep;
    template <class A>
    static App<Rep1, A> from1(const compose_generic_test_cpp::Pairing<A>& p) {
        // The first field is the parameter itself, the second is the parameter under Maybe, and
        // count is a plain field that doesn't depend on A. The nesting follows the order in
        // PairingRep.
        return {{{{{p.first}}, {{{{p.second}}}, {{p.count}}}}}};
    }
};
// Maybe through its own generic description: Nothing | Just a.
template <>
struct qz::Generics::Rep1Instance<qz::MaybeF> {
    using Rep1 = D1F<MetaData<"Maybe", "Test">, SumF<C1F<MetaCons<"Nothing">, U1F>, C1F<MetaCons<"Just">, S1F<MetaSel<>, Par1F>>>>;
    template <class A>
    static App<Rep1, A> from1(const std::optional<A>& m) {
        using S = App<SumF<C1F<MetaCons<"Nothing">, U1F>, C1F<MetaCons<"Just">, S1F<MetaSel<>, Par1F>>>, A>;
        // Nothing sits on the left of the sum, which is why it sorts before Just in the
        // comparisons below.
        if (!m) return {S::L1({{}})};
        return {S::R1({{{*m}}})};
    }
};

namespace compose_generic_test_cpp {

Shape circle(Int r) { return {Shape::Circle{r}}; }
Shape rect(Int w, std::string n) { return {Shape::Rect{w, std::move(n)}}; }
Shape dot() { return {Shape::Dot{}}; }

TEST(GenericDeciding, ComparisonOrdersByConstructorThenFields) {
    // The side of the sum is compared first, then the fields from left to right. dot() is GT
    // against circle(0) by position alone, and rect(2, "a") is GT against rect(1, "z") because 2 >
    // 1 settles it before the names count.
    auto cmp = G::deciding<Ordered, Shape, C::ComparisonF>(G::ClassProxy<Ordered>{}, byOrder);
    struct Case {
        Shape x, y;
        Ordering expected;
    } cases[] = {
        {circle(5), rect(1, "a"), qz::LT}, {rect(1, "a"), circle(5), qz::GT},     {rect(1, "a"), dot(), qz::LT},
        {dot(), circle(0), qz::GT},        {circle(2), circle(3), qz::LT},        {rect(2, "a"), rect(1, "z"), qz::GT},
        {rect(2, "a"), rect(2, "b"), qz::LT}, {rect(2, "b"), rect(2, "b"), qz::EQ}, {dot(), dot(), qz::EQ},
    };
    for (const Case& c : cases) {
        // The pointer difference is the row's index, shown when a check fails.
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(cmp(c.x, c.y), c.expected);
    }
}

TEST(GenericDeciding, EquivalenceIsFalseAcrossConstructors) {
    auto eq = G::deciding<Ordered, Shape, C::EquivalenceF>(G::ClassProxy<Ordered>{}, byEquality);
    EXPECT_TRUE(eq(dot(), dot()));
    EXPECT_TRUE(eq(rect(1, "a"), rect(1, "a")));
    EXPECT_FALSE(eq(rect(1, "a"), rect(1, "b")));
    // The two share the number 1, but they lie on different sides of the sum, so their fields
    // can't make them equal.
    EXPECT_FALSE(eq(circle(1), rect(1, "a")));
    EXPECT_FALSE(eq(circle(1), dot()));
}

TEST(GenericDeciding, OneParameterFieldsGoToTheParameterConsumer) {
    // The parameter's consumer logs; the Int field goes to the family.
    int paramCalls = 0;
    // Compares lengths, not contents, so "ab" and "xy" tie and the decision passes to the later
    // fields.
    C::Comparison<std::string> bySize{[&](const std::string& a, const std::string& b) {
        ++paramCalls;
        return qz::toOrdering(a.size() <=> b.size());
    }};
    // bySize serves both places where the parameter occurs, directly and inside the optional,
    // while byOrder supplies the comparison for count.
    auto cmp = G::deciding1<Ordered, PairingF, C::ComparisonF>(G::ClassProxy<Ordered>{}, byOrder, bySize);
    using Pa = Pairing<std::string>;
    // The rows move the decision from field to field: length 2 < 3 first, then the optional, then
    // count. In the third row plain string order would give LT for "ab" against "xy"; GT comes
    // from the tie in length followed by "qq" being longer than "q".
    struct Case {
        Pa x, y;
        Ordering expected;
    } cases[] = {
        {{"ab", std::nullopt, 1}, {"xyz", std::nullopt, 0}, qz::LT},
        {{"ab", std::nullopt, 1}, {"xy", std::optional<std::string>("q"), 0}, qz::LT}, // Nothing before Just
        {{"ab", std::optional<std::string>("qq"), 1}, {"xy", std::optional<std::string>("q"), 0}, qz::GT},
        {{"ab", std::nullopt, 1}, {"xy", std::nullopt, 2}, qz::LT},
        {{"ab", std::nullopt, 2}, {"xy", std::nullopt, 2}, qz::EQ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(cmp(c.x, c.y), c.expected);
    }
    // Asks for at least one call and leaves the exact number open, since that depends on how the
    // consumers are combined.
    EXPECT_GT(paramCalls, 0);
}

TEST(GenericDeciding, SwizzleRewritesNodeByNode) {
    auto sw = G::GG<ShapeRep>::swizzle<qz::Unit>(from<qz::Unit>(rect(4, "r")));
    // A reference into sw, as fields is below, so sw has to stay a named variable for as long as
    // they are read.
    const auto& outer = sw.unM1.unSum;
    // Rect lies right, then left. These two checks stop the test on a mismatch, because the lines
    // after them read those sides directly.
    ASSERT_TRUE(outer.isRight());
    ASSERT_TRUE(outer.right().unSum.isLeft());
    // After the rewrite sums are read as an Either and products as a pair, while the metadata
    // layers and the field values 4 and "r" stay in place.
    const auto& fields = outer.right().unSum.left().unM1.unProd;
    EXPECT_EQ(fields.first.unM1.unK1, 4);
    EXPECT_EQ(fields.second.unM1.unK1, "r");
}

} // namespace compose_generic_test_cpp
