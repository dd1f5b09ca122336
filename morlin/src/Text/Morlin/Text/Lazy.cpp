/*
 * Reads a file as lazy text, its chunks loaded on demand.
 */
#include "Text/Morlin/Text/Lazy.hpp"

#include "Data/Text/Lazy/IO.hpp"

namespace qz::Text::Morlin::Text::Lazy {

Input readInput(const std::string& path) {
    return Data::Text::Lazy::IO::readFile(path);
}

} // namespace qz::Text::Morlin::Text::Lazy
