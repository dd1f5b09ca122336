// The parser over other monads: lifted state, reader and error effects, and semigroup and
// monoid results.
#include "fixtures.hpp"

#include "Control/Monad/Trans/Cont.hpp"
#include "Control/Monad/Trans/Except.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "Control/Monad/Trans/State/Strict.hpp"
#include "Text/Morlin/Instances.hpp"
#include "qz_test/Support.hpp"

namespace effects_test_cpp {
// A stream whose uncons acts in the state monad: it counts the tokens taken.
struct Counted {
    // The text is shared, so the new stream value made for each token copies a pointer and an
    // index, not the text.
    std::shared_ptr<const qz::String> s;
    std::size_t i = 0;
};
} // namespace effects_test_cpp

// A specialisation has to stand in a namespace that encloses its template, which is why the test
// namespace is closed above and opened again below.
template <>
struct qz::Text::Morlin::Prim::StreamInstance<effects_test_cpp::Counted, qz::Control::Monad::Trans::State::Strict::StateTm<qz::Int, qz::IdentityM>> {
    using Token = qz::Char;
    static constexpr bool pureUncons = false;
    using SM = qz::Control::Monad::Trans::State::Strict::StateTm<qz::Int, qz::IdentityM>;
    static auto uncons(const effects_test_cpp::Counted& c) {
        using R = std::optional<std::pair<qz::Char, effects_test_cpp::Counted>>;
        // c is captured by value because the action may run after the argument is gone.
        return qz::Control::Monad::State::Class::state<SM>([c](qz::Int n) {
            // At the end there is no token and the count stays as it is. Otherwise the rest of the
            // stream is a new value and c keeps its index, so taking again from c yields the same
            // token and counts it again.
            if (c.i >= c.s->size()) return std::pair<R, qz::Int>(std::nullopt, n);
            return std::pair<R, qz::Int>(R(std::pair((*c.s)[c.i], effects_test_cpp::Counted{c.s, c.i + 1})), n + 1);
        });
    }
};

namespace effects_test_cpp {
using namespace morlin_fixtures;
namespace St8 = qz::Control::Monad::Trans::State::Strict;
namespace Ex = qz::Control::Monad::Trans::Except;
namespace SC = qz::Control::Monad::State::Class;
namespace EC = qz::Control::Monad::Error::Class;
namespace RC = qz::Control::Monad::Reader::Class;
using I = qz::IdentityM;
using SM = St8::StateTm<Int, I>;
using PS = Prim::MorlinTm<S, Unit, SM>;

// A run over the state monad: the parse result and the final state.
template <class A>
std::pair<qz::Either<Error::ParseError, A>, Int> runState(const Prim::MorlinT<S, Unit, SM, A>& p, const char* in, Int s0) {
    // runPT only builds an action; the state s0 enters with runStateT. Both halves of the pair are
    // lazy and are forced before they are returned.
    auto m = Prim::runPT(p, Unit{}, U"", S(u(in)));
    auto out = St8::runStateT(m, s0).runIdentity;
    return {out.first.force(), out.second.force()};
}

TEST(Effects, StateOfTheMonadBesideTheUserState) {
    // put acts on the monad's state while the parser's own user state is Unit throughout, so get
    // can only return the 41 from the monad.
    auto p = Prim::then_(SC::put<PS>(Int(41)), Prim::then_(MChar::char_<S, Unit, SM>(U'a'), SC::get<PS>()));
    auto r = runState(p, "a", 0);
    EXPECT_EQ(r.first.right(), 41);
    EXPECT_EQ(r.second, 41);
    // A parse failure does not undo the monad's effects.
    auto f = runState(Prim::then_(SC::put<PS>(Int(7)), MChar::char_<S, Unit, SM>(U'x')), "a", 0);
    EXPECT_TRUE(f.first.isLeft());
    EXPECT_EQ(f.second, 7);
    auto st = runState(SC::state<PS>([](Int s) { return std::pair<Int, Int>(s * 2, s + 1); }), "", 5);
    EXPECT_EQ(st.first.right(), 10);
    EXPECT_EQ(st.second, 6);
}

TEST(Effects, CallCCEndsEmptyWhereTheEscapeRuns) {
    namespace Ct = qz::Control::Monad::Trans::Cont;
    using CM = Ct::ContTm<std::string, I>;
    using PC = Prim::MorlinT<S, Unit, CM, Int>;
    auto describe = [](const PC& p, const char* in) {
        auto m = Prim::runMorlinT(p, St{S(u(in)), Pos::initialPos(U""), Unit{}});
        // The outcome is in two layers, each an action of the continuation monad, so the second
        // runContT runs inside the first one's continuation. consumed is copied out for the inner
        // lambda.
        return Ct::runContT(m, [](auto c) {
                   bool consumed = c.consumed;
                   return Ct::runContT(c.value, [consumed](auto r) {
                       std::string s = consumed ? "consumed " : "empty ";
                       if (!r.ok) return I::pure(s + n(Error::showParseError(r.error)));
                       return I::pure(s + std::to_string(*r.value) + " at column " + std::to_string(r.state->statePos.column()) +
                                      (r.error.isUnknown() ? ", unknown error" : ", known error"));
                   });
               })
            .runIdentity;
    };
    auto a = MChar::char_<S, Unit, CM>(U'a');
    // The a is read before the escape, so the state is at column 2, yet the outcome counts as
    // empty: the escape does not carry the consumed flag. The normal return below keeps it.
    auto escapes = Prim::callCC<S, Unit, CM, Int>([a](auto escape) { return Prim::then_(a, escape(Int(5))); });
    auto normal = Prim::callCC<S, Unit, CM, Int>([a](auto) { return Prim::replace(Int(7), a); });
    // An escape of another value type, with parsers after it that never run.
    auto typed = Prim::callCC<S, Unit, CM, Int>([a](auto escape) {
        // The type of escape depends on the lambda's own parameter, so the call needs the template
        // keyword. Char is only the nominal result of the parser that escapes; the value delivered
        // is still the Int 9, and neither z nor the 0 comes into play.
        return Prim::replace(Int(0), Prim::then_(a, Prim::then_(escape.template operator()<Char>(Int(9)), MChar::char_<S, Unit, CM>(U'z'))));
    });
    struct Case {
        const PC* p;
        const char* in;
        std::string want;
    } cases[] = {
        {&escapes, "ab", "empty 5 at column 2, unknown error"},
        {&escapes, "b", "empty (line 1, column 1):\nunexpected \"b\"\nexpecting \"a\""},
        {&normal, "ab", "consumed 7 at column 2, unknown error"},
        {&typed, "a", "empty 9 at column 2, unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(describe(*c.p, c.in), c.want);
    }
    // Through the class table of the parser's tag.
    auto viaClass = qz::Control::Monad::Cont::Class::callCC<Prim::MorlinTm<S, Unit, CM>, Int>([](auto escape) { return escape(Int(3)); });
    EXPECT_EQ(describe(viaClass, "x"), "empty 3 at column 1, unknown error");
}

TEST(Effects, StreamActingInTheMonad) {
    auto in = Counted{std::make_shared<const String>(U"abcx"), 0};
    auto p = Prim::then_(MChar::string<Counted, Unit, SM>(U"abc"), MChar::char_<Counted, Unit, SM>(U'y'));
    auto out = St8::runStateT(Prim::runPT(p, Unit{}, U"", in), Int(0)).runIdentity;
    auto r = out.first.force();
    EXPECT_EQ(n(Error::showParseError(r.left())), "(line 1, column 4):\nunexpected \"x\"\nexpecting \"y\"");
    // The count is four, not three: the x had to be taken from the stream before it could be
    // refused, and the monad keeps that step although the parse failed.
    EXPECT_EQ(out.second.force(), 4);
    auto m = Prim::then_(Prim::skipMany(MChar::letter<Counted, Unit, SM>()), Prim::getPosition<Counted, Unit, SM>());
    // in was not changed by the first run, so this one starts at the a again. All four characters
    // are letters; the attempt at the end adds nothing to the count.
    auto mo = St8::runStateT(Prim::runPT(m, Unit{}, U"", in), Int(0)).runIdentity;
    EXPECT_EQ(mo.first.force().right().column(), 5);
    EXPECT_EQ(mo.second.force(), 4);
}

TEST(Effects, Reader) {
    using RM = qz::Control::Monad::Trans::Reader::ReaderTm<Int, I>;
    using PR = Prim::MorlinTm<S, Unit, RM>;
    // The environment is 4 only inside local and 3 again after it: 4 * 100 + 3 = 403.
    auto p = Prim::liftA2([](Int a, Int b) { return a * 100 + b; }, RC::local<PR>([](Int e) { return e + 1; }, RC::ask<PR>()), RC::ask<PR>());
    auto r = qz::Control::Monad::Trans::Reader::runReaderT(Prim::runPT(p, Unit{}, U"", S(U"")), Int(3)).runIdentity;
    EXPECT_EQ(r.right(), 403);
}

TEST(Effects, ErrorsOfTheMonad) {
    using EM = Ex::ExceptTm<String, I>;
    using PE = Prim::MorlinTm<S, Unit, EM>;
    // The error is thrown after a and b were read. The handler below then reads an a again, which
    // works only if the input is back at its start; continuing after the b it would meet c.
    auto two = Prim::then_(MChar::char_<S, Unit, EM>(U'a'), Prim::then_(MChar::char_<S, Unit, EM>(U'b'), EC::throwError<PE, Int>(String(U"boom"))));
    auto caught = EC::catchError<PE>(Prim::then_(two, Prim::getPosition<S, Unit, EM>()),
                                     [](const String&) { return Prim::then_(MChar::char_<S, Unit, EM>(U'a'), Prim::getPosition<S, Unit, EM>()); });
    auto r = Prim::runPT(caught, Unit{}, U"", S(U"abc")).runExceptT.runIdentity;
    // Two results are nested: the outer Either is the monad's error, the inner one the parse
    // error.
    ASSERT_TRUE(r.isRight());
    ASSERT_TRUE(r.right().isRight());
    EXPECT_EQ(r.right().right().column(), 2); // the handler started where the failed part did
    auto uncaught = Prim::runPT(two, Unit{}, U"", S(U"abc")).runExceptT.runIdentity;
    EXPECT_EQ(n(uncaught.left()), "boom");
    // A parse error is an outcome, not an error of the monad: the handler does not run.
    auto parseFail = EC::catchError<PE>(MChar::char_<S, Unit, EM>(U'z'), [](const String&) { return MChar::char_<S, Unit, EM>(U'a'); });
    auto pf = Prim::runPT(parseFail, Unit{}, U"", S(U"abc")).runExceptT.runIdentity;
    // z does not match, so the run ends in the inner Left. Had the handler run, its parser would
    // have matched the a and given a success.
    EXPECT_TRUE(pf.right().isLeft());
}

// Each lifted action, and each step of a stream that acts in the monad, binds the rest of the
// parse in the monad: a long input nests as many binds, which must not run out of stack. On the
// small stack a recursion per character overflows within a few thousand, sooner under a sanitizer.
constexpr auto deepInput = std::size_t(qz_test::deepSize(500000, 20000));

TEST(Effects, LongRunsOfMonadicSteps) {
    qz_test::onSmallStack([] {
        const String text(deepInput, U'a');
        {
            SCOPED_TRACE("a lifted input/output action per character");
            Int hits = 0;
            auto step = Prim::then_(MChar::anyChar<S, Unit, qz::IOm>(), Prim::liftIO<S, Unit, qz::IOm, Int>([&hits] { return ++hits; }));
            auto p = Prim::then_(Prim::skipMany(step), Prim::getPosition<S, Unit, qz::IOm>());
            auto act = Prim::runPT(p, Unit{}, U"", S(text));
            // runPT has only built the action so far; the characters are read and the hits counted
            // when act is called.
            EXPECT_EQ(hits, 0);
            auto r = act();
            ASSERT_TRUE(r.isRight());
            EXPECT_EQ(r.right().column(), Int(deepInput) + 1);
            EXPECT_EQ(hits, Int(deepInput));
        }
        {
            SCOPED_TRACE("a stream whose uncons acts in StateT");
            auto in = Counted{std::make_shared<const String>(text), 0};
            auto m = Prim::then_(Prim::skipMany(MChar::letter<Counted, Unit, SM>()), Prim::getPosition<Counted, Unit, SM>());
            auto mo = St8::runStateT(Prim::runPT(m, Unit{}, U"", in), Int(0)).runIdentity;
            EXPECT_EQ(mo.first.force().right().column(), Int(deepInput) + 1);
            EXPECT_EQ(mo.second.force(), Int(deepInput)); // the uncons at the end counts nothing
        }
    });
}

TEST(Effects, InputOutputRunsWhenTheActionRuns) {
    int hits = 0;
    auto p = Prim::then_(MChar::char_<S, Unit, qz::IOm>(U'a'), Prim::liftIO<S, Unit, qz::IOm, Int>([&hits] { return Int(++hits); }));
    auto act = Prim::runPT(p, Unit{}, U"", S(U"ab"));
    EXPECT_EQ(hits, 0);
    // Each call of the action parses the input from the start and runs the effect once, so the
    // shared counter gives 1 and then 2.
    EXPECT_EQ(act().right(), 1);
    EXPECT_EQ(act().right(), 2);
}

TEST(Effects, SemigroupAndMonoid) {
    // The results are strings of one character, because joining parsers joins their results.
    auto one = [](Char c) { return Prim::morlinMap([](Char x) { return String(1, x); }, ch(c)); };
    EXPECT_EQ(n(*runOn(Prim::mconcat<S, Unit, qz::IdentityM, String>({one(U'a'), one(U'b')}), "ab").value), "ab");
    auto none = runOn(Prim::mconcat<S, Unit, qz::IdentityM, String>({}), "ab");
    EXPECT_FALSE(none.consumed);
    EXPECT_EQ(n(*none.value), "");
    EXPECT_EQ(n(*runOn(Prim::mempty<S, Unit, qz::IdentityM, String>(), "").value), "");
    auto three = runOn(Prim::stimes(3, MChar::string<S>(U"x")), "xxxy");
    EXPECT_EQ(n(*three.value), "xxx");
    EXPECT_EQ(three.rest(), "y");
    EXPECT_EQ(errorCallOf([] { Prim::stimes(0, MChar::string<S>(U"x")); }), "NonEmpty.fromList: empty list");
    // The empty-list error's one frame is fromList, called from the parser module.
    try {
        Prim::stimes(-1, MChar::string<S>(U"x"));
        ADD_FAILURE();
    } catch (const qz::ErrorCall& e) {
        auto frames = e.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "fromList");
        EXPECT_EQ(frames[0].second.srcLocPackage, "morlin");
        EXPECT_EQ(frames[0].second.srcLocModule, "Text.Morlin.Prim");
    }
    // The largest unsigned value fits no signed count. It must be named as out of range and not
    // wrap to -1, which would raise the empty-list error above.
    EXPECT_EQ(errorCallOf([] { Prim::stimes(~std::uint64_t(0), MChar::string<S>(U"x")); }), "Text.Morlin.Prim.stimes: count out of range");
    // A huge count costs nothing before the input runs out.
    EXPECT_FALSE(runOn(Prim::stimes(Int(1) << 62, MChar::string<S>(U"x")), "xx").ok);
    EXPECT_EQ(n(*runOn(Prim::append(one(U'a'), one(U'b')), "ab").value), "ab");
    EXPECT_EQ(n(*runOn(Prim::sconcat(one(U'a'), {one(U'b'), one(U'c')}), "abc").value), "abc");
}

} // namespace effects_test_cpp
