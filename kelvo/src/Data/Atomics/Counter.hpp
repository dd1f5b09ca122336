#pragma once
// A shared counter: one machine integer in its own 8-byte byte array, incremented and
// compared-and-swapped without locks. Counter tickets are the integers read (compared by
// value).
#include "Data/Array/Byte.hpp"
#include "Data/Typeable.hpp"

#include <atomic>
#include <utility>

namespace qz::Data::Atomics::Counter {

using qz::Data::Array::Byte::ByteArrayRep;
using qz::Data::Array::Byte::MutableByteArray;

class AtomicCounter {
public:
    explicit AtomicCounter(MutableByteArray b) noexcept : b_(std::move(b)) {}
    std::atomic_ref<Int> word() const noexcept { return std::atomic_ref<Int>(*reinterpret_cast<Int*>(b_.contents())); }
    const MutableByteArray& byteArray() const noexcept { return b_; }

private:
    MutableByteArray b_;
};

using CTicket = Int;

inline AtomicCounter newCounter(Int n) {
    AtomicCounter c(MutableByteArray(Rc<ByteArrayRep>::adopt(ByteArrayRep::allocate(8, false))));
    c.word().store(n, std::memory_order_relaxed);
    return c;
}
inline Int readCounter(const AtomicCounter& c) noexcept { return c.word().load(std::memory_order_acquire); }
inline CTicket readCounterForCAS(const AtomicCounter& c) noexcept { return readCounter(c); }
inline Int peekCTicket(CTicket t) noexcept { return t; }
// A plain store, no fence.
inline void writeCounter(const AtomicCounter& c, Int n) noexcept { c.word().store(n, std::memory_order_release); }
// Adds delta; gives the value after (wrapping).
inline Int incrCounter(Int delta, const AtomicCounter& c) noexcept {
    return static_cast<Int>(static_cast<Word>(c.word().fetch_add(delta)) + static_cast<Word>(delta));
}
inline void incrCounter_(Int delta, const AtomicCounter& c) noexcept { c.word().fetch_add(delta); }
// Stores n when the counter holds the ticket's number: (true, n); else (false, the number found).
inline std::pair<bool, CTicket> casCounter(const AtomicCounter& c, CTicket t, Int n) noexcept {
    if (c.word().compare_exchange_strong(t, n)) return {true, n};
    return {false, t};
}

// The type and its constructor, of package "kelvo": AtomicCounter :: Type and
// 'AtomicCounter :: MutableByteArray# RealWorld -> AtomicCounter.
inline const Data::Typeable::TyCon& atomicCounterTyCon() {
    static const Data::Typeable::TyCon c =
        Data::Typeable::mkTyCon(U"kelvo", U"Data.Atomics.Counter", U"AtomicCounter", 0, Data::Typeable::KindRep());
    return c;
}
inline const Data::Typeable::TyCon& atomicCounterConTyCon() {
    namespace Ty = Data::Typeable;
    static const Ty::TyCon c = Ty::mkTyCon(
        U"kelvo", U"Data.Atomics.Counter", U"'AtomicCounter", 0,
        Ty::KindRepFun{Ty::KindRepTyConApp{Ty::TyCons::MutableByteArrayPrim(), {Ty::KindRepTyConApp{Ty::TyCons::RealWorld(), {}}}},
                       Ty::KindRepTyConApp{atomicCounterTyCon(), {}}});
    return c;
}

} // namespace qz::Data::Atomics::Counter

template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Atomics::Counter::AtomicCounter> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::Atomics::Counter::atomicCounterTyCon(), {}); }
};
