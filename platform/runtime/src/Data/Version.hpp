#pragma once
// Version numbers: a branch of numbers and a list of tags.
#include "qz/Types.hpp"

#include <compare>
#include <string>
#include <vector>

namespace qz::Data::Version {

struct Version {
    std::vector<Int> versionBranch;
    std::vector<std::u32string> versionTags;
    friend bool operator==(const Version&, const Version&) = default;
};

} // namespace qz::Data::Version
