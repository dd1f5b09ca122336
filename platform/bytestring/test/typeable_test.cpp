// The run-time type representations of the byte-string types: each reached through the type's
// own header, named by the module that defines it, rendered as the runtime renders them.
#include "Data/ByteString.hpp"
#include "Data/ByteString/Builder.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/ByteString/Short.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace typeable_test_cpp {

namespace Ty = qz::Data::Typeable;
using Strict = qz::Data::ByteString::ByteString;
using Lazy = qz::Data::ByteString::Lazy::ByteString;
using Short = qz::Data::ByteString::Short::ShortByteString;
using Builder = qz::Data::ByteString::Builder::Builder;

// Converts the rendered name to UTF-8 so that it can be compared with ordinary string literals.
std::string shown(const Ty::SomeTypeRep& r) { return qz::toUtf8(Ty::showTypeRep(r)); }

// Checked at compile time: if one of the four types lost its representation, the build would stop
// here.
static_assert(Ty::Typeable<Strict> && Ty::Typeable<Lazy> && Ty::Typeable<Short> && Ty::Typeable<Builder>);

TEST(ByteStringTypeable, EachTypeIsTheConstructorOfItsModule) {
    struct Case {
        Ty::SomeTypeRep rep;
        const char* module;
        const char* name;
    };
    // The lazy string and the builder are expected under their Internal modules, although the
    // headers included above are the public ones.
    const Case cases[] = {
        {Ty::someTypeRep<Strict>(), "Data.ByteString", "ByteString"},
        {Ty::someTypeRep<Lazy>(), "Data.ByteString.Lazy.Internal", "ByteString"},
        {Ty::someTypeRep<Short>(), "Data.ByteString.Short", "ShortByteString"},
        {Ty::someTypeRep<Builder>(), "Data.ByteString.Builder.Internal", "Builder"},
    };
    for (const Case& c : cases) {
        // Traces the module rather than the name, because "ByteString" appears in two rows and
        // would not tell them apart.
        SCOPED_TRACE(c.module);
        EXPECT_EQ(shown(c.rep), c.name);
        Ty::TyCon con = Ty::typeRepTyCon(c.rep);
        EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(con)), "bytestring");
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(con)), c.module);
        EXPECT_EQ(qz::toUtf8(Ty::tyConName(con)), c.name);
        // No kind arguments, and the kind Type just below: these types take no parameters.
        EXPECT_EQ(Ty::tyConKindArgs(con), 0);
        EXPECT_EQ(shown(Ty::typeRepKind(c.rep)), "Type");
        // The strict and the lazy type share a name, not an identity.
        for (const Case& d : cases) {
            // Comparing addresses asks whether both loops stand on the same row, so of the 16
            // pairs only 4 may match. Both loop variables must stay references, as copies would
            // have addresses of their own.
            EXPECT_EQ(Ty::sameTypeRep(c.rep, d.rep), &c == &d) << d.module;
            EXPECT_EQ(c.rep.fingerprint() == d.rep.fingerprint(), &c == &d) << d.module;
        }
    }
}

TEST(ByteStringTypeable, RenderedThroughShowAndInsideOtherTypes) {
    EXPECT_EQ(qz::toUtf8(qz::show(qz::typeRep<Strict>())), "ByteString");
    EXPECT_EQ(qz::toUtf8(qz::show(qz::typeRep<Short>())), "ShortByteString");
    EXPECT_EQ(qz::toUtf8(qz::show(qz::typeOf(Lazy()))), "ByteString");
    // Compares addresses, not values: repeated calls must return a reference to one and the same
    // object.
    EXPECT_EQ(&qz::typeRep<Strict>(), &qz::typeRep<Strict>());
    struct Case {
        Ty::SomeTypeRep rep;
        const char* text;
    };
    // A function type is bracketed only as an argument, so it stands bare in the fourth row and in
    // parentheses under Maybe in the fifth. The pair shows that strict and lazy render alike,
    // which is why the last check below compares representations instead of text.
    const Case cases[] = {
        {Ty::someTypeRep<std::optional<Strict>>(), "Maybe ByteString"},
        {Ty::someTypeRep<std::vector<Short>>(), "[ShortByteString]"},
        {Ty::someTypeRep<std::pair<Strict, Lazy>>(), "(ByteString,ByteString)"},
        {Ty::someTypeRep<std::function<Lazy(Builder)>>(), "Builder -> ByteString"},
        {Ty::someTypeRep<std::optional<std::function<Strict(Strict)>>>(), "Maybe (ByteString -> ByteString)"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(c.rep), c.text);
    // Lists of the strict and the lazy type are told apart by their element.
    EXPECT_FALSE(Ty::sameTypeRep(Ty::someTypeRep<std::vector<Strict>>(), Ty::someTypeRep<std::vector<Lazy>>()));
}

} // namespace typeable_test_cpp
