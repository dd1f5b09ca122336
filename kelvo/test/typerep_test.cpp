// The runtime type representations of tickets and counters, and the class tables a ticket
// offers generic code with only its module's header included.
#include "Data/Atomics.hpp"
#include "Data/Atomics/Counter.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace typerep_test_cpp {

using namespace qz;
namespace Ty = qz::Data::Typeable;
namespace DA = qz::Data::Atomics;
namespace DC = qz::Data::Atomics::Counter;

// Turns the runtime's string into UTF-8 so that the expectations can be plain literals.
std::string shown(const Ty::SomeTypeRep& r) { return toUtf8(Ty::showTypeRep(r)); }

// Checked by the compiler, so losing one of these instances stops the build before a test runs.
static_assert(Ty::Typeable<DA::Ticket<Int>> && Ty::Typeable<DC::AtomicCounter>);
static_assert(qz::Show<DA::Ticket<std::string>>);

TEST(TypeReps, TypesRenderWithTheirArguments) {
    EXPECT_EQ(shown(Ty::someTypeRep<DA::Ticket<Int>>()), "Ticket Int");
    EXPECT_EQ(shown(Ty::someTypeRep<std::optional<DA::Ticket<std::vector<Bool>>>>()), "Maybe (Ticket [Bool])");
    EXPECT_EQ(shown(Ty::someTypeRep<DC::AtomicCounter>()), "AtomicCounter");
    // typeOf starts from a value, and the 3 held by the counter leaves no mark on the result.
    EXPECT_EQ(shown(Ty::typeOf(DC::newCounter(3)).some()), "AtomicCounter");
    // Both sides share the constructor Ticket, so only the arguments Int and Word can tell them
    // apart.
    EXPECT_FALSE(Ty::sameTypeRep(Ty::someTypeRep<DA::Ticket<Int>>(), Ty::someTypeRep<DA::Ticket<Word>>()));
}

TEST(TypeReps, ConstructorsCarryPackageModuleAndKind) {
    struct Case {
        const Ty::TyCon& con;
        const char* module;
        const char* name;
        const char* kindAtInt; // kind variable 0, where there is one, at Int
    };
    const Case cases[] = {
        {DA::Internal::ticketTyCon(), "Data.Atomics.Internal", "Ticket", "Type -> Type"},
        {DC::atomicCounterTyCon(), "Data.Atomics.Counter", "AtomicCounter", "Type"},
        {DC::atomicCounterConTyCon(), "Data.Atomics.Counter", "'AtomicCounter", "MutableByteArray# RealWorld -> AtomicCounter"},
    };
    // Each row's name goes into the trace, so a failure in the shared body shows which constructor
    // it came from.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toUtf8(Ty::tyConPackage(c.con)), "kelvo");
        EXPECT_EQ(toUtf8(Ty::tyConModule(c.con)), c.module);
        EXPECT_EQ(toUtf8(Ty::tyConName(c.con)), c.name);
        // One Int for each kind variable the constructor declares; a constructor with none gets an
        // empty vector, and its kind is rendered as it stands.
        std::vector<Ty::SomeTypeRep> kindArgs(static_cast<std::size_t>(Ty::tyConKindArgs(c.con)), Ty::someTypeRep<Int>());
        EXPECT_EQ(shown(Ty::typeRepKind(Ty::mkTrCon(c.con, kindArgs))), c.kindAtInt);
    }
}

// Rendering never looks at the ticket, at any precedence, and lists use the standard form.
TEST(TypeReps, TicketsRenderThroughTheShowTable) {
    IORef<std::string> r(std::string("x"));
    DA::Ticket<std::string> t = DA::readForCAS(r);
    // 11 is the precedence of a function argument, where a compound value would be parenthesised;
    // the ticket's text must be the same there as at 0.
    for (Int prec : {Int{0}, Int{11}}) {
        // The leading mark shows that showsPrec appends: it must still be there, once, in front of
        // the ticket.
        String out = U"!";
        qz::ShowInstance<DA::Ticket<std::string>>::showsPrec(prec, t, out);
        EXPECT_EQ(out, U"!<CAS_ticket>");
    }
    String list;
    const std::vector<DA::Ticket<std::string>> three{t, t, t};
    qz::ShowInstance<DA::Ticket<std::string>>::showList(three, list);
    EXPECT_EQ(list, U"[<CAS_ticket>,<CAS_ticket>,<CAS_ticket>]");
    // The empty list has no element to render, so only the brackets come out.
    EXPECT_EQ(qz::show(std::vector<DA::Ticket<std::string>>{}), U"[]");
}

} // namespace typerep_test_cpp
