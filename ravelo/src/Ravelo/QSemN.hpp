#pragma once
// Quantity semaphores taken any number of units at a time, for code in any unliftable monad:
// the runtime's semaphore, and withQSemN, which holds the units while an action runs and gives
// them back however the action ends.
#include "Control/Monad/IO/Unlift.hpp"
#include "qz/QSem.hpp"
#include "qz/Thread.hpp"

#include <utility>

namespace qz::Ravelo::QSemN {

using qz::newQSemN;
using qz::signalQSemN;
using qz::waitQSemN;

template <class F>
auto withQSemN(const qz::QSemN& s, Int n, F&& f) {
    return mask([&](const Restore& restore) {
        s.wait(n);
        struct Give {
            const qz::QSemN& s;
            Int n;
            ~Give() { s.signal(n); }
        } give{s, n};
        return restore(f);
    });
}
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withQSemN(qz::QSemN s, Int n, MA act) {
    return Control::Monad::IO_::Unlift::unlifted<M>([s, n, act = std::move(act)](const auto& run) { return withQSemN(s, n, run(act)); });
}

} // namespace qz::Ravelo::QSemN
