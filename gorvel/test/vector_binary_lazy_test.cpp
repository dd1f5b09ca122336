// Writing a vector is deferred: making its Put reads and encodes no element, and running the
// output reads and encodes each element only when the output reaches it, chunk by chunk, with
// the same bytes as writing it whole.
#include "Data/Vector/Binary.hpp"
#include "runs.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace vector_binary_lazy_test_cpp {

using qz::Int;
using qz::Int64;
using qz::Word64;
using qz::Word8;

// Element reads (peekElemOff) and element encodings seen so far.
struct Counts {
    Int peeks = 0;
    Int puts = 0;
};
inline Counts counts;

// An element with a writer and reader of its own: 8 bytes, most significant first.
struct Tally {
    Int64 x;
    bool operator==(const Tally&) const = default;
};
// An element of a fixed-width instance, 3 bytes wide (the low 24 bits of x): a width that does
// not divide the output buffers, so that chunk ends fall inside the run of elements.
struct Tri {
    Int64 x;
    bool operator==(const Tri&) const = default;
};

// 8 bytes at raw addresses, each read counted.
template <class T>
struct CountingStorable : qz::Foreign::Storable::StorableDefaults<T, qz::Foreign::Storable::StorableInstance<T>> {
    static constexpr Int sizeOf() noexcept { return 8; }
    static constexpr Int alignment() noexcept { return 8; }
    static T peekElemOff(const void* p, Int i) {
        ++counts.peeks;
        T t;
        std::memcpy(&t.x, static_cast<const char*>(p) + 8 * i, 8);
        return t;
    }
    static void pokeElemOff(void* p, Int i, const T& t) { std::memcpy(static_cast<char*>(p) + 8 * i, &t.x, 8); }
};

} // namespace vector_binary_lazy_test_cpp

namespace qz::Foreign::Storable {
template <>
struct StorableInstance<vector_binary_lazy_test_cpp::Tally> : vector_binary_lazy_test_cpp::CountingStorable<vector_binary_lazy_test_cpp::Tally> {};
template <>
struct StorableInstance<vector_binary_lazy_test_cpp::Tri> : vector_binary_lazy_test_cpp::CountingStorable<vector_binary_lazy_test_cpp::Tri> {};
} // namespace qz::Foreign::Storable

namespace qz::Data::Vector::Unboxed {
template <>
struct UnboxInstance<vector_binary_lazy_test_cpp::Tally> {
    using MVector = Primitive::MVector<vector_binary_lazy_test_cpp::Tally>;
    using Vector = Primitive::Vector<vector_binary_lazy_test_cpp::Tally>;
};
} // namespace qz::Data::Vector::Unboxed

namespace qz::Data::Binary::Class {
template <>
struct BinaryInstance<vector_binary_lazy_test_cpp::Tally> : BinaryDefaults<vector_binary_lazy_test_cpp::Tally> {
    using T = vector_binary_lazy_test_cpp::Tally;
    static Put put(const T& t) {
        ++vector_binary_lazy_test_cpp::counts.puts;
        return BinaryInstance<Int64>::put(t.x);
    }
    static Get<T> get() {
        return G::fmapG([](Int64 x) { return T{x}; }, BinaryInstance<Int64>::get());
    }
};
template <>
struct BinaryInstance<vector_binary_lazy_test_cpp::Tri> : BinaryDefaults<vector_binary_lazy_test_cpp::Tri> {
    using T = vector_binary_lazy_test_cpp::Tri;
    static constexpr Int fixedWidth = 3;
    static T readFixed(const Word8* p) noexcept { return T{Int64(p[0]) << 16 | Int64(p[1]) << 8 | Int64(p[2])}; }
    static void writeFixed(const T& t, Word8* p) {
        ++vector_binary_lazy_test_cpp::counts.puts;
        p[0] = Word8(t.x >> 16);
        p[1] = Word8(t.x >> 8);
        p[2] = Word8(t.x);
    }
    static Put put(const T& t) {
        return P::tell(Builder::encoded(3, [t](Word8* p) { writeFixed(t, p); }));
    }
    static Get<T> get() {
        static const Get<T> g = G::readN<T>(fixedWidth, [](const Word8* p) { return readFixed(p); });
        return g;
    }
};
} // namespace qz::Data::Binary::Class

namespace vector_binary_lazy_test_cpp {

using namespace binary_test;
namespace VB = qz::Data::Vector::Binary;
namespace Bx = qz::Data::Vector;
namespace Pr = qz::Data::Vector::Primitive;
namespace St = qz::Data::Vector::Storable;
namespace Un = qz::Data::Vector::Unboxed;
namespace L = qz::Data::ByteString::Lazy;

static_assert(C::FixedBinary<Tri> && !C::FixedBinary<Tally>);

Bytes be(Word64 x, int width) {
    Bytes b(static_cast<std::size_t>(width));
    for (int j = width - 1; j >= 0; --j, x >>= 8) b[static_cast<std::size_t>(j)] = Word8(x);
    return b;
}
// Element i's value (24 bits, so that a Tri holds it too).
Int64 valueAt(Int i) { return (i * 7 + 1) & 0xFFFFFF; }
template <class E>
std::vector<E> elements(Int n) {
    std::vector<E> xs;
    for (Int i = 0; i < n; ++i) xs.push_back(E{valueAt(i)});
    return xs;
}
// The encoding of the count n and the values of elements 0 .. n-1, each `width` bytes wide.
Bytes encoding(Int n, int width) {
    Bytes out = be(Word64(n), 8);
    out.reserve(std::size_t(8 + n * width));
    for (Int i = 0; i < n; ++i) {
        Bytes e = be(Word64(valueAt(i)), width);
        out.insert(out.end(), e.begin(), e.end());
    }
    return out;
}

template <class E>
Un::VectorN<E, Word8> pairs(const std::vector<E>& xs) {
    auto mv = Un::MVectorN<E, Word8>::basicUnsafeNew(Int(xs.size()));
    for (std::size_t i = 0; i < xs.size(); ++i) mv.basicUnsafeWrite(Int(i), std::tuple<E, Word8>{xs[i], Word8(i)});
    return Un::VectorN<E, Word8>::basicUnsafeFreeze(mv);
}

TEST(VectorBinaryLazy, MakingThePutRunsNoElementStep) {
    const std::vector<Tally> ts = elements<Tally>(5);
    const std::vector<Tri> tris = elements<Tri>(5);
    const Bytes tallies = encoding(5, 8), triples = encoding(5, 3);
    Bytes pairBytes = be(5, 8);
    for (std::size_t i = 0; i < ts.size(); ++i) pairBytes = cat({pairBytes, be(Word64(ts[i].x), 8), {Word8(i)}});
    auto byte = [](const Tally& t) {
        ++counts.puts;
        return P::putWord8(Word8(t.x));
    };
    Bytes small = be(5, 8);
    for (const Tally& t : ts) small.push_back(Word8(t.x));
    struct Case {
        const char* name;
        std::function<P::Put()> make;
        Int peeks, puts;
        Bytes bytes;
    } cases[] = {
        {"boxed", [&] { return C::put(Bx::Vector<Tally>::fromList(ts)); }, 0, 5, tallies},
        {"storable", [&] { return C::put(St::Vector<Tally>::fromList(ts)); }, 5, 5, tallies},
        {"primitive", [&] { return C::put(Pr::Vector<Tally>::fromList(ts)); }, 0, 5, tallies},
        {"unboxed pairs", [&] { return C::put(pairs(ts)); }, 0, 5, pairBytes},
        {"generic", [&] { return VB::genericPutVector(St::Vector<Tally>::fromList(ts)); }, 5, 5, tallies},
        {"generic with writers", [&] { return VB::genericPutVectorWith([](Int n) { return C::put<Int>(n); }, byte, Bx::Vector<Tally>::fromList(ts)); },
         0, 5, small},
        {"fixed-width boxed", [&] { return C::put(Bx::Vector<Tri>::fromList(tris)); }, 0, 5, triples},
        {"fixed-width storable", [&] { return C::put(St::Vector<Tri>::fromList(tris)); }, 5, 5, triples},
        {"fixed-width primitive", [&] { return C::put(Pr::Vector<Tri>::fromList(tris)); }, 0, 5, triples},
        {"fixed-width generic", [&] { return VB::genericPutVector(St::Vector<Tri>::fromList(tris)); }, 5, 5, triples},
        {"list of vectors", [&] { return C::put(std::vector<Bx::Vector<Tally>>{Bx::Vector<Tally>::fromList(ts), Bx::Vector<Tally>::fromList(ts)}); },
         0, 10, cat({be(2, 8), tallies, tallies})},
        {"vector of vectors", [&] { return C::put(Bx::Vector<Pr::Vector<Tally>>::fromList({Pr::Vector<Tally>::fromList(ts)})); }, 0, 5,
         cat({be(1, 8), tallies})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counts = {};
        const P::Put p = c.make();
        L::ByteString out = P::runPut(p);
        EXPECT_EQ(counts.peeks, 0);
        EXPECT_EQ(counts.puts, 0);
        EXPECT_EQ(toBytes(out), c.bytes);
        EXPECT_EQ(counts.peeks, c.peeks);
        EXPECT_EQ(counts.puts, c.puts);
        // The Put is a value: running it again writes the same bytes again.
        EXPECT_EQ(toBytes(P::runPut(p)), c.bytes);
    }
}

// A large vector's output taken chunk by chunk: the elements read and encoded so far are those
// in the chunks taken, and at most the one that did not fit beyond them; no element is cut by a
// chunk's end; the whole is the bytes of the elements one after another.
TEST(VectorBinaryLazy, ElementsRunOnlyAsFarAsTheChunksTaken) {
    const Int n = 100000;
    const std::vector<Tally> ts = elements<Tally>(n);
    const std::vector<Tri> tris = elements<Tri>(n);
    const Bytes tallies = encoding(n, 8), triples = encoding(n, 3);
    struct Case {
        const char* name;
        std::function<P::Put()> make;
        Int width;
        bool peeks;
    } cases[] = {
        {"boxed", [&] { return C::put(Bx::Vector<Tally>::fromList(ts)); }, 8, false},
        {"storable", [&] { return C::put(St::Vector<Tally>::fromList(ts)); }, 8, true},
        {"primitive", [&] { return C::put(Pr::Vector<Tally>::fromList(ts)); }, 8, false},
        {"generic with writers",
         [&] { return VB::genericPutVectorWith([](Int k) { return C::put<Int>(k); }, [](const Tally& t) { return C::put(t); }, Bx::Vector<Tally>::fromList(ts)); },
         8, false},
        {"fixed-width boxed", [&] { return C::put(Bx::Vector<Tri>::fromList(tris)); }, 3, false},
        {"fixed-width storable", [&] { return C::put(St::Vector<Tri>::fromList(tris)); }, 3, true},
        {"fixed-width primitive", [&] { return C::put(Pr::Vector<Tri>::fromList(tris)); }, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counts = {};
        L::ByteString rest = P::runPut(c.make());
        EXPECT_EQ(counts.puts, 0);
        Bytes got;
        for (int taken = 0; taken < 2; ++taken) {
            auto next = rest.unconsChunk();
            ASSERT_TRUE(next.has_value());
            got = cat({got, toBytes(next->first)});
            rest = next->second;
            const Int inOutput = (Int(got.size()) - 8) / c.width;
            EXPECT_EQ((Int(got.size()) - 8) % c.width, 0) << "an element cut by a chunk's end";
            // At most the element the chunk had no room for is encoded beyond it.
            EXPECT_GE(counts.puts, inOutput);
            EXPECT_LE(counts.puts - inOutput, 1);
            EXPECT_EQ(counts.peeks, c.peeks ? counts.puts : 0);
        }
        EXPECT_LT(Int(got.size()), 8 + n * c.width);
        for (auto next = rest.unconsChunk(); next; next = next->second.unconsChunk()) {
            EXPECT_LE(Int(next->first.size()), L::defaultChunkSize);
            EXPECT_EQ((Int(got.size()) - 8) % c.width, 0) << "an element cut by a chunk's end";
            got.insert(got.end(), next->first.begin(), next->first.end());
        }
        EXPECT_EQ(counts.puts, n);
        EXPECT_EQ(counts.peeks, c.peeks ? n : 0);
        EXPECT_TRUE(got == (c.width == 8 ? tallies : triples));
    }
}

// The count and each element go whole into one chunk: where fewer bytes than the count's 8 are
// left in the first buffer, the first chunk ends before it.
TEST(VectorBinaryLazy, TheCountIsNeverCutByAChunksEnd) {
    const Int n = 1000;
    std::vector<Int64> xs(static_cast<std::size_t>(n));
    for (Int i = 0; i < n; ++i) xs[std::size_t(i)] = valueAt(i);
    const std::vector<Tally> ts = elements<Tally>(n);
    const std::vector<Tri> tris = elements<Tri>(n);
    const Bytes tallies = encoding(n, 8), triples = encoding(n, 3);
    struct Case {
        const char* name;
        std::function<P::Put()> make;
        const Bytes* bytes;
    } cases[] = {
        {"primitive numbers", [&] { return C::put(Pr::Vector<Int64>::fromList(xs)); }, &tallies},
        {"boxed", [&] { return C::put(Bx::Vector<Tally>::fromList(ts)); }, &tallies},
        {"fixed-width storable", [&] { return C::put(St::Vector<Tri>::fromList(tris)); }, &triples},
        {"generic with writers",
         [&] { return VB::genericPutVectorWith([](Int k) { return C::put<Int>(k); }, [](const Tally& t) { return C::put(t); }, St::Vector<Tally>::fromList(ts)); },
         &tallies},
    };
    for (const Case& c : cases) {
        for (Int free : {Int(8), Int(5), Int(1)}) {
            SCOPED_TRACE(std::string(c.name) + ", free " + std::to_string(free));
            const Bytes prefix(std::size_t(L::smallChunkSize - free), 0xEE);
            const L::ByteString out = P::runPut(P::putByteString(ByteString(prefix.data(), prefix.size())) + c.make());
            auto first = out.unconsChunk();
            ASSERT_TRUE(first.has_value());
            EXPECT_EQ(Int(first->first.size()), free < 8 ? Int(prefix.size()) : L::smallChunkSize);
            EXPECT_TRUE(toBytes(out) == cat({prefix, *c.bytes}));
        }
    }
}

// Vectors of the library's own numbers are produced in output-sized chunks too, with the
// bytes of binary's list encoding, and may be written by several threads at once.
TEST(VectorBinaryLazy, NumbersComeInChunksOfTheOutput) {
    std::vector<Int64> xs(1000000);
    for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = Int64(i * 2654435761u) - 77;
    const Bytes want = toBytes(P::runPut(C::put(xs)));
    struct Case {
        const char* name;
        P::Put p;
    } cases[] = {
        {"primitive", C::put(Pr::Vector<Int64>::fromList(xs))},
        {"storable", C::put(St::Vector<Int64>::fromList(xs))},
        {"boxed", C::put(Bx::Vector<Int64>::fromList(xs))},
        {"generic", VB::genericPutVector(St::Vector<Int64>::fromList(xs))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const L::ByteString out = P::runPut(c.p);
        auto first = out.unconsChunk();
        ASSERT_TRUE(first.has_value());
        EXPECT_LE(Int(first->first.size()), L::smallChunkSize);
        std::size_t chunks = 0;
        L::forChunks(out, [&](const ByteString& s) {
            ++chunks;
            EXPECT_LE(Int(s.size()), L::defaultChunkSize);
        });
        EXPECT_GT(chunks, std::size_t(100));
        EXPECT_TRUE(toBytes(out) == want);
        Bytes a, b;
        std::thread t1([&] { a = toBytes(P::runPut(c.p)); });
        std::thread t2([&] { b = toBytes(P::runPut(c.p)); });
        t1.join();
        t2.join();
        EXPECT_TRUE(a == want);
        EXPECT_TRUE(b == want);
    }
}

// An element writer's failure surfaces where the output reaches that element: making the Put
// and taking the chunks before it succeed.
TEST(VectorBinaryLazy, AWritersFailureSurfacesAtItsElement) {
    constexpr Int n = 100000, bad = 90000;
    std::vector<Int64> xs(static_cast<std::size_t>(n));
    for (Int i = 0; i < n; ++i) xs[std::size_t(i)] = i;
    auto failing = [](Int64 x) {
        if (x == bad) throw std::runtime_error("element 90000");
        return P::putInt64be(x);
    };
    const P::Put p = VB::genericPutVectorWith([](Int k) { return C::put<Int>(k); }, failing, Pr::Vector<Int64>::fromList(xs));
    const L::ByteString out = P::runPut(p);
    auto first = out.unconsChunk();
    ASSERT_TRUE(first.has_value());
    const Bytes head = toBytes(first->first);
    ASSERT_GE(head.size(), 24u);
    EXPECT_EQ(Bytes(head.begin(), head.begin() + 24), cat({be(Word64(n), 8), be(0, 8), be(1, 8)}));
    try {
        (void)toBytes(out);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "element 90000");
    }
}

} // namespace vector_binary_lazy_test_cpp
