// The decoders' exception through its class tables alone: rendering, equality, deep
// evaluation, its run-time type, and catching by type through the runtime's exception value.
#include "Data/Text/Encoding/Error.hpp"
#include "qz/SomeExceptionValue.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace unicode_exception_tables_test_cpp {

using namespace qz::Data::Text::Encoding::Error;
namespace Ty = qz::Data::Typeable;
using qz::String;
using qz::Word8;

static_assert(qz::Show<UnicodeException> && qz::Control::Vesk::NFData<UnicodeException> && Ty::Typeable<UnicodeException>);
static_assert(std::equality_comparable<UnicodeException>);

const String desc = U"Data.Text.Encoding: Invalid UTF-8 stream";

TEST(UnicodeExceptionTables, ShowEqAndDeepEvaluation) {
    const UnicodeException e(DecodeError{desc, Word8(0xC3)});
    EXPECT_EQ(qz::show(e), U"Cannot decode byte '\\xc3': " + desc);
    String out = U"<";
    qz::showsPrec(11, e, out);
    EXPECT_EQ(out, U"<Cannot decode byte '\\xc3': " + desc);
    const std::vector<UnicodeException> es{UnicodeException(EncodeError{U"e", qz::Char(0x10FFFF)}),
                                           UnicodeException(DecodeError{U"", std::nullopt})};
    EXPECT_EQ(qz::show(es), U"[Cannot encode character '\\x10ffff': e,Cannot decode input: ]");
    EXPECT_EQ(qz::show(std::vector<UnicodeException>{}), U"[]");
    EXPECT_TRUE(e == UnicodeException(DecodeError{desc, Word8(0xC3)}));
    EXPECT_TRUE(e != UnicodeException(DecodeError{desc, Word8(0xC2)}));
    EXPECT_TRUE(e != UnicodeException(EncodeError{desc, qz::Char(0xC3)}));
    qz::Control::Vesk::rnf(e);
}

TEST(UnicodeExceptionTables, TypeRepresentation) {
    const Ty::SomeTypeRep& r = Ty::someTypeRep<UnicodeException>();
    EXPECT_EQ(Ty::showTypeRep(r), U"UnicodeException");
    EXPECT_EQ(Ty::tyConModule(Ty::typeRepTyCon(r)), U"Data.Text.Encoding.Error");
    EXPECT_EQ(Ty::tyConPackage(Ty::typeRepTyCon(r)), U"text");
    EXPECT_EQ(Ty::showTypeRep(Ty::someTypeRep<std::optional<UnicodeException>>()), U"Maybe UnicodeException");
    EXPECT_FALSE(Ty::sameTypeRep(r, Ty::someTypeRep<qz::Int>()));
}

// fromException (toException e) is e; an exception of any other type, asynchronous ones
// included, is not one; the display text is the rendering.
TEST(UnicodeExceptionTables, CaughtByTypeOnly) {
    const UnicodeException e(DecodeError{desc, Word8(0xFF)});
    const qz::SomeExceptionValue v = qz::toException(e);
    const UnicodeException* back = qz::fromException<UnicodeException>(v);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(*back == e);
    EXPECT_EQ(v.displayException(), qz::toUtf8(qz::show(e)));
    EXPECT_FALSE(v.isAsync());
    EXPECT_EQ(qz::fromException<UnicodeException>(qz::toException(qz::ErrorCall("x"))), nullptr);
    EXPECT_EQ(qz::fromException<UnicodeException>(qz::toException(qz::ThreadKilled())), nullptr);
    // What strictDecode throws is caught as the runtime's exception value and recognised.
    try {
        strictDecode(desc, Word8(0x80));
        FAIL() << "strictDecode returned";
    } catch (...) {
        const qz::SomeExceptionValue c = qz::SomeExceptionValue::current();
        const UnicodeException* got = qz::fromException<UnicodeException>(c);
        ASSERT_NE(got, nullptr);
        EXPECT_TRUE(*got == UnicodeException(DecodeError{desc, Word8(0x80)}));
    }
}

} // namespace unicode_exception_tables_test_cpp
