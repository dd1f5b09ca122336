#pragma once
// Monadic streams. Box is the identity box through which vectors hand out their elements.
namespace qz::Data::Stream::Monadic {

template <class A>
struct Box {
    A unBox;
};
template <class A>
Box(A) -> Box<A>;

} // namespace qz::Data::Stream::Monadic
