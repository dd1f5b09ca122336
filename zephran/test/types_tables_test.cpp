// The parser vocabulary's class tables and type representations, reached through the types
// module's header alone.
#include "Data/Zephran/Internal/Types.hpp"

#include "qz/Exception.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace types_tables_test_cpp {

namespace T = qz::Data::Zephran::Internal::Types;
namespace Ty = qz::Data::Typeable;
using qz::Int;
using T::Complete;
using T::Incomplete;
using T::More;

std::string shown(const Ty::SomeTypeRep& r) { return qz::toUtf8(Ty::showTypeRep(r)); }

// Only qz::ErrorCall is caught; another exception type escapes to the test framework and fails the
// test there. A call that returns normally yields "<no error>", so a missing throw shows up as a
// text mismatch.
template <class F>
std::string errorText(F f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(MoreTables, SemigroupAndMonoid) {
    static_assert(qz::Monoid<More> && qz::Semigroup<More>);
    EXPECT_EQ(qz::mempty<More>(), Incomplete);
    // All four operand pairs: the result is Complete as soon as either side is, which makes
    // Incomplete the identity.
    struct Case {
        More a, b, want;
    } cases[] = {
        {Complete, Complete, Complete},
        {Complete, Incomplete, Complete},
        {Incomplete, Complete, Complete},
        {Incomplete, Incomplete, Incomplete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.a) * 2 + static_cast<int>(c.b));
        EXPECT_EQ(qz::mappend(c.a, c.b), c.want);
        EXPECT_EQ(qz::append(c.a, c.b), c.want);
    }
    // Complete on the left decides without the right operand.
    EXPECT_TRUE(qz::absorbs(Complete));
    // With Incomplete on the left the right operand still decides, as the second and third rows
    // against the fourth show.
    EXPECT_FALSE(qz::absorbs(Incomplete));

    EXPECT_EQ(qz::mconcat(std::vector<More>{}), Incomplete);
    EXPECT_EQ(qz::mconcat(std::vector<More>{Incomplete, Incomplete}), Incomplete);
    // One Complete in the middle is enough, with identities on both sides of it.
    EXPECT_EQ(qz::mconcat(std::vector<More>{Incomplete, Complete, Incomplete}), Complete);
    // The braces are head, then tail; an empty tail gives back the head alone.
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<More>{Incomplete, {}}), Incomplete);
    // Complete stands last, so the fold has to reach the end of the tail.
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<More>{Incomplete, {Incomplete, Complete}}), Complete);
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<More>{Complete, {Incomplete}}), Complete);

    EXPECT_EQ(qz::stimes(3, Incomplete), Incomplete);
    // The count may be another integer type. 200 read as a signed byte would be -56 and raise the
    // error below instead.
    EXPECT_EQ(qz::stimes(std::uint8_t{200}, Complete), Complete);
    // Zero copies is an error here, even though More has an identity that could stand for an empty
    // repetition.
    EXPECT_EQ(errorText([] { (void)qz::stimes(0, Complete); }), "stimes: positive multiplier expected");
    EXPECT_EQ(errorText([] { (void)qz::stimes(Int{-2}, Incomplete); }), "stimes: positive multiplier expected");
}

// Positions compute as the machine integer they wrap.
TEST(PosTables, NumAsTheMachineInteger) {
    static_assert(qz::Num<T::Pos>);
    using P = T::Pos;
    EXPECT_EQ(qz::plus(P{3}, P{4}), P{7});
    // Nothing clamps at zero: 3 - 4 is the position -1.
    EXPECT_EQ(qz::minus(P{3}, P{4}), P{-1});
    EXPECT_EQ(qz::times(P{-3}, P{4}), P{-12});
    EXPECT_EQ(qz::negate(P{5}), P{-5});
    EXPECT_EQ(qz::abs(P{-5}), P{5});
    EXPECT_EQ(qz::signum(P{-5}), P{-1});
    EXPECT_EQ(qz::signum(P{0}), P{0});
    EXPECT_EQ(qz::fromInteger<P>(qz::Orvik::Num::Integer::Integer::IS(42)), P{42});
    // Wrap-around, as Int does.
    EXPECT_EQ(qz::plus(P{INT64_MAX}, P{1}), P{INT64_MIN});
    // Two's complement has no +2^63, so negating the minimum wraps back to itself.
    EXPECT_EQ(qz::negate(P{INT64_MIN}), P{INT64_MIN});
}

TEST(TypesTypeable, TypesAndConstructors) {
    EXPECT_EQ(shown(Ty::someTypeRep<T::Pos>()), "Pos");
    EXPECT_EQ(shown(Ty::someTypeRep<T::More>()), "More");
    EXPECT_EQ(shown(Ty::someTypeRep<T::IResult<Int, bool>>()), "IResult Int Bool");
    // Brackets already delimit the list element, so the application inside takes no parentheses.
    EXPECT_EQ(shown(Ty::someTypeRep<std::vector<T::IResult<qz::String, T::Pos>>>()), "[IResult [Char] Pos]");
    // The two differ in their second argument alone, so equality must look past the constructor.
    // The extra parentheses keep the template commas from splitting the macro's argument.
    EXPECT_FALSE((Ty::someTypeRep<T::IResult<Int, bool>>() == Ty::someTypeRep<T::IResult<Int, Int>>()));

    const Ty::SomeTypeRep i = Ty::someTypeRep<Int>(), b = Ty::someTypeRep<bool>();
    struct Case {
        const Ty::TyCon& con;
        // Types put in for the constructor's kind variables. With {i, b}, 'Done has the kind Int
        // -> Bool -> IResult Int Bool; constructors without such variables leave it empty.
        std::vector<Ty::SomeTypeRep> kindArgs;
        const char* name;
        const char* kind;
    } cases[] = {
        {Ty::typeRepTyCon(Ty::someTypeRep<T::Pos>()), {}, "Pos", "Type"},
        {T::posConTyCon(), {}, "'Pos", "Int -> Pos"},
        {Ty::typeRepTyCon(Ty::someTypeRep<T::More>()), {}, "More", "Type"},
        {T::completeTyCon(), {}, "'Complete", "More"},
        {T::incompleteTyCon(), {}, "'Incomplete", "More"},
        {T::iResultTyCon(), {}, "IResult", "Type -> Type -> Type"},
        {T::failTyCon(), {i, b}, "'Fail", "Int -> [[Char]] -> [Char] -> IResult Int Bool"},
        {T::partialTyCon(), {i, b}, "'Partial", "(Int -> IResult Int Bool) -> IResult Int Bool"},
        {T::doneTyCon(), {i, b}, "'Done", "Int -> Bool -> IResult Int Bool"},
        {T::parserTyCon(), {}, "Parser", "Type -> Type -> Type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(c.con)), "zephran-0.14.4");
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(c.con)), "Data.Zephran.Internal.Types");
        EXPECT_EQ(qz::toUtf8(Ty::tyConName(c.con)), c.name);
        // Two for 'Fail, 'Partial and 'Done, zero for the other rows.
        EXPECT_EQ(Ty::tyConKindArgs(c.con), static_cast<Int>(c.kindArgs.size()));
        // The kind arguments go in before the kind is read, which is why the expected texts name
        // Int and Bool rather than variables.
        EXPECT_EQ(shown(Ty::typeRepKind(Ty::mkTrCon(c.con, c.kindArgs))), c.kind);
    }
}

// The parsers' own tables come with the types module.
TEST(TypesTables, ParserTablesComeWithTheModule) {
    using P = T::Parser<qz::Data::Text::Internal::Text, Int>;
    using F = T::ParserF<qz::Data::Text::Internal::Text>;
    // These are compile-time checks: a lost instance stops the build instead of failing the test.
    // F is the tag with the result type left open, while P below is a full parser type.
    static_assert(qz::Monad<F> && qz::Alternative<F> && qz::MonadPlus<F>);
    static_assert(qz::Monoid<P> && qz::Semigroup<P>);
    static_assert(qz::Functor<T::IResultF<qz::Data::Text::Internal::Text>>);
    // NFData is asked of the result applied to Int, whereas Functor above is asked of the tag that
    // still lacks its value type.
    static_assert(qz::Control::Vesk::NFData<T::IResult<qz::Data::Text::Internal::Text, Int>>);
    SUCCEED();
}

} // namespace types_tables_test_cpp
