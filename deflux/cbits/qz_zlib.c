/*
 * Gives callers plain C functions that act on a zlib stream record passed as an untyped address. A
 * caller allocates qz_zlib_stream_size() bytes, prepares them, runs one of the two init functions,
 * then alternates between setting buffers and calling deflate or inflate. All state lives in that
 * record, and the matching end function releases what zlib allocated for it.
 */
#include "qz_zlib.h"

#include <string.h>
#include <zlib.h>

size_t qz_zlib_stream_size(void) { return sizeof(z_stream); }

void qz_zlib_stream_prepare(void* z) {
    z_stream* s = (z_stream*)z;
    /* The fields zlib's initialisation sets start zeroed too, so no byte of the record is
     * ever read uninitialised. */
    memset(s, 0, sizeof *s);
    s->msg = Z_NULL;
    /* With null allocator functions, zlib's initialisation installs its own default ones. */
    s->zalloc = Z_NULL;
    s->zfree = Z_NULL;
    s->opaque = Z_NULL;
    s->next_in = Z_NULL;
    s->next_out = Z_NULL;
    s->avail_in = 0;
    s->avail_out = 0;
}

/* Only the address is stored, so the bytes must stay alive and unchanged while zlib may still read
   them. The cast is needed where zlib declares next_in without const. */
void qz_zlib_set_input(void* z, const unsigned char* p, unsigned n) {
    z_stream* s = (z_stream*)z;
    s->avail_in = n;
    s->next_in = (Bytef*)p;
}
const unsigned char* qz_zlib_next_in(const void* z) { return ((const z_stream*)z)->next_in; }
unsigned qz_zlib_avail_in(const void* z) { return ((const z_stream*)z)->avail_in; }
void qz_zlib_clear_avail_in(void* z) { ((z_stream*)z)->avail_in = 0; }
void qz_zlib_set_output(void* z, unsigned char* p, unsigned n) {
    z_stream* s = (z_stream*)z;
    s->avail_out = n;
    s->next_out = p;
}
unsigned qz_zlib_avail_out(const void* z) { return ((const z_stream*)z)->avail_out; }
const char* qz_zlib_msg(const void* z) { return ((const z_stream*)z)->msg; }
unsigned long qz_zlib_adler(const void* z) { return ((const z_stream*)z)->adler; }

int qz_zlib_deflate_init2(void* z, int level, int method, int window_bits, int mem_level, int strategy) {
    /* zlib checks the version text and record size against its own and returns Z_VERSION_ERROR if
       they do not fit. */
    return deflateInit2_((z_stream*)z, level, method, window_bits, mem_level, strategy, ZLIB_VERSION,
                         (int)sizeof(z_stream));
}
int qz_zlib_inflate_init2(void* z, int window_bits) {
    return inflateInit2_((z_stream*)z, window_bits, ZLIB_VERSION, (int)sizeof(z_stream));
}
int qz_zlib_deflate(void* z, int flush) { return deflate((z_stream*)z, flush); }
int qz_zlib_inflate(void* z, int flush) { return inflate((z_stream*)z, flush); }
int qz_zlib_deflate_set_dictionary(void* z, const unsigned char* dict, unsigned n) {
    return deflateSetDictionary((z_stream*)z, dict, n);
}
int qz_zlib_inflate_set_dictionary(void* z, const unsigned char* dict, unsigned n) {
    return inflateSetDictionary((z_stream*)z, dict, n);
}
int qz_zlib_inflate_reset(void* z) { return inflateReset((z_stream*)z); }
unsigned long qz_zlib_adler32(unsigned long adler, const unsigned char* p, unsigned n) {
    return adler32(adler, p, n);
}
const char* qz_zlib_version(void) { return zlibVersion(); }

/* The status is dropped, as a finaliser has nobody to report it to. */
void _qz_zlib_deflateEnd(void* z) { (void)deflateEnd((z_stream*)z); }
void _qz_zlib_inflateEnd(void* z) { (void)inflateEnd((z_stream*)z); }
