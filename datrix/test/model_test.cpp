// The information model: datatypeType, the two lookups with their messages and fixed frame,
// the renderings byte for byte, reading DatatypeVariant, equality and ordering.
#include "fixtures.hpp"
// After the environment's headers: qz/Generic.hpp's Fixity would make theirs ambiguous.
#include "Language/Lomen/Zyntax/Datatype/Generic.hpp"
#include "qz/Read.hpp"

#include <gtest/gtest.h>

#include <type_traits>

namespace model_test_cpp {

using namespace datrix_fixtures;

// Checks the information model on small values built by hand: the type a description stands for,
// the two lookups, showing, reading, comparison and the generic conversions. con and dt build the
// descriptions and leave the lists they are not given empty, so the lookup tests work on values
// that need not be complete declarations. Several tests walk a table of inputs with their expected
// results. The tests share no state and run no environment.
ConstructorInfo con(const char32_t* n, ConstructorVariant v = NormalConstructor{}) { return {nm(n), {}, {}, {}, {}, std::move(v)}; }
// The instance types are not mirrored in datatypeVars, which stays empty along with the context;
// datatypeType and the lookups give the results below without them.
DatatypeInfo dt(std::vector<Type> insts, std::vector<ConstructorInfo> cons) {
    return {{}, nm(U"T"), {}, std::move(insts), DatatypeVariant::Datatype, star(), std::move(cons)};
}

// The datatype's name is applied to the instance types from left to right. With a single argument
// a :: k the result is T a, and with none it is the bare constructor T.
TEST(Model, DatatypeTypeDropsOneSignature) {
    struct Case {
        // At most one signature goes per argument: (a :: k1) :: k2 comes out as a :: k1.
        std::vector<Type> insts;
        Type expected;
    } cases[] = {
        {{}, C(U"T")},
        {{sig(V(U"a"), V(U"k"))}, ap(C(U"T"), V(U"a"))},
        {{sig(sig(V(U"a"), V(U"k1")), V(U"k2"))}, ap(C(U"T"), sig(V(U"a"), V(U"k1")))},
        {{V(U"a"), C(U"Int")}, ap(C(U"T"), V(U"a"), C(U"Int"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.expected));
        EXPECT_EQ(datatypeType(dt(c.insts, {})), c.expected);
    }
}

TEST(Model, LookupsFindTheFirstMatch) {
    // The selector y belongs to both B and C, so its lookup shows that constructor order decides.
    // A is infix and has no selectors, and the record search has to pass over it.
    const DatatypeInfo di = dt({}, {con(U"A", InfixConstructor{}), con(U"B", RecordConstructor{{nm(U"x"), nm(U"y")}}),
                                    con(U"C", RecordConstructor{{nm(U"y")}})});
    EXPECT_EQ(lookupByConstructorName(nm(U"C"), di).constructorName, nm(U"C"));
    EXPECT_EQ(lookupByRecordName(nm(U"y"), di).constructorName, nm(U"B"));
    EXPECT_EQ(lookupByRecordName(nm(U"x"), di).constructorName, nm(U"B"));
    // From a temporary description the constructor itself comes back, not a reference into
    // what is gone at the end of the expression.
    const ConstructorInfo& c = lookupByConstructorName(nm(U"C"), dt({}, {con(U"C", RecordConstructor{{nm(U"y")}})}));
    // c is still alive here because a value returned by a call and bound to a const reference
    // lives as long as the reference.
    EXPECT_EQ(c.constructorName, nm(U"C"));
    const ConstructorInfo& r = lookupByRecordName(nm(U"y"), dt({}, {con(U"C", RecordConstructor{{nm(U"y")}})}));
    EXPECT_EQ(r.constructorName, nm(U"C"));
    // The overload for a temporary must return by value. If it returned a reference into its
    // argument, the two bindings above would dangle once their statements ended.
    static_assert(std::is_same_v<decltype(lookupByConstructorName(nm(U"C"), dt({}, {}))), ConstructorInfo>);
}

TEST(Model, LookupErrorsCarryTheirMessageAndFrame) {
    // Neither constructor is a record, so a search for a selector finds nothing even when the
    // name, B, is that of a constructor.
    const DatatypeInfo di = dt({}, {con(U"A"), con(U"B", InfixConstructor{})});
    struct Case {
        std::function<void()> f;
        // The first row looks for a fresh A while di holds a plain one: the comparison takes the
        // whole name, and the message shows its base alone.
        std::string message;
        int line;
    } cases[] = {
        {[&] { lookupByConstructorName(fresh(U"A", 0), di); }, "Datatype T does not have a constructor named A", 381},
        {[&] { lookupByConstructorName(nm(U"A"), dt({}, {})); }, "Datatype T does not have a constructor named A", 381},
        {[&] { lookupByRecordName(nm(U"B"), di); }, "Datatype T does not have any constructors with a record selector named B", 392},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto e = errorOf(c.f);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->message(), c.message);
        auto frames = e->callStack().getCallStack();
        // Asserted, not just expected, because frames[0] is read next.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        const qz::SrcLoc& loc = frames[0].second;
        EXPECT_EQ(loc.srcLocPackage, std::string("datrix-") + QZ_TEST_PROJECT_VERSION);
        EXPECT_EQ(loc.srcLocModule, "Language.Lomen.Zyntax.Datatype");
        EXPECT_EQ(loc.srcLocFile, "src/Language/Lomen/Zyntax/Datatype");
        EXPECT_EQ(loc.srcLocStartLine, c.line);
        EXPECT_EQ(loc.srcLocEndLine, c.line);
        // Columns 21 to 26 span the five letters of error, with the end one past the last: 26 - 21
        // = 5.
        EXPECT_EQ(loc.srcLocStartCol, 21);
        EXPECT_EQ(loc.srcLocEndCol, 26);
    }
}

TEST(Model, RenderingsAreTheDerivedRecordTexts) {
    const FieldStrictness plain{Unpackedness::UnspecifiedUnpackedness, Strictness::UnspecifiedStrictness};
    EXPECT_EQ(qz::show(plain), U"FieldStrictness {fieldUnpackedness = UnspecifiedUnpackedness, fieldStrictness = UnspecifiedStrictness}");
    String out;
    // Precedence 11 is one above function application at 10, and there a record gets parentheses.
    // The text goes into the string passed in, which starts empty.
    qz::showsPrec(11, plain, out);
    EXPECT_EQ(out, U"(FieldStrictness {fieldUnpackedness = UnspecifiedUnpackedness, fieldStrictness = UnspecifiedStrictness})");
    struct Case {
        ConstructorVariant v;
        // An alternative without arguments stays bare even at 11. RecordConstructor takes an
        // argument, so it is bracketed at 11, even with an empty list, and bare at 0.
        Int prec;
        String text;
    } variants[] = {
        {NormalConstructor{}, 11, U"NormalConstructor"},
        {InfixConstructor{}, 11, U"InfixConstructor"},
        {RecordConstructor{{nm(U"x"), nm(U"y")}}, 0, U"RecordConstructor [x,y]"},
        {RecordConstructor{{}}, 11, U"(RecordConstructor [])"},
    };
    for (const Case& c : variants) {
        SCOPED_TRACE(qz::toUtf8(c.text));
        String s;
        qz::showsPrec(c.prec, c.v, s);
        EXPECT_EQ(s, c.text);
    }
    const ConstructorInfo ci{nm(U"MkT"), {}, {}, {}, {}, RecordConstructor{{nm(U"f")}}};
    EXPECT_EQ(qz::show(ci), U"ConstructorInfo {constructorName = MkT, constructorVars = [], constructorContext = [], constructorFields = [], "
                            U"constructorStrictness = [], constructorVariant = RecordConstructor [f]}");
    const DatatypeInfo di{{}, nm(U"T"), {pv(U"a")}, {V(U"a")}, DatatypeVariant::Newtype, star(),
                          {ConstructorInfo{nm(U"MkT"), {}, {}, {V(U"a")}, {plain}, NormalConstructor{}}}};
    EXPECT_EQ(qz::show(di),
              U"DatatypeInfo {datatypeContext = [], datatypeName = T, datatypeVars = [PlainTV a ()], datatypeInstTypes = [VarT a], "
              U"datatypeVariant = Newtype, datatypeReturnKind = StarT, datatypeCons = [ConstructorInfo {constructorName = MkT, "
              U"constructorVars = [], constructorContext = [], constructorFields = [VarT a], constructorStrictness = [FieldStrictness "
              U"{fieldUnpackedness = UnspecifiedUnpackedness, fieldStrictness = UnspecifiedStrictness}], constructorVariant = "
              U"NormalConstructor}]}");
    String p;
    qz::showsPrec(11, di, p);
    // The text in between was compared in full above, so just the added parentheses are checked.
    EXPECT_EQ(p.front(), U'(');
    EXPECT_EQ(p.back(), U')');
}

TEST(Model, ReadingDatatypeVariant) {
    struct Case {
        const char32_t* text;
        // Empty where the text must not parse: a wrong case, an unclosed parenthesis, and a longer
        // word that merely starts with a variant's name.
        std::optional<DatatypeVariant> value;
    } cases[] = {
        {U"Datatype", DatatypeVariant::Datatype},
        {U" ( Newtype ) ", DatatypeVariant::Newtype},
        {U"((TypeData))", DatatypeVariant::TypeData},
        {U"NewtypeInstance", DatatypeVariant::NewtypeInstance},
        {U"DataInstance", DatatypeVariant::DataInstance},
        {U"newtype", std::nullopt},
        {U"(Newtype", std::nullopt},
        {U"Newtypes", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qz::toUtf8(c.text));
        EXPECT_EQ(qz::readMaybe<DatatypeVariant>(c.text), c.value);
    }
    // readsPrec returns each parse with what is left over, where readMaybe wants the input used
    // up. The remainder keeps its leading space.
    auto r = qz::readsPrec<DatatypeVariant>(11, U"Newtype rest");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].second, U" rest");
    EXPECT_EQ(qz::readMaybe<std::vector<DatatypeVariant>>(U"[Datatype, (TypeData)]"),
              (std::vector<DatatypeVariant>{DatatypeVariant::Datatype, DatatypeVariant::TypeData}));
    // The bound covers the enumerators 0 to 4 and has to grow with the enumeration. Showing a
    // value and reading it back must give the same value.
    for (int i = 0; i < 5; ++i) {
        auto v = static_cast<DatatypeVariant>(i);
        EXPECT_EQ(qz::readMaybe<DatatypeVariant>(qz::show(v)), v);
    }
}

// The parser slots of the reader: readsPrec at the parser's precedence (which plays no part),
// the list reader at any precedence.
TEST(Model, ReadVariantParserSlots) {
    namespace RPr = qz::Text::ParserCombinators::ReadPrec;
    using RI = qz::ReadInstance<DatatypeVariant>;
    for (qz::Int prec : {0, 11}) {
        SCOPED_TRACE(prec);
        // Blanks before the value and inside the parentheses are consumed, but the blank before x
        // stays in the remainder.
        auto one = RPr::readPrec_to_S(RI::readPrec(), prec, U" ( NewtypeInstance ) x");
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].first, DatatypeVariant::NewtypeInstance);
        EXPECT_EQ(one[0].second, U" x");
        EXPECT_TRUE(RPr::readPrec_to_S(RI::readPrec(), prec, U"newtype").empty());
        auto many = RPr::readPrec_to_S(RI::readListPrec(), prec, U"[Datatype,(TypeData)] .");
        ASSERT_EQ(many.size(), 1u);
        EXPECT_EQ(many[0].first, (std::vector<DatatypeVariant>{DatatypeVariant::Datatype, DatatypeVariant::TypeData}));
        EXPECT_EQ(many[0].second, U" .");
        // One bad element fails the list as a whole; no shorter list comes back.
        EXPECT_TRUE(RPr::readPrec_to_S(RI::readListPrec(), prec, U"[Datatype,Nope]").empty());
    }
}

TEST(Model, EqualityAndOrdering) {
    EXPECT_LT(DatatypeVariant::Datatype, DatatypeVariant::Newtype);
    EXPECT_LT(DatatypeVariant::NewtypeInstance, DatatypeVariant::TypeData);
    // The alternative decides before its contents do: infix comes before record.
    EXPECT_LT(ConstructorVariant(InfixConstructor{}), ConstructorVariant(RecordConstructor{{}}));
    // Between two records the selector lists are compared, and a list that is a prefix of the
    // other is the lesser: [a] < [a, b].
    EXPECT_LT(ConstructorVariant(RecordConstructor{{nm(U"a")}}), ConstructorVariant(RecordConstructor{{nm(U"a"), nm(U"b")}}));
    // Unpackedness is compared first and settles it, so strictness has no say. The parentheses
    // around each value keep the commas in its braces from splitting the macro's arguments.
    EXPECT_LT((FieldStrictness{Unpackedness::UnspecifiedUnpackedness, Strictness::Strict}),
              (FieldStrictness{Unpackedness::NoUnpack, Strictness::UnspecifiedStrictness}));
    DatatypeInfo a = dt({}, {con(U"A")});
    DatatypeInfo b = dt({}, {con(U"B")});
    EXPECT_NE(a, b);
    EXPECT_EQ(a, dt({}, {con(U"A")}));
}

TEST(Model, GenericRoundTripsAndMetadata) {
    const FieldStrictness fs{Unpackedness::Unpack, Strictness::Lazy};
    const ConstructorInfo ci{nm(U"MkT"), {pv(U"a")}, {eq(V(U"a"), C(U"Int"))}, {V(U"a")}, {fs}, RecordConstructor{{nm(U"f")}}};
    // Every list in this description has an entry, so a conversion that lost one would break the
    // round trip.
    const DatatypeInfo di{{C(U"C")}, nm(U"T"), {pv(U"a")}, {V(U"a")}, DatatypeVariant::DataInstance, star(), {ci}};
    using qz::GenericInstance;
    EXPECT_EQ(GenericInstance<DatatypeInfo>::to(GenericInstance<DatatypeInfo>::from(di)), di);
    EXPECT_EQ(GenericInstance<ConstructorInfo>::to(GenericInstance<ConstructorInfo>::from(ci)), ci);
    EXPECT_EQ(GenericInstance<FieldStrictness>::to(GenericInstance<FieldStrictness>::from(fs)), fs);
    for (const ConstructorVariant& v : {ConstructorVariant(NormalConstructor{}), ConstructorVariant(InfixConstructor{}), ci.constructorVariant})
        EXPECT_EQ(GenericInstance<ConstructorVariant>::to(GenericInstance<ConstructorVariant>::from(v)), v);
    for (int i = 0; i < 5; ++i) {
        auto v = static_cast<DatatypeVariant>(i);
        // The representation is a sum whose alternative number equals the enumerator's value, so
        // the two orders must change together.
        EXPECT_EQ(GenericInstance<DatatypeVariant>::from(v).index(), std::size_t(i));
        EXPECT_EQ(GenericInstance<DatatypeVariant>::to(GenericInstance<DatatypeVariant>::from(v)), v);
    }
    EXPECT_EQ(GenericInstance<Strictness>::to(GenericInstance<Strictness>::from(Strictness::Strict)), Strictness::Strict);
    EXPECT_EQ(GenericInstance<Unpackedness>::to(GenericInstance<Unpackedness>::from(Unpackedness::NoUnpack)), Unpackedness::NoUnpack);
    const auto& meta = GenericInstance<DatatypeInfo>::constructors[0];
    EXPECT_EQ(meta.name, "DatatypeInfo");
    EXPECT_TRUE(meta.isRecord);
    // Asserted before fields[6], the last of the seven, is read.
    ASSERT_EQ(meta.fields.size(), 7u);
    EXPECT_EQ(meta.fields[6].name, "datatypeCons");
    EXPECT_FALSE(meta.fields[6].strict);
    // The third alternative holds its selector list by position, so the metadata does not count it
    // as a record, despite its name.
    EXPECT_FALSE(GenericInstance<ConstructorVariant>::constructors[2].isRecord);
    EXPECT_EQ(GenericInstance<ConstructorVariant>::constructors[2].fields[0].name, "");
    EXPECT_EQ(GenericInstance<DatatypeVariant>::constructors[4].name, "TypeData");
}

} // namespace model_test_cpp
