// lazy_sum [N]: sums 0 .. N-1 (a million by default) by a lazy right fold, each step forcing
// the rest before it adds, so the fold nests N deep and moves to fresh stacks as it goes. Built
// against the installed libraries as a user would, also with a sanitizer the libraries were
// not built with.
#include "qz/Foldable.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    const std::int64_t n = argc > 1 ? std::strtoll(argv[1], nullptr, 10) : 1000000;
    std::vector<std::int64_t> upTo(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) upTo[static_cast<std::size_t>(i)] = i;
    const qz::List<std::int64_t> xs = qz::List<std::int64_t>::fromVector(std::move(upTo));
    const std::int64_t sum =
        qz::foldr([](const std::int64_t& x, qz::Lazy<std::int64_t> rest) { return x + *rest; }, qz::Lazy<std::int64_t>::ready(0), xs);
    std::printf("%lld\n", static_cast<long long>(sum));
    return sum == n * (n - 1) / 2 ? 0 : 1;
}
