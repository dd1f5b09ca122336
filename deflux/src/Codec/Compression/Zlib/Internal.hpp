#pragma once
// Compression and decompression runs as incremental streams, their folds, and the whole-value
// drivers over lazy byte strings.
//
// A run is exposed as a stream value over a monad tag M: it asks for input (a function from a
// chunk to an action of M), offers an output chunk with the action that continues, or ends
// (decompression also ends with an error value, or with the input left over after the data).
// Two tags drive the same engine: IOm, whose steps run each time the caller runs them, and
// OnDemandM, whose steps are deferred values computed once, in order, when first demanded
// (from any thread: a second demander waits for the first). The empty chunk means the input has
// ended; every later input request is answered with it too.
//
// Facts callers rely on: output chunks are views of the engine's buffers, never written again
// in the region handed out; input chunks are read in place and kept alive while zlib reads
// them. The value compressIO/ST (decompressIO/ST) returns starts an independent run on each
// first supply; every later supply function and next action belongs to its run and may be used
// once: using a stale one raises "Codec.Compression.Zlib: a step of this run was already taken"
// instead of stepping zlib from a point it has left.
//
// The engines loop inside one step until they need input, have a full buffer to offer or end,
// so no C++ frame is kept per step or per gzip member. The zlib stream ends at the terminal
// alternative (or on a stream failure), at the latest when the last handle of the run dies.
#include "Codec/Compression/Zlib/Stream.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Typeable.hpp"
#include "qz/Closure.hpp"
#include "qz/Exception.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Monad.hpp"
#include "qz/Tag.hpp"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Codec::Compression::Zlib::Internal {

using LazyByteString = Data::ByteString::Lazy::ByteString;
using Stream::CompressionLevel;
using Stream::CompressionStrategy;
using Stream::Format;
using Stream::MemoryLevel;
using Stream::Method;
using Stream::StrictByteString;
using Stream::WindowBits;

// ---- parameters and errors -----------------------------------------------------------------

struct CompressParams {
    CompressionLevel compressLevel;
    Method compressMethod;
    WindowBits compressWindowBits;
    MemoryLevel compressMemoryLevel;
    CompressionStrategy compressStrategy;
    Int compressBufferSize;
    std::optional<StrictByteString> compressDictionary;
    friend bool operator==(const CompressParams&, const CompressParams&) = default;
    friend std::strong_ordering operator<=>(const CompressParams&, const CompressParams&) = default;
};
struct DecompressParams {
    WindowBits decompressWindowBits;
    Int decompressBufferSize;
    std::optional<StrictByteString> decompressDictionary;
    bool decompressAllMembers;
    friend bool operator==(const DecompressParams&, const DecompressParams&) = default;
    friend std::strong_ordering operator<=>(const DecompressParams&, const DecompressParams&) = default;
};
const CompressParams& defaultCompressParams();
const DecompressParams& defaultDecompressParams();

namespace DecompressErrors {
struct TruncatedInput {
    friend auto operator<=>(const TruncatedInput&, const TruncatedInput&) = default;
};
struct DictionaryRequired {
    friend auto operator<=>(const DictionaryRequired&, const DictionaryRequired&) = default;
};
struct DictionaryMismatch {
    friend auto operator<=>(const DictionaryMismatch&, const DictionaryMismatch&) = default;
};
struct DataFormatError {
    String message;
    friend auto operator<=>(const DataFormatError&, const DataFormatError&) = default;
};
} // namespace DecompressErrors

// How a decompression run failed; also the exception the whole-value decompress raises, its
// text the message of its alternative.
class DecompressError : public SomeException {
public:
    using Alternative = std::variant<DecompressErrors::TruncatedInput, DecompressErrors::DictionaryRequired,
                                     DecompressErrors::DictionaryMismatch, DecompressErrors::DataFormatError>;
    template <class A>
        requires std::is_constructible_v<Alternative, A>
    DecompressError(A a) : DecompressError(Alternative(std::move(a)), 0) {}

    const Alternative& alternative() const noexcept { return alt_; }
    friend bool operator==(const DecompressError& a, const DecompressError& b) { return a.alt_ == b.alt_; }
    friend std::strong_ordering operator<=>(const DecompressError& a, const DecompressError& b) {
        return a.alt_ <=> b.alt_;
    }

private:
    DecompressError(Alternative a, int);
    Alternative alt_;
};
// The message of each alternative (its rendering and exception text), UTF-8.
std::string decompressErrorMessage(const DecompressError::Alternative& e);

// ---- stream values -------------------------------------------------------------------------

// Steps computed once, on first demand: the runtime's deferred values.
struct OnDemandM {
    template <class A>
    using apply = Lazy<A>;
    template <class A>
    static Lazy<std::decay_t<A>> pure(A&& x) {
        return Lazy<std::decay_t<A>>::ready(std::forward<A>(x));
    }
    template <class A, class K>
    static auto bind(Lazy<A> m, K k) -> std::invoke_result_t<K&, A> {
        using R = std::invoke_result_t<K&, A>;
        return R([m = std::move(m), k = std::move(k)]() mutable { return k(*m).force(); });
    }
};

template <class M>
class CompressStream;
template <class M>
class DecompressStream;

// The next step of a stream, kept in a shared box. A stream's fields name actions that yield
// the stream itself, which is not complete inside its own definition; an action type that
// holds its result by value (std::optional, Either, Identity) cannot be named there, a box of
// one can. The box reads as the action: it converts to it, a call runs it (IO) and `*` gives
// its result (deferred and optional values); get() names it. Copies share the box. A chain of
// steps as long as the input (a run of outputs, each holding the next) is released without a
// frame per step.
template <class A>
class Boxed {
public:
    template <class U>
        requires(!std::is_same_v<std::remove_cvref_t<U>, Boxed> && std::is_constructible_v<A, U &&>)
    Boxed(U&& action) : p_(std::make_shared<const A>(std::forward<U>(action))) {}
    Boxed(const Boxed&) = default;
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed&) = default;
    Boxed& operator=(Boxed&&) noexcept = default;
    ~Boxed() {
        if (p_) ::qz::detail::resetNested(p_);
    }

    const A& get() const noexcept { return *p_; }
    operator const A&() const noexcept { return *p_; }
    template <class... X>
        requires std::is_invocable_v<const A&, X...>
    decltype(auto) operator()(X&&... x) const {
        return std::invoke(*p_, std::forward<X>(x)...);
    }
    decltype(auto) operator*() const
        requires requires(const A& a) { *a; }
    {
        return **p_;
    }

private:
    std::shared_ptr<const A> p_;
};

namespace CompressStreams {
template <class M>
struct CompressInputRequired {
    std::function<typename M::template apply<CompressStream<M>>(const StrictByteString&)> compressSupplyInput;
};
template <class M>
struct CompressOutputAvailable {
    StrictByteString compressOutput;
    Boxed<typename M::template apply<CompressStream<M>>> compressNext;
};
struct CompressStreamEnd {};
} // namespace CompressStreams

namespace DecompressStreams {
template <class M>
struct DecompressInputRequired {
    std::function<typename M::template apply<DecompressStream<M>>(const StrictByteString&)> decompressSupplyInput;
};
template <class M>
struct DecompressOutputAvailable {
    StrictByteString decompressOutput;
    Boxed<typename M::template apply<DecompressStream<M>>> decompressNext;
};
struct DecompressStreamEnd {
    StrictByteString decompressUnconsumedInput;
};
struct DecompressStreamError {
    DecompressError decompressStreamError;
};
} // namespace DecompressStreams

template <class M>
class CompressStream {
public:
    using InputRequired = CompressStreams::CompressInputRequired<M>;
    using OutputAvailable = CompressStreams::CompressOutputAvailable<M>;
    using StreamEnd = CompressStreams::CompressStreamEnd;
    using Alternatives = std::variant<InputRequired, OutputAvailable, StreamEnd>;

    template <class A>
        requires std::is_constructible_v<Alternatives, A>
    CompressStream(A a) : v_(std::move(a)) {}
    CompressStream(const CompressStream&) = default;
    CompressStream(CompressStream&&) = default;
    // The new value is taken before the old one goes: it may live inside the old one (the next
    // stream, reached through a step's box that this stream owns: s = *o->compressNext).
    CompressStream& operator=(const CompressStream& o) {
        Alternatives v(o.v_);
        v_ = std::move(v);
        return *this;
    }
    CompressStream& operator=(CompressStream&& o) {
        Alternatives v(std::move(o.v_));
        v_ = std::move(v);
        return *this;
    }
    const Alternatives& alternatives() const noexcept { return v_; }
    const InputRequired* inputRequired() const noexcept { return std::get_if<InputRequired>(&v_); }
    const OutputAvailable* outputAvailable() const noexcept { return std::get_if<OutputAvailable>(&v_); }
    bool isEnd() const noexcept { return std::holds_alternative<StreamEnd>(v_); }

private:
    Alternatives v_;
};

template <class M>
class DecompressStream {
public:
    using InputRequired = DecompressStreams::DecompressInputRequired<M>;
    using OutputAvailable = DecompressStreams::DecompressOutputAvailable<M>;
    using StreamEnd = DecompressStreams::DecompressStreamEnd;
    using StreamError = DecompressStreams::DecompressStreamError;
    using Alternatives = std::variant<InputRequired, OutputAvailable, StreamEnd, StreamError>;

    template <class A>
        requires std::is_constructible_v<Alternatives, A>
    DecompressStream(A a) : v_(std::move(a)) {}
    DecompressStream(const DecompressStream&) = default;
    DecompressStream(DecompressStream&&) = default;
    // The new value is taken before the old one goes: it may live inside the old one (the next
    // stream, reached through a step's box that this stream owns: s = *o->decompressNext).
    DecompressStream& operator=(const DecompressStream& o) {
        Alternatives v(o.v_);
        v_ = std::move(v);
        return *this;
    }
    DecompressStream& operator=(DecompressStream&& o) {
        Alternatives v(std::move(o.v_));
        v_ = std::move(v);
        return *this;
    }
    const Alternatives& alternatives() const noexcept { return v_; }
    const InputRequired* inputRequired() const noexcept { return std::get_if<InputRequired>(&v_); }
    const OutputAvailable* outputAvailable() const noexcept { return std::get_if<OutputAvailable>(&v_); }
    const StreamEnd* streamEnd() const noexcept { return std::get_if<StreamEnd>(&v_); }
    const StreamError* streamError() const noexcept { return std::get_if<StreamError>(&v_); }

private:
    Alternatives v_;
};

// Field accessors; on another alternative "No match in record selector <name>".
template <class M>
const auto& compressSupplyInput(const CompressStream<M>& s) {
    if (auto* a = s.inputRequired()) return a->compressSupplyInput;
    recSelError("compressSupplyInput");
}
template <class M>
const StrictByteString& compressOutput(const CompressStream<M>& s) {
    if (auto* a = s.outputAvailable()) return a->compressOutput;
    recSelError("compressOutput");
}
template <class M>
const App<M, CompressStream<M>>& compressNext(const CompressStream<M>& s) {
    if (auto* a = s.outputAvailable()) return a->compressNext.get();
    recSelError("compressNext");
}
template <class M>
const auto& decompressSupplyInput(const DecompressStream<M>& s) {
    if (auto* a = s.inputRequired()) return a->decompressSupplyInput;
    recSelError("decompressSupplyInput");
}
template <class M>
const StrictByteString& decompressOutput(const DecompressStream<M>& s) {
    if (auto* a = s.outputAvailable()) return a->decompressOutput;
    recSelError("decompressOutput");
}
template <class M>
const App<M, DecompressStream<M>>& decompressNext(const DecompressStream<M>& s) {
    if (auto* a = s.outputAvailable()) return a->decompressNext.get();
    recSelError("decompressNext");
}
template <class M>
const StrictByteString& decompressUnconsumedInput(const DecompressStream<M>& s) {
    if (auto* a = s.streamEnd()) return a->decompressUnconsumedInput;
    recSelError("decompressUnconsumedInput");
}
template <class M>
const DecompressError& decompressStreamError(const DecompressStream<M>& s) {
    if (auto* a = s.streamError()) return a->decompressStreamError;
    recSelError("decompressStreamError");
}

// ---- engines -------------------------------------------------------------------------------

CompressStream<IOm> compressIO(Format format, CompressParams params);
CompressStream<OnDemandM> compressST(Format format, CompressParams params);
DecompressStream<IOm> decompressIO(Format format, DecompressParams params);
DecompressStream<OnDemandM> decompressST(Format format, DecompressParams params);

// runStreamST m s: a deferred run of m on s (runStream once, on first demand).
template <class A>
Lazy<std::pair<A, Stream::State>> runStreamST(Stream::Stream<A> m, Stream::State s) {
    return Lazy<std::pair<A, Stream::State>>(
        [m = std::move(m), s = std::move(s)]() { return Stream::runStream(m, s); });
}

// ---- folds ---------------------------------------------------------------------------------

namespace detail {

template <class M>
concept FoldsAtOnce = BindsAtOnce<M>;

template <class M>
const StrictByteString& outputChunk(const CompressStreams::CompressOutputAvailable<M>& o) {
    return o.compressOutput;
}
template <class M>
const StrictByteString& outputChunk(const DecompressStreams::DecompressOutputAvailable<M>& o) {
    return o.decompressOutput;
}
template <class M>
const App<M, CompressStream<M>>& nextStep(const CompressStreams::CompressOutputAvailable<M>& o) {
    return o.compressNext.get();
}
template <class M>
const App<M, DecompressStream<M>>& nextStep(const DecompressStreams::DecompressOutputAvailable<M>& o) {
    return o.decompressNext.get();
}

// The fold of s over a monad that binds at once (Maybe, Either, Identity), where a step's action
// already holds the stream it yields: the outputs that follow one another are walked in a loop,
// then their handlers applied, last first, to the rest of the fold, which is what the nested
// binds compute, without a frame per output. stop(s) folds the first alternative that is not an
// output; a step that ended without a stream ends the fold with its own result (bound to k,
// which is not called).
template <class M, class R, class S, class Stop, class Out, class K>
App<M, R> foldOutputsAtOnce(const S& first, const Stop& stop, const Out& output, const K& k) {
    const S* s = &first;
    std::optional<S> reached; // the stream the last output's step yielded
    std::vector<StrictByteString> outs;
    App<M, R> r = [&]() -> App<M, R> {
        for (;;) {
            auto* o = s->outputAvailable();
            if (!o) return stop(*s);
            App<M, S> n = nextStep(*o);
            S* next = qz::valueOf<M>(n);
            if (!next) return qz::MonadInstance<M>::bind(n, k);
            outs.push_back(outputChunk(*o));
            S t = std::move(*next); // n is a copy of the step: its stream may be taken
            reached.emplace(std::move(t));
            s = &*reached;
        }
    }();
    for (std::size_t i = outs.size(); i-- > 0;) r = output(outs[i], std::move(r));
    return r;
}

// A fold that binds at once. An input request goes to the input handler, which runs the rest
// of the fold inside its call to the continuation: that nesting is the handler's, and the
// monad's bind takes the runtime's stack guard for it; a request met first is handed over at
// once, so that the frames of the output loop are not kept beneath the handler.
template <class M, class R, class In, class Out>
struct CompressFoldAtOnce {
    using S = CompressStream<M>;
    In input;
    Out output;
    App<M, R> end;

    static App<M, R> walk(const std::shared_ptr<const CompressFoldAtOnce>& self, const S& s) {
        if (!s.outputAvailable()) return stop(self, s);
        return foldOutputsAtOnce<M, R>(
            s, [&self](const S& st) { return stop(self, st); }, self->output,
            [self](const S& next) { return walk(self, next); });
    }
    static App<M, R> stop(const std::shared_ptr<const CompressFoldAtOnce>& self, const S& s) {
        if (auto* a = s.inputRequired())
            return self->input([self, f = a->compressSupplyInput](const StrictByteString& c) {
                return qz::MonadInstance<M>::bind(f(c), [&self](const S& next) { return walk(self, next); });
            });
        return self->end;
    }
};
template <class M, class R, class In, class Out, class End, class Err>
struct DecompressFoldAtOnce {
    using S = DecompressStream<M>;
    In input;
    Out output;
    End end;
    Err err;

    static App<M, R> walk(const std::shared_ptr<const DecompressFoldAtOnce>& self, const S& s) {
        if (!s.outputAvailable()) return stop(self, s);
        return foldOutputsAtOnce<M, R>(
            s, [&self](const S& st) { return stop(self, st); }, self->output,
            [self](const S& next) { return walk(self, next); });
    }
    static App<M, R> stop(const std::shared_ptr<const DecompressFoldAtOnce>& self, const S& s) {
        if (auto* a = s.inputRequired())
            return self->input([self, f = a->decompressSupplyInput](const StrictByteString& c) {
                return qz::MonadInstance<M>::bind(f(c), [&self](const S& next) { return walk(self, next); });
            });
        if (auto* a = s.streamEnd()) return self->end(a->decompressUnconsumedInput);
        return self->err(s.streamError()->decompressStreamError);
    }
};

} // namespace detail

// Walks a stream through M's bind: input(k) where k maps a chunk to the rest of the fold,
// output(chunk, rest), end. In a monad that binds at once a run of outputs is walked in a loop;
// in any other each step nests one bind of M.
template <class M, class R, class In, class Out>
App<M, R> foldCompressStream(In input, Out output, App<M, R> end, const CompressStream<M>& s) {
    if constexpr (detail::FoldsAtOnce<M>) {
        using W = detail::CompressFoldAtOnce<M, R, In, Out>;
        return W::walk(std::make_shared<const W>(W{std::move(input), std::move(output), std::move(end)}), s);
    } else {
        auto go = std::make_shared<std::function<App<M, R>(const CompressStream<M>&)>>();
        std::weak_ptr<std::function<App<M, R>(const CompressStream<M>&)>> self = go;
        *go = [input, output, end, self](const CompressStream<M>& st) -> App<M, R> {
            auto fold = self.lock();
            auto k = [fold](const CompressStream<M>& next) { return (*fold)(next); };
            if (auto* a = st.inputRequired())
                return input([f = a->compressSupplyInput, k](const StrictByteString& c) {
                    return qz::MonadInstance<M>::bind(f(c), k);
                });
            if (auto* a = st.outputAvailable())
                return output(a->compressOutput, qz::MonadInstance<M>::bind(a->compressNext.get(), k));
            return end;
        };
        return (*go)(s); // the continuations inside the result keep the walk alive
    }
}
template <class M, class R, class In, class Out, class End, class Err>
App<M, R> foldDecompressStream(In input, Out output, End end, Err err, const DecompressStream<M>& s) {
    if constexpr (detail::FoldsAtOnce<M>) {
        using W = detail::DecompressFoldAtOnce<M, R, In, Out, End, Err>;
        return W::walk(
            std::make_shared<const W>(W{std::move(input), std::move(output), std::move(end), std::move(err)}), s);
    } else {
        auto go = std::make_shared<std::function<App<M, R>(const DecompressStream<M>&)>>();
        std::weak_ptr<std::function<App<M, R>(const DecompressStream<M>&)>> self = go;
        *go = [input, output, end, err, self](const DecompressStream<M>& st) -> App<M, R> {
            auto fold = self.lock();
            auto k = [fold](const DecompressStream<M>& next) { return (*fold)(next); };
            if (auto* a = st.inputRequired())
                return input([f = a->decompressSupplyInput, k](const StrictByteString& c) {
                    return qz::MonadInstance<M>::bind(f(c), k);
                });
            if (auto* a = st.outputAvailable())
                return output(a->decompressOutput, qz::MonadInstance<M>::bind(a->decompressNext.get(), k));
            if (auto* a = st.streamEnd()) return end(a->decompressUnconsumedInput);
            return err(st.streamError()->decompressStreamError);
        };
        return (*go)(s); // the continuations inside the result keep the walk alive
    }
}

// The pieces of a lazy byte string, none longer than 4294967295 bytes: its chunks in order,
// over-long ones cut into views. Never merges chunks.
List<StrictByteString> toLimitedChunks(const LazyByteString& input);

// Runs an on-demand stream over the input: chunk(o, rest) for each output chunk, rest computed
// only when demanded; `end` at the end. The input is read only as far as the engine asks.
template <class R>
R foldCompressStreamWithInput(std::function<R(const StrictByteString&, Lazy<R>)> chunk, R end,
                              const CompressStream<OnDemandM>& s, const LazyByteString& input);
// As above; `end` receives the input after the compressed data (lazily), `err` the error.
template <class R>
R foldDecompressStreamWithInput(std::function<R(const StrictByteString&, Lazy<R>)> chunk,
                                std::function<R(const LazyByteString&)> end,
                                std::function<R(const DecompressError&)> err,
                                const DecompressStream<OnDemandM>& s, const LazyByteString& input);

// The whole input compressed (decompressed) in the format, produced chunk by chunk as the result
// is consumed. decompress raises DecompressError where the consumer reaches the failing point.
LazyByteString compress(Format format, const CompressParams& params, const LazyByteString& input);
LazyByteString decompress(Format format, const DecompressParams& params, const LazyByteString& input);

} // namespace qz::Codec::Compression::Zlib::Internal

namespace qz {
namespace CodecZlibInternal = Codec::Compression::Zlib::Internal;
template <>
struct ShowInstance<CodecZlibInternal::CompressParams> : ShowDefaults<CodecZlibInternal::CompressParams> {
    static void showsPrec(Int d, const CodecZlibInternal::CompressParams& x, String& out);
};
template <>
struct ShowInstance<CodecZlibInternal::DecompressParams> : ShowDefaults<CodecZlibInternal::DecompressParams> {
    static void showsPrec(Int d, const CodecZlibInternal::DecompressParams& x, String& out);
};
template <>
struct ShowInstance<CodecZlibInternal::DecompressError> : ShowDefaults<CodecZlibInternal::DecompressError> {
    static void showsPrec(Int d, const CodecZlibInternal::DecompressError& x, String& out);
};
} // namespace qz

// The exception's type representation, by which a caught root exception is recognised as one.
QZ_TYPEABLE(qz::Codec::Compression::Zlib::Internal::DecompressError, "deflux", "Codec.Compression.Zlib.Internal",
            "DecompressError")

#include "Codec/Compression/Zlib/Internal/Folds.hpp"
#include "Codec/Compression/Zlib/Generic.hpp"
