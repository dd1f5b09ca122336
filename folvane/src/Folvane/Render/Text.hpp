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
