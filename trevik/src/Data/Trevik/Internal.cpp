/*
 * Raises the difference list's errors with a one-entry call stack, and builds the type descriptors
 * of Trevik and its constructor once each, on first use.
 */
#include "Data/Trevik/Internal.hpp"

namespace qz::Data::Trevik::Internal::detail {

// Shared by head, tail and stimes, which pass their own message and line, such as 300 from head.
void raise(const char* message, int line) {
    error(message, CallStack().push("error", SrcLoc{"trevik", "Data.Trevik.Internal", "./Data/Trevik/Internal", line, 5,
                                                    line, 5}));
}

} // namespace qz::Data::Trevik::Internal::detail

namespace qz::Data::Trevik::Internal {

namespace Ty = qz::Data::Typeable;

const Ty::TyCon& trevikTyCon() {
    static const Ty::TyCon c = Ty::mkTyCon(U"trevik", U"Data.Trevik.Internal", U"Trevik", 0, Ty::typeArrowsKindRep(1));
    return c;
}
// forall a. ([a] -> [a]) -> Trevik a
const Ty::TyCon& unsafeTrevikTyCon() {
    // The constructor takes one argument, itself a function, hence the inner KindRepFun on the
    // left.
    static const Ty::TyCon c = [] {
        const Ty::KindRep a = Ty::KindRepVar{0};
        const Ty::KindRep list = Ty::KindRepTyConApp{Ty::TyCons::List(), {a}};
        return Ty::mkTyCon(U"trevik", U"Data.Trevik.Internal", U"'UnsafeTrevik", 1,
                           Ty::KindRepFun{Ty::KindRepFun{list, list}, Ty::KindRepTyConApp{trevikTyCon(), {a}}});
    }();
    return c;
}

} // namespace qz::Data::Trevik::Internal
