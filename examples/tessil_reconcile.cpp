// tessil_reconcile: reconciles two keyed data sets, yesterday's and today's stock counts.
// Aligning the two maps by key gives each item as This (gone today), That (new today) or
// These (in both); withering the aligned map in the Either effect keeps the changed items,
// drops the unchanged ones and stops at the first count that cannot be right. Unaligning the
// result splits it back into the two sides.
#include "Data/Tessil.hpp"
#include "Sorvane.hpp"

#include <cstdio>
#include <optional>
#include <string>

namespace {

using qz::Int;
using qz::Data::These::These;
using Stock = qz::Data::Map::Map<std::string, Int>;
using Change = These<Int, Int>;
namespace T = qz::Data::Tessil;
namespace S = qz::Sorvane;

// A change worth reporting, or nothing when the count is the same; a negative count is an
// error that ends the reconciliation.
qz::Either<std::string, std::optional<Change>> review(const Change& c) {
    using R = qz::Either<std::string, std::optional<Change>>;
    if (const Int* now = c.there(); now && *now < 0)
        return R(qz::Left<std::string>{"negative count " + std::to_string(*now)});
    if (c.isThese() && *c.here() == *c.there())
        return R(qz::Right<std::optional<Change>>{std::nullopt});
    return R(qz::Right<std::optional<Change>>{c});
}

void report(const char* title, const Stock& yesterday, const Stock& today) {
    std::printf("%s\n", title);
    auto changed = S::wither(review, T::align(yesterday, today));
    if (changed.isLeft()) {
        std::printf("  rejected: %s\n", changed.left().c_str());
        return;
    }
    for (const auto& [item, c] : changed.right())
        c.these(
            [&](Int was) {
                std::printf("  %-8s gone (was %lld)\n", item.c_str(), static_cast<long long>(was));
            },
            [&](Int now) {
                std::printf("  %-8s new (%lld)\n", item.c_str(), static_cast<long long>(now));
            },
            [&](Int was, Int now) {
                std::printf("  %-8s %lld -> %lld\n", item.c_str(), static_cast<long long>(was),
                            static_cast<long long>(now));
            });
    auto [before, after] = T::unalign(changed.right());
    std::printf("  %lld items changed or gone, %lld changed or new\n",
                static_cast<long long>(before.size()), static_cast<long long>(after.size()));
}

} // namespace

int main() {
    const Stock yesterday = qz::Data::Map::fromList<std::string, Int>(
        {{"apples", 12}, {"pears", 4}, {"plums", 9}, {"figs", 2}});
    const Stock today = qz::Data::Map::fromList<std::string, Int>(
        {{"apples", 12}, {"pears", 1}, {"figs", 2}, {"lemons", 7}});
    report("stock changes:", yesterday, today);
    report("a bad count:", yesterday, qz::Data::Map::fromList<std::string, Int>({{"apples", -1}}));
    return 0;
}
