/*
 * Turns the incremental streams into whole-value compression and decompression of lazy byte
 * strings, and supplies the default parameters, error messages and text renderings. compress and
 * decompress defer everything: on first demand they start an on-demand stream and fold it over the
 * input, each output chunk becoming one cell whose tail is again deferred. Input pieces are cut to
 * a length that fits zlib's 32-bit counters.
 */
#include "Codec/Compression/Zlib/Internal.hpp"

#include "qz/CallStack.hpp"
#include "qz/Show.hpp"
#include "qz/SomeExceptionValue.hpp"
#include "qz/Utf8.hpp"

#include <source_location>

namespace qz::Codec::Compression::Zlib::Internal {

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. Initialisation of a local static is also thread-safe.
const CompressParams& defaultCompressParams() {
    static const CompressParams p{Stream::defaultCompression, Method::Deflated, Stream::defaultWindowBits,
                                  Stream::defaultMemoryLevel, CompressionStrategy::DefaultStrategy, 16368,
                                  std::nullopt};
    return p;
}
const DecompressParams& defaultDecompressParams() {
    static const DecompressParams p{Stream::defaultWindowBits, 32752, std::nullopt, true};
    return p;
}

std::string decompressErrorMessage(const DecompressError::Alternative& e) {
    using namespace DecompressErrors;
    // The cases follow the order of the variant's alternatives, and default is DataFormatError,
    // the only one with text of its own.
    switch (e.index()) {
    case 0: return "Codec.Compression.Zlib: premature end of compressed data stream";
    case 1: return "Codec.Compression.Zlib: compressed data stream requires custom dictionary";
    case 2: return "Codec.Compression.Zlib: given dictionary does not match the expected one";
    default:
        return "Codec.Compression.Zlib: compressed data stream format error (" +
               toUtf8(std::get<DataFormatError>(e).message) + ")";
    }
}

// The base class is initialised before alt_, so the message is made while a is still whole, and
// only then is a moved.
DecompressError::DecompressError(Alternative a, int) : SomeException(decompressErrorMessage(a)), alt_(std::move(a)) {}

// ---- folds and drivers -------------------------------------------------------------------------

namespace detail {

// Returns the next piece, or an empty one once the input is used up. A chunk of 5368709120 bytes
// comes out as a view of 4294967295 bytes, then one of 1073741825.
StrictByteString LimitedChunks::next() {
    constexpr std::size_t limit = 0xFFFFFFFFu;
    if (cur_.empty()) {
        if (rest_.isEmpty()) return StrictByteString();
        cur_ = rest_.chunk();
        rest_ = rest_.rest();
    }
    // The exchange leaves cur_ empty, which makes the next call fetch a new chunk.
    if (cur_.size() <= limit) return std::exchange(cur_, StrictByteString());
    StrictByteString piece = cur_.unsafeSlice(0, limit);
    cur_ = cur_.unsafeSlice(limit, cur_.size() - limit);
    return piece;
}

// Puts the part of the current chunk not yet handed out in front of the chunks not yet fetched, so
// no input is lost.
LazyByteString LimitedChunks::remaining() const { return LazyByteString::Chunk(cur_, rest_); }

} // namespace detail

namespace {
List<StrictByteString> limitedFrom(detail::LimitedChunks in) {
    // Each cell owns a copy of the reader. next() advances that copy before it is passed on, so
    // the following cell starts after this piece.
    return List<StrictByteString>::defer([in]() mutable {
        StrictByteString c = in.next();
        if (c.empty()) return List<StrictByteString>();
        return List<StrictByteString>::cons(std::move(c), limitedFrom(in));
    });
}

LazyByteString chunkCell(const StrictByteString& o, Lazy<LazyByteString> rest) {
    // Dereferencing rest runs the next engine step. The wrapper delays that until the tail is
    // read; doing it here would pull the whole output at once.
    return LazyByteString::Chunk(o, LazyByteString::defer([rest = std::move(rest)] { return *rest; }));
}

// The runtime's throw, which records its call site: "throw" in this module.
CallStack throwSite(std::source_location where = std::source_location::current()) {
    // The default argument is evaluated at the call, so line and column are those of the throwing
    // expression, not of this helper.
    const int line = static_cast<int>(where.line()), col = static_cast<int>(where.column());
    return CallStack().push("throw", SrcLoc{"deflux", "Codec.Compression.Zlib.Internal", "Codec/Compression/Zlib/Internal",
                                            line, col, line, col});
}
} // namespace

List<StrictByteString> toLimitedChunks(const LazyByteString& input) { return limitedFrom(detail::LimitedChunks(input)); }

// Instantiates the folds for the result type that the drivers below use.
template LazyByteString foldCompressStreamWithInput<LazyByteString>(
    std::function<LazyByteString(const StrictByteString&, Lazy<LazyByteString>)>, LazyByteString,
    const CompressStream<OnDemandM>&, const LazyByteString&);
template LazyByteString foldDecompressStreamWithInput<LazyByteString>(
    std::function<LazyByteString(const StrictByteString&, Lazy<LazyByteString>)>,
    std::function<LazyByteString(const LazyByteString&)>, std::function<LazyByteString(const DecompressError&)>,
    const DecompressStream<OnDemandM>&, const LazyByteString&);

LazyByteString compress(Format format, const CompressParams& params, const LazyByteString& input) {
    // Captures copies, because the deferred run may start after the caller's arguments are gone.
    return LazyByteString::defer([format, params, input] {
        return foldCompressStreamWithInput<LazyByteString>(&chunkCell, LazyByteString(), compressST(format, params),
                                                           input);
    });
}

LazyByteString decompress(Format format, const DecompressParams& params, const LazyByteString& input) {
    return LazyByteString::defer([format, params, input] {
        // The end handler discards whatever follows the compressed data. The error handler throws
        // from inside the deferred tail, so chunks delivered before the failure remain usable.
        return foldDecompressStreamWithInput<LazyByteString>(
            &chunkCell, [](const LazyByteString&) { return LazyByteString(); },
            [](const DecompressError& e) -> LazyByteString { qz::throwIO(e, throwSite()); }, decompressST(format, params), input);
    });
}

} // namespace qz::Codec::Compression::Zlib::Internal

namespace qz {

void ShowInstance<CodecZlibInternal::CompressParams>::showsPrec(Int d, const CodecZlibInternal::CompressParams& x, String& out) {
    // d is the precedence of the surrounding expression, passed on to showRecord.
    showRecord(d, U"CompressParams", out, recordField(U"compressLevel", x.compressLevel),
               recordField(U"compressMethod", x.compressMethod), recordField(U"compressWindowBits", x.compressWindowBits),
               recordField(U"compressMemoryLevel", x.compressMemoryLevel),
               recordField(U"compressStrategy", x.compressStrategy),
               recordField(U"compressBufferSize", x.compressBufferSize),
               recordField(U"compressDictionary", x.compressDictionary));
}
void ShowInstance<CodecZlibInternal::DecompressParams>::showsPrec(Int d, const CodecZlibInternal::DecompressParams& x, String& out) {
    showRecord(d, U"DecompressParams", out, recordField(U"decompressWindowBits", x.decompressWindowBits),
               recordField(U"decompressBufferSize", x.decompressBufferSize),
               recordField(U"decompressDictionary", x.decompressDictionary),
               recordField(U"decompressAllMembers", x.decompressAllMembers));
}
// Shows the message rather than a constructor expression, so the precedence is not used.
void ShowInstance<CodecZlibInternal::DecompressError>::showsPrec(Int, const CodecZlibInternal::DecompressError& x, String& out) {
    out.append(fromUtf8(CodecZlibInternal::decompressErrorMessage(x.alternative())));
}

} // namespace qz
