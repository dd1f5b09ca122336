#include "kelvo_barriers.h"

void qz_kelvo_store_load_barrier(void) { __atomic_thread_fence(__ATOMIC_SEQ_CST); }

void qz_kelvo_load_load_barrier(void) { __atomic_thread_fence(__ATOMIC_ACQUIRE); }

void qz_kelvo_write_barrier(void) { __atomic_thread_fence(__ATOMIC_RELEASE); }
