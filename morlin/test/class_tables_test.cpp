// The reply types' Functor tables and the parser's applicative and MonadPlus forms, through the
// class-generic operations, with the parser modules' headers alone.
#include "Text/Morlin/Char.hpp"
#include "Text/Morlin/Prim.hpp"

#include "Data/Typeable.hpp"
#include "qz/Functor.hpp"
#include "qz/Show.hpp"

#include <gtest/gtest.h>

#include <string>

namespace class_tables_test_cpp {
namespace Prim = qz::Text::Morlin::Prim;
namespace Pos = qz::Text::Morlin::Pos;
namespace Error = qz::Text::Morlin::Error;
using qz::Char;
using qz::Int;
using qz::Unit;
using S = Prim::StringView;
using M = qz::IdentityM;
using Tag = Prim::MorlinTm<S, Unit, M>;
using St = Prim::State<S, Unit>;
template <class A>
using P = Prim::MorlinT<S, Unit, M, A>;

static_assert(qz::Functor<Prim::ConsumedF> && qz::Functor<Prim::ReplyF<S, Unit>>);
static_assert(qz::MonadPlus<Tag> && qz::MonadFail<Tag>);

std::string shown(const Error::ParseError& e) { return qz::toUtf8(Error::showParseError(e)); }

TEST(ClassTables, RepliesAreFunctors) {
    const St st{S(U"rest"), Pos::newPos(U"f", 1, 3), Unit{}};
    const Error::ParseError e = Error::newErrorMessage(Error::Expect(U"x"), Pos::newPos(U"f", 1, 3));
    // The mapping changes the value's type from Int to std::string: 21 becomes 42 and then its
    // text. Only the value passes through the function.
    auto ok = qz::fmap([](Int v) { return std::to_string(v * 2); }, Prim::Reply<S, Unit, Int>::Ok(21, st, e));
    ASSERT_TRUE(ok.ok);
    EXPECT_EQ(*ok.value, "42");
    EXPECT_EQ(ok.state->statePos, st.statePos);
    EXPECT_EQ(shown(ok.error), "\"f\" (line 1, column 3):\nexpecting x");
    // An error reply has no value to hand to the function, so the result is again an error reply
    // with an empty value and the same message.
    auto err = qz::fmap([](Int v) { return v + 1; }, Prim::Reply<S, Unit, Int>::Error(e));
    EXPECT_FALSE(err.ok);
    EXPECT_FALSE(err.value.has_value());
    EXPECT_EQ(shown(err.error), "\"f\" (line 1, column 3):\nexpecting x");
    auto constant = qz::replace(std::string("c"), Prim::Reply<S, Unit, Int>::Ok(1, st, e));
    EXPECT_EQ(*constant.value, "c");

    // Mapping must keep the consumed flag, since a choice decides by it whether the next branch
    // may be tried.
    auto c = qz::fmap([](Int v) { return v + 1; }, Prim::ConsumedC(Int(1)));
    EXPECT_TRUE(c.consumed);
    EXPECT_EQ(c.value, 2);
    auto em = qz::replace(Char(U'z'), Prim::EmptyC(Int(1)));
    EXPECT_FALSE(em.consumed);
    EXPECT_EQ(em.value, U'z');
}

// Outcome kind, value and rendered error of a run.
template <class A>
std::string run(const P<A>& p, const char* in) {
    // The run has two identity layers: the outer one gives the consumed flag, and the reply lies
    // in a second one inside it.
    auto c = Prim::runMorlinT(p, St{S(qz::fromUtf8(in)), Pos::initialPos(U""), Unit{}}).runIdentity;
    auto r = c.value.runIdentity;
    std::string s = c.consumed ? "consumed " : "empty ";
    // A failed reply has no value, so this return has to come before the value is dereferenced.
    if (!r.ok) return s + shown(r.error);
    // Without the separate Char case std::to_string would print the code point as a number, 98 for
    // the letter b.
    if constexpr (std::is_same_v<A, Char>) return s + "ok " + qz::toUtf8(std::u32string(1, *r.value));
    else return s + "ok " + std::to_string(*r.value);
}

TEST(ClassTables, ApplicativeAndMonadPlusForms) {
    auto a = qz::Text::Morlin::Char::satisfy<S, Unit, M>([](Char c) { return c == U'a'; });
    // Only b carries a label, so a failure of a adds no expecting part; that is why merging both
    // on x lists just bee.
    auto b = Prim::label(qz::Text::Morlin::Char::satisfy<S, Unit, M>([](Char c) { return c == U'b'; }), U"bee");
    auto toInt = [](Char c) { return Int(c); };
    // Each run happens while the table is initialised, before the loop sets its trace. For ap on
    // ab the value is 97 * 1000 + 98 = 97098, which would differ if the arguments were swapped;
    // for liftA2 it is 98 - 97 = 1.
    struct Case {
        const char* what;
        std::string got;
        std::string want;
    } cases[] = {
        {"ap", run(qz::ap(qz::fmap([](Char x) { return [x](Char y) { return Int(x) * 1000 + Int(y); }; }, a), b), "ab"),
         "consumed ok " + std::to_string(Int(U'a') * 1000 + Int(U'b'))},
        {"liftA2", run(qz::liftA2([](Char x, Char y) { return Int(y) - Int(x); }, a, b), "ab"), "consumed ok 1"},
        {"then_", run(qz::then_(a, b), "ab"), "consumed ok b"},
        {"before", run(qz::before(a, b), "ab"), "consumed ok a"},
        {"before fails after a", run(qz::before(a, b), "ax"), "consumed (line 1, column 2):\nunexpected \"x\"\nexpecting bee"},
        {"replace", run(qz::replace(Int(7), a), "a"), "consumed ok 7"},
        {"mzero", run(qz::fmap(toInt, qz::mzero<Tag, Char>()), "a"), "empty (line 1, column 1):unknown parse error"},
        {"mplus second", run(qz::mplus(a, b), "b"), "consumed ok b"},
        {"mplus merges", run(qz::mplus(a, b), "x"), "empty (line 1, column 1):\nunexpected \"x\"\nexpecting bee"},
        {"many", run(qz::fmap([](const std::vector<Char>& v) { return Int(v.size()); }, qz::many(a)), "aab"), "consumed ok 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
}

// Positions carry their type's representation, and lists of positions and of errors render in
// the standard list form.
TEST(ClassTables, PositionsAndErrorsAsValues) {
    namespace Ty = qz::Data::Typeable;
    const Ty::TyCon con = Ty::typeRepTyCon(Ty::someTypeRep<Pos::SourcePos>());
    EXPECT_EQ(qz::toUtf8(Ty::tyConModule(con)), "Text.Morlin.Pos");
    EXPECT_EQ(qz::toUtf8(Ty::tyConName(con)), "SourcePos");
    qz::String out;
    qz::showList(std::vector<Pos::SourcePos>{Pos::newPos(U"a", 1, 2), Pos::initialPos(U"")}, out);
    EXPECT_EQ(qz::toUtf8(out), "[\"a\" (line 1, column 2),(line 1, column 1)]");
    out.clear();
    // Precedence 11 is where a constructor application would gain parentheses; a position prints
    // only the pair it already has.
    qz::showsPrec(11, Pos::newPos(U"", 3, 4), out);
    EXPECT_EQ(qz::toUtf8(out), "(line 3, column 4)");
    out.clear();
    qz::showList(std::vector<Error::ParseError>{Error::newErrorMessage(Error::Message_(U"m"), Pos::newPos(U"", 2, 1))}, out);
    EXPECT_EQ(qz::toUtf8(out), "[(line 2, column 1):\nm]");
}

} // namespace class_tables_test_cpp
