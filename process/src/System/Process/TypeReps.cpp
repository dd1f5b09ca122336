// The type constructors of the process vocabulary and of its constructors used as types. A
// constructor's kind is its type, with the type synonyms (String, FilePath) spelled out.
#include "System/Process/Common.hpp"

namespace qz::System::Process::Common {

namespace {
using Data::Typeable::KindRep;
using Data::Typeable::KindRepFun;
using Data::Typeable::KindRepTyConApp;
using Data::Typeable::TyCon;
namespace TyCons = Data::Typeable::TyCons;

constexpr const char32_t* package = U"process";
constexpr const char32_t* module = U"System.Process.Common";

// Applies a type constructor to its arguments; with none given it stands for the plain type, as in
// con(TyCons::Bool()).
KindRep con(const TyCon& c, std::vector<KindRep> args = {}) { return KindRepTyConApp{c, std::move(args)}; }
KindRep maybe(KindRep k) { return con(TyCons::Maybe(), {std::move(k)}); }
KindRep list(KindRep k) { return con(TyCons::List(), {std::move(k)}); }
// String is a synonym, so it appears as a list of Char.
KindRep string() { return list(con(TyCons::Char())); }
// Builds a curried function kind: arrows({a, b}, r) gives a -> (b -> r). With no arguments the
// result comes back unchanged.
KindRep arrows(std::initializer_list<KindRep> args, KindRep res) {
    KindRep k = std::move(res);
    // Goes from the last argument to the first, because each step wraps what has been built so far
    // as the result side; going forwards would reverse the argument order.
    for (auto it = std::rbegin(args); it != std::rend(args); ++it) k = KindRepFun{*it, std::move(k)};
    return k;
}
} // namespace

// Defines an accessor whose static is built on its first call, so KIND is evaluated once and the
// order in which source files are initialised does not matter. Braces do not shield commas in a
// macro argument, so a comma in KIND has to sit inside parentheses.
#define QZ_PROCESS_TYCON(FN, NAME, KIND)                                                           \
    const TyCon& FN() {                                                                            \
        static const TyCon c = Data::Typeable::mkTyCon(package, module, NAME, 0, KIND);            \
        return c;                                                                                  \
    }

// The types themselves take a default KindRep and call no other accessor, while the constructors
// below refer to them. Keeping references in that one direction matters: a cycle would re-enter a
// static that is still being initialised, which is undefined behaviour.
QZ_PROCESS_TYCON(cmdSpecTyCon, U"CmdSpec", KindRep())
QZ_PROCESS_TYCON(stdStreamTyCon, U"StdStream", KindRep())
QZ_PROCESS_TYCON(createProcessTyCon, U"CreateProcess", KindRep())
QZ_PROCESS_TYCON(processHandleTyCon, U"ProcessHandle", KindRep())
QZ_PROCESS_TYCON(processHandle__TyCon, U"ProcessHandle__", KindRep())
QZ_PROCESS_TYCON(procRetHandlesTyCon, U"ProcRetHandles", KindRep())

QZ_PROCESS_TYCON(shellCommandConTyCon, U"'ShellCommand", arrows({string()}, con(cmdSpecTyCon())))
QZ_PROCESS_TYCON(rawCommandConTyCon, U"'RawCommand", arrows({string(), list(string())}, con(cmdSpecTyCon())))
QZ_PROCESS_TYCON(inheritConTyCon, U"'Inherit", con(stdStreamTyCon()))
QZ_PROCESS_TYCON(useHandleConTyCon, U"'UseHandle", arrows({con(TyCons::Handle())}, con(stdStreamTyCon())))
QZ_PROCESS_TYCON(createPipeConTyCon, U"'CreatePipe", con(stdStreamTyCon()))
QZ_PROCESS_TYCON(noStreamConTyCon, U"'NoStream", con(stdStreamTyCon()))
QZ_PROCESS_TYCON(createProcessConTyCon, U"'CreateProcess", ([] {
                     // Names for the two kinds that recur in the long argument list below.
                     const KindRep b = con(TyCons::Bool());
                     const KindRep s = con(stdStreamTyCon());
                     // Position is all that tells the arguments apart: the command, an optional
                     // string, an optional list of string pairs, three streams, six Bools, the
                     // optional group and user ids, and a last Bool.
                     return arrows({con(cmdSpecTyCon()), maybe(string()),
                                    maybe(list(con(TyCons::Tuple2(), {string(), string()}))), s, s, s, b, b, b, b, b,
                                    b, maybe(con(TyCons::CGid())), maybe(con(TyCons::CUid())), b},
                                   con(createProcessTyCon()));
                 }()))
QZ_PROCESS_TYCON(processHandleConTyCon, U"'ProcessHandle",
                 arrows({con(TyCons::MVar(), {con(processHandle__TyCon())}), con(TyCons::Bool()),
                         con(TyCons::MVar(), {con(TyCons::Unit())})},
                        con(processHandleTyCon())))
QZ_PROCESS_TYCON(openHandleConTyCon, U"'OpenHandle", arrows({con(TyCons::CPid())}, con(processHandle__TyCon())))
QZ_PROCESS_TYCON(openExtHandleConTyCon, U"'OpenExtHandle",
                 arrows({con(TyCons::CPid()), con(TyCons::CPid())}, con(processHandle__TyCon())))
QZ_PROCESS_TYCON(closedHandleConTyCon, U"'ClosedHandle", arrows({con(TyCons::ExitCode())}, con(processHandle__TyCon())))
QZ_PROCESS_TYCON(procRetHandlesConTyCon, U"'ProcRetHandles",
                 ([] {
                     // Used three times, once for each standard stream, since a stream may have no
                     // handle.
                     const KindRep h = maybe(con(TyCons::Handle()));
                     return arrows({h, h, h, con(processHandleTyCon())}, con(procRetHandlesTyCon()));
                 }()))

#undef QZ_PROCESS_TYCON

} // namespace qz::System::Process::Common
