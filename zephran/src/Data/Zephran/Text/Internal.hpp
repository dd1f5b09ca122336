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

// The final failure continuation: the leftover is the buffer from code unit position on.
Out<Text> failK(const Buffer<Text>& t, Pos pos, More, const Contexts& cs, const String& msg);
// The final success continuation, likewise.
template <class A>
Out<Text> successK(const Buffer<Text>& t, Pos pos, More, const A& a) {
    return Zephran::Internal::Types::ODone<Text>{t.dropUnits(pos.fromPos), std::make_shared<const A>(a)};
}

// Runs p over the text (buffer at its offset, position 0, Incomplete); may be Partial.
template <class A>
IResult<Text, A> parse(const Parser<A>& p, const Text& s) {
    return Zephran::Internal::Types::retype<A>(
        p(Buffer<Text>(s), Pos{0}, More::Incomplete, Zephran::Internal::Types::FailK<Text>(&failK),
          Zephran::Internal::Types::SuccK<Text, A>(&successK<A>)));
}

// The text forms of the input operations.
inline Parser<Unit> demandInput() { return Zephran::Internal::demandInput<Text>(); }
inline Parser<Text> demandInput_() { return Zephran::Internal::demandInput_<Text>(); }
inline Parser<Unit> endOfInput() { return Zephran::Internal::endOfInput<Text>(); }

} // namespace qz::Data::Zephran::Text::Internal
