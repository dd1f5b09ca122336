// Testing an element after asking for input: the run always suspends first, even over unread
// input, and tests the element at its position once a piece has come.
#include "util.hpp"

#include "qz/Utf8.hpp"

namespace suspend_test_cpp {

using namespace ztest;
namespace I = qz::Data::Zephran::Internal;

template <class In>
T::IResult<In, T::Elem<In>> suspended(const In& buffered, Int pos, T::More more, bool (*test)(T::Elem<In>)) {
    using E = T::Elem<In>;
    return T::retype<E>(I::satisfySuspended<In>(test, T::ChunkInstance<In>::buffer(buffered), T::Pos{pos}, more,
                                                T::FailK<In>(&I::finalFail<In>),
                                                T::SuccK<In, E>(&I::finalSuccess<In, E>)));
}

TEST(SatisfySuspended, AsksFirstThenTests) {
    auto isA = [](Word8 w) { return w == 'a'; };
    // With the flag Complete the demand fails at once, whatever is buffered.
    EXPECT_EQ(render(suspended<BS>(bs("ab"), 0, T::Complete, isA)), R"(Fail "ab" [] "not enough input")");
    // With Incomplete it suspends although "ab" is there to read.
    auto r = suspended<BS>(bs("ab"), 0, T::Incomplete, isA);
    ASSERT_TRUE(r.isPartial());
    EXPECT_EQ(render(feedAll(r, {bs("")})), R"(Fail "ab" [] "not enough input")");
    EXPECT_EQ(render(feedAll(r, {bs("c")})), R"(Done "bc" 97)");
    // A rejected element fails at its own position, the piece kept in the buffer.
    auto no = suspended<BS>(bs("xb"), 1, T::Incomplete, isA);
    EXPECT_EQ(render(feedAll(no, {bs("c")})), R"(Fail "bc" [] "satisfyElem")");
    // At the buffer's end, the element tested is the first of the piece.
    auto atEnd = suspended<BS>(bs("x"), 1, T::Incomplete, isA);
    EXPECT_EQ(render(feedAll(atEnd, {bs("ay")})), R"(Done "y" 97)");
}

TEST(SatisfySuspended, TextAdvancesByTheCharactersWidth) {
    auto isE = [](Char c) { return c == U'\u00E9'; };
    auto r = suspended<Txt>(tx(""), 0, T::Incomplete, isE);
    ASSERT_TRUE(r.isPartial());
    // An empty piece ends the input; a two-byte character moves the position by 2.
    EXPECT_EQ(render(feedAll(r, {tx("")})), R"(Fail "" [] "not enough input")");
    auto d = feedAll(r, {tx("\xC3\xA9z")});
    ASSERT_TRUE(d.isDone());
    EXPECT_EQ(std::string(std::get<2>(d).leftover.view()), "z");
    EXPECT_EQ(std::get<2>(d).value, U'\u00E9');
}

} // namespace suspend_test_cpp
