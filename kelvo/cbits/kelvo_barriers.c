#include "kelvo_barriers.h"

/* One full fence: mfence on x86-64, where compilers give a sequentially consistent fence as a
   locked or of the stack top instead. */
void qz_kelvo_store_load_barrier(void) {
#if defined(__x86_64__)
    __asm__ __volatile__("mfence" ::: "memory");
#else
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
#endif
}

void qz_kelvo_load_load_barrier(void) { __atomic_thread_fence(__ATOMIC_ACQUIRE); }

void qz_kelvo_write_barrier(void) { __atomic_thread_fence(__ATOMIC_RELEASE); }
