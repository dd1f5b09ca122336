#include "Data/Text/IO.hpp"

#include "Data/Text.hpp"
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal/Validate.hpp"
#include "System/IO/Internals.hpp"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace qz::Data::Text::IO {

using System::IO::BufferMode;
using System::IO::HandleState;
using System::IO::IOMode;
namespace Internals = System::IO::Internals;

namespace {

// The most characters a buffer sized to the rest of a file gets: the file still arrives in
// few chunks without holding four bytes per character of it at once.
constexpr Int kMaxReadBuffer = Int(1) << 18;

// A block buffer sized to the rest of the file (16384 where the size cannot be known), for
// handles that are block-buffered with no size given.
void chooseReadBuffering(const Handle& h) {
    if (System::IO::hGetBuffering(h) != System::IO::BlockBuffering()) return;
    Int d;
    try {
        d = System::IO::hFileSize(h) - System::IO::hTell(h);
    } catch (const IOException& e) {
        if (e.type() != IOErrorType::InappropriateType) throw;
        d = 16384;
    }
    if (d > 0) System::IO::hSetBuffering(h, System::IO::BlockBuffering(std::min(d, kMaxReadBuffer)));
}

// All remaining bytes of a UTF-8 handle without newline translation, straight into one array
// and checked once; null when the handle needs the character path.
std::optional<Text> readAllUtf8(HandleState& s) {
    if (!s.encoding || s.encoding->codec() != System::IO::TextEncoding::Codec::Utf8 ||
        s.newlineMode.inputNL != System::IO::Newline::LF || s.cr != s.cw)
        return std::nullopt;
    s.toRead("hGetContents");
    Int cap = 16384;
    struct stat st {};
    if (::fstat(s.fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) cap = Int(st.st_size) + 1;
    Array::MArray m = Array::new_(cap);
    Int n = Int(s.rend - s.rpos);
    if (n > cap) {
        cap = n * 2;
        m = Array::new_(cap);
    }
    if (n > 0) std::memcpy(m.data(), s.buf.data() + s.rpos, std::size_t(n));
    s.rpos = s.rend = 0;
    for (;;) {
        if (n == cap) {
            cap *= 2;
            m = Array::resizeM(std::move(m), cap);
        }
        std::size_t r;
        try {
            r = s.readSome("hGetContents", m.data() + n, std::size_t(cap - n));
        } catch (const IOException& e) {
            throw e.withHandle(s.name);
        }
        if (r == 0) break;
        n += Int(r);
    }
    Array::shrinkM(m, n);
    Array::ByteArray a = Array::unsafeFreeze(std::move(m));
    if (!Internal::Validate::isValidUtf8ByteArray(a, 0, n))
        s.fail("hGetContents", IOErrorType::InvalidArgument, "invalid byte sequence");
    if (n == 0) return Internal::empty();
    return Text(std::move(a), 0, n);
}

} // namespace

Text hGetContents(const Handle& h) {
    chooseReadBuffering(h);
    Text r = Internals::wantReadableHandle("hGetContents", h, [&](HandleState& s) {
        if (auto all = readAllUtf8(s)) return *all;
        std::vector<Text> chunks;
        for (;;) {
            auto [t, end] = Internal::IO::readChunkOrEnd("hGetContents", s);
            chunks.push_back(std::move(t));
            if (end) break;
        }
        return concat(chunks);
    });
    // The text is whole by now: a failing close loses nothing of it, so it is not reported.
    try {
        System::IO::hClose(h);
    } catch (const IOException&) {
    }
    return r;
}

Text hGetChunk(const Handle& h) { return Internal::IO::hGetChunkWith("hGetChunk", h); }

Text hGetLine(const Handle& h) { return Internal::IO::hGetLineText(h); }

Text readFile(const std::string& path) { return hGetContents(System::IO::openFile(path, IOMode::ReadMode)); }

void writeFile(const std::string& path, const Text& t) {
    System::IO::withFile(path, IOMode::WriteMode, [&](const Handle& h) { hPutStr(h, t); });
}

void appendFile(const std::string& path, const Text& t) {
    System::IO::withFile(path, IOMode::AppendMode, [&](const Handle& h) { hPutStr(h, t); });
}

Text getContents() { return hGetContents(System::IO::stdin()); }
Text getLine() { return hGetLine(System::IO::stdin()); }
void putStr(const Text& t) { hPutStr(System::IO::stdout(), t); }
void putStrLn(const Text& t) { hPutStrLn(System::IO::stdout(), t); }
void interact(const std::function<Text(const Text&)>& f) { putStr(f(getContents())); }

} // namespace qz::Data::Text::IO
