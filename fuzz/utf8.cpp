// The UTF-8 validators against a scalar reference written from the encoding's table of
// well-formed byte sequences: the dispatching check, the portable code, each vector kernel the
// processor has, the valid-prefix length, and the text library's checks over byte strings and
// byte-array slices; each at every alignment of the input within 64 bytes, in a buffer that
// ends where the input ends so that reading past it is caught, behind bytes that would change
// the answer if they were read. The copying forms must copy exactly the valid prefix into a
// destination no longer than the input.
#include "common.hpp"

#include "Data/ByteString.hpp"
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal/Validate.hpp"
#include "qz_bytes_utf8.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace utf8_cpp {

namespace A = qz::Data::Text::Array;
namespace V = qz::Data::Text::Internal::Validate;
using qz::Int;
using qz::Word8;

// The length of the longest prefix of whole, well-formed characters.
std::size_t referencePrefix(const Word8* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const int len = qz_fuzz::utf8SequenceAt(p, n, i);
        if (len <= 0) return i;
        i += static_cast<std::size_t>(len);
    }
    return n;
}

// Which vector kernels the processor runs, asked once: the question costs a CPUID (a trap to
// the hypervisor on a virtual machine), and asking it for each kernel at each alignment was
// most of a run's time.
bool canRun(int kernel) {
    static const bool runs[] = {true, qz_bytes_utf8_can_run(1) != 0, qz_bytes_utf8_can_run(2) != 0,
                                qz_bytes_utf8_can_run(3) != 0};
    return runs[kernel];
}

// The message is made only for a fault: a passing check costs no string.
void requireAt(bool ok, const char* name, std::size_t align, const char* what = "") {
    if (!ok) qz_fuzz::fault(std::string(name) + what + " (alignment " + std::to_string(align) + ")");
}

// The portable walk aligns nothing (its loads are unaligned copies), so its answers cannot
// depend on where the input lies: it runs at the first alignment only, as it was most of the
// time of a run on long inputs.
void checkAt(const Word8* p, std::size_t n, std::size_t align, std::size_t prefix) {
    const bool valid = prefix == n;
    requireAt((qz_bytes_is_valid_utf8(p, n) != 0) == valid, "qz_bytes_is_valid_utf8", align);
    if (align == 0)
        requireAt((qz_bytes_is_valid_utf8_portable(p, n) != 0) == valid, "qz_bytes_is_valid_utf8_portable", align);
    if (canRun(1)) requireAt((qz_bytes_is_valid_utf8_ssse3(p, n) != 0) == valid, "qz_bytes_is_valid_utf8_ssse3", align);
    if (canRun(2)) requireAt((qz_bytes_is_valid_utf8_avx2(p, n) != 0) == valid, "qz_bytes_is_valid_utf8_avx2", align);
    if (canRun(3)) requireAt((qz_bytes_is_valid_utf8_avx512(p, n) != 0) == valid, "qz_bytes_is_valid_utf8_avx512", align);
    requireAt(qz_bytes_utf8_valid_prefix(p, n) == prefix, "qz_bytes_utf8_valid_prefix", align);
    if (align == 0)
        requireAt(qz_bytes_utf8_valid_prefix_portable(p, n) == prefix, "qz_bytes_utf8_valid_prefix_portable", align);
    if (canRun(1)) requireAt(qz_bytes_utf8_valid_prefix_ssse3(p, n) == prefix, "qz_bytes_utf8_valid_prefix_ssse3", align);
    if (canRun(2)) requireAt(qz_bytes_utf8_valid_prefix_avx2(p, n) == prefix, "qz_bytes_utf8_valid_prefix_avx2", align);
    if (canRun(3)) requireAt(qz_bytes_utf8_valid_prefix_avx512(p, n) == prefix, "qz_bytes_utf8_valid_prefix_avx512", align);
}

using CopyKernel = std::size_t (*)(Word8*, const Word8*, std::size_t);

// The copying forms: the same prefix, its bytes in a destination of exactly n bytes (so a
// write past it is caught), whatever alignment the destination has.
void checkCopyAt(const Word8* p, std::size_t n, std::size_t align, std::size_t prefix) {
    struct Kernel {
        int needs; // 0: always runs; -1: the portable walk, at the first alignment only
        CopyKernel fn;
        const char* name;
    };
    static const Kernel kernels[] = {
        {0, qz_bytes_utf8_copy_valid_prefix, "qz_bytes_utf8_copy_valid_prefix"},
        {-1, qz_bytes_utf8_copy_valid_prefix_portable, "qz_bytes_utf8_copy_valid_prefix_portable"},
        {1, qz_bytes_utf8_copy_valid_prefix_ssse3, "qz_bytes_utf8_copy_valid_prefix_ssse3"},
        {2, qz_bytes_utf8_copy_valid_prefix_avx2, "qz_bytes_utf8_copy_valid_prefix_avx2"},
        {3, qz_bytes_utf8_copy_valid_prefix_avx512, "qz_bytes_utf8_copy_valid_prefix_avx512"},
    };
    const std::size_t lead = align % 7; // the destination's own misalignment
    std::unique_ptr<Word8[]> dst(new Word8[lead + n]);
    for (const Kernel& k : kernels) {
        if (k.needs < 0 ? align != 0 : !canRun(k.needs)) continue;
        if (n) std::memset(dst.get(), 0xAA, lead + n);
        const std::size_t got = k.fn(dst.get() + lead, p, n);
        requireAt(got == prefix, k.name, align);
        requireAt(prefix == 0 || std::memcmp(dst.get() + lead, p, prefix) == 0, k.name, align, ": copied bytes");
    }
}

// The vector kernels repeat their work every 64 to 256 bytes (blocks, rounds, the SSSE3 check
// of errors every 256), so four of their longest periods show every path; past that an input
// only costs more, at 64 alignments.
constexpr std::size_t longest = 1024;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    size = std::min(size, longest);
    const std::size_t prefix = referencePrefix(data, size);
    for (std::size_t align = 0; align < 64; ++align) {
        // Bytes before the input that would change the answer if they were looked at (0xFF is
        // never valid); none after it, where the sanitizer catches any read.
        const std::size_t before = 3 + align;
        std::unique_ptr<Word8[]> buf(new Word8[before + size]);
        std::memset(buf.get(), 0xFF, before);
        if (size) std::memcpy(buf.get() + before, data, size);
        checkAt(buf.get() + before, size, align, prefix);
        checkCopyAt(buf.get() + before, size, align, prefix);
    }
    const bool valid = prefix == size;
    const std::vector<Word8> v(data, data + size);
    qz::Data::ByteString::ByteString bs(v);
    qz_fuzz::require(qz::Data::ByteString::isValidUtf8(bs) == valid, "ByteString isValidUtf8");
    qz_fuzz::require(V::isValidUtf8ByteString(bs) == valid, "isValidUtf8ByteString");
    // Slices of a byte array that holds the input after a few bytes of its own.
    for (bool pinned : {false, true}) {
        for (std::size_t off : {0, 1, 5, 16, 31}) {
            A::MutableByteArray m = pinned ? A::newPinned(static_cast<Int>(off + size)) : A::new_(static_cast<Int>(off + size));
            std::memset(m.data(), 0xFF, off);
            if (size) std::memcpy(m.data() + off, data, size);
            const A::ByteArray a = A::unsafeFreeze(std::move(m));
            const Int o = static_cast<Int>(off), n = static_cast<Int>(size);
            qz_fuzz::require(V::isValidUtf8ByteArray(a, o, n) == valid, "isValidUtf8ByteArray");
            qz_fuzz::require(V::isValidUtf8ByteArrayPinned(a, o, n) == valid, "isValidUtf8ByteArrayPinned");
            qz_fuzz::require(V::isValidUtf8ByteArrayUnpinned(a, o, n) == valid, "isValidUtf8ByteArrayUnpinned");
            qz_fuzz::require(V::isValidUtf8ByteArray(a, o, static_cast<Int>(prefix)), "a valid prefix refused");
        }
    }
    return 0;
}

} // namespace utf8_cpp
