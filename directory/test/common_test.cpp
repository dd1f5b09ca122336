// Lazy effectful lists, error decoration and its combinators, the handle copy loop, lexical
// path simplification and the utimensat time stamps.
#include "System/Directory/Internal/C_utimensat.hpp"
#include "System/Directory/Internal/Common.hpp"
#include "System/Directory/Internal/Config.hpp"
#include "System/File/OsPath/Internal.hpp"
#include "qz/IO.hpp"
#include "fixture.hpp"
#include "qz/Thread.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace common_test_cpp {

using namespace qz::System::Directory::Internal::Common;
using namespace directory_test;
using directory_test::os;
namespace C = qz::System::Directory::Internal::C_utimensat;
using qz::ErrorCall;
using qz::IOm;

using Ints = ListT<IOm, int>;

TEST(ListT, StepsRunOnlyWhenAsked) {
    int ran = 0;
    // 1, then a step that raises: the head never runs the second step.
    Ints failing{[&ran]() -> ListStep<IOm, int> {
        ++ran;
        Ints rest{[]() -> ListStep<IOm, int> { throw qz::userError("second"); }};
        return ListStep<IOm, int>(std::in_place, 1, rest);
    }};
    // Building the sequence stores only the callable, so the counter is still zero until a
    // consumer asks for a step.
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(listTHeadIO(failing), 1);
    // Over IOm the head is itself an action, and the trailing call is what runs it; listTHeadIO
    // above runs at once.
    EXPECT_EQ((listTHead<IOm, int>(failing)()), 1);
    // Step results are not remembered between consumers: each of the two head calls ran the first
    // step again, which gives 2. Neither reached the second step, which would have raised.
    EXPECT_EQ(ran, 2);
    // Collecting needs every step, so it gets past the 1 and meets the raising one. The element
    // already gathered is lost with the exception.
    EXPECT_THROW(listTToListIO(failing), IOException);

    EXPECT_EQ(listTToListIO(listToListT<IOm, int>({1, 2, 3})), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(listTToListIO(emptyListT<IOm, int>()), std::vector<int>{});
    // An action giving no value makes an empty sequence, and one giving 7 makes a sequence of just
    // that element.
    EXPECT_EQ(listTToListIO(maybeToListT<IOm, int>([] { return std::optional<int>(); })), std::vector<int>{});
    EXPECT_EQ(listTToListIO(maybeToListT<IOm, int>([] { return std::optional<int>(7); })), std::vector<int>{7});
    int joined = 0;
    Ints j = liftJoinListT<IOm, int>([&joined] {
        ++joined;
        return emptyListT<IOm, int>();
    });
    // The action that yields the inner sequence is deferred like any other step: making j does not
    // run it, and one pass over j runs it exactly once.
    EXPECT_EQ(joined, 0);
    EXPECT_EQ(listTToListIO(j), std::vector<int>{});
    EXPECT_EQ(joined, 1);
    // An empty sequence has no head, which is reported as nullopt and not as an error.
    EXPECT_EQ(listTHeadIO(emptyListT<IOm, int>()), std::nullopt);
}

// The sequences and their consumers over the project's other monads, not only input/output.
TEST(ListT, RunsOverAnyMonad) {
    using qz::ListF;
    using qz::MaybeM;
    using Opt = std::optional<std::vector<int>>;
    // The outer optional says whether the run succeeded and the vector holds the elements. An
    // empty sequence therefore gives an engaged optional with an empty vector, which differs from
    // nullopt, a failed run.
    EXPECT_EQ((listTToList<MaybeM, int>(listToListT<MaybeM, int>({1, 2, 3}))), Opt(std::vector<int>{1, 2, 3}));
    EXPECT_EQ((listTToList<MaybeM, int>(emptyListT<MaybeM, int>())), Opt(std::vector<int>{}));
    // A failing step fails the whole run; the head runs only the first step.
    const ListT<MaybeM, int> failsSecond{std::optional(ListStep<MaybeM, int>(
        std::in_place, 4, ListT<MaybeM, int>{std::optional<ListStep<MaybeM, int>>()}))};
    EXPECT_EQ((listTToList<MaybeM, int>(failsSecond)), std::nullopt);
    // There are two layers of optional: the outer one is the success of the first step, the inner
    // one the presence of a head. The failure sits in the second step, so it does not show here.
    EXPECT_EQ((listTHead<MaybeM, int>(failsSecond)), std::optional<std::optional<int>>(4));
    // in_place makes an engaged outer optional around an empty inner one, a step that succeeds
    // with no value. A plain default-constructed optional would be a failed step, and the run
    // would give nullopt.
    EXPECT_EQ((listTToList<MaybeM, int>(maybeToListT<MaybeM, int>(std::optional<std::optional<int>>(std::in_place)))),
              Opt(std::vector<int>{}));
    EXPECT_EQ((listTToList<MaybeM, int>(liftJoinListT<MaybeM, int>(std::optional(listToListT<MaybeM, int>({5}))))),
              Opt(std::vector<int>{5}));
    // Over lists every step may branch: each choice of the first step gives one run.
    const ListT<ListF, int> branching{std::vector<ListStep<ListF, int>>{
        ListStep<ListF, int>(std::in_place, 1, emptyListT<ListF, int>()),
        ListStep<ListF, int>(std::in_place, 2, listToListT<ListF, int>({3}))}};
    // The first choice yields 1 and ends, giving {1}; the second yields 2 and goes on to 3, giving
    // {2, 3}.
    EXPECT_EQ((listTToList<ListF, int>(branching)), (std::vector<std::vector<int>>{{1}, {2, 3}}));
    // The head stops after the first step, so there is one optional per choice, 1 and 2, and the 3
    // behind the second choice plays no part.
    EXPECT_EQ((listTHead<ListF, int>(branching)), (std::vector<std::optional<int>>{1, 2}));

    // In all three fields nullopt is a failed computation, while false is a successful answer. A
    // failing first operand fails the whole even when the second is true, as in the last row.
    struct Case {
        std::optional<bool> a, b, result;
    } cases[] = {
        {false, std::nullopt, false}, // the second is never bound: its failure does not show
        {true, std::nullopt, std::nullopt},
        {true, false, false},
        {true, true, true},
        {std::nullopt, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a) + " " + testing::PrintToString(c.b));
        EXPECT_EQ(andM<MaybeM>(c.a, c.b), c.result);
    }
    int second = 0;
    // The comma expression counts the run and then answers true, so the counter tells whether the
    // second operand was run at all, which the result alone could not.
    const qz::IO<bool> counted = [&] { return ++second, true; };
    EXPECT_FALSE(andM<IOm>([] { return false; }, counted)());
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(andM<IOm>([] { return true; }, counted)());
    EXPECT_EQ(second, 1);
}


// An element that counts how often it is copied or moved.
struct Handled {
    // One counter is shared by all instances, so it also grows while the test builds its input and
    // must be reset just before the part to be measured.
    static inline std::size_t times = 0;
    int v;
    explicit Handled(int x) : v(x) {}
    Handled(const Handled& o) : v(o.v) { ++times; }
    // Moves count as well as copies; otherwise an implementation that shifts all gathered elements
    // at each step could pass unnoticed.
    Handled(Handled&& o) noexcept : v(o.v) { ++times; }
    Handled& operator=(const Handled& o) {
        v = o.v;
        ++times;
        return *this;
    }
    Handled& operator=(Handled&& o) noexcept {
        v = o.v;
        ++times;
        return *this;
    }
    friend bool operator==(const Handled& a, const Handled& b) { return a.v == b.v; }
};

TEST(ListT, CollectingOverOtherMonadsHandlesEachElementAFewTimes) {
    using qz::MaybeM;
    // Each element is handled a bounded number of times, not once for every element after it.
    const int n = 2000;
    ListT<MaybeM, Handled> l = emptyListT<MaybeM, Handled>();
    // The sequence is built from its end, because each step holds the rest that follows it. The
    // index runs from 1999 down to 0, which leaves 0 at the front.
    for (int i = n; i-- > 0;)
        l = ListT<MaybeM, Handled>{std::optional(ListStep<MaybeM, Handled>(std::in_place, Handled(i), l))};
    Handled::times = 0;
    std::optional<std::vector<Handled>> r = listTToList<MaybeM, Handled>(l);
    // The count is taken straight after the run, so that nothing done while checking the result
    // can add to it.
    const std::size_t handled = Handled::times;
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), std::size_t(n));
    for (int i = 0; i < n; ++i) ASSERT_EQ((*r)[i].v, i);
    // The bound is linear: 12 * 2000 = 24000. Handling every gathered element again at each step
    // would take about 2000 * 2000 / 2 = 2000000, far above it.
    EXPECT_LE(handled, std::size_t(12 * n));

    // Over lists, runs that share their first steps each keep their own elements: every
    // step offers i and -i, three steps deep.
    using qz::ListF;
    // A std::function is used because the lambda calls itself through the captured reference. The
    // recursion builds the whole tree at once and ends at i = 4, so from(1) describes 2 * 2 * 2 =
    // 8 runs.
    std::function<ListT<ListF, int>(int)> from = [&](int i) -> ListT<ListF, int> {
        if (i > 3) return emptyListT<ListF, int>();
        return ListT<ListF, int>{std::vector<ListStep<ListF, int>>{ListStep<ListF, int>(std::in_place, i, from(i + 1)),
                                                                  ListStep<ListF, int>(std::in_place, -i, from(i + 1))}};
    };
    // The order is depth first: all runs starting with 1 come before those starting with -1, and
    // the last step varies fastest. A run that shared its storage with a sibling would show the
    // wrong sign somewhere.
    EXPECT_EQ((listTToList<ListF, int>(from(1))), (std::vector<std::vector<int>>{{1, 2, 3},
                                                                                {1, 2, -3},
                                                                                {1, -2, 3},
                                                                                {1, -2, -3},
                                                                                {-1, 2, 3},
                                                                                {-1, 2, -3},
                                                                                {-1, -2, 3},
                                                                                {-1, -2, -3}}));
}

TEST(ListT, LongSequencesRunInALoop) {
    // On the small stack a recursion per step overflows within a few thousand steps, sooner
    // under a sanitizer.
    std::vector<int> xs(std::size_t(qz_test::deepSize(200000, 20000)));
    // Every element differs, so a step that is dropped, repeated or out of order breaks the
    // comparison.
    for (int i = 0; i < int(xs.size()); ++i) xs[std::size_t(i)] = i;
    qz_test::onSmallStack([&xs] { EXPECT_EQ(listTToListIO(listToListT<IOm, int>(xs)), xs); });
}

TEST(AndM, SecondRunsOnlyAfterTrue) {
    int second = 0;
    EXPECT_FALSE(andM([] { return false; }, [&] { return ++second, true; }));
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(andM([] { return true; }, [&] { return ++second, true; }));
    EXPECT_FALSE(andM([] { return true; }, [&] { return ++second, false; }));
    // Only the two calls whose first operand was true add to the count; a false answer from the
    // second operand still means that it ran.
    EXPECT_EQ(second, 2);
}

// Only the location and the type vary. The description, the path "old" and the error number 2 are
// fixed, so a test can tell which fields a decoration changed and which it left alone.
IOException err(std::string loc, IOErrorType t = IOErrorType::NoSuchThing) {
    return IOException(t, std::move(loc), "desc", std::string("old"), 2);
}

TEST(ErrorDecoration, LocationsChainOutermostFirst) {
    struct Case {
        std::string old, name, result;
    };
    // The colon depends on the old location alone: an empty one is replaced by the name, so ""
    // becomes "getPermissions", while a present one is prefixed even by an empty name, so "L"
    // becomes ":L".
    const Case cases[] = {{"", "getPermissions", "getPermissions"},
                          {"stat", "setPermissions", "setPermissions:stat"},
                          {"L", "", ":L"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        IOException e = ioeAddLocation(err(c.old), c.name);
        EXPECT_EQ(e.location(), c.result);
        EXPECT_EQ(e.description(), "desc");
        EXPECT_EQ(e.path(), "old");
        EXPECT_EQ(e.errnum(), 2);
        EXPECT_EQ(e.type(), IOErrorType::NoSuchThing);
    }
    // The inner call decorates first, turning the empty location into "setFileTimes"; the outer
    // one then prefixes its own name as the error passes through it.
    auto e = ioErrorOf([] {
        withLocation("setModificationTime", [] { withLocation("setFileTimes", [] { throw err(""); }); });
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "setModificationTime:setFileTimes");
    // The text is ordered as path, location, type and then the description in parentheses.
    EXPECT_STREQ(e->what(), "old: setModificationTime:setFileTimes: does not exist (desc)");
    // Other exceptions pass undecorated.
    EXPECT_THROW(withLocation("x", [] { throw ErrorCall("boom"); }), ErrorCall);
    EXPECT_THROW(withLocation("x", [] { throw qz::ThreadKilled(); }), qz::ThreadKilled);
}

TEST(ErrorDecoration, PathsAreDecodedLeniently) {
    // The invalid byte becomes U+FFFD, encoded as EF BF BD. The literals are split because a
    // following "b" would otherwise be read as another digit of the hex escape.
    EXPECT_EQ(ioeSetOsPath(err("l"), os("a\xFF" "b")).path(), "a\xEF\xBF\xBD" "b");
    // E2 82 starts a three-byte sequence that the "a" cuts short. Each of the two stray bytes gets
    // its own replacement character, and the "a" is kept.
    EXPECT_EQ(ioeSetOsPath(err("l"), os("\xE2\x82" "a")).path(), "\xEF\xBF\xBD\xEF\xBF\xBD" "a");
    EXPECT_EQ(ioeSetOsPath(err("l"), os("\xC3\xA9")).path(), "\xC3\xA9");
    // An empty path still replaces "old"; it is not taken to mean that the previous path should
    // stay.
    IOException e = ioeSetOsPath(err("l"), os(""));
    EXPECT_EQ(e.path(), "");
    EXPECT_EQ(e.location(), "l");
}

TEST(ErrorCombinators, CatchOnlyWhatTheySay) {
    auto e = ioErrorOf([] { specializeErrorString("new", isDoesNotExistError, [] { throw err("L"); }); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->description(), "new");
    EXPECT_EQ(e->location(), "L");
    EXPECT_EQ(e->path(), "old");
    // The predicate does not accept PermissionDenied, so the error arrives with its own
    // description.
    e = ioErrorOf([] {
        specializeErrorString("new", isDoesNotExistError, [] { throw err("L", IOErrorType::PermissionDenied); });
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->description(), "desc");

    // The outcome has three forms: a value on the right, an accepted error on the left, and, as
    // the last check of this group shows, a rejected error raised as usual.
    auto r = tryIOErrorType(isDoesNotExistError, [] { return 5; });
    EXPECT_TRUE(r.isRight() && r.right() == 5);
    auto l = tryIOErrorType(isDoesNotExistError, []() -> int { throw err("L"); });
    ASSERT_TRUE(l.isLeft());
    EXPECT_EQ(l.left().location(), "L");
    EXPECT_THROW(tryIOErrorType([](const IOException&) { return false; }, []() -> int { throw err("L"); }), IOException);

    EXPECT_NO_THROW(ignoreIOExceptions([] { throw err("L"); }));
    EXPECT_THROW(ignoreIOExceptions([] { throw ErrorCall("boom"); }), ErrorCall);
}

TEST(ErrorCombinators, SequenceRunsAllAndRaisesTheFirst) {
    EXPECT_NO_THROW(sequenceWithIOErrors_({}));
    std::vector<int> ran;
    // Each action records itself before it raises. The error e1 is held until the remaining
    // actions have run, and the later e2 is dropped in its favour.
    auto e = ioErrorOf([&] {
        sequenceWithIOErrors_({[&] { ran.push_back(1), throw err("e1"); }, [&] { ran.push_back(2); },
                               [&] { ran.push_back(3), throw err("e2"); }});
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "e1");
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    ran.clear();
    // An exception that is not an IOException ends the sequence at once: the third action never
    // runs, and the ErrorCall replaces the e1 that was being held.
    EXPECT_THROW(sequenceWithIOErrors_({[&] { ran.push_back(1), throw err("e1"); }, [] { throw ErrorCall("x"); },
                                        [&] { ran.push_back(3); }}),
                 ErrorCall);
    EXPECT_EQ(ran, std::vector<int>{1});
}

// An input/output error of a type derived from IOException.
struct DerivedIOError : IOException {
    using IOException::IOException;
};

TEST(ErrorCombinators, SequenceRaisesTheVeryFirstError) {
    try {
        // The held error must keep its dynamic type. Storing it as a plain IOException would slice
        // it, and the second handler below would then catch it.
        sequenceWithIOErrors_({[] { throw DerivedIOError(IOErrorType::NoSuchThing, "l1", "d1"); },
                               [] { throw err("e2"); }});
        FAIL();
    } catch (const DerivedIOError& e) {
        EXPECT_EQ(e.location(), "l1");
        EXPECT_EQ(e.description(), "d1");
    } catch (const IOException&) {
        FAIL() << "the derived type was lost";
    }
    try {
        sequenceWithIOErrors_({[] {
            try {
                throw std::runtime_error("inner");
            } catch (...) {
                // throw_with_nested raises a type derived from both IOException and
                // std::nested_exception. A sliced copy would lose the nested part, and
                // rethrow_if_nested would then do nothing.
                std::throw_with_nested(err("outer"));
            }
        }});
        FAIL();
    } catch (const IOException& e) {
        EXPECT_EQ(e.location(), "outer");
        EXPECT_THROW(std::rethrow_if_nested(e), std::runtime_error);
    }
}

TEST(ErrorCombinators, RightOrErrorRaisesTheDisplayText) {
    using E = qz::Either<IOException, int>;
    EXPECT_EQ(rightOrError(E(qz::Right<int>{3})), 3);  
    try {
        // The error is not raised as an IOException: it becomes an ErrorCall carrying only the
        // text, so handlers for input/output errors do not see it.
        rightOrError(E(qz::Left<IOException>{err("L")}));
        FAIL();
    } catch (const ErrorCall& e) {
        EXPECT_STREQ(e.what(), "old: L: does not exist (desc)");
    }
}

std::vector<OsPath> paths(std::initializer_list<const char*> xs) {
    std::vector<OsPath> out;
    for (const char* x : xs) out.push_back(os(x));
    return out;
}

TEST(Simplification, DotComponents) {
    // Only components that are exactly "." or ".." go; names that merely start with a dot, and the
    // empty component, stay.
    EXPECT_EQ(dropSpecialDotDirs(paths({".", "..", "...", ".a", "a", ""})), paths({"...", ".a", "a", ""}));
    struct Case {
        std::vector<OsPath> in, out;
    };
    // A ".." removes the kept component before it unless there is none or that one is itself "..".
    // With a, b, .., .., .., c the first two cancel b and a, the third has nothing left to cancel
    // and stays, and c follows. The root "/" is cancelled like any other component.
    const Case cases[] = {
        {{}, {}},
        {paths({"."}), {}},
        {paths({".."}), paths({".."})},
        {paths({"a", ".."}), {}},
        {paths({"a", "b", ".."}), paths({"a"})},
        {paths({"..", ".."}), paths({"..", ".."})},
        {paths({"a", "..", ".."}), paths({".."})},
        {paths({"a", "b", "..", "..", "..", "c"}), paths({"..", "c"})},
        {paths({"/", ".."}), {}},
        {paths({"..."}), paths({"..."})},
        {paths({""}), paths({""})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.size());
        EXPECT_EQ(expandDots(c.in), c.out);
    }
}

TEST(Simplification, PathForms) {
    struct Case {
        const char* in;
        const char* trailing;
        const char* windows;
        const char* posix;
    };
    // The windows column resolves ".." by text: in "a/../../b/" the a cancels the first "..",
    // leaving "../b/", and at the root any excess is dropped, so "/a/../.." gives "/". The posix
    // column keeps every "..", because when a is a symbolic link "a/.." need not be the directory
    // holding it. The trailing column changes only separators at the end.
    const Case cases[] = {
        {"", "", "", ""},
        {"/", "/", "/", "/"},
        {"//", "/", "/", "/"},
        {"///", "/", "/", "/"},
        {"a//", "a/", "a/", "a/"},
        {"./", "./", "./", "./"},
        {".", ".", ".", "."},
        {"./a", "./a", "a", "a"},
        {"a/..", "a/..", ".", "a/.."},
        {"a/../", "a/../", "./", "a/../"},
        {"a/../..", "a/../..", "..", "a/../.."},
        {"a/../../b/", "a/../../b/", "../b/", "a/../../b/"},
        {"/..", "/..", "/", "/.."},
        {"/../", "/../", "/", "/../"},
        {"/a/../..", "/a/../..", "/", "/a/../.."},
        {"//..//a", "//..//a", "/a", "/../a"},
        {"/a/./b/", "/a/./b/", "/a/b/", "/a/b/"},
        {"c:", "c:", "c:", "c:"},
        {"a", "a", "a", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(str(normaliseTrailingSep(os(c.in))), c.trailing);
        EXPECT_EQ(str(simplifyWindows(os(c.in))), c.windows);
        EXPECT_EQ(str(simplifyPosix(os(c.in))), c.posix);
        EXPECT_EQ(str(normalisePathSeps(os(c.in))), c.in);
    }
    EXPECT_EQ(str(emptyToCurDir(os(""))), ".");
    EXPECT_EQ(str(emptyToCurDir(os("x"))), "x");
    EXPECT_EQ(str(qz::System::Directory::Internal::Config::exeExtension()), "");
    // The qualified name is needed: plain os here is the fixture's function for byte strings,
    // while this one encodes Unicode text as UTF-8.
    EXPECT_EQ(str(qz::System::Directory::Internal::Common::os(std::u32string_view(U"\u00e9"))), "\xC3\xA9");
    EXPECT_EQ(so(os("\xC3\xA9")), U"\u00e9");
    // Decoding to text is strict and raises on an invalid byte, unlike ioeSetOsPath, which puts in
    // a replacement character.
    EXPECT_THROW(so(os("\xFF")), ErrorCall);
}

TEST(CTimeSpec, ConvertsExactlyToFloorSecondsAndTruncatedNanoseconds) {
    struct Case {
        // The picoseconds are given as text because the extreme cases have 31 digits, far more
        // than a 64-bit integer can hold.
        const char* ps;
        qz::Int64 s, ns;
    };
    // Seconds round down, so nanoseconds are never negative: -1.5 s becomes -2 s plus 500000000
    // ns. For -1 ps the floor is -1 s, which leaves 999999999999 ps, cut to 999999999 ns. The
    // extra 999 ps in the fifth case are less than a nanosecond and vanish.
    const Case cases[] = {
        {"0", 0, 0},
        {"1500000000000", 1, 500000000},
        {"-1500000000000", -2, 500000000},
        {"-1", -1, 999999999},
        {"1000000000999", 1, 0},
        {"-3000000000000", -3, 0},
        {"-999", -1, 999999999},
        {"9223372036854775807999999999999", INT64_MAX, 999999999},
        {"-9223372036854775808000000000000", INT64_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ps);
        C::CTimeSpec t = C::toCTimeSpec(C::POSIXTime::fromPicoseconds(qz::Orvik::Num::Integer::Integer(std::string_view(c.ps))));
        EXPECT_EQ(t.seconds, c.s);
        EXPECT_EQ(t.nanoseconds, c.ns);
    }
    // Seconds beyond 64 bits would wrap to another time.
    auto e = ioErrorOf([] {
        // This is one picosecond more than the largest accepted value in the table above, and it
        // carries the seconds to 2^63.
        C::toCTimeSpec(C::POSIXTime::fromPicoseconds(qz::Orvik::Num::Integer::Integer(std::string_view("9223372036854775808000000000000"))));
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), IOErrorType::InvalidArgument);
}

TEST(CTimeSpec, IsStoredAsStructTimespec) {
    namespace S = qz::Foreign::Storable;
    EXPECT_EQ(S::sizeOf<C::CTimeSpec>(), 16);
    EXPECT_EQ(S::alignment<C::CTimeSpec>(), 8);
    // The buffer has room for two elements of 16 bytes, the second starting at byte 16.
    unsigned char buf[32] = {};
    S::poke(buf, C::CTimeSpec{5, 7});
    // The layout is two 8-byte fields, seconds first, each with its lowest byte first as on a
    // little-endian machine.
    const unsigned char expect[16] = {5, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(buf, expect, 16), 0);
    EXPECT_EQ(S::peek<C::CTimeSpec>(buf), (C::CTimeSpec{5, 7}));
    // The offset counts elements, not bytes, so the seconds land at byte 16 and the nanoseconds at
    // byte 24. The value 1073741822 is above 999999999, so no converted time can be mistaken for
    // utimeOmit.
    S::pokeElemOff(buf, 1, C::utimeOmit);
    EXPECT_EQ(S::peekByteOff<qz::Int64>(buf, 16), 0);
    EXPECT_EQ(S::peekByteOff<qz::Int64>(buf, 24), 1073741822);
    EXPECT_EQ(S::peekElemOff<C::CTimeSpec>(buf, 1), C::utimeOmit);
}

class CopyHandleData : public Dir {};

TEST_F(CopyHandleData, CopiesFromThePositionToTheEnd) {
    namespace F = qz::System::File::OsPath::Internal;
    using qz::System::IO::IOMode;
    for (std::size_t size : {std::size_t(0), std::size_t(131072), std::size_t(300000)}) {
        SCOPED_TRACE(size);
        std::string data(size, '\0');
        // Since 7 is odd, the pattern passes through all 256 byte values, zero and line ends
        // included, so a copy that translated or stopped at some byte would show.
        for (std::size_t i = 0; i < size; ++i) data[i] = char(i * 7 + 3);
        put("src", data);
        // The target's handle is closed when the inner call returns, so the contents are complete
        // before get reads them back.
        withBinaryFile(path("src"), IOMode::ReadMode, [&](const Handle& from) {
            withBinaryFile(path("dst"), IOMode::WriteMode, [&](const Handle& to) { copyHandleData(from, to); });
        });
        EXPECT_EQ(get("dst"), data);
    }
    put("src", "0123456789");
    withBinaryFile(path("src"), IOMode::ReadMode, [&](const Handle& from) {
        // The copy starts wherever the source handle stands; after moving to offset 4, the first
        // four digits are left out.
        qz::System::IO::hSeek(from, qz::System::IO::SeekMode::AbsoluteSeek, 4);
        withBinaryFile(path("dst"), IOMode::WriteMode, [&](const Handle& to) { copyHandleData(from, to); });
    });
    EXPECT_EQ(get("dst"), "456789");
}

TEST_F(CopyHandleData, WithBinaryFileGivesTheActionsResult) {
    using qz::System::IO::IOMode;
    put("src", "0123456789");
    std::string got = withBinaryFile(path("src"), IOMode::ReadMode, [](const Handle& h) {
        char buf[4];
        return std::string(buf, std::size_t(qz::System::IO::hGetBuf(h, buf, 4)));
    });
    EXPECT_EQ(got, "0123");
    // An action f gives runs while the handle is still open.
    std::string viaAction = withBinaryFile(path("src"), IOMode::ReadMode, [](const Handle& h) {
        // The action returned holds its own copy of the handle. Were it run only after
        // withBinaryFile returned, the read would meet a closed handle.
        return qz::IO<std::string>([h] {
            char buf[4];
            return std::string(buf, std::size_t(qz::System::IO::hGetBuf(h, buf, 4)));
        });
    });
    EXPECT_EQ(viaAction, "0123");
    // The handle is closed after the action, on success and when the action raises.
    Handle kept = withBinaryFile(path("src"), IOMode::ReadMode, [](const Handle& h) { return h; });
    EXPECT_FALSE(qz::System::IO::hIsOpen(kept));
    std::optional<Handle> raised;
    // The return type is written out because a lambda that only throws would be deduced as void,
    // and the form that gives a value is wanted here. The handle is saved before the throw so it
    // can be examined afterwards.
    EXPECT_THROW(withBinaryFile(path("src"), IOMode::ReadMode,
                                [&](const Handle& h) -> int {
                                    raised = h;
                                    throw qz::ErrorCall("boom");
                                }),
                 qz::ErrorCall);
    ASSERT_TRUE(raised);
    EXPECT_FALSE(qz::System::IO::hIsOpen(*raised));
}

TEST_F(CopyHandleData, ErrorsLeaveNamedCopyData) {
    using qz::System::IO::IOMode;
    put("src", "data");
    withBinaryFile(path("src"), IOMode::ReadMode, [&](const Handle& from) {
        // Writing to a handle open only for reading fails in the handle layer.
        auto e = ioErrorOf([&] { copyHandleData(from, from); });
        ASSERT_TRUE(e);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; what follows "copyData:" is left open.
        EXPECT_EQ(e->location().rfind("copyData:", 0), 0u) << e->location();
    });
    // Opening fails before the action is reached. The location names only the opening step,
    // without a withBinaryFile prefix.
    auto e = ioErrorOf([&] { withBinaryFile(path("missing"), IOMode::ReadMode, [](const Handle&) {}); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->location(), "openFileWithCloseOnExec");
    EXPECT_EQ(e->type(), IOErrorType::NoSuchThing);
}

} // namespace common_test_cpp
