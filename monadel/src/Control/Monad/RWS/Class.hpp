#pragma once
// MonadRWS: a reader, writer and state monad over one environment, output and state type at
// once; no methods of its own.
#include "Control/Monad/Reader/Class.hpp"
#include "Control/Monad/State/Class.hpp"
#include "Control/Monad/Writer/Class.hpp"

namespace qz::Control::Monad::RWS::Class {

template <class M>
concept MonadRWS = Reader::Class::MonadReader<M> && Writer::Class::MonadWriter<M> && State::Class::MonadState<M> &&
                   Monoid<typename Writer::Class::MonadWriterInstance<M>::OutputType>;

} // namespace qz::Control::Monad::RWS::Class
