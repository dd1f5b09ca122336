/*
 * Gives the inline kernels linkable C symbols by forwarding each call unchanged to its ulpen_
 * counterpart, for doubles and for floats. There is no logic or state here, so behaviour is
 * changed in the kernels, and signatures must match the included declarations.
 */
#include "ieee.h"
#include "ieee_kernels.h"

int32_t feqrel(double x, double y) { return ulpen_feqrel(x, y); }
int32_t feqrelf(float x, float y) { return ulpen_feqrelf(x, y); }
int32_t identical(double x, double y) { return ulpen_identical(x, y); }
int32_t identicalf(float x, float y) { return ulpen_identicalf(x, y); }
double ieeesucc(double x) { return ulpen_ieeesucc(x); }
float ieeesuccf(float x) { return ulpen_ieeesuccf(x); }
double ieeepred(double x) { return ulpen_ieeepred(x); }
float ieeepredf(float x) { return ulpen_ieeepredf(x); }
double ieeemean(double x, double y) { return ulpen_ieeemean(x, y); }
float ieeemeanf(float x, float y) { return ulpen_ieeemeanf(x, y); }
double mknan(uint64_t payload) { return ulpen_mknan(payload); }
float mknanf(uint32_t payload) { return ulpen_mknanf(payload); }
uint64_t getnan(double x) { return ulpen_getnan(x); }
uint32_t getnanf(float x) { return ulpen_getnanf(x); }
