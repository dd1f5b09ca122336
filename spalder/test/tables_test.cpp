// Both generators' class tables through the generic calls, side by side: rendering, lists,
// reading, deep evaluation and the type representations.
#include "System/Random/SplitMix.hpp"
#include "System/Random/SplitMix32.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace tables_test_cpp {

namespace SM = qz::System::Random::SplitMix;
namespace SM32 = qz::System::Random::SplitMix32;
namespace Ty = qz::Data::Typeable;

// Checked at compile time, so a type that loses one of its instances stops the build before a test
// runs.
static_assert(qz::Show<SM::SMGen> && qz::Read<SM::SMGen> && qz::Control::Vesk::NFData<SM::SMGen>);
static_assert(qz::Show<SM32::SMGen> && qz::Read<SM32::SMGen> && qz::Control::Vesk::NFData<SM32::SMGen>);

// One body serves both widths, so the two types must agree in everything but the module name
// passed in.
template <class G>
void checkTables(const char* module, const std::vector<G>& list, const qz::String& listText) {
    SCOPED_TRACE(module);
    qz::String s;
    qz::showList(std::span<const G>(list), s);
    EXPECT_EQ(s, listText);
    EXPECT_EQ(qz::read<std::vector<G>>(listText), list);
    // Spaces around brackets, commas and elements are accepted, as are parentheses around an
    // element.
    EXPECT_EQ(qz::read<std::vector<G>>(U" [ (SMGen 1 3) , SMGen 2 5 ] "), list);
    // One bad element makes the whole list unreadable; the good first element is not returned
    // alone.
    EXPECT_TRUE(qz::reads<std::vector<G>>(U"[SMGen 1 3,SMGen 2 4]").empty()); // an even gamma
    qz::Control::Vesk::rnf(list[0]);
    const Ty::TyCon tc = Ty::typeRepTyCon(Ty::typeRep<G>().some());
    // The names are 32-bit character strings and need converting before they compare with a plain
    // char literal.
    EXPECT_EQ(qz::toUtf8(Ty::tyConModule(tc)), module);
    EXPECT_EQ(qz::toUtf8(Ty::tyConName(tc)), "SMGen");
    EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(tc)), "spalder");
    EXPECT_EQ(qz::toUtf8(Ty::showTypeRep(Ty::someTypeRep<G>())), "SMGen");
}

TEST(SplitMixTables, BothWidths) {
    checkTables<SM::SMGen>("System.Random.SplitMix", {{1, 3}, {2, 5}}, U"[SMGen 1 3,SMGen 2 5]");
    checkTables<SM32::SMGen>("System.Random.SplitMix32", {{1, 3}, {2, 5}}, U"[SMGen 1 3,SMGen 2 5]");
    // The two types are told apart by their representations.
    EXPECT_NE(Ty::someTypeRep<SM::SMGen>(), Ty::someTypeRep<SM32::SMGen>());
    // 4294967296 is 2^32, one more than a 32-bit seed can hold, so this shows the wide reader
    // keeps all the bits.
    EXPECT_EQ(qz::read<SM::SMGen>(U"SMGen 4294967296 3"), (SM::SMGen{4294967296ULL, 3}));
}

} // namespace tables_test_cpp
