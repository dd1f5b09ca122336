// The wrappers and the string exception through the Show table, conversions that wrap once,
// and the throwing operations in monads other than input/output.
#include "Control/Exception/Safe.hpp"

#include <gtest/gtest.h>

#include <span>
#include <stdexcept>

namespace kinds_test_cpp {

using namespace qz;
namespace S = qz::Control::Exception::Safe;
namespace Tr = qz::Control::Monad::Trans;
using S::AsyncExceptionWrapper;
using S::StringException;
using S::SyncExceptionWrapper;

// Each call builds a new exception, so the tests compare it by text or by type, not by object.
IOException ioErr() { return IOException(IOErrorType::NoSuchThing, "loc", "missing"); }

// The marker goes into the same buffer after showsPrec has written to it, so a result of text plus
// "|rest" shows that exactly that text was appended, with nothing after it.
template <class T>
std::string shownAt(Int d, const T& x) {
    String out;
    qz::showsPrec(d, x, out);
    out.append(U"|rest");
    return toUtf8(out);
}

TEST(Kinds, WrappersAndStringExceptionShowAsTheirText) {
    static_assert(qz::Show<SyncExceptionWrapper> && qz::Show<AsyncExceptionWrapper> && qz::Show<StringException>);
    const SyncExceptionWrapper sw(SomeExceptionValue::of(ThreadKilled()));
    const AsyncExceptionWrapper aw(SomeExceptionValue::of(ioErr()));
    const std::string killed = SomeExceptionValue::of(ThreadKilled()).show();
    const std::string io = SomeExceptionValue::of(ioErr()).show();
    // Precedence 11 is above function application, where a derived Show would add parentheses; the
    // same text at 0 and 11 shows that these types ignore the precedence.
    for (Int d : {Int(0), Int(11)}) {
        EXPECT_EQ(shownAt(d, sw), killed + "|rest");
        EXPECT_EQ(shownAt(d, aw), io + "|rest");
    }
    EXPECT_EQ(SomeExceptionValue::of(sw).displayException(), SomeExceptionValue::of(ThreadKilled()).displayException());
    EXPECT_EQ(SomeExceptionValue::of(aw).displayException(), SomeExceptionValue::of(ioErr()).displayException());

    // An explicit call stack fixes the location, so the whole text can be spelled out below.
    const StringException se("m", CallStack().push("throwString", SrcLoc{"p", "M", "M.hs", 7, 1, 7, 9}));
    const std::string text = "Control.Exception.Safe.throwString called with:\n\nm\nCalled from:\n  throwString (" +
                             prettySrcLoc(SrcLoc{"p", "M", "M.hs", 7, 1, 7, 9}) + ")\n";
    EXPECT_EQ(toUtf8(qz::show(se)), text);
    EXPECT_EQ(shownAt(11, se), text + "|rest");
    String list;
    const StringException two[] = {se, se};
    // The list form joins the elements with a comma and no space, and each one keeps its own
    // trailing newline.
    qz::showList(std::span<const StringException>(two), list);
    EXPECT_EQ(toUtf8(list), "[" + text + "," + text + "]");
}

TEST(Kinds, ConversionsWrapOnceAndKeepTheKind) {
    // A SomeException holding an asynchronous exception is wrapped whole.
    SomeExceptionValue kill = SomeExceptionValue::of(ThreadKilled());
    SomeExceptionValue s = S::toSyncException(kill);
    ASSERT_NE(s.fromException<SyncExceptionWrapper>(), nullptr);
    // The killed thread's exception is reached through the wrapper's exception(), not on the
    // converted value itself.
    EXPECT_NE(s.fromException<SyncExceptionWrapper>()->exception().fromException<ThreadKilled>(), nullptr);
    EXPECT_TRUE(S::isSyncException(s));
    // The conversion returned a new value: kill still counts as asynchronous afterwards.
    EXPECT_TRUE(S::isAsyncException(kill));
    // Already of the wanted kind: unchanged.
    EXPECT_EQ(S::toSyncException(ioErr()).fromException<SyncExceptionWrapper>(), nullptr);
    EXPECT_NE(S::toSyncException(ioErr()).fromException<IOException>(), nullptr);
    EXPECT_NE(S::toAsyncException(kill).fromException<ThreadKilled>(), nullptr);
    EXPECT_EQ(S::toAsyncException(kill).fromException<AsyncExceptionWrapper>(), nullptr);
    SomeExceptionValue a = S::toAsyncException(ioErr());
    // a already holds an AsyncExceptionWrapper, so a second conversion must give an equal value,
    // not a wrapper around a wrapper.
    EXPECT_TRUE(S::toAsyncException(a) == a);
    EXPECT_FALSE(S::isSyncException(a));
    EXPECT_TRUE(S::isAsyncException(AsyncExceptionWrapper(SomeExceptionValue::of(ioErr()))));
}

TEST(Kinds, ThrowingInOtherMonadsRaisesSynchronousValues) {
    using E = Tr::EitherM<SomeExceptionValue>;
    // In this monad a throw is an ordinary Left value and no C++ exception leaves the call; int
    // only names the result that is never produced.
    auto thrown = S::throw_<E, int>(ThreadKilled());
    ASSERT_TRUE(thrown.isLeft());
    EXPECT_NE(thrown.left().fromException<SyncExceptionWrapper>(), nullptr);
    auto io = S::throwIO<E, int>(ioErr());
    ASSERT_TRUE(io.isLeft());
    EXPECT_NE(io.left().fromException<IOException>(), nullptr);
    auto str = S::throwString<E, int>("");
    ASSERT_TRUE(str.isLeft());
    const StringException* se = str.left().fromException<StringException>();
    ASSERT_NE(se, nullptr);
    // rfind with position 0 tests for a prefix. No call stack is passed above, so the lines after
    // the heading are left open.
    EXPECT_EQ(std::string(se->what()).rfind("Control.Exception.Safe.throwString called with:\n\n\nCalled from:\n", 0), 0u);
    // MaybeM has no place for the exception, so only the absence of a result remains.
    EXPECT_EQ((S::throwM<MaybeM, int>(ioErr())), std::nullopt);
    // The pure raise goes out synchronously, an asynchronous type wrapped.
    try {
        S::impureThrow(ThreadKilled());
    } catch (const SyncExceptionWrapper& w) {
        EXPECT_NE(w.exception().fromException<ThreadKilled>(), nullptr);
    }
    // An exception that is already synchronous goes out under its own type, with no wrapper to
    // catch.
    EXPECT_THROW(S::impureThrow(ioErr()), IOException);
}

} // namespace kinds_test_cpp
