#pragma once
// The byte-string parser and how a run over a strict byte string starts and ends.
#include "Data/ByteString.hpp"
#include "Data/Zephran/Internal.hpp"

namespace qz::Data::Zephran::ByteString::Internal {

using Data::ByteString::ByteString;
using Zephran::Internal::Types::Buffer;
using Zephran::Internal::Types::Contexts;
using Zephran::Internal::Types::IResult;
using Zephran::Internal::Types::More;
using Zephran::Internal::Types::Out;
using Zephran::Internal::Types::Pos;

template <class A>
using Parser = Zephran::Internal::Types::Parser<ByteString, A>;
using Result = Out<ByteString>;

// The final continuations: the leftover is the buffer's contents from the position on.
Out<ByteString> failK(const Buffer<ByteString>& t, Pos pos, More more, const Contexts& cs, const String& msg);
template <class A>
Out<ByteString> successK(const Buffer<ByteString>& t, Pos pos, More more, const A& a) {
    return Zephran::Internal::finalSuccess<ByteString, A>(t, pos, more, a);
}

// Runs p over s from position 0 with the flag Incomplete; the outcome may be Partial.
template <class A>
IResult<ByteString, A> parse(const Parser<A>& p, const ByteString& s) {
    return Zephran::Internal::runBuffer(p, Buffer<ByteString>(s));
}

// The byte-string forms of the input operations.
inline Parser<Unit> demandInput() { return Zephran::Internal::demandInput<ByteString>(); }
inline Parser<ByteString> demandInput_() { return Zephran::Internal::demandInput_<ByteString>(); }
inline Parser<Unit> endOfInput() { return Zephran::Internal::endOfInput<ByteString>(); }

} // namespace qz::Data::Zephran::ByteString::Internal
