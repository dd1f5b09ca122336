#include "Data/Text/Internal/Fusion.hpp"

#include <algorithm>

namespace qz::Data::Text::Internal::Fusion {

namespace detail {

// A first buffer takes what the hint's upper bound asks for when that is within four times
// its lower bound (the spread of a count of code points), or at most this much; larger
// outputs grow to their size by doubling.
static constexpr Int speculativeLimit = Int(1) << 20;

Int firstCapacity(Int wanted, Int lower) noexcept {
    Int cap = std::max<Int>(wanted, 4);
    return std::min(cap, std::max(Size::satAdd(Size::satMul(std::max<Int>(lower, 0), 4), 8), speculativeLimit));
}

Int doubled(Int cap) { return Internal::mul(cap, 2); }

Text freezeText(Array::MutableByteArray& m, Int n) {
    if (n == 0) return Internal::empty();
    Array::shrinkM(m, n);
    return Text(Array::unsafeFreeze(std::move(m)), 0, n);
}

} // namespace detail

StreamT stream_(bool newline, const Text& t) {
    Int end = t.offset + t.length;
    return StreamT{detail::StreamNext{t.array, t.array.data(), end, newline}, t.offset,
                   Size::Between{t.length / 4, t.length + (newline ? 1 : 0)}};
}

ReverseStreamT reverseStream(const Text& t) {
    return ReverseStreamT{detail::ReverseStreamNext{t.array, t.array.data(), t.offset}, t.offset + t.length - 1,
                          Size::Between{t.length / 4, t.length}};
}

template Text unstream<StreamT>(StreamT);
template Text unstream<ReverseStreamT>(ReverseStreamT);
template Text reverse<StreamT>(StreamT);

} // namespace qz::Data::Text::Internal::Fusion
