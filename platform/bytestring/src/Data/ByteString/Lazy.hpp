#pragma once
// Lazy byte strings: `Empty`, or `Chunk` of a non-empty strict byte string and a rest that is
// computed on first demand (and then shared). Long chunk lists are compared, measured and
// destroyed iteratively.
#include "Data/ByteString.hpp"
#include "qz/List.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::ByteString::Lazy {

using StrictByteString = qz::Data::ByteString::ByteString;

// 32 KiB and 4 KiB less the allocator's overhead of two machine words.
inline constexpr Int chunkOverhead = 16;
inline constexpr Int defaultChunkSize = 32 * 1024 - chunkOverhead; // 32752
inline constexpr Int smallChunkSize = 4 * 1024 - chunkOverhead;    // 4080

class ByteString {
public:
    ByteString() = default; // Empty

    // Chunk c rest; an empty c is dropped (chunks are never empty), giving rest itself.
    static ByteString Chunk(StrictByteString c, ByteString rest);
    // Chunk c <rest computed on demand>.
    template <class F>
        requires std::is_invocable_r_v<ByteString, F&>
    static ByteString Chunk(StrictByteString c, F&& rest) {
        return Chunk(std::move(c), defer(std::forward<F>(rest)));
    }
    // A lazy byte string that is computed (by f, returning a lazy ByteString) on first demand.
    template <class F>
    static ByteString defer(F f) {
        return ByteString(List<StrictByteString>::defer([f = std::move(f)]() mutable { return f().l_; }));
    }

    // Pattern matching; each forces this value's first cell.
    bool isEmpty() const { return l_.null(); }
    // The first chunk and the rest; `Empty` has neither (error).
    const StrictByteString& chunk() const;
    ByteString rest() const;
    std::optional<std::pair<StrictByteString, ByteString>> unconsChunk() const;

    // The chunks in order, as the runtime's lazy list.
    const List<StrictByteString>& chunkList() const noexcept { return l_; }

    friend bool operator==(const ByteString& a, const ByteString& b);
    friend std::strong_ordering operator<=>(const ByteString& a, const ByteString& b);

private:
    explicit ByteString(List<StrictByteString> l) : l_(std::move(l)) {}
    friend ByteString fromChunks(List<StrictByteString> cs);
    List<StrictByteString> l_;
};

inline ByteString empty() { return ByteString(); }
ByteString singleton(Word8 w);
ByteString pack(const std::vector<Word8>& bytes);
std::vector<Word8> unpack(const ByteString& lbs);

// The given chunks in order, empty ones dropped.
ByteString fromChunks(const std::vector<StrictByteString>& cs);
// Lazily over a lazy list of chunks: only as many are consulted as are demanded.
ByteString fromChunks(List<StrictByteString> cs);
std::vector<StrictByteString> toChunks(const ByteString& lbs);
ByteString fromStrict(const StrictByteString& bs);
// All bytes in one strict byte string (the single chunk itself when there is only one).
StrictByteString toStrict(const ByteString& lbs);

// Chunks produced on demand by gen(): each call gives the next chunk, or nothing at the end.
// gen is called at most once per chunk, in order, and never after it has given nothing.
ByteString fromGenerator(std::function<std::optional<StrictByteString>()> gen);

Int length(const ByteString& lbs);
bool null(const ByteString& lbs);

// a followed by b; a's chunk list is rebuilt lazily, b is shared.
ByteString append(const ByteString& a, const ByteString& b);
inline ByteString operator+(const ByteString& a, const ByteString& b) { return append(a, b); }
ByteString concat(const std::vector<ByteString>& parts);
ByteString cons(Word8 w, const ByteString& lbs);

// Lazy slicing by byte counts (negative counts act as 0); chunks are shared, only the one
// chunk that straddles the cut is sliced (without copying).
ByteString take(Int n, const ByteString& lbs);
ByteString drop(Int n, const ByteString& lbs);
std::pair<ByteString, ByteString> splitAt(Int n, const ByteString& lbs);

// lbs ! i with "Data.ByteString.Lazy.index: negative index: -1" and
// "Data.ByteString.Lazy.index: index too large: 5"; head on Empty gives
// "Data.ByteString.Lazy.head: empty ByteString".
Word8 index(const ByteString& lbs, Int i);
Word8 head(const ByteString& lbs);

// foldrChunks / foldlChunks over the chunk list; foldlChunks is strict and iterative.
template <class A, class F>
A foldlChunks(F&& f, A z, const ByteString& lbs) {
    for (const StrictByteString& c : lbs.chunkList()) z = f(std::move(z), c);
    return z;
}
// Calls f on every chunk in order.
template <class F>
void forChunks(const ByteString& lbs, F&& f) {
    for (const StrictByteString& c : lbs.chunkList()) f(c);
}

Ordering compare(const ByteString& a, const ByteString& b);
// The rendered form: the same string literal as the strict byte string of the same bytes.
std::string show(const ByteString& lbs);

// The handle's contents, read chunk by chunk as the result is consumed; the handle is closed
// when its end is reached. A read failure is raised where the chunk is demanded.
ByteString hGetContents(const System::IO::Handle& h);
// Writes every chunk through the handle's buffer.
void hPut(const System::IO::Handle& h, const ByteString& lbs);
// The file opened in binary mode and read chunk by chunk as the result is consumed.
ByteString readFile(const std::string& path);

} // namespace qz::Data::ByteString::Lazy

namespace qz {
template <>
struct ShowInstance<Data::ByteString::Lazy::ByteString> : ShowDefaults<Data::ByteString::Lazy::ByteString> {
    static void showsPrec(Int d, const Data::ByteString::Lazy::ByteString& x, String& out);
};
} // namespace qz

// Named where its constructors, Empty and Chunk, are defined.
QZ_TYPEABLE(qz::Data::ByteString::Lazy::ByteString, "bytestring", "Data.ByteString.Lazy.Internal", "ByteString")
