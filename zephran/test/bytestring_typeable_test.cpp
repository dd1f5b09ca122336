// The parser vocabulary over byte strings has type representations: the strict byte string
// brings its own, so the outcome and the parser types applied to it have theirs.
#include "Data/Zephran/Internal/Types.hpp"

#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bytestring_typeable_test_cpp {

namespace T = qz::Data::Zephran::Internal::Types;
namespace Ty = qz::Data::Typeable;
using qz::Int;
using Bytes = qz::Data::ByteString::ByteString;

std::string shown(const Ty::SomeTypeRep& r) { return qz::toUtf8(Ty::showTypeRep(r)); }

static_assert(Ty::Typeable<T::IResult<Bytes, Int>> && Ty::Typeable<T::Parser<Bytes, Int>>);

TEST(ByteStringParserTypeable, OutcomeAndParserOverByteStrings) {
    struct Case {
        Ty::SomeTypeRep rep;
        const char* text;
        const char* head; // the module of the outer constructor
    };
    const Case cases[] = {
        {Ty::someTypeRep<T::IResult<Bytes, Int>>(), "IResult ByteString Int", "Data.Zephran.Internal.Types"},
        {Ty::someTypeRep<T::Parser<Bytes, Int>>(), "Parser ByteString Int", "Data.Zephran.Internal.Types"},
        {Ty::someTypeRep<T::Parser<Bytes, Bytes>>(), "Parser ByteString ByteString", "Data.Zephran.Internal.Types"},
        {Ty::someTypeRep<std::vector<T::IResult<Bytes, Int>>>(), "[IResult ByteString Int]", "Orvik.Types"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(c.rep), c.text);
        EXPECT_EQ(shown(Ty::typeRepKind(c.rep)), "Type");
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(Ty::typeRepTyCon(c.rep))), c.head);
    }
    // The input argument is the byte-string library's strict type.
    auto [con, args] = Ty::splitApps(Ty::someTypeRep<T::Parser<Bytes, Int>>());
    ASSERT_EQ(args.size(), 2u);
    EXPECT_TRUE(Ty::sameTypeRep(args[0], Ty::someTypeRep<Bytes>()));
    EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(Ty::typeRepTyCon(args[0]))), "bytestring");
    EXPECT_EQ(qz::toUtf8(Ty::tyConModule(Ty::typeRepTyCon(args[0]))), "Data.ByteString");
    EXPECT_EQ(qz::toUtf8(qz::show(qz::typeRep<T::IResult<Bytes, Int>>())), "IResult ByteString Int");
    EXPECT_FALSE(Ty::sameTypeRep(Ty::someTypeRep<T::IResult<Bytes, Int>>(),
                                 Ty::someTypeRep<T::IResult<qz::Data::Text::Text, Int>>()));
}

} // namespace bytestring_typeable_test_cpp
