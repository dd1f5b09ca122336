#pragma once
// Running the byte-string parser over lazy byte strings.
#include "Data/ByteString/Lazy.hpp"
#include "Data/Zephran/ByteString.hpp"
#include "Data/Zephran/Internal/LazyDriver.hpp"

namespace qz::Data::Zephran::ByteString::Lazy {

using LazyByteString = Data::ByteString::Lazy::ByteString;

struct Chunks {
    using Strict = Data::ByteString::ByteString;
    using Lazy = LazyByteString;
    // The rest of a lazy byte string is itself one, its first cell computed when examined.
    using Tail = LazyByteString;
    static bool isEmpty(const Lazy& l) { return l.isEmpty(); }
    static const Strict& head(const Lazy& l) { return l.chunk(); }
    static Tail tail(const Lazy& l) { return l.rest(); }
    static const Lazy& force(const Tail& t) { return t; }
    // Whether the rest was computed already cannot be seen from outside it.
    static bool knownEmpty(const Tail&) { return false; }
    static Tail noTail() { return {}; }
    static Lazy chunk(const Strict& c, const Tail& l) { return c.empty() ? l : Lazy::Chunk(c, l); }
    static Zephran::Internal::Types::Buffer<Strict> emptyBuffer() { return {}; }
};

template <class A>
using Result = Zephran::Internal::LazyResult<LazyByteString, A>;
// The result's two constructors: the parse failed (the input left, the contexts, the message),
// or it gave a value (the input left, the value).
using Fail = Zephran::Internal::LFail<LazyByteString>;
template <class A>
using Done = Zephran::Internal::LDone<LazyByteString, A>;

template <class A>
Result<A> parse(const Internal::Parser<A>& p, const LazyByteString& s) {
    return Zephran::Internal::parseLazy<Chunks>(p, s);
}
template <class A>
Either<String, A> parseOnly(const Internal::Parser<A>& p, const LazyByteString& s) {
    return Zephran::Internal::eitherResult(parse(p, s));
}
using Zephran::Internal::eitherResult;
using Zephran::Internal::maybeResult;

// Forces the whole chunk list.
void rnfBS(const LazyByteString& s);

template <class A>
void parseTest(const Internal::Parser<A>& p, const LazyByteString& s) {
    String out;
    Zephran::Internal::showsPrecLazy<false>(0, parse(p, s), out);
    putLine(out);
}

} // namespace qz::Data::Zephran::ByteString::Lazy

namespace qz {
template <Show A>
struct ShowInstance<Data::Zephran::Internal::LazyResult<Data::ByteString::Lazy::ByteString, A>>
    : ShowDefaults<Data::Zephran::Internal::LazyResult<Data::ByteString::Lazy::ByteString, A>> {
    static void showsPrec(Int d, const Data::Zephran::Internal::LazyResult<Data::ByteString::Lazy::ByteString, A>& r, String& out) {
        Data::Zephran::Internal::showsPrecLazy<false>(d, r, out);
    }
};
} // namespace qz
