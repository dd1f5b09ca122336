#pragma once
/* The runtime's entry points around fork(2), callable from C. blockUserSignals blocks every
   signal in the calling thread and remembers the mask it had; unblockUserSignals puts that
   mask back (in a forked child too, which inherits the remembered mask). The timer hooks do
   nothing: this runtime keeps no interval timer. */
#ifdef __cplusplus
extern "C" {
#endif
void blockUserSignals(void);
void unblockUserSignals(void);
void stopTimer(void);
void startTimer(void);
#ifdef __cplusplus
}
#endif
