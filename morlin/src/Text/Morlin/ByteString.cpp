/*
 * Supplies parseFromFile's reader by forwarding to the strict readFile.
 */
#include "Text/Morlin/ByteString.hpp"

#include "Data/ByteString.hpp"

namespace qz::Text::Morlin::ByteString {

Input readInput(const std::string& path) {
    return Data::ByteString::readFile(path);
}

} // namespace qz::Text::Morlin::ByteString
