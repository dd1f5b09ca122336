#pragma once
// Quantity semaphores over one transactional variable: a wait is a transaction that retries
// while too little is available, so it is an interruption point and takes nothing when an
// exception ends it; a signal is one transaction.
#include "qz/STM.hpp"
#include "qz/Types.hpp"

namespace qz {

// QSemN: waits take any quantity.
class QSemN {
public:
    // newQSemN: a negative quantity raises "newQSemN: Initial quantity must be non-negative".
    explicit QSemN(Int initial);
    void wait(Int n) const;   // waitQSemN
    void signal(Int n) const; // signalQSemN
    friend bool operator==(const QSemN& a, const QSemN& b) noexcept { return a.v_ == b.v_; }

private:
    TVar<Int> v_;
};

// QSem: waits take one unit.
class QSem {
public:
    // newQSem: a negative quantity raises "newQSem: Initial quantity must be non-negative".
    explicit QSem(Int initial);
    void wait() const;   // waitQSem
    void signal() const; // signalQSem
    friend bool operator==(const QSem& a, const QSem& b) noexcept { return a.v_ == b.v_; }

private:
    TVar<Int> v_;
};

QSem newQSem(Int initial);
void waitQSem(const QSem& s);
void signalQSem(const QSem& s);
QSemN newQSemN(Int initial);
void waitQSemN(const QSemN& s, Int n);
void signalQSemN(const QSemN& s, Int n);

} // namespace qz
