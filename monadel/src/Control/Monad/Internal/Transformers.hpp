#pragma once
// Every transformer the effect classes have instances for.
#include "Control/Monad/Trans/Class.hpp"
#include "Control/Monad/Trans/Cont.hpp"
#include "Control/Monad/Trans/Except.hpp"
#include "Control/Monad/Trans/Identity.hpp"
#include "Control/Monad/Trans/Maybe.hpp"
#include "Control/Monad/Trans/RWS/CPS.hpp"
#include "Control/Monad/Trans/RWS/Lazy.hpp"
#include "Control/Monad/Trans/RWS/Strict.hpp"
#include "Control/Monad/Trans/Reader.hpp"
#include "Control/Monad/Trans/State/Lazy.hpp"
#include "Control/Monad/Trans/State/Strict.hpp"
#include "Control/Monad/Trans/Writer/CPS.hpp"
#include "Control/Monad/Trans/Writer/Lazy.hpp"
#include "Control/Monad/Trans/Writer/Strict.hpp"
#include "Control/Monad/Trans/Accum.hpp"
#include "Control/Monad/Trans/Select.hpp"

namespace qz::Control::Monad::Internal {

// IsTag<TM, Tm>: TM is the transformer tag template Tm applied to its arguments.
template <class TM, template <class...> class Tm>
inline constexpr bool IsTag = false;
template <template <class...> class Tm, class... Ps>
inline constexpr bool IsTag<Tm<Ps...>, Tm> = true;

// The transformers above; a class lifts its operations through those that do not define it.
template <class TM>
concept KnownTransformer =
    IsTag<TM, Trans::Identity::IdentityTm> || IsTag<TM, Trans::Reader::ReaderTm> ||
    IsTag<TM, Trans::State::StateTmF> || IsTag<TM, Trans::Writer::WriterTmF> ||
    IsTag<TM, Trans::RWS::RWSTmF> || IsTag<TM, Trans::Writer::CPS::WriterTm> || IsTag<TM, Trans::RWS::CPS::RWSTm> || IsTag<TM, Trans::Maybe::MaybeTm> || IsTag<TM, Trans::Except::ExceptTm> ||
    IsTag<TM, Trans::Cont::ContTm> || IsTag<TM, Trans::Accum::AccumTm> || IsTag<TM, Trans::Select::SelectTm>;

// The transformers whose binds hand a continuation the cell of a result and whose actions can
// yield a cell as it stands (and store one as the state): a monad built on one of them (a
// user's tag deriving from it) keeps what the classes' defaults compute deferred. Found through
// the tag's base, since a user's tag is a class of its own.
template <class M>
struct CellStateOps {
    static constexpr bool handsCells = false;
};
template <class Form, class S, class I>
struct CellStateOps<Trans::State::StateTmF<Form, S, I>> {
    static constexpr bool handsCells = true;
    template <class A>
    static Trans::State::StateTF<Form, S, I, A> yield(Trans::Cell<A> a) {
        return {[a = std::move(a)](Trans::Cell<S> s) { return qz::pure<I>(Trans::State::StateOut<A, S>(a, std::move(s))); }};
    }
    static Trans::State::StateTF<Form, S, I, Unit> put(Trans::Cell<S> n) {
        return {[n = std::move(n)](Trans::Cell<S>) { return qz::pure<I>(Trans::State::StateOut<Unit, S>(Trans::Cell<Unit>(Unit{}), n)); }};
    }
};
template <class Form, class R, class W, class S, class I>
struct CellStateOps<Trans::RWS::RWSTmF<Form, R, W, S, I>> {
    static constexpr bool handsCells = true;
    template <class A>
    static Trans::RWS::RWSTF<Form, R, W, S, I, A> yield(Trans::Cell<A> a) {
        return {[a = std::move(a)](const R&, Trans::Cell<S> s) { return qz::pure<I>(Trans::RWS::rwsOut<A, S, W>(a, std::move(s))); }};
    }
    static Trans::RWS::RWSTF<Form, R, W, S, I, Unit> put(Trans::Cell<S> n) {
        return {[n = std::move(n)](const R&, Trans::Cell<S>) { return qz::pure<I>(Trans::RWS::rwsOut<Unit, S, W>(Trans::Cell<Unit>(Unit{}), n)); }};
    }
};
template <class R, class W, class S, class I>
struct CellStateOps<Trans::RWS::CPS::RWSTm<R, W, S, I>> {
    static constexpr bool handsCells = true;
    template <class A>
    static Trans::RWS::CPS::RWST<R, W, S, I, A> yield(Trans::Cell<A> a) {
        return {[a = std::move(a)](const R&, Trans::Cell<S> s, W w) { return qz::pure<I>(Trans::RWS::CPS::RWSOut<A, S, W>(a, std::move(s), std::move(w))); }};
    }
    static Trans::RWS::CPS::RWST<R, W, S, I, Unit> put(Trans::Cell<S> n) {
        return {[n = std::move(n)](const R&, Trans::Cell<S>, W w) { return qz::pure<I>(Trans::RWS::CPS::RWSOut<Unit, S, W>(Trans::Cell<Unit>(Unit{}), n, std::move(w))); }};
    }
};

template <class Form, class S, class I>
Trans::State::StateTmF<Form, S, I> cellBase(const Trans::State::StateTmF<Form, S, I>*);
template <class Form, class R, class W, class S, class I>
Trans::RWS::RWSTmF<Form, R, W, S, I> cellBase(const Trans::RWS::RWSTmF<Form, R, W, S, I>*);
template <class R, class W, class S, class I>
Trans::RWS::CPS::RWSTm<R, W, S, I> cellBase(const Trans::RWS::CPS::RWSTm<R, W, S, I>*);
void cellBase(const void*);

template <class M>
using CellOps = CellStateOps<decltype(cellBase(static_cast<const M*>(nullptr)))>;

} // namespace qz::Control::Monad::Internal
