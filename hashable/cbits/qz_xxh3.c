/* xxHash's functions are compiled into these helpers rather than called in the shared
   library: the keys hashed are mostly a few bytes long, and for them the call through the
   library's entry is a fair part of the work. The algorithm and the state record's layout
   (the advanced API, with XXH3_INITSTATE) are the header's, the same as the library's. */
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "qz_xxh3.h"

size_t qz_XXH3_sizeof_state_s(void) { return sizeof(XXH3_state_t); }

void qz_XXH3_initState(void *state) { XXH3_INITSTATE((XXH3_state_t *)state); }

uint64_t qz_XXH3_64bits_withSeed_offset(const uint8_t *ptr, size_t off, size_t len, uint64_t seed) {
    /* An empty range may come with a null base; no offset is applied to it. */
    return XXH3_64bits_withSeed(len ? ptr + off : ptr, len, seed);
}

/* Stored least significant byte first whatever the host's byte order, so hashes agree
   across machines. */
static void store_le64(unsigned char *b, uint64_t v) {
    for (int i = 0; i < 8; ++i) b[i] = (unsigned char)(v >> (8 * i));
}
static void store_le32(unsigned char *b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[i] = (unsigned char)(v >> (8 * i));
}

uint64_t qz_XXH3_64bits_withSeed_u64(uint64_t value, uint64_t seed) {
    unsigned char b[8];
    store_le64(b, value);
    return XXH3_64bits_withSeed(b, sizeof b, seed);
}

uint64_t qz_XXH3_64bits_withSeed_u32(uint32_t value, uint64_t seed) {
    unsigned char b[4];
    store_le32(b, value);
    return XXH3_64bits_withSeed(b, sizeof b, seed);
}

void qz_XXH3_64bits_update_offset(void *state, const uint8_t *ptr, size_t off, size_t len) {
    (void)XXH3_64bits_update((XXH3_state_t *)state, len ? ptr + off : ptr, len);
}

void qz_XXH3_64bits_update_u64(void *state, uint64_t value) {
    unsigned char b[8];
    store_le64(b, value);
    (void)XXH3_64bits_update((XXH3_state_t *)state, b, sizeof b);
}

void qz_XXH3_64bits_update_u32(void *state, uint32_t value) {
    unsigned char b[4];
    store_le32(b, value);
    (void)XXH3_64bits_update((XXH3_state_t *)state, b, sizeof b);
}
