#pragma once
// Writing laid-out streams and documents to handles.
#include "Folvane/Internal.hpp"
#include "System/IO.hpp"

namespace qz::Folvane::Render::Text {

namespace detail {
// One handle operation per piece of output: characters, texts, and a line feed followed by
// the indentation's spaces.
void putChar(const System::IO::Handle& h, Char c);
void putText(const System::IO::Handle& h, const Internal::StrictText& t);
void putLine(const System::IO::Handle& h, Int indent);
} // namespace detail

// Writes the stream to the handle element by element; SFail raises panicUncaughtFail after
// everything before it has been handed to the handle.
template <class A>
void renderIO(const System::IO::Handle& h, const Internal::SimpleDocStream<A>& s0) {
    using C = typename Internal::SimpleDocStream<A>::Con;
    const Internal::SimpleDocStream<A>* s = &s0;
    for (;;) {
        switch (s->con()) {
        case C::SFail: Util::Panic::panicUncaughtFail();
        case C::SEmpty: return;
        case C::SChar: detail::putChar(h, (*s)->ch); break;
        case C::SText: detail::putText(h, (*s)->text); break;
        case C::SLine: detail::putLine(h, (*s)->n); break;
        case C::SAnnPush:
        case C::SAnnPop: break;
        }
        s = &s->rest();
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
