// Decimal numbers beside what a C++ user would otherwise write, in one run:
//   - 1M finite doubles (random bits, and everyday values with up to 6 decimals) through
//     fromFloatDigits then toRealFloat<Double>, against std::to_chars then std::from_chars on the
//     same values (the trip is the identity in both);
//   - scientificBuilder of 1M values (1 to 19 digits, exponents -20..20) into one lazy byte
//     string, against a hand loop writing the same characters into a std::string with
//     std::to_chars for the digits, against the text builder, and against the shared layout
//     writing into one std::string (what the builders cost beyond their characters);
//   - readScientific of 1M decimals (everyday values with up to 6 decimals, and 17-digit values
//     with an exponent) then toRealFloat<Double>, against std::from_chars on the same
//     characters; and the reading alone, to the exact decimal.
#include "Data/ByteString/Builder/Scientific.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Scientific.hpp"
#include "Data/Text/Lazy/Builder/Scientific.hpp"

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using qz::Int;
using Integer = qz::Orvik::Num::Integer::Integer;
namespace S = qz::Data::Scientific;
namespace BB = qz::Data::ByteString::Builder;
namespace TB = qz::Data::Text::Lazy::Builder::Scientific;

constexpr std::size_t count = 1000000;

// The set is built once, on the first call, and kept. The fixed seed gives the same numbers on
// each run, and both round-trip benchmarks call this before their timed loop, so generating is not
// measured.
const std::vector<double>& doubles() {
    static const std::vector<double> xs = [] {
        std::mt19937_64 g(2024);
        std::vector<double> v;
        v.reserve(count);
        while (v.size() < count) {
            double x;
            // The choice goes by the size of v, not by a loop count: a rejected infinity or NaN
            // leaves the size as it is, so the same slot is tried again and the two kinds stay
            // half and half.
            if (v.size() % 2 == 0) {
                x = std::bit_cast<double>(g());
                if (!std::isfinite(x)) continue;
            } else {
                // The cast to Int has to come before the subtraction, since g() is unsigned and
                // small remainders would wrap round. A remainder of 1234567890 becomes 234567890
                // and then 234.56789.
                x = double(Int(g() % 2000000001) - 1000000000) / 1000000.0;
            }
            v.push_back(x);
        }
        return v;
    }();
    return xs;
}

const std::vector<S::Scientific>& values() {
    static const std::vector<S::Scientific> xs = [] {
        std::mt19937_64 g(112);
        std::vector<S::Scientific> v;
        v.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const int digits = 1 + int(g() % 19);
            Int c = Int(1 + g() % 9);
            for (int k = 1; k < digits; ++k) c = c * 10 + Int(g() % 10);
            if (g() % 2) c = -c;
            // The remainder 0..40 less 20 gives the exponent. Trailing zeros of the coefficient
            // are left in, so 1200 with exponent -1 can occur, and the formatting code has to deal
            // with them.
            v.push_back(S::Scientific{Integer::IS(c), Int(g() % 41) - 20});
        }
        return v;
    }();
    return xs;
}

void RoundTripScientific(benchmark::State& st) {
    const auto& xs = doubles();
    for (auto _ : st) {
        double acc = 0;
        // The sum gives each conversion a use, so the compiler cannot drop the work. Its value has
        // no meaning.
        for (double x : xs) acc += S::toRealFloat<double>(S::fromFloatDigits(x));
        benchmark::DoNotOptimize(acc);
    }
    st.SetItemsProcessed(Int(st.iterations() * xs.size()));
}
BENCHMARK(RoundTripScientific)->Unit(benchmark::kMillisecond);

void RoundTripCharconv(benchmark::State& st) {
    const auto& xs = doubles();
    for (auto _ : st) {
        double acc = 0;
        char buf[64];
        for (double x : xs) {
            // Without a format argument to_chars writes the shortest text that reads back as the
            // same double, at most 24 characters. No terminating zero is written, so r.ptr marks
            // the end for from_chars.
            const auto r = std::to_chars(buf, buf + sizeof buf, x);
            double y;
            std::from_chars(buf, r.ptr, y);
            acc += y;
        }
        benchmark::DoNotOptimize(acc);
    }
    st.SetItemsProcessed(Int(st.iterations() * xs.size()));
}
BENCHMARK(RoundTripCharconv)->Unit(benchmark::kMillisecond);

void BuilderBytes(benchmark::State& st) {
    const auto& xs = values();
    for (auto _ : st) {
        BB::Builder b;
        for (const auto& x : xs) b += BB::Scientific::scientificBuilder(x);
        benchmark::DoNotOptimize(qz::Data::ByteString::Lazy::length(BB::toLazyByteString(b)));
    }
    st.SetItemsProcessed(Int(st.iterations() * xs.size()));
}
BENCHMARK(BuilderBytes)->Unit(benchmark::kMillisecond);

void BuilderText(benchmark::State& st) {
    const auto& xs = values();
    for (auto _ : st) {
        qz::Data::Text::Internal::Builder::Builder b;
        for (const auto& x : xs) b = std::move(b) + TB::scientificBuilder(x);
        benchmark::DoNotOptimize(qz::Data::Text::Internal::Builder::toLazyText(b));
    }
    st.SetItemsProcessed(Int(st.iterations() * xs.size()));
}
BENCHMARK(BuilderText)->Unit(benchmark::kMillisecond);

// The bound of the builders: the same characters formatted into one std::string, no builder.
void FormatOnly(benchmark::State& st) {
    const auto& xs = values();
    for (auto _ : st) {
        std::string out;
        for (const auto& x : xs) S::detail::formatInto(out, S::FPFormat::Generic, std::nullopt, x, "");
        benchmark::DoNotOptimize(out.data());
    }
    st.SetItemsProcessed(Int(st.iterations() * xs.size()));
}
BENCHMARK(FormatOnly)->Unit(benchmark::kMillisecond);

// The same characters by hand: the digits of |c| with to_chars, then the generic layout.
void HandLoop(benchmark::State& st) {
    const auto& xs = values();
    for (auto _ : st) {
        std::string out;
        char d[24];
        for (const auto& x : xs) {
            Int c = x.coefficient.smallInt();
            if (c < 0) {
                out.push_back('-');
                c = -c;
            }
            // full keeps the end before the zeros are cut, since the exponent is counted from the
            // complete digits, while end moves back to just after the last digit that is written.
            char* const full = std::to_chars(d, d + sizeof d, c).ptr;
            char* end = full;
            while (end > d + 1 && end[-1] == '0') --end; // trailing zeros
            const Int n = end - d;
            // The value is 0.DIGITS times 10 to the power e, so e is the place of the decimal
            // point. For 1200 with exponent -1 the digits kept are 12, n is 2 and e is 4 - 1 = 3.
            const Int e = Int(full - d) + x.base10Exponent;
            // One digit stands before the point here, which is why e - 1 is written: 15 with
            // exponent 8 has e = 10 and gives 1.5e9. A single digit gets a zero after the point,
            // as in 5.0e9.
            if (e < 0 || e > 7) {
                out.push_back(d[0]);
                out.push_back('.');
                if (n == 1) out.push_back('0');
                else out.append(d + 1, end);
                out.push_back('e');
                char eb[24];
                out.append(eb, std::to_chars(eb, eb + sizeof eb, e - 1).ptr);
            } else if (e == 0) {
                out += "0.";
                out.append(d, end);
            } else if (n <= e) {
                out.append(d, end);
                // Zeros fill the gap between the last digit kept and the point: 1200 with exponent
                // -1 has n = 2 and e = 3 and becomes 120.0.
                out.append(std::size_t(e - n), '0');
                out += ".0";
            } else {
                // Here 0 < e < n, so the point falls inside the digits: 12345 with exponent -2 has
                // e = 3 and gives 123.45.
                out.append(d, d + e);
                out.push_back('.');
                out.append(d + e, end);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    st.SetItemsProcessed(Int(st.iterations() * xs.size()));
}
BENCHMARK(HandLoop)->Unit(benchmark::kMillisecond);

// Decimal text: argument 0 for everyday values (-1000..1000, up to 6 decimals), 1 for
// 17 significant digits with an exponent in -30..30.
struct Decimals {
    // Both vectors hold the same characters at the same index, char for from_chars and char32_t
    // for readScientific, so the readers are compared on equal input.
    std::vector<std::string> narrow;
    std::vector<std::u32string> wide;
};
// Both sets are built on the first call, whichever kind is asked for. kind indexes the array
// directly and must be 0 or 1.
const Decimals& decimals(int kind) {
    static const Decimals sets[2] = {[] {
                                         std::mt19937_64 g(7);
                                         Decimals d;
                                         for (std::size_t i = 0; i < count; ++i) {
                                             const Int v = Int(g() % 2000000001) - 1000000000;
                                             char buf[32];
                                             // The star takes the number of decimals from the
                                             // argument g() % 7, so 0 to 6: 234.56789 with 2
                                             // decimals is written 234.57.
                                             const int n = std::snprintf(buf, sizeof buf, "%.*f", int(g() % 7),
                                                                         double(v) / 1000000.0);
                                             d.narrow.emplace_back(buf, std::size_t(n));
                                             d.wide.emplace_back(buf, buf + n);
                                         }
                                         return d;
                                     }(),
                                     [] {
                                         std::mt19937_64 g(8);
                                         Decimals d;
                                         for (std::size_t i = 0; i < count; ++i) {
                                             char buf[48];
                                             // %016llu pads with zeros to sixteen digits, which
                                             // with the leading digit makes 17 however small the
                                             // number is: 3, 42 and 5 give 3.0000000000000042e5.
                                             const int n = std::snprintf(buf, sizeof buf, "%s%llu.%016llue%d",
                                                                         g() % 2 ? "-" : "", (unsigned long long)(1 + g() % 9),
                                                                         (unsigned long long)(g() % 10000000000000000ull),
                                                                         int(g() % 61) - 30);
                                             d.narrow.emplace_back(buf, std::size_t(n));
                                             d.wide.emplace_back(buf, buf + n);
                                         }
                                         return d;
                                     }()};
    return sets[kind];
}

void ReadToDouble(benchmark::State& st) {
    const auto& xs = decimals(int(st.range(0))).wide;
    for (auto _ : st) {
        double acc = 0;
        // back() takes the last of the returned readings and first its value, so readScientific
        // must return at least one reading for each text.
        for (const auto& x : xs) acc += S::toRealFloat<double>(S::readScientific(x).back().first);
        benchmark::DoNotOptimize(acc);
    }
    st.SetItemsProcessed(Int(st.iterations() * xs.size()));
}
BENCHMARK(ReadToDouble)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ReadExact(benchmark::State& st) {
    const auto& xs = decimals(int(st.range(0))).wide;
    for (auto _ : st) {
        Int acc = 0;
        // Adding up the exponents uses each result without turning it into a double, so the
        // difference from ReadToDouble is the cost of that conversion.
        for (const auto& x : xs) acc += S::readScientific(x).back().first.base10Exponent;
        benchmark::DoNotOptimize(acc);
    }
    st.SetItemsProcessed(Int(st.iterations() * xs.size()));
}
BENCHMARK(ReadExact)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ReadCharconv(benchmark::State& st) {
    const auto& xs = decimals(int(st.range(0))).narrow;
    for (auto _ : st) {
        double acc = 0;
        for (const auto& x : xs) {
            double y;
            std::from_chars(x.data(), x.data() + x.size(), y);
            acc += y;
        }
        benchmark::DoNotOptimize(acc);
    }
    st.SetItemsProcessed(Int(st.iterations() * xs.size()));
}
BENCHMARK(ReadCharconv)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
