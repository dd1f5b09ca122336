/*
 * Moves strict text through handles as bytes, with no character encoding step on output. Reads
 * collect their bytes in a std::string while the handle is held, and decode only after the handle
 * callback has returned. Writes pass the text's slice of its array straight to the handle. The
 * standard stream functions are thin wrappers over the handle ones.
 */
#include "Data/Text/IO/Utf8.hpp"

#include "Data/ByteString.hpp"
#include "Data/Text/Encoding.hpp"
#include "Data/Text/Internal/IO.hpp"
#include "System/IO/Internals.hpp"

#include <string>
#include <string_view>

namespace qz::Data::Text::IO::Utf8 {

using System::IO::HandleState;
using System::IO::IOMode;
namespace Internals = System::IO::Internals;

namespace {

Text decode(const std::string& bytes) {
    return Encoding::decodeUtf8(Data::ByteString::ByteString(std::string_view(bytes)));
}

// Every remaining byte of the handle.
std::string readAll(const char* op, const Handle& h) {
    return Internals::wantReadableHandle(op, h, [&](HandleState& s) {
        s.toRead(op);
        // Characters an earlier text read decoded are input still to come.
        s.giveBackChars();
        std::string out;
        // Bytes already buffered come first, then the buffer is marked empty because the loop
        // below reads straight into out.
        if (s.rend > s.rpos) out.assign(reinterpret_cast<const char*>(s.buf.data() + s.rpos), s.rend - s.rpos);
        s.rpos = s.rend = 0;
        std::size_t n = out.size();
        // With 10000 buffered bytes out starts at 20000; with none, at 16384.
        out.resize(std::max<std::size_t>(n * 2, 16384));
        for (;;) {
            // A full string doubles before the next read, so the request is never for zero bytes
            // and a result of 0 can mean end of input.
            if (n == out.size()) out.resize(out.size() * 2);
            std::size_t r = s.readSome(op, reinterpret_cast<unsigned char*>(out.data()) + n, out.size() - n);
            if (r == 0) break;
            n += r;
        }
        out.resize(n);
        return out;
    });
}

void putBytes(const Handle& h, const Word8* p, std::size_t n, bool newline) {
    Internals::wantWritableHandle("hPutBuf", h, [&](HandleState& s) {
        s.putBytes("hPutBuf", p, n);
        if (newline) {
            const unsigned char nl = '\n';
            s.putBytes("hPutBuf", &nl, 1);
        }
    });
}

} // namespace

Text readFile(const std::string& path) {
    return decode(System::IO::withBinaryFile(path, IOMode::ReadMode, [](const Handle& h) { return readAll("hGetContents", h); }));
}

void writeFile(const std::string& path, const Text& t) {
    System::IO::withBinaryFile(path, IOMode::WriteMode, [&](const Handle& h) { hPutStr(h, t); });
}

void appendFile(const std::string& path, const Text& t) {
    System::IO::withBinaryFile(path, IOMode::AppendMode, [&](const Handle& h) { hPutStr(h, t); });
}

Text hGetContents(const Handle& h) {
    std::string bytes = readAll("hGetContents", h);
    // Closed before decoding, so invalid UTF-8 raises with the handle already closed.
    System::IO::hClose(h);
    return decode(bytes);
}

Text hGetLine(const Handle& h) {
    std::string line = Internals::wantReadableHandle("hGetLine", h, [&](HandleState& s) {
        std::string acc;
        const auto [p, n] = Internal::IO::lineBytes(s, acc);
        // Copied out here since acc ends with this callback.
        return std::string(reinterpret_cast<const char*>(p), n);
    });
    return decode(line);
}

Text getContents() { return hGetContents(System::IO::stdin()); }
Text getLine() { return hGetLine(System::IO::stdin()); }

void hPutStr(const Handle& h, const Text& t) {
    if (t.length == 0) return;
    putBytes(h, t.array.data() + t.offset, std::size_t(t.length), false);
}

// No early return for the empty text: its line feed must still be written.
void hPutStrLn(const Handle& h, const Text& t) { putBytes(h, t.array.data() + t.offset, std::size_t(t.length), true); }

void putStr(const Text& t) { hPutStr(System::IO::stdout(), t); }
void putStrLn(const Text& t) { hPutStrLn(System::IO::stdout(), t); }
// Output starts only after all input is read and f has returned.
void interact(const std::function<Text(const Text&)>& f) { putStr(f(getContents())); }

} // namespace qz::Data::Text::IO::Utf8
