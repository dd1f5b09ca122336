#pragma once
// A transactional counting semaphore with an unbounded integer count. A count of zero or below
// means no unit is available; waiters block (retry) until signals raise it above zero.
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
#include "qz/STM.hpp"
#include "Data/Typeable.hpp"

namespace qz::Control::Concurrent::STM::TSem {

using Orvik::Num::Integer::Integer;
using Orvik::Num::Natural::Natural;

class TSem {
public:
    explicit TSem(qz::TVar<Integer> v) noexcept : v_(std::move(v)) {}
    const qz::TVar<Integer>& var() const noexcept { return v_; }
    friend bool operator==(const TSem& a, const TSem& b) noexcept { return a.v_ == b.v_; }

private:
    qz::TVar<Integer> v_;
};

// newTSem n: any count, negative ones included.
TSem newTSem(const Integer& count);
// waitTSem: takes one unit, blocking while none is available.
void waitTSem(const TSem& s);
// signalTSem: gives back one unit; never blocks.
void signalTSem(const TSem& s);
// signalTSemN n s: gives back n units; n = 0 touches nothing.
void signalTSemN(const Natural& n, const TSem& s);

// Package "tranzo", module "Control.Concurrent.STM.TSem": TSem :: Type.
const Data::Typeable::TyCon& tSemTyCon();
} // namespace qz::Control::Concurrent::STM::TSem
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Concurrent::STM::TSem::TSem> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Control::Concurrent::STM::TSem::tSemTyCon(), {}); }
};
