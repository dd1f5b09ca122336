// The combinators' other names (try_, many_, many1) and the flavours' final continuations.
#include "util.hpp"

#include "Data/Zephran/ByteString/Internal.hpp"
#include "Data/Zephran/Combinator.hpp"
#include "Data/Zephran/Text/Internal.hpp"

namespace combinator_aliases_test_cpp {

using namespace ztest;
namespace C = qz::Data::Zephran::Combinator;

// Values are bytes shown as numbers, so '1' is 49. With Inc, many_ cannot tell that the run is
// over until the empty piece arrives.
TEST(CombinatorAliases, ManyFormsAndTry) {
    check({
        {"many_", runner(C::many_(digit())), {"12a"}, Com, R"(Done "a" [49,50])"},
        {"many_ none", runner(C::many_(digit())), {"a"}, Com, R"(Done "a" [])"},
        {"many_ across pieces", runner(C::many_(digit())), {"1", "2", ""}, Inc, R"(Done "" [49,50])"},
        {"many1", runner(C::many1(digit())), {"3b"}, Com, R"(Done "b" [51])"},
        {"many1 none", runner(C::many1(digit())), {"b"}, Com, R"(Fail "b" [] "satisfyElem")"},
        {"try_", runner(C::try_(T::thenP(byteIs('a'), byteIs('b')))), {"ab"}, Com, R"(Done "" 98)"},
    });
    // try_ is the parser itself: a failed branch backtracks under a choice either way.
    auto p = T::altP(C::try_(T::thenP(byteIs('a'), byteIs('x'))), byteIs('a'));
    // The first branch takes 'a' and fails on 'b'; the second starts again at 'a' and gives 97.
    EXPECT_EQ(render(run(p, bs("ab"))), R"(Done "b" 97)");
}

TEST(CombinatorAliases, FinalSuccessKeepsTheRestFromThePosition) {
    namespace ZB = qz::Data::Zephran::ByteString::Internal;
    namespace ZT = qz::Data::Zephran::Text::Internal;
    // The position counts units already consumed: 1 of "abc" leaves "bc". The continuation's
    // result does not carry the value's type, so retype must name the type passed in, here Int.
    auto b = T::retype<Int>(ZB::successK(T::Buffer<BS>(bs("abc")), T::Pos{1}, Com, Int{5}));
    EXPECT_EQ(render(b), R"(Done "bc" 5)");
    // A position at the very end, 3 of 3, is valid and leaves an empty rest.
    auto t = T::retype<Int>(ZT::successK(T::Buffer<Txt>(tx("xyz")), T::Pos{3}, Com, Int{6}));
    EXPECT_EQ(render(t), R"(Done "" 6)");
}

} // namespace combinator_aliases_test_cpp
