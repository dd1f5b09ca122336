#pragma once
// One colour channel: a number of the channel type A under a tag type E (Red, Green, Blue or
// Alpha) that exists only in the type, so channels of different roles cannot be mixed up.
#include "Data/Colour/Num.hpp"

#include <vector>

namespace qz::Data::Colour::Chan {

struct Red {};
struct Green {};
struct Blue {};
struct Alpha {};

template <class E, class A>
struct Chan {
    A value;
    friend bool operator==(const Chan& x, const Chan& y) { return x.value == y.value; }
    friend bool operator!=(const Chan& x, const Chan& y) { return x.value != y.value; }
};

template <class E, qz::Num A>
Chan<E, A> empty() {
    return {Num::lit<A>(0)};
}
template <class E, qz::Num A>
Chan<E, A> full() {
    return {Num::lit<A>(1)};
}
template <class E, qz::Num A>
Chan<E, A> scale(const A& s, const Chan<E, A>& c) {
    return {Num::mul(s, c.value)};
}
template <class E, qz::Num A>
Chan<E, A> add(const Chan<E, A>& x, const Chan<E, A>& y) {
    return {Num::add(x.value, y.value)};
}
// c0 + (1 - a) * c1: c1 seen through a layer of opacity a holding c0.
template <class E, qz::Num A>
Chan<E, A> over(const Chan<E, A>& c0, const A& a, const Chan<E, A>& c1) {
    return {Num::add(c0.value, Num::mul(Num::sub(Num::lit<A>(1), a), c1.value))};
}
template <class E, qz::Num A>
Chan<E, A> invert(const Chan<E, A>& c) {
    return {Num::sub(Num::lit<A>(1), c.value)};
}
// Through the exact rational value of the channel.
template <qz::Fractional B, class E, qz::Real A>
Chan<E, B> convert(const Chan<E, A>& c) {
    return {qz::realToFrac<B>(c.value)};
}
// ((0 + c1) + c2) + ... + cn.
template <class E, qz::Num A>
Chan<E, A> sum(const std::vector<Chan<E, A>>& cs) {
    A acc = Num::lit<A>(0);
    for (const auto& c : cs) acc = Num::add(acc, c.value);
    return {acc};
}

} // namespace qz::Data::Colour::Chan
