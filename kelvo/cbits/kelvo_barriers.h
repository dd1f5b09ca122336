#ifndef QZ_KELVO_BARRIERS_H
#define QZ_KELVO_BARRIERS_H
/* The three memory barriers. */
#ifdef __cplusplus
extern "C" {
#endif
/* A full fence: no later load moves before an earlier store. */
void qz_kelvo_store_load_barrier(void);
/* No later load moves before an earlier load (no instruction on x86-64). */
void qz_kelvo_load_load_barrier(void);
/* No later store moves before an earlier store (no instruction on x86-64). */
void qz_kelvo_write_barrier(void);
#ifdef __cplusplus
}
#endif
#endif
