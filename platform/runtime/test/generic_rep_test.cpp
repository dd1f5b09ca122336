// Owned generic representations: a record and a sum round-trip through from and to, a
// one-parameter type through from1 and to1, and the nodes' Functor, Foldable and Traversable
// instances visit the elements in order.
#include "qz/GenericRep.hpp"

#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/Traversable.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace generic_rep_test_cpp {

using namespace qz;
// The owned nodes, before the read-only views of the same names.
using Generics::C1F;
using Generics::Comp1;
using Generics::D1F;
using Generics::from;
using Generics::from1;
using Generics::K1;
using Generics::MetaCons;
using Generics::MetaData;
using Generics::MetaSel;
using Generics::Par1F;
using Generics::Product;
using Generics::ProductF;
using Generics::R;
using Generics::Rec0F;
using Generics::Rec1F;
using Generics::S1F;
using Generics::Sum;
using Generics::SumF;
using Generics::to;
using Generics::to1;
using Generics::U1;
using Generics::U1F;

// A record and a sum with three constructors.
struct Point {
    Int x;
    std::string label;
    friend bool operator==(const Point&, const Point&) = default;
};
// A sum kept as a variant. Each alternative declares its own equality because the variant's
// comparison, and so the defaulted one of Shape, needs it.
struct Shape {
    struct Circle {
        double r;
        friend bool operator==(const Circle&, const Circle&) = default;
    };
    struct Rect {
        Int w, h;
        friend bool operator==(const Rect&, const Rect&) = default;
    };
    struct Empty {
        friend bool operator==(const Empty&, const Empty&) = default;
    };
    std::variant<Circle, Rect, Empty> v;
    friend bool operator==(const Shape&, const Shape&) = default;
};

// A type over a parameter: two of it, a list of it and a count that does not mention it.
template <class A>
struct Bag {
    // to1 fills these members by position, and left and right have the same type, so swapping
    // those two would still compile.
    A left, right;
    std::vector<A> rest;
    Int count;
    friend bool operator==(const Bag&, const Bag&) = default;
};
// Stands for Bag without its argument: a template cannot be passed where a type is expected, so
// apply supplies A later.
struct BagF {
    template <class A>
    using apply = Bag<A>;
};

using PointMeta = MetaData<"Point", "Geometry">;
using PointRep = D1F<PointMeta, C1F<MetaCons<"Point", true>, ProductF<S1F<MetaSel<"x">, Rec0F<Int>>, S1F<MetaSel<"label">, Rec0F<std::string>>>>>;

using CircleRep = C1F<MetaCons<"Circle">, S1F<MetaSel<>, Rec0F<double>>>;
using RectRep = C1F<MetaCons<"Rect">, ProductF<S1F<MetaSel<>, Rec0F<Int>>, S1F<MetaSel<>, Rec0F<Int>>>>;
using EmptyRep = C1F<MetaCons<"Empty">, U1F>;
using ShapeRep = D1F<MetaData<"Shape", "Geometry">, SumF<CircleRep, SumF<RectRep, EmptyRep>>>;

using BagRep = D1F<MetaData<"Bag", "Geometry">,
                   C1F<MetaCons<"Bag", true>, ProductF<ProductF<S1F<MetaSel<"left">, Par1F>, S1F<MetaSel<"right">, Par1F>>,
                                                       ProductF<S1F<MetaSel<"rest">, Rec1F<ListF>>, S1F<MetaSel<"count">, Rec0F<Int>>>>>>;

} // namespace generic_rep_test_cpp

// The way back from Bag<A> to BagF, for every A. A qz template can't be specialised inside the
// test's own namespace, so that namespace is closed before these specialisations and reopened
// after them.
template <class A>
struct qz::TagOfTrait<generic_rep_test_cpp::Bag<A>> {
    using type = generic_rep_test_cpp::BagF;
};

// from and to must stay inverses and follow the nesting of PointRep; a change to Point's fields
// has to be made in the alias and in both functions.
template <>
struct qz::Generics::RepInstance<generic_rep_test_cpp::Point> {
    using Rep = generic_rep_test_cpp::PointRep;
    // PointRep has no Par1F or Rec1F node, so P affects the type only and no stored value depends
    // on it.
    template <class P>
    static App<Rep, P> from(const generic_rep_test_cpp::Point& p) {
        // From outside in, the braces open the datatype node, the constructor node and the
        // product; each field then has two more, for its selector node and its K1.
        return {{{{{p.x}}, {{p.label}}}}};
    }
    template <class P>
    static generic_rep_test_cpp::Point to(const App<Rep, P>& r) {
        return {r.unM1.unM1.first.unM1.unK1, r.unM1.unM1.second.unM1.unK1};
    }
};

// The sum nests to the right, so Circle is L1, Rect is R1 of L1 and Empty is R1 of R1. from and to
// must agree on these paths.
template <>
struct qz::Generics::RepInstance<generic_rep_test_cpp::Shape> {
    using Rep = generic_rep_test_cpp::ShapeRep;
    // Names the sum below the datatype node, so that its L1 and R1 builders can be called and to
    // can bind a reference to it.
    template <class P>
    using Inner = App<SumF<generic_rep_test_cpp::CircleRep, SumF<generic_rep_test_cpp::RectRep, generic_rep_test_cpp::EmptyRep>>, P>;
    // The right-hand part of that sum, holding the two constructors other than Circle.
    template <class P>
    using Rest = App<SumF<generic_rep_test_cpp::RectRep, generic_rep_test_cpp::EmptyRep>, P>;
    template <class P>
    static App<Rep, P> from(const generic_rep_test_cpp::Shape& s) {
        using namespace generic_rep_test_cpp;
        if (auto* c = std::get_if<Shape::Circle>(&s.v)) return {Inner<P>::L1({{{c->r}}})};
        // Inside the two sum steps the braces open the constructor node and the product, then a
        // selector node and a K1 for each of w and h.
        if (auto* r = std::get_if<Shape::Rect>(&s.v)) return {Inner<P>::R1(Rest<P>::L1({{{{r->w}}, {{r->h}}}}))};
        // Reached when the value is neither Circle nor Rect. The constructor node holds a U1,
        // which has no field to fill.
        return {Inner<P>::R1(Rest<P>::R1({{}}))};
    }
    template <class P>
    static generic_rep_test_cpp::Shape to(const App<Rep, P>& rep) {
        using namespace generic_rep_test_cpp;
        // s and t are references into rep, so nothing is copied until a field is read into the
        // result.
        const Inner<P>& s = rep.unM1;
        // The side is tested before l1 or r1 is read, here and for the nested sum below.
        if (s.isL1()) return {Shape::Circle{s.l1().unM1.unM1.unK1}};
        const Rest<P>& t = s.r1();
        if (t.isL1()) return {Shape::Rect{t.l1().unM1.first.unM1.unK1, t.l1().unM1.second.unM1.unK1}};
        return {Shape::Empty{}};
    }
};

// Keyed by the tag rather than by Bag<A>, because A is chosen anew by each call; fmap can turn a
// Bag<Int> representation into one that to1 reads as Bag<std::string>.
template <>
struct qz::Generics::Rep1Instance<generic_rep_test_cpp::BagF> {
    using Rep1 = generic_rep_test_cpp::BagRep;
    template <class A>
    static App<Rep1, A> from1(const generic_rep_test_cpp::Bag<A>& b) {
        // Four fields make a balanced tree: one product of left and right, one of rest and count,
        // both under an outer product. The leaves are two Par1 nodes, a Rec1 for the list and a K1
        // for the count.
        return {{{{{{b.left}}, {{b.right}}}, {{{b.rest}}, {{b.count}}}}}};
    }
    template <class A>
    static generic_rep_test_cpp::Bag<A> to1(const App<Rep1, A>& r) {
        const auto& fields = r.unM1.unM1;
        // The last accessor differs by leaf: unPar1 for a bare parameter, unRec1 for the list of
        // it, unK1 for a field without it.
        return {fields.first.first.unM1.unPar1, fields.first.second.unM1.unPar1, fields.second.first.unM1.unRec1,
                fields.second.second.unM1.unK1};
    }
};

namespace generic_rep_test_cpp {

TEST(GenericRep, RecordAndSumRoundTrip) {
    Point p{7, "seven"};
    auto rep = from(p);
    EXPECT_EQ(rep.unM1.unM1.first.unM1.unK1, 7);
    EXPECT_EQ(rep.unM1.unM1.second.unM1.unK1, "seven");
    EXPECT_EQ(to<Point>(rep), p);
    const Shape shapes[] = {{Shape::Circle{1.5}}, {Shape::Rect{2, 3}}, {Shape::Empty{}}};
    // The expected path to each constructor, paired by index with shapes, so the two arrays must
    // keep the same order.
    const char* const sides[] = {"L", "RL", "RR"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(sides[i]);
        auto r = from(shapes[i]);
        // r1 is read only once isL1 has answered false, which the order of the conditional
        // ensures.
        std::string path = r.unM1.isL1() ? "L" : r.unM1.r1().isL1() ? "RL" : "RR";
        EXPECT_EQ(path, sides[i]);
        EXPECT_EQ(to<Shape>(r), shapes[i]);
        // Representations compare as their values do.
        EXPECT_EQ(r, from(shapes[i]));
        // Compares with the next shape, wrapping from index 2 to 0, so each pair differs in
        // constructor and not just in a field.
        EXPECT_NE(r, from(shapes[(i + 1) % 3]));
    }
}

TEST(GenericRep, MetadataReadsBack) {
    EXPECT_EQ(PointMeta::datatypeName, "Point");
    EXPECT_EQ(PointMeta::moduleName, "Geometry");
    // PointMeta passes only two arguments, so this reads the default of the newtype flag.
    EXPECT_FALSE(PointMeta::isNewtype);
    EXPECT_EQ((MetaCons<"Point", true>::conName), "Point");
    EXPECT_TRUE((MetaCons<"Point", true>::conIsRecord));
    // The extra parentheses keep the commas of the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((MetaCons<":+", false, Fixity{true, 6}>::conFixity.precedence), 6);
    EXPECT_EQ(MetaSel<"label">::selName, "label");
    EXPECT_EQ(MetaSel<>::selName, "");
}

TEST(GenericRep, OneParameterTypeRoundTripsAndMapsThroughItsRepresentation) {
    // The count is 99 so that it would show up if it were wrongly mapped, listed or summed with
    // the elements.
    Bag<Int> b{1, 2, {3, 4}, 99};
    auto rep = from1(b);
    EXPECT_EQ(to1<BagF>(rep), b);
    // fmap over the representation maps the uses of the parameter and nothing else.
    auto shown = fmap([](Int n) { return std::to_string(n * 10); }, rep);
    // The element type changes from Int to std::string while the count stays an Int, so to1 is
    // used here at another A than from1 was.
    EXPECT_EQ(to1<BagF>(shown), (Bag<std::string>{"10", "20", {"30", "40"}, 99}));
    // The elements in order: the two Par1 fields, then the list; the count is not one.
    EXPECT_EQ(toList(rep), (std::vector<Int>{1, 2, 3, 4}));
    EXPECT_EQ(length(rep), 4);
    // 1 + 2 + 3 + 4; counting 99 as an element would give 109.
    EXPECT_EQ(sum(rep), 10);
    // Traversing stops at the first failure and otherwise rebuilds the same shape.
    auto half = [](Int n) { return n % 2 == 0 ? std::optional<Int>(n / 2) : std::nullopt; };
    // The first element, 1, is odd, so half fails at once.
    EXPECT_EQ(traverse<MaybeF>(half, rep), std::nullopt);
    // The count is odd on purpose: half would fail on 5, so a successful result shows that the
    // count is never handed to it.
    auto evens = from1(Bag<Int>{2, 4, {6}, 5});
    auto halves = traverse<MaybeF>(half, evens);
    // Has to be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(halves.has_value());
    EXPECT_EQ(to1<BagF>(*halves), (Bag<Int>{1, 2, {3}, 5}));
}

TEST(GenericRep, NodesVisitTheirElementsInOrder) {
    using SumLR = Sum<Par1F, Rec1F<ListF>, Int>;
    using Comp = Comp1<ListF, MaybeF, Int>;
    // The middle slot is empty. It adds nothing to the element list, which is 1 and 3, yet it must
    // keep its place when mapped.
    Comp comp{{std::optional<Int>(1), std::nullopt, std::optional<Int>(3)}};
    struct Case {
        const char* name;
        std::vector<Int> elements;
        std::vector<Int> want;
    } cases[] = {
        {"L1", toList(SumLR::L1({5})), {5}},
        {"R1", toList(SumLR::R1({{{6, 7}}})), {6, 7}},
        {"Comp1", toList(comp), {1, 3}},
        {"U1", toList(U1<Int>{}), {}},
        {"K1", toList(K1<R, std::string, Int>{"c"}), {}},
        {"Product", toList(Product<Par1F, Rec1F<ListF>, Int>{{1}, {{{2, 3}}}}), {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.elements, c.want);
    }
    // Mapping keeps the side of a sum and the shape of a composition.
    auto inc = [](Int n) { return n + 1; };
    // Only the side is checked; the mapped elements are not compared.
    EXPECT_TRUE(fmap(inc, SumLR::R1({{{6, 8}}})).isR1());
    EXPECT_EQ(fmap(inc, comp).unComp1, (std::vector<std::optional<Int>>{2, std::nullopt, 4}));
    // The K1 holds a string while inc takes an Int: mapping compiles and leaves the constant alone
    // because it contains no element.
    EXPECT_EQ(fmap(inc, K1<R, std::string, Int>{"c"}).unK1, "c");
}

TEST(GenericRep, TraversalEffectsRunInElementOrder) {
    std::vector<std::string> log;
    // Calling note logs nothing; the action it returns does so when run. n is copied into that
    // action because the parameter is gone by then.
    auto note = [&log](Int n) {
        return IO<Int>([&log, n] {
            log.push_back(std::to_string(n));
            return n * 2;
        });
    };
    // The empty inner list checks that a part without effects still appears in the rebuilt value.
    Comp1<ListF, ListF, Int> comp{{{1, 2}, {}, {3}}};
    auto act = traverse<IOm>(note, comp);
    // Building the traversal must not run any of its actions.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(act().unComp1, (std::vector<std::vector<Int>>{{2, 4}, {}, {6}}));
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3"}));
    // Emptied so that the next comparison sees only the product's effects.
    log.clear();
    Product<Rec1F<ListF>, Par1F, Int> prod{{{4, 5}}, {6}};
    // The final () runs the action, and 6 doubled is 12. The log then shows the list side running
    // before the single element.
    EXPECT_EQ(traverse<IOm>(note, prod)().second.unPar1, 12);
    EXPECT_EQ(log, (std::vector<std::string>{"4", "5", "6"}));
    log.clear();
    // No element: pure of the same value, no effect.
    EXPECT_EQ(traverse<IOm>(note, K1<R, std::string, Int>{"k"})().unK1, "k");
    EXPECT_EQ(traverse<IOm>(note, U1<Int>{})(), U1<Int>{});
    // Covers both runs since the last clear, the K1 and the U1.
    EXPECT_TRUE(log.empty());
}

} // namespace generic_rep_test_cpp
