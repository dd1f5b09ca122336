// The module header alone brings every class table of Scientific: one generic operation of each
// class, with nothing of the number's own but Data/Scientific.hpp included.
#include "Data/Scientific.hpp"

#include "Control/Vesk.hpp"
#include "Data/Binary.hpp"
#include "Data/Data.hpp"
#include "Data/Hashable.hpp"
#include "Data/Typeable.hpp"
#include "Language/Lomen/Zyntax/Lift.hpp"
#include "Language/Lomen/Zyntax/Syntax.hpp"
#include "qz/Num.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace module_instances_test_cpp {

namespace S = qz::Data::Scientific;
using Integer = qz::Orvik::Num::Integer::Integer;
using S::Scientific;

// Each element is cut down to one char, so the result is faithful for the ASCII names and digits
// compared below but not for wider characters.
std::string narrow(const qz::String& t) { return std::string(t.begin(), t.end()); }

TEST(ModuleInstances, EveryClassThroughItsGenericOperation) {
    // Checked at compile time: a class table that the one header fails to bring in stops the build
    // here, before any generic call below is tried.
    static_assert(qz::Data::Hashable::Hashable<Scientific> && qz::Control::Vesk::NFData<Scientific> &&
                  qz::Data::Binary::Class::Binary<Scientific> && qz::Data::Typeable::Typeable<Scientific> &&
                  qz::Data::Data_::Data<Scientific> && qz::Language::Lomen::Zyntax::Syntax::Lift<Scientific> &&
                  qz::Num<Scientific> && qz::Fractional<Scientific> && qz::Show<Scientific> && qz::Read<Scientific>);
    const Scientific s{Integer::IS(15), -1};
    // Hashing by the value: 15e-1 and 150e-2 hash alike.
    EXPECT_EQ(qz::Data::Hashable::hash(s), S::hash(s));
    EXPECT_EQ(qz::Data::Hashable::hash(s), qz::Data::Hashable::hash(Scientific{Integer::IS(150), -2}));
    EXPECT_EQ(qz::Data::Hashable::hashWithSalt(7, s), S::hashWithSalt(7, s));
    // Nothing is returned to compare, so this line asks only that the generic call compiles and
    // comes back.
    qz::Control::Vesk::rnf(s);
    const auto bytes = qz::Data::ByteString::Lazy::toStrict(qz::Data::Binary::encode(s));
    // The bytes are pinned one by one, so a changed layout fails here even if encoding and
    // decoding still agree with each other. The extra parentheses keep the commas of the braced
    // list from splitting the macro's arguments.
    EXPECT_EQ(std::vector<qz::Word8>(bytes.data(), bytes.data() + bytes.size()),
              (std::vector<qz::Word8>{0, 0, 0, 0, 0x0F, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    const auto con = qz::Data::Typeable::typeRepTyCon(qz::Data::Typeable::someTypeRep<Scientific>());
    EXPECT_EQ(narrow(qz::Data::Typeable::tyConModule(con)), "Data.Scientific");
    EXPECT_EQ(narrow(qz::Data::Typeable::tyConName(con)), "Scientific");
    EXPECT_EQ(narrow(qz::Data::Data_::showConstr(qz::Data::Data_::toConstr(s))), "Scientific");
    namespace Z = qz::Language::Lomen::Zyntax::Syntax;
    // The constructor takes one argument per application, so the coefficient 15 sits in the inner
    // AppE and the exponent -1 in the outer one. Swapping them would describe a different number.
    const Z::Exp want = Z::AppE{Z::Exp(Z::AppE{Z::Exp(Z::ConE{Z::mkNameG_d(U"scientific", U"Data.Scientific", U"Scientific")}),
                                                Z::integerLitE(Integer::IS(15))}),
                                Z::integerLitE(Integer::IS(-1))};
    EXPECT_EQ(Z::runQ(Z::lift(s)), want);
    EXPECT_EQ(narrow(qz::show(s)), "1.5");
    EXPECT_EQ(narrow(qz::Data::Typeable::tyConPackage(con)), "scientific");
    EXPECT_EQ(narrow(qz::Data::Typeable::showTypeRep(qz::Data::Typeable::someTypeRep<Scientific>())), "Scientific");
}

} // namespace module_instances_test_cpp
