// The run-time type representations of the vector kinds: each reached through its own header,
// named by its own module, rendered as the runtime renders them.
#include "Data/Vector.hpp"
#include "Data/Vector/Primitive.hpp"
#include "Data/Vector/Storable.hpp"
#include "Data/Vector/Unboxed.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace typeable_test_cpp {

namespace Ty = qz::Data::Typeable;
namespace V = qz::Data::Vector;
using qz::Int;

std::string shown(const Ty::SomeTypeRep& r) { return qz::toUtf8(Ty::showTypeRep(r)); }

TEST(VectorTypeable, EachKindIsTheConstructorOfItsModule) {
    struct Case {
        Ty::SomeTypeRep rep;
        const char* text;
        const char* module;
    };
    const Case cases[] = {
        {Ty::someTypeRep<V::Vector<Int>>(), "Vector Int", "Data.Vector"},
        {Ty::someTypeRep<V::Primitive::Vector<Int>>(), "Vector Int", "Data.Vector.Primitive"},
        {Ty::someTypeRep<V::Storable::Vector<Int>>(), "Vector Int", "Data.Vector.Storable"},
        {Ty::someTypeRep<V::Unboxed::Vector<std::pair<Int, double>>>(), "Vector (Int,Double)",
         "Data.Vector.Unboxed.Base"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        EXPECT_EQ(shown(c.rep), c.text);
        EXPECT_EQ(shown(Ty::typeRepKind(c.rep)), "Type");
        Ty::TyCon con = Ty::typeRepTyCon(c.rep);
        EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(con)), "vector");
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(con)), c.module);
        EXPECT_EQ(qz::toUtf8(Ty::tyConName(con)), "Vector");
        // Four constructors of one name, each its own type.
        for (const Case& d : cases) EXPECT_EQ(Ty::typeRepTyCon(d.rep) == con, &c == &d) << d.module;
    }
}

TEST(VectorTypeable, TagsElementsAndNesting) {
    // The tags stand for the bare constructors, of kind Type -> Type.
    EXPECT_EQ(shown(Ty::typeRepKind(Ty::someTypeRep<V::VectorF>())), "Type -> Type");
    EXPECT_EQ(shown(Ty::typeRepKind(Ty::someTypeRep<V::Unboxed::VectorF>())), "Type -> Type");
    EXPECT_TRUE(Ty::sameTypeRep(Ty::mkTrApp(Ty::someTypeRep<V::VectorF>(), Ty::someTypeRep<bool>()),
                                Ty::someTypeRep<V::Vector<bool>>()));
    using Triple = std::tuple<Int, double, qz::Word8>;
    EXPECT_TRUE(Ty::sameTypeRep(Ty::mkTrApp(Ty::someTypeRep<V::Unboxed::VectorF>(), Ty::someTypeRep<Triple>()),
                                Ty::someTypeRep<V::Unboxed::Vector<Triple>>()));
    EXPECT_EQ(qz::toUtf8(qz::show(qz::typeRep<V::Unboxed::Vector<Triple>>())), "Vector (Int,Double,Word8)");
    EXPECT_EQ(qz::toUtf8(qz::show(qz::typeRep<std::optional<V::Vector<V::Vector<char32_t>>>>())),
              "Maybe (Vector (Vector Char))");
    EXPECT_EQ(qz::toUtf8(qz::show(qz::typeRep<V::Storable::Vector<double>>())), "Vector Double");
    // An unboxed vector of a primitive element is the primitive vector itself here.
    EXPECT_EQ(qz::toUtf8(qz::show(qz::typeRep<V::Unboxed::Vector<double>>())), "Vector Double");
    EXPECT_TRUE(Ty::sameTypeRep(Ty::someTypeRep<V::Unboxed::Vector<double>>(),
                                Ty::someTypeRep<V::Primitive::Vector<double>>()));
    EXPECT_FALSE(Ty::sameTypeRep(Ty::someTypeRep<V::Vector<Int>>(), Ty::someTypeRep<V::Vector<bool>>()));
}

} // namespace typeable_test_cpp
