#ifndef QZ_PRIMITIVE_MEMOPS_H
#define QZ_PRIMITIVE_MEMOPS_H
/* Raw memory fill, copy and compare kernels. Offsets of the fills count elements of the
   kernel's width; the copies take byte offsets. Nothing is checked: the caller keeps every
   range inside its memory. */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void qzprimitive_memcpy(void *dst, ptrdiff_t doff, const void *src, ptrdiff_t soff, size_t len);
void qzprimitive_memmove(void *dst, ptrdiff_t doff, const void *src, ptrdiff_t soff, size_t len);
int qzprimitive_memcmp(const void *s1, const void *s2, size_t len);
int qzprimitive_memcmp_offset(const void *s1, ptrdiff_t off1, const void *s2, ptrdiff_t off2,
                              size_t len);

void qzprimitive_memset_Word8(void *p, ptrdiff_t off, size_t n, uint64_t x);
void qzprimitive_memset_Word16(void *p, ptrdiff_t off, size_t n, uint64_t x);
void qzprimitive_memset_Word32(void *p, ptrdiff_t off, size_t n, uint32_t x);
void qzprimitive_memset_Word64(void *p, ptrdiff_t off, size_t n, uint64_t x);
void qzprimitive_memset_Word(void *p, ptrdiff_t off, size_t n, uint64_t x);
void qzprimitive_memset_Ptr(void *p, ptrdiff_t off, size_t n, void *x);
void qzprimitive_memset_Float(void *p, ptrdiff_t off, size_t n, float x);
void qzprimitive_memset_Double(void *p, ptrdiff_t off, size_t n, double x);
void qzprimitive_memset_Char(void *p, ptrdiff_t off, size_t n, uint32_t x);

#ifdef __cplusplus
}
#endif

#endif
