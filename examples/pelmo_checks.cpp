// pelmo_checks: reads readings of the form "sensor=value", checks each in two stages (does it
// parse, is it in range) and regroups the nested outcomes with pelmo so that the parse
// failures, the range failures and the good readings are told apart in one pass; swap turns
// the outcome round to count the good readings through the Left side, and the pair form
// regroups ((sensor, unit), value) as (sensor, (unit, value)) for the report.
#include "Data/Bifunctor/Pelmo.hpp"
#include "Data/Bifunctor/Swap.hpp"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using qz::Either;
using qz::Left;
using qz::Right;
using qz::Data::Bifunctor::Pelmo::pelmo;
using qz::Data::Bifunctor::Swap::swap;

struct Reading {
    std::string sensor;
    double value;
};

// Stage one: "name=number", or the text that is not one.
Either<std::string, Reading> parse(std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) return Left<std::string>{"no sensor name in \"" + std::string(line) + "\""};
    double v = 0;
    const char* b = line.data() + eq + 1;
    const char* e = line.data() + line.size();
    auto [end, ec] = std::from_chars(b, e, v);
    if (ec != std::errc{} || end != e || b == e) return Left<std::string>{"no number in \"" + std::string(line) + "\""};
    return Right<Reading>{Reading{std::string(line.substr(0, eq)), v}};
}

// Both stages: a parse failure, a reading out of range, or a good reading, nested as the two
// stages produce them: Either (Either parseError rangeError) reading.
Either<Either<std::string, Reading>, Reading> check(std::string_view line) {
    using Failed = Either<std::string, Reading>;
    Either<std::string, Reading> p = parse(line);
    if (p.isLeft()) return Left<Failed>{Failed(Left<std::string>{p.left()})};
    const Reading& r = p.right();
    if (r.value < -40 || r.value > 125) return Left<Failed>{Failed(Right<Reading>{r})};
    return Right<Reading>{r};
}

int main() {
    const std::vector<std::string> lines = {"inlet=21.5", "outlet=19.25", "case=fast", "=3", "core=131.0", "fan=-41", "ambient=-3.5"};
    int unreadable = 0, outOfRange = 0;
    std::vector<std::pair<std::pair<std::string, std::string>, double>> good;
    for (const std::string& line : lines) {
        // pelmo: Either (Either p r) g  ->  Either p (Either r g): the parse failures on the
        // left, everything that was read on the right.
        Either<std::string, Either<Reading, Reading>> grouped = pelmo(check(line));
        if (grouped.isLeft()) {
            ++unreadable;
            std::printf("unreadable: %s\n", grouped.left().c_str());
            continue;
        }
        // swap: the good readings come to the left, the out-of-range ones to the right.
        Either<Reading, Reading> read = swap(grouped.right());
        if (read.isLeft()) {
            good.push_back({{read.left().sensor, "degC"}, read.left().value});
        } else {
            ++outOfRange;
            std::printf("out of range: %s = %g\n", read.right().sensor.c_str(), read.right().value);
        }
    }
    double sum = 0;
    for (const auto& g : good) {
        // ((sensor, unit), value)  ->  (sensor, (unit, value))
        auto [sensor, unitValue] = pelmo(g);
        std::printf("%-8s %7.2f %s\n", sensor.c_str(), unitValue.second, unitValue.first.c_str());
        sum += unitValue.second;
    }
    std::printf("%zu good (mean %.3f degC), %d out of range, %d unreadable\n", good.size(), good.empty() ? 0.0 : sum / double(good.size()),
                outOfRange, unreadable);
    return good.size() == 3 && outOfRange == 2 && unreadable == 2 ? 0 : 1;
}
