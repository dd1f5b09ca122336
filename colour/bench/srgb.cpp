// 24-bit sRGB encoding and decoding of a million colours over double channels:
//   toSRGB24 / sRGB24       beside a hand loop applying the same formulas with std::pow (one
//                           pow per channel is the bound of both)
//   lcms2                   the 8-bit transform from linear sRGB to sRGB of Little CMS, when
//                           installed (it interpolates tables instead of calling pow)
#include "Data/Colour/SRGB.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>
#ifdef QZ_HAVE_LCMS2
#include <lcms2.h>
#endif

namespace {

using namespace qz::Data::Colour;
using C = Internal::Colour<double>;
constexpr std::size_t count = 1000000;

// The static is filled on the first call, which each benchmark makes before its timing loop, so
// generation is not timed. The fixed seed gives the library and the hand loop the same colours.
const std::vector<C>& colours() {
    static const std::vector<C> cs = [] {
        std::mt19937_64 g(42);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        std::vector<C> v;
        v.reserve(count);
        for (std::size_t i = 0; i < count; ++i) v.push_back(Internal::RGB(u(g), u(g), u(g)));
        return v;
    }();
    return cs;
}
const std::vector<qz::Word8>& bytes() {
    static const std::vector<qz::Word8> bs = [] {
        std::mt19937_64 g(7);
        // Three bytes per colour: the decoding loops step by 3 and read up to bs[i + 2], which
        // stays in range only while the size is a multiple of 3.
        std::vector<qz::Word8> v(3 * count);
        for (auto& b : v) b = static_cast<qz::Word8>(g());
        return v;
    }();
    return bs;
}

// Linear near zero, a power curve above: 0.002 gives 12.92 * 0.002 = 0.02584, while 0.5 takes the
// pow branch and gives about 0.7354, byte 188 after scaling. An input of exactly 1 returns 1 with
// no pow and no rounding error.
double encode(double v) {
    if (v == 1) return 1;
    if (v <= 0.0031308) return 12.92 * v;
    return (1 + 0.055) * std::pow(v, 1 / 2.4) - 0.055;
}
// Inverse of encode, with the threshold on the encoded side: byte 10 is 0.0392 and is divided by
// 12.92, byte 11 is 0.0431 and goes through pow.
double decode(double e) {
    if (e == 1) return 1;
    if (e <= 0.04045) return e / 12.92;
    return std::pow((e + 0.055) / (1 + 0.055), 2.4);
}
qz::Word8 quantize8(double x) {
    // Written as a negation so that NaN, for which every ordering comparison is false, also ends
    // as 0. With the next test this keeps the cast within 0 to 255; converting an out-of-range
    // double to an integer is undefined.
    if (!(x > 0)) return 0;
    if (255 <= x) return 255;
    // In the default rounding mode ties go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes
    // 4.
    return static_cast<qz::Word8>(std::nearbyint(x));
}

void toSRGB24_qz(benchmark::State& st) {
    const auto& cs = colours();
    for (auto _ : st) {
        // At most 765 per colour, so a million colours reach 765,000,000, which fits in 32 bits.
        unsigned sum = 0;
        for (const C& c : cs) {
            const auto b = SRGB::toSRGB24(c);
            sum += b.channelRed + b.channelGreen + b.channelBlue;
        }
        // Using the sum of all three channels keeps the compiler from discarding the conversions
        // as dead code.
        benchmark::DoNotOptimize(sum);
    }
    // Items are colours, not channels, so the reported rates of all the benchmarks compare
    // directly.
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * count));
}
void toSRGB24_handLoop(benchmark::State& st) {
    const auto& cs = colours();
    for (auto _ : st) {
        unsigned sum = 0;
        for (const C& c : cs)
            sum += quantize8(255 * encode(c.red.value)) + quantize8(255 * encode(c.green.value)) + quantize8(255 * encode(c.blue.value));
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * count));
}
void sRGB24_qz(benchmark::State& st) {
    const auto& bs = bytes();
    for (auto _ : st) {
        double sum = 0;
        for (std::size_t i = 0; i < bs.size(); i += 3) {
            const C c = SRGB::sRGB24<double>(bs[i], bs[i + 1], bs[i + 2]);
            sum += c.red.value + c.green.value + c.blue.value;
        }
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * count));
}
void sRGB24_handLoop(benchmark::State& st) {
    const auto& bs = bytes();
    for (auto _ : st) {
        double sum = 0;
        for (std::size_t i = 0; i < bs.size(); i += 3)
            sum += decode(bs[i] / 255.0) + decode(bs[i + 1] / 255.0) + decode(bs[i + 2] / 255.0);
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * count));
}
BENCHMARK(toSRGB24_qz)->Unit(benchmark::kMillisecond);
BENCHMARK(toSRGB24_handLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(sRGB24_qz)->Unit(benchmark::kMillisecond);
BENCHMARK(sRGB24_handLoop)->Unit(benchmark::kMillisecond);

#ifdef QZ_HAVE_LCMS2
void toSRGB24_lcms2(benchmark::State& st) {
    const cmsCIExyY d65{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    // One curve of gamma 1 serves all three channels, which makes the input profile linear; being
    // a single object, it is freed once at the end.
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE in = cmsCreateRGBProfile(&d65, &primaries, curves);
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_DBL, out, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    // The transform reads packed doubles, three per pixel, so the colours are flattened first,
    // outside the timed loop.
    std::vector<double> flat;
    flat.reserve(3 * count);
    for (const C& c : colours()) {
        flat.push_back(c.red.value);
        flat.push_back(c.green.value);
        flat.push_back(c.blue.value);
    }
    std::vector<qz::Word8> dst(3 * count);
    for (auto _ : st) {
        // The size is given in pixels, not in channels or bytes; both buffers hold 3 * count
        // elements.
        cmsDoTransform(t, flat.data(), dst.data(), count);
        benchmark::DoNotOptimize(dst.data());
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * count));
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    cmsFreeToneCurve(linear);
}
BENCHMARK(toSRGB24_lcms2)->Unit(benchmark::kMillisecond);
#endif

} // namespace
