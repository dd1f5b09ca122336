// tagged_units: a short run's distance in metres and time in seconds, each a Tagged double
// whose tag is its unit, so the compiler refuses to add one to the other; speed is a
// unit of its own, reached only through an explicit retag.
#include "Data/Tagged.hpp"

#include <cstdio>
#include <optional>
#include <string>

using qz::Data::Tagged::Tagged;
using qz::Data::Tagged::retag;

struct Metres {};
struct Seconds {};
struct MetresPerSecond {};
struct Kilometres {};

template <class U>
using Q = Tagged<U, double>;

// Adding is only defined for one unit at a time: Q<Metres> + Q<Seconds> does not compile.
template <class U>
Q<U> operator+(Q<U> a, Q<U> b) {
    return {a.unTagged + b.unTagged};
}

Q<MetresPerSecond> speed(Q<Metres> d, Q<Seconds> t) {
    return {d.unTagged / t.unTagged};
}

int main() {
    Q<Metres> legs[] = {{400.0}, {1200.0}, {850.0}};
    Q<Seconds> times[] = {{95.0}, {310.0}, {205.0}};
    Q<Metres> distance{0.0};
    Q<Seconds> time{0.0};
    for (int i = 0; i < 3; ++i) {
        distance = distance + legs[i];
        time = time + times[i];
        std::printf("leg %d: %6.1f m in %5.1f s, %.3f m/s\n", i + 1, legs[i].unTagged, times[i].unTagged, speed(legs[i], times[i]).unTagged);
    }
    std::printf("total: %6.1f m in %5.1f s, %.3f m/s\n", distance.unTagged, time.unTagged, speed(distance, time).unTagged);

    // fmap changes the number and keeps the tag, so the scaling must be followed by a retag
    // to claim the new unit.
    Q<Kilometres> km = retag<Kilometres>(qz::fmap([](double m) { return m / 1000.0; }, distance));
    std::printf("total: %.2f km\n", km.unTagged);
    // A time gone negative would have no speed: traverse lets the check fail the whole value.
    auto checked = qz::traverse<qz::MaybeM>([](double s) { return s > 0 ? std::optional<std::string>(std::to_string(static_cast<int>(s)) + " s") : std::nullopt; }, time);
    std::printf("checked time: %s\n", checked ? checked->unTagged.c_str() : "rejected");
    auto bad = qz::traverse<qz::MaybeM>([](double s) { return s > 0 ? std::optional<double>(s) : std::nullopt; }, Q<Seconds>{-3.0});
    std::printf("checked -3 s: %s\n", bad ? "accepted" : "rejected");
    std::printf("elements in a tagged value: %lld\n", static_cast<long long>(qz::length(time)));
    return 0;
}
