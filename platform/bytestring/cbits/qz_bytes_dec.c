/* Decimal digits of machine integers, written forwards; each returns the end of what it
 * wrote. At most 20 bytes ("-9223372036854775808", "18446744073709551615"). */
#include <stdint.h>

uint8_t* qz_bytes_word64_dec(uint64_t x, uint8_t* p) {
    uint8_t tmp[20];
    int n = 0;
    do {
        tmp[n++] = (uint8_t)('0' + x % 10);
        x /= 10;
    } while (x);
    while (n) *p++ = tmp[--n];
    return p;
}

uint8_t* qz_bytes_int64_dec(int64_t x, uint8_t* p) {
    if (x < 0) {
        *p++ = '-';
        /* Negate as unsigned: the smallest value has no positive counterpart. */
        return qz_bytes_word64_dec(0u - (uint64_t)x, p);
    }
    return qz_bytes_word64_dec((uint64_t)x, p);
}
