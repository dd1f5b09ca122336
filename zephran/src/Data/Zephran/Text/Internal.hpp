#pragma once
// The text parser and how a run over a strict text starts and ends.
#include "Data/Text.hpp"
#include "Data/Zephran/Internal.hpp"

namespace qz::Data::Zephran::Text::Internal {

using Text = Data::Text::Internal::Text;
using Zephran::Internal::Types::Buffer;
using Zephran::Internal::Types::Contexts;
using Zephran::Internal::Types::IResult;
using Zephran::Internal::Types::More;
using Zephran::Internal::Types::Out;
using Zephran::Internal::Types::Pos;

template <class A>
using Parser = Zephran::Internal::Types::Parser<Text, A>;
using Result = Out<Text>;

// The final continuations: the leftover is the buffer's contents from the position on.
Out<Text> failK(const Buffer<Text>& t, Pos pos, More more, const Contexts& cs, const String& msg);
template <class A>
Out<Text> successK(const Buffer<Text>& t, Pos pos, More more, const A& a) {
    return Zephran::Internal::finalSuccess<Text, A>(t, pos, more, a);
}

// Runs p over s from position 0 with the flag Incomplete; the outcome may be Partial.
template <class A>
IResult<Text, A> parse(const Parser<A>& p, const Text& s) {
    return Zephran::Internal::runBuffer(p, Buffer<Text>(s));
}

// The text forms of the input operations.
inline Parser<Unit> demandInput() { return Zephran::Internal::demandInput<Text>(); }
inline Parser<Text> demandInput_() { return Zephran::Internal::demandInput_<Text>(); }
inline Parser<Unit> endOfInput() { return Zephran::Internal::endOfInput<Text>(); }

} // namespace qz::Data::Zephran::Text::Internal
