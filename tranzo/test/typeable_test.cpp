// Type representations of the transactional structures.
#include "Control/Concurrent/STM/TArray.hpp"
#include "Control/Concurrent/STM/TBQueue.hpp"
#include "Control/Concurrent/STM/TChan.hpp"
#include "Control/Concurrent/STM/TMVar.hpp"
#include "Control/Concurrent/STM/TQueue.hpp"
#include "Control/Concurrent/STM/TSem.hpp"
#include "Control/Sequential/STM.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace typeable_test_cpp {

using namespace qz;
namespace T = qz::Data::Typeable;
namespace CS = qz::Control::Concurrent::STM;

namespace {
// Returning std::string rather than a pointer makes EXPECT_EQ against a const char* compare the
// text, not two addresses.
std::string shown(const T::SomeTypeRep& r) { return toUtf8(T::showTypeRep(r)); }
std::string u8(const std::u32string& s) { return toUtf8(s); }
} // namespace

// Each row pairs a representation built from a C++ type with the text it must render to. C++ types
// appear under their library names: std::optional as Maybe, std::u32string as [Char].
TEST(Typeable, TypesRenderWithTheirArguments) {
    struct Case {
        T::SomeTypeRep rep;
        const char* shown;
    };
    // An argument that is itself an application gets parentheses, as in TMVar (Maybe Char). A list
    // or a pair already brings its own brackets, so TQueue [Char] and TBQueue (Int,Bool) gain no
    // second pair.
    const Case cases[] = {
        {T::someTypeRep<qz::TVar<Int>>(), "TVar Int"},
        {T::someTypeRep<CS::TMVar::TMVar<std::optional<Char>>>(), "TMVar (Maybe Char)"},
        {T::someTypeRep<CS::TSem::TSem>(), "TSem"},
        {T::someTypeRep<CS::TChan::TChan<Int>>(), "TChan Int"},
        {T::someTypeRep<CS::TChan::TList<Bool>>(), "TList Bool"},
        {T::someTypeRep<CS::TArray::TArray<Int, Double>>(), "TArray Int Double"},
        {T::someTypeRep<CS::TQueue::TQueue<std::u32string>>(), "TQueue [Char]"},
        {T::someTypeRep<CS::TBQueue::TBQueue<std::pair<Int, Bool>>>(), "TBQueue (Int,Bool)"},
        {T::someTypeRep<qz::Control::Sequential::STM::TVar<Int>>(), "TVar Int"},
    };
    // Two rows expect the same text, TVar Int, so rendering cannot tell those types apart. That is
    // why the identity check follows the loop.
    for (const Case& c : cases) EXPECT_EQ(shown(c.rep), c.shown);
    // The runtime's variable and the single-threaded module's own are different types.
    EXPECT_FALSE(T::sameTypeRep(T::someTypeRep<qz::TVar<Int>>(),
                                T::someTypeRep<qz::Control::Sequential::STM::TVar<Int>>()));
}

TEST(Typeable, ConstructorsCarryPackageModuleAndKind) {
    struct Case {
        // Bound by reference, so a row refers to the constructor's description instead of copying
        // it.
        const T::TyCon& con;
        const char* package;
        const char* module;
        const char* name;
        const char* kindAtInt; // the kind with the element type instantiated to Int
    };
    // Names with a leading quote are data constructors lifted to types, and their kind is the
    // constructor's own signature. 'TCons takes an Int and a TVar (TList Int) and ends in TList
    // Int, while 'TNil has no fields and so no arrow.
    const Case cases[] = {
        {T::TyCons::TVar(), "base", "Orvik.Conc.Sync", "TVar", "Type -> Type"},
        {CS::TMVar::tmVarTyCon(), "tranzo", "Control.Concurrent.STM.TMVar", "TMVar", "Type -> Type"},
        {CS::TSem::tSemTyCon(), "tranzo", "Control.Concurrent.STM.TSem", "TSem", "Type"},
        {CS::TQueue::tQueueTyCon(), "tranzo", "Control.Concurrent.STM.TQueue", "TQueue", "Type -> Type"},
        {CS::TBQueue::tbQueueTyCon(), "tranzo", "Control.Concurrent.STM.TBQueue", "TBQueue", "Type -> Type"},
        {CS::TArray::tArrayTyCon(), "tranzo", "Control.Concurrent.STM.TArray", "TArray", "Type -> Type -> Type"},
        {CS::TChan::tChanTyCon(), "tranzo", "Control.Concurrent.STM.TChan", "TChan", "Type -> Type"},
        {CS::TChan::tListTyCon(), "tranzo", "Control.Concurrent.STM.TChan", "TList", "Type -> Type"},
        {CS::TChan::tChanConTyCon(), "tranzo", "Control.Concurrent.STM.TChan", "'TChan",
         "TVar (TVar (TList Int)) -> TVar (TVar (TList Int)) -> TChan Int"},
        {CS::TChan::tNilConTyCon(), "tranzo", "Control.Concurrent.STM.TChan", "'TNil", "TList Int"},
        {CS::TChan::tConsConTyCon(), "tranzo", "Control.Concurrent.STM.TChan", "'TCons",
         "Int -> TVar (TList Int) -> TList Int"},
        {qz::Control::Sequential::STM::tVarTyCon(), "tranzo", "Control.Sequential.STM", "TVar", "Type -> Type"},
        {qz::Control::Sequential::STM::stmTyCon(), "tranzo", "Control.Sequential.STM", "STM", "Type -> Type"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(u8(T::tyConPackage(c.con)), c.package) << c.name;
        EXPECT_EQ(u8(T::tyConModule(c.con)), c.module) << c.name;
        EXPECT_EQ(u8(T::tyConName(c.con)), c.name);
        // A constructor's kind may have variables of its own, and mkTrCon takes one argument for
        // each. Filling them all with Int gives every row a concrete kind to compare; a count of
        // zero gives an empty vector.
        std::vector<T::SomeTypeRep> kindArgs(static_cast<std::size_t>(T::tyConKindArgs(c.con)), T::someTypeRep<Int>());
        EXPECT_EQ(shown(T::typeRepKind(T::mkTrCon(c.con, kindArgs))), c.kindAtInt) << c.name;
    }
}

}  // namespace typeable_test_cpp
