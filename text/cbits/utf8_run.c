/* Running the UTF-8 automaton over a byte range.
 *
 * The result is always the automaton's final state. A range that starts between characters
 * is first given, up to the start of its last character, to the byte-string library's vector
 * check of well-formed UTF-8: a clean result there means every character before it is
 * well-formed, and the automaton runs over the last, possibly unfinished, character only. */
#include "qz_text_cbits.h"
#include "qz_bytes_utf8.h"

#include <string.h>

static uint8_t run_scalar(uint8_t state, const uint8_t *p, const uint8_t *end)
{
    while (p < end) {
        if (state == 0) {
            /* Between characters: skip ASCII a word at a time. */
            while (end - p >= 8) {
                uint64_t w;
                memcpy(&w, p, 8);
                if (w & 0x8080808080808080ULL) break;
                p += 8;
            }
            while (p < end && *p < 0x80) p++;
            if (p == end) break;
        }
        state = _qz_text_utf8_transition[(uint8_t)(state + _qz_text_utf8_class[*p++])];
        if (state == 12) break;
    }
    return state;
}

uint8_t _qz_text_utf8_run(uint8_t state, const uint8_t *p, size_t len)
{
    if (len == 0) return state; /* p may be null then, and null plus 0 is undefined in C */
    const uint8_t *end = p + len;
    if (state != 0 || len < 16) return run_scalar(state, p, end);
    /* q is the start of the last character. A character left unfinished before q is a real
       error, since the byte at q starts a new one (or is a stray continuation). */
    const uint8_t *q = end;
    for (int k = 0; k < 3 && q > p && (q[-1] & 0xC0) == 0x80; k++) q--;
    if (q > p && q[-1] >= 0xC0) q--;
    if (!qz_bytes_is_valid_utf8(p, (size_t)(q - p))) return 12;
    return run_scalar(0, q, end);
}
