/* Byte search, comparison and code point reversal over text arrays. */
#include "qz_text_cbits.h"

#include <string.h>

int _qz_text_memcmp2(const uint8_t *a, size_t aoff, const uint8_t *b, size_t boff, size_t len)
{
    if (len == 0) return 0;
    return memcmp(a + aoff, b + boff, len);
}

ptrdiff_t _qz_text_memchr(const uint8_t *arr, size_t off, size_t len, uint8_t b)
{
    if (len == 0) return -1;
    const uint8_t *s = arr + off;
    const uint8_t *h = (const uint8_t *)memchr(s, b, len);
    return h ? h - s : -1;
}

void _qz_text_reverse(uint8_t *dest, const uint8_t *src, size_t off, size_t len)
{
    if (len == 0) return; /* the arrays may be null then, and null plus 0 is undefined in C */
    const uint8_t *s = src + off;
    const uint8_t *e = s + len;
    uint8_t *d = dest + len; /* one past the next byte to write */
    while (s < e) {
        uint8_t b = *s;
        size_t k = b < 0x80 ? 1 : b <= 0xDF ? 2 : b <= 0xEF ? 3 : 4;
        /* A malformed tail must not make the copy run past either range. */
        if (k > (size_t)(e - s)) k = (size_t)(e - s);
        d -= k;
        memcpy(d, s, k);
        s += k;
    }
}
