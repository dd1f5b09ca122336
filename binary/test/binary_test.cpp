/*
 * Tests encodings derived from a type's generic description, then whole values encoded and decoded
 * in memory and through files. Rec, ABC and Shape each have a GenericInstance, which converts to
 * and from tuples or variants, and a BinaryInstance built on GenericBinary, which the codec checks
 * use. These specialisations stand ahead of the tests that need them and outside the test
 * namespace, which is closed and reopened around them.
 */
#include "helpers.hpp"
#include "qz_test/Support.hpp"

#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <variant>

namespace binary_test_cpp {

using namespace binary_test;
namespace B = qz::Data::Binary;
using qz::Int64;
using qz::Word8;

// ---- types that take their encoding from their generic description ----------------------------

struct Rec {
    qz::Word16 a;
    bool b;
    friend bool operator==(const Rec&, const Rec&) = default;
};
enum class ABC { A, B, C };
struct Shape {
    std::variant<std::tuple<>, std::tuple<Word8>, std::tuple<Word8, Word8>> v;
    friend bool operator==(const Shape&, const Shape&) = default;
};

} // namespace binary_test_cpp

// The instances of the file's own types are specialised where their templates live; naming the
// types through the file's namespace keeps them apart from any other file's in a batch.
template <>
struct qz::GenericInstance<binary_test_cpp::Rec> {
    using Rec = binary_test_cpp::Rec;
    // The tuple refers into r, so it is valid only while r lives. Its order sets the order of the
    // bytes: a, then b.
    static std::tuple<const qz::Word16&, const bool&> from(const Rec& r) { return {r.a, r.b}; }
    static Rec to(std::tuple<qz::Word16, bool> t) { return Rec{std::get<0>(t), std::get<1>(t)}; }
};
template <>
struct qz::GenericInstance<binary_test_cpp::ABC> {
    using ABC = binary_test_cpp::ABC;
    using Rep = std::variant<std::tuple<>, std::tuple<>, std::tuple<>>;
    // All three alternatives are the same empty tuple, so only the index tells them apart and each
    // must be built by index.
    static Rep from(ABC x) {
        switch (x) {
        case ABC::A: return Rep(std::in_place_index<0>);
        case ABC::B: return Rep(std::in_place_index<1>);
        default: return Rep(std::in_place_index<2>);
        }
    }
    // The cast relies on the enumerators counting from 0 in the order of the alternatives.
    static ABC to(Rep r) { return static_cast<ABC>(r.index()); }
};
template <>
struct qz::GenericInstance<binary_test_cpp::Shape> {
    using Shape = binary_test_cpp::Shape;
    using Rep = decltype(Shape::v);
    static Rep from(const Shape& s) { return s.v; }
    static Shape to(Rep r) { return Shape{std::move(r)}; }
};
template <>
struct qz::Data::Binary::Class::BinaryInstance<binary_test_cpp::Rec> : GenericBinary<binary_test_cpp::Rec> {};
template <>
struct qz::Data::Binary::Class::BinaryInstance<binary_test_cpp::ABC> : GenericBinary<binary_test_cpp::ABC> {};
template <>
struct qz::Data::Binary::Class::BinaryInstance<binary_test_cpp::Shape> : GenericBinary<binary_test_cpp::Shape> {};

namespace binary_test_cpp {

namespace {

TEST(Generic, RecordsAndSums) {
    expectCodec(Rec{0x0102, true}, {1, 2, 1});
    expectCodec(ABC::A, {0});
    expectCodec(ABC::B, {1});
    expectCodec(ABC::C, {2});
    // The tag byte is consumed before it is rejected, so the failure lies at offset 1, while empty
    // input fails at 0.
    expectFail<ABC>({3}, 1, "Unknown encoding for constructor");
    expectFail<ABC>({}, 0, "not enough bytes");
    expectCodec(Shape{decltype(Shape::v)(std::in_place_index<0>)}, {0});
    expectCodec(Shape{decltype(Shape::v)(std::in_place_index<2>, Word8(4), Word8(5))}, {2, 4, 5});
    expectFail<Shape>({1}, 1, "not enough bytes");
    EXPECT_EQ(run(C::putList(std::vector<ABC>{ABC::C, ABC::A})), cat({count(2), {2, 0}}));
}

TEST(Generic, TagWidths) {
    namespace D = qz::Data::Binary::Generic::detail;
    EXPECT_EQ(D::tagWidth(2), 1);
    // Tags count from 0, so 256 constructors end at tag 255 and still fit one byte; a 257th needs
    // tag 256 and a second byte.
    EXPECT_EQ(D::tagWidth(256), 1);
    EXPECT_EQ(D::tagWidth(257), 2);
    EXPECT_EQ(D::tagWidth(65536), 2);
    EXPECT_EQ(D::tagWidth(65537), 4);
    EXPECT_EQ(D::tagWidth(4294967296ull), 4);
    EXPECT_EQ(D::tagWidth(4294967297ull), 8);
    // A two-byte tag: 257 constructors.
    auto t = decodeAllWays(D::getTag(257, 2), {0x01, 0x00});
    // 0x0100 is 256, the last valid tag of 257; 0x0101 below is one past it and fails once both
    // tag bytes are read, leaving the 7.
    EXPECT_EQ(*t.value, 256u);
    auto bad = decodeAllWays(D::getTag(257, 2), {0x01, 0x01, 7});
    EXPECT_EQ(bad.message, "Unknown encoding for constructor");
    EXPECT_EQ(bad.offset, 2);
    qz::Data::ByteString::Builder::Builder b;
    D::putTag(b, 0xFFFF, 2);
    EXPECT_EQ(toBytes(qz::Data::ByteString::Builder::toLazyByteString(b)), Bytes({0xFF, 0xFF}));
}

// ---- whole values ---------------------------------------------------------------------------------

TEST(Whole, EncodeDecode) {
    std::vector<std::pair<qz::Int, std::u32string>> v{{1, U"one"}, {-2, U"\x10000"}};
    EXPECT_EQ(B::decode<decltype(v)>(B::encode(v)), v);
    LBS extra = lazy(cat({enc(qz::Word16(7)), {9, 9}}));
    // decode ignores what follows the value; decodeOrFail returns it along with the number of
    // bytes consumed.
    EXPECT_EQ(B::decode<qz::Word16>(extra), 7);
    auto r = B::decodeOrFail<qz::Word16>(extra);
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(toBytes(std::get<0>(r.right())), Bytes({9, 9}));
    EXPECT_EQ(std::get<1>(r.right()), 2);
    try {
        B::decode<qz::Word32>(lazy({1, 2, 3}));
        FAIL();
    } catch (const qz::ErrorCall& e) {
        // decode puts the position into the message, while decodeOrFail below returns offset and
        // message apart. Reading four bytes from three consumes none, so the position is 0.
        EXPECT_EQ(e.message(), "Data.Binary.Get.runGet at position 0: not enough bytes");
    }
    auto f = B::decodeOrFail<qz::Word32>(lazy({1, 2, 3}));
    ASSERT_TRUE(f.isLeft());
    EXPECT_EQ(std::get<1>(f.left()), 0);
    EXPECT_EQ(std::get<2>(f.left()), "not enough bytes");
}

// mkstemp creates the file and fills in the end of buf in place, so path is copied afterwards. The
// destructor removes the file even when an assertion leaves the test early.
struct TempFile {
    std::string path;
    TempFile() {
        char buf[] = "/tmp/qz-binary-XXXXXX";
        int fd = ::mkstemp(buf);
        ::close(fd);
        path = buf;
    }
    ~TempFile() { std::remove(path.c_str()); }
};

// A value whose encoding is far larger than what it holds: n copies of one word.
struct ManyWords {
    // Must be positive, since stimes raises an error otherwise.
    qz::Int n;
};
} // namespace
} // namespace binary_test_cpp
template <>
struct qz::Data::Binary::Class::BinaryInstance<binary_test_cpp::ManyWords>
    : qz::Data::Binary::Class::BinaryDefaults<binary_test_cpp::ManyWords> {
    static qz::Data::Binary::Put::Put put(const binary_test_cpp::ManyWords& m) {
        // For 12,000,000 copies stimes needs 23 doublings of the builder instead of one append per
        // word.
        return qz::Data::Binary::Put::stimes(m.n, qz::Data::Binary::Put::putWord64be(0x0102030405060708));
    }
    static qz::Data::Binary::Get::Get<binary_test_cpp::ManyWords> get() {
        return qz::Data::Binary::Get::fail<binary_test_cpp::ManyWords>("not read back");
    }
};
namespace binary_test_cpp {
namespace {

// encodeFile writes the encoding as it is produced: the chunks already written are released, so
// the peak memory of a child process that writes 96 MB stays far below that.
TEST(Whole, EncodeFileStreams) {
    if (QZ_TEST_SANITIZED) GTEST_SKIP() << "the sanitizers keep released memory aside";
    TempFile t;
    constexpr qz::Int words = 12'000'000;
    // This process's resident size now, which the child starts from.
    long pages = 0, residentPages = 0;
    {
        std::ifstream statm("/proc/self/statm");
        statm >> pages >> residentPages;
    }
    // statm counts pages but ru_maxrss is in KiB on Linux: with 4096-byte pages, 5000 pages are
    // 20000 KiB.
    const long residentKiB = residentPages * (::sysconf(_SC_PAGESIZE) / 1024);
    // Peak memory is recorded over the whole life of a process, so the write runs in a child,
    // where peaks of earlier tests do not count.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child's peak starts from what it shares with the parent.
        B::encodeFile(t.path, ManyWords{words});
        ::_exit(0);
    }
    int status = 0;
    rusage child{};
    ASSERT_EQ(::wait4(pid, &status, 0, &child), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(std::filesystem::file_size(t.path), std::uintmax_t(8 * words));
    const long grownKiB = child.ru_maxrss - residentKiB;
    // The limit is 32 MiB, about a third of the 93750 KiB written.
    EXPECT_LT(grownKiB, 32 * 1024) << "peak " << child.ru_maxrss << " KiB from " << residentKiB;
}

TEST(Whole, Files) {
    TempFile t;
    // An existing longer file is truncated.
    {
        std::ofstream o(t.path, std::ios::binary);
        o << std::string(100, 'z');
    }
    std::vector<qz::Word32> xs(20000);
    for (std::size_t j = 0; j < xs.size(); ++j) xs[j] = static_cast<qz::Word32>(j * 2654435761u);
    B::encodeFile(t.path, xs);
    EXPECT_EQ(std::filesystem::file_size(t.path), 8 + 4 * xs.size());
    EXPECT_EQ(B::decodeFile<std::vector<qz::Word32>>(t.path), xs);
    // Across many chunks, failures report the same offset as in memory.
    {
        std::ofstream o(t.path, std::ios::binary | std::ios::trunc);
        // The count promises 20000 words but only 15000 follow, so decoding stops at 8 + 60000 =
        // 60008.
        Bytes b = cat({count(20000), Bytes(4 * 15000, 1)});
        o.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    auto r = B::decodeFileOrFail<std::vector<qz::Word32>>(t.path);
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(r.left().first, 8 + 4 * 15000);
    EXPECT_EQ(r.left().second, "not enough bytes");
    // A value followed by other data.
    {
        std::ofstream o(t.path, std::ios::binary | std::ios::trunc);
        // The escape \x02 ends before the t, which is no hex digit; a text starting with a to f
        // would be drawn into it.
        o << std::string("\x01\x02tail");
    }
    EXPECT_EQ(B::decodeFile<qz::Word16>(t.path), 0x0102);
    // An empty file: the decoder's message alone.
    { std::ofstream o(t.path, std::ios::binary | std::ios::trunc); }
    auto e = B::decodeFileOrFail<qz::Word8>(t.path);
    ASSERT_TRUE(e.isLeft());
    EXPECT_EQ(e.left().first, 0);
    try {
        B::decodeFile<qz::Word8>(t.path);
        FAIL();
    } catch (const qz::ErrorCall& ex) {
        // Unlike decode, decodeFile adds no position to the message.
        EXPECT_EQ(ex.message(), "not enough bytes");
    }
    // A file that cannot be opened raises IOException, distinct from the ErrorCall of a failed
    // decode.
    EXPECT_THROW(B::decodeFile<qz::Word8>("/nonexistent/qz/file"), qz::IOException);
}

} // namespace

}  // namespace binary_test_cpp
