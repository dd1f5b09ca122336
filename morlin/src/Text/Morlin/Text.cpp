/*
 * Reads a file into one strict text for the parsers.
 */
#include "Text/Morlin/Text.hpp"

#include "Data/Text/IO.hpp"

namespace qz::Text::Morlin::Text {

Input readInput(const std::string& path) {
    return Data::Text::IO::readFile(path);
}

} // namespace qz::Text::Morlin::Text
