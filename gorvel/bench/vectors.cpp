// A million Int64 in unboxed and storable vectors, encoded and decoded, beside binary's own
// std::vector<Int64> codec (the same bytes) and cereal's binary archive of a std::vector.
//
//   BM_Encode_Unboxed / BM_Decode_Unboxed     gorvel, unboxed (primitive) vectors
//   BM_Encode_Storable / BM_Decode_Storable   gorvel, storable vectors
//   BM_Encode_Boxed                           gorvel, boxed vectors
//   BM_Encode_UnboxedDouble                   gorvel, unboxed doubles (variable-width encodings)
//   BM_Encode_BoxedOfSmall                    gorvel, a boxed vector of 100000 vectors of 3 Int64
//   BM_Encode_StdVector / BM_Decode_StdVector binary's list codec
//   BM_EncodeStream_*                         the same encodings taken chunk by chunk, each chunk
//                                             dropped once taken (as a writer to a file would)
//   BM_Encode_cereal / BM_Decode_cereal       cereal (host byte order, no count checks)
#include "Data/Binary.hpp"
#include "Data/Vector/Binary.hpp"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#if __has_include(<cereal/archives/binary.hpp>)
#include <cereal/archives/binary.hpp>
#include <cereal/types/vector.hpp>
// Set only where the compiler finds cereal's header, so the benchmarks still build without the
// library; the two cereal benchmarks and their registrations then drop out.
#define GORVEL_HAVE_CEREAL 1
#endif

namespace {

namespace B = qz::Data::Binary;
using LBS = qz::Data::ByteString::Lazy::ByteString;
using SBS = qz::Data::ByteString::ByteString;
using Unboxed = qz::Data::Vector::Unboxed::Vector<qz::Int64>;
using Storable = qz::Data::Vector::Storable::Vector<qz::Int64>;
using Boxed = qz::Data::Vector::Vector<qz::Int64>;
using UnboxedDouble = qz::Data::Vector::Unboxed::Vector<double>;
using BoxedOfSmall = qz::Data::Vector::Vector<Unboxed>;

constexpr std::size_t N = 1000000;

// Built on the first call and shared by reference afterwards. The multiplication is done in
// unsigned 64-bit arithmetic and stays in range: the last product, 999999 * 2654435761, is about
// 2.7e15, so each value is non-negative and element 1 is 2654435761.
const std::vector<qz::Int64>& ints() {
    static const std::vector<qz::Int64> v = [] {
        std::vector<qz::Int64> x(N);
        for (std::size_t j = 0; j < N; ++j) x[j] = static_cast<qz::Int64>(j * 2654435761ull);
        return x;
    }();
    return v;
}
// One static per vector kind, copied from ints(), so that the kinds are compared on equal
// contents.
template <class V>
const V& vec() {
    static const V v = V::fromList(ints());
    return v;
}
const UnboxedDouble& doubles() {
    static const UnboxedDouble v = [] {
        std::vector<double> x(N);
        for (std::size_t j = 0; j < N; ++j) x[j] = static_cast<double>(ints()[j]) / 7.0;
        return UnboxedDouble::fromList(x);
    }();
    return v;
}
// The bound is N / 10 * 3 = 300000, so j runs 0, 3, .. 299997 and gives 100000 inner vectors. Each
// inner vector writes its own count, so the encoding takes 8 + 100000 * (8 + 3 * 8) = 3200008
// bytes.
const BoxedOfSmall& smalls() {
    static const BoxedOfSmall v = [] {
        std::vector<Unboxed> x;
        for (std::size_t j = 0; j + 3 <= N / 10 * 3; j += 3)
            x.push_back(Unboxed::fromList({ints()[j], ints()[j + 1], ints()[j + 2]}));
        return BoxedOfSmall::fromList(std::move(x));
    }();
    return v;
}

// Encoding is deferred, so walking the chunks is what makes the elements be encoded; without the
// walk a benchmark would time little more than building the writer. The caller's l stays alive
// throughout.
std::size_t force(const LBS& l) {
    std::size_t n = 0;
    qz::Data::ByteString::Lazy::forChunks(l, [&](const SBS& c) { n += c.size(); });
    return n;
}

// The output's size, taking its chunks one by one and letting go of each.
std::size_t drain(LBS l) {
    std::size_t n = 0;
    while (auto c = l.unconsChunk()) {
        n += c->first.size();
        // The size is read before this point, since the pair is about to go. Moving the tail out,
        // resetting c and then overwriting l drops this function's references to the old chunk
        // before the next unconsChunk asks for more output.
        LBS rest = std::move(c->second);
        c.reset();
        l = std::move(rest);
    }
    return n;
}

// The caller builds v before the loop, so only making the encoding and walking it are timed. The
// size is measured from the output because doubles and nested vectors do not take 8 bytes an
// element.
template <class T>
void encode(benchmark::State& st, const T& v) {
    std::size_t bytes = 0;
    for (auto _ : st) benchmark::DoNotOptimize(bytes = force(B::encode(v)));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes));
}
template <class T>
void encodeStream(benchmark::State& st, const T& v) {
    std::size_t bytes = 0;
    for (auto _ : st) benchmark::DoNotOptimize(bytes = drain(B::encode(v)));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes));
}
// Here v only supplies the input, encoded once outside the timed loop. Joining it into a single
// chunk puts all the elements at hand at once, which lets the vector kinds decode fixed-width
// elements straight into their storage.
template <class T>
void decode(benchmark::State& st, const T& v) {
    LBS in = LBS::Chunk(qz::Data::ByteString::Lazy::toStrict(B::encode(v)), LBS());
    for (auto _ : st) {
        // Declared inside the loop, so freeing the result is timed along with decoding it.
        T out = B::decode<T>(in);
        benchmark::DoNotOptimize(out.data());
    }
    // The count and N elements of 8 bytes, 8000008 in all. This holds only for a T of N Int64;
    // doubles() or smalls() would need another figure.
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * (8 + 8 * N)));
}

void BM_Encode_Unboxed(benchmark::State& st) { encode(st, vec<Unboxed>()); }
void BM_Decode_Unboxed(benchmark::State& st) { decode(st, vec<Unboxed>()); }
void BM_Encode_Storable(benchmark::State& st) { encode(st, vec<Storable>()); }
void BM_Decode_Storable(benchmark::State& st) { decode(st, vec<Storable>()); }
void BM_Encode_Boxed(benchmark::State& st) { encode(st, vec<Boxed>()); }
void BM_Encode_UnboxedDouble(benchmark::State& st) { encode(st, doubles()); }
void BM_Encode_BoxedOfSmall(benchmark::State& st) { encode(st, smalls()); }
void BM_Encode_StdVector(benchmark::State& st) { encode(st, ints()); }
void BM_Decode_StdVector(benchmark::State& st) { decode(st, ints()); }
void BM_EncodeStream_Unboxed(benchmark::State& st) { encodeStream(st, vec<Unboxed>()); }
void BM_EncodeStream_Boxed(benchmark::State& st) { encodeStream(st, vec<Boxed>()); }
void BM_EncodeStream_UnboxedDouble(benchmark::State& st) { encodeStream(st, doubles()); }
void BM_EncodeStream_StdVector(benchmark::State& st) { encodeStream(st, ints()); }
BENCHMARK(BM_Encode_Unboxed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode_Unboxed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode_Storable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode_Storable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode_Boxed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode_UnboxedDouble)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode_BoxedOfSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode_StdVector)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode_StdVector)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeStream_Unboxed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeStream_Boxed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeStream_UnboxedDouble)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeStream_StdVector)->Unit(benchmark::kMicrosecond);

#ifdef GORVEL_HAVE_CEREAL
std::string cerealBytes() {
    std::ostringstream os;
    {
        // The archive's scope ends before the stream is read, as cereal promises complete output
        // only once the archive is destroyed.
        cereal::BinaryOutputArchive ar(os);
        ar(ints());
    }
    return os.str();
}
void BM_Encode_cereal(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(cerealBytes().size());
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * (8 + 8 * N)));
}
void BM_Decode_cereal(benchmark::State& st) {
    std::string data = cerealBytes();
    for (auto _ : st) {
        // The stream copies data on each iteration, so this time includes copying about 8 MB as
        // well as decoding.
        std::istringstream is(data);
        std::vector<qz::Int64> out;
        {
            cereal::BinaryInputArchive ar(is);
            ar(out);
        }
        benchmark::DoNotOptimize(out.data());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * (8 + 8 * N)));
}
BENCHMARK(BM_Encode_cereal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode_cereal)->Unit(benchmark::kMicrosecond);
#endif

} // namespace

#undef GORVEL_HAVE_CEREAL
