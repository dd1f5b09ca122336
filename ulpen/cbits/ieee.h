/* The kernels the library exports under their plain names. copysign and copysignf are the C
 * math library's own (same results: the first argument's magnitude, the second's sign bit). */
#ifndef QZ_ULPEN_IEEE_H
#define QZ_ULPEN_IEEE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t feqrel(double x, double y);
int32_t feqrelf(float x, float y);
int32_t identical(double x, double y);
int32_t identicalf(float x, float y);
double ieeesucc(double x);
float ieeesuccf(float x);
double ieeepred(double x);
float ieeepredf(float x);
double ieeemean(double x, double y);
float ieeemeanf(float x, float y);
double mknan(uint64_t payload);
float mknanf(uint32_t payload);
uint64_t getnan(double x);
uint32_t getnanf(float x);

#ifdef __cplusplus
}
#endif

#endif
