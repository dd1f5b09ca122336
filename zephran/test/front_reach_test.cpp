// Each front's module header alone brings the primitives it makes available, by the front's own
// qualified names.
#include "Data/Zephran/ByteString.hpp"
#include "Data/Zephran/Text.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace front_reach_test_cpp {

namespace ZB = qz::Data::Zephran::ByteString;
namespace ZT = qz::Data::Zephran::Text;
using BS = qz::Data::ByteString::ByteString;
using Txt = qz::Data::Text::Internal::Text;

// Most of what this test checks is settled at compile time: a library header added to the includes
// could supply a name that a front no longer brings, and the test would still pass.
TEST(FrontReach, ByteStringPrimitives) {
    const BS in("ab=12;rest");
    auto key = ZB::takeWhile(ZB::inClass(U"a-z"));
    // The binds nest so that the innermost function still holds k, v and sep when the remaining
    // input arrives.
    auto p = qz::bind(key, [](BS k) {
        return qz::bind(ZB::word8('='), [k](qz::Word8) {
            return qz::bind(ZB::take(2), [k](BS v) {
                return qz::bind(ZB::anyWord8(), [k, v](qz::Word8 sep) {
                    return qz::fmap([k, v, sep](BS r) { return k.size() * 1000 + v.size() * 100 + sep + r.size(); },
                                    ZB::takeByteString());
                });
            });
        });
    });
    // The weights keep the lengths apart: key "ab" gives 2000, value "12" gives 200, the separator
    // adds its byte value 59 and "rest" adds 4, so 2263.
    EXPECT_EQ(ZB::parseOnly(p, in), (qz::Either<qz::String, std::size_t>(qz::Right<std::size_t>{2000 + 200 + ';' + 4})));
    EXPECT_EQ(ZB::maybeResult(ZB::parse(ZB::string(BS("ab")), in)), std::optional<BS>(BS("ab")));
    EXPECT_TRUE(ZB::parseOnly(ZB::endOfInput(), BS("")).isRight());
    // At the end of input peekWord8 succeeds with an empty optional instead of failing.
    EXPECT_EQ(ZB::parseOnly(ZB::peekWord8(), BS("")), (qz::Either<qz::String, std::optional<qz::Word8>>(qz::Right<std::optional<qz::Word8>>{std::nullopt})));
    EXPECT_EQ(ZB::parseOnly(ZB::satisfy([](qz::Word8 b) { return b == 'x'; }), BS("x")),
              (qz::Either<qz::String, qz::Word8>(qz::Right<qz::Word8>{'x'})));
    // The final continuations a run starts with.
    EXPECT_NE(&ZB::failK, nullptr);
    // Naming an instance makes the compiler instantiate the template.
    EXPECT_NE(&ZB::successK<int>, nullptr);
}

TEST(FrontReach, TextPrimitives) {
    // The literal consumes 'a', takeWhile stops before '.', and parseOnly drops the unread ".d".
    auto p = qz::bind(ZT::char_(U'a'), [](qz::Char) { return ZT::takeWhile([](qz::Char c) { return c != U'.'; }); });
    EXPECT_EQ(ZT::parseOnly(p, Txt("abc.d")), (qz::Either<qz::String, Txt>(qz::Right<Txt>{Txt("bc")})));
    EXPECT_EQ(ZT::parseOnly(ZT::string(Txt("ab")), Txt("abc")), (qz::Either<qz::String, Txt>(qz::Right<Txt>{Txt("ab")})));
    // One Char comes back although the letter takes two bytes in UTF-8.
    EXPECT_EQ(ZT::parseOnly(ZT::anyChar(), Txt("é")), (qz::Either<qz::String, qz::Char>(qz::Right<qz::Char>{U'é'})));
}

} // namespace front_reach_test_cpp
