/*
 * Supplies the lazy parseFromFile's reader by forwarding to the lazy readFile.
 */
#include "Text/Morlin/ByteString/Lazy.hpp"

#include "Data/ByteString/Lazy.hpp"

namespace qz::Text::Morlin::ByteString::Lazy {

Input readInput(const std::string& path) {
    return Data::ByteString::Lazy::readFile(path);
}

} // namespace qz::Text::Morlin::ByteString::Lazy
