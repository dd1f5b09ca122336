#ifndef QZ_ZLIB_H
#define QZ_ZLIB_H
/* Thin wrappers over zlib for the streaming binding. zlib's header stays in qz_zlib.c: its
 * deflateInit and inflateInit macros would rewrite the C++ operations of those names (also when
 * sources are compiled together), and C++ code sees the stream record only through these
 * functions. `z` is always the address of one z_stream record of qz_zlib_stream_size() bytes. */
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

size_t qz_zlib_stream_size(void);
/* msg, zalloc, zfree, opaque, next_in and next_out null; avail_in and avail_out 0. */
void qz_zlib_stream_prepare(void* z);

void qz_zlib_set_input(void* z, const unsigned char* p, unsigned n);
const unsigned char* qz_zlib_next_in(const void* z);
unsigned qz_zlib_avail_in(const void* z);
void qz_zlib_clear_avail_in(void* z);
void qz_zlib_set_output(void* z, unsigned char* p, unsigned n);
unsigned qz_zlib_avail_out(const void* z);
const char* qz_zlib_msg(const void* z);
unsigned long qz_zlib_adler(const void* z);

/* deflateInit2 and inflateInit2 with this header's version text and record size. */
int qz_zlib_deflate_init2(void* z, int level, int method, int window_bits, int mem_level, int strategy);
int qz_zlib_inflate_init2(void* z, int window_bits);
int qz_zlib_deflate(void* z, int flush);
int qz_zlib_inflate(void* z, int flush);
int qz_zlib_deflate_set_dictionary(void* z, const unsigned char* dict, unsigned n);
int qz_zlib_inflate_set_dictionary(void* z, const unsigned char* dict, unsigned n);
int qz_zlib_inflate_reset(void* z);
unsigned long qz_zlib_adler32(unsigned long adler, const unsigned char* p, unsigned n);
const char* qz_zlib_version(void);

/* The finalisers attached by a successful initialisation: end the zlib stream at z. */
void _qz_zlib_deflateEnd(void* z);
void _qz_zlib_inflateEnd(void* z);

#ifdef __cplusplus
}
#endif
#endif
