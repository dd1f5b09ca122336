#pragma once
/* One request to the operating system for a 64-bit seed word. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* getentropy's 8 bytes in the machine's byte order; 0xfeed1000 when the request fails. */
uint64_t splitmix_init(void);

#ifdef __cplusplus
}
#endif
