// Unboxed arrays in input/output, and block transfer between handles and byte arrays.
#include "Data/Array/IO.hpp"
#include "qz/SomeExceptionValue.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace io_test_cpp {

using namespace qz;
using namespace qz::Data::Array::Base;
using namespace qz::Data::Array::IO;
using namespace qz::Data::Array::IO::Internals;
namespace SIO = qz::System::IO;

namespace {

using Bytes8 = IOUArray<Int, Word8>;

// Owns one file under a unique name for the length of a test: the constructor creates it and the
// destructor removes it.
struct TempFile {
    std::string path;
    TempFile() {
        // mkstemp overwrites the trailing X characters in place, so the name must be a writable
        // array, and path may be set only after the call.
        char name[] = "/tmp/qz-array-io-XXXXXX";
        int fd = mkstemp(name);
        // Only the path is needed, so the descriptor is closed at once; the tests open their own
        // handles.
        if (fd >= 0) ::close(fd);
        path = name;
    }
    ~TempFile() { std::remove(path.c_str()); }
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the caller opens the file.
    void write(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
    std::string contents() const {
        std::ifstream in(path, std::ios::binary);
        // Stream buffer iterators take the bytes as they are, whitespace and zeros included;
        // formatted input would skip whitespace.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

struct IOFailure {
    IOErrorType type;
    std::string location, description, what;
};
template <class F>
IOFailure ioFailure(F&& f) {
    // Only IOException is turned into a value. Another exception type passes through and fails the
    // test by itself.
    try {
        f();
    } catch (const IOException& e) {
        return {e.type(), e.location(), e.description(), e.what()};
    }
    return {IOErrorType::OtherError, "<none>", "<none>", "<none>"};
}

} // namespace

TEST(IOUArray, SameMethodsAsTheStateThreadArray) {
    auto a = newArray<IOUArray<Int, Int32>>({1, 4}, 9);
    EXPECT_EQ(getElems(a), (std::vector<Int32>{9, 9, 9, 9}));
    writeArray(a, 2, Int32{-1});
    EXPECT_EQ(readArray(a, 2), -1);
    EXPECT_EQ(getBounds(a), (Bounds<Int>{1, 4}));
    // newArray_ never shows what the memory held before.
    for (int round = 0; round < 4; ++round) {
        auto z = newArray_<IOUArray<Int, Word64>>({0, 511});
        for (Word64 w : getElems(z)) ASSERT_EQ(w, 0u);
        // Fills the block with one bits just before z goes away, so that a later round given the
        // same memory would see them if newArray_ did not clear it.
        for (Int k = 0; k < 512; ++k) writeArray(z, k, ~Word64{0});
    }
    // Even the unsafe form starts Bool arrays at False; 201 elements make the check cross several
    // 64-bit words.
    auto zb = unsafeNewArray_<IOUArray<Int, bool>>({0, 200});
    for (bool b : getElems(zb)) ASSERT_FALSE(b);
    EXPECT_EQ(getNumElements(newArray<IOUArray<Int, double>>({1, 0}, 1.0)), 0);
    // The range holds 2^60 elements of 8 bytes, 2^63 bytes in all, one more than Int can hold, so
    // the size check must throw.
    EXPECT_THROW((newArray<IOUArray<Int, double>>({0, 1152921504606846975}, 1.0)), ErrorCall);
}

TEST(IOUArray, EqualityCastAndConversions) {
    auto a = newArray<IOUArray<Int, Word8>>({0, 7}, 1);
    auto b = newArray<IOUArray<Int, Word8>>({0, 7}, 1);
    EXPECT_TRUE(a == a);
    // Equal bounds and contents are not enough: mutable arrays are equal only when they share
    // storage.
    EXPECT_FALSE(a == b);
    // The cast keeps the bounds (0,7) and the count 8, although eight bytes hold just two Word32
    // elements. Index 1 covers bytes 4 to 7, all 1, which gives the same value in either byte
    // order; index 2 lies within the bounds but past the storage, so reading it throws.
    auto w = castIOUArray<Word32>(a);
    EXPECT_EQ(getBounds(w), (Bounds<Int>{0, 7}));
    EXPECT_EQ(getNumElements(w), 8);
    EXPECT_EQ(readArray(w, 1), 0x01010101u);
    EXPECT_THROW(readArray(w, 2), ErrorCall);
    EXPECT_TRUE(castIOUArray<Word8>(w) == a);

    auto frozen = listArray<UArray<Int, Int>>({0, 1}, {5, 6});
    // Nothing is copied, so both results share the frozen array's storage. That is why they are
    // equal, and why writing 50 through shared1 changes frozen[0].
    auto shared1 = unsafeThawIOUArray(frozen);
    auto shared2 = unsafeThawIOUArray(frozen);
    EXPECT_TRUE(shared1 == shared2);
    writeArray(shared1, 0, Int{50});
    EXPECT_EQ(frozen[0], 50);
    // This thaw copies: writing 60 at index 1 leaves frozen[1] at 6, while element 0 carries the
    // 50 written earlier.
    auto copy = thawIOUArray(frozen);
    writeArray(copy, 1, Int{60});
    EXPECT_EQ(frozen[1], 6);
    EXPECT_EQ(unsafeFreezeIOUArray(copy)[1], 60);
    EXPECT_EQ(freezeIOUArray(copy)[1], 60);
    EXPECT_EQ(thawIOUArray(listArray<UArray<Int, Int>>({1, 0}, std::vector<Int>{})).stuArray().byteSize(), 0);
    // The generic forms work too.
    EXPECT_EQ(elems(freeze<UArray<Int, Int>>(copy)), (std::vector<Int>{50, 60}));
}

TEST(IOUArray, ConcurrentBooleanWritesToOneWordAreNotLost) {
    // The 64 flags fit in one 64-bit word and each thread owns eight of them. A write that loaded,
    // changed and stored the word without atomicity would drop bits set meanwhile by other
    // threads.
    auto a = newArray_<IOUArray<Int, bool>>({0, 63});
    std::vector<std::thread> threads;
    for (Int t = 0; t < 8; ++t) {
        // Capturing the array by value still reaches the same storage, while t must be copied
        // because the loop goes on changing it.
        threads.emplace_back([a, t] {
            for (int round = 0; round < 2000; ++round) {
                bool v = round % 2 == 1; // the last round writes True
                for (Int k = t * 8; k < t * 8 + 8; ++k) writeArray(a, k, v);
            }
        });
    }
    // All threads must be joined before the reads below, or they could see flags from an earlier
    // round.
    for (auto& th : threads) th.join();
    for (Int k = 0; k < 64; ++k) EXPECT_TRUE(readArray(a, k)) << k;
}

TEST(HandleTransfer, PutThenGetThroughAFile) {
    TempFile f;
    // The bounds start at 10 to show that a transfer counts elements from the array's start and
    // does not use its indices as offsets.
    auto out = newListArray<IOUArray<Int, Word8>>({10, 19}, {0, 1, 2, 0xFE, 0xFF, 5, 6, 7, 8, 9});
    SIO::withBinaryFile(f.path, SIO::IOMode::WriteMode, [&](const SIO::Handle& h) {
        // Each put starts again at the first element, so the file gets the first five bytes, then
        // none, then all ten: 15 in total.
        hPutArray(h, out, 5);
        hPutArray(h, out, 0);
        hPutArray(h, out, 10);
        SIO::hFlush(h);
    });
    // The length is passed because the text starts with a zero byte, which would otherwise end it
    // at once.
    EXPECT_EQ(f.contents(), std::string("\x00\x01\x02\xFE\xFF\x00\x01\x02\xFE\xFF\x05\x06\x07\x08\x09", 15));

    auto in = newArray<Bytes8>({0, 9}, 0xAA);
    SIO::Handle h = SIO::openBinaryFile(f.path, SIO::IOMode::ReadMode);
    EXPECT_EQ(hGetArray(h, in, 3), 3);
    EXPECT_EQ(getElems(in), (std::vector<Word8>{0, 1, 2, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
    // Fewer bytes left than asked for: what is left, from offset 0; the rest unchanged.
    EXPECT_EQ(hGetArray(h, in, 10), 10);
    // Of the 15 bytes 3 and then 10 are gone, so 2 remain. They replace the first two elements,
    // and the other eight keep what the previous read left.
    EXPECT_EQ(hGetArray(h, in, 10), 2);
    EXPECT_EQ(getElems(in), (std::vector<Word8>{8, 9, 0, 1, 2, 0xFE, 0xFF, 5, 6, 7}));
    // At the end of the file the count is 0, with no exception and no change to the array.
    EXPECT_EQ(hGetArray(h, in, 10), 0);
    EXPECT_EQ(readArray(in, 0), 8);
    SIO::hClose(h);
    // Count 0 does not look at the handle, even a closed one.
    EXPECT_EQ(hGetArray(h, in, 0), 0);
    hPutArray(h, in, 0);
    // A count of 1 does reach the closed handle, and the failure then names the inner hGetBuf as
    // its location, not hGetArray.
    IOFailure closed = ioFailure([&] { hGetArray(h, in, 1); });
    EXPECT_EQ(closed.type, IOErrorType::IllegalOperation);
    EXPECT_EQ(closed.location, "hGetBuf");
    EXPECT_EQ(closed.what, f.path + ": hGetBuf: illegal operation (handle is closed)");
}

TEST(HandleTransfer, IllegalSizes) {
    TempFile f;
    f.write("abc");
    auto a = newArray<Bytes8>({1, 5}, 0);
    SIO::Handle h = SIO::openBinaryFile(f.path, SIO::IOMode::ReadWriteMode);
    struct Case {
        Int count;
        const char* description;
    };
    // The array has five elements, so 6 is the smallest count that is too large. A negative count
    // appears in parentheses in the message, a positive one does not.
    for (Case c : {Case{6, "illegal buffer size 6"}, Case{-1, "illegal buffer size (-1)"}}) {
        IOFailure g = ioFailure([&] { hGetArray(h, a, c.count); });
        EXPECT_EQ(g.type, IOErrorType::InvalidArgument);
        EXPECT_EQ(g.location, "hGetArray");
        EXPECT_EQ(g.description, c.description);
        EXPECT_EQ(g.what, "{handle: " + f.path + "}: hGetArray: invalid argument (" + c.description + ")");
        // The stack recorded with it: ioException's one frame, frozen.
        const qz::CallStack& cs = qz::lastThrowCallStack();
        ASSERT_EQ(cs.getCallStack().size(), 1u);
        EXPECT_EQ(cs.getCallStack()[0].first, "ioException");
        EXPECT_EQ(cs.getCallStack()[0].second.srcLocModule, "Data.Array.IO");
        EXPECT_EQ(cs.getCallStack()[0].second.srcLocPackage, "array");
        EXPECT_TRUE(cs.isFrozen());
        IOFailure p = ioFailure([&] { hPutArray(h, a, c.count); });
        EXPECT_EQ(p.location, "hPutArray");
        EXPECT_EQ(p.description, c.description);
    }
    // Nothing moved: the handle still reads from the start, the array is untouched.
    EXPECT_EQ(hGetArray(h, a, 5), 3);
    // Five bytes were asked for and the file has three, so the last two elements keep their
    // initial 0.
    EXPECT_EQ(getElems(a), (std::vector<Word8>{'a', 'b', 'c', 0, 0}));
    SIO::hClose(h);
}

}  // namespace io_test_cpp
