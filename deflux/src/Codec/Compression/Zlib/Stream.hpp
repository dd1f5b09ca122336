#pragma once
// One zlib stream driven from C++: the parameter types that describe it, the state of a run
// (the C stream record and the current input and output buffers), the buffer operations the
// engines use, and the zlib calls with their status mapping.
//
// A `State` is a handle: copies share the one C stream record, so only the newest state of a
// run is meaningful. Invariant: address(outBuffer) + outOffset + outAvailable == next_out;
// pushOutputBuffer sets it up, the two steps keep it by adding what zlib wrote, popOutputBuffer
// by moving outOffset forward. Input and output buffers are byte-string storage, so the output
// zlib writes is handed out as views and each input chunk stays alive while zlib reads it.
//
// The C stream record lives in memory that never moves, reached through a foreign pointer whose
// finaliser list starts empty; a successful initialisation attaches the matching end function,
// which runs at most once: on `finalise`, on a stream failure, or when the last state dies.
//
// Three kinds of failure are kept apart: parameter range errors (an ErrorCall; nothing happens
// to the stream), stream failures (the stream is ended, then a user-kind IOException whose text
// begins "Codec.Compression.Zlib: " is thrown), and unsuccessful statuses of the steps and the
// dictionary calls (an `Error` value; nothing is thrown).
#include "Data/ByteString.hpp"
#include "Foreign/ForeignPtr.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/Rc.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Stack.hpp"
#include "qz/Tag.hpp"
#include "qz/Enum.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>

namespace qz::Codec::Compression::Zlib::Stream {

using StrictByteString = Data::ByteString::ByteString;
using Data::ByteString::Storage;
using CUInt = Word32;
using CInt = Int32;

// ---- parameter types ----------------------------------------------------------------------

enum class Format { GZip, Zlib, Raw, GZipOrZlib };
enum class Method { Deflated };
enum class CompressionStrategy { DefaultStrategy, Filtered, HuffmanOnly, RLE, Fixed };

struct CompressionLevel {
    Int level;
    friend bool operator==(const CompressionLevel&, const CompressionLevel&) = default;
    friend auto operator<=>(const CompressionLevel&, const CompressionLevel&) = default;
};
struct WindowBits {
    Int bits;
    friend bool operator==(const WindowBits&, const WindowBits&) = default;
    friend auto operator<=>(const WindowBits&, const WindowBits&) = default;
};
struct MemoryLevel {
    Int level;
    friend bool operator==(const MemoryLevel&, const MemoryLevel&) = default;
    friend auto operator<=>(const MemoryLevel&, const MemoryLevel&) = default;
};
// A running Adler-32 value over a dictionary's bytes (constructor DictHash).
struct DictionaryHash {
    Word64 hash;
    friend bool operator==(const DictionaryHash&, const DictionaryHash&) = default;
    friend auto operator<=>(const DictionaryHash&, const DictionaryHash&) = default;
};
constexpr DictionaryHash DictHash(Word64 h) noexcept { return DictionaryHash{h}; }

inline constexpr Format gzipFormat = Format::GZip;
inline constexpr Format zlibFormat = Format::Zlib;
inline constexpr Format rawFormat = Format::Raw;
inline constexpr Format gzipOrZlibFormat = Format::GZipOrZlib;
inline constexpr Method deflateMethod = Method::Deflated;
inline constexpr CompressionLevel defaultCompression{6};
inline constexpr CompressionLevel noCompression{0};
inline constexpr CompressionLevel bestSpeed{1};
inline constexpr CompressionLevel bestCompression{9};
inline constexpr WindowBits defaultWindowBits{15};
inline constexpr MemoryLevel defaultMemoryLevel{8};
inline constexpr MemoryLevel minMemoryLevel{1};
inline constexpr MemoryLevel maxMemoryLevel{9};
inline constexpr CompressionStrategy defaultStrategy = CompressionStrategy::DefaultStrategy;
inline constexpr CompressionStrategy filteredStrategy = CompressionStrategy::Filtered;
inline constexpr CompressionStrategy huffmanOnlyStrategy = CompressionStrategy::HuffmanOnly;
inline constexpr CompressionStrategy rleStrategy = CompressionStrategy::RLE;
inline constexpr CompressionStrategy fixedStrategy = CompressionStrategy::Fixed;
inline constexpr DictionaryHash zeroDictionaryHash{0};

// Checked constructors: "CompressionLevel must be in the range 0..9",
// "WindowBits must be in the range 9..15", "MemoryLevel must be in the range 1..9".
CompressionLevel compressionLevel(Int n);
WindowBits windowBits(Int n);
MemoryLevel memoryLevel(Int n);

bool formatSupportsDictionary(Format f) noexcept;
// Continues h over the bytes of dict (zlib's adler32; only h's low 32 bits count).
DictionaryHash dictionaryHash(DictionaryHash h, const StrictByteString& dict);

// ---- conversions at the C boundary ---------------------------------------------------------

constexpr Int cuint2int(CUInt n) noexcept { return static_cast<Int>(n); }
// "int2cuint: cannot cast N" outside 0..4294967295.
CUInt int2cuint(Int n);
// "int2cint: cannot cast N" outside the signed 32-bit range.
CInt int2cint(Int n);

// ---- the state of a run --------------------------------------------------------------------

struct StreamState; // the zlib record; reached only through the C wrappers

using Foreign::ForeignPtr::ForeignPtr;

struct State {
    ForeignPtr<StreamState> stream;
    Rc<Storage> inBuffer;
    Rc<Storage> outBuffer;
    Int outOffset = 0;
    Int outAvailable = 0;
};

// A fresh record (pointers null, counts 0) with an empty finaliser list, and no buffers.
State mkState();

// Buffer operations, in direct style over the newest state. None checks its preconditions:
// the engines call them in the right order.
void pushInputBuffer(State& s, Rc<Storage> buf, Int offset, CUInt length);
bool inputBufferEmpty(const State& s);
// (inBuffer, offset of the unread input, its length); zlib's count becomes 0.
std::tuple<Rc<Storage>, Int, Int> popRemainingInputBuffer(State& s);
void pushOutputBuffer(State& s, Rc<Storage> buf, Int offset, CUInt length);
std::tuple<Rc<Storage>, Int, Int> popOutputBuffer(State& s);
inline Int outputBufferBytesAvailable(const State& s) noexcept { return s.outAvailable; }
Int outputBufferSpaceRemaining(const State& s);
bool outputBufferFull(const State& s);
// Runs the stream's finalisers now (ends the zlib stream if it was initialised).
void finalise(const State& s);
// Ends the stream, then throws userError("Codec.Compression.Zlib: " + message).
[[noreturn]] void fail(const State& s, const std::string& message);

// ---- the stream computation ----------------------------------------------------------------

// An action on the newest state of a run: it reads and changes the threaded components in place
// and returns its result; the stream reference itself never changes.
template <class A>
struct Stream {
    std::function<A(State&)> unZ;
    A operator()(State& s) const { return unZ(s); }
};

// The monad tag of Stream: actions run in sequence on one state.
//
// A loop that binds its next round, or a fold that binds each step onto the chain before it,
// runs one action inside another, as deep as the loop is long: each run checks the room left on
// the stack and goes on on a fresh one when it is low, and a chain as long is destroyed the
// same way (as IO's actions are).
struct StreamM {
    template <class A>
    using apply = Stream<A>;
    template <class A>
    static Stream<std::decay_t<A>> pure(A&& x) {
        return {[x = std::forward<A>(x)](State&) { return x; }};
    }
    template <class A, class K>
    static auto bind(Stream<A> m, K k) -> std::invoke_result_t<K&, A> {
        using R = std::invoke_result_t<K&, A>;
        return R{[m = qz::detail::deepOwned(std::move(m)), k = qz::detail::deepOwned(std::move(k))](State& s) mutable {
            return qz::Stack::deep([&] { return (*k)(m->unZ(s)).unZ(s); });
        }};
    }
    template <class F, class A>
    static auto fmap(F f, Stream<A> m) {
        using B = std::invoke_result_t<F&, A>;
        return Stream<B>{[f = std::move(f), m = qz::detail::deepOwned(std::move(m))](State& s) mutable {
            return qz::Stack::deep([&] { return f(m->unZ(s)); });
        }};
    }
    template <class A = Unit>
    static Stream<A> fail(std::string message) {
        return {[message = std::move(message)](State& s) -> A {
            ::qz::Codec::Compression::Zlib::Stream::fail(s, message);
        }};
    }
};

// The stream monad's operations by their own names: returnZ x (no effect, the result x),
// thenZ m k (m, then the action k gives for its result), thenZ_ m n (m, then n, m's result
// dropped).
template <class A>
Stream<std::decay_t<A>> returnZ(A&& x) {
    return StreamM::pure(std::forward<A>(x));
}
template <class A, class K>
auto thenZ(Stream<A> m, K k) {
    return StreamM::bind(std::move(m), std::move(k));
}
template <class A, class B>
Stream<B> thenZ_(Stream<A> m, Stream<B> n) {
    return StreamM::bind(std::move(m), [n = std::move(n)](const A&) { return n; });
}

// runStream m s: m's result and the state after it (sharing s's stream).
template <class A>
std::pair<A, State> runStream(const Stream<A>& m, State s) {
    A a = m.unZ(s);
    return {std::move(a), std::move(s)};
}
template <class A>
Stream<A> unsafeLiftIO(IO<A> io) {
    return {[io = std::move(io)](State&) { return io(); }};
}

// The buffer operations as Stream actions.
Stream<Unit> pushInputBuffer(Rc<Storage> buf, Int offset, CUInt length);
Stream<bool> inputBufferEmpty();
Stream<std::tuple<Rc<Storage>, Int, Int>> popRemainingInputBuffer();
Stream<Unit> pushOutputBuffer(Rc<Storage> buf, Int offset, CUInt length);
Stream<std::tuple<Rc<Storage>, Int, Int>> popOutputBuffer();
Stream<Int> outputBufferBytesAvailable();
Stream<Int> outputBufferSpaceRemaining();
Stream<bool> outputBufferFull();
Stream<Unit> finalise();

// ---- zlib operations -----------------------------------------------------------------------

enum class Flush { NoFlush = 0, SyncFlush = 2, FullFlush = 3, Finish = 4, Block = 5 };

namespace ErrorCodes {
struct NeedDict {
    DictionaryHash hash;
};
struct FileError {};
struct StreamError {};
struct DataError {};
struct MemoryError {};
struct BufferError {};
struct VersionError {};
struct Unexpected {};
} // namespace ErrorCodes
using ErrorCode = std::variant<ErrorCodes::NeedDict, ErrorCodes::FileError, ErrorCodes::StreamError,
                               ErrorCodes::DataError, ErrorCodes::MemoryError, ErrorCodes::BufferError,
                               ErrorCodes::VersionError, ErrorCodes::Unexpected>;

namespace Statuses {
struct Ok {};
struct StreamEnd {};
struct Error {
    ErrorCode code;
    String message;
};
} // namespace Statuses
using Status = std::variant<Statuses::Ok, Statuses::StreamEnd, Statuses::Error>;

// The Status of a zlib return code; an error's message is zlib's text when the record's msg is
// set, else the fixed text of the code.
Status statusFromCode(const State& s, CInt code);
// "WindowBits must be in the range 9..15" outside 9..15; else w+16, w, -w or w+32.
CInt fromWindowBits(Format f, WindowBits w);
// Fails the stream for the gzip formats when `version` begins "1.1."; checkFormatSupported asks
// the zlib library in use.
void checkFormatSupportedFor(const State& s, const char* version, Format f);
void checkFormatSupported(const State& s, Format f);

void deflateInit(State& s, Format f, CompressionLevel level, Method m, WindowBits w, MemoryLevel mem,
                 CompressionStrategy strategy);
void inflateInit(State& s, Format f, WindowBits w);
void inflateReset(State& s);
Status deflateSetDictionary(State& s, const StrictByteString& dict);
Status inflateSetDictionary(State& s, const StrictByteString& dict);
Status deflate(State& s, Flush flush);
Status inflate(State& s, Flush flush);
// Codes 0 and 1 pass; any other ends the stream and fails with its message.
void failIfError(const State& s, CInt code);

// The zlib record's address, for tests that look at what zlib was given.
void* streamRecord(const State& s) noexcept;

// The zlib operations as actions of the Stream monad, each the direct form above run on the
// state the action is run with.
Stream<Unit> checkFormatSupported(Format f);
Stream<Unit> deflateInit(Format f, CompressionLevel level, Method m, WindowBits w, MemoryLevel mem, CompressionStrategy strategy);
Stream<Unit> inflateInit(Format f, WindowBits w);
Stream<Unit> inflateReset();
Stream<Status> deflateSetDictionary(StrictByteString dict);
Stream<Status> inflateSetDictionary(StrictByteString dict);
Stream<Status> deflate(Flush flush);
Stream<Status> inflate(Flush flush);
Stream<Unit> failIfError(CInt code);

} // namespace qz::Codec::Compression::Zlib::Stream

// ---- instances ---------------------------------------------------------------------------------

namespace qz {
namespace CodecZlibStream = Codec::Compression::Zlib::Stream;

// Stream actions take part in the class tables through their tag.
template <class A>
struct TagOfTrait<CodecZlibStream::Stream<A>> {
    using type = CodecZlibStream::StreamM;
};

template <>
struct ShowInstance<CodecZlibStream::Format> : ShowDefaults<CodecZlibStream::Format> {
    static void showsPrec(Int d, CodecZlibStream::Format x, String& out);
};
template <>
struct ShowInstance<CodecZlibStream::Method> : ShowDefaults<CodecZlibStream::Method> {
    static void showsPrec(Int d, CodecZlibStream::Method x, String& out);
};
template <>
struct ShowInstance<CodecZlibStream::CompressionStrategy> : ShowDefaults<CodecZlibStream::CompressionStrategy> {
    static void showsPrec(Int d, CodecZlibStream::CompressionStrategy x, String& out);
};
template <>
struct ShowInstance<CodecZlibStream::CompressionLevel> : ShowDefaults<CodecZlibStream::CompressionLevel> {
    static void showsPrec(Int d, CodecZlibStream::CompressionLevel x, String& out);
};
template <>
struct ShowInstance<CodecZlibStream::WindowBits> : ShowDefaults<CodecZlibStream::WindowBits> {
    static void showsPrec(Int d, CodecZlibStream::WindowBits x, String& out);
};
template <>
struct ShowInstance<CodecZlibStream::MemoryLevel> : ShowDefaults<CodecZlibStream::MemoryLevel> {
    static void showsPrec(Int d, CodecZlibStream::MemoryLevel x, String& out);
};
template <>
struct ShowInstance<CodecZlibStream::DictionaryHash> : ShowDefaults<CodecZlibStream::DictionaryHash> {
    static void showsPrec(Int d, CodecZlibStream::DictionaryHash x, String& out);
};
template <>
struct ReadInstance<CodecZlibStream::DictionaryHash> : ReadDefaults<CodecZlibStream::DictionaryHash> {
    static ReadS<CodecZlibStream::DictionaryHash> readsPrec(Int d, std::u32string_view s);
};

template <>
struct EnumInstance<CodecZlibStream::Format> : ConstructorEnum<CodecZlibStream::Format> {
    static constexpr std::string_view typeName = "Format";
    static constexpr Int size = 4;
};
template <>
struct EnumInstance<CodecZlibStream::Method> : ConstructorEnum<CodecZlibStream::Method> {
    static constexpr std::string_view typeName = "Method";
    static constexpr Int size = 1;
};
template <>
struct EnumInstance<CodecZlibStream::CompressionStrategy> : ConstructorEnum<CodecZlibStream::CompressionStrategy> {
    static constexpr std::string_view typeName = "CompressionStrategy";
    static constexpr Int size = 5;
};
template <>
struct BoundedInstance<CodecZlibStream::Format> {
    static CodecZlibStream::Format minBound() { return CodecZlibStream::Format::GZip; }
    static CodecZlibStream::Format maxBound() { return CodecZlibStream::Format::GZipOrZlib; }
};
template <>
struct BoundedInstance<CodecZlibStream::Method> {
    static CodecZlibStream::Method minBound() { return CodecZlibStream::Method::Deflated; }
    static CodecZlibStream::Method maxBound() { return CodecZlibStream::Method::Deflated; }
};
template <>
struct BoundedInstance<CodecZlibStream::CompressionStrategy> {
    static CodecZlibStream::CompressionStrategy minBound() { return CodecZlibStream::CompressionStrategy::DefaultStrategy; }
    static CodecZlibStream::CompressionStrategy maxBound() { return CodecZlibStream::CompressionStrategy::Fixed; }
};
} // namespace qz

#include "Codec/Compression/Zlib/StreamGeneric.hpp"
