/*
 * Binds the shared lazy driver to lazy text: parse hands the parser and input to parseLazy, which
 * reaches the text's chunks through the static functions of Chunks. parseOnly and parseTest both
 * start from parse and differ in what they do with its result, and the Show instance at the end
 * renders that same result type.
 */
#pragma once
// Running the text parser over lazy text.
#include "Data/Text/Lazy.hpp"
#include "Data/Zephran/ByteString.hpp"
#include "Data/Zephran/Internal/LazyDriver.hpp"
#include "Data/Zephran/Text/Internal.hpp"

namespace qz::Data::Zephran::Text::Lazy {

using LazyText = Data::Text::Internal::Lazy::Text;

struct Chunks {
    using Strict = Data::Text::Internal::Text;
    using Lazy = LazyText;
    using Tail = qz::Lazy<LazyText>;
    static bool isEmpty(const Lazy& l) { return l.isEmpty(); }
    static const Strict& head(const Lazy& l) { return l.chunk(); }
    // Returns the tail still wrapped, with no evaluation here; force is the separate step that
    // runs it.
    static Tail tail(const Lazy& l) { return l.restLazy(); }
    static const Lazy& force(const Tail& t) { return t.force(); }
    // The order matters: isEvaluated is tested first, so asking never runs a suspended tail. False
    // therefore means "not known yet" as well as "not empty".
    static bool knownEmpty(const Tail& t) { return t.isEvaluated() && t.force().isEmpty(); }
    static Tail noTail() { return Tail::ready(LazyText()); }
    static Lazy chunk(const Strict& c, const Tail& l) { return Data::Text::Internal::Lazy::chunk(c, l); }
    static Zephran::Internal::Types::Buffer<Strict> emptyBuffer();
};

template <class A>
using Result = Zephran::Internal::LazyResult<LazyText, A>;
// The result's two constructors: the parse failed (the input left, the contexts, the message),
// or it gave a value (the input left, the value).
using Fail = Zephran::Internal::LFail<LazyText>;
template <class A>
using Done = Zephran::Internal::LDone<LazyText, A>;

template <class A>
Result<A> parse(const Internal::Parser<A>& p, const LazyText& s) {
    return Zephran::Internal::parseLazy<Chunks>(p, s);
}
// The return type has no place for the input left over, so a caller who needs it must use parse.
template <class A>
Either<String, A> parseOnly(const Internal::Parser<A>& p, const LazyText& s) {
    return Zephran::Internal::eitherResult(parse(p, s));
}
using Zephran::Internal::eitherResult;
using Zephran::Internal::maybeResult;

template <class A>
void parseTest(const Internal::Parser<A>& p, const LazyText& s) {
    String out;
    // Precedence 0 is the outermost level; a failure is printed like a success, not raised.
    Zephran::Internal::showsPrecLazy<true>(0, parse(p, s), out);
    ByteString::putLine(out);
}

} // namespace qz::Data::Zephran::Text::Lazy

namespace qz {
template <Show A>
struct ShowInstance<Data::Zephran::Internal::LazyResult<Data::Text::Internal::Lazy::Text, A>>
    : ShowDefaults<Data::Zephran::Internal::LazyResult<Data::Text::Internal::Lazy::Text, A>> {
    // Passes d on, so a result nested in a larger shown value is rendered for its surrounding
    // precedence.
    static void showsPrec(Int d, const Data::Zephran::Internal::LazyResult<Data::Text::Internal::Lazy::Text, A>& r, String& out) {
        Data::Zephran::Internal::showsPrecLazy<true>(d, r, out);
    }
};
} // namespace qz
