/*
 * Waiting and signalling each read the one transactional count and write back a new one, so they
 * must run inside a transaction.
 */
#include "Control/Concurrent/STM/TSem.hpp"

namespace qz::Control::Concurrent::STM::TSem {

using namespace Orvik::Num::Integer;

TSem newTSem(const Integer& count) { return TSem(qz::newTVar(count)); }

void waitTSem(const TSem& s) {
    Integer i = qz::readTVar(s.var());
    // Tested before subtracting: a count of 1 becomes 0, while 0 or -2 retries unwritten.
    if (integerLe(i, integerZero())) qz::retry();
    qz::writeTVar(s.var(), integerSub(i, integerOne()));
}

void signalTSem(const TSem& s) {
    Integer i = qz::readTVar(s.var());
    qz::writeTVar(s.var(), integerAdd(i, integerOne()));
}

void signalTSemN(const Natural& n, const TSem& s) {
    if (Orvik::Num::Natural::naturalIsZero(n)) return;
    if (Orvik::Num::Natural::naturalIsOne(n)) return signalTSem(s);
    Integer i = qz::readTVar(s.var());
    qz::writeTVar(s.var(), integerAdd(i, integerFromNatural(n)));
}

} // namespace qz::Control::Concurrent::STM::TSem
