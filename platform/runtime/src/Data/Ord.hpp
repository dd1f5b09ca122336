#pragma once
// Down: a value whose order is reversed (equality is unchanged).
#include "qz/Tag.hpp"

#include <compare>

namespace qz::Data::Ord {

template <class A>
struct Down {
    A getDown;
    friend bool operator==(const Down&, const Down&) = default;
    friend auto operator<=>(const Down& x, const Down& y) { return y.getDown <=> x.getDown; }
};
template <class A>
Down(A) -> Down<A>;

struct DownF {
    template <class A>
    using apply = Down<A>;
};

} // namespace qz::Data::Ord

template <class A>
struct qz::TagOfTrait<qz::Data::Ord::Down<A>> {
    using type = qz::Data::Ord::DownF;
};
