#pragma once
// Rendering laid-out streams as text: lazy text made chunk by chunk on demand, strict text,
// and writing to handles.
//
// renderLazy runs the text builder over the stream: every chunk boundary is the builder's
// (buffers of 112 bytes, texts above 128 bytes a chunk of their own), each chunk is made when
// the consumer reaches it, and the stream is read only as far as the chunks demanded need;
// SFail raises when the chunk it falls in is demanded. renderStrict makes the same bytes in
// one text. renderIO hands each piece to the handle as it reaches it.
#include "Folvane/Internal.hpp"
#include "Data/Text/Internal/Builder.hpp"
#include "Data/Text/Internal/Lazy.hpp"
#include "System/IO.hpp"

#include <memory>

namespace qz::Folvane::Render::Text {

using LazyText = Data::Text::Internal::Lazy::Text;
using Builder = Data::Text::Internal::Builder::Builder;

namespace detail {
// One handle operation per piece of output: characters, texts, and a line feed followed by
// the indentation's spaces.
void putChar(const System::IO::Handle& h, Char c);
void putText(const System::IO::Handle& h, const Internal::StrictText& t);
void putLine(const System::IO::Handle& h, Int indent);

// Gathers UTF-8 bytes in one growing array that becomes the text itself (no final copy).
class StrictWriter {
public:
    StrictWriter();
    void putChar(Char c) {
        if (cap_ - n_ < 4) grow(4);
        n_ = static_cast<Int>(qz::putUtf8(Data::Text::Internal::safe(c), a_.data() + n_) - a_.data());
    }
    void putText(const Internal::StrictText& t) {
        if (cap_ - n_ < t.length) grow(t.length);
        std::memcpy(a_.data() + n_, t.bytes(), static_cast<std::size_t>(t.length));
        n_ += t.length;
    }
    void putLine(Int i) {
        const Int k = i > 0 ? i : 0;
        if (cap_ - n_ <= k) grow(k + 1);
        a_.data()[n_] = '\n';
        std::memset(a_.data() + n_ + 1, ' ', static_cast<std::size_t>(k));
        n_ += k + 1;
    }
    Internal::StrictText finish();

private:
    [[gnu::noinline]] void grow(Int more);
    Data::Text::Array::MArray a_;
    Int n_ = 0, cap_ = 0;
};

// The builder pieces of a stream, pulled as the run needs them. A pull reads the next element
// (running whatever computes it) and then goes on through the elements that are already
// computed, up to a bound, so a forced stream costs one pull per many elements; it never
// computes an element the run has not reached, and it stops before SFail, which raises
// at the next pull, when the chunk it falls in is demanded.
template <class A>
class StreamPieces final : public Data::Text::Internal::Builder::Source {
public:
    explicit StreamPieces(Internal::SimpleDocStream<A> s) : s_(std::move(s)) {}

    bool next(Builder& out) override {
        namespace B = Data::Text::Internal::Builder;
        using C = typename Internal::SimpleDocStream<A>::Con;
        if (moveOn_) {
            s_.toRest();
            moveOn_ = false;
        }
        // Walks by pointer within a pull; the handle moves on once, at its end (letting go of
        // the elements passed when nothing else holds them).
        const Internal::SimpleDocStream<A>* s = &s_;
        for (int n = 0;; ++n) {
            switch (s->con()) {
            case C::SFail:
                if (n == 0) Util::Panic::panicUncaughtFail();
                s_ = Internal::SimpleDocStream<A>(*s);
                return true;
            case C::SEmpty:
                if (n == 0) return false;
                s_ = Internal::SimpleDocStream<A>(*s);
                return true;
            case C::SChar: out = B::append(std::move(out), B::singleton((*s)->ch)); break;
            case C::SText: out = B::append(std::move(out), B::fromText((*s)->text)); break;
            case C::SLine:
                out = B::append(std::move(out), B::singleton(U'\n'));
                if ((*s)->n > 0) out = B::append(std::move(out), B::fromText(Internal::indentSpaces((*s)->n)));
                break;
            case C::SAnnPush:
            case C::SAnnPop: break;
            }
            if (n + 1 == batch || !s->node().isEvaluated()) {
                s_ = Internal::SimpleDocStream<A>(*s);
                moveOn_ = true;
                return true;
            }
            s = &s->rest();
        }
    }

private:
    static constexpr int batch = 256;
    Internal::SimpleDocStream<A> s_;
    bool moveOn_ = false; // s_'s piece is out: the next pull starts from its rest
};
} // namespace detail

// The rendered text, chunk by chunk on demand.
template <class A>
LazyText renderLazy(Internal::SimpleDocStream<A> s) {
    namespace B = Data::Text::Internal::Builder;
    return B::toLazyText(B::fromSource([s = std::move(s)](bool last) mutable -> std::unique_ptr<B::Source> {
        if (last) return std::make_unique<detail::StreamPieces<A>>(std::move(s));
        return std::make_unique<detail::StreamPieces<A>>(s);
    }));
}

// The rendered text as one strict text: renderLazy's bytes, joined.
template <class A>
Internal::StrictText renderStrict(Internal::SimpleDocStream<A> s) {
    using C = typename Internal::SimpleDocStream<A>::Con;
    detail::StrictWriter w;
    for (;;) {
        switch (s.con()) {
        case C::SFail: Util::Panic::panicUncaughtFail();
        case C::SEmpty: return w.finish();
        case C::SChar: w.putChar(s->ch); break;
        case C::SText: w.putText(s->text); break;
        case C::SLine: w.putLine(s->n); break;
        case C::SAnnPush:
        case C::SAnnPop: break;
        }
        s.toRest();
    }
}

// Writes the stream to the handle element by element (freeing what it has written when nobody
// else holds it); SFail raises panicUncaughtFail after everything before it was handed over.
template <class A>
void renderIO(const System::IO::Handle& h, Internal::SimpleDocStream<A> s) {
    using C = typename Internal::SimpleDocStream<A>::Con;
    for (;;) {
        switch (s.con()) {
        case C::SFail: Util::Panic::panicUncaughtFail();
        case C::SEmpty: return;
        case C::SChar: detail::putChar(h, s->ch); break;
        case C::SText: detail::putText(h, s->text); break;
        case C::SLine: detail::putLine(h, s->n); break;
        case C::SAnnPush:
        case C::SAnnPop: break;
        }
        s.toRest();
    }
}

// The document laid out with the default options, written to the handle.
template <class A>
void hPutDoc(const System::IO::Handle& h, const Internal::Doc<A>& d) {
    renderIO(h, Internal::layoutPretty(Internal::defaultLayoutOptions(), d));
}
template <class A>
void putDoc(const Internal::Doc<A>& d) { hPutDoc(System::IO::stdout(), d); }

} // namespace qz::Folvane::Render::Text
