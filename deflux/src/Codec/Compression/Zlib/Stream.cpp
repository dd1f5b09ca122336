/*
 * Drives one zlib stream through C wrappers: it builds the record, points it at input and output
 * storage, runs single steps and turns return codes into statuses or exceptions. A run goes
 * through mkState, one init, then rounds of pushing buffers, stepping and popping, until finalise
 * or the death of the last state ends it. The direct functions work on a State by reference; the
 * overloads returning a Stream capture their arguments and call the direct form when run. The show
 * and read instances of the parameter types close the code.
 */
#include "Codec/Compression/Zlib/Stream.hpp"

#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"
#include "qz_zlib.h"

#include <cstring>
#include <limits>
#include <source_location>
#include <string>

namespace qz::Codec::Compression::Zlib::Stream {

namespace FP = Foreign::ForeignPtr;

namespace {

// The one frame of a range error: the error call in this module, at the raising line.
CallStack errorHere(std::source_location where) {
    // Start and end of the reported span are the same point, since a source_location holds a
    // single line and column.
    const int line = static_cast<int>(where.line()), col = static_cast<int>(where.column());
    return CallStack().push("error", SrcLoc{"deflux", "Codec.Compression.Zlib.Stream", "Codec/Compression/Zlib/Stream",
                                            line, col, line, col});
}

// The default argument is evaluated at the call, so the reported line is that of the failed check,
// not of this function.
[[noreturn]] void rangeError(const std::string& message, std::source_location where = std::source_location::current()) {
    qz::error(message, errorHere(where));
}

void* record(const State& s) noexcept { return static_cast<void*>(s.stream.get()); }

// The address of a buffer's first byte; a missing buffer still has one (zlib treats a null
// address as a caller's mistake even with a count of 0).
Word8* base(const Rc<Storage>& b) noexcept {
    // One shared byte serves each state without a buffer; only its address matters, so a null
    // buffer must go with a length of 0.
    static Word8 none[1];
    return b ? b->bytes() : none;
}

// Going through unsigned char keeps bytes above 127 positive: 0xE9 becomes U+00E9 even where char
// is signed. p must not be null, as the loop reads it at once.
String latin1(const char* p) {
    String out;
    for (; *p; ++p) out.push_back(static_cast<Char>(static_cast<unsigned char>(*p)));
    return out;
}

// The fixed text of a known error code; null for codes without one.
const char* fixedMessage(CInt code) noexcept {
    switch (code) {
    case 2: return "custom dictionary needed";
    case -1: return "file error";
    case -2: return "stream error";
    case -3: return "data error";
    case -4: return "insufficient memory";
    case -5: return "buffer error";
    case -6: return "incompatible zlib version";
    default: return nullptr;
    }
}

// zlib's own text is preferred because it is more exact, such as "incorrect header check" rather
// than "data error". Call this only for codes fixedMessage knows, since its null would reach
// latin1.
String messageFor(const State& s, CInt code) {
    if (const char* m = qz_zlib_msg(record(s))) return latin1(m);
    return latin1(fixedMessage(code));
}

} // namespace

// ---- parameter types ----------------------------------------------------------------------

CompressionLevel compressionLevel(Int n) {
    // The struct is an aggregate and can also be filled without this check, which is why
    // deflateInit tests the range again.
    if (n < 0 || n > 9) rangeError("CompressionLevel must be in the range 0..9");
    return CompressionLevel{n};
}
// The value is the base-2 logarithm of the history window: 9 means 512 bytes, 15 means 32768.
WindowBits windowBits(Int n) {
    if (n < 9 || n > 15) rangeError("WindowBits must be in the range 9..15");
    return WindowBits{n};
}
MemoryLevel memoryLevel(Int n) {
    if (n < 1 || n > 9) rangeError("MemoryLevel must be in the range 1..9");
    return MemoryLevel{n};
}

// GZipOrZlib gives false as well, although such input may turn out to be zlib data.
bool formatSupportsDictionary(Format f) noexcept { return f == Format::Zlib || f == Format::Raw; }

DictionaryHash dictionaryHash(DictionaryHash h, const StrictByteString& dict) {
    CUInt n = int2cuint(static_cast<Int>(dict.size()));
    // Feeding a dictionary in two pieces, with the first result passed as h for the second, gives
    // the same hash as feeding it whole.
    return DictHash(qz_zlib_adler32(static_cast<unsigned long>(h.hash), dict.data(), n));
}

CUInt int2cuint(Int n) {
    // The comparison is made in the wide type before the cast: 4294967295 passes, while 4294967296
    // raises instead of wrapping to 0.
    if (n < 0 || n > Int(std::numeric_limits<CUInt>::max()))
        rangeError("int2cuint: cannot cast " + std::to_string(n));
    return static_cast<CUInt>(n);
}
CInt int2cint(Int n) {
    if (n < Int(std::numeric_limits<CInt>::min()) || n > Int(std::numeric_limits<CInt>::max()))
        rangeError("int2cint: cannot cast " + std::to_string(n));
    return static_cast<CInt>(n);
}

// ---- state and buffers ---------------------------------------------------------------------

State mkState() {
    State s;
    // No end function is attached yet, so dropping a state that was never initialised does not
    // call into zlib. The record must be prepared before either init, because zlib reads its
    // allocator fields there.
    s.stream = FP::mallocForeignPtrBytes<StreamState>(qz_zlib_stream_size());
    qz_zlib_stream_prepare(record(s));
    return s;
}

void* streamRecord(const State& s) noexcept { return record(s); }

// Unread input of the previous buffer is forgotten, so push when inputBufferEmpty holds or after
// popRemainingInputBuffer. The state must hold the storage because zlib keeps only a raw pointer
// between steps.
void pushInputBuffer(State& s, Rc<Storage> buf, Int offset, CUInt length) {
    s.inBuffer.reset();
    qz_zlib_set_input(record(s), base(buf) + offset, length);
    s.inBuffer = std::move(buf);
}
bool inputBufferEmpty(const State& s) { return qz_zlib_avail_in(record(s)) == 0; }
std::tuple<Rc<Storage>, Int, Int> popRemainingInputBuffer(State& s) {
    // The offset counts from the start of the storage, not from the pushed offset: 50 bytes pushed
    // at offset 10, of which zlib read 20, come back as offset 30 and length 30.
    const Word8* next = qz_zlib_next_in(record(s));
    CUInt avail = qz_zlib_avail_in(record(s));
    // The count is read before it is cleared; afterwards a second pop gives length 0 and zlib
    // cannot read the same bytes again.
    qz_zlib_clear_avail_in(record(s));
    return {s.inBuffer, static_cast<Int>(next - base(s.inBuffer)), cuint2int(avail)};
}
// Pop first: output still counted in outAvailable is dropped when the new buffer takes over.
void pushOutputBuffer(State& s, Rc<Storage> buf, Int offset, CUInt length) {
    s.outBuffer.reset();
    qz_zlib_set_output(record(s), base(buf) + offset, length);
    s.outBuffer = std::move(buf);
    s.outOffset = offset;
    s.outAvailable = 0;
}
std::tuple<Rc<Storage>, Int, Int> popOutputBuffer(State& s) {
    // Copied before the fields move on. With 100 bytes written from offset 0, this pop gives
    // (buffer, 0, 100) and the next step's 20 bytes pop as (buffer, 100, 20). The buffer stays in
    // place, so zlib goes on filling its remaining room.
    std::tuple<Rc<Storage>, Int, Int> r{s.outBuffer, s.outOffset, s.outAvailable};
    s.outOffset += s.outAvailable;
    s.outAvailable = 0;
    return r;
}
Int outputBufferSpaceRemaining(const State& s) { return cuint2int(qz_zlib_avail_out(record(s))); }
// Also true before the first pushOutputBuffer, as a fresh record has no room.
bool outputBufferFull(const State& s) { return qz_zlib_avail_out(record(s)) == 0; }

// Copies share the record, so this ends the stream for all of them, even though s is const.
void finalise(const State& s) { FP::finalizeForeignPtr(s.stream); }

void fail(const State& s, const std::string& message) {
    // Ending first releases zlib's memory at once, rather than when the last copy of the state
    // dies.
    finalise(s);
    throw userError("Codec.Compression.Zlib: " + message);
}

Stream<Unit> pushInputBuffer(Rc<Storage> buf, Int offset, CUInt length) {
    // Each run passes a copy of the reference, so the action can be run again with the same
    // storage.
    return {[buf = std::move(buf), offset, length](State& s) {
        pushInputBuffer(s, buf, offset, length);
        return Unit{};
    }};
}
Stream<bool> inputBufferEmpty() {
    return {[](State& s) { return inputBufferEmpty(s); }};
}
Stream<std::tuple<Rc<Storage>, Int, Int>> popRemainingInputBuffer() {
    return {[](State& s) { return popRemainingInputBuffer(s); }};
}
Stream<Unit> pushOutputBuffer(Rc<Storage> buf, Int offset, CUInt length) {
    return {[buf = std::move(buf), offset, length](State& s) {
        pushOutputBuffer(s, buf, offset, length);
        return Unit{};
    }};
}
Stream<std::tuple<Rc<Storage>, Int, Int>> popOutputBuffer() {
    return {[](State& s) { return popOutputBuffer(s); }};
}
Stream<Int> outputBufferBytesAvailable() {
    return {[](State& s) { return outputBufferBytesAvailable(s); }};
}
Stream<Int> outputBufferSpaceRemaining() {
    return {[](State& s) { return outputBufferSpaceRemaining(s); }};
}
Stream<bool> outputBufferFull() {
    return {[](State& s) { return outputBufferFull(s); }};
}
Stream<Unit> finalise() {
    return {[](State& s) {
        finalise(s);
        return Unit{};
    }};
}

// ---- zlib operations -----------------------------------------------------------------------

Status statusFromCode(const State& s, CInt code) {
    using namespace ErrorCodes;
    using Statuses::Error;
    auto err = [&](ErrorCode c) { return Status(Error{std::move(c), messageFor(s, code)}); };
    switch (code) {
    case 0: return Statuses::Ok{};
    case 1: return Statuses::StreamEnd{};
    // After code 2 from inflate, the record's adler field holds the hash of the dictionary the
    // data asks for, which can be compared with a dictionaryHash result.
    case 2: return err(NeedDict{DictHash(qz_zlib_adler(record(s)))});
    case -1: return err(FileError{});
    case -2: return err(StreamError{});
    case -3: return err(DataError{});
    case -4: return err(MemoryError{});
    // zlib returns this when it can make no progress. The stream is still usable, so stepping can
    // continue once there is more input or output room.
    case -5: return err(BufferError{});
    case -6: return err(VersionError{});
    // Does not use messageFor, which has no text to fall back on here; code 7 gives "unexpected
    // zlib status: 7".
    default: return Error{Unexpected{}, fromUtf8("unexpected zlib status: " + std::to_string(code))};
    }
}

CInt fromWindowBits(Format f, WindowBits w) {
    if (w.bits < 9 || w.bits > 15) rangeError("WindowBits must be in the range 9..15");
    CInt b = int2cint(w.bits);
    // zlib takes the format from the same number as the window size. For 15 bits the results are
    // 31 for GZip, 15 for Zlib, -15 for Raw and 47 for GZipOrZlib; deflate refuses the last with a
    // stream error.
    switch (f) {
    case Format::GZip: return b + 16;
    case Format::Zlib: return b;
    case Format::Raw: return -b;
    case Format::GZipOrZlib: return b + 32;
    }
    return b;
}

void checkFormatSupportedFor(const State& s, const char* version, Format f) {
    // The fourth character compared is the second dot, so "1.1.4" matches but "1.11" and "1.2.1"
    // do not.
    if (std::strncmp(version, "1.1.", 4) == 0 && (f == Format::GZip || f == Format::GZipOrZlib))
        fail(s, "version 1.1.x of the zlib C library does not support the 'gzip' format via the in-memory api, "
                "only the 'raw' and  'zlib' formats.");
}
void checkFormatSupported(const State& s, Format f) { checkFormatSupportedFor(s, qz_zlib_version(), f); }

void failIfError(const State& s, CInt code) {
    if (code == 0 || code == 1) return;
    // The message is built as an argument, before fail ends the stream and the record's text may
    // go with it. Code 2 also fails here, unlike in statusFromCode, where it is a status.
    if (fixedMessage(code)) fail(s, toUtf8(messageFor(s, code)));
    fail(s, "unexpected zlib status: " + std::to_string(code));
}

void deflateInit(State& s, Format f, CompressionLevel level, Method, WindowBits w, MemoryLevel mem,
                 CompressionStrategy strategy) {
    checkFormatSupported(s, f);
    if (level.level < 0 || level.level > 9) rangeError("CompressLevel must be in the range 0..9");
    CInt bits = fromWindowBits(f, w);
    if (mem.level < 1 || mem.level > 9) rangeError("MemoryLevel must be in the range 1..9");
    // Range checks come before this call, so a range error leaves the record uninitialised. The
    // method goes in as the constant 8, zlib's deflate method, and the strategy enumerators must
    // keep zlib's order, 0 to 4, because they are cast directly.
    CInt rc = qz_zlib_deflate_init2(record(s), int2cint(level.level), 8, bits, int2cint(mem.level),
                                    static_cast<int>(strategy));
    failIfError(s, rc);
    FP::addForeignPtrFinalizer(&_qz_zlib_deflateEnd, s.stream);
}

void inflateInit(State& s, Format f, WindowBits w) {
    checkFormatSupported(s, f);
    CInt bits = fromWindowBits(f, w);
    failIfError(s, qz_zlib_inflate_init2(record(s), bits));
    // Attached after failIfError, so a failed init does not run the end function on a stream that
    // never started.
    FP::addForeignPtrFinalizer(&_qz_zlib_inflateEnd, s.stream);
}

// Leaves both buffers and the unread input as they are, so a following compressed stream in the
// same input can be decoded next.
void inflateReset(State& s) { failIfError(s, qz_zlib_inflate_reset(record(s))); }

// A refusal, as for a gzip stream, comes back as an Error value and leaves the stream open.
Status deflateSetDictionary(State& s, const StrictByteString& dict) {
    CUInt n = int2cuint(static_cast<Int>(dict.size()));
    return statusFromCode(s, qz_zlib_deflate_set_dictionary(record(s), dict.data(), n));
}
// For the zlib format this belongs right after a NeedDict status; a dictionary with another hash
// gives a DataError.
Status inflateSetDictionary(State& s, const StrictByteString& dict) {
    CUInt n = int2cuint(static_cast<Int>(dict.size()));
    return statusFromCode(s, qz_zlib_inflate_set_dictionary(record(s), dict.data(), n));
}

namespace {
// One zlib step; the output room it used is added to what the state has available.
template <class Step>
Status runStep(State& s, Flush flush, Step step) {
    CUInt before = qz_zlib_avail_out(record(s));
    CInt rc = step(record(s), static_cast<int>(flush));
    CUInt after = qz_zlib_avail_out(record(s));
    Status st = statusFromCode(s, rc);
    // Room of 16384 before and 16000 after adds 384. Steps add up until a pop, and bytes written
    // before an error status are counted too.
    s.outAvailable += cuint2int(before - after);
    return st;
}
} // namespace

Status deflate(State& s, Flush flush) { return runStep(s, flush, qz_zlib_deflate); }
Status inflate(State& s, Flush flush) { return runStep(s, flush, qz_zlib_inflate); }

Stream<Unit> checkFormatSupported(Format f) {
    return {[f](State& s) {
        checkFormatSupported(s, f);
        return Unit{};
    }};
}
Stream<Unit> deflateInit(Format f, CompressionLevel level, Method m, WindowBits w, MemoryLevel mem, CompressionStrategy strategy) {
    // Arguments are copied, and range errors are raised when the action runs, not when it is
    // built.
    return {[=](State& s) {
        deflateInit(s, f, level, m, w, mem, strategy);
        return Unit{};
    }};
}
Stream<Unit> inflateInit(Format f, WindowBits w) {
    return {[=](State& s) {
        inflateInit(s, f, w);
        return Unit{};
    }};
}
Stream<Unit> inflateReset() {
    return {[](State& s) {
        inflateReset(s);
        return Unit{};
    }};
}
Stream<Status> deflateSetDictionary(StrictByteString dict) {
    // The action owns the dictionary, so its bytes last until the run.
    return {[dict = std::move(dict)](State& s) { return deflateSetDictionary(s, dict); }};
}
Stream<Status> inflateSetDictionary(StrictByteString dict) {
    return {[dict = std::move(dict)](State& s) { return inflateSetDictionary(s, dict); }};
}
Stream<Status> deflate(Flush flush) {
    return {[flush](State& s) { return deflate(s, flush); }};
}
Stream<Status> inflate(Flush flush) {
    return {[flush](State& s) { return inflate(s, flush); }};
}
Stream<Unit> failIfError(CInt code) {
    return {[code](State& s) {
        failIfError(s, code);
        return Unit{};
    }};
}

} // namespace qz::Codec::Compression::Zlib::Stream

// ---- instances ---------------------------------------------------------------------------------

namespace qz {

namespace {
void showName(const char* const* names, std::size_t i, String& out) {
    for (const char* p = names[i]; *p; ++p) out.push_back(static_cast<Char>(*p));
}
} // namespace

void ShowInstance<CodecZlibStream::Format>::showsPrec(Int, CodecZlibStream::Format x, String& out) {
    // Indexed by the enumerator's value, so the names must stay in the order of the enum.
    static const char* const names[] = {"GZip", "Zlib", "Raw", "GZipOrZlib"};
    showName(names, static_cast<std::size_t>(x), out);
}
void ShowInstance<CodecZlibStream::Method>::showsPrec(Int, CodecZlibStream::Method, String& out) { out.append(U"Deflated"); }
void ShowInstance<CodecZlibStream::CompressionStrategy>::showsPrec(Int, CodecZlibStream::CompressionStrategy x, String& out) {
    static const char* const names[] = {"DefaultStrategy", "Filtered", "HuffmanOnly", "RLE", "Fixed"};
    showName(names, static_cast<std::size_t>(x), out);
}
void ShowInstance<CodecZlibStream::CompressionLevel>::showsPrec(Int d, CodecZlibStream::CompressionLevel x, String& out) {
    showsUnaryWith([](Int p, Int v, String& o) { qz::showsPrec(p, v, o); }, U"CompressionLevel", d, x.level, out);
}
void ShowInstance<CodecZlibStream::WindowBits>::showsPrec(Int d, CodecZlibStream::WindowBits x, String& out) {
    showsUnaryWith([](Int p, Int v, String& o) { qz::showsPrec(p, v, o); }, U"WindowBits", d, x.bits, out);
}
void ShowInstance<CodecZlibStream::MemoryLevel>::showsPrec(Int d, CodecZlibStream::MemoryLevel x, String& out) {
    showsUnaryWith([](Int p, Int v, String& o) { qz::showsPrec(p, v, o); }, U"MemoryLevel", d, x.level, out);
}
// Shows the constructor name DictHash, not the type's name, and readsPrec below expects the same
// word.
void ShowInstance<CodecZlibStream::DictionaryHash>::showsPrec(Int d, CodecZlibStream::DictionaryHash x, String& out) {
    showsUnaryWith([](Int p, Word64 v, String& o) { qz::showsPrec(p, v, o); }, U"DictHash", d, x.hash, out);
}

ReadS<CodecZlibStream::DictionaryHash> ReadInstance<CodecZlibStream::DictionaryHash>::readsPrec(Int d, std::u32string_view s) {
    auto body = [](Int p, std::u32string_view in) {
        ReadS<CodecZlibStream::DictionaryHash> out;
        // Constructor application binds at 10, so in an argument position, at 11, the bare form
        // gives no parse.
        if (p > 10) return out;
        auto rest = expectP(Lexeme::Kind::Ident, U"DictHash", in);
        if (!rest) return out;
        // Each way of reading the number gives one result, paired with the text left after it; an
        // empty list means no parse.
        for (auto& [v, t] : qz::readsPrec<Word64>(11, *rest)) out.emplace_back(CodecZlibStream::DictHash(v), t);
        return out;
    };
    return parens(body, d, s);
}

} // namespace qz
