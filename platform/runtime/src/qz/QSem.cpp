/*
 * Both semaphores keep their available quantity in one TVar and share two transactions, take and
 * give; QSem is the case where the amount is 1.
 */
#include "qz/QSem.hpp"

#include "qz/Exception.hpp"

namespace qz {

namespace {
TVar<Int> quantity(Int initial, const char* who) {
    if (initial < 0) errorWithoutStackTrace(std::string(who) + ": Initial quantity must be non-negative");
    return newTVarIO(initial);
}
void take(const TVar<Int>& v, Int n) {
    atomically([&] {
        Int have = readTVar(v);
        // Retry comes before the write, so no partial amount is taken: with 3 available, take of 5
        // waits until a give of 2 commits, then leaves 0.
        if (have < n) retry();
        writeTVar(v, have - n);
    });
}
void give(const TVar<Int>& v, Int n) {
    // Reading and writing in one transaction keeps concurrent signals from overwriting each
    // other's additions.
    atomically([&] { writeTVar(v, readTVar(v) + n); });
}
} // namespace

QSemN::QSemN(Int initial) : v_(quantity(initial, "newQSemN")) {}
void QSemN::wait(Int n) const { take(v_, n); }
void QSemN::signal(Int n) const { give(v_, n); }
QSem::QSem(Int initial) : v_(quantity(initial, "newQSem")) {}
void QSem::wait() const { take(v_, 1); }
void QSem::signal() const { give(v_, 1); }

QSem newQSem(Int initial) { return QSem(initial); }
void waitQSem(const QSem& s) { s.wait(); }
void signalQSem(const QSem& s) { s.signal(); }
QSemN newQSemN(Int initial) { return QSemN(initial); }
void waitQSemN(const QSemN& s, Int n) { s.wait(n); }
void signalQSemN(const QSemN& s, Int n) { s.signal(n); }

} // namespace qz
