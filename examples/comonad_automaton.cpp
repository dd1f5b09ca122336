// comonad_automaton [WIDTH] [GENERATIONS] [RULE]: runs an elementary cellular automaton (rule
// 90 by default) on a ring of WIDTH cells (64) for GENERATIONS steps (24), as a store comonad:
// the store's position is the cell being looked at, `extend` applies the rule at every cell
// from the three cells it sees through `peeks`, and each generation is read back into a table
// so that the next one starts from plain values. Then it prints the running average of the
// live-cell counts, computed with `extend` over the non-empty list of counts.
#include "Control/Comonad.hpp"
#include "Control/Comonad/Store.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace C = qz::Control::Comonad;
namespace S = qz::Control::Comonad::Trans::Store;
using qz::Int;
using Cells = std::shared_ptr<const std::vector<bool>>;

// A ring of cells as a store focused on cell 0: reading outside the ring wraps around.
S::Store<Int, bool> ring(Cells cells) {
    return S::store(
        [cells](const Int& i) {
            const Int n = Int(cells->size());
            return (*cells)[std::size_t(((i % n) + n) % n)];
        },
        Int{0});
}

} // namespace

int main(int argc, char** argv) {
    const Int width = argc > 1 ? std::atoll(argv[1]) : 64;
    const Int generations = argc > 2 ? std::atoll(argv[2]) : 24;
    const int rule = argc > 3 ? std::atoi(argv[3]) : 90;
    if (width <= 0 || width > 4096 || generations < 0 || generations > 100000 || rule < 0 || rule > 255) {
        std::fprintf(stderr, "usage: comonad_automaton [WIDTH 1..4096] [GENERATIONS 0..100000] [RULE 0..255]\n");
        return 2;
    }
    auto start = std::make_shared<std::vector<bool>>(std::size_t(width), false);
    (*start)[std::size_t(width / 2)] = true;
    auto world = ring(start);

    // The rule at the focused cell: its left neighbour, itself and its right neighbour make a
    // three-bit number, the rule's bit there is the cell's next state.
    auto step = [rule](const S::Store<Int, bool>& w) {
        const int l = S::peeks([](const Int& i) { return i - 1; }, w);
        const int c = C::extract(w);
        const int r = S::peeks([](const Int& i) { return i + 1; }, w);
        return ((rule >> (l * 4 + c * 2 + r)) & 1) != 0;
    };

    std::vector<Int> live;
    for (Int g = 0; g <= generations; ++g) {
        auto cells = std::make_shared<std::vector<bool>>(std::size_t(width));
        std::string line;
        Int count = 0;
        for (Int i = 0; i < width; ++i) {
            const bool on = S::peek(i, world);
            (*cells)[std::size_t(i)] = on;
            line.push_back(on ? '#' : '.');
            count += on;
        }
        std::printf("%s\n", line.c_str());
        live.push_back(count);
        // The next generation starts from this one's table, so that each step costs WIDTH
        // reads instead of three reads of every earlier step.
        world = C::extend(step, ring(cells));
    }

    // Running averages of the counts over the next three generations, by extend over suffixes.
    qz::NonEmpty<Int> counts{live.front(), std::vector<Int>(live.begin() + 1, live.end())};
    auto averages = C::extend(
        [](const qz::NonEmpty<Int>& rest) {
            Int sum = rest.head, k = 1;
            for (std::size_t i = 0; i < rest.tail.size() && k < 3; ++i, ++k) sum += rest.tail[i];
            return double(sum) / double(k);
        },
        counts);
    std::printf("running averages of live cells:");
    std::printf(" %.2f", averages.head);
    for (double a : averages.tail) std::printf(" %.2f", a);
    std::printf("\n");
    return 0;
}
