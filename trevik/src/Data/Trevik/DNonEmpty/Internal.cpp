/*
 * Raises the error for a non-empty list built from no elements, and makes the type descriptors of
 * DNonEmpty and its constructor, each once on first use; the constructor's asks for both types'
 * descriptors while being built, so neither may ask for it in turn.
 */
#include "Data/Trevik/DNonEmpty/Internal.hpp"

namespace qz::Data::Trevik::DNonEmpty::Internal::detail {

// Must not return: both fromList overloads read the first element right after calling it.
void fromListEmpty(int line) {
    error("Data.Trevik.DNonEmpty.fromList: empty list",
          CallStack().push("error", SrcLoc{"trevik", "Data.Trevik.DNonEmpty.Internal", "./Data/Trevik/DNonEmpty/Internal",
                                           line, 5, line, 5}));
}

} // namespace qz::Data::Trevik::DNonEmpty::Internal::detail

namespace qz::Data::Trevik::DNonEmpty::Internal {

namespace Ty = qz::Data::Typeable;

const Ty::TyCon& dNonEmptyTyCon() {
    static const Ty::TyCon c =
        Ty::mkTyCon(U"trevik", U"Data.Trevik.DNonEmpty.Internal", U"DNonEmpty", 0, Ty::typeArrowsKindRep(1));
    return c;
}
// forall a. a -> Trevik a -> DNonEmpty a
const Ty::TyCon& consTyCon() {
    // Variable 0 is the a above, the one variable counted by the 1.
    static const Ty::TyCon c = [] {
        const Ty::KindRep a = Ty::KindRepVar{0};
        return Ty::mkTyCon(
            U"trevik", U"Data.Trevik.DNonEmpty.Internal", U"':|", 1,
            Ty::KindRepFun{a, Ty::KindRepFun{Ty::KindRepTyConApp{qz::Data::Trevik::Internal::trevikTyCon(), {a}},
                                             Ty::KindRepTyConApp{dNonEmptyTyCon(), {a}}}});
    }();
    return c;
}

} // namespace qz::Data::Trevik::DNonEmpty::Internal
