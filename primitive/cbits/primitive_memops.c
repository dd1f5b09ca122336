/*
 * Fills memory with a repeated value and wraps the C library's copy, move and compare with byte
 * offsets. The 16-, 32- and 64-bit fills scale the offset by the element width, give zero to
 * memset and write other values in 16-byte groups. The remaining typed fills reduce their value to
 * its bits and reuse the 32- or 64-bit fill.
 */
#include "primitive_memops.h"

#include <string.h>

/* The two ranges must not overlap; qzprimitive_memmove is the one for ranges that may. */
void qzprimitive_memcpy(void *dst, ptrdiff_t doff, const void *src, ptrdiff_t soff, size_t len) {
    memcpy((char *)dst + doff, (const char *)src + soff, len);
}

void qzprimitive_memmove(void *dst, ptrdiff_t doff, const void *src, ptrdiff_t soff, size_t len) {
    memmove((char *)dst + doff, (const char *)src + soff, len);
}

/* Bytes compare as unsigned, and only the sign of the result has meaning. A len of 0 gives 0. */
int qzprimitive_memcmp(const void *s1, const void *s2, size_t len) {
    return memcmp(s1, s2, len);
}

int qzprimitive_memcmp_offset(const void *s1, ptrdiff_t off1, const void *s2, ptrdiff_t off2,
                              size_t len) {
    return memcmp((const char *)s1 + off1, (const char *)s2 + off2, len);
}

void qzprimitive_memset_Word8(void *p, ptrdiff_t off, size_t n, uint64_t x) {
    memset((char *)p + off, (int)(x & 0xFF), n);
}

/* The wider fills store 16-byte groups of copies of the value with unaligned stores, then the
   remaining elements singly; the base needs no alignment. */

void qzprimitive_memset_Word16(void *p, ptrdiff_t off, size_t n, uint64_t x) {
    char *q = (char *)p + off * 2;
    /* Only the low 16 bits count, so x = 0x10000 is a fill with zero. */
    uint16_t v = (uint16_t)x;
    if (v == 0) {
        memset(q, 0, n * 2);
        return;
    }
    /* The multiplication repeats v in all four 16-bit lanes: 0xABCD becomes 0xABCDABCDABCDABCD. */
    uint64_t w = (uint64_t)v * 0x0001000100010001ULL;
    uint64_t pair[2] = {w, w};
    size_t i = 0;
    for (; i + 8 <= n; i += 8) memcpy(q + i * 2, pair, 16);
    /* At most 7 elements are left here. With n = 15, one group of 8, this group of 4 and three
       single stores complete the fill. */
    if (n - i >= 4) {
        memcpy(q + i * 2, &w, 8);
        i += 4;
    }
    for (; i < n; i++) memcpy(q + i * 2, &v, 2);
}

static void fill32(char *q, size_t n, uint32_t v) {
    uint64_t w = (uint64_t)v * 0x0000000100000001ULL;
    uint64_t pair[2] = {w, w};
    size_t i = 0;
    for (; i + 4 <= n; i += 4) memcpy(q + i * 4, pair, 16);
    /* Up to three elements remain after the groups of four. */
    for (; i < n; i++) memcpy(q + i * 4, &v, 4);
}

static void fill64(char *q, size_t n, uint64_t v) {
    uint64_t pair[2] = {v, v};
    size_t i = 0;
    for (; i + 2 <= n; i += 2) memcpy(q + i * 8, pair, 16);
    /* Groups hold two elements, so an odd n leaves exactly one. */
    if (i < n) memcpy(q + i * 8, &v, 8);
}

void qzprimitive_memset_Word32(void *p, ptrdiff_t off, size_t n, uint32_t x) {
    char *q = (char *)p + off * 4;
    if (x == 0) {
        memset(q, 0, n * 4);
        return;
    }
    fill32(q, n, x);
}

void qzprimitive_memset_Word64(void *p, ptrdiff_t off, size_t n, uint64_t x) {
    char *q = (char *)p + off * 8;
    if (x == 0) {
        memset(q, 0, n * 8);
        return;
    }
    fill64(q, n, x);
}

void qzprimitive_memset_Word(void *p, ptrdiff_t off, size_t n, uint64_t x) {
    qzprimitive_memset_Word64(p, off, n, x);
}

void qzprimitive_memset_Ptr(void *p, ptrdiff_t off, size_t n, void *x) {
    uint64_t v;
    /* Copies the pointer's bits, which needs 8-byte pointers. */
    memcpy(&v, &x, 8);
    qzprimitive_memset_Word64(p, off, n, v);
}

void qzprimitive_memset_Float(void *p, ptrdiff_t off, size_t n, float x) {
    /* Copying the bits avoids a numeric conversion: 1.0f is stored as 0x3F800000, not as the
       integer 1. */
    uint32_t v;
    memcpy(&v, &x, 4);
    /* only the all-zero pattern takes the byte fill; -0.0 and NaNs keep their bits */
    qzprimitive_memset_Word32(p, off, n, v);
}

void qzprimitive_memset_Double(void *p, ptrdiff_t off, size_t n, double x) {
    uint64_t v;
    memcpy(&v, &x, 8);
    qzprimitive_memset_Word64(p, off, n, v);
}

/* Each element takes four bytes, so off and n count 32-bit characters. */
void qzprimitive_memset_Char(void *p, ptrdiff_t off, size_t n, uint32_t x) {
    qzprimitive_memset_Word32(p, off, n, x);
}
