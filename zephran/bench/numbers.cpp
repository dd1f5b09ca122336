// The number parsers against what a C++ user would otherwise pick:
// - double_ over 1M comma-separated mixed numbers held whole (sepBy), bytes and text, beside a
//   std::from_chars loop, strtod, fast_float::from_chars and Spirit X3's double_ % ',' (X3
//   does not round correctly); 30-digit coefficients apart;
// - signed_ decimal at Int over 1M integers beside a std::from_chars<int64_t> loop and X3's
//   long_ % ',';
// - decimal at Integer over one run of 1M and 10M digits beside orvik-bignum's fromString;
// - double_ over the same 1M numbers fed in 4 KiB pieces (parseWith) beside held whole.
#include "Data/Zephran/ByteString.hpp"
#include "Data/Zephran/ByteString/Char8.hpp"
#include "Data/Zephran/Combinator.hpp"
#include "Data/Zephran/Text.hpp"

#include "heap.hpp"

#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#if defined(QZ_HAVE_FAST_FLOAT)
#include <fast_float/fast_float.h>
#endif
#if defined(QZ_HAVE_SPIRIT_X3)
#include <boost/spirit/home/x3.hpp>
#endif

using namespace qz;
namespace T = qz::Data::Zephran::Internal::Types;
namespace C = qz::Data::Zephran::Combinator;
namespace N = qz::Data::Zephran::Internal::Numbers;
namespace ZB = qz::Data::Zephran::ByteString;
namespace ZT = qz::Data::Zephran::Text;
using BS = qz::Data::ByteString::ByteString;
using Txt = qz::Data::Text::Internal::Text;

namespace {

constexpr int count = 1'000'000;

// Integers, decimals and exponent forms of up to 17 significant digits, fixed seed.
const std::string& mixed() {
    static const std::string s = [] {
        std::mt19937_64 g(46);
        std::string out;
        for (int i = 0; i < count; ++i) {
            if (i) out += ',';
            if (g() % 4 == 0) out += '-';
            out += std::to_string(g() % 100000);
            switch (g() % 3) {
            case 0: break;
            case 1: out += "." + std::to_string(g() % 1000000); break;
            default: out += "." + std::to_string(g() % 1000) + "e" + std::to_string(int(g() % 40) - 20); break;
            }
        }
        return out;
    }();
    return s;
}
const std::string& long30() {
    static const std::string s = [] {
        std::mt19937_64 g(47);
        std::string out;
        for (int i = 0; i < count / 10; ++i) {
            if (i) out += ',';
            for (int k = 0; k < 30; ++k) out += char('0' + (k == 0 ? 1 + g() % 9 : g() % 10));
            out += "e-" + std::to_string(g() % 40);
        }
        return out;
    }();
    return s;
}
const std::string& ints() {
    static const std::string s = [] {
        std::mt19937_64 g(48);
        std::string out;
        for (int i = 0; i < count; ++i) {
            if (i) out += ',';
            out += std::to_string(static_cast<Int>(g()) >> (g() % 60));
        }
        return out;
    }();
    return s;
}

template <class I>
auto comma() {
    return Data::Zephran::Internal::satisfyElem<I>([](auto w) { return w == ','; });
}

template <class I, class P>
void sepByRow(benchmark::State& st, P number, const std::string& in, std::size_t want) {
    I s = I(std::string_view(in));
    auto p = C::sepBy(number, comma<I>());
    for (auto _ : st) {
        auto r = Data::Zephran::Internal::runBuffer(T::Parser<I, typename decltype(p)::Value>(p), T::Buffer<I>(s), T::Complete);
        if (!r.isDone() || std::get<2>(r).value.size() != want) st.SkipWithError("wrong count");
        benchmark::DoNotOptimize(r);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}

template <class F>
void loopRow(benchmark::State& st, const std::string& in, F one) {
    for (auto _ : st) {
        const char* p = in.data();
        const char* end = p + in.size();
        double sum = 0;
        while (p < end) {
            p = one(p, end, sum);
            if (p < end) ++p; // the comma
        }
        benchmark::DoNotOptimize(sum);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}
const char* fromChars(const char* p, const char* end, double& sum) {
    double v = 0;
    auto r = std::from_chars(p, end, v);
    sum += v;
    return r.ptr;
}

void Zephran_double_bytes(benchmark::State& st) { sepByRow<BS>(st, N::double_<BS>(), mixed(), count); }
void Zephran_double_text(benchmark::State& st) { sepByRow<Txt>(st, N::double_<Txt>(), mixed(), count); }
void FromChars_double(benchmark::State& st) { loopRow(st, mixed(), fromChars); }
void Strtod_double(benchmark::State& st) {
    std::string s = mixed(); // strtod wants a terminated string
    loopRow(st, s, [](const char* p, const char*, double& sum) {
        char* e;
        sum += std::strtod(p, &e);
        return static_cast<const char*>(e);
    });
}
void Zephran_double_30digits(benchmark::State& st) { sepByRow<BS>(st, N::double_<BS>(), long30(), count / 10); }
void FromChars_double_30digits(benchmark::State& st) { loopRow(st, long30(), fromChars); }

#if defined(QZ_HAVE_FAST_FLOAT)
void FastFloat_double(benchmark::State& st) {
    loopRow(st, mixed(), [](const char* p, const char* end, double& sum) {
        double v = 0;
        auto r = fast_float::from_chars(p, end, v);
        sum += v;
        return r.ptr;
    });
}
BENCHMARK(FastFloat_double)->Unit(benchmark::kMillisecond);
#endif

// The same numbers in 4 KiB pieces, copied out as a reader would hand them over.
void Zephran_double_pieces4K(benchmark::State& st) {
    const std::string& s = mixed();
    auto p = C::sepBy(N::double_<BS>(), comma<BS>());
    constexpr std::size_t piece = 4096;
    auto at = [&](std::size_t off) {
        std::size_t a = std::min(off, s.size());
        return BS(s.data() + a, std::min(piece, s.size() - a));
    };
    for (auto _ : st) {
        std::size_t off = piece;
        auto r = ZB::parseWith([&] {
            BS b = at(off);
            off += piece;
            return b;
        }, T::Parser<BS, std::vector<Double>>(p), at(0));
        if (!r.isDone() || std::get<2>(r).value.size() != std::size_t(count)) st.SkipWithError("wrong count");
        benchmark::DoNotOptimize(r);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(s.size()));
}

void Zephran_signedInt(benchmark::State& st) { sepByRow<BS>(st, N::signed_(N::decimal<BS, Int>()), ints(), count); }
// One pass of the std::from_chars loop over the integers, each added to a sum or, with a vector,
// kept in it as sepBy keeps its results.
Int fromCharsInts(const std::string& in, std::vector<Int>* keep) {
    const char* p = in.data();
    const char* end = p + in.size();
    Int sum = 0;
    while (p < end) {
        Int v = 0;
        p = std::from_chars(p, end, v).ptr;
        if (keep) keep->push_back(v);
        else sum += v;
        if (p < end) ++p;
    }
    return sum;
}
void FromChars_int64(benchmark::State& st) {
    const std::string& in = ints();
    for (auto _ : st) benchmark::DoNotOptimize(fromCharsInts(in, nullptr));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}
// The CPU time this thread spends in f: both forms of a row timed in one iteration, so that a
// change in the machine's load falls on both.
template <class F>
double threadSeconds(F f) {
    timespec a, b;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    return double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) * 1e-9;
}
// signed_ decimal at Int and the std::from_chars loop in every iteration: `ratio` is ours over
// the loop that sums, `ratio_kept` ours over the loop that keeps its numbers in a vector (grown
// as sepBy's result is, from empty).
void Zephran_signedIntAgainstFromChars(benchmark::State& st) {
    const std::string& in = ints();
    BS s = BS(std::string_view(in));
    auto p = T::Parser<BS, std::vector<Int>>(C::sepBy(N::signed_(N::decimal<BS, Int>()), comma<BS>()));
    double mine = 0, summed = 0, kept = 0;
    for (auto _ : st) {
        mine += threadSeconds([&] {
            auto r = Data::Zephran::Internal::runBuffer(p, T::Buffer<BS>(s), T::Complete);
            if (!r.isDone() || std::get<2>(r).value.size() != std::size_t(count)) st.SkipWithError("wrong count");
            benchmark::DoNotOptimize(r);
        });
        summed += threadSeconds([&] { benchmark::DoNotOptimize(fromCharsInts(in, nullptr)); });
        kept += threadSeconds([&] {
            std::vector<Int> v;
            benchmark::DoNotOptimize(fromCharsInts(in, &v));
            benchmark::DoNotOptimize(v.data());
        });
    }
    st.counters["ratio"] = mine / summed;
    st.counters["ratio_kept"] = mine / kept;
}

#if defined(QZ_HAVE_SPIRIT_X3)
namespace x3 = boost::spirit::x3;
void X3_double(benchmark::State& st) {
    const std::string& in = mixed();
    for (auto _ : st) {
        std::vector<double> v;
        v.reserve(count);
        auto it = in.begin();
        x3::parse(it, in.end(), x3::double_ % ',', v);
        if (v.size() != std::size_t(count)) st.SkipWithError("wrong count");
        benchmark::DoNotOptimize(v);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}
void X3_long(benchmark::State& st) {
    const std::string& in = ints();
    for (auto _ : st) {
        std::vector<long> v;
        v.reserve(count);
        auto it = in.begin();
        x3::parse(it, in.end(), x3::long_ % ',', v);
        if (v.size() != std::size_t(count)) st.SkipWithError("wrong count");
        benchmark::DoNotOptimize(v);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}
BENCHMARK(X3_double)->Unit(benchmark::kMillisecond);
BENCHMARK(X3_long)->Unit(benchmark::kMillisecond);
#endif

const std::string& digitsOf(std::size_t n) {
    static std::string s;
    if (s.size() < n) {
        std::mt19937_64 g(49);
        s.clear();
        for (std::size_t i = 0; i < 10'000'000; ++i) s += char('0' + (i == 0 ? 1 + g() % 9 : g() % 10));
    }
    static std::string cut;
    cut = s.substr(0, n);
    return cut;
}
void Zephran_decimalInteger(benchmark::State& st) {
    std::string in = digitsOf(std::size_t(st.range(0)));
    BS s{std::string_view(in)};
    T::Parser<BS, N::Integer> p = N::decimal<BS, N::Integer>();
    for (auto _ : st) benchmark::DoNotOptimize(Data::Zephran::Internal::runBuffer(p, T::Buffer<BS>(s), T::Complete));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}
void Orvik_fromString(benchmark::State& st) {
    std::string in = digitsOf(std::size_t(st.range(0)));
    for (auto _ : st) benchmark::DoNotOptimize(Orvik::Num::Integer::fromString(in));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}

BENCHMARK(Zephran_double_bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(Zephran_double_text)->Unit(benchmark::kMillisecond);
BENCHMARK(Zephran_double_pieces4K)->Unit(benchmark::kMillisecond);
BENCHMARK(FromChars_double)->Unit(benchmark::kMillisecond);
BENCHMARK(Strtod_double)->Unit(benchmark::kMillisecond);
BENCHMARK(Zephran_double_30digits)->Unit(benchmark::kMillisecond);
BENCHMARK(FromChars_double_30digits)->Unit(benchmark::kMillisecond);
BENCHMARK(Zephran_signedInt)->Unit(benchmark::kMillisecond);
BENCHMARK(FromChars_int64)->Unit(benchmark::kMillisecond);
BENCHMARK(Zephran_signedIntAgainstFromChars)->Unit(benchmark::kMillisecond);
BENCHMARK(Zephran_decimalInteger)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Orvik_fromString)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

} // namespace

