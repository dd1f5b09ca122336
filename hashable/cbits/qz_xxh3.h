/* Small C helpers around xxHash's XXH3-64: byte-array ranges given as base and offset, single
   4- and 8-byte values, and the streaming state record. The error codes that xxHash's reset
   and update return are ignored: they report only a null state or null input. */
#ifndef QZ_XXH3_H
#define QZ_XXH3_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Size in bytes of xxHash's XXH3 streaming state record. */
size_t qz_XXH3_sizeof_state_s(void);
/* Sets the seed field to 0 and the external-secret pointer to null (xxHash's state
   initialisation); the state must be 64-byte aligned and qz_XXH3_sizeof_state_s bytes long. */
void qz_XXH3_initState(void *state);

uint64_t qz_XXH3_64bits_withSeed_offset(const uint8_t *ptr, size_t off, size_t len, uint64_t seed);
/* The 8 (or 4) bytes of the value, least significant first. */
uint64_t qz_XXH3_64bits_withSeed_u64(uint64_t value, uint64_t seed);
uint64_t qz_XXH3_64bits_withSeed_u32(uint32_t value, uint64_t seed);

void qz_XXH3_64bits_update_offset(void *state, const uint8_t *ptr, size_t off, size_t len);
void qz_XXH3_64bits_update_u64(void *state, uint64_t value);
void qz_XXH3_64bits_update_u32(void *state, uint32_t value);

#ifdef __cplusplus
}
#endif

#endif
