// The runtime representations of the process types and of their constructors.
#include "fixtures.hpp"
#include "System/Process/CommunicationHandle/Internal.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace typeable_test_cpp {

using namespace pt;
namespace T = qz::Data::Typeable;

std::string shown(const T::SomeTypeRep& r) { return showU(T::showTypeRep(r)); }

// Each representation is reached in two ways, from the C++ type and through the accessor for its
// constructor, and both must lead to an equal TyCon. None of these types takes a parameter, hence
// no kind arguments and the plain kind Type.
TEST(ProcessTypeable, TypesCarryPackageModuleAndName) {
    struct Case {
        T::SomeTypeRep rep;
        const T::TyCon& con;
        const char* name;
    } cases[] = {
        {T::someTypeRep<CmdSpec>(), cmdSpecTyCon(), "CmdSpec"},
        {T::someTypeRep<StdStream>(), stdStreamTyCon(), "StdStream"},
        {T::someTypeRep<CreateProcess>(), createProcessTyCon(), "CreateProcess"},
        {T::someTypeRep<ProcessHandle>(), processHandleTyCon(), "ProcessHandle"},
        {T::someTypeRep<ProcessHandle__>(), processHandle__TyCon(), "ProcessHandle__"},
        {T::someTypeRep<ProcRetHandles>(), procRetHandlesTyCon(), "ProcRetHandles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(c.rep), c.name);
        const T::TyCon tc = T::typeRepTyCon(c.rep);
        EXPECT_EQ(tc, c.con);
        EXPECT_EQ(showU(T::tyConPackage(tc)), "process");
        EXPECT_EQ(showU(T::tyConModule(tc)), "System.Process.Common");
        EXPECT_EQ(showU(T::tyConName(tc)), c.name);
        EXPECT_EQ(T::tyConKindArgs(tc), 0);
        EXPECT_EQ(shown(T::typeRepKind(c.rep)), "Type");
    }
    // Inside the runtime's own type formers.
    EXPECT_EQ(shown(T::someTypeRep<std::optional<CmdSpec>>()), "Maybe CmdSpec");
    // The runtime spells C++ templates in its own notation: optional as Maybe, vector as brackets,
    // function as an arrow. The names of the process types must appear unchanged inside them.
    EXPECT_EQ(shown(T::someTypeRep<std::vector<StdStream>>()), "[StdStream]");
    EXPECT_EQ(shown(T::someTypeRep<std::function<ProcRetHandles(CreateProcess)>>()),
              "CreateProcess -> ProcRetHandles");
    // typeOf goes by the type, not by the alternative held: a CmdSpec made from a ShellCommand is
    // still represented as CmdSpec.
    EXPECT_EQ(T::typeOf(CmdSpec(ShellCommand{U"ls"})), T::typeRep<CmdSpec>());
}

// A constructor's name carries a leading quote, and its kind is its signature: the field types in
// order, then the type it builds. RawCommand takes a string and a list of strings, so it reads
// [Char] -> [[Char]] -> CmdSpec, while Inherit has no fields and is just StdStream. Adding,
// removing or reordering a field changes the expected text.
TEST(ProcessTypeable, ConstructorsCarryTheirTypesAsKinds) {
    struct Case {
        const T::TyCon& con;
        const char* name;
        const char* kind;
    } cases[] = {
        {shellCommandConTyCon(), "'ShellCommand", "[Char] -> CmdSpec"},
        {rawCommandConTyCon(), "'RawCommand", "[Char] -> [[Char]] -> CmdSpec"},
        {inheritConTyCon(), "'Inherit", "StdStream"},
        {useHandleConTyCon(), "'UseHandle", "Handle -> StdStream"},
        {createPipeConTyCon(), "'CreatePipe", "StdStream"},
        {noStreamConTyCon(), "'NoStream", "StdStream"},
        {createProcessConTyCon(), "'CreateProcess",
         "CmdSpec -> Maybe [Char] -> Maybe [([Char],[Char])] -> StdStream -> StdStream -> StdStream -> Bool -> "
         "Bool -> Bool -> Bool -> Bool -> Bool -> Maybe CGid -> Maybe CUid -> Bool -> CreateProcess"},
        {processHandleConTyCon(), "'ProcessHandle", "MVar ProcessHandle__ -> Bool -> MVar () -> ProcessHandle"},
        {openHandleConTyCon(), "'OpenHandle", "CPid -> ProcessHandle__"},
        {openExtHandleConTyCon(), "'OpenExtHandle", "CPid -> CPid -> ProcessHandle__"},
        {closedHandleConTyCon(), "'ClosedHandle", "ExitCode -> ProcessHandle__"},
        {procRetHandlesConTyCon(), "'ProcRetHandles",
         "Maybe Handle -> Maybe Handle -> Maybe Handle -> ProcessHandle -> ProcRetHandles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(showU(T::tyConPackage(c.con)), "process");
        EXPECT_EQ(showU(T::tyConModule(c.con)), "System.Process.Common");
        EXPECT_EQ(showU(T::tyConName(c.con)), c.name);
        // The representation is built from the constructor alone, with no kind arguments, so both
        // the name and the kind printed below must come from what the TyCon itself holds.
        const T::SomeTypeRep r = T::mkTrCon(c.con, {});
        EXPECT_EQ(shown(r), c.name);
        EXPECT_EQ(shown(T::typeRepKind(r)), c.kind);
    }
    // A constructor and the type it shares a name with are different representations.
    EXPECT_FALSE(createProcessConTyCon() == createProcessTyCon());
    // The quote in the name is enough to keep the two apart, in the fingerprint as well as in the
    // comparison above.
    EXPECT_NE(T::tyConFingerprint(processHandleConTyCon()), T::tyConFingerprint(processHandleTyCon()));
}

// The module recorded is the Internal one, although the type can also be named through the outer
// CommunicationHandle namespace. The type and its constructor must agree on that module and differ
// in name and kind.
TEST(ProcessTypeable, CommunicationHandleLivesInItsInternalModule) {
    namespace CH = qz::System::Process::CommunicationHandle::Internal;
    const T::SomeTypeRep r = T::someTypeRep<CH::CommunicationHandle>();
    EXPECT_EQ(shown(r), "CommunicationHandle");
    EXPECT_EQ(T::typeOf(CH::CommunicationHandle{7}), r);
    struct Case {
        const T::TyCon& con;
        const char* name;
        const char* kind;
    } cases[] = {
        {T::typeRepTyCon(r), "CommunicationHandle", "Type"},
        {CH::communicationHandleConTyCon(), "'CommunicationHandle", "Int32 -> CommunicationHandle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(showU(T::tyConPackage(c.con)), "process");
        EXPECT_EQ(showU(T::tyConModule(c.con)), "System.Process.CommunicationHandle.Internal");
        EXPECT_EQ(showU(T::tyConName(c.con)), c.name);
        EXPECT_EQ(shown(T::typeRepKind(T::mkTrCon(c.con, {}))), c.kind);
    }
}

// These are types the constructor kinds above mention, such as MVar and CPid in those of the
// process handles. They belong to the package base, not process, each with its own module. MVar
// alone needs an argument, so its kind is Type -> Type.
TEST(ProcessTypeable, RuntimeTypesInTheConstructorsKinds) {
    struct Case {
        const T::TyCon& con;
        const char* module;
        const char* name;
        const char* kind;
    } cases[] = {
        {T::TyCons::MVar(), "Orvik.MVar", "MVar", "Type -> Type"},
        {T::TyCons::Handle(), "Orvik.IO.Handle.Types", "Handle", "Type"},
        {T::TyCons::ExitCode(), "Orvik.IO.Exception", "ExitCode", "Type"},
        {T::TyCons::CPid(), "System.Posix.Types", "CPid", "Type"},
        {T::TyCons::CGid(), "System.Posix.Types", "CGid", "Type"},
        {T::TyCons::CUid(), "System.Posix.Types", "CUid", "Type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(showU(T::tyConPackage(c.con)), "base");
        EXPECT_EQ(showU(T::tyConModule(c.con)), c.module);
        EXPECT_EQ(showU(T::tyConName(c.con)), c.name);
        // MVar is left unapplied here, which is why its kind still shows the arrow; applied to a
        // type, as in MVar ProcessHandle__, it would be a plain Type.
        EXPECT_EQ(shown(T::typeRepKind(T::mkTrCon(c.con, {}))), c.kind);
    }
}

} // namespace typeable_test_cpp
