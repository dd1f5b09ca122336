#pragma once
// The class strings both character sets are built from: characters and lo-hi ranges.
#include "qz/Types.hpp"

#include <string>

#include <utility>
#include <vector>

namespace qz::Data::Zephran::FastSet {

// The character type, not the namespace Data::Char of the character tests.
using Char = qz::Char;

// The ranges of a class string, in its order: a character c is (c, c); "x-y" is (x, y),
// every character from x to y. A '-' at either end stands for itself, and a reversed range
// (x above y) holds nothing, so it is left out.
std::vector<std::pair<Char, Char>> classRanges(const std::u32string& s);

} // namespace qz::Data::Zephran::FastSet
