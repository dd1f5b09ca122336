/*
 * Builds the failure texts for bounds whose range size is negative, overflows, or exceeds the
 * elements read by more than checkDecodedRange allows.
 */
#include "Data/Binary/Class/Array.hpp"

namespace qz::Data::Binary::Class {

std::string arrayNegativeRangeMessage() { return "Negative range size"; }
std::string arrayRangeOverflowMessage() { return "array bounds: range size overflows Int"; }
std::string arrayRangeTooLargeMessage(Int rangeSize, Int elements) {
    return "array bounds: range size " + std::to_string(rangeSize) + " exceeds the " + std::to_string(elements) +
           " elements read";
}

} // namespace qz::Data::Binary::Class
