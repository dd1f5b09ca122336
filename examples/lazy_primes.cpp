// The first primes, taken from an infinite lazily computed list.
#include "qz/List.hpp"
#include "qz/Types.hpp"

#include <cstdio>

using qz::Int;
using qz::List;

static List<Int> sieve(List<Int> xs) {
    return List<Int>::defer([xs] {
        Int p = xs.head();
        List<Int> rest = xs.tail();
        // The multiples of p are removed lazily, as the list is demanded.
        struct Drop {
            static List<Int> go(Int p, List<Int> l) {
                return List<Int>::defer([p, l] {
                    List<Int> cur = l;
                    while (cur.head() % p == 0) cur = cur.tail();
                    return List<Int>::cons(cur.head(), go(p, cur.tail()));
                });
            }
        };
        return List<Int>::cons(p, sieve(Drop::go(p, rest)));
    });
}

int main() {
    auto primes = sieve(qz::iterate<Int>([](Int x) { return x + 1; }, 2));
    for (Int p : primes.take(25)) std::printf("%lld ", static_cast<long long>(p));
    std::printf("\n");
}
