/*
 * Turns eight getentropy bytes into a seed; the macro must precede the includes.
 */
#define _DEFAULT_SOURCE
#include "splitmix_init.h"

#include <string.h>
#include <unistd.h>

uint64_t splitmix_init(void) {
    unsigned char buf[8];
    if (getentropy(buf, sizeof buf) != 0) return 0xfeed1000u;
    uint64_t w;
    memcpy(&w, buf, sizeof w);
    return w;
}
