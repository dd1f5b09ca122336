// A million Int64 in unboxed and storable vectors, encoded and decoded, beside binary's own
// std::vector<Int64> codec (the same bytes) and cereal's binary archive of a std::vector.
//
//   BM_Encode_Unboxed / BM_Decode_Unboxed     gorvel, unboxed (primitive) vectors
//   BM_Encode_Storable / BM_Decode_Storable   gorvel, storable vectors
//   BM_Encode_StdVector / BM_Decode_StdVector binary's list codec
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
#define GORVEL_HAVE_CEREAL 1
#endif

namespace {

namespace B = qz::Data::Binary;
using LBS = qz::Data::ByteString::Lazy::ByteString;
using SBS = qz::Data::ByteString::ByteString;
using Unboxed = qz::Data::Vector::Unboxed::Vector<qz::Int64>;
using Storable = qz::Data::Vector::Storable::Vector<qz::Int64>;

constexpr std::size_t N = 1000000;

const std::vector<qz::Int64>& ints() {
    static const std::vector<qz::Int64> v = [] {
        std::vector<qz::Int64> x(N);
        for (std::size_t j = 0; j < N; ++j) x[j] = static_cast<qz::Int64>(j * 2654435761ull);
        return x;
    }();
    return v;
}
template <class V>
const V& vec() {
    static const V v = V::fromList(ints());
    return v;
}

std::size_t force(const LBS& l) {
    std::size_t n = 0;
    qz::Data::ByteString::Lazy::forChunks(l, [&](const SBS& c) { n += c.size(); });
    return n;
}

template <class T>
void encode(benchmark::State& st, const T& v) {
    std::size_t bytes = 0;
    for (auto _ : st) benchmark::DoNotOptimize(bytes = force(B::encode(v)));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes));
}
template <class T>
void decode(benchmark::State& st, const T& v) {
    LBS in = LBS::Chunk(qz::Data::ByteString::Lazy::toStrict(B::encode(v)), LBS());
    for (auto _ : st) {
        T out = B::decode<T>(in);
        benchmark::DoNotOptimize(out.data());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * (8 + 8 * N)));
}

void BM_Encode_Unboxed(benchmark::State& st) { encode(st, vec<Unboxed>()); }
void BM_Decode_Unboxed(benchmark::State& st) { decode(st, vec<Unboxed>()); }
void BM_Encode_Storable(benchmark::State& st) { encode(st, vec<Storable>()); }
void BM_Decode_Storable(benchmark::State& st) { decode(st, vec<Storable>()); }
void BM_Encode_StdVector(benchmark::State& st) { encode(st, ints()); }
void BM_Decode_StdVector(benchmark::State& st) { decode(st, ints()); }
BENCHMARK(BM_Encode_Unboxed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode_Unboxed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode_Storable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode_Storable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode_StdVector)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode_StdVector)->Unit(benchmark::kMicrosecond);

#ifdef GORVEL_HAVE_CEREAL
std::string cerealBytes() {
    std::ostringstream os;
    {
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
