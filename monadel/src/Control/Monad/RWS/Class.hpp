#pragma once
// MonadRWS: a reader, writer and state monad over one environment, output and state type at
// once; no methods of its own. Its table MonadRWSInstance<M> holds, in order, the output's Monoid
// table and M's reader, writer and state tables. It is given for the three RWST forms and passed
// through ExceptT, IdentityT and MaybeT (and CatchT, with it); a stack that merely has all three
// effects, such as a ReaderT over an RWST, reads one environment and is not an instance.
#include "Control/Monad/Reader/Class.hpp"
#include "Control/Monad/State/Class.hpp"
#include "Control/Monad/Writer/Class.hpp"

namespace qz::Control::Monad::RWS::Class {

namespace T = qz::Control::Monad::Trans;

template <class M>
struct MonadRWSInstance;

template <class M>
concept MonadRWS = Reader::Class::MonadReader<M> && Writer::Class::MonadWriter<M> && State::Class::MonadState<M> &&
                   requires { typename MonadRWSInstance<M>::MonoidTable; };

// The four slots of M's table, taken from M's own instances.
template <class M>
struct RWSTable {
    using EnvType = typename Reader::Class::MonadReaderInstance<M>::EnvType;
    using OutputType = typename Writer::Class::MonadWriterInstance<M>::OutputType;
    using StateType = typename State::Class::MonadStateInstance<M>::StateType;
    using MonoidTable = MonoidInstance<OutputType>;
    using ReaderTable = Reader::Class::MonadReaderInstance<M>;
    using WriterTable = Writer::Class::MonadWriterInstance<M>;
    using StateTable = State::Class::MonadStateInstance<M>;
};

template <class Form, class R, class W, class S, class M>
    requires qz::Monoid<W> && qz::Monad<M>
struct MonadRWSInstance<T::RWS::RWSTmF<Form, R, W, S, M>> : RWSTable<T::RWS::RWSTmF<Form, R, W, S, M>> {};
template <class R, class W, class S, class M>
    requires qz::Monoid<W> && qz::Monad<M>
struct MonadRWSInstance<T::RWS::CPS::RWSTm<R, W, S, M>> : RWSTable<T::RWS::CPS::RWSTm<R, W, S, M>> {};
template <class E, class M>
    requires MonadRWS<M>
struct MonadRWSInstance<T::Except::ExceptTm<E, M>> : RWSTable<T::Except::ExceptTm<E, M>> {};
template <class M>
    requires MonadRWS<M>
struct MonadRWSInstance<T::Identity::IdentityTm<M>> : RWSTable<T::Identity::IdentityTm<M>> {};
template <class M>
    requires MonadRWS<M>
struct MonadRWSInstance<T::Maybe::MaybeTm<M>> : RWSTable<T::Maybe::MaybeTm<M>> {};

} // namespace qz::Control::Monad::RWS::Class
