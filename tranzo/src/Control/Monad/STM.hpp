#pragma once
// The transactional monad: the runtime's transactions (qz/STM.hpp), the guard `check`, and the
// fixed point of a transactional action. The MonadFix entry of the monad's tag lives with the
// class (Control/Monad/Fix.hpp), so that every file that can name both sees it.
#include "Control/Monad/Fix.hpp"
#include "Data/Typeable.hpp"
#include "qz/Lazy.hpp"
#include "qz/STM.hpp"

#include <utility>

namespace qz::Control::Monad::STM {

using qz::atomically;
using qz::catchSTM;
using qz::orElse;
using qz::retry;
using qz::STM;
using qz::throwSTM;

// check b: blocks (retries) while b is false.
inline void check(bool b) {
    if (!b) qz::retry();
}

// The box of a fixed point's answer: the action's result (the transaction's state token, its
// other field, has no C++ form).
template <class A>
struct STMret {
    A value;
};

// mfix f, inside a transaction: f receives, as a deferred value, the result it is about to
// return, and may store it in what it builds. Demanding it before f has returned raises
// NonTermination ("<<loop>>"). A result that holds its own deferred value is a reference
// cycle, which lives as long as the program.
template <class A, class F>
A mfix(F f) {
    Fix::detail::Knot<A> k;
    STMret<A> answer{f(k.self)};
    k.tie(answer.value);
    return std::move(answer.value);
}

// STMret :: Type -> Type and 'STMret :: State# RealWorld -> a -> STMret a, of package
// "tranzo" (kind variable 0 of the constructor is the result type).
inline const Data::Typeable::TyCon& stmRetTyCon() {
    static const Data::Typeable::TyCon c =
        Data::Typeable::mkTyCon(U"tranzo", U"Control.Monad.STM", U"STMret", 0, Data::Typeable::typeArrowsKindRep(1));
    return c;
}
inline const Data::Typeable::TyCon& stmRetConTyCon() {
    namespace Ty = Data::Typeable;
    static const Ty::TyCon c = Ty::mkTyCon(
        U"tranzo", U"Control.Monad.STM", U"'STMret", 1,
        Ty::KindRepFun{Ty::KindRepTyConApp{Ty::TyCons::StatePrim(), {Ty::KindRepTyConApp{Ty::TyCons::RealWorld(), {}}}},
                       Ty::KindRepFun{Ty::KindRepVar{0}, Ty::KindRepTyConApp{stmRetTyCon(), {Ty::KindRepVar{0}}}}});
    return c;
}

} // namespace qz::Control::Monad::STM

template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Monad::STM::STMret<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Control::Monad::STM::stmRetTyCon()); }
};
