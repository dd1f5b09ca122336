// The derived rnf and liftRnf of a user's own types, over both forms of generic description:
// unboxed fields hold nothing to reduce, a type without constructors fails rather than walking
// on, and the owned node tree (metadata, sums, products, leaves) is walked as the read-only
// description is, fields in declaration order and only the constructor present.
#include "Control/Vesk.hpp"
#include "helpers.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace generic_walk_test_cpp {

namespace VK = qz::Control::Vesk;
namespace G = qz::Generics;
using qz::App;
using qz::Char;
using qz::Int;
using qz::Lazy;
using qz::ListF;
using qz::MaybeF;
using qz::Word;
using vesk_test::failure;
using vesk_test::Log;

// Boxed fields around one field of each unboxed kind (read-only description).
struct Sample {
    Lazy<int> a;
    Char c;
    double d;
    Int i;
    Word w;
    const void* p;
    float f;
    Lazy<int> b;
};
// A sum whose first constructor holds only an unboxed field.
struct Either_ {
    std::variant<std::tuple<qz::UInt>, std::tuple<Lazy<int>>> alt;
};
// A one-parameter type with an unboxed field beside the parameter.
template <class A>
struct Tagged {
    A x;
    Char tag;
};
struct TaggedF {
    template <class A>
    using apply = Tagged<A>;
};
// Types without constructors, one per form of description. A value can only be forged, which
// is how the walk's refusal is reached here.
struct Never {
    Never() = delete;
};
struct Nada {
    Nada() = delete;
};
struct Byte {
    unsigned char b;
};
static_assert(sizeof(Never) == sizeof(Byte) && sizeof(Nada) == sizeof(Byte));

// Owned node trees: a record with an unboxed field in the middle, a sum with a constructor
// without fields, and a one-parameter type using every leaf of arity one.
struct Pt {
    Lazy<int> x;
    Int raw;
    Lazy<int> y;
};
using PtX = G::S1F<G::MetaSel<"x">, G::Rec0F<Lazy<int>>>;
using PtRaw = G::S1F<G::MetaSel<"raw">, G::UIntF>;
using PtY = G::S1F<G::MetaSel<"y">, G::Rec0F<Lazy<int>>>;
using PtRep = G::D1F<G::MetaData<"Pt", "Main">, G::C1F<G::MetaCons<"Pt", true>, G::ProductF<PtX, G::ProductF<PtRaw, PtY>>>>;

struct Opt {
    std::optional<Lazy<int>> v;
};
using OptNone = G::C1F<G::MetaCons<"None">, G::U1F>;
using OptSome = G::C1F<G::MetaCons<"Some">, G::S1F<G::MetaSel<>, G::Rec0F<Lazy<int>>>>;
using OptRep = G::D1F<G::MetaData<"Opt", "Main">, G::SumF<OptNone, OptSome>>;

using NadaRep = G::D1F<G::MetaData<"Nada", "Main">, G::V1F>;

template <class A>
struct Bag {
    A x;
    std::vector<A> xs;
    std::optional<std::vector<A>> nested;
    Int n;
    Char c;
};
struct BagF {
    template <class A>
    using apply = Bag<A>;
};
using BagHead = G::ProductF<G::S1F<G::MetaSel<"x">, G::Par1F>, G::S1F<G::MetaSel<"xs">, G::Rec1F<ListF>>>;
using BagNested = G::S1F<G::MetaSel<"nested">, G::Comp1F<MaybeF, G::Rec1F<ListF>>>;
using BagTail = G::ProductF<BagNested, G::ProductF<G::S1F<G::MetaSel<"n">, G::Rec0F<Int>>, G::S1F<G::MetaSel<"c">, G::UCharF>>>;
using BagRep = G::D1F<G::MetaData<"Bag", "Main">, G::C1F<G::MetaCons<"Bag", true>, G::ProductF<BagHead, BagTail>>>;

} // namespace generic_walk_test_cpp

template <>
struct qz::GenericInstance<generic_walk_test_cpp::Sample> {
    using Rep = std::tuple<const Lazy<int>&, UChar, UDouble, UInt, UWord, UAddr, UFloat, const Lazy<int>&>;
    static Rep from(const generic_walk_test_cpp::Sample& s) { return {s.a, {s.c}, {s.d}, {s.i}, {s.w}, {s.p}, {s.f}, s.b}; }
};
template <>
struct qz::GenericInstance<generic_walk_test_cpp::Either_> {
    using Rep = std::variant<std::tuple<UInt>, std::tuple<Lazy<int>>>;
    static Rep from(const generic_walk_test_cpp::Either_& e) { return e.alt; }
};
template <>
struct qz::Generic1Instance<generic_walk_test_cpp::TaggedF> {
    template <class A>
    static auto from1(const generic_walk_test_cpp::Tagged<A>& t) {
        return std::tuple<Par1<A>, UChar>{{t.x}, {t.tag}};
    }
};
template <>
struct qz::GenericInstance<generic_walk_test_cpp::Never> {
    using Rep = V1;
    static Rep from(const generic_walk_test_cpp::Never&) { return {}; }
};

template <>
struct qz::Generics::RepInstance<generic_walk_test_cpp::Pt> {
    using Rep = generic_walk_test_cpp::PtRep;
    template <class P>
    static App<Rep, P> from(const generic_walk_test_cpp::Pt& p) {
        using Fields = App<ProductF<generic_walk_test_cpp::PtX, ProductF<generic_walk_test_cpp::PtRaw, generic_walk_test_cpp::PtY>>, P>;
        Fields fields{{{p.x}}, {{{p.raw}}, {{p.y}}}};
        return {{std::move(fields)}};
    }
};
template <>
struct qz::Generics::RepInstance<generic_walk_test_cpp::Opt> {
    using Rep = generic_walk_test_cpp::OptRep;
    template <class P>
    static App<Rep, P> from(const generic_walk_test_cpp::Opt& o) {
        using Alt = App<SumF<generic_walk_test_cpp::OptNone, generic_walk_test_cpp::OptSome>, P>;
        if (!o.v) return {Alt::L1({})};
        return {Alt::R1({{{*o.v}}})};
    }
};
template <>
struct qz::Generics::RepInstance<generic_walk_test_cpp::Nada> {
    using Rep = generic_walk_test_cpp::NadaRep;
    // No value exists to convert; the bits of a forged one are all there is.
    template <class P>
    static App<Rep, P> from(const generic_walk_test_cpp::Nada& n) {
        return std::bit_cast<App<Rep, P>>(n);
    }
};
template <>
struct qz::Generics::Rep1Instance<generic_walk_test_cpp::BagF> {
    using Rep1 = generic_walk_test_cpp::BagRep;
    template <class A>
    static App<Rep1, A> from1(const generic_walk_test_cpp::Bag<A>& b) {
        std::optional<Rec1<ListF, A>> nested;
        if (b.nested) nested = Rec1<ListF, A>{*b.nested};
        App<generic_walk_test_cpp::BagHead, A> head{{{b.x}}, {{b.xs}}};
        App<generic_walk_test_cpp::BagTail, A> tail{{{std::move(nested)}}, {{{b.n}}, {{b.c}}}};
        return {{App<ProductF<generic_walk_test_cpp::BagHead, generic_walk_test_cpp::BagTail>, A>{std::move(head), std::move(tail)}}};
    }
};

template <>
struct qz::Control::Vesk::NFDataInstance<generic_walk_test_cpp::Sample> : NFDataGeneric<generic_walk_test_cpp::Sample> {};
template <>
struct qz::Control::Vesk::NFDataInstance<generic_walk_test_cpp::Either_> : NFDataGeneric<generic_walk_test_cpp::Either_> {};
template <>
struct qz::Control::Vesk::NFData1Instance<generic_walk_test_cpp::TaggedF> : NFData1Generic<generic_walk_test_cpp::TaggedF> {};
template <>
struct qz::Control::Vesk::NFDataInstance<generic_walk_test_cpp::Never> : NFDataGeneric<generic_walk_test_cpp::Never> {};
template <>
struct qz::Control::Vesk::NFDataInstance<generic_walk_test_cpp::Pt> : NFDataGeneric<generic_walk_test_cpp::Pt> {};
template <>
struct qz::Control::Vesk::NFDataInstance<generic_walk_test_cpp::Opt> : NFDataGeneric<generic_walk_test_cpp::Opt> {};
template <>
struct qz::Control::Vesk::NFDataInstance<generic_walk_test_cpp::Nada> : NFDataGeneric<generic_walk_test_cpp::Nada> {};
template <>
struct qz::Control::Vesk::NFData1Instance<generic_walk_test_cpp::BagF> : NFData1Generic<generic_walk_test_cpp::BagF> {};
template <class A>
struct qz::TagOfTrait<generic_walk_test_cpp::Tagged<A>> {
    using type = generic_walk_test_cpp::TaggedF;
};
template <class A>
struct qz::TagOfTrait<generic_walk_test_cpp::Bag<A>> {
    using type = generic_walk_test_cpp::BagF;
};

namespace generic_walk_test_cpp {

static_assert(VK::NFData<Sample> && VK::NFData<Either_> && VK::NFData<Never> && VK::NFData<Nada>);
static_assert(VK::NFData<Pt> && VK::NFData<Opt> && VK::NFData1<TaggedF> && VK::NFData1<BagF>);

constexpr const char* emptyMessage = "Control.Vesk.grnf: a value of a type without constructors";

// The error a reduction raises, with whether it carries a call stack.
template <class F>
std::pair<std::string, bool> errorCallOf(F f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        return {e.message(), !e.callStack().isEmpty()};
    }
    return {"no failure", false};
}

TEST(GenericWalk, UnboxedFieldsHoldNothingToReduce) {
    Log log;
    int here = 0;
    Sample ok{log.ok(1), U'x', 0.5, -7, 9, &here, 1.5f, log.ok(2)};
    VK::rnf(ok);
    EXPECT_EQ(log.order, (std::vector<int>{1, 2}));
    // The boxed fields still in declaration order, the unboxed ones between them skipped.
    Sample bad{log.ok(3), U'y', 0.0, 0, 0, nullptr, 0.0f, log.bad(4)};
    EXPECT_EQ(failure([&] { VK::rnf(bad); }), "component 4");
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3, 4}));

    // Only the constructor present: the unboxed one touches nothing.
    VK::rnf(Either_{std::tuple<qz::UInt>{{5}}});
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3, 4}));
    VK::rnf(Either_{std::tuple<Lazy<int>>{log.ok(6)}});
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3, 4, 6}));

    // At arity one the unboxed field is skipped too; the function sees only the parameter.
    std::vector<std::string> seen;
    VK::liftRnf([&](const std::string& s) { seen.push_back(s); }, Tagged<std::string>{"p", U'q'});
    EXPECT_EQ(seen, (std::vector<std::string>{"p"}));
    EXPECT_EQ(failure([&] { VK::rnf1(Tagged<Lazy<int>>{log.bad(7), U'r'}); }), "component 7");
}

TEST(GenericWalk, TypesWithoutConstructorsFailWhenReached) {
    // Containers of such a type reduce as long as they hold none.
    VK::rnf(std::optional<Never>{});
    VK::rnf(std::vector<Nada>{});
    const Never never = std::bit_cast<Never>(Byte{0});
    const Nada nada = std::bit_cast<Nada>(Byte{0});
    struct Case {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"read-only description", [&] { VK::rnf(never); }},
        {"owned node tree", [&] { VK::rnf(nada); }},
        {"read-only V1 alone", [] { VK::grnf(qz::V1{}); }},
        {"V1 at arity one", [] { VK::grnf1([](const int&) {}, qz::V1{}); }},
        {"owned V1 at arity one", [] { VK::grnf1([](const int&) {}, std::bit_cast<G::V1<int>>(Byte{0})); }},
        {"force", [&] { (void)VK::force(never); }},
        {"vesk", [&] { (void)VK::vesk(nada, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [message, withStack] = errorCallOf(c.run);
        EXPECT_EQ(message, emptyMessage);
        EXPECT_FALSE(withStack);
    }
}

TEST(GenericWalk, OwnedTreeReducesFieldsInDeclarationOrder) {
    Log log;
    Pt p{log.ok(1), 42, log.ok(2)};
    VK::rnf(p);
    EXPECT_EQ(log.order, (std::vector<int>{1, 2}));
    // A failing first field: the third is never touched.
    Pt q{log.bad(3), 0, log.ok(4)};
    EXPECT_EQ(failure([&] { VK::rnf(q); }), "component 3");
    EXPECT_FALSE(q.y.isEvaluated());
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3}));

    // Sums: a constructor without fields evaluates nothing; the other its field.
    VK::rnf(Opt{});
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3}));
    Opt some{log.ok(5)};
    EXPECT_EQ(&VK::force(some), &some);
    EXPECT_TRUE(some.v->isEvaluated());
    EXPECT_EQ(failure([&] { VK::rnf(Opt{log.bad(6)}); }), "component 6");
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3, 5, 6}));

    // The walk is there for a representation by itself too.
    VK::grnf(G::from(Pt{log.ok(7), 0, log.ok(8)}));
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3, 5, 6, 7, 8}));
}

TEST(GenericWalk, OwnedTreeAtArityOneUsesTheFunctionOnlyForTheParameter) {
    std::vector<std::string> seen;
    auto record = [&](const std::string& s) { seen.push_back(s); };
    Bag<std::string> full{"x", {"l1", "l2"}, std::vector<std::string>{"n1", "n2"}, 3, U'c'};
    VK::liftRnf(record, full);
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "l1", "l2", "n1", "n2"}));
    seen.clear();
    VK::liftRnf(record, Bag<std::string>{"y", {}, std::nullopt, 0, U'd'});
    EXPECT_EQ(seen, (std::vector<std::string>{"y"}));

    // Through rnf1: the element rnf for the parameter, in field order, stopping at a failure
    // inside the composition.
    Log log;
    Bag<Lazy<int>> b{log.ok(1), {log.ok(2), log.ok(3)}, std::vector<Lazy<int>>{log.ok(4), log.bad(5), log.ok(6)}, 0, U'e'};
    EXPECT_EQ(failure([&] { VK::rnf1(b); }), "component 5");
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE((*b.nested)[2].isEvaluated());

    // The leaves of arity one, each walked alone.
    seen.clear();
    VK::grnf1(record, G::Par1<std::string>{"par"});
    VK::grnf1(record, G::Rec1<ListF, std::string>{{"r1", "r2"}});
    VK::grnf1(record, G::Comp1<MaybeF, G::Par1F, std::string>{G::Par1<std::string>{"comp"}});
    VK::grnf1(record, G::K1<G::R, std::string, std::string>{"constant"});
    EXPECT_EQ(seen, (std::vector<std::string>{"par", "r1", "r2", "comp"}));
}

} // namespace generic_walk_test_cpp
