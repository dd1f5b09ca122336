#pragma once
// Quantity semaphores taken one unit at a time, for code in any unliftable monad: the
// runtime's semaphore, and withQSem, which holds a unit while an action runs and gives it back
// however the action ends.
#include "Control/Monad/IO/Unlift.hpp"
#include "qz/QSem.hpp"
#include "qz/Thread.hpp"

#include <utility>

namespace qz::Ravelo::QSem {

using qz::newQSem;
using qz::signalQSem;
using qz::waitQSem;

// The unit is taken masked (the wait itself stays interruptible) and given back when act ends.
template <class F>
auto withQSem(const qz::QSem& s, F&& f) {
    return mask([&](const Restore& restore) {
        s.wait();
        struct Give {
            const qz::QSem& s;
            ~Give() { s.signal(); }
        } give{s};
        return restore(f);
    });
}
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withQSem(qz::QSem s, MA act) {
    return Control::Monad::IO_::Unlift::unlifted<M>([s, act = std::move(act)](const auto& run) { return withQSem(s, run(act)); });
}

} // namespace qz::Ravelo::QSem
