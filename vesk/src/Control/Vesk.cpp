/*
 * Defines the non-template side of the reduction: folds of the unit monoid over lazy lists, two
 * failure exits and the type-constructor descriptions. The folds reuse the LazyListF walk for its
 * forcing alone. Each description is built on first call, and one whose kind mentions another gets
 * it through that one's accessor.
 */
#include "Control/Vesk.hpp"

#include "qz/Exception.hpp"

namespace qz::Control::Vesk {

// The result is known beforehand, but a failure in a cell still propagates and an endless list
// never returns.
Unit mconcat(const List<Unit>& us) {
    NFData1Instance<LazyListF>::liftRnf(rnfFn, us);
    return Unit{};
}

// The head arrives by value, already computed, so only the tail is walked.
Unit sconcat(Unit, const List<Unit>& tail) {
    NFData1Instance<LazyListF>::liftRnf(rnfFn, tail);
    return Unit{};
}

void detail::emptyValue() {
    static const std::string message = "Control.Vesk.grnf: a value of a type without constructors";
    errorWithoutStackTrace(message);
}

// Must not return: at zero the halving loop in stimes would never end, since 0 % 2 == 0 and 0 / 2
// is 0 again.
void stimesNotPositive() {
    // One shared message, no call stack.
    static const std::string message = "stimes: positive multiplier expected";
    errorWithoutStackTrace(message);
}

namespace {
namespace Ty = qz::Data::Typeable;
using Ty::KindRep;
KindRep con(const Ty::TyCon& c, std::vector<KindRep> args = {}) { return Ty::KindRepTyConApp{c, std::move(args)}; }
KindRep fun(KindRep a, KindRep b) { return Ty::KindRepFun{std::move(a), std::move(b)}; }
KindRep constraint() { return con(Ty::TyCons::Constraint()); }
} // namespace

// The function-local static makes first use thread-safe and independent of initialization order
// across source files. NKV is 1 where KIND uses KindRepVar{0}, otherwise 0.
#define QZ_VESK_TYCON(FN, NAME, NKV, KIND)                                                          \
    const Ty::TyCon& FN() {                                                                        \
        static const Ty::TyCon c = Ty::mkTyCon(U"vesk", U"Control.Vesk", NAME, NKV, KIND);         \
        return c;                                                                                  \
    }

// Kinds nest to the right, and a name with a leading quote belongs to a value constructor, whose
// kind ends in the type it builds.
QZ_VESK_TYCON(nfDataTyCon, U"NFData", 0, fun(KindRep(), constraint()))
QZ_VESK_TYCON(nfData1TyCon, U"NFData1", 0, fun(Ty::typeArrowsKindRep(1), constraint()))
QZ_VESK_TYCON(nfData2TyCon, U"NFData2", 0, fun(Ty::typeArrowsKindRep(2), constraint()))
QZ_VESK_TYCON(gnfDataTyCon, U"GNFData", 0, fun(KindRep(), fun(Ty::typeArrowsKindRep(1), constraint())))
QZ_VESK_TYCON(zeroTyCon, U"Zero", 0, KindRep())
QZ_VESK_TYCON(oneTyCon, U"One", 0, KindRep())
QZ_VESK_TYCON(rnfArgsTyCon, U"RnfArgs", 0, Ty::typeArrowsKindRep(2))
QZ_VESK_TYCON(rnfArgs0ConTyCon, U"'RnfArgs0", 1, con(rnfArgsTyCon(), {con(zeroTyCon()), Ty::KindRepVar{0}}))
QZ_VESK_TYCON(rnfArgs1ConTyCon, U"'RnfArgs1", 1,
              fun(fun(Ty::KindRepVar{0}, con(Ty::TyCons::Unit())), con(rnfArgsTyCon(), {con(oneTyCon()), Ty::KindRepVar{0}})))
QZ_VESK_TYCON(unitTyCon, U"Unit", 0, KindRep())
QZ_VESK_TYCON(unitConTyCon, U"'Unit", 0, fun(con(Ty::TyCons::Unit()), con(unitTyCon())))

#undef QZ_VESK_TYCON

} // namespace qz::Control::Vesk
