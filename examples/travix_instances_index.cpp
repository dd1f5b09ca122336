// travix_instances_index [THRESHOLD]: a week's noon temperatures in a Vector and a shop's
// stock in a HashMap, walked with their indices: the first day above THRESHOLD (default 25),
// every day numbered, the days above it, the stock lines numbered by their key and the
// stock checked whole, one bad count failing the check.
#include "Data/Foldable/WithIndex.hpp"
#include "Data/Functor/WithIndex/Instances.hpp"
#include "Data/Traversable/WithIndex.hpp"
#include "WithIndex.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using qz::Int;
    namespace WI = qz::WithIndex;
    namespace FW = qz::Data::Foldable::WithIndex;
    namespace HM = qz::Data::HashMap::Internal;
    using qz::Data::Vector::Vector;

    const double threshold = argc > 1 ? std::atof(argv[1]) : 25.0;
    const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    auto temps = Vector<double>::fromList({21.5, 23.0, 26.5, 24.0, 28.5, 30.0, 22.0});

    auto first = FW::ifind([&](Int, double t) { return t > threshold; }, temps);
    if (first)
        std::printf("first day above %.1f: index %lld (%s, %.1f)\n", threshold, static_cast<long long>(first->first), days[first->first], first->second);
    else
        std::printf("no day above %.1f\n", threshold);

    // Numbered from 1 for people, from the index the vector hands out.
    auto labels = WI::imap([&](Int i, double t) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld. %s %4.1f", static_cast<long long>(i + 1), days[i], t);
        return std::string(buf);
    }, temps);
    for (const auto& l : labels) std::printf("  %s\n", l.c_str());

    // ifoldr builds from the right, so consing keeps the days in order.
    auto hot = WI::ifoldr([&](Int i, double t, std::string acc) { return t > threshold ? std::string(days[i]) + (acc.empty() ? "" : " ") + acc : acc; }, std::string(), temps);
    std::printf("days above %.1f: %s\n", threshold, hot.empty() ? "(none)" : hot.c_str());

    auto stock = HM::fromList(std::vector<std::pair<Int, Int>>{{1042, 12}, {2210, 0}, {3307, 5}, {4120, 40}});
    // The hash map's own node order decides which line comes first; the running number follows it.
    Int line = 0;
    WI::ieach(stock, [&](Int sku, Int n) {
        std::printf("  line %lld: sku %lld x %lld\n", static_cast<long long>(++line), static_cast<long long>(sku), static_cast<long long>(n));
        return true;
    });
    auto units = WI::ifoldr([](Int, Int n, Int acc) { return acc + n; }, Int(0), stock);
    std::printf("units in stock: %lld\n", static_cast<long long>(units));

    // A count below zero means a miscount somewhere; itraverse over Maybe refuses the whole map.
    auto check = [](const HM::HashMap<Int, Int>& m) {
        return WI::itraverse<qz::MaybeM>([](Int sku, Int n) { return n >= 0 ? std::optional<std::string>(std::to_string(sku) + ":" + std::to_string(n)) : std::nullopt; }, m);
    };
    auto ok = check(stock);
    std::printf("stock check: %s (%lld lines)\n", ok ? "passed" : "failed", ok ? static_cast<long long>(HM::size(*ok)) : 0LL);
    auto broken = HM::insertWith([](Int a, Int) { return a; }, Int(2210), Int(-3), stock);
    std::printf("with sku 2210 at -3: %s\n", check(broken) ? "passed" : "failed");
    return 0;
}
