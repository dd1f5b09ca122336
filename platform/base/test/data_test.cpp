/*
 * Tests the run-time descriptions of types and constructors, and the generic traversals built on
 * them. A small hand-made type, Paint.Colour, exercises the descriptions, while numbers,
 * characters, pairs and lists exercise the traversals. The function objects near the top are
 * passed to the gmap family, which calls them once per field with that field's own type, so their
 * call operators are templates. The later tests go the other way and build values from constructor
 * descriptions with gunfold, or cast a generic result to a particular container.
 */
#include "Data/Data.hpp"

#include "qz/Exception.hpp"
#include "qz/Monad.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace data_test_cpp {

namespace {

using namespace qz::Data::Data_;
using qz::Char;
using qz::Int;

// A small algebraic type described by hand, to exercise the descriptions themselves.
const Constr& redConstr();
const Constr& rgbConstr();
// The type and its constructors refer to each other, so the constructors are handed over as a
// function. Calling redConstr() directly in this initialiser would enter colourType() again while
// t is still being initialised. The order of the list sets the indices: Red is 1 and Rgb is 2.
const DataType& colourType() {
    static const DataType t = mkDataType(U"Paint.Colour", [] { return std::vector{redConstr(), rgbConstr()}; });
    return t;
}
const Constr& redConstr() {
    static const Constr c = mkConstr(colourType(), U"Red", {}, Fixity::Prefix);
    return c;
}
const Constr& rgbConstr() {
    static const Constr c = mkConstr(colourType(), U"Rgb", {U"r", U"g", U"b"}, Fixity::Prefix);
    return c;
}

// The constructor tag of plain values: a fold with it computes the value itself.
struct Plain {
    // With this tag the result type of gunfold<Plain, T> is T itself, with no wrapper around it.
    template <class A>
    using apply = A;
};

// Lets the expectations be written as narrow literals.
std::string u8(const std::u32string& s) { return qz::toUtf8(s); }

using qz_test::errorOf;

// The generic query used throughout: the name of the field's outermost constructor.
struct ConName {
    template <class D>
    std::string operator()(const D& d) const {
        // For a primitive field the constructor's text is the value, so 4 gives "4", while a
        // non-empty list gives "(:)" whatever it holds.
        return u8(showConstr(toConstr(d)));
    }
};

// Adds one to every Int field, leaves other fields alone.
struct BumpInts {
    template <class D>
    D operator()(const D& d) const {
        // The test is made at compile time, so d + 1 is not instantiated for field types that have
        // no such operation, such as a list tail.
        if constexpr (std::is_same_v<D, Int>) return d + 1;
        else return d;
    }
};

// Succeeds (adding one) on Int fields only.
struct BumpIntsOrFail {
    template <class D>
    std::optional<D> operator()(const D& d) const {
        // An empty result counts as failure of this field; what that means for the whole value
        // depends on the traversal.
        if constexpr (std::is_same_v<D, Int>) return d + 1;
        else return std::nullopt;
    }
};
// The same as a list of outcomes: one on Int fields, none elsewhere.
struct BumpIntsOrNone {
    template <class D>
    std::vector<D> operator()(const D& d) const {
        // The braces build a list with the single element d + 1, not a list of that length.
        if constexpr (std::is_same_v<D, Int>) return {d + 1};
        else return {};
    }
};

TEST(Data, AlgebraicDescriptionsKnowTheirIndices) {
    EXPECT_EQ(u8(dataTypeName(colourType())), "Paint.Colour");
    EXPECT_TRUE(isAlgType(colourType()));
    // Indices start at 1, so the highest index equals the number of constructors.
    EXPECT_EQ(maxConstrIndex(colourType()), 2);
    EXPECT_EQ(constrIndex(redConstr()), 1);
    EXPECT_EQ(constrIndex(rgbConstr()), 2);
    EXPECT_EQ(u8(showConstr(rgbConstr())), "Rgb");
    EXPECT_EQ(constrFields(rgbConstr()), (std::vector<std::u32string>{U"r", U"g", U"b"}));
    EXPECT_EQ(constrFixity(consConstr()), Fixity::Infix);
    EXPECT_EQ(u8(dataTypeName(constrType(redConstr()))), "Paint.Colour");
    std::vector<Constr> cs = dataTypeConstrs(colourType());
    ASSERT_EQ(cs.size(), 2u);
    EXPECT_EQ(u8(showConstr(cs[1])), "Rgb");
    EXPECT_TRUE(indexConstr(colourType(), 2) == rgbConstr());
    EXPECT_FALSE(indexConstr(colourType(), 1) == rgbConstr());
    EXPECT_EQ(qz::show(redConstr()), U"Red");
}

TEST(Data, DescriptionErrors) {
    // An Int's constructor carries a value instead of a position in a list, so it has no index to
    // return.
    EXPECT_EQ(errorOf([] { constrIndex(toConstr(Int(3))); }),
              "Data.Data.constrIndex is not supported for Prelude.Int, as it is not an algebraic data type.");
    EXPECT_EQ(errorOf([] { indexConstr(colourType(), 3); }), "Data.Data.indexConstr: no constructor 3 in Paint.Colour");
    EXPECT_EQ(errorOf([] { mkIntegralConstr(colourType(), 1); }),
              "Data.Data.mkIntegralConstr is not supported for Paint.Colour, as it is not an integral data type.");
    // Building a constructor that its type does not list succeeds. The failure comes only when the
    // index is asked for, though the message names mkConstr.
    Constr stray = mkConstr(colourType(), U"Blue", {}, Fixity::Prefix);
    EXPECT_EQ(errorOf([&] { constrIndex(stray); }),
              "Data.Data.mkConstr: couldn't find constructor Blue in Paint.Colour");
    DataType opaque = mkNoRepType(U"Box.Opaque");
    EXPECT_EQ(dataTypeRep(opaque), DataRep::NoRep);
    EXPECT_TRUE(dataTypeConstrs(opaque).empty());
}

TEST(Data, PrimitiveConstructorsShowTheirValue) {
    EXPECT_EQ(u8(showConstr(toConstr(Int(-42)))), "-42");
    EXPECT_EQ(u8(showConstr(toConstr(Char(U'a')))), "'a'");
    EXPECT_EQ(u8(showConstr(toConstr(Char(U'\n')))), "'\\n'");
    EXPECT_EQ(u8(dataTypeName(dataTypeOf(Char(U'x')))), "Prelude.Char");
    EXPECT_TRUE(toConstr(Int(7)) == toConstr(Int(7)));
    EXPECT_FALSE(toConstr(Int(7)) == toConstr(Int(8)));
    // gunfold of a primitive gives back the constructor's value.
    auto none = [](auto, auto) -> Int { return 0; };
    // The first function handles fields and a primitive has none; it would return 0, so the 9 can
    // only come from the constructor.
    EXPECT_EQ((gunfold<Plain, Int>(none, [](auto g) { return g; }, toConstr(Int(9)))), 9);
    // The constructor's kind must fit the requested type: a Char constructor is refused for Int,
    // and the message shows its value in quotes.
    EXPECT_EQ(errorOf([&] { gunfold<Plain, Int>(none, [](auto g) { return g; }, toConstr(Char(U'q'))); }),
              "Data.Data.gunfold: Constructor 'q' is not of type Int.");
}

TEST(Data, FloatingPointValuesAreTheirOwnConstructors) {
    struct Case {
        Constr c;
        const char* shown;
        const char* type;
    };
    // These cases cover the sign of negative zero, the exponent form, infinity, and a Float shown
    // with its own short digits, 0.1, instead of the longer ones of its value as a Double.
    const Case cases[] = {
        {toConstr(qz::Double(1.5)), "1.5", "Prelude.Double"},
        {toConstr(qz::Double(-0.0)), "-0.0", "Prelude.Double"},
        {toConstr(qz::Double(1e22)), "1.0e22", "Prelude.Double"},
        {toConstr(std::numeric_limits<qz::Double>::infinity()), "Infinity", "Prelude.Double"},
        {toConstr(qz::Float(0.1f)), "0.1", "Prelude.Float"},
        {toConstr(qz::Float(-2.5f)), "-2.5", "Prelude.Float"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.shown);
        EXPECT_EQ(u8(showConstr(k.c)), k.shown);
        EXPECT_EQ(u8(dataTypeName(constrType(k.c))), k.type);
        EXPECT_EQ(dataTypeRep(constrType(k.c)), DataRep::FloatRep);
        EXPECT_FALSE(isAlgType(constrType(k.c)));
    }
    EXPECT_TRUE(toConstr(qz::Double(2.0)) == toConstr(qz::Double(2.0)));
    EXPECT_FALSE(toConstr(qz::Double(2.0)) == toConstr(qz::Double(3.0)));
    // The number 2.0 is the same in both, so equality has to take the type into account as well as
    // the value.
    EXPECT_FALSE(toConstr(qz::Double(2.0)) == toConstr(qz::Float(2.0f))); // other type name
    ConstrRep r = constrRep(toConstr(qz::Float(0.1f)));
    ASSERT_TRUE(std::holds_alternative<FloatConstr>(r));
    // Widening 0.1f gives a Double slightly different from the literal 0.1, so the expected value
    // must be cast from the Float.
    EXPECT_EQ(std::get<FloatConstr>(r).value, static_cast<qz::Double>(0.1f)); // the Float's exact value
    auto none = [](auto, auto) -> qz::Double { return 0; };
    EXPECT_EQ((gunfold<Plain, qz::Double>(none, [](auto g) { return g; }, toConstr(qz::Double(-7.25)))), -7.25);
    // A separate function is written here because none returns a Double and this call produces a
    // Float.
    EXPECT_EQ((gunfold<Plain, qz::Float>([](auto, auto) -> qz::Float { return 0; }, [](auto g) { return g; },
                                          toConstr(qz::Float(0.1f)))),
              0.1f);
    EXPECT_EQ(errorOf([&] { gunfold<Plain, qz::Double>(none, [](auto g) { return g; }, toConstr(Int(3))); }),
              "Data.Data.gunfold: Constructor 3 is not of type Double.");
    EXPECT_EQ(errorOf([] { mkRealConstr(colourType(), 1.0); }),
              "Data.Data.mkRealConstr is not supported for Paint.Colour, as it is not a floating-point data type.");
    // Being primitive is not enough: Int is refused just as the algebraic Paint.Colour is.
    EXPECT_EQ(errorOf([] { mkRealConstr(intDataType(), 1.0); }),
              "Data.Data.mkRealConstr is not supported for Prelude.Int, as it is not a floating-point data type.");
    EXPECT_EQ(errorOf([] { constrIndex(toConstr(qz::Double(3))); }),
              "Data.Data.constrIndex is not supported for Prelude.Double, as it is not an algebraic data type.");
    // Fields of type Double are described like any other field.
    EXPECT_EQ(gmapQ<std::string>(ConName{}, std::vector<qz::Double>{0.5}), (std::vector<std::string>{"0.5", "[]"}));
}

TEST(Data, ListsAreNilOrCons) {
    std::vector<Int> xs{1, 2, 3};
    EXPECT_EQ(u8(showConstr(toConstr(xs))), "(:)");
    EXPECT_EQ(u8(showConstr(toConstr(std::vector<Int>{}))), "[]");
    // A character string is described as a list too, so "hi" is a cons cell with 'h' as its head.
    EXPECT_EQ(u8(showConstr(toConstr(std::u32string(U"hi")))), "(:)");
    EXPECT_EQ(u8(dataTypeName(dataTypeOf(xs))), "Prelude.[]");
    // The two fields of (:): the head, then the tail.
    EXPECT_EQ(gmapQ<std::string>(ConName{}, xs), (std::vector<std::string>{"1", "(:)"}));
    // The tail of a one-element list is still a field, the empty list, so there are two answers
    // and not one.
    EXPECT_EQ(gmapQ<std::string>(ConName{}, std::vector<Int>{5}), (std::vector<std::string>{"5", "[]"}));
    EXPECT_TRUE(gmapQ<std::string>(ConName{}, std::vector<Int>{}).empty());
    // gmapT reaches the head only; the tail is one field, transformed as a whole.
    EXPECT_EQ(gmapT(BumpInts{}, xs), (std::vector<Int>{2, 2, 3}));
}

TEST(Data, QueriesCombineInTheirOrder) {
    std::pair<Int, Char> p{4, U'z'};
    // The parentheses record how the calls nest, which a plain concatenation would hide.
    auto cat = [](std::string a, std::string b) { return "(" + a + " " + b + ")"; };
    // The left fold starts from "r" and takes in 4, then 'z'; the right fold below combines 'z'
    // with "r" first and 4 last.
    EXPECT_EQ(gmapQl(cat, std::string("r"), ConName{}, p), "((r 4) 'z')");
    EXPECT_EQ(gmapQr(cat, std::string("r"), ConName{}, p), "(4 ('z' r))");
    EXPECT_EQ(gmapQ<std::string>(ConName{}, p), (std::vector<std::string>{"4", "'z'"}));
    // Field positions count from 0, unlike constructor indices, so 1 picks the second component.
    EXPECT_EQ(gmapQi<std::string>(1, ConName{}, p), "'z'");
    EXPECT_EQ(u8(showConstr(toConstr(p))), "(,)");
    EXPECT_EQ((gmapT(BumpInts{}, std::pair<Int, Int>{1, 10})), (std::pair<Int, Int>{2, 11}));
}

TEST(Data, GmapQiWithoutSuchFieldFailsAsFromJust) {
    // A pair has fields 0 and 1, so these indices lie below the range, just past its end and well
    // beyond it.
    for (Int i : {Int(-1), Int(2), Int(5)}) {
        try {
            gmapQi<std::string>(i, ConName{}, std::pair<Int, Int>{1, 2});
            ADD_FAILURE() << "index " << i << " did not fail";
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), "Maybe.fromJust: Nothing");
            // The call stack is part of the expected behaviour: a single frame for fromJust with a
            // fixed package, module and position, so a change to any of the values compared here
            // breaks the test.
            auto frames = e.callStack().getCallStack();
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].first, "fromJust");
            EXPECT_EQ(frames[0].second.srcLocPackage, "orvik-internal");
            EXPECT_EQ(frames[0].second.srcLocModule, "Orvik.Internal.Data.Data");
            EXPECT_EQ(frames[0].second.srcLocStartLine, 360);
            EXPECT_EQ(frames[0].second.srcLocStartCol, 51);
            EXPECT_EQ(frames[0].second.srcLocEndCol, 59);
        }
    }
    // A value with no fields has no index at all.
    EXPECT_EQ(errorOf([] { gmapQi<std::string>(0, ConName{}, std::vector<Int>{}); }), "Maybe.fromJust: Nothing");
}

TEST(Data, MonadicTraversals) {
    using P = std::pair<Int, Char>;
    // gmapM: every field must succeed.
    EXPECT_EQ(gmapM<qz::MaybeM>(BumpIntsOrFail{}, (std::pair<Int, Int>{1, 2})), (std::pair<Int, Int>{2, 3}));
    // The Int field succeeds, but the Char field gives nothing, and one failure is enough to lose
    // the whole pair.
    EXPECT_EQ(gmapM<qz::MaybeM>(BumpIntsOrFail{}, P{1, U'c'}), std::nullopt);
    // gmapMp: every field that succeeds is changed; fails only when none does.
    EXPECT_EQ(gmapMp<qz::MaybeM>(BumpIntsOrFail{}, P{1, U'c'}), (P{2, U'c'}));
    // Success on the first field does not stop the traversal: both 1 and 2 are raised.
    EXPECT_EQ(gmapMp<qz::MaybeM>(BumpIntsOrFail{}, (std::pair<Int, Int>{1, 2})), (std::pair<Int, Int>{2, 3}));
    EXPECT_EQ(gmapMp<qz::MaybeM>(BumpIntsOrFail{}, (std::pair<Char, Char>{U'a', U'b'})), std::nullopt);
    // gmapMo: only the first field that succeeds.
    EXPECT_EQ(gmapMo<qz::MaybeM>(BumpIntsOrFail{}, (std::pair<Int, Int>{1, 2})), (std::pair<Int, Int>{2, 2}));
    // The Char field fails and is kept as it is, so the search moves on and 7 becomes 8.
    EXPECT_EQ(gmapMo<qz::MaybeM>(BumpIntsOrFail{}, (std::pair<Char, Int>{U'a', 7})), (std::pair<Char, Int>{U'a', 8}));
    // With no fields there is nothing that could succeed, so the result is empty.
    EXPECT_EQ(gmapMo<qz::MaybeM>(BumpIntsOrFail{}, std::vector<Char>{}), std::nullopt);
    // The functor tags serve as well, through their tables: Maybe's and the list's choice.
    EXPECT_EQ(gmapM<qz::MaybeF>(BumpIntsOrFail{}, (std::pair<Int, Int>{1, 2})), (std::pair<Int, Int>{2, 3}));
    EXPECT_EQ(gmapMp<qz::MaybeF>(BumpIntsOrFail{}, P{1, U'c'}), (P{2, U'c'}));
    using II = std::pair<Int, Int>;
    // Each field offers one outcome, so there is one combination; with the Char field below
    // offering none, there are no combinations at all.
    EXPECT_EQ(gmapM<qz::ListF>(BumpIntsOrNone{}, II{1, 2}), (std::vector<II>{{2, 3}}));
    EXPECT_EQ(gmapM<qz::ListF>(BumpIntsOrNone{}, P{1, U'c'}), std::vector<P>{});
    // Every choice of changed fields with at least one changed, the changed ones first.
    EXPECT_EQ(gmapMp<qz::ListF>(BumpIntsOrNone{}, II{1, 2}), (std::vector<II>{{2, 3}, {2, 2}, {1, 3}}));
    EXPECT_EQ(gmapMp<qz::ListF>(BumpIntsOrNone{}, (std::pair<Char, Char>{U'a', U'b'})), (std::vector<std::pair<Char, Char>>{}));
    // Exactly one changed field, each in turn.
    EXPECT_EQ(gmapMo<qz::ListF>(BumpIntsOrNone{}, II{1, 2}), (std::vector<II>{{2, 2}, {1, 3}}));
    // The Char field has no outcome, so no result has it as the changed field and only the pair
    // with the Int raised is left.
    EXPECT_EQ(gmapMo<qz::ListF>(BumpIntsOrNone{}, P{1, U'c'}), (std::vector<P>{{2, U'c'}}));
}

// Builds a value of any described type from constructor descriptions: each field is the first
// constructor of its type (or a fixed primitive).
struct FirstOf {
    // The first argument carries only the field's type; cf is the partly applied constructor
    // waiting for that field, and passing it a value yields the next stage.
    template <class B, class R>
    R operator()(std::type_identity<B>, std::function<R(B)> cf) const {
        return cf(make<B>());
    }
    // Recurses through gunfold, which calls this object again for each field of the first
    // constructor. It ends for the types used here because a list's first constructor is the empty
    // list; a type whose first constructor contains the type itself would recurse without end. B
    // must be default-constructible, as B{} is made to obtain its description.
    template <class B>
    static B make() {
        if constexpr (std::is_same_v<B, Int>) return 7;
        else if constexpr (std::is_same_v<B, Char>) return U'k';
        else
            return gunfold<Plain, B>(FirstOf{}, [](auto g) { return g; },
                                           indexConstr(dataTypeOf(B{}), 1));
    }
};

TEST(Data, GunfoldRebuildsFromDescriptions) {
    auto id = [](auto g) { return g; };
    using P = std::pair<Int, std::vector<Int>>;
    // The Int field becomes 7 and the list field is built from its first constructor, which gives
    // the empty list.
    EXPECT_EQ((gunfold<Plain, P>(FirstOf{}, id, tuple2Constr())), (P{7, {}}));
    // The head is 7 and the tail is again made from the first constructor, hence exactly one
    // element.
    EXPECT_EQ((gunfold<Plain, std::vector<Int>>(FirstOf{}, id, consConstr())), (std::vector<Int>{7}));
    EXPECT_EQ((gunfold<Plain, std::vector<Int>>(FirstOf{}, id, nilConstr())), std::vector<Int>{});
    EXPECT_EQ((gunfold<Plain, std::u32string>(FirstOf{}, id, consConstr())), U"k");
    // Only the index is consulted; a constructor that has none fails in constrIndex.
    EXPECT_EQ((gunfold<Plain, std::vector<Int>>(FirstOf{}, id, rgbConstr())), (std::vector<Int>{7}));
    // The constructor of an Int has no index to select by, so the call fails before any list is
    // built.
    EXPECT_EQ(errorOf([&] { gunfold<Plain, std::vector<Int>>(FirstOf{}, id, toConstr(Int(1))); }),
              "Data.Data.constrIndex is not supported for Prelude.Int, as it is not an algebraic data type.");
}

// A list of one default element, at whatever element type it is asked for.
struct Wrap {
    template <class D>
    std::vector<D> operator()(std::type_identity<D>) const {
        // The outer braces hold one value-initialised element, so for Int the result is a list
        // containing 0.
        return std::vector<D>{D{}};
    }
};

TEST(Data, ListsCastToTheirOwnConstructorOnly) {
    // The target is a list of Int, so Wrap is asked for element type Int and its result is handed
    // back.
    auto hit = dataCast1<qz::ListF, Plain, std::vector<Int>>(Wrap{});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(*hit, (std::vector<Int>{0}));
    // The container asked for must match the target's own: a list is not a Maybe, and a pair is
    // not an Either even though both take two type parameters.
    EXPECT_FALSE((dataCast1<qz::MaybeF, Plain, std::vector<Int>>([](auto) { return std::vector<Int>{}; })));
    EXPECT_FALSE((dataCast2<qz::EitherF, Plain, std::pair<Int, Int>>([](auto, auto) { return std::pair<Int, Int>{}; })));
}

} // namespace

}  // namespace data_test_cpp
