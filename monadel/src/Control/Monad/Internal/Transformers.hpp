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

} // namespace qz::Control::Monad::Internal
