#pragma once
// The folds with input (part of Codec/Compression/Zlib/Internal.hpp, which includes this at its
// end). A walk runs the on-demand stream in a loop until it meets an output chunk or the end:
// input requests in between take the next piece of the input (or the empty chunk once it is
// exhausted) without returning to the caller. Each output chunk's rest is a deferred value that
// resumes the loop where it stopped, so an engine step runs only when the output after it is
// demanded, and a long stream never deepens the C++ stack.
#include "Codec/Compression/Zlib/Internal.hpp"

#include <functional>
#include <memory>

namespace qz::Codec::Compression::Zlib::Internal {

namespace detail {

// A cursor over a lazy byte string handing out pieces of at most 4294967295 bytes: its chunks,
// over-long ones as views of 4294967295 bytes and a remainder.
class LimitedChunks {
public:
    explicit LimitedChunks(LazyByteString input) : rest_(std::move(input)) {}
    // The next piece; the empty chunk once the input is exhausted.
    StrictByteString next();
    // What has not been handed out yet.
    LazyByteString remaining() const;

private:
    StrictByteString cur_; // the unread part of the current chunk
    LazyByteString rest_;  // the chunks after it
};

template <class R>
struct CompressWalk {
    std::function<R(const StrictByteString&, Lazy<R>)> chunk;
    R end;

    static R run(const std::shared_ptr<const CompressWalk>& w, CompressStream<OnDemandM> s, LimitedChunks in) {
        for (;;) {
            if (auto* a = s.inputRequired()) {
                Lazy<CompressStream<OnDemandM>> next = a->compressSupplyInput(in.next());
                s = *next;
            } else if (auto* o = s.outputAvailable()) {
                Lazy<CompressStream<OnDemandM>> n = o->compressNext.get();
                return w->chunk(o->compressOutput, Lazy<R>([w, n, in]() { return run(w, *n, in); }));
            } else {
                return w->end;
            }
        }
    }
};

template <class R>
struct DecompressWalk {
    std::function<R(const StrictByteString&, Lazy<R>)> chunk;
    std::function<R(const LazyByteString&)> end;
    std::function<R(const DecompressError&)> err;

    static R run(const std::shared_ptr<const DecompressWalk>& w, DecompressStream<OnDemandM> s, LimitedChunks in) {
        for (;;) {
            if (auto* a = s.inputRequired()) {
                Lazy<DecompressStream<OnDemandM>> next = a->decompressSupplyInput(in.next());
                s = *next;
            } else if (auto* o = s.outputAvailable()) {
                Lazy<DecompressStream<OnDemandM>> n = o->decompressNext.get();
                return w->chunk(o->decompressOutput, Lazy<R>([w, n, in]() { return run(w, *n, in); }));
            } else if (auto* e = s.streamEnd()) {
                return w->end(LazyByteString::Chunk(e->decompressUnconsumedInput, in.remaining()));
            } else {
                return w->err(s.streamError()->decompressStreamError);
            }
        }
    }
};

} // namespace detail

template <class R>
R foldCompressStreamWithInput(std::function<R(const StrictByteString&, Lazy<R>)> chunk, R end,
                              const CompressStream<OnDemandM>& s, const LazyByteString& input) {
    auto w = std::make_shared<const detail::CompressWalk<R>>(detail::CompressWalk<R>{std::move(chunk), std::move(end)});
    return detail::CompressWalk<R>::run(w, s, detail::LimitedChunks(input));
}

template <class R>
R foldDecompressStreamWithInput(std::function<R(const StrictByteString&, Lazy<R>)> chunk,
                                std::function<R(const LazyByteString&)> end,
                                std::function<R(const DecompressError&)> err,
                                const DecompressStream<OnDemandM>& s, const LazyByteString& input) {
    auto w = std::make_shared<const detail::DecompressWalk<R>>(
        detail::DecompressWalk<R>{std::move(chunk), std::move(end), std::move(err)});
    return detail::DecompressWalk<R>::run(w, s, detail::LimitedChunks(input));
}

extern template LazyByteString foldCompressStreamWithInput<LazyByteString>(
    std::function<LazyByteString(const StrictByteString&, Lazy<LazyByteString>)>, LazyByteString,
    const CompressStream<OnDemandM>&, const LazyByteString&);
extern template LazyByteString foldDecompressStreamWithInput<LazyByteString>(
    std::function<LazyByteString(const StrictByteString&, Lazy<LazyByteString>)>,
    std::function<LazyByteString(const LazyByteString&)>, std::function<LazyByteString(const DecompressError&)>,
    const DecompressStream<OnDemandM>&, const LazyByteString&);

} // namespace qz::Codec::Compression::Zlib::Internal
