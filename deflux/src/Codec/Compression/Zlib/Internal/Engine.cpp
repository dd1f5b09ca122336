// The compression and decompression machines and their two drivers.
//
// A run is one heap object (the machine) shared by the continuations handed to the caller. Each
// continuation carries the number of the step it performs; the machine counts the steps it has
// taken, so a continuation used a second time is refused instead of stepping zlib again from a
// point it has already left. Between two returns to the caller the machines loop: they call
// zlib as often as needed, and the gzip member search resumes the same zlib stream in place.
#include "Codec/Compression/Zlib/Internal.hpp"

#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include <atomic>
#include <source_location>

namespace qz::Codec::Compression::Zlib::Internal {

namespace {

using namespace Stream;
using Data::ByteString::Storage;

constexpr CUInt laterCompressBuffer = 16368;
constexpr CUInt laterDecompressBuffer = 32752;

// A buffer size as zlib's 32-bit count: below 0 gives 0, above the largest count the largest.
CUInt clampBufferSize(Int n) noexcept {
    if (n < 0) return 0;
    if (n > Int(0xFFFFFFFF)) return 0xFFFFFFFFu;
    return static_cast<CUInt>(n);
}

void pushChunk(State& s, const StrictByteString& c) {
    pushInputBuffer(s, c.owner(), static_cast<Int>(c.offset()), int2cuint(static_cast<Int>(c.size())));
}

void pushNewOutputBuffer(State& s, CUInt n) { pushOutputBuffer(s, Storage::allocate(n), 0, n); }

StrictByteString popChunk(State& s) {
    auto [buf, off, len] = popOutputBuffer(s);
    if (len == 0) return StrictByteString();
    return StrictByteString(buf, buf->bytes() + off, static_cast<std::size_t>(len));
}

[[noreturn]] void staleStep() {
    throw userError("Codec.Compression.Zlib: a step of this run was already taken");
}

// Counts the steps of one run; each continuation checks that it is the next.
struct Steps {
    std::atomic<std::uint64_t> taken{0};
    void take(std::uint64_t expected) {
        if (!taken.compare_exchange_strong(expected, expected + 1)) staleStep();
    }
};

// The step types of the two drivers: run each time (IO), or once on first demand.
template <class M>
struct StepOf;
template <>
struct StepOf<IOm> {
    template <class A, class F>
    static IO<A> make(F f) {
        return IO<A>(std::move(f));
    }
};
template <>
struct StepOf<OnDemandM> {
    template <class A, class F>
    static Lazy<A> make(F f) {
        return Lazy<A>(std::move(f));
    }
};

// ---- compression ---------------------------------------------------------------------------

struct CompressEvent {
    enum Kind { InputRequired, OutputAvailable, End } kind;
    StrictByteString chunk;
};

class CompressMachine : public Steps {
public:
    CompressMachine(Format f, CompressParams p) : format_(f), params_(std::move(p)) {}

    CompressEvent start(const StrictByteString& first) {
        st_ = mkState();
        deflateInit(st_, format_, params_.compressLevel, params_.compressMethod, params_.compressWindowBits,
                    params_.compressMemoryLevel, params_.compressStrategy);
        if (params_.compressDictionary && formatSupportsDictionary(format_)) {
            const StrictByteString& dict = *params_.compressDictionary;
            if (dict.size() > 0xFFFFFFFFu) fail(st_, "error when setting deflate dictionary, its length does not fit into CUInt");
            Status s = deflateSetDictionary(st_, dict);
            if (auto* e = std::get_if<Statuses::Error>(&s)) fail(st_, toUtf8(e->message));
            if (std::holds_alternative<Statuses::StreamEnd>(s)) fail(st_, "error when setting deflate dictionary");
        }
        if (first.empty()) return provide(20);
        pushChunk(st_, first);
        return provide(clampBufferSize(params_.compressBufferSize));
    }

    CompressEvent supply(const StrictByteString& c) {
        bool last = c.empty();
        if (!last) pushChunk(st_, c);
        if (auto e = step(last)) return *e;
        return provide(laterCompressBuffer);
    }

    CompressEvent next() {
        if (ended_) return {CompressEvent::End, {}};
        return provide(laterCompressBuffer);
    }

private:
    CompressEvent provide(CUInt n) {
        for (;;) {
            if (outputBufferFull(st_)) pushNewOutputBuffer(st_, n);
            if (inputBufferEmpty(st_)) return {CompressEvent::InputRequired, {}};
            if (auto e = step(false)) return *e;
            n = laterCompressBuffer;
        }
    }

    // One deflate call; nothing when the machine should go on providing buffers.
    std::optional<CompressEvent> step(bool last) {
        Status s = deflate(st_, last ? Flush::Finish : Flush::NoFlush);
        if (std::holds_alternative<Statuses::Ok>(s)) {
            if (outputBufferFull(st_)) return CompressEvent{CompressEvent::OutputAvailable, popChunk(st_)};
            return std::nullopt;
        }
        if (std::holds_alternative<Statuses::StreamEnd>(s)) {
            ended_ = true;
            StrictByteString out = outputBufferBytesAvailable(st_) > 0 ? popChunk(st_) : StrictByteString();
            finalise(st_);
            if (out.empty()) return CompressEvent{CompressEvent::End, {}};
            return CompressEvent{CompressEvent::OutputAvailable, std::move(out)};
        }
        const auto& e = std::get<Statuses::Error>(s);
        if (std::holds_alternative<ErrorCodes::NeedDict>(e.code)) fail(st_, "NeedDict is impossible!");
        if (std::holds_alternative<ErrorCodes::BufferError>(e.code)) fail(st_, "BufferError should be impossible!");
        fail(st_, toUtf8(e.message));
    }

    Format format_;
    CompressParams params_;
    State st_;
    bool ended_ = false;
};

template <class M>
CompressStream<M> wrapCompress(const std::shared_ptr<CompressMachine>& m, CompressEvent e) {
    using CS = CompressStream<M>;
    const std::uint64_t n = m->taken;
    switch (e.kind) {
    case CompressEvent::InputRequired:
        return CompressStreams::CompressInputRequired<M>{[m, n](const StrictByteString& c) {
            return StepOf<M>::template make<CS>([m, n, c] {
                m->take(n);
                return wrapCompress<M>(m, m->supply(c));
            });
        }};
    case CompressEvent::OutputAvailable:
        return CompressStreams::CompressOutputAvailable<M>{std::move(e.chunk), StepOf<M>::template make<CS>([m, n] {
                                                               m->take(n);
                                                               return wrapCompress<M>(m, m->next());
                                                           })};
    case CompressEvent::End: break;
    }
    return CompressStreams::CompressStreamEnd{};
}

template <class M>
CompressStream<M> compressWith(Format format, CompressParams params) {
    using CS = CompressStream<M>;
    return CompressStreams::CompressInputRequired<M>{[format, params](const StrictByteString& c) {
        return StepOf<M>::template make<CS>([format, params, c] {
            auto m = std::make_shared<CompressMachine>(format, params);
            m->take(0);
            return wrapCompress<M>(m, m->start(c));
        });
    }};
}

// ---- decompression -------------------------------------------------------------------------

struct DecompressEvent {
    enum Kind { InputRequired, OutputAvailable, End, Error } kind;
    StrictByteString chunk; // the output, or the unconsumed input at the end
    std::optional<DecompressError> error;
};

const StrictByteString& gzipMagic() {
    static const StrictByteString magic{0x1F, 0x8B};
    return magic;
}

class DecompressMachine : public Steps {
public:
    DecompressMachine(Format f, DecompressParams p, bool lazySteps)
        : format_(f), params_(std::move(p)), lazySteps_(lazySteps) {}

    DecompressEvent start(const StrictByteString& first) {
        st_ = mkState();
        return driver(member(false, first));
    }

    DecompressEvent supply(const StrictByteString& c) {
        switch (mode_) {
        case Mode::Machine:
            ended_ = c.empty();
            if (!c.empty()) pushChunk(st_, c);
            return driver(runInflate());
        case Mode::SearchStart: // no byte after the member yet
            if (c.empty()) return endWith(StrictByteString());
            if (c.size() >= 2) return driver({DecompressEvent::End, c, {}}); // the two bytes decide
            if (c.data()[0] != 0x1F) return endWith(c);
            held_ = c;
            mode_ = Mode::SearchHeld;
            return inputRequired();
        case Mode::SearchHeld: // one byte held; the next chunk decides
            if (c.empty()) return endWith(held_);
            return checkHeaderSplit(held_.data()[0], c);
        }
        return inputRequired();
    }

    DecompressEvent next() {
        if (pending_) {
            DecompressEvent e = std::move(*pending_);
            pending_.reset();
            return driver(std::move(e));
        }
        return driver(provide(laterDecompressBuffer));
    }

private:
    enum class Mode { Machine, SearchStart, SearchHeld };

    static DecompressEvent inputRequired() { return {DecompressEvent::InputRequired, {}, {}}; }

    // Starts a compressed stream, or resumes the zlib stream on a further gzip member, on chunk.
    DecompressEvent member(bool resuming, const StrictByteString& chunk) {
        mode_ = Mode::Machine;
        if (resuming) {
            inflateReset(st_);
            ended_ = false;
        } else {
            inflateInit(st_, format_, params_.decompressWindowBits);
            ended_ = chunk.empty();
            // Raw deflate data never ask for their dictionary, so it is set before any input.
            if (format_ == Format::Raw && params_.decompressDictionary) (void)setDictionary();
        }
        if (chunk.empty()) {
            if (outputBufferFull(st_)) pushNewOutputBuffer(st_, 1);
            return runInflate();
        }
        pushChunk(st_, chunk);
        if (outputBufferFull(st_)) return provide(clampBufferSize(params_.decompressBufferSize));
        return runInflate();
    }

    DecompressEvent provide(CUInt n) {
        if (outputBufferFull(st_)) pushNewOutputBuffer(st_, n);
        if (inputBufferEmpty(st_)) return inputRequired();
        return runInflate();
    }

    // Sets the dictionary; false when zlib rejects it as not the one the data name.
    bool setDictionary() {
        const StrictByteString& dict = *params_.decompressDictionary;
        if (dict.size() > 0xFFFFFFFFu) fail(st_, "error when setting inflate dictionary, its length does not fit into CUInt");
        Status s = inflateSetDictionary(st_, dict);
        if (std::holds_alternative<Statuses::Ok>(s)) return true;
        if (auto* e = std::get_if<Statuses::Error>(&s); e && std::holds_alternative<ErrorCodes::DataError>(e->code))
            return false;
        fail(st_, "error when setting inflate dictionary");
    }

    DecompressEvent runInflate() {
        using namespace DecompressErrors;
        for (;;) {
            Status s = inflate(st_, Flush::NoFlush);
            if (std::holds_alternative<Statuses::Ok>(s)) {
                if (outputBufferFull(st_)) return {DecompressEvent::OutputAvailable, popChunk(st_), {}};
                if (inputBufferEmpty(st_)) return inputRequired();
                continue;
            }
            if (std::holds_alternative<Statuses::StreamEnd>(s)) {
                StrictByteString u;
                if (!inputBufferEmpty(st_)) {
                    auto [buf, off, len] = popRemainingInputBuffer(st_);
                    u = StrictByteString(buf, buf->bytes() + off, static_cast<std::size_t>(len));
                }
                return finishWith({DecompressEvent::End, std::move(u), {}});
            }
            const auto& e = std::get<Statuses::Error>(s);
            if (std::holds_alternative<ErrorCodes::NeedDict>(e.code)) {
                if (!params_.decompressDictionary) return failWith(DictionaryRequired{});
                if (!setDictionary()) return failWith(DictionaryMismatch{});
                // A chunk that ends with the header leaves zlib nothing to read: inflate now
                // would report no progress, which means truncated input, so ask for more.
                if (inputBufferEmpty(st_)) return inputRequired();
                continue;
            }
            if (std::holds_alternative<ErrorCodes::DataError>(e.code)) return failWith(DataFormatError{e.message});
            if (std::holds_alternative<ErrorCodes::BufferError>(e.code)) return failWith(TruncatedInput{});
            fail(st_, toUtf8(e.message));
        }
    }

    DecompressEvent failWith(DecompressError e) { return finishWith({DecompressEvent::Error, {}, std::move(e)}); }

    DecompressEvent finishWith(DecompressEvent terminal) {
        if (outputBufferBytesAvailable(st_) > 0) {
            pending_ = std::move(terminal);
            return {DecompressEvent::OutputAvailable, popChunk(st_), {}};
        }
        return terminal;
    }

    // What the caller sees of a machine event. The end of a gzip member starts the search for
    // the next one: members that follow in the same chunk are resumed here, in a loop. A
    // terminal alternative ends the zlib stream.
    DecompressEvent driver(DecompressEvent e) {
        while (e.kind == DecompressEvent::End && format_ == Format::GZip && params_.decompressAllMembers &&
               !ended_) {
            const StrictByteString& u = e.chunk;
            if (u.size() == 0) {
                mode_ = Mode::SearchStart;
                return inputRequired();
            }
            if (u.size() == 1) {
                held_ = u;
                mode_ = Mode::SearchHeld;
                return inputRequired();
            }
            if (u.data()[0] != 0x1F || u.data()[1] != 0x8B) return endWith(u);
            StrictByteString next = u;
            e = member(true, next);
        }
        if (e.kind == DecompressEvent::End || e.kind == DecompressEvent::Error) finalise(st_);
        return e;
    }

    DecompressEvent checkHeaderSplit(Word8 b, const StrictByteString& c,
                                     std::source_location where = std::source_location::current()) {
        if (b != 0x1F || c.data()[0] != 0x8B) return endWith(Data::ByteString::cons(b, c));
        DecompressEvent r = driver(member(true, gzipMagic()));
        if (c.size() == 1) return r;
        if (r.kind != DecompressEvent::InputRequired) {
            if (lazySteps_) qz::error("checkHeaderSplit: unexpected result of runStreamST");
            throw userError("Pattern match failure in do expression at " + std::string(where.file_name()) + ":" +
                            std::to_string(where.line()));
        }
        return supply(Data::ByteString::unsafeTail(c));
    }

    DecompressEvent endWith(StrictByteString u) {
        mode_ = Mode::Machine;
        finalise(st_);
        return {DecompressEvent::End, std::move(u), {}};
    }

    Format format_;
    DecompressParams params_;
    bool lazySteps_;
    State st_;
    Mode mode_ = Mode::Machine;
    bool ended_ = false;                     // the last chunk supplied was empty
    StrictByteString held_;                  // the byte held by the member search
    std::optional<DecompressEvent> pending_; // the terminal event after the last output
};

template <class M>
DecompressStream<M> wrapDecompress(const std::shared_ptr<DecompressMachine>& m, DecompressEvent e) {
    using DS = DecompressStream<M>;
    const std::uint64_t n = m->taken;
    switch (e.kind) {
    case DecompressEvent::InputRequired:
        return DecompressStreams::DecompressInputRequired<M>{[m, n](const StrictByteString& c) {
            return StepOf<M>::template make<DS>([m, n, c] {
                m->take(n);
                return wrapDecompress<M>(m, m->supply(c));
            });
        }};
    case DecompressEvent::OutputAvailable:
        return DecompressStreams::DecompressOutputAvailable<M>{std::move(e.chunk),
                                                               StepOf<M>::template make<DS>([m, n] {
                                                                   m->take(n);
                                                                   return wrapDecompress<M>(m, m->next());
                                                               })};
    case DecompressEvent::End: return DecompressStreams::DecompressStreamEnd{std::move(e.chunk)};
    case DecompressEvent::Error: break;
    }
    return DecompressStreams::DecompressStreamError{std::move(*e.error)};
}

template <class M>
DecompressStream<M> decompressWith(Format format, DecompressParams params) {
    using DS = DecompressStream<M>;
    return DecompressStreams::DecompressInputRequired<M>{[format, params](const StrictByteString& c) {
        return StepOf<M>::template make<DS>([format, params, c] {
            auto m = std::make_shared<DecompressMachine>(format, params, std::is_same_v<M, OnDemandM>);
            m->take(0);
            return wrapDecompress<M>(m, m->start(c));
        });
    }};
}

} // namespace

CompressStream<IOm> compressIO(Format format, CompressParams params) {
    return compressWith<IOm>(format, std::move(params));
}
CompressStream<OnDemandM> compressST(Format format, CompressParams params) {
    return compressWith<OnDemandM>(format, std::move(params));
}
DecompressStream<IOm> decompressIO(Format format, DecompressParams params) {
    return decompressWith<IOm>(format, std::move(params));
}
DecompressStream<OnDemandM> decompressST(Format format, DecompressParams params) {
    return decompressWith<OnDemandM>(format, std::move(params));
}

} // namespace qz::Codec::Compression::Zlib::Internal
