/*
 * Checks the class instances of the root-finding and summation types: reading from text, type
 * names and kinds, generic traversal and rebuilding, and structural representations. Narrow test
 * strings are converted to and from the library's 32-bit text, and results are often compared in
 * rendered form. Small function objects drive the generic operations, which hand them the fields
 * of a value in declaration order. The one counter they use lives inside a single unfold call, so
 * the tests share no state. Constructor order is the common contract: indices, representation
 * alternatives and expected names all follow it.
 */
#include "test_util.hpp"

#include "Data/Data.hpp"
#include "Data/Typeable.hpp"
#include "Numeric/RootFinding.hpp"
#include "Numeric/Sum.hpp"
#include "qz/Exception.hpp"
#include "qz/Generic.hpp"
#include "qz/Read.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace instances_test_cpp {

using namespace qz::Numeric::RootFinding;
using namespace qz::Numeric::Sum;
namespace DD = qz::Data::Data_;
namespace TY = qz::Data::Typeable;
using qz::Int;

namespace {

std::u32string u32(const std::string& s) { return qz::fromUtf8(s); }
std::string u8(const std::u32string& s) { return qz::toUtf8(s); }

template <class T>
std::optional<T> readText(const std::string& s) {
    // A failed parse comes back as nullopt, not as an exception, so accepting and rejecting tests
    // can both compare the result directly.
    return qz::readMaybe<T>(u32(s));
}
// The complete parses of s at context precedence d.
template <class T>
std::size_t parsesAt(Int d, const std::string& s) {
    const std::u32string in = u32(s);
    std::size_t n = 0;
    // Each result pairs a value with the text left over. A parse that stops early leaves something
    // other than spaces and is not counted, so 0 means rejected and 1 means read in exactly one
    // way.
    for (auto& [x, rest] : qz::readsPrec<T>(d, in))
        if (qz::skipSpaces(rest).empty()) ++n;
    return n;
}

using qz_test::errorOf;

// The identity type function: apply<A> is A itself, so gunfold and dataCast1 work on bare values
// with no wrapper around them.
struct Plain {
    template <class A>
    using apply = A;
};

// Supplies gunfold's fields: doubles counting up from 1.5, limits 7, tolerances AbsTol 0.25.
struct Supply {
    // A pointer, because the call operator is const and copies of Supply must advance the same
    // counter. The double it points to has to outlive the unfold.
    double* next;
    template <class B, class R>
    R operator()(std::type_identity<B>, std::function<R(B)> cf) const {
        // The type tag selects the value at compile time. cf is the constructor still waiting for
        // this field, and calling it returns what remains to be filled, or the finished value
        // after the last field.
        if constexpr (std::is_same_v<B, double>) {
            const double v = *next;
            *next += 1;
            return cf(v);
        } else if constexpr (std::is_same_v<B, Int>) {
            return cf(7);
        } else {
            // Reached for each field type other than double and Int. A new field type that a
            // Tolerance cannot convert to would fail to compile here and needs its own branch.
            return cf(Tolerance(AbsTol{0.25}));
        }
    }
};
// Builds a T from a constructor description alone. The identity lambda passes the constructor
// function through unchanged, then Supply feeds it one field at a time. The counter is local, so
// each call starts again at 1.5: a two-double constructor gets 1.5 and 2.5.
template <class T>
T unfold(const DD::Constr& c) {
    double next = 1.5;
    return DD::gunfold<Plain, T>(Supply{&next}, [](auto g) { return g; }, c);
}

// The fields rendered, in order.
struct ShowField {
    template <class D>
    std::string operator()(const D& d) const {
        // Precedence 11 is that of a constructor argument, so negative numbers and applied
        // constructors come out in parentheses: -15 gives "(-15)", AbsTol 2 gives "(AbsTol 2.0)".
        return render(d, 11);
    }
};
// Int fields plus one, other fields kept.
struct BumpInts {
    template <class D>
    D operator()(const D& d) const {
        // Both branches return D, as gmapT must put back a field of the type it took out. The
        // compile-time test keeps the addition from being compiled for types that lack it.
        if constexpr (std::is_same_v<D, Int>) return d + 1;
        else return d;
    }
};
// Doubles doubled, other fields kept.
struct DoubleDoubles {
    template <class D>
    D operator()(const D& d) const {
        if constexpr (std::is_same_v<D, double>) return 2 * d;
        else return d;
    }
};

} // namespace

// ---- Reading

TEST(Read, ExactTexts) {
    EXPECT_EQ(readText<Tolerance>("RelTol 1.0e-3"), Tolerance(RelTol{1.0e-3}));
    EXPECT_EQ(readText<Tolerance>(" ( (AbsTol (-1.0)) ) "), Tolerance(AbsTol{-1.0}));
    // Ties the text to the default parameters, so changing either default (100 iterations, or
    // 8.88e-16, four times the double epsilon) means changing this string.
    EXPECT_EQ(readText<RiddersParam>("RiddersParam {riddersMaxIter = 100, riddersTol = RelTol 8.881784197001252e-16}"),
              qz::Data::Default::def<RiddersParam>());
    // Spaces around the punctuation are optional and a field value may have its own parentheses.
    // The reader checks no range: an iteration count of -5 is read as it stands.
    EXPECT_EQ(readText<NewtonParam>("(NewtonParam{newtonMaxIter= -5,newtonTol=(AbsTol 2.0)})"),
              (NewtonParam{-5, AbsTol{2.0}}));
    EXPECT_EQ(readText<RiddersStep>("RiddersStep 1.0 2.0"), RiddersStep(1.0, 2.0));
    EXPECT_EQ(readText<RiddersStep>("RiddersBisect (-0.5) 3"), RiddersBisect(-0.5, 3.0));
    EXPECT_EQ(readText<RiddersStep>("((RiddersNoBracket))"), RiddersNoBracket());
    const std::optional<NewtonStep> negZero = readText<NewtonStep>("NewtonRoot (-0.0)");
    ASSERT_TRUE(negZero.has_value());
    // 0.0 == -0.0 holds, so only a comparison of the bits shows that the sign survived reading.
    // The ASSERT above must come first, since the optional is dereferenced here.
    EXPECT_BITS(negZero->a, -0.0);
    // Whole numbers without a decimal point are accepted for double fields.
    EXPECT_EQ(readText<NewtonStep>("NewtonBisection 1 2"), NewtonBisection(1, 2));
    EXPECT_EQ(readText<Root<double>>("Root (-2.0)"), Root<double>(-2.0));
    // The runtime's number reader takes a minus sign at any precedence (as in "Just -3"), so a
    // negative element needs no parentheses; the steps' and tolerances' numbers likewise.
    EXPECT_EQ(readText<Root<double>>("Root -2.5"), Root<double>(-2.5));
    EXPECT_EQ(readText<RiddersStep>("RiddersStep -1.0 2.0"), RiddersStep(-1.0, 2.0));
    EXPECT_EQ(readText<Root<double>>("SearchFailed"), Root<double>(SearchFailed{}));
    // The extra parentheses keep the commas in the template arguments and the braced list from
    // being taken as macro argument separators.
    EXPECT_EQ((readText<std::vector<Root<double>>>("[Root 1.5 , NotBracketed,SearchFailed]")),
              (std::vector<Root<double>>{Root<double>(1.5), Root<double>(NotBracketed{}), Root<double>(SearchFailed{})}));
    EXPECT_EQ(readText<Root<Tolerance>>("Root (RelTol 1.0)"), Root<Tolerance>(RelTol{1.0}));
}

TEST(Read, Rejects) {
    // In turn: a missing field, one field too many, an unknown constructor, a field that is not a
    // number, and an unclosed parenthesis.
    for (const char* bad : {"RelTol", "RelTol 1.0 2.0", "Relative 1.0", "AbsTol x", "RelTol (1.0"})
        EXPECT_EQ(readText<Tolerance>(bad), std::nullopt) << bad;
    // Both fields, named, in their declared order.
    for (const char* bad : {"RiddersParam {riddersMaxIter = 1}", "RiddersParam {riddersTol = RelTol 1.0, riddersMaxIter = 1}",
                            "RiddersParam {newtonMaxIter = 1, riddersTol = RelTol 1.0}",
                            "RiddersParam {riddersMaxIter = 1.5, riddersTol = RelTol 1.0}", "RiddersParam 1 (RelTol 1.0)"})
        EXPECT_EQ(readText<RiddersParam>(bad), std::nullopt) << bad;
    // "=-" is one symbol to the lexer, as in every other record.
    EXPECT_EQ(readText<NewtonParam>("NewtonParam {newtonMaxIter =-5, newtonTol = RelTol 1.0}"), std::nullopt);
    EXPECT_EQ(readText<RiddersStep>("RiddersRoot"), std::nullopt);
    // A constructor name is known only to its own type, even though both step types have a similar
    // case without a bracket.
    EXPECT_EQ(readText<NewtonStep>("RiddersNoBracket"), std::nullopt);
    // The field of Root is read as a constructor argument, so a nested constructor with fields
    // needs parentheses, as in "Root (RelTol 1.0)" above.
    EXPECT_EQ(readText<Root<double>>("Root Root 1.0"), std::nullopt);
    // read throws where readMaybe returns nullopt; errorOf captures the message.
    EXPECT_EQ(errorOf([] { qz::read<Tolerance>(U"RelTol"); }), "Prelude.read: no parse");
}

TEST(Read, Precedence) {
    // A constructor with fields needs parentheses above 10; one without never does; a record
    // goes bare up to 11.
    EXPECT_EQ(parsesAt<Tolerance>(10, "RelTol 1.0"), 1u);
    EXPECT_EQ(parsesAt<Tolerance>(11, "RelTol 1.0"), 0u);
    EXPECT_EQ(parsesAt<Tolerance>(11, "(RelTol 1.0)"), 1u);
    EXPECT_EQ(parsesAt<NewtonStep>(11, "NewtonNoBracket"), 1u);
    EXPECT_EQ(parsesAt<NewtonStep>(11, "NewtonRoot 1.0"), 0u);
    EXPECT_EQ(parsesAt<Root<double>>(11, "NotBracketed"), 1u);
    EXPECT_EQ(parsesAt<Root<double>>(11, "Root 1.0"), 0u);
    const char* record = "NewtonParam {newtonMaxIter = 50, newtonTol = RelTol 1.0}";
    EXPECT_EQ(parsesAt<NewtonParam>(11, record), 1u);
    // One level past the limit for records: the same text that reads at 11 is refused at 12 until
    // it is wrapped in parentheses.
    EXPECT_EQ(parsesAt<NewtonParam>(12, record), 0u);
    EXPECT_EQ(parsesAt<NewtonParam>(12, std::string("(") + record + ")"), 1u);
}

template <class T>
void roundTrips(const std::vector<T>& xs) {
    for (const T& x : xs) {
        // Showing and reading use the same precedence, so the parentheses that one adds at 11 must
        // be accepted by the other. At 0 the value stands bare.
        for (Int d : {Int{0}, Int{11}}) {
            qz::String shown;
            qz::showsPrec(d, x, shown);
            std::vector<T> back;
            for (auto& [y, rest] : qz::readsPrec<T>(d, shown))
                if (qz::skipSpaces(rest).empty()) back.push_back(y);
            // Exactly one full parse is required; two would mean that the text is ambiguous. A
            // failure leaves roundTrips at once, before back[0] is touched, and the calling test
            // goes on.
            ASSERT_EQ(back.size(), 1u) << u8(shown);
            // Compares the rendered text because == treats -0.0 and 0.0 as equal and would hide a
            // lost sign.
            EXPECT_EQ(render(back[0]), render(x)) << u8(shown);
        }
    }
    // And as a list.
    EXPECT_EQ(qz::read<std::vector<T>>(qz::fromUtf8(render(xs))), xs);
}

TEST(Read, RoundTrips) {
    // Values that strain printing and reading: a fraction with no exact binary form, negative
    // zero, a very large number, a negative subnormal and a plain decimal.
    const double odd[] = {0.1, -0.0, 1e300, -2.5e-310, 123456.789};
    std::vector<Tolerance> tols;
    std::vector<RiddersStep> rs;
    std::vector<NewtonStep> ns;
    std::vector<Root<double>> roots{Root<double>(NotBracketed{}), Root<double>(SearchFailed{})};
    for (double x : odd) {
        tols.push_back(RelTol{x});
        tols.push_back(AbsTol{x});
        rs.insert(rs.end(), {RiddersStep(x, 1), RiddersBisect(-1, x), RiddersRoot(x)});
        ns.insert(ns.end(), {NewtonStep(x, x), NewtonBisection(x, -x), NewtonRoot(x)});
        roots.emplace_back(x);
    }
    // The cases without fields do not depend on x, so they are added once, outside the loop.
    rs.push_back(RiddersNoBracket());
    ns.push_back(NewtonNoBracket());
    roundTrips(tols);
    roundTrips(rs);
    roundTrips(ns);
    roundTrips(roots);
    roundTrips(std::vector<RiddersParam>{qz::Data::Default::def<RiddersParam>(), {-5, AbsTol{-1.0}}});
    roundTrips(std::vector<NewtonParam>{qz::Data::Default::def<NewtonParam>(), {0, RelTol{1e-3}}});
}

// ---- Run-time type identity

TEST(Typeable, Names) {
    EXPECT_EQ(render(TY::someTypeRep<Root<double>>()), "Root Double");
    EXPECT_EQ(render(TY::someTypeRep<std::vector<Root<Tolerance>>>()), "[Root Tolerance]");
    // Taking the type constructor drops the argument: Root Double yields Root, whose package,
    // module and name are then checked separately.
    const TY::TyCon root = TY::typeRepTyCon(TY::someTypeRep<Root<double>>());
    EXPECT_EQ(u8(root.package()), "numbrel");
    EXPECT_EQ(u8(root.module()), "Numeric.RootFinding");
    EXPECT_EQ(u8(root.name()), "Root");
    // RootF stands for Root without its argument, hence a kind that still expects a type.
    EXPECT_EQ(render(TY::typeRepKind(TY::someTypeRep<RootF>())), "Type -> Type");
    const std::pair<TY::SomeTypeRep, std::string> named[] = {
        {TY::someTypeRep<Tolerance>(), "Numeric.RootFinding.Tolerance"},
        {TY::someTypeRep<RiddersParam>(), "Numeric.RootFinding.RiddersParam"},
        {TY::someTypeRep<NewtonParam>(), "Numeric.RootFinding.NewtonParam"},
        {TY::someTypeRep<RiddersStep>(), "Numeric.RootFinding.RiddersStep"},
        {TY::someTypeRep<NewtonStep>(), "Numeric.RootFinding.NewtonStep"},
        {TY::someTypeRep<KahanSum>(), "Numeric.Sum.KahanSum"},
        {TY::someTypeRep<KBNSum>(), "Numeric.Sum.KBNSum"},
        {TY::someTypeRep<KB2Sum>(), "Numeric.Sum.KB2Sum"},
    };
    for (const auto& [rep, name] : named) {
        const TY::TyCon c = TY::typeRepTyCon(rep);
        EXPECT_EQ(u8(c.module()) + "." + u8(c.name()), name);
        EXPECT_EQ(u8(c.package()), "numbrel");
    }
}

TEST(Typeable, SummationClassAndConstructors) {
    namespace NS = qz::Numeric::Sum;
    // The MV_ constructors are polymorphic in one kind variable, and a kind can be printed only
    // once that is filled. RealWorld is the choice here and therefore appears in their expected
    // kinds.
    const std::vector<TY::SomeTypeRep> world{TY::mkTrCon(TY::TyCons::RealWorld(), {})};
    // One row per type constructor. The leading tick in a name marks a data constructor promoted
    // to the type level; Summation is a class, so it has no tick and its kind ends in Constraint.
    struct Case {
        const TY::TyCon& con;
        std::vector<TY::SomeTypeRep> kindArgs;
        const char* name;
        const char* kind;
    } cases[] = {
        {NS::summationTyCon(), {}, "Summation", "Type -> Constraint"},
        {NS::kahanSumConTyCon(), {}, "'KahanSum", "Double -> Double -> KahanSum"},
        {NS::kbnSumConTyCon(), {}, "'KBNSum", "Double -> Double -> KBNSum"},
        {NS::kb2SumConTyCon(), {}, "'KB2Sum", "Double -> Double -> Double -> KB2Sum"},
        {NS::mvKahanSumConTyCon(), world, "'MV_KahanSum", "MVector RealWorld (Double,Double) -> MVector RealWorld KahanSum"},
        {NS::vKahanSumConTyCon(), {}, "'V_KahanSum", "Vector (Double,Double) -> Vector KahanSum"},
        {NS::mvKBNSumConTyCon(), world, "'MV_KBNSum", "MVector RealWorld (Double,Double) -> MVector RealWorld KBNSum"},
        {NS::vKBNSumConTyCon(), {}, "'V_KBNSum", "Vector (Double,Double) -> Vector KBNSum"},
        {NS::mvKB2SumConTyCon(), world, "'MV_KB2Sum",
         "MVector RealWorld (Double,Double,Double) -> MVector RealWorld KB2Sum"},
        {NS::vKB2SumConTyCon(), {}, "'V_KB2Sum", "Vector (Double,Double,Double) -> Vector KB2Sum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(u8(c.con.package()), "numbrel");
        EXPECT_EQ(u8(c.con.module()), "Numeric.Sum");
        EXPECT_EQ(u8(c.con.name()), c.name);
        // The number of arguments supplied must equal the number the constructor declares: 1 for
        // the MV_ rows, 0 for the others. This is checked before the kind is built from them.
        EXPECT_EQ(TY::tyConKindArgs(c.con), static_cast<qz::Int>(c.kindArgs.size()));
        EXPECT_EQ(render(TY::typeRepKind(TY::mkTrCon(c.con, c.kindArgs))), c.kind);
    }
}

// ---- Generic descriptions

TEST(Data, Descriptions) {
    struct Case {
        DD::DataType type;
        std::vector<std::string> constrs;
    };
    // The value given to dataTypeOf only selects the type: Root<Int>(1) still yields the
    // description with all three constructors. The constructor names must be listed in declaration
    // order.
    const Case cases[] = {
        {DD::dataTypeOf(Root<Int>(1)), {"NotBracketed", "SearchFailed", "Root"}},
        {DD::dataTypeOf(Tolerance(RelTol{1})), {"RelTol", "AbsTol"}},
        {DD::dataTypeOf(RiddersParam{1, RelTol{1}}), {"RiddersParam"}},
        {DD::dataTypeOf(NewtonParam{1, RelTol{1}}), {"NewtonParam"}},
        {DD::dataTypeOf(RiddersRoot(1)), {"RiddersStep", "RiddersBisect", "RiddersRoot", "RiddersNoBracket"}},
        {DD::dataTypeOf(NewtonRoot(1)), {"NewtonStep", "NewtonBisection", "NewtonRoot", "NewtonNoBracket"}},
        {DD::dataTypeOf(KahanSum{}), {"KahanSum"}},
        {DD::dataTypeOf(KBNSum{}), {"KBNSum"}},
        {DD::dataTypeOf(KB2Sum{}), {"KB2Sum"}},
    };
    // Runs parallel to cases by position, so a row added or moved in one has to be added or moved
    // in the other.
    const char* names[] = {"Numeric.RootFinding.Root", "Numeric.RootFinding.Tolerance",
                           "Numeric.RootFinding.RiddersParam", "Numeric.RootFinding.NewtonParam",
                           "Numeric.RootFinding.RiddersStep", "Numeric.RootFinding.NewtonStep",
                           "Numeric.Sum.KahanSum", "Numeric.Sum.KBNSum", "Numeric.Sum.KB2Sum"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(u8(DD::dataTypeName(cases[i].type)), names[i]);
        EXPECT_TRUE(DD::isAlgType(cases[i].type));
        const std::vector<DD::Constr> cs = DD::dataTypeConstrs(cases[i].type);
        // Stops the test on a mismatch, because the inner loop uses one index for both lists.
        ASSERT_EQ(cs.size(), cases[i].constrs.size()) << names[i];
        for (std::size_t j = 0; j < cs.size(); ++j) {
            EXPECT_EQ(u8(DD::showConstr(cs[j])), cases[i].constrs[j]);
            // Constructor indices start at 1, while j starts at 0.
            EXPECT_EQ(DD::constrIndex(cs[j]), Int(j + 1));
            EXPECT_EQ(DD::constrFixity(cs[j]), DD::Fixity::Prefix);
            // The two Param types are records, whose field names are checked after the loop. The
            // other constructors have positional fields and must report no names, even when they
            // hold values.
            if (cases[i].constrs[j].ends_with("Param")) continue;
            EXPECT_TRUE(DD::constrFields(cs[j]).empty()) << cases[i].constrs[j];
        }
    }
    const auto fields = [](const DD::Constr& c) {
        std::vector<std::string> out;
        for (const auto& f : DD::constrFields(c)) out.push_back(u8(f));
        return out;
    };
    EXPECT_EQ(fields(DD::toConstr(RiddersParam{1, RelTol{1}})), (std::vector<std::string>{"riddersMaxIter", "riddersTol"}));
    EXPECT_EQ(fields(DD::toConstr(NewtonParam{1, RelTol{1}})), (std::vector<std::string>{"newtonMaxIter", "newtonTol"}));
}

TEST(Data, ConstructorsOfValues) {
    const auto con = [](const auto& x) { return u8(DD::showConstr(DD::toConstr(x))); };
    EXPECT_EQ(con(Root<Int>(SearchFailed{})), "SearchFailed");
    EXPECT_EQ(con(Root<Int>(3)), "Root");
    EXPECT_EQ(con(Tolerance(AbsTol{1})), "AbsTol");
    EXPECT_EQ(con(RiddersBisect(1, 2)), "RiddersBisect");
    EXPECT_EQ(con(NewtonNoBracket()), "NewtonNoBracket");
    EXPECT_EQ(con(KB2Sum{}), "KB2Sum");
    // NewtonRoot is declared third, so its index is 3.
    EXPECT_EQ(DD::constrIndex(DD::toConstr(NewtonRoot(0))), 3);
}

TEST(Data, FieldsInOrder) {
    // gmapQ applies the query to each immediate field and collects the answers in order, so a
    // constructor without fields gives an empty list.
    const auto shown = [](const auto& x) { return DD::gmapQ<std::string>(ShowField{}, x); };
    using V = std::vector<std::string>;
    EXPECT_EQ(shown(Root<Int>(-15)), (V{"(-15)"}));
    EXPECT_EQ(shown(Root<Int>(NotBracketed{})), V{});
    // Only one level is visited: the inner Root is rendered whole as a single field, not opened to
    // reach the 2.
    EXPECT_EQ(shown(Root<Root<Int>>(Root<Int>(2))), (V{"(Root 2)"}));
    EXPECT_EQ(shown(Tolerance(RelTol{0.5})), (V{"0.5"}));
    EXPECT_EQ(shown(NewtonParam{50, AbsTol{2}}), (V{"50", "(AbsTol 2.0)"}));
    EXPECT_EQ(shown(RiddersStep(1, 2)), (V{"1.0", "2.0"}));
    EXPECT_EQ(shown(NewtonRoot(4)), (V{"4.0"}));
    EXPECT_EQ(shown(NewtonNoBracket()), V{});
    EXPECT_EQ(shown(KahanSum{1, 2}), (V{"1.0", "2.0"}));
    EXPECT_EQ(shown(KB2Sum{1, 0, -0.5}), (V{"1.0", "0.0", "(-0.5)"}));

    // gmapT rebuilds the value with the same constructor and transformed fields, so RiddersBisect
    // stays RiddersBisect while 1 and 3 become 2 and 6.
    EXPECT_EQ(DD::gmapT(DoubleDoubles{}, RiddersBisect(1, 3)), RiddersBisect(2, 6));
    EXPECT_EQ(DD::gmapT(DoubleDoubles{}, Tolerance(AbsTol{3})), Tolerance(AbsTol{6}));
    EXPECT_EQ(DD::gmapT(BumpInts{}, Root<Int>(3)), Root<Int>(4));
    EXPECT_EQ(DD::gmapT(BumpInts{}, RiddersParam{3, RelTol{1}}), (RiddersParam{4, RelTol{1}}));
    EXPECT_EQ(DD::gmapT(DoubleDoubles{}, KB2Sum{1, 2, 3}), (KB2Sum{2, 4, 6}));
    // The tolerance is visited as a whole, not through its number.
    EXPECT_EQ(DD::gmapT(DoubleDoubles{}, RiddersParam{3, RelTol{1}}), (RiddersParam{3, RelTol{1}}));

    // Field positions for gmapQi start at 0, unlike constructor indices: 1 selects the second
    // field, the tolerance.
    EXPECT_EQ(DD::gmapQi<std::string>(1, ShowField{}, NewtonParam{50, AbsTol{2}}), "(AbsTol 2.0)");
    EXPECT_EQ(DD::gmapQi<std::string>(2, ShowField{}, KB2Sum{1, 2, 3}), "3.0");
    // The positions just outside a two-field record, one on each side of the valid 0 and 1.
    for (Int i : {Int{-1}, Int{2}})
        EXPECT_EQ(errorOf([&] { DD::gmapQi<std::string>(i, ShowField{}, RiddersParam{1, RelTol{1}}); }),
                  "Maybe.fromJust: Nothing");
    // Position 0 is already out of range when the constructor has no fields.
    EXPECT_EQ(errorOf([] { DD::gmapQi<std::string>(0, ShowField{}, Root<Int>(SearchFailed{})); }),
              "Maybe.fromJust: Nothing");
}

// Double fields are described like any other value: their constructors are the numbers.
struct ConName {
    template <class D>
    std::string operator()(const D& d) const {
        return u8(DD::showConstr(DD::toConstr(d)));
    }
};

TEST(Data, DoubleFieldsHaveConstructors) {
    using V = std::vector<std::string>;
    EXPECT_EQ(DD::gmapQ<std::string>(ConName{}, Root<double>(1.5)), (V{"1.5"}));
    EXPECT_EQ(u8(DD::showConstr(DD::toConstr(Root<double>(-2.0)))), "Root");
    EXPECT_EQ(u8(DD::dataTypeName(DD::dataTypeOf(Root<double>(NotBracketed{})))), "Numeric.RootFinding.Root");
    EXPECT_EQ(DD::gmapQ<std::string>(ConName{}, Tolerance(AbsTol{0.25})), (V{"0.25"}));
    // A constructor name carries no parentheses, so -2 appears as "-2.0", where ShowField would
    // give "(-2.0)".
    EXPECT_EQ(DD::gmapQ<std::string>(ConName{}, RiddersStep(1, -2)), (V{"1.0", "-2.0"}));
    EXPECT_EQ(DD::gmapQ<std::string>(ConName{}, KB2Sum{1, 0, -0.5}), (V{"1.0", "0.0", "-0.5"}));
    // Only the outermost constructor is named: the tolerance shows as "AbsTol" without its 2.0.
    EXPECT_EQ(DD::gmapQ<std::string>(ConName{}, NewtonParam{50, AbsTol{2}}), (V{"50", "AbsTol"}));
}

TEST(Data, Unfold) {
    // x serves only to name the type; i counts constructors from 1.
    const auto cons = [](const auto& x, Int i) { return DD::indexConstr(DD::dataTypeOf(x), i); };
    EXPECT_EQ(unfold<Root<Int>>(cons(Root<Int>(0), 1)), Root<Int>(NotBracketed{}));
    EXPECT_EQ(unfold<Root<Int>>(cons(Root<Int>(0), 2)), Root<Int>(SearchFailed{}));
    EXPECT_EQ(unfold<Root<Int>>(cons(Root<Int>(0), 3)), Root<Int>(7));
    EXPECT_EQ(unfold<Tolerance>(cons(Tolerance(RelTol{0}), 1)), Tolerance(RelTol{1.5}));
    EXPECT_EQ(unfold<Tolerance>(cons(Tolerance(RelTol{0}), 2)), Tolerance(AbsTol{1.5}));
    // The fields are filled by type: the Int limit gets 7 and the tolerance gets AbsTol 0.25, so
    // the doubles counter is never used.
    EXPECT_EQ(unfold<NewtonParam>(cons(NewtonParam{0, RelTol{0}}, 1)), (NewtonParam{7, AbsTol{0.25}}));
    const RiddersStep steps[] = {RiddersStep(1.5, 2.5), RiddersBisect(1.5, 2.5), RiddersRoot(1.5), RiddersNoBracket()};
    // steps is in declaration order, so constructor i matches entry i - 1.
    for (Int i = 1; i <= 4; ++i) EXPECT_EQ(unfold<RiddersStep>(cons(RiddersRoot(0), i)), steps[i - 1]);
    const NewtonStep nsteps[] = {NewtonStep(1.5, 2.5), NewtonBisection(1.5, 2.5), NewtonRoot(1.5), NewtonNoBracket()};
    for (Int i = 1; i <= 4; ++i) EXPECT_EQ(unfold<NewtonStep>(cons(NewtonRoot(0), i)), nsteps[i - 1]);
    EXPECT_EQ(unfold<KBNSum>(cons(KBNSum{}, 1)), (KBNSum{1.5, 2.5}));
    EXPECT_EQ(unfold<KB2Sum>(cons(KB2Sum{}, 1)), (KB2Sum{1.5, 2.5, 3.5}));
    // A constructor of a type that is not algebraic has no index.
    const DD::Constr three = DD::toConstr(Int(3));
    EXPECT_EQ(errorOf([&] { unfold<NewtonStep>(three); }),
              "Data.Data.constrIndex is not supported for Prelude.Int, as it is not an algebraic data type.");
    // A type with a single constructor has no choice to make, yet it still asks for the index and
    // so fails in the same way.
    EXPECT_EQ(errorOf([&] { unfold<KahanSum>(three); }),
              "Data.Data.constrIndex is not supported for Prelude.Int, as it is not an algebraic data type.");
    EXPECT_EQ(errorOf([&] { unfold<RiddersParam>(three); }),
              "Data.Data.constrIndex is not supported for Prelude.Int, as it is not an algebraic data type.");
}

TEST(Data, Casts) {
    // Root casts to a one-parameter constructor only when that constructor is Root itself.
    const auto toRoot = [](auto t) -> Root<Int> {
        using D = typename decltype(t)::type;
        // t is a type tag whose D is the argument type of the target. The declared result is
        // Root<Int>, so the value returned must convert to that; here D is Int and the result
        // holds 4.
        return Root<D>(D(4));
    };
    auto r = DD::dataCast1<RootF, Plain, Root<Int>>(toRoot);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, Root<Int>(4));
    // The target is Root<Int> again, but the constructor asked for is a different one, so the cast
    // yields nothing.
    EXPECT_FALSE((DD::dataCast1<qz::MaybeF, Plain, Root<Int>>(toRoot)).has_value());
    // Tolerance takes no type parameter, so there is no one-parameter constructor to match.
    EXPECT_FALSE((DD::dataCast1<RootF, Plain, Tolerance>([](auto) { return Tolerance(RelTol{1}); })).has_value());
}

// ---- Structural representations

TEST(Generic, RoundTrips) {
    // Converts to the structural representation and back; the result must equal the input for each
    // constructor tried.
    const auto back = [](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        return qz::GenericInstance<T>::to(qz::GenericInstance<T>::from(x));
    };
    for (const RiddersStep& s : {RiddersStep(1, 2), RiddersBisect(3, 4), RiddersRoot(5), RiddersNoBracket()}) {
        EXPECT_EQ(back(s), s);
        // The alternative number must equal the numeric value of kind, which ties the order of the
        // enumerators to the order of the alternatives. Reordering one alone breaks this.
        EXPECT_EQ(qz::GenericInstance<RiddersStep>::from(s).index(), static_cast<std::size_t>(s.kind));
    }
    for (const NewtonStep& s : {NewtonStep(1, 2), NewtonBisection(3, 4), NewtonRoot(5), NewtonNoBracket()})
        EXPECT_EQ(back(s), s);
    for (const Root<double>& r : {Root<double>(2), Root<double>(NotBracketed{}), Root<double>(SearchFailed{})})
        EXPECT_EQ(back(r), r);
    EXPECT_EQ(back(Tolerance(AbsTol{3})), Tolerance(AbsTol{3}));
    EXPECT_EQ(qz::GenericInstance<Tolerance>::from(Tolerance(AbsTol{3})).index(), 1u);
    EXPECT_EQ(back(RiddersParam{4, RelTol{1e-3}}), (RiddersParam{4, RelTol{1e-3}}));
    // A type with one constructor is represented by its fields directly, so the first is fetched
    // by position with no alternative to select.
    EXPECT_EQ(std::get<0>(qz::GenericInstance<NewtonParam>::from(NewtonParam{9, RelTol{1}})), 9);
}

TEST(Generic, Metadata) {
    const auto& rp = qz::GenericInstance<RiddersParam>::constructors[0];
    EXPECT_EQ(rp.name, "RiddersParam");
    EXPECT_TRUE(rp.isRecord);
    // Guards the two indexed reads below.
    ASSERT_EQ(rp.fields.size(), 2u);
    EXPECT_EQ(rp.fields[0].name, "riddersMaxIter");
    EXPECT_EQ(rp.fields[1].name, "riddersTol");
    EXPECT_EQ(qz::GenericInstance<NewtonParam>::constructors[0].fields[1].name, "newtonTol");
    // Indexed from 0 in declaration order: 1 is NewtonBisection with two fields, 2 has one strict
    // field, and 3 has none.
    const auto& ns = qz::GenericInstance<NewtonStep>::constructors;
    EXPECT_EQ(ns[1].name, "NewtonBisection");
    EXPECT_EQ(ns[1].fields.size(), 2u);
    EXPECT_EQ(ns[2].fields.size(), 1u);
    EXPECT_TRUE(ns[2].fields[0].strict);
    EXPECT_TRUE(ns[3].fields.empty());
    EXPECT_EQ(qz::GenericInstance<Root<double>>::constructors[2].name, "Root");
    EXPECT_FALSE(qz::GenericInstance<Tolerance>::constructors[0].isRecord);
}

} // namespace instances_test_cpp
