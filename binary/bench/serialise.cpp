// Encoding and decoding a million values, side by side with cereal's binary archive.
#include "Data/Binary.hpp"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#if __has_include(<cereal/archives/binary.hpp>)
#include <cereal/archives/binary.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>
// Guards the second half of the benchmarks, so the program still builds, with the qz ones alone,
// where cereal is not installed.
#define QZ_HAVE_CEREAL 1
#endif

namespace B = qz::Data::Binary;
namespace G = qz::Data::Binary::Get;
using LBS = qz::Data::ByteString::Lazy::ByteString;
using SBS = qz::Data::ByteString::ByteString;

struct Rec {
    qz::Int a;
    qz::Double b;
    SBS c;
};
// Describes Rec as a tuple for the generic encoding. from hands out references into r, so nothing
// is copied but the tuple must not outlive r; to takes its tuple by value and can move the string
// out. Both must list the fields in the same order, or values would come back in the wrong
// members.
template <>
struct qz::GenericInstance<Rec> {
    static std::tuple<const qz::Int&, const qz::Double&, const SBS&> from(const Rec& r) { return {r.a, r.b, r.c}; }
    static Rec to(std::tuple<qz::Int, qz::Double, SBS> t) {
        return Rec{std::get<0>(t), std::get<1>(t), std::move(std::get<2>(t))};
    }
};
// Encoding and decoding both come from GenericBinary, by way of the tuple above. This
// specialisation has to stand before the first use of encode or decode on Rec.
template <>
struct qz::Data::Binary::Class::BinaryInstance<Rec> : GenericBinary<Rec> {};

namespace {

constexpr std::size_t N = 1000000;

// Multiplying spreads the values out: 0, 2654435761, 5308871522 and so on. The largest is about
// 2.65e15, which fits in a signed 64-bit integer, so the cast changes no value.
std::vector<qz::Int64> ints() {
    std::vector<qz::Int64> v(N);
    for (std::size_t j = 0; j < N; ++j) v[j] = static_cast<qz::Int64>(j * 2654435761ull);
    return v;
}
std::vector<double> doubles() {
    std::vector<double> v(N);
    for (std::size_t j = 0; j < N; ++j) v[j] = static_cast<double>(j) * 1.25 + 0.1;
    return v;
}
std::vector<Rec> recs() {
    std::vector<Rec> v;
    // All N places are reserved at once, so no record is moved to a larger buffer while the vector
    // fills.
    v.reserve(N);
    for (std::size_t j = 0; j < N; ++j) v.push_back(Rec{static_cast<qz::Int>(j), static_cast<double>(j) / 3, SBS(std::string_view("abcdefgh"))});
    return v;
}

// A lazy string may produce its chunks only as they are walked, so visiting all of them makes the
// encoding really happen. The sum of their sizes is the encoded length.
std::size_t force(const LBS& l) {
    std::size_t n = 0;
    qz::Data::ByteString::Lazy::forChunks(l, [&](const SBS& c) { n += c.size(); });
    return n;
}

template <class T>
void encodeQz(benchmark::State& st, const T& v) {
    std::size_t bytes = 0;
    for (auto _ : st) {
        // Each pass encodes the same value, so the length left from the last pass, times the
        // iterations, gives the total bytes.
        bytes = force(B::encode(v));
        benchmark::DoNotOptimize(bytes);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes));
}

template <class T>
void decodeQz(benchmark::State& st, const T& v) {
    // The input is encoded before the loop and is not timed. Flattening it into one chunk means
    // the decoder meets no chunk boundary, unlike in decodeQzPieces.
    SBS whole = qz::Data::ByteString::Lazy::toStrict(B::encode(v));
    LBS in = LBS::Chunk(whole, LBS());
    for (auto _ : st) {
        // The decoded value is destroyed at the end of each pass, so freeing it is part of the
        // measured time.
        T out = B::decode<T>(in);
        benchmark::DoNotOptimize(out.data());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * whole.size()));
}

// Fed 4 KB at a time through the incremental interface.
template <class T>
void decodeQzPieces(benchmark::State& st, const T& v) {
    SBS whole = qz::Data::ByteString::Lazy::toStrict(B::encode(v));
    for (auto _ : st) {
        G::Decoder<T> d = G::runGetIncremental(B::get<T>());
        std::size_t i = 0;
        // The decoder decides when to stop: the end of input is announced only if it still wants
        // more after the last piece.
        while (d.isPartial()) {
            if (i >= whole.size()) {
                d = G::pushEndOfInput(d);
                break;
            }
            // The last piece may be shorter: 10000 bytes would go in as 4096, 4096 and 1808.
            std::size_t n = std::min<std::size_t>(4096, whole.size() - i);
            // Moving the decoder in picks the pushChunk that need not leave the old decoder
            // usable; the result takes its place at once.
            d = G::pushChunk(std::move(d), whole.unsafeSlice(i, n));
            i += n;
        }
        benchmark::DoNotOptimize(d.done().value.data());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * whole.size()));
}

// The library may call a benchmark function several times while it settles the iteration count. A
// static input is built on the first call only, before the timed loop, and each function keeps its
// own.
void BM_Int64_Encode_qz(benchmark::State& st) { static auto v = ints(); encodeQz(st, v); }
void BM_Int64_Decode_qz(benchmark::State& st) { static auto v = ints(); decodeQz(st, v); }
void BM_Int64_Decode4K_qz(benchmark::State& st) { static auto v = ints(); decodeQzPieces(st, v); }
void BM_Double_Encode_qz(benchmark::State& st) { static auto v = doubles(); encodeQz(st, v); }
void BM_Double_Decode_qz(benchmark::State& st) { static auto v = doubles(); decodeQz(st, v); }
void BM_Double_Decode4K_qz(benchmark::State& st) { static auto v = doubles(); decodeQzPieces(st, v); }
void BM_Record_Encode_qz(benchmark::State& st) { static auto v = recs(); encodeQz(st, v); }
void BM_Record_Decode_qz(benchmark::State& st) { static auto v = recs(); decodeQz(st, v); }
void BM_Record_Decode4K_qz(benchmark::State& st) { static auto v = recs(); decodeQzPieces(st, v); }
BENCHMARK(BM_Int64_Encode_qz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Int64_Decode_qz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Int64_Decode4K_qz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Double_Encode_qz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Double_Decode_qz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Double_Decode4K_qz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record_Encode_qz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record_Decode_qz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record_Decode4K_qz)->Unit(benchmark::kMillisecond);

#ifdef QZ_HAVE_CEREAL
// The counterpart of Rec for cereal, with std::string for the text. The one serialize serves both
// directions, so the order in ar(a, b, c) fixes the layout for writing and reading alike.
struct CRec {
    qz::Int64 a;
    double b;
    std::string c;
    template <class Ar>
    void serialize(Ar& ar) {
        ar(a, b, c);
    }
};
std::vector<CRec> crecs() {
    std::vector<CRec> v;
    v.reserve(N);
    // The same field values as recs(), so both libraries work on equal data.
    for (std::size_t j = 0; j < N; ++j) v.push_back(CRec{static_cast<qz::Int64>(j), static_cast<double>(j) / 3, "abcdefgh"});
    return v;
}
template <class T>
void encodeCereal(benchmark::State& st, const T& v) {
    std::size_t bytes = 0;
    for (auto _ : st) {
        std::ostringstream os;
        {
            // The archive lives in its own scope because cereal promises complete output only once
            // the archive is destroyed; the stream is read after that.
            cereal::BinaryOutputArchive ar(os);
            ar(v);
        }
        // str() copies the whole buffer out, and that copy is inside the timed loop.
        bytes = os.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes));
}
template <class T>
void decodeCereal(benchmark::State& st, const T& v) {
    std::ostringstream os;
    {
        cereal::BinaryOutputArchive ar(os);
        ar(v);
    }
    std::string data = os.str();
    for (auto _ : st) {
        // Reading uses a stream up, so each pass needs a new one; filling it with a copy of data
        // is timed along with the decoding.
        std::istringstream is(data);
        T out;
        {
            cereal::BinaryInputArchive ar(is);
            ar(out);
        }
        benchmark::DoNotOptimize(out.data());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * data.size()));
}
void BM_Int64_Encode_cereal(benchmark::State& st) { static auto v = ints(); encodeCereal(st, v); }
void BM_Int64_Decode_cereal(benchmark::State& st) { static auto v = ints(); decodeCereal(st, v); }
void BM_Double_Encode_cereal(benchmark::State& st) { static auto v = doubles(); encodeCereal(st, v); }
void BM_Double_Decode_cereal(benchmark::State& st) { static auto v = doubles(); decodeCereal(st, v); }
// The record runs use crecs() because cereal finds the serialize member on CRec, while Rec has
// none.
void BM_Record_Encode_cereal(benchmark::State& st) { static auto v = crecs(); encodeCereal(st, v); }
void BM_Record_Decode_cereal(benchmark::State& st) { static auto v = crecs(); decodeCereal(st, v); }
BENCHMARK(BM_Int64_Encode_cereal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Int64_Decode_cereal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Double_Encode_cereal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Double_Decode_cereal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record_Encode_cereal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record_Decode_cereal)->Unit(benchmark::kMillisecond);
#endif

} // namespace
