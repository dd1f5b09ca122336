// The type constructors of the transactional structures, and of the channel's constructors used
// as types (kind variable 0 is the element type).
#include "Control/Concurrent/STM/TArray.hpp"
#include "Control/Concurrent/STM/TBQueue.hpp"
#include "Control/Concurrent/STM/TChan.hpp"
#include "Control/Concurrent/STM/TMVar.hpp"
#include "Control/Concurrent/STM/TQueue.hpp"
#include "Control/Concurrent/STM/TSem.hpp"
#include "Control/Sequential/STM.hpp"

namespace qz::Control {

namespace {
namespace Ty = qz::Data::Typeable;
using Ty::KindRep;
using Ty::TyCon;

constexpr const char32_t* package = U"tranzo";

KindRep con(const TyCon& c, std::vector<KindRep> args = {}) { return Ty::KindRepTyConApp{c, std::move(args)}; }
KindRep arrow(KindRep a, KindRep b) { return Ty::KindRepFun{std::move(a), std::move(b)}; }
// Applies the runtime's TVar constructor, which is distinct from the Control.Sequential.STM one
// that tVarTyCon describes below.
KindRep tvar(KindRep k) { return con(Ty::TyCons::TVar(), {std::move(k)}); }
} // namespace

// Defines one accessor around a function-local static: the TyCon is built on the first call and
// the same object is returned by reference from then on. That lets one accessor call another while
// building its kind, with no dependence on initialisation order. NKV is the number of kind
// variables, which KIND refers to by index from 0. Expand it inside the namespace whose header
// declares FN.
#define QZ_TRANZO_TYCON(FN, MODULE, NAME, NKV, KIND)                                               \
    const Ty::TyCon& FN() {                                                                        \
        static const Ty::TyCon c = Ty::mkTyCon(package, MODULE, NAME, NKV, KIND);                  \
        return c;                                                                                  \
    }

namespace Concurrent::STM {
namespace TMVar {
QZ_TRANZO_TYCON(tmVarTyCon, U"Control.Concurrent.STM.TMVar", U"TMVar", 0, Ty::typeArrowsKindRep(1))
}
namespace TSem {
// No type argument, so the kind is a plain KindRep instead of an arrow.
QZ_TRANZO_TYCON(tSemTyCon, U"Control.Concurrent.STM.TSem", U"TSem", 0, KindRep())
}
namespace TQueue {
QZ_TRANZO_TYCON(tQueueTyCon, U"Control.Concurrent.STM.TQueue", U"TQueue", 0, Ty::typeArrowsKindRep(1))
}
namespace TBQueue {
QZ_TRANZO_TYCON(tbQueueTyCon, U"Control.Concurrent.STM.TBQueue", U"TBQueue", 0, Ty::typeArrowsKindRep(1))
}
namespace TArray {
// Two arrows for two type arguments; the one-argument structures pass 1.
QZ_TRANZO_TYCON(tArrayTyCon, U"Control.Concurrent.STM.TArray", U"TArray", 0, Ty::typeArrowsKindRep(2))
}
namespace TChan {
// The quoted entries are data constructors: 'TChan takes two TVar (TVar (TList a)) and gives TChan
// a. Their kinds call tListTyCon and tChanTyCon, which call no accessor back, so the nested static
// initialisation cannot recurse into itself.
QZ_TRANZO_TYCON(tChanTyCon, U"Control.Concurrent.STM.TChan", U"TChan", 0, Ty::typeArrowsKindRep(1))
QZ_TRANZO_TYCON(tListTyCon, U"Control.Concurrent.STM.TChan", U"TList", 0, Ty::typeArrowsKindRep(1))
QZ_TRANZO_TYCON(tChanConTyCon, U"Control.Concurrent.STM.TChan", U"'TChan", 1,
                arrow(tvar(tvar(con(tListTyCon(), {Ty::KindRepVar{0}}))),
                      arrow(tvar(tvar(con(tListTyCon(), {Ty::KindRepVar{0}}))),
                            con(tChanTyCon(), {Ty::KindRepVar{0}}))))
QZ_TRANZO_TYCON(tNilConTyCon, U"Control.Concurrent.STM.TChan", U"'TNil", 1, con(tListTyCon(), {Ty::KindRepVar{0}}))
QZ_TRANZO_TYCON(tConsConTyCon, U"Control.Concurrent.STM.TChan", U"'TCons", 1,
                arrow(Ty::KindRepVar{0},
                      arrow(tvar(con(tListTyCon(), {Ty::KindRepVar{0}})), con(tListTyCon(), {Ty::KindRepVar{0}}))))
} // namespace TChan
} // namespace Concurrent::STM

namespace Sequential::STM {
QZ_TRANZO_TYCON(tVarTyCon, U"Control.Sequential.STM", U"TVar", 0, Ty::typeArrowsKindRep(1))
QZ_TRANZO_TYCON(stmTyCon, U"Control.Sequential.STM", U"STM", 0, Ty::typeArrowsKindRep(1))
}

#undef QZ_TRANZO_TYCON

} // namespace qz::Control
