// Lazy text on handles and files.
#include "Data/Text/Lazy/IO.hpp"

#include "Data/Text/Array.hpp"
#include "Data/Text/Internal/Encoding.hpp"
#include "Data/Text/Internal/IO.hpp"
#include "Data/Text/Lazy.hpp"
#include "System/IO/Internals.hpp"
#include "qz/Thread.hpp"
#include "qz_bytes_utf8.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace qz::Data::Text::Lazy::IO {

namespace {

using System::IO::HandleState;
using System::IO::HandleType;
using System::IO::IOMode;
namespace Internals = System::IO::Internals;

constexpr const char* op = "hGetContents";

// A handle being read lazily, shared by the deferred reads of one text: it lives exactly as
// long as some part of the text is still unread.
struct Reader {
    Handle h;
    // The file behind the handle, when it is a file with a path.
    std::optional<std::pair<dev_t, ino_t>> file;
};

// The lazy reads alive, so that writeFile can refuse to truncate a file under one.
struct Readers {
    std::mutex m;
    std::vector<std::weak_ptr<const Reader>> live;

    void add(const std::shared_ptr<const Reader>& r) {
        std::lock_guard g(m);
        std::erase_if(live, [](const auto& w) { return w.expired(); });
        live.push_back(r);
    }
    // Whether a lazy read still has the file open: its text unread to the end, its handle not
    // closed by its owner.
    bool reading(dev_t dev, ino_t ino) {
        std::vector<std::shared_ptr<const Reader>> same;
        {
            std::lock_guard g(m);
            for (const auto& w : live)
                if (auto r = w.lock(); r && r->file && r->file->first == dev && r->file->second == ino)
                    same.push_back(std::move(r));
        }
        for (const auto& r : same) {
            HandleState& s = r->h.state();
            std::lock_guard g(s.lock);
            if (s.type == HandleType::SemiClosed) return true;
        }
        return false;
    }
};
Readers& readers() {
    static Readers r;
    return r;
}

// Releases the device at the end of the read or after a read error; a failing close adds
// nothing the reader could act on.
void closeQuietly(HandleState& s) noexcept {
    try {
        Internals::hClose_help(s);
    } catch (...) {
    }
}

// The fill of a UTF-8 handle without newline translation and with no decoded characters
// pending: the bytes one read brings become the chunk as they are, checked and copied in one
// pass, at most as many characters as the character buffer holds, so that the chunks are
// those of the character path. Nothing when the character path must take over (bytes that do
// not form whole characters, which it reports as it reports them everywhere).
std::optional<std::pair<Internal::Text, bool>> fillUtf8(HandleState& s) {
    if (!s.encoding || s.encoding->codec() != System::IO::TextEncoding::Codec::Utf8 ||
        s.newlineMode.inputNL != System::IO::Newline::LF || s.cr != s.cw)
        return std::nullopt;
    s.toRead(op);
    s.ensureBuffer();
    for (;;) {
        const std::size_t avail = s.rend - s.rpos;
        if (avail == 0) {
            s.rpos = s.rend = 0;
            s.rend = s.readSome(op, s.buf.data(), s.buf.size());
            if (s.rend == 0) return std::pair{Internal::empty(), true};
            continue;
        }
        const Word8* p = s.buf.data() + s.rpos;
        const std::size_t take = Internal::IO::charPrefix(p, avail, s.charBufferSize).first;
        Array::MArray m = Array::new_(Int(take));
        const Int valid = Int(qz_bytes_utf8_copy_valid_prefix(m.data(), p, take));
        if (valid > 0) {
            Array::shrinkM(m, valid);
            s.rpos += std::size_t(valid);
            return std::pair{Internal::Text(Array::unsafeFreeze(std::move(m)), 0, valid), false};
        }
        // A character cut by the end of what was read: read on behind it.
        auto v = Internal::Encoding::validateUtf8Chunk(qz::Data::ByteString::ByteString(std::string_view(
            reinterpret_cast<const char*>(p), avail)));
        if (avail >= 4 || !v.second || v.first != 0) return std::nullopt;
        std::memmove(s.buf.data(), p, avail);
        s.rpos = 0;
        s.rend = avail;
        const std::size_t r = s.readSome(op, s.buf.data() + avail, s.buf.size() - avail);
        if (r == 0) return std::nullopt;
        s.rend += r;
    }
}

// One fill: the chunk read and whether the input has ended (the handle is then closed). Runs
// with the lock held and asynchronous exceptions masked.
std::pair<Internal::Text, bool> fill(HandleState& s) {
    switch (s.type) {
    case HandleType::SemiClosed: break;
    // Closed by its owner while the text was still being read: the text ends here.
    case HandleType::Closed: return {Internal::Text(), true};
    default: throw IOException(IOErrorType::IllegalOperation, op, "illegal handle type", std::nullopt, std::nullopt, s.name);
    }
    std::pair<Internal::Text, bool> r;
    try {
        if (auto fast = fillUtf8(s)) r = std::move(*fast);
        else r = Internal::IO::readChunkOrEnd(op, s);
    } catch (const IOException&) {
        closeQuietly(s);
        throw;
    }
    if (r.second) closeQuietly(s);
    return r;
}

// The text from the handle's next fill on. A fill that gives no character (a carriage return
// still waiting for what follows it) is followed by the next, each under the lock anew.
Text lazyRead(const std::shared_ptr<const Reader>& rd) {
    HandleState& s = rd->h.state();
    for (;;) {
        auto [t, end] = mask_([&] {
            std::lock_guard g(s.lock);
            return fill(s);
        });
        if (end) return Internal::Lazy::chunk(t, Text());
        if (t.length > 0) return Internal::Lazy::Chunk(std::move(t), [rd] { return lazyRead(rd); });
    }
}

std::optional<std::pair<dev_t, ino_t>> fileOf(const HandleState& s) {
    struct stat st {};
    if (!s.path || ::fstat(s.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return std::pair{st.st_dev, st.st_ino};
}

} // namespace

Text hGetContents(const Handle& h) {
    Internals::wantReadableHandle(op, h, [](HandleState&) {});
    if (System::IO::hGetBuffering(h) == System::IO::BlockBuffering())
        System::IO::hSetBuffering(h, System::IO::BlockBuffering(16384));
    auto rd = Internals::wantReadableHandle(op, h, [&](HandleState& s) {
        auto r = std::make_shared<const Reader>(Reader{h, fileOf(s)});
        Internals::hSemiClose(s);
        return r;
    });
    if (rd->file) readers().add(rd);
    return lazyRead(rd);
}

Text getContents() { return hGetContents(System::IO::stdin()); }

Text readFile(const std::string& path) { return hGetContents(System::IO::openFile(path, IOMode::ReadMode)); }

void interact(const std::function<Text(const Text&)>& f) { putStr(f(getContents())); }

Text hGetLine(const Handle& h) { return fromChunks(Internal::IO::hGetLinePieces(h)); }

Text getLine() { return hGetLine(System::IO::stdin()); }

namespace {
// The text's chunks as one write, each demanded as the writer reaches it.
void putChunks(const Handle& h, const Text& t, bool newline) {
    // The rest behind a chunk is demanded only when the writer asks for the next one.
    const Text* last = nullptr;
    Internal::IO::hPutChunks(h, std::function<const Internal::Text*()>([&]() -> const Internal::Text* {
        const Text* node = last ? &last->rest() : &t;
        if (!node->isChunk()) return nullptr;
        last = node;
        return &node->chunk();
    }), newline);
}
} // namespace

void hPutStr(const Handle& h, const Text& t) { putChunks(h, t, false); }

void hPutStrLn(const Handle& h, const Text& t) { putChunks(h, t, true); }

void putStr(const Text& t) { hPutStr(System::IO::stdout(), t); }
void putStrLn(const Text& t) { hPutStrLn(System::IO::stdout(), t); }

void writeFile(const std::string& path, const Text& t) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && readers().reading(st.st_dev, st.st_ino))
        throw IOException(IOErrorType::ResourceBusy, "openFile", "file is locked", path);
    System::IO::withFile(path, IOMode::WriteMode, [&](const Handle& h) { hPutStr(h, t); });
}

void appendFile(const std::string& path, const Text& t) {
    System::IO::withFile(path, IOMode::AppendMode, [&](const Handle& h) { hPutStr(h, t); });
}

} // namespace qz::Data::Text::Lazy::IO
