// distributive_prices: a price list in euros, each line priced by a function of the day's
// exchange rate (some lines carry a fixed fee in euros, some are quoted in dollars already).
// collect turns the list of per-line functions into one function from the rate to the whole
// list of prices, which is then read at three rates; distribute does the same for the
// functions already made, and cotraverse folds each rate's list into an invoice total.
#include "Data/Distributive.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace D = qz::Data::Distributive;
using qz::Closure;
using qz::FunctionF;
using qz::ListF;
using qz::Partial;

struct Line {
    std::string item;
    double euros;     // the price in euros, converted at the day's rate
    double feeEuros;  // a fee converted the same way
    double dollars;   // a part quoted in dollars, never converted
};

using Rate = double; // dollars per euro
using Priced = Closure<double(const Rate&)>;
using AtRate = Partial<FunctionF, Rate>;

int main() {
    const std::vector<Line> lines = {
        {"licence", 1200.0, 0.0, 0.0},
        {"support", 300.0, 15.0, 0.0},
        {"hosting", 0.0, 0.0, 89.99},
        {"training", 450.0, 25.0, 120.0},
    };
    auto priceOf = [](const Line& l) { return Priced([l](const Rate& r) { return (l.euros + l.feeEuros) * r + l.dollars; }); };
    // k : line -> (rate -> price); collect: (rate -> [price]).
    auto prices = D::collect<AtRate, ListF>(priceOf, lines);
    // The same through functions made once: [rate -> price] distributed to (rate -> [price]),
    // and cotraverse: each rate's list of prices folded into its total.
    std::vector<Priced> perLine;
    for (const Line& l : lines) perLine.push_back(priceOf(l));
    auto samePrices = D::distribute<AtRate, ListF>(perLine);
    auto total = D::cotraverse<AtRate, ListF>(
        [](const std::vector<double>& ps) {
            double s = 0;
            for (double p : ps) s += p;
            return s;
        },
        perLine);

    const Rate rates[] = {1.05, 1.08, 1.12};
    std::printf("%-10s", "item");
    for (Rate r : rates) std::printf(" %10.2f", r);
    std::printf("\n");
    std::vector<std::vector<double>> columns;
    bool agree = true;
    for (Rate r : rates) {
        columns.push_back(prices(r));
        agree = agree && samePrices(r) == columns.back();
        double s = 0;
        for (double p : columns.back()) s += p;
        agree = agree && s == total(r);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::printf("%-10s", lines[i].item.c_str());
        for (const auto& c : columns) std::printf(" %10.2f", c[i]);
        std::printf("\n");
    }
    std::printf("%-10s", "total");
    for (Rate r : rates) std::printf(" %10.2f", total(r));
    std::printf("\ncollect, distribute and cotraverse %s\n", agree ? "agree" : "DISAGREE");
    return agree ? 0 : 1;
}
